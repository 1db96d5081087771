// The database failing under the running program: a server stopped or
// frozen, another session's lock, the database file moved away. Every
// statement ends within the command limit, the user hears once per action
// in plain words, and the next action uses the database again once it
// answers.
#include "data/ConnectionString.h"
#include "data/DBClass.h"
#include "data/ProjectTypes.h"
#include "data/RowImage.h"
#include "data/Schema.h"
#include "data/TimeSheetImport.h"
#include "data/UndoHistory.h"
#include "data/records/TimeSheetSet.h"
#include "platform/ActionOutcome.h"
#include "platform/UserAction.h"
#include "tests/support/FacadeFixture.h"
#include "tests/support/FailingSync.h"
#include "tests/support/Faults.h"
#include "tests/support/PgRelay.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SeedRows.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <memory>

namespace {

CRecordingMessages& Messages()
{
    return CRecordingMessages::Current();
}

// Ann's new block on 2 March 2026 from start to stop (minutes).
CTimeSheetWrite Block(int timeId, int start, int stop)
{
    CTimeSheetWrite e;
    e.WorkDate = CDateTime(2026, 3, 2);
    e.EmpID = 1;
    e.ProjID = 1;
    e.OrderID = 1;
    e.TaskID = 1;
    e.OrderHourRate = 80;
    e.Start = start;
    e.Stop = stop;
    e.TimeID = timeId;
    return e;
}

int Book(CDBClass& db, int timeId, int start, int stop)
{
    CTimeSheetWrite e = Block(timeId, start, stop);
    return db.UpdateTimeData(nullptr, e);
}

// The rows of a table (of the time sheet when none is named), counted on a
// connection of their own.
int CountRows(const QString& connectionString,
              const QString& table = QStringLiteral("tblTimeSheet"))
{
    CDBConnection reader;
    reader.UseConnectionString(connectionString);
    CQueryResult rows;
    if (!reader.Connect(false) ||
        !CSqlExecutor::RunNative(reader, QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, &rows,
                                 nullptr))
        return -1;
    return rows.Value(0, 0).toInt();
}

// No message shows what the driver says.
void ExpectPlainWords(const QStringList& texts)
{
    for (const QString& text : texts)
        for (const char* driver : {"QPSQL", "server closed the connection", "canceling statement",
                                   "database is locked", "Unable to connect"})
            EXPECT_FALSE(text.contains(QLatin1String(driver))) << text.toStdString();
}

} // namespace

// ---- The words of a step whose outcome is unknown ----------------------------------------------

TEST(OutcomeWordsTest, WhatWasNotDoneIsSaidDoneOrPerhapsDoneOnlyOfAWrite)
{
    struct Case {
        const char* heading;
        const char* done;
        const char* perhaps;
    };
    const Case cases[] = {
        {"The block was not stored.", "The block was stored.", "The block may have been stored."},
        {"Undo was not done.", "Undo was done.", "Undo may have been done."},
        {"Kauri Ltd could not be deleted.", "Kauri Ltd was deleted.",
         "Kauri Ltd may have been deleted."},
        {"The copies were not booked.", "The copies were booked.",
         "The copies may have been booked."},
        {"No time sheets were imported.", "Time sheets were imported.",
         "Time sheets may have been imported."},
        // A read that failed did nothing that could be done all the same.
        {"Comment # 1 could not be read.", "", "Comment # 1 could not be read."},
        {"Unable to Verify Schedule", "", "Unable to Verify Schedule"},
    };
    for (const Case& c : cases) {
        const QString heading = QLatin1String(c.heading);
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(DoneHeading(heading), QLatin1String(c.done));
        UserAction::Next();
        EXPECT_EQ(FailureMessage(heading, kE_CommandError, QStringLiteral("why")),
                  heading + QStringLiteral("\nwhy"));
        UserAction::NoteOutcomeUnknown();
        EXPECT_EQ(FailureMessage(heading, kE_CommandError, QStringLiteral("why")),
                  QLatin1String(c.perhaps) + QStringLiteral("\nwhy"));
        UserAction::NoteOutcomeKnown();
        EXPECT_EQ(FailureMessage(heading, kE_CommandError, QStringLiteral("why")),
                  heading + QStringLiteral("\nwhy"));
    }
}

// ---- A server of the test's own, stopped and frozen ---------------------------------------

class ServerOutageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new CPrivatePgServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!s_server->Running()) {
            if (TestDatabases::PostgresRequired())
                FAIL() << s_server->Problem().toStdString();
            GTEST_SKIP() << s_server->Problem().toStdString();
        }
        static int counter = 0;
        m_cs = s_server->NewKelvaneDatabase(QStringLiteral("outage_%1").arg(++counter));
        ASSERT_FALSE(m_cs.isEmpty()) << s_server->Problem().toStdString();
        CDBConnection seed;
        seed.UseConnectionString(m_cs);
        ASSERT_TRUE(seed.Connect(false));
        SeedAnnsProjects([&](const QString& sql, const QVariantList& values) {
            CDbError error;
            ASSERT_TRUE(CSqlExecutor::RunNative(seed, sql, values, nullptr, &error))
                << error.description.toStdString();
        });
        m_db.Connection()->UseConnectionString(m_cs);
        ASSERT_TRUE(m_db.OpenConnection());
        m_db.StartupInfo().BookingInterval = 15;
    }
    void TearDown() override
    {
        if (s_server) {
            s_server->Thaw();
            if (!s_server->Running())
                s_server->Start();
        }
    }

    static CPrivatePgServer* s_server;
    QString m_cs;
    CDBClass m_db;
};

CPrivatePgServer* ServerOutageTest::s_server = nullptr;

