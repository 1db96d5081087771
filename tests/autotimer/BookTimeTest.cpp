#include "autotimer/BookTime.h"
#include "data/SqlExecutor.h"
#include "platform/UserAction.h"
#include "tests/autotimer/AutoTimerFixture.h"
#include "tests/support/FailingSync.h"
#include "tests/support/Faults.h"
#include "tests/support/PgRelay.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

// The window and the program around the engine, as far as the engine reaches.
class CFakeOwner : public IBookTimeOwner {
public:
    void UpdateWindowText() override {}
    void OnGo() override
    {
        ++goes;
        engine->StopTiming();
    }
    void OnTimingStopped() override {}
    void PassRecordToTimesheet(const QDate&, int, const QString&, int, int start, int stop,
                               const QString& text) override
    {
        passed << QStringLiteral("%1-%2 %3").arg(start).arg(stop).arg(text);
    }
    void SetTimesheetReadOnly(int state) override { readOnly << state; }
    void EnableTimesheetEditing(bool) override {}
    void RefreshTimesheet(const QDate& day) override { refreshed << day; }
    void ShowStoredBlock(const QDate&, int timesheetId) override { shown << timesheetId; }
    bool TimeSheetBusy() const override { return false; }
    void SetTrayIcon(int iconId, const QString& tip) override
    {
        icons << iconId;
        tips << tip;
    }

    CBookTime* engine = nullptr;
    int goes = 0;
    QStringList passed;
    QList<int> readOnly;
    QList<QDate> refreshed;
    QList<int> shown;
    QList<int> icons;
    QStringList tips;
};

// Answers yes and runs something while its question is open.
class CQuestionHook : public IMessageBoxHook {
public:
    int Show(const QString&, const QString&, unsigned) override
    {
        whileOpen();
        return kIdYes;
    }
    std::function<void()> whileOpen;
};

class BookTimeTest : public AutoTimerTest {
protected:
    void SetUp() override
    {
        AutoTimerTest::SetUp();
        m_engine = std::make_unique<CBookTime>(m_db, m_owner);
        m_owner.engine = m_engine.get();
    }
    void TearDown() override
    {
        OutageEnds();
        m_engine.reset();
        AutoTimerTest::TearDown();
    }
    // Go, a booking tick and Stop at a time of m_day plus days.
    int Go(int hour, int minute, int days = 0)
    {
        At(hour, minute, days);
        int start = 0;
        int stop = 0;
        return m_engine->StartTiming(kBridge, kDesign, start, stop);
    }
    void Tick(int hour, int minute, int days = 0)
    {
        At(hour, minute, days);
        m_engine->TimerProc(CBookTime::kBookTimerId);
    }
    void Stop(int hour, int minute, int days = 0)
    {
        At(hour, minute, days);
        m_engine->StopTiming();
    }
    static void Answer(int answer) { CRecordingMessages::Current().Answer(answer); }

    // --- Another desk on the same database: Ann at a second computer --------

    CDBClass& Other()
    {
        if (!m_other) {
            m_other = std::make_unique<CDBClass>();
            m_other->Connection()->UseConnectionString(m_connectionString);
            EXPECT_TRUE(m_other->OpenConnection());
            m_other->StartupInfo() = m_db.StartupInfo();
        }
        return *m_other;
    }
    // Ann's row of a number, as the other desk's window reads it.
    CTimeSheetEntry Read(int timeId)
    {
        const CQueryResult key = Query(QStringLiteral("SELECT TimesheetID FROM tblTimeSheet "
                                                      "WHERE EmpID = 1 AND TimeID = ?"),
                                       {timeId});
        CTimeSheetEntry row;
        bool exists = false;
        EXPECT_TRUE(Other().ReadTimeSheetRow(key.Value(0, 0).toInt(), row, exists) && exists);
        return row;
    }
    // The other desk (or the desk given) stores Ann's row of a number
    // changed, as its window does.
    void Change(int timeId, const std::function<void(CTimeSheetWrite&)>& change,
                CDBClass* desk = nullptr, CTimeSheetWrite* written = nullptr)
    {
        const CTimeSheetEntry row = Read(timeId);
        const CRowTimes times = row.Times();
        CTimeSheetWrite e;
        e.IsUpdate = true;
        e.AsRead = row;
        e.WorkDate = CDateTime(m_day);
        e.EmpID = 1;
        e.ProjID = row.ProjID;
        e.OrderID = row.OrderID;
        e.TaskID = row.TaskID;
        e.WorkTypeID = row.WorkTypeID;
        e.OrderHourRate = 80;
        e.Start = times.start;
        e.Stop = times.stop;
        e.Comment = row.Comment;
        e.TimeID = timeId;
        change(e);
        ASSERT_EQ((desk ? *desk : Other()).UpdateTimeData(nullptr, e), kWriteOk);
        if (written)
            *written = e;
    }
    // This desk's own time sheet does the same, and tells the timer as the
    // program does.
    void ChangeHere(int timeId, const std::function<void(CTimeSheetWrite&)>& change)
    {
        CTimeSheetWrite e;
        Change(timeId, change, &m_db, &e);
        m_engine->TakeTimeSheetsWrite(e.TimesheetID, &e.Stored);
    }
    void DeleteHere(int timeId)
    {
        const CTimeSheetEntry row = Read(timeId);
        ASSERT_EQ(m_db.DeleteTimeData(nullptr, false, CDateTime(m_day), 1, timeId, &row), kWriteOk);
        m_engine->TakeTimeSheetsWrite(row.TimesheetID, nullptr);
    }
    // A new row of Ann's on Apollo, stored at the other desk under a number.
    void Store(int timeId, int start, int stop, const QString& comment)
    {
        CTimeSheetWrite e;
        e.WorkDate = CDateTime(m_day);
        e.EmpID = 1;
        e.ProjID = kApollo;
        e.OrderID = 2;
        e.TaskID = 3;
        e.OrderHourRate = 100;
        e.Start = start;
        e.Stop = stop;
        e.Comment = comment;
        e.TimeID = timeId;
        ASSERT_EQ(Other().UpdateTimeData(nullptr, e), kWriteOk);
    }
    void Delete(int timeId)
    {
        const CTimeSheetEntry row = Read(timeId);
        ASSERT_EQ(Other().DeleteTimeData(nullptr, false, CDateTime(m_day), 1, timeId, &row),
                  kWriteOk);
    }
    // The database stops taking what the timer books. Lost: a full disk
    // under the file; on the server the timer's session ends and no new one
    // is let in. Locked: another session holds the time sheet against
    // writers past the timer's wait (readers go on).
    enum class Outage { Lost, Locked };
    void OutageBegins(Outage kind)
    {
        if (kind == Outage::Locked) {
            m_db.Connection()->SetWaitLimits({200, 2000});
            m_lock.emplace(m_connectionString, QStringLiteral("tblTimeSheet"),
                           CLockHolder::Hold::Writers);
            ASSERT_TRUE(m_lock->Holding());
        } else if (!IsPostgres()) {
            m_full.emplace(0);
        } else {
            CQueryResult pid;
            ASSERT_TRUE(CSqlExecutor::RunNative(
                *m_db.Connection(), QStringLiteral("SELECT pg_backend_pid()"), {}, &pid, nullptr));
            m_refused = Query(QStringLiteral("SELECT current_database()")).Value(0, 0).toString();
            QString error;
            ASSERT_TRUE(TestDatabases::AdminExec(
                QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(m_refused), &error))
                << error.toStdString();
            Query(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"),
                  {pid.Value(0, 0).toInt()});
        }
    }
    void OutageEnds()
    {
        m_lock.reset();
        m_full.reset();
        if (!m_refused.isEmpty()) {
            QString error;
            EXPECT_TRUE(TestDatabases::AdminExec(
                QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_refused), &error))
                << error.toStdString();
        }
        m_refused.clear();
    }

    CFakeOwner m_owner;
    std::unique_ptr<CBookTime> m_engine;
    std::unique_ptr<CDBClass> m_other;
    std::optional<CDiskFull> m_full;
    std::optional<CLockHolder> m_lock;
    QString m_refused;
};

