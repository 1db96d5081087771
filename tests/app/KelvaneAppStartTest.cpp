/*
 * Drives CKelvaneApp::Start() against databases that fail in different ways and checks the exact
 * messages it shows and what stays stored in the profile afterwards. Each test queues answers on
 * the recording message sink, and where a database chooser appears, on a scripted prompt, before
 * it calls Start(); the answers are used in the order the start asks. The helpers build a
 * full-schema database with one employee, damage it with raw SQL, and time starts that meet a
 * lock. The last group stops the first start part way or runs it on a full disk, and checks that
 * no partial database file is left behind.
 */
#include "app/FirstStart.h"
#include "app/KelvaneApp.h"
#include "app/Profile.h"
#include "data/ConnectionString.h"
#include "data/DBClass.h"
#include "data/DatabaseFile.h"
#include "data/Schema.h"
#include "platform/ProfileStore.h"
#include "tests/support/Faults.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

// The start when things go wrong: servers down, locked or hung, databases
// that are not Kelvane's or are newer than the program, a profile left
// locked, a first start killed half way or stopped by a full disk.

namespace {

CRecordingMessages& Messages()
{
    // The recorder of message boxes for the current test: answers are queued on it, and the text
    // of every box shown is read back from it.
    return CRecordingMessages::Current();
}

// A complete database with one employee (Ann, no password), not yet stored.
QString MakeDatabase(const QString& cs)
{
    CDBConnection conn;
    conn.UseConnectionString(cs);
    // EXPECT rather than ASSERT, so a failure is reported but the connection string is still
    // returned; the insert's own result is not checked.
    EXPECT_TRUE(conn.Connect(false)) << conn.LastOpenError().toStdString();
    QString error;
    EXPECT_TRUE(CSchema::Create(conn, &error)) << error.toStdString();
    CSqlExecutor::RunNative(conn,
                            QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, "
                                           "NTUserName, DeptID, IsCurrent) VALUES (1, 'Ann', "
                                           "'ann', 1, 1)"),
                            {}, nullptr, nullptr);
    conn.ReleaseConnection(true);
    return cs;
}

QString MakeSqliteDatabase(const QString& name = QStringLiteral("k.db"))
{
    // Makes a new SQLite file with that name in the test directory and fills it through
    // MakeDatabase.
    return MakeDatabase(TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), name));
}

void RunSql(const QString& cs, const QString& sql)
{
    CDBConnection conn;
    conn.UseConnectionString(cs);
    // In a void helper ASSERT returns from the helper only, so the caller goes on after a failed
    // statement, though gtest still records the failure.
    ASSERT_TRUE(conn.Connect(false));
    CDbError error;
    ASSERT_TRUE(CSqlExecutor::RunNative(conn, sql, {}, nullptr, &error))
        << error.description.toStdString();
}

bool NeedsServer()
{
    // True only when a PostgreSQL server is configured. If one is required but missing, the test
    // is failed here and false is still returned, so the caller skips its server part.
    if (TestDatabases::PostgresConfigured())
        return true;
    if (TestDatabases::PostgresRequired())
        ADD_FAILURE() << "the test PostgreSQL server is required but not configured";
    return false;
}

QString FirstStartFile()
{
    return CFirstStart::DatabaseFile();
}

// A start on a database another session holds: within the wait limits it
// says what holds it, and Cancel closes.
void ExpectBusyStart(const QString& cs, const QString& holder)
{
    CProfile::SetDefDatabaseName(cs);
    CProfile::SetDefUserName(QStringLiteral("Ann"));
    CKelvaneApp app;
    // Only Cancel is queued, so the start must ask exactly once, about the holder, and then close.
    Messages().Answer(kIdCancel);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(app.Start());
    // The start's own 5 s limit, short of the 15 s a later statement waits.
    EXPECT_LT(timer.elapsed(), 14000);
    const QStringList texts = Messages().Texts();
    // Exactly two messages: the busy notice naming the holder and the closing notice; a third
    // would mean the start asked something more.
    ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.at(0).contains(holder)) << texts.at(0).toStdString();
    EXPECT_EQ(texts.at(1), QStringLiteral("Closing application"));
}

} // namespace

