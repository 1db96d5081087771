// The exchange and scheduling windows' writes, and a search, while the
// database fails under them (see WritePathOutageTest.cpp).
#include "review/SearchDlg.h"
#include "tests/records/OutageFixture.h"
#include "tests/review/ImportFixture.h"
#include "tests/review/OverviewFixture.h"
#include "tests/review/SearchFixture.h"
#include "tests/support/SeedRows.h"
#include "timesheet/ScheduleTimeDlg.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"

namespace {

// Runs the import fixture under the outage harness, once for each backend listed by the
// instantiations at the end.
class ImportOutageTest : public OutageTest<ImportTimeSheetsTest> {};

// Ann's hour on a Wednesday, scheduled onto the Thursday after it.
class ScheduleTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        // Returns early when the base setup skipped this backend or failed, so nothing is seeded
        // into a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Seeding goes through the fixture's own Exec, so the rows exist before the connection
        // under test is opened.
        SeedAnnsProjects(
            [this](const QString& sql, const QVariantList& values) { Exec(sql, values); });
        m_db.Connection()->UseConnectionString(m_connectionString);
        ASSERT_TRUE(m_db.OpenConnection());
        m_db.StartupInfo().BookingInterval = 15;
    }
    void TearDown() override
    {
        m_db.ReleaseConnection(true, true);
        // The test's connection is released before the base teardown runs, so it is not left open
        // across it.
        KelvaneDbTest::TearDown();
    }
    // The block is one hour: Start 600 and Stop 660 minutes after midnight are 10:00 to 11:00, and
    // MinutesWorked 60 equals Stop minus Start.
    static CScheduleBlock Block()
    {
        CScheduleBlock block;
        block.date = QDate(2026, 12, 9);
        block.copy.EmpID = 1;
        block.copy.ProjID = 1;
        block.copy.OrderID = 1;
        block.copy.TaskID = 1;
        block.copy.WorkTypeID = 2;
        block.copy.Start = 600;
        block.copy.Stop = 660;
        block.copy.MinutesWorked = 60;
        block.empName = QStringLiteral("Ann Lee");
        return block;
    }

    // This connection is opened in SetUp and released in TearDown, and the scheduling dialog is
    // built on it.
    CDBClass m_db;
};

class ScheduleOutageTest : public OutageTest<ScheduleTest> {};
class SearchOutageTest : public OutageTest<SearchTest> {};

// Ann's overview, on XML handed to it, over the real tree-list control; the
// Bridge project has two hours booked that its totals do not count yet.
class OverviewTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, DeptID, "
                            "IsCurrent) VALUES (1, 'Ann Lee', 'ann', 1, 1)"));
        Exec(QStringLiteral("INSERT INTO tblProject (ProjID, ProjName, ProjHours) VALUES (1, "
                            "'Bridge', 0)"));
        // Two hours, 9:00 to 11:00, are booked while ProjHours stays 0. A refresh that got through
        // would therefore change the row that the outage test reads back.
        Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, WorkDate, StartTime, "
                            "StopTime, HoursWorked, TimeID) VALUES (1, 1, ?, ?, ?, 2, 1)"),
             {QVariant::fromValue(CDateTime(2026, 3, 2)),
              QVariant::fromValue(CDateTime(2026, 3, 2, 9, 0)),
              QVariant::fromValue(CDateTime(2026, 3, 2, 11, 0))});
        // The default user name is stored as the seeded employee's full name, Ann Lee.
        CProfileStore().setValue(QStringLiteral("USER/DefUserName"), QStringLiteral("Ann Lee"));
        m_db.Connection()->UseConnectionString(m_connectionString);
        RegisterControlsBeside(QCoreApplication::applicationDirPath());
        // The fake source hands back a stored XML string for each name the window asks for. The
        // summary is written inline, and the project info is read from a fixture file.
        auto source = std::make_unique<CFakeXmlSource>();
        source->docs.insert(QStringLiteral("tvx_empSummary"),
                            QStringLiteral("<EmpSummary EmpID=\"1\" Name=\"Ann Lee\"/>"));
        QFile projects(QStringLiteral(KELVANE_REVIEW_FIXTURES "/EmpProjects.xml"));
        // A missing fixture file stops SetUp here, before any window is created.
        ASSERT_TRUE(projects.open(QIODevice::ReadOnly));
        source->docs.insert(QStringLiteral("bv_GetProjInfoEmpID"),
                            QString::fromUtf8(projects.readAll()));
        // The fixture owns the returned window and deletes it in TearDown. The null check keeps
        // the tests from sending commands to nothing.
        m_window = CEmpOverviewDlg::Create(nullptr, m_db, std::move(source));
        ASSERT_NE(m_window, nullptr);
        m_window->SetBrowsePage(TestEnv::TestDir() + QStringLiteral("/browsePage.htm"));
        m_window->show();
        // Queued events are run so the window has finished showing before a test sends it
        // commands.
        COverviewWindow::Pump();
    }
    void TearDown() override
    {
        delete m_window;
        // Pumping after the delete lets events queued by the window's destruction run before the
        // connection is released.
        COverviewWindow::Pump();
        m_db.ReleaseConnection(true, true);
        KelvaneDbTest::TearDown();
    }

    CDBClass m_db;
    CEmpOverviewDlg* m_window = nullptr;
};

