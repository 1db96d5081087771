/*
 * Tests for the week review window, run against each database backend. Each test books hours
 * through the ReviewTest fixture, opens the window, reviews a span and compares the header and
 * cell texts with expected tables. The tests also cover sorting, user rights, project filtering,
 * failed reads, period stepping, keyboard focus, exports without an office backend and layout.
 * Shared expectations sit in the constants of the anonymous namespace, so several tests can
 * compare against the same grid.
 */
#include "office/OfficeSession.h"
#include "tests/review/ReviewFixture.h"
#include "tests/support/DesktopLocale.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/Waiting.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

using ReviewDlgTest = ReviewTest;

// kMonday and kWednesday bound the three-day span that most tests review, so grids carry three day
// columns.
const QDate kMonday(2024, 3, 4);
const QDate kWednesday(2024, 3, 6);

// Five fixed columns come first, then one column per day, named as weekday, day and month with a
// trailing space. So a span of n days gives 5 + n headers, which is the rule the first test
// checks.
const QStringList kWeekHeaders = {"Id",      "Employee",    "Project  ",   "Task  ",
                                  "Total  ", "Mon,04 Mar ", "Tue,05 Mar ", "Wed,06 Mar "};

// Everybody's hours of 4 to 6 March, by project and task.
const QList<QStringList> kEverybody = {
    {"0", "Ann Lee,Bob Ray", "Apollo", "Launch", "5.50", "1.50", " ", "4.00"},
    {"1", "Ann Lee,Bob Ray", "Bridge", "Build", "4.00", "3.00", " ", "1.00"},
    {"2", "Ann Lee", "Bridge", "Design", "1.00", " ", "1.00", " "},
    {"3", "Ann Lee", "O'Neil's Barn", "Roof", "0.25", " ", " ", "0.25"},
    {"4", "", "  Total ", " ", "10.75", "4.50", "1.00", "5.25"},
};

} // namespace

// The hub keeps one review window. A second ID_REVIEW command returns that same window, and
// closing it clears both the open flag and the hub's pointer.
TEST_P(ReviewDlgTest, TheHubsReviewCommandOpensTheWindowOnce)
{
    Open();
    // OpenWindows is a bit set, so only the review bit is tested.
    EXPECT_TRUE(m_hub->OpenWindows() & kOpenReview);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->windowTitle().startsWith(QStringLiteral("Week Review ")));
    EXPECT_TRUE(m_window->windowTitle().endsWith(QStringLiteral(" - Ann Lee - All")))
        << m_window->windowTitle().toStdString();
    QComboBox* users = Control<QComboBox>(CReviewDlg::kIdUser);
    // Three entries: "All" first, then the two users booked in the fixture data, with the current
    // user selected.
    ASSERT_EQ(users->count(), 3);
    EXPECT_EQ(users->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(users->currentText(), QStringLiteral("Ann Lee"));
    QComboBox* spans = Control<QComboBox>(CReviewDlg::kIdSpan);
    ASSERT_EQ(spans->count(), 6);
    EXPECT_EQ(spans->itemText(5), QStringLiteral("this week"));
    EXPECT_EQ(Control<QLabel>(CReviewDlg::kIdProject)->text(), QStringLiteral("All"));
    for (int command :
         {CReviewDlg::kIdExportList, CReviewDlg::kIdExportDays, CReviewDlg::kIdSearch})
        EXPECT_NE(m_window->findChild<QAction*>(QStringLiteral("cmd%1").arg(command)), nullptr);
    // Opened by the hub's period: the grid has its days already.
    EXPECT_EQ(Headers().size(), 5 + m_window->Period().Days());
    CReviewDlg* first = m_window;
    m_hub->OnCommand(ID_REVIEW);
    EXPECT_EQ(m_hub->Window(ID_REVIEW), first);
    m_window->close();
    // This runs the pending deferred deletions, so a window released with deleteLater is gone
    // before the hub is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_hub->OpenWindows() & kOpenReview);
    EXPECT_EQ(m_hub->Window(ID_REVIEW), nullptr);
}

