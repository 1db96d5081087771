/*
 * Tests the change request window: which requests it lists for the user, how the tree, combo boxes
 * and the open-only box become the query's condition, how a cell's menu filters by the stored
 * value, sorting by header, and deleting with checks against rows that were changed or removed
 * elsewhere. It also covers running the add and view dialogs, opening the window from another
 * window, and the report when no office suite is there. Messages are recorded instead of shown,
 * and their answers are set beforehand. CScriptedModals answers each modal dialog in turn and
 * records its class name in seen. KELVANE_INSTANTIATE_BACKENDS instantiates the parameterized
 * tests, and IsPostgres tells the backends apart.
 */
#include "app/UnreadWindows.h"
#include "office/OfficeDocuments.h"
#include "office/OfficeError.h"
#include "records/ChgRqstWindows.h"
#include "records/ChgRstAddDlg.h"
#include "records/ViewChgRqst.h"
#include "tests/records/ChgRqstWindowFixture.h"
#include "tests/support/Waiting.h"
#include "tests/timesheet/DatabaseOutage.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

// Gives the parameterized tests their own suite name on the shared window fixture.
class ChgRqstDlgTest : public ChgRqstWindowTest {};

// An office that refuses every document: it is not installed.
class CMissingOffice : public IOfficeDocuments {
public:
    // Every document request throws a kUnavailable COfficeError. Only NewTextDocument counts its
    // calls, in asked, which the report test reads to see whether the office was reached.
    std::unique_ptr<ISpreadsheet> NewSpreadsheet() override { throw Missing(); }
    std::unique_ptr<ISpreadsheet> OpenSpreadsheet(const QString&) override { throw Missing(); }
    std::unique_ptr<ITextDocument> NewTextDocument() override
    {
        ++asked;
        throw Missing();
    }
    QString Present(ISpreadsheet&, const QString&) override { return QString(); }
    QString Present(ITextDocument&, const QString&) override { return QString(); }
    int asked = 0;

private:
    static COfficeError Missing()
    {
        // The window shows this text on the line after its own "LibreOffice is not available".
        return COfficeError("soffice was not found", COfficeError::kUnavailable);
    }
};

} // namespace

TEST_P(ChgRqstDlgTest, OpensOnTheUsersOpenRequestsOfHerProjects)
{
    Open();
    // Only the change request window is open on the hub.
    EXPECT_EQ(m_hub->OpenWindows(), kOpenChangeRequests);
    // Zephyr is for its team only; Ann is not on it.
    EXPECT_EQ(Nodes(), QStringList({"Apollo", "Bridge"}));
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Projects"));
    EXPECT_EQ(Combo(CChgRqstDlg::kIdAuthority)->currentText(), QStringLiteral("Any"));
    EXPECT_EQ(Combo(CChgRqstDlg::kIdTeamMember)->currentText(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(Combo(CChgRqstDlg::kIdPriority)->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(m_window->Control<QCheckBox>(CChgRqstDlg::kIdOpenOnly)->isChecked());
    // Ann is on the team of request 3 only; she is the authority of 1 and
    // 2, which have other members.
    EXPECT_EQ(Ids(), IdsOf({3}));
    EXPECT_EQ(m_window->InformationText(), QStringLiteral("1 Change Requests found"));
    EXPECT_TRUE(m_window->windowTitle().endsWith(QStringLiteral(" - Ann Lee - No filter")))
        << m_window->windowTitle().toStdString();
    // By default the sort mark is on the dated column.
    EXPECT_EQ(m_window->List()->SortMarkColumn(), m_window->ColumnOf(CChgRqstColumns::kDated));

    // Every member: the open requests, newest first.
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    EXPECT_EQ(Ids(), IdsOf({5, 3, 2, 1}));
    // Clearing the open-only box brings in request 4, the only request with an actioned date.
    m_window->Control<QCheckBox>(CChgRqstDlg::kIdOpenOnly)->click();
    EXPECT_EQ(Ids(), IdsOf({5, 3, 2, 1, 4}));
    // Request 3's row checks each column's formatting: apostrophes and non-ASCII text kept, the
    // created date with its time, and an empty actioned cell when no date is set.
    const int cafe = RowOf(Id(3));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kAuthority), QStringLiteral("Bob O'Neil"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kReference), QStringLiteral("O'Brien's Ref"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kProject), QStringLiteral("Apollo"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kCompany), QStringLiteral("Zeta's Café"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kContact), QStringLiteral("Jörg O'Hara"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kDated), QStringLiteral("03/03/26 14:00"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kActioned), QString());
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kItem), QStringLiteral("Café crème ☕"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kPriority), QStringLiteral("Low"));
    EXPECT_EQ(Cell(cafe, CChgRqstColumns::kId), QString::number(Id(3)));
    // An actioned date shows without a time.
    EXPECT_EQ(Cell(RowOf(Id(4)), CChgRqstColumns::kActioned), QStringLiteral("04/03/26"));
    EXPECT_EQ(Cell(RowOf(Id(5)), CChgRqstColumns::kCompany), QString());

    // With the option off and "Any" authority the tree lists every project.
    Option("Admin/ShowMine", 0);
    // The option change takes effect only when the window reads the list again on refresh.
    m_window->OnCommand(CChgRqstDlg::kCmdRefresh);
    EXPECT_EQ(Nodes(), QStringList({"Apollo", "Bridge", "Zephyr"}));

    // The main menu's other windows are the hub's.
    m_window->OnCommand(ID_OVERVIEW);
    QCoreApplication::processEvents();
    // Commands the window doesn't handle itself go to the hub, which answers this one with a
    // message.
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Overview is not available in this version of Kelvane."));
    Close();
    EXPECT_EQ(m_hub->OpenWindows(), 0);
}

