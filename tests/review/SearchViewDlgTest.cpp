/*
 * Drives the search results dialog end to end against a seeded database. Open runs a query of one
 * kind, collects the result the database would hand to a view, and builds a shown CSearchViewDlg
 * from it. The tests then act as a user would, by clicking column headers, right-clicking rows and
 * choosing menu entries, or they call OnCommand directly. CScriptedModals intercepts the modal
 * dialogs those commands open: it records their class names and lets a queued callback read their
 * contents before closing them. XSLT sheets are registered per test through the app's list, and
 * the cases are instantiated for the back ends at the end.
 */
#include "review/SearchViewDlg.h"
#include "app/KelvaneApp.h"
#include "app/TxtVDlg.h"
#include "review/BrowserDlg.h"
#include "review/SearchQuery.h"
#include "review/SearchResultTable.h"
#include "review/SelectXSLT.h"
#include "tests/review/SearchFixture.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waiting.h"
#include "ui/HtmlView.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// KELVANE_SOURCE_DIR must expand to a string literal so that it joins the literal beside it into
// one path.
QString SourceSheet(const QString& name)
{
    return QStringLiteral(KELVANE_SOURCE_DIR "/xml/") + name;
}

// The menu's entries: text and command, submenus by their title.
QStringList MenuEntries(const QMenu* menu)
{
    QStringList entries;
    // A separator becomes "-". A submenu becomes its title plus " >", so a title ending in a space
    // shows two spaces before the mark. Every other action shows its text and the integer in its
    // data, which is how the tests check the command each entry sends.
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << action->text() + QStringLiteral(" >");
        else
            entries << QStringLiteral("%1 %2").arg(action->text()).arg(action->data().toInt());
    }
    return entries;
}

class SearchViewTest : public SearchTest {
protected:
    void TearDown() override
    {
        // The view goes before the recordsets it was built alongside, and both go before the base
        // fixture's own teardown.
        m_view.reset();
        qDeleteAll(m_recordsets);
        SearchTest::TearDown();
    }
    // The view of a search of the kind, shown.
    CSearchViewDlg& Open(int kind, const QString& filter = QString())
    {
        // The query's search text narrows to the optional filter, and its ColumnCount is what the
        // dialog is told to expect.
        CSearchQuery query(kind, &m_db);
        query.SetFilter(filter);
        CKeptResults kept;
        // While this factory is set, running the query collects its result in kept instead of
        // opening a view; kept.last then seeds the dialog below.
        m_db.SetSearchViewFactory(&kept);
        QList<QObject*> views;
        QString message;
        EXPECT_TRUE(m_db.RunQueryToList(query.SearchText(), message, QString(), QString(),
                                        m_recordsets, views));
        // Cleared because kept is a local that goes out of scope on return, and later queries must
        // not report into it.
        m_db.SetSearchViewFactory(nullptr);
        // Assigning a new view destroys the one from an earlier Open, so a reference returned by
        // an earlier call must not be used after the next one. Recordsets gather in m_recordsets
        // across calls and are freed only in TearDown.
        m_view =
            std::make_unique<CSearchViewDlg>(kind, query.ColumnCount(), kept.last, &m_db, nullptr);
        m_view->Create();
        // Clicks and visualRect below rely on the window being on screen and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get(), Waiting::kCeilingMs));
        return *m_view;
    }
    // Right button on a row, as the user does it; the menu shown or null.
    QMenu* RightClick(int row)
    {
        QTreeView* list = m_view->List();
        const QRect cell = list->visualRect(m_view->Table().index(row, 0));
        // The right button press selects the row under the cursor. QTest's mouse click produces no
        // context-menu event, so one is sent by hand at the same point, with its global position.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, cell.center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &event);
        // Null means the view chose not to show its menu. The menu object itself belongs to the
        // view.
        return m_view->ContextMenu()->isVisible() ? m_view->ContextMenu() : nullptr;
    }
    void Choose(QMenu* menu, const QString& text)
    {
        // Searches submenus depth first and triggers an action whose text matches exactly, so
        // "View" never picks "View XML in browser".
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                Choose(action->menu(), text);
            } else if (action->text() == text) {
                // The popup is hidden first so that it is not left open while the command runs and
                // perhaps opens a modal.
                menu->hide();
                action->trigger();
                return;
            }
        }
    }
    void ClickHeader(int column)
    {
        QHeaderView* header = m_view->List()->header();
        // Clicks five pixels in from the left edge of the column's section, which lands inside the
        // section as long as it is wider than that. A first click sorts by the column, and a
        // second click reverses the order.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    }
    static void Register(const QString& nick, const QString& file)
    {
        // LoadSaveXsltList takes parallel lists of nicknames and files, so one of each registers a
        // single sheet in the TS list, in the next slot.
        QStringList n{nick};
        QStringList f{file};
        ASSERT_TRUE(CKelvaneApp::LoadSaveXsltList(QStringLiteral("TS"), n, f, false));
    }

    // Every recordset a query produced during the test; Open appends to it and TearDown deletes
    // it.
    QList<CMyAdoRecordSet*> m_recordsets;
    // Only the latest view is kept.
    std::unique_ptr<CSearchViewDlg> m_view;
};

} // namespace

