/*
 * Drives the review window's two spreadsheet exports against each database back end and reads the
 * stored workbooks back cell by cell: the list by project and task, and the day-by-day list. One
 * office session is shared by the whole suite and is set to store documents in the test's folder
 * instead of showing them. Each test books time, reviews a period, exports through the window's
 * commands and checks file names, cell texts, formats and row layout. Later tests change the data
 * under a finished review, or break the database session or the office mid-export. They check that
 * the user then gets one plain message, no workbook is stored, and the next export succeeds.
 */
#include "office/OfficeSession.h"
#include "office/Spreadsheet.h"
#include "office/TextDocument.h"
#include "platform/UserAction.h"
#include "tests/office/KillingOffice.h"
#include "tests/office/OfficeFiles.h"
#include "tests/review/ReviewFixture.h"
#include "tests/support/PgRelay.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

const QDate kMonday(2024, 3, 4);
const QDate kWednesday(2024, 3, 6);

// One office for the suite; documents are stored in the test's folder.
class ReviewExportTest : public ReviewTest {
protected:
    // The office is started once for the suite and released after its last test, so every test's
    // SetUp hands the window this same session.
    static void SetUpTestSuite() { s_office = std::make_unique<COfficeSession>(); }
    static void TearDownTestSuite() { s_office.reset(); }
    void SetUp() override
    {
        ReviewTest::SetUp();
        // A skipped back end or a fatal failure in the base SetUp ends here, before the shared
        // office is reconfigured.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Store mode writes each workbook into the folder below. The failure tests check that this
        // folder is never created when an export makes no workbook.
        s_office->SetPresentation(COfficeSession::Presentation::Store);
        s_office->SetStoreFolder(TestEnv::TestDir() + QStringLiteral("/documents"));
        Open();
        m_window->SetOfficeDocuments(s_office.get());
    }
    QString ExportList()
    {
        // Recorded messages are cleared first, so Messages() afterwards holds only what this
        // export said. The returned path is empty when no workbook was made, which is what the
        // failure tests check for.
        CRecordingMessages::Current().Clear();
        m_window->OnCommand(CReviewDlg::kIdExportList);
        return m_window->LastExportFile();
    }
    QString ExportDays()
    {
        // Same as ExportList, but for the day-by-day command.
        CRecordingMessages::Current().Clear();
        m_window->OnCommand(CReviewDlg::kIdExportDays);
        return m_window->LastExportFile();
    }
    // The texts of a row of cells, from a column on.
    static QStringList Row(const CXlsxSheet& sheet, int row, int firstColumn, int columns)
    {
        // Each address is one letter plus the row number, so only columns A to Z can be reached.
        // firstColumn is zero-based: Row(sheet, 6, 1, 6) reads B6 to G6.
        QStringList texts;
        for (int c = firstColumn; c < firstColumn + columns; ++c)
            texts << sheet.Text(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(row));
        return texts;
    }

    // Shared by every test of the suite. The tests with a dying office wrap it, then hand it back
    // to the window.
    static inline std::unique_ptr<COfficeSession> s_office;
};

// Days since 30 December 1899.
QString Serial(const QDate& day)
{
    // This is the number a spreadsheet stores for a date cell, so a date cell read back as text
    // can be compared with it.
    return QString::number(QDate(1899, 12, 30).daysTo(day));
}

} // namespace

