/*
 * Tests the project calls of the database facade: rebuilding the hours totals of tasks and
 * projects, listing a project's members with their hours, and setting a task's state or deleting
 * it. SetUp seeds employees, two projects, their teams, tasks and time-sheet bookings. The stored
 * hours start at 99 so that any total the rebuild does not write is easy to spot. One test uses
 * CBetweenStatements to run a write from another connection after each statement of the rebuild in
 * turn. It checks that the rebuild still succeeds, that the project total equals the sum of its
 * task totals, and that the other write is kept.
 */
#include "data/DBClass.h"
#include "platform/UserAction.h"
#include "tests/support/BetweenStatements.h"
#include "tests/support/FacadeFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Two projects with tasks and booked hours: Bridge (1; tasks 1 and 2, led by
// Ann, team Bob) and Apollo (2; task 3).
class DBClassProjectsTest : public FacadeDbTest {
protected:
    void SetUp() override
    {
        FacadeDbTest::SetUp();
        // Seeding stops if the base fixture skipped or failed, because the schema may not be
        // there.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, DeptID, IsCurrent) "
                            "VALUES (1, 'Ann Lee', 1, 1), (2, 'Bob Ray', 1, 1), (3, 'Cleo Ng', "
                            "1, 1)"));
        Exec(QStringLiteral("INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck, ProjLeader, "
                            "ProjHours, ProjEstHours) VALUES (1, 'Bridge', 1, 1, 99, 99), (2, "
                            "'Apollo', 1, NULL, 99, 99)"));
        Exec(QStringLiteral("INSERT INTO tblProjectTeam (ProjID, EmpID) VALUES (1, 2), (2, 3)"));
        Exec(QStringLiteral("INSERT INTO tblProjectTask (TaskID, Task, ProjID, State, EstHours, "
                            "ActHours) VALUES (1, 'Design', 1, 2, 10.5, 99), (2, 'Build', 1, 2, "
                            "NULL, 99), (3, 'Launch', 2, 2, 4, 99)"));
        Book(1, 1, 1, 1, 2.25);
        Book(2, 1, 2, 2, 1.5);
        // Cleo booked on Bridge without being on its team.
        Book(3, 1, 1, 3, 0.5);
        Book(3, 2, 3, 4, 3);
    }
    void Book(int empId, int projId, int taskId, int timeId, double hours)
    {
        Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, TaskID, WorkDate, "
                            "HoursWorked, TimeID) VALUES (?, ?, ?, ?, ?, ?)"),
             {empId, projId, taskId, QVariant::fromValue(CDateTime(2026, 3, 2)), hours, timeId});
    }
    // The first cell of the query as a float, to be compared with EXPECT_FLOAT_EQ.
    float Value(const QString& sql) { return Query(sql).Value(0, 0).toFloat(); }
};

} // namespace

TEST_P(DBClassProjectsTest, TotalsOfOneProjectOrOfAllAreRebuiltTogether)
{
    ASSERT_TRUE(m_db.RebuildProjectTotals(1));
    // Task 1 is 2.25 h from Ann plus 0.5 h from Cleo.
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ActHours FROM tblProjectTask WHERE TaskID = 1")),
                    2.75f);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ActHours FROM tblProjectTask WHERE TaskID = 2")),
                    1.5f);
    // Project 1 is 2.75 plus 1.5. Project 2 keeps its seeded 99 until every project is rebuilt.
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ProjHours FROM tblProject WHERE ProjID = 1")),
                    4.25f);
    // A task without an estimate adds nothing.
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ProjEstHours FROM tblProject WHERE ProjID = 1")),
                    10.5f);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ProjHours FROM tblProject WHERE ProjID = 2")),
                    99.0f);
    // -1 rebuilds every project.
    ASSERT_TRUE(m_db.RebuildProjectTotals(-1));
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ProjHours FROM tblProject WHERE ProjID = 2")),
                    3.0f);
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ActHours FROM tblProjectTask WHERE TaskID = 3")),
                    3.0f);
    EXPECT_TRUE(CRecordingMessages::Current().Texts().isEmpty());

    // The project row refused: the tasks' hours are not half rebuilt.
    Book(1, 1, 1, 5, 1);
    Refuse(QStringLiteral("UPDATE"), QStringLiteral("tblProject"));
    Refuse(QStringLiteral("DELETE"), QStringLiteral("tblProject"));
    EXPECT_FALSE(m_db.RebuildProjectTotals(1));
    EXPECT_TRUE(
        CRecordingMessages::Current().Last().contains(QStringLiteral("refused by the test")))
        << CRecordingMessages::Current().Last().toStdString();
    // The refused project write rolls back the task totals already updated, so task 1 keeps 2.75.
    EXPECT_FLOAT_EQ(Value(QStringLiteral("SELECT ActHours FROM tblProjectTask WHERE TaskID = 1")),
                    2.75f);
}

