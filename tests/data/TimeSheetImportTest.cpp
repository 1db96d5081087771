/*
 * Tests CTimeSheetImport, which checks a list of CImportRow and then writes the accepted rows in
 * one transaction on a CDBClass connection. It reports progress per phase to an IImportProgress,
 * which can cancel the import by returning false. Run returns kDone, kCancelled or kFailed.
 * Refused lists each rejected line with a reason code and the id at fault, while Imported and
 * Renumbered count the rows that were written. The tests compare the stored rows with rows booked
 * through the ordinary write, check the order of the id checks and the overlap rules, and show
 * that cancelling, failing or killing the process leaves the table as it was.
 */
#include "data/TimeSheetImport.h"

#include "data/DBClass.h"
#include "data/SqlDialect.h"
#include "data/records/TimeSheetSet.h"
#include "tests/support/ExchangeRows.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

using namespace ExchangeRows;

const QDate kDay(2026, 12, 8);

// Answers an import's progress from a function.
class CProgress : public IImportProgress {
public:
    explicit CProgress(std::function<bool(Phase, qint64, qint64)> answer)
        : m_answer(std::move(answer))
    {}
    bool ImportProgress(Phase phase, qint64 done, qint64 total) override
    {
        return m_answer(phase, done, total);
    }

private:
    std::function<bool(Phase, qint64, qint64)> m_answer;
};

// Start and stop are minutes after midnight, so 540 to 600 is 09:00 to 10:00, as the output of Day
// shows.
CImportRow Row(int line, int emp, int start, int stop, int timeId, const QDate& day = kDay)
{
    CImportRow r;
    r.Line = line;
    r.EmpID = emp;
    r.ProjID = kApollo;
    r.OrderID = kApolloOrder;
    r.TaskID = kBuild;
    r.WorkTypeID = 2;
    r.Comment = QStringLiteral("imported");
    r.WorkDate = day;
    r.Start = start;
    r.Stop = stop;
    r.TimeID = timeId;
    return r;
}

// Ann's rows, one a day from a day on.
QList<CImportRow> ManyRows(int count, const QDate& first)
{
    // Lines are numbered from 3, and each is a 09:00 to 10:00 row with TimeID 1 on its own day, so
    // no two rows overlap.
    QList<CImportRow> rows;
    for (int i = 0; i < count; ++i)
        rows << Row(3 + i, kAnn, 540, 600, 1, first.addDays(i));
    return rows;
}

} // namespace

class TimeSheetImportTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each statement from LookupRows is run before m_db opens its connection.
        for (const QString& sql : LookupRows())
            Exec(sql);
        m_db.Connection()->UseConnectionString(m_connectionString);
        ASSERT_TRUE(m_db.OpenConnection());
        // A 15-minute booking interval, which the write accepts; a later test sets 10 to see the
        // whole import refused.
        m_db.StartupInfo().BookingInterval = 15;
    }
    void TearDown() override
    {
        m_db.ReleaseConnection(true, true);
        KelvaneDbTest::TearDown();
    }

    void Book(int emp, int start, int stop, int timeId, const QDate& day = kDay)
    {
        ExchangeRows::Book(
            m_db, {emp, day, start, stop, kApollo, kBuild, 2, QStringLiteral("booked"), timeId});
    }
    int Count()
    {
        return Query(QStringLiteral("SELECT count(*) FROM tblTimeSheet")).Value(0, 0).toInt();
    }
    // Start-stop and TimeID of the employee's rows of the day, in time order.
    QStringList Day(int emp, const QDate& day = kDay)
    {
        const CQueryResult rows = Query(
            QStringLiteral("SELECT StartTime, StopTime, TimeID FROM tblTimeSheet WHERE EmpID = ? "
                           "AND WorkDate = ? ORDER BY StartTime"),
            {emp, QVariant::fromValue(CDateTime(day))});
        QStringList out;
        for (int r = 0; r < rows.rows; ++r) {
            const auto time = [&](int c) {
                const QVariant v = rows.Value(r, c);
                // A time may come back either as a CDateTime or as text; both are turned into
                // HH:mm.
                const CDateTime t = v.userType() == qMetaTypeId<CDateTime>()
                                        ? v.value<CDateTime>()
                                        : CDateTime::Parse(v.toString());
                return t.Time().toString(QStringLiteral("HH:mm"));
            };
            // For example "09:00-10:00 #1".
            out << QStringLiteral("%1-%2 #%3").arg(time(0), time(1)).arg(rows.Value(r, 2).toInt());
        }
        return out;
    }
    // The columns after the key of the row, as stored, with times as text.
    QStringList Stored(int emp, int timeId, const QDate& day)
    {
        CTimeSheetSet set(&m_conn);
        EXPECT_TRUE(set.OpenTableWithQuery(
            nullptr, QStringLiteral("[EmpID] = ? AND [WorkDate] = ? AND [TimeID] = ?"), QString(),
            {emp, QVariant::fromValue(CDateTime(day)), timeId}));
        QStringList cells;
        // When no row matches, the list is empty, which the callers assert against.
        if (set.Recordset()->IsEOF())
            return cells;
        for (int i = 1; i < set.ColumnCount(); ++i) {
            if (i == 4 || i == 12) // the day and the number, which differ on purpose
                continue;
            const QVariant v = set.BufferValue(i);
            if (v.isNull())
                cells << QStringLiteral("NULL");
            else if (v.userType() == qMetaTypeId<CDateTime>())
                cells << v.value<CDateTime>().Time().toString(QStringLiteral("HH:mm"));
            else if (i == 7)
                cells << QString::number(v.toFloat());
            else
                cells << v.toString();
        }
        return cells;
    }

    CDBClass m_db;
};