TEST_P(ChgRqstDlgTest, ADoubleClickThatReadsTheListAgainEditsNoRequestTheUserDidNotSee)
{
    Open();
    ShowEverything();
    const QList<int> before = Ids();
    ASSERT_GE(RowOf(Id(3)), 0);
    m_db.Connection()->SetWaitLimits({300, 3000});
    CMyListCtrl* list = m_window->List();
    // Records where request 3's row is on screen before the list is read again.
    const QPoint shown = list->visualItemRect(list->topLevelItem(RowOf(Id(3)))).center();
    {
        // While the database is lost, the refresh fails and the caption gets the note for unread
        // windows.
        CDatabaseOutage outage(CDatabaseOutage::Kind::Lost, m_connectionString, *m_db.Connection(),
                               m_conn);
        ASSERT_TRUE(outage.Began());
        UserAction::Next();
        m_window->OnCommand(CChgRqstDlg::kCmdRefresh);
        ASSERT_TRUE(m_window->windowTitle().endsWith(CUnreadWindows::CaptionNote()));
    }
    // Back, and another desk adds the newest request.
    CRequest newest;
    newest.item = QStringLiteral("Newest");
    newest.created = Day(6, 9, 0);
    // A request added after the connection is back shifts the rows, so the recorded point may now
    // lie over a different request.
    AddRequest(newest);
    CScriptedModals modals;
    modals.Then([](CDialogBase& dialog) {
        dialog.OnCommand(IDCANCEL);
        return dialog.EndCode();
    });
    UserAction::Next();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, shown);
    Waiting::Settle();
    // The double click first reads the list again. The rows have moved under the point, so no
    // dialog opens; the list gains the new row and the caption note goes away.
    EXPECT_TRUE(modals.seen.isEmpty());
    EXPECT_EQ(Ids().size(), before.size() + 1);
    EXPECT_FALSE(m_window->windowTitle().endsWith(CUnreadWindows::CaptionNote()));
}

