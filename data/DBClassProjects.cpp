// The facade's services for the project information window and the project
// tasks dialog: the project's totals, its members with their hours, and the
// writes of its tasks that other rows depend on.
#include "data/DBClass.h"

#include "data/DbTransaction.h"
#include "data/FacadeWrite.h"
#include "data/RowImage.h"
#include "data/SqlExecutor.h"

#include <QHash>

namespace {

// Hours are single precision in the tables: they are summed in double
// precision, as a running single-precision sum drifts by hundredths.
const QString kTaskHoursSql = QStringLiteral(
    "UPDATE tblProjectTask SET ActHours = COALESCE((SELECT SUM(CAST(t.HoursWorked AS DOUBLE "
    "PRECISION)) FROM tblTimeSheet t WHERE t.TaskID = tblProjectTask.TaskID), 0)");
// The project's booked hours and the estimates of its tasks.
const QString kProjectTotalsSql = QStringLiteral(
    "UPDATE tblProject SET ProjHours = COALESCE((SELECT SUM(CAST(t.HoursWorked AS DOUBLE "
    "PRECISION)) FROM tblTimeSheet t WHERE t.ProjID = tblProject.ProjID), 0), ProjEstHours = "
    "COALESCE((SELECT SUM(CAST(k.EstHours AS DOUBLE PRECISION)) FROM tblProjectTask k WHERE "
    "k.ProjID = tblProject.ProjID), 0)");

// How often a rebuild that met another desk's change to its rows is made.
constexpr int kRebuildTries = 3;

} // namespace

bool CDBClass::RebuildProjectTotals(int projId)
{
    if (!EnsureConnected())
        return false;
    const QString only = projId < 0 ? QString() : QStringLiteral(" WHERE ProjID = ?");
    const QVariantList params = projId < 0 ? QVariantList() : QVariantList{projId};
    QString reason;
    // The tasks' hours and the project's totals change together or not at
    // all, computed from one moment: a booking made between the two
    // statements would count in one and not in the other. A row it writes
    // that another desk changed meanwhile has the rebuild made again.
    for (int tries = 0; tries < kRebuildTries; ++tries) {
        CDbTransaction write(*m_connection);
        bool ok = write.Begin(reason, true);
        if (ok && GetProviderKind() == kProviderPostgres) {
            CQueryResult rows;
            ok = write.Run(Dialect().ProcedureCall(QStringLiteral("up_adminBuildProjectTotals"), 1),
                           {projId < 0 ? QVariant() : QVariant(projId)}, &rows, reason);
        } else if (ok) {
            ok = write.Run(kTaskHoursSql + only, params, nullptr, reason);
        }
        ok = ok && write.Run(kProjectTotalsSql + only, params, nullptr, reason) &&
             write.Commit(reason);
        if (ok)
            return true;
        if (!write.Conflicted())
            break;
    }
    return ReportError(CDbError(kE_CommandError, reason));
}

bool CDBClass::FillProjectMembers(int projId, int leaderId, const QString& leaderName,
                                  QList<CProjectMember>& members)
{
    members.clear();
    CQueryResult hours;
    CQueryResult team;
    if (!RunRows(QStringLiteral("SELECT EmpID, SUM(CAST(HoursWorked AS DOUBLE PRECISION)) FROM "
                                "tblTimeSheet WHERE ProjID = ? GROUP BY EmpID"),
                 {projId}, &hours) ||
        !RunRows(QStringLiteral("SELECT EmpID, EmpFullName FROM qselProjTeamAndProject WHERE "
                                "ProjID = ? ORDER BY EmpFullName, EmpID"),
                 {projId}, &team))
        return false;
    QHash<int, double> booked;
    for (int r = 0; r < hours.rows; ++r)
        booked.insert(hours.Value(r, 0).toInt(), hours.Value(r, 1).toDouble());
    // The leader first; everybody once, whatever their names.
    if (leaderId > 0)
        members << CProjectMember{leaderId, leaderName, booked.value(leaderId)};
    for (int r = 0; r < team.rows; ++r) {
        const int empId = team.Value(r, 0).toInt();
        if (empId != leaderId)
            members << CProjectMember{empId, team.Value(r, 1).toString(), booked.value(empId)};
    }
    return true;
}

TaskDeleteResult CDBClass::DeleteProjectTask(const CRowImage& asRead, int& timeSheets,
                                             int& comments, QString& reason)
{
    const int taskId = asRead.Key().toInt();
    timeSheets = 0;
    comments = 0;
    CFacadeWrite write(*this, reason);
    CQueryResult counts;
    // The task's row first (held, as the dialog showed it), then the tables
    // that point at tasks: a booking under way ends (and is counted), a new
    // one waits.
    if (!write.Begin())
        return TaskDeleteResult::Failed;
    switch (write.Guard(asRead)) {
    case CRowState::Holds:
        break;
    case CRowState::Changed:
        return TaskDeleteResult::Changed;
    case CRowState::Gone:
        return TaskDeleteResult::NotFound;
    case CRowState::Failed:
        return TaskDeleteResult::Failed;
    }
    if (!write.KeepTablesUnchanged(
            {QStringLiteral("tblTimeSheet"), QStringLiteral("tblProjectComment")}))
        return TaskDeleteResult::Failed;
    if (!write.Run(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblTimeSheet WHERE TaskID = ?), "
                                  "(SELECT COUNT(*) FROM tblProjectComment WHERE ObjectTypeID = "
                                  "2 AND ObjectID = ?)"),
                   {taskId, taskId}, &counts) ||
        counts.rows != 1)
        return TaskDeleteResult::Failed;
    timeSheets = counts.Value(0, 0).toInt();
    comments = counts.Value(0, 1).toInt();
    if (timeSheets > 0 || comments > 0)
        return TaskDeleteResult::InUse;
    // Held since the guard: it is there to delete.
    if (!write.DeleteRow(asRead))
        return TaskDeleteResult::Failed;
    return write.Commit() ? TaskDeleteResult::Ok : TaskDeleteResult::Failed;
}

CRowState CDBClass::SetTaskState(const CRowImage& asRead, int state, QString& reason)
{
    CRowImage changes(asRead.Table(), asRead.KeyColumn(), asRead.Key());
    changes.Set(QStringLiteral("State"), state);
    return UpdateRowAsRead(asRead, changes, reason);
}
