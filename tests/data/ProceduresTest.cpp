/*
 * Checks the server's time-sheet stored procedures on PostgreSQL against the record classes
 * writing the same entries into a SQLite file. Tests build entries with Entry and run them through
 * Call. Where both paths are compared, FillRecord puts the same entry on a CTimeSheetSet and Row
 * reads each side back. A procedure answers in row 0: column 0 is a new key or a count, and column
 * 1 is a status that is 0 on success. Tests booking against task 7 call AddTasks first.
 */
#include "data/Schema.h"
#include "data/SqlExecutor.h"
#include "data/records/TimeSheetSet.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"

// The server's stored procedures, and the same writes through the record
// classes on a database file: the rows must come out the same.
class ProceduresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a configured server the fixture skips, unless the run requires the server, in
        // which case it fails; both macros return from SetUp, so nothing below runs.
        if (!TestDatabases::PostgresConfigured()) {
            if (TestDatabases::PostgresRequired())
                FAIL() << "the test PostgreSQL server is required but not configured";
            GTEST_SKIP() << "no test PostgreSQL server (KELVANE_TEST_PG)";
        }
        // Each side gets its own connection and the schema is created on both before any test body
        // runs.
        m_pg.UseConnectionString(TestDatabases::NewPostgresDatabase(QStringLiteral("procedures")));
        m_file.UseConnectionString(TestDatabases::NewSqliteDatabase(TestEnv::TestDir()));
        ASSERT_TRUE(m_pg.Connect(false));
        ASSERT_TRUE(m_file.Connect(false));
        QString error;
        ASSERT_TRUE(CSchema::Create(m_pg, &error)) << error.toStdString();
        ASSERT_TRUE(CSchema::Create(m_file, &error)) << error.toStdString();
    }
    // The task the entries name, the project's own, and another's.
    void AddTasks()
    {
        // Task 7 is in project 5, the project every Entry books to, and task 8 is in project 6, so
        // it is the other project's task that later gets status 4.
        ASSERT_TRUE(CSqlExecutor::RunNative(
            m_pg,
            QStringLiteral("INSERT INTO tblProjectTask (TaskID, ProjID, Task, State) VALUES "
                           "(7, 5, 'Seven', 2), (8, 6, 'Eight', 2)"),
            {}, nullptr, nullptr));
    }
    void TearDown() override
    {
        m_pg.ReleaseConnection(true);
        m_file.ReleaseConnection(true);
    }

    // EmpID, ProjID, OrderID, WorkDate, StartTime, StopTime, HoursWorked, TaskID, Comment,
    // InvCost, WorkTypeID, TimeID, InvID, ObjectTypeID, ObjectID, and no write mark
    static QVariantList Entry(int timeId, int start, int stop, const QString& comment)
    {
        // All times fall on one day and are counted in minutes after midnight: Entry(3, 540, 600,
        // ...) runs 09:00 to 10:00, with HoursWorked (600 - 540) / 60.0 = 1.0.
        const CDateTime day(2026, 12, 8);
        // Index 12 (InvID) stays null; index 15 is the write mark and 16 the bound below which
        // stored marks go, both null unless a test sets them.
        return {4,
                5,
                6,
                QVariant::fromValue(day),
                QVariant::fromValue(day.AddSecs(start * 60)),
                QVariant::fromValue(day.AddSecs(stop * 60)),
                (stop - start) / 60.0,
                7,
                comment,
                12.3456,
                2,
                timeId,
                QVariant(),
                40,
                99,
                QVariant(),
                QVariant()};
    }
    // Builds the dialect's call with one placeholder per argument; EXPECT_TRUE rather than ASSERT
    // reports a failing call with the database's message and still returns r.
    CQueryResult Call(const QString& name, const QVariantList& args)
    {
        CQueryResult r;
        CDbError error;
        EXPECT_TRUE(CSqlExecutor::RunNative(
            m_pg, m_pg.Dialect().ProcedureCall(name, static_cast<int>(args.size())), args, &r,
            &error))
            << error.description.toStdString();
        return r;
    }
    static void FillRecord(CTimeSheetSet& set, const QVariantList& e)
    {
        // Entry index n lands in descriptor n + 1, which is why Row starts at column 1.
        set.m_EmpID = e[0].toInt();
        set.m_ProjID = e[1].toInt();
        set.m_OrderID = e[2].toInt();
        set.m_WorkDate = e[3].value<CDateTime>();
        set.m_StartTime = e[4].value<CDateTime>();
        set.m_StopTime = e[5].value<CDateTime>();
        set.m_HoursWorked = e[6].toFloat();
        set.m_TaskID = e[7].toInt();
        set.m_Comment = e[8].toString();
        set.m_InvCost = e[9].toDouble();
        set.m_WorkTypeID = e[10].toInt();
        set.m_TimeID = e[11].toInt();
        // Descriptor 13 is InvID, entry index 12, which Entry leaves null; the null status stands
        // for it instead of the 0 put in m_InvID.
        set.Descriptor(13).status = adFldNull; // InvID
        set.m_InvID = 0;
        set.m_ObjectTypeID = e[13].toInt();
        set.m_ObjectID = e[14].toInt();
    }
    static QVariantList Row(CDBConnection& conn, int timeId)
    {
        CTimeSheetSet set(&conn);
        // Both sides are found by TimeID, which each takes from the same entry.
        EXPECT_TRUE(set.OpenTableWithQuery(nullptr, QStringLiteral("[TimeID] = %1").arg(timeId),
                                           QString()));
        QVariantList values;
        // Column 0 is not filled from an entry, so the comparison starts at 1.
        for (int i = 1; i < set.ColumnCount(); ++i)
            values << set.BufferValue(i);
        return values;
    }

    CDBConnection m_pg;
    CDBConnection m_file;
};

