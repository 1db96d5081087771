// The facade's caches: loaders, first-match lookups and the day cache.
#include "data/DBClass.h"

#include "data/BindingSet.h"
#include "data/RowCursor.h"
#include "data/records/EmployeeSet.h"
#include "data/records/ProjStateSet.h"
#include "data/records/TimeSheetSet.h"
#include "platform/TextOrder.h"

#include <algorithm>

namespace {

bool Flag(const CRowCursor& rows, int column)
{
    return rows.IntAt(column) != 0;
}

} // namespace

// OpenRows returns null when no connection can be made. It also returns null when the statement
// cannot be opened, and in that case the executor's error goes to ReportError first.
std::unique_ptr<CRowCursor> CDBClass::OpenRows(const QString& sql, const QVariantList& params)
{
    if (!EnsureConnected())
        return nullptr;
    CDbError error;
    auto rows = CSqlExecutor::OpenCursor(*m_connection, sql, params, &error);
    if (!rows)
        ReportError(error);
    return rows;
}

// RowsRead is checked after a Next loop ends, because the loop alone cannot tell the end of the
// rows from a failed fetch. A fetch failure is passed to ReportError, and its result is returned.
bool CDBClass::RowsRead(const CRowCursor& rows)
{
    return rows.Failed() ? ReportError(rows.Error()) : true;
}

bool CDBClass::LoadProjects(QList<CProjectEntry>& list, int empId)
{
    if (!list.isEmpty() && empId > 0 && list.first().EmpID == empId)
        return true;
    const auto rows =
        empId >= 0
            ? OpenRows(
                  QStringLiteral("SELECT ProjName, ProjID, ProjColour FROM qselProjTeamAndProject "
                                 "WHERE EmpID = ? ORDER BY ProjName"),
                  {empId})
            : OpenRows(QStringLiteral(
                           "SELECT ProjName, ProjID, ProjColour FROM tblProject ORDER BY ProjName"),
                       {});
    if (!rows)
        return false;
    QList<CProjectEntry> loaded;
    // LoadProjects fills a new list and assigns it to the caller's list only after every row is
    // read and sorted, so a failed read leaves the old list as it was. The early return reuses a
    // list whose first entry already carries this employee. A negative empId reads every project
    // in tblProject, and each entry then carries that negative EmpID. Because the reuse check
    // needs empId > 0, a list for 0 or below is always read again.
    loaded.reserve(list.size()); // a list read again is about as long
    while (rows->Next()) {
        CProjectEntry e;
        e.ProjName = rows->TextAt(0);
        e.ProjID = rows->IntAt(1);
        e.EmpID = empId;
        e.ProjColour = rows->IntAt(2);
        loaded << e;
    }
    if (!RowsRead(*rows))
        return false;
    // Shown as the desktop sorts names, which neither back end's order is.
    TextOrder::Sort(loaded, [](const CProjectEntry& p) { return p.ProjName; });
    list = loaded;
    return true;
}

bool CDBClass::ReloadProjects(int empId)
{
    // The reload reads into a local list, so m_projects is replaced only on success and keeps its
    // old entries if the read fails.
    QList<CProjectEntry> read;
    if (!LoadProjects(read, empId))
        return false;
    m_projects = std::move(read);
    return true;
}

bool CDBClass::LoadWorkTypes()
{
    const auto rows = OpenRows(
        QStringLiteral(
            "SELECT WorkTypeID, WorkType, WorkColour FROM tlkpWorkType ORDER BY WorkTypeID"),
        {});
    if (!rows)
        return false;
    // What was read before stays until the list is read whole.
    QList<CWorkTypeEntry> read;
    while (rows->Next())
        read << CWorkTypeEntry{rows->TextAt(1), rows->IntAt(0), rows->IntAt(2)};
    if (!RowsRead(*rows))
        return false;
    m_workTypes = std::move(read);
    return true;
}

bool CDBClass::ReadOrders(const QString& clause, const QVariantList& values,
                          QList<COrderEntry>& out)
{
    // The clause is pasted between FROM and ORDER BY, so it must be empty or a WHERE part whose
    // placeholders match values. The rows are appended to out, which is not cleared, so callers
    // either clear it first or pass a fresh list.
    const auto rows =
        OpenRows(QStringLiteral("SELECT orderID, OrderCode, isdefault, orderHourRate, projID, "
                                "IsDone FROM tblProjectOrderBook %1 ORDER BY OrderID")
                     .arg(clause),
                 values);
    if (!rows)
        return false;
    while (rows->Next())
        out << COrderEntry{rows->TextAt(1), rows->IntAt(0), rows->DoubleAt(3),
                           rows->IntAt(4),  Flag(*rows, 2), Flag(*rows, 5)};
    return RowsRead(*rows);
}