// Another desk books 2.00 h on the project, or renames it, after each of the
// statements of Update Totals in turn: whatever the moment, the project's
// hours stored are the sum of its tasks' hours stored, and the other desk's
// change is kept.
TEST_P(DBClassProjectsTest, TotalsAreOfOneMomentWhateverAnotherDeskWritesMeanwhile)
{
    const QStringList writes = {
        QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, TaskID, WorkDate, HoursWorked, "
                       "TimeID) VALUES (2, 1, 2, '2026-03-03 00:00:00', 2, 9)"),
        QStringLiteral("UPDATE tblProject SET ProjName = 'Bridge II' WHERE ProjID = 1")};
    // Rows or a file the rebuild holds keep the other desk out: it gives up soon.
    m_conn.SetWaitLimits({300, 5000});
    // Each write is run after statement 1, 2, 3 and so on of the rebuild, until the hook is no
    // longer reached, which means the rebuild has fewer statements than that.
    for (const QString& sql : writes) {
        int at = 0;
        for (bool reached = true; reached;) {
            ++at;
            SCOPED_TRACE(QStringLiteral("%1 after statement %2").arg(sql).arg(at).toStdString());
            // Resets the booking and the name, so each round starts from the same data.
            Exec(QStringLiteral("DELETE FROM tblTimeSheet WHERE TimeID = 9"));
            Exec(QStringLiteral("UPDATE tblProject SET ProjName = 'Bridge' WHERE ProjID = 1"));
            bool stored = false;
            CRecordingMessages::Current().Clear();
            {
                const CBetweenStatements between(*m_db.Connection(), at, [&] {
                    // Runs on the test's own connection m_conn, outside the facade's connection.
                    stored = CSqlExecutor::RunNative(m_conn, sql, {}, nullptr, nullptr);
                });
                EXPECT_TRUE(m_db.RebuildProjectTotals(1));
                reached = between.Written();
            }
            // The other desk that gave up waiting has its next step.
            UserAction::Next();
            EXPECT_TRUE(CRecordingMessages::Current().Texts().isEmpty())
                << CRecordingMessages::Current().Texts().join('|').toStdString();
            EXPECT_FLOAT_EQ(
                Value(QStringLiteral("SELECT ProjHours FROM tblProject WHERE ProjID = 1")),
                Value(QStringLiteral("SELECT SUM(ActHours) FROM tblProjectTask WHERE ProjID = 1")));
            // The rename is kept when it got through. stored is false when the other desk gave up
            // waiting.
            if (stored && sql.startsWith(QLatin1String("UPDATE"))) {
                EXPECT_EQ(Query(QStringLiteral("SELECT ProjName FROM tblProject WHERE ProjID = 1"))
                              .Value(0, 0)
                              .toString(),
                          QStringLiteral("Bridge II"));
            }
        }
        // The two statements and their transaction at least.
        EXPECT_GT(at, 3);
    }
}

