/*
 * Exercises the CDBClass facade against seeded data on each back end the parameterised fixture
 * runs on, and then a few back-end-free text helpers. Each FacadeTest case inserts its own rows
 * through Exec, often through the AddEmployee and Book helpers. It then calls facade methods on
 * m_db and checks the results, what the caches (Employees, Tasks, Orders, DayEntries) hold
 * afterwards, the statement cache's prepare count and the recorded message boxes. The default
 * locale, the search-view factory and the file-chooser hook are process-wide; the tests that
 * change them restore the locale through a scope guard and clear the factory and hook before
 * returning.
 */
#include "data/DBClass.h"
#include "data/NameValueArray.h"
#include "data/StatementCache.h"
#include "data/records/CompanyDetailSet.h"
#include "tests/data/TestItemList.h"
#include "tests/support/FacadeFixture.h"
#include "tests/support/TestEnv.h"

#include "platform/FileChooser.h"
#include "platform/ProfileStore.h"

#include <QLocale>
#include <QScopeGuard>

// The facade on seeded data, on both back ends.
class FacadeTest : public FacadeDbTest {
protected:
    // Inserts one employee whose HourRateFactor is always 1.5, the value GetEmpRateFactor is
    // checked against below. The default pwd is a null QVariant, so Pwd is stored as NULL. Passing
    // current = 0 stores IsCurrent as 0, which the combo test uses to keep an employee out of the
    // list.
    void AddEmployee(int id, const QString& name, const QString& login,
                     const QVariant& pwd = QVariant(), int dept = 1, int current = 1)
    {
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, Pwd, "
                            "DeptID, IsCurrent, "
                            "HourRateFactor) VALUES (?, ?, ?, ?, ?, ?, 1.5)"),
             {id, name, login, pwd, dept, current});
    }
    // Books one row on project 1 for employee emp. start and stop are minutes after the start of
    // day, turned into timestamps with AddSecs(minutes * 60), so Book(4, day, 540, 600, 1) spans
    // 09:00 to 10:00 with TimeID 1. HoursWorked is passed as given and is not derived from the
    // span.
    void Book(int emp, const CDateTime& day, int start, int stop, int timeId, double hours = 0.75)
    {
        Exec(QStringLiteral(
                 "INSERT INTO tblTimeSheet (EmpID, ProjID, WorkDate, StartTime, StopTime, TimeID, "
                 "HoursWorked) VALUES (?, 1, ?, ?, ?, ?, ?)"),
             {emp, QVariant::fromValue(day), QVariant::fromValue(day.AddSecs(start * 60)),
              QVariant::fromValue(day.AddSecs(stop * 60)), timeId, hours});
    }

    // Built from year, month and day only, so Book's minute offsets and the clash cases measure
    // from this day's 00:00.
    const CDateTime m_day{2026, 12, 8};
};

// The cache is filled by LoadEmployees before the connection is opened. The release with false
// keeps the connection open and the employee cache full, and lowers UseCount by exactly one. The
// release with true disconnects and empties the cache, and the name lookup afterwards must
// reconnect and reload by itself.
TEST_P(FacadeTest, UsesAreCountedAndOnlyTheLastReleaseClearsTheCaches)
{
    AddEmployee(1, QStringLiteral("Ann"), QStringLiteral("ann"));
    ASSERT_TRUE(m_db.LoadEmployees());
    ASSERT_TRUE(m_db.OpenConnection());
    // Read here so the check below is relative to whatever uses the earlier calls left.
    const int uses = m_db.Connection()->UseCount();
    EXPECT_TRUE(m_db.ReleaseConnection(false, true));
    EXPECT_EQ(m_db.Employees().size(), 1); // uses remain: the caches stay
    EXPECT_TRUE(m_db.Connection()->IsConnected());
    EXPECT_EQ(m_db.Connection()->UseCount(), uses - 1);
    EXPECT_TRUE(m_db.ReleaseConnection(true, true));
    EXPECT_FALSE(m_db.Connection()->IsConnected());
    EXPECT_TRUE(m_db.Employees().isEmpty());
    // The next operation reconnects by itself.
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Ann")), 1);
}

// Ann's lookup fills the cache before Bob exists. A miss triggers one reload, so Bob is still
// found, and a name still missing after that reload gives -1.
TEST_P(FacadeTest, EmployeesAreFoundByNameWithOneReloadOnAMiss)
{
    AddEmployee(1, QStringLiteral("Ann"), QStringLiteral("ann"));
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Ann")), 1);
    AddEmployee(2, QStringLiteral("Bob"), QStringLiteral("Bob.Smith"));
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Bob")), 2);  // found after the one reload
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("bob")), -1); // full names compare exactly
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("All")), -1);
    EXPECT_EQ(m_db.FindEmpIdByName(QStringLiteral("bob.smith")), 2); // login names ignore case
    double factor = 0;
    // The factor comes from the HourRateFactor column. For an unknown id the call returns false
    // and sets the factor to 1.0 rather than leaving the previous 1.5.
    EXPECT_TRUE(m_db.GetEmpRateFactor(2, factor));
    EXPECT_DOUBLE_EQ(factor, 1.5);
    EXPECT_FALSE(m_db.GetEmpRateFactor(99, factor));
    EXPECT_DOUBLE_EQ(factor, 1.0);
}