TEST_F(ProceduresTest, InsertAndUpdateGiveTheRowsOfTheRecordPath)
{
    AddTasks();
    // An apostrophe, double quotes, a non-ASCII dash and a percent sign must all survive both
    // paths for the rows to match.
    const QVariantList first = Entry(3, 540, 600, QStringLiteral("It's \"done\" — 50%"));
    const CQueryResult inserted = Call(QStringLiteral("sp_TimeSheetInsert"), first);
    ASSERT_EQ(inserted.rows, 1);
    EXPECT_GT(inserted.Value(0, 0).toInt(), 0); // the new TimesheetID
    EXPECT_EQ(inserted.Value(0, 1).toInt(), 0);

    CTimeSheetSet set(&m_file);
    // The buffers are reset before filling, and CheckAddNew inserts the filled record into the
    // file database.
    set.ClearFields();
    set.ClearStatus();
    FillRecord(set, first);
    ASSERT_TRUE(set.Recordset()->CheckAddNew());
    EXPECT_EQ(Row(m_pg, 3), Row(m_file, 3));

    // Same TimeID 3, now 08:00 to 10:15, so the times, the (615 - 480) / 60.0 = 2.25 hours and the
    // comment all change on both sides.
    const QVariantList changed = Entry(3, 480, 615, QStringLiteral("changed"));
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetUpdate"), changed).Value(0, 1).toInt(), 0);
    CTimeSheetSet update(&m_file);
    ASSERT_TRUE(update.OpenTableWithQuery(nullptr, QStringLiteral("[TimeID] = 3"), QString()));
    FillRecord(update, changed);
    ASSERT_TRUE(update.Update());
    EXPECT_EQ(Row(m_pg, 3), Row(m_file, 3));
}