TEST_P(SearchViewTest, ShowsTheRowsOfItsKind)
{
    CSearchViewDlg& view = Open(ID_CHANGE_REQUESTS);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("View Search Results : Change Requests"));
    EXPECT_EQ(view.StatusText(), QStringLiteral("Number Records : 3"));
    const CSearchResultTable& table = view.Table();
    ASSERT_EQ(table.ColumnCount(), 13);
    EXPECT_EQ(table.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Priority"));
    // Newest first by the first column; priorities in words; NULL as a blank.
    EXPECT_EQ(table.Text(0, 0), QStringLiteral("3"));
    EXPECT_EQ(table.Text(0, 6), QStringLiteral("Medium"));
    EXPECT_EQ(table.Text(2, 6), QStringLiteral("High"));
    // A NULL cell is shown as a single space.
    EXPECT_EQ(table.Text(0, 1), QStringLiteral(" "));

    // Comments show the task a comment belongs to by name.
    CSearchViewDlg& comments = Open(ID_TASKS);
    EXPECT_EQ(comments.windowTitle(), QStringLiteral("View Search Results : Comments"));
    // The task name is in the last column.
    const int task = comments.Table().ColumnCount() - 1;
    EXPECT_EQ(comments.Table().headerData(task, Qt::Horizontal).toString(),
              QStringLiteral("ObjectID"));
    EXPECT_EQ(comments.Table().Text(0, task), QStringLiteral("Build"));
}

