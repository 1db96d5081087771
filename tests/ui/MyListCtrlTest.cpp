/*
 * Checks a list control that stores rows under integer keys, sorts them on header clicks and saves
 * its column layout in the profile. A recording dialog owns the list, and each test compares the
 * shown texts, the sort mark and the owner's log. Header clicks turn the stored direction of a
 * column and sort by that column's kind: text, integer or date. The layout tests read and write
 * "Window Settings/<key>" values of column ids and widths; they parse them with LoadLayout,
 * reorder the caller's columns with ArrangeColumns, and read them back with GetLayout after the
 * list is built.
 */
#include "ui/MyListCtrl.h"
#include "platform/ProfileStore.h"
#include "tests/support/DesktopLocale.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "tests/ui/RecordingTreeListDlg.h"

#include <QHeaderView>
#include <QTest>

namespace {

class MyListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg, Waiting::kCeilingMs));
        m_dlg.Forget();
    }

    CMyListCtrl& List() { return *m_dlg.List(); }

    // Inserts each row with the default key, so the rows appear in the given order.
    void Fill(const QList<QStringList>& rows)
    {
        for (const QStringList& row : rows)
            List().InsertRow(row);
    }
    // Reads one column's texts in the order the rows are shown, which is what the sort tests
    // compare.
    QStringList Column(int column)
    {
        QStringList texts;
        for (int i = 0; i < List().ItemCount(); ++i)
            texts << List().ItemText(i, column);
        return texts;
    }
    // Clicks 5 pixels inside the section's left edge, halfway down the header, so the click falls
    // on that column's section.
    void ClickHeader(int column)
    {
        QHeaderView* header = List().header();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    CRecordingTreeListDlg m_dlg;
};

// Reads the raw profile value; a missing key gives an empty string.
QString StoredLayout(const QString& key)
{
    return CProfileStore().value(QStringLiteral("Window Settings/") + key).toString();
}

} // namespace

// ---- Rows ----

TEST_F(MyListCtrlTest, RowsAreKeptUnderTheirKeysInKeyOrder)
{
    // An empty row is refused and nothing is added.
    EXPECT_FALSE(List().InsertRow({}));
    EXPECT_TRUE(List().InsertRow({"b", "2"}));     // key 0
    EXPECT_TRUE(List().InsertRow({"a", "1"}, 0));  // shown first, kept under 0 again
    EXPECT_TRUE(List().InsertRow({"c", "3"}, 10)); // past the end: shown last
    EXPECT_EQ(Column(0), QStringList({"a", "b", "c"}));
    // Three rows are shown, but Rows() holds only keys 0 and 10 because the second insert reused
    // key 0.
    EXPECT_EQ(List().Rows().keys(), QList<int>({0, 10}));
    EXPECT_EQ(List().TextsPerRow(), 2);
}

TEST_F(MyListCtrlTest, FindRowByTextIgnoresCaseAndGivesTheKey)
{
    List().InsertRow({"x", "zeta"}, 4);
    List().InsertRow({"ABC", "beta"}, 7);
    List().InsertRow({"abc", "gamma"}, 9);
    // The match ignores case, and the shown row "ABC" under key 7 comes before "abc" under key 9,
    // so 7 is returned.
    EXPECT_EQ(List().FindRowByText(QStringLiteral("abc"), 0), 7);
    EXPECT_EQ(List().FindRowByText(QStringLiteral("GAMMA"), 1), 9);
    // Column 5 lies past every row's texts, so nothing can match and the result is -1.
    EXPECT_EQ(List().FindRowByText(QStringLiteral("abc"), 5), -1);
    EXPECT_EQ(List().FindRowByText(QStringLiteral("none"), 0), -1);
}

// ---- Sort on a header click ----

TEST_F(MyListCtrlTest, EachClickOnAHeaderTurnsTheDirection)
{
    Fill({{"b"}, {"c"}, {"a"}});
    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"c", "b", "a"})); // stored 0: descending first
    EXPECT_EQ(List().SortMarkColumn(), 0);
    EXPECT_EQ(List().SortMarkDirection(), 1);
    ClickHeader(0);
    EXPECT_EQ(Column(0), QStringList({"a", "b", "c"}));
    // The second click turns the direction back to 0, ascending, and both the header's indicator
    // and the last sorted column follow.
    EXPECT_EQ(List().SortMarkDirection(), 0);
    EXPECT_EQ(List().header()->sortIndicatorSection(), 0);
    EXPECT_EQ(List().LastSortedColumn(), 0);
    EXPECT_EQ(List().SortDirections().value(0), 0);
}