// The typed text must be compared as a bound value. The quote-laden strings would match any row if
// they were pasted into the SQL, so every one of them must fail. The case check shows the
// comparison is exact.
TEST_P(FacadeTest, SignOnBindsThePassword)
{
    AddEmployee(1, QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("Secret"));
    AddEmployee(2, QStringLiteral("Bob"), QStringLiteral("bob"), QVariant());
    AddEmployee(3, QStringLiteral("Cy"), QStringLiteral("cy"), QString());
    EXPECT_TRUE(m_db.CheckUserPassword(1, QStringLiteral("Secret")));
    EXPECT_FALSE(m_db.CheckUserPassword(1, QStringLiteral("secret")));
    EXPECT_FALSE(m_db.CheckUserPassword(1, QString()));
    EXPECT_FALSE(m_db.CheckUserPassword(1, QStringLiteral("' OR '1'='1")));
    EXPECT_FALSE(m_db.CheckUserPassword(1, QStringLiteral("x' OR [Pwd] IS NOT NULL OR '1'='1")));
    EXPECT_TRUE(m_db.CheckUserPassword(2, QString())); // NULL password
    EXPECT_TRUE(m_db.CheckUserPassword(3, QString())); // empty password
    EXPECT_FALSE(m_db.CheckUserPassword(2, QStringLiteral("' OR '1'='1")));
    // None of these checks may raise a message box, wrong passwords included.
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0);

    // A password holding a quote must be stored and read back unchanged. Changing the password of
    // a missing employee returns false.
    ASSERT_TRUE(m_db.ChangePassword(2, QStringLiteral("n'ew")));
    EXPECT_TRUE(m_db.CheckUserPassword(2, QStringLiteral("n'ew")));
    EXPECT_FALSE(m_db.ChangePassword(99, QStringLiteral("x")));
}

TEST_P(FacadeTest, ATextNoDatabaseCanHoldIsRefusedInOneMessage)
{
    AddEmployee(1, QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("Secret"));
    // Ends in a lone high surrogate, so the text is not well-formed Unicode and cannot be sent to
    // either back end as it is.
    const QString broken = QStringLiteral("ab") + QChar(0xD83D);
    CRecordingMessages& messages = CRecordingMessages::Current();
    // A look-up finds nothing, and says why once.
    EXPECT_EQ(m_db.GetProjIdByName(broken), -1);
    // If the count is wrong, joining every recorded text into the failure output shows which boxes
    // appeared.
    ASSERT_EQ(messages.Count(), 1) << messages.Texts().join('|').toStdString();
    EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("The text holds half of a character")))
        << messages.Last().toStdString();
    // A refused password: one box, and the old one stays.
    messages.Clear();
    // The refused change returns false and raises exactly one box.
    EXPECT_FALSE(m_db.ChangePassword(1, broken));
    ASSERT_EQ(messages.Count(), 1) << messages.Texts().join('|').toStdString();
    EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("The text holds half of a character")))
        << messages.Last().toStdString();
    // The old password still works, so nothing was written.
    EXPECT_TRUE(m_db.CheckUserPassword(1, QStringLiteral("Secret")));
    // At sign-on such a password is simply wrong: the sign-on window's box is the only one.
    messages.Clear();
    // A password that cannot be stored cannot match either, so sign-on just fails quietly.
    EXPECT_FALSE(m_db.CheckUserPassword(1, broken));
    EXPECT_EQ(messages.Count(), 0) << messages.Texts().join('|').toStdString();
}

// Versions compare at two decimals. Against 2.2, the seeded 2.22 passes and 2.19 fails, while
// 2.199 passes. So 2.199 is rounded up to 2.20, not cut down to 2.19.
TEST_P(FacadeTest, TheVersionCheckComparesInHundredths)
{
    QString text;
    // The text returned is the database's version, not the required one.
    EXPECT_TRUE(m_db.CheckDbVersion(2.2, text, false)); // the seed carries 2.22
    EXPECT_EQ(text, QStringLiteral("2.22"));
    Exec(QStringLiteral("UPDATE ztlkpDbInfo SET dbVersion = 2.19"));
    EXPECT_FALSE(m_db.CheckDbVersion(2.2, text, false));
    Exec(QStringLiteral("UPDATE ztlkpDbInfo SET dbVersion = 2.199"));
    EXPECT_TRUE(m_db.CheckDbVersion(2.2, text, false));
    // An older active revision does not decide; the newest does.
    Exec(QStringLiteral("INSERT INTO ztlkpDbInfo (dbInfoDate, dbVersion, isActive) VALUES "
                        "('2001-01-01 00:00:00', 1.5, 1)"));
    // An extra active row with an older date and version 1.5 does not change the outcome, so the
    // newest active revision decides.
    EXPECT_TRUE(m_db.CheckDbVersion(2.2, text, false));

    // The cached version is used only when asked for and at least 2.0.
    {
        // The profile is written in its own block, so the store is gone before the checks below
        // run.
        CProfileStore profile;
        profile.setValue(QStringLiteral("Query/bMulti"), 1);
    }
    Exec(QStringLiteral("UPDATE ztlkpDbInfo SET dbVersion = 1.0"));
    // With true, the value kept from the passing check above is used, so the database's 1.0 is not
    // read and the check passes.
    EXPECT_TRUE(m_db.CheckDbVersion(2.2, text, true));
    // With false, 1.0 is read and fails. That 1.0 is now the known version, which the next call
    // refuses to rely on.
    EXPECT_FALSE(m_db.CheckDbVersion(2.2, text, false));
    EXPECT_FALSE(m_db.CheckDbVersion(2.2, text, true)); // 1.0 known now: read again
}