TEST_P(SearchViewTest, AHeaderClickSortsAndKeepsTheSelection)
{
    CSearchViewDlg& view = Open(ID_TIMESHEETS);
    // The title for this kind has two spaces after the colon, as the dialog builds it.
    EXPECT_EQ(view.windowTitle(), QStringLiteral("View Search Results :  Timesheets"));
    const int id = 3;
    ASSERT_EQ(view.Table().headerData(id, Qt::Horizontal).toString(),
              QStringLiteral("Timesheet ID"));
    // Row 4 is selected and its ID is noted before sorting, so that it can be found again after
    // the rows move.
    view.List()->selectionModel()->select(view.Table().index(4, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString chosen = view.Table().Text(4, id);

    ClickHeader(id);
    QStringList ids;
    for (int r = 0; r < view.Table().RowCount(); ++r)
        ids << view.Table().Text(r, id);
    // The first click sorts ascending.
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(view.List()->header()->sortIndicatorSection(), id);
    // The second click reverses the order, putting 9 on top.
    ClickHeader(id);
    EXPECT_EQ(view.Table().Text(0, id), QStringLiteral("9"));
    EXPECT_EQ(view.List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // After both sorts exactly one row is still selected, and it is the same record by ID, not the
    // same position.
    const QModelIndexList selected = view.List()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(view.Table().Text(selected.first().row(), id), chosen);
}

TEST_P(SearchViewTest, InvoicedCostsSortByValue)
{
    // Listed as text, held as money: sorted as the numbers they are.
    const QList<double> costs = {100, 112.5, 12.5, 25};
    // The costs for IDs 1 to 4 become 100, 112.5, 12.5 and 25. Sorted as text they would come out
    // as "100", "112.5", "12.5", "25"; sorted by value they come out as checked below.
    for (int i = 0; i < costs.size(); ++i)
        Exec(QStringLiteral("UPDATE tblTimeSheet SET InvCost = ? WHERE TimesheetID = ?"),
             {costs.at(i), i + 1});
    // The filter keeps just those four rows.
    CSearchViewDlg& view = Open(ID_TIMESHEETS, QStringLiteral("TimesheetID <= 4"));
    const int cost = 9;
    ASSERT_EQ(view.Table().headerData(cost, Qt::Horizontal).toString(),
              QStringLiteral("Invoiced Cost"));
    ClickHeader(cost);
    QStringList shown;
    for (int r = 0; r < view.Table().RowCount(); ++r)
        shown << view.Table().Text(r, cost);
    EXPECT_EQ(shown, QStringList({"12.5", "25", "100", "112.5"}));
}

TEST_P(SearchViewTest, TheMenuNeedsARowAndListsTheRegisteredSheetsBySlot)
{
    CSearchViewDlg& view = Open(ID_TIMESHEETS);
    // With no row selected, asking for the menu at a point shows nothing.
    EXPECT_FALSE(view.ShowContextMenu(QPoint(10, 10)));

    // The click on row 0 selects it. With no sheets registered there is no XSLT submenu, only the
    // three commands, a separator and the register entry.
    QMenu* menu = RightClick(0);
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuEntries(menu),
              QStringList({"View 12845", "Write XML to file 12773", "View XML in browser 12777",
                           "-", "Register XSLT file 12900"}));
    menu->hide();

    // Slot 0 emptied: the entries keep the slots they are stored in.
    Register(QStringLiteral("first"), SourceSheet(QStringLiteral("RowsetTable.xslt")));
    // Three sheets fill slots 0, 1 and 2, and deleting slot 0 leaves the other two. Their commands
    // still count from slot 0, so Table keeps 2025 and Hours keeps 2026, and no entry takes the
    // emptied slot's command.
    Register(QStringLiteral("Table"), SourceSheet(QStringLiteral("RowsetTable.xslt")));
    Register(QStringLiteral("Hours"), SourceSheet(QStringLiteral("TimesheetHours.xslt")));
    CKelvaneApp::DeleteXsltEntry(QStringLiteral("TS"), 0);
    menu = RightClick(1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(MenuEntries(menu),
              QStringList({"View 12845", "Write XML to file 12773", "View XML in browser 12777",
                           "-", "View with XSLT  >", "-", "Register XSLT file 12900"}));
    // The submenu is the fifth action, after the three commands and a separator.
    QMenu* sheets = menu->actions().at(4)->menu();
    EXPECT_EQ(MenuEntries(sheets), QStringList({"Table 2025", "Hours 2026"}));
    menu->hide();

    // Registering runs the chooser for the kind.
    CScriptedModals modals;
    // Registering through OnCommand opens the sheet chooser as a modal, which is recorded by class
    // name.
    view.OnCommand(CSearchViewDlg::kCmdRegisterXslt);
    EXPECT_EQ(modals.seen, QStringList{QStringLiteral("CSelectXSLT")});
}

TEST_P(SearchViewTest, ViewPutsTheSelectedRowsOnTheClipboardAndShowsThem)
{
    CSearchViewDlg& view = Open(ID_CHANGE_REQUESTS);
    // Selecting all and then right-clicking row 2 narrows the selection to that row, so all rows
    // are selected again before View is chosen.
    view.List()->selectAll();
    CScriptedModals modals;
    QString shown;
    // The callback reads the text dialog's contents and then closes it with OK.
    modals.Then([&shown](CDialogBase& dialog) {
        shown = static_cast<CTxtVDlg&>(dialog).TextControl()->toPlainText();
        return int(IDOK);
    });
    QMenu* menu = RightClick(2);
    ASSERT_TRUE(menu);
    view.List()->selectAll();
    Choose(menu, QStringLiteral("View"));
    const QString text = QGuiApplication::clipboard()->text();
    // Rows are joined by CR LF and the last row ends with one too, so three rows split into four
    // pieces, the last of them empty.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    // Fields are joined by ", " and the NULL is shown as a single space, so "3" + ", " + " " + ",
    // " gives "3,  , ".
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("3,  , ")));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("Wider lanes, ")));
    EXPECT_EQ(lines.at(3), QString());
    EXPECT_EQ(modals.seen, QStringList{QStringLiteral("CTxtVDlg")});
    // The dialog shows the same text, with plain line feeds.
    EXPECT_EQ(shown, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_P(SearchViewTest, WriteXmlWritesTheRowsInTheListsOrder)
{
    CSearchViewDlg& view = Open(ID_CHANGE_REQUESTS);
    // By Item: Deeper lock (3), New colour (2), Wider lanes (1).
    ClickHeader(3);
    // The XML goes to a fixed temporary name for the kind; GetTempXmlName gives the same name
    // here, so the test can check both the file and the status line.
    ASSERT_TRUE(view.OnCommand(CSearchViewDlg::kCmdWriteXml));
    QString name;
    CDBClass::GetTempXmlName(ID_CHANGE_REQUESTS, name);
    EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("CRtmpXML.xml"));
    EXPECT_TRUE(view.StatusText().endsWith(QStringLiteral(" - written to ") + name));
    const QByteArray golden =
        ReadTestFile(QStringLiteral(KELVANE_REVIEW_FIXTURES "/change-requests.xml"));
    // An empty golden file would make the comparison say nothing, so a missing one stops the test.
    ASSERT_FALSE(golden.isEmpty());
    // The rows must appear in the order the list shows after the header click, as they do in the
    // golden file.
    EXPECT_EQ(QString::fromUtf8(ReadTestFile(name)), QString::fromUtf8(golden));
}

