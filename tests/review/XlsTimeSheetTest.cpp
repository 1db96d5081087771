/*
 * Tests how CXlsTimeSheet picks the reported week, names weekdays and builds its template and
 * workbook paths, then drives whole runs through the fixture. The fixture books rows, runs the
 * sheet against a fake office whose macro calls, opened, saved and closed files land in m_record,
 * and collects the messages the user would see. Each parameterized case checks the exact sequence
 * of macro calls with their arguments, the rows and day values the sheet computed, and how each
 * failure is reported. One case uses CBetweenStatements to run a competing update after the n-th
 * statement of a run, for every n, to show the week is read consistently.
 */
#include "tests/review/XlsTimeSheetFixture.h"

#include "office/BasicModule.h"
#include "review/TimeSheetTemplate.h"
#include "tests/support/BetweenStatements.h"

#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

namespace {

using Week = std::pair<QDate, QDate>;

// Pairs WeekStart with the WeekEnd of that start, so one EXPECT checks both ends of the reported
// week.
Week WeekOf(const QDate& today)
{
    // WeekEnd takes the computed start, not today, so the end always follows from the chosen
    // Monday.
    const QDate start = CXlsTimeSheet::WeekStart(today);
    return {start, CXlsTimeSheet::WeekEnd(start)};
}

} // namespace

TEST(XlsTimeSheetWeekTest, LastWeekMondayToFriday)
{
    // A Monday takes the week before; a Tuesday the day before to the coming Friday.
    EXPECT_EQ(WeekOf(QDate(2024, 3, 11)), Week(QDate(2024, 3, 4), QDate(2024, 3, 8)));
    // A Tuesday takes its own week's Monday through Friday.
    EXPECT_EQ(WeekOf(QDate(2024, 3, 12)), Week(QDate(2024, 3, 11), QDate(2024, 3, 15)));
    // A Sunday, like a Monday, still reports the Monday to Friday just ended.
    EXPECT_EQ(WeekOf(QDate(2024, 3, 10)), Week(QDate(2024, 3, 4), QDate(2024, 3, 8)));
    // A Saturday also takes the week just ended.
    EXPECT_EQ(WeekOf(QDate(2024, 3, 9)), Week(QDate(2024, 3, 4), QDate(2024, 3, 8)));
    // Across the changes of summer time (Europe 31 March and 27 October,
    // America 3 November 2024) and the turn of a year.
    EXPECT_EQ(WeekOf(QDate(2024, 4, 1)), Week(QDate(2024, 3, 25), QDate(2024, 3, 29)));
    // The Tuesday after the spring change takes that same week, so the day arithmetic does not
    // slip across the shortened day.
    EXPECT_EQ(WeekOf(QDate(2024, 4, 2)), Week(QDate(2024, 4, 1), QDate(2024, 4, 5)));
    // The week after the autumn change spans two months: Monday in one, Friday in the next.
    EXPECT_EQ(WeekOf(QDate(2024, 10, 29)), Week(QDate(2024, 10, 28), QDate(2024, 11, 1)));
    // The Tuesday after the American change, checked separately from the European one.
    EXPECT_EQ(WeekOf(QDate(2024, 11, 5)), Week(QDate(2024, 11, 4), QDate(2024, 11, 8)));
    // A Wednesday at the start of a year gives a Monday in the old year and a Friday in the new
    // one.
    EXPECT_EQ(WeekOf(QDate(2025, 1, 1)), Week(QDate(2024, 12, 30), QDate(2025, 1, 3)));

    // The int overload counts 1 as Sunday up to 7 as Saturday; the names are abbreviated
    // irregularly ("Tues", "Thurs"), and 0 and 8, just outside the range, give an empty string.
    const QStringList names = {"", "Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat", ""};
    for (int day = 0; day <= 8; ++day)
        EXPECT_EQ(CXlsTimeSheet::WeekdayName(day), names.at(day)) << day;
    // QDate::dayOfWeek counts Sunday as 7, so the date overload must map days itself; a Sunday and
    // a Thursday check that mapping.
    EXPECT_EQ(CXlsTimeSheet::WeekdayName(QDate(2024, 3, 10)), QStringLiteral("Sun"));
    EXPECT_EQ(CXlsTimeSheet::WeekdayName(QDate(2024, 3, 7)), QStringLiteral("Thurs"));
}