TEST_F(MyListCtrlTest, TheSortIsStableInBothDirections)
{
    List().SetColumnKinds({kColumnText, kColumnInteger});
    Fill({{"first", "2"}, {"second", "1"}, {"third", "2"}, {"fourth", "1"}});
    ClickHeader(1); // descending
    // Descending puts the 2s before the 1s, and rows with equal values keep their inserted order:
    // first before third, second before fourth.
    EXPECT_EQ(Column(0), QStringList({"first", "third", "second", "fourth"}));
    ClickHeader(1); // ascending
    EXPECT_EQ(Column(0), QStringList({"second", "fourth", "first", "third"}));
}

TEST_F(MyListCtrlTest, IntegersSortByValueWithAnEmptyTextAsZero)
{
    List().SetColumnKinds({kColumnInteger});
    List().SetSortDirections({1}); // the next click sorts ascending
    Fill({{"10"}, {"9"}, {""}});
    ClickHeader(0);
    // By value, "" counts as 0, so the order is 0, 9, 10; as plain text "10" would sort before
    // "9".
    EXPECT_EQ(Column(0), QStringList({"", "9", "10"}));
}

TEST_F(MyListCtrlTest, TextsSortAsTheUsersLanguageSortsThemIgnoringCase)
{
    List().SetSortDirections({1});
    Fill({{"beta"}, {"Alpha"}, {"alpha"}, {"Beta"}});
    ClickHeader(0);
    // Case is ignored, so the equal pairs keep their inserted order: "Alpha" before "alpha", and
    // "beta" before "Beta".
    EXPECT_EQ(Column(0), QStringList({"Alpha", "alpha", "beta", "Beta"}));

    // Accents beside their letters, in a desktop without a language too;
    // Swedish puts Ä after Z.
    const struct {
        const char* locale;
        QStringList sorted;
    } kDesktops[] = {{"C", {"Alpha", "Äpfel", "apple", "Émile", "eve", "zebra", "Ωmega"}},
                     {"de_DE", {"Alpha", "Äpfel", "apple", "Émile", "eve", "zebra", "Ωmega"}},
                     {"sv_SE", {"Alpha", "apple", "Émile", "eve", "zebra", "Äpfel", "Ωmega"}}};
    // Each pass sets the desktop locale, clears the list and resets the direction, so that only
    // the collation changes from one pass to the next.
    for (const auto& desktop : kDesktops) {
        CDesktopLocale locale(desktop.locale);
        List().Clear();
        List().SetSortDirections({1});
        Fill({{"zebra"}, {"Ωmega"}, {"Émile"}, {"Äpfel"}, {"apple"}, {"eve"}, {"Alpha"}});
        ClickHeader(0);
        EXPECT_EQ(Column(0), desktop.sorted) << desktop.locale;
    }
}

TEST_F(MyListCtrlTest, AnUnreadableDateSortsBeforeTheOthersAscending)
{
    List().SetColumnKinds({kColumnDateTime});
    List().SetSortDirections({1});
    Fill({{"2024-03-01 10:00:00"}, {"not a date"}, {"2023-12-31 23:59:00"}});
    ClickHeader(0);
    // The text that cannot be read as a date sorts first ascending, and the second click moves it
    // to the end.
    EXPECT_EQ(Column(0), QStringList({"not a date", "2023-12-31 23:59:00", "2024-03-01 10:00:00"}));
    ClickHeader(0);
    EXPECT_EQ(Column(0).last(), QStringLiteral("not a date"));
}

TEST_F(MyListCtrlTest, DatesAsTheProgramShowsThemSortByTheirDay)
{
    const CDesktopLocale desktop("en_US");
    List().SetColumnKinds({kColumnDateTime});
    List().SetSortDirections({1});
    // The expected order reads "99" as 1999, before 2025, and places 2:30 PM after 9:15 AM on the
    // same day.
    Fill({{"3/29/26 2:30 PM"}, {"12/8/25 9:00 AM"}, {"3/29/26 9:15 AM"}, {"1/2/99"}});
    ClickHeader(0);
    EXPECT_EQ(Column(0),
              QStringList({"1/2/99", "12/8/25 9:00 AM", "3/29/26 9:15 AM", "3/29/26 2:30 PM"}));
}

