/*
 * Tests of the project information window, each run once per database backend through the
 * ProjectInfoTest fixture. A test opens the window with Open, either for an employee and project
 * as a time sheet would or bare as from the menu, then reads the chooser, the task list and the
 * pages. Between steps it edits rows with Exec, adds hours with Book and moves between projects
 * with Choose or the hub's requests. CScriptedModals answers the task dialogs that a double click
 * or a key opens, so those tests never block.
 */
#include "data/records/ProjectSet.h"
#include "records/ProjStatsDlg.h"
#include "records/ProjectTasksDlg.h"
#include "records/TabPrjCustomer.h"
#include "records/TabPrjMembers.h"
#include "records/TabPrjOverview.h"
#include "tests/records/ProjectInfoFixture.h"
#include "tests/support/Waiting.h"
#include "ui/ColorStatic.h"
#include "ui/PageTabCtrl.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

class ShowPrjDlgTest : public ProjectInfoTest {
protected:
    // Looks the box up on the current m_window, so it is only valid after Open.
    QCheckBox* MyActive() const { return m_window->Control<QCheckBox>(CShowPrjDlg::kIdMyActive); }
    // Joins id, name and hours of each member row with spaces, in the list's own order, so a whole
    // table is compared at once.
    QStringList Members() const
    {
        QStringList rows;
        CTabPrjMembers* page = m_window->MembersPage();
        for (int r = 0; r < page->List()->ItemCount(); ++r)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(page->Cell(r, CTabPrjMembers::kColId),
                             page->Cell(r, CTabPrjMembers::kColName),
                             page->Cell(r, CTabPrjMembers::kColHours));
        return rows;
    }
};

} // namespace

TEST_P(ShowPrjDlgTest, ARequestedProjectShowsItsLeaderAbstractTasksAndPages)
{
    Open(kAnn, kBridge);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Project Information - Bridge"));
    EXPECT_EQ(Chooser()->currentText(), QStringLiteral("Bridge"));
    // Ann's projects by name (the two Harbours tie).
    ASSERT_EQ(Chooser()->count(), 4);
    EXPECT_EQ(ChooserItems().mid(0, 2), QStringList({"Apollo", "Bridge"}));
    EXPECT_TRUE(MyActive()->isChecked());
    EXPECT_EQ(m_window->Control<QLabel>(CShowPrjDlg::kIdLeader)->text(), QStringLiteral("Ann Lee"));
    // Rich text shows as its text.
    EXPECT_EQ(m_window->AbstractText(), QStringLiteral("Deck and piers of the new crossing."));
    // Active tasks only, in the table's order.
    EXPECT_EQ(TaskRows(), QStringList({"1|Design|40.00|0.00|0.00 %|Drawings",
                                       "2|Build|0.00|0.00|0.00 %|On site"}));

    CTabPrjCustomer* customer = m_window->CustomerPage();
    EXPECT_EQ(customer->Text(CTabPrjCustomer::kIdCustomerProject), QStringLiteral("Quay crossing"));
    EXPECT_EQ(customer->Text(CTabPrjCustomer::kIdContact), QStringLiteral("Jane Roe"));
    EXPECT_EQ(customer->Text(CTabPrjCustomer::kIdInvoiceContact),
              QStringLiteral("Accounts Payable"));

    CProjStatsDlg* progress = m_window->ProgressPage();
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdStartDate), QStringLiteral("02/03/26"));
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdStopDate), QStringLiteral("Not set"));
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdState), QStringLiteral("Active"));
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdProgress), QStringLiteral("25.00 %"));
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdHourRate), QStringLiteral("80.00"));
    // No estimate: zero, in the plain colour.
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdRatio), QStringLiteral("0.00 %"));
    // With no estimate the ratio still prints, but never in the colour kept for going over.
    EXPECT_NE(progress->RatioColor(), CProjStatsDlg::kOverColor);

    // The leader once, though also in the team; hours summed; none is 0.00.
    EXPECT_EQ(Members(), QStringList({"1 Ann Lee 3.50", "2 Bob O'Neil 1.75", "3 Cleo Ng 0.00"}));
    // The count matches the three rows above, so the leader is counted once.
    EXPECT_EQ(m_window->MemberCount(), 3);

    CTabPrjOverview* overview = m_window->OverviewPage();
    EXPECT_EQ(overview->Text(CTabPrjOverview::kIdChangeRequests), QStringLiteral("0"));
    EXPECT_EQ(overview->Text(CTabPrjOverview::kIdComments), QStringLiteral("2"));
    EXPECT_EQ(overview->Text(CTabPrjOverview::kIdToDos), QStringLiteral("1"));
    EXPECT_EQ(overview->Text(CTabPrjOverview::kIdTimeSheets), QStringLiteral("3"));
    // The ampersands are mnemonic marks, kept in the tab text.
    EXPECT_EQ(m_window->Tabs()->count(), 5);
    EXPECT_EQ(m_window->Tabs()->tabText(0), QStringLiteral("Project &Location"));
    EXPECT_EQ(m_window->Tabs()->tabText(4), QStringLiteral("&Documentation"));
    // On failure the messages are printed joined by '|' to show what appeared.
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();

    // Switching projects leaves nothing of the last one.
    Choose(kApollo);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Project Information - Apollo"));
    // Apollo lists Bob before Ann, so the rows are not sorted by id.
    EXPECT_EQ(Members(), QStringList({"2 Bob O'Neil 0.00", "1 Ann Lee 1.00"}));
    EXPECT_EQ(TaskRows(), QStringList({"4|Launch|10.00|0.00|0.00 %|"}));
    EXPECT_EQ(m_window->AbstractText(), QStringLiteral("Plain abstract"));
}

