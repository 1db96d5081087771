/*
 * Builds the current user's weekly time-sheet workbook from a spreadsheet template, using the
 * week's bookings in the database and the template's Basic macros. Run checks the office session
 * and the employee, then calls TemplateFound, ReadWeek, ConfirmReplace and MakeWorkbook in that
 * order, and stops at the first one that fails. ReadWeek fills m_days, one entry per date from
 * Monday to Friday, and m_rows, one entry per stored block, both inside one snapshot read.
 * FillWorkbook turns those two lists into macro calls, and PruneMacros then strips the procedures
 * that are not kept before the workbook is saved under a name built from today's date. A failing
 * macro is reported once per name through m_reported, while a lost office connection ends the
 * whole run.
 */
#include "review/XlsTimeSheet.h"

#include "app/KelvaneApp.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "data/MyAdoRecordSet.h"
#include "data/SnapshotRead.h"
#include "office/BasicModule.h"
#include "office/OfficeError.h"
#include "office/OfficeSession.h"
#include "office/Spreadsheet.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/UserFile.h"
#include "review/TimeSheetTemplate.h"
#include "ui/Utilities.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Leading text of every warning that ReportOnce shows; the failure detail follows on the next
// line.
const QString kMacroFailed = QStringLiteral("If here, you got the error!");
const QString kReadFailed = QStringLiteral("Unable to open Timesheet table");