TEST_F(ServerOutageTest, AFrozenServerIsGivenUpAtTheLimitAndServesTheNextStepOnceItAnswers)
{
    for (const int limitMs : {3000, CDBConnection::kCommandTimeoutMs}) {
        SCOPED_TRACE(limitMs);
        m_db.Connection()->SetWaitLimits({0, limitMs});
        ASSERT_EQ(Book(m_db, 1, 480, 540), kWriteOk) << Messages().Last().toStdString();
        Messages().Clear();
        ASSERT_TRUE(s_server->Freeze());
        UserAction::Next();
        QElapsedTimer clock;
        clock.start();
        EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
        // The limit, and the moment a cancel may take on a server that still answers.
        EXPECT_LE(clock.elapsed(), limitMs + 2500);
        EXPECT_GE(clock.elapsed(), limitMs - 2500);
        EXPECT_FALSE(m_db.Connection()->IsConnected());
        // The rest of the action does not wait again (3 s at the least), nor
        // tell again.
        clock.restart();
        EXPECT_FALSE(m_db.LoadDayTimeSheets(CDateTime(2026, 3, 2), 1));
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
        EXPECT_TRUE(Messages().Last().contains(QStringLiteral("has not answered")))
            << Messages().Last().toStdString();
        ExpectPlainWords(Messages().Texts());

        // The server may still carry out what reached it before it froze;
        // either way the next step is served.
        ASSERT_TRUE(s_server->Thaw());
        UserAction::Next();
        EXPECT_EQ(Book(m_db, 3, 720, 780), kWriteOk) << Messages().Last().toStdString();
        EXPECT_GE(CountRows(m_cs), 2);
        // The next round starts from an empty day.
        CSqlExecutor::RunNative(*m_db.Connection(), QStringLiteral("DELETE FROM tblTimeSheet"), {},
                                nullptr, nullptr);
        m_db.ResetDayKey();
        m_db.UndoHistory().Clear();
        Messages().Clear();
    }
}

TEST_F(ServerOutageTest, AWriteGivenUpAtTheLimitIsToldAsPerhapsStoredAndItsDayIsReadAgain)
{
    m_db.Connection()->SetWaitLimits({0, 3000});
    ASSERT_EQ(Book(m_db, 1, 480, 540), kWriteOk) << Messages().Last().toStdString();
    ASSERT_TRUE(m_db.LoadDayTimeSheets(CDateTime(2026, 3, 2), 1));
    Messages().Clear();

    // The side connection that names the lock holder cannot answer: the
    // statement is still stopped at the limit, not given up, and nothing of
    // it is stored.
    {
        CFaultGate naming("PgWait:naming");
        CLockHolder holder(m_cs, QStringLiteral("tblTimeSheet"), CLockHolder::Hold::Writers);
        ASSERT_TRUE(holder.Holding());
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        UserAction::Next();
        QElapsedTimer clock;
        clock.start();
        EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
        EXPECT_LE(clock.elapsed(), 3000 + 2500);
        ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
        EXPECT_TRUE(Messages().Last().startsWith(QStringLiteral("The block was not stored.")))
            << Messages().Last().toStdString();
        EXPECT_FALSE(Messages().Last().contains(QStringLiteral("has not answered")))
            << Messages().Last().toStdString();
        EXPECT_TRUE(m_db.Connection()->IsConnected());
    }
    EXPECT_EQ(CountRows(m_cs), 1);

    // Not even the cancel gets through: the connection is given up while the
    // server still has the write, and stores it once the lock is free. (A
    // booking without a task is one statement, a transaction of its own;
    // one with a task holds the task in a transaction, which ends unstored
    // with the session.)
    Messages().Clear();
    CFaultGate cancel("PgWait:cancel");
    auto holder = std::make_unique<CLockHolder>(m_cs, QStringLiteral("tblTimeSheet"),
                                                CLockHolder::Hold::Writers);
    ASSERT_TRUE(holder->Holding());
    {
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        UserAction::Next();
        CTimeSheetWrite withoutTask = Block(2, 600, 660);
        withoutTask.TaskID = 0;
        EXPECT_NE(m_db.UpdateTimeData(nullptr, withoutTask), kWriteOk);
    }
    ASSERT_EQ(Messages().Count(), 2) << Messages().Texts().join('|').toStdString();
    EXPECT_EQ(Messages().Texts().first(), QStringLiteral("Choose a task before saving"));
    EXPECT_TRUE(Messages().Last().startsWith(QStringLiteral("The block may have been stored.")))
        << Messages().Last().toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("shows once it answers")));
    ExpectPlainWords(Messages().Texts());
    EXPECT_TRUE(m_db.DayOutOfStep());
    holder.reset();
    EXPECT_TRUE(Waiting::Until([this] { return CountRows(m_cs) == 2; }));
    cancel.Open();

    // The next read shows the block the server stored.
    UserAction::Next();
    ASSERT_TRUE(m_db.ReloadDayQuietly(1, QDate(2026, 3, 2)));
    EXPECT_FALSE(m_db.DayOutOfStep());
    EXPECT_TRUE(m_db.IsTimeIdInDayCache(2));
    EXPECT_EQ(Messages().Count(), 2);
}