TEST_P(ShowPrjDlgTest, StoredNamesAreShownAsTheyAreNotAsMarkup)
{
    Exec(QStringLiteral("UPDATE tblFinEmployee SET EmpFullName = '<b>Ann</b> & <i>Lee</i>' WHERE "
                        "EmpID = 1"));
    Exec(QStringLiteral("UPDATE tblProject SET CustProjName = '<u>Quay</u>' WHERE ProjID = 1"));
    Open(kAnn, kBridge);
    // findChild searches the pages too, so both the window's own label and the customer page's
    // label are found by ControlName.
    for (int id : {int(CShowPrjDlg::kIdLeader), int(CTabPrjCustomer::kIdCustomerProject)}) {
        const auto* label = m_window->findChild<QLabel*>(CDialogBase::ControlName(id));
        // Streaming the id tells which of the two labels failed.
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << id;
    }
    EXPECT_EQ(m_window->Control<QLabel>(CShowPrjDlg::kIdLeader)->text(),
              QStringLiteral("<b>Ann</b> & <i>Lee</i>"));
}

// Open without arguments takes the menu's path.
TEST_P(ShowPrjDlgTest, FromTheMenuTheUsersFirstProjectByNameOrWithoutProjectsTheFirstById)
{
    Open();
    EXPECT_EQ(m_window->ProjectId(), kApollo);
    EXPECT_EQ(Chooser()->currentText(), QStringLiteral("Apollo"));
    // The hub reports exactly kOpenProjectInfo as open.
    EXPECT_EQ(m_hub->OpenWindows(), kOpenProjectInfo);
    // A second command only brings it forward.
    m_hub->OnCommand(ID_PROJECT_INFO);
    // The same window is returned, not a second one.
    EXPECT_EQ(m_hub->Window(ID_PROJECT_INFO), static_cast<IHubWindow*>(m_window));
    Close();
    EXPECT_EQ(m_hub->OpenWindows(), 0);

    // Dan owns no project, so the first project by id is shown.
    Option("USER/DefUserName", QStringLiteral("Dan Ray"));
    Open();
    EXPECT_EQ(m_window->ProjectId(), kBridge);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Project Information - Bridge"));
    // Dan's list would not hold it: every project is offered, Bridge chosen.
    EXPECT_FALSE(MyActive()->isChecked());
    EXPECT_EQ(Chooser()->currentText(), QStringLiteral("Bridge"));
    // Five is the whole table, against Ann's four.
    EXPECT_EQ(Chooser()->count(), 5);
}

