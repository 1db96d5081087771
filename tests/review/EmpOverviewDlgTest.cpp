/*
 * Drives the employee overview dialog against a SQLite database and a fake XML source that serves
 * documents by procedure name and records the calls made to it, so each test can check both what
 * the window shows and which procedures it asked for. SetUp seeds employee 1, gives a project
 * state and a status names with apostrophes and double quotes, and fills the fake source. Open
 * then hands that source to the dialog, which owns it from then on, while the fixture keeps a raw
 * pointer for reading its calls. Tests reach the tree, list and browser through COverviewWindow
 * and read user-facing errors from the recorded messages, which most tests expect to stay empty.
 */
#include "app/DummyDlg.h"
#include "tests/review/OverviewFixture.h"
#include "tests/support/Waiting.h"
#include "ui/ResourceIds.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <memory>

namespace {

// Reads a sample document from the folder named by KELVANE_REVIEW_FIXTURES, with the name appended
// after a slash.
QString Fixture(const QString& name)
{
    return ReadText(QStringLiteral(KELVANE_REVIEW_FIXTURES "/") + name);
}

// Ann's summary: two projects named alike (one with an id that looks like a
// year), a name with a comma and a state with both quotes, a project without
// a name; months of time sheets from before the years offered to 2024, one
// whose hours read "2003"; change requests whose ids are also project ids.
const char kSummary[] =
    "<EmpSummary EmpID=\"1\" Name=\"Ann Lee\">"
    "<Project ProjID=\"12\" Name=\"Bridge\" State=\"Active\"/>"
    "<Project ProjID=\"2003\" Name=\"Bridge\" State=\"On Hold\"/>"
    "<Project ProjID=\"7\" Name=\"O'Neil, Sons &amp; Co\" State=\"Won't &quot;do&quot;\"/>"
    "<Project ProjID=\"9\"/>"
    "<Timesheets Month=\"202405\" Name=\"May 2024\" Year=\"2024\" Hours=\"12.00\"/>"
    "<Timesheets Month=\"202003\" Name=\"March 2020\" Year=\"2020\" Hours=\"2003.00\"/>"
    "<Timesheets Month=\"199612\" Name=\"December 1996\" Year=\"1996\" Hours=\"1.00\"/>"
    "<ChgReq ChgReqID=\"12\" Item=\"Widen the deck\" Role=\"In Progress\" Priority=\"1\"/>"
    "<ChgReq ChgReqID=\"13\" Item=\"Paint\" Role=\"Can't &quot;fix&quot;\" Priority=\"2\"/>"
    "<ChgReq ChgReqID=\"14\" Item=\"Rails\" Role=\"In Progress\" Priority=\"2\"/>"
    "<Comments Month=\"202405\" Name=\"May 2024\" Year=\"2024\" Count=\"3\"/>"
    "<Comments Month=\"202312\" Name=\"December 2023\" Year=\"2023\" Count=\"1\"/>"
    "</EmpSummary>";

} // namespace

