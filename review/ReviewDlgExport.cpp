/*
 * Writes the reviewed period to a new spreadsheet in one of two layouts: a project-and-task grid
 * with one column per day, or a day-by-day list of single entries. RunExport is the single path
 * into both. CapExportDays first brings the review up to date and may cut the day count,
 * NewWorkbook opens the document, and the chosen writer then streams a forward-only record set
 * into cells and hands the sheet to Present. Both writers share m_exportDayCount, m_period and
 * m_userText with the review. Each closes the sheet unshown when the query fails or the reading
 * breaks off.
 */
#include "review/ReviewDlg.h"

#include "data/DBClass.h"
#include "data/DbError.h"
#include "data/MyAdoRecordSet.h"
#include "data/records/HoursSumSet.h"
#include "data/records/TimeSheetJoinSet.h"
#include "office/OfficeError.h"
#include "office/OfficeSession.h"
#include "office/Spreadsheet.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "ui/RichTextCtrl.h"
#include "ui/Utilities.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QDateEdit>

#include <exception>

namespace {

const QString kQueryFailed = QStringLiteral("Unable to open Project Task Times table");

// Hour cells get two decimals, so 7.5 is written as 7.50.
QString Hours(double hours)
{
    return QString::asprintf("%.2f", hours);
}

// Turns a zero-based column and a row into a cell name; for example, column 2 and row 6 give C6.
// Only one letter is made, so column must stay below 26.
QString Cell(int column, int row)
{
    return QStringLiteral("%1%2").arg(QChar(QLatin1Char(static_cast<char>('A' + column)))).arg(row);
}

// The day alone, in the regional date format, used for the day view's date cells and its period
// line.
QString ShortDate(const QDate& day)
{
    return FormatDateTime(CDateTime(day), RegionalFormats().dateFormat);
}

// A stored start or stop of an entry of the day in the application's time
// format; the day's end (stored as 23:59) reads 24:00.
QString TimeText(const CDateTime& at, const QDate& day)
{
    // An entry without a start or stop time gets an empty cell.
    if (at.IsNull())
        return QString();
    const int minutes = StoredMinutes(at, day);
    QString format = RegionalFormats().timeFormat;
    // At 24 × 60 minutes or more, the remainder below is zero and the cell would show midnight of
    // the same day. To avoid that, only the hour field of the format is swapped for a literal 24.
    if (minutes >= 24 * 60)
        format.replace(QStringLiteral("%#H"), QStringLiteral("24"))
            .replace(QStringLiteral("%H"), QStringLiteral("24"));
    return FormatDateTime(CDateTime(day).AddSecs(qint64(minutes % (24 * 60)) * 60), format);
}

} // namespace

// ---- The selection -----------------------------------------------------------------------------

bool CReviewDlg::CapExportDays(bool& capped)
{
    // capped tells the caller that the count was cut, which moves the list view's stop date to the
    // last kept day.
    capped = false;
    // Pickers set the wrong way round are swapped on screen before UpdateData reads them.
    if (m_endPicker->date() < m_startPicker->date()) {
        const QDate start = m_startPicker->date();
        m_startPicker->setDate(m_endPicker->date());
        m_endPicker->setDate(start);
    }
    UpdateData(true);
    // The grid, its day count and its totals made for what the controls show.
    if (m_userText != m_lastReviewedUser || m_datesChanged || !m_listCreated)
        OnReview();
    // Every export starts from the review's days, so a second one asks again.
    m_exportDayCount = m_dayCount;
    // Within the cap the whole review goes out. Above it, the user chooses between the first
    // kMaxExportDays days and no export at all.
    if (m_exportDayCount <= kMaxExportDays)
        return true;
    const int answer = ShowMessageBox(
        QString::asprintf("Sorry, you can only export 250 days of data - you are trying to export "
                          "%i days.",
                          m_exportDayCount) +
            QStringLiteral("\n Do you want 250 days?"),
        kMbYesNo | kMbIconQuestion);
    // Answering No means no export: RunExport stops before any workbook is opened.
    if (answer != kIdYes)
        return false;
    m_exportDayCount = kMaxExportDays;
    capped = true;
    return true;
}

