/*
 * Fills the review grid for the chosen user, period and project, and moves the period by preset,
 * backward or forward. OnReview settles the dates and the day count. FillReview rebuilds the
 * columns when the dates changed, streams the project and task sums through a CReviewGrid into
 * packed rows, then sorts them and sizes the text columns. m_lastReviewedUser, m_datesChanged and
 * m_listCreated record what the grid was made for. The export checks these to decide whether a new
 * review must run first.
 */
#include "review/ReviewDlg.h"

#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/PickListDlg.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "data/SqlDialect.h"
#include "data/records/HoursSumSet.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "review/ReviewGrid.h"
#include "review/ReviewGridView.h"
#include "ui/MyListCtrl.h"
#include "ui/Utilities.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>

namespace {

// Widths (before the horizontal scale) and alignments of the grid's columns.
constexpr int kFixedWidths[] = {10, 80, 150, 150, 80};
// Day columns share one base width. The margins are added to measured text so titles and names are
// not clipped.
constexpr int kDayWidth = 70;
constexpr int kFitMargin = 40;
constexpr int kHeaderMargin = 14;

} // namespace

// ---- Period --------------------------------------------------------------------------------

void CReviewDlg::CheckSpan()
{
    CWaitCursor wait;
    UpdateData(true);
    // A failed preset leaves m_period as it was. The warning appears only for the presets from
    // kPresetOneWeek to kPresetThisWeek.
    const int preset = m_span->currentIndex();
    m_spanText = m_span->currentText();
    CReviewPeriod period = m_period;
    if (!PresetPeriod(preset, CurrentOptions().Int("ReviewTimeRelative"), CClock::Today(),
                      period)) {
        if (preset >= kPresetOneWeek && preset <= kPresetThisWeek)
            ShowMessageBox(
                QStringLiteral("Time Spans too many days, span should be less than 1 month"),
                kMbOk | kMbIconWarning);
        return;
    }
    m_period = period;
    UpdateData(false);
    // The grid is not refilled here. Instead, the flag makes the next review or export rebuild the
    // columns for the new dates.
    m_datesChanged = true;
}

void CReviewDlg::OnBack()
{
    CWaitCursor wait;
    UpdateData(true);
    // StepPeriod moves the period by the current span, and the review then runs at once, unlike
    // after CheckSpan.
    m_period = StepPeriod(m_period, m_span->currentIndex(), false);
    UpdateData(false);
    OnReview();
}

void CReviewDlg::OnForward()
{
    CWaitCursor wait;
    UpdateData(true);
    m_period = StepPeriod(m_period, m_span->currentIndex(), true);
    UpdateData(false);
    OnReview();
}

// ---- The review ----------------------------------------------------------------------------

void CReviewDlg::OnReview()
{
    CWaitCursor wait;
    // The span's index is read before UpdateData and restored at the end with signals blocked, so
    // restoring it does not run the span's change handler.
    const int span = m_span->currentIndex();
    UpdateData(true);
    // A start after the end is taken the other way round.
    if (m_period.start > m_period.end) {
        std::swap(m_period.start, m_period.end);
        UpdateData(false);
    }
    // Both counts start from the whole period; only CapExportDays lowers m_exportDayCount.
    m_dayCount = m_exportDayCount = m_period.Days();
    SetStatus(QString::asprintf("Total Days: %i", m_dayCount));
    FillReview(m_projectFilter, true);
    // These two values are what CapExportDays compares to decide whether the grid is current.
    m_lastReviewedUser = m_userText;
    m_datesChanged = false;
    const QSignalBlocker quiet(m_span);
    m_span->setCurrentIndex(span);
}

// An empty filter, or "All" in any case, means every project.
bool CReviewDlg::ProjectFilterCounts(const QString& projectFilter)
{
    return !projectFilter.isEmpty() &&
           projectFilter.compare(QLatin1String("All"), Qt::CaseInsensitive) != 0;
}

// Builds a WHERE clause with ? placeholders and fills values in the same order. Example: empId 3
// and project X give "[EmpID] = ? AND [WorkDate] >= ? AND [WorkDate] < ? AND [ProjName] = ?", with
// values 3, the start, the end's day bound and X. A negative empId leaves the employee condition
// out.
QString CReviewDlg::SelectionFilter(int empId, const QDate& start, const QDate& end,
                                    const QString& projectFilter, QVariantList& values)
{
    // Whole days: an entry stored with a time of day on the last day belongs to it.
    QString filter = QStringLiteral("[WorkDate] >= ? AND [WorkDate] < ?");
    values = {QVariant::fromValue(CDateTime(start)), CSqlDialect::DayEnd(end)};
    if (empId >= 0) {
        filter.prepend(QStringLiteral("[EmpID] = ? AND "));
        values.prepend(empId);
    }
    if (ProjectFilterCounts(projectFilter)) {
        filter += QStringLiteral(" AND [ProjName] = ?");
        values << projectFilter;
    }
    return filter;
}

void CReviewDlg::SelectGridRecords(CHoursSumSet& set, int empId, const CReviewPeriod& period,
                                   const QString& projectFilter)
{
    QVariantList values;
    set.Recordset()->SetCursorMode(CursorMode::ForwardOnly);
    set.Recordset()->SetFilter(
        SelectionFilter(empId, period.start, period.end, projectFilter, values), values);
    // One project and task after the other, whatever order the view keeps.
    set.Recordset()->SetSort(ProjectTaskOrder());
}