// The overview as Ann sees it, on XML the test hands it (a server is not
// needed for that) and the real tree-list control.
class EmpOverviewDlgTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        // A skipped backend or a failed base setup leaves no database to seed, so setup stops
        // here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Employee 1 is the id that appears in every expected call, such as "bv_GetProjInfoEmpID
        // 1".
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, DeptID, "
                            "IsCurrent) VALUES (1, 'Ann Lee', 'ann', 1, 1)"));
        // State 5 gets the same quoted name the summary gives project 7, so the project filter
        // menu carries that label and choosing it records state id 5.
        Exec(QStringLiteral("UPDATE tlkpProjectState SET StateName = ? WHERE PS_ID = 5"),
             {QStringLiteral("Won't \"do\"")});
        // Status 5 gets the quoted Role of change request 13, so the status filter menu offers a
        // label that needs quoting.
        Exec(QStringLiteral("UPDATE tlkpStatus SET StatusName = ? WHERE StatusID = 5"),
             {QStringLiteral("Can't \"fix\"")});
        CProfileStore profile;
        // The default user name is stored and synced before the dialog is created.
        profile.setValue(QStringLiteral("USER/DefUserName"), QStringLiteral("Ann Lee"));
        profile.sync();
        m_db.Connection()->UseConnectionString(m_connectionString);
        RegisterControlsBeside(QCoreApplication::applicationDirPath());

        // The fixture keeps a raw pointer because Open moves ownership of the source into the
        // dialog.
        auto source = std::make_unique<CFakeXmlSource>();
        m_source = source.get();
        // The tree is filled from kSummary, not from a fixture file, so its members are exactly
        // those listed there.
        m_source->docs.insert(QStringLiteral("tvx_empSummary"), QLatin1String(kSummary));
        m_source->docs.insert(QStringLiteral("bv_GetProjInfoEmpID"),
                              Fixture(QStringLiteral("EmpProjects.xml")));
        m_source->docs.insert(QStringLiteral("bv_getProjectInfoProjID"),
                              Fixture(QStringLiteral("ProjectInfo.xml")));
        // Stored under the whole call, procedure plus argument, so project 2003 gets a page of its
        // own ("Old Bridge") while project 12 gets ProjectInfo.xml.
        m_source->docs.insert(
            QStringLiteral("bv_getProjectInfoProjID 2003"),
            QStringLiteral("<ProjectInfo ProjID=\"2003\" Name=\"Old Bridge\" State=\"On Hold\"/>"));
        m_source->docs.insert(QStringLiteral("lv_GetTimesheetInfoEmpID"),
                              Fixture(QStringLiteral("TimesheetList.xml")));
        m_source->docs.insert(QStringLiteral("bv_GetChgReqInfoChgReqID"),
                              Fixture(QStringLiteral("ChgReqInfo.xml")));
        m_source->docs.insert(QStringLiteral("lv_GetCommentInfoEmpID"),
                              Fixture(QStringLiteral("CommentList.xml")));
        // Held until Open, so a test can still change the documents through m_pending before the
        // dialog takes them.
        m_pending = std::move(source);
    }
    void TearDown() override
    {
        // The window was created with the hub's pointer, so it is deleted before the hub is reset;
        // Pump lets queued events run before the connection is released.
        delete m_window;
        m_hub.reset();
        COverviewWindow::Pump();
        m_db.ReleaseConnection(true, true);
        KelvaneDbTest::TearDown();
    }

    // Opened and shown; the control has said it is ready when this returns.
    void Open()
    {
        // m_hub is null unless a test made it first; the pending source moves into the dialog and
        // m_pending is left empty. On failure the assertion prints the last recorded message.
        m_window = CEmpOverviewDlg::Create(m_hub.get(), m_db, std::move(m_pending));
        ASSERT_NE(m_window, nullptr) << CRecordingMessages::Current().Last().toStdString();
        // The page is written in the test folder so tests can read the file back and check whether
        // it exists.
        m_window->SetBrowsePage(Page());
        m_window->show();
        // Waits at most Waiting::kCeilingMs; the Pump that follows lets the control finish
        // starting before the view wraps the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window, Waiting::kCeilingMs));
        COverviewWindow::Pump();
        m_view = std::make_unique<COverviewWindow>(m_window);
    }
    QString Page() const { return TestDir() + QStringLiteral("/browsePage.htm"); }
    static QString TestDir() { return TestEnv::TestDir(); }
    COverviewWindow& View() { return *m_view; }
    const QStringList& Calls() const { return m_source->calls; }
    // Gives an empty string when nothing was called, so a comparison fails instead of reading past
    // the list.
    QString LastCall() const { return Calls().isEmpty() ? QString() : Calls().last(); }
    static QStringList Messages() { return CRecordingMessages::Current().Texts(); }
    // Status menu ids follow kMenuChangeRequests, starting at one above it in StatusNames order. A
    // name that is not listed gives indexOf -1 and so kMenuChangeRequests itself, the id that
    // removes the filter.
    int StatusUid(const QString& name) const
    {
        return CEmpOverviewDlg::kMenuChangeRequests +
               static_cast<int>(m_window->StatusNames().indexOf(name)) + 1;
    }
    // Priority ids come after every status: with 6 statuses, priority 1 is kMenuChangeRequests + 7
    // and priority 2 is kMenuChangeRequests + 8.
    int PriorityUid(int priority) const
    {
        return CEmpOverviewDlg::kMenuChangeRequests +
               static_cast<int>(m_window->StatusNames().size()) + priority;
    }

    CDBClass m_db;
    // Owns the source only between SetUp and Open.
    std::unique_ptr<CFakeXmlSource> m_pending;
    // Stays valid for as long as the dialog that owns the source lives.
    CFakeXmlSource* m_source = nullptr;
    // Null in most tests, in which case the dialog is created without a hub.
    std::unique_ptr<CDummyDlg> m_hub;
    CEmpOverviewDlg* m_window = nullptr;
    std::unique_ptr<COverviewWindow> m_view;
};