TEST_F(ServerOutageTest, AWriteWhoseAnswerIsLostIsReadBackAndToldAsItIsStored)
{
    // The program reaches the server through a network that fails on cue.
    CPgRelay relay(m_cs);
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    const CDateTime day(2026, 3, 2);
    m_db.LoadDayTimeSheets(day, 1);
    ASSERT_FALSE(m_db.DayOutOfStep());
    Messages().Clear();
    const auto told = [](const char* start) {
        const QStringList texts = Messages().Texts();
        Messages().Clear();
        return texts.size() == 1 && texts.first().startsWith(QLatin1String(start))
                   ? std::string()
                   : texts.join(QLatin1Char('|')).toStdString();
    };
    const auto rowOf = [this](int timeId) {
        CTimeSheetEntry row;
        for (const CTimeSheetEntry& e : m_db.DayEntries())
            if (e.TimeID == timeId)
                row = e;
        return row;
    };

    // A new block: the server's one call stores it (with its task held),
    // the answer is lost.
    relay.CutAt(QStringLiteral("sp_TimeSheetInsert"), CPgRelay::Cut::AfterAnswer);
    UserAction::Next();
    {
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        EXPECT_EQ(Book(m_db, 1, 600, 660), kWriteOk);
    }
    EXPECT_EQ(relay.Cuts(), 1);
    EXPECT_EQ(told("The block was stored. The connection to the database was lost"), "");
    EXPECT_EQ(CountRows(m_cs), 1);
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 1);
    const CTimeSheetEntry drawn = rowOf(1);
    ASSERT_GE(drawn.TimesheetID, 0);
    EXPECT_EQ(m_db.UndoHistory().NewestUndo()->m_record->m_TimesheetID, drawn.TimesheetID);

    // Its end moved: the commit is carried out, its answer lost.
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    UserAction::Next();
    CTimeSheetWrite move = Block(1, 600, 720);
    move.IsUpdate = true;
    move.AsRead = drawn;
    {
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        EXPECT_EQ(m_db.UpdateTimeData(nullptr, move), kWriteOk);
    }
    EXPECT_EQ(relay.Cuts(), 2);
    EXPECT_EQ(told("The block was stored."), "");
    EXPECT_EQ(rowOf(1).Times().stop, 720);
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 2);

    // Deleted: the same.
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    UserAction::Next();
    {
        const CActionFailureText failure(QStringLiteral("The block was not deleted."));
        const CTimeSheetEntry moved = rowOf(1);
        EXPECT_EQ(m_db.DeleteTimeData(nullptr, false, day, 1, 1, &moved), kWriteOk);
    }
    EXPECT_EQ(told("The block was deleted."), "");
    EXPECT_EQ(CountRows(m_cs), 0);
    EXPECT_FALSE(m_db.IsTimeIdInDayCache(1));
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 3);

    // A task deleted through a guarded write of the facade: the same.
    CRowImage task;
    ASSERT_TRUE(m_db.ReadRowImage(TaskLike(3), task));
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    UserAction::Next();
    {
        const CActionFailureText failure(QStringLiteral("Task Launch was not deleted."));
        int timeSheets = 0;
        int comments = 0;
        QString reason;
        EXPECT_EQ(m_db.DeleteProjectTask(task, timeSheets, comments, reason), TaskDeleteResult::Ok)
            << reason.toStdString();
    }
    EXPECT_EQ(told("Task Launch was deleted."), "");
    ASSERT_TRUE(m_db.ReadRowImage(TaskLike(3), task));
    EXPECT_FALSE(task.IsValid());

    // Cut before the server has it: not stored, and said so.
    relay.CutAt(QStringLiteral("sp_TimeSheetInsert"), CPgRelay::Cut::BeforeServer);
    UserAction::Next();
    {
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    }
    EXPECT_EQ(told("The block was not stored.\nThe connection to the database server was lost"),
              "");
    EXPECT_EQ(CountRows(m_cs), 0);
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 3);

    // Nothing can be read once the answer is lost: it may have been stored,
    // and the day is read again once the server can be reached.
    ASSERT_TRUE(m_db.Connection()->IsConnected() || m_db.Connection()->Connect(false));
    relay.CutAt(QStringLiteral("sp_TimeSheetInsert"), CPgRelay::Cut::AfterAnswer);
    relay.Refuse(true);
    UserAction::Next();
    CTimeSheetWrite lost = Block(3, 780, 840);
    {
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        EXPECT_NE(m_db.UpdateTimeData(nullptr, lost), kWriteOk);
    }
    // Asked by its mark while the server is out of reach: still unknown.
    int key = -1;
    EXPECT_NE(lost.Mark, 0);
    EXPECT_EQ(m_db.ReadLostWrite(lost.Mark, key), LostWrite::Unknown);
    EXPECT_EQ(told("The block may have been stored."), "");
    EXPECT_TRUE(m_db.DayOutOfStep());
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 3);
    relay.Refuse(false);
    UserAction::Next();
    // Once it answers, the mark tells: stored, with the key the row was
    // given; a mark no write left was not.
    CTimeSheetEntry row;
    EXPECT_EQ(m_db.ReadLostWrite(lost.Mark, key, &row), LostWrite::StoredPresent);
    EXPECT_EQ(row.TimesheetID, key);
    EXPECT_EQ(row.TimeID, 3);
    EXPECT_EQ(m_db.ReadLostWrite(lost.Mark + 1, key), LostWrite::NotStored);
    ASSERT_TRUE(m_db.ReloadDayQuietly(1, QDate(2026, 3, 2)));
    EXPECT_TRUE(m_db.IsTimeIdInDayCache(3));
    EXPECT_EQ(CountRows(m_cs), 1);
    EXPECT_EQ(Messages().Count(), 0) << Messages().Texts().join('|').toStdString();
    m_db.ReleaseConnection(true, true);
}