TEST_P(ReviewExportTest, TheListByProjectAndTaskWithItsTotals)
{
    BookTheWeek();
    Review(kMonday, kWednesday);
    const QString file = ExportList();
    // An empty path means the export failed, and the recorded messages are printed to say why.
    ASSERT_FALSE(file.isEmpty()) << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(),
              QStringLiteral("Week review 2024-03-04 to 2024-03-06.xlsx"));
    const CXlsxSheet sheet(file);
    ASSERT_TRUE(sheet.IsValid());
    EXPECT_EQ(Row(sheet, 1, 0, 6),
              (QStringList{"User", "Project", "Date Start", "Date Stop", "# Days", "Total Hours"}));
    // Bold marks both ends of the header row, the day table's headings and the Total label.
    for (const char* cell : {"A1", "F1", "B5", "D5", "C11"})
        EXPECT_TRUE(sheet.Cell(QLatin1String(cell)).bold) << cell;
    EXPECT_FALSE(sheet.Cell(QStringLiteral("A2")).bold);
    EXPECT_EQ(sheet.Text(QStringLiteral("A2")), QStringLiteral("All"));
    EXPECT_EQ(sheet.Text(QStringLiteral("B2")), QStringLiteral("All"));
    EXPECT_TRUE(sheet.Cell(QStringLiteral("C2")).date);
    EXPECT_EQ(sheet.Text(QStringLiteral("C2")), Serial(kMonday));
    EXPECT_EQ(sheet.Text(QStringLiteral("D2")), Serial(kWednesday));
    // The day count in E2 is written as text, while the total hours in F2 is a number cell.
    EXPECT_FALSE(sheet.Cell(QStringLiteral("E2")).number);
    EXPECT_EQ(sheet.Text(QStringLiteral("E2")), QStringLiteral("3"));
    EXPECT_TRUE(sheet.Cell(QStringLiteral("F2")).number);
    EXPECT_EQ(sheet.Text(QStringLiteral("F2")).toDouble(), 10.75);
    EXPECT_EQ(Row(sheet, 5, 1, 6), (QStringList{"Project", "Task", "Total", "Mon, Mar 04",
                                                "Tue, Mar 05", "Wed, Mar 06"}));
    // A project and task on one line, whatever order the rows were booked in.
    EXPECT_EQ(Row(sheet, 6, 1, 6),
              (QStringList{"Apollo", "Launch", "5.50", "1.50", "0.00", "4.00"}));
    EXPECT_EQ(Row(sheet, 7, 1, 6),
              (QStringList{"Bridge", "Build", "4.00", "3.00", "0.00", "1.00"}));
    EXPECT_EQ(Row(sheet, 8, 1, 6),
              (QStringList{"Bridge", "Design", "1.00", "0.00", "1.00", "0.00"}));
    EXPECT_EQ(Row(sheet, 9, 1, 6),
              (QStringList{"O'Neil's Barn", "Roof", "0.25", "0.00", "0.00", "0.25"}));
    // The lines fill rows 6 to 9, and row 10 is left empty across A to H before the totals. Each
    // column sums its lines: 10.75 = 5.50 + 4.00 + 1.00 + 0.25, the first day's 4.50 = 1.50 +
    // 3.00, and the last day's 5.25 = 4.00 + 1.00 + 0.25.
    EXPECT_EQ(Row(sheet, 10, 0, 8), QStringList(8, QString()));
    EXPECT_EQ(Row(sheet, 11, 2, 5), (QStringList{"Total", "10.75", "4.50", "1.00", "5.25"}));
    EXPECT_TRUE(sheet.Cell(QStringLiteral("D11")).number);
    // Nothing is written below the totals row.
    EXPECT_EQ(sheet.LastRow(), 11);
    // Columns A to F fitted to their contents.
    EXPECT_GT(sheet.ColumnWidth(5), 0);

    // Once more without a new review: the same workbook.
    const QString again = ExportList();
    // Each export makes a new file rather than overwriting the last one, yet the two have the same
    // filled cells and texts.
    ASSERT_NE(again, file);
    const CXlsxSheet second(again);
    EXPECT_EQ(second.FilledCells(), sheet.FilledCells());
    for (const QString& cell : sheet.FilledCells())
        EXPECT_EQ(second.Text(cell), sheet.Text(cell)) << cell.toStdString();

    // Another desk books two hours on Monday, then deletes Bob's hour there,
    // and the list is made again without a new review: its total is that of
    // its lines, whatever the grid last showed.
    Book(2, 2, 3, kMonday, 15 * 60, 17 * 60, QStringLiteral("Colleague"));
    const CXlsxSheet booked(ExportList());
    EXPECT_EQ(Row(booked, 9, 1, 6),
              (QStringList{"O'Neil's Barn", "Roof", "2.25", "2.00", "0.00", "0.25"}));
    EXPECT_EQ(booked.Text(QStringLiteral("F2")).toDouble(), 12.75);
    EXPECT_EQ(Row(booked, 11, 2, 5), (QStringList{"Total", "12.75", "6.50", "1.00", "5.25"}));
    // Removing the one-hour 'Beams' entry brings Bridge Build down to 3.00, the first day to 5.50
    // and the total to 11.75.
    Exec(QStringLiteral("DELETE FROM tblTimeSheet WHERE Comment = 'Beams'"));
    const CXlsxSheet deleted(ExportList());
    EXPECT_EQ(Row(deleted, 7, 1, 6),
              (QStringList{"Bridge", "Build", "3.00", "2.00", "0.00", "1.00"}));
    EXPECT_EQ(deleted.Text(QStringLiteral("F2")).toDouble(), 11.75);
    EXPECT_EQ(Row(deleted, 11, 2, 5), (QStringList{"Total", "11.75", "5.50", "1.00", "5.25"}));
    // The grid keeps what it read until the next review.
    EXPECT_EQ(m_window->GrandTotal(), 10.75);
}