TEST_P(ShowPrjDlgTest, TheSameProjectIsNotReadAgainAProjectOfTheSameNameInAnotherCaseIs)
{
    Open(kAnn, kHarbour);
    EXPECT_EQ(m_window->AbstractText(), QStringLiteral("lower"));
    // The row changed here is the one the test later sees as Harbour's abstract.
    Exec(QStringLiteral("UPDATE tblProject SET Abstract = 'changed' WHERE ProjID = 4"));
    Choose(kHarbour);
    // Choosing the project already shown does not read it again, so the old abstract stays.
    EXPECT_EQ(m_window->AbstractText(), QStringLiteral("lower"));
    Choose(kHarbourUpper);
    EXPECT_EQ(m_window->ProjectId(), kHarbourUpper);
    EXPECT_EQ(m_window->AbstractText(), QStringLiteral("upper"));
    Choose(kHarbour);
    // After another project has been shown, choosing Harbour reads it again and the edit appears.
    EXPECT_EQ(m_window->AbstractText(), QStringLiteral("changed"));
}

TEST_P(ShowPrjDlgTest, MyActiveProjectsSwitchesTheListAndKeepsTheProjectShown)
{
    // The time sheet's list of Ann's projects, which the window leaves alone.
    ASSERT_TRUE(m_db.LoadProjects(kAnn));
    Open(kAnn, kBridge);
    ASSERT_EQ(Chooser()->count(), 4);
    QTest::mouseClick(MyActive(), Qt::LeftButton);
    EXPECT_FALSE(MyActive()->isChecked());
    EXPECT_EQ(Chooser()->count(), 5);
    // The window builds its own list, so m_db still holds Ann's four projects.
    EXPECT_EQ(m_db.Projects().size(), 4);
    EXPECT_EQ(Chooser()->currentText(), QStringLiteral("Bridge"));
    Choose(kDeck);
    EXPECT_EQ(m_window->ProjectId(), kDeck);
    // Back to Ann's list, which lacks the project shown: it stays shown.
    QTest::mouseClick(MyActive(), Qt::LeftButton);
    EXPECT_TRUE(MyActive()->isChecked());
    EXPECT_EQ(Chooser()->count(), 4);
    // Deck is not in Ann's list, so nothing is selected, yet the id and title stay on Deck.
    EXPECT_EQ(Chooser()->currentIndex(), -1);
    EXPECT_EQ(m_window->ProjectId(), kDeck);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Project Information - O'Neil's Deck"));
}

TEST_P(ShowPrjDlgTest, AStoredLayoutPutsEachValueUnderItsOwnCaption)
{
    // Details first, then the percentage, the id and the task; the hours last.
    Option("Window Settings/SPDlgList", QStringLiteral("5,200,4,-1,0,40,1,-1,2,-1,3,-1"));
    Open(kAnn, kBridge);
    CMyListCtrl* list = m_window->List();
    QStringList captions;
    for (int c = 0; c < list->columnCount(); ++c)
        captions << list->headerItem()->text(c);
    EXPECT_EQ(captions,
              QStringList({"Details", "Percent", "ID", "Task", "Est Hours", "Act Hours"}));
    EXPECT_EQ(list->columnWidth(0), 200);
    EXPECT_EQ(list->columnWidth(1), 60); // -1 keeps the table's width
    EXPECT_EQ(list->ItemText(0, 0), QStringLiteral("Drawings"));
    EXPECT_EQ(list->ItemText(0, 2), QStringLiteral("1"));
    EXPECT_EQ(list->ItemText(0, 3), QStringLiteral("Design"));
    EXPECT_EQ(list->ItemText(0, 4), QStringLiteral("40.00"));
    // TaskCell takes the table's column, not the shown position, so the reordering does not affect
    // it.
    EXPECT_EQ(m_window->TaskCell(1, CShowPrjDlg::kColTask), QStringLiteral("Build"));

    // A double click opens exactly the task of the row.
    CScriptedModals modals;
    int shown = -1;
    modals.Then([&shown](CDialogBase& dialog) {
        shown = static_cast<CProjectTasksDlg&>(dialog).TaskId();
        return int(IDCANCEL);
    });
    // The row's rectangle is in viewport coordinates, which is why the click goes to the viewport.
    const QRect cell = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Exactly one modal, the task dialog, was shown.
    EXPECT_EQ(modals.seen, QStringList({"CProjectTasksDlg"}));
    EXPECT_EQ(shown, kBuild);
}