// Connect fills StartupInfo from the database: the seeded booking interval of 15, the company name
// and StartupFlag.
TEST_P(FacadeTest, StartUpInformationNamesTheCompanyOnBothBackEnds)
{
    CNameValueArray required;
    required.Add(QStringLiteral("qselStartUpInfo"), 2.2f);
    m_db.SetRequiredVersions(&required);
    m_db.StartupInfo().DbVersion = 2.2;
    ASSERT_TRUE(m_db.Connect());
    EXPECT_EQ(m_db.StartupInfo().BookingInterval, 15);
    // The captions of a database file name the company as well.
    EXPECT_EQ(m_db.StartupInfo().CompanyName, QStringLiteral("Our Company"));
    // No quick-start property: the long wait at start.
    EXPECT_EQ(m_db.StartupInfo().StartupFlag, 0);
    // Releasing between the two Connect calls makes the second one connect and read the startup
    // info afresh.
    m_db.Connection()->ReleaseConnection(false);

    // Adding the quick-start property with intValue 1 must raise StartupFlag to 1 on the next
    // Connect.
    Exec(QStringLiteral("INSERT INTO tblProperty (PropertyName, intValue) VALUES (?, 1)"),
         {QString::fromLatin1(kQuickStartProperty)});
    // Reset to defaults so the second Connect cannot pass on values left over from the first.
    m_db.StartupInfo() = CStartupInfo();
    ASSERT_TRUE(m_db.Connect());
    EXPECT_EQ(m_db.StartupInfo().StartupFlag, 1);
    m_db.Connection()->ReleaseConnection(false);
}

// GetPropertyInt returns true in both cases. The seeded requirePwd is 0, and a missing name gives
// the default 7. The name is bound, so text shaped like SQL names no property instead of matching
// every row.
TEST_P(FacadeTest, PropertiesAreReadBoundAndDefaulted)
{
    int value = 0;
    EXPECT_TRUE(m_db.GetPropertyInt(value, QStringLiteral("requirePwd"), 7));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(m_db.GetPropertyInt(value, QStringLiteral("' OR 1=1 --"), 7));
    EXPECT_EQ(value, 7);
    // Without the row, ReadMinBookingInterval still succeeds and falls back to 15 minutes. The
    // positional insert below puts it back as 6.
    Exec(QStringLiteral("DELETE FROM tblProperty WHERE PropertyName = 'minBookingInterval'"));
    int minutes = 0;
    EXPECT_TRUE(m_db.ReadMinBookingInterval(minutes));
    EXPECT_EQ(minutes, 15);
    Exec(QStringLiteral("INSERT INTO tblProperty VALUES ('minBookingInterval', 6)"));
    EXPECT_TRUE(m_db.ReadMinBookingInterval(minutes));
    EXPECT_EQ(minutes, 6);
}

// Project 5 has no default order, so its first order not done wins: order 2, skipping done order
// 1. In project 6 the flagged order X wins over Y.
TEST_P(FacadeTest, OrdersAndTasksFollowTheDefaultRules)
{
    Exec(QStringLiteral(
        "INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, IsDefault, IsDone, "
        "OrderHourRate) VALUES (1, 'DONE', 5, 0, 1, 10), (2, 'A', 5, 0, 0, 85.5), "
        "(3, 'B', 5, 0, 0, 90), (4, 'X', 6, 1, 0, 70), (5, 'Y', 6, 0, 0, 75)"));
    QString code;
    int id = -1;
    double rate = 0;
    ASSERT_TRUE(m_db.GetDefaultOrderOfProject(5, code, id, rate)); // no default: first not done
    EXPECT_EQ(id, 2);
    EXPECT_DOUBLE_EQ(rate, 85.5); // the fraction stays
    ASSERT_TRUE(m_db.GetDefaultOrderOfProject(6, code, id, rate));
    EXPECT_EQ(code, QStringLiteral("X"));
    // Order codes match ignoring case, within the given project only.
    EXPECT_EQ(m_db.GetOrderIdByCode(QStringLiteral("b"), 5), 3);
    EXPECT_TRUE(m_db.GetOrderCodeAndRate(5, 3, rate, code));
    // Order 3 belongs to project 5, so asking under project 6 fails and sets the rate to 0.
    EXPECT_FALSE(m_db.GetOrderCodeAndRate(6, 3, rate, code));
    EXPECT_DOUBLE_EQ(rate, 0);

    // Project 5 has one State 1 task and two State 2 tasks; project 6 has a single State 1 task.
    // Task 12 points at a work type id that the seed is expected not to hold.
    Exec(QStringLiteral(
        "INSERT INTO tblProjectTask (TaskID, Task, ProjID, State, DefaultWorkTypeID) VALUES "
        "(10, 'old', 5, 1, NULL), (11, 'active', 5, 2, 3), (12, 'later', 5, 2, 99), (13, 'x', 6, "
        "1, 1)"));
    int task = -1;
    QString name;
    // Project 5's default is the last task with State 2, which is 12. For project 6 the call with
    // false leaves task untouched, and only the call with true picks 13.
    m_db.GetDefaultTaskOfProject(5, task, name, false);
    EXPECT_EQ(task, 12); // the last active one
    task = -1;
    m_db.GetDefaultTaskOfProject(6, task, name, false);
    EXPECT_EQ(task, -1); // none qualifies: untouched
    m_db.GetDefaultTaskOfProject(6, task, name, true);
    EXPECT_EQ(task, 13);
    int workType = 0;
    // Task 11's DefaultWorkTypeID 3 resolves to the seeded name Meeting.
    ASSERT_TRUE(m_db.GetTaskWorkType(5, 11, name, workType));
    EXPECT_EQ(name, QStringLiteral("Meeting"));
    ASSERT_TRUE(m_db.GetTaskWorkType(5, 12, name, workType)); // unknown work type: the first
    EXPECT_EQ(workType, 1);
    // Task 11 belongs to project 5, so the lookup under project 6 fails.
    EXPECT_FALSE(m_db.GetTaskWorkType(6, 11, name, workType));
}