TEST_P(ReviewExportTest, TheListKeepsNamesThatDifferOnlyInCaseApart)
{
    BookCaseVariants();
    Review(kMonday, kWednesday);
    const CXlsxSheet sheet(ExportList());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    // The three lines stay apart although their names match when case is ignored. Three lines put
    // the blank row at 9 and the totals at row 10. The grand total 5 = 2 + 2 + 1 is written
    // without decimals, while the day totals keep two.
    EXPECT_EQ(Row(sheet, 6, 1, 6), (QStringList{"Atlas", "Build", "2.00", "1.00", "0.00", "1.00"}));
    EXPECT_EQ(Row(sheet, 7, 1, 6), (QStringList{"Atlas", "build", "2.00", "1.00", "1.00", "0.00"}));
    EXPECT_EQ(Row(sheet, 8, 1, 6), (QStringList{"ATLAS", "Build", "1.00", "0.00", "1.00", "0.00"}));
    EXPECT_EQ(Row(sheet, 10, 2, 5), (QStringList{"Total", "5", "2.00", "2.00", "1.00"}));
}

TEST_P(ReviewExportTest, DayByDayWithRowsTheTimeSheetBooked)
{
    // Booked as the time sheet books: the block up to midnight is stored
    // as ending at 23:59, the cost from the order's rate of 80.
    BookAsTheTimeSheet(1, 1, 2, kMonday, 22 * 60, 24 * 60, QStringLiteral("Late"));
    // This entry is booked second but listed first, since entries within a day follow their times.
    BookAsTheTimeSheet(1, 1, 2, kMonday, 9 * 60, 11 * 60 + 30, QStringLiteral("Paste\vfrom\aWord"));
    Review(kMonday, kMonday, QStringLiteral("Ann Lee"));
    const CXlsxSheet sheet(ExportDays());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    // The same value written the same way on both back ends.
    EXPECT_EQ(Row(sheet, 7, 1, 7), (QStringList{"04/03/24", "Bridge", "Paste\nfromWord", "09:00",
                                                "11:30", "2.500000", "200"}));
    // The stored 23:59 stop is shown as 24:00 and counts as 2 hours, which is 160 at the rate of
    // 80. In the row above, 2.5 hours make 200, the vertical tab became a line break and the bell
    // character was dropped.
    EXPECT_EQ(Row(sheet, 8, 2, 6),
              (QStringList{"Bridge", "Late", "22:00", "24:00", "2.000000", "160"}));
}

