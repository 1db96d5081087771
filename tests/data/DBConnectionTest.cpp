/*
 * Tests how CDBConnection connects, counts its uses, releases, and reports failures to the user.
 * The stored connection string lives under the profile key DB/DefDatabaseName, which StoredString
 * and StoreString read and write. Each fixture installs a ScriptedPrompt through a PromptGuard, so
 * any request for a connection string is answered from a queued list and recorded in seen. The
 * cases cover counted and forced releases, prompting, and SQLite paths that are missing, are not
 * databases, or are blocked by file modes. They also cover PostgreSQL failures, with user-facing
 * text checked through CRecordingMessages.
 */
#include "data/DBConnection.h"
#include "data/ConnectionString.h"
#include "data/DBClass.h"
#include "data/Schema.h"
#include "data/SqlExecutor.h"
#include "platform/ProfileStore.h"
#include "platform/UserAction.h"
#include "tests/support/OrdinaryLogin.h"
#include "tests/support/SeedRows.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QSqlDatabase>

#include <sys/stat.h>

namespace {

// Answers the connection prompt from a list, then with "" (cancel).
class ScriptedPrompt : public IConnectionPrompt {
public:
    // Records the string offered as the starting point, then hands back the next queued answer.
    // Once the queue is empty it returns a null QString, which the tests use as the user
    // cancelling.
    QString PromptConnectionString(const QString& current) override
    {
        seen << current;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    // Consumed from the front, one answer per prompt; seen keeps every starting string so a test
    // can check both how often the prompt came up and what it offered.
    QStringList answers;
    QStringList seen;
};

// CDBConnection::SetPrompt is static, so the prompt is process-wide; clearing it in the destructor
// keeps one test's prompt from answering in the next.
class PromptGuard {
public:
    explicit PromptGuard(IConnectionPrompt* prompt) { CDBConnection::SetPrompt(prompt); }
    ~PromptGuard() { CDBConnection::SetPrompt(nullptr); }
};

// Each call builds its own CProfileStore, so the value read is whatever the last StoreString or
// connection left under the key.
QString StoredString()
{
    CProfileStore profile;
    return profile.value(QStringLiteral("DB/DefDatabaseName")).toString();
}

void StoreString(const QString& value)
{
    CProfileStore profile;
    profile.setValue(QStringLiteral("DB/DefDatabaseName"), value);
}

} // namespace

class ConnectionTest : public ::testing::Test {
protected:
    // Returns the connection string of a new SQLite database in the test directory, which tests
    // store or queue as an answer unchanged.
    QString NewFile(const QString& name = QStringLiteral("a.db"))
    {
        return TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), name);
    }
    // Declared before m_guard, so the prompt exists when the guard installs it and, since members
    // are destroyed in reverse order, outlives the guard that clears it.
    ScriptedPrompt m_prompt;
    PromptGuard m_guard{&m_prompt};
};

// Both connects share one open connection. Each non-forced release lowers the count by one, and
// only the step from 1 to 0 closes. The prompt never appears because a string is stored.
TEST_F(ConnectionTest, UsesAreCountedAndTheLastReleaseCloses)
{
    StoreString(NewFile());
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(false));
    ASSERT_TRUE(conn.Connect(false));
    EXPECT_EQ(conn.UseCount(), 2);
    EXPECT_TRUE(conn.ReleaseConnection(false));
    EXPECT_TRUE(conn.IsConnected());
    EXPECT_EQ(conn.UseCount(), 1);
    EXPECT_TRUE(conn.ReleaseConnection(false));
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_TRUE(m_prompt.seen.isEmpty());
}

TEST_F(ConnectionTest, AForcedReleaseClosesWhateverTheCount)
{
    StoreString(NewFile());
    CDBConnection conn;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(conn.Connect(false));
    // A forced release closes even at a count of three and resets the count to 0.
    EXPECT_TRUE(conn.ReleaseConnection(true));
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_EQ(conn.UseCount(), 0);
}