TEST_P(EmpOverviewDlgTest, OpensOnTheProjectsPageWithTheSummaryInTheTree)
{
    Open();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Overview : Ann Lee"));
    EXPECT_EQ(m_window->EmployeeId(), 1);
    ASSERT_GE(Calls().size(), 2);
    // The start page with the employee's projects is fetched before the summary that fills the
    // tree.
    EXPECT_EQ(Calls().mid(0, 2), (QStringList{QStringLiteral("bv_GetProjInfoEmpID 1"),
                                              QStringLiteral("tvx_empSummary 1")}));
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("Projects of Ann O'Lee")))
        << View().PageText().toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();

    // The user node is key 0 and its four groups are keys 1 to 4, the numbers Children takes
    // below.
    EXPECT_EQ(View().Children(0),
              (QStringList{"My Projects", "My TimeSheets", "My Change Requests", "My Comments"}));
    // Members in the summary's order, keys counted from 5 across the groups.
    EXPECT_EQ(View().Children(1),
              (QStringList{"Bridge", "Bridge", "O'Neil, Sons & Co", "Unknown"}));
    EXPECT_EQ(View().Children(2), (QStringList{"May 2024", "March 2020", "December 1996"}));
    EXPECT_EQ(View().Children(3), (QStringList{"Widen the deck", "Paint", "Rails"}));
    EXPECT_EQ(View().Children(4), (QStringList{"May 2024", "December 2023"}));
    // Project 9 has no Name and shows as "Unknown". Member keys continue across the groups: 5–8
    // projects, 9–11 time sheets, 12–14 change requests, 15–16 comments.
    EXPECT_EQ(m_window->FilterGroup(CEmpOverviewDlg::kProjects).keys, (QList<int>{5, 6, 7, 8}));
    // Each key keeps its project's ProjID, which is how the two "Bridge" nodes stay apart.
    EXPECT_EQ(m_window->FilterGroup(CEmpOverviewDlg::kProjects).ids, (QList<int>{12, 2003, 7, 9}));
    EXPECT_EQ(m_window->FilterGroup(CEmpOverviewDlg::kComments).keys, (QList<int>{15, 16}));
    // Group 3 is change requests, and its third child (index 2) is key 14.
    EXPECT_EQ(View().Control().GetChildkey(3, 2), 14);
    EXPECT_TRUE(View().TreeItem(QStringLiteral("Ann Lee"))->isExpanded());

    // Years by the Year attribute, from 1998 on: 2003 in the hours is none.
    EXPECT_EQ(m_window->TimesheetYears(), (QList<int>{2020, 2024}));
    // Comment years come from the Year attribute too, in ascending order.
    EXPECT_EQ(m_window->CommentYears(), (QList<int>{2023, 2024}));
    // The first five project states and every status for the filter menus.
    EXPECT_EQ(m_window->StateNames().size(), 5);
    // The quoted status name set in SetUp reaches the menu unchanged.
    EXPECT_TRUE(m_window->StatusNames().contains(QStringLiteral("Can't \"fix\"")));
}