// LoadTasksOfProjects reads only the listed projects. A lookup for another project adds that
// project's tasks without dropping the rest, so the cache grows from 3 to 4. Lookups by id alone,
// or by name over all projects, read every project and reach all 5.
TEST_P(FacadeTest, TasksOfTheShownProjectsFirstOthersWhenAsked)
{
    Exec(QStringLiteral(
        "INSERT INTO tblProjectTask (TaskID, Task, ProjID, State) VALUES (10, 'a', 5, 2), (11, "
        "'b', 5, 2), (20, 'c', 6, 2), (30, 'same', 7, 2), (31, 'same', 8, 2)"));
    ASSERT_TRUE(m_db.LoadTasksOfProjects({5, 7}));
    QList<int> held;
    for (const CTaskEntry& t : m_db.Tasks())
        held << t.TaskID;
    EXPECT_EQ(held, (QList<int>{10, 11, 30}));
    // Another project's tasks come when that project is asked for.
    EXPECT_TRUE(m_db.IsTaskOfProject(20, 6));
    EXPECT_EQ(m_db.GetTaskNameForProject(20, 6), QStringLiteral("c"));
    EXPECT_EQ(m_db.Tasks().size(), 4);
    CTestItemList combo;
    int selected = -1;
    // Project 8's task has the same name as project 7's. The combo for project 8 shows that name
    // once, from project 8's own task.
    ASSERT_TRUE(m_db.FillTaskCombo(combo, selected, 8, true));
    EXPECT_EQ(combo.Texts(), QStringList{QStringLiteral("same")});
    // A lookup by id alone, or by name over every project, reads them all.
    EXPECT_EQ(m_db.GetTaskName(31), QStringLiteral("same"));
    // With two tasks named "same", the name lookup returns 30, the one in project 7.
    EXPECT_EQ(m_db.GetTaskIdByName(QStringLiteral("same")), 30);
    EXPECT_EQ(m_db.Tasks().size(), 5);
}

TEST_P(FacadeTest, OrdersOfTheShownProjectsFirstOthersWhenAsked)
{
    Exec(QStringLiteral(
        "INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, IsDefault, IsDone, "
        "OrderHourRate) VALUES (1, 'A', 5, 1, 0, 80), (2, 'B', 6, 0, 1, 81), (3, 'C', 6, 0, 0, "
        "82), (4, 'D', 7, 0, 0, 83), (5, 'E', 8, 0, 0, 84)"));
    ASSERT_TRUE(m_db.LoadOrdersOfProjects({5}));
    // Only project 5's single order is held after the load.
    EXPECT_EQ(m_db.Orders().size(), 1);
    // Each lookup answers as with every order read.
    QString code;
    int id = -1;
    double rate = 0;
    // Project 6 was not loaded. The lookup reads it, finds no default and picks order 3, skipping
    // done order 2.
    ASSERT_TRUE(m_db.GetDefaultOrderOfProject(6, code, id, rate));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(m_db.GetOrderIdByCode(QStringLiteral("d"), 7), 4);
    CTestItemList combo;
    // The combo for project 6 lists both its orders, the done order B included.
    m_db.FillOrderCombo(combo, 6, 2);
    EXPECT_EQ(combo.Texts(), (QStringList{"B", "C"}));
    // Projects 5, 6 and 7 are held now: orders 1 to 4.
    EXPECT_EQ(m_db.Orders().size(), 4);
    // By id alone: the order's project is read.
    EXPECT_EQ(m_db.GetOrderCode(5), QStringLiteral("E"));
    EXPECT_EQ(m_db.Orders().size(), 5);
    // An unknown id gives an empty code.
    EXPECT_EQ(m_db.GetOrderCode(99), QString());
    // An order added to a project read already is found after a miss.
    ASSERT_TRUE(m_db.LoadOrdersOfProjects({5, 6}));
    Exec(QStringLiteral("INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, IsDefault, "
                        "IsDone, OrderHourRate) VALUES (6, 'G', 5, 0, 0, 86)"));
    // The first call misses and rereads, and the next one finds the order. The size of 4 shows
    // that reread did not bring in projects 7 or 8.
    EXPECT_FALSE(m_db.GetOrderCodeAndRate(5, 6, rate, code));
    EXPECT_TRUE(m_db.GetOrderCodeAndRate(5, 6, rate, code));
    EXPECT_DOUBLE_EQ(rate, 86);
    EXPECT_EQ(m_db.Orders().size(), 4);
}

