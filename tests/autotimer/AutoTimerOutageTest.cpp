#include "app/ControlRegistration.h"
#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/TrayIcon.h"
#include "autotimer/AutoTimerWindows.h"
#include "autotimer/AutoTimingDlg.h"
#include "data/DBClass.h"
#include "platform/ProfileStore.h"
#include "platform/UserAction.h"
#include "tests/support/Faults.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/SeedRows.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "timesheet/Plentor.h"
#include "timesheet/TimeAppDlg.h"
#include "timesheet/TimeSheetWindows.h"
#include "ui/ResourceIds.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextEdit>

#include <optional>

namespace {

// The whole program with the time sheet and the auto timer open, on a seeded
// database of either back end, while the database stops taking what the
// timer books and then answers again.
class AutoTimerOutageTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SeedAnnsProjects(
            [this](const QString& sql, const QVariantList& values) { Exec(sql, values); });
        Exec(QStringLiteral("UPDATE tblFinEmployee SET SecLevel = 1"));
        CProfileStore profile;
        profile.setValue(QStringLiteral("DB/DefDatabaseName"), m_connectionString);
        profile.setValue(QStringLiteral("USER/DefUserName"), QStringLiteral("Ann Lee"));
        profile.setValue(QStringLiteral("Admin/OpenCurDay"), 1);
        profile.setValue(QStringLiteral("LoggingDlg/Default"), 1); // Bridge
        profile.sync();

        RegisterControlsBeside(QCoreApplication::applicationDirPath());
        RegisterTimeSheetWindows();
        RegisterAutoTimerWindows();
        ASSERT_TRUE(m_app.Start()) << Messages().Last().toStdString();
        m_started = true;
        m_app.Hub()->SetStartupDelayOverride(1000000);
        m_app.Hub()->Create();
        m_app.Hub()->OnCommand(ID_TIMESHEET_AND_AUTO_TIMER);
        m_sheet = dynamic_cast<CTimeAppDlg*>(m_app.Hub()->Window(ID_TIMESHEETS));
        m_timer = dynamic_cast<CAutoTimingDlg*>(m_app.Hub()->Window(ID_AUTO_TIMER));
        ASSERT_TRUE(m_sheet && m_timer) << Messages().Last().toStdString();
        ASSERT_TRUE(Waiting::Until([this] { return m_sheet->Controller().DayLoaded(); }));
        m_day = m_sheet->Controller().ShownDay();
        m_clock.emplace(m_day, 9, 0);
    }
    void TearDown() override
    {
        DatabaseBack();
        if (m_started) {
            m_app.Shutdown();
            UnregisterHubWindow(ID_TIMESHEETS);
            UnregisterHubWindow(ID_AUTO_TIMER);
        }
        KelvaneDbTest::TearDown();
    }

    // On a file the disk is full; on the server the program's session ends
    // and new ones are refused, as while the server restarts.
    void DatabaseGoes()
    {
        if (!IsPostgres()) {
            m_full.emplace(0);
            return;
        }
        m_refused = Query(QStringLiteral("SELECT current_database()")).Value(0, 0).toString();
        Admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(m_refused));
        Query(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                             "datname = current_database() AND pid <> pg_backend_pid()"));
    }
    void DatabaseBack()
    {
        m_full.reset();
        if (!m_refused.isEmpty())
            Admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_refused));
        m_refused.clear();
    }
    static void Admin(const QString& sql)
    {
        QString error;
        EXPECT_TRUE(TestDatabases::AdminExec(sql, &error)) << error.toStdString();
    }

    // The user's steps and the timer's ticks, each an action of its own.
    void At(int hour, int minute, int days = 0)
    {
        UserAction::Next();
        m_clock->Set(m_day.addDays(days), hour, minute);
    }
    void Go(int hour, int minute, int days = 0)
    {
        At(hour, minute, days);
        m_timer->OnGo();
    }
    void Tick(int hour, int minute, int days = 0)
    {
        At(hour, minute, days);
        m_timer->Engine().TimerProc(CBookTime::kBookTimerId);
    }
    void Stop(int hour, int minute)
    {
        At(hour, minute);
        m_app.Hub()->OnCommand(ID_STOP_TIMING);
    }
    bool ShowsTiming() const
    {
        return m_timer->IsTiming() &&
               m_timer->windowTitle().startsWith(QStringLiteral("Timer ON")) &&
               m_timer->Engine().IsTimerActive(CBookTime::kBookTimerId) &&
               m_timer->Engine().IsTimerActive(CBookTime::kTrayTimerId);
    }

    // "TimeID start-stop comment" of Ann's rows of a day.
    QStringList Rows(int days = 0)
    {
        const CQueryResult rows = Query(
            QStringLiteral("SELECT TimeID, StartTime, StopTime, Comment FROM tblTimeSheet WHERE "
                           "WorkDate = ? ORDER BY StartTime"),
            {QVariant::fromValue(CDateTime(m_day.addDays(days)))});
        QStringList out;
        for (int r = 0; r < rows.rows; ++r) {
            const auto minutes = [&](int c) {
                const QVariant v = rows.Value(r, c);
                const int m =
                    (v.userType() == qMetaTypeId<CDateTime>() ? v.value<CDateTime>()
                                                              : CDateTime::Parse(v.toString()))
                        .MinutesOfDay();
                return m == 1439 ? 1440 : m;
            };
            out << QStringLiteral("%1 %2-%3 %4")
                       .arg(rows.Value(r, 0).toInt())
                       .arg(minutes(1))
                       .arg(minutes(2))
                       .arg(rows.Value(r, 3).toString());
        }
        return out;
    }
    // The hours the open time sheet's line counts.
    QString HoursOnTheSheet()
    {
        m_sheet->TimeLine().CreateHoursWorkedMsg();
        Waiting::Settle();
        return m_sheet->StatusText();
    }
    static CRecordingMessages& Messages() { return CRecordingMessages::Current(); }
    static QString NotStoredYet(const QString& since)
    {
        return QStringLiteral("The time since %1 is not stored yet: the database cannot store it "
                              "just now. Timing goes on, and the time will be stored when the "
                              "database answers again.")
            .arg(since);
    }

    CKelvaneApp m_app;
    bool m_started = false;
    CTimeAppDlg* m_sheet = nullptr;
    CAutoTimingDlg* m_timer = nullptr;
    QDate m_day;
    std::optional<CTestClock> m_clock;
    std::optional<CDiskFull> m_full;
    QString m_refused;
};

} // namespace