TEST_P(ReviewExportTest, AProjectFilterAndAllInAnyCase)
{
    BookTheWeek();
    m_window->SetProjectFilter(QStringLiteral("O'Neil's Barn"));
    Review(kMonday, kWednesday, QStringLiteral("Ann Lee"));
    // With one project the table has a single line at row 6, an empty row 7 and the totals at row
    // 8. Row 2 shows the user and the filter.
    CXlsxSheet sheet(ExportList());
    EXPECT_EQ(Row(sheet, 2, 0, 2), (QStringList{"Ann Lee", "O'Neil's Barn"}));
    EXPECT_EQ(Row(sheet, 6, 1, 3), (QStringList{"O'Neil's Barn", "Roof", "0.25"}));
    EXPECT_EQ(sheet.Text(QStringLiteral("C8")), QStringLiteral("Total"));
    // 'all' in lower case lists every project, yet B2 keeps the text as typed. Four lines put the
    // totals at row 11.
    m_window->SetProjectFilter(QStringLiteral("all"));
    Review(kMonday, kWednesday, QStringLiteral("Ann Lee"));
    sheet = CXlsxSheet(ExportList());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(sheet.Text(QStringLiteral("B2")), QStringLiteral("all"));
    EXPECT_EQ(sheet.Text(QStringLiteral("C11")), QStringLiteral("Total"));
    EXPECT_EQ(sheet.Text(QStringLiteral("D11")).toDouble(), 5.75);
}

TEST_P(ReviewExportTest, NoRecordsGiveTheFrameAndZeroTotals)
{
    // Without bookings the day headings still run to G5, row 6 stays empty, and the totals row 7
    // holds zeros, with the grand total as a plain 0.
    Review(kMonday, kWednesday);
    const CXlsxSheet sheet(ExportList());
    ASSERT_TRUE(sheet.IsValid());
    EXPECT_EQ(sheet.Text(QStringLiteral("A1")), QStringLiteral("User"));
    EXPECT_EQ(sheet.Text(QStringLiteral("G5")), QStringLiteral("Wed, Mar 06"));
    EXPECT_TRUE(sheet.Text(QStringLiteral("B6")).isEmpty());
    EXPECT_EQ(Row(sheet, 7, 2, 5), (QStringList{"Total", "0", "0.00", "0.00", "0.00"}));
}

TEST_P(ReviewExportTest, ThreeHundredDaysAreCutTo250OnRequest)
{
    const QDate start(2024, 1, 1);
    Book(1, 1, 2, start, 9 * 60, 11 * 60);
    Book(1, 1, 2, start.addDays(249), 9 * 60, 10 * 60);
    // After the 250th day only: no line.
    Book(1, 3, 4, start.addDays(260), 9 * 60, 13 * 60);
    Review(start, start.addDays(299));
    CRecordingMessages::Current().Clear();
    // The Yes answer is queued before the command, so the question about the 300-day period is
    // answered by cutting it to 250 days.
    CRecordingMessages::Current().Answer(kIdYes);
    m_window->OnCommand(CReviewDlg::kIdExportList);
    const CXlsxSheet sheet(m_window->LastExportFile());
    EXPECT_EQ(Messages(), QStringList{QStringLiteral(
                              "Sorry, you can only export 250 days of data - you are trying to "
                              "export 300 days.\n Do you want 250 days?")});
    ASSERT_TRUE(sheet.IsValid()) << m_window->LastExportFile().toStdString();
    // The cut period ends at day index 249, the 250th day, and F2 holds 2 + 1 hours. The 4 hours
    // at day index 260 fall outside and make no line.
    EXPECT_EQ(sheet.Text(QStringLiteral("D2")), Serial(start.addDays(249)));
    EXPECT_EQ(sheet.Text(QStringLiteral("E2")), QStringLiteral("250"));
    EXPECT_EQ(sheet.Text(QStringLiteral("F2")).toDouble(), 3);
    // 250 day columns: E to IT.
    EXPECT_EQ(sheet.Text(QStringLiteral("IT5")), QStringLiteral("Fri, Sep 06"));
    // Column 253, counted from zero, is IT, since (8 + 1) × 26 + 19 = 253. So IU, the next column,
    // is empty.
    EXPECT_TRUE(sheet.Text(QStringLiteral("IU5")).isEmpty());
    EXPECT_EQ(sheet.Text(QStringLiteral("B6")), QStringLiteral("Bridge"));
    EXPECT_EQ(sheet.Text(QStringLiteral("IT6")), QStringLiteral("1.00"));
    // Only one line is written, so row 7 is empty and row 8 holds the totals.
    EXPECT_EQ(sheet.Text(QStringLiteral("C8")), QStringLiteral("Total"));
    EXPECT_EQ(sheet.Text(QStringLiteral("D8")).toDouble(), 3);
    EXPECT_FALSE(sheet.Text(QStringLiteral("B7")) == QStringLiteral("Apollo"));

    // Exactly 250 days: no question.
    Review(start, start.addDays(249));
    const CXlsxSheet exact(ExportList());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(exact.Text(QStringLiteral("E2")), QStringLiteral("250"));
}