TEST_P(ShowPrjDlgTest, UpdateTotalsRebuildsTheHoursOfTasksAndProject)
{
    Open(kAnn, kBridge);
    EXPECT_EQ(m_window->ProgressPage()->Text(CProjStatsDlg::kIdActualHours),
              QStringLiteral("0.00"));
    Book(kCleo, kBridge, kDesign, 9, 0.5f);
    QTest::mouseClick(m_window->Control<QWidget>(CShowPrjDlg::kIdUpdateTotals), Qt::LeftButton);
    // After the button, Design holds 4.00 hours and Build 1.75, and the percentages are recomputed
    // against each estimate, e.g. 4.00 / 40.00 = 10.00 %.
    EXPECT_EQ(TaskRows(), QStringList({"1|Design|40.00|4.00|10.00 %|Drawings",
                                       "2|Build|0.00|1.75|0.00 %|On site"}));
    // Task 3 is not listed yet is rebuilt too, and it has no hours.
    EXPECT_FLOAT_EQ(Stored(QStringLiteral("SELECT ActHours FROM tblProjectTask WHERE TaskID = "
                                          "3"))
                        .toFloat(),
                    0.0f);
    // The project's own totals: every hour booked on it, every task's estimate.
    CProjStatsDlg* progress = m_window->ProgressPage();
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdActualHours), QStringLiteral("5.75"));
    // 48.00 is 40 + 0 for the listed tasks plus 8 for task 3, and the ratio is 5.75 / 48 = 11.98
    // %.
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdEstimatedHours), QStringLiteral("48.00"));
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdRatio), QStringLiteral("11.98 %"));
    // Only the chosen project's stored hours are rebuilt.
    EXPECT_EQ(Stored(QStringLiteral("SELECT ProjHours FROM tblProject WHERE ProjID = 2")).toFloat(),
              0.0f); // another project: left alone
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();

    // Over the estimate: red; exactly on it: the plain colour.
    Exec(QStringLiteral("UPDATE tblProjectTask SET EstHours = 5.75 WHERE TaskID = 1"));
    Exec(QStringLiteral("UPDATE tblProjectTask SET EstHours = 0 WHERE TaskID = 3"));
    // The estimate total is now 5.75 + 0 + 0 = 5.75 against 5.75 hours, which is exactly 100 %.
    m_window->OnUpdateTotals();
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdRatio), QStringLiteral("100.00 %"));
    EXPECT_NE(progress->RatioColor(), CProjStatsDlg::kOverColor);
    Book(kCleo, kBridge, kDesign, 10, 0.25f);
    m_window->OnUpdateTotals();
    // Adding 0.25 hours gives 6.00 / 5.75 = 104.35 %, which is over the estimate, so the ratio
    // turns red.
    EXPECT_EQ(progress->Text(CProjStatsDlg::kIdRatio), QStringLiteral("104.35 %"));
    EXPECT_EQ(progress->RatioColor(), CProjStatsDlg::kOverColor);
}

TEST_P(ShowPrjDlgTest, TheHubsRequestSwitchesTheOpenWindowAlsoToAProjectOfAnotherList)
{
    Open(kAnn, kBridge);
    CShowPrjDlg* first = m_window;
    // The window already open is reused and switched, not replaced.
    m_hub->OnShowProjectInfo(kAnn, kApollo);
    EXPECT_EQ(m_hub->Window(ID_PROJECT_INFO), static_cast<IHubWindow*>(first));
    EXPECT_EQ(m_window->ProjectId(), kApollo);
    EXPECT_TRUE(MyActive()->isChecked());
    // Bob's project, asked for from Bob's time sheet: Bob's list.
    m_hub->OnShowProjectInfo(kBob, kDeck);
    EXPECT_EQ(m_window->ProjectId(), kDeck);
    // The request's employee becomes the filter, so the chooser shows Bob's three projects.
    EXPECT_EQ(m_window->EmployeeFilter(), kBob);
    EXPECT_EQ(ChooserItems(), QStringList({"Apollo", "Bridge", "O'Neil's Deck"}));
    // One nobody's list holds there: every project is offered.
    m_hub->OnShowProjectInfo(kBob, kHarbour);
    EXPECT_EQ(m_window->ProjectId(), kHarbour);
    EXPECT_FALSE(MyActive()->isChecked());
    EXPECT_EQ(Chooser()->currentText(), QStringLiteral("Harbour"));

    // Closing clears the request and stores the placement.
    m_hub->m_pendingProjId = kApollo;
    Close();
    EXPECT_EQ(m_hub->m_pendingProjId, -1);
    EXPECT_TRUE(CProfileStore().contains(QStringLiteral("Window Settings/ShowPrjDlg")));
}