TEST_P(TimeSheetImportTest, RowsAreWrittenByTheRulesOfTheTimeSheetWrite)
{
    // The same entries through the time sheet's write and through the
    // import, a day apart: everything stored must agree.
    struct Case {
        int emp, task, workType, start, stop, objectId;
        QString comment;
    };
    // An objectId of -1 means no linked object. The last two comments are 300 characters each: one
    // within a single UTF-16 unit, and one of characters that each need a surrogate pair.
    const Case cases[] = {
        {kAnn, kBuild, 2, 540, 630, -1, QStringLiteral("plain")},
        {kAnn, kBuild, -1, 630, 700, -1, QStringLiteral("task's work type, odd minutes")},
        {kAnn, kTest, -1, 700, 760, -1, QStringLiteral("the first work type")},
        {kBob, kBuild, 3, 1320, 1440, kChangeRequest, QStringLiteral("end of day, linked")},
        {kBob, kBuild, 2, 540, 600, -1, QString(300, QChar(0x263A))},
        {kBob, kBuild, 2, 600, 660, -1, QStringLiteral("😀").repeated(300)},
    };
    const QDate next = kDay.addDays(1);
    QList<CImportRow> rows;
    int timeId = 0;
    for (const Case& c : cases) {
        ExchangeRows::Book(m_db, {c.emp, kDay, c.start, c.stop, kApollo, c.task, c.workType,
                                  c.comment, ++timeId, c.objectId});
        CImportRow r = Row(2 + timeId, c.emp, c.start, c.stop, timeId, next);
        r.TaskID = c.task;
        r.WorkTypeID = c.workType;
        r.Comment = c.comment;
        r.ObjectID = c.objectId;
        rows << r;
    }
    CTimeSheetImport import(m_db);
    ASSERT_EQ(import.Run(rows), CTimeSheetImport::kDone) << import.Reason().toStdString();
    EXPECT_EQ(import.Imported(), 6);
    EXPECT_TRUE(import.Refused().isEmpty());
    for (int id = 1; id <= timeId; ++id) {
        SCOPED_TRACE(id);
        const int emp = cases[id - 1].emp;
        const QStringList written = Stored(emp, id, kDay);
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(Stored(emp, id, next), written);
    }
    // The columns skipped at 4 and 12 shift the list, so positions 5 and 6 are columns 7 and 8.
    EXPECT_EQ(Stored(kAnn, 2, next).mid(5, 2), QStringList({"1", "9"})); // 60 -> 1 hour
    // Cost, work type, invoice, the change request's object type and id.
    EXPECT_EQ(Stored(kBob, 4, next).mid(8, 5), QStringList({"200", "3", "NULL", "40", "3"}));
}