TEST(KelvaneAppStart, ACancelledChoiceKeepsTheStoredDatabaseAndMakesNoNewOne)
{
    const QString down = Faults::DownServerConnectionString();
    CProfile::SetDefDatabaseName(down);
    CScriptedPrompt prompt; // the chooser is cancelled
    // Runs twice to show that the second start again begins from the same stored server, so the
    // first cancel changed nothing.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Messages().Clear();
        CKelvaneApp app;
        // The answers are used in this order: Cancel for the failed open, then Yes to trying
        // another, after which the prompt is cancelled.
        Messages().Answer(kIdCancel); // the failed open's Retry/Cancel
        Messages().Answer(kIdYes);    // try another?
        EXPECT_FALSE(app.Start());
        const QStringList texts = Messages().Texts();
        ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("Unable to connect to database")));
        EXPECT_EQ(texts.at(1),
                  QStringLiteral("Error connecting to database, would you like to try another?"));
        EXPECT_EQ(texts.at(2), QStringLiteral("Closing application"));
        // The chooser started from the stored database, which is still stored.
        ASSERT_EQ(prompt.seen.size(), start);
        EXPECT_EQ(prompt.seen.last(), down);
        EXPECT_EQ(CProfile::DefDatabaseName(), down);
        // Never a private embedded database in place of the company's.
        EXPECT_FALSE(QFileInfo::exists(FirstStartFile()));
    }
}

TEST(KelvaneAppStart, AnotherDatabaseReplacesTheStoredOneOnlyOnceItIsOpen)
{
    const QString down = Faults::DownServerConnectionString();
    CProfile::SetDefDatabaseName(down);
    const QString good = MakeSqliteDatabase();
    CScriptedPrompt prompt;
    // A path that does not exist, so opening it fails and the start offers the choice again.
    prompt.Then(CConnectionString::SqliteString(TestEnv::TestDir() + QStringLiteral("/no.db")));
    prompt.Then(good);
    CProfile::SetDefUserName(QStringLiteral("Ann"));
    CKelvaneApp app;
    Messages().Answer(kIdCancel); // the server's failed open
    Messages().Answer(kIdYes);    // try another
    // Retry after the missing file makes the start use the prompt's second entry, the good
    // database, which is stored only once it opens.
    Messages().Answer(kIdRetry);  // the missing file: choose again
    ASSERT_TRUE(app.Start()) << Messages().Last().toStdString();
    // Two prompts, one for each database offered.
    EXPECT_EQ(prompt.seen.size(), 2);
    EXPECT_EQ(CProfile::DefDatabaseName(), good);
}

TEST(KelvaneAppStart, AChosenDatabaseThatCannotBeUsedDoesNotReplaceTheStoredOne)
{
    const QString down = Faults::DownServerConnectionString();
    CProfile::SetDefDatabaseName(down);
    const QString empty =
        TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), QStringLiteral("empty.db"));
    CScriptedPrompt prompt;
    prompt.Then(empty); // opens, but holds no Kelvane tables
    CKelvaneApp app;
    Messages().Answer(kIdCancel); // the server's failed open
    Messages().Answer(kIdYes);    // try another
    // No to the not-a-database question, so the start closes without a new database.
    Messages().Answer(kIdNo);     // not a Kelvane database: no other
    EXPECT_FALSE(app.Start());
    // The third message follows the failed open and the try-another question.
    EXPECT_TRUE(Messages().Texts().at(2).contains(QStringLiteral("is not a Kelvane database")));
    EXPECT_EQ(CProfile::DefDatabaseName(), down);
}

TEST(KelvaneAppStart, TheVersionQuestionKeepsTheStoredDatabaseUntilAnotherIsOpen)
{
    const QString cs = MakeSqliteDatabase();
    // An older dbVersion makes the start ask its version question, and the message must quote the
    // stored value.
    RunSql(cs, QStringLiteral("UPDATE ztlkpDbInfo SET dbVersion = 2.19"));
    CProfile::SetDefDatabaseName(cs);
    CScriptedPrompt prompt; // cancelled
    CKelvaneApp app;
    // Yes to choosing another database, but the prompt is cancelled, so the start closes with
    // nothing new opened.
    Messages().Answer(kIdYes); // choose another database
    EXPECT_FALSE(app.Start());
    EXPECT_TRUE(Messages().Texts().first().contains(QStringLiteral("(2.19)")));
    EXPECT_EQ(Messages().Last(), QStringLiteral("Closing application"));
    EXPECT_EQ(CProfile::DefDatabaseName(), cs);
    // No first-start file: cancelling never falls back to making a private database.
    EXPECT_FALSE(QFileInfo::exists(FirstStartFile()));
}