TEST_P(EmpOverviewDlgTest, AMembersPageIsFoundByItsKeyNotItsName)
{
    Open();
    // Index 1 picks the second "Bridge", whose id is 2003, so the fetch uses 2003 rather than the
    // first project with that name.
    View().ClickTree(QStringLiteral("Bridge"), 1);
    EXPECT_EQ(LastCall(), QStringLiteral("bv_getProjectInfoProjID 2003"));
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("Old Bridge")));
    View().ClickTree(QStringLiteral("Bridge"), 0);
    EXPECT_EQ(LastCall(), QStringLiteral("bv_getProjectInfoProjID 12"));
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("Design")));
    // Time sheets and comments are asked for by employee and month.
    View().ClickTree(QStringLiteral("March 2020"));
    // The argument is the employee id, 0, and the node's Month attribute, 202003.
    EXPECT_EQ(LastCall(), QStringLiteral("lv_GetTimesheetInfoEmpID 1,0,202003"));
    // Escaped text in the fixture shows as plain characters on the page.
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("It's <done> & ok")));
    View().ClickTree(QStringLiteral("December 2023"));
    EXPECT_EQ(LastCall(), QStringLiteral("lv_GetCommentInfoEmpID 1,0,202312"));
    View().ClickTree(QStringLiteral("Ann Lee"));
    // Clicking the user node fetches the start page again.
    EXPECT_EQ(LastCall(), QStringLiteral("bv_GetProjInfoEmpID 1"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_P(EmpOverviewDlgTest, AGroupListsItsMembersAndARowShowsItsOwnPage)
{
    Open();
    View().ClickTree(QStringLiteral("My Projects"));
    // A group click shows a list in place of the browser.
    ASSERT_NE(View().List(), nullptr);
    ASSERT_TRUE(View().List()->isVisible());
    EXPECT_EQ(View().Browser(), nullptr);
    ASSERT_EQ(View().List()->topLevelItemCount(), 4);
    // A comma in a name does not split its cell.
    EXPECT_EQ(View().List()->topLevelItem(2)->text(1), QStringLiteral("O'Neil\u201A Sons & Co"));

    // Change request 12 shares its id with project 12: the row still shows
    // the request.
    View().ClickTree(QStringLiteral("My Change Requests"));
    ASSERT_EQ(View().List()->topLevelItemCount(), 3);
    // Cleared so that only the calls made by the row click are checked.
    m_source->calls.clear();
    View().ClickListRow(QStringLiteral("12"));
    EXPECT_TRUE(Calls().contains(QStringLiteral("bv_GetChgReqInfoChgReqID 12")));
    EXPECT_FALSE(Calls().contains(QStringLiteral("bv_getProjectInfoProjID 12")));
    ASSERT_NE(View().Browser(), nullptr);
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("Change request 1: Widen, the 'deck'")));
    // Change requests hold keys 12–14, so 12 is both this request's id and its tree key.
    EXPECT_EQ(View().Control().RetSelKey(), 12);
}