bool CDBClass::LoadOrders()
{
    // Loading everything replaces any per-project state: m_orderProjects is emptied and the scope
    // becomes All.
    m_orders.clear();
    m_orderProjects.clear();
    m_orderScope = OrderScope::All;
    return ReadOrders(QString(), {}, m_orders);
}

bool CDBClass::LoadOrdersOfProjects(const QList<int>& projIds)
{
    m_orders.clear();
    m_orderProjects.clear();
    m_orderScope = OrderScope::Projects;
    QStringList marks;
    QVariantList values;
    // Duplicate ids are dropped so each project is marked once. For example, {3, 3, 7} gives
    // "WHERE ProjID IN (?,?)" with the values 3 and 7.
    for (int id : projIds) {
        if (m_orderProjects.contains(id))
            continue;
        m_orderProjects.insert(id);
        marks << QStringLiteral("?");
        values << id;
    }
    // An empty id list reads nothing and still succeeds, leaving the scope at Projects with no
    // projects marked.
    if (marks.isEmpty() ||
        ReadOrders(QStringLiteral("WHERE ProjID IN (%1)").arg(marks.join(QLatin1Char(','))), values,
                   m_orders))
        return true;
    // Half a list would pass for all of the projects' orders.
    m_orders.clear();
    m_orderScope = OrderScope::None;
    m_orderProjects.clear();
    return false;
}

// The result is true only when a read happened in this call. Outside the Projects scope that means
// the list was empty and a full load worked; an already marked project or a failed read gives
// false. GetOrderCodeAndRate depends on this to avoid reading the same orders twice.
bool CDBClass::EnsureOrdersOfProject(int projId)
{
    if (m_orderScope != OrderScope::Projects)
        return m_orders.isEmpty() && LoadOrders();
    if (m_orderProjects.contains(projId))
        return false;
    QList<COrderEntry> more;
    if (!ReadOrders(QStringLiteral("WHERE ProjID = ?"), {projId}, more))
        return false;
    // The project is marked only after its rows are read whole, so a failed read is tried again on
    // the next call.
    m_orderProjects.insert(projId);
    m_orders << more;
    return true;
}

void CDBClass::ReadOrdersOfOrder(int orderId)
{
    bool found = false;
    int projId = -1;
    if (auto rows = OpenRows(
            QStringLiteral("SELECT ProjID FROM tblProjectOrderBook WHERE OrderID = ?"), {orderId});
        rows && rows->Next()) {
        found = true;
        projId = rows->IntAt(0);
    }
    // An order that is gone, or one newer than its project's list: all are read.
    if (!found || m_orderProjects.contains(projId))
        LoadOrders();
    else
        EnsureOrdersOfProject(projId);
}