// Each cell of kEverybody sums both users. For example, Apollo/Launch is 5.50 = Ann's 1.50 on the
// first day + Bob's 4.00 on the third. The grand total is 5.50 + 4.00 + 1.00 + 0.25 = 10.75.
TEST_P(ReviewDlgTest, GridAndTotalsOfEverybodyWhateverTheRowOrder)
{
    BookTheWeek();
    Open();
    Review(kMonday, kWednesday);
    EXPECT_EQ(Headers(), kWeekHeaders);
    EXPECT_EQ(Grid(), kEverybody);
    // The seven records match the non-empty day cells of the per-user grids below: Ann's five plus
    // Bob's two.
    EXPECT_EQ(m_window->StatusText(), QStringLiteral("Total Days: 3, total number of records 7"));
    EXPECT_DOUBLE_EQ(m_window->GrandTotal(), 10.75);
    // Reviewing again counts the records of this review, not of every one since opening.
    Control<QPushButton>(CReviewDlg::kIdReview)->click();
    // A second click must give the same count of 7, not 14.
    EXPECT_EQ(m_window->StatusText(), QStringLiteral("Total Days: 3, total number of records 7"));
    EXPECT_EQ(Grid(), kEverybody);
}

TEST_P(ReviewDlgTest, TheRowsAndTheDaysFollowTheDesktopsLanguage)
{
    BookTheWeek();
    // A project and task whose names start with umlauts. Their place in the grid shows whether
    // rows are ordered by locale collation or by code point.
    Exec(QStringLiteral("INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck, ProjColour) "
                        "VALUES (6, 'Ärger', ?, 1)"),
         {false});
    Exec(QStringLiteral("INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, IsDefault, "
                        "IsDone, OrderHourRate) VALUES (6, 'AE-6', 6, ?, ?, 50)"),
         {true, false});
    Exec(QStringLiteral("INSERT INTO tblProjectTask (TaskID, Task, ProjID, State, "
                        "DefaultWorkTypeID) VALUES (8, 'Öl', 6, 2, 1)"));
    Book(1, 6, 8, kMonday, 16 * 60, 17 * 60);
    // The German desktop locale is set before Open, so both the day headers and the row order are
    // read under it.
    const CDesktopLocale german("de_DE");
    Open();
    Review(kMonday, kWednesday);
    // Only the day headers are localized; the five fixed headers are not compared here.
    EXPECT_EQ(Headers().mid(5), QStringList({"Mo,04 Mär ", "Di,05 Mär ", "Mi,06 Mär "}));
    QStringList projects;
    QStringList ids;
    for (const QStringList& row : Grid()) {
        ids << row.at(0);
        projects << row.at(2) + QLatin1Char('/') + row.at(3);
    }
    // Ärger beside Apollo, not after O'Neil's Barn; numbered in that order.
    EXPECT_EQ(projects, QStringList({"Apollo/Launch", "Ärger/Öl", "Bridge/Build", "Bridge/Design",
                                     "O'Neil's Barn/Roof", "  Total / "}));
    // Ids are given after sorting, so the row numbers stay 0 to 5 in display order.
    EXPECT_EQ(ids, QStringList({"0", "1", "2", "3", "4", "5"}));
}

// Atlas/Build, Atlas/build and ATLAS/Build are kept apart rather than merged. The totals row still
// adds them all: 2.00 + 2.00 + 1.00 = 5.00, and the first day is 1.00 + 1.00 = 2.00.
TEST_P(ReviewDlgTest, NamesThatDifferOnlyInCaseMakeOneRowEach)
{
    BookCaseVariants();
    Open();
    Review(kMonday, kWednesday);
    EXPECT_EQ(Grid(), (QList<QStringList>{
                          {"0", "Ann Lee", "Atlas", "Build", "2.00", "1.00", " ", "1.00"},
                          {"1", "Ann Lee", "Atlas", "build", "2.00", "1.00", "1.00", " "},
                          {"2", "Ann Lee", "ATLAS", "Build", "1.00", " ", "1.00", " "},
                          {"3", "", "  Total ", " ", "5.00", "2.00", "2.00", "1.00"},
                      }));
}

