/*
 * Starts the whole program on a seeded test database, opens the time-sheet window through the hub
 * and waits until its day is loaded, so every test begins on a live window. SetUp seeds the shared
 * rows and then a suite's own rows through SeedMore. It writes the profile the program reads at
 * start, registers controls and windows, and only then starts the program. The helpers drive the
 * window (commands, menu items of the time line, drawing) and read back what is stored (Rows,
 * undo/redo counts, hours shown). The free functions end a dialog and return its end code, for use
 * as scripted modal steps.
 */
#pragma once

#include "app/ControlRegistration.h"
#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "data/DBClass.h"
#include "data/UndoHistory.h"
#include "platform/ProfileStore.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/SeedRows.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TimeZoneScope.h"
#include "tests/support/Waiting.h"
#include "tests/timesheet/DatabaseOutage.h"
#include "tests/timesheet/TimeLineProbe.h"
#include "timesheet/Plentor.h"
#include "timesheet/TimeAppDlg.h"
#include "timesheet/TimeSheetWindows.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <string>

// Project ids; Book gives kBridge an hourly rate of 80 and every other project 100.
constexpr int kBridge = 1;
constexpr int kApollo = 2;

// The whole program with the real time line, on a seeded database of
// either back end: what the line shows is what is stored.
class TimeSheetWindowTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        // The base SetUp may skip the test or fail fatally; then no rows are seeded and no program
        // is started.
        if (IsSkipped() || HasFatalFailure())
            return;
        SeedAnnsProjects(
            [this](const QString& sql, const QVariantList& values) { Exec(sql, values); });
        // Runs after the shared seed and before Start, so a suite's rows are already stored when
        // the window first loads its day.
        SeedMore();
        Exec(QStringLiteral("UPDATE tblFinEmployee SET SecLevel = 1"));
        // The profile is written and synced before Start, because the program reads its database,
        // user and start options when it starts.
        CProfileStore profile;
        profile.setValue(QStringLiteral("DB/DefDatabaseName"), m_connectionString);
        profile.setValue(QStringLiteral("USER/DefUserName"), QStringLiteral("Ann Lee"));
        profile.setValue(QStringLiteral("Admin/AutoShowSave"), 1);
        profile.setValue(QStringLiteral("Admin/OpenCurDay"), 1);
        profile.sync();

        RegisterControlsBeside(QCoreApplication::applicationDirPath());
        RegisterTimeSheetWindows();
        ASSERT_TRUE(m_app.Start()) << CRecordingMessages::Current().Last().toStdString();
        // Set only after Start succeeds, because a failed ASSERT returns from SetUp; TearDown then
        // shuts down nothing that never started.
        m_started = true;
        m_app.Hub()->SetStartupDelayOverride(1000000);
        m_app.Hub()->Create();
        m_app.Hub()->OnCommand(ID_TIMESHEETS);
        // dynamic_cast gives null if the hub's window for ID_TIMESHEETS is not a CTimeAppDlg, and
        // the ASSERT below stops the test with the last recorded message.
        m_window = dynamic_cast<CTimeAppDlg*>(m_app.Hub()->Window(ID_TIMESHEETS));
        ASSERT_NE(m_window, nullptr) << CRecordingMessages::Current().Last().toStdString();
        // Waits for the controller's first day load, then settles posted events so the line is
        // laid out before it is probed.
        ASSERT_TRUE(Waiting::Until([this] { return m_window->Controller().DayLoaded(); }));
        Waiting::Settle();
        m_line = m_window->TimeLine().ControlWidget();
        ASSERT_NE(m_line, nullptr);
        m_day = m_window->Controller().ShownDay();
    }
    void TearDown() override
    {
        // Shuts down before the hub window's registration is removed, and only when Start
        // succeeded.
        if (m_started) {
            m_app.Shutdown();
            UnregisterHubWindow(ID_TIMESHEETS);
        }
        KelvaneDbTest::TearDown();
    }

    // Rows a suite needs before the program starts.
    virtual void SeedMore() {}

    // A command of the window, and what it posted.
    void Command(int id)
    {
        m_window->OnCommand(id);
        // Settling lets whatever the command posted finish before a test looks at the result.
        Waiting::Settle();
    }
    // The lengths of the undo and redo lists: "undo/redo".
    std::string Lists() const
    {
        const CUndoHistory& history = m_app.Facade()->UndoHistory();
        // For example, two undoable edits and no undo give "2/0".
        return std::to_string(history.UndoCount()) + "/" + std::to_string(history.RedoCount());
    }

    // A row of Ann's (or another employee's), written as the facade writes it.
    void Book(const QDate& day, int timeId, int start, int stop, int proj, int task, int order,
              const QString& comment, int empId = 1)
    {
        CTimeSheetWrite entry;
        entry.WorkDate = CDateTime(day);
        entry.EmpID = empId;
        entry.ProjID = proj;
        entry.OrderID = order;
        entry.TaskID = task;
        entry.OrderHourRate = proj == kBridge ? 80 : 100;
        entry.Start = start;
        entry.Stop = stop;
        entry.Comment = comment;
        entry.TimeID = timeId;
        // Writes through the facade with no parent window; a nonzero return fails the test at
        // once.
        ASSERT_EQ(m_app.Facade()->UpdateTimeData(nullptr, entry), 0);
    }
    // "TimeID start-stop project task order 'comment'" of the rows of a day.
    QStringList Rows(const QDate& day)
    {
        // Ordered by TimeID so the list reads the same on either back end.
        const CQueryResult rows =
            Query(QStringLiteral("SELECT TimeID, StartTime, StopTime, ProjID, TaskID, OrderID, "
                                 "Comment FROM tblTimeSheet WHERE WorkDate = ? ORDER BY TimeID"),
                  {QVariant::fromValue(CDateTime(day))});
        QStringList out;
        for (int r = 0; r < rows.rows; ++r) {
            // A back end may hand the time back as a CDateTime or as text; text is parsed. Either
            // way, 09:30 gives 570.
            const auto minutes = [&](int c) {
                const QVariant v = rows.Value(r, c);
                return (v.userType() == qMetaTypeId<CDateTime>() ? v.value<CDateTime>()
                                                                 : CDateTime::Parse(v.toString()))
                    .MinutesOfDay();
            };
            // For example "3 540-600 p1 t2 o4 'note'" for row 3 from 9:00 to 10:00.
            out << QStringLiteral("%1 %2-%3 p%4 t%5 o%6 '%7'")
                       .arg(rows.Value(r, 0).toInt())
                       .arg(minutes(1))
                       .arg(minutes(2))
                       .arg(rows.Value(r, 3).toInt())
                       .arg(rows.Value(r, 4).toInt())
                       .arg(rows.Value(r, 5).toInt())
                       .arg(rows.Value(r, 6).toString());
        }
        return out;
    }
    // The hours the time line counts, as it tells them.
    QString HoursOnTheLine(CTimeAppDlg* window = nullptr)
    {
        window = window ? window : m_window;
        // The message is built on request and shown after posted events run, so the status text is
        // read only after Settle.
        window->TimeLine().CreateHoursWorkedMsg();
        Waiting::Settle();
        return window->StatusText();
    }
    QPoint Find(int minute) { return TimeLineProbe::Find(*m_window, m_line, minute); }
    void Draw(QPoint from, QPoint to) { TimeLineProbe::Draw(m_line, from, to); }
    // Chooses an item of the line's right-button menu at a point.
    bool Menu(QPoint at, const QString& item, QWidget* line = nullptr)
    {
        line = line ? line : m_line;
        QTest::mouseMove(line, at);
        bool chosen = false;
        bool seen = false;
        // The menu opens inside the click; look for it until it is there.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            seen = true;
            poll.stop();
            for (QAction* action : menu->actions()) {
                // Only an enabled action whose text matches exactly is triggered; a disabled or
                // absent item leaves chosen false.
                if (action->text() == item && action->isEnabled()) {
                    chosen = true;
                    action->trigger();
                }
            }
            // Closing the menu ends its event loop so mouseClick can return.
            if (menu->isVisible())
                menu->close();
        });
        poll.start();
        QTest::mouseClick(line, Qt::RightButton, Qt::NoModifier, at);
        // Stopped here too in case no menu ever appeared.
        poll.stop();
        Waiting::Settle();
        return seen && chosen;
    }

    CKelvaneApp m_app;
    bool m_started = false;
    CTimeAppDlg* m_window = nullptr;
    QWidget* m_line = nullptr;
    QDate m_day;
};

inline int Cancel(CDialogBase& dialog)
{
    dialog.OnCommand(IDCANCEL);
    return dialog.EndCode();
}

inline int Escape(CDialogBase& dialog)
{
    QTest::keyClick(&dialog, Qt::Key_Escape);
    return dialog.EndCode();
}

inline int Ok(CDialogBase& dialog)
{
    dialog.OnCommand(IDOK);
    return dialog.EndCode();
}

// Save Times with a comment typed, then OK.
inline CScriptedModals::Step Typed(const QString& comment)
{
    return [comment](CDialogBase& dialog) {
        // Writes the comment into the Save Times text edit, then presses OK.
        dialog.Control<QTextEdit>(1116)->setPlainText(comment);
        return Ok(dialog);
    };
}
