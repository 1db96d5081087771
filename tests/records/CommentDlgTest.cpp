/*
 * Exercises the comments window against a live test database: opening, tree and combo filters,
 * per-cell filters from the list's context menu, Done and Delete, header sorting, layout
 * persistence, and how other windows open it. Each test opens the window through the fixture, then
 * drives it by commands, clicks or menu triggers. It then checks the comment IDs in row order,
 * cell texts, stored column values and the recorded message boxes. Message boxes go to a recording
 * hook whose queued answer decides each Yes/No prompt, and one test swaps in a hook that re-enters
 * the fill while an error is showing. Several tests change rows behind the window with Exec, the
 * way another desk would, and then check that the window acts only on what it last showed.
 */
#include "app/UnreadWindows.h"
#include "data/Schema.h"
#include "records/CommentWindows.h"
#include "tests/records/CommentFixture.h"
#include "tests/support/Waiting.h"
#include "tests/timesheet/DatabaseOutage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace {

// Adds nothing to the fixture; it gives the parameterized tests below their own suite name for the
// instantiation at the end.
class CommentDlgTest : public CommentTest {};

// Answers every message box and asks the window for a second fill while the
// first one is still showing its error.
class CReenteringMessages : public IMessageBoxHook {
public:
    // Keeps only a pointer to the window, so the test must switch back to the recording hook
    // before this object leaves scope.
    explicit CReenteringMessages(CCommentDlg* window)
        : m_window(window)
    {}
    // Runs inside the window's error box. It records the row count before and after a nested
    // DoUpdateCommentData call, so the test can check that the nested call neither refilled nor
    // cleared the list. It answers OK so the outer fill can finish.
    int Show(const QString& text, const QString&, unsigned) override
    {
        texts << text;
        rowsSeen = m_window->CommentRowCount();
        // Uses the same node text and second argument as the outer call, so it asks for exactly
        // the fill that is already running.
        answers << m_window->DoUpdateCommentData(m_window->NodeText(), true);
        rowsAfter = m_window->CommentRowCount();
        return kIdOk;
    }
    QStringList texts;
    QList<bool> answers;
    // Stays -1 unless Show ran, which tells a box that never appeared apart from an empty list.
    int rowsSeen = -1;
    int rowsAfter = -1;

private:
    CCommentDlg* m_window;
};

} // namespace

