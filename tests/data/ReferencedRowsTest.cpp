/*
 * Checks that a row other rows point at is deleted only with those pointers or refused, even while
 * another session writes such a pointer. Each race hands a lambda to CWriteUnderWay, which runs it
 * in a child process against its own CDBClass. The competing write then runs in this process, and
 * Committed() confirms the child's write. SetUp seeds an employee, project, order and task
 * directly, and adds the business type, company and change request through the program's writes,
 * keeping their ids.
 */
#include "data/DBClass.h"
#include "tests/support/FacadeFixture.h"
#include "tests/support/Faults.h"
#include "tests/support/TestEnv.h"

// Rows other rows point at (a task, a company, a business type, a change
// request) are deleted only with what points at them, or not at all, also
// while a second session is writing such a pointer at that very moment. The
// second session runs in a child process through the program's own writes
// and commits a second and a half after it began.

namespace {

// The ids match what SetUp inserts: employee 1, project 5, order 7, task 4.
constexpr int kAnn = 1;
constexpr int kProject = 5;
constexpr int kOrder = 7;
constexpr int kTask = 4;
// The child commits this long after starting, so the main session's write meets its change still
// under way.
constexpr int kCommitAfterMs = 1500;

class ReferencedRowsTest : public FacadeDbTest {
protected:
    void SetUp() override
    {
        FacadeDbTest::SetUp();
        // A skipped or failed base setup leaves nothing to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, DeptID, "
                            "IsCurrent, HourRateFactor) VALUES (1, 'Ann Lee', 'ann', 1, 1, 1)"));
        Exec(QStringLiteral(
            "INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck) VALUES (5, 'Brücke', 0)"));
        Exec(QStringLiteral("INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, "
                            "IsDefault, IsDone, OrderHourRate) VALUES (7, 'B-7', 5, 1, 0, 100)"));
        Exec(QStringLiteral("INSERT INTO tblProjectTask (TaskID, Task, ProjID, State) VALUES (4, "
                            "'Spare', 5, 2)"));
        QString reason;
        ASSERT_EQ(m_db.AddBusinessType(QStringLiteral("Einzelhandel"), m_type, reason),
                  ContactResult::Ok)
            << reason.toStdString();
        ASSERT_EQ(m_db.AddCompany(Company(), -1, CPersonValues(), m_company, reason),
                  ContactResult::Ok)
            << reason.toStdString();
        QList<int> ids;
        // The setup request names no company (-1), so it does not keep the company in use.
        ASSERT_EQ(m_db.AddChangeRequest(Request(-1), {QStringLiteral("Ramp")}, {}, ids, reason),
                  ChgReqResult::Ok)
            << reason.toStdString();
        m_request = ids.value(0);
    }

    static CCompanyValues Company()
    {
        CCompanyValues company;
        company.CompanyName = QStringLiteral("Zeta's Café");
        return company;
    }
    static CChgReqValues Request(int companyId)
    {
        CChgReqValues values;
        values.ProjID = kProject;
        values.EmpID = kAnn;
        values.CompanyID = companyId;
        values.DateCreated = Day(2);
        return values;
    }
    // Ann's hour on the task, through the time-sheet write.
    static bool Book(CDBClass& db, int changeRequest)
    {
        return BookResult(db, changeRequest) == kWriteOk;
    }
    static int BookResult(CDBClass& db, int changeRequest)
    {
        // The interval is set on whichever session books, the child's included.
        db.StartupInfo().BookingInterval = 15;
        CTimeSheetWrite e;
        e.WorkDate = Day(3);
        e.EmpID = kAnn;
        e.ProjID = kProject;
        e.OrderID = kOrder;
        e.TaskID = kTask;
        e.OrderHourRate = 100;
        // 09:00 to 10:00 on day 3; ObjectID ties the hour to a change request, or -1 for none.
        e.Start = 540;
        e.Stop = 600;
        e.Comment = QStringLiteral("Rampe montiert");
        e.ObjectID = changeRequest;
        e.TimeID = 1;
        return db.UpdateTimeData(nullptr, e);
    }
    // Binds id to the one placeholder and returns the first column of the first row.
    int Count(const QString& sql, int id) { return Query(sql, {id}).Value(0, 0).toInt(); }

    int m_type = -1;
    int m_company = -1;
    int m_request = -1;
};

} // namespace

TEST_P(ReferencedRowsTest, ATaskIsKeptWhileAnotherSessionBooksToIt)
{
    CWriteUnderWay booking(
        m_connectionString, [](CDBClass& db) { return Book(db, -1); }, kCommitAfterMs);
    ASSERT_TRUE(booking.Started());
    int timeSheets = -1;
    int comments = -1;
    QString reason;
    // The delete must count the child's booking as 1 time sheet and refuse, keeping both the task
    // and the booking.
    EXPECT_EQ(m_db.DeleteProjectTask(RowOf(m_db, TaskLike(kTask)), timeSheets, comments, reason),
              TaskDeleteResult::InUse)
        << reason.toStdString();
    EXPECT_EQ(timeSheets, 1);
    EXPECT_TRUE(booking.Committed());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblProjectTask WHERE TaskID = ?"), kTask),
              1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblTimeSheet WHERE TaskID = ?"), kTask),
              1);
}

