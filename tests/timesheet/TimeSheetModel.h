#pragma once

#include <QString>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

// What users' editing of the time sheet must leave behind, kept apart from
// the program: the rows the database must hold, and for each desk (a window
// on the same database) the rows its line shows, its undo and redo lists and
// its copied block, each as whole values.
namespace SheetModel {

// The projects (1 Bridge, 2 Apollo), tasks and work types the sheet is
// seeded with, by their ids.
inline const char* const kProjectNames[] = {"", "Bridge", "Apollo"};
inline const char* const kTaskNames[] = {"", "Design", "Build", "Launch"};
inline const int kTaskProject[] = {0, 1, 1, 2};
// The work type each task books by default.
inline const int kTaskWork[] = {0, 2, 1, 3};
inline const char* const kWorkTypeNames[] = {"",        "Development",    "Design", "Meeting",
                                             "Support", "Administration", "Travel"};
// Each project's one order.
inline int OrderOf(int proj)
{
    return proj == 1 ? 1 : 2;
}

struct Value {
    int day = 0; // days after the first day shown
    int start = 0;
    int stop = 0;
    int proj = 0;
    int task = 0;
    int order = 0;
    int work = 0;
    QString comment;

    bool operator==(const Value&) const = default;
    bool Overlaps(const Value& o) const { return day == o.day && start < o.stop && o.start < stop; }
    QString Text() const
    {
        return QStringLiteral("day%1 %2-%3 p%4 t%5 o%6 w%7 '%8'")
            .arg(day)
            .arg(Clock(start), Clock(stop))
            .arg(proj)
            .arg(task)
            .arg(order)
            .arg(work)
            .arg(comment);
    }
    static QString Clock(int minutes)
    {
        return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
    }
};

inline QString Clock(int minutes)
{
    return Value::Clock(minutes);
}
// "10:30-11:00 Apollo": a booking as the auto timer's reasons name it.
inline QString Describe(const Value& v)
{
    return Clock(v.start) + QLatin1Char('-') + Clock(v.stop) + QLatin1Char(' ') +
           QLatin1String(kProjectNames[v.proj]);
}

// A row a user made, whatever key now stores it: the desk whose undo or
// redo makes it again gets it back under a new key; to every other desk the
// row made again is another row.
struct Block {
    int key = -1; // the row's TimesheetID; -1 not stored, -2 stored, key not yet read
    Value value;
    int timeId = -1; // the row's number on its day, once read
};

struct Step {
    enum Kind { Insert, Update, Delete } kind;
    int block;
    Value before; // as the step found it (Update, Delete)
    Value after;  // as the step left it (Insert, Update)
};

// One window: its day, the stored rows its line shows (as it last read or
// wrote them), its history and its copied block.
struct Desk {
    int day = 0;
    std::map<int, Value> view;
    std::vector<Step> undo;
    std::vector<Step> redo;
    std::optional<Value> clipboard;
};

// How a write of a row a desk showed fares.
enum class Outcome {
    Written,
    Changed, // another desk changed or deleted the row since: told, nothing written
    Overlap, // the row would overlap one stored: refused, nothing written
};

// A desk's auto timer: the block it books and stretches, written only while
// its row holds what the timer last wrote (or its own desk's time sheet
// stored); what the database did not take is held until it does, or until
// timing ends.
struct Timer {
    bool running = false;
    int block = -1;
    Value written;            // the row as the timer last wrote it, or its desk stored it
    int clock = 0;            // the minute of the timer's day it last looked at
    QString reason;           // why it last ended by itself, as its window says
    bool held = false;        // time worked that the database did not take yet
    int heldTo = 0;           // how far it reaches
    bool ended = false;       // a look at the row ended timing (its time is settled)
    bool writeFailed = false; // its last step wrote and the database took nothing

    // It ends by itself at a minute, saying why.
    void End(const QString& why, int minute)
    {
        running = false;
        ended = true;
        reason = why + QStringLiteral("; auto timing stopped at %1.").arg(Clock(minute));
    }
    // Where a block reaches at a minute: the next quarter-hour boundary.
    static int Ahead(int minute) { return std::min((minute + 15) / 15 * 15, 24 * 60); }
    // What a stop at a minute books up to: that boundary, less its quarter
    // when less than half of it was used (the walk's timer gives it back).
    static int Reach(int minute)
    {
        const int ahead = Ahead(minute);
        return minute - (ahead - 15) < ahead - minute ? ahead - 15 : ahead;
    }
    // The minutes its window counts ahead of the clock.
    int Ahead() const { return std::max(0, std::max(written.stop, held ? heldTo : 0) - clock); }
};

struct Sheet {
    std::vector<Block> blocks;
    std::vector<Desk> desks = std::vector<Desk>(1);