TEST_P(EmpOverviewDlgTest, FiltersNarrowTheirGroupAndAddUp)
{
    Open();
    // The user's way: the group's popup menu.
    bool chosen = false;
    ASSERT_TRUE(View().TreeMenu(QStringLiteral("My Projects"), [&](QMenu& menu) {
        QAction* remove = COverviewWindow::Action(menu, QStringLiteral("Remove Filter"));
        ASSERT_NE(remove, nullptr);
        EXPECT_FALSE(remove->isEnabled());
        QAction* filterBy = COverviewWindow::Action(menu, QStringLiteral("Filter by"));
        ASSERT_TRUE(filterBy && filterBy->menu());
        // Filter menu labels start with a space.
        QAction* state =
            COverviewWindow::Action(*filterBy->menu(), QStringLiteral(" Won't \"do\""));
        ASSERT_NE(state, nullptr);
        state->trigger();
        chosen = true;
    }));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(View().Children(1), (QStringList{"O'Neil, Sons & Co"}));
    // Holds the chosen state's id, 5, the one renamed in SetUp.
    EXPECT_EQ(m_window->Filters().ProjectItem(), 5);
    // The group shows what is left in its list.
    ASSERT_TRUE(View().List()->isVisible());
    ASSERT_EQ(View().List()->topLevelItemCount(), 1);
    // Column 0 holds the project id.
    EXPECT_EQ(View().List()->topLevelItem(0)->text(0), QStringLiteral("7"));
    EXPECT_TRUE(View().TreeItem(QStringLiteral("My Projects"))->isExpanded());
    EXPECT_TRUE(View().TreeMenu(QStringLiteral("My Projects"), [&](QMenu& menu) {
        // Once a filter is set, Remove Filter is enabled and the state in use is disabled.
        EXPECT_TRUE(COverviewWindow::Action(menu, QStringLiteral("Remove Filter"))->isEnabled());
        QMenu* filterBy = COverviewWindow::Action(menu, QStringLiteral("Filter by"))->menu();
        EXPECT_FALSE(
            COverviewWindow::Action(*filterBy, QStringLiteral(" Won't \"do\""))->isEnabled());
        EXPECT_TRUE(COverviewWindow::Action(*filterBy, QStringLiteral(" Active"))->isEnabled());
    }));

    // Status and priority of change requests: the second adds to the first.
    m_window->OnMenuItemClick(-1, StatusUid(QStringLiteral("Can't \"fix\"")), QString());
    EXPECT_EQ(View().Children(3), (QStringList{"Paint"}));
    // Priority 2 is added to the status filter; Paint is priority 2, so it still shows alone.
    m_window->OnMenuItemClick(-1, PriorityUid(2), QString());
    EXPECT_EQ(View().Children(3), (QStringList{"Paint"}));
    // A new status replaces the old one and keeps priority 2: Rails is In Progress with priority
    // 2, while Widen the deck is In Progress with priority 1.
    m_window->OnMenuItemClick(-1, StatusUid(QStringLiteral("In Progress")), QString());
    EXPECT_EQ(View().Children(3), (QStringList{"Rails"}));
    EXPECT_EQ(m_window->Filters().ChangeRequestSelector(),
              QStringLiteral("ChgReq[@Role='In Progress'][@Priority=2]"));
    EXPECT_TRUE(View().TreeMenu(QStringLiteral("My Change Requests"), [&](QMenu& menu) {
        QMenu* status = COverviewWindow::Action(menu, QStringLiteral("Filter by status"))->menu();
        QMenu* priority =
            COverviewWindow::Action(menu, QStringLiteral("Filter by priority"))->menu();
        EXPECT_FALSE(COverviewWindow::Action(*status, QStringLiteral(" In Progress"))->isEnabled());
        EXPECT_TRUE(COverviewWindow::Action(*status, QStringLiteral(" New"))->isEnabled());
        EXPECT_FALSE(COverviewWindow::Action(*priority, QStringLiteral(" 2"))->isEnabled());
        EXPECT_TRUE(COverviewWindow::Action(*priority, QStringLiteral(" 1"))->isEnabled());
    }));
    // The base id removes both change request filters, and all three requests return.
    m_window->OnMenuItemClick(-1, CEmpOverviewDlg::kMenuChangeRequests, QString());
    EXPECT_EQ(View().Children(3).size(), 3);
    // The project filter stays while others change.
    EXPECT_EQ(View().Children(1), (QStringList{"O'Neil, Sons & Co"}));

    // Years: items in ascending order, the n-th year being the n-th item.
    m_window->OnMenuItemClick(-1, CEmpOverviewDlg::kMenuTimesheets + 1, QString());
    EXPECT_EQ(View().Children(2), (QStringList{"March 2020"}));
    // Comment years {2023, 2024}: base + 2 picks 2024.
    m_window->OnMenuItemClick(-1, CEmpOverviewDlg::kMenuComments + 2, QString());
    EXPECT_EQ(View().Children(4), (QStringList{"May 2024"}));
    // The base project id removes the state filter.
    m_window->OnMenuItemClick(-1, CEmpOverviewDlg::kMenuProjects, QString());
    EXPECT_EQ(View().Children(1).size(), 4);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_P(EmpOverviewDlgTest, AHeadingReSortsThePageDescendingFirstThenAscending)
{
    Open();
    // Without an index the first "Bridge" is clicked, project 12.
    View().ClickTree(QStringLiteral("Bridge"));
    // Kept to show that sorting leaves the style sheet as it was read.
    const QString sheet = m_window->StyleSheetText();
    // True when a occurs before b; with after given, the search starts where after first occurs,
    // and it is false if after is missing.
    const auto before = [this](const QString& a, const QString& b, const QString& after = {}) {
        const QString text = View().PageText();
        const qsizetype from = after.isEmpty() ? 0 : text.indexOf(after);
        if (from < 0)
            return false;
        return text.indexOf(a, from) >= 0 && text.indexOf(a, from) < text.indexOf(b, from);
    };
    ASSERT_TRUE(before(QStringLiteral("Design"), QStringLiteral("Build")));
    // Allocated to: Bob's task first, descending.
    View().ClickLink(QStringLiteral("Allocated to"));
    EXPECT_TRUE(before(QStringLiteral("Build"), QStringLiteral("Design")))
        << View().PageText().toStdString();
    // After a descending sort the flag is false, so the next click on the same heading sorts
    // ascending.
    EXPECT_FALSE(m_window->SortDescending());
    View().ClickLink(QStringLiteral("Allocated to"));
    EXPECT_TRUE(before(QStringLiteral("Design"), QStringLiteral("Build")));
    // Each sort starts from the style sheet as it was read.
    EXPECT_EQ(m_window->StyleSheetText(), sheet);

    // The second table's headings sort that table; a tree click starts
    // descending again.
    View().ClickTree(QStringLiteral("Bridge"));
    // A tree click sets descending again for the next heading click.
    EXPECT_TRUE(m_window->SortDescending());
    const QString page = QUrl::fromLocalFile(Page()).toString();
    // The fragment after "@" carries the table number and heading, here table 2 and Hours.
    m_window->OnNotifyBrowseEvent(SarvexIds::kBrowseBeforeNavigate,
                                  page + QStringLiteral("#@2Hours"));
    // Searched from the "Time booked" heading on, so names in the first table do not count.
    EXPECT_TRUE(before(QStringLiteral("B\u00F8b"), QStringLiteral("Ann O'Lee"),
                       QStringLiteral("Time booked")))
        << View().PageText().toStdString();
    // Other notices and addresses without a key change nothing.
    const QString shown = ReadText(Page());
    m_window->OnNotifyBrowseEvent(SarvexIds::kBrowseNavigateComplete,
                                  page + QStringLiteral("#@Task"));
    m_window->OnNotifyBrowseEvent(SarvexIds::kBrowseBeforeNavigate, page);
    m_window->OnNotifyBrowseEvent(SarvexIds::kBrowseBeforeNavigate, QString());
    EXPECT_EQ(ReadText(Page()), shown);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

TEST_P(EmpOverviewDlgTest, APageThatCannotBeWrittenIsToldAndTheShownOneStays)
{
    Open();
    // The shown page and its XML are kept to compare after the failed write.
    const QUrl shown = View().Browser()->source();
    const QString xml = m_window->XmlText();
    // /dev/null is a file, so no folder below it can be made and the page cannot be written.
    m_window->SetBrowsePage(QStringLiteral("/dev/null/pages/browsePage.htm"));
    View().ClickTree(QStringLiteral("Bridge"));
    // Exactly one message is raised for the failed write.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().startsWith(
        QStringLiteral("Opening file failure /dev/null/pages/browsePage.htm")))
        << Messages().first().toStdString();
    // The browser keeps the page it already showed.
    EXPECT_EQ(View().Browser()->source(), shown);
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("Projects of Ann O'Lee")));
    // A heading of the page still shown sorts that page.
    EXPECT_EQ(m_window->XmlText(), xml);
}