// ---- The office
// -----------------------------------------------------------------------------------

std::unique_ptr<ISpreadsheet> CReviewDlg::NewWorkbook()
{
    // An injected document source wins over the running office session. With neither, there is
    // nothing to export to.
    IOfficeDocuments* documents = m_documents ? m_documents : COfficeSession::Current();
    if (!documents) {
        ShowMessageBox(QStringLiteral("LibreOffice is not available"), kMbOk | kMbIconWarning);
        return nullptr;
    }
    // A failure to make the document is shown here and ends in nullptr, which RunExport takes as a
    // silent stop.
    try {
        return documents->NewSpreadsheet();
    } catch (const COfficeError& e) {
        const QString reason = OfficeFailureText(e);
        // An office that is not available at all is told apart from one that fails while starting.
        ShowMessageBox(e.ErrorKind() == COfficeError::kUnavailable
                           ? QStringLiteral("LibreOffice is not available\n") + reason
                           : QStringLiteral("Cannot start LibreOffice.\n") + reason,
                       kMbOk | kMbIconWarning);
    } catch (const std::exception& e) {
        ShowMessageBox(QStringLiteral("Cannot start LibreOffice.\n") + OfficeFailureText(e),
                       kMbOk | kMbIconWarning);
    }
    return nullptr;
}

// Reports any exception thrown while a writer filled the sheet, together with the office's
// explanation of it.
void CReviewDlg::FailedExport(const std::exception& error)
{
    ShowMessageBox(QStringLiteral("The workbook could not be finished.\n") +
                       OfficeFailureText(error),
                   kMbOk | kMbIconWarning);
}

void CReviewDlg::Present(ISpreadsheet& sheet, const QString& title)
{
    IOfficeDocuments* documents = m_documents ? m_documents : COfficeSession::Current();
    // The title's %1 and %2 become the first and last exported day in ISO form. The last day is
    // start plus m_exportDayCount − 1, so a capped export names its own last day rather than the
    // period's. The returned name is kept in m_lastExportFile.
    m_lastExportFile = documents->Present(
        sheet, title.arg(m_period.start.toString(Qt::ISODate),
                         m_period.start.addDays(m_exportDayCount - 1).toString(Qt::ISODate)));
}

// ---- The list
// -------------------------------------------------------------------------------------

void CReviewDlg::ExportListView()
{
    RunExport(&CReviewDlg::WriteListView);
}

void CReviewDlg::ExportDayView()
{
    RunExport(&CReviewDlg::WriteDayView);
}

// Takes the writer as a member pointer so both layouts share the capping, the workbook creation
// and the error handling.
void CReviewDlg::RunExport(void (CReviewDlg::*write)(ISpreadsheet&, bool))
{
    bool capped = false;
    if (!CapExportDays(capped))
        return;
    // Set only after the cap question, so the cursor is normal while the user answers.
    CWaitCursor wait;
    std::unique_ptr<ISpreadsheet> sheet = NewWorkbook();
    if (!sheet)
        return;
    const CActionFailureText failing(QStringLiteral("The workbook was not made."));
    // Whatever goes wrong in the office is told here; the window carries on.
    try {
        (this->*write)(*sheet, capped);
    } catch (const std::exception& e) {
        FailedExport(e);
    }
}

