/*
 * Turns records sorted by project and task into grid rows. Add gathers consecutive records of one
 * project and task into a pending row with per-day hours. Emit hands that row to the sink when the
 * pair changes, and Finish sends the last row followed by a totals row. Column totals span all
 * rows, while each row's day sums, employees and total reset after it is emitted.
 */
#include "review/ReviewGrid.h"

#include "platform/TextOrder.h"

#include <QLocale>

#include <algorithm>

// A negative day count gives no day columns. The packed sink receives rows as CReviewRow objects.
CReviewGrid::CReviewGrid(const QDate& start, int dayCount, const QString& projectFilter,
                         PackedRowSink sink)
    : m_start(start)
    , m_filter(projectFilter)
    , m_sink(std::move(sink))
    , m_columnTotals(qMax(0, dayCount), 0.0)
    , m_days(qMax(0, dayCount), 0.0)
{}

// Wraps a text sink: each packed row is turned into its texts when it is emitted.
CReviewGrid::CReviewGrid(const QDate& start, int dayCount, const QString& projectFilter,
                         RowSink sink)
    : CReviewGrid(start, dayCount, projectFilter,
                  [sink = std::move(sink)](CReviewRow&& row) { sink(row.Texts()); })
{}

QStringList CReviewGrid::ColumnTitles(const QDate& start, int dayCount)
{
    QStringList titles = {QStringLiteral("Id"), QStringLiteral("Employee"),
                          QStringLiteral("Project  "), QStringLiteral("Task  "),
                          QStringLiteral("Total  ")};
    // "%a,%d %b ", in the names of the desktop's language ("Di,01 Dez "
    // under German), as the time sheet's dates are.
    const QLocale locale;
    for (int day = 0; day < dayCount; ++day) {
        const QDate date = start.addDays(day);
        titles << QStringLiteral("%1,%2 %3 ")
                      .arg(locale.standaloneDayName(date.dayOfWeek(), QLocale::ShortFormat))
                      .arg(date.day(), 2, 10, QLatin1Char('0'))
                      .arg(locale.standaloneMonthName(date.month(), QLocale::ShortFormat));
    }
    return titles;
}

void CReviewGrid::Add(const QString& project, const QString& task, const QDate& workDate,
                      double hours, const QString& employee)
{
    ++m_records;
    // A record whose project differs from the filter ends the pending row and is dropped, but
    // still counts as read. A record with the same pair after it starts a new row.
    if (!m_filter.isEmpty() && project != m_filter) {
        Emit();
        return;
    }
    if (!InPendingRow(project, task)) {
        Emit();
        m_pending = true;
        m_project = project;
        m_task = task;
    }
    // Employees are kept once each, in first-seen order, and joined with commas into the row.
    if (!m_seenEmployees.contains(employee)) {
        m_seenEmployees.insert(employee);
        m_employees << employee;
    }
    const qint64 day = m_start.daysTo(workDate);
    // Hours on days outside the range are not summed, though the record may still have opened a
    // row.
    if (workDate.isValid() && day >= 0 && day < m_days.size()) {
        m_days[day] += hours;
        m_columnTotals[day] += hours;
        m_total += hours;
    }
}

bool CReviewGrid::InPendingRow(const QString& project, const QString& task) const
{
    return m_pending && project == m_project && task == m_task;
}

void CReviewGrid::Emit()
{
    if (!m_pending)
        return;
    m_sink(CReviewRow::DataRow(m_rows, m_employees.join(QLatin1Char(',')), m_project, m_task,
                               m_total, m_days));
    // m_rows numbers the rows in emission order, and the totals row takes the next number after
    // the last data row.
    ++m_rows;
    m_pending = false;
    m_employees.clear();
    m_seenEmployees.clear();
    m_days.fill(0.0);
    m_total = 0;
}

void CReviewGrid::Finish()
{
    Emit();
    m_sink(CReviewRow::TotalsRow(m_rows, GrandTotal(), m_columnTotals));
}

double CReviewGrid::GrandTotal() const
{
    double total = 0;
    for (double hours : m_columnTotals)
        total += hours;
    return total;
}

// Orders the data rows by the collation keys of project, then task, computing each key once per
// row. The sort is stable, so equal pairs keep their order. Ids are renumbered from 0, and every
// totals row is moved after the data rows.
void CReviewGrid::SortRows(std::vector<CReviewRow>& rows)
{
    struct CKey {
        QCollatorSortKey project;
        QCollatorSortKey task;
        size_t at;
    };
    std::vector<CKey> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].IsTotals())
            keys.push_back(
                {TextOrder::SortKey(rows[i].Project()), TextOrder::SortKey(rows[i].Task()), i});
    std::stable_sort(keys.begin(), keys.end(), [](const CKey& a, const CKey& b) {
        const int project = a.project.compare(b.project);
        return project != 0 ? project < 0 : a.task.compare(b.task) < 0;
    });
    std::vector<CReviewRow> sorted;
    sorted.reserve(rows.size());
    for (const CKey& key : keys) {
        sorted.push_back(std::move(rows[key.at]));
        sorted.back().SetId(static_cast<int>(sorted.size()) - 1);
    }
    for (CReviewRow& row : rows)
        if (row.IsTotals())
            sorted.push_back(std::move(row));
    rows = std::move(sorted);
}