TEST_P(SearchViewTest, TheXmlAndTheXsltViewsOpenInTheBrowser)
{
    CSearchViewDlg& view = Open(ID_TIMESHEETS);
    CScriptedModals modals;
    QString page;
    QString caption;
    // Each browser is read and then cancelled; the next browser overwrites caption and page.
    auto read = [&page, &caption](CDialogBase& dialog) {
        auto& browser = static_cast<CBrowserDlg&>(dialog);
        page = browser.View()->toPlainText();
        caption = browser.windowTitle();
        return int(IDCANCEL);
    };
    // The callback is queued again before each command that opens a browser.
    modals.Then(read);
    view.OnCommand(CSearchViewDlg::kCmdViewXml);
    QString xmlName;
    CDBClass::GetTempXmlName(ID_TIMESHEETS, xmlName);
    // The browser's caption is the file URL of the temporary XML it shows.
    EXPECT_EQ(caption, QUrl::fromLocalFile(xmlName).toString());
    EXPECT_TRUE(page.contains(QStringLiteral("<z:row ProjName=\"Canal\""))) << page.toStdString();

    // Hours is the first sheet registered in this test, so kCmdFirstXslt runs it.
    Register(QStringLiteral("Hours"), SourceSheet(QStringLiteral("TimesheetHours.xslt")));
    modals.Then(read);
    view.OnCommand(CSearchViewDlg::kCmdFirstXslt);
    QString htmlName;
    CDBClass::GetTempHtmlName(ID_TIMESHEETS, htmlName);
    EXPECT_EQ(caption, QUrl::fromLocalFile(htmlName).toString());
    // The page covers all nine rows, 12.25 hours in total.
    EXPECT_TRUE(page.contains(QStringLiteral("9 entries, 12.25 hours"))) << page.toStdString();
    // Bridge: four entries of 1.25 and 1.75 hours.
    EXPECT_TRUE(page.contains(QStringLiteral("Bridge\n4\n6.00\n"))) << page.toStdString();
    // Each of the two commands opened exactly one browser.
    EXPECT_EQ(modals.seen, QStringList({"CBrowserDlg", "CBrowserDlg"}));

    // Hours as the program books them, singles: written as the list shows
    // them, on either back end.
    const float hours[] = {1.7f, 0.1f, 7.3f};
    // Sets 1.7, 0.1 and 7.3 as floats on IDs 1 to 3. Widened straight to double, 1.7f reads
    // 1.70000005, so both the list and the XML have to give the short form.
    for (int i = 0; i < 3; ++i)
        Exec(QStringLiteral("UPDATE tblTimeSheet SET HoursWorked = ? WHERE TimesheetID = ?"),
             {QVariant(hours[i]), i + 1});
    CSearchViewDlg& booked = Open(ID_TIMESHEETS, QStringLiteral("TimesheetID <= 3"));
    QStringList listed;
    for (int c = 0; c < booked.Table().ColumnCount(); ++c)
        if (booked.Table().headerData(c, Qt::Horizontal) == QStringLiteral("Hours Worked"))
            for (int r = 0; r < booked.Table().RowCount(); ++r)
                listed << booked.Table().Text(r, c);
    // Sorted, because the rows' order is not what this check is about.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"0.1", "1.7", "7.3"}));
    modals.Then(read);
    booked.OnCommand(CSearchViewDlg::kCmdViewXml);
    for (const char* text : {"HoursWorked=\"1.7\"", "HoursWorked=\"0.1\"", "HoursWorked=\"7.3\""})
        EXPECT_TRUE(page.contains(QLatin1String(text))) << text << "\n" << page.toStdString();
    // This second sheet takes slot 1, hence kCmdFirstXslt + 1. It sorts the rows' HoursWorked
    // values as numbers and prints each one with a semicolon, so the page shows that the
    // attributes hold plain numbers.
    Register(QStringLiteral("Listed"),
             WriteTestFile(QStringLiteral("hours.xslt"),
                           "<xsl:stylesheet version='1.0' "
                           "xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                           "xmlns:z='#RowsetSchema'><xsl:template match='/'><p><xsl:for-each "
                           "select='//z:row'><xsl:sort select='@HoursWorked' "
                           "data-type='number'/><xsl:value-of select='@HoursWorked'/>;"
                           "</xsl:for-each></p></xsl:template></xsl:stylesheet>"));
    modals.Then(read);
    booked.OnCommand(CSearchViewDlg::kCmdFirstXslt + 1);
    EXPECT_EQ(page.trimmed(), QStringLiteral("0.1;1.7;7.3;"));
}