TEST(XlsTimeSheetWeekTest, PathsJoinTheFolderAndNameTheDayInEnglish)
{
    CDBClass db;
    // Keeps the default locale so it can be restored before the rest of the test and the other
    // tests run.
    const QLocale before;
    // With German as the default, the month in the workbook name must still come out in English.
    QLocale::setDefault(QLocale(QLocale::German));
    // With and without a trailing slash, the folder and file name are joined with exactly one
    // separator.
    for (const QString& folder :
         {QStringLiteral("/data/sheets"), QStringLiteral("/data/sheets/")}) {
        CXlsTimeSheet sheet(db, folder, QStringLiteral("Week.xls"));
        sheet.SetToday(QDate(2004, 3, 5));
        EXPECT_EQ(sheet.TemplatePath(), QStringLiteral("/data/sheets/Week.xls"));
        // The workbook name is "ts_" plus today's day in two digits, the full English month name
        // and a two-digit year; it comes from the date given to SetToday.
        EXPECT_EQ(sheet.WorkbookPath(), QStringLiteral("/data/sheets/ts_05March04.xls"));
    }
    // Restored before the default-template half, which does not depend on the locale.
    QLocale::setDefault(before);
    // Nothing registered: the program's own template in the documents folder.
    CXlsTimeSheet own(db, QString(), QString());
    // An empty folder and template name fall back to the program's own template.
    own.SetToday(QDate(2024, 12, 31));
    EXPECT_EQ(own.TemplatePath(), CTimeSheetTemplate::DefaultPath());
    // The workbook goes beside the default template and is named the same way as before.
    EXPECT_EQ(QFileInfo(own.WorkbookPath()).fileName(), QStringLiteral("ts_31December24.xls"));
    EXPECT_EQ(QFileInfo(own.WorkbookPath()).absolutePath(), CTimeSheetTemplate::DefaultFolder());
}

TEST_P(XlsTimeSheetTest, TheWeekReachesTheMacrosOneCallAtATime)
{
    BookTheWeek();
    // A block up to midnight ends the day at 24:00, not at 00:00.
    Book(1, 1, 2, QDate(2024, 3, 7), 23 * 60, 24 * 60, QStringLiteral("Late"));
    // On failure the collected messages are joined with '|' so the reason shows in the test
    // output.
    ASSERT_TRUE(RunSheet()) << Messages().join('|').toStdString();
    EXPECT_EQ(m_sheet->StartDate(), QDate(2024, 3, 4));
    EXPECT_EQ(m_sheet->EndDate(), QDate(2024, 3, 8));
    // m_folder is joined by plain concatenation, so it carries its trailing separator; only the
    // registered template is opened.
    EXPECT_EQ(m_record.opened, QStringList{m_folder + QStringLiteral("Mine.xls")});
    // Rows by their start; a day's lines from 1, one left empty before
    // another order; the order remembered from day to day.
    EXPECT_EQ(m_record.calls,
              (QStringList{"FillOutHdrWeekly(Mon, Mar 04|Fri, Mar 08|Ann Lee|KTS|Ann Lee)",
                           "FillDaysTime(1|Mon||2)", "FillDaysTime(3|Mon||1.5)",
                           "FillDaysTime(2|Tues||1)", "FillDaysTime(2|Wed||0.25)",
                           "FillDaysTime(4|Wed||1)", "FillDaysTime(1|Thurs||1)",
                           "FillDaysTime(2|Thurs||1)", "DailyInOutVals(Mon|09:00|14:30)",
                           "DailyInOutVals(Tues|08:00|09:00)", "DailyInOutVals(Wed|10:00|15:00)",
                           "DailyInOutVals(Thurs|09:00|24:00)", "DailyInOutVals(Fri| | )",
                           "RunTotals(2)", "RunGrandTotal(2)"}));
    // One DayValues entry per weekday, Monday to Friday; hours are written without trailing zeros
    // ("3.5", "2"), and a day without lines gets a single space.
    ASSERT_EQ(m_sheet->DayValues().size(), 5);
    EXPECT_EQ(m_sheet->DayValues().at(0).hours, QStringLiteral("3.5"));
    EXPECT_EQ(m_sheet->DayValues().at(3).hours, QStringLiteral("2"));
    EXPECT_EQ(m_sheet->DayValues().at(4).hours, QStringLiteral(" "));
    // Seven rows, one per FillDaysTime call, in start order; row 1 is Monday's second block,
    // starting at 13:00.
    ASSERT_EQ(m_sheet->Rows().size(), 7);
    EXPECT_EQ(m_sheet->Rows().at(1).projId, 3);
    EXPECT_EQ(m_sheet->Rows().at(1).taskId, 4);
    EXPECT_EQ(m_sheet->Rows().at(1).start, QStringLiteral("13:00"));
    // The block that runs up to midnight keeps "24:00" as its stop in the row as well as in
    // DailyInOutVals.
    EXPECT_EQ(m_sheet->Rows().at(6).stop, QStringLiteral("24:00"));

    // Only Macro1 and Print_time_sheet are left; the module without
    // procedures is not written.
    EXPECT_EQ(m_record.modulesWritten.keys(), QStringList{"Module1"});
    // The module is parsed back from the written text to list the procedures that remain.
    EXPECT_EQ(CBasicModule(m_record.modulesWritten.value("Module1")).ProcedureNames(),
              (QStringList{"Macro1", "Print_time_sheet"}));
    // The saved name follows the run's today, the Monday after the reported week.
    const QString saved = m_folder + QStringLiteral("ts_11March24.xls");
    EXPECT_EQ(m_record.saved, QStringList{saved});
    EXPECT_EQ(m_record.closed, 1);
    // The confirmation shows the path with native separators.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("The time sheet is stored as \"%1\"")
                                          .arg(QDir::toNativeSeparators(saved))});
}