TEST_F(ConnectionTest, NoStoredStringAsksAndStoresTheChoice)
{
    const QString chosen = NewFile();
    m_prompt.answers << chosen;
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(false));
    // One null string in seen means exactly one prompt, started from nothing because the profile
    // held no string.
    EXPECT_EQ(m_prompt.seen, QStringList{QString()});
    EXPECT_EQ(StoredString(), chosen);
    EXPECT_EQ(conn.ProviderKind(), kProviderSqlite);
}

// Appends a comment line to the profile file and checks it survives two connects. The second
// connect follows a forced release, so it connects afresh rather than just counting another use.
TEST_F(ConnectionTest, ConnectingToTheStoredDatabaseLeavesTheProfileUnwritten)
{
    StoreString(NewFile());
    // A rewrite of the profile would drop the comment.
    const QString file = CProfileStore().fileName();
    {
        QFile profile(file);
        ASSERT_TRUE(profile.open(QIODevice::Append));
        profile.write("; kept\n");
    }
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(false));
    conn.ReleaseConnection(true);
    ASSERT_TRUE(conn.Connect(false));
    QFile profile(file);
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(profile.readAll().contains("; kept"));
}

// With no stored string and no queued answer, the prompt cancels. Cancelling is not treated as an
// error, so no message box is recorded.
TEST_F(ConnectionTest, CancellingTheFirstPromptConnectsNothingAndSaysNothing)
{
    CDBConnection conn;
    EXPECT_FALSE(conn.Connect(false));
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0);
}

// A forced connect prompts even when a string is stored and offers that string. Cancelling still
// connects, with the stored string kept.
TEST_F(ConnectionTest, ForcedConnectCancelledKeepsTheStoredString)
{
    const QString stored = NewFile();
    StoreString(stored);
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(true));
    EXPECT_EQ(m_prompt.seen, QStringList{stored});
    EXPECT_EQ(conn.ConnectionString(), stored);
}

// The test expects one message that begins with the stated sentence and names the path. It also
// checks that the file still does not exist afterwards, so the failed attempt must not have
// created it.
TEST_F(ConnectionTest, AMissingFileIsNamedAndNeverCreated)
{
    const QString missing = TestEnv::TestDir() + QStringLiteral("/missing.db");
    StoreString(CConnectionString::SqliteString(missing));
    CDBConnection conn;
    EXPECT_FALSE(conn.Connect(false));
    ASSERT_EQ(CRecordingMessages::Current().Count(), 1);
    EXPECT_TRUE(CRecordingMessages::Current().Last().contains(missing));
    EXPECT_TRUE(CRecordingMessages::Current().Last().startsWith(
        QStringLiteral("The database file %1 does not exist.").arg(missing)));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(conn.IsConnected());
}

// Four kilobytes of 'z' are not an SQLite file. The test expects a "not a database" error, the
// same QSqlDatabase connection names as before, and the file's bytes unchanged.
TEST_F(ConnectionTest, AFileThatIsNoDatabaseIsRefusedAndLeftAlone)
{
    const QString path = TestEnv::TestDir() + QStringLiteral("/notes.db");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray content(4096, 'z');
    file.write(content);
    file.close();
    const QStringList before = QSqlDatabase::connectionNames();
    StoreString(CConnectionString::SqliteString(path));
    CDBConnection conn;
    EXPECT_FALSE(conn.Connect(false));
    EXPECT_TRUE(conn.LastOpenError().contains(QStringLiteral("not a database")));
    EXPECT_EQ(QSqlDatabase::connectionNames(), before); // nothing left open
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), content);
}

// A FIFO and a symbolic link to /dev/zero are stored in turn. A new CDBConnection per path must
// refuse each with exactly the same one-line error naming that path.
TEST_F(ConnectionTest, APipeOrADeviceIsNoDatabaseFile)
{
    const QString pipe = TestEnv::TestDir() + QStringLiteral("/pipe.db");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = TestEnv::TestDir() + QStringLiteral("/zero.db");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {pipe, zero}) {
        StoreString(CConnectionString::SqliteString(path));
        CDBConnection conn;
        EXPECT_FALSE(conn.Connect(false));
        EXPECT_EQ(conn.LastOpenError(), QStringLiteral("%1 is not a database file.").arg(path));
    }
}

