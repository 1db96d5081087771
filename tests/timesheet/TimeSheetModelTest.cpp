#include "tests/support/RandomRuns.h"
#include "tests/timesheet/DatabaseOutage.h"
#include "tests/timesheet/TimeSheetJudges.h"
#include "tests/timesheet/TimeSheetModelSteps.h"
#include "tests/timesheet/TimeSheetWindowFixture.h"

#include "autotimer/AutoTimerWindows.h"
#include "autotimer/AutoTimingDlg.h"
#include "data/UndoHistory.h"
#include "platform/UserAction.h"
#include "timesheet/SaveTimesDlg.h"
#include "ui/TipButton.h"

#include <QComboBox>
#include <QListWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <tuple>

// Long random runs of users' editing through real windows and time lines,
// each step checked against a small model of what must be stored: one
// window, or two windows of the same employee on one database (each with its
// own connection, the second in some runs a manager's) taking turns. A
// failing run is cut down to the few steps that still fail.

using namespace SheetModel;
using namespace SheetJudges;

namespace {

// How long a step's outcome may take to show; a failing step waits this out,
// so it is well under the house ceiling to keep shrinking quick.
constexpr int kPatienceMs = 15000;

// Picks a row of a pick list by its name and closes it with OK.
CScriptedModals::Step Pick(const QString& name)
{
    return [name](CDialogBase& dialog) {
        auto* list = dialog.Control<QListWidget>(1028);
        for (int i = 0; list && i < list->count(); ++i)
            if (CPickListDlg::CutAtTab(list->item(i)->text()) == name)
                list->setCurrentRow(i);
        return Ok(dialog);
    };
}

// A manager's sign-on: the second desk opens on the manager's own day and
// chooses the employee in the user combo.
class CManagerHost : public IFacadeHost {
public:
    QString ApplicationUserName() const override { return QStringLiteral("Max Boss"); }
    QString LoginName() const override { return QStringLiteral("max"); }
    void ChooseUser() override {}
};

class TimeSheetModelTest : public TimeSheetWindowTest {
protected:
    // A window the model drives: its line and where the line shows each
    // minute.
    struct DeskUi {
        CTimeAppDlg* window = nullptr;
        QWidget* line = nullptr;
        CDBClass* db = nullptr;
        std::map<int, int> y;
        int x = 0;
        int lo = 0;
        int hi = 0;
    };