// The tray tip of the idle program, before what it says of the last run.
const QString kIdleTip = QStringLiteral("Kelvane : Right-Click to view menu");
const QString kClash = QStringLiteral("You already have a timesheet entry at this time - do you "
                                      "want to add this entry at the next free time interval?");

} // namespace

TEST_P(BookTimeTest, GoBooksTheCurrentIntervalAndTicksStretchIt)
{
    ASSERT_EQ(Go(10, 7), CBookTime::kBooked);
    EXPECT_EQ(Rows(), QStringList({"1 600-615 Logged"}));
    // The open time sheet reloads its day, so the block is on its line, and
    // shows its row as stored.
    const int key =
        Query(QStringLiteral("SELECT TimesheetID FROM tblTimeSheet")).Value(0, 0).toInt();
    EXPECT_EQ(m_owner.shown, QList<int>({key}));
    EXPECT_TRUE(m_owner.passed.isEmpty());
    EXPECT_EQ(m_owner.refreshed, QList<QDate>({m_day}));
    EXPECT_EQ(m_engine->TimerInterval(CBookTime::kBookTimerId), 5 * 60000);
    EXPECT_TRUE(m_engine->IsTimerActive(CBookTime::kTrayTimerId));
    EXPECT_EQ(Go(10, 9), CBookTime::kFailed); // already running
    Tick(10, 13);
    Tick(10, 30);
    Tick(10, 31);
    EXPECT_EQ(Rows(), QStringList({"1 600-645 Logged"}));
    EXPECT_EQ(m_owner.shown.size(), 4);
    EXPECT_EQ(m_owner.shown.last(), key);
    EXPECT_EQ(m_owner.refreshed.last(), m_day);
    const CQueryResult row = Query(QStringLiteral("SELECT HoursWorked, InvCost FROM tblTimeSheet"));
    EXPECT_DOUBLE_EQ(row.Value(0, 0).toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(row.Value(0, 1).toDouble(), 60.0);

    // Stored 0 is the options' "nearest": 10:08 starts at 10:15, 10:07 did not.
    Option("Admin/AutoLogRoundStart", 0);
    Stop(10, 40);
    ASSERT_EQ(Go(10, 8, 1), CBookTime::kBooked);
    Tick(10, 13, 1); // before the block: nothing to stretch
    EXPECT_EQ(Rows(m_day.addDays(1)), QStringList({"1 615-630 Logged"}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_P(BookTimeTest, StopGivesBackOnlyALittleUsedIntervalThisRunBooked)
{
    // Stored 1, "the end of the current interval", keeps the block.
    ASSERT_EQ(Go(10, 5), CBookTime::kBooked);
    Tick(10, 20);
    Stop(10, 20);
    EXPECT_EQ(Rows(), QStringList({"1 600-630 Logged"}));

    // A run that books nothing (its clash declined) leaves that block alone.
    Option("Admin/AutoLogRoundStop", 0);
    Answer(kIdNo);
    ASSERT_EQ(Go(10, 22), CBookTime::kFailed);
    Stop(10, 22);
    EXPECT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
    EXPECT_EQ(Messages().size(), 1); // the clash question only

    ASSERT_EQ(Go(10, 35), CBookTime::kBooked);
    Tick(10, 50);
    Stop(10, 51);
    const int uses = m_db.Connection()->UseCount();
    Stop(10, 51); // twice: nothing more happens, no other use is released
    EXPECT_EQ(Rows(), QStringList({"1 600-630 Logged", "2 630-645 Logged"}));
    EXPECT_EQ(m_db.Connection()->UseCount(), uses);
    EXPECT_EQ(m_engine->PreviousProjectId(), kBridge);

    // A block of one interval goes altogether.
    ASSERT_EQ(Go(11, 16), CBookTime::kBooked);
    Stop(11, 20);
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_FALSE(m_engine->IsTimerActive(CBookTime::kBookTimerId));
    EXPECT_EQ(m_owner.readOnly.last(), 0);

    // A Stop after the block's stop, no tick between (the options' period
    // is longer than an interval): the block reaches what passed, less a
    // last interval little used.
    ASSERT_EQ(Go(12, 2), CBookTime::kBooked);
    Stop(12, 25);
    ASSERT_EQ(Go(13, 2), CBookTime::kBooked);
    Stop(13, 20);
    EXPECT_EQ(Rows(), QStringList({"1 600-630 Logged", "2 630-645 Logged", "3 720-750 Logged",
                                   "4 780-795 Logged"}));
    EXPECT_TRUE(m_engine->StopReason().isEmpty()) << m_engine->StopReason().toStdString();
}

TEST_P(BookTimeTest, MidnightEndsTheDayWithoutCuttingItsLastBlock)
{
    Option("Admin/AutoLogStopHrVal", 0); // no daily stop time
    Option("Admin/AutoLogStopMinVal", 0);
    Option("Admin/AutoLogRoundStart", 0);
    Option("Admin/AutoLogRoundStop", 0);
    ASSERT_EQ(Go(23, 35), CBookTime::kBooked);
    Tick(23, 50);
    Tick(0, 2, 1);
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(),
              QStringLiteral("The day of the running block has ended; auto timing stopped at "
                             "00:02."));
    EXPECT_EQ(Rows(), QStringList({"1 1410-1440 Logged"}));
    EXPECT_TRUE(Rows(m_day.addDays(1)).isEmpty());

    // Rounding to the nearest never starts a block at midnight.
    ASSERT_EQ(Go(23, 53, 1), CBookTime::kBooked);
    EXPECT_EQ(Rows(m_day.addDays(1)), QStringList({"1 1425-1440 Logged"}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_P(BookTimeTest, ClashesMoveOnToTheAdvanceLimitOrEndTiming)
{
    Book(1, 600, 615);
    Book(2, 615, 630);
    Option("Admin/AutoLogAdvBook", 1);
    Answer(kIdYes);
    EXPECT_EQ(Go(10, 5), CBookTime::kTooManyAdvances);
    EXPECT_EQ(m_owner.readOnly, QList<int>({1}));
    m_engine->StopTiming();

    Option("Admin/AutoLogAdvBook", 3);
    Answer(kIdYes);
    EXPECT_EQ(Go(10, 5), CBookTime::kBooked);
    EXPECT_EQ(Rows().last(), QStringLiteral("3 630-645 Logged"));
    Stop(10, 6);

    // Declined: No ends timing; no tick asks again or books.
    Book(9, 600, 660, m_day.addDays(1));
    m_owner.passed.clear();
    Answer(kIdNo);
    ASSERT_EQ(Go(10, 7, 1), CBookTime::kFailed);
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_FALSE(m_engine->IsTimerActive(CBookTime::kBookTimerId));
    EXPECT_FALSE(m_engine->IsTimerActive(CBookTime::kTrayTimerId));
    EXPECT_EQ(m_owner.readOnly.last(), 0);
    Tick(10, 20, 1);
    Tick(11, 2, 1);
    EXPECT_EQ(Rows(m_day.addDays(1)), QStringList({"9 600-660 mine"}));
    EXPECT_TRUE(m_owner.passed.isEmpty());
    EXPECT_EQ(Messages(), QStringList({kClash, kClash, kClash}));
}

TEST_P(BookTimeTest, ATickWhileAQuestionIsOpenBooksAndShowsNothing)
{
    Book(1, 600, 615);
    CQuestionHook hook;
    QStringList during;
    hook.whileOpen = [&] {
        Tick(10, 6);
        during = QStringList(m_owner.passed)
                 << QString::number(Rows().size()) << QString::number(m_owner.refreshed.size());
    };
    SetMessageBoxHook(&hook);
    const int result = Go(10, 5);
    SetMessageBoxHook(&CRecordingMessages::Current());
    EXPECT_EQ(result, CBookTime::kBooked);
    EXPECT_EQ(during, QStringList({"1", "0"}));
    // Only the booking's own reload of the open time sheet.
    EXPECT_EQ(m_owner.refreshed, QList<QDate>({m_day}));
    EXPECT_EQ(Rows(), QStringList({"1 600-615 mine", "2 615-630 Logged"}));
}

TEST_P(BookTimeTest, StretchingStopsAtTheNextRow)
{
    Book(1, 650, 720);
    ASSERT_EQ(Go(10, 31), CBookTime::kBooked);
    Tick(10, 46);
    Tick(10, 58);
    EXPECT_EQ(Rows(), QStringList({"2 630-650 Logged", "1 650-720 mine"}));
    // Timing on would book nothing more: it ends, and says why.
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(),
              QStringLiteral("The running block now ends at 10:50, where another booking "
                             "(10:50-12:00 Apollo) begins; auto timing stopped at 10:46."));
    EXPECT_EQ(m_owner.tips.last(), kIdleTip + QStringLiteral("\nAuto timing stopped at 10:46: "
                                                             "the block ends at 10:50, where "
                                                             "another booking begins."));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_P(BookTimeTest, StretchingStopsAtARowWhoseWorkDateCarriesATimeOfDay)
{
    // As the administration program may store it: the day at noon.
    const CDateTime day(m_day);
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                        "StartTime, StopTime, TimeID, HoursWorked, Comment, WorkTypeID) "
                        "VALUES (1, 2, 2, 3, ?, ?, ?, 1, 1, 'admin', 3)"),
         {QVariant::fromValue(day.AddSecs(12 * 3600)), QVariant::fromValue(day.AddSecs(650 * 60)),
          QVariant::fromValue(day.AddSecs(720 * 60))});
    ASSERT_EQ(Go(10, 31), CBookTime::kBooked);
    Tick(10, 46);
    Tick(10, 58);
    EXPECT_EQ(Rows(), QStringList({"2 630-650 Logged"}));
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_TRUE(m_engine->StopReason().startsWith(QStringLiteral("The running block now ends at "
                                                                 "10:50")))
        << m_engine->StopReason().toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_P(BookTimeTest, TheDailyStopTimeEndsTimingUnlessAgreedToOncePerRun)
{
    // 17 and choice 2: 17:30.
    ASSERT_EQ(Go(17, 10), CBookTime::kBooked);
    Tick(17, 26);
    Tick(17, 31);
    EXPECT_EQ(m_owner.goes, 1);
    EXPECT_EQ(m_engine->StopReason(),
              QStringLiteral("The daily stop time of 17:30 is reached; auto timing stopped at "
                             "17:31."));
    EXPECT_EQ(Rows(), QStringList({"1 1020-1050 Logged"}));

    Option("Admin/AutoLogRoundStart", 0);
    Answer(kIdYes);
    ASSERT_EQ(Go(17, 23, 1), CBookTime::kBooked);
    Tick(17, 50, 1);
    Tick(18, 10, 1);
    Stop(18, 10, 1);
    EXPECT_EQ(Rows(m_day.addDays(1)), QStringList({"1 1050-1095 Logged"}));

    Answer(kIdNo);
    EXPECT_EQ(Go(17, 40, 2), CBookTime::kRefused);
    EXPECT_FALSE(m_engine->IsTimerActive(CBookTime::kBookTimerId));
    EXPECT_TRUE(Rows(m_day.addDays(2)).isEmpty());
    EXPECT_EQ(Messages().size(), 2);
}

// The sheet is shared: whatever another desk, another program or a second
// auto timer does to the running block or beside it, the timer rewrites
// nothing of theirs, makes no deleted row again, and ends timing saying why.
TEST_P(BookTimeTest, AnotherDesksBookingIsNeverWrittenOverAndEveryStopIsTold)
{
    // The other desk's own auto timer, on Apollo.
    CFakeOwner secondOwner;
    std::unique_ptr<CBookTime> second;
    const auto secondGo = [&](int hour, int minute) {
        second = std::make_unique<CBookTime>(Other(), secondOwner);
        secondOwner.engine = second.get();
        At(hour, minute);
        int start = 0;
        int stop = 0;
        ASSERT_EQ(second->StartTiming(kApollo, 3, start, stop), CBookTime::kBooked);
    };
    const QString apolloRow = QStringLiteral("p2 t3 o2 w3");
    struct Case {
        const char* what;
        std::function<void()> run;
        QStringList rows;
        QString reason;
        // The tray tip's line of it, whole within the tip's 128 characters.
        QString tip;
    };
    const QString changedAt = QStringLiteral("Auto timing stopped at %1: the block was changed "
                                             "at another desk.");
    const QString deletedAt = QStringLiteral("Auto timing stopped at %1: the block was deleted "
                                             "at another desk.");
    const QString bookedAt = QStringLiteral("Auto timing stopped at 10:31: the time from 10:30 is "
                                            "booked already.");
    const std::vector<Case> cases = {
        {"deleted, and its number taken by a laptop's imported row",
         [&] {
             Delete(1);
             Store(1, 840, 960, QStringLiteral("site visit (laptop)"));
             Tick(10, 31);
         },
         {"1 840-960 " + apolloRow + " 2 'site visit (laptop)'"},
         "The running block was deleted at another desk; auto timing stopped at 10:31.",
         deletedAt.arg("10:31")},
        {"deleted, and its number taken by the other desk's own auto timer",
         [&] {
             Delete(1);
             secondGo(10, 20);
             Tick(10, 31);
             second->TimerProc(CBookTime::kBookTimerId);
         },
         {"1 615-645 " + apolloRow + " 0.5 'Logged'"},
         "The running block was deleted at another desk; auto timing stopped at 10:31.",
         deletedAt.arg("10:31")},
        {"given another project, task, order, work type and comment",
         [&] {
             Change(1, [](CTimeSheetWrite& e) {
                 e.ProjID = kApollo;
                 e.TaskID = 3;
                 e.OrderID = 2;
                 e.OrderHourRate = 100;
                 e.WorkTypeID = 4;
                 e.Comment = QStringLiteral("call with Cedar");
             });
             Tick(10, 31);
         },
         {"1 600-630 p2 t3 o2 w4 0.5 'call with Cedar'"},
         "The running block was changed at another desk; auto timing stopped at 10:31.",
         changedAt.arg("10:31")},
        {"its start moved to 09:30",
         [&] {
             Change(1, [](CTimeSheetWrite& e) { e.Start = 570; });
             Tick(10, 31);
         },
         {"1 570-630 p1 t1 o1 w2 1 'Logged'"},
         "The running block was changed at another desk; auto timing stopped at 10:31.",
         changedAt.arg("10:31")},
        {"its stop cut back to 10:15",
         [&] {
             Change(1, [](CTimeSheetWrite& e) { e.Stop = 615; });
             Tick(10, 31);
         },
         {"1 600-615 p1 t1 o1 w2 0.25 'Logged'"},
         "The running block was changed at another desk; auto timing stopped at 10:31.",
         changedAt.arg("10:31")},
        {"changed before a Stop that gives back the last interval",
         [&] {
             Change(1, [](CTimeSheetWrite& e) { e.Comment = QStringLiteral("Cedar"); });
             Stop(10, 20);
         },
         {"1 600-630 p1 t1 o1 w2 0.5 'Cedar'"},
         "The running block was changed at another desk; auto timing stopped at 10:20.",
         changedAt.arg("10:20")},
        {"deleted before a Stop that gives back the last interval",
         [&] {
             Delete(1);
             Stop(10, 20);
         },
         {},
         "The running block was deleted at another desk; auto timing stopped at 10:20.",
         deletedAt.arg("10:20")},
        {"deleted while the block does not grow",
         [&] {
             Delete(1);
             Tick(10, 20);
         },
         {},
         "The running block was deleted at another desk; auto timing stopped at 10:20.",
         deletedAt.arg("10:20")},
        {"followed by the other desk's booking",
         [&] {
             Store(2, 630, 660, QStringLiteral("review"));
             Tick(10, 31);
         },
         {"1 600-630 p1 t1 o1 w2 0.5 'Logged'", "2 630-660 " + apolloRow + " 0.5 'review'"},
         "The time from 10:30 is booked already (10:30-11:00 Apollo); auto timing stopped at "
         "10:31.",
         bookedAt},
        {"followed by the other desk's auto timer",
         [&] {
             secondGo(10, 31);
             Tick(10, 31);
         },
         {"1 600-630 p1 t1 o1 w2 0.5 'Logged'", "2 630-645 " + apolloRow + " 0.25 'Logged'"},
         "The time from 10:30 is booked already (10:30-10:45 Apollo); auto timing stopped at "
         "10:31.",
         bookedAt},
        {"lain over by another program's row",
         [&] {
             Exec(QStringLiteral(
                      "INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                      "StartTime, StopTime, TimeID, HoursWorked, Comment, WorkTypeID) VALUES "
                      "(1, 2, 2, 3, ?, ?, ?, 7, 1, 'plain', 3)"),
                  {QVariant::fromValue(CDateTime(m_day)),
                   QVariant::fromValue(CDateTime(m_day).AddSecs(585 * 60)),
                   QVariant::fromValue(CDateTime(m_day).AddSecs(645 * 60))});
             Tick(10, 31);
         },
         {"7 585-645 " + apolloRow + " 1 'plain'", "1 600-630 p1 t1 o1 w2 0.5 'Logged'"},
         "Another booking (09:45-10:45 Apollo) now lies over the running block; auto timing "
         "stopped at 10:31.",
         QStringLiteral("Auto timing stopped at 10:31: another booking lies over the block.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
        // A Stop gives back a last interval little used.
        Option("Admin/AutoLogRoundStop", 0);
        ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
        Tick(10, 16);
        ASSERT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
        c.run();
        EXPECT_EQ(WholeRows(), c.rows);
        EXPECT_FALSE(m_engine->IsRunning());
        EXPECT_EQ(m_engine->StopReason(), c.reason);
        EXPECT_EQ(m_owner.tips.last(), kIdleTip + QLatin1Char('\n') + c.tip);
        EXPECT_LE(m_owner.tips.last().size(), 128);
        // A later tick of the stopped timer writes nothing either.
        Tick(10, 50);
        EXPECT_EQ(WholeRows(), c.rows);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        m_engine->StopTiming();
        if (second)
            second->StopTiming();
        second.reset();
    }
}

// Time the timer held while the database took none of it, and told the user
// it would store, is stored or told when timing ends, whatever ends it: as
// the block's own when its row is still the run's, else where no booking
// lies, as a block of its own; what cannot be stored is named, to the minute.
TEST_P(BookTimeTest, TimeHeldThroughAnOutageIsBookedOrToldWhenTimingEnds)
{
    const QString notYet = QStringLiteral("The time since 10:30 is not stored yet: the database "
                                          "cannot store it just now. Timing goes on, and the "
                                          "time will be stored when the database answers again.");
    struct Case {
        const char* what;
        Outage outage;
        // After the database answers again (or while it does not).
        std::function<void()> run;
        QStringList rows;
        QString reason;
        QString tip;
        QStringList told; // after the outage's own message
    };
    const QString logged = QStringLiteral("p1 t1 o1 w2");
    const QString changed = QStringLiteral("The running block was changed at another desk; auto "
                                           "timing stopped at 11:16.");
    const QString changedTip =
        QStringLiteral("Auto timing stopped at 11:16: the block was changed at another desk.");
    const QString lost = QStringLiteral("10:30-11:15 was not booked: the database cannot store it "
                                        "just now. Book it in the time sheet when the database "
                                        "answers again.");
    const std::vector<Case> cases = {
        {"the other desk sets the block's comment",
         Outage::Lost,
         [&] {
             OutageEnds();
             Change(1, [](CTimeSheetWrite& e) { e.Comment = QStringLiteral("at the quay"); });
             Tick(11, 16);
         },
         {"1 600-630 " + logged + " 0.5 'at the quay'", "2 630-675 " + logged + " 0.75 'Logged'"},
         changed + QStringLiteral(" 10:30-11:15 is booked as a block of its own."),
         changedTip,
         {}},
        {"the other desk deletes the block",
         Outage::Lost,
         [&] {
             OutageEnds();
             Delete(1);
             Tick(11, 16);
         },
         {"1 630-675 " + logged + " 0.75 'Logged'"},
         QStringLiteral("The running block was deleted at another desk; auto timing stopped at "
                        "11:16. 10:30-11:15 is booked as a block of its own."),
         QStringLiteral("Auto timing stopped at 11:16: the block was deleted at another desk."),
         {}},
        {"the other desk books the half hour after the block",
         Outage::Lost,
         [&] {
             OutageEnds();
             Store(2, 630, 660, QStringLiteral("quay"));
             Tick(11, 16);
         },
         {"1 600-630 " + logged + " 0.5 'Logged'", "2 630-660 p2 t3 o2 w3 0.5 'quay'",
          "3 660-675 " + logged + " 0.25 'Logged'"},
         QStringLiteral("The time from 10:30 is booked already (10:30-11:00 Apollo); auto timing "
                        "stopped at 11:16. 11:00-11:15 is booked as a block of its own."),
         QStringLiteral("Auto timing stopped at 11:16: the time from 10:30 is booked already."),
         {}},
        {"the database still takes nothing at Stop",
         Outage::Lost,
         [&] { Stop(11, 20); },
         {"1 600-630 " + logged + " 0.5 'Logged'"},
         lost,
         QStringLiteral("Auto timing stopped at 11:20; 10:30-11:15 was not booked."),
         {lost}},
        {"another session held the time sheet past the wait, then the other desk changed the "
         "block",
         Outage::Locked,
         [&] {
             OutageEnds();
             Change(1, [](CTimeSheetWrite& e) { e.Comment = QStringLiteral("at the quay"); });
             Tick(11, 16);
         },
         {"1 600-630 " + logged + " 0.5 'at the quay'", "2 630-675 " + logged + " 0.75 'Logged'"},
         changed + QStringLiteral(" 10:30-11:15 is booked as a block of its own."),
         changedTip,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
        CRecordingMessages::Current().Clear();
        // A Stop gives back a last interval little used.
        Option("Admin/AutoLogRoundStop", 0);
        ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
        Tick(10, 16);
        ASSERT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
        OutageBegins(c.outage);
        Tick(10, 31);
        Tick(10, 46);
        Tick(11, 1);
        ASSERT_TRUE(m_engine->IsRunning());
        ASSERT_EQ(Messages(), QStringList({notYet}));
        c.run();
        OutageEnds();
        m_db.Connection()->SetWaitLimits({});
        EXPECT_EQ(WholeRows(), c.rows);
        EXPECT_FALSE(m_engine->IsRunning());
        EXPECT_EQ(m_engine->StopReason(), c.reason);
        EXPECT_EQ(m_owner.tips.last(), kIdleTip + QLatin1Char('\n') + c.tip);
        EXPECT_LE(m_owner.tips.last().size(), 128);
        EXPECT_EQ(Messages(), QStringList({notYet}) + c.told);
        m_engine->StopTiming();
    }
}

// A write of the timer's whose answer is lost after the server stored it is
// the timer's own: read back, or found at a later tick, never another
// desk's change, a clash or a second row.
TEST_P(BookTimeTest, ItsOwnWriteWhoseAnswerWasLostIsNeverTakenForAnotherDesks)
{
    // A Stop gives back a last interval little used.
    Option("Admin/AutoLogRoundStop", 0);
    if (!IsPostgres()) {
        // The first block's commit, which the disk could not make safe, may
        // be in the file's log: it is never made again while that cannot be
        // told, and is told at the end as perhaps not booked.
        CFailingSync disk;
        m_db.Connection()->DropConnection();
        CDBConnection other;
        other.UseConnectionString(m_connectionString);
        ASSERT_TRUE(other.Connect(false));
        ASSERT_TRUE(CSqlExecutor::RunNative(
            other, QStringLiteral("INSERT INTO tblWriteMark (Mark, MadeKey) VALUES (1, NULL)"), {},
            nullptr, nullptr));
        disk.Fail(true);
        ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
        EXPECT_GE(disk.Failed(), 1);
        disk.Fail(false);
        EXPECT_EQ(Messages(),
                  QStringList({"The time since 10:00 may not be stored yet: the connection to the "
                               "database was lost while it was being stored. Timing goes on; "
                               "what the database holds is read again when it answers."}));
        Tick(10, 16);
        Tick(10, 31);
        EXPECT_EQ(Rows(), QStringList());
        EXPECT_TRUE(m_engine->IsRunning());
        Stop(10, 40);
        EXPECT_EQ(m_engine->StopReason(),
                  QStringLiteral("10:15-10:45 is booked as a block of its own. 10:00-10:15 may "
                                 "not have been booked: the connection to the database was lost "
                                 "while it was being stored. See the time sheet when the database "
                                 "answers again."));
        EXPECT_EQ(Rows(), QStringList({"1 615-645 Logged"}));
        other.ReleaseConnection(true);
        return;
    }
    CPgRelay relay(m_connectionString);
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    ASSERT_TRUE(m_db.OpenConnection());

    // The first block: the server's one call stores it, the answer is lost
    // and the server out of reach. Timing goes on and says what it knows.
    relay.CutAt(QStringLiteral("sp_TimeSheetInsert"), CPgRelay::Cut::AfterAnswer);
    relay.Refuse(true);
    ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
    EXPECT_EQ(relay.Cuts(), 1);
    EXPECT_TRUE(m_engine->IsRunning());
    EXPECT_EQ(Messages(),
              QStringList({"The time since 10:00 may not be stored yet: the connection to the "
                           "database was lost while it was being stored. Timing goes on; what "
                           "the database holds is read again when it answers."}));
    CRecordingMessages::Current().Clear();
    relay.Refuse(false);
    Tick(10, 16);
    EXPECT_EQ(WholeRows(), QStringList({"1 600-630 p1 t1 o1 w2 0.5 'Logged'"}));
    EXPECT_TRUE(m_engine->IsLogged());

    // A stretch whose commit answer is lost but read back: stored.
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    Tick(10, 31);
    EXPECT_EQ(relay.Cuts(), 2);
    EXPECT_EQ(WholeRows(), QStringList({"1 600-645 p1 t1 o1 w2 0.75 'Logged'"}));
    EXPECT_TRUE(m_engine->IsRunning());

    // One that cannot be read back: the next tick finds its own stop.
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    relay.Refuse(true);
    Tick(10, 46);
    EXPECT_EQ(relay.Cuts(), 3);
    relay.Refuse(false);
    Tick(11, 1);
    EXPECT_EQ(WholeRows(), QStringList({"1 600-675 p1 t1 o1 w2 1.25 'Logged'"}));
    EXPECT_TRUE(m_engine->IsRunning());
    EXPECT_TRUE(m_engine->StopReason().isEmpty()) << m_engine->StopReason().toStdString();
    EXPECT_EQ(Messages().filter(QStringLiteral("another desk")), QStringList());
    EXPECT_EQ(Messages().filter(QStringLiteral("already have a timesheet entry")), QStringList());

    // Stop gives back the last interval; its answer is lost and cannot be
    // read back: it may have been given back, and the day shown is read
    // again once the database answers.
    CRecordingMessages::Current().Clear();
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    relay.Refuse(true);
    UserAction::Next();
    Stop(11, 2);
    EXPECT_EQ(relay.Cuts(), 4);
    relay.Refuse(false);
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages().first().startsWith(
        QStringLiteral("The last interval of the running block (11:00-11:15) may have been given "
                       "back.\n")))
        << Messages().first().toStdString();
    EXPECT_TRUE(m_db.DayOutOfStep());
    EXPECT_EQ(WholeRows(), QStringList({"1 600-660 p1 t1 o1 w2 1 'Logged'"}));

    // A first block whose answer is lost and cannot be read back, deleted at
    // the other desk meanwhile: it was stored, and deleted there. It is
    // found so by what its write made; nothing is sent again while that
    // cannot be told, and it is never made again.
    const auto lostFirstBlock = [&](bool deletedThere = true) {
        Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
        CRecordingMessages::Current().Clear();
        UserAction::Next();
        CDBConnection& connection = *m_db.Connection();
        ASSERT_TRUE(connection.IsConnected() || connection.Connect(false));
        relay.CutAt(QStringLiteral("sp_TimeSheetInsert"), CPgRelay::Cut::AfterAnswer);
        relay.Refuse(true);
        const int cuts = relay.Cuts();
        ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
        ASSERT_EQ(relay.Cuts(), cuts + 1);
        Tick(10, 7);
        ASSERT_EQ(Rows(), QStringList({"1 600-615 Logged"}));
        if (deletedThere)
            Delete(1);
    };
    const QString deleted = QStringLiteral("The running block was deleted at another desk; auto "
                                           "timing stopped at 10:16.");
    lostFirstBlock();
    relay.Refuse(false);
    Tick(10, 16);
    Tick(10, 21);
    Tick(10, 31);
    EXPECT_EQ(WholeRows(), QStringList());
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(), deleted);
    EXPECT_EQ(m_owner.tips.last(),
              kIdleTip + QStringLiteral("\nAuto timing stopped at 10:16: the block was deleted "
                                        "at another desk."));
    EXPECT_EQ(Messages().filter(QStringLiteral("already have a timesheet entry")), QStringList());
    m_engine->StopTiming();

    // The same, and the other desk starts its own timer after the delete:
    // its block looks like the first one, and is never taken for it.
    lostFirstBlock();
    CFakeOwner otherOwner;
    CBookTime otherTimer(Other(), otherOwner);
    otherOwner.engine = &otherTimer;
    At(10, 5);
    int start = 0;
    int stop = 0;
    ASSERT_EQ(otherTimer.StartTiming(kBridge, kDesign, start, stop), CBookTime::kBooked);
    ASSERT_EQ(WholeRows(), QStringList({"1 600-615 p1 t1 o1 w2 0.25 'Logged'"}));
    relay.Refuse(false);
    Tick(10, 16);
    At(10, 17);
    otherTimer.TimerProc(CBookTime::kBookTimerId);
    Tick(10, 31);
    At(10, 32);
    otherTimer.TimerProc(CBookTime::kBookTimerId);
    EXPECT_EQ(WholeRows(), QStringList({"1 600-645 p1 t1 o1 w2 0.75 'Logged'"}));
    EXPECT_TRUE(otherTimer.IsRunning());
    EXPECT_TRUE(otherTimer.StopReason().isEmpty()) << otherTimer.StopReason().toStdString();
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(), deleted);
    Stop(10, 40);
    otherTimer.StopTiming();
    EXPECT_EQ(WholeRows(), QStringList({"1 600-645 p1 t1 o1 w2 0.75 'Logged'"}));

    // The same, changed in this desk's own time sheet before the run could
    // read it back: the user's change, which timing follows; deleted there,
    // timing ends naming the time sheet. Never another desk's.
    const QString mayNotBe = QStringLiteral(
        "The time since 10:00 may not be stored yet: the connection to the database was lost "
        "while it was being stored. Timing goes on; what the database holds is read again when it "
        "answers.");
    // The user's own step, once the database answers again.
    const auto lostThenBack = [&] {
        lostFirstBlock(false);
        relay.Refuse(false);
        At(10, 12);
        UserAction::Next();
        ASSERT_TRUE(m_db.Connection()->Connect(false));
    };
    lostThenBack();
    ChangeHere(1, [](CTimeSheetWrite& e) { e.Comment = QStringLiteral("pier survey"); });
    Tick(10, 16);
    Tick(10, 31);
    EXPECT_EQ(WholeRows(), QStringList({"1 600-645 p1 t1 o1 w2 0.75 'pier survey'"}));
    EXPECT_TRUE(m_engine->IsRunning());
    EXPECT_TRUE(m_engine->StopReason().isEmpty()) << m_engine->StopReason().toStdString();
    EXPECT_EQ(Messages(), QStringList({mayNotBe})) << Messages().join('|').toStdString();
    m_engine->StopTiming();
    // Changed here, then at the other desk: that desk's change.
    lostThenBack();
    ChangeHere(1, [](CTimeSheetWrite& e) { e.Comment = QStringLiteral("pier survey"); });
    Change(1, [](CTimeSheetWrite& e) { e.Comment = QStringLiteral("at the quay"); });
    Tick(10, 16);
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(), QStringLiteral("The running block was changed at another "
                                                     "desk; auto timing stopped at 10:16."));
    EXPECT_EQ(WholeRows(), QStringList({"1 600-615 p1 t1 o1 w2 0.25 'at the quay'"}));
    m_engine->StopTiming();
    lostThenBack();
    DeleteHere(1);
    Tick(10, 16);
    Tick(10, 31);
    EXPECT_EQ(WholeRows(), QStringList());
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(), QStringLiteral("The running block was deleted in the time "
                                                     "sheet; auto timing stopped at 10:16."));
    EXPECT_EQ(Messages(), QStringList({mayNotBe})) << Messages().join('|').toStdString();
    m_engine->StopTiming();

    // A first block, and a stretch, read back at once but changed at the
    // other desk before that: the run's writes, no longer its to write.
    const QString changed = QStringLiteral("The running block was changed at another desk; auto "
                                           "timing stopped at %1.");
    const QString atTheQuay = QStringLiteral("UPDATE tblTimeSheet SET Comment = 'at the quay'");
    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    relay.CutAt(QStringLiteral("sp_TimeSheetInsert"), CPgRelay::Cut::AfterAnswer, 1, atTheQuay);
    UserAction::Next();
    Go(10, 2);
    Tick(10, 16);
    EXPECT_EQ(relay.GapFailures(), "");
    EXPECT_EQ(WholeRows(), QStringList({"1 600-615 p1 t1 o1 w2 0.25 'at the quay'"}));
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(), changed.arg(QStringLiteral("10:02")));
    m_engine->StopTiming();

    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer, 1, atTheQuay);
    Tick(10, 16);
    Tick(10, 31);
    EXPECT_EQ(relay.GapFailures(), "");
    EXPECT_EQ(WholeRows(), QStringList({"1 600-630 p1 t1 o1 w2 0.5 'at the quay'"}));
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(), changed.arg(QStringLiteral("10:16")));

    // A stretch whose commit never reached the server, and the other desk
    // stretches the block to the very stop the run tried: its change, never
    // taken for the run's own.
    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    UserAction::Next();
    ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
    Tick(10, 16);
    ASSERT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::BeforeServer);
    relay.Refuse(true);
    const int cuts = relay.Cuts();
    Tick(10, 31);
    ASSERT_EQ(relay.Cuts(), cuts + 1);
    relay.Refuse(false);
    ASSERT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
    Change(1, [](CTimeSheetWrite& e) { e.Stop = 645; });
    Tick(10, 46);
    EXPECT_EQ(WholeRows(), QStringList({"1 600-645 p1 t1 o1 w2 0.75 'Logged'"}));
    EXPECT_FALSE(m_engine->IsRunning());
    EXPECT_EQ(m_engine->StopReason(), changed.arg(QStringLiteral("10:46")));
    m_engine->StopTiming();

    // A Stop after a stretch whose answer was lost and could not be read
    // back: the stretch is settled by its mark first, so the last interval
    // is given back from the stop the row holds.
    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    UserAction::Next();
    ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
    Tick(10, 16);
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    relay.Refuse(true);
    Tick(10, 31);
    relay.Refuse(false);
    ASSERT_EQ(Rows(), QStringList({"1 600-645 Logged"}));
    CRecordingMessages::Current().Clear();
    UserAction::Next();
    Stop(10, 32);
    EXPECT_EQ(WholeRows(), QStringList({"1 600-630 p1 t1 o1 w2 0.5 'Logged'"}));
    EXPECT_TRUE(m_engine->StopReason().isEmpty()) << m_engine->StopReason().toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    m_db.ReleaseConnection(true, true);
}