TEST_F(MyListCtrlTest, TheSortedRowsAreKeptUnderTheirNewPositions)
{
    List().InsertRow({"b"}, 5);
    List().InsertRow({"a"}, 9);
    List().SetSortDirections({1});
    ClickHeader(0);
    // After the sort, the rows are stored again under keys 0 and 1 instead of 5 and 9, so "a", now
    // shown first, is found under key 0.
    EXPECT_EQ(List().Rows().keys(), QList<int>({0, 1}));
    EXPECT_EQ(List().FindRowByText(QStringLiteral("a"), 0), 0);
}

TEST_F(MyListCtrlTest, AColumnBeyondTheRowsTextsIsNotSorted)
{
    Fill({{"b"}, {"a"}});
    // Column 2 lies past the one-text rows, so the click sorts nothing, shows no mark and sends
    // the owner nothing.
    ClickHeader(2);
    EXPECT_EQ(Column(0), QStringList({"b", "a"}));
    EXPECT_EQ(List().SortMarkColumn(), -1);
    EXPECT_FALSE(List().header()->isSortIndicatorShown());
    EXPECT_TRUE(m_dlg.log.isEmpty());
}

TEST_F(MyListCtrlTest, AnExternalSortOnlyMovesTheMark)
{
    List().SetExternalSort(true);
    Fill({{"b", "1"}, {"a", "2"}});
    List().SetSortMark(-1, 0, 0);
    ClickHeader(1);
    EXPECT_EQ(Column(0), QStringList({"b", "a"}));
    EXPECT_EQ(List().SortMarkColumn(), 1);
    EXPECT_EQ(List().SortMarkDirection(), 1);
    EXPECT_EQ(List().LastSortedColumn(), 1);
    // The rows stay as inserted and the mark moves to column 1 with direction 1; only the owner,
    // told with "14", sorts.
    EXPECT_EQ(m_dlg.log, QStringList({"14"}));
}