TEST_P(ReviewExportTest, DayByDayInTimeOrderWithAGapAfterEachDay)
{
    BookTheWeek();
    Review(kMonday, kWednesday);
    const QString file = ExportDays();
    ASSERT_FALSE(file.isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(),
              QStringLiteral("Week review by day 2024-03-04 to 2024-03-06.xlsx"));
    const CXlsxSheet sheet(file);
    const CXlsxSheet::CCell title = sheet.Cell(QStringLiteral("A1"));
    EXPECT_EQ(title.text, QStringLiteral("Day-by-Day timesheet review"));
    EXPECT_TRUE(title.bold);
    EXPECT_TRUE(title.underline);
    EXPECT_EQ(title.size, 10);
    EXPECT_EQ(sheet.Text(QStringLiteral("B3")), QStringLiteral("All"));
    EXPECT_EQ(sheet.Text(QStringLiteral("B4")), QStringLiteral("04/03/24 - 06/03/24"));
    EXPECT_TRUE(sheet.Cell(QStringLiteral("B4")).bold);
    // Column B is the table's first column, and the Date heading keeps its trailing spaces.
    EXPECT_EQ(Row(sheet, 6, 1, 10),
              (QStringList{"Date       ", "Project", "Comment", "Start", "Stop", "Hours", "Value",
                           "Task", "Order", "Work Type"}));
    EXPECT_TRUE(sheet.Cell(QStringLiteral("K6")).bold);
    EXPECT_EQ(sheet.Cell(QStringLiteral("B6")).fillColor, QStringLiteral("339966"));
    EXPECT_EQ(Row(sheet, 7, 1, 6),
              (QStringList{"04/03/24", "Bridge", "Beams", "08:00", "09:00", "1.000000"}));
    EXPECT_EQ(Row(sheet, 7, 8, 3), (QStringList{"Build", "B-100", "Development"}));
    // The date shows only on a day's first entry, and later entries of the same day leave column B
    // empty. The first day's three entries fill rows 7 to 9.
    EXPECT_EQ(Row(sheet, 8, 2, 5),
              (QStringList{"Bridge", "Girders", "09:00", "11:00", "2.000000"}));
    EXPECT_EQ(Row(sheet, 9, 2, 5), (QStringList{"Apollo", "Fuel", "13:00", "14:30", "1.500000"}));
    // Row 10 is the empty gap that closes the first day, and the second day starts at row 11.
    EXPECT_EQ(Row(sheet, 10, 1, 10), QStringList(10, QString()));
    EXPECT_EQ(Row(sheet, 11, 1, 3), (QStringList{"05/03/24", "Bridge", "Sketch"}));
    // The second day has a single entry, so row 12 is its gap. The last day's three entries fill
    // rows 13 to 15, and the sheet ends there.
    EXPECT_TRUE(sheet.Text(QStringLiteral("B12")).isEmpty());
    EXPECT_EQ(Row(sheet, 13, 3, 1), QStringList{"Countdown"});
    EXPECT_EQ(Row(sheet, 14, 3, 1), QStringList{"Tiles"});
    EXPECT_EQ(Row(sheet, 15, 3, 1), QStringList{"Rivets"});
    EXPECT_EQ(sheet.LastRow(), 15);
}