TEST(KelvaneAppStart, ADatabaseNewerThanTheProgramIsRefused)
{
    const QString cs = MakeSqliteDatabase();
    CProfile::SetDefDatabaseName(cs);
    CProfile::SetDefUserName(QStringLiteral("Ann"));
    // Two ways of being newer: a minimum program version above this one, and a dbVersion past it
    // with no minimum set.
    const QString newer[] = {
        QStringLiteral("UPDATE ztlkpDbInfo SET KelvaneMinVersion = 230"), // needs a later program
        QStringLiteral("UPDATE ztlkpDbInfo SET KelvaneMinVersion = NULL, dbVersion = 3.0"),
    };
    for (const QString& change : newer) {
        SCOPED_TRACE(change.toStdString());
        // The changes build on each other, because the second statement runs on the database the
        // first one changed; that is why it also clears the minimum.
        RunSql(cs, change);
        Messages().Clear();
        CKelvaneApp app;
        Messages().Answer(kIdNo); // no other database
        EXPECT_FALSE(app.Start());
        const QStringList texts = Messages().Texts();
        ASSERT_EQ(texts.size(), 2);
        // Only the opening of the message is checked, and it quotes the program's own version.
        EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("Your version of Kelvane Client (2.2.00) "
                                                          "\nis not compatible")))
            << texts.at(0).toStdString();
        EXPECT_EQ(texts.at(1), QStringLiteral("Closing application"));
        EXPECT_EQ(CProfile::DefDatabaseName(), cs);
    }
}

TEST(KelvaneAppStart, AFileWithoutTheTablesGetsOneClearMessageNamingIt)
{
    const QString empty = TestEnv::TestDir() + QStringLiteral("/empty.db");
    // Opening for writing creates the file, and the temporary QFile closes it at once, leaving it
    // at zero bytes.
    QFile(empty).open(QIODevice::WriteOnly); // zero bytes
    const QString foreign = TestEnv::TestDir() + QStringLiteral("/foreign.db");
    QString error;
    // A valid SQLite file that holds only an unrelated table.
    ASSERT_TRUE(CreateSqliteDatabaseFile(foreign, &error));
    RunSql(CConnectionString::SqliteString(foreign),
           QStringLiteral("CREATE TABLE recipes (name TEXT)"));
    // The empty file and the foreign one must give the same message, naming the file.
    for (const QString& file : {empty, foreign}) {
        SCOPED_TRACE(file.toStdString());
        CProfile::SetDefDatabaseName(CConnectionString::SqliteString(file));
        Messages().Clear();
        CKelvaneApp app;
        Messages().Answer(kIdNo); // no other database
        EXPECT_FALSE(app.Start());
        const QStringList texts = Messages().Texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.at(0), QStringLiteral("%1 is not a Kelvane database: it holds none of "
                                              "Kelvane's tables.\n\nWould you like to try "
                                              "another?")
                                   .arg(file));
        EXPECT_EQ(texts.at(1), QStringLiteral("Closing application"));
    }
    // A file that lacks only some of them is named with what it lacks.
    const QString cs = MakeSqliteDatabase();
    RunSql(cs, QStringLiteral("DROP TABLE tblProperty"));
    CProfile::SetDefDatabaseName(cs);
    Messages().Clear();
    CKelvaneApp app;
    // No answer is queued here; only the first message is read.
    EXPECT_FALSE(app.Start());
    // With a single table dropped, the message names it in the singular form.
    EXPECT_TRUE(Messages().Texts().first().contains(QStringLiteral("it has no tblProperty table")))
        << Messages().Texts().first().toStdString();
}