TEST(MyListCtrl, AListWithoutOwnerIgnoresHeaderClicksButShowsItsMark)
{
    QWidget parent;
    CMyListCtrl list;
    list.CreateListSimple(QRect(0, 0, 300, 200), &parent, {"Name"});
    list.InsertRow({"b"});
    list.InsertRow({"a"});
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent, Waiting::kCeilingMs));
    QHeaderView* header = list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
    EXPECT_EQ(list.ItemText(0, 0), QStringLiteral("b"));
    EXPECT_FALSE(header->sectionsMovable());
    // Direction 1 is shown by the header as Qt::DescendingOrder.
    list.SetSortMark(-1, 0, 1);
    EXPECT_EQ(list.SortMarkColumn(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST(MyListCtrl, ColumnsWithoutWidthsShareTheRectangle)
{
    QWidget parent;
    CMyListCtrl list;
    // Column 1 has format 1 and a width of 40. Columns 0 and 2 have no usable width, -1 and none,
    // and receive equal shares of 99 each.
    list.CreateListSimple(QRect(0, 0, 301, 200), &parent, {"a", "b", "c"}, {0, 1, 0}, {-1, 40});
    QList<int> widths;
    ASSERT_TRUE(list.GetColumnWidths(widths));
    EXPECT_EQ(widths, QList<int>({99, 40, 99}));
    EXPECT_EQ(list.headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// ---- Layout ----

TEST(MyListCtrlLayout, WithNothingStoredTheDefaultIsRead)
{
    CMyListCtrl list;
    QString value;
    ASSERT_TRUE(list.LoadLayout(true, QStringLiteral("CDlgList"), value, 4));
    // With nothing stored, each of the 4 columns gets its id followed by -1 as its width.
    EXPECT_EQ(value, QStringLiteral("0,-1,1,-1,2,-1,3,-1"));
    EXPECT_EQ(list.LayoutColumnIds(), QStringList({"0", "1", "2", "3"}));
}

TEST(MyListCtrlLayout, TheColumnCountIsKnownBeforeTheListExists)
{
    // The owner loads the layout before it creates the list, to build the
    // columns in the stored order; a short layout must still be caught.
    CProfileStore().setValue(QStringLiteral("Window Settings/CDlgList"),
                             QStringLiteral("2,120,0,80"));
    CMyListCtrl list;
    QString value;
    // The stored text holds only two id and width pairs for three columns, so the default layout
    // for 3 columns is used instead.
    ASSERT_TRUE(list.LoadLayout(true, QStringLiteral("CDlgList"), value, 3));
    EXPECT_EQ(value, QStringLiteral("0,-1,1,-1,2,-1"));
    EXPECT_EQ(list.LayoutWidths().size(), 3);
    // The profile takes the caller's value, which loads as the default next time.
    EXPECT_EQ(StoredLayout(QStringLiteral("CDlgList")), QString());
}

TEST(MyListCtrlLayout, AStoredLayoutArrangesTheColumnsAndComesBackAfterADrag)
{
    CProfileStore().setValue(QStringLiteral("Window Settings/CDlgList"),
                             QStringLiteral("2,120,0,80,1,-1"));
    QWidget parent;
    CMyListCtrl list;
    QString value;
    ASSERT_TRUE(list.LoadLayout(true, QStringLiteral("CDlgList"), value, 3));
    QStringList titles = {"Name", "Count", "When"};
    QList<int> formats = {0, 1, 0};
    QList<int> widths = {100, 60, 90};
    // Column 2 goes first with width 120, then column 0 with 80. Column 1 has -1, so it keeps the
    // caller's width of 60, giving the titles When, Name, Count and the widths 120, 80, 60.
    ASSERT_TRUE(list.ArrangeColumns(titles, formats, widths));
    EXPECT_EQ(titles, QStringList({"When", "Name", "Count"}));
    EXPECT_EQ(formats, QList<int>({0, 0, 1}));
    EXPECT_EQ(widths, QList<int>({120, 80, 60}));
    list.CreateListSimple(QRect(0, 0, 400, 200), &parent, titles, formats, widths);

    QString layout;
    ASSERT_TRUE(list.GetLayout(layout));
    // GetLayout writes each column's id and current width in shown order; column 1 now reports its
    // real width of 60.
    EXPECT_EQ(layout, QStringLiteral("2,120,0,80,1,60"));
    // The user drags "Count" to the front.
    list.header()->moveSection(2, 0);
    ASSERT_TRUE(list.GetLayout(layout));
    EXPECT_EQ(layout, QStringLiteral("1,60,2,120,0,80"));
    // With false, LoadLayout writes the given text to the profile instead of reading it.
    ASSERT_TRUE(list.LoadLayout(false, QStringLiteral("CDlgList"), layout));
    EXPECT_EQ(StoredLayout(QStringLiteral("CDlgList")), layout);
}

TEST(MyListCtrlLayout, GarbledLayoutTextLeavesTheColumnsAsTheyAre)
{
    struct Case {
        const char* text;
        bool layoutReadable; // GetLayout finds a number below 3 for each column
    };
    // Non-numbers, ids of 3 or more, and negative ids all leave GetLayout with nothing to report,
    // while the short and repeated cases still yield numbers for each column.
    const Case cases[] = {
        {"x,y,z,w,q,r", false},   {"7,1,8,1,9,1", false},
        {"-1,5,0,5,1,5", false},  {",,,,,", true}, // too short: the default
        {"0,10,0,10,0,10", true},                  // repeated ids are numbers, but name no order
    };
    for (const Case& c : cases) {
        CProfileStore().setValue(QStringLiteral("Window Settings/Bad"), QLatin1String(c.text));
        QWidget parent;
        CMyListCtrl list;
        QString value;
        ASSERT_TRUE(list.LoadLayout(true, QStringLiteral("Bad"), value, 3));
        QStringList titles = {"a", "b", "c"};
        QList<int> formats;
        QList<int> widths;
        // The result is not checked here; every case must leave the titles in their given order.
        list.ArrangeColumns(titles, formats, widths);
        EXPECT_EQ(titles, QStringList({"a", "b", "c"})) << c.text;
        list.CreateListSimple(QRect(0, 0, 300, 100), &parent, titles);
        // The sentinel shows whether GetLayout wrote anything when it fails.
        QString layout = QStringLiteral("unchanged");
        EXPECT_EQ(list.GetLayout(layout), c.layoutReadable) << c.text;
        if (!c.layoutReadable) {
            EXPECT_EQ(layout, QStringLiteral("unchanged"));
        }
    }
}

TEST(MyListCtrlLayout, AnUnquotedListInTheProfileIsReadAsText)
{
    // QSettings reads a hand-written value with commas back as a list.
    CProfileStore().setValue(QStringLiteral("Window Settings/Hand"),
                             QStringList({"1", "-1", "0", "-1"}));
    CMyListCtrl list;
    QString value;
    ASSERT_TRUE(list.LoadLayout(true, QStringLiteral("Hand"), value, 2));
    EXPECT_EQ(value, QStringLiteral("1,-1,0,-1"));
}