TEST_P(CommentDlgTest, OpensOnTheUsersToDosOfHerProjects)
{
    Open();
    // The tree holds the projects open to Ann; Zephyr is for its team only.
    EXPECT_EQ(Nodes(), QStringList({"Apollo", "Bridge"}));
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Project Comments"));
    EXPECT_EQ(Combo(CCommentDlg::kIdUser)->currentText(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(Combo(CCommentDlg::kIdType)->currentText(), QStringLiteral("ToDo"));
    // The last type entry is the combined entry for the three ordinary types.
    EXPECT_EQ(Combo(CCommentDlg::kIdType)->itemText(Combo(CCommentDlg::kIdType)->count() - 1),
              QStringLiteral("Bad, Good, Info"));
    // Only comments 1 and 5 are Ann's to-dos, which gives the "2 Comments found" status.
    EXPECT_EQ(Ids(), QList<int>({1, 5}));
    EXPECT_EQ(m_window->StatusText(), QStringLiteral("2 Comments found"));
    EXPECT_EQ(m_hub->OpenWindows(), kOpenComments);

    // Every project with the option off and all users, or with "Show all projects".
    Option("Admin/ShowMineComments", 0);
    Choose(CCommentDlg::kIdUser, QStringLiteral("All"));
    m_window->OnCommand(CCommentDlg::kCmdRefresh);
    EXPECT_EQ(Nodes(), QStringList({"Apollo", "Bridge", "Zephyr"}));
    Option("Admin/ShowMineComments", 1);
    m_window->OnCommand(CCommentDlg::kCmdRefresh);
    EXPECT_EQ(Nodes(), QStringList({"Apollo", "Bridge"}));
    m_window->Control<QCheckBox>(CCommentDlg::kIdShowAll)->click();
    EXPECT_EQ(Nodes(), QStringList({"Apollo", "Bridge", "Zephyr"}));

    // The main menu's other windows are the hub's; the keys reach list and tree.
    m_window->OnCommand(ID_REVIEW);
    QCoreApplication::processEvents();
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Review is not available in this version of Kelvane."));
    // Focusing the list selects its first row when nothing was selected.
    m_window->OnCommand(CCommentDlg::kCmdFocusList);
    EXPECT_EQ(m_window->List()->GetFirstSelected(), 0);

    // The options' type for new windows.
    Close();
    // The window reads DefTaskType only when it opens, so it must be closed and opened again for
    // the new value to take effect. The stored value "info" matches the "Info" entry whatever its
    // case.
    Option("Admin/DefTaskType", QStringLiteral("info"));
    Open();
    EXPECT_EQ(Combo(CCommentDlg::kIdType)->currentText(), QStringLiteral("Info"));
}

TEST_P(CommentDlgTest, RootAllAndAllListEveryCommentByDateWithoutFilter)
{
    Open();
    // ShowEverything leaves no condition at all, so the title ends in "No filter" and all five
    // comments are listed. They are sorted by entered date, which puts comment 4 first.
    ShowEverything();
    EXPECT_TRUE(m_window->BuildCommentFilter().IsEmpty());
    EXPECT_TRUE(m_window->windowTitle().endsWith(QStringLiteral(" - Ann Lee - No filter")))
        << m_window->windowTitle().toStdString();
    EXPECT_EQ(Ids(), QList<int>({4, 1, 2, 3, 5}));
    EXPECT_EQ(m_window->StatusText(), QStringLiteral("5 Comments found"));

    const int first = RowOf(1);
    EXPECT_EQ(Cell(first, CCommentColumns::kProject), QStringLiteral("Bridge"));
    EXPECT_EQ(Cell(first, CCommentColumns::kCompany), QStringLiteral("Acme"));
    EXPECT_EQ(Cell(first, CCommentColumns::kUser), QStringLiteral("Ann Lee"));
    // The entered date shows with its time, while the actioned date of comment 2 shows only the
    // day. An empty actioned date gives an empty cell, not a placeholder.
    EXPECT_EQ(Cell(first, CCommentColumns::kEntered), QStringLiteral("02/03/26 09:30"));
    EXPECT_EQ(Cell(first, CCommentColumns::kActioned), QString());
    EXPECT_EQ(Cell(first, CCommentColumns::kPriority), QStringLiteral("High"));
    EXPECT_EQ(Cell(first, CCommentColumns::kTask), QStringLiteral("Design"));
    EXPECT_EQ(Cell(first, CCommentColumns::kReference), QStringLiteral("R-1"));
    EXPECT_EQ(Cell(first, CCommentColumns::kId), QStringLiteral("1"));
    EXPECT_EQ(Cell(RowOf(2), CCommentColumns::kActioned), QStringLiteral("04/03/26"));
    // The comment cell shows the stored text unchanged, including quotes and SQL keywords.
    EXPECT_EQ(Cell(RowOf(2), CCommentColumns::kComment), Hostile());
    EXPECT_EQ(Cell(RowOf(3), CCommentColumns::kCompany), QStringLiteral("Zeta's Café"));
    // Comment 4 has no company, so its company cell is empty. A later test relies on this empty
    // cell.
    EXPECT_EQ(Cell(RowOf(4), CCommentColumns::kCompany), QString());
}

TEST_P(CommentDlgTest, NodeUserAndTypeNarrowTheList)
{
    Open();
    SelectNode(QStringLiteral("Bridge"));
    Choose(CCommentDlg::kIdType, QStringLiteral("ToDo"));
    // The filter's text puts the values into the expression. The sql member of the same filter
    // carries the query form that later checks compare.
    EXPECT_EQ(m_window->BuildCommentFilter().text,
              QStringLiteral("[ProjID]= 1 AND [EmpID] = 1 AND  [CommentType]  = 'ToDo'"));
    EXPECT_EQ(Ids(), QList<int>({1, 5}));
    Choose(CCommentDlg::kIdUser, QStringLiteral("Bob O'Neil"));
    Choose(CCommentDlg::kIdType, QStringLiteral("All"));
    EXPECT_EQ(Ids(), QList<int>({2}));

    // The three ordinary types alone: exactly their expression.
    SelectNode(QStringLiteral("Project Comments"));
    Choose(CCommentDlg::kIdUser, QStringLiteral("All"));
    Choose(CCommentDlg::kIdType, QStringLiteral("Bad, Good, Info"));
    const CCommentFilter filter = m_window->BuildCommentFilter();
    // The fixed type names are written into the sql directly, so no values are bound. This leaves
    // comments 2 and 3, the only ones with an ordinary type.
    EXPECT_EQ(filter.sql, QStringLiteral("([CommentType] ='Bad' OR [CommentType] ='Good' OR "
                                         "[CommentType] ='Info')"));
    EXPECT_TRUE(filter.values.isEmpty());
    EXPECT_EQ(Ids(), QList<int>({2, 3}));

    // The company view lists companies; its nodes filter by company.
    Choose(CCommentDlg::kIdView, QStringLiteral("Company"));
    EXPECT_EQ(Nodes(), QStringList({"Acme", "Our Company", "Zeta's Café"}));
    EXPECT_FALSE(m_window->Control<QCheckBox>(CCommentDlg::kIdShowAll)->isVisible());
    Choose(CCommentDlg::kIdType, QStringLiteral("All"));
    SelectNode(QStringLiteral("Zeta's Café"));
    // A company node filters on CompanyID alone; with type All set just before, no type condition
    // is added.
    EXPECT_EQ(m_window->BuildCommentFilter().text, QStringLiteral("[CompanyID]= 3"));
    EXPECT_EQ(Ids(), QList<int>({3}));
}

TEST_P(CommentDlgTest, ACellFiltersByItsStoredValueAlone)
{
    Open();
    ShowEverything();
    // Text with quotes and SQL in it is a value like any other.
    const QStringList menu = ListMenu(RowOf(2), CCommentColumns::kComment);
    EXPECT_TRUE(menu.contains(QStringLiteral("Filter by [ProjectComment] = It's fine;.. ")))
        << menu.join(QLatin1Char('|')).toStdString();
    TriggerMenu(CCommentDlg::kCmdApplyFilter);
    // The cell's value is bound to a "?" placeholder instead of being spliced into the SQL. The
    // title, which is for display only, shows it quoted with the inner quote doubled as ''.
    EXPECT_EQ(m_window->ListFilter().sql, QStringLiteral("[ProjectComment] = ?"));
    EXPECT_EQ(Ids(), QList<int>({2}));
    EXPECT_TRUE(m_window->windowTitle().endsWith(
        QStringLiteral(" - [ProjectComment] = 'It''s fine; DROP TABLE tblProjectComment;--'")))
        << m_window->windowTitle().toStdString();
    // CommentCount reads the table, so five rows after filtering shows the quoted SQL in the value
    // was never run.
    EXPECT_EQ(CommentCount(), 5);
    // Once a filter is applied, the list menu offers Remove Filter from any row.
    EXPECT_TRUE(ListMenu(0, CCommentColumns::kComment).contains(QStringLiteral("Remove Filter")));
    TriggerMenu(CCommentDlg::kCmdRemoveFilter);
    EXPECT_EQ(Ids().size(), 5);

    ListMenu(RowOf(3), CCommentColumns::kContact);
    TriggerMenu(CCommentDlg::kCmdApplyFilter);
    EXPECT_EQ(Ids(), QList<int>({3}));
    m_window->OnCommand(CCommentDlg::kCmdRemoveFilter);

    // A date by its day, whatever the time and the format shown.
    ListMenu(RowOf(2), CCommentColumns::kEntered);
    TriggerMenu(CCommentDlg::kCmdApplyFilter);
    EXPECT_EQ(Ids(), QList<int>({2, 3}));
    m_window->OnCommand(CCommentDlg::kCmdRemoveFilter);

    // The priority by its number, the task by the task assigned.
    ListMenu(RowOf(1), CCommentColumns::kPriority);
    TriggerMenu(CCommentDlg::kCmdApplyFilter);
    EXPECT_EQ(Ids(), QList<int>({4, 1}));
    m_window->OnCommand(CCommentDlg::kCmdRemoveFilter);
    // The task label has no "..", because "Build" is shorter than the ten-character limit.
    EXPECT_TRUE(ListMenu(RowOf(5), CCommentColumns::kTask)
                    .contains(QStringLiteral("Filter by Task = Build ")));
    TriggerMenu(CCommentDlg::kCmdApplyFilter);
    EXPECT_EQ(Ids(), QList<int>({5}));
    m_window->OnCommand(CCommentDlg::kCmdRemoveFilter);

    // An empty cell offers no filter.
    for (const QString& item : ListMenu(RowOf(4), CCommentColumns::kCompany))
        EXPECT_FALSE(item.startsWith(QStringLiteral("Filter by"))) << item.toStdString();
}

TEST_P(CommentDlgTest, NamesKeepTheirAmpersandsAndRichTextShowsItsText)
{
    // Ampersands are put into a project name and a contact name, and RTF into the details, so the
    // test can check how menus and cells escape and show them.
    Exec(QStringLiteral("UPDATE tblProject SET ProjName = 'R&D' WHERE ProjID = 1"));
    Exec(QStringLiteral("UPDATE tblProjectComment SET ContactName = 'Smith & Sons', "
                        "FullDetails = ? WHERE CommentID = 1"),
         {QStringLiteral("{\\rtf1\\ansi Gate \\b code\\b0\\par}")});
    Open();
    ShowEverything();
    SelectNode(QStringLiteral("R&D"));
    ASSERT_EQ(Ids(), QList<int>({1, 2, 5}));
    const QStringList menu = ListMenu(RowOf(1), CCommentColumns::kContact);
    // Qt menus read a single & as a mnemonic marker, so each literal ampersand in a label must be
    // doubled. "Smith & So" is the ten-character cut of the contact name.
    EXPECT_TRUE(menu.contains(QStringLiteral("Add R&&D Comment")))
        << menu.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(menu.contains(QStringLiteral("Filter by [ContactName] = Smith && So.. ")))
        << menu.join(QLatin1Char('|')).toStdString();
    // The filter is by the stored value, the cell shows the text of the RTF.
    TriggerMenu(CCommentDlg::kCmdApplyFilter);
    EXPECT_EQ(Ids(), QList<int>({1}));
    // The details cell shows the plain text of the RTF, while the next filter uses the stored RTF
    // and still finds comment 1 alone.
    EXPECT_EQ(Cell(0, CCommentColumns::kDetails), QStringLiteral("Gate code"));
    ListMenu(0, CCommentColumns::kDetails);
    TriggerMenu(CCommentDlg::kCmdApplyFilter);
    EXPECT_EQ(Ids(), QList<int>({1}));
}

TEST_P(CommentDlgTest, DoneIsOfferedForToDosOnlyAndKeepsTheRest)
{
    Open();
    ShowEverything();
    QStringList menu = ListMenu(RowOf(2), CCommentColumns::kComment);
    // Comment 2 is not a to-do, so its menu has no Done entry, and Add Comment moves up to second
    // place.
    EXPECT_EQ(menu.mid(0, 3), QStringList({"Edit", "Add Comment", "Delete"}));
    menu = ListMenu(RowOf(1), CCommentColumns::kComment);
    EXPECT_EQ(menu.mid(0, 4), QStringList({"Edit", "Done", "Add Comment", "Delete"}));
    TriggerMenu(CCommentDlg::kCmdDone);
    // Marking Done changes only the type. Company, comment text and task stay the same, and the
    // action date stays NULL.
    EXPECT_EQ(Stored(1, QStringLiteral("CommentType")), QStringLiteral("Done"));
    EXPECT_EQ(Stored(1, QStringLiteral("CompanyID")), QString::number(kAcme));
    EXPECT_EQ(Stored(1, QStringLiteral("ProjectComment")), QStringLiteral("Check drawings"));
    EXPECT_EQ(Stored(1, QStringLiteral("ObjectID")), QString::number(kDesign));
    EXPECT_EQ(Stored(1, QStringLiteral("ActionDate")), QStringLiteral("NULL"));

    // A to-do without a company gets the own company.
    SelectRow(RowOf(5));
    m_window->OnCommand(CCommentDlg::kCmdDone);
    EXPECT_EQ(Stored(5, QStringLiteral("CommentType")), QStringLiteral("Done"));
    EXPECT_EQ(Stored(5, QStringLiteral("CompanyID")), QStringLiteral("1"));
    EXPECT_EQ(Cell(RowOf(5), CCommentColumns::kStatus), QStringLiteral("Done"));

    // From the tree only the add entry, named after a project node.
    SelectNode(QStringLiteral("Bridge"));
    // The last argument makes this a tree menu. It holds one add entry, named after the selected
    // project node.
    m_window->ShowListMenu(1, 1, false);
    ASSERT_EQ(m_window->PopupMenu()->actions().size(), 1);
    EXPECT_EQ(m_window->PopupMenu()->actions().first()->text(),
              QStringLiteral("Add Bridge Comment"));
    // The popup is hidden so it does not stay open during later tests.
    m_window->PopupMenu()->hide();
}

TEST_P(CommentDlgTest, AClickThatReadsTheListAgainActsOnNoRowTheUserDidNotSee)
{
    Open();
    ShowEverything();
    ASSERT_EQ(Ids(), QList<int>({4, 1, 2, 3, 5}));
    // Sets the connection's wait limits for the refresh made during the outage below.
    m_db.Connection()->SetWaitLimits({300, 3000});
    CMyListCtrl* list = m_window->List();
    // Where the user sees comment 2, a to-do's neighbour.
    const QPoint shown = list->visualItemRect(list->topLevelItem(RowOf(2))).center();
    CScriptedModals modals;
    // Any dialog that opens is cancelled at once. It is still recorded in seen, which must stay
    // empty.
    modals.Then([](CDialogBase& dialog) {
        dialog.OnCommand(IDCANCEL);
        return dialog.EndCode();
    });
    // A right click would open the row menu and a double click would open the edit dialog. Neither
    // may act on a row that moved under the cursor.
    const QList<std::function<void()>> clicks = {
        [&] { QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, shown); },
        [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, shown); },
    };
    int added = 0;
    for (const auto& click : clicks) {
        {
            // Refresh while the database is away.
            CDatabaseOutage outage(CDatabaseOutage::Kind::Lost, m_connectionString,
                                   *m_db.Connection(), m_conn);
            ASSERT_TRUE(outage.Began());
            UserAction::Next();
            m_window->OnCommand(CCommentDlg::kCmdRefresh);
            ASSERT_TRUE(m_window->windowTitle().endsWith(CUnreadWindows::CaptionNote()));
        }
        // Back, and another desk adds a comment dated before all others.
        AddComment(kBridge, kBob, -1, QStringLiteral("Earlier %1").arg(++added), Day(1, 7, 0), {},
                   1, QString(), QStringLiteral("ToDo"), -1, QString());
        UserAction::Next();
        click();
        // Settle lets the re-read and any queued events finish before the checks.
        Waiting::Settle();
        // The click read the list again and did nothing else.
        EXPECT_FALSE(m_window->windowTitle().endsWith(CUnreadWindows::CaptionNote()));
        // Each pass adds one earlier comment, so the re-read list has five rows plus the number
        // added so far.
        EXPECT_EQ(m_window->CommentRowCount(), 5 + added);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // A popup left open would take the next click, so it is closed even though the check above
        // has already failed.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        EXPECT_TRUE(modals.seen.isEmpty());
    }
    // Neither to-do was marked Done through a stale row.
    EXPECT_EQ(Stored(1, QStringLiteral("CommentType")), QStringLiteral("ToDo"));
    EXPECT_EQ(Stored(5, QStringLiteral("CommentType")), QStringLiteral("ToDo"));
}