TEST_P(SearchViewTest, ASheetThatIsMissingBrokenOrNosyShowsNoPage)
{
    CSearchViewDlg& view = Open(ID_TIMESHEETS);
    CScriptedModals modals;
    // A path in the test folder that is never written.
    const QString missing = TestEnv::TestDir() + QStringLiteral("/gone.xslt");
    Register(QStringLiteral("Gone"), missing);
    // Half a megabyte of words: the message quotes only its start.
    Register(QStringLiteral("Text"), WriteTestFile(QStringLiteral("text.xslt"),
                                                   QByteArray("just some words ").repeated(32768)));
    // The Nosy sheet copies this file into its output through document(), which reads beyond the
    // XML it was given.
    const QString secret = WriteTestFile(QStringLiteral("secret.xml"), "<secret>42</secret>");
    Register(QStringLiteral("Nosy"),
             WriteTestFile(QStringLiteral("nosy.xslt"),
                           "<xsl:stylesheet version='1.0' "
                           "xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:template "
                           "match='/'><xsl:copy-of select=\"document('" +
                               secret.toUtf8() + "')\"/></xsl:template></xsl:stylesheet>"));
    // Slots 0, 1 and 2 hold Gone, Text and Nosy, so these three commands run them in that order.
    // The missing file gives one message that names its path.
    view.OnCommand(CSearchViewDlg::kCmdFirstXslt);
    EXPECT_EQ(CRecordingMessages::Current().Texts(),
              QStringList{missing + QStringLiteral(" does not exist")});
    view.OnCommand(CSearchViewDlg::kCmdFirstXslt + 1);
    // The second message opens with the load failure and the sheet's first words, but it stays
    // under 1000 characters.
    EXPECT_TRUE(CRecordingMessages::Current().Texts().at(1).startsWith(
        QStringLiteral("CreateHTMLDoc Failed Load XML just some words")));
    EXPECT_LT(CRecordingMessages::Current().Texts().at(1).size(), 1000);
    // Cleared so that the next count covers only the Nosy sheet.
    CRecordingMessages::Current().Clear();
    view.OnCommand(CSearchViewDlg::kCmdFirstXslt + 2);
    ASSERT_EQ(CRecordingMessages::Current().Count(), 1);
    // The document() read is refused, with a message containing "denied".
    EXPECT_TRUE(CRecordingMessages::Current().Last().contains(QStringLiteral("denied")))
        << CRecordingMessages::Current().Last().toStdString();
    // None of the three sheets ever opens a browser.
    EXPECT_TRUE(modals.seen.isEmpty());
}