TEST_P(DBClassProjectsTest, MembersAreTheLeaderThenTheTeamEachOnceWithTheirHours)
{
    QList<CProjectMember> members;
    // Ann, the leader, comes first. Bob follows from the team. Cleo booked hours but is not on the
    // team, so there are two members.
    ASSERT_TRUE(m_db.FillProjectMembers(1, 1, QStringLiteral("Ann Lee"), members));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.at(0).EmpID, 1);
    EXPECT_EQ(members.at(0).Name, QStringLiteral("Ann Lee"));
    EXPECT_DOUBLE_EQ(members.at(0).Hours, 2.25);
    EXPECT_EQ(members.at(1).Name, QStringLiteral("Bob Ray"));
    EXPECT_DOUBLE_EQ(members.at(1).Hours, 1.5);
    // No leader: the team alone.
    ASSERT_TRUE(m_db.FillProjectMembers(2, -1, QString(), members));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.at(0).Name, QStringLiteral("Cleo Ng"));
    EXPECT_DOUBLE_EQ(members.at(0).Hours, 3.0);
}

TEST_P(DBClassProjectsTest, ATaskIsDeletedOnlyWhenNothingPointsAtIt)
{
    Exec(QStringLiteral("INSERT INTO tblProjectTask (TaskID, Task, ProjID, State) VALUES (4, "
                        "'Spare', 1, 2)"));
    int timeSheets = -1;
    int comments = -1;
    QString reason;
    // Task 1 has two time-sheet rows, from Ann and Cleo, so it is refused, and the counts say why.
    EXPECT_EQ(m_db.DeleteProjectTask(RowOf(m_db, TaskLike(1)), timeSheets, comments, reason),
              TaskDeleteResult::InUse);
    EXPECT_EQ(timeSheets, 2);
    EXPECT_EQ(comments, 0);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM tblProjectTask")).Value(0, 0).toInt(), 4);
    EXPECT_EQ(m_db.DeleteProjectTask(TaskLike(99), timeSheets, comments, reason),
              TaskDeleteResult::NotFound);

    const CRowImage asRead = RowOf(m_db, TaskLike(1));
    // The task's state is written while the row still matches the image.
    EXPECT_EQ(m_db.SetTaskState(asRead, kTaskStateNotActive, reason), CRowState::Holds)
        << reason.toStdString();
    EXPECT_EQ(Query(QStringLiteral("SELECT State FROM tblProjectTask WHERE TaskID = 1"))
                  .Value(0, 0)
                  .toInt(),
              kTaskStateNotActive);
    EXPECT_EQ(m_db.SetTaskState(TaskLike(99), kTaskStateActive, reason), CRowState::Gone);
    // Read before it was marked, the task holds no longer: neither written nor deleted.
    EXPECT_EQ(m_db.SetTaskState(asRead, kTaskStateActive, reason), CRowState::Changed);
    // asRead was taken before the state changed, so the delete is refused without checking what
    // points at the task.
    EXPECT_EQ(m_db.DeleteProjectTask(asRead, timeSheets, comments, reason),
              TaskDeleteResult::Changed);

    Refuse(QStringLiteral("UPDATE"), QStringLiteral("tblProjectTask"));
    Refuse(QStringLiteral("DELETE"), QStringLiteral("tblProjectTask"));
    const CRowImage spare = RowOf(m_db, TaskLike(4));
    // The spare task has no bookings, but the refused write makes the delete fail. The task count
    // stays at 4.
    EXPECT_EQ(m_db.DeleteProjectTask(spare, timeSheets, comments, reason),
              TaskDeleteResult::Failed);
    EXPECT_TRUE(reason.contains(QStringLiteral("refused by the test"))) << reason.toStdString();
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM tblProjectTask")).Value(0, 0).toInt(), 4);
    // Each cleanup statement undoes a refusal, so the retry can delete the task.
    for (const QString& sql : std::as_const(m_cleanup))
        Exec(sql);
    m_cleanup.clear();
    EXPECT_EQ(m_db.DeleteProjectTask(spare, timeSheets, comments, reason), TaskDeleteResult::Ok);
    EXPECT_EQ(Query(QStringLiteral("SELECT COUNT(*) FROM tblProjectTask")).Value(0, 0).toInt(), 3);
}

KELVANE_INSTANTIATE_BACKENDS(DBClassProjectsTest);