TEST_P(ShowPrjDlgTest, KeysFocusTheTaskListAndOpenItsTask)
{
    Open(kAnn, kBridge);
    // Focus and key tests need the window shown and active first.
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window, Waiting::kCeilingMs));
    Chooser()->setFocus();
    ASSERT_TRUE(Chooser()->hasFocus());
    // Alt+L moves the focus to the task list and selects its first row.
    QTest::keyClick(Chooser(), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(m_window->List()->hasFocus());
    EXPECT_EQ(m_window->List()->GetFirstSelected(), 0);

    CScriptedModals modals;
    int shown = -1;
    modals.Then([&shown](CDialogBase& dialog) {
        shown = static_cast<CProjectTasksDlg&>(dialog).TaskId();
        return int(IDCANCEL);
    });
    m_window->List()->clearSelection();
    m_window->List()->SelectItem(1);
    // Ctrl+T opens the task of the selected row, here Build in row 1.
    QTest::keyClick(m_window->List(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(shown, kBuild);
    // Esc closes the window.
    QTest::keyClick(m_window->List(), Qt::Key_Escape);
    // The window is deleted later, so deferred deletes are run before the hub is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_hub->Window(ID_PROJECT_INFO), nullptr);
    // The pointer is dropped so the fixture does not use the deleted window.
    m_window = nullptr;
}

KELVANE_INSTANTIATE_BACKENDS(ShowPrjDlgTest);

// The picture of the README, when asked for (KELVANE_SCREENSHOT_DIR).
// Closing the program with the members page shown and the task list in hand:
// the pages leave as the window goes, and the focus they hand back must not
// reach the half-gone window.
TEST_P(ShowPrjDlgTest, TheWindowGoesCleanlyWithAPageShownAndItsListInHand)
{
    Open(kAnn, kBridge);
    // The totals, the page and the selection match the Picture test, so the teardown is tested in
    // that same state.
    m_window->OnUpdateTotals();
    m_window->Tabs()->SelectPage(3);
    m_window->List()->SelectItem(0);
    QCoreApplication::processEvents();
    // grab paints the window once, as the picture does.
    m_window->grab();
    // The hub takes the window with it (TearDown).
}

TEST_P(ShowPrjDlgTest, Picture)
{
    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    // The test is skipped without a folder, and on Postgres, so the picture comes from one
    // backend.
    if (folder.isEmpty() || IsPostgres())
        GTEST_SKIP() << "no picture asked for";
    // The stop date is bound through the ? placeholder, not written into the SQL.
    Exec(QStringLiteral("UPDATE tblProject SET ProjDir = '/srv/projects/bridge', ProjFilename = "
                        "'/srv/projects/bridge/bridge-plan.mpp', ProjStopDate = ? WHERE ProjID = "
                        "1"),
         {QVariant::fromValue(CDateTime(2026, 9, 30))});
    Exec(QStringLiteral("UPDATE tblProjectTask SET EstHours = 6, Comment = 'Deck and pier "
                        "drawings for the council' WHERE TaskID = 2"));
    Book(kCleo, kBridge, kBuild, 5, 3.25f);
    Open(kAnn, kBridge);
    // A fixed size keeps the saved picture the same from run to run.
    m_window->resize(660, 640);
    m_window->OnUpdateTotals();
    m_window->Tabs()->SelectPage(3);
    m_window->List()->SelectItem(0);
    QCoreApplication::processEvents();
    // The picture is saved into the folder from KELVANE_SCREENSHOT_DIR as projectinfo.png.
    m_window->grab().save(folder + QStringLiteral("/projectinfo.png"));
}