TEST_F(ProceduresTest, OverlapsDuplicatesAndVanishedRowsAreRefused)
{
    AddTasks();
    // Block TimeID 1, 09:00 to 10:00, is what the later calls test against. The checks below give
    // the statuses: 1 for an overlap, 2 for a TimeID already used, 3 for no such row, 4 for a task
    // that is not the project's.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetInsert"), Entry(1, 540, 600, QString()))
                  .Value(0, 1)
                  .toInt(),
              0);
    // Adjacent blocks are fine; an overlapping or enclosing one is refused.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetInsert"), Entry(2, 600, 660, QString()))
                  .Value(0, 1)
                  .toInt(),
              0);
    // 09:50 to 10:10 reaches into both blocks; the refusal also carries a message in column 2.
    const CQueryResult overlap =
        Call(QStringLiteral("sp_TimeSheetInsert"), Entry(3, 590, 610, QString()));
    EXPECT_EQ(overlap.Value(0, 1).toInt(), 1);
    EXPECT_FALSE(overlap.Value(0, 2).toString().isEmpty());
    // 08:20 to 11:40 encloses both blocks without crossing only one edge, and is refused all the
    // same.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetInsert"), Entry(3, 500, 700, QString()))
                  .Value(0, 1)
                  .toInt(),
              1);
    // 11:40 to 12:00 touches no block, so status 2 comes only from TimeID 1 being taken.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetInsert"), Entry(1, 700, 720, QString()))
                  .Value(0, 1)
                  .toInt(),
              2);
    // An update may overlap its own old times, not another block's.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetUpdate"), Entry(1, 530, 590, QString()))
                  .Value(0, 1)
                  .toInt(),
              0);
    // 08:50 to 10:10 runs ten minutes into block 2's 10:00 to 11:00.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetUpdate"), Entry(1, 530, 610, QString()))
                  .Value(0, 1)
                  .toInt(),
              1);
    // TimeID 9 was never inserted, so the update finds no row.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetUpdate"), Entry(9, 800, 810, QString()))
                  .Value(0, 1)
                  .toInt(),
              3);
    // Row index 4 is StartTime; only the accepted update to 530 minutes, 08:50, changed it.
    EXPECT_EQ(Row(m_pg, 1).at(4), QVariant::fromValue(CDateTime(2026, 12, 8, 8, 50)));

    // A task that is not the project's (deleted, or another's) gets no
    // booking; an update that keeps the row's task is not asked about it.
    QVariantList elsewhere = Entry(4, 800, 810, QString());
    // Task 8 belongs to project 6 while the entry books project 5.
    elsewhere[7] = 8;
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetInsert"), elsewhere).Value(0, 1).toInt(), 4);
    // As an update of row 1 this changes the row's task from 7 to 8, and that change is checked
    // too.
    elsewhere[11] = 1;
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetUpdate"), elsewhere).Value(0, 1).toInt(), 4);
    ASSERT_TRUE(CSqlExecutor::RunNative(
        m_pg, QStringLiteral("DELETE FROM tblProjectTask WHERE TaskID = 7"), {}, nullptr, nullptr));
    // Task 7 is now deleted, yet an update keeping the row's task 7 passes, while the insert below
    // naming it gets 4.
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetUpdate"), Entry(1, 530, 580, QString()))
                  .Value(0, 1)
                  .toInt(),
              0);
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetInsert"), Entry(5, 800, 810, QString()))
                  .Value(0, 1)
                  .toInt(),
              4);
}

// The write's mark goes in with the row it made, and marks below the bound
// given go: a write whose answer is lost is known by it.
TEST_F(ProceduresTest, AWriteStoresItsMarkWithTheKeyItMade)
{
    AddTasks();
    QVariantList first = Entry(1, 540, 600, QString());
    // The first insert stores mark 4e12 with its key. The second stores 5e12 and passes bound
    // 4.5e12, which removes 4e12. The refused third stores nothing, so one mark remains.
    first[15] = Q_INT64_C(4000000000000);
    const int key = Call(QStringLiteral("sp_TimeSheetInsert"), first).Value(0, 0).toInt();
    QVariantList second = Entry(2, 600, 660, QString());
    second[15] = Q_INT64_C(5000000000000);
    second[16] = Q_INT64_C(4500000000000);
    const int other = Call(QStringLiteral("sp_TimeSheetInsert"), second).Value(0, 0).toInt();
    QVariantList refused = Entry(3, 590, 610, QString());
    refused[15] = Q_INT64_C(6000000000000);
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetInsert"), refused).Value(0, 1).toInt(), 1);
    CQueryResult marks;
    ASSERT_TRUE(CSqlExecutor::RunNative(
        m_pg, QStringLiteral("SELECT Mark, MadeKey FROM tblWriteMark ORDER BY Mark"), {}, &marks,
        nullptr));
    ASSERT_EQ(marks.rows, 1);
    EXPECT_EQ(marks.Int(0, 0), Q_INT64_C(5000000000000));
    EXPECT_EQ(marks.Int(0, 1), other);
    EXPECT_NE(key, other);
    QVariantList moved = Entry(1, 540, 590, QString());
    // An update's mark records the key of the row it changed, here the first insert's key.
    moved[15] = Q_INT64_C(7000000000000);
    EXPECT_EQ(Call(QStringLiteral("sp_TimeSheetUpdate"), moved).Value(0, 1).toInt(), 0);
    ASSERT_TRUE(CSqlExecutor::RunNative(
        m_pg, QStringLiteral("SELECT MadeKey FROM tblWriteMark WHERE Mark = 7000000000000"), {},
        &marks, nullptr));
    ASSERT_EQ(marks.rows, 1);
    EXPECT_EQ(marks.Int(0, 0), key);
}