    bool IsStored(int b) const { return blocks[b].key != -1; }
    std::vector<int> Stored() const
    {
        std::vector<int> out;
        for (int b = 0; b < int(blocks.size()); ++b)
            if (IsStored(b))
                out.push_back(b);
        return out;
    }
    // The desk reads its day again: its line shows what is stored.
    void Refresh(int d)
    {
        Desk& desk = desks[d];
        desk.view.clear();
        for (int b : Stored())
            if (blocks[b].value.day == desk.day)
                desk.view[b] = blocks[b].value;
    }
    // The block of a desk's line that holds a minute, or -1.
    int At(int d, int minute) const
    {
        for (const auto& [b, v] : desks[d].view)
            if (v.start <= minute && minute < v.stop)
                return b;
        return -1;
    }
    // Whether a value is clear of every stored row but one.
    bool Free(const Value& v, int except = -1) const
    {
        for (int b : Stored())
            if (b != except && blocks[b].value.Overlaps(v))
                return false;
        return true;
    }
    // The same against the rows a desk's line shows: where the line lets a
    // block be drawn, pasted or stretched.
    bool FreeOnLine(int d, const Value& v, int except = -1) const
    {
        for (const auto& [b, shown] : desks[d].view)
            if (b != except && shown.Overlaps(v))
                return false;
        return true;
    }
    // The start of the first block at or after a minute on a desk's line.
    int NextStart(int d, int minute) const
    {
        int next = 24 * 60;
        for (const auto& [b, v] : desks[d].view)
            if (v.start >= minute)
                next = std::min(next, v.start);
        return next;
    }
    int PreviousStop(int d, int minute) const
    {
        int previous = 0;
        for (const auto& [b, v] : desks[d].view)
            if (v.stop <= minute)
                previous = std::max(previous, v.stop);
        return previous;
    }
    int Hours4(int d) const // quarter hours a desk's line shows
    {
        int minutes = 0;
        for (const auto& [b, v] : desks[d].view)
            minutes += v.stop - v.start;
        return minutes / 15;
    }
    // Whether the row a desk shows still holds what it shows.
    bool AsShown(int d, int b) const
    {
        const auto it = desks[d].view.find(b);
        return it != desks[d].view.end() && IsStored(b) && blocks[b].value == it->second;
    }