TEST_P(TimeSheetImportTest, IdsAreCheckedInOrderAndTheFirstFaultIsTold)
{
    QList<CImportRow> rows;
    // Employee 77 and project 88 are both unknown, yet only the employee is reported, because the
    // checks run in order and stop at the first fault.
    CImportRow r = Row(3, 77, 540, 600, 1);
    r.ProjID = 88; // the employee is told, not the project
    rows << r;
    r = Row(4, kAnn, 540, 600, 1);
    r.ProjID = 88;
    r.OrderID = 99;
    rows << r;
    r = Row(5, kAnn, 540, 600, 1);
    r.OrderID = 99;
    rows << r;
    r = Row(6, kAnn, 540, 600, 1);
    r.TaskID = 55;
    rows << r;
    r = Row(7, kAnn, 540, 600, 1);
    r.WorkTypeID = 66;
    rows << r;
    rows << Row(8, kAnn, 600, 600, 1) << Row(9, kAnn, 600, 1441, 1) << Row(10, kAnn, 600, 660, -4);
    rows << Row(11, kBob, 540, 600, 1);
    // Another project's order, and task: a booking names its own project's.
    r = Row(12, kAnn, 700, 760, 1);
    r.OrderID = kBridgeOrder;
    rows << r;
    r = Row(13, kAnn, 700, 760, 1);
    r.TaskID = kSpan;
    rows << r;
    CTimeSheetImport import(m_db);
    ASSERT_EQ(import.Run(rows), CTimeSheetImport::kDone) << import.Reason().toStdString();
    QStringList told;
    for (const CImportRefused& refused : import.Refused())
        told << QStringLiteral("%1:%2:%3")
                    .arg(refused.Line)
                    .arg(static_cast<int>(refused.Reason))
                    .arg(refused.Id);
    // Each entry is line, reason and id. Reasons 0 to 4 follow the order employee, project, order,
    // task and work type; 5 is a bad time span reported with id -1, 6 is the TimeID, and 9 and 10
    // are an order or a task of another project.
    EXPECT_EQ(told, QStringList({"3:0:77", "4:1:88", "5:2:99", "6:3:55", "7:4:66", "8:5:-1",
                                 "9:5:-1", "10:6:-4", "12:9:8", "13:10:11"}));
    EXPECT_EQ(import.Imported(), 1);
    EXPECT_EQ(Count(), 1);
}

TEST_P(TimeSheetImportTest, OverlapsAreRefusedAsIfTheLinesWereWrittenOneByOne)
{
    // The booked rows are 09:00 to 10:00 as #1 and 12:00 to 13:00 as #2. Each line is checked
    // against these and against the lines accepted before it.
    Book(kAnn, 540, 600, 1);
    Book(kAnn, 720, 780, 2);
    const QList<CImportRow> rows = {
        Row(3, kAnn, 570, 630, 3),  // over a booked row
        Row(4, kAnn, 600, 660, 2),  // touches it; its number is taken: the next one
        Row(5, kAnn, 630, 690, 4),  // over line 4
        Row(6, kAnn, 660, 720, 4),  // touches line 4 and the booked 12:00; over line 5 only
        Row(7, kAnn, 600, 720, 9),  // over lines 4 and 6
        Row(8, kBob, 570, 630, 3),  // another employee's day is free
        Row(9, kAnn, 780, 1440, 4), // its number was given by line 6: the next one
    };
    CTimeSheetImport import(m_db);
    ASSERT_EQ(import.Run(rows), CTimeSheetImport::kDone) << import.Reason().toStdString();
    QList<int> refused;
    for (const CImportRefused& r : import.Refused()) {
        EXPECT_EQ(r.Reason, ImportRefusal::Overlap);
        refused << r.Line;
    }
    EXPECT_EQ(refused, QList<int>({3, 5, 7}));
    EXPECT_EQ(import.Imported(), 4);
    EXPECT_EQ(import.Renumbered(), 2);
    // A stop of 1440 is stored as 23:59.
    EXPECT_EQ(Day(kAnn), QStringList({"09:00-10:00 #1", "10:00-11:00 #3", "11:00-12:00 #4",
                                      "12:00-13:00 #2", "13:00-23:59 #5"}));
    EXPECT_EQ(Day(kBob), QStringList{"09:30-10:30 #3"});
}