TEST_P(CommentDlgTest, DeleteAsksFirstThenSelectsTheNewLastRow)
{
    Open();
    ShowEverything();
    CRecordingMessages& messages = CRecordingMessages::Current();
    // Nothing selected: nothing asked, nothing deleted.
    m_window->List()->clearSelection();
    // With no selection, Delete returns before asking anything.
    m_window->OnCommand(CCommentDlg::kCmdDelete);
    EXPECT_TRUE(messages.Texts().isEmpty());

    // Row 4 is the last of the five rows, comment 5. The Delete key reaches the same delete
    // command as kCmdDelete.
    SelectRow(4);
    messages.Answer(kIdNo);
    QTest::keyClick(m_window->List(), Qt::Key_Delete);
    EXPECT_EQ(messages.Last(), QStringLiteral("Delete comment 5 \"Launch prep\"?"));
    EXPECT_EQ(CommentCount(), 5);

    SelectRow(4);
    messages.Answer(kIdYes);
    m_window->OnCommand(CCommentDlg::kCmdDelete);
    EXPECT_EQ(Stored(5, QStringLiteral("CommentID")), QStringLiteral("(no row)"));
    EXPECT_EQ(Ids(), QList<int>({4, 1, 2, 3}));
    // After the last row is deleted, the selection moves to the new last row, index 3.
    EXPECT_EQ(m_window->List()->GetFirstSelected(), 3);

    // A refused delete is told and changes nothing.
    Refuse(QStringLiteral("DELETE"), QStringLiteral("tblProjectComment"));
    messages.Answer(kIdYes);
    m_window->OnCommand(CCommentDlg::kCmdDelete);
    EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("Comment # 3 was not deleted.\n")))
        << messages.Last().toStdString();
    EXPECT_EQ(CommentCount(), 4);
    EXPECT_EQ(Ids(), QList<int>({4, 1, 2, 3}));
}