// A write whose answer was lost is read back by what it made (its mark, and
// the keys its rows were given), never by rows that look like it; another
// desk's plain SQL in the gap before the program connects again changes
// nothing of what the program says was done, and what became of the rows
// since is told with the count.
TEST_F(ServerOutageTest, ALostAnswerIsReadBackByWhatTheWriteMadeWhateverAnotherDeskDidInTheGap)
{
    CPgRelay relay(m_cs);
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    ASSERT_TRUE(m_db.OpenConnection());
    const auto rows = [this](const QString& sql) {
        CDBConnection reader;
        reader.UseConnectionString(m_cs);
        CQueryResult result;
        QStringList out;
        if (!reader.Connect(false) || !CSqlExecutor::RunNative(reader, sql, {}, &result, nullptr))
            return QStringList({QStringLiteral("(unread)")});
        for (int r = 0; r < result.rows; ++r) {
            QStringList cells;
            for (int c = 0; c < result.ColumnCount(); ++c)
                cells << result.Value(r, c).toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    };
    const QString timeSheet =
        QStringLiteral("SELECT TimeID, to_char(StartTime, 'HH24MI'), Comment FROM tblTimeSheet "
                       "ORDER BY TimeID");
    // Three lines of a file for Ann's 2 March 2026 on Bridge, 10:00 to 13:00.
    const auto importThree = [this](CTimeSheetImport& import) {
        QList<CImportRow> lines;
        for (int i = 0; i < 3; ++i) {
            CImportRow row;
            row.Line = i + 1;
            row.EmpID = 1;
            row.ProjID = 1;
            row.OrderID = 1;
            row.TaskID = 1;
            row.WorkDate = QDate(2026, 3, 2);
            row.Start = 600 + 60 * i;
            row.Stop = 660 + 60 * i;
            row.TimeID = i + 1;
            lines << row;
        }
        return import.Run(lines);
    };
    const auto told = [] {
        const QStringList texts = Messages().Texts();
        Messages().Clear();
        return texts.join(QLatin1Char('|')).toStdString();
    };
    const auto clean = [&] {
        ASSERT_TRUE(CSqlExecutor::RunNative(
            *m_db.Connection(), QStringLiteral("DELETE FROM tblTimeSheet"), {}, nullptr, nullptr));
    };
    UserAction::Next();

    // The import's commit never reaches the server; another desk stores a
    // row like its first line meanwhile. Nothing of the import is stored,
    // and it is not said to be.
    {
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::BeforeServer, 1,
                    QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, "
                                   "WorkDate, StartTime, StopTime, TimeID, HoursWorked, Comment) "
                                   "VALUES (1, 1, 1, 1, '2026-03-02', '2026-03-02 10:00', "
                                   "'2026-03-02 11:00', 1, 1, 'theirs')"));
        const CActionFailureText failure(QStringLiteral("No time sheets were imported."));
        CTimeSheetImport import(m_db);
        EXPECT_EQ(importThree(import), CTimeSheetImport::kFailed);
        EXPECT_EQ(relay.GapFailures(), "");
        EXPECT_EQ(told(), "");
        EXPECT_EQ(rows(timeSheet), QStringList({"1 1000 theirs"}));
    }
    clean();
    UserAction::Next();

    // Committed, and line 1 deleted at another desk before the read-back:
    // the import was done, and the count tells what is stored.
    {
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer, 1,
                    QStringLiteral("DELETE FROM tblTimeSheet WHERE TimeID = 1"));
        const CActionFailureText failure(QStringLiteral("No time sheets were imported."));
        CTimeSheetImport import(m_db);
        EXPECT_EQ(importThree(import), CTimeSheetImport::kDone);
        EXPECT_EQ(import.Imported(), 3);
        EXPECT_EQ(import.DeletedSince(), QList<int>({1}));
        const std::string text = told();
        EXPECT_EQ(
            text.rfind("Time sheets were imported. The connection to the database was lost", 0), 0u)
            << text;
        EXPECT_NE(text.find("2 of 3 lines are stored as imported; line 1 was deleted at another "
                            "desk since."),
                  std::string::npos)
            << text;
        EXPECT_EQ(rows(timeSheet), QStringList({"2 1100 ", "3 1200 "}));
    }
    clean();
    UserAction::Next();

    // A new block, one call on the server: stored, then deleted at another
    // desk before the read-back. It is done (with its undo step) and never
    // made again.
    const int undos = m_db.UndoHistory().UndoCount();
    {
        relay.CutAt(QStringLiteral("sp_TimeSheetInsert"), CPgRelay::Cut::AfterAnswer, 1,
                    QStringLiteral("DELETE FROM tblTimeSheet WHERE TimeID = 1"));
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        CTimeSheetWrite e = Block(1, 600, 660);
        EXPECT_EQ(m_db.UpdateTimeData(nullptr, e), kWriteOk);
        EXPECT_TRUE(e.ChangedSince);
        EXPECT_EQ(e.Stored.TimesheetID, -1);
        EXPECT_EQ(told(), "The block was stored. The connection to the database was lost before "
                          "the database confirmed it; Kelvane read it back once connected again. "
                          "It was deleted at another desk since.");
        EXPECT_EQ(rows(timeSheet), QStringList());
        EXPECT_EQ(m_db.UndoHistory().UndoCount(), undos + 1);
    }
    UserAction::Next();

    // A move stored, then changed at another desk: done, and told so.
    ASSERT_EQ(Book(m_db, 2, 600, 660), kWriteOk);
    CTimeSheetEntry drawn;
    bool exists = false;
    ASSERT_TRUE(m_db.ReadTimeSheetRow(
        rows(QStringLiteral("SELECT TimesheetID FROM tblTimeSheet")).value(0).toInt(), drawn,
        exists));
    {
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer, 1,
                    QStringLiteral("UPDATE tblTimeSheet SET Comment = 'theirs'"));
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        CTimeSheetWrite move = Block(2, 600, 720);
        move.IsUpdate = true;
        move.AsRead = drawn;
        EXPECT_EQ(m_db.UpdateTimeData(nullptr, move), kWriteOk);
        EXPECT_TRUE(move.ChangedSince);
        EXPECT_EQ(move.Stored.Comment, QStringLiteral("theirs"));
        EXPECT_EQ(told(), "The block was stored. The connection to the database was lost before "
                          "the database confirmed it; Kelvane read it back once connected again. "
                          "It was changed at another desk since.");
        EXPECT_EQ(rows(timeSheet), QStringList({"2 1000 theirs"}));
    }
    UserAction::Next();

    // Stamps of the clock go as the column keeps them, whole seconds: a
    // company edit and a comment's Done are read back as written.
    CTestClock clock(QDate(2026, 3, 2), 10, 0);
    clock.AdvanceMSecs(600);
    ASSERT_TRUE(CSqlExecutor::RunNative(
        *m_db.Connection(),
        QStringLiteral("INSERT INTO tblAddrCompany (CompanyID, CompanyName, IsCurrent) VALUES "
                       "(7, 'Kauri Ltd', 1)"),
        {}, nullptr, nullptr));
    ASSERT_TRUE(CSqlExecutor::RunNative(
        *m_db.Connection(),
        QStringLiteral("INSERT INTO tblProjectComment (CommentID, ProjID, EmpID, ProjectComment) "
                       "VALUES (5, 1, 1, 'Ring the site')"),
        {}, nullptr, nullptr));
    {
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
        const CActionFailureText failure(QStringLiteral("The company was not updated."));
        CRowImage company;
        ASSERT_TRUE(m_db.ReadRowImage(CCompanyValues::Like(7), company));
        CCompanyValues values = CCompanyValues::From(company);
        values.Phone = QStringLiteral("555 0100");
        QString reason;
        EXPECT_EQ(m_db.UpdateCompany(company, values, {}, {}, reason), ContactResult::Ok)
            << reason.toStdString();
        EXPECT_EQ(told(), "The company was updated. The connection to the database was lost "
                          "before the database confirmed it; Kelvane read it back once connected "
                          "again.");
    }
    UserAction::Next();
    {
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
        const CActionFailureText failure(QStringLiteral("Comment # 5 was not marked done."));
        const CRowImage comment =
            CRowImage::Like(QStringLiteral("tblProjectComment"), QStringLiteral("CommentID"), 5,
                            {QStringLiteral("ActionDate")});
        CRowImage asRead;
        ASSERT_TRUE(m_db.ReadRowImage(comment, asRead));
        CRowImage done(asRead.Table(), asRead.KeyColumn(), asRead.Key());
        done.Set(QStringLiteral("ActionDate"), QVariant::fromValue(CDateTime::CurrentDateTime()));
        QString reason;
        EXPECT_EQ(m_db.UpdateRowAsRead(asRead, done, reason), CRowState::Holds)
            << reason.toStdString();
        EXPECT_EQ(told(), "Comment # 5 was marked done. The connection to the database was lost "
                          "before the database confirmed it; Kelvane read it back once connected "
                          "again.");
    }
    UserAction::Next();

    // Mark Not Active, chosen in place of a delete, is told as what it did.
    {
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
        const CActionFailureText deleting(QStringLiteral("Task Launch was not deleted."));
        const CActionFailureText marking(QStringLiteral("Task Launch was not marked Not Active."),
                                         CActionFailureText::kInstead);
        CRowImage task;
        ASSERT_TRUE(m_db.ReadRowImage(TaskLike(3), task));
        QString reason;
        EXPECT_EQ(m_db.SetTaskState(task, 0, reason), CRowState::Holds) << reason.toStdString();
        EXPECT_EQ(told(), "Task Launch was marked Not Active. The connection to the database was "
                          "lost before the database confirmed it; Kelvane read it back once "
                          "connected again.");
        EXPECT_EQ(rows(QStringLiteral("SELECT State FROM tblProjectTask WHERE TaskID = 3")),
                  QStringList({"0"}));
    }
    m_db.ReleaseConnection(true, true);
}