// Builds one line per project and task from HoursSumSet rows sorted by project, then task. Each
// row's hours are added to its day slot, the line's total and the column sums. The summary
// occupies rows 1–2, the grid's headers are in row 5, and the lines start at B6.
void CReviewDlg::WriteListView(ISpreadsheet& sheet, bool capped)
{
    const int days = m_exportDayCount;
    const QDate start = m_period.start;
    const QStringList header = {QStringLiteral("User"),       QStringLiteral("Project"),
                                QStringLiteral("Date Start"), QStringLiteral("Date Stop"),
                                QStringLiteral("# Days"),     QStringLiteral("Total Hours")};
    // Titles go in A1 to F1; their values fill A2 to F2 once the rows are read.
    for (int c = 0; c < header.size(); ++c)
        sheet.SetValue(Cell(c, 1), header.at(c));
    sheet.SetValue(QStringLiteral("B5"), QStringLiteral("Project"));
    sheet.SetValue(QStringLiteral("C5"), QStringLiteral("Task"));
    sheet.SetValue(QStringLiteral("D5"), QStringLiteral("Total"));

    const int empId = m_db.GetEmpIdByName(m_userText);
    QVariantList values;
    CHoursSumSet set(m_db.Connection());
    set.Recordset()->SetCursorMode(CursorMode::ForwardOnly);
    set.Recordset()->SetFilter(SelectionFilter(empId, start, m_period.end, m_projectFilter, values),
                               values);
    // A project and task make one line.
    set.Recordset()->SetSort(ProjectTaskOrder());
    if (!m_db.OpenRecordSet(&set)) {
        ShowMessageBox(kQueryFailed, kMbOk | kMbIconWarning);
        // The workbook goes unshown.
        sheet.Close();
        return;
    }
    // A failed read is told here, with what it means for the workbook.
    set.Recordset()->SetQuiet(true);
    QList<QVariantList> lines;
    // One slot per exported day, where index 0 is the start day.
    QVector<double> columnSums(days, 0.0);
    QVector<double> lineSums(days, 0.0);
    QString project;
    QString task;
    double lineTotal = 0;
    bool open = false;
    // Writes the open line as project, task, total and one cell per day, then resets the per-line
    // sums for the next pair. Does nothing before the first line is opened.
    const auto closeLine = [&] {
        if (!open)
            return;
        QVariantList line = {project, task, Hours(lineTotal)};
        for (double hours : std::as_const(lineSums))
            line << Hours(hours);
        lines << line;
        lineSums.fill(0.0);
        lineTotal = 0;
        open = false;
    };
    // read counts every record taken, in range or not, for the break-off message.
    int read = 0;
    bool whole = true;
    // MoveNext's result becomes the loop's guard, so a failed step ends the loop with whole false
    // instead of reading on.
    for (; whole && !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF();
         whole = set.MoveNext()) {
        ++read;
        // Example: a start on a Monday and a row dated the Wednesday give day 2, which lands in
        // column G of the day grid.
        const qint64 day = start.daysTo(set.m_WorkDate.Date());
        // Days past the export neither start nor end a line.
        if (!set.m_WorkDate.IsValid() || day < 0 || day >= days)
            continue;
        if (!open || set.m_ProjName != project || set.m_Task != task) {
            closeLine();
            open = true;
            project = set.m_ProjName;
            task = set.m_Task;
        }
        lineSums[day] += set.m_SumOfHoursWorked1;
        columnSums[day] += set.m_SumOfHoursWorked1;
        lineTotal += set.m_SumOfHoursWorked1;
    }
    // The last pair has no following row to close it, so it is closed here.
    closeLine();
    // When the read failed, nothing is written beyond the headers; NotWhole closes the sheet and
    // reports the error.
    if (!whole) {
        NotWhole(sheet, *set.Recordset(),
                 QStringLiteral("The workbook was not made: the reading of the bookings broke "
                                "off after %1 records.")
                     .arg(read));
        m_db.CloseRecordSet(&set);
        return;
    }
    m_db.CloseRecordSet(&set);

    // The total beside the lines is theirs: the grid's may be of an earlier moment.
    double total = 0;
    for (double hours : std::as_const(columnSums))
        total += hours;
    // A capped export ends on its last kept day; otherwise the stop date is the period's end.
    const QDate stop = capped ? start.addDays(days - 1) : m_period.end;
    sheet.SetValues(QStringLiteral("A2"), {{m_userText, m_projectFilter, start, stop,
                                            QString::asprintf("%i", days), total}});
    QVariantList dayHeaders;
    for (int day = 0; day < days; ++day)
        dayHeaders << FormatDateTime(CDateTime(start.addDays(day)), QStringLiteral("%a, %b %d"));
    sheet.SetValues(QStringLiteral("E5"), {dayHeaders});
    if (!lines.isEmpty())
        sheet.SetValues(QStringLiteral("B6"), lines);
    // The totals row leaves one empty row after the lines. With 3 lines in rows 6–8, row 9 stays
    // empty and Total lands in C10. The grand total goes in D10 and the day sums run from E10
    // onward, under their day columns.
    const QString totalCell = QStringLiteral("C%1").arg(lines.size() + 7);
    QVariantList totals = {QStringLiteral("Total"), total};
    for (double hours : std::as_const(columnSums))
        totals << Hours(hours);
    sheet.SetValues(totalCell, {totals});
    sheet.SetBold(totalCell, true);
    sheet.SetBold(QStringLiteral("A1:F1"), true);
    sheet.AutoFitColumns(QStringLiteral("A1:F1"));
    sheet.SetBold(QStringLiteral("B5:D5"), true);
    Present(sheet, QStringLiteral("Week review %1 to %2"));
}