TEST_P(AutoTimerOutageTest, AFailedStretchKeepsTimingAndIsStoredWholeWhenTheDatabaseAnswers)
{
    Go(10, 7);
    ASSERT_EQ(Rows(), QStringList({"1 600-615 Logged"}));

    DatabaseGoes();
    Tick(10, 31);
    Tick(10, 36);
    Tick(10, 46);
    EXPECT_TRUE(ShowsTiming()) << m_timer->windowTitle().toStdString();
    EXPECT_EQ(Messages().Texts(), QStringList({NotStoredYet(QStringLiteral("10:15"))}));

    DatabaseBack();
    Tick(10, 52);
    // One block from the start, up to the last tick's interval.
    EXPECT_EQ(Rows(), QStringList({"1 600-660 Logged"}));
    EXPECT_EQ(HoursOnTheSheet(), QStringLiteral("Hours Worked 1.00"));
    EXPECT_EQ(m_sheet->Controller().Entry().stop, 660);
    EXPECT_EQ(Messages().Count(), 1);

    // A new outage is told again; stopping in it says what was lost.
    DatabaseGoes();
    Tick(11, 2);
    EXPECT_EQ(Messages().Last(), NotStoredYet(QStringLiteral("11:00")));
    Messages().Clear();
    Stop(11, 4);
    EXPECT_FALSE(m_timer->IsTiming());
    EXPECT_TRUE(m_timer->windowTitle().startsWith(QStringLiteral("Timer OFF")));
    // Once in a box, and in the window and the tray's tip until the next Go.
    const QString lost = QStringLiteral("11:00-11:04 was not booked: the database cannot store it "
                                        "just now. Book it in the time sheet when the database "
                                        "answers again.");
    EXPECT_EQ(Messages().Texts(), QStringList({lost}));
    EXPECT_EQ(m_timer->StatusText(), lost);
    EXPECT_EQ(m_app.Hub()->Tray()->Tip(),
              QStringLiteral("Kelvane : Right-Click to view menu\nAuto timing stopped at 11:04; "
                             "11:00-11:04 was not booked."));
    DatabaseBack();
    EXPECT_EQ(Rows(), QStringList({"1 600-660 Logged"}));
}