TEST_P(ChgRqstDlgTest, TheFilterControlsMakeTheQuerysCondition)
{
    Open();
    // Root, both people "Any", no priority, non-completed: the open clause alone.
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    // At the root, with both people "Any", no priority and open only, the condition is just the
    // open clause.
    EXPECT_EQ(m_window->BuildChgRqstFilter().text,
              QStringLiteral("([DateCompleted] < '1900-01-01' or [DateCompleted] is null)"));
    // A priority alone, with no " AND " before it.
    m_window->Control<QCheckBox>(CChgRqstDlg::kIdOpenOnly)->click();
    Choose(CChgRqstDlg::kIdPriority, QStringLiteral("High"));
    // Only the priority is left, with no " AND " before it, and it lists requests 2 and 1.
    EXPECT_EQ(m_window->BuildChgRqstFilter().text, QStringLiteral("Priority='High'"));
    EXPECT_EQ(Ids(), IdsOf({2, 1}));
    Choose(CChgRqstDlg::kIdPriority, QStringLiteral("None"));

    // The team member as authority too: requests without a team count.
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Bob O'Neil"));
    Choose(CChgRqstDlg::kIdAuthority, QStringLiteral("Bob O'Neil"));
    // When the team member and the authority are the same person, a second alternative also
    // matches that person's requests that have no team.
    EXPECT_EQ(m_window->BuildChgRqstFilter().text,
              QStringLiteral("(([empid]=2 AND [teamempid]=2) or ([empid]=2 and [teamempid] is "
                             "null))"));
    EXPECT_EQ(Ids(), IdsOf({4}));
    Choose(CChgRqstDlg::kIdAuthority, QStringLiteral("Any"));
    EXPECT_EQ(Ids(), IdsOf({2, 1, 4}));
    Choose(CChgRqstDlg::kIdAuthority, QStringLiteral("Ann Lee"));
    // When the two people differ, only the first alternative remains.
    EXPECT_EQ(m_window->BuildChgRqstFilter().text,
              QStringLiteral("(([empid]=1 AND [teamempid]=2))"));
    EXPECT_EQ(Ids(), IdsOf({2, 1}));

    // The project chosen in the tree.
    SelectNode(QStringLiteral("Apollo"));
    // A project node puts its id in front of the people's condition. Combined with the people
    // chosen above, nothing of that project remains.
    EXPECT_TRUE(m_window->BuildChgRqstFilter().text.startsWith(QStringLiteral("[ProjID]= 2 AND ")));
    EXPECT_TRUE(Ids().isEmpty());
    Choose(CChgRqstDlg::kIdAuthority, QStringLiteral("Any"));
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    EXPECT_EQ(Ids(), IdsOf({3}));
}

TEST_P(ChgRqstDlgTest, ACellFiltersTheListByItsStoredValue)
{
    Open();
    ShowEverything();
    // A text with apostrophes is a value like any other.
    QStringList menu = ListMenu(RowOf(Id(3)), CChgRqstColumns::kReference);
    // The cell's filter entry shows the column and the value: ten characters or fewer show whole
    // with a trailing space, longer values show their first ten and "... ". For example,
    // "O'Brien's Ref" (13) becomes "O'Brien's ... ", and "Ann Lee" (7) becomes "Ann Lee ".
    EXPECT_EQ(menu.mid(0, 3), QStringList({"Edit", "Add", "Delete"}));
    EXPECT_TRUE(menu.contains(QStringLiteral("Filter by [reference] = O'Brien's ... ")))
        << menu.join(QLatin1Char('|')).toStdString();
    TriggerMenu(CChgRqstDlg::kCmdApplyFilter);
    // The value is bound to a placeholder, not written into the SQL. Only the caption shows it
    // quoted, with each apostrophe doubled.
    EXPECT_EQ(m_window->ListFilter().sql, QStringLiteral("[reference] = ?"));
    EXPECT_EQ(Ids(), IdsOf({3}));
    EXPECT_TRUE(
        m_window->windowTitle().endsWith(QStringLiteral(" - [reference] = 'O''Brien''s Ref'")))
        << m_window->windowTitle().toStdString();
    EXPECT_TRUE(ListMenu(0, CChgRqstColumns::kItem).contains(QStringLiteral("Remove Filter")));
    // From the tree: adding, and taking the filter away.
    m_window->ShowListMenu(4, 4, false);
    // The tree's menu offers only Add and, while a filter is set, Remove Filter.
    EXPECT_EQ(MenuTexts(m_window->PopupMenu()), QStringList({"Add", "Remove Filter"}));
    m_window->PopupMenu()->hide();
    TriggerMenu(CChgRqstDlg::kCmdRemoveFilter);
    EXPECT_EQ(Ids().size(), 5);

    // A date by its day, whatever its time.
    menu = ListMenu(RowOf(Id(1)), CChgRqstColumns::kDated);
    EXPECT_TRUE(menu.contains(QStringLiteral("Filter by [DateCreated] = 02/03/26 0... ")))
        << menu.join(QLatin1Char('|')).toStdString();
    TriggerMenu(CChgRqstDlg::kCmdApplyFilter);
    // The date cell "02/03/26 0..." filters by the whole day, so requests 2 and 1, made that day
    // at different times, both match.
    EXPECT_EQ(Ids(), IdsOf({2, 1}));
    m_window->OnCommand(CChgRqstDlg::kCmdRemoveFilter);

    // Ten characters show whole; an empty cell gives no entry.
    EXPECT_TRUE(ListMenu(RowOf(Id(2)), CChgRqstColumns::kAuthority)
                    .contains(QStringLiteral("Filter by [Authority] = Ann Lee ")));
    // Request 5 has no company, so its empty cell offers no filter entry.
    for (const QString& item : ListMenu(RowOf(Id(5)), CChgRqstColumns::kCompany))
        EXPECT_FALSE(item.startsWith(QStringLiteral("Filter by"))) << item.toStdString();
}