// Reviewing a single user gives only that user's share of each kEverybody cell; Bridge/Build drops
// from 4.00 to Ann's 3.00.
TEST_P(ReviewDlgTest, OneUsersHoursAndAUserChosenInTheCombo)
{
    BookTheWeek();
    Open();
    Review(kMonday, kWednesday, QStringLiteral("Ann Lee"));
    EXPECT_EQ(Grid(), (QList<QStringList>{
                          {"0", "Ann Lee", "Apollo", "Launch", "1.50", "1.50", " ", " "},
                          {"1", "Ann Lee", "Bridge", "Build", "3.00", "2.00", " ", "1.00"},
                          {"2", "Ann Lee", "Bridge", "Design", "1.00", " ", "1.00", " "},
                          {"3", "Ann Lee", "O'Neil's Barn", "Roof", "0.25", " ", " ", "0.25"},
                          {"4", "", "  Total ", " ", "5.75", "3.50", "1.00", "1.25"},
                      }));
    // Choosing another user reviews at once.
    QComboBox* users = Control<QComboBox>(CReviewDlg::kIdUser);
    users->setCurrentIndex(users->findText(QStringLiteral("Bob Ray")));
    // Setting the index alone does not fire activated, so the signal is emitted by hand to act
    // like a user's choice.
    emit users->activated(users->currentIndex());
    // Data cells without hours show " ", but the totals row shows "0.00" for the middle day, where
    // Bob has no hours.
    EXPECT_EQ(Grid(), (QList<QStringList>{
                          {"0", "Bob Ray", "Apollo", "Launch", "4.00", " ", " ", "4.00"},
                          {"1", "Bob Ray", "Bridge", "Build", "1.00", "1.00", " ", " "},
                          {"2", "", "  Total ", " ", "5.00", "1.00", "0.00", "4.00"},
                      }));
}