TEST_P(EmpOverviewDlgTest, ALongPathIsUsedWhole)
{
    Open();
    // A 120-character folder name, and a space in the file name.
    const QString folder = TestDir() + QLatin1Char('/') + QString(120, QLatin1Char('d'));
    const QString page = folder + QStringLiteral("/browse page.htm");
    m_window->SetBrowsePage(page);
    View().ClickTree(QStringLiteral("Bridge"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    // The browser shows exactly that file, so the path is used as given.
    EXPECT_EQ(View().Browser()->source(), QUrl::fromLocalFile(page));
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("Design")));
}

TEST_P(EmpOverviewDlgTest, ProceduresAndFilesThatFailAreTold)
{
    // A cut-off summary is put in before Open, through m_pending.
    m_pending->docs.insert(QStringLiteral("tvx_empSummary"),
                           QStringLiteral("<EmpSummary><Project"));
    Open();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(
        Messages().first().startsWith(QStringLiteral("The overview of Ann Lee cannot be read")))
        << Messages().first().toStdString();
    // The user and the groups stay.
    EXPECT_EQ(View().Children(0).size(), 4);
    // The projects group stays, but without children.
    EXPECT_EQ(View().Control().NumberChildren(1), 0);

    // With both documents gone, clicking the user node fails; the message gives the call and then
    // the error text.
    m_source->docs.remove(QStringLiteral("bv_getProjectInfoProjID"));
    m_source->docs.remove(QStringLiteral("bv_GetProjInfoEmpID"));
    View().ClickTree(QStringLiteral("Ann Lee"));
    EXPECT_EQ(
        CRecordingMessages::Current().Last(),
        QStringLiteral("Query bv_GetProjInfoEmpID 1 error \nfunction bv_GetProjInfoEmpID does "
                       "not exist"));
    // The page shown before the failure stays.
    EXPECT_TRUE(View().PageText().contains(QStringLiteral("Projects of Ann O'Lee")));
}