TEST_P(ChgRqstDlgTest, AHeaderClickSortsByThatColumnAndKeepsTheSelection)
{
    Open();
    ShowEverything();
    SelectRow(RowOf(Id(3)));
    CMyListCtrl* list = m_window->List();
    const int item = m_window->ColumnOf(CChgRqstColumns::kItem);
    // A click 5 pixels into the item column's header sorts by item, descending first.
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list->header()->sectionViewportPosition(item) + 5, 5));
    // By item, down from "Zephyr", then up from "Café".
    EXPECT_EQ(Ids(), IdsOf({5, 2, 4, 1, 3}));
    // The selection follows request 3 to its new row.
    EXPECT_EQ(list->GetFirstSelected(), RowOf(Id(3)));
    EXPECT_EQ(list->SortMarkColumn(), item);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {},
                      QPoint(list->header()->sectionViewportPosition(item) + 5, 5));
    // A second click reverses the order. Request 3 comes first and stays selected.
    EXPECT_EQ(Ids(), IdsOf({3, 1, 4, 2, 5}));
    EXPECT_EQ(list->GetFirstSelected(), 0);
}

TEST_P(ChgRqstDlgTest, DeleteAsksAndTakesTeamAndActionsAlong)
{
    // An action on request 5 lets the test check that deleting a request also deletes its actions.
    AddAction(Id(5), QStringLiteral("An action"));
    Open();
    ShowEverything();
    const int last = RowOf(Id(4));
    ASSERT_EQ(last, 4);
    SelectRow(last);
    // The question is answered No, so the key asks and nothing is deleted.
    CRecordingMessages::Current().Answer(kIdNo);
    m_window->OnKeyDown(0x2E, false);
    EXPECT_TRUE(CRecordingMessages::Current().Last().startsWith(
        QStringLiteral("Delete change request %1 \"Old item\"").arg(Id(4))));
    EXPECT_EQ(Ids().size(), 5);

    // The last row goes: the new last row is selected.
    CRecordingMessages::Current().Answer(kIdYes);
    m_window->OnCommand(CChgRqstDlg::kCmdDelete);
    EXPECT_EQ(Ids(), IdsOf({5, 3, 2, 1}));
    // When the last row is deleted, the new last row, at index 3, is selected.
    EXPECT_EQ(m_window->List()->GetFirstSelected(), 3);
    // Stored gives "(no row)" once the row no longer exists.
    EXPECT_EQ(Stored(Id(4), QStringLiteral("Item")), QStringLiteral("(no row)"));

    SelectRow(RowOf(Id(5)));
    CRecordingMessages::Current().Answer(kIdYes);
    m_window->OnKeyDown(0x6D, false);
    EXPECT_EQ(Ids(), IdsOf({3, 2, 1}));
    EXPECT_TRUE(Actions(Id(5)).isEmpty());
    // After row 0 is deleted, row 0 is selected again.
    EXPECT_EQ(m_window->List()->GetFirstSelected(), 0);

    // Deleted by another workstation meanwhile: said, and the list follows.
    SelectRow(RowOf(Id(1)));
    // Another workstation's delete: team rows first, then the request.
    Exec(QStringLiteral("DELETE FROM tblChgReqTeam WHERE ChgReqID = ?"), {Id(1)});
    Exec(QStringLiteral("DELETE FROM tblChgReq WHERE ChgReqID = ?"), {Id(1)});
    CRecordingMessages::Current().Answer(kIdYes);
    m_window->OnCommand(CChgRqstDlg::kCmdDelete);
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Change request # %1 does not exist anymore - another user may have "
                             "deleted it")
                  .arg(Id(1)));
    // After the message, request 1 is also taken off the list.
    EXPECT_EQ(Ids(), IdsOf({3, 2}));
}