bool CDBClass::ReadTasks(const QString& clause, const QVariantList& values, QList<CTaskEntry>& out)
{
    QString sql = QStringLiteral(
        "SELECT taskID, task, taskOrder, isdefault, state, orderID,DefaultWorkTypeID,projid, "
        "comment FROM qselProjectTask");
    // The clause follows the fixed SELECT. "ORDER BY TaskID" is added only when the clause has no
    // ORDER BY of its own, in any case. For example, "WHERE ProjID = ?" becomes "... FROM
    // qselProjectTask WHERE ProjID = ? ORDER BY TaskID".
    if (!clause.isEmpty())
        sql += QLatin1Char(' ') + clause;
    if (!clause.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
        sql += QStringLiteral(" ORDER BY TaskID");
    const auto rows = OpenRows(sql, values);
    if (!rows)
        return false;
    while (rows->Next()) {
        CTaskEntry t;
        t.TaskID = rows->IntAt(0);
        t.Task = rows->TextAt(1);
        t.TaskOrder = rows->TextAt(2);
        t.IsDefault = Flag(*rows, 3);
        t.State = rows->IntAt(4);
        t.OrderID = rows->IntAt(5, -1);
        t.DefaultWorkTypeID = rows->IntAt(6, -1);
        t.ProjID = rows->IntAt(7);
        t.Comment = rows->TextAt(8);
        out << t;
    }
    return RowsRead(*rows);
}

bool CDBClass::LoadTasks(const QString& clause)
{
    m_tasks.clear();
    m_taskProjects.clear();
    // A non-empty clause marks the list as Clause, so later lookups treat it as a whole read and
    // do not read single projects into it. On failure the scope is None, so the next lookup starts
    // again.
    m_taskScope = clause.isEmpty() ? TaskScope::All : TaskScope::Clause;
    if (ReadTasks(clause, {}, m_tasks))
        return true;
    m_taskScope = TaskScope::None;
    return false;
}

bool CDBClass::LoadTasksOfProjects(const QList<int>& projIds)
{
    m_tasks.clear();
    m_taskProjects.clear();
    m_taskScope = TaskScope::Projects;
    // An empty id list is a complete, empty Projects cache; later misses then read single projects
    // through EnsureTasksOfProject.
    if (projIds.isEmpty())
        return true;
    QStringList marks;
    QVariantList values;
    for (int id : projIds) {
        if (m_taskProjects.contains(id))
            continue;
        m_taskProjects.insert(id);
        marks << QStringLiteral("?");
        values << id;
    }
    if (ReadTasks(QStringLiteral("WHERE ProjID IN (%1)").arg(marks.join(QLatin1Char(','))), values,
                  m_tasks))
        return true;
    // After a failed read, m_tasks may hold rows appended before the failure, but the None scope
    // makes the next lookup clear them.
    m_taskScope = TaskScope::None;
    m_taskProjects.clear();
    return false;
}

void CDBClass::ForgetTasks()
{
    m_tasks.clear();
    m_taskProjects.clear();
    m_taskScope = TaskScope::None;
}

void CDBClass::EnsureTasksOfProject(int projId)
{
    // In the All and Clause scopes the list is treated as whole and is never extended per project.
    // Only None and Projects go on to read the one project.
    switch (m_taskScope) {
    case TaskScope::All:
    case TaskScope::Clause:
        // An empty list is read again: tasks may have been added since.
        if (m_tasks.isEmpty())
            LoadTasks();
        return;
    case TaskScope::None:
        // Nothing read yet: this project's tasks, not the whole company's.
        m_tasks.clear();
        m_taskProjects.clear();
        m_taskScope = TaskScope::Projects;
        break;
    case TaskScope::Projects:
        break;
    }
    if (m_taskProjects.contains(projId))
        return;
    QList<CTaskEntry> more;
    // A failed read leaves the project unmarked, so the next call for it tries again.
    if (!ReadTasks(QStringLiteral("WHERE ProjID = ?"), {projId}, more))
        return;
    m_taskProjects.insert(projId);
    m_tasks << more;
}

void CDBClass::EnsureAllTasks()
{
    // A list of single projects is never taken as all tasks, so here it is replaced by a full
    // read.
    if (m_taskScope == TaskScope::None || m_taskScope == TaskScope::Projects || m_tasks.isEmpty())
        LoadTasks();
}

bool CDBClass::LoadWorkData(bool withOrders, bool withTasks, const QString& taskClause)
{
    // One statement after another: work types, then orders and tasks.
    bool ok = LoadWorkTypes();
    // The loader is placed on the left of && so it runs even when an earlier load failed. The
    // result is false if any of the requested loads failed.
    if (withOrders)
        ok = LoadOrders() && ok;
    if (withTasks)
        ok = LoadTasks(taskClause) && ok;
    return ok;
}

bool CDBClass::LoadTaskOrdersForEmp(int empId)
{
    // The stored procedure is called only for the Postgres provider; every other provider gets
    // false and the order cache is left alone.
    if (GetProviderKind() != kProviderPostgres)
        return false;
    const auto rows = OpenRows(
        Dialect().ProcedureCall(QStringLiteral("sp_projectTaskOrdersGetByEmpID"), 1), {empId});
    if (!rows)
        return false;
    QList<COrderEntry> orders;
    while (rows->Next())
        orders << COrderEntry{rows->TextAt(0), rows->IntAt(1), rows->DoubleAt(3),
                              rows->IntAt(4),  Flag(*rows, 2), Flag(*rows, 5)};
    if (!RowsRead(*rows))
        return false;
    m_orders = orders;
    m_orderProjects.clear();
    m_orderScope = OrderScope::All;
    return true;
}

bool CDBClass::LoadProjectStates()
{
    // The states are cleared before the set is opened, so a failed open leaves m_projectStates
    // empty.
    m_projectStates.clear();
    CProjStateSet set(m_connection.get());
    set.Recordset()->SetCursorMode(CursorMode::ForwardOnly);
    if (!OpenRecordSet(&set))
        return false;
    while (!set.Recordset()->IsBOF() && !set.Recordset()->IsEOF()) {
        m_projectStates << CProjectStateEntry{set.m_PS_ID, set.m_StateName};
        set.MoveNext();
    }
    CloseRecordSet(&set);
    return true;
}

bool CDBClass::LoadEmployees()
{
    CEmployeeSet set(m_connection.get());
    set.Recordset()->SetSort(QStringLiteral("EmpFullName"));
    set.Recordset()->SetCursorMode(CursorMode::ForwardOnly);
    // A map that cannot be read again is kept: every window finds the
    // signed-on employee in it while the database cannot be reached.
    if (!OpenRecordSet(&set))
        return false;
    QList<CEmployeeEntry> read;
    while (!set.Recordset()->IsBOF() && !set.Recordset()->IsEOF()) {
        CEmployeeEntry e;
        e.EmpFullName = set.m_EmpFullName;
        e.EmpID = set.m_EmpID;
        e.SecLevel = set.m_SecLevel;
        e.HourRateFactor = set.m_HourRateFactor;
        e.NTUserName = set.m_NTUserName;
        e.Email = set.m_Email;
        e.IsCurrent = set.m_IsCurrent;
        // When the field tested by IsNull is null, DeptID becomes 1 instead of the set's member.
        e.DeptID = set.IsNull(23) ? 1 : set.m_DeptID;
        e.EmpRef = set.m_EmpRef;
        read << e;
        set.MoveNext();
    }
    // The loop stops at EOF whether or not a fetch failed, so the recordset's error code decides
    // whether the read was whole. Only a whole read replaces m_employees.
    const bool whole = set.Recordset()->ErrorCode() == kS_OK;
    CloseRecordSet(&set);
    if (!whole)
        return false;
    m_employees = std::move(read);
    // Kept in the order the desktop sorts names in, as the lists show them.
    TextOrder::Sort(m_employees, [](const CEmployeeEntry& e) { return e.EmpFullName; });
    return true;
}

// ---- Employees --------------------------------------------------------------------

int CDBClass::GetEmpIdByName(const QString& name)
{
    // An empty name looks up m_currentUser, which LoadCurrentUser fills. The result is -1 when
    // neither pass finds the name or the reload fails.
    const QString wanted = name.isEmpty() ? m_currentUser : name;
    for (int pass = 0; pass < 2; ++pass) {
        for (const CEmployeeEntry& e : std::as_const(m_employees))
            if (e.EmpFullName == wanted)
                return e.EmpID;
        // Only a miss reads the table again, and only once.
        if (pass == 0 && !LoadEmployees())
            break;
    }
    return -1;
}

int CDBClass::FindEmpIdByName(const QString& loginName)
{
    // An empty login name falls back to the host's login name when there is a host. If the name is
    // still empty, nothing matches and the result is -1. The cache is never reloaded here.
    const QString wanted = loginName.isEmpty() && m_host ? m_host->LoginName() : loginName;
    // Login names compare ignoring case, as the desktop treats them.
    for (const CEmployeeEntry& e : std::as_const(m_employees))
        if (!wanted.isEmpty() && e.NTUserName.compare(wanted, Qt::CaseInsensitive) == 0)
            return e.EmpID;
    return -1;
}

bool CDBClass::GetEmpDeptIdByName(const QString& loginName, int& deptId)
{
    // The first employee whose login matches, ignoring case, gives the department. On a miss,
    // deptId is left untouched.
    for (const CEmployeeEntry& e : std::as_const(m_employees)) {
        if (e.NTUserName.compare(loginName, Qt::CaseInsensitive) == 0) {
            deptId = e.DeptID;
            return true;
        }
    }
    return false;
}

bool CDBClass::GetEmpDeptId(int empId, int& deptId)
{
    for (const CEmployeeEntry& e : std::as_const(m_employees)) {
        if (e.EmpID == empId) {
            deptId = e.DeptID;
            return true;
        }
    }
    deptId = -1;
    return false;
}

bool CDBClass::GetEmpNameById(int empId, QString& name)
{
    for (const CEmployeeEntry& e : std::as_const(m_employees)) {
        if (e.EmpID == empId) {
            name = e.EmpFullName;
            return true;
        }
    }
    name.clear();
    return false;
}

bool CDBClass::GetEmpRateFactor(int empId, double& factor)
{
    // The employee table is read only when the cache is empty. A miss sets the factor to 1.0 and
    // returns false.
    if (m_employees.isEmpty())
        LoadEmployees();
    for (const CEmployeeEntry& e : std::as_const(m_employees)) {
        if (e.EmpID == empId) {
            factor = e.HourRateFactor;
            return true;
        }
    }
    factor = 1.0;
    return false;
}

int CDBClass::CountActiveEmployees()
{
    // Only the cached employees are counted; an empty cache gives 0 without a read.
    return static_cast<int>(std::count_if(m_employees.cbegin(), m_employees.cend(),
                                          [](const CEmployeeEntry& e) { return e.IsCurrent; }));
}

void CDBClass::ClearEmployeeMap()
{
    m_employees.clear();
}

bool CDBClass::LoadCurrentUser()
{
    // Without a host the current user becomes empty and the result is false. GetEmpIdByName then
    // looks up the empty name.
    m_currentUser = m_host ? m_host->ApplicationUserName() : QString();
    return !m_currentUser.isEmpty();
}

// ---- Work types, orders, tasks ------------------------------------------------------

bool CDBClass::GetWorkTypeIdByName(const QString& name, int& id)
{
    // The match ignores case, and the first match wins. The list is not reloaded on a miss, and id
    // becomes -1.
    for (const CWorkTypeEntry& w : std::as_const(m_workTypes)) {
        if (w.WorkType.compare(name, Qt::CaseInsensitive) == 0) {
            id = w.WorkTypeID;
            return true;
        }
    }
    id = -1;
    return false;
}

QString CDBClass::GetWorkTypeName(int workTypeId)
{
    // This reads work types only when none are cached. GetWorkTypeNameReload below also reads
    // again on a miss.
    if (m_workTypes.isEmpty())
        LoadWorkTypes();
    for (const CWorkTypeEntry& w : std::as_const(m_workTypes))
        if (w.WorkTypeID == workTypeId)
            return w.WorkType;
    return QString();
}

QString CDBClass::GetWorkTypeNameReload(int workTypeId)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (const CWorkTypeEntry& w : std::as_const(m_workTypes))
            if (w.WorkTypeID == workTypeId)
                return w.WorkType;
        // A miss on the first pass reloads the list once and searches again. A failed reload ends
        // the search with an empty name.
        if (pass == 0 && !LoadWorkTypes())
            break;
    }
    return QString();
}