TEST_F(ConnectionTest, AFileThisLoginMayNotUseIsToldByNameWithWhatToDo)
{
    // Each as a colleague's file or folder may be: the box names what stops
    // this login and what to do, never the connection string. A file that
    // can be read is opened, and said to be only readable.
    const struct {
        // Each case gives the file's mode and the folder's mode (for example 0444 and 0755),
        // whether Connect should succeed, and the expected text, with %1 for the file and %2 for
        // the folder.
        const char* name;
        mode_t file;
        mode_t folder;
        bool opens;
        const char* told;
    } cases[] = {
        {"unreadable", 0000, 0755, false, "Your login may not read the database file %1."},
        {"read-only", 0444, 0755, true,
         "Your login may read the database file %1 but not write it."},
        {"in a read-only folder", 0644, 0555, false,
         "Your login may not write the folder %2 that holds the database file %1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder =
            COrdinaryLogin::MakeFolder(TestEnv::TestDir(), QString::fromLatin1(c.name));
        COrdinaryLogin login;
        // The permission cases run only when COrdinaryLogin::Ordinary() holds once the login
        // object exists.
        ASSERT_TRUE(COrdinaryLogin::Ordinary());
        const QString cs = TestDatabases::NewSqliteDatabase(folder, QStringLiteral("shared.db"));
        const QString file = folder + QStringLiteral("/shared.db");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.file), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
        // Clears the messages so the count below covers this case alone, including the read-only
        // case where Connect succeeds and must still say something.
        CRecordingMessages::Current().Clear();
        CDBConnection conn;
        // Sets the string on this connection directly, so the profile and the prompt play no part.
        conn.UseConnectionString(cs);
        EXPECT_EQ(conn.Connect(false), c.opens);
        // Modes are restored before the ASSERTs below, so a failing case that returns early still
        // leaves the folder and file writable for cleanup.
        conn.ReleaseConnection(true);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(file).constData(), 0644);
        ASSERT_EQ(CRecordingMessages::Current().Count(), 1);
        const QString text = CRecordingMessages::Current().Last();
        // replace rather than arg fills the markers, because the templates hold either %1 alone or
        // both %1 and %2.
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.told)
                                      .replace(QStringLiteral("%1"), file)
                                      .replace(QStringLiteral("%2"), folder)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Ask whoever looks after the file")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("possible network failure")))
            << text.toStdString();
        // "Provider=" is a key of the connection string, so its absence shows the string itself
        // was not put in the box.
        EXPECT_FALSE(text.contains(QStringLiteral("Provider="))) << text.toStdString();
    }
}