TEST_P(ReviewExportTest, DayByDayOneDayLongCommentsAndTimesOfDay)
{
    Book(1, 1, 2, kMonday, 9 * 60, 10 * 60, QString(120, QLatin1Char('c')));
    // A day stored with a time of day is listed on its day and ends nothing.
    Exec(QStringLiteral("UPDATE tblTimeSheet SET WorkDate = ? WHERE Comment LIKE 'ccc%'"),
         {QVariant::fromValue(CDateTime(kMonday, QTime(10, 0)))});
    Book(1, 1, 1, kWednesday, 9 * 60, 10 * 60, QStringLiteral("Later"));
    // Another program's lump sum, without times: first of its day on both back ends.
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                        "TimeID, HoursWorked, Comment, WorkTypeID, InvCost) VALUES (1, 1, 1, 1, "
                        "?, 99, 2, 'Lump', 1, 160)"),
         {QVariant::fromValue(CDateTime(kWednesday))});
    Review(kMonday, kWednesday, QStringLiteral("Ann Lee"));
    CXlsxSheet sheet(ExportDays());
    EXPECT_EQ(sheet.Text(QStringLiteral("B3")), QStringLiteral("Ann Lee"));
    EXPECT_EQ(sheet.Text(QStringLiteral("D7")), QString(120, QLatin1Char('c')));
    // The first day's entry is row 7 and its gap is row 8. The last day starts at row 9 with the
    // lump sum, whose Start and Stop stay empty, ahead of the timed 'Later' entry.
    EXPECT_EQ(Row(sheet, 9, 3, 3), (QStringList{"Lump", "", ""}));
    EXPECT_EQ(sheet.Text(QStringLiteral("D10")), QStringLiteral("Later"));
    // Column D stays close to a width of 50 even though its longest comment has 120 characters.
    EXPECT_NEAR(sheet.ColumnWidth(3), 50, 0.5);
    // One day: one date, no " - ".
    Review(kWednesday, kWednesday, QStringLiteral("Ann Lee"));
    sheet = CXlsxSheet(ExportDays());
    EXPECT_EQ(sheet.Text(QStringLiteral("B4")), QStringLiteral("06/03/24"));
    EXPECT_EQ(sheet.Text(QStringLiteral("D7")), QStringLiteral("Lump"));
    EXPECT_EQ(sheet.Text(QStringLiteral("D8")), QStringLiteral("Later"));
}

TEST_P(ReviewExportTest, FailedQueriesAreToldAndNothingIsShown)
{
    BookTheWeek();
    Review(kMonday, kWednesday);
    // Without the view that the day-by-day export reads, that export makes no file and says why.
    Exec(QStringLiteral("DROP VIEW qselTimeJoinProjectTaskOrderAll"));
    EXPECT_TRUE(ExportDays().isEmpty());
    EXPECT_TRUE(Messages().contains(QStringLiteral("Unable to open Project Task Times table")))
        << Messages().join('|').toStdString();
    // With the list's view dropped as well, the list export fails the same way. Since neither
    // export stored anything, the documents folder was never created.
    Exec(QStringLiteral("DROP VIEW qselTimeByProjectTaskByDay"));
    EXPECT_TRUE(ExportList().isEmpty());
    EXPECT_TRUE(Messages().contains(QStringLiteral("Unable to open Project Task Times table")));
    EXPECT_FALSE(QFileInfo::exists(TestEnv::TestDir() + QStringLiteral("/documents")));
}