// Hours as a number the macros read whatever the locale: "7.5", "0.25".
QString HoursText(const QVariant& value)
{
    // A null value gives one blank, the same filler GetDayTotals uses for a day with no rows.
    if (value.isNull())
        return QStringLiteral(" ");
    // QString::number ignores the locale, so the point is always '.'. The value is rounded to four
    // decimals and then trimmed: 7.5 gives "7.5000" and then "7.5", while 8 gives "8.0000", then
    // "8.", then "8".
    QString text = QString::number(std::round(value.toDouble() * 10000) / 10000, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A stored start or stop of the day as "HH:MM", the day's end as "24:00";
// a null value reads as one blank.
QString TimeText(const CMyAdoRecordSet& rs, int column, const QDate& day)
{
    bool ok = false;
    const CDateTime time = rs.DateValue(column, &ok);
    // A value that cannot be read as a date gives the same single blank as a null.
    if (!ok)
        return QStringLiteral(" ");
    const int minutes = StoredMinutes(time, day);
    // Minutes are split into hours and minutes, so 450 gives "07:30".
    return QString::asprintf("%02i:%02i", minutes / 60, minutes % 60);
}

QString Quoted(const QString& path)
{
    // Wraps a path in double quotes with the platform's separators, for the text of message boxes.
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

} // namespace

const QStringList& CXlsTimeSheet::RequiredMacros()
{
    // The template must hold all of these; HasRequiredMacros checks them without regard to case
    // before anything is filled, and FillWorkbook calls each one.
    static const QStringList names = {QStringLiteral("FillOutHdrWeekly"),
                                      QStringLiteral("FillDaysTime"),
                                      QStringLiteral("DailyInOutVals"), QStringLiteral("RunTotals"),
                                      QStringLiteral("RunGrandTotal")};
    return names;
}

const QStringList& CXlsTimeSheet::KeptMacros()
{
    // Only these procedures survive PruneMacros; every other procedure is removed from the saved
    // workbook.
    static const QStringList names = {QStringLiteral("Macro1"), QStringLiteral("Print_time_sheet")};
    return names;
}

// A blank or whitespace-only argument becomes empty, which Folder and TemplatePath take to mean
// the defaults.
CXlsTimeSheet::CXlsTimeSheet(CDBClass& db, const QString& folder, const QString& templateFile)
    : m_db(db)
    , m_folder(folder.trimmed())
    , m_templateFile(templateFile.trimmed())
{}

// ---- The week ----------------------------------------------------------------------

QDate CXlsTimeSheet::WeekStart(const QDate& today)
{
    // Dates, not times of day: a daylight-saving change cannot skip or repeat a day.
    QDate day = today.addDays(-1);
    // The search starts from yesterday, so a run on a Monday goes back to the Monday one week
    // earlier. A run on a Saturday starts at Friday and goes back to that same week's Monday.
    while (day.dayOfWeek() != Qt::Monday)
        day = day.addDays(-1);
    return day;
}

QDate CXlsTimeSheet::WeekEnd(const QDate& start)
{
    // The search starts the day after start, so a Monday start ends on the Friday four days later.
    QDate day = start.addDays(1);
    while (day.dayOfWeek() != Qt::Friday)
        day = day.addDays(1);
    return day;
}

QString CXlsTimeSheet::WeekdayName(int dayOfWeek)
{
    // The table is Sunday-first. The QDate overload maps Qt's Monday (1) to 2, which gives "Mon",
    // and Sunday (7) to 7 % 7 + 1 = 1, which gives "Sun".
    static const char* const names[] = {"Sun", "Mon", "Tues", "Wed", "Thurs", "Fri", "Sat"};
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QLatin1String(names[dayOfWeek - 1]);
}

QString CXlsTimeSheet::WeekdayName(const QDate& day)
{
    // Qt counts from Monday = 1 to Sunday = 7.
    return WeekdayName(day.dayOfWeek() % 7 + 1);
}

bool CXlsTimeSheet::FindDays(const QDate& day, QList<int>& indexes) const
{
    indexes.clear();
    // Indexes come in m_rows order, which is the order GetDayRows appended them: day by day, then
    // in query order within a day.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).workDate == day)
            indexes << i;
    return !indexes.isEmpty();
}

QDate CXlsTimeSheet::Today() const
{
    // A set m_today overrides the clock; WeekStart and WorkbookPath both read the day through
    // here.
    return m_today.isValid() ? m_today : CClock::Today();
}

// ---- Paths -------------------------------------------------------------------------

QString CXlsTimeSheet::Folder() const
{
    return m_folder.isEmpty() ? CTimeSheetTemplate::DefaultFolder() : m_folder;
}

QString CXlsTimeSheet::TemplatePath() const
{
    const QString file =
        m_templateFile.isEmpty() ? QLatin1String(CTimeSheetTemplate::kFileName) : m_templateFile;
    // QDir joins with or without a separator at the folder's end.
    return QDir::cleanPath(QDir(Folder()).filePath(file));
}

QString CXlsTimeSheet::WorkbookPath() const
{
    // The name depends only on today's date, so two runs on the same day target the same file, and
    // ConfirmReplace asks before that file is replaced.
    const QString name = QStringLiteral("ts_%1.xls")
                             .arg(FormatDateTime(CDateTime(Today()), QStringLiteral("%d%B%y")));
    return QDir::cleanPath(QDir(Folder()).filePath(name));
}

// ---- The database ------------------------------------------------------------------

bool CXlsTimeSheet::ReadWeek()
{
    // The week and both lists are rebuilt on every read, so a second run never appends to the
    // first run's data.
    m_start = WeekStart(Today());
    m_end = WeekEnd(m_start);
    m_db.GetEmpNameById(m_empId, m_empName);
    m_days.clear();
    m_rows.clear();
    // The connection is released only when OpenConnection succeeded.
    const bool held = m_db.OpenConnection();
    bool read = false;
    if (held) {
        {
            // The day totals and the rows of one moment: a block moved
            // between them would count on two days, or on none.
            const CSnapshotRead moment(*m_db.Connection());
            // Short-circuit: no rows are read unless the snapshot opened and the totals were read.
            // The snapshot's scope closes before ReleaseConnection runs.
            read = moment.Ok() && GetDayTotals() && GetDayRows();
        }
        m_db.ReleaseConnection(false, false);
    }
    // One warning covers a failed connection, snapshot or query alike.
    if (!read)
        ShowMessageBox(kReadFailed, kMbOk | kMbIconWarning);
    return read;
}

bool CXlsTimeSheet::QueryEachDay(const QString& sql,
                                 const std::function<void(const QDate&, CMyAdoRecordSet&)>& read)
{
    for (QDate day = m_start; day <= m_end; day = day.addDays(1)) {
        const QDate next = day.addDays(1);
        CMyAdoRecordSet* rs = nullptr;
        // The query is bound with the employee, the day and the following day.
        if (!m_db.ExecuteQuery(sql, rs, {m_empId, day, next}))
            return false;
        // The record set is owned as soon as the query succeeds, so it is freed after each day
        // even if read throws.
        const std::unique_ptr<CMyAdoRecordSet> owned(rs);
        rs->MoveFirst();
        read(day, *rs);
    }
    return true;
}

bool CXlsTimeSheet::GetDayTotals()
{
    return QueryEachDay(
        m_db.Dialect().WeekDayTotalsStatement(), [this](const QDate& day, CMyAdoRecordSet& rs) {
            // A day with no result still adds three blanks. This keeps m_days at one entry per
            // day, and FillWorkbook reads the entries by position.
            CDayValues values{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
            if (!rs.IsEOF())
                values = {TimeText(rs, 0, day), TimeText(rs, 1, day), HoursText(rs.Value(2))};
            m_days << values;
        });
}

bool CXlsTimeSheet::GetDayRows()
{
    return QueryEachDay(m_db.Dialect().WeekDayRowsStatement(),
                        [this](const QDate& day, CMyAdoRecordSet& rs) {
                            // Every row of the day is taken: columns 0 to 3 are the ids, 4 and 5
                            // are times of that day, and 6 is the hours.
                            for (; !rs.IsEOF(); rs.MoveNext()) {
                                CRow row;
                                row.projId = rs.Value(0).toInt();
                                row.orderId = rs.Value(1).toInt();
                                row.invId = rs.Value(2).toInt();
                                row.taskId = rs.Value(3).toInt();
                                row.start = TimeText(rs, 4, day);
                                row.stop = TimeText(rs, 5, day);
                                row.hours = HoursText(rs.Value(6));
                                row.workDate = day;
                                m_rows << row;
                            }
                        });
}

// ---- The run -----------------------------------------------------------------------

bool CXlsTimeSheet::Run()
{
    // Clearing m_reported lets each run report a failing macro again.
    m_reported.clear();
    // An injected document source takes precedence over the current office session.
    IOfficeDocuments* documents = m_documents ? m_documents : COfficeSession::Current();
    if (!documents) {
        ShowMessageBox(QStringLiteral("LibreOffice is not available"), kMbOk | kMbIconWarning);
        return false;
    }
    m_userName = HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
    // No user name gives -1 without a lookup. Any negative id from the lookup is refused the same
    // way, with a message that names the user.
    m_empId = m_userName.isEmpty() ? -1 : m_db.GetEmpIdByName(m_userName);
    if (m_empId < 0) {
        ShowMessageBox(m_userName.isEmpty()
                           ? QStringLiteral("Please choose a user with Set User first.")
                           : QStringLiteral("\"%1\" is not an employee: please choose a user "
                                            "with Set User.")
                                 .arg(m_userName),
                       kMbOk | kMbIconWarning);
        return false;
    }
    // The template is checked before the database is read, so a missing template costs no query.
    if (!TemplateFound() || !ReadWeek())
        return false;
    const QString target = WorkbookPath();
    // ConfirmReplace runs after the week is read, so a refusal leaves only the read done.
    if (!ConfirmReplace(target) || !MakeWorkbook(*documents, target))
        return false;
    ShowMessageBox(QStringLiteral("The time sheet is stored as %1").arg(Quoted(target)),
                   kMbOk | kMbIconInformation);
    return true;
}

bool CXlsTimeSheet::MakeWorkbook(IOfficeDocuments& documents, const QString& target)
{
    // The wait cursor stays up through template building, filling and saving.
    CWaitCursor wait;
    if (!EnsureTemplate(documents))
        return false;
    std::unique_ptr<ISpreadsheet> book;
    try {
        book = documents.OpenSpreadsheet(TemplatePath());
    } catch (const std::exception& e) {
        const auto* office = dynamic_cast<const COfficeError*>(&e);
        // Non-office exceptions are wrapped as kNotStarted, so OpenTemplateFailed shows its
        // "Cannot start" message for them.
        OpenTemplateFailed(office ? *office : COfficeError(e.what(), COfficeError::kNotStarted));
        return false;
    }
    try {
        if (!HasRequiredMacros(*book)) {
            // The workbook is closed unsaved when a required macro is absent.
            book->Close();
            return false;
        }
        // The workbook must be filled before pruning, because PruneMacros removes the very
        // procedures FillWorkbook calls.
        FillWorkbook(*book);
        PruneMacros(*book);
    } catch (const std::exception& e) {
        // The office went away: nothing more can be done with the workbook.
        ShowMessageBox(QStringLiteral("The time sheet could not be finished.\n") +
                           OfficeFailureText(e),
                       kMbOk | kMbIconWarning);
        return false;
    }
    try {
        book->SaveAs(target);
        book->Close();
    } catch (const std::exception& e) {
        ShowMessageBox(QStringLiteral("The time sheet could not be saved as %1.\n%2")
                           .arg(Quoted(target), OfficeFailureText(e)),
                       kMbOk | kMbIconWarning);
        return false;
    }
    return true;
}

bool CXlsTimeSheet::ConfirmReplace(const QString& path)
{
    // A target that does not exist needs no question.
    if (!QFileInfo::exists(path))
        return true;
    return ShowMessageBox(
               QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(Quoted(path)),
               kMbYesNo | kMbIconQuestion) == kIdYes;
}

bool CXlsTimeSheet::IsOwnTemplate() const
{
    // Both sides are cleaned, so separators and "." or ".." parts do not spoil the comparison.
    return TemplatePath() == QDir::cleanPath(CTimeSheetTemplate::DefaultPath());
}

bool CXlsTimeSheet::TemplateFound()
{
    const QString path = TemplatePath();
    // The program's own template skips the file check, because EnsureTemplate builds it when it is
    // absent.
    if (IsOwnTemplate())
        return true;
    // The office is handed only a regular file of a workbook's size: a pipe
    // or a device would hold it for good.
    QString why;
    switch (CheckUserFile(path, kMaxTemplateBytes, &why)) {
    case UserFileProblem::None:
        return true;
    case UserFileProblem::Missing:
        ShowMessageBox(QStringLiteral("The time-sheet template %1 cannot be found.\nRegister the "
                                      "workbook to fill with \"Register\".")
                           .arg(Quoted(path)),
                       kMbOk | kMbIconWarning);
        return false;
    default:
        ShowMessageBox(
            QStringLiteral("The time-sheet template %1 cannot be used.\n%2").arg(Quoted(path), why),
            kMbOk | kMbIconWarning);
        return false;
    }
}

bool CXlsTimeSheet::EnsureTemplate(IOfficeDocuments& documents)
{
    const QString path = TemplatePath();
    // Only a missing copy of the program's own template is built; an existing file or a user
    // template is used as it stands.
    if (QFileInfo(path).isFile() || !IsOwnTemplate())
        return true;
    // The program's own template is made when it is first needed.
    try {
        CTimeSheetTemplate::Build(documents, path);
    } catch (const std::exception& e) {
        const auto* office = dynamic_cast<const COfficeError*>(&e);
        // Office errors other than kRefused go to OpenTemplateFailed. kRefused and non-office
        // errors share the "could not be made" message.
        if (office && office->ErrorKind() != COfficeError::kRefused) {
            OpenTemplateFailed(*office);
            return false;
        }
        ShowMessageBox(QStringLiteral("The time-sheet template %1 could not be made.\n%2")
                           .arg(Quoted(path), OfficeFailureText(e)),
                       kMbOk | kMbIconWarning);
        return false;
    }
    return true;
}

void CXlsTimeSheet::OpenTemplateFailed(const COfficeError& error)
{
    const QString reason = OfficeFailureText(error);
    switch (error.ErrorKind()) {
    case COfficeError::kUnavailable:
        ShowMessageBox(QStringLiteral("LibreOffice is not available\n") + reason,
                       kMbOk | kMbIconWarning);
        break;
    case COfficeError::kRefused:
        ShowMessageBox(QStringLiteral("The time-sheet template %1 cannot be opened.\n%2")
                           .arg(Quoted(TemplatePath()), reason),
                       kMbOk | kMbIconWarning);
        break;
    default:
        ShowMessageBox(QStringLiteral("Cannot start LibreOffice.\n") + reason,
                       kMbOk | kMbIconWarning);
        break;
    }
}

// ---- The macros --------------------------------------------------------------------

bool CXlsTimeSheet::HasRequiredMacros(ISpreadsheet& book)
{
    QStringList present;
    // Procedure names from all modules are pooled, so a required macro may sit in any module.
    for (const QString& module : book.MacroModules())
        present << CBasicModule(book.MacroModuleCode(module)).ProcedureNames();
    QStringList missing;
    for (const QString& name : RequiredMacros())
        if (!present.contains(name, Qt::CaseInsensitive))
            missing << name;
    if (missing.isEmpty())
        return true;
    // With one missing macro the text reads "macro X"; with several it reads "macros X, Y".
    ShowMessageBox(QStringLiteral("The time-sheet template %1 lacks the macro%2 %3.\nNothing was "
                                  "saved.")
                       .arg(Quoted(TemplatePath()),
                            missing.size() > 1 ? QStringLiteral("s") : QString(),
                            missing.join(QStringLiteral(", "))),
                   kMbOk | kMbIconWarning);
    return false;
}

void CXlsTimeSheet::FillWorkbook(ISpreadsheet& book)
{
    const QString dayFormat = QStringLiteral("%a, %b %d");
    RunMacro(book, QStringLiteral("FillOutHdrWeekly"),
             {FormatDateTime(CDateTime(m_start), dayFormat),
              FormatDateTime(CDateTime(m_end), dayFormat), m_userName, QLatin1String(kFormCode),
              m_empName});

    // A day's lines are numbered from 1; a change of order leaves one line empty.
    std::optional<int> order;
    // The order is seeded with the first row's order, so the week's first row does not skip a
    // line.
    if (!m_rows.isEmpty())
        order = m_rows.first().orderId;
    for (QDate day = m_start; day <= m_end; day = day.addDays(1)) {
        int line = 1;
        QList<int> indexes;
        FindDays(day, indexes);
        for (int index : std::as_const(indexes)) {
            const CRow& row = m_rows.at(index);
            if (row.orderId != order) {
                ++line;
                order = row.orderId;
            }
            RunMacro(book, QStringLiteral("FillDaysTime"),
                     {QString::number(line), WeekdayName(day), QString(), row.hours});
            ++line;
        }
    }

    int index = 0;
    for (QDate day = m_start; day <= m_end; day = day.addDays(1), ++index) {
        // value() returns a default CDayValues when m_days holds fewer entries than the week has
        // days.
        const CDayValues values = m_days.value(index);
        RunMacro(book, QStringLiteral("DailyInOutVals"),
                 {WeekdayName(day), values.firstStart, values.lastStop});
    }
    RunMacro(book, QStringLiteral("RunTotals"), {QStringLiteral("2")});
    RunMacro(book, QStringLiteral("RunGrandTotal"), {QStringLiteral("2")});
}

void CXlsTimeSheet::RunMacro(ISpreadsheet& book, const QString& name, const QStringList& arguments)
{
    try {
        book.RunMacro(name, arguments);
    } catch (const COfficeError& e) {
        // A lost office is rethrown so that MakeWorkbook's catch ends the run. Any other failure
        // is reported once and filling goes on.
        if (e.Lost())
            throw;
        ReportOnce(name, OfficeFailureText(e));
    }
}

void CXlsTimeSheet::PruneMacros(ISpreadsheet& book)
{
    for (const QString& module : book.MacroModules()) {
        try {
            const QString code = book.MacroModuleCode(module);
            const QString pruned = CBasicModule(code).WithoutProceduresExcept(KeptMacros());
            // Only modules whose code actually changed are written back.
            if (pruned != code)
                book.SetMacroModuleCode(module, pruned);
        } catch (const COfficeError& e) {
            // As in RunMacro, a lost office is rethrown and any other failure is reported by
            // module name.
            if (e.Lost())
                throw;
            ReportOnce(module, OfficeFailureText(e));
        }
    }
}

void CXlsTimeSheet::ReportOnce(const QString& key, const QString& detail)
{
    // A macro that fails every call is told once; the run goes on.
    if (m_reported.contains(key))
        return;
    // Macro names and module names share this one set of keys.
    m_reported.insert(key);
    ShowMessageBox(kMacroFailed + QStringLiteral("\n") + detail, kMbOk | kMbIconWarning);
}