// Adds and links learn what tells them stored before their commit: the key
// the insert gave, or the link's two ends. A commit whose answer was lost
// is read back by it and told as it is stored, once.
TEST_F(ServerOutageTest, AnAddOrALinkWhoseCommitAnswerIsLostIsReadBackByWhatItWrote)
{
    CPgRelay relay(m_cs);
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    ASSERT_TRUE(m_db.OpenConnection());
    QString reason;
    int companyId = -1;
    QList<int> requests;
    struct Case {
        const char* notDone;
        const char* table;
        int rows; // the table's rows once it is stored
        std::function<bool()> write;
    };
    const std::vector<Case> cases = {
        {"Kauri Ltd was not added.", "tblAddrCompany", -1,
         [&] {
             CCompanyValues company;
             company.CompanyName = QStringLiteral("Kauri Ltd");
             return m_db.AddCompany(company, -1, CPersonValues(), companyId, reason) ==
                        ContactResult::Ok &&
                    companyId >= 0;
         }},
        {"Ann Roe was not added.", "tblAddrPerson", 1,
         [&] {
             CPersonValues person;
             person.FirstName = QStringLiteral("Ann");
             person.LastName = QStringLiteral("Roe");
             int personId = -1;
             return m_db.AddPerson(companyId, person, personId, reason) == ContactResult::Ok;
         }},
        {"The business type was not added.", "tlkpAddrBusinessType", -1,
         [&] {
             int typeId = -1;
             return m_db.AddBusinessType(QStringLiteral("Timber"), typeId, reason) ==
                        ContactResult::Ok &&
                    typeId >= 0;
         }},
        {"The change request was not added.", "tblChgReq", 1,
         [&] {
             CChgReqValues values;
             values.ProjID = 1;
             values.EmpID = 1;
             values.Reference = QStringLiteral("R-1");
             values.DateCreated = CDateTime(2026, 3, 2);
             return m_db.AddChangeRequest(values, {QStringLiteral("New gate")}, {1}, requests,
                                          reason) == ChgReqResult::Ok;
         }},
        {"The team was not changed.", "tblChgReqTeam", 0,
         [&] {
             return m_db.ChangeChgReqTeam(requests.value(0), {}, {1}, reason) == ChgReqResult::Ok;
         }},
        {"No time sheets were imported.", "tblTimeSheet", 1,
         [&] {
             CImportRow row;
             row.EmpID = 1;
             row.ProjID = 1;
             row.OrderID = 1;
             row.TaskID = 1;
             row.WorkDate = QDate(2026, 3, 2);
             row.Start = 600;
             row.Stop = 660;
             row.TimeID = 1;
             CTimeSheetImport import(m_db);
             const bool done =
                 import.Run({row}) == CTimeSheetImport::kDone && import.Imported() == 1;
             reason = import.Reason();
             return done;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notDone);
        const int before = CountRows(m_cs, QLatin1String(c.table));
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
        const int cuts = relay.Cuts();
        UserAction::Next();
        Messages().Clear();
        {
            const CActionFailureText failure(QLatin1String(c.notDone));
            EXPECT_TRUE(c.write()) << reason.toStdString();
        }
        EXPECT_EQ(relay.Cuts(), cuts + 1);
        EXPECT_EQ(CPgRelay::ToldDone(DoneHeading(QLatin1String(c.notDone))), "");
        EXPECT_EQ(CountRows(m_cs, QLatin1String(c.table)), c.rows < 0 ? before + 1 : c.rows);
    }
    m_db.ReleaseConnection(true, true);
}

TEST_F(ServerOutageTest, AStoppedServerIsToldOnceAndARestartedOneServesTheNextStepSilently)
{
    ASSERT_EQ(Book(m_db, 1, 480, 540), kWriteOk);
    Messages().Clear();
    ASSERT_TRUE(s_server->Stop());
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    EXPECT_FALSE(m_db.LoadDayTimeSheets(CDateTime(2026, 3, 2), 1));
    int projects = 0;
    m_db.CountTimeSheets(projects, 1);
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("database server")))
        << Messages().Last().toStdString();
    ExpectPlainWords(Messages().Texts());

    // Still down at the next step: told again, once.
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    EXPECT_EQ(Messages().Count(), 2);
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("cannot be reached")))
        << Messages().Last().toStdString();

    ASSERT_TRUE(s_server->Start());
    UserAction::Next();
    Messages().Clear();
    EXPECT_EQ(Book(m_db, 2, 600, 660), kWriteOk) << Messages().Texts().join('|').toStdString();
    EXPECT_EQ(CountRows(m_cs), 2);
    EXPECT_EQ(Messages().Count(), 0) << Messages().Texts().join('|').toStdString();
}