// Another desk moves Ann's hour at 16:00 from one day to another while the
// workbook reads the week, after each of the workbook's statements in turn:
// whatever the moment, the hour is on one day, the lines add up to what is
// stored, and each day's hours, first start and last stop are its lines'.
TEST_P(XlsTimeSheetTest, AnHourMovedByAnotherDeskWhileTheWeekIsReadIsOnOneDay)
{
    BookTheWeek();
    const QDate monday(2024, 3, 4);
    const QDate friday(2024, 3, 8);
    // The stored hours for employee 1 from Monday up to (not including) Saturday, plus the one
    // hour booked just below; moving that hour between Monday and Friday never changes this total.
    const double stored = Query(QStringLiteral("SELECT SUM(HoursWorked) FROM tblTimeSheet WHERE "
                                               "EmpID = 1 AND WorkDate >= ? AND WorkDate < ?"),
                                {QVariant::fromValue(CDateTime(monday)),
                                 QVariant::fromValue(CDateTime(friday.addDays(1)))})
                              .Value(0, 0)
                              .toDouble() +
                          1;
    // Puts the row commented 'Moved' on the given day from 16:00 to 17:00.
    const auto moveTo = [this](const QDate& day) {
        const CDateTime date(day);
        Exec(QStringLiteral("UPDATE tblTimeSheet SET WorkDate = ?, StartTime = ?, StopTime = ? "
                            "WHERE Comment = 'Moved'"),
             {QVariant::fromValue(date), QVariant::fromValue(date.AddSecs(16 * 3600)),
              QVariant::fromValue(date.AddSecs(17 * 3600))});
    };
    // Empty days hold " ", which trims to an empty string and converts to 0.
    const auto hours = [](const QString& text) { return text.trimmed().toDouble(); };
    Book(1, 1, 2, friday, 16 * 60, 17 * 60, QStringLiteral("Moved"));
    // The hour is moved both backwards and forwards, so a read may meet it before or after it has
    // passed.
    for (const auto& [from, to] : {std::pair(friday, monday), std::pair(monday, friday)}) {
        // Until the move comes after the last statement of the run.
        int at = 0;
        // The loop stops at the first count beyond the run's last statement, where the seam never
        // fires and the run sees no move.
        for (bool written = true; written;) {
            ++at;
            SCOPED_TRACE(QStringLiteral("from %1 after statement %2")
                             .arg(from.toString(Qt::ISODate))
                             .arg(at)
                             .toStdString());
            // Each run starts with the hour back on the source day, whatever the previous
            // iteration did.
            moveTo(from);
            // Removes the previous run's workbook so this run is not stopped by the question about
            // replacing it.
            QFile::remove(m_folder + QStringLiteral("ts_11March24.xls"));
            // The seam counts statements on the fixture's connection and moves the hour after the
            // at-th; its destructor removes the seam at the end of the iteration.
            const CBetweenStatements between(*m_db.Connection(), at, [&] { moveTo(to); });
            ASSERT_TRUE(RunSheet()) << Messages().join('|').toStdString();
            written = between.Written();
            double lines = 0;
            int moved = 0;
            for (const CXlsTimeSheet::CRow& row : m_sheet->Rows()) {
                lines += hours(row.hours);
                // Exactly one row starting at 16:00 means the hour was neither lost nor counted on
                // both days.
                moved += row.start == QStringLiteral("16:00") ? 1 : 0;
            }
            EXPECT_EQ(moved, 1);
            EXPECT_DOUBLE_EQ(lines, stored);
            ASSERT_EQ(m_sheet->DayValues().size(), 5);
            for (int d = 0; d < 5; ++d) {
                const QDate day = monday.addDays(d);
                QList<int> rows;
                // FindDays fills in the indices of that day's rows, from which the expected day
                // values are rebuilt.
                m_sheet->FindDays(day, rows);
                double dayHours = 0;
                QString first = QStringLiteral(" ");
                QString last = QStringLiteral(" ");
                for (int r : std::as_const(rows)) {
                    const CXlsTimeSheet::CRow& row = m_sheet->Rows().at(r);
                    dayHours += hours(row.hours);
                    // "HH:MM" strings compare in time order because both fields have two digits,
                    // which also puts "24:00" last; " " marks that no row has been seen yet.
                    first = first == QStringLiteral(" ") ? row.start : qMin(first, row.start);
                    last = last == QStringLiteral(" ") ? row.stop : qMax(last, row.stop);
                }
                const CXlsTimeSheet::CDayValues& values = m_sheet->DayValues().at(d);
                EXPECT_DOUBLE_EQ(hours(values.hours), dayHours) << d;
                EXPECT_EQ(values.firstStart, first) << d;
                EXPECT_EQ(values.lastStop, last) << d;
            }
        }
        // The day totals and the day rows: ten statements at least.
        EXPECT_GT(at, 10);
    }
}