// The server ends the timer's session while it waits for the next tick (an
// idle timeout, a restart of the session by the administrator): the tick
// finds that out before it sends anything, and books on a new session.
TEST_P(BookTimeTest, ASessionTheServerEndedWhileIdleIsOpenedAgainForTheNextTick)
{
    if (!IsPostgres())
        GTEST_SKIP() << "a database file has no session to end";
    ASSERT_EQ(Go(10, 2), CBookTime::kBooked);
    Tick(10, 16);
    ASSERT_EQ(Rows(), QStringList({"1 600-630 Logged"}));
    CQueryResult pid;
    ASSERT_TRUE(CSqlExecutor::RunNative(
        *m_db.Connection(), QStringLiteral("SELECT pg_backend_pid()"), {}, &pid, nullptr));
    const CQueryResult ended =
        Query(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid.Value(0, 0).toInt()});
    ASSERT_TRUE(ended.Value(0, 0).toBool());
    Tick(10, 31);
    EXPECT_EQ(Rows(), QStringList({"1 600-645 Logged"}));
    EXPECT_TRUE(m_engine->IsRunning());
    EXPECT_FALSE(m_engine->IsUnstored());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_P(BookTimeTest, TheTrayCyclesThroughItsSixFramesOncePerSecond)
{
    ASSERT_EQ(Go(10, 7), CBookTime::kBooked);
    for (int second = 0; second < 7; ++second)
        m_engine->TimerProc(CBookTime::kTrayTimerId);
    EXPECT_EQ(m_owner.icons, QList<int>({178, 179, 180, 181, 182, 183, 178, 179}));
    EXPECT_EQ(m_owner.tips.last(), QStringLiteral("Auto logging: Ann Lee, Bridge, 10:00 to 10:15"));
    Stop(10, 8);
    m_engine->TimerProc(CBookTime::kTrayTimerId); // idle: nothing to animate
    EXPECT_EQ(m_owner.icons.mid(8), QList<int>({102}));
    EXPECT_EQ(m_owner.tips.last(), QStringLiteral("Kelvane : Right-Click to view menu"));
}

KELVANE_INSTANTIATE_BACKENDS(BookTimeTest);