TEST_F(ProceduresTest, DeleteAndProjectTotals)
{
    CDbError error;
    // Task 7 and task 8 (3 hours) are in project 5, and task 9 (4 hours) is in project 6; the
    // rebuild must replace the stored hours from the time sheets.
    ASSERT_TRUE(CSqlExecutor::RunNative(
        m_pg,
        QStringLiteral("INSERT INTO tblProjectTask (TaskID, ProjID, ActHours) VALUES "
                       "(7, 5, 0), (8, 5, 3), (9, 6, 4)"),
        {}, nullptr, &error));
    // Both entries book task 7: 1.0 plus (690 - 600) / 60.0 = 1.5 hours, summed to 2.5.
    Call(QStringLiteral("sp_TimeSheetInsert"), Entry(1, 540, 600, QString()));
    Call(QStringLiteral("sp_TimeSheetInsert"), Entry(2, 600, 690, QString()));
    // The counts match the tasks in scope: 2 in project 5, and 3 with a null project.
    EXPECT_EQ(Call(QStringLiteral("up_adminBuildProjectTotals"), {5}).Value(0, 0).toInt(), 2);
    CQueryResult r;
    ASSERT_TRUE(CSqlExecutor::RunNative(
        m_pg, QStringLiteral("SELECT TaskID, ActHours FROM tblProjectTask ORDER BY TaskID"), {}, &r,
        nullptr));
    EXPECT_DOUBLE_EQ(r.Value(0, 1).toDouble(), 2.5);
    // Task 8 had 3 hours but no time sheets, so its total drops to 0.
    EXPECT_DOUBLE_EQ(r.Value(1, 1).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(r.Value(2, 1).toDouble(), 4.0); // another project: untouched
    EXPECT_EQ(Call(QStringLiteral("up_adminBuildProjectTotals"), {QVariant()}).Value(0, 0).toInt(),
              3);

    // 00:00 to 00:10 is clear of the earlier bookings, so the insert succeeds and yields a key to
    // delete.
    const int id =
        Call(QStringLiteral("sp_TimeSheetInsert"), Entry(5, 0, 10, QString())).Value(0, 0).toInt();
    // The count of rows removed is 1 the first time and 0 once the row is gone.
    EXPECT_EQ(Call(QStringLiteral("sp_TimesheetDelete"), {id}).Value(0, 0).toInt(), 1);
    EXPECT_EQ(Call(QStringLiteral("sp_TimesheetDelete"), {id}).Value(0, 0).toInt(), 0);
}

TEST_F(ProceduresTest, TheOrdersOfTheProjectsAnEmployeeMayBook)
{
    CDbError error;
    // Project 1 has team check off and project 2 has it on; employee 2 is in project 2's team and
    // employee 1 is in none, and each project has one order.
    ASSERT_TRUE(CSqlExecutor::RunScript(
        m_pg,
        QStringLiteral(
            "INSERT INTO tblFinEmployee (EmpID, EmpFullName) VALUES (1, 'A'), (2, 'B');"
            "INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck) VALUES (1, 'open', 0), (2, "
            "'team', 1);"
            "INSERT INTO tblProjectTeam VALUES (2, 2);"
            "INSERT INTO tblProjectOrderBook (OrderCode, ProjID, IsDefault, OrderHourRate) VALUES "
            "('O1', 1, 1, 85.5), ('O2', 2, 0, 90)"),
        &error))
        << error.description.toStdString();
    // Employee 1 sees only the open project's O1; employee 2 also gets O2 through the team.
    EXPECT_EQ(Call(QStringLiteral("sp_projectTaskOrdersGetByEmpID"), {1}).rows, 1);
    const CQueryResult both = Call(QStringLiteral("sp_projectTaskOrdersGetByEmpID"), {2});
    ASSERT_EQ(both.rows, 2);
    // O1 comes first, with 1 in column 2 as IsDefault was given, and its 85.5 rate in column 3.
    EXPECT_EQ(both.Value(0, 0).toString(), QStringLiteral("O1"));
    EXPECT_EQ(both.Value(0, 2).toInt(), 1);
    EXPECT_DOUBLE_EQ(both.Value(0, 3).toDouble(), 85.5);
}