TEST_P(TimeSheetImportTest, ACancelledOrFailedImportWritesNothing)
{
    Book(kBob, 540, 600, 1);
    const QList<CImportRow> rows = ManyRows(450, QDate(2027, 1, 1));
    // The import is cancelled once in the checking phase and once in writing, each after 200 of
    // the 450 rows. Either way only Bob's booked row remains and no transaction is left open.
    for (const IImportProgress::Phase stop :
         {IImportProgress::kChecking, IImportProgress::kWriting}) {
        SCOPED_TRACE(stop);
        CProgress progress([stop](IImportProgress::Phase phase, qint64 done, qint64) {
            return !(phase == stop && done >= 200);
        });
        CTimeSheetImport import(m_db);
        EXPECT_EQ(import.Run(rows, &progress), CTimeSheetImport::kCancelled);
        EXPECT_EQ(Count(), 1);
        EXPECT_EQ(m_db.Connection()->TransactionDepth(), 0);
    }
    // Nothing is left behind: the same rows go in afterwards.
    qint64 written = -1;
    // A watch that never cancels records the last count of the writing phase, which must reach all
    // 450.
    CProgress watch([&written](IImportProgress::Phase phase, qint64 done, qint64) {
        if (phase == IImportProgress::kWriting)
            written = done;
        return true;
    });
    CTimeSheetImport import(m_db);
    ASSERT_EQ(import.Run(rows, &watch), CTimeSheetImport::kDone) << import.Reason().toStdString();
    EXPECT_EQ(written, 450);
    EXPECT_EQ(Count(), 451);

    // A booking interval the write refuses refuses the whole import.
    m_db.StartupInfo().BookingInterval = 10;
    Exec(QStringLiteral("UPDATE tblProperty SET intValue = 10 WHERE PropertyName = "
                        "'minBookingInterval'"));
    CTimeSheetImport refused(m_db);
    EXPECT_EQ(refused.Run(ManyRows(3, QDate(2028, 1, 1))), CTimeSheetImport::kFailed);
    EXPECT_EQ(refused.Reason(), QStringLiteral("The booking interval must be 6 or 15 minutes, not "
                                               "10"));
    EXPECT_EQ(Count(), 451);
}

TEST_P(TimeSheetImportTest, OnTheServerTheDaysAreLockedAgainstOtherWriters)
{
    if (!IsPostgres())
        GTEST_SKIP() << "the database file's write transaction excludes other writers itself";
    // A second session, so that the import's locks appear as held by another process.
    CDBConnection observer;
    observer.UseConnectionString(m_connectionString);
    ASSERT_TRUE(observer.Connect(false));
    // What another session sees while the import writes.
    const auto locks = [&observer](QStringList& seen) {
        CQueryResult rows;
        EXPECT_TRUE(CSqlExecutor::RunNative(
            observer,
            QStringLiteral("SELECT locktype, mode, count(*) FROM pg_locks l JOIN pg_stat_activity "
                           "a ON a.pid = l.pid WHERE a.datname = current_database() AND l.pid <> "
                           "pg_backend_pid() AND (l.locktype = 'advisory' OR l.relation = "
                           "'tbltimesheet'::regclass) GROUP BY locktype, mode ORDER BY 1, 2"),
            {}, &rows, nullptr));
        for (int r = 0; r < rows.rows; ++r)
            seen << QStringLiteral("%1 %2 %3")
                        .arg(rows.Value(r, 0).toString(), rows.Value(r, 1).toString())
                        .arg(rows.Value(r, 2).toInt());
    };
    // A few days: the time-sheet procedures' day locks, one a day.
    QStringList few;
    CProgress watchFew([&](IImportProgress::Phase phase, qint64 done, qint64) {
        // Sampled at the start of writing, while the import's transaction holds its locks.
        if (phase == IImportProgress::kWriting && done == 0)
            locks(few);
        return true;
    });
    CTimeSheetImport import(m_db);
    QList<CImportRow> rows = ManyRows(3, QDate(2027, 1, 1));
    // Three days for Ann plus Bob on the first of them must give four advisory locks, so there is
    // one lock per employee and day, not per date.
    rows << Row(9, kBob, 540, 600, 1, QDate(2027, 1, 1));
    ASSERT_EQ(import.Run(rows, &watchFew), CTimeSheetImport::kDone);
    EXPECT_TRUE(few.contains(QStringLiteral("advisory ExclusiveLock 4")))
        << few.join(", ").toStdString();
    EXPECT_FALSE(few.join(' ').contains(QStringLiteral("ShareRowExclusiveLock")));
    // Too many days to lock one by one: the table, against every writer.
    QStringList many;
    CProgress watchMany([&](IImportProgress::Phase phase, qint64 done, qint64) {
        if (phase == IImportProgress::kWriting && done == 0)
            locks(many);
        return true;
    });
    // One day more than kImportMaxDayLocks switches to a single lock on the table and takes no
    // advisory locks.
    ASSERT_EQ(
        import.Run(ManyRows(CSqlDialect::kImportMaxDayLocks + 1, QDate(2030, 1, 1)), &watchMany),
        CTimeSheetImport::kDone);
    EXPECT_TRUE(many.contains(QStringLiteral("relation ShareRowExclusiveLock 1")))
        << many.join(", ").toStdString();
    EXPECT_FALSE(many.join(' ').contains(QStringLiteral("advisory")));
    // The four rows of the first run plus one per day of the second.
    EXPECT_EQ(Count(), 4 + CSqlDialect::kImportMaxDayLocks + 1);
    observer.ReleaseConnection(true);
}