TEST_P(XlsTimeSheetTest, AWeekWithoutRowsStillFillsAndSaves)
{
    // Only Bob's rows and Ann's from other weeks.
    Book(2, 1, 2, QDate(2024, 3, 5), 9 * 60, 10 * 60);
    // The Sunday before and the Saturday after fall outside the Monday-to-Friday range.
    Book(1, 1, 2, QDate(2024, 3, 3), 9 * 60, 10 * 60);
    Book(1, 1, 2, QDate(2024, 3, 9), 9 * 60, 10 * 60);
    ASSERT_TRUE(RunSheet()) << Messages().join('|').toStdString();
    // Without rows no FillDaysTime is called, yet the header, all five empty days and both totals
    // still are.
    EXPECT_TRUE(m_record.CallsOf(QStringLiteral("FillDaysTime")).isEmpty());
    EXPECT_EQ(m_record.calls,
              (QStringList{"FillOutHdrWeekly(Mon, Mar 04|Fri, Mar 08|Ann Lee|KTS|Ann Lee)",
                           "DailyInOutVals(Mon| | )", "DailyInOutVals(Tues| | )",
                           "DailyInOutVals(Wed| | )", "DailyInOutVals(Thurs| | )",
                           "DailyInOutVals(Fri| | )", "RunTotals(2)", "RunGrandTotal(2)"}));
    EXPECT_EQ(m_record.saved.size(), 1);
}

// Within a day each row takes the next line and a change of order leaves one line empty; the last
// order is carried into the next day.
TEST_P(XlsTimeSheetTest, LinesFollowTheOrdersInTheOrderOfTheRows)
{
    // Booked out of order: numbered by start time. Orders 1, 1, 2, 1, then 2 the next day.
    Book(1, 1, 2, QDate(2024, 3, 12), 11 * 60, 12 * 60);
    Book(1, 2, 3, QDate(2024, 3, 12), 10 * 60, 11 * 60);
    Book(1, 1, 1, QDate(2024, 3, 12), 8 * 60, 9 * 60);
    Book(1, 1, 2, QDate(2024, 3, 12), 9 * 60, 10 * 60);
    Book(1, 2, 3, QDate(2024, 3, 13), 8 * 60, 8 * 60 + 30);
    Book(1, 2, 3, QDate(2024, 3, 13), 9 * 60, 9 * 60 + 6);
    // Another program's lump sum, without times: first of its day on both back ends.
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                        "TimeID, HoursWorked, Comment, WorkTypeID, InvCost) VALUES (1, 1, 1, 2, "
                        "?, 99, 2, 'lump sum', 1, 160)"),
         {QVariant::fromValue(CDateTime(QDate(2024, 3, 12)))});
    ASSERT_TRUE(RunSheet(QDate(2024, 3, 14)));
    EXPECT_EQ(m_sheet->StartDate(), QDate(2024, 3, 11));
    EXPECT_EQ(m_record.CallsOf(QStringLiteral("FillDaysTime")),
              (QStringList{"FillDaysTime(1|Tues||2)", "FillDaysTime(2|Tues||1)",
                           "FillDaysTime(3|Tues||1)", "FillDaysTime(5|Tues||1)",
                           "FillDaysTime(7|Tues||1)", "FillDaysTime(2|Wed||0.5)",
                           "FillDaysTime(3|Wed||0.1)"}));
}