TEST_P(AutoTimerOutageTest, GoWhileTheDatabaseFailsTimesFromThenAndStoresOnceItAnswers)
{
    DatabaseGoes();
    Go(10, 7);
    EXPECT_TRUE(ShowsTiming()) << m_timer->windowTitle().toStdString();
    EXPECT_EQ(m_timer->StatusText(), QStringLiteral("Logging started: 10:00 (8 mins)"));
    Tick(10, 20);
    EXPECT_EQ(Messages().Texts(), QStringList({NotStoredYet(QStringLiteral("10:00"))}));
    EXPECT_TRUE(Rows().isEmpty());

    DatabaseBack();
    Tick(10, 31);
    EXPECT_EQ(Rows(), QStringList({"1 600-645 Logged"}));
    EXPECT_EQ(HoursOnTheSheet(), QStringLiteral("Hours Worked 0.75"));
    Stop(10, 40);
    EXPECT_EQ(Rows(), QStringList({"1 600-645 Logged"}));
    EXPECT_EQ(Messages().Count(), 1);
}

TEST_P(AutoTimerOutageTest, ALockPastMidnightStillStoresTheDayUpToItsLastTick)
{
    {
        CProfileStore profile;
        for (const char* key : {"Admin/AutoLogStopHrVal", "Admin/AutoLogStopMinVal",
                                "Admin/AutoLogRoundStart", "Admin/AutoLogRoundStop"})
            profile.setValue(QLatin1String(key), 0);
        profile.sync();
    }
    Go(23, 35);
    ASSERT_EQ(Rows(), QStringList({"1 1410-1425 Logged"}));

    // Another session's long write holds the time sheet past the program's wait limits.
    m_app.Facade()->Connection()->SetWaitLimits({200, 2000});
    std::optional<CLockHolder> lock(std::in_place, m_connectionString,
                                    QStringLiteral("tblTimeSheet"), CLockHolder::Hold::Writers);
    ASSERT_TRUE(lock->Holding());
    Tick(23, 50);
    EXPECT_TRUE(ShowsTiming());
    lock.reset();
    Tick(0, 2, 1);
    EXPECT_FALSE(m_timer->IsTiming());
    EXPECT_EQ(Rows(), QStringList({"1 1410-1440 Logged"}));
    EXPECT_TRUE(Rows(1).isEmpty());
    EXPECT_EQ(Messages().Texts(), QStringList({NotStoredYet(QStringLiteral("23:45"))}));
}

KELVANE_INSTANTIATE_BACKENDS(AutoTimerOutageTest);

namespace {

// The same program, where the user changes the running block in its own
// time sheet: what she does there is the timer's to follow, never told as
// another desk's change.
class AutoTimerOwnDeskTest : public AutoTimerOutageTest {
protected:
    void Command(int id)
    {
        UserAction::Next();
        m_sheet->OnCommand(id);
        Waiting::Settle();
    }
    QString Caption() const { return m_timer->windowTitle(); }
    // Save Times with a comment typed, then OK.
    static CScriptedModals::Step Typed(const QString& comment)
    {
        return [comment](CDialogBase& dialog) {
            dialog.Control<QTextEdit>(1116)->setPlainText(comment);
            dialog.OnCommand(IDOK);
            return dialog.EndCode();
        };
    }
    // Nothing anywhere names a desk: no other one acted.
    void ExpectNoOtherDesk()
    {
        EXPECT_TRUE(Messages().Texts().isEmpty()) << Messages().Texts().join('|').toStdString();
        EXPECT_FALSE(m_timer->StatusText().contains(QStringLiteral("desk")))
            << m_timer->StatusText().toStdString();
        EXPECT_FALSE(m_sheet->StatusText().contains(QStringLiteral("desk")))
            << m_sheet->StatusText().toStdString();
    }
};

} // namespace

