#pragma once

#include "tests/timesheet/TimeSheetModel.h"

#include <QStringList>

#include <vector>

// The steps of the time sheet's random walks: what a user does at a desk
// (and its auto timer), as the walk runs them and a failure lists them.
namespace SheetModel {

// How the user answers Save Times: Cancel, or OK after choosing what is set.
struct Answer {
    bool ok = false;
    int proj = 0; // a project chosen by name; 0 keeps it
    int task = 0; // a task picked from its list; 0 keeps it
    int work = 0; // a work type picked from its list; 0 keeps it
    QString comment;

    QString Text() const
    {
        if (!ok)
            return QStringLiteral("Cancel");
        QStringList parts;
        if (proj)
            parts << QLatin1String(kProjectNames[proj]);
        if (task)
            parts << QLatin1String(kTaskNames[task]);
        if (work)
            parts << QLatin1String(kWorkTypeNames[work]);
        if (!comment.isEmpty())
            parts << QLatin1Char('\'') + comment + QLatin1Char('\'');
        return (QStringList{QStringLiteral("OK")} + parts).join(QLatin1Char(' '));
    }
};

struct Action {
    enum Kind {
        Draw,
        Drag,
        Key,
        Edit,
        Copy,
        Paste,
        Delete,
        Undo,
        Redo,
        Day,
        Now,
        Refresh,
        // The first desk's auto timer: Go at a minute on a task (alt: Yes to
        // a clash), a booking tick (alt: while the database is out) and Stop
        // b minutes on.
        TimerGo,
        TimerTick,
        TimerStop,
    } kind;
    int a = 0;        // a minute
    int b = 0;        // a minute, a key command or a day step
    bool alt = false; // Drag: the top edge; Edit: a double-click
    Answer answer;
    int desk = 0;

    QString Text() const
    {
        const QString saved = QStringLiteral(", Save Times ") + answer.Text();
        const QString at = desk ? QStringLiteral("desk B: ") : QString();
        switch (kind) {
        case Draw:
            return at + QStringLiteral("draw %1 to %2").arg(Clock(a), Clock(b)) + saved;
        case Drag:
            return at + QStringLiteral("drag the %1 edge of the block at %2 to %3")
                            .arg(alt ? "top" : "bottom", Clock(a), Clock(b));
        case Key:
            return at + QStringLiteral("key %1 on the block at %2")
                            .arg(b == 12869   ? "start up"
                                 : b == 12870 ? "start down"
                                 : b == 12876 ? "stop up"
                                              : "stop down",
                                 Clock(a));
        case Edit:
            return at +
                   QStringLiteral("%1 the block at %2")
                       .arg(alt ? "double-click" : "menu Edit on", Clock(a)) +
                   saved;
        case Copy:
            return at + QStringLiteral("copy the block at %1").arg(Clock(a));
        case Paste:
            return at + QStringLiteral("paste at %1").arg(Clock(a)) + saved;
        case Delete:
            return at + QStringLiteral("delete the block at %1").arg(Clock(a));
        case Undo:
            return at + QStringLiteral("undo");
        case Redo:
            return at + QStringLiteral("redo");
        case Day:
            return at + (b < 0 ? QStringLiteral("previous day") : QStringLiteral("next day"));
        case Now:
            return at + QStringLiteral("Add Block Now at %1").arg(Clock(a)) + saved;
        case Refresh:
            return at + QStringLiteral("Refresh Timesheet");
        case TimerGo:
            return QStringLiteral("Auto Timer Go at %1 on %2%3")
                .arg(Clock(a), QLatin1String(kTaskNames[b]), alt ? ", Yes to a clash" : "");
        case TimerTick:
            return QStringLiteral("an auto timer tick %1 minutes on%2")
                .arg(b)
                .arg(alt ? ", the database out" : "");
        case TimerStop:
            return QStringLiteral("Auto Timer Stop %1 minutes on").arg(b);
        }
        return QString();
    }
};

inline Action Act(Action::Kind kind, int a = 0, int b = 0, bool alt = false)
{
    Action act{kind, 0, 0, false, {}, 0};
    act.a = a;
    act.b = b;
    act.alt = alt;
    return act;
}

inline Value Span(int day, int start, int stop)
{
    Value v;
    v.day = day;
    v.start = start;
    v.stop = stop;
    return v;
}

inline QString Listed(const std::vector<Action>& steps)
{
    QString out;
    for (std::size_t i = 0; i < steps.size(); ++i)
        out += QStringLiteral("  %1. %2\n").arg(i + 1).arg(steps[i].Text());
    return out;
}

} // namespace SheetModel