TEST_P(FacadeTest, AMissedOrderIsReadAgainOnlyOnce)
{
    Exec(QStringLiteral("INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, IsDefault, "
                        "IsDone, OrderHourRate) VALUES (1, 'A', 5, 1, 0, 80)"));
    double rate = 0;
    QString code;
    const CStatementCache& statements = m_db.Connection()->Statements();
    // No order yet: the list is read once, not twice.
    int prepares = statements.Prepares();
    // Id -1 matches no order. The first call loads project 5's list, and the miss must not trigger
    // a second read of it.
    EXPECT_FALSE(m_db.GetOrderCodeAndRate(5, -1, rate, code));
    EXPECT_EQ(m_db.Orders().size(), 1);
    // At most one new prepare: the list statement may be prepared here if it was not cached yet.
    EXPECT_LE(statements.Prepares() - prepares, 1);
    // An order added since is found on the call after the miss.
    Exec(QStringLiteral("INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, IsDefault, "
                        "IsDone, OrderHourRate) VALUES (2, 'B', 5, 0, 0, 90)"));
    prepares = statements.Prepares();
    // The miss rereads the list with the statement already held, so the second call sees order 2
    // at rate 90.
    EXPECT_FALSE(m_db.GetOrderCodeAndRate(5, 2, rate, code));
    EXPECT_TRUE(m_db.GetOrderCodeAndRate(5, 2, rate, code));
    EXPECT_DOUBLE_EQ(rate, 90);
    // The list's statement is not parsed again (the server prepares it on
    // its second run).
    EXPECT_EQ(statements.Prepares() - prepares, IsPostgres() ? 1 : 0);
}

TEST_P(FacadeTest, TheDayCacheLoadsOnceAndKeepsFractions)
{
    // Two rows on m_day and one on the next day, all for employee 4. The second row has TimeID 2
    // and starts at minute 600.
    Book(4, m_day, 540, 600, 1, 0.75);
    Book(4, m_day, 600, 660, 2, 1.0);
    Book(4, m_day.AddDays(1), 540, 600, 1);
    EXPECT_TRUE(m_db.LoadDayTimeSheets(m_day, 4));
    ASSERT_EQ(m_db.DayEntries().size(), 2);
    // HoursWorked keeps its fraction, 0.75, instead of being rounded.
    EXPECT_FLOAT_EQ(m_db.DayEntries().at(0).HoursWorked, 0.75f);
    EXPECT_TRUE(m_db.DayEntries().at(0).ObjectID.isNull());
    Book(4, m_day, 700, 710, 3);
    EXPECT_TRUE(m_db.LoadDayTimeSheets(m_day, 4)); // same key: not read again
    EXPECT_EQ(m_db.DayEntries().size(), 2);
    // Passing true makes the cache pick up the row booked since, which the reload with the same
    // key above skipped.
    EXPECT_TRUE(m_db.EnsureDayLoaded(4, m_day.Date(), true));
    EXPECT_EQ(m_db.DayEntries().size(), 3);
    // Asking for another day replaces the cache, leaving that day's single row.
    EXPECT_TRUE(m_db.EnsureDayLoaded(4, m_day.Date().addDays(1), false));
    EXPECT_EQ(m_db.DayEntries().size(), 1);
    EXPECT_FALSE(m_db.EnsureDayLoaded(5, m_day.Date(), false)); // a day without rows

    CTimeSheetEntry entry;
    EXPECT_TRUE(m_db.FindDayEntryForKey(entry, 2, 4, m_day)); // another day held: loads this one
    EXPECT_EQ(entry.StartTime.MinutesOfDay(), 600);
    EXPECT_FALSE(m_db.FindDayEntryForKey(entry, 9, 4, m_day));
    entry.Comment = QStringLiteral("changed");
    // Updating and then removing the entry with TimeID 2 both succeed, and the removal takes that
    // id out of the day cache.
    EXPECT_TRUE(m_db.UpdateDayEntry(true, entry));
    EXPECT_TRUE(m_db.RemoveDayEntry(2));
    EXPECT_FALSE(m_db.IsTimeIdInDayCache(2));
}

// With no rows the first TimeID is 1. After rows 1, 2 and 5, the next id is one past the last row,
// 5 + 1 = 6, and the gap at 3 is not reused.
TEST_P(FacadeTest, NextTimeIdFollowsTheLastRow)
{
    int timeId = 0;
    EXPECT_TRUE(m_db.GetTimeIdOfDay(timeId, 4, m_day));
    EXPECT_EQ(timeId, 1);
    Book(4, m_day, 0, 10, 1);
    Book(4, m_day, 10, 20, 2);
    Book(4, m_day, 20, 30, 5);
    EXPECT_TRUE(m_db.GetNextTimeId(m_day, 4, timeId));
    EXPECT_EQ(timeId, 6);
}

// One interval in minutes of the day, with the expected answers of the two clash rules: overlap
// for CheckTimeOverlap and found for FindOverlappingEntry.
struct ClashCase {
    int start, stop;
    bool overlap, found;
};

TEST_P(FacadeTest, BothClashRules)
{
    // Intervals that only touch do not clash. 540-600 against 600-660 shares just the point 600,
    // and likewise at 660.
    Book(4, m_day, 600, 660, 1); // 10:00-11:00
    const ClashCase cases[] = {
        {540, 600, false, false}, // ends where the row starts
        {660, 720, false, false}, // starts where it ends
        {540, 660, true, true},   // encloses it
        {600, 630, true, true},   // inside, same start
        {630, 700, true, true},   // over its end
        {540, 610, true, true},   // over its start
        {610, 620, true, true},   // inside
    };
    for (const ClashCase& c : cases) {
        // Labels any failure with the case's interval, for example 540-600.
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.start).arg(c.stop).toStdString());
        EXPECT_EQ(m_db.CheckTimeOverlap(m_day, 4, c.start, c.stop, -1), c.overlap);
        int stop = -1;
        EXPECT_EQ(m_db.FindOverlappingEntry(nullptr, m_day, 4, c.start, c.stop, stop, -1, 0),
                  c.found);
    }
    // An edited block never clashes with itself.
    EXPECT_FALSE(m_db.CheckTimeOverlap(m_day, 4, 590, 670, 1));
    int stop = -1;
    EXPECT_FALSE(m_db.FindOverlappingEntry(nullptr, m_day, 4, 590, 670, stop, 1, 0));
    // With the last argument 1 the same search reports the row and sets stop to its end, 660.
    EXPECT_TRUE(m_db.FindOverlappingEntry(nullptr, m_day, 4, 590, 670, stop, 1, 1));
    EXPECT_EQ(stop, 660);
}

