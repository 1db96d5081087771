// The facade's query catalogue: employees and sign-on, projects, work data,
// time-sheet reads, companies, contacts and change requests.
#include "data/DBClass.h"

#include "data/BindingSet.h"
#include "data/RowCursor.h"
#include "data/RowImage.h"
#include "data/SqlExecutor.h"
#include "data/records/AddrCompanySet.h"
#include "data/records/AddrPersonListSet.h"
#include "data/records/BusTypeSet.h"
#include "data/records/ChgRqstActionSet.h"
#include "data/records/ChgrqstTeamSet.h"
#include "data/records/CommentTypeSet.h"
#include "data/records/CompanyDetailSet.h"
#include "data/records/CompanySet.h"
#include "data/records/DepartmentSet.h"
#include "data/records/EmployeeSet.h"
#include "data/records/ProjEmpSet2.h"
#include "data/records/ProjSumSet.h"
#include "data/records/ProjectSet.h"
#include "data/records/StatusSet.h"
#include "data/records/TimeSheetSet.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "platform/TextOrder.h"

#include <QSet>

#include <limits>

namespace {

// Names and their ids as the desktop sorts the names: neither back end's
// order is the desktop's.
QList<QPair<QString, int>> SortedAsTheDesktop(QList<QPair<QString, int>> named)
{
    // Only the name decides the order; each id travels with its name. The list comes by value, so
    // the caller's copy keeps its order.
    TextOrder::Sort(named, [](const QPair<QString, int>& n) { return n.first; });
    return named;
}

// The rows of a record object opened through the facade, one call per row,
// streamed: only the current row is held.
template <typename Set, typename Fn>
bool ForEachRow(CDBClass& db, Set& set, Fn&& fn)
{
    // The set's own cursor mode is saved here and put back after the close, so a caller that later
    // reuses the set finds its mode unchanged.
    CMyAdoRecordSet* rs = set.Recordset();
    const CursorMode mode = rs->GetCursorMode();
    rs->SetCursorMode(CursorMode::ForwardOnly);
    const bool opened = db.OpenRecordSet(&set);
    // When the open fails, the callback is never called. A set that opens onto no rows still
    // returns true, so true means "read", not "found".
    while (opened && !rs->IsBOF() && !rs->IsEOF()) {
        fn(set);
        set.MoveNext();
    }
    // Closed whether or not the open succeeded.
    db.CloseRecordSet(&set);
    rs->SetCursorMode(mode);
    return opened;
}

// Only plain spaces go: "Ann  Lee" and "AnnLee" come out equal, but a tab stays.
QString WithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// The index is passed through as given, -1 included, so each Fill method can end with one call
// that both selects and returns.
int CDBClass::SelectIn(IItemList& combo, int index)
{
    combo.SetCurrentIndex(index);
    return index;
}

// ---- Employees and sign-on ------------------------------------------------------

bool CDBClass::CheckUserPassword(int empId, const QString& password)
{
    // An empty password matches only a row whose Pwd is null or empty. A non-empty one matches
    // only a row with that exact text.
    CEmployeeSet set(m_connection.get());
    // Bound, never pasted: a typed password is data, whatever it holds.
    if (password.isEmpty())
        set.Recordset()->SetFilter(QStringLiteral("[EmpID] = ? AND ([Pwd] is null or [Pwd] = '')"),
                                   {empId});
    else
        set.Recordset()->SetFilter(QStringLiteral("[EmpID] = ? AND [Pwd] = ?"), {empId, password});
    // A password no database can hold matches nobody's: the caller says so.
    set.Recordset()->SetQuiet(true);
    // An open that fails on a value the database cannot store ends silently in false. Any other
    // failure is shown first.
    if (!OpenRecordSet(&set)) {
        if (set.Recordset()->ErrorCode() != kE_UnstorableValue)
            ShowMessageBox(set.Recordset()->ErrorText(), kMbOk | kMbIconError);
        return false;
    }
    // Any row with this EmpID and this password counts as a match; a second row adds nothing.
    bool found = !set.Recordset()->IsEOF();
    // The database may compare ignoring case; a password does not.
    if (found && !password.isEmpty())
        found = set.m_Pwd == password;
    CloseRecordSet(&set);
    return found;
}

bool CDBClass::ChangePassword(int empId, const QString& password)
{
    // The row is found by EmpID alone, so the old password is not checked here.
    CEmployeeSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[EmpID] = ?"), {empId});
    set.Recordset()->SetSort(QStringLiteral("EmpFullName"));
    // No row and a failed open both end in false, and the set is closed either way.
    if (!OpenRecordSet(&set) || set.Recordset()->IsEOF()) {
        CloseRecordSet(&set);
        return false;
    }
    set.m_Pwd = password;
    // Told once, in the write's words.
    set.Recordset()->SetQuiet(true);
    const bool ok = set.Update();
    // The fixed text, the error code and the error text make up one message, shown once.
    if (!ok)
        ShowMessageBox(FailureMessage(QStringLiteral("This record cannot be updated/edited - there "
                                                     "is an error with your database or database "
                                                     "connection"),
                                      set.Recordset()->ErrorCode(), set.Recordset()->ErrorText()),
                       kMbOk | kMbIconError);
    CloseRecordSet(&set);
    return ok;
}

bool CDBClass::GetEmployeeById(int empId, CEmployeeEntry& employee)
{
    // The filter is by EmpID. The first row fills the entry and any later rows are skipped, so the
    // entry is left untouched when nothing is found.
    CEmployeeSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[EmpID] = ?"), {empId});
    set.Recordset()->SetSort(QStringLiteral("EmpID"));
    bool found = false;
    ForEachRow(*this, set, [&](CEmployeeSet& s) {
        if (found)
            return;
        found = true;
        employee.EmpFullName = s.m_EmpFullName;
        employee.EmpID = s.m_EmpID;
        employee.SecLevel = s.m_SecLevel;
        employee.HourRateFactor = s.m_HourRateFactor;
        employee.NTUserName = s.m_NTUserName;
        employee.Email = s.m_Email;
        employee.IsCurrent = s.m_IsCurrent;
        // A null in column 23 gives department 1 instead of whatever the member holds.
        employee.DeptID = s.IsNull(23) ? 1 : s.m_DeptID;
        employee.EmpRef = s.m_EmpRef;
    });
    return found;
}

QString CDBClass::GetEmpFullNameById(int empId)
{
    // The first non-empty full name wins. When no row matches, the result is an empty string.
    CEmployeeSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[EmpID] = ?"), {empId});
    set.Recordset()->SetSort(QStringLiteral("EmpFullName"));
    QString name;
    ForEachRow(*this, set, [&](CEmployeeSet& s) {
        if (name.isEmpty())
            name = s.m_EmpFullName;
    });
    return name;
}

bool CDBClass::GetDefaultUser(QString& userName, QString& fullName)
{
    // The name in the profile is compared with full names only. An empty profile value never
    // matches, and fullName is then left untouched.
    CProfileStore profile;
    userName = profile.value(QStringLiteral("USER/DefUserName")).toString();
    if (m_employees.isEmpty())
        LoadEmployees();
    for (const CEmployeeEntry& e : std::as_const(m_employees)) {
        if (!userName.isEmpty() && e.EmpFullName == userName) {
            fullName = e.EmpFullName;
            return true;
        }
    }
    return false;
}

bool CDBClass::GetCurrentUser(QString& name)
{
    // With a host, its user name is used; without one, the profile's default user is used.
    name = m_host ? m_host->ApplicationUserName()
                  : CProfileStore().value(QStringLiteral("USER/DefUserName")).toString();
    m_currentUser = name;
    // Reloaded on every call, not only when the cache is empty, so a user just added is found.
    LoadEmployees();
    // An unknown name lets the host pick a user once, and that choice is checked again before
    // returning. Without a host, an unknown name simply returns false.
    if (GetEmpIdByName(name) < 0 && m_host) {
        m_host->ChooseUser();
        name = m_host->ApplicationUserName();
        m_currentUser = name;
    }
    return GetEmpIdByName(name) >= 0;
}

int CDBClass::FillEmployeeCombo(IItemList& combo, const QString& selected, int deptId,
                                const QString& firstRowText)
{
    // An invalid list returns -1 before it is touched.
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    if (m_employees.isEmpty())
        LoadEmployees();
    if (!firstRowText.isEmpty())
        combo.AddItem(firstRowText, -2);
    // A department of -1 means "the selected employee's department". It starts at 1 and is looked
    // up first by full name in the cache, then through GetEmpDeptIdByName when still 1.
    if (deptId == -1) {
        // The department of the named employee, by full name or login name.
        deptId = 1;
        for (const CEmployeeEntry& e : std::as_const(m_employees))
            if (e.EmpFullName == selected) {
                deptId = e.DeptID;
                break;
            }
        if (deptId == 1)
            GetEmpDeptIdByName(selected, deptId);
    }
    // Only current employees of that one department are listed. The match ignores spaces and case,
    // so "ann lee" selects "AnnLee", and the first such entry wins.
    int index = -1;
    const QString wanted = WithoutBlanks(selected);
    for (const CEmployeeEntry& e : std::as_const(m_employees)) {
        if (!e.IsCurrent || e.DeptID != deptId)
            continue;
        const int at = combo.AddItem(e.EmpFullName, e.EmpID);
        if (index < 0 && WithoutBlanks(e.EmpFullName).compare(wanted, Qt::CaseInsensitive) == 0)
            index = at;
    }
    return SelectIn(combo, index);
}

int CDBClass::FillUserCombo(IItemList& combo, const QString& firstRowText)
{
    // The signed-on user is the selection, and the department is derived from that user.
    return FillEmployeeCombo(combo, m_currentUser, -1, firstRowText);
}

int CDBClass::FillDepartments(IItemList& combo, int selectedDeptId)
{
    // Every department is listed in the order the set returns them. The first one with the wanted
    // id is selected, or none when no id matches.
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    CDepartmentSet set(m_connection.get());
    int index = -1;
    ForEachRow(*this, set, [&](CDepartmentSet& s) {
        const int at = combo.AddItem(s.m_Department, s.m_DeptID);
        if (s.m_DeptID == selectedDeptId && index < 0)
            index = at;
    });
    return SelectIn(combo, index);
}

// ---- Projects and work data ------------------------------------------------------------

int CDBClass::GetProjIdByName(const QString& name)
{
    // Both a failed open and an unknown name give -1. The filter text is reused as the query,
    // ordered by name.
    CProjectSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[ProjName] = ?"), {name});
    if (!OpenTableWithQuery(&set, set.Recordset()->Filter(), QStringLiteral("[ProjName]")))
        return -1;
    // Several projects with the same name give the first row's id.
    const int id = set.Recordset()->IsEOF() ? -1 : set.m_ProjID;
    CloseRecordSet(&set);
    return id;
}

QString CDBClass::GetProjNameById(int projId)
{
    // An unknown id gives an empty name.
    CProjectSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[ProjID] = ?"), {projId});
    set.Recordset()->SetSort(QStringLiteral("[ProjName]"));
    QString name;
    ForEachRow(*this, set, [&](CProjectSet& s) {
        if (name.isEmpty())
            name = s.m_ProjName;
    });
    return name;
}

// The caller's own set is filtered and opened, and it is closed before returning. The result says
// only whether a row existed.
bool CDBClass::GetProjectById(int projId, CProjectSet& project)
{
    project.Recordset()->SetFilter(QStringLiteral("[ProjID] = ?"), {projId});
    if (!OpenRecordSet(&project))
        return false;
    const bool found = !project.Recordset()->IsEOF();
    CloseRecordSet(&project);
    return found;
}

bool CDBClass::GetProjectInfo(int projId, QString& companyName)
{
    // An empty cache is filled with every project (-1). A cache already filled by FillProjectCombo
    // for one employee is used as it stands.
    if (m_projects.isEmpty())
        LoadProjects(m_projects, -1);
    int companyId = -1;
    // A project missing from the cache gives false without a database read.
    if (!GetProjectCacheValue(projId, companyId))
        return false;
    // A company id below zero means it has not been read yet. The value stored back may still be
    // -1 when the project row is missing, so the next call reads again.
    if (companyId < 0) {
        // Read once, then kept with the project.
        CProjectSet set(m_connection.get());
        set.Recordset()->SetFilter(QStringLiteral("[ProjID] =  ?"), {projId});
        ForEachRow(*this, set, [&](CProjectSet& s) { companyId = s.m_CompanyID; });
        SetProjectCacheValue(projId, companyId);
    }
    return companyId >= 0 && GetCompanyNameById(companyId, companyName);
}

bool CDBClass::FillProjectTeam(int projId, QStringList& empIds, QStringList& names)
{
    // The lists are appended to, not cleared. Ids and first names stay paired by position. The
    // result is true when the set opened, even with no team.
    CProjEmpSet2 set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[ProjID] = ?"), {projId});
    return ForEachRow(*this, set, [&](CProjEmpSet2& s) {
        empIds << QString::number(s.m_EmpID);
        names << s.m_FirstName;
    });
}

bool CDBClass::OpenProjEmpSummary(int projId, int empId, int& sumChgReq, int& sumTodo,
                                  int& sumComment)
{
    // The three sums are written only when a row is found. Otherwise the caller's values are left
    // as they were.
    CProjSumSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[projID] = ? AND [EmpID] = ?"), {projId, empId});
    if (!OpenRecordSet(&set))
        return false;
    const bool found = !set.Recordset()->IsEOF();
    if (found) {
        sumChgReq = set.m_SumChgReq;
        sumTodo = set.m_SumTodo;
        sumComment = set.m_SumComment;
    }
    CloseRecordSet(&set);
    return found;
}

// Reloaded on each call, and filtered to the employee unless allProjects is set. m_projects then
// holds only that list, which is the cache GetProjectInfo reads from.
int CDBClass::FillProjectCombo(IItemList& combo, int empId, const QString& selected,
                               bool allProjects)
{
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    LoadProjects(m_projects, allProjects ? -1 : empId);
    int index = -1;
    for (const CProjectEntry& p : std::as_const(m_projects)) {
        const int at = combo.AddItem(p.ProjName, p.ProjID);
        if (index < 0 && p.ProjName == selected)
            index = at;
    }
    return SelectIn(combo, index);
}

// Work types are loaded once and kept. Only an empty cache is reloaded.
int CDBClass::FillWorkTypeCombo(IItemList& combo, int selectedId)
{
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    if (m_workTypes.isEmpty())
        LoadWorkTypes();
    int index = -1;
    for (const CWorkTypeEntry& w : std::as_const(m_workTypes)) {
        const int at = combo.AddItem(w.WorkType, w.WorkTypeID);
        if (index < 0 && w.WorkTypeID == selectedId)
            index = at;
    }
    return SelectIn(combo, index);
}

// m_orders can hold orders of other projects, so only those of projId are listed.
int CDBClass::FillOrderCombo(IItemList& combo, int projId, int selectedId)
{
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    EnsureOrdersOfProject(projId);
    int index = -1;
    for (const COrderEntry& o : std::as_const(m_orders)) {
        if (o.ProjID != projId)
            continue;
        const int at = combo.AddItem(o.OrderCode, o.OrderID);
        if (index < 0 && o.OrderID == selectedId)
            index = at;
    }
    return SelectIn(combo, index);
}

// Returns false, with the list untouched, when no task is cached for any project. A project
// without tasks of its own still returns true with an empty list.
bool CDBClass::FillTaskCombo(IItemList& combo, int& selected, int projId, bool select)
{
    EnsureTasksOfProject(projId);
    if (m_tasks.isEmpty() || !combo.IsValid())
        return false;
    combo.Clear();
    int wanted = -1;
    QString name;
    GetDefaultTaskOfProject(projId, wanted, name, false);
    CProfileStore profile;
    // The setting Admin/TaskWrite, 1 when absent, allows the remembered task. For project 12 the
    // key is "Task/12".
    if (profile.value(QStringLiteral("Admin/TaskWrite"), 1).toInt() == 1) {
        // The task last used for the project, when it still belongs to it.
        const int remembered = profile.value(QStringLiteral("Task/%1").arg(projId), -1).toInt();
        // The remembered task replaces the default only when it is positive, different from the
        // default and still a task of this project.
        if (remembered > 0 && remembered != wanted && IsTaskOfProject(remembered, projId))
            wanted = remembered;
    }
    // This stays -1 when the wanted task is not among the project's tasks. It is returned whether
    // or not the list's selection is set.
    selected = -1;
    for (const CTaskEntry& t : std::as_const(m_tasks)) {
        if (t.ProjID != projId)
            continue;
        const int at = combo.AddItem(t.Task, t.TaskID);
        if (t.TaskID == wanted && selected < 0)
            selected = at;
    }
    if (select)
        combo.SetCurrentIndex(selected);
    return true;
}

bool CDBClass::FillStatusList(QStringList& names)
{
    // The connection is opened first. Names are appended in StatusOrder, and the result says
    // whether the set opened.
    OpenConnection();
    CStatusSet set(m_connection.get());
    set.Recordset()->SetSort(QStringLiteral("[StatusOrder]"));
    return ForEachRow(*this, set, [&](CStatusSet& s) { names << s.m_StatusName; });
}

int CDBClass::FillStatusCombo(IItemList& combo, int statusType, int selectedId)
{
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    OpenConnection();
    CStatusSet set(m_connection.get());
    // Only statuses of the given type are listed, in StatusOrder.
    set.Recordset()->SetFilter(QStringLiteral("[StatusType]= ?"), {statusType});
    set.Recordset()->SetSort(QStringLiteral("[StatusOrder]"));
    int index = -1;
    ForEachRow(*this, set, [&](CStatusSet& s) {
        const int at = combo.AddItem(s.m_StatusName, s.m_StatusID);
        if (index < 0 && s.m_StatusID == selectedId)
            index = at;
    });
    return SelectIn(combo, index);
}

int CDBClass::FillCommentTypes(IItemList& combo, const QString& name, bool addAll)
{
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    // "All" has data 0, ahead of the types numbered from 1.
    if (addAll)
        combo.AddItem(QStringLiteral("All"), 0);
    const int commentSwitch = m_timeSheetView ? m_timeSheetView->CommentSwitch() : 0;
    CCommentTypeSet set(m_connection.get());
    int n = 0;
    int chosen = 0;
    const bool opened = ForEachRow(*this, set, [&](CCommentTypeSet& s) {
        ++n;
        // Each type's data is its position among the types, 1, 2, 3…, not an id from the table.
        const int at = combo.AddItem(s.m_CommentType, n);
        combo.SetItemData(at, n);
        const bool preselect =
            name.isEmpty() ? (commentSwitch == 0 && s.m_CommentType == QLatin1String("ToDo")) ||
                                 (commentSwitch == 1 && s.m_CommentType == QLatin1String("Info"))
                           : s.m_CommentType.compare(name, Qt::CaseInsensitive) == 0;
        if (preselect)
            chosen = n;
    });
    return opened ? chosen : -1;
}

// ---- Time-sheet reads ---------------------------------------------------------------------

bool CDBClass::ReadRowImage(const CRowImage& like, CRowImage& row, bool hold, QString* reason)
{
    const CSqlDialect& dialect = Dialect();
    // Values come back in the order of these columns, so the read result is matched to names by
    // position.
    const QStringList columns = like.Columns();
    QStringList quoted;
    for (const QString& column : columns)
        quoted << dialect.QuoteIdentifier(column);
    // A template with no columns still selects its key column, so the read only tells whether the
    // row exists.
    if (quoted.isEmpty())
        quoted << dialect.QuoteIdentifier(like.KeyColumn());
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(quoted.join(QStringLiteral(", ")), dialect.QuoteIdentifier(like.Table()),
                           dialect.QuoteIdentifier(like.KeyColumn()));
    // The lock clause holds the row until the surrounding transaction ends.
    if (hold)
        sql += dialect.RowLockClause(CSqlDialect::RowLock::ForUpdate);
    CQueryResult rows;
    CDbError error;
    if (!EnsureConnected() ||
        !CSqlExecutor::RunNative(*m_connection, sql, {like.Key()}, &rows, &error)) {
        if (reason)
            *reason = error.IsError() ? error.description : m_connection->LastOpenError();
        // A connection found lost is opened afresh by the next action.
        if (error.code == kE_FAIL && m_connection->TransactionDepth() == 0)
            m_connection->DropConnection();
        return false;
    }
    // A missing row gives an empty image and still returns true: false means the read failed, and
    // an empty image means the row is gone.
    row = rows.rows > 0 ? CRowImage(like.Table(), like.KeyColumn(), like.Key()) : CRowImage();
    for (int c = 0; rows.rows > 0 && c < columns.size(); ++c)
        row.Set(columns.at(c), rows.Value(0, c));
    return true;
}

bool CDBClass::ReadTimeSheetRow(int timesheetId, CTimeSheetEntry& row, bool& exists)
{
    // true means the read ran, and exists says whether the row is there. row is written only when
    // it is.
    CTimeSheetSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[TimesheetID] = ?"), {timesheetId});
    if (!OpenRecordSet(&set))
        return false;
    exists = !set.Recordset()->IsEOF();
    if (exists)
        row = set.Entry();
    CloseRecordSet(&set);
    return true;
}

bool CDBClass::ReadDayRows(int empId, const QDate& day, QList<CTimeSheetEntry>& rows)
{
    // The day's rows are appended to rows, which is not cleared first.
    CTimeSheetSet set(m_connection.get());
    set.Recordset()->SetFilter(DayFilterText(), DayFilterValues(empId, CDateTime(day)));
    if (!OpenRecordSet(&set))
        return false;
    for (; !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF(); set.MoveNext())
        rows << set.Entry();
    CloseRecordSet(&set, true);
    return true;
}

bool CDBClass::GetNextTimeId(const CDateTime& date, int empId, int& timeId)
{
    CTimeSheetSet set(m_connection.get());
    set.Recordset()->SetFilter(DayFilterText(), DayFilterValues(empId, date));
    // The rows are read in TimeID order, so the last one seen is the highest number.
    set.Recordset()->SetSort(QStringLiteral("TimeID"));
    int last = -1;
    QSet<int> taken;
    if (!ForEachRow(*this, set, [&](CTimeSheetSet& s) {
            last = s.m_TimeID;
            taken.insert(s.m_TimeID);
        }))
        return false;
    // With no rows, timeId keeps the value the caller passed in.
    if (last < 0)
        return true;
    // After the highest number there is, the lowest one free.
    if (last < std::numeric_limits<int>::max()) {
        // For TimeIDs 1, 2 and 5, the next one is 6.
        timeId = last + 1;
        return true;
    }
    // Only at the int maximum is the lowest free positive number searched for: {1, 2, INT_MAX}
    // gives 3.
    for (timeId = 1; taken.contains(timeId); ++timeId) {
    }
    return true;
}

bool CDBClass::GetTimeIdOfDay(int& timeId, int empId, const CDateTime& date)
{
    // 1 is the number for a day with no entries yet.
    timeId = 1;
    return GetNextTimeId(date, empId, timeId);
}

bool CDBClass::CheckTimeOverlap(const CDateTime& date, int empId, int a, int b, int timeId)
{
    // Only the times of the day's rows: the test runs on every edit.
    const auto rows = OpenRows(
        QStringLiteral("SELECT TimeID, WorkDate, StartTime, StopTime FROM tblTimeSheet WHERE ") +
            DayFilterText(),
        DayFilterValues(empId, date));
    bool clash = false;
    // A query that could not be opened gives no rows and so reports no clash.
    while (rows && !clash && rows->Next()) {
        // The entry being edited never clashes with itself.
        if (rows->IntAt(0) == timeId)
            continue;
        // The two times may come in either order: 600 and 540 test the span from 540 to 600.
        clash = CRowTimes::Read(rows->DateAt(1), rows->DateAt(2), rows->DateAt(3))
                    .Overlaps(qMin(a, b), qMax(a, b));
    }
    // Called only when every row was read without a clash.
    if (rows && !clash)
        RowsRead(*rows);
    return clash;
}

bool CDBClass::FindOverlappingEntry(CTimeSheetSet* set, const CDateTime& date, int empId, int a,
                                    int b, int& outStop, int timeId, int includeOwn)
{
    // Without a set from the caller, a local one is made and destroyed on return.
    std::unique_ptr<CTimeSheetSet> own;
    if (!set) {
        own = std::make_unique<CTimeSheetSet>(m_connection.get());
        set = own.get();
    }
    // The caller's set is closed before its filter is replaced, so a set already open is read
    // afresh.
    set->Close();
    set->Recordset()->SetFilter(DayFilterText(), DayFilterValues(empId, date));
    bool clash = false;
    ForEachRow(*this, *set, [&](CTimeSheetSet& s) {
        // The entry with timeId is skipped unless includeOwn is 1. After the first clash, the
        // remaining rows are passed over.
        if (clash || (s.m_TimeID == timeId && includeOwn != 1))
            return;
        const CRowTimes row = CRowTimes::Read(s.m_WorkDate, s.m_StartTime, s.m_StopTime);
        // A row without times lies nowhere on the day.
        if (!row.HasTimes())
            return;
        // Each row with times that is tested writes its stop here. After a clash it is the
        // clashing row's stop, otherwise the last tested row's stop.
        outStop = row.stop;
        // a and b go in as given, without the ordering CheckTimeOverlap applies.
        clash = row.Overlaps(a, b);
    });
    CloseRecordSet(set, true);
    return clash;
}

// ---- Companies, contacts, change requests ------------------------------------------------

bool CDBClass::GetCompanyById(int companyId, CCompanyDetailSet& company)
{
    // The caller's set is filtered, opened and closed. Only the presence of a row is returned.
    company.Recordset()->SetFilter(QStringLiteral("[CompanyID] = ?"), {companyId});
    if (!OpenRecordSet(&company))
        return false;
    const bool found = !company.Recordset()->IsEOF();
    CloseRecordSet(&company);
    return found;
}

int CDBClass::GetCompanyIdByName(const QString& name)
{
    CCompanyDetailSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[CompanyName]=?"), {name});
    int id = -1;
    // Several companies with the same name give the first row's id, and none gives -1.
    ForEachRow(*this, set, [&](CCompanyDetailSet& s) {
        if (id < 0)
            id = s.m_Company_ID;
    });
    return id;
}

bool CDBClass::GetCompanyNameById(int companyId, QString& name)
{
    CAddrCompanySet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[CompanyID]=?"), {companyId});
    if (!OpenTableWithQuery(&set, set.Recordset()->Filter(), QStringLiteral("[CompanyID]")))
        return false;
    const bool found = !set.Recordset()->IsEOF();
    // When nothing is found the name is cleared. A failed open leaves it as it was.
    name = found ? set.m_CompanyName : QString();
    CloseRecordSet(&set);
    return found;
}

bool CDBClass::GetProjectCompany(IItemList& combo, int& companyId, int projId)
{
    // Only a project id of 0 or more replaces the caller's company id with the project's.
    // Otherwise the caller's id picks the selection.
    if (projId >= 0) {
        CProjectSet project(m_connection.get());
        project.Recordset()->SetFilter(QStringLiteral("[ProjID]=?"), {projId});
        ForEachRow(*this, project, [&](CProjectSet& s) { companyId = s.m_CompanyID; });
    }
    if (!combo.IsValid())
        return false;
    combo.Clear();
    CCompanyDetailSet set(m_connection.get());
    set.Recordset()->SetSort(QStringLiteral("[CompanyName]"));
    QList<QPair<QString, int>> companies;
    // The list is filled even when the set failed to open, and it then stays empty. The result
    // reports the open.
    const bool ok = ForEachRow(*this, set, [&](CCompanyDetailSet& s) {
        companies.append({s.m_Company_Name, s.m_Company_ID});
    });
    int index = -1;
    // The database's order is replaced by the desktop's order before the names are added.
    for (const auto& [name, id] : SortedAsTheDesktop(companies)) {
        const int at = combo.AddItem(name, id);
        if (index < 0 && id == companyId)
            index = at;
    }
    // Set directly rather than through SelectIn, since the result here is the open's success, not
    // the index.
    combo.SetCurrentIndex(index);
    return ok;
}

int CDBClass::FillCompanyContacts(IItemList& combo, int companyId, const QString& selected)
{
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    CAddrPersonListSet set(m_connection.get());
    // A company id below zero lists every contact.
    if (companyId >= 0)
        set.Recordset()->SetFilter(QStringLiteral("[CompanyID]=?"), {companyId});
    int index = -1;
    ForEachRow(*this, set, [&](CAddrPersonListSet& s) {
        // The first and last names are joined with a space. A contact without a first name shows
        // its full name instead.
        const QString name = s.m_FirstName.isEmpty()
                                 ? s.m_FullName
                                 : s.m_FirstName + QLatin1Char(' ') + s.m_LastName;
        const int at = combo.AddItem(name, s.m_PersonID);
        if (index < 0 && name.compare(selected, Qt::CaseInsensitive) == 0)
            index = at;
    });
    return SelectIn(combo, index);
}

bool CDBClass::GetSetupCompany(QString& name)
{
    CCompanySet set(m_connection.get());
    bool found = false;
    // The first row's name is kept, and found is true when any row exists.
    ForEachRow(*this, set, [&](CCompanySet& s) {
        if (!found)
            name = s.m_CompanyName;
        found = true;
    });
    return found;
}

int CDBClass::FillBusinessTypeCombo(IItemList& combo, int selectedId)
{
    if (!combo.IsValid())
        return -1;
    combo.Clear();
    CBusTypeSet set(m_connection.get());
    set.Recordset()->SetSort(QStringLiteral("[BusinessType]"));
    QList<QPair<QString, int>> types;
    // After a failed open the list stays cleared, and a message is shown.
    if (!ForEachRow(*this, set, [&](CBusTypeSet& s) {
            types.append({s.m_BusinessType, s.m_BusinessTypeID});
        })) {
        ShowMessageBox(QStringLiteral("Unable to open Business Types lookup table"),
                       kMbOk | kMbIconError);
        return -1;
    }
    int index = -1;
    // Names are in the desktop's order. The selected item is the first one whose id matches.
    for (const auto& [name, id] : SortedAsTheDesktop(types)) {
        const int at = combo.AddItem(name, id);
        if (index < 0 && id == selectedId)
            index = at;
    }
    return SelectIn(combo, index);
}

bool CDBClass::FillBusinessTypeList(IItemList& list, const QList<int>& ids, QList<int>& indexes)
{
    if (!list.IsValid())
        return false;
    list.Clear();
    CBusTypeSet set(m_connection.get());
    set.Recordset()->SetSort(QStringLiteral("[BusinessType]"));
    QList<QPair<QString, int>> types;
    if (!ForEachRow(*this, set, [&](CBusTypeSet& s) {
            types.append({s.m_BusinessType, s.m_BusinessTypeID});
        })) {
        ShowMessageBox(QStringLiteral("Unable to open Business Types lookup table"),
                       kMbOk | kMbIconError);
        return false;
    }
    // Every listed type whose id is in ids has its index appended to indexes, which is not cleared
    // first.
    for (const auto& [name, id] : SortedAsTheDesktop(types)) {
        const int at = list.AddItem(name, id);
        if (ids.contains(id))
            indexes << at;
    }
    return true;
}

bool CDBClass::GetCompanyBusinessTypes(int companyId, QStringList& ids)
{
    QList<int> counts;
    // The ids come back as strings appended to ids. The counts list is only there for the call.
    return AddStrings(
        QStringLiteral(
            "SELECT BusinessTypeID from qselAddrCompanyBusinessTypes WHERE companyID= ?"),
        ids, false, counts, {companyId});
}

bool CDBClass::FillChgReqActions(int chgReqId, QStringList& comments)
{
    CChgRqstActionSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[ChgReqID] =?"), {chgReqId});
    // The comments are appended in the order the set returns them.
    if (!ForEachRow(*this, set, [&](CChgRqstActionSet& s) { comments << s.m_Comment; })) {
        ShowMessageBox(QStringLiteral("Unable to open Change Request Action table"),
                       kMbOk | kMbIconError);
        return false;
    }
    return true;
}

bool CDBClass::FillChgReqTeam(int chgReqId, QString& text)
{
    CChgrqstTeamSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[ChgReqID] =?"), {chgReqId});
    QList<int> members;
    // The member ids are gathered and the set is closed before any name is looked up.
    if (!ForEachRow(*this, set, [&](CChgrqstTeamSet& s) { members << s.m_EmpID; }))
        return false;
    // Names are appended to text with ", " between them, also after text the caller already put
    // there.
    for (int empId : std::as_const(members)) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += GetEmpFullName(empId);
    }
    return true;
}