    void SeedMore() override
    {
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, DeptID, "
                            "IsCurrent, HourRateFactor) VALUES (2, 'Max Boss', 'max', 1, 1, 1)"));
    }
    void SetUp() override
    {
        TimeSheetWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_clock = std::make_unique<CTestClock>(m_day, 12, 0);
        m_ui.resize(1);
        m_ui[0].window = m_window;
        m_ui[0].line = m_line;
        m_ui[0].db = m_app.Facade();
        ScanLine(0);
    }
    void TearDown() override
    {
        CloseSecondDesk();
        TimeSheetWindowTest::TearDown();
        UnregisterHubWindow(ID_AUTO_TIMER);
    }

    // The first desk's Auto Timer window, booking in quarter hours from the
    // interval the clock is in, giving back a last interval little used at
    // Stop, with no daily stop time; its ticks are the walk's own.
    void OpenTimer()
    {
        // The database lost for a tick is found within a walk's patience.
        m_app.Facade()->Connection()->SetWaitLimits({300, 3000});
        CProfileStore profile;
        for (const auto& [key, value] :
             {std::pair{"Admin/AutoLogRoundStart", 1}, std::pair{"Admin/AutoLogRoundStop", 0},
              std::pair{"Admin/AutoLogStopHrVal", 0}, std::pair{"Admin/AutoLogStopMinVal", 0},
              std::pair{"Admin/AutoLogAdvBook", 3}, std::pair{"Admin/timerVal", 600}})
            profile.setValue(QLatin1String(key), value);
        profile.sync();
        RegisterAutoTimerWindows();
        m_app.Hub()->OnCommand(ID_AUTO_TIMER);
        m_autoTimer = dynamic_cast<CAutoTimingDlg*>(m_app.Hub()->Window(ID_AUTO_TIMER));
        ASSERT_NE(m_autoTimer, nullptr);
    }

    // A second window of Ann's time sheet, on a connection of its own; a
    // manager's when asked.
    void OpenSecondDesk(bool manager)
    {
        m_db2 = std::make_unique<CDBClass>();
        m_db2->Connection()->UseConnectionString(m_connectionString);
        ASSERT_TRUE(m_db2->OpenConnection());
        m_db2->StartupInfo() = m_app.Facade()->StartupInfo();
        if (manager)
            m_db2->SetHost(&m_manager);
        DeskUi desk;
        desk.db = m_db2.get();
        desk.window = CTimeAppDlg::Create(nullptr, *m_db2);
        ASSERT_NE(desk.window, nullptr);
        desk.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.window, Waiting::kCeilingMs));
        ASSERT_TRUE(Waiting::Until([&] { return desk.window->Controller().DayLoaded(); }));
        // Beside the first window, as two desks' screens are: the pointer is
        // over one window at a time.
        desk.window->move(m_window->frameGeometry().right() + 20, m_window->y());
        if (manager) {
            auto* users = desk.window->findChild<QComboBox*>(QStringLiteral("id1001"));
            ASSERT_NE(users, nullptr);
            ASSERT_EQ(users->currentText(), QStringLiteral("Max Boss"));
            const int ann = users->findText(QStringLiteral("Ann Lee"));
            ASSERT_GE(ann, 0);
            users->setCurrentIndex(ann);
            emit users->activated(ann);
            ASSERT_EQ(desk.window->Controller().EmployeeId(), 1);
        }
        desk.line = desk.window->TimeLine().ControlWidget();
        ASSERT_NE(desk.line, nullptr);
        ASSERT_TRUE(Waiting::Until([&] { return desk.line->height() > 100; }));
        Waiting::Settle();
        m_ui.push_back(desk);
        Activate(1);
        ScanLine(1);
    }
    void CloseSecondDesk()
    {
        if (m_ui.size() > 1) {
            delete m_ui[1].window;
            m_ui.resize(1);
        }
        if (m_db2)
            m_db2->ReleaseConnection(true, true);
        m_db2.reset();
    }

    // The desk's window comes to the front, as a hand moving to it does.
    void Activate(int d)
    {
        if (QApplication::activeWindow() == m_ui[d].window)
            return;
        m_ui[d].window->raise();
        m_ui[d].window->activateWindow();
        QApplication::setActiveWindow(m_ui[d].window);
        (void)Waiting::Until([&] { return QApplication::activeWindow() == m_ui[d].window; });
    }

    // --- The lines' geometry ----------------------------------------------------

    QString CursorText(int d, int y)
    {
        QTest::mouseMove(m_ui[d].line, QPoint(m_ui[d].x, y));
        return m_ui[d].window->Controller().Entry().cursorText;
    }
    // The first pixel of each minute the line shows, down one column.
    void ScanLine(int d)
    {
        DeskUi& ui = m_ui[d];
        ui.y.clear();
        if (ui.x <= 0) {
            const QPoint probe = TimeLineProbe::Find(*ui.window, ui.line, 12 * 60);
            ASSERT_GE(probe.y(), 0)
                << "noon is not on the line " << ui.line->width() << "x" << ui.line->height()
                << " visible " << ui.line->isVisible() << " cursor '"
                << ui.window->Controller().Entry().cursorText.toStdString() << "' ready "
                << ui.window->Controller().ReadyCount();
            ui.x = probe.x();
        }
        for (int y = 0; y < ui.line->height(); ++y) {
            const QTime time = QTime::fromString(CursorText(d, y), QStringLiteral("HH:mm"));
            const int minute = time.isValid() ? time.hour() * 60 + time.minute() : -1;
            if (minute > 0 && !ui.y.count(minute))
                ui.y[minute] = y;
        }
        // The longest run of quarter hours shown one below the other.
        ui.lo = ui.hi = 0;
        for (const auto& [minute, y] : ui.y) {
            if (minute % 15 != 0)
                continue;
            int end = minute;
            while (ui.y.count(end + 15) && ui.y[end + 15] > ui.y[end])
                end += 15;
            if (end - minute > ui.hi - ui.lo)
                ui.lo = minute, ui.hi = end;
        }
        // The pointer at the first or last row can leave the grid, which
        // ends a drag or scrolls the line: those rows are left alone.
        ui.lo += 15;
        ui.hi -= 15;
        if (qEnvironmentVariableIsSet("KELVANE_MODEL_TRACE"))
            qInfo("desk %d shows %s to %s", d, qPrintable(Clock(ui.lo)), qPrintable(Clock(ui.hi)));
    }
    // Scrolling (Add Block Now does) moves the minutes: find them again. A
    // minute's first pixel and the one above it show whether it moved.
    void KeepGeometry(int d)
    {
        const DeskUi& ui = m_ui[d];
        for (const int minute : {ui.lo + 15, (ui.lo + ui.hi) / 30 * 15, ui.hi - 15}) {
            const QPoint p = Point(d, minute);
            if (p.y() < 1 || CursorText(d, p.y()) != Clock(minute) ||
                CursorText(d, p.y() - 1) == Clock(minute)) {
                ScanLine(d);
                return;
            }
        }
    }
    QPoint Point(int d, int minute) const
    {
        const auto it = m_ui[d].y.find(minute);
        return QPoint(m_ui[d].x, it == m_ui[d].y.end() ? -1 : it->second);
    }
    // The pixel a block's edge at a minute is drawn on: pointer times round
    // to the nearest step, so it is the middle of the minute's band.
    int EdgeY(int d, int minute) const
    {
        const int at = Point(d, minute).y();
        const int after = Point(d, minute + 15).y();
        return after >= 0 ? (at + after) / 2 : at + (at - Point(d, minute - 15).y()) / 2;
    }
    // A pixel that grabs a block's top or bottom edge: just inside it, where
    // the pointer turns into the resize arrow.
    QPoint Grip(int d, const Value& v, bool top)
    {
        const int edge = EdgeY(d, top ? v.start : v.stop);
        for (const int dy : {1, 2}) {
            const QPoint p(m_ui[d].x, top ? edge + dy : edge - dy);
            QTest::mouseMove(m_ui[d].line, p);
            if (m_ui[d].line->cursor().shape() == Qt::SizeVerCursor)
                return p;
        }
        return QPoint(m_ui[d].x, top ? edge + 1 : edge - 1);
    }
    QPoint Middle(int d, const Value& v) const
    {
        return QPoint(m_ui[d].x, (Point(d, v.start).y() + Point(d, v.start + 15).y()) / 2 + 1);
    }
    bool OnLine(int d, int minute) const { return minute >= m_ui[d].lo && minute <= m_ui[d].hi; }
    // A pixel where the desk's line shows nothing: a press there draws, a
    // menu there pastes.
    bool Empty(int d, int minute) const
    {
        if (!OnLine(d, minute) || minute + 15 > m_ui[d].hi || m_model.At(d, minute) >= 0)
            return false;
        for (const auto& [b, v] : m_model.desks[d].view)
            if (v.stop == minute)
                return false;
        return true;
    }

    // --- Save Times -------------------------------------------------------------

    CScriptedModals::Step Save(const Answer& answer, CScriptedModals& modals)
    {
        return [answer, &modals](CDialogBase& dialog) {
            if (!answer.ok)
                return Cancel(dialog);
            auto& save = static_cast<CSaveTimesDlg&>(dialog);
            if (answer.proj)
                save.ApplyProject(QLatin1String(kProjectNames[answer.proj]));
            if (answer.task) {
                modals.Then(Pick(QLatin1String(kTaskNames[answer.task])));
                save.OnCommand(1024);
            }
            if (answer.work) {
                modals.Then(Pick(QLatin1String(kWorkTypeNames[answer.work])));
                save.OnCommand(1027);
            }
            if (!answer.comment.isEmpty())
                dialog.Control<QTextEdit>(1116)->setPlainText(answer.comment);
            return Ok(dialog);
        };
    }
    static Value Answered(Value v, const Answer& answer)
    {
        if (answer.proj) {
            v.proj = answer.proj;
            v.order = OrderOf(answer.proj);
        }
        if (answer.task)
            v.task = answer.task;
        if (answer.work)
            v.work = answer.work;
        if (!answer.comment.isEmpty())
            v.comment = answer.comment;
        return v;
    }
    // A new block's answer names everything: nothing depends on what the
    // program remembers from earlier blocks.
    static bool Whole(const Answer& answer)
    {
        return !answer.ok || (answer.proj && answer.task && answer.work);
    }

    // --- One step ------------------------------------------------------------------

    // Runs a step the model can take; false (and nothing done) when it
    // cannot, as a replayed step whose block is no longer there. `why`
    // tells what went wrong when the step ran and the program disagreed.
    bool Run(const Action& act, QString& why)
    {
        const int d = act.desk;
        if (d >= int(m_ui.size()))
            return false;
        SheetModel::Sheet& m = m_model;
        DeskUi& ui = m_ui[d];
        const int day = m.desks[d].day;
        const int block = m.At(d, act.a);
        const Value* held = block >= 0 ? &m.desks[d].view.at(block) : nullptr;
        bool dialogExpected = false;
        Told told = Told::No;
        const auto outcome = [&told](SheetModel::Outcome o) { told = ToldOf(o); };
        // What came after the step before was judged is that step's fault.
        why = Late();
        if (!why.isEmpty())
            return true;
        if (act.kind >= Action::TimerGo)
            return RunTimer(act, why);
        // While the first desk's auto timer runs its time sheet's line is
        // read-only for drawing, dragging, pasting and deleting (Save Times,
        // keys, undo, redo and the days still work), and the clock is the
        // timer's.
        SheetModel::Timer& t = m_timer;
        if (t.running && ((d == 0 && !TakenWhileTiming(act.kind)) || act.kind == Action::Now))
            return false;
        // What the step does to the running block at the timer's own desk is
        // the timer's to follow.
        const bool timed = d == 0 && t.running;
        const bool timedWasStored = timed && m.IsStored(t.block);
        const Value timedWas = timed ? m.blocks[t.block].value : Value();
        m_modals.reset();
        CScriptedModals& modals = m_modals.emplace();
        CRecordingMessages::Current().Clear();
        m_judged = {};
        Activate(d);
        KeepGeometry(d);
        if (qEnvironmentVariableIsSet("KELVANE_MODEL_TRACE"))
            qInfo("%s", qPrintable(act.Text()));

        switch (act.kind) {
        case Action::Draw: {
            if (!Empty(d, act.a) || act.b <= act.a || !OnLine(d, act.b) || !Whole(act.answer))
                return false;
            const Value drawn =
                Answered(Span(day, act.a, std::min(act.b, m.NextStart(d, act.a))), act.answer);
            dialogExpected = true;
            modals.Then(Save(act.answer, modals));
            TimeLineProbe::Draw(ui.line, Point(d, act.a), Point(d, act.b));
            if (act.answer.ok)
                outcome(m.Insert(d, drawn));
            break;
        }
        case Action::Drag: {
            if (!held)
                return false;
            Value v = *held;
            if (act.alt) {
                if (act.b == v.start || act.b > v.stop - 15 || !OnLine(d, act.b))
                    return false;
                v.start = std::max(act.b, m.PreviousStop(d, v.start));
            } else {
                if (act.b == v.stop || act.b < v.start + 15 || !OnLine(d, act.b))
                    return false;
                v.stop = std::min(act.b, m.NextStart(d, v.stop));
            }
            const QPoint from = Grip(d, *held, act.alt);
            QTest::mousePress(ui.line, Qt::LeftButton, Qt::NoModifier, from);
            const QPoint to = Point(d, act.b);
            const int dir = to.y() > from.y() ? 3 : -3;
            for (int y = from.y() + dir; dir > 0 ? y < to.y() : y > to.y(); y += dir)
                QTest::mouseMove(ui.line, QPoint(ui.x, y));
            QTest::mouseMove(ui.line, to);
            QTest::mouseRelease(ui.line, Qt::LeftButton, Qt::NoModifier, to);
            // The block is stored again even where its edge could not move.
            outcome(m.Update(d, block, v));
            break;
        }
        case Action::Key: {
            if (!held)
                return false;
            Value v = *held;
            (act.b == 12869   ? v.start
             : act.b == 12870 ? v.start
                              : v.stop) += act.b == 12869 || act.b == 12876 ? -15 : 15;
            if (v.start >= v.stop || !OnLine(d, v.start) || !OnLine(d, v.stop))
                return false;
            Hover(d, *held);
            // The keys move the window's highlighted block, which the line
            // names in a posted event.
            const int timeId = m.blocks[block].timeId;
            if (!Waiting::Until(
                    [&] { return ui.window->Controller().HighlightedBlock() == timeId; },
                    kPatienceMs)) {
                why = QStringLiteral("the block pointed at is not highlighted");
                return true;
            }
            ui.window->Controller().RunKeyCommand(act.b);
            // A move into a stored row is refused in the status line; one of
            // a row changed at the other desk is told, unless it is refused
            // for both at once, which either may say.
            const bool shown = m.AsShown(d, block);
            const bool free = m.Free(v, block);
            if (shown && free)
                m.Update(d, block, v);
            else
                m.Refresh(d);
            if (!shown)
                told = free ? Told::Changed : Told::ChangedOrConstrained;
            else if (!free)
                told = Told::Constrained;
            break;
        }
        case Action::Edit: {
            if (!held)
                return false;
            // Save Times shows the row as stored; a row deleted at the other
            // desk is told instead.
            const bool stored = m.IsStored(block);
            const Value base = stored ? m.blocks[block].value : *held;
            const Value v = Answered(base, act.answer);
            if (kTaskProject[v.task] != v.proj || (act.answer.ok && v == base))
                return false;
            dialogExpected = stored;
            modals.Then(Save(act.answer, modals));
            if (act.alt) {
                QTest::mouseMove(ui.line, Middle(d, *held));
                QTest::mouseDClick(ui.line, Qt::LeftButton, Qt::NoModifier, Middle(d, *held));
            } else if (!Menu(Middle(d, *held), QStringLiteral("Edit"), ui.line)) {
                why = QStringLiteral("no Edit in the block's menu");
                return true;
            }
            if (!stored) {
                m.Refresh(d);
                told = Told::Changed;
                break;
            }
            if (!m.AsShown(d, block))
                m.Refresh(d);
            if (act.answer.ok)
                outcome(m.Update(d, block, v));
            break;
        }
        case Action::Copy:
            if (!held)
                return false;
            if (!Menu(Middle(d, *held), QStringLiteral("Copy"), ui.line)) {
                why = QStringLiteral("no Copy in the block's menu");
                return true;
            }
            m.desks[d].clipboard = *held;
            break;
        case Action::Paste: {
            const std::optional<Value>& clipboard = m.desks[d].clipboard;
            if (!clipboard || !Empty(d, act.a) || act.answer.proj || act.answer.comment.size())
                return false;
            Value v = *clipboard;
            v.day = day;
            v.stop = std::min(act.a + v.stop - v.start, 24 * 60);
            v.start = act.a;
            if (!OnLine(d, v.stop))
                return false;
            dialogExpected = m.FreeOnLine(d, v);
            modals.Then(Save(act.answer, modals));
            if (!Menu(Point(d, act.a), QStringLiteral("Paste"), ui.line)) {
                why = QStringLiteral("no Paste in the menu");
                return true;
            }
            if (dialogExpected && act.answer.ok)
                outcome(m.Insert(d, v));
            break;
        }
        case Action::Delete:
            if (!held)
                return false;
            CRecordingMessages::Current().Answer(kIdYes);
            if (!Menu(Middle(d, *held), QStringLiteral("Delete"), ui.line)) {
                why = QStringLiteral("no Delete in the block's menu");
                return true;
            }
            outcome(m.Delete(d, block));
            break;
        case Action::Undo:
        case Action::Redo:
            ui.window->OnCommand(act.kind == Action::Undo ? ID_UNDO : ID_REDO);
            outcome(m.Replay(d, act.kind == Action::Undo));
            break;
        case Action::Day:
            if (day + act.b < 0 || day + act.b > 2)
                return false;
            ui.window->OnDayButtonMsg(act.b < 0 ? 1131 : 1132);
            m.SwitchDay(d, day + act.b);
            break;
        case Action::Now: {
            // The line's new block is the half-hour row that holds the time.
            const int start = act.a - act.a % 30;
            const Value v = Answered(Span(day, start, start + 30), act.answer);
            if (!OnLine(d, start) || !OnLine(d, start + 30) || !Whole(act.answer))
                return false;
            dialogExpected = m.FreeOnLine(d, v);
            modals.Then(Save(act.answer, modals));
            m_clock->Set(m_day.addDays(day), act.a / 60, act.a % 60);
            ui.window->OnCommand(ID_ADD_BLOCK_NOW);
            if (dialogExpected && act.answer.ok)
                outcome(m.Insert(d, v));
            break;
        }
        case Action::Refresh:
            ui.window->OnCommand(ID_REFRESH_TIMESHEET);
            m.Refresh(d);
            break;
        case Action::TimerGo:
        case Action::TimerTick:
        case Action::TimerStop:
            return false; // RunTimer's
        }

        if (timed && (m.IsStored(t.block) != timedWasStored || m.blocks[t.block].value != timedWas))
            m.TimerFollows(t, t.clock);
        // Some paths open Save Times from a posted event; what else the step
        // posted runs before anything is judged.
        if (dialogExpected)
            (void)Waiting::Until([&] { return !modals.seen.isEmpty(); }, kPatienceMs);
        Waiting::Settle();
        const QString status = ui.window->StatusText();
        why = JudgeDialogs(modals, dialogExpected, status);
        if (!why.isEmpty())
            return true;
        const int dialogsJudged = int(modals.seen.size());
        why = Agrees();
        if (!why.isEmpty())
            return true;
        // A step refused is told for its reason; nothing else needs a box but
        // the question before a delete.
        QStringList texts = CRecordingMessages::Current().Texts();
        if (act.kind == Action::Delete && !texts.isEmpty() && texts.first().endsWith('?'))
            texts.removeFirst();
        why = JudgeTold(told, texts, status);
        m_judged = {dialogsJudged, int(CRecordingMessages::Current().Count())};
        if (why.isEmpty() && m_autoTimer)
            why = TimerSays();
        return true;
    }

    static bool TakenWhileTiming(Action::Kind kind)
    {
        switch (kind) {
        case Action::Edit:
        case Action::Key:
        case Action::Undo:
        case Action::Redo:
        case Action::Day:
        case Action::Refresh:
            return true;
        default:
            return false;
        }
    }

    // --- The auto timer -----------------------------------------------------------

    // One step of the timer's, judged by the rows, the first desk's line and
    // history, what the timer's window says and what was told.
    bool RunTimer(const Action& act, QString& why)
    {
        if (!m_autoTimer || m_ui.size() < 2)
            return false;
        SheetModel::Sheet& m = m_model;
        SheetModel::Timer& t = m_timer;
        const int day = m.desks[0].day;
        // The timer's blocks stay where both lines show them.
        const int lo = std::max(m_ui[0].lo, m_ui[1].lo);
        const int hi = std::min(m_ui[0].hi, m_ui[1].hi);
        m_modals.reset();
        m_modals.emplace();
        CRecordingMessages::Current().Clear();
        m_judged = {};
        Activate(0);
        KeepGeometry(0);
        QStringList told;
        switch (act.kind) {
        case Action::TimerGo: {
            if (t.running || act.a < lo || act.a + 60 > hi)
                return false;
            // From the interval the clock is in, on past the booked ones
            // when the user agrees, at most three intervals on.
            int start = act.a / 15 * 15;
            bool booked = true;
            for (int advances = 0; booked && !m.Free(Span(day, start, start + 15)); ++advances) {
                if (told.isEmpty())
                    told << QStringLiteral("You already have a timesheet entry at this time - "
                                           "do you want to add this entry at the next free "
                                           "time interval?");
                if (!act.alt || advances >= 3)
                    booked = false;
                if (act.alt && advances >= 3)
                    told << QStringLiteral("Too many entries booked into the future - you "
                                           "must wait for these to be timed out");
                start += 15;
            }
            auto* projects = m_autoTimer->Control<QComboBox>(CAutoTimingDlg::kIdProject);
            projects->setCurrentIndex(
                projects->findText(QLatin1String(kProjectNames[kTaskProject[act.b]])));
            m_autoTimer->OnSelChangeProject();
            auto* tasks = m_autoTimer->Control<QComboBox>(CAutoTimingDlg::kIdTask);
            tasks->setCurrentIndex(tasks->findText(QLatin1String(kTaskNames[act.b])));
            if (told.size())
                CRecordingMessages::Current().Answer(act.alt ? kIdYes : kIdNo);
            m_clock->Set(m_day.addDays(day), act.a / 60, act.a % 60);
            m_autoTimer->OnCommand(CAutoTimingDlg::kIdGo);
            t.reason.clear();
            if (booked) {
                Value v = Span(day, start, start + 15);
                v.proj = kTaskProject[act.b];
                v.task = act.b;
                v.order = OrderOf(v.proj);
                v.work = kTaskWork[act.b];
                v.comment = QStringLiteral("Logged");
                t.running = true;
                t.block = m.Made(0, v);
                t.written = v;
                t.clock = act.a;
            }
            break;
        }
        case Action::TimerTick:
        case Action::TimerStop: {
            const int minute = t.clock + act.b;
            if (!t.running || minute + 15 > hi)
                return false;
            t.clock = minute;
            m_clock->Set(m_day.addDays(t.written.day), minute / 60, minute % 60);
            if (act.kind == Action::TimerTick && act.alt) {
                // The database reads but takes no write: another session
                // holds the time sheets against writers past the timer's
                // wait, or the disk under the file is full. What the block
                // would grow by is held, and said once.
                std::optional<CDiskFull> full;
                std::optional<CDatabaseOutage> outage;
                if (IsPostgres()) {
                    outage.emplace(CDatabaseOutage::Kind::Locked, m_connectionString,
                                   *m_app.Facade()->Connection(), m_conn);
                    if (!outage->Began())
                        return why = QStringLiteral("the time sheets were not held"), true;
                } else {
                    full.emplace(0);
                }
                m_autoTimer->Engine().TimerProc(CBookTime::kBookTimerId);
                outage.reset();
                full.reset();
                m.TimerLooks(0, t, minute, true, told);
                // A write of the day the time sheet shows failed: its clock's
                // tick, an action of its own, reads the day again once the
                // database answers.
                UserAction::Next();
                m_ui[0].window->Controller().CatchUpWithDatabase();
                if (t.writeFailed && m.desks[0].day == t.written.day)
                    m.Refresh(0);
            } else if (act.kind == Action::TimerTick) {
                m_autoTimer->Engine().TimerProc(CBookTime::kBookTimerId);
                m.TimerLooks(0, t, minute, false, told);
            } else {
                m_app.Hub()->OnCommand(ID_STOP_TIMING);
                m.TimerStops(0, t, minute, told);
            }
            break;
        }
        default:
            return false;
        }
        if (qEnvironmentVariableIsSet("KELVANE_MODEL_TRACE"))
            qInfo("%s", qPrintable(act.Text()));
        // The first desk's line shows the block's day as stored after each of
        // them, but for a Go that booked nothing and while time is held (the
        // database did not take it, so the line keeps what is stored).
        if ((act.kind != Action::TimerGo || t.running) && !(t.running && t.held) &&
            m.desks[0].day == t.written.day)
            m.Refresh(0);
        // What the timer posted runs before anything is judged; it opens no
        // dialog.
        Waiting::Settle();
        why = JudgeDialogs(*m_modals, false, m_ui[0].window->StatusText());
        if (!why.isEmpty())
            return true;
        why = Agrees();
        if (!why.isEmpty())
            return true;
        if (CRecordingMessages::Current().Texts() != told)
            return why = QStringLiteral("told [%1], expected [%2]")
                             .arg(CRecordingMessages::Current().Texts().join(QLatin1Char('|')),
                                  told.join(QLatin1Char('|'))),
                   true;
        why = TimerSays();
        m_judged = {int(m_modals->seen.size()), int(CRecordingMessages::Current().Count())};
        return true;
    }
    // The timer's window against the model: timing with the block booked,
    // or idle with why it ended by itself.
    QString TimerSays()
    {
        const SheetModel::Timer& t = m_timer;
        const QString status = m_autoTimer->StatusText();
        const QString title = m_autoTimer->windowTitle();
        if (m_autoTimer->IsTiming() != t.running)
            return QStringLiteral("the auto timer %1 timing: '%2' '%3'")
                .arg(t.running ? "is not" : "is", title, status);
        if (t.running) {
            const QString caption = QStringLiteral("Timer ON  %1-%2 Ann Lee, %3 (")
                                        .arg(Clock(t.written.start), Clock(t.written.stop),
                                             QLatin1String(kProjectNames[t.written.proj]));
            const QString started = QStringLiteral("Logging started: %1 (%2 mins)")
                                        .arg(Clock(t.written.start))
                                        .arg(t.Ahead());
            if (!title.startsWith(caption) || status != started)
                return QStringLiteral("the auto timer says '%1' '%2', expected '%3' '%4'")
                    .arg(title, status, caption, started);
            return QString();
        }
        // Idle: why it ended by itself, or no reason at all (the Go button's
        // hint is all the line may show then).
        const QString hint = m_autoTimer->Control<CTipButton>(CAutoTimingDlg::kIdGo)->Tip().Text();
        const bool reasonRight =
            t.reason.isEmpty() ? status.isEmpty() || status == hint : status == t.reason;
        // Idle since it opened, or since timing ended.
        const bool idle = title.startsWith(QStringLiteral("Timer OFF")) ||
                          title.startsWith(QStringLiteral("Auto Timer -"));
        if (!idle || !reasonRight)
            return QStringLiteral("the auto timer says '%1' '%2', expected 'Timer OFF' '%3'")
                .arg(title, status, t.reason);
        return QString();
    }
    // Now and then the first desk's timer: while it runs, that desk's steps
    // are its ticks and its Stop.
    std::optional<Action> TimerAction(int d, int roll)
    {
        if (!m_autoTimer)
            return std::nullopt;
        // The other desk sees the running block now and then, to change it.
        if (d == 1 && m_timer.running && roll < 25) {
            Action act = Act(Action::Refresh);
            act.desk = 1;
            return act;
        }
        const DeskUi& ui = m_ui[0];
        if (d != 0)
            return std::nullopt;
        // Its ticks (now and then while the database is lost) and its Stop;
        // otherwise the time sheet beside it (Next).
        if (m_timer.running && roll < 40)
            return Act(Action::TimerTick, 0, 1 + Below(20), Below(6) == 0);
        if (m_timer.running && roll < 52)
            return Act(Action::TimerStop, 0, Below(21));
        if (m_timer.running)
            return std::nullopt;
        if (roll >= 20)
            return std::nullopt;
        return Act(Action::TimerGo, ui.lo + Below(std::max(1, ui.hi - ui.lo - 60)), 1 + Below(3),
                   Below(3) != 0);
    }

    // --- The judges ------------------------------------------------------------------

    // A dialog or a message that came after the step before was judged
    // (the scripted dialogs cancel it; the walk does not pass it by).
    QString Late() const
    {
        QStringList late;
        if (m_modals)
            late << m_modals->seen.mid(m_judged.dialogs);
        const QStringList texts = CRecordingMessages::Current().Texts().mid(m_judged.messages);
        if (late.isEmpty() && texts.isEmpty())
            return QString();
        return QStringLiteral("after the step before was judged: dialogs [%1], told [%2]")
            .arg(late.join(QLatin1Char(' ')), texts.join(QLatin1Char('|')));
    }

    // The same after a run's last step, once what it posted has run: no
    // next step judges it.
    QString LateAfterTheLast()
    {
        Waiting::Settle();
        return Late();
    }

    // --- What the program holds ---------------------------------------------------

    // The rows, the histories and every desk's whole line against the model,
    // as soon as they agree, within the time a step's outcome may take.
    QString Agrees()
    {
        QString why;
        if (!Waiting::Until([&] { return (why = Differences()).isEmpty(); }, kPatienceMs))
            return why;
        for (int desk = 0; desk < int(m_ui.size()) && why.isEmpty(); ++desk)
            why = LineDiffers(desk);
        return why;
    }

    // The rows, lists and lines against the model; empty when they agree.
    QString Differences()
    {
        const CQueryResult rows = Query(
            QStringLiteral("SELECT TimesheetID, WorkDate, StartTime, StopTime, ProjID, TaskID, "
                           "OrderID, WorkTypeID, Comment, TimeID, EmpID FROM tblTimeSheet"));
        const auto date = [&](int r, int c) {
            const QVariant v = rows.Value(r, c);
            return v.userType() == qMetaTypeId<CDateTime>() ? v.value<CDateTime>()
                                                            : CDateTime::Parse(v.toString());
        };
        std::map<int, Value> stored;
        std::map<int, int> numbers;
        for (int r = 0; r < rows.rows; ++r) {
            const int key = rows.Value(r, 0).toInt();
            stored[key] = {int(m_day.daysTo(date(r, 1).Date())),
                           date(r, 2).MinutesOfDay(),
                           date(r, 3).MinutesOfDay(),
                           rows.Value(r, 4).toInt(),
                           rows.Value(r, 5).toInt(),
                           rows.Value(r, 6).toInt(),
                           rows.Value(r, 7).toInt(),
                           rows.Value(r, 8).toString()};
            numbers[key] = rows.Value(r, 9).toInt();
        }
        // A new row's key is read back: the one row nobody owns with its values.
        for (SheetModel::Block& block : m_model.blocks) {
            if (block.key != -2)
                continue;
            for (const auto& [key, value] : stored) {
                const bool owned = std::any_of(m_model.blocks.begin(), m_model.blocks.end(),
                                               [key](const auto& b) { return b.key == key; });
                if (!owned && value == block.value) {
                    block.key = key;
                    block.timeId = numbers[key];
                    break;
                }
            }
        }
        QStringList out = SharedNumbers(rows, stored);
        std::map<int, Value> expected;
        for (int b : m_model.Stored())
            expected[m_model.blocks[b].key] = m_model.blocks[b].value;
        for (const auto& [key, value] : stored)
            if (!expected.count(key) || expected[key] != value)
                out << QStringLiteral("the database holds %1: %2").arg(key).arg(value.Text());
        for (const auto& [key, value] : expected)
            if (!stored.count(key) || stored[key] != value)
                out << QStringLiteral("expected %1: %2")
                           .arg(key < 0 ? QStringLiteral("a new row") : QString::number(key))
                           .arg(value.Text());
        for (int d = 0; d < int(m_ui.size()); ++d) {
            const CUndoHistory& history = m_ui[d].db->UndoHistory();
            const SheetModel::Desk& desk = m_model.desks[d];
            if (history.UndoCount() != int(desk.undo.size()) ||
                history.RedoCount() != int(desk.redo.size()))
                out << QStringLiteral("desk %1's undo/redo lists hold %2/%3 steps, expected %4/%5")
                           .arg(d)
                           .arg(history.UndoCount())
                           .arg(history.RedoCount())
                           .arg(desk.undo.size())
                           .arg(desk.redo.size());
            if (m_ui[d].window->Controller().ShownDay() != m_day.addDays(desk.day))
                out << QStringLiteral("desk %1 shows another day").arg(d);
            // The line counts the blocks the desk shows, and no others.
            const QString hours =
                QStringLiteral("Hours Worked %1").arg(m_model.Hours4(d) / 4.0, 0, 'f', 2);
            if (HoursOnTheLine(m_ui[d].window) != hours)
                out << QStringLiteral("desk %1's line counts '%2', expected '%3'")
                           .arg(d)
                           .arg(m_ui[d].window->StatusText(), hours);
        }
        return out.join(QStringLiteral("; "));
    }
    // No two rows of one employee's day with one TimeID.
    QStringList SharedNumbers(const CQueryResult& rows, const std::map<int, Value>& stored)
    {
        std::map<std::tuple<int, int, int>, int> seen;
        QStringList out;
        for (int r = 0; r < rows.rows; ++r) {
            const int key = rows.Value(r, 0).toInt();
            const auto number = std::make_tuple(rows.Value(r, 10).toInt(), stored.at(key).day,
                                                rows.Value(r, 9).toInt());
            if (const auto it = seen.find(number); it != seen.end())
                out << QStringLiteral("rows %1 and %2 of one day share TimeID %3")
                           .arg(it->second)
                           .arg(key)
                           .arg(std::get<2>(number));
            seen.emplace(number, key);
        }
        return out;
    }
    // A desk's whole line against the rows the desk shows (as it last read
    // or wrote them): each block, pointed at, tells its times and project,
    // and the window shows the block's row, its task, order, work type and
    // comment. (The hours the line counts rule out other blocks.)
    QString LineDiffers(int d)
    {
        KeepGeometry(d);
        for (const auto& [b, v] : m_model.desks[d].view) {
            Hover(d, v);
            const QString told =
                QStringLiteral("Active %1 to %2 %3")
                    .arg(Clock(v.start), Clock(v.stop), QLatin1String(kProjectNames[v.proj]));
            if (m_ui[d].window->StatusText() != told)
                return QStringLiteral("desk %1's line tells '%2' at %3, expected '%4'")
                    .arg(d)
                    .arg(m_ui[d].window->StatusText(), Clock(v.start), told);
            // The window hears of the block pointed at in a posted event.
            const CEntryContext& e = m_ui[d].window->Controller().Entry();
            QString row;
            const QString expected =
                QStringLiteral("%1-%2 %3 %4 %5 '%6'")
                    .arg(Clock(v.start), Clock(v.stop), QLatin1String(kTaskNames[v.task]),
                         OrderCode(v.order), QLatin1String(kWorkTypeNames[v.work]), v.comment);
            const bool same = Waiting::Until(
                [&] {
                    row = QStringLiteral("%1-%2 %3 %4 %5 '%6'")
                              .arg(Clock(e.start), Clock(e.stop), e.taskName, e.orderName,
                                   e.workTypeName, e.comment);
                    return row == expected;
                },
                kPatienceMs);
            if (!same)
                return QStringLiteral("desk %1 shows the block at %2 as %3, expected %4")
                    .arg(d)
                    .arg(Clock(v.start), row, expected);
        }
        return QString();
    }
    // The pointer leaves the line and comes back onto a block.
    void Hover(int d, const Value& v)
    {
        QTest::mouseMove(m_ui[d].line, QPoint(1, 1));
        QTest::mouseMove(m_ui[d].line, Middle(d, v));
        // What the line posted of the block pointed at.
        QCoreApplication::processEvents();
    }

    // --- Runs --------------------------------------------------------------------

    // A run ends with the timer idle: the program's other time-sheet
    // windows open read-only while it times.
    void StopTimer()
    {
        if (m_autoTimer && m_autoTimer->IsTiming())
            m_app.Hub()->OnCommand(ID_STOP_TIMING);
        m_timer = {};
    }
    void Reset()
    {
        StopTimer();
        // A new window: the last run's reason for ending is not this one's.
        if (m_autoTimer) {
            m_autoTimer->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            m_autoTimer = nullptr;
            OpenTimer();
        }
        // A dialog while the windows are set back is answered, and fails
        // the first step.
        m_modals.emplace();
        Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
        m_model = {};
        m_model.desks.resize(m_ui.size());
        // Shown again from the database, with empty undo and redo lists.
        for (int d = 0; d < int(m_ui.size()); ++d) {
            m_ui[d].window->ShowDay(m_day);
            m_ui[d].window->OnCommand(ID_REFRESH_TIMESHEET);
            ASSERT_TRUE(Waiting::Until([&] { return m_ui[d].window->Controller().DayLoaded(); }));
        }
        Waiting::Settle();
        for (int d = 0; d < int(m_ui.size()); ++d) {
            Activate(d);
            KeepGeometry(d);
        }
        CRecordingMessages::Current().Clear();
        m_judged = {};
    }
    // Replays steps from an empty sheet: the first failure, or empty. The
    // steps that ran are kept in `ran` (a step the model cannot take is left).
    QString Replay(const std::vector<Action>& steps, std::vector<Action>* ran = nullptr)
    {
        std::vector<Action> local;
        std::vector<Action>* done = ran ? ran : &local;
        const QString why = RandomRuns::Replay(
            steps, [this] { Reset(); },
            [this](const Action& act, QString& why) { return Run(act, why); }, done);
        if (!why.isEmpty())
            return why;
        const QString late = LateAfterTheLast();
        return late.isEmpty() ? QString()
                              : QStringLiteral("after step %1: %2").arg(done->size()).arg(late);
    }
    std::vector<Action> Shrink(std::vector<Action> steps, QString& why)
    {
        const qint64 budget =
            qEnvironmentVariableIsSet("KELVANE_MODEL_SHRINK_SECONDS")
                ? qEnvironmentVariableIntValue("KELVANE_MODEL_SHRINK_SECONDS") * 1000
                : 60000;
        return RandomRuns::Shrink(
            std::move(steps), why,
            [this](const std::vector<Action>& fewer, std::vector<Action>* ran) {
                return Replay(fewer, ran);
            },
            budget);
    }

    // --- Random steps ----------------------------------------------------------------

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    int Quarter(int lo, int hi) { return lo + 15 * Below((hi - lo) / 15 + 1); }
    Answer NewAnswer()
    {
        Answer answer;
        answer.ok = Below(8) != 0;
        answer.proj = 1 + Below(2);
        answer.task = answer.proj == kBridge ? 1 + Below(2) : 3;
        answer.work = 1 + Below(6);
        answer.comment = QStringLiteral("c%1").arg(++m_comments);
        return answer;
    }
    Answer EditAnswer(const Value& v)
    {
        Answer answer = NewAnswer();
        const int what = Below(3);
        if (what != 0) // keeps the project
            answer.proj = 0, answer.task = v.proj == kBridge ? 1 + Below(2) : 3;
        if (what == 2) // the comment alone
            answer.task = answer.work = 0;
        return answer;
    }
    Action Next()
    {
        const int d = Below(int(m_ui.size()));
        const SheetModel::Sheet& m = m_model;
        const DeskUi& ui = m_ui[d];
        std::vector<int> mine;
        for (const auto& [b, v] : m.desks[d].view)
            mine.push_back(b);
        const int roll = Below(100);
        if (const std::optional<Action> timed = TimerAction(d, roll))
            return *timed;
        Action act = Act(Action::Draw);
        const Value* v =
            mine.empty() ? nullptr : &m.desks[d].view.at(mine[Below(int(mine.size()))]);
        // Either desk's steps go to the running block half the time.
        if (m_timer.running && m.IsStored(m_timer.block) && m.desks[d].view.count(m_timer.block) &&
            Below(2))
            v = &m.desks[d].view.at(m_timer.block);
        const int inside = v ? Quarter(v->start, v->stop - 15) : 0;
        if (d == 0 && m_timer.running) {
            // The time sheet beside the running timer: Save Times and keys,
            // undo, redo, another day.
            const int pick = Below(10);
            if (v && pick < 3) {
                act = Act(Action::Edit, inside, 0, Below(2) == 0);
                act.answer = EditAnswer(*v);
            } else if (v && pick < 5) {
                const int keys[] = {12869, 12870, 12876, 12877};
                act = Act(Action::Key, inside, keys[Below(4)]);
            } else if (pick < 7) {
                act = Act(Action::Undo);
            } else if (pick < 9) {
                act = Act(Action::Redo);
            } else {
                act = Act(Action::Day, 0,
                          m.desks[d].day == 0 || (m.desks[d].day < 2 && Below(2)) ? 1 : -1);
            }
            return act;
        }
        if (roll < 22 || !v) {
            act.a = Quarter(ui.lo, ui.hi - 15);
            act.b = std::min(act.a + 15 * (1 + Below(8)), ui.hi);
            act.answer = NewAnswer();
        } else if (roll < 30) {
            act = Act(Action::Drag, inside, 0, Below(2) == 0);
            const int edge = act.alt ? v->start : v->stop;
            act.b = std::clamp(edge + 15 * (Below(9) - 4), ui.lo, ui.hi);
        } else if (roll < 38) {
            const int keys[] = {12869, 12870, 12876, 12877};
            act = Act(Action::Key, inside, keys[Below(4)]);
        } else if (roll < 48) {
            act = Act(Action::Edit, inside, 0, Below(2) == 0);
            act.answer = EditAnswer(*v);
        } else if (roll < 54) {
            act = Act(Action::Copy, inside);
        } else if (roll < 62) {
            act = Act(Action::Paste, Quarter(ui.lo, ui.hi - 15));
            act.answer.ok = Below(6) != 0;
        } else if (roll < 69) {
            act = Act(Action::Delete, inside);
        } else if (roll < 81) {
            act = Act(Action::Undo);
        } else if (roll < 91) {
            act = Act(Action::Redo);
        } else if (roll < 94) {
            act = Act(Action::Day, 0,
                      m.desks[d].day == 0 || (m.desks[d].day < 2 && Below(2)) ? 1 : -1);
        } else if (roll < 97 && m_ui.size() > 1) {
            act = Act(Action::Refresh);
        } else {
            act = Act(Action::Now, Quarter(ui.lo, ui.hi - 15) + Below(15));
            act.answer = NewAnswer();
        }
        act.desk = d;
        return act;
    }

    // Random runs of the seeds chosen (KELVANE_MODEL_SEEDS: "1,2,3" or
    // "1-20"; `seeds` when unset) of `steps` steps each (KELVANE_MODEL_STEPS
    // scales them, fewer under the sanitizers); a failing seed is shrunk.
    void RunSeeds(const QString& seeds, int steps, const std::function<void(unsigned)>& before)
    {
        if (qEnvironmentVariableIntValue("KELVANE_MODEL_STEPS") > 0)
            steps = qEnvironmentVariableIntValue("KELVANE_MODEL_STEPS");
        for (const unsigned seed :
             RandomRuns::Seeds(qEnvironmentVariable("KELVANE_MODEL_SEEDS"), seeds)) {
            SCOPED_TRACE(seed);
            before(seed);
            if (HasFatalFailure())
                return;
            m_random.seed(seed);
            Reset();
            std::vector<Action> done;
            QString why;
            while (int(done.size()) < steps && why.isEmpty()) {
                const Action act = Next();
                if (Run(act, why))
                    done.push_back(act);
            }
            if (why.isEmpty())
                why = LateAfterTheLast();
            if (why.isEmpty())
                continue;
            const QString first = QStringLiteral("after step %1: %2").arg(done.size()).arg(why);
            QString last = first;
            const std::vector<Action> few = Shrink(done, last);
            ADD_FAILURE() << QStringLiteral("seed %1 fails %2\nshortest failing steps:\n%3%4")
                                 .arg(seed)
                                 .arg(first, Listed(few), last)
                                 .toStdString();
        }
    }

    std::unique_ptr<CTestClock> m_clock;
    // The last step's dialogs, kept to the next step; what of them and of
    // the messages was judged.
    std::optional<CScriptedModals> m_modals;
    struct Judged {
        int dialogs = 0;
        int messages = 0;
    } m_judged;
    std::vector<DeskUi> m_ui;
    std::unique_ptr<CDBClass> m_db2;
    CManagerHost m_manager;
    SheetModel::Sheet m_model;
    CAutoTimingDlg* m_autoTimer = nullptr;
    SheetModel::Timer m_timer;
    std::mt19937 m_random;
    int m_comments = 0;
};

} // namespace

TEST_P(TimeSheetModelTest, RandomEditingKeepsWhatTheUserBooked)
{
    ASSERT_LT(m_ui[0].lo + 60, m_ui[0].hi) << "the line shows too little of the day";
    RunSeeds(QStringLiteral("1-100"), 25, [](unsigned) {});
}

// Two windows of Ann's on one database taking turns: no change lost or
// written over unseen, no row with another project's task or order, no block
// dropped without a word, every refusal told for its true reason. On odd
// seeds the second desk is a manager's who chose Ann in the user combo. The
// first desk's auto timer runs now and then: it writes nothing of the other
// desk's, makes no deleted row again and says why it ends by itself.
TEST_P(TimeSheetModelTest, TwoDesksTakingTurnsKeepEveryBooking)
{
    OpenTimer();
    RunSeeds(QStringLiteral("1-40"), 40, [this](unsigned seed) {
        StopTimer();
        CloseSecondDesk();
        OpenSecondDesk(seed % 2 == 1);
    });
}

KELVANE_INSTANTIATE_BACKENDS(TimeSheetModelTest);