TEST_P(XlsTimeSheetTest, AFailingMacroIsToldOnceAndTheRunGoesOn)
{
    BookTheWeek();
    m_record.refusing = {QStringLiteral("FillDaysTime")};
    ASSERT_TRUE(RunSheet());
    // Every refused FillDaysTime is still attempted and the later macros still run.
    EXPECT_EQ(m_record.CallsOf(QStringLiteral("FillDaysTime")).size(), 6);
    EXPECT_EQ(m_record.CallsOf(QStringLiteral("DailyInOutVals")).size(), 5);
    EXPECT_EQ(m_record.CallsOf(QStringLiteral("RunGrandTotal")).size(), 1);
    // The refusal is reported once, followed by the usual confirmation.
    ASSERT_EQ(Messages().size(), 2) << Messages().join('|').toStdString();
    EXPECT_EQ(Messages().at(0),
              QStringLiteral("If here, you got the error!\nFillDaysTime refused"));
    EXPECT_TRUE(Messages().at(1).startsWith(QStringLiteral("The time sheet is stored as")));
    EXPECT_EQ(m_record.saved.size(), 1);

    // An office that goes away ends the run: nothing saved, told once.
    m_record = CMacroRecord();
    // The office is lost after the header macro, so no further call is recorded.
    m_record.losesAfter = QStringLiteral("FillOutHdrWeekly");
    // Removes the first half's workbook so the replace question does not come first.
    QFile::remove(m_folder + QStringLiteral("ts_11March24.xls"));
    EXPECT_FALSE(RunSheet());
    EXPECT_EQ(m_record.calls.size(), 1);
    EXPECT_TRUE(m_record.saved.isEmpty());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first(),
              QStringLiteral("The time sheet could not be finished.\nLibreOffice has gone"));
}

TEST_P(XlsTimeSheetTest, ATemplateWithoutAMacroOrWithoutAFileIsNamed)
{
    BookTheWeek();
    // The module keeps every called macro except FillDaysTime.
    m_office.modules = {{QStringLiteral("Module1"),
                         CBasicModule(TemplateCode())
                             .WithoutProceduresExcept({"FillOutHdrWeekly", "DailyInOutVals",
                                                       "RunTotals", "RunGrandTotal", "Macro1"})}};
    // The macro check runs before any call, so the run fails without calling anything and the
    // workbook is still closed once.
    EXPECT_FALSE(RunSheet());
    const QString path = QDir::toNativeSeparators(m_folder + QStringLiteral("Mine.xls"));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("The time-sheet template \"%1\" lacks the "
                                                     "macro FillDaysTime.\nNothing was saved.")
                                          .arg(path)});
    EXPECT_TRUE(m_record.calls.isEmpty());
    EXPECT_TRUE(m_record.saved.isEmpty());
    EXPECT_EQ(m_record.closed, 1);

    // The record is not reset, so the opened count staying at one shows the missing file was never
    // handed to the office.
    EXPECT_FALSE(RunSheet(kNextMonday, QStringLiteral("Gone.xls")));
    EXPECT_TRUE(m_record.opened.size() == 1);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().startsWith(
        QStringLiteral("The time-sheet template \"%1\" cannot be found.")
            .arg(QDir::toNativeSeparators(m_folder + QStringLiteral("Gone.xls")))))
        << Messages().first().toStdString();

    // A pipe in the template's place is never handed to the office.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_folder + QStringLiteral("Pipe.xls")).constData(), 0600),
              0);
    // The opened count still stays at one, so the named pipe is rejected before opening.
    EXPECT_FALSE(RunSheet(kNextMonday, QStringLiteral("Pipe.xls")));
    EXPECT_EQ(m_record.opened.size(), 1);
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("is not a regular file")))
        << Messages().last().toStdString();
}

