/*
 * Feeds project and task records straight into CReviewGrid and checks the text rows it passes to a
 * callback. Consecutive records of the same project and task merge into one row, the period and
 * the project filter decide which hours count, and Finish adds a totals row. The last test checks
 * the column titles under two desktop locales.
 */
#include "review/ReviewGrid.h"
#include "tests/support/DesktopLocale.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Collects each row the grid emits. rows is declared before grid, so it already exists when the
// grid is given the callback. The lambda captures this, so a copy of the struct would still append
// to the original's list.
struct CGridRun {
    QList<QStringList> rows;
    CReviewGrid grid;

    CGridRun(const QDate& start, int days, const QString& filter = QString())
        : grid(start, days, filter, [this](const QStringList& texts) { rows << texts; })
    {}
};

const QDate kMarch1(2024, 3, 1);

} // namespace

TEST(ReviewGridTest, ConsecutiveRecordsOfAProjectAndTaskMakeARow)
{
    CGridRun run(kMarch1, 3);
    run.grid.Add(QStringLiteral("Apollo"), QStringLiteral("Launch"), QDate(2024, 3, 1), 2, "Ann");
    run.grid.Add(QStringLiteral("Apollo"), QStringLiteral("Launch"), QDate(2024, 3, 1), 1.5, "Bob");
    run.grid.Add(QStringLiteral("Apollo"), QStringLiteral("Launch"), QDate(2024, 3, 3), 4, "Ann");
    run.grid.Add(QStringLiteral("Bridge"), QStringLiteral("Build"), QDate(2024, 3, 2), 0.25, "Bob");
    run.grid.Finish();
    ASSERT_EQ(run.rows.size(), 3);
    // Ann and Bob are joined in the order they were met. The total is 7.50 = 2 + 1.5 + 4, and a
    // day without hours is a single space.
    EXPECT_EQ(run.rows.at(0),
              (QStringList{"0", "Ann,Bob", "Apollo", "Launch", "7.50", "3.50", " ", "4.00"}));
    EXPECT_EQ(run.rows.at(1),
              (QStringList{"1", "Bob", "Bridge", "Build", "0.25", " ", "0.25", " "}));
    // The totals row: Id is the number of data rows, a total per day.
    EXPECT_EQ(run.rows.at(2),
              (QStringList{"2", "", "  Total ", " ", "7.75", "3.50", "0.25", "4.00"}));
    EXPECT_EQ(run.grid.RecordsRead(), 4);
    EXPECT_DOUBLE_EQ(run.grid.GrandTotal(), 7.75);
    // ColumnTotals holds the per-day sums as numbers rather than formatted text.
    EXPECT_EQ(run.grid.ColumnTotals(), (QVector<double>{3.5, 0.25, 4}));
}

TEST(ReviewGridTest, NoRecordsGiveTheTotalsRowOnly)
{
    CGridRun run(kMarch1, 2);
    run.grid.Finish();
    ASSERT_EQ(run.rows.size(), 1);
    // Even with no data the totals row shows 0.00 for the total and for each day.
    EXPECT_EQ(run.rows.first(), (QStringList{"0", "", "  Total ", " ", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(run.grid.RecordsRead(), 0);
}

TEST(ReviewGridTest, RecordsOutsideThePeriodOrFilterAddNothing)
{
    CGridRun run(kMarch1, 1, QStringLiteral("Bridge"));
    run.grid.Add(QStringLiteral("Bridge"), QStringLiteral("Build"), QDate(2024, 3, 1), 1, "Ann");
    // Another project ends the row and is passed over.
    run.grid.Add(QStringLiteral("Apollo"), QStringLiteral("Build"), QDate(2024, 3, 1), 5, "Ann");
    run.grid.Add(QStringLiteral("Bridge"), QStringLiteral("Build"), QDate(2024, 3, 1), 2, "Ann");
    // A day outside the period starts no hours but belongs to the row.
    run.grid.Add(QStringLiteral("Bridge"), QStringLiteral("Build"), QDate(2024, 3, 2), 9, "Bob");
    run.grid.Add(QStringLiteral("Bridge"), QStringLiteral("Build"), QDate(), 9, "Bob");
    run.grid.Finish();
    ASSERT_EQ(run.rows.size(), 3);
    // Apollo's record closed the first Bridge row, so the later Bridge records form row 1. Bob's
    // two records outside the period add his name but none of their 9 hours.
    EXPECT_EQ(run.rows.at(0), (QStringList{"0", "Ann", "Bridge", "Build", "1.00", "1.00"}));
    EXPECT_EQ(run.rows.at(1), (QStringList{"1", "Ann,Bob", "Bridge", "Build", "2.00", "2.00"}));
    EXPECT_EQ(run.rows.at(2), (QStringList{"2", "", "  Total ", " ", "3.00", "3.00"}));
    // Every Add counts as read, including the passed-over Apollo record and the ones outside the
    // period.
    EXPECT_EQ(run.grid.RecordsRead(), 5);
}

TEST(ReviewGridTest, ColumnTitlesNameEachDay)
{
    // In the desktop's language, as its dates are.
    const struct {
        const char* locale;
        QStringList days;
    } cases[] = {
        {"en_US", {"Wed,28 Feb ", "Thu,29 Feb ", "Fri,01 Mar "}},
        {"de_DE", {"Mi,28 Feb ", "Do,29 Feb ", "Fr,01 Mär "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const CDesktopLocale desktop(c.locale);
        // The titles carry trailing spaces, and the three days run across the leap day into the
        // next month.
        const QStringList titles = CReviewGrid::ColumnTitles(QDate(2024, 2, 28), 3);
        EXPECT_EQ(titles,
                  QStringList({"Id", "Employee", "Project  ", "Task  ", "Total  "}) + c.days);
    }
}