TEST_P(AutoTimerOwnDeskTest, TheTimeSheetsOwnChangesOfTheRunningBlockAreTheTimersOwn)
{
    Go(10, 2);
    Tick(10, 16);
    ASSERT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
    // Save Times on the running block, and a tick while it is open: the
    // tick waits, the user's comment is stored as she typed it, and the next
    // tick grows the block with it.
    {
        CScriptedModals modals;
        const CScriptedModals::Step typed = Typed(QStringLiteral("pier survey"));
        modals.Then([&](CDialogBase& dialog) {
            Tick(10, 31);
            EXPECT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
            return typed(dialog);
        });
        At(10, 20);
        m_sheet->Controller().OnWantsEdit(1, 1);
        Waiting::Settle();
        ASSERT_EQ(modals.seen.size(), 1);
    }
    ASSERT_EQ(Rows(), QStringList({"1 600-630 pier survey"}));
    Tick(10, 32);
    EXPECT_EQ(Rows(), QStringList({"1 600-645 pier survey"}));
    EXPECT_TRUE(ShowsTiming()) << m_timer->StatusText().toStdString();
    // A key moves its start: the block starts there from now on.
    At(10, 33);
    m_sheet->Controller().RunKeyCommand(12867);
    Waiting::Settle();
    m_sheet->Controller().RunKeyCommand(12869);
    Waiting::Settle();
    EXPECT_EQ(Rows(), QStringList({"1 585-645 pier survey"}));
    EXPECT_TRUE(Caption().startsWith(QStringLiteral("Timer ON  09:45-10:45 ")))
        << Caption().toStdString();
    // Undo and Redo: the window follows at once, never claiming a block
    // that is not stored as it shows it.
    const QList<std::pair<int, QString>> steps = {
        {ID_UNDO, QStringLiteral("10:00-10:45")},
        {ID_UNDO, QStringLiteral("10:00-10:30")},
        {ID_REDO, QStringLiteral("10:00-10:45")},
    };
    for (const auto& [command, block] : steps) {
        Command(command);
        EXPECT_TRUE(ShowsTiming());
        EXPECT_TRUE(Caption().startsWith(QStringLiteral("Timer ON  %1 ").arg(block)))
            << Caption().toStdString();
        EXPECT_EQ(Rows(),
                  QStringList({QStringLiteral("1 %1-%2 pier survey")
                                   .arg(block.left(2).toInt() * 60 + block.mid(3, 2).toInt())
                                   .arg(block.mid(6, 2).toInt() * 60 + block.right(2).toInt())}));
    }
    Tick(10, 46);
    EXPECT_EQ(Rows(), QStringList({"1 600-660 pier survey"}));
    EXPECT_TRUE(ShowsTiming());
    ExpectNoOtherDesk();

    // Undone back to where Go left it, and the block itself undone: timing
    // ends, saying why, and the time sheet shows nothing of it.
    At(10, 47);
    const QStringList undone = {"1 600-645 pier survey", "1 600-630 pier survey",
                                "1 600-630 Logged", "1 600-615 Logged"};
    for (const QString& row : undone) {
        Command(ID_UNDO);
        EXPECT_EQ(Rows(), QStringList({row}));
        EXPECT_TRUE(ShowsTiming());
        EXPECT_TRUE(Caption().startsWith(
            QStringLiteral("Timer ON  10:00-%1 ")
                .arg(CDBClass::FormatTimeOfDay(row.section('-', 1).section(' ', 0, 0).toInt())
                         .trimmed())))
            << Caption().toStdString();
    }
    Command(ID_UNDO);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(m_timer->IsTiming());
    EXPECT_EQ(m_timer->StatusText(), QStringLiteral("The running block was deleted in the time "
                                                    "sheet; auto timing stopped at 10:47."));
    EXPECT_TRUE(m_sheet->Controller().Entry().comment.isEmpty());
    EXPECT_TRUE(m_sheet->StatusText().isEmpty()) << m_sheet->StatusText().toStdString();
    ExpectNoOtherDesk();
}