TEST_P(ReferencedRowsTest, ATaskGoingWhileABookingNamesItGetsNoBooking)
{
    CWriteUnderWay deletion(
        m_connectionString,
        [](CDBClass& db) {
            int timeSheets = -1;
            int comments = -1;
            QString reason;
            return db.DeleteProjectTask(RowOf(db, TaskLike(kTask)), timeSheets, comments, reason) ==
                   TaskDeleteResult::Ok;
        },
        kCommitAfterMs);
    ASSERT_TRUE(deletion.Started());
    // The main booking gets kWriteTaskGone, and no row is booked to task 4.
    EXPECT_EQ(BookResult(m_db, -1), kWriteTaskGone);
    EXPECT_TRUE(deletion.Committed());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblTimeSheet WHERE TaskID = ?"), kTask),
              0);
    // Exactly one message is recorded, saying the task went at another desk.
    ASSERT_EQ(CRecordingMessages::Current().Count(), 1);
    EXPECT_TRUE(CRecordingMessages::Current().Last().contains(
        QStringLiteral("was deleted at another desk. Nothing was written.")))
        << CRecordingMessages::Current().Last().toStdString();
}

TEST_P(ReferencedRowsTest, ACompanyIsKeptWhileARequestNamesItAndGoneForAPersonAddedMeanwhile)
{
    {
        CWriteUnderWay request(
            m_connectionString,
            [this](CDBClass& db) {
                QList<int> ids;
                QString reason;
                return db.AddChangeRequest(Request(m_company), {QStringLiteral("Lift")}, {}, ids,
                                           reason) == ChgReqResult::Ok;
            },
            kCommitAfterMs);
        ASSERT_TRUE(request.Started());
        QString reason;
        // The company named by the child's pending request is kept, with "1 change request" as the
        // reason.
        EXPECT_EQ(m_db.DeleteCompany(RowOf(m_db, CCompanyValues::Like(m_company)), reason),
                  ContactResult::InUse);
        EXPECT_EQ(reason, QStringLiteral("1 change request"));
        EXPECT_TRUE(request.Committed());
    }
    // Removing the request lets the company be deleted in the second race.
    Exec(QStringLiteral("DELETE FROM tblChgReq WHERE CompanyID = ?"), {m_company});
    // The other way round: the company going while a person is added to it.
    CWriteUnderWay deletion(
        m_connectionString,
        [this](CDBClass& db) {
            QString reason;
            return db.DeleteCompany(RowOf(db, CCompanyValues::Like(m_company)), reason) ==
                   ContactResult::Ok;
        },
        kCommitAfterMs);
    ASSERT_TRUE(deletion.Started());
    CPersonValues person;
    person.FirstName = QStringLiteral("Jörg");
    person.LastName = QStringLiteral("O'Hara");
    int personId = -1;
    QString reason;
    // A person added to a company being deleted gets NotFound, and none is left pointing at it.
    EXPECT_EQ(m_db.AddPerson(m_company, person, personId, reason), ContactResult::NotFound);
    EXPECT_TRUE(deletion.Committed());
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrPerson WHERE CompanyID = ?"), m_company),
        0);
}

TEST_P(ReferencedRowsTest, ABusinessTypeTakesEveryLinkAlongEvenOneBeingWritten)
{
    {
        CWriteUnderWay link(
            m_connectionString,
            [this](CDBClass& db) {
                QString reason;
                return db.UpdateCompany(RowOf(db, CCompanyValues::Like(m_company)), Company(),
                                        {m_type}, {}, reason) == ContactResult::Ok;
            },
            kCommitAfterMs);
        ASSERT_TRUE(link.Started());
        QString reason;
        // The delete succeeds and the link written meanwhile goes too, leaving no link rows.
        EXPECT_EQ(m_db.DeleteBusinessType(QStringLiteral("Einzelhandel"), {}, reason),
                  ContactResult::Ok)
            << reason.toStdString();
        EXPECT_TRUE(link.Committed());
    }
    const QString links =
        QStringLiteral("SELECT COUNT(*) FROM tblAddrBusinessType WHERE BusinessTypeID = ?");
    EXPECT_EQ(Count(links, m_type), 0);
    // The other way round: a link written while the type goes is not written.
    QString reason;
    // The second type's id replaces m_type.
    ASSERT_EQ(m_db.AddBusinessType(QStringLiteral("Großhandel"), m_type, reason),
              ContactResult::Ok);
    CWriteUnderWay deletion(
        m_connectionString,
        [](CDBClass& db) {
            QString reason;
            return db.DeleteBusinessType(QStringLiteral("Großhandel"), {}, reason) ==
                   ContactResult::Ok;
        },
        kCommitAfterMs);
    ASSERT_TRUE(deletion.Started());
    // The company update reports Ok, yet no link to the deleted type remains.
    EXPECT_EQ(m_db.UpdateCompany(RowOf(m_db, CCompanyValues::Like(m_company)), Company(), {m_type},
                                 {}, reason),
              ContactResult::Ok)
        << reason.toStdString();
    EXPECT_TRUE(deletion.Committed());
    EXPECT_EQ(Count(links, m_type), 0);
}

TEST_P(ReferencedRowsTest, AChangeRequestTakesTheActionOfABookingUnderWayAlong)
{
    // With this option on, a booking tied to a change request gives it an action row, which the
    // delete must take along.
    Option("Admin/commentsAsActions", 1);
    CWriteUnderWay booking(
        m_connectionString, [this](CDBClass& db) { return Book(db, m_request); }, kCommitAfterMs);
    ASSERT_TRUE(booking.Started());
    QString reason;
    EXPECT_EQ(m_db.DeleteChangeRequest(RowOf(m_db, CChgReqRecord::Like(m_request)), reason),
              ChgReqResult::Ok)
        << reason.toStdString();
    EXPECT_TRUE(booking.Committed());
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM tblChgReqAction WHERE ChgReqID = ?"), m_request),
        0);
}

// Every test above runs once per back end.
KELVANE_INSTANTIATE_BACKENDS(ReferencedRowsTest);