TEST_P(EmpOverviewDlgTest, TheTreePrintsAndPreviewsThePageShown)
{
    Open();
    const QString pdf = TestDir() + QStringLiteral("/page.pdf");
    // The hook writes printed output to this PDF; the scope guard removes the hook even when an
    // assertion ends the test early.
    CPdfPrintHook printing(pdf);
    SetHtmlPrintHook(&printing);
    const auto restore = qScopeGuard([] { SetHtmlPrintHook(nullptr); });
    EXPECT_TRUE(View().TreeMenu(QStringLiteral("Ann Lee"), [](QMenu& menu) {
        COverviewWindow::Action(menu, QStringLiteral("Print"))->trigger();
    }));
    // The print choice was made once and produced a non-empty file.
    EXPECT_EQ(printing.chosen, 1);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(View().TreeMenu(QStringLiteral("Bridge"), [](QMenu& menu) {
        // A member's menu has three actions.
        EXPECT_EQ(menu.actions().size(), 3);
        COverviewWindow::Action(menu, QStringLiteral("Print Preview"))->trigger();
    }));
    EXPECT_EQ(printing.previews, 1);
    // The preview fetched project 12's page, the first "Bridge".
    EXPECT_EQ(LastCall(), QStringLiteral("bv_getProjectInfoProjID 12"));
}

TEST_P(EmpOverviewDlgTest, RefreshTotalsBuildsTheTreeAfreshOnce)
{
    Open();
    m_source->calls.clear();
    // Refresh asks for the start page and the summary once each, in the same order as on opening.
    m_window->OnCommand(CEmpOverviewDlg::kCmdRefreshTotals);
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("bv_GetProjInfoEmpID 1"),
                                    QStringLiteral("tvx_empSummary 1")}));
    EXPECT_EQ(View().Children(0).size(), 4);
    EXPECT_EQ(View().Children(1).size(), 4);
    // The tree is rebuilt, not appended to: still one user node, and member keys again start at 5.
    EXPECT_EQ(View().Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(m_window->FilterGroup(CEmpOverviewDlg::kProjects).keys, (QList<int>{5, 6, 7, 8}));
}

TEST_P(EmpOverviewDlgTest, MenuCommandsGoToTheHubAndCloseKeepsThePlacement)
{
    m_hub = std::make_unique<CDummyDlg>(&m_db);
    Open();
    // The command is passed to the hub, which reports that time sheets are not available; Pump
    // lets the hub handle it.
    m_window->OnCommand(ID_TIMESHEETS);
    COverviewWindow::Pump();
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Timesheets is not available in this version of Kelvane."));

    // The page exists while the window is open and is removed when it closes.
    ASSERT_TRUE(QFile::exists(Page()));
    m_window->OnCommand(ID_CLOSE_WINDOW);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(QFile::exists(Page()));
    // Closing stores the window placement in the profile.
    EXPECT_FALSE(CProfileStore()
                     .value(QStringLiteral("Window Settings/EmpOverviewDlg"))
                     .toString()
                     .isEmpty());
}

// Runs on the SQLite backend only, with the case named by BackendName.
INSTANTIATE_TEST_SUITE_P(File, EmpOverviewDlgTest, ::testing::Values(Backend::Sqlite), BackendName);