TEST_P(CommentDlgTest, ACommentChangedSinceTheListShowedItIsNeitherDeletedNorMarkedDone)
{
    Open();
    ShowEverything();
    CRecordingMessages& messages = CRecordingMessages::Current();
    // Another desk changes the to-do after the list showed it.
    Exec(QStringLiteral("UPDATE tblProjectComment SET ProjectComment = 'Launch prep, revised' "
                        "WHERE CommentID = 5"));
    SelectRow(RowOf(5));
    messages.Answer(kIdYes);
    m_window->OnCommand(CCommentDlg::kCmdDelete);
    EXPECT_EQ(Messages(), QStringList({"Delete comment 5 \"Launch prep\"?",
                                       "Comment # 5 was changed by someone else since the list "
                                       "showed it. Nothing was deleted; the list shows it as "
                                       "stored now."}));
    EXPECT_EQ(CommentCount(), 5);
    // After refusing, the window re-reads the list, so the row now shows the stored text.
    EXPECT_EQ(Cell(RowOf(5), CCommentColumns::kComment), QStringLiteral("Launch prep, revised"));
    messages.Clear();
    // A change to another column, priority, also counts, so Done is refused the same way.
    Exec(QStringLiteral("UPDATE tblProjectComment SET Priority = 3 WHERE CommentID = 5"));
    SelectRow(RowOf(5));
    m_window->OnCommand(CCommentDlg::kCmdDone);
    EXPECT_EQ(Messages(), QStringList({"Comment # 5 was changed by someone else since the list "
                                       "showed it. Nothing was marked done; the list shows it as "
                                       "stored now."}));
    EXPECT_EQ(Stored(5, QStringLiteral("CommentType")), QStringLiteral("ToDo"));

    // As the list shows it now: asked with the text stored, and deleted.
    messages.Clear();
    SelectRow(RowOf(5));
    messages.Answer(kIdYes);
    m_window->OnCommand(CCommentDlg::kCmdDelete);
    EXPECT_EQ(Messages(), QStringList({"Delete comment 5 \"Launch prep, revised\"?"}));
    EXPECT_EQ(CommentCount(), 4);
}