bool CDBClass::GetTaskWorkType(int projId, int taskId, QString& name, int& workTypeId)
{
    // The task must match both the task id and the project. Its DefaultWorkTypeID comes from
    // ReadTasks, and an id with no known name falls back to the first work type listed, which is
    // the lowest WorkTypeID because of the loader's ORDER BY.
    EnsureTasksOfProject(projId);
    for (const CTaskEntry& t : std::as_const(m_tasks)) {
        if (t.TaskID != taskId || t.ProjID != projId)
            continue;
        workTypeId = t.DefaultWorkTypeID;
        name = GetWorkTypeName(workTypeId);
        if (name.isEmpty() && !m_workTypes.isEmpty()) {
            // No work type of its own: the first of the list.
            workTypeId = m_workTypes.first().WorkTypeID;
            name = m_workTypes.first().WorkType;
        }
        return true;
    }
    return false;
}

QString CDBClass::GetOrderCode(int orderId)
{
    // In the Projects scope an empty list is not replaced by a full read, because the miss path
    // below reads just this order's project.
    if (m_orderScope != OrderScope::Projects && m_orders.isEmpty())
        LoadOrders();
    for (int pass = 0; pass < 2; ++pass) {
        for (const COrderEntry& o : std::as_const(m_orders))
            if (o.OrderID == orderId)
                return o.OrderCode;
        // Only some projects' orders are read: the order's are read on a miss.
        if (pass > 0 || m_orderScope != OrderScope::Projects)
            break;
        // ReadOrdersOfOrder either adds the order's project or reads everything, and then the
        // second pass searches again.
        ReadOrdersOfOrder(orderId);
    }
    return QString();
}