// Shared by both writers when MoveNext fails. The record set's own error code and text are
// reported under the given heading.
void CReviewDlg::NotWhole(ISpreadsheet& sheet, const CMyAdoRecordSet& rs, const QString& heading)
{
    // Part of the period is no workbook of it: it goes unshown.
    sheet.Close();
    TellDbFailure(CDbError(rs.ErrorCode(), rs.ErrorText()), heading);
}

// ---- Day by day
// -----------------------------------------------------------------------------------

void CReviewDlg::WriteDayView(ISpreadsheet& sheet, bool /*capped*/)
{
    const int days = m_exportDayCount;
    const QDate start = m_period.start;
    sheet.SetValue(QStringLiteral("A1"), QStringLiteral("Day-by-Day timesheet review"));
    sheet.SetBold(QStringLiteral("A1"), true);
    sheet.SetFontSize(QStringLiteral("A1"), 10);
    sheet.SetUnderline(QStringLiteral("A1"), 2);
    sheet.SetValue(QStringLiteral("B3"), m_userText);
    QString period = ShortDate(start);
    const QString end = ShortDate(m_period.end);
    // A one-day period shows a single date instead of the same date twice.
    if (end != period)
        period += QStringLiteral(" - ") + end;
    sheet.SetValue(QStringLiteral("B4"), period);
    sheet.SetBold(QStringLiteral("B3:B4"), true);
    sheet.SetFontSize(QStringLiteral("B3:B4"), 10);

    const int empId = m_db.GetEmpIdByName(m_userText);
    // The work types' names before the rows stream: a statement run while
    // they stream has them all read into memory first (on the server).
    if (m_db.WorkTypes().isEmpty())
        m_db.LoadWorkTypes();
    QVariantList values;
    CTimeSheetJoinSet set(m_db.Connection());
    set.Recordset()->SetCursorMode(CursorMode::ForwardOnly);
    set.Recordset()->SetFilter(SelectionFilter(empId, start, m_period.end, m_projectFilter, values),
                               values);
    // One order on both back ends, rows without times first.
    set.Recordset()->SetSort(QStringLiteral("[WorkDate], ") +
                             m_db.Dialect().TimeSortKey(QStringLiteral("[StartTime]")) +
                             QStringLiteral(", [EmpID], [TimeID]"));
    if (!m_db.OpenRecordSet(&set)) {
        ShowMessageBox(kQueryFailed, kMbOk | kMbIconWarning);
        sheet.Close();
        return;
    }
    set.Recordset()->SetQuiet(true);
    // A read that failed is no end of the rows.
    bool whole = true;
    int read = 0;
    // Because whole is part of the end test, atEnd and next together stop every loop as soon as
    // MoveNext fails.
    const auto atEnd = [&] {
        return !whole || set.Recordset()->IsBOF() || set.Recordset()->IsEOF();
    };
    const auto next = [&] {
        ++read;
        whole = set.MoveNext();
    };
    // The column titles (B6 to K6) are written only when at least one row came back, so an empty
    // period shows just the heading block.
    if (!atEnd()) {
        const QStringList header = {QStringLiteral("Date       "), QStringLiteral("Project"),
                                    QStringLiteral("Comment"),     QStringLiteral("Start"),
                                    QStringLiteral("Stop"),        QStringLiteral("Hours"),
                                    QStringLiteral("Value"),       QStringLiteral("Task"),
                                    QStringLiteral("Order"),       QStringLiteral("Work Type")};
        for (int c = 0; c < header.size(); ++c)
            sheet.SetValue(Cell(c + 1, 6), header.at(c));
        sheet.SetBold(QStringLiteral("B6:K6"), true);
        sheet.SetFontSize(QStringLiteral("B6:K6"), 10);
        sheet.SetInteriorColorIndex(QStringLiteral("B6:K6"), 50);
    }
    int row = 7;
    // Days are walked from the start. Entries past the last exported day are never read, which is
    // how a capped export drops them.
    for (int d = 0; d < days && !atEnd(); ++d) {
        const QDate day = start.addDays(d);
        // Entries are matched by their day, whatever time of day they carry.
        while (!atEnd() && set.m_WorkDate.Date() < day)
            next();
        QList<QVariantList> lines;
        // All entries of the current day are gathered, in the sort's start-time order, into one
        // block that is written at once. Rows dated before the day were skipped above, though they
        // still count in read.
        for (; !atEnd() && set.m_WorkDate.Date() == day; next())
            lines << QVariantList{ShortDate(day),
                                  set.m_ProjName,
                                  ShownText(set.m_Comment),
                                  TimeText(set.m_StartTime, day),
                                  TimeText(set.m_StopTime, day),
                                  QString::asprintf("%f", double(set.m_HoursWorked)),
                                  set.m_InvCost,
                                  set.m_Task,
                                  set.m_OrderCode,
                                  m_db.GetWorkTypeNameReload(set.m_WorkTypeID)};
        // A day with no entries leaves no empty row behind.
        if (lines.isEmpty())
            continue;
        // Example: three entries on the first day fill rows 7–9, row 10 stays empty, and the next
        // day starts at row 11.
        sheet.SetValues(QStringLiteral("B%1").arg(row), lines);
        // One empty row after each day.
        row += static_cast<int>(lines.size()) + 1;
    }
    if (!whole) {
        NotWhole(sheet, *set.Recordset(),
                 QStringLiteral("The workbook was not made: the reading of the entries broke off "
                                "after %1 entries.")
                     .arg(read));
        m_db.CloseRecordSet(&set);
        return;
    }
    m_db.CloseRecordSet(&set);

    sheet.AutoFitColumns(QStringLiteral("C1:D1"));
    // Column D holds the comments, so its auto-fitted width is held to 50.
    if (sheet.ColumnWidth(QStringLiteral("D1")) > 50)
        sheet.SetColumnWidth(QStringLiteral("D1"), 50);
    // Cell(4, 1) to Cell(10, 1) cover columns E to K, from Start through Work Type.
    for (int c = 4; c <= 10; ++c)
        sheet.AutoFitColumns(Cell(c, 1));
    Present(sheet, QStringLiteral("Week review by day %1 to %2"));
}