class OverviewOutageTest : public OutageTest<OverviewTest> {};

} // namespace

TEST_P(ImportOutageTest, AnImportIsToldOnceAndStoresNothing)
{
    // A three-line file gives the import rows it would write if the database answered.
    const QString file = MakeFile(QStringLiteral("week.txt"), ManyLines(3));
    CModalWrite<CImportTimeSheetsDlg> import;
    // The dialog is opened modally with the file name set inside it, then OK is pressed. The case
    // expects the quoted message, and the count query is read back to see whether any row was
    // stored.
    Check({"import",
           import.Within(
               [this] {
                   CImportTimeSheetsDlg dialog(m_db, nullptr);
                   dialog.DoModal();
               },
               [file](CImportTimeSheetsDlg& d) { d.SetFileName(file); }),
           import.Press(IDOK), QStringLiteral("No time sheets were imported."),
           QStringLiteral("SELECT COUNT(*) FROM tblTimeSheet")});
}

TEST_P(ScheduleOutageTest, CheckingAndSchedulingAreToldOnceAndStoreNothing)
{
    CModalWrite<CScheduleTimeDlg> schedule;
    const auto within = schedule.Within(
        [this] {
            CScheduleTimeDlg dialog(m_db, Block());
            dialog.DoModal();
        },
        [](CScheduleTimeDlg&) {});
    // Both cases open the same dialog. Verify runs with a database that hangs and reads back the
    // import/export table. Schedule runs with the default fault and reads back the time sheet
    // table.
    const QList<CWriteCase> cases = {
        {"verify", within, schedule.Press(CScheduleTimeDlg::kIdVerify),
         QStringLiteral("Unable to Verify Schedule"),
         QStringLiteral("SELECT WorkDate FROM tblTimeSheet_ImportExport"),
         CWriteCase::Fault::Hangs},
        {"schedule", within, schedule.Press(IDOK),
         QStringLiteral("Unable to Schedule \n- no time has been booked"),
         QStringLiteral("SELECT WorkDate, StartTime FROM tblTimeSheet")},
    };
    for (const CWriteCase& c : cases)
        Check(c);
}

TEST_P(SearchOutageTest, ASearchSaysTheDatabaseCouldNotBeReachedAndRunsOnceItAnswers)
{
    CRecordingMessages& messages = CRecordingMessages::Current();
    CSearchDlg dialog(ID_TIMESHEETS, &m_db);
    CScriptedModals modals;
    // The callback runs while the modal search dialog is open, and returning IDCANCEL closes it.
    modals.Then([&](CDialogBase& d) {
        auto& search = static_cast<CSearchDlg&>(d);
        search.Control<CRichTextCtrl>(CSearchDlg::kFilter)
            ->setPlainText(QStringLiteral("TimesheetID > 7"));
        DatabaseFails(CWriteCase::Fault::Fails);
        // Two attempts check that the message comes for each search, not only the first. Messages
        // are cleared before each attempt so the count is per attempt.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            UserAction::Next();
            messages.Clear();
            search.OnCommand(CSearchDlg::kSearch);
            EXPECT_EQ(messages.Count(), 1) << messages.Texts().join('|').toStdString();
            EXPECT_TRUE(messages.Last().contains(QStringLiteral("reached")))
                << messages.Last().toStdString();
            // The failure must be reported as unreachable, not as a parse error in the filter.
            EXPECT_FALSE(messages.Last().contains(QStringLiteral("not well formed")));
            EXPECT_TRUE(search.Views().isEmpty());
        }
        // Once the database is back, the same filter must produce exactly one view.
        DatabaseBack();
        messages.Clear();
        search.OnCommand(CSearchDlg::kSearch);
        EXPECT_EQ(search.Views().size(), 1) << messages.Texts().join('|').toStdString();
        return int(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_P(OverviewOutageTest, RefreshTotalsIsToldOnceAndStoresNothing)
{
    // Directly means no modal is involved: the command is sent straight to the window.
    Check({"refresh totals", Directly,
           [this] { m_window->OnCommand(CEmpOverviewDlg::kCmdRefreshTotals); },
           QStringLiteral("The totals were not updated."),
           QStringLiteral("SELECT ProjID, ProjHours FROM tblProject ORDER BY 1")});
}

// Each of these suites is run against every backend the macro lists.
KELVANE_INSTANTIATE_BACKENDS(ImportOutageTest);
KELVANE_INSTANTIATE_BACKENDS(OverviewOutageTest);
KELVANE_INSTANTIATE_BACKENDS(ScheduleOutageTest);
// A database file is read however full its disk: the server alone.
INSTANTIATE_TEST_SUITE_P(Server, SearchOutageTest, ::testing::Values(Backend::Postgres),
                         BackendName);