TEST_P(ChgRqstDlgTest, ARequestChangedSinceItWasListedIsNotDeleted)
{
    Open();
    ShowEverything();
    // Another desk changes the item, and a booking adds an action.
    Exec(QStringLiteral("UPDATE tblChgReq SET Item = 'Order more steel' WHERE ChgReqID = ?"),
         {Id(2)});
    AddAction(Id(2), QStringLiteral("Booked meanwhile"));
    SelectRow(RowOf(Id(2)));
    CRecordingMessages::Current().Answer(kIdYes);
    m_window->OnCommand(CChgRqstDlg::kCmdDelete);
    // Two messages: the question, which shows the item as listed, then the refusal.
    ASSERT_EQ(Messages().size(), 2);
    EXPECT_TRUE(Messages().first().startsWith(
        QStringLiteral("Delete change request %1 \"Order steel\"").arg(Id(2))));
    EXPECT_EQ(Messages().last(),
              QStringLiteral("Change request # %1 was changed by someone else since the list "
                             "showed it. Nothing was deleted; the list shows it as stored now.")
                  .arg(Id(2)));
    EXPECT_EQ(Stored(Id(2), QStringLiteral("Item")), QStringLiteral("Order more steel"));
    EXPECT_EQ(Actions(Id(2)).size(), 1);
    // The list now shows the row as stored, so the next delete compares against current values.
    EXPECT_EQ(Cell(RowOf(Id(2)), CChgRqstColumns::kItem), QStringLiteral("Order more steel"));
    // As the list shows it now, it goes when the user says so.
    CRecordingMessages::Current().Clear();
    SelectRow(RowOf(Id(2)));
    CRecordingMessages::Current().Answer(kIdYes);
    m_window->OnCommand(CChgRqstDlg::kCmdDelete);
    // The second question shows the stored item, and the delete removes the request and its
    // action.
    EXPECT_TRUE(Messages().value(0).startsWith(
        QStringLiteral("Delete change request %1 \"Order more steel\"").arg(Id(2))));
    EXPECT_EQ(Stored(Id(2), QStringLiteral("Item")), QStringLiteral("(no row)"));
    EXPECT_TRUE(Actions(Id(2)).isEmpty());
}

TEST_P(ChgRqstDlgTest, AddAndViewRunTheirDialogsAndTheListFollows)
{
    Open();
    ShowEverything();
    // Add from the tree: its project is preset.
    SelectNode(QStringLiteral("Apollo"));
    CScriptedModals modals;
    QString preset;
    modals.Then([&preset](CDialogBase& dialog) {
        preset = dialog.Control<QComboBox>(CChgRstAddDlg::kIdProject)->currentText();
        return IDCANCEL;
    });
    // This key with the flag set opens the add dialog, with the project of the selected tree node
    // preset.
    m_window->OnKeyDown(0x6B, true);
    EXPECT_EQ(modals.seen, QStringList({"CChgRstAddDlg"}));
    EXPECT_EQ(preset, QStringLiteral("Apollo"));

    // View by double click; an update refreshes the list.
    modals.Then([](CDialogBase& dialog) {
        // The scripted view dialog picks priority index 0 and updates. The list then shows "High"
        // for request 3, so it was read again.
        auto& view = static_cast<CViewChgRqst&>(dialog);
        view.Control<QComboBox>(CViewChgRqst::kIdPriority)->setCurrentIndex(0);
        view.OnCommand(CViewChgRqst::kIdUpdate);
        return IDCANCEL;
    });
    const int row = RowOf(Id(3));
    m_window->OnListRowActivated(row, m_window->List());
    EXPECT_EQ(modals.seen.last(), QStringLiteral("CViewChgRqst"));
    EXPECT_EQ(Cell(RowOf(Id(3)), CChgRqstColumns::kPriority), QStringLiteral("High"));
    // Once the view dialog has closed, the window no longer holds it.
    EXPECT_EQ(m_window->RunningViewDialog(), nullptr);
}