bool CDBClass::GetOrderCodeForProject(int orderId, int projId, QString& code, bool skipDone)
{
    EnsureOrdersOfProject(projId);
    for (const COrderEntry& o : std::as_const(m_orders)) {
        // With skipDone set, a matching order that is done counts as a miss.
        if (o.OrderID == orderId && o.ProjID == projId && !(skipDone && o.IsDone)) {
            code = o.OrderCode;
            return true;
        }
    }
    return false;
}

bool CDBClass::GetOrderCodeAndRate(int projId, int orderId, double& rate, QString& code)
{
    const bool loaded = EnsureOrdersOfProject(projId);
    for (const COrderEntry& o : std::as_const(m_orders)) {
        if (o.OrderID == orderId && o.ProjID == projId) {
            rate = o.OrderHourRate;
            code = o.OrderCode;
            return true;
        }
    }
    // A miss leaves rate at 0 and returns false even after a reread, so the caller must ask again
    // to see a new order. For example, if project 5 was already marked and order 12 was added
    // since, its rows are dropped and read again, and the next call finds 12.
    rate = 0;
    // The order may be new since the cache was filled; a list just read, or
    // no order at all, needs no second read.
    if (loaded || orderId <= 0)
        return false;
    if (m_orderScope != OrderScope::Projects) {
        LoadOrders();
        return false;
    }
    // The project's orders are read again.
    m_orders.removeIf([projId](const COrderEntry& o) { return o.ProjID == projId; });
    m_orderProjects.remove(projId);
    EnsureOrdersOfProject(projId);
    return false;
}

int CDBClass::GetOrderIdByCode(const QString& code, int projId)
{
    // The code match ignores case and must be within the given project; the result is -1 on a
    // miss.
    EnsureOrdersOfProject(projId);
    for (const COrderEntry& o : std::as_const(m_orders))
        if (o.ProjID == projId && o.OrderCode.compare(code, Qt::CaseInsensitive) == 0)
            return o.OrderID;
    return -1;
}