bool CDBClass::AddChgReqAction(int chgReqId, const QString& comment, int empId)
{
    // The request held while its action is written: a delete of it under
    // way ends first, and then there is nothing to write the action to.
    CQueryResult request;
    if (!CSqlExecutor::Run(*m_connection,
                           QStringLiteral("SELECT ChgReqID FROM tblChgReq WHERE ChgReqID = ?") +
                               Dialect().RowLockClause(CSqlDialect::RowLock::ForKeyShare),
                           {chgReqId}, &request, nullptr)) {
        ShowMessageBox(QStringLiteral("Error updating action for change request %1").arg(chgReqId),
                       kMbOk | kMbIconError);
        return false;
    }
    // An empty read, as opposed to a failed one, means the request has been deleted.
    if (request.rows == 0) {
        ShowMessageBox(QStringLiteral("Change request %1 does not exist anymore - another user may "
                                      "have deleted it")
                           .arg(chgReqId),
                       kMbOk | kMbIconWarning);
        return false;
    }
    CChgRqstActionSet set(m_connection.get());
    // Every field and its status are cleared first, so the new row carries only the values set
    // below.
    set.ClearFields();
    set.ClearStatus();
    set.m_ChgReqID = chgReqId;
    set.m_EmpID = empId;
    set.m_DateAssigned = CDateTime::CurrentDateTime();
    // A null status here writes no value for this column.
    set.Descriptor(6).status = adFldNull; // DateComplete stays empty
    set.m_Comment = comment;
    set.m_StatusID = 6;
    // The result of the insert is the result of the call.
    return set.Recordset()->CheckAddNew();
}