TEST_P(XlsTimeSheetTest, WithoutTheOfficeOrAnEmployeeTheRunSaysSoAndEnds)
{
    // Each failure kind gets its own first line; the office's detail text follows on the second.
    m_office.failure = COfficeError::kUnavailable;
    EXPECT_FALSE(RunSheet());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages().first(), QStringLiteral("LibreOffice is not available\nno office here"));
    m_office.failure = COfficeError::kNotStarted;
    EXPECT_FALSE(RunSheet());
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Cannot start LibreOffice.\nno office here")});
    m_office.failure = COfficeError::kRefused;
    EXPECT_FALSE(RunSheet());
    EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("cannot be opened.\nno office here")));
    // Clears the fake failure so the user checks below are reached.
    m_office.failure.reset();

    // Nobody signed on, or somebody who is no employee: nothing opened.
    m_record = CMacroRecord();
    // An empty user name is refused before the office is touched.
    Option("USER/DefUserName", QString());
    EXPECT_FALSE(RunSheet());
    EXPECT_EQ(Messages(), QStringList{"Please choose a user with Set User first."});
    Option("USER/DefUserName", QStringLiteral("Zed"));
    EXPECT_FALSE(RunSheet());
    EXPECT_EQ(Messages(), QStringList{"\"Zed\" is not an employee: please choose a user with "
                                      "Set User."});
    EXPECT_TRUE(m_record.opened.isEmpty());
}

TEST_P(XlsTimeSheetTest, AnEarlierWorkbookOfTheDayIsReplacedOnlyWhenTheUserSaysSo)
{
    const QString target = m_folder + QStringLiteral("ts_11March24.xls");
    // The existing file holds "template", which is checked afterwards to show it was kept.
    WriteFile(target);
    // The question about replacing is answered No for the first run.
    CRecordingMessages::Current().Answer(kIdNo);
    m_sheet = std::make_unique<CXlsTimeSheet>(m_db, m_folder, QStringLiteral("Mine.xls"));
    m_sheet->SetToday(kNextMonday);
    m_sheet->SetOfficeDocuments(&m_office);
    // The question comes before the template is opened, so a No leaves nothing opened.
    EXPECT_FALSE(m_sheet->Run());
    EXPECT_TRUE(m_record.opened.isEmpty());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().endsWith(QStringLiteral("already exists.\nDo you want to "
                                                           "replace it?")));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("template"));

    // Old messages are cleared and the next answer is Yes, so the second run replaces the file.
    CRecordingMessages::Current().Clear();
    CRecordingMessages::Current().Answer(kIdYes);
    EXPECT_TRUE(m_sheet->Run());
    EXPECT_EQ(m_record.saved, QStringList{target});
}

TEST_P(XlsTimeSheetTest, TheProgramsOwnTemplateIsMadeOnFirstUse)
{
    // The fake office serves the program's own macro source under the name TimeSheet.
    m_office.modules = {{QStringLiteral("TimeSheet"), CTimeSheetTemplate::MacroSource()}};
    // An empty folder, together with the empty name passed below, selects the default template.
    m_folder.clear();
    // The documents folder is the process's: left from another back end's run.
    QFile::remove(CTimeSheetTemplate::DefaultPath());
    // The first run finds no template, so it makes one and then opens it.
    ASSERT_TRUE(RunSheet(kNextMonday, QString())) << Messages().join('|').toStdString();
    EXPECT_EQ(m_record.made, 1);
    EXPECT_TRUE(QFileInfo::exists(CTimeSheetTemplate::DefaultPath()));
    EXPECT_EQ(m_record.opened, QStringList{CTimeSheetTemplate::DefaultPath()});
    EXPECT_EQ(m_record.saved.last(),
              QDir(CTimeSheetTemplate::DefaultFolder()).filePath("ts_11March24.xls"));
    // The program's macros: the five called, the two kept and helpers.
    const QStringList names = CBasicModule(CTimeSheetTemplate::MacroSource()).ProcedureNames();
    for (const QString& macro : CXlsTimeSheet::RequiredMacros() + CXlsTimeSheet::KeptMacros())
        EXPECT_TRUE(names.contains(macro)) << macro.toStdString();
    // More names than the seven required and kept ones.
    EXPECT_GT(names.size(), 7);
    // The next run uses it as it is.
    QFile::remove(m_record.saved.last());
    ASSERT_TRUE(RunSheet(kNextMonday, QString()));
    // The template made by the first run is reused, so the made count stays at one.
    EXPECT_EQ(m_record.made, 1);
    QFile::remove(m_record.saved.last());
}

// Runs every XlsTimeSheetTest case once per back end, and those runs share the documents folder.
KELVANE_INSTANTIATE_BACKENDS(XlsTimeSheetTest);