bool CDBClass::GetDefaultOrderOfProject(int projId, QString& code, int& orderId, double& rate)
{
    // The first order marked default wins. Otherwise the first order that is not done is used, and
    // the outputs are left untouched when neither exists.
    EnsureOrdersOfProject(projId);
    const COrderEntry* found = nullptr;
    for (const COrderEntry& o : std::as_const(m_orders))
        if (o.ProjID == projId && o.IsDefault) {
            found = &o;
            break;
        }
    if (!found)
        for (const COrderEntry& o : std::as_const(m_orders))
            if (o.ProjID == projId && !o.IsDone) {
                found = &o;
                break;
            }
    if (!found)
        return false;
    code = found->OrderCode;
    orderId = found->OrderID;
    rate = found->OrderHourRate;
    return true;
}

bool CDBClass::GetProjectOrder(int projId, QString& code, int& orderId, double& rate)
{
    if (GetDefaultOrderOfProject(projId, code, orderId, rate))
        return true;
    // The fallback takes the project's first order even if it is done. Orders are read in OrderID
    // order, so this is the lowest id.
    for (const COrderEntry& o : std::as_const(m_orders)) {
        if (o.ProjID == projId) {
            code = o.OrderCode;
            orderId = o.OrderID;
            rate = o.OrderHourRate;
            return true;
        }
    }
    return false;
}

QString CDBClass::GetTaskName(int taskId)
{
    if (m_taskScope == TaskScope::None || m_tasks.isEmpty())
        LoadTasks();
    for (int pass = 0; pass < 2; ++pass) {
        for (const CTaskEntry& t : std::as_const(m_tasks))
            if (t.TaskID == taskId)
                return t.Task;
        // Only some projects' tasks are read: the rest are read on a miss.
        if (pass > 0 || m_taskScope != TaskScope::Projects)
            break;
        EnsureAllTasks();
    }
    return QString();
}

QString CDBClass::GetTaskNameForProject(int taskId, int projId)
{
    EnsureTasksOfProject(projId);
    for (const CTaskEntry& t : std::as_const(m_tasks))
        if (t.TaskID == taskId && t.ProjID == projId)
            return t.Task;
    return QString();
}

bool CDBClass::IsTaskOfProject(int taskId, int projId)
{
    EnsureTasksOfProject(projId);
    return std::any_of(m_tasks.cbegin(), m_tasks.cend(), [&](const CTaskEntry& t) {
        return t.TaskID == taskId && t.ProjID == projId;
    });
}

int CDBClass::GetTaskIdByName(const QString& name)
{
    // The first of every task with the name, whichever project it is of.
    EnsureAllTasks();
    for (const CTaskEntry& t : std::as_const(m_tasks))
        if (t.Task == name)
            return t.TaskID;
    return -1;
}

int CDBClass::GetTaskIdFromName(const QString& name, int projId)
{
    EnsureTasksOfProject(projId);
    for (const CTaskEntry& t : std::as_const(m_tasks))
        if (t.ProjID == projId && t.Task == name)
            return t.TaskID;
    return -1;
}

void CDBClass::GetDefaultTaskOfProject(int projId, int& taskId, QString& taskName, bool any)
{
    EnsureTasksOfProject(projId);
    // The first task marked default wins; else the last that qualifies.
    for (const CTaskEntry& t : std::as_const(m_tasks)) {
        if (t.ProjID != projId || !(any || t.IsDefault || t.State == 2))
            continue;
        taskId = t.TaskID;
        taskName = t.Task;
        if (t.IsDefault)
            break;
    }
}

// ---- Projects and states --------------------------------------------------------------

const CProjectEntry* CDBClass::FindProjectInCache(int projId)
{
    // The pointer refers into m_projects and stops being valid when ReloadProjects or anything
    // else replaces or changes that list.
    for (const CProjectEntry& p : std::as_const(m_projects))
        if (p.ProjID == projId)
            return &p;
    return nullptr;
}

bool CDBClass::GetProjectNameFromList(QString& name, const QList<CProjectEntry>& list, int projId,
                                      int empId)
{
    // An empId of -1 searches the cached m_projects. An empId of -2 reads every project again into
    // a local list, and the reuse check in LoadProjects never applies because it needs empId > 0.
    // Any other value searches the list passed in.
    const QList<CProjectEntry>* source = &list;
    QList<CProjectEntry> all;
    if (empId == -1) {
        source = &m_projects;
    } else if (empId == -2) {
        if (!LoadProjects(all, -2))
            return false;
        source = &all;
    }
    for (const CProjectEntry& p : *source) {
        if (p.ProjID == projId) {
            name = p.ProjName;
            return true;
        }
    }
    return false;
}

QString CDBClass::GetProjectName(int projId)
{
    if (const CProjectEntry* p = FindProjectInCache(projId))
        return p->ProjName;
    // A project missing from the cache is looked up with GetProjNameById.
    return GetProjNameById(projId);
}