TEST_F(ServerOutageTest, AChangedPasswordOrNoFreeConnectionIsToldOnceInPlainWords)
{
    // The program signs on as a role with a password and no rights beyond its tables.
    const QString role = QLatin1String(CPrivatePgServer::kPasswordRole);
    CDBConnection admin;
    admin.UseConnectionString(m_cs);
    ASSERT_TRUE(admin.Connect(false));
    const auto run = [&admin](const QString& sql) {
        CDbError error;
        EXPECT_TRUE(CSqlExecutor::RunNative(admin, sql, {}, nullptr, &error))
            << sql.toStdString() << ": " << error.description.toStdString();
    };
    run(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object THEN "
                       "NULL; END $$")
            .arg(role));
    run(QStringLiteral("ALTER ROLE %1 PASSWORD 'right' CONNECTION LIMIT -1").arg(role));
    run(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    run(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role));
    const auto endSessions = [&] {
        run(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE "
                           "usename = '%1'")
                .arg(role));
    };
    m_db.ReleaseConnection(true, true);
    CConnectionString cs(m_cs);
    cs.Set(QStringLiteral("User ID"), role);
    cs.Set(QStringLiteral("Password"), QStringLiteral("right"));
    m_db.Connection()->UseConnectionString(cs.ToString());
    ASSERT_TRUE(m_db.OpenConnection());
    ASSERT_EQ(Book(m_db, 1, 480, 540), kWriteOk) << Messages().Last().toStdString();
    Messages().Clear();

    // The administrator changes the password and ends the sessions: the
    // session is lost, then signing on again is refused; one message each.
    run(QStringLiteral("ALTER ROLE %1 PASSWORD 'changed'").arg(role));
    endSessions();
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("was lost")))
        << Messages().Last().toStdString();
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    ASSERT_EQ(Messages().Count(), 2) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("refused the user name or password")))
        << Messages().Last().toStdString();

    // Every connection the role may have is taken.
    run(QStringLiteral("ALTER ROLE %1 PASSWORD 'right' CONNECTION LIMIT 0").arg(role));
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    ASSERT_EQ(Messages().Count(), 3) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("no free connection")))
        << Messages().Last().toStdString();
    ExpectPlainWords(Messages().Texts());

    run(QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT -1").arg(role));
    UserAction::Next();
    EXPECT_EQ(Book(m_db, 2, 600, 660), kWriteOk) << Messages().Last().toStdString();
    EXPECT_EQ(Messages().Count(), 3);
    EXPECT_EQ(CountRows(m_cs), 2);
    m_db.ReleaseConnection(true, true);
}