// With m_level at zero, picking "All" is refused with a message. The combo returns to the own user
// and the grid stays as it was.
TEST_P(ReviewDlgTest, WithoutRightsOnlyTheOwnHoursAreShown)
{
    BookTheWeek();
    m_level = 0;
    Open();
    Review(kMonday, kWednesday, QStringLiteral("Ann Lee"));
    // The grid is saved before the refused choice, so the final check proves nothing was reloaded
    // with other users' hours.
    const QList<QStringList> own = Grid();
    QComboBox* users = Control<QComboBox>(CReviewDlg::kIdUser);
    users->setCurrentIndex(0);
    emit users->activated(0);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral(
                              "You do not have rights to access other users information")});
    EXPECT_EQ(users->currentText(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(Grid(), own);
}

TEST_P(ReviewDlgTest, AProjectChosenWithAnApostropheAndAllInAnyCase)
{
    BookTheWeek();
    Open();
    Review(kMonday, kWednesday);
    CScriptedModals modals;
    // Each scripted answer runs when a modal dialog opens. It picks the list entry starting with
    // the apostrophe name and confirms with IDOK, or cancels if there is no such entry.
    modals.Then([](CDialogBase& dialog) {
        auto* list = dialog.Control<QListWidget>(1028);
        const QList<QListWidgetItem*> found =
            list->findItems(QStringLiteral("O'Neil's Barn"), Qt::MatchStartsWith);
        if (found.isEmpty())
            return dialog.OnCommand(IDCANCEL), int(IDCANCEL);
        list->setCurrentItem(found.first());
        dialog.OnCommand(IDOK);
        return int(IDOK);
    });
    Control<QPushButton>(CReviewDlg::kIdChooseProject)->click();
    // modals.seen records the class name of each dialog shown, so exactly one pick list must have
    // opened.
    EXPECT_EQ(modals.seen, QStringList{QStringLiteral("CPickListDlg")});
    // The apostrophes must pass unchanged into the filter, the title and the query; the grid then
    // holds only the Roof row and its total.
    EXPECT_EQ(m_window->ProjectFilter(), QStringLiteral("O'Neil's Barn"));
    EXPECT_TRUE(m_window->windowTitle().endsWith(QStringLiteral(" - Ann Lee - O'Neil's Barn")));
    EXPECT_EQ(Grid(), (QList<QStringList>{
                          {"0", "Ann Lee", "O'Neil's Barn", "Roof", "0.25", " ", " ", "0.25"},
                          {"1", "", "  Total ", " ", "0.25", "0.00", "0.00", "0.25"},
                      }));
    // "All" in any letter case, and no project at all, keep every project.
    for (const QString& all : {QStringLiteral("ALL"), QStringLiteral("all"), QString()}) {
        // Each of these is expected to remove the filter, so the full kEverybody grid comes back.
        m_window->SetProjectFilter(all);
        Control<QPushButton>(CReviewDlg::kIdReview)->click();
        EXPECT_EQ(Grid(), kEverybody) << all.toStdString();
    }
}

TEST_P(ReviewDlgTest, AFailedQueryLeavesTheGridEmptyAndSaysSo)
{
    BookTheWeek();
    Open();
    // Dropping the view the review reads makes its query fail, without touching the tables.
    Exec(QStringLiteral("DROP VIEW qselTimeByProjectTaskByDay"));
    // Old messages are cleared, so only this review's messages are searched.
    CRecordingMessages::Current().Clear();
    Review(kMonday, kWednesday);
    EXPECT_TRUE(Messages().contains(QStringLiteral("Unable to open Project Task Times table")))
        << Messages().join('|').toStdString();
    EXPECT_EQ(m_window->GridView()->ItemCount(), 0);
    // The day count still comes from the period, while the record count is replaced by the failure
    // note.
    EXPECT_EQ(m_window->StatusText(),
              QStringLiteral("Total Days: 3; the bookings could not be read"));
}

TEST_P(ReviewDlgTest, BackForwardSwappedDatesAndOneDay)
{
    BookTheWeek();
    Open();
    // A start after the end is taken the other way round.
    Review(kWednesday, kMonday);
    // Reversed bounds are swapped, both in Period() and in the start date control.
    EXPECT_EQ(m_window->Period(), (CReviewPeriod{kMonday, kWednesday}));
    EXPECT_EQ(Control<QDateEdit>(CReviewDlg::kIdStart)->date(), kMonday);
    EXPECT_EQ(Grid(), kEverybody);
    QComboBox* spans = Control<QComboBox>(CReviewDlg::kIdSpan);
    spans->setCurrentIndex(kPresetOneWeek);
    // Back by the period's length, and the grid follows.
    Control<QPushButton>(CReviewDlg::kIdBack)->click();
    // Back moves by the current period's own three days, not by the chosen one-week preset: the
    // span now ends the day before kMonday.
    EXPECT_EQ(m_window->Period(), (CReviewPeriod{QDate(2024, 3, 1), QDate(2024, 3, 3)}));
    EXPECT_EQ(Headers().at(5), QStringLiteral("Fri,01 Mar "));
    EXPECT_EQ(Grid().size(), 2);
    // ALT+. is forward.
    QTest::keyClick(Control<QDateEdit>(CReviewDlg::kIdStart), Qt::Key_Period, Qt::AltModifier);
    EXPECT_EQ(m_window->Period(), (CReviewPeriod{kMonday, kWednesday}));
    // "this month" steps by calendar months, across the year.
    spans->setCurrentIndex(kPresetThisMonth);
    Review(QDate(2024, 1, 15), QDate(2024, 1, 20));
    Control<QPushButton>(CReviewDlg::kIdBack)->click();
    // With the month preset, back from a span inside January gives the whole of the previous
    // December, across the year boundary, so 31 days and no records.
    EXPECT_EQ(m_window->Period(), (CReviewPeriod{QDate(2023, 12, 1), QDate(2023, 12, 31)}));
    EXPECT_EQ(m_window->StatusText(), QStringLiteral("Total Days: 31, total number of records 0"));
    // One day, one day column.
    Review(kWednesday, kWednesday);
    EXPECT_EQ(Headers().size(), 6);
    // On a single day the total equals that day: 4.00 + 1.00 + 0.25 = 5.25.
    EXPECT_EQ(Grid().last(), (QStringList{"3", "", "  Total ", " ", "5.25", "5.25"}));
}

TEST_P(ReviewDlgTest, AHeaderClickSortsByTheTextsAndSelectsTheChosenRowAgain)
{
    BookTheWeek();
    Open();
    m_window->resize(900, 300);
    Review(kMonday, kWednesday);
    CReviewGridView* grid = m_window->GridView();
    // Column 0 holds the ids given when rows were read, so the id sequence shows the current
    // display order.
    const auto ids = [this] {
        QStringList column;
        for (const QStringList& row : Grid())
            column << row.first();
        return column.join(',');
    };
    const auto click = [grid](int column) {
        QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, {},
                          QPoint(grid->header()->sectionViewportPosition(column) + 5, 5));
    };
    // Bridge / Design chosen with the mouse.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(2, 0)).center());
    EXPECT_EQ(m_window->SelectedRowText(), QStringLiteral("2"));
    // The first click sorts down by the texts: "10.75" before "1.00", the totals row too.
    click(CReviewRow::kTotal);
    // Descending string order: "5.50" > "4.00" > "10.75" > "1.00" > "0.25", which gives ids
    // 0,1,4,2,3. The selection follows id 2 to display row 3.
    EXPECT_EQ(ids(), QStringLiteral("0,1,4,2,3"));
    EXPECT_EQ(grid->GetFirstSelected(), 3);
    EXPECT_EQ(grid->header()->sortIndicatorSection(), CReviewRow::kTotal);
    EXPECT_EQ(grid->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    click(CReviewRow::kTotal);
    // A second click on the same column reverses the order, and id 2 is now at row 1.
    EXPECT_EQ(ids(), QStringLiteral("3,2,4,1,0"));
    EXPECT_EQ(grid->GetFirstSelected(), 1);
    EXPECT_EQ(grid->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Equal texts (days without hours) keep the order they had.
    click(CReviewRow::kFirstDay);
    // A first click on a new column sorts descending: "4.50", "3.00", "1.50", then the two blank
    // cells. Ids 3 and 2 keep their previous relative order.
    EXPECT_EQ(ids(), QStringLiteral("4,1,0,3,2"));
    // A new review shows the rows as read, without the mark; the columns
    // remember their direction.
    Review(kMonday, kWednesday);
    // The new review returns the rows to read order and hides the indicator. A later click on
    // Total is still descending on the first click, as it was before.
    EXPECT_EQ(ids(), QStringLiteral("0,1,2,3,4"));
    EXPECT_FALSE(grid->header()->isSortIndicatorShown());
    click(CReviewRow::kTotal);
    EXPECT_EQ(ids(), QStringLiteral("0,1,4,2,3"));
}

TEST_P(ReviewDlgTest, KeysOfTheWindowMoveTheFocus)
{
    Open();
    QApplication::setActiveWindow(m_window);
    // Keyboard shortcuts and focusWidget need an active window, so the test waits until the window
    // is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window, Waiting::kCeilingMs));
    QTest::keyClick(Control<QDateEdit>(CReviewDlg::kIdStart), Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QComboBox>(CReviewDlg::kIdUser));
    QTest::keyClick(Control<QComboBox>(CReviewDlg::kIdUser), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QDateEdit>(CReviewDlg::kIdEnd));
    QTest::keyClick(Control<QDateEdit>(CReviewDlg::kIdEnd), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), m_window->GridView());
    // Ctrl+L also selects the first row of the grid.
    EXPECT_EQ(m_window->GridView()->GetFirstSelected(), 0);
}

TEST_P(ReviewDlgTest, ExportsSayWhenLibreOfficeIsMissingAndAsk250Days)
{
    BookTheWeek();
    // The backend path points at a library that does not exist, so the office session cannot load
    // it and each export must report this instead of failing silently.
    qputenv("KELVANE_OFFICE_BACKEND", "/nonexistent/libkelvane_uno.so");
    COfficeSession office;
    Open();
    m_window->SetOfficeDocuments(&office);
    Review(kMonday, kWednesday);
    CRecordingMessages::Current().Clear();
    m_window->OnCommand(CReviewDlg::kIdExportList);
    m_window->OnCommand(CReviewDlg::kIdExportDays);
    // One message per export, and the review still works afterwards.
    ASSERT_EQ(Messages().size(), 2);
    for (const QString& text : Messages())
        EXPECT_TRUE(text.startsWith(QStringLiteral("LibreOffice is not available\n")))
            << text.toStdString();
    // Everything else goes on.
    Control<QPushButton>(CReviewDlg::kIdReview)->click();
    EXPECT_EQ(Grid(), kEverybody);

    // 300 days: the question first; No leaves the office alone.
    CRecordingMessages::Current().Clear();
    // Counting both ends, this span is 300 days, over the 250-day limit, so the export asks first.
    Review(QDate(2024, 1, 1), QDate(2024, 10, 26));
    // The queued No answers the question, and the test checks that no export file was written.
    CRecordingMessages::Current().Answer(kIdNo);
    m_window->OnCommand(CReviewDlg::kIdExportListAlt);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral(
                              "Sorry, you can only export 250 days of data - you are trying to "
                              "export 300 days.\n Do you want 250 days?")});
    EXPECT_TRUE(m_window->LastExportFile().isEmpty());
    qunsetenv("KELVANE_OFFICE_BACKEND");
}

TEST_P(ReviewDlgTest, Screenshot)
{
    BookTheWeek();
    Open();
    m_window->resize(900, 300);
    Review(kMonday, kWednesday);
    Waiting::Settle();
    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    // A screenshot is saved only when the folder variable is set; the grab below runs either way.
    if (!folder.isEmpty())
        m_window->grab().save(folder + QStringLiteral("/review.png"));
    const QPixmap picture = m_window->grab();
    EXPECT_FALSE(picture.isNull());
    // The status line sits below the grid, inside the window.
    auto* status = Control<QLabel>(CReviewDlg::kIdStatus);
    // The status label must start at or below the grid's bottom edge and end within the window's
    // height.
    EXPECT_GE(status->geometry().top(), m_window->GridView()->geometry().bottom());
    EXPECT_LE(status->geometry().bottom(), m_window->height());
}

// TEST_P tests run only once they are instantiated; this macro supplies the backend parameters for
// every test above.
KELVANE_INSTANTIATE_BACKENDS(ReviewDlgTest);