// Names are cached per employee id for one fill. The employee list is tried first, then the
// database. An empty result is cached too, so the same id is not looked up again.
QString CReviewDlg::EmployeeName(int empId)
{
    const auto it = m_employeeNames.constFind(empId);
    if (it != m_employeeNames.constEnd())
        return *it;
    QString name;
    for (const CEmployeeEntry& e : m_db.Employees())
        if (e.EmpID == empId) {
            name = e.EmpFullName;
            break;
        }
    if (name.isEmpty())
        name = m_db.GetEmpFullName(empId);
    m_employeeNames.insert(empId, name);
    return name;
}

void CReviewDlg::FillReview(const QString& projectFilter, bool newColumns)
{
    CWaitCursor wait;
    m_projectFilter = projectFilter;
    // Columns made for other dates would not fit the rows.
    if (newColumns || !m_listCreated || m_datesChanged) {
        if (m_period.start > m_period.end)
            std::swap(m_period.start, m_period.end);
        m_dayCount = m_exportDayCount = m_period.Days();
        SetStatus(QString::asprintf("Total Days: %i", m_dayCount));
        const QStringList titles = CReviewGrid::ColumnTitles(m_period.start, m_dayCount);
        QList<int> widths;
        QList<int> formats;
        // No narrower than its title: the desktop's font is wider than the widths assume.
        const QFontMetrics header = m_grid->header()->fontMetrics();
        for (int c = 0; c < titles.size(); ++c) {
            // Example: with m_scaleX at 1.5, a day column is 105 pixels wide unless its title plus
            // 14 is wider. The Total column and the day columns are right-aligned.
            widths << qMax(qRound((c < 5 ? kFixedWidths[c] : kDayWidth) * m_scaleX),
                           header.horizontalAdvance(titles.at(c)) + kHeaderMargin);
            formats << (c == 4 || c >= 5 ? kFormatRight : kFormatLeft);
        }
        const int top = m_panel->geometry().bottom() + 1;
        m_grid->SetColumns(titles, formats, widths);
        // The grid fills the window below the panel, keeping 20 pixels free at the bottom, and its
        // height never goes negative.
        m_grid->setGeometry(QRect(0, top, width(), qMax(0, height() - 20 - top)));
        m_grid->show();
        m_listCreated = true;
        m_columnTotals.clear();
    }
    // Rows and the name cache are cleared on every fill, so a changed user or filter never shows
    // old rows.
    m_grid->Clear();
    m_employeeNames.clear();

    CHoursSumSet set(m_db.Connection());
    SelectGridRecords(set, m_db.GetEmpIdByName(m_userText), m_period, m_projectFilter);
    const auto notRead = [this] {
        // An empty grid must not pass for a period without bookings.
        m_grid->Clear();
        SetStatus(QStringLiteral("Total Days: %1; the bookings could not be read").arg(m_dayCount));
        if (m_hub)
            m_hub->NoteWindowRead(this, false);
    };
    if (!m_db.OpenRecordSet(&set)) {
        ShowMessageBox(QStringLiteral("Unable to open Project Task Times table"),
                       kMbOk | kMbIconWarning);
        notRead();
        return;
    }
    // The rows are kept packed and made into texts only when shown.
    std::vector<CReviewRow> rows;
    // The sink moves each finished row into rows, a local that outlives grid within this scope.
    CReviewGrid grid(m_period.start, m_dayCount,
                     ProjectFilterCounts() ? m_projectFilter : QString(),
                     [&rows](CReviewRow&& row) { rows.push_back(std::move(row)); });
    bool whole = true;
    for (; whole && !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF();) {
        grid.Add(set.m_ProjName, set.m_Task, set.m_WorkDate.Date(), set.m_SumOfHoursWorked1,
                 EmployeeName(set.m_EmpID));
        // Part of a month is no month.
        whole = set.MoveNext();
    }
    m_db.CloseRecordSet(&set);
    if (!whole) {
        notRead();
        return;
    }
    // Finish adds the last project row and the totals row. Sorting then keeps the totals row last
    // and renumbers the ids.
    grid.Finish();
    CReviewGrid::SortRows(rows);
    m_grid->SetRows(std::move(rows));
    m_columnTotals = grid.ColumnTotals();
    m_grandTotal = grid.GrandTotal();
    SetStatus(QString::asprintf("Total Days: %i, total number of records %i", m_exportDayCount,
                                grid.RecordsRead()));
    if (m_hub)
        m_hub->NoteWindowRead(this, true);
    FitTextColumns();
}

void CReviewDlg::FitTextColumns()
{
    const QFontMetrics header = m_grid->header()->fontMetrics();
    const QFontMetrics rows = m_grid->fontMetrics();
    // Only the project and task columns are fitted, each to the widest of its header and cell
    // texts plus kFitMargin.
    for (int column : {CReviewRow::kProject, CReviewRow::kTask}) {
        int widest = header.horizontalAdvance(m_grid->HeaderText(column));
        QString last;
        for (int row = 0; row < m_grid->ItemCount(); ++row) {
            // The rows of a project follow each other: each name is measured once.
            const QString text = m_grid->ItemText(row, column);
            if (row > 0 && text == last)
                continue;
            widest = qMax(widest, rows.horizontalAdvance(text));
            last = text;
        }
        m_grid->setColumnWidth(column, widest + kFitMargin);
    }
}

// The pick list offers an All entry. Once it closes, the grid is refilled with the picked text
// while the columns are kept.
void CReviewDlg::OnChooseProject()
{
    UpdateData(true);
    CPickListDlg pick(CPickListDlg::kProject, this, nullptr, false, false, &m_db);
    pick.SetAllEntry(true);
    pick.SetUserName(m_userText);
    pick.DoModal();
    // Whatever the list's end: its text is the filter (none is every project).
    CWaitCursor wait;
    m_projectFilter = pick.PickedText();
    m_project->setText(m_projectFilter);
    SetReviewCaption();
    FillReview(m_projectFilter, false);
}