bool CDBClass::GetProjectCacheValue(int projId, int& value)
{
    // CompanyID is never set by LoadProjects, so a value stored by SetProjectCacheValue does not
    // survive ReloadProjects.
    for (const CProjectEntry& p : std::as_const(m_projects)) {
        if (p.ProjID == projId) {
            value = p.CompanyID;
            return true;
        }
    }
    return false;
}

bool CDBClass::SetProjectCacheValue(int projId, int value)
{
    for (CProjectEntry& p : m_projects) {
        if (p.ProjID == projId) {
            p.CompanyID = value;
            return true;
        }
    }
    return false;
}

bool CDBClass::GetProjectStateName(int psId, QString& name)
{
    for (const CProjectStateEntry& s : std::as_const(m_projectStates)) {
        if (s.PS_ID == psId) {
            name = s.StateName;
            return true;
        }
    }
    return false;
}

bool CDBClass::LookupProjectStateName(int psId, QString& name)
{
    if (GetProjectStateName(psId, name))
        return true;
    // A miss reloads all states once and searches again. A failed load gives false and leaves the
    // state list empty.
    if (LoadProjectStates() && GetProjectStateName(psId, name))
        return true;
    return false;
}

// ---- The day cache -------------------------------------------------------------------------

QString CDBClass::DayFilterText()
{
    // The text stays the same for every day and employee, and only the bound values change. It has
    // three placeholders: the employee, then the start and end of the day's range.
    return QStringLiteral("[EmpID] = ? AND [WorkDate] >= ? AND [WorkDate] < ?");
}

QVariantList CDBClass::DayFilterValues(int empId, const CDateTime& date)
{
    // The employee fills the first placeholder, and the values from DayRange follow for the date
    // bounds.
    return QVariantList{empId} + CSqlDialect::DayRange(date.Date());
}

QString CDBClass::EntryFilterText()
{
    return DayFilterText() + QStringLiteral(" AND [TimeID] = ?");
}

QVariantList CDBClass::EntryFilterValues(int empId, const CDateTime& date, int timeId)
{
    // The time id is appended last to fill the extra [TimeID] placeholder of EntryFilterText.
    return DayFilterValues(empId, date) << timeId;
}

bool CDBClass::LoadDayTimeSheets(const CDateTime& date, int empId)
{
    // A matching key returns true even when the day is empty or was marked as not read. This is
    // what stops the same action from asking again; EnsureDayLoaded resets the key to force a
    // read.
    if (IsDayKey(date, empId))
        return true;
    QList<CTimeSheetEntry> rows;
    if (!ReadDay(date, empId, false, rows)) {
        DayNotRead(date, empId);
        return false;
    }
    TakeDay(date, empId, std::move(rows));
    // The result is whether the day holds rows, so a day read correctly but with no entries gives
    // false.
    return !m_day.isEmpty();
}

bool CDBClass::ReloadDayQuietly(int empId, const QDate& day)
{
    const CDateTime date(day);
    QList<CTimeSheetEntry> rows;
    // A server that refuses the connection is asked again later, unseen.
    if (!m_connection->ConnectedQuietly()) {
        DayNotRead(date, empId);
        return false;
    }
    // A quiet read goes through the same path as LoadDayTimeSheets, but the result is true for any
    // whole read, even one with no rows.
    if (!ReadDay(date, empId, true, rows)) {
        DayNotRead(date, empId);
        return false;
    }
    TakeDay(date, empId, std::move(rows));
    return true;
}

bool CDBClass::ReadDay(const CDateTime& date, int empId, bool quiet, QList<CTimeSheetEntry>& rows)
{
    CTimeSheetSet set(m_connection.get());
    set.Recordset()->SetQuiet(quiet);
    // One text for every day: the statement is prepared once.
    set.Recordset()->SetFilter(DayFilterText(), DayFilterValues(empId, date));
    // Rows come sorted by TimeID, and the cursor is forward-only because the rows are read once,
    // start to end.
    set.Recordset()->SetSort(QStringLiteral("[TimeID]"));
    set.Recordset()->SetCursorMode(CursorMode::ForwardOnly);
    if (!OpenRecordSet(&set))
        return false;
    bool read = true;
    while (!set.Recordset()->IsBOF() && !set.Recordset()->IsEOF()) {
        rows << set.Entry();
        // A row that cannot be read ends the read: half a day is no day.
        if (!set.MoveNext()) {
            read = false;
            break;
        }
    }
    CloseRecordSet(&set);
    return read;
}

void CDBClass::TakeDay(const CDateTime& date, int empId, QList<CTimeSheetEntry> rows)
{
    m_day = std::move(rows);
    // The new rows and their key are set together, and the out-of-step flag is cleared only here.
    SetDayKey(date, empId);
    m_dayOutOfStep = false;
}