TEST(KelvaneAppStart, ADatabaseLackingSomeTablesNamesEachAndStopsOnBothBackEnds)
{
    QStringList databases{MakeSqliteDatabase(QStringLiteral("partial.db"))};
    // The server database is added only when a server is configured.
    if (NeedsServer())
        databases << MakeDatabase(TestDatabases::NewPostgresDatabase(QStringLiteral("partial")));
    for (const QString& cs : databases) {
        SCOPED_TRACE(cs.toStdString());
        // The views over them go too, as they would with the tables.
        const bool server = cs.contains(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive);
        RunSql(cs, QStringLiteral("DROP TABLE tblTimeSheet%1").arg(server ? " CASCADE" : ""));
        RunSql(cs, QStringLiteral("DROP TABLE tblProjectComment%1").arg(server ? " CASCADE" : ""));
        CProfile::SetDefDatabaseName(cs);
        CProfile::SetDefUserName(QStringLiteral("Ann"));
        Messages().Clear();
        CKelvaneApp app;
        Messages().Answer(kIdNo); // no other database
        EXPECT_FALSE(app.Start());
        const QStringList texts = Messages().Texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.at(0).contains(QStringLiteral("is not a Kelvane database: it has no ")))
            << texts.at(0).toStdString();
        // Each dropped table must appear, and the plural " tables." checks that both are listed in
        // one message.
        for (const char* table : {"tblTimeSheet", "tblProjectComment"})
            EXPECT_TRUE(texts.at(0).contains(QLatin1String(table))) << texts.at(0).toStdString();
        EXPECT_TRUE(texts.at(0).contains(QStringLiteral(" tables.")));
        EXPECT_EQ(texts.at(1), QStringLiteral("Closing application"));
        // The damaged database stays stored after No.
        EXPECT_EQ(CProfile::DefDatabaseName(), cs);
    }
}

TEST(KelvaneAppStart, AnEmptyStoredSettingIsNoFirstStart)
{
    // What older versions left after "try another?": a setting, but empty.
    CProfile::SetDefDatabaseName(QString());
    CScriptedPrompt prompt;
    CKelvaneApp app;
    // The prompt is shown once even though the stored setting is empty, and its cancel leads
    // straight to closing.
    EXPECT_FALSE(app.Start());
    EXPECT_EQ(prompt.seen.size(), 1);
    EXPECT_EQ(Messages().Texts(), QStringList{QStringLiteral("Closing application")});
    EXPECT_FALSE(QFileInfo::exists(FirstStartFile()));
}

TEST(KelvaneAppStart, AServerSessionHoldingALockIsNamedInsteadOfHanging)
{
    if (!NeedsServer())
        GTEST_SKIP() << "no test PostgreSQL server";
    const QString cs = MakeDatabase(TestDatabases::NewPostgresDatabase(QStringLiteral("locked")));
    // Another session holds a lock on tblProperty for as long as holder lives.
    CLockHolder holder(cs, QStringLiteral("tblProperty"));
    ASSERT_TRUE(holder.Holding());
    // PostgreSQL reports unquoted identifiers in lower case, hence tblproperty.
    ExpectBusyStart(cs, QStringLiteral("does not answer: table tblproperty is locked by session"));

    // Retry goes on once the other session has finished.
    Messages().Clear();
    // Released 6000 ms from now. The first attempt gives up after its 5 s and asks, Retry is
    // answered, and the lock goes while the second attempt is waiting.
    holder.ReleaseAfter(6000);
    CKelvaneApp app;
    Messages().Answer(kIdRetry);
    ASSERT_TRUE(app.Start()) << Messages().Last().toStdString();
    // One message only: the busy notice that was answered with Retry.
    EXPECT_EQ(Messages().Count(), 1);
    // The limits were for the start only.
    CQueryResult rows;
    ASSERT_TRUE(app.Facade()->EnsureConnected());
    ASSERT_TRUE(CSqlExecutor::RunNative(*app.Facade()->Connection(),
                                        QStringLiteral("SELECT current_setting('lock_timeout')"),
                                        {}, &rows, nullptr));
    // lock_timeout reads 0, PostgreSQL's value for no limit, so the start's limit did not outlive
    // the start.
    EXPECT_EQ(rows.Value(0, 0).toString(), QStringLiteral("0"));
}

TEST(KelvaneAppStart, AFileHeldByAnotherProgramIsNamedInsteadOfWaitedFor)
{
    const QString cs = MakeSqliteDatabase();
    CLockHolder holder(cs, QStringLiteral("tblProperty"));
    ASSERT_TRUE(holder.Holding());
    // For SQLite the message names the process id of the holder.
    ExpectBusyStart(cs, QStringLiteral("the file is locked by process %1").arg(holder.Pid()));
}

TEST(KelvaneAppStart, AHungServerIsGivenUpAfterTheConnectTimeout)
{
    CSilentServer server;
    CProfile::SetDefDatabaseName(server.ConnectionString());
    CKelvaneApp app;
    // Cancel for the open's Retry/Cancel, then No to trying another database.
    Messages().Answer(kIdCancel);
    Messages().Answer(kIdNo);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(app.Start());
    // Without the connect timeout a silent server holds the start for ever.
    EXPECT_LT(timer.elapsed(), 40000);
    // The failure is reported as no answer rather than as a refused connection.
    EXPECT_TRUE(Messages().Texts().first().contains(QStringLiteral("does not answer")))
        << Messages().Texts().first().toStdString();
}