    // A desk's own changes. A new row's key is learnt from the database.
    Outcome Insert(int d, const Value& v)
    {
        if (!Free(v)) {
            Refresh(d);
            return Outcome::Overlap;
        }
        blocks.push_back({-2, v, -1});
        const int b = int(blocks.size()) - 1;
        desks[d].view[b] = v;
        desks[d].undo.push_back({Step::Insert, b, {}, v});
        return Outcome::Written;
    }
    Outcome Update(int d, int b, const Value& v)
    {
        if (!AsShown(d, b)) {
            Refresh(d);
            return Outcome::Changed;
        }
        if (!Free(v, b)) {
            Refresh(d);
            return Outcome::Overlap;
        }
        desks[d].undo.push_back({Step::Update, b, blocks[b].value, v});
        blocks[b].value = v;
        desks[d].view[b] = v;
        return Outcome::Written;
    }
    Outcome Delete(int d, int b)
    {
        if (!AsShown(d, b)) {
            Refresh(d);
            return Outcome::Changed;
        }
        desks[d].undo.push_back({Step::Delete, b, blocks[b].value, {}});
        blocks[b].key = -1;
        desks[d].view.erase(b);
        return Outcome::Written;
    }
    // Writes of a desk's program that are no edit of its line (its auto
    // timer's), kept in its history as any write.
    int Made(int d, const Value& v)
    {
        blocks.push_back({-2, v, -1});
        desks[d].undo.push_back({Step::Insert, int(blocks.size()) - 1, {}, v});
        return int(blocks.size()) - 1;
    }
    void Rewritten(int d, int b, const Value& v)
    {
        desks[d].undo.push_back({Step::Update, b, blocks[b].value, v});
        blocks[b].value = v;
    }
    void Removed(int d, int b)
    {
        desks[d].undo.push_back({Step::Delete, b, blocks[b].value, {}});
        blocks[b].key = -1;
    }
    // What desk d's timer finds and books at a tick at a minute: its row as
    // it wrote it, stretched to the next boundary (or as far as it holds
    // time) short of the next row; a tick ending timing settles its time.
    // writesFail: the database reads but takes no write (another session
    // holds the time sheet past the timer's wait); `told` gets what the
    // timer says in a box.
    void TimerLooks(int d, Timer& t, int minute, bool writesFail, QStringList& told)
    {
        t.ended = false;
        t.writeFailed = false;
        const int wanted = t.held ? std::max(Timer::Ahead(minute), t.heldTo) : Timer::Ahead(minute);
        // Held time that the block already reaches is the block's: nothing
        // is looked at.
        if (t.held && wanted <= t.written.stop) {
            t.held = false;
            return;
        }
        Grow(d, t, minute, wanted, writesFail, told);
        if (t.ended)
            Settle(d, t, minute, writesFail, told);
    }
    // Its block's row, as it wrote it, grown to `wanted` short of the next
    // row; timing ends (t.ended) when the row is not its own any more, or
    // when it cannot grow on. A write that fails holds the time, told the
    // first time.
    void Grow(int d, Timer& t, int minute, int wanted, bool writesFail, QStringList& told)
    {
        if (!IsStored(t.block))
            return t.End(QStringLiteral("The running block was deleted at another desk"), minute);
        if (blocks[t.block].value != t.written)
            return t.End(QStringLiteral("The running block was changed at another desk"), minute);
        if (wanted <= t.written.stop)
            return;
        int limit = wanted;
        int next = -1;
        for (int b : Stored()) {
            const Value& v = blocks[b].value;
            if (b != t.block && v.day == t.written.day && v.start >= t.written.stop &&
                v.start < limit)
                limit = v.start, next = b;
        }
        if (limit <= t.written.stop)
            return t.End(QStringLiteral("The time from %1 is booked already (%2)")
                             .arg(Clock(t.written.stop), Describe(blocks[next].value)),
                         minute);
        if (writesFail) {
            t.writeFailed = true;
            if (!t.held)
                told << QStringLiteral("The time since %1 is not stored yet: the database cannot "
                                       "store it just now. Timing goes on, and the time will be "
                                       "stored when the database answers again.")
                            .arg(Clock(t.written.stop));
            t.heldTo = t.held ? std::max(t.heldTo, wanted) : wanted;
            t.held = true;
            return;
        }
        Value v = t.written;
        v.stop = limit;
        Rewritten(d, t.block, v);
        t.written = v;
        t.held = false;
        if (next >= 0)
            t.End(QStringLiteral("The running block now ends at %1, where another booking (%2) "
                                 "begins")
                      .arg(Clock(limit), Describe(blocks[next].value)),
                  minute);
    }
    // Timing ends at a minute: the time worked up to where a stop reaches
    // that the block does not hold becomes blocks of its own where no row
    // lies, each named after the reason.
    void Settle(int d, Timer& t, int minute, bool writesFail, QStringList& told)
    {
        const int reach = Timer::Reach(minute);
        int at = t.written.stop;
        std::vector<std::pair<int, int>> free;
        while (at < reach) {
            int end = reach;
            int past = at;
            for (int b : Stored()) {
                const Value& v = blocks[b].value;
                if (v.day != t.written.day || v.stop <= at || v.start >= end)
                    continue;
                if (v.start <= at)
                    past = std::max(past, v.stop);
                else
                    end = v.start;
            }
            if (past > at) {
                at = past;
                continue;
            }
            free.emplace_back(at, end);
            at = end;
        }
        QStringList said;
        if (!t.reason.isEmpty())
            said << t.reason;
        QStringList lost;
        for (const auto& [start, stop] : free) {
            // Not booked: the time that passed of it is named.
            if (writesFail) {
                t.writeFailed = true;
                if (start < std::min(stop, minute))
                    lost << QStringLiteral("%1-%2 was not booked: the database cannot store it "
                                           "just now. Book it in the time sheet when the "
                                           "database answers again.")
                                .arg(Clock(start), Clock(std::min(stop, minute)));
                continue;
            }
            Value v = t.written;
            v.start = start;
            v.stop = stop;
            v.order = OrderOf(v.proj);
            v.work = kTaskWork[v.task];
            v.comment = QStringLiteral("Logged");
            Made(d, v);
            said << QStringLiteral("%1-%2 is booked as a block of its own.")
                        .arg(Clock(start), Clock(stop));
        }
        said << lost;
        if (!lost.isEmpty())
            told << lost.join(QStringLiteral("\n\n"));
        t.reason = said.join(QLatin1Char(' '));
        t.held = false;
    }
    // Its Stop at a minute: a last interval less than half used is given
    // back while the row holds what the timer wrote; a block that lags
    // reaches what passed, as a tick would grow it; otherwise it says why.
    // Time worked it cannot hold is settled.
    void TimerStops(int d, Timer& t, int minute, QStringList& told)
    {
        t.running = false;
        t.reason.clear();
        const Value w = t.written;
        if (minute - (w.stop - 15) < w.stop - minute) {
            if (!IsStored(t.block)) {
                t.End(QStringLiteral("The running block was deleted at another desk"), minute);
            } else if (blocks[t.block].value != w) {
                t.End(QStringLiteral("The running block was changed at another desk"), minute);
            } else if (w.stop - 15 == w.start) {
                Removed(d, t.block);
                t.written.stop = w.start;
            } else {
                Value v = w;
                v.stop -= 15;
                Rewritten(d, t.block, v);
                t.written = v;
            }
        } else if (Timer::Reach(minute) > w.stop) {
            Grow(d, t, minute, Timer::Reach(minute), false, told);
        }
        t.running = false;
        Settle(d, t, minute, false, told);
    }
    // Its own desk's time sheet stored (or deleted) the running block: the
    // row as stored is the timer's from now on; deleted, timing ends.
    void TimerFollows(Timer& t, int minute)
    {
        if (!t.running)
            return;
        if (IsStored(t.block)) {
            t.written = blocks[t.block].value;
            return;
        }
        t.End(QStringLiteral("The running block was deleted in the time sheet"), minute);
        t.held = false;
    }
    void SwitchDay(int d, int to)
    {
        desks[d].day = to;
        desks[d].undo.clear();
        desks[d].redo.clear();
        Refresh(d);
    }