void CDBClass::DayNotRead(const CDateTime& date, int empId)
{
    // The rows of the same day stay what the time line shows; another
    // day's would show on the wrong one.
    if (!m_day.isEmpty() &&
        (m_day.first().EmpID != empId || m_day.first().WorkDate.Date() != date.Date()))
        m_day.clear();
    // Held as the day, so the same action does not ask again; read again
    // once the database answers.
    SetDayKey(date, empId);
    m_dayOutOfStep = true;
}

void CDBClass::DayWriteFailed(const CDateTime& date, int empId)
{
    // A failed write marks the cache out of step when it concerns the cached day or the displayed
    // day; the rows themselves are not changed.
    if (IsDayKey(date, empId) || date.Date() == m_displayedDay)
        m_dayOutOfStep = true;
}

bool CDBClass::EnsureDayLoaded(int empId, const QDate& day, bool force)
{
    const CDateTime date(day);
    // A forced call, an empty day or another key clears the key, so LoadDayTimeSheets reads again.
    // A day cached with no rows is therefore read again on every call.
    if (force || m_day.isEmpty() || !IsDayKey(date, empId))
        ResetDayKey();
    LoadDayTimeSheets(date, empId);
    return !m_day.isEmpty();
}

bool CDBClass::SetDayKey(const CDateTime& date, int empId)
{
    // Only the date part is kept, so two times on the same day give the same key.
    m_dayDate = CDateTime(date.Date());
    m_dayEmpId = empId;
    return true;
}

bool CDBClass::IsDayKey(const CDateTime& date, int empId) const
{
    // An invalid date never matches, which is how ResetDayKey makes every key miss.
    return m_dayEmpId == empId && m_dayDate.IsValid() && m_dayDate.Date() == date.Date();
}

bool CDBClass::ResetDayKey()
{
    // The employee id -1 and an invalid date clear the key without touching the rows in m_day.
    m_dayDate = CDateTime();
    m_dayEmpId = -1;
    return true;
}

bool CDBClass::IsTimeIdInDayCache(int timeId) const
{
    return std::any_of(m_day.cbegin(), m_day.cend(),
                       [timeId](const CTimeSheetEntry& e) { return e.TimeID == timeId; });
}

bool CDBClass::UpdateDayEntry(bool update, const CTimeSheetEntry& values)
{
    // With update false, the entry is appended and the result is false. With update true, the
    // first row with the same TimeID, employee and date is replaced; if none matches, nothing is
    // added and the result is false.
    if (!update) {
        m_day << values;
        return false;
    }
    for (CTimeSheetEntry& e : m_day) {
        if (e.TimeID == values.TimeID && e.EmpID == values.EmpID &&
            e.WorkDate.Date() == values.WorkDate.Date()) {
            e = values;
            return true;
        }
    }
    return false;
}

bool CDBClass::RemoveDayEntry(int timeId)
{
    // Only the first row with this TimeID is removed, and the key and the out-of-step flag are
    // left as they are.
    for (qsizetype i = 0; i < m_day.size(); ++i) {
        if (m_day.at(i).TimeID == timeId) {
            m_day.removeAt(i);
            return true;
        }
    }
    return false;
}

bool CDBClass::FindDayEntry(int timeId, int& objectId, int empId, const CDateTime& date)
{
    // The day is read only when the cache is empty; a full cache is searched even if it holds
    // another day. The objectId is changed only when the row's ObjectID is not null.
    if (m_day.isEmpty())
        LoadDayTimeSheets(date, empId);
    for (const CTimeSheetEntry& e : std::as_const(m_day)) {
        if (e.TimeID == timeId) {
            if (!e.ObjectID.isNull())
                objectId = e.ObjectID.toInt();
            return true;
        }
    }
    return false;
}

bool CDBClass::FindDayEntryForKey(CTimeSheetEntry& entry, int timeId, int empId,
                                  const CDateTime& date)
{
    // The first cached row's employee and date are compared, not the stored key. An empty cache or
    // another day clears the key and reads the requested day.
    if (m_day.isEmpty() || m_day.first().EmpID != empId ||
        m_day.first().WorkDate.Date() != date.Date()) {
        ResetDayKey();
        LoadDayTimeSheets(date, empId);
    }
    for (const CTimeSheetEntry& e : std::as_const(m_day)) {
        if (e.TimeID == timeId) {
            entry = e;
            return true;
        }
    }
    return false;
}

bool CDBClass::FindDayEntryMatch(CTimeSheetEntry& entry, int projId, int timeId, int empId,
                                 const CDateTime& date)
{
    // The day is loaded through EnsureDayLoaded. Each row is then checked against the employee,
    // date, time id and project, so a cache still holding another day after a failed read gives no
    // match.
    EnsureDayLoaded(empId, date.Date(), false);
    for (const CTimeSheetEntry& e : std::as_const(m_day)) {
        if (e.EmpID == empId && e.WorkDate.Date() == date.Date() && e.TimeID == timeId &&
            e.ProjID == projId) {
            entry = e;
            return true;
        }
    }
    return false;
}