// Runs once with a WAL journal and once with DELETE. The setup block creates the schema, seeds
// rows, and sets the journal mode through its own connection. It then force-releases, so nothing
// holds the file when db opens it.
TEST_F(ConnectionTest, AFileMadeReadOnlyDuringWorkIsToldOnceAndEachRefusedBookingOnce)
{
    // With the log beside it (its -wal and -shm go with the last
    // connection, and a file that may not be written cannot make them
    // again), and with a journal made only for a write.
    for (const char* journal : {"WAL", "DELETE"}) {
        SCOPED_TRACE(journal);
        const QString folder =
            COrdinaryLogin::MakeFolder(TestEnv::TestDir(), QString::fromLatin1(journal));
        COrdinaryLogin login;
        ASSERT_TRUE(COrdinaryLogin::Ordinary());
        const QString cs = TestDatabases::NewSqliteDatabase(folder, QStringLiteral("shared.db"));
        const QString file = folder + QStringLiteral("/shared.db");
        {
            CDBConnection setup;
            setup.UseConnectionString(cs);
            ASSERT_TRUE(setup.Connect(false));
            QString error;
            ASSERT_TRUE(CSchema::Create(setup, &error)) << error.toStdString();
            SeedAnnsProjects([&setup](const QString& sql, const QVariantList& values) {
                EXPECT_TRUE(CSqlExecutor::RunNative(setup, sql, values, nullptr, nullptr));
            });
            ASSERT_TRUE(CSqlExecutor::RunNative(
                setup, QStringLiteral("PRAGMA journal_mode=%1").arg(QLatin1String(journal)), {},
                nullptr, nullptr));
            setup.ReleaseConnection(true);
        }
        CDBClass db;
        db.Connection()->UseConnectionString(cs);
        ASSERT_TRUE(db.OpenConnection());
        // Each booking calls UserAction::Next() and clears the recorded messages first, so the
        // counts below cover that booking alone. The entry lasts 60 units from start, so a start
        // of 540 stops at 600.
        const auto book = [&db](int timeId, int start) {
            UserAction::Next();
            CRecordingMessages::Current().Clear();
            CTimeSheetWrite e;
            e.WorkDate = CDateTime(2026, 3, 10);
            e.EmpID = 1;
            e.ProjID = 1;
            e.OrderID = 1;
            e.TaskID = 1;
            e.OrderHourRate = 80;
            e.Start = start;
            e.Stop = start + 60;
            e.TimeID = timeId;
            return db.UpdateTimeData(nullptr, e);
        };
        // The first booking is made while the file is still writable and must succeed.
        ASSERT_EQ(book(1, 540), kWriteOk) << CRecordingMessages::Current().Last().toStdString();

        // Made read-only; the file is opened again, as when the windows
        // that held it have closed.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        // Dropping the connection after the chmod makes the next booking open the file again under
        // mode 0444.
        db.Connection()->DropConnection();
        const QString why =
            QStringLiteral("Your login may read the database file %1 but not write it.").arg(file);
        const QString notice =
            QStringLiteral("Kelvane can only read the database file %1 now").arg(file);
        // Two refused bookings, with TimeIDs 2 and 3 and starts 660 and 780 (660 + 120 * 1).
        for (int booking = 0; booking < 2; ++booking) {
            SCOPED_TRACE(booking);
            EXPECT_NE(book(2 + booking, 660 + 120 * booking), kWriteOk);
            QStringList told = CRecordingMessages::Current().Texts();
            // Where the file can still be opened (without its log, always),
            // that it can only be read is said the first time, and only then.
            const bool noticed = !told.isEmpty() && told.first().startsWith(notice);
            if (booking == 0 && QLatin1String(journal) == QLatin1String("DELETE")) {
                EXPECT_TRUE(noticed);
            }
            if (booking == 1) {
                EXPECT_FALSE(noticed);
            }
            // With any notice removed, exactly one message must remain, giving the reason and the
            // advice.
            if (noticed)
                told.removeFirst();
            ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(told.first().contains(why)) << told.first().toStdString();
            EXPECT_TRUE(told.first().contains(QStringLiteral("Ask whoever looks after the file")));
        }
        // Releases with both flags set before the mode is restored for the next journal mode.
        db.ReleaseConnection(true, true);
        ::chmod(QFile::encodeName(file).constData(), 0644);
    }
}

// The stored path does not exist. The failure message is answered with Retry, so the prompt opens
// on the failed string, and the good answer it returns is connected and stored.
TEST_F(ConnectionTest, RetryAsksAgainFromWhatFailed)
{
    const QString bad =
        CConnectionString::SqliteString(TestEnv::TestDir() + QStringLiteral("/x.db"));
    const QString good = NewFile();
    StoreString(bad);
    CRecordingMessages::Current().Answer(kIdRetry);
    m_prompt.answers << good;
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(false));
    EXPECT_EQ(m_prompt.seen, QStringList{bad});
    EXPECT_EQ(StoredString(), good);
}

// A forced switch to a missing file fails while a connection is open. The old connection, its
// string and the profile all stay as they were, and the connection still runs SELECT 1.
TEST_F(ConnectionTest, AFailedForcedSwitchKeepsTheOpenDatabase)
{
    const QString first = NewFile();
    StoreString(first);
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(false));
    m_prompt.answers << CConnectionString::SqliteString(TestEnv::TestDir() +
                                                        QStringLiteral("/none.db"));
    EXPECT_FALSE(conn.Connect(true));
    EXPECT_TRUE(conn.IsConnected());
    EXPECT_EQ(conn.ConnectionString(), first);
    EXPECT_EQ(StoredString(), first);
    CQueryResult r;
    EXPECT_TRUE(CSqlExecutor::RunNative(conn, QStringLiteral("SELECT 1"), {}, &r, nullptr));
}