TEST_P(FacadeTest, FillersListWhatTheCachesHold)
{
    AddEmployee(1, QStringLiteral("Ann A"), QStringLiteral("ann"), QVariant(), 1);
    AddEmployee(2, QStringLiteral("Bob B"), QStringLiteral("bob"), QVariant(), 1);
    AddEmployee(3, QStringLiteral("Cy C"), QStringLiteral("cy"), QVariant(), 2);
    AddEmployee(4, QStringLiteral("Old O"), QStringLiteral("old"), QVariant(), 1, 0);
    CTestItemList combo;
    // Department 1 lists only its current employees after the leading Any entry, whose item data
    // is -2. Old O is left out because IsCurrent is 0. For the text bobb the call returns 2, the
    // index of Bob B.
    EXPECT_EQ(m_db.FillEmployeeCombo(combo, QStringLiteral("bobb"), 1, QStringLiteral("Any")), 2);
    EXPECT_EQ(combo.Texts(), (QStringList{"Any", "Ann A", "Bob B"}));
    EXPECT_EQ(combo.ItemData(0), -2);
    EXPECT_EQ(m_db.FillEmployeeCombo(combo, QStringLiteral("Cy C"), -1),
              0); // the named one's department
    EXPECT_EQ(combo.Texts(), QStringList{"Cy C"});

    Exec(QStringLiteral("INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck) VALUES (7, "
                        "'Beta', 0), (8, 'Alpha', 0)"));
    // Projects are listed by name, Alpha before Beta. The call returns 1, Beta's index, and the
    // item data carries the ProjID.
    EXPECT_EQ(m_db.FillProjectCombo(combo, 1, QStringLiteral("Beta"), false), 1);
    EXPECT_EQ(combo.Texts(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(combo.ItemData(1), 7);

    EXPECT_EQ(m_db.FillCommentTypes(combo, QString(), true), 1); // "ToDo", after "All"
    EXPECT_EQ(combo.ItemText(1), QStringLiteral("ToDo"));
    EXPECT_EQ(m_db.FillCommentTypes(combo, QStringLiteral("info"), false), 3);
    EXPECT_EQ(m_db.FillStatusCombo(combo, 2, 12), 4);
    // A combo marked invalid makes the filler return -1.
    combo.valid = false;
    EXPECT_EQ(m_db.FillCommentTypes(combo, QString(), true), -1);
}

TEST_P(FacadeTest, NamesAreListedAsTheDesktopSortsThem)
{
    // Under German, as the desktop sorts: not by the bytes (Ärger and
    // Öl-Hafen after Zebra) nor as either back end orders them.
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    const QStringList names = {"Zebra", "Ärger", "General", "Öl-Hafen", "apfel"};
    // The order expected from every filler below: case and umlauts are folded, so apfel comes
    // first and Ärger follows it.
    const QStringList sorted = {"apfel", "Ärger", "General", "Öl-Hafen", "Zebra"};
    for (int i = 0; i < names.size(); ++i) {
        // Each name becomes an employee, a project, a company and a business type, with distinct
        // ids and logins.
        AddEmployee(10 + i, names.at(i), QStringLiteral("login%1").arg(i));
        Exec(QStringLiteral(
                 "INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck) VALUES (?, ?, 0)"),
             {20 + i, names.at(i)});
        Exec(QStringLiteral("INSERT INTO tblAddrCompany (CompanyID, CompanyName) VALUES (?, ?)"),
             {30 + i, names.at(i)});
        Exec(QStringLiteral("INSERT INTO tlkpAddrBusinessType (BusinessType) VALUES (?)"),
             {names.at(i)});
    }
    // Ours, in the order the list has them.
    const auto ours = [&names](const QStringList& texts) {
        QStringList found;
        for (const QString& text : texts)
            if (names.contains(text))
                found << text;
        return found;
    };
    CTestItemList combo;
    m_db.FillEmployeeCombo(combo, QString(), 1);
    EXPECT_EQ(ours(combo.Texts()), sorted) << "employees";
    m_db.FillProjectCombo(combo, 10, QString(), true);
    EXPECT_EQ(ours(combo.Texts()), sorted) << "projects";
    QList<CProjectEntry> projects;
    ASSERT_TRUE(m_db.LoadProjects(projects, 10));
    QStringList texts;
    for (const CProjectEntry& p : projects)
        texts << p.ProjName;
    EXPECT_EQ(ours(texts), sorted) << "an employee's projects";
    int companyId = -1;
    // With -1 the companies are listed in the combo. Only their order is checked.
    m_db.GetProjectCompany(combo, companyId, -1);
    EXPECT_EQ(ours(combo.Texts()), sorted) << "companies";
    m_db.FillBusinessTypeCombo(combo, -1);
    EXPECT_EQ(ours(combo.Texts()), sorted) << "business types";
    QList<int> indexes;
    // The business-type list filler must sort the same way as the combo filler above.
    m_db.FillBusinessTypeList(combo, {}, indexes);
    EXPECT_EQ(ours(combo.Texts()), sorted) << "business types";
}

TEST_P(FacadeTest, CompaniesAndTheirBusinessTypes)
{
    Exec(QStringLiteral(
        "INSERT INTO tblAddrCompany (CompanyID, CompanyName) VALUES (5, 'O''Neil & Sons')"));
    // The stored name holds a doubled quote in SQL, and the lookup finds it by a lower-case
    // spelling.
    EXPECT_EQ(m_db.GetCompanyIdByName(QStringLiteral("o'neil & sons")), 5);
    QString name;
    EXPECT_TRUE(m_db.GetCompanyNameById(5, name));
    EXPECT_EQ(name, QStringLiteral("O'Neil & Sons"));
    // The detail set is bound to the facade's connection before GetCompanyById fills it.
    CCompanyDetailSet detail(m_db.Connection());
    EXPECT_TRUE(m_db.GetCompanyById(5, detail));
    EXPECT_EQ(detail.m_Company_Name, QStringLiteral("O'Neil & Sons"));

    QStringList ids;
    // A company without business types still returns true, with an empty list.
    EXPECT_TRUE(m_db.GetCompanyBusinessTypes(5, ids));
    EXPECT_TRUE(ids.isEmpty());
    Exec(QStringLiteral(
        "INSERT INTO tblAddrBusinessType (CompanyID, BusinessTypeID) VALUES (5, 1), (5, 3)"));
    EXPECT_TRUE(m_db.GetCompanyBusinessTypes(5, ids));
    EXPECT_EQ(ids.size(), 2);
    // The setup company is the seeded Our Company.
    EXPECT_TRUE(m_db.GetSetupCompany(name));
    EXPECT_EQ(name, QStringLiteral("Our Company"));
}

TEST_P(FacadeTest, ChangeRequestActionsAndTeams)
{
    AddEmployee(1, QStringLiteral("Ann"), QStringLiteral("ann"));
    AddEmployee(2, QStringLiteral("Bob"), QStringLiteral("bob"));
    Exec(QStringLiteral("INSERT INTO tblChgReq (ChgReqID, Item) VALUES (9, 'x')"));
    Exec(QStringLiteral("INSERT INTO tblChgReqTeam (ChgReqID, EmpID) VALUES (9, 1), (9, 2)"));
    QStringList actions;
    // An empty action list is success and raises no box.
    EXPECT_TRUE(m_db.FillChgReqActions(9, actions));
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0);
    // The action text with quotes must come back unchanged.
    EXPECT_TRUE(m_db.AddChgReqAction(9, QStringLiteral("booked 'time'"), 1));
    EXPECT_TRUE(m_db.FillChgReqActions(9, actions));
    EXPECT_EQ(actions, QStringList{QStringLiteral("booked 'time'")});
    // The stored action's StatusID is read straight from the table.
    EXPECT_EQ(Query(QStringLiteral("SELECT StatusID FROM tblChgReqAction")).Value(0, 0).toInt(), 6);
    QString team;
    // Team members' names are joined with a comma and a space.
    EXPECT_TRUE(m_db.FillChgReqTeam(9, team));
    EXPECT_EQ(team, QStringLiteral("Ann, Bob"));
}

TEST_P(FacadeTest, AdHocSqlKeepsItsLiteralsAndCounts)
{
    QStringList out;
    QList<int> counts;
    // Two statements in one text. Each row's columns are appended in order, NULL as an empty
    // string, with literal case kept; counts holds one entry per statement, 1 and 1 here.
    ASSERT_TRUE(m_db.AddStrings(QStringLiteral("SELECT 'MiXeD' AS a, NULL AS b; SELECT 1"), out,
                                true, counts));
    EXPECT_EQ(out, (QStringList{"MiXeD", "", "1"}));
    EXPECT_EQ(counts, (QList<int>{1, 1}));
    Book(1, m_day, 0, 10, 1);
    // The single booked row is moved to project 0 for the counts below, which expect 1 under -1
    // and 0 and none under 3.
    Exec(QStringLiteral("UPDATE tblTimeSheet SET ProjID = 0"));
    int count = -1;
    EXPECT_EQ(m_db.CountTimeSheets(count, -1), 1);
    EXPECT_EQ(m_db.CountTimeSheets(count, 0), 1);
    EXPECT_EQ(m_db.CountTimeSheets(count, 3), 0);

    CMyAdoRecordSet* rs = nullptr;
    // ExecuteQuery allocates the record set, and the caller deletes it below.
    ASSERT_TRUE(m_db.ExecuteQuery(QStringLiteral("SELECT EmpID, Comment FROM tblTimeSheet"), rs));
    QStringList texts;
    int rows = 0;
    // Two columns, at most 100 rows. One row is read.
    m_db.RecordsetToStringArray(rs, texts, rows, 2, 100);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(texts, (QStringList{"1", " "})); // NULL gives one blank
    delete rs;
    rs = nullptr;
    // A failing query leaves rs null and raises no box.
    EXPECT_FALSE(m_db.ExecuteQuery(QStringLiteral("SELECT nothing FROM nowhere"), rs));
    EXPECT_EQ(rs, nullptr);
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0);
}