// The time sheet shows another day while the timer books today: an undo of
// the timer's step is done on its row, found by its key, and the history
// goes on to the step before it.
TEST_P(AutoTimerOwnDeskTest, AnUndoOfAStepOfAnotherDayIsDoneOnItsRowByItsKey)
{
    CProfileStore().setValue(QStringLiteral("Admin/AutoShowSave"), 0);
    m_sheet->Controller().ReloadOptions();
    // Yesterday's block, added there.
    At(14, 10, -1);
    m_sheet->OnCommand(ID_ADD_BLOCK_NOW);
    Waiting::Settle();
    ASSERT_EQ(m_sheet->Controller().ShownDay(), m_day.addDays(-1));
    ASSERT_EQ(Rows(-1).size(), 1);
    const QString yesterdays = Rows(-1).first();
    ASSERT_EQ(yesterdays.section(QLatin1Char(' '), 1, 1), QStringLiteral("840-870"));
    Go(10, 2);
    Tick(10, 16);
    ASSERT_EQ(Rows(), QStringList({"1 600-630 Logged"}));

    Command(ID_UNDO);
    EXPECT_EQ(Rows(), QStringList({"1 600-615 Logged"}));
    EXPECT_TRUE(ShowsTiming());
    EXPECT_TRUE(Caption().startsWith(QStringLiteral("Timer ON  10:00-10:15 ")))
        << Caption().toStdString();
    Command(ID_UNDO);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(m_timer->IsTiming());
    Command(ID_UNDO);
    EXPECT_TRUE(Rows(-1).isEmpty());
    Command(ID_REDO);
    EXPECT_EQ(Rows(-1), QStringList({yesterdays}));
    EXPECT_EQ(m_sheet->Controller().ShownDay(), m_day.addDays(-1));
    EXPECT_TRUE(Messages().Texts().isEmpty()) << Messages().Texts().join('|').toStdString();
}

// Timing stops by itself after another program changed the block: the time
// sheet's details and status line are the row as stored, not a mix of it
// and the timer's block, nor words about an earlier one.
TEST_P(AutoTimerOwnDeskTest, AfterTimingStopsByItselfTheSheetShowsTheRowAsStored)
{
    Go(11, 2);
    Tick(11, 16);
    ASSERT_EQ(Rows(), QStringList({"1 660-690 Logged"}));
    m_sheet->SetStatusText(QStringLiteral("Delete  09:00, to  09:30"));
    const CDateTime day(m_day);
    Exec(QStringLiteral("UPDATE tblTimeSheet SET StopTime = ?, HoursWorked = 1, InvCost = 80, "
                        "Comment = 'pier survey'"),
         {QVariant::fromValue(day.AddSecs(12 * 3600))});
    Tick(11, 31);
    ASSERT_FALSE(m_timer->IsTiming());
    Waiting::Settle();
    const CEntryContext& entry = m_sheet->Controller().Entry();
    EXPECT_EQ(entry.projName, QStringLiteral("Bridge"));
    EXPECT_EQ(entry.start, 660);
    EXPECT_EQ(entry.stop, 720);
    EXPECT_EQ(entry.comment, QStringLiteral("pier survey"));
    EXPECT_EQ(entry.costText, QStringLiteral("80.00"));
    EXPECT_EQ(m_sheet->StatusText(), QStringLiteral("Active 11:00 to 12:00 Bridge"));
}

KELVANE_INSTANTIATE_BACKENDS(AutoTimerOwnDeskTest);