// ---- Another session's lock, on both back ends -----------------------------------------------

class LockOutageTest : public FacadeDbTest {
protected:
    void SetUp() override
    {
        FacadeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SeedAnnsProjects(
            [this](const QString& sql, const QVariantList& values) { Exec(sql, values); });
        m_db.StartupInfo().BookingInterval = 15;
        // The test's own connection must not hold the file against the lock.
        m_conn.ReleaseConnection(true);
    }
};

TEST_P(LockOutageTest, AWriteUnderAnotherSessionsLockEndsAtTheLimitNamingItsHolderOncePerAction)
{
    // The program's own limit: one wait of it per action, never two.
    ASSERT_EQ(m_db.Connection()->WaitLimits().statementMs, CDBConnection::kCommandTimeoutMs);
    ASSERT_EQ(Book(m_db, 1, 480, 540), kWriteOk) << Messages().Last().toStdString();
    Messages().Clear();
    // Maintenance takes the database while the program is idle.
    m_db.ReleaseConnection(true, false);
    auto holder = std::make_unique<CLockHolder>(m_connectionString, QStringLiteral("tblTimeSheet"),
                                                CLockHolder::Hold::Everyone);
    ASSERT_TRUE(holder->Holding());
    UserAction::Next();
    QElapsedTimer clock;
    clock.start();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    EXPECT_FALSE(m_db.LoadDayTimeSheets(CDateTime(2026, 3, 2), 1));
    // One wait, well short of two.
    EXPECT_LE(clock.elapsed(), CDBConnection::kCommandTimeoutMs * 5 / 3);
    EXPECT_GE(clock.elapsed(), CDBConnection::kCommandTimeoutMs - 2500);
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
    const QString told = Messages().Last();
    EXPECT_TRUE(told.contains(IsPostgres() ? QStringLiteral("session")
                                           : QStringLiteral("process %1").arg(holder->Pid())))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("waited 15 seconds"))) << told.toStdString();
    ExpectPlainWords(Messages().Texts());

    holder.reset();
    UserAction::Next();
    EXPECT_EQ(Book(m_db, 2, 600, 660), kWriteOk) << Messages().Last().toStdString();
    EXPECT_EQ(Messages().Count(), 1);
}

KELVANE_INSTANTIATE_BACKENDS(LockOutageTest);

// ---- The database file moved away under the program -----------------------------------------

class MovedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_file = TestEnv::TestDir() + QStringLiteral("/kelvane.db");
        m_cs = CConnectionString::SqliteString(m_file);
        {
            CDBConnection maker;
            maker.UseConnectionString(
                TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), QStringLiteral("kelvane.db")));
            ASSERT_TRUE(maker.Connect(false));
            QString error;
            ASSERT_TRUE(CSchema::Create(maker, &error)) << error.toStdString();
            SeedAnnsProjects([&](const QString& sql, const QVariantList& values) {
                ASSERT_TRUE(CSqlExecutor::RunNative(maker, sql, values, nullptr, nullptr));
            });
        }
        m_db.Connection()->UseConnectionString(m_cs);
        ASSERT_TRUE(m_db.OpenConnection());
        m_db.StartupInfo().BookingInterval = 15;
        ASSERT_EQ(Book(m_db, 1, 480, 540), kWriteOk) << Messages().Last().toStdString();
        Messages().Clear();
    }

    QString m_file;
    QString m_cs;
    CDBClass m_db;
};

TEST_F(MovedFileTest, NothingIsWrittenToAFileMovedAwayAndTheNamedFileIsUsedOnceItIsBack)
{
    const QString moved = TestEnv::TestDir() + QStringLiteral("/moved.db");
    ASSERT_TRUE(QFile::rename(m_file, moved));
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().contains(m_file)) << Messages().Last().toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("moved or deleted")));

    // The named file is missing: said so, never a new empty database.
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    EXPECT_EQ(Messages().Count(), 2);
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("does not exist")))
        << Messages().Last().toStdString();
    EXPECT_FALSE(QFile::exists(m_file));

    // Back in its place, the file holds only what was stored, and takes the block now.
    ASSERT_TRUE(QFile::rename(moved, m_file));
    EXPECT_EQ(CountRows(m_cs), 1);
    UserAction::Next();
    EXPECT_EQ(Book(m_db, 2, 600, 660), kWriteOk) << Messages().Last().toStdString();
    EXPECT_EQ(CountRows(m_cs), 2);
}

TEST_F(MovedFileTest, AFileDeletedUnderTheProgramIsToldAndNeverMadeAgain)
{
    ASSERT_TRUE(QFile::remove(m_file));
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("moved or deleted")))
        << Messages().Last().toStdString();
    UserAction::Next();
    EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    EXPECT_EQ(Messages().Count(), 2);
    EXPECT_FALSE(QFile::exists(m_file));
}

TEST_F(MovedFileTest, AFileMovedInsideAWriteKeepsWhatItHeld)
{
    // Moved after the write began: the commit is refused and the write undone.
    CDBConnection* connection = m_db.Connection();
    ASSERT_TRUE(connection->BeginTrans());
    ASSERT_TRUE(CSqlExecutor::RunNative(*connection, QStringLiteral("DELETE FROM tblTimeSheet"), {},
                                        nullptr, nullptr));
    const QString moved = TestEnv::TestDir() + QStringLiteral("/moved.db");
    ASSERT_TRUE(QFile::rename(m_file, moved));
    CDbError error;
    EXPECT_FALSE(connection->CommitTrans(&error));
    EXPECT_TRUE(error.description.contains(QStringLiteral("moved or deleted")));
    EXPECT_FALSE(connection->IsConnected());
    ASSERT_TRUE(QFile::rename(moved, m_file));
    EXPECT_EQ(CountRows(m_cs), 1);
}