// ---- A program killed in the middle of an import --------------------------------------

namespace {

const char* const kChildDatabase = "KELVANE_IMPORT_CHILD_DB";

} // namespace

// Run as a child by the test below: imports and stops for good halfway
// through the writes, holding the transaction open until it is killed.
TEST(TimeSheetImportChild, DISABLED_ImportsUntilKilled)
{
    const QString connectionString = qEnvironmentVariable(kChildDatabase);
    // The variable is set only by the parent test, so a run of the disabled tests on its own skips
    // this test.
    if (connectionString.isEmpty())
        GTEST_SKIP() << "run by TimeSheetImportTest.AKilledImportLeavesNoTrace";
    CDBClass db;
    db.Connection()->UseConnectionString(connectionString);
    ASSERT_TRUE(db.OpenConnection());
    db.StartupInfo().BookingInterval = 15;
    CProgress hang([](IImportProgress::Phase phase, qint64 done, qint64) {
        // After 1000 of the 2000 rows it tells the parent "writing" and sleeps forever inside the
        // progress call, so the transaction stays open.
        if (phase == IImportProgress::kWriting && done >= 1000) {
            std::printf("writing\n");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
        return true;
    });
    CTimeSheetImport import(db);
    import.Run(ManyRows(2000, QDate(2027, 1, 1)), &hang);
    // Reached only if Run returned, which means the hold was never reached.
    FAIL() << "the import was not held";
}

TEST_P(TimeSheetImportTest, AKilledImportLeavesNoTrace)
{
    Book(kBob, 540, 600, 1);
    // m_db is released before the child starts and is reopened only after the child has been
    // killed.
    m_db.ReleaseConnection(true, true);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDatabase), m_connectionString);
    child.setProcessEnvironment(env);
    // Error output goes straight through; standard output is read for the marker.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TimeSheetImportChild.DISABLED_ImportsUntilKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    // Reads until the child prints "writing", exits, or stays silent for a minute.
    while (!out.contains("writing") && child.state() == QProcess::Running &&
           child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("writing")) << out.toStdString();
    // Half the rows are written inside the open transaction.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));

    CDBConnection after;
    after.UseConnectionString(m_connectionString);
    ASSERT_TRUE(after.Connect(false));
    CQueryResult rows;
    // For the file database, also checks that the file is intact after the kill.
    if (!IsPostgres()) {
        ASSERT_TRUE(CSqlExecutor::RunNative(after, QStringLiteral("PRAGMA integrity_check"), {},
                                            &rows, nullptr));
        EXPECT_EQ(rows.Value(0, 0).toString(), QStringLiteral("ok"));
    }
    ASSERT_TRUE(CSqlExecutor::RunNative(after, QStringLiteral("SELECT count(*) FROM tblTimeSheet"),
                                        {}, &rows, nullptr));
    // Only Bob's booked row: none of the child's writes survived.
    EXPECT_EQ(rows.Value(0, 0).toInt(), 1);
    after.ReleaseConnection(true);
    // Its locks went with it: the same import runs through now.
    ASSERT_TRUE(m_db.OpenConnection());
    CTimeSheetImport import(m_db);
    // The same 2000 rows on the same days go in, so no lock of the killed child is still held.
    EXPECT_EQ(import.Run(ManyRows(2000, QDate(2027, 1, 1))), CTimeSheetImport::kDone)
        << import.Reason().toStdString();
    EXPECT_EQ(Count(), 2001);
}

KELVANE_INSTANTIATE_BACKENDS(TimeSheetImportTest);