// The server ends the session while an export reads its rows: no workbook
// is shown or stored as if it were the period's, and the user is told how
// far the reading came; the next export, connected again, is whole.
TEST_P(ReviewExportTest, RowsThatBreakOffMakeNoWorkbook)
{
    if (!IsPostgres())
        GTEST_SKIP() << "a database file is read whole or not at all: no session ends under it";
    BookTheWeek();
    // The relay sits between the test's connection and the server, so it can end the session after
    // a chosen row. The review before the loop reads through it in full.
    CPgRelay relay(m_connectionString);
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    Review(kMonday, kWednesday);
    ASSERT_EQ(m_window->GrandTotal(), 10.75);
    const QString documents = TestEnv::TestDir() + QStringLiteral("/documents");
    // Each case gives the view whose rows are cut, the number of rows read before the cut, the
    // export to run and the heading its single message must start with.
    const struct {
        const char* view;
        int rows;
        std::function<QString()> run;
        QString heading;
    } cases[] = {
        {"qselTimeByProjectTaskByDay", 2, [this] { return ExportList(); },
         QStringLiteral("The workbook was not made: the reading of the bookings broke off after "
                        "2 records.\n")},
        {"qselTimeJoinProjectTaskOrderAll", 3, [this] { return ExportDays(); },
         QStringLiteral("The workbook was not made: the reading of the entries broke off after 3 "
                        "entries.\n")},
    };
    for (const auto& cut : cases) {
        SCOPED_TRACE(cut.view);
        UserAction::Next();
        // Cuts() counts the sessions the relay has ended, and it must rise by exactly one for each
        // export.
        const int cuts = relay.Cuts();
        relay.CutAfterRows(QLatin1String(cut.view), cut.rows);
        EXPECT_TRUE(cut.run().isEmpty());
        EXPECT_EQ(relay.Cuts(), cuts + 1);
        ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
        EXPECT_TRUE(Messages().first().startsWith(cut.heading)) << Messages().first().toStdString();
        EXPECT_TRUE(Messages().first().contains(QStringLiteral("connection to the database")))
            << Messages().first().toStdString();
        // A broken read stores nothing, so the documents folder is still absent.
        EXPECT_FALSE(QFileInfo::exists(documents));
    }
    UserAction::Next();
    // The export after the cuts is connected again and reads every row, so D11 once more holds the
    // full 10.75.
    const QString file = ExportList();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(CXlsxSheet(file).Text(QStringLiteral("D11")).toDouble(), 10.75);
}

TEST_P(ReviewExportTest, AnOfficeKilledMidExportIsToldAndTheNextExportWorks)
{
    BookTheWeek();
    Review(kMonday, kWednesday);
    // This wrapper lets the office die right after it creates the new workbook.
    CKillingOffice dying(*s_office, CKillingOffice::kAfterNewWorkbook);
    m_window->SetOfficeDocuments(&dying);
    EXPECT_TRUE(ExportList().isEmpty());
    ASSERT_EQ(Messages().size(), 1);
    // In the user's words, not the office's.
    EXPECT_TRUE(Messages().first().startsWith(
        QStringLiteral("The workbook could not be finished.\nLibreOffice stopped while ")))
        << Messages().first().toStdString();
    // None of the office's internal terms may appear in the message.
    for (const char* internal : {"bridge", "binaryurp", "0x", ".cxx"})
        EXPECT_FALSE(Messages().first().contains(QLatin1String(internal), Qt::CaseInsensitive))
            << Messages().first().toStdString();
    // With the real session handed back, the same export succeeds.
    m_window->SetOfficeDocuments(s_office.get());
    const QString file = ExportList();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(CXlsxSheet(file).Text(QStringLiteral("B6")), QStringLiteral("Apollo"));
}

TEST_P(ReviewExportTest, AnOfficeKilledWhileSavingTheExportLeavesThatPeriodExportable)
{
    BookTheWeek();
    Review(kMonday, kWednesday);
    const QString folder = TestEnv::TestDir() + QStringLiteral("/documents");
    // This wrapper kills the office while it saves into the given folder.
    CKillingOffice dying(*s_office, folder);
    m_window->SetOfficeDocuments(&dying);
    EXPECT_TRUE(ExportList().isEmpty());
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("The workbook could not be finished.\n"
                                                     "LibreOffice stopped while saving the "
                                                     "document.")});
    // The same period again: the file it was saving, its lock cleared.
    m_window->SetOfficeDocuments(s_office.get());
    const QString file = ExportList();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    // The retry reuses the name of the file that was being saved, and no LibreOffice lock file is
    // left in the folder.
    EXPECT_EQ(QFileInfo(file).fileName(),
              QStringLiteral("Week review 2024-03-04 to 2024-03-06.xlsx"));
    EXPECT_EQ(CXlsxSheet(file).Text(QStringLiteral("B6")), QStringLiteral("Apollo"));
    EXPECT_TRUE(
        QDir(folder).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Runs the suite once for each back end.
KELVANE_INSTANTIATE_BACKENDS(ReviewExportTest);