namespace {

// Records each requested view as kind/text/row count. It always returns its own member object, so
// a view handed out lives as long as this recorder.
class CRecordingViews : public ISearchViewFactory {
public:
    QObject* CreateSearchView(const QString& kind, const QString& text, CMyAdoRecordSet* rows,
                              QObject*) override
    {
        made << kind + QLatin1Char('/') + text + QLatin1Char('/') +
                    QString::number(rows->RecordCount());
        return &m_view;
    }
    QStringList made;

private:
    QObject m_view;
};

class CChooser : public IFileChooserHook {
public:
    // Records title, start and filters in that order and returns the canned answer. An empty
    // answer makes BrowseForFile return false below.
    QString OpenFile(const QString& title, const QString& start, const QString& filters) override
    {
        asked << title << start << filters;
        return answer;
    }
    QStringList asked;
    QString answer;
};

} // namespace

TEST_P(FacadeTest, SearchesOpenAViewOfTheirRows)
{
    CRecordingViews views;
    m_db.SetSearchViewFactory(&views);
    QList<CMyAdoRecordSet*> recordsets;
    QList<QObject*> made;
    QString message;
    // One Design row: one view is made through the factory, and its record set is handed back for
    // the test to delete.
    ASSERT_TRUE(m_db.RunQueryToList(
        QStringLiteral("SELECT * FROM tlkpWorkType WHERE WorkType = 'Design'"), message,
        QStringLiteral("kind"), QStringLiteral("Design"), recordsets, made));
    EXPECT_TRUE(message.isEmpty());
    ASSERT_EQ(recordsets.size(), 1);
    EXPECT_EQ(views.made, QStringList{QStringLiteral("kind/Design/1")});
    EXPECT_EQ(made.size(), 1);
    qDeleteAll(recordsets);
    recordsets.clear();
    // No rows is still success, with the message No Records and no record set.
    EXPECT_TRUE(m_db.RunQueryToList(QStringLiteral("SELECT * FROM tlkpWorkType WHERE 1 = 0"),
                                    message, QString(), QString(), recordsets, made));
    EXPECT_EQ(message, QStringLiteral("No Records"));
    EXPECT_TRUE(recordsets.isEmpty());
    // A missing table fails and fills message with the error.
    EXPECT_FALSE(m_db.RunQueryToList(QStringLiteral("SELECT * FROM nowhere"), message, QString(),
                                     QString(), recordsets, made));
    EXPECT_FALSE(message.isEmpty());
    // Cleared because views is local and would dangle after the test.
    m_db.SetSearchViewFactory(nullptr);
}