TEST(KelvaneAppStart, AStaleProfileLockDoesNotDelayTheStart)
{
    const QString cs = MakeSqliteDatabase();
    CProfile::SetDefDatabaseName(cs);
    CProfile::SetDefUserName(QStringLiteral("Ann"));
    // Left by a process killed while it took the lock, just before this start.
    const QString lock = CProfileStore().fileName() + QStringLiteral(".lock");
    ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
    QElapsedTimer timer;
    timer.start();
    CKelvaneApp app;
    ASSERT_TRUE(app.Start());
    CProfile::SetDefDirectory(QStringLiteral("/tmp")); // a write, as the start's own
    // Short of the 30 s the lock would hold the write for.
    EXPECT_LT(timer.elapsed(), 15000);
    // No message, so the stale lock was not reported either.
    EXPECT_EQ(Messages().Count(), 0);
}

// ---- The first start ----------------------------------------------------------------------

TEST(KelvaneAppStart, AFirstStartKilledAtAnyStepLeavesNoHalfDatabase)
{
    // Each point is a step of the first start where it is stopped, and each run begins with no
    // database.
    for (const char* point :
         {"FirstStart:created", "FirstStart:rows", "FirstStart:built", "FirstStart:placed"}) {
        SCOPED_TRACE(point);
        QString why;
        // Runs a first start that is stopped at that point; why carries the reason when that could
        // not be arranged.
        ASSERT_TRUE(Faults::RunKilledAt(
            point,
            [] {
                CKelvaneApp app;
                app.Start();
            },
            &why))
            << why.toStdString();
        // Either no database or a complete one; the next start carries on.
        if (QFileInfo::exists(FirstStartFile())) {
            CDBConnection conn;
            conn.UseConnectionString(CConnectionString::SqliteString(FirstStartFile()));
            ASSERT_TRUE(conn.Connect(false));
            // An empty list of missing tables means the schema is complete.
            EXPECT_TRUE(CSchema::Missing(conn).isEmpty());
        }
        Messages().Clear();
        {
            CKelvaneApp app;
            ASSERT_TRUE(app.Start()) << Messages().Last().toStdString();
            EXPECT_EQ(Messages().Count(), 0) << Messages().Last().toStdString();
            // "General" with id 1 and a signed-on user with id 1 or more show that the next start
            // built the rows and signed someone on.
            EXPECT_EQ(app.Facade()->GetProjIdByName(QStringLiteral("General")), 1);
            EXPECT_GE(app.GetCurrentEmpId(), 1);
        }
        // Nothing of the killed start is left beside the database.
        const QStringList beside = QDir(QFileInfo(FirstStartFile()).absolutePath())
                                       .entryList(QDir::Files | QDir::NoDotAndDotDot);
        // Only the database itself is left, so any leftover file of the stopped start would show
        // up here.
        EXPECT_EQ(beside, QStringList{QStringLiteral("kelvane.db")});
        // Start again from nothing for the next point.
        for (const QString& name : beside)
            QFile::remove(QFileInfo(FirstStartFile()).absoluteDir().filePath(name));
        CProfileStore().remove(QStringLiteral("DB/DefDatabaseName"));
        CProfile::SetDefUserName(QString());
    }
}

TEST(KelvaneAppStart, AFirstStartOnAFullDiskSaysSoAndTheNextOneWorks)
{
    {
        CKelvaneApp app;
        // The full disk lasts only for this block, so it is gone before the messages are read and
        // before the next start.
        CDiskFull full(16 * 1024);
        EXPECT_FALSE(app.Start());
    }
    ASSERT_EQ(Messages().Count(), 1) << Messages().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messages().Last().startsWith(
        QStringLiteral("Cannot create the database %1").arg(FirstStartFile())))
        << Messages().Last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(FirstStartFile()));
    // Nothing at all is left in the directory: no partial or temporary file.
    EXPECT_TRUE(QDir(QFileInfo(FirstStartFile()).absolutePath())
                    .entryList(QDir::Files | QDir::NoDotAndDotDot)
                    .isEmpty());
    // No database is stored either, so the next start is a first start again.
    EXPECT_FALSE(CProfile::DatabaseNamed());
    Messages().Clear();
    CKelvaneApp app;
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(Messages().Count(), 0) << Messages().Last().toStdString();
}