TEST_P(CommentDlgTest, HeaderClicksSortByTheQueryAndTheTaskHere)
{
    Open();
    ShowEverything();
    SelectRow(RowOf(3));
    QHeaderView* header = m_window->List()->header();
    // The first click sorts descending, the next ascending.
    emit header->sectionClicked(m_window->ColumnOf(CCommentColumns::kPriority));
    EXPECT_EQ(Ids(), QList<int>({3, 5, 2, 4, 1}));
    EXPECT_EQ(m_window->CommentRowCount(), 5);
    EXPECT_EQ(m_window->RowAt(m_window->List()->GetFirstSelected())->CommentID, 3);
    emit header->sectionClicked(m_window->ColumnOf(CCommentColumns::kPriority));
    EXPECT_EQ(Ids(), QList<int>({1, 4, 2, 5, 3}));

    // The task is no query column: the rows are put in order here.
    emit header->sectionClicked(m_window->ColumnOf(CCommentColumns::kTask));
    EXPECT_EQ(Ids().mid(0, 2), QList<int>({1, 5}));
    EXPECT_EQ(Cell(0, CCommentColumns::kTask), QStringLiteral("Design"));
    EXPECT_EQ(Cell(1, CCommentColumns::kTask), QStringLiteral("Build"));
    EXPECT_TRUE(Cell(2, CCommentColumns::kTask).isEmpty());
    emit header->sectionClicked(m_window->ColumnOf(CCommentColumns::kTask));
    EXPECT_EQ(Ids().mid(3, 2), QList<int>({5, 1}));
    // Neither kind of sort may raise a message.
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_P(CommentDlgTest, ASecondFillWhileOneRunsDoesNothing)
{
    Open();
    ShowEverything();
    ASSERT_EQ(m_window->CommentRowCount(), 5);
    // The query fails: while its error shows, the user asks for the list again.
    Exec(QStringLiteral("DROP VIEW qselProjectCommentFull"));
    CReenteringMessages hook(m_window);
    SetMessageBoxHook(&hook);
    // The outer fill returns false. The nested call returns true without filling, and the list
    // stays empty both before and after it.
    const bool result = m_window->DoUpdateCommentData(m_window->NodeText(), true);
    // The recording hook is restored before the local hook goes out of scope.
    SetMessageBoxHook(&CRecordingMessages::Current());
    EXPECT_FALSE(result);
    ASSERT_FALSE(hook.texts.isEmpty());
    EXPECT_EQ(hook.answers.first(), true);
    EXPECT_EQ(hook.rowsSeen, 0);
    EXPECT_EQ(hook.rowsAfter, 0);

    // The view back: the next fill works again.
    for (const QString& statement :
         CSchema::Script(QStringLiteral("views"), IsPostgres() ? 0 : 1).split(QLatin1Char(';')))
        if (statement.contains(QLatin1String("VIEW qselProjectCommentFull")))
            Exec(statement.trimmed());
    EXPECT_TRUE(m_window->DoUpdateCommentData(m_window->NodeText(), true));
    EXPECT_EQ(m_window->CommentRowCount(), 5);
}

TEST_P(CommentDlgTest, OtherWindowsOpenItOnACompanyOrAProject)
{
    // Opening on a company switches the window to the company view, with that company's node and
    // all users.
    ShowCompanyComments(*m_hub, kZeta);
    m_window = dynamic_cast<CCommentDlg*>(m_hub->Window(ID_TASKS));
    ASSERT_NE(m_window, nullptr);
    EXPECT_TRUE(m_window->IsCompanyView());
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Zeta's Café"));
    EXPECT_EQ(Combo(CCommentDlg::kIdUser)->currentText(), QStringLiteral("All"));
    EXPECT_EQ(Ids(), QList<int>({3}));

    // Brought forward for a project's to-dos.
    ShowProjectComments(*m_hub, kBridge, true);
    EXPECT_EQ(m_hub->Window(ID_TASKS), m_window);
    EXPECT_FALSE(m_window->IsCompanyView());
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Bridge"));
    EXPECT_EQ(Combo(CCommentDlg::kIdType)->currentText(), QStringLiteral("ToDo"));
    EXPECT_EQ(Ids(), QList<int>({1, 5}));

    // Its comments: the three ordinary types of every user.
    Close();
    // With false, the window opens on the three ordinary types for every user, which leaves only
    // comment 3 for Apollo.
    ShowProjectComments(*m_hub, kApollo, false);
    m_window = dynamic_cast<CCommentDlg*>(m_hub->Window(ID_TASKS));
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Apollo"));
    EXPECT_EQ(Combo(CCommentDlg::kIdType)->currentText(), QStringLiteral("Bad, Good, Info"));
    EXPECT_EQ(Ids(), QList<int>({3}));

    // The plain command brings it forward as it is, with its list read again.
    AddComment(kApollo, kAnn, -1, QStringLiteral("New"), Day(6), {}, 2, QString(),
               QStringLiteral("Good"), -1, QString());
    // The plain ID_TASKS command keeps the node and combos but reads the list again, so comment 6,
    // added meanwhile, appears.
    m_hub->OnCommand(ID_TASKS);
    EXPECT_EQ(m_window->NodeText(), QStringLiteral("Apollo"));
    EXPECT_EQ(Ids(), QList<int>({3, 6}));

    // With the comments window turned off nothing opens.
    Close();
    // With UseToDo at 0 the hub opens no comments window, even for a company request.
    Option("Admin/UseToDo", 0);
    ShowCompanyComments(*m_hub, kAcme);
    EXPECT_EQ(m_hub->Window(ID_TASKS), nullptr);
}

TEST_P(CommentDlgTest, TheListLayoutIsKeptAndCanBeReset)
{
    Open();
    QHeaderView* header = m_window->List()->header();
    // The ID column dragged to the front, then saved.
    header->moveSection(header->visualIndex(m_window->ColumnOf(CCommentColumns::kId)), 0);
    m_window->OnCommand(CCommentDlg::kCmdSaveLayout);
    const QString stored =
        CProfileStore().value(QStringLiteral("Window Settings/TDlgList")).toString();
    // The saved layout starts with the ID column, the one moved to the front.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("12,40,0,100,"))) << stored.toStdString();
    EXPECT_EQ(m_window->ColumnOf(CCommentColumns::kId), 0);
    EXPECT_EQ(Cell(0, CCommentColumns::kId), QStringLiteral("1"));
    Close();
    Open();
    EXPECT_EQ(m_window->ColumnOf(CCommentColumns::kId), 0);
    // Opening the window again applies the saved layout, so the first header section is ID.
    EXPECT_EQ(m_window->List()->headerItem()->text(0), QStringLiteral("ID"));

    m_window->OnCommand(CCommentDlg::kCmdDefaultLayout);
    // The default layout puts ID back as the last of the 13 columns, at index 12, and saves the
    // default string.
    EXPECT_EQ(m_window->ColumnOf(CCommentColumns::kId), 12);
    EXPECT_EQ(CProfileStore().value(QStringLiteral("Window Settings/TDlgList")).toString(),
              m_window->List()->GetDefaultLayout(13));

    // A garbled layout is asked about; Yes puts the default back.
    Close();
    // The layout names column 99, while the valid indexes run from 0 to 12. Saving then asks
    // whether to go back to the default layout.
    Option("Window Settings/TDlgList", QStringLiteral("0,50,1,50,2,50,3,50,4,50,5,50,6,50,7,50,"
                                                      "8,50,9,50,10,50,11,50,99,50"));
    Open();
    CRecordingMessages::Current().Answer(kIdYes);
    m_window->OnCommand(CCommentDlg::kCmdSaveLayout);
    EXPECT_EQ(CRecordingMessages::Current().Last(),
              QStringLiteral("Error : Some Column values are incorrect - you should revert back "
                             "to default settings?"));
    EXPECT_EQ(CProfileStore().value(QStringLiteral("Window Settings/TDlgList")).toString(),
              m_window->List()->GetDefaultLayout(13));
}

TEST_P(CommentDlgTest, ClosingKeepsTheDefaultUserAndFreesTheHub)
{
    Open();
    // Set User changed the default user meanwhile: closing must not undo it.
    Option("USER/DefUserName", QStringLiteral("Bob O'Neil"));
    // Closing must not write its own user back over the changed default user. It also frees the
    // hub's slot and saves the window's settings.
    Close();
    EXPECT_EQ(CProfileStore().value(QStringLiteral("USER/DefUserName")).toString(),
              QStringLiteral("Bob O'Neil"));
    EXPECT_EQ(m_hub->OpenWindows(), 0);
    EXPECT_FALSE(CProfileStore().value(QStringLiteral("Window Settings/CommentDlg")).isNull());
}

TEST_P(CommentDlgTest, AnEmptyDatabaseShowsTheRootAlone)
{
    // All comments, tasks and projects are removed, so the tree has only its root and the fill
    // reports zero rows without an error.
    Exec(QStringLiteral("DELETE FROM tblProjectComment"));
    Exec(QStringLiteral("DELETE FROM tblProjectTask"));
    Exec(QStringLiteral("DELETE FROM tblProject"));
    Open();
    EXPECT_TRUE(Nodes().isEmpty());
    EXPECT_EQ(m_window->StatusText(), QStringLiteral("0 Comments found"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
}

TEST_P(CommentDlgTest, TheWindowAsAPersonSeesIt)
{
    Open();
    ShowEverything();
    SelectRow(RowOf(2));
    // processEvents lets the layout settle before the geometries are read.
    QCoreApplication::processEvents();
    // Tree, bar and list side by side inside the window, the list the widest.
    const QRect tree = m_window->Tree()->geometry();
    const QRect list = m_window->List()->geometry();
    EXPECT_TRUE(m_window->rect().contains(tree)) << tree.x() << "," << tree.width();
    EXPECT_TRUE(m_window->rect().contains(list)) << list.x() << "," << list.width();
    EXPECT_GT(list.left(), tree.right());
    EXPECT_GT(list.width(), tree.width());
    EXPECT_GT(tree.height(), 100);
    const QLabel* status = m_window->Control<QLabel>(CCommentDlg::kIdStatus);
    EXPECT_GT(status->geometry().top(), list.bottom());
    EXPECT_TRUE(status->isVisible());
    // The splitter bar moves the edge between them.
    m_window->OnSplitterMoved(1, 60, 0);
    EXPECT_EQ(m_window->Tree()->width(), tree.width() + 60);
    EXPECT_EQ(m_window->List()->geometry().right(), list.right());

    // The picture the README shows, with comments as people write them.
    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        Exec(QStringLiteral("DELETE FROM tblProjectComment WHERE CommentID = 2"));
        AddComment(kBridge, kBob, kAcme, QStringLiteral("Deck drawings approved by the client"),
                   Day(4, 16, 10), Day(4), 2, QStringLiteral("Jane Roe"), QStringLiteral("Good"),
                   -1, QStringLiteral("AC-114"));
        AddComment(kBridge, kAnn, kAcme, QStringLiteral("Who holds the site keys?"), Day(6, 8, 45),
                   {}, 2, QStringLiteral("Jane Roe"), QStringLiteral("FAQ"), -1, QString());
        AddComment(kApollo, kBob, kZeta, QStringLiteral("Launch slipped a week: supplier late"),
                   Day(6, 9, 20), {}, 1, QStringLiteral("Jörg O'Hara"), QStringLiteral("Bad"), -1,
                   QStringLiteral("Z-7"));
        m_window->OnSplitterMoved(1, -60, 0);
        SelectNode(QStringLiteral("Bridge"));
        SelectRow(1);
        QCoreApplication::processEvents();
        m_window->grab().save(folder + QStringLiteral("/comments.png"));
    }
}

// Instantiates the parameterized tests above. IsPostgres inside them tells which backend is
// running.
KELVANE_INSTANTIATE_BACKENDS(CommentDlgTest);