TEST_P(FacadeTest, FilesAreChosenThroughTheHook)
{
    CChooser chooser;
    SetFileChooserHook(&chooser);
    QString folder;
    QString file;
    EXPECT_FALSE(m_db.BrowseForFile(folder, file, QStringLiteral("Pick"), QStringLiteral("a.htm"),
                                    QStringLiteral("Web pages"), QStringLiteral("*.htm")));
    // The filter string is built from the description and pattern, with an All Files entry
    // appended.
    EXPECT_EQ(chooser.asked.value(2), QStringLiteral("Web pages (*.htm);;All Files (*)"));
    chooser.answer = TestEnv::TestDir() + QStringLiteral("/help/page.htm");
    EXPECT_TRUE(m_db.BrowseForFile(folder, file, QStringLiteral("Pick"), QStringLiteral("a.htm"),
                                   QStringLiteral("Web pages"), QStringLiteral("*.htm")));
    EXPECT_EQ(file, QStringLiteral("page.htm"));
    // The chosen path is split into file name and folder, and the folder keeps its trailing slash.
    EXPECT_EQ(folder, TestEnv::TestDir() + QStringLiteral("/help/"));
    // Cleared because chooser is local.
    SetFileChooserHook(nullptr);
}

// Runs every FacadeTest case above once per back end parameter.
KELVANE_INSTANTIATE_BACKENDS(FacadeTest);

TEST(FacadeTexts, TimesOfDay)
{
    // Minutes print as hh:mm with a trailing space, so 75 gives 01:15. 1440 stays 24:00, while
    // 1441 wraps to 00:00.
    EXPECT_EQ(CDBClass::FormatTimeOfDay(75), QStringLiteral("01:15 "));
    EXPECT_EQ(CDBClass::FormatTimeOfDay(1441), QStringLiteral("00:00 "));
    EXPECT_EQ(CDBClass::FormatTimeOfDay(1440), QStringLiteral("24:00 "));
    CDBClass db;
    db.SetDisplayedDay(QDate(2026, 2, 28));
    CDateTime t;
    // Minute 1440 maps to 23:59 of the displayed day, not to 00:00 of the next one.
    db.MinutesToDateTime(t, 1440);
    EXPECT_EQ(t, CDateTime(2026, 2, 28, 23, 59));
    db.MinutesToDateTime(t, 0);
    EXPECT_EQ(t, CDateTime(2026, 2, 28));
    // Each single quote is doubled: a'b'' becomes a''b''''.
    EXPECT_EQ(CDBClass::QuoteSql(QStringLiteral("a'b''")), QStringLiteral("a''b''''"));
    EXPECT_EQ(CDBClass::VariantToString(0.5), QStringLiteral("0.5"));
    // Date-times print as year-month-day and hours:minutes:seconds, zero-padded.
    EXPECT_EQ(CDBClass::VariantToString(QVariant::fromValue(CDateTime(2026, 1, 2, 3, 4))),
              QStringLiteral("2026-01-02 03:04:00"));
}