TEST_P(ChgRqstDlgTest, AnotherWindowOpensItOnAProjectTheUserIsNotOn)
{
    Open();
    Close();
    // Another window can open this one on a project whose team the user is not on.
    ShowProjectChangeRequests(*m_hub, kZephyr);
    m_window = dynamic_cast<CChgRqstDlg*>(m_hub->Window(ID_CHANGE_REQUESTS));
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Zephyr"));
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    EXPECT_EQ(Ids(), IdsOf({5}));
    // Brought forward on another project.
    ShowProjectChangeRequests(*m_hub, kBridge);
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Bridge"));
    EXPECT_EQ(Ids(), IdsOf({2, 1}));
    // Without "UseChgrqsts" nothing opens.
    Close();
    Option("Admin/UseChgrqsts", 0);
    m_hub->OnCommand(ID_CHANGE_REQUESTS);
    // With the option off, the hub's command opens no window.
    EXPECT_EQ(m_hub->Window(ID_CHANGE_REQUESTS), nullptr);
}

TEST_P(ChgRqstDlgTest, TheReportSaysWhyWhenThereIsNoOffice)
{
    Open();
    ShowEverything();
    CMissingOffice office;
    m_window->SetDocuments(&office);
    m_window->OnCommand(CChgRqstDlg::kCmdWord);
    // NewTextDocument was asked once. Its error is shown, the list stays as it was and no report
    // file is left.
    EXPECT_EQ(office.asked, 1);
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("LibreOffice is not available\nsoffice was not found"));
    EXPECT_EQ(m_window->InformationText(), QStringLiteral("5 Change Requests found"));
    EXPECT_TRUE(m_window->LastReportFile().isEmpty());

    // More than 20 requests of a team member: asked first; No writes nothing.
    for (int i = 0; i < 21; ++i) {
        CRequest r;
        r.empId = kCleo;
        r.item = QStringLiteral("Extra %1").arg(i);
        r.team = {kAnn};
        AddRequest(r);
    }
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Ann Lee"));
    CRecordingMessages::Current().Answer(kIdNo);
    m_window->OnCommand(CChgRqstDlg::kCmdWord);
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Writing 22 records may take some time - do you want to contine?"));
    // Answering No stops the report before the office is asked.
    EXPECT_EQ(office.asked, 1);
    // Not in author mode.
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    CRecordingMessages::Current().Clear();
    m_window->OnCommand(CChgRqstDlg::kCmdWord);
    EXPECT_EQ(office.asked, 2);
    // Without a single team member there is no question, and the office is asked again.
    EXPECT_EQ(Messages(), QStringList({"LibreOffice is not available\nsoffice was not found"}));
}

TEST_P(ChgRqstDlgTest, TheListAsAPersonSeesIt)
{
    for (int i = 0; i < 4; ++i) {
        CRequest r;
        r.empId = kBob;
        r.reference = QStringLiteral("AC-114");
        r.item = QStringList({"Widen the footpath to 2.4 m", "Add lighting to the ramp",
                              "Handrail on both sides", "Move the drain grate"})
                     .at(i);
        r.created = Day(6, 10, 15 + i);
        // The four requests get priorities 1, 2, 3 and 1.
        r.priority = 1 + i % 3;
        r.team = {kAnn, kCleo};
        AddRequest(r);
    }
    Open();
    Choose(CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
    SelectNode(QStringLiteral("Bridge"));
    // The Bridge node lists the four new requests and requests 2 and 1.
    EXPECT_EQ(Ids().size(), 6);
    // Wide enough for the tree and every column at its width.
    m_window->resize(1230, 400);
    SelectRow(1);
    QCoreApplication::processEvents();
    CMyListCtrl* list = m_window->List();
    for (int kind = 0; kind < CChgRqstColumns::kCount; ++kind) {
        const int column = m_window->ColumnOf(kind);
        // At this width, every column is 100 wide and ends inside the list's viewport.
        EXPECT_EQ(list->header()->sectionSize(column), 100);
        EXPECT_LE(list->header()->sectionViewportPosition(column) + 100, list->viewport()->width())
            << kind;
    }
    const QImage picture = m_window->grab().toImage();
    // The picture the README shows.
    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    // The picture is saved only when the folder variable is set, and not on the Postgres backend.
    if (!folder.isEmpty() && !IsPostgres())
        picture.save(folder + QStringLiteral("/changerequests.png"));
}

// Runs each test in this suite once per database backend.
KELVANE_INSTANTIATE_BACKENDS(ChgRqstDlgTest);