    // Undo or Redo at a desk, on the day as stored: the newest step of its
    // list is applied when the row is as the step left it and its place is
    // free, and moves to the other list; otherwise it is refused, for the
    // first of those reasons, and nothing is written. A step whose row is
    // no longer as it left it leaves its list (it could never be applied);
    // one refused for an overlap stays. Written when applied (or when there
    // was nothing to do).
    Outcome Replay(int d, bool backwards)
    {
        Desk& desk = desks[d];
        std::vector<Step>& from = backwards ? desk.undo : desk.redo;
        std::vector<Step>& to = backwards ? desk.redo : desk.undo;
        if (from.empty())
            return Outcome::Written;
        Refresh(d);
        Step step = from.back();
        const bool stored = IsStored(step.block);
        const Value now = blocks[step.block].value;
        // Insert undone and Delete redone remove; the reverse make again.
        const bool removes = (step.kind == Step::Insert) == backwards;
        if (step.kind == Step::Update) {
            const Value& was = backwards ? step.after : step.before;
            const Value& then = backwards ? step.before : step.after;
            if (!stored || now != was)
                return Forget(from);
            if (!Free(then, step.block))
                return Outcome::Overlap;
            blocks[step.block].value = then;
        } else if (removes) {
            const Value& was = step.kind == Step::Insert ? step.after : step.before;
            if (!stored || now != was)
                return Forget(from);
            blocks[step.block].key = -1;
        } else {
            const Value& then = step.kind == Step::Insert ? step.after : step.before;
            if (stored || !Free(then))
                return Outcome::Overlap;
            // A new row: this desk's steps follow it, another desk's keep
            // naming the row that went.
            blocks.push_back({-2, then, -1});
            const int made = int(blocks.size()) - 1;
            for (std::vector<Step>* list : {&desk.undo, &desk.redo})
                for (Step& s : *list)
                    if (s.block == step.block)
                        s.block = made;
            step.block = made;
        }
        from.pop_back();
        to.push_back(step);
        Refresh(d);
        return Outcome::Written;
    }
    static Outcome Forget(std::vector<Step>& list)
    {
        list.pop_back();
        return Outcome::Changed;
    }
};

} // namespace SheetModel