TEST_F(MovedFileTest, ACommitTheDiskCouldNotMakeSafeIsToldAsPerhapsStoredNeverAsNotStored)
{
    // The file is opened again through a disk whose syncs fail on cue, with
    // another program's connection open on it.
    CFailingSync disk;
    m_db.Connection()->DropConnection();
    m_db.ResetDayKey();
    CDBConnection other;
    other.UseConnectionString(m_cs);
    ASSERT_TRUE(other.Connect(false));
    ASSERT_EQ(CountRows(m_cs), 1);
    // The log holds a commit already: the next ones are written after it.
    ASSERT_TRUE(CSqlExecutor::RunNative(
        other, QStringLiteral("UPDATE tblTimeSheet SET Comment = 'x'"), {}, nullptr, nullptr));
    // What a crash of the last program would leave at this moment: the file
    // and its log, opened by the next program.
    const auto leftByACrash = [this](const QString& name) {
        const QString copy = TestEnv::TestDir() + QLatin1Char('/') + name;
        for (const char* suffix : {"", "-wal"}) {
            QFile::remove(copy + QLatin1String(suffix));
            QFile::copy(m_file + QLatin1String(suffix), copy + QLatin1String(suffix));
        }
        return CountRows(CConnectionString::SqliteString(copy));
    };
    disk.Fail(true);
    UserAction::Next();
    {
        const CActionFailureText failure(QStringLiteral("The block was not stored."));
        EXPECT_NE(Book(m_db, 2, 600, 660), kWriteOk);
    }
    EXPECT_GE(disk.Failed(), 1);
    EXPECT_TRUE(m_db.Connection()->IsConnected());
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().startsWith(QStringLiteral("The block may have been stored.\n")))
        << Messages().Last().toStdString();
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 1);
    EXPECT_EQ(leftByACrash(QStringLiteral("crash1.db")), 2);

    // An import the same: its lines may have been stored.
    Messages().Clear();
    UserAction::Next();
    {
        CImportRow row;
        row.Line = 1;
        row.EmpID = 1;
        row.ProjID = 1;
        row.OrderID = 1;
        row.TaskID = 1;
        row.WorkDate = QDate(2026, 3, 3);
        row.Start = 600;
        row.Stop = 660;
        row.TimeID = 1;
        CTimeSheetImport import(m_db);
        EXPECT_EQ(import.Run({row}), CTimeSheetImport::kFailed);
        EXPECT_TRUE(UserAction::OutcomeUnknown());
        EXPECT_EQ(FailureMessage(QStringLiteral("No time sheets were imported."), kE_CommandError,
                                 import.Reason())
                      .section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Time sheets may have been imported."));
    }
    EXPECT_EQ(leftByACrash(QStringLiteral("crash2.db")), 2);
    other.ReleaseConnection(true);

    disk.Fail(false);
    UserAction::Next();
    EXPECT_EQ(Book(m_db, 2, 600, 660), kWriteOk) << Messages().Last().toStdString();
    EXPECT_EQ(CountRows(m_cs), 2);
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 2);
    m_db.ReleaseConnection(true, true);
}

// ---- The database file on a disk that fills up -------------------------------------------------

TEST(FullDiskTest, ABlockSavedOnAFullDiskIsToldAndStoredOnceThereIsRoom)
{
    // A small disk of its own: a tmpfs, where the machine lets the test mount one.
    const QString disk = TestEnv::TestDir() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=2m"), QStringLiteral("tmpfs"), disk}) != 0)
        GTEST_SKIP() << "no tmpfs may be mounted here";
    const auto unmount = qScopeGuard([&disk] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), disk});
    });
    const QString cs = TestDatabases::NewSqliteDatabase(disk, QStringLiteral("kelvane.db"));
    {
        CDBConnection maker;
        maker.UseConnectionString(cs);
        ASSERT_TRUE(maker.Connect(false));
        QString error;
        ASSERT_TRUE(CSchema::Create(maker, &error)) << error.toStdString();
        SeedAnnsProjects([&](const QString& sql, const QVariantList& values) {
            ASSERT_TRUE(CSqlExecutor::RunNative(maker, sql, values, nullptr, nullptr));
        });
    }
    CDBClass db;
    db.Connection()->UseConnectionString(cs);
    ASSERT_TRUE(db.OpenConnection());
    db.StartupInfo().BookingInterval = 15;
    ASSERT_EQ(Book(db, 1, 480, 540), kWriteOk) << Messages().Last().toStdString();
    Messages().Clear();

    // Another program fills the disk.
    QFile filler(disk + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    int written = kWriteOk;
    // Each block takes room until there is none.
    for (int i = 0; i < 40 && written == kWriteOk; ++i) {
        UserAction::Next();
        written = Book(db, 2 + i, 600 + 15 * i, 615 + 15 * i);
    }
    EXPECT_NE(written, kWriteOk);
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join('|').toStdString();
    EXPECT_TRUE(Messages().Last().contains(QStringLiteral("is full")))
        << Messages().Last().toStdString();
    ExpectPlainWords(Messages().Texts());
    const int stored = CountRows(cs);

    // Room again: the same block is stored, and nothing before it was lost.
    ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
    UserAction::Next();
    db.ResetDayKey();
    const int timeId = stored + 1;
    EXPECT_EQ(Book(db, timeId, 600 + 15 * (timeId - 2), 615 + 15 * (timeId - 2)), kWriteOk)
        << Messages().Last().toStdString();
    EXPECT_EQ(CountRows(cs), stored + 1);
    db.ReleaseConnection(true, true);
}