TEST_P(SearchViewTest, AWeekOfBookingsAndItsHoursView)
{
    // A week as people book it; the pictures the README shows.
    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    Exec(QStringLiteral("INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck, ProjLeader, "
                        "IsTemplate) VALUES (3, 'Harbour Wall', ?, 0, ?)"),
         {false, false});
    Exec(QStringLiteral("INSERT INTO tblProjectTask (TaskID, Task, ProjID, State) VALUES "
                        "(4, 'Survey', 3, 2), (5, 'Drawings', 3, 2), (6, 'Levels', 2, 2)"));
    // Each booking gives employee, project, task, day of month, start in minutes after midnight,
    // and length in minutes; 8 * 60 is 480, which is 08:00.
    struct {
        int emp, proj, task, day, start, length;
        const char* comment;
    } const week[] = {
        {1, 1, 1, 7, 8 * 60, 150, "Pier loads with the structural team"},
        {1, 3, 4, 7, 11 * 60, 120, "Site walk, east section"},
        {2, 2, 2, 7, 9 * 60, 240, "Lock gate hinges"},
        {1, 3, 5, 8, 8 * 60 + 30, 210, "Cross sections 1-12"},
        {2, 1, 1, 8, 13 * 60, 90, "Review of deck drawings"},
        {2, 2, 6, 9, 8 * 60, 180, "Towpath levels"},
        {1, 1, 2, 9, 10 * 60, 120, "Bearing order"},
        {1, 3, 5, 10, 9 * 60, 240, "Cross sections 13-20"},
        {2, 3, 4, 10, 14 * 60, 60, "Tide gauge readings"},
        {1, 2, 6, 11, 8 * 60, 150, "Survey notes typed up"},
    };
    // IDs run from 101 to 110, because the ID is incremented before use; each ID is also the
    // booking's TimeID.
    int id = 100;
    for (const auto& b : week) {
        ++id;
        // The stop is the day plus start plus length in minutes, so 480 + 150 = 630 gives 10:30.
        // Hours are length / 60, so 150 minutes gives 2.5.
        Exec(QStringLiteral("INSERT INTO tblTimeSheet (TimesheetID, EmpID, ProjID, TaskID, "
                            "WorkDate, StartTime, StopTime, HoursWorked, Comment, TimeID) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, b.emp, b.proj, b.task, QVariant::fromValue(CDateTime(2026, 12, b.day)),
              QVariant::fromValue(CDateTime(2026, 12, b.day, b.start / 60, b.start % 60)),
              QVariant::fromValue(CDateTime(2026, 12, b.day).AddSecs((b.start + b.length) * 60)),
              b.length / 60.0, QString::fromLatin1(b.comment), id});
    }
    CSearchViewDlg& view = Open(ID_TIMESHEETS);
    // A fixed size so the screenshot comes out the same each time.
    view.resize(1180, 330);
    ClickHeader(4); // by start time
    // The earliest booking comes first: its work date in column 6 and its 08:00 start in column 4.
    EXPECT_EQ(view.Table().Text(0, 6), QStringLiteral("2026-12-07"));
    EXPECT_EQ(view.Table().Text(0, 4), QStringLiteral("2026-12-07 08:00"));
    view.List()->selectionModel()->select(view.Table().index(3, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Pictures are taken only when the folder variable is set and the back end is not Postgres;
    // otherwise the test only checks.
    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty() && !IsPostgres()) {
        Waiting::Settle();
        view.grab().save(folder + QStringLiteral("/search-results.png"));
    }

    Register(QStringLiteral("Hours"), SourceSheet(QStringLiteral("TimesheetHours.xslt")));
    CScriptedModals modals;
    QString page;
    // The callback shows the browser only to take its picture, then cancels it like the others.
    modals.Then([&page, &folder, this](CDialogBase& dialog) {
        auto& browser = static_cast<CBrowserDlg&>(dialog);
        page = browser.View()->toPlainText();
        if (!folder.isEmpty() && !IsPostgres()) {
            browser.resize(760, 560);
            browser.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&browser, Waiting::kCeilingMs));
            Waiting::Settle();
            browser.grab().save(folder + QStringLiteral("/browser-xslt.png"));
        }
        return int(IDCANCEL);
    });
    view.OnCommand(CSearchViewDlg::kCmdFirstXslt);
    // The lengths sum to 1560 minutes, which is 26.00 hours over ten entries. Harbour Wall,
    // project 3, has 120 + 210 + 240 + 60 = 630 minutes, which is 10.50 hours over four entries.
    EXPECT_TRUE(page.contains(QStringLiteral("10 entries, 26.00 hours"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Harbour Wall\n4\n10.50\n"))) << page.toStdString();
}

// Instantiates the parameterized cases above for the back ends this macro provides.
KELVANE_INSTANTIATE_BACKENDS(SearchViewTest);