// The user's message must show %1 and %s literally, so the string is not passed through a
// formatting call. It must also leave out the password.
TEST_F(ConnectionTest, TheMessageShowsPercentSignsAndHidesThePassword)
{
    StoreString(QStringLiteral(
        "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=a%1%s;User ID=u;Password=secret"));
    CDBConnection conn;
    EXPECT_FALSE(conn.Connect(false));
    const QString text = CRecordingMessages::Current().Last();
    EXPECT_TRUE(text.contains(QStringLiteral("Database=a%1%s"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
}

TEST_F(ConnectionTest, AnUnknownProviderIsAnError)
{
    // The provider name here is lowercase. The test expects it to be rejected as unknown with a
    // single message.
    StoreString(QStringLiteral("Provider=postgresql;Host=x"));
    CDBConnection conn;
    EXPECT_FALSE(conn.Connect(false));
    EXPECT_EQ(conn.ProviderKind(), kProviderUnknown);
    EXPECT_EQ(CRecordingMessages::Current().Count(), 1);
}

TEST_F(ConnectionTest, AMissingServerDatabaseIsReportedNotHung)
{
    // Server tests skip unless a test PostgreSQL server is configured; a missing database must
    // return false with its name in the error.
    if (!TestDatabases::PostgresConfigured())
        GTEST_SKIP() << "no test PostgreSQL server";
    StoreString(TestDatabases::PostgresConnectionString(QStringLiteral("no_such_database_here")));
    CDBConnection conn;
    EXPECT_FALSE(conn.Connect(false));
    EXPECT_TRUE(conn.LastOpenError().contains(QStringLiteral("no_such_database_here")));
}

TEST_F(ConnectionTest, AWrongPasswordIsReportedAndRetryCanFixIt)
{
    if (!TestDatabases::PostgresConfigured())
        GTEST_SKIP() << "no test PostgreSQL server";
    QString error;
    // Drops any role left by an earlier run so CREATE ROLE cannot fail on a duplicate; this result
    // is ignored.
    TestDatabases::AdminExec(QStringLiteral("DROP ROLE IF EXISTS kelvane_pw"), &error);
    ASSERT_TRUE(TestDatabases::AdminExec(
        QStringLiteral("CREATE ROLE kelvane_pw LOGIN PASSWORD 'right'"), &error))
        << error.toStdString();
    CConnectionString cs(TestDatabases::PostgresConnectionString(QStringLiteral("postgres")));
    cs.Set(QStringLiteral("User ID"), QStringLiteral("kelvane_pw"));
    cs.Set(QStringLiteral("Password"), QStringLiteral("Wr0ngSecret"));
    // The stored string carries the wrong password. Retry is queued as the answer to the failure
    // message, and the prompt then returns the same string with the right password.
    StoreString(cs.ToString());
    CRecordingMessages::Current().Answer(kIdRetry);
    cs.Set(QStringLiteral("Password"), QStringLiteral("right"));
    m_prompt.answers << cs.ToString();
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(false));
    // value(0) yields an empty string when nothing was recorded, so the checks below fail instead
    // of indexing past the end.
    const QString message = CRecordingMessages::Current().Texts().value(0);
    // In the user's words, never the driver's, and without the password.
    EXPECT_TRUE(message.contains(QStringLiteral("refused the user name or password")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("authentication failed")));
    EXPECT_FALSE(message.contains(QStringLiteral("Wr0ngSecret")));
    conn.ReleaseConnection(true);
}

// Two connects to the server are counted like the file database's. Only the second counted release
// closes.
TEST_F(ConnectionTest, ServerConnectionsOpenAndCount)
{
    if (!TestDatabases::PostgresConfigured())
        GTEST_SKIP() << "no test PostgreSQL server";
    StoreString(TestDatabases::NewPostgresDatabase(QStringLiteral("connection")));
    CDBConnection conn;
    ASSERT_TRUE(conn.Connect(false));
    EXPECT_EQ(conn.ProviderKind(), kProviderPostgres);
    ASSERT_TRUE(conn.Connect(false));
    conn.ReleaseConnection(false);
    EXPECT_TRUE(conn.IsConnected());
    conn.ReleaseConnection(false);
    EXPECT_FALSE(conn.IsConnected());
}
