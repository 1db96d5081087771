// The facade's time-sheet writes: entries written through the server's
// procedures or the time-sheet record class and their deletes (the booked
// hours and costs: DBClassHours.cpp; a write whose answer was lost, read
// back: DBClassLostWrites.cpp; the undo history: DBClassUndo.cpp).
#include "data/DBClass.h"

#include "data/DBClassWriteValues.h"
#include "data/LostAnswer.h"
#include "data/NameValueArray.h"
#include "data/Schema.h"
#include "data/UndoHistory.h"
#include "data/records/TimeSheetSet.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "platform/UserAction.h"

#include <cmath>
#include <optional>

namespace {

using TimeSheetWrites::NullIfNegative;
using TimeSheetWrites::OwnOrderRate;

// Column positions of tblTimeSheet.
enum TimeSheetColumn : int {
    kColEmpID = 1,
    kColProjID = 2,
    kColOrderID = 3,
    kColWorkDate = 4,
    kColStartTime = 5,
    kColStopTime = 6,
    kColHoursWorked = 7,
    kColTaskID = 8,
    kColComment = 9,
    kColInvCost = 10,
    kColWorkTypeID = 11,
    kColTimeID = 12,
    kColInvID = 13,
    kColObjectTypeID = 14,
    kColObjectID = 15,
};

// A change request linked to an entry is always this object type.
constexpr int kChangeRequestObjectType = 40;
// The server procedures' ErrorFlag: an overlap, a number taken, a row that
// is not there.
constexpr int kProcedureOverlap = 1;
constexpr int kProcedureRowExists = 2;
constexpr int kProcedureRowGone = 3;
constexpr int kProcedureTaskGone = 4;

const QString kChooseOrder = QStringLiteral("Choose an order before saving");
const QString kChooseTask = QStringLiteral("Choose a task before saving");
const QString kCannotEdit = QStringLiteral(
    "This record cannot be edited - there is an error with your database or database connection");
const QString kRecordGone = QStringLiteral(
    "This record you are editing does not exist anymore - you need to refresh your timesheet");
const QString kOverlaps = QStringLiteral("This entry overlaps another entry");
const QString kRowGoneSince =
    QStringLiteral("This record you are editing does not exist anymore \n- your timesheet "
                   "records are not synchronised with the database - these will be refreshed now");
const QString kChangedElsewhere =
    QStringLiteral("The booking was changed or deleted at another desk since this window read "
                   "it. Nothing was written; the time sheet shows the day as it is stored.");

// A failed write, told once: the window's words for what was not done, when
// it gave them, over the reason.
void ShowError(const QString& text, const QString& reason = QString())
{
    const QString action = CActionFailureText::Current();
    TellDbFailure(CDbError(kE_CommandError, reason), action.isEmpty() ? text : action);
}

// The window's words for what was not done, then why: the task the entry
// names went at another desk.
void TellTaskGone(const QString& taskName)
{
    const QString task = taskName.isEmpty() ? QStringLiteral("The task of this booking")
                                            : QStringLiteral("The task %1").arg(taskName);
    const QString why =
        QStringLiteral("%1 was deleted at another desk. Nothing was written.").arg(task);
    const QString action = CActionFailureText::Current();
    ShowMessageBox(action.isEmpty() ? why : action + QLatin1Char(' ') + why,
                   kMbOk | kMbIconWarning);
}

// Told once for the write: a row gone in the words the time sheet has
// always used for it, a changed one after the window's words for what was
// not done.
void TellChangedElsewhere(const CTimeSheetEntry& stored)
{
    if (stored.TimesheetID < 0) {
        ShowMessageBox(kRowGoneSince, kMbOk | kMbIconWarning);
        return;
    }
    const QString action = CActionFailureText::Current();
    ShowMessageBox(action.isEmpty() ? kChangedElsewhere
                                    : action + QLatin1Char(' ') + kChangedElsewhere,
                   kMbOk | kMbIconWarning);
}

int IntOr(const QVariant& value, int fallback)
{
    return value.isNull() ? fallback : value.toInt();
}

// Money is kept with four decimals.
double RoundToCurrency(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// A text to bind: NULL for a null QString (a NULL as it was read).
QVariant NullableText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// A text as a value gives it: a null QString for NULL only.
QString StoredText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

// Marks a buffer as holding a value, or as NULL (the buffer then holds the
// zero the binding writes as NULL).
void SetInt(CTimeSheetSet& set, int column, int& buffer, const QVariant& value)
{
    buffer = value.isNull() ? 0 : value.toInt();
    set.Descriptor(column).status = value.isNull() ? adFldNull : adFldOK;
}

} // namespace

// ---- Writing an entry --------------------------------------------------------------------

bool CDBClass::OpenEntryRow(CTimeSheetSet& set, int empId, const CDateTime& date, int timeId)
{
    set.Close();
    set.Recordset()->SetFilter(EntryFilterText(), EntryFilterValues(empId, date, timeId));
    set.Recordset()->SetSort(QString());
    return OpenRecordSet(&set);
}

bool CDBClass::OpenKeyedRow(CTimeSheetSet& set, int timesheetId)
{
    set.Close();
    // On the server the row is held until the write ends, so that another
    // program's plain write waits rather than slipping in between the check
    // and the write. The file database's write lock holds everything.
    if (Dialect().IsPostgres()) {
        set.Recordset()->SetCursorMode(CursorMode::Snapshot);
        return set.Recordset()->OpenSql(
            QStringLiteral("SELECT * FROM tblTimeSheet WHERE TimesheetID = ?") +
                Dialect().RowLockClause(CSqlDialect::RowLock::ForUpdate),
            {timesheetId});
    }
    set.Recordset()->SetFilter(QStringLiteral("[TimesheetID] = ?"), {timesheetId});
    set.Recordset()->SetSort(QString());
    return OpenRecordSet(&set);
}

bool CDBClass::StillAsRead(CTimeSheetSet& set, CTimeSheetWrite& e)
{
    e.Stored = set.Recordset()->IsEOF() ? CTimeSheetEntry() : set.Entry();
    return !set.Recordset()->IsEOF() && e.AsRead->SameRow(e.Stored);
}

bool CDBClass::LockEntryDay(int empId, const CDateTime& date, QString& reason)
{
    const QString sql = Dialect().DayLockStatement();
    if (sql.isEmpty())
        return true;
    CDbError error;
    if (CSqlExecutor::RunNative(*m_connection, sql, {empId, CSqlDialect::DayNumber(date.Date())},
                                nullptr, &error))
        return true;
    reason = error.description;
    return false;
}

int CDBClass::HoldEntryTask(const CTimeSheetWrite& e, const CTimeSheetEntry* stored,
                            QString& reason)
{
    // A task the row already names is left as it is: the row keeps it.
    if (stored && stored->TaskID == e.TaskID && stored->ProjID == e.ProjID)
        return kWriteOk;
    bool allowed = true;
    if (!CheckBookingAllowed(e.ProjID, e.TaskID, allowed, reason))
        return -1;
    return allowed ? kWriteOk : kWriteTaskGone;
}

bool CDBClass::FindClashes(const CTimeSheetWrite& e, const CWriteValues& v, bool& own,
                           bool& overlap, QString& reason, int taskId, bool* taskGone)
{
    // The entry's own key on its day, and every row of the day that overlaps
    // it as the time sheet reads them: rows that only touch do not overlap,
    // nor does a row without times.
    // The statement of each back end, made once: a save is made often.
    const auto text = [](int kind) {
        return QStringLiteral("SELECT t.TimeID FROM tblTimeSheet t WHERE t.EmpID = ? AND "
                              "t.WorkDate >= ? AND t.WorkDate < ? AND (t.TimeID = ? OR (%1))")
            .arg(CSqlDialect(kind).RowOverlaps(QStringLiteral("t"), QStringLiteral("?"),
                                               QStringLiteral("?")));
    };
    static const QString s_server = text(kProviderPostgres);
    // On the file database the task the row names is asked for in the same
    // statement (the write lock holds it): a row without a number says it
    // is gone.
    static const QString s_file =
        text(kProviderSqlite) +
        QStringLiteral(" UNION ALL SELECT NULL WHERE ? > 0 AND NOT EXISTS (SELECT 1 FROM "
                       "tblProjectTask k WHERE k.TaskID = ? AND k.ProjID = ?)");
    const bool file = !Dialect().IsPostgres();
    QVariantList params = QVariantList{e.EmpID} + CSqlDialect::DayRange(v.workDate.Date()) +
                          QVariantList{e.TimeID, e.Start, e.Stop};
    if (file)
        params << taskId << taskId << e.ProjID;
    CQueryResult rows;
    CDbError error;
    if (!CSqlExecutor::RunNative(*m_connection, file ? s_file : s_server, params, &rows, &error)) {
        reason = error.description;
        return false;
    }
    own = overlap = false;
    if (taskGone)
        *taskGone = false;
    // A row without times lies nowhere on the day: it overlaps nothing.
    const bool timed = !e.Exact || e.Exact->Times().HasTimes();
    for (int r = 0; r < rows.rows; ++r) {
        if (rows.IsNull(r, 0)) {
            if (taskGone)
                *taskGone = true;
        } else if (rows.Value(r, 0).toInt() == e.TimeID)
            own = true;
        else
            overlap = timed;
    }
    return true;
}

int CDBClass::PrepareWrite(const CTimeSheetWrite& e, CWriteValues& v, QString& reason)
{
    if (e.Exact) {
        // Written back as it was stored: nothing is computed again.
        const CTimeSheetEntry& x = *e.Exact;
        v.workDate = x.WorkDate;
        v.startTime = x.StartTime;
        v.stopTime = x.StopTime;
        v.hours = x.HoursWorked;
        v.cost = x.InvCost.toDouble();
        v.costNull = x.InvCost.isNull();
        v.workTypeId = NullIfNegative(x.WorkTypeID > 0 ? x.WorkTypeID : -1);
        v.objectTypeId = x.ObjectTypeID;
        v.objectId = x.ObjectID;
        v.invId = x.InvID;
        return kWriteOk;
    }
    v.workDate = CDateTime(e.WorkDate.Date());
    v.startTime = MinutesOnDay(e.WorkDate.Date(), e.Start);
    v.stopTime = MinutesOnDay(e.WorkDate.Date(), e.Stop);
    if (!RoundToBookingInterval(e.WorkDate.Date(), e.Start, e.Stop, v.hours)) {
        reason = QStringLiteral("The booking interval must be 6 or 15 minutes, not %1")
                     .arg(m_startup.BookingInterval);
        return kWriteNotRounded;
    }
    double factor = 1.0;
    if (!GetEmpRateFactor(e.EmpID, factor)) {
        reason = QStringLiteral("Employee %1 has no rate factor").arg(e.EmpID);
        return kWriteNoRateFactor;
    }
    v.cost = RoundToCurrency(e.OrderHourRate * factor * v.hours);
    // The column is a single: the hours this program books are one.
    v.hours = static_cast<float>(v.hours);
    int workTypeId = e.WorkTypeID;
    if (!e.WorkTypeName.isEmpty()) {
        if (m_workTypes.isEmpty())
            LoadWorkTypes();
        int byName = -1;
        if (GetWorkTypeIdByName(e.WorkTypeName, byName))
            workTypeId = byName;
    }
    v.askedWorkTypeId = workTypeId;
    if (workTypeId < 0) {
        QString name;
        int ofTask = -1;
        if (GetTaskWorkType(e.ProjID, e.TaskID, name, ofTask))
            workTypeId = ofTask;
    }
    v.workTypeId = NullIfNegative(workTypeId);
    return kWriteOk;
}

CTimeSheetEntry CDBClass::WrittenEntry(const CTimeSheetWrite& e, const CWriteValues& v)
{
    CTimeSheetEntry w;
    w.EmpID = e.EmpID;
    w.ProjID = e.ProjID;
    w.OrderID = e.OrderID;
    w.TaskID = e.TaskID;
    w.WorkTypeID = IntOr(v.workTypeId, -1);
    w.TimeID = e.TimeID;
    w.TimesheetID = v.timesheetId;
    w.ObjectTypeID = v.objectTypeId;
    w.ObjectID = v.objectId;
    w.InvID = v.invId;
    w.StartTime = v.startTime;
    w.StopTime = v.stopTime;
    w.WorkDate = v.workDate;
    w.HoursWorked = v.hours;
    w.Comment = e.Comment;
    w.InvCost = v.costNull ? QVariant() : QVariant(v.cost);
    return w;
}

int CDBClass::UpdateTimeDataSP(CTimeSheetWrite& e, CWriteValues& v, CPendingUndo& undo,
                               QString& reason)
{
    const int prepared = PrepareWrite(e, v, reason);
    if (prepared != kWriteOk)
        return prepared;

    // The row as it is stored: what undoing the update restores, and the
    // invoice mark the update keeps. A row the window read must still hold
    // what it read.
    std::optional<CTimeSheetEntry>& old = v.before;
    if (e.IsUpdate) {
        CTimeSheetSet row(m_connection.get());
        row.Recordset()->SetQuiet(true);
        if (e.AsRead) {
            if (!LockEntryDay(e.EmpID, e.WorkDate, reason) ||
                !OpenKeyedRow(row, e.AsRead->TimesheetID)) {
                if (reason.isEmpty())
                    reason = row.Recordset()->ErrorText();
                CloseRecordSet(&row, true);
                return kWriteProcedureFailed;
            }
            const bool holds = StillAsRead(row, e);
            CloseRecordSet(&row, true);
            if (!holds)
                return kWriteChangedElsewhere;
            old = e.Stored;
        } else {
            if (OpenEntryRow(row, e.EmpID, v.workDate, e.TimeID) && !row.Recordset()->IsEOF())
                old = row.Entry();
            CloseRecordSet(&row, true);
        }
        if (old)
            v.KeepUnchanged(e, *old);
    }
    // The procedures that take a mark hold the task themselves, in the one call.
    if (v.mark == 0)
        if (const int held = HoldEntryTask(e, old ? &*old : nullptr, reason); held != kWriteOk)
            return held < 0 ? kWriteProcedureFailed : held;
    if (e.Exact) {
        // As stored: link and invoice mark included.
    } else if (e.ObjectID >= 0) {
        v.objectTypeId = kChangeRequestObjectType;
        v.objectId = e.ObjectID;
        v.invId = old ? old->InvID : QVariant();
    } else if (old && old->ObjectID.isNull()) {
        // Never linked: the object type and invoice mark stay as stored.
        v.objectTypeId = old->ObjectTypeID;
        v.objectId = QVariant();
        v.invId = old->InvID;
    } else {
        // No link, or one taken away: its invoice mark goes with it.
        v.objectTypeId = v.objectId = v.invId = QVariant();
    }

    const QString name =
        e.IsUpdate ? QStringLiteral("sp_TimeSheetUpdate") : QStringLiteral("sp_TimeSheetInsert");
    CQueryResult rows;
    for (int attempt = 0;; ++attempt) {
        // Every value bound, in the procedures' order.
        QVariantList params = {
            e.EmpID,
            e.ProjID,
            e.OrderID,
            QVariant::fromValue(v.workDate),
            v.startTime.IsValid() ? QVariant::fromValue(v.startTime) : QVariant(),
            v.stopTime.IsValid() ? QVariant::fromValue(v.stopTime) : QVariant(),
            v.hours,
            e.TaskID,
            e.Exact || v.commentKept ? NullableText(e.Comment) : QVariant(e.Comment),
            v.costNull ? QVariant() : QVariant(v.cost),
            v.workTypeId,
            e.TimeID,
            v.invId,
            v.objectTypeId,
            v.objectId};
        if (v.mark != 0)
            params << v.mark << m_connection->MarksToForget();
        // What the row holds once the procedure has run, should its answer be lost.
        e.Stored = RowAfterWrite(e, v);
        CDbError error;
        if (!CSqlExecutor::RunNative(*m_connection,
                                     Dialect().ProcedureCall(name, int(params.size())), params,
                                     &rows, &error)) {
            reason = error.description;
            v.errorCode = error.code;
            if (error.code == kE_FAIL)
                m_connection->DropConnection();
            return kWriteProcedureFailed;
        }
        const int flag = rows.rows > 0 && rows.ColumnCount() > 2 ? rows.Value(0, 1).toInt() : 0;
        // A number another desk has taken since the line chose it: the new
        // block takes a free one. The procedure holds the day only while it
        // runs, so a second desk may take that one too: ask again.
        if (flag == kProcedureRowExists && !e.IsUpdate && attempt < 5) {
            if (!GetNextTimeId(v.workDate, e.EmpID, e.TimeID)) {
                reason = QStringLiteral("The entries of the day could not be read");
                return kWriteProcedureFailed;
            }
            continue;
        }
        if (flag == kProcedureOverlap) {
            reason = kOverlaps;
            return kWriteOverlap;
        }
        if (flag == kProcedureTaskGone)
            return kWriteTaskGone;
        if (flag != 0) {
            reason = rows.Value(0, 2).toString();
            // An earlier schema's procedure does not find a row whose WorkDate
            // carries a time of day: the reason is then the missing update.
            if (flag == kProcedureRowGone && m_startup.DbVersion > 0 &&
                CNameValueArray::Hundredths(m_startup.DbVersion) <
                    CNameValueArray::Hundredths(CSchema::kVersion))
                reason = QStringLiteral("The database has not been updated for this version of "
                                        "Kelvane; run kelvane-createdb --update on it");
            return kWriteProcedureRefused;
        }
        break;
    }
    v.timesheetId = rows.rows > 0 ? IntOr(rows.Value(0, 0), -1) : -1;
    e.Stored = RowAfterWrite(e, v);
    RecordPendingUndo(e, v, undo);
    return kWriteOk;
}

int CDBClass::UpdateTimeDataRS(CTimeSheetSet* given, CTimeSheetWrite& e, CWriteValues& v,
                               CPendingUndo& undo, QString& reason)
{
    std::unique_ptr<CTimeSheetSet> own;
    CTimeSheetSet* set = given;
    if (!set) {
        own = std::make_unique<CTimeSheetSet>(m_connection.get());
        set = own.get();
    }
    CMyAdoRecordSet* rs = set->Recordset();
    const bool wasQuiet = rs->IsQuiet();
    // Errors are told once, with the write's own words.
    rs->SetQuiet(true);
    const auto finish = [&](int result) {
        CloseRecordSet(set, true);
        rs->SetQuiet(wasQuiet);
        return result;
    };
    const auto failed = [&](const QString& why, HRESULT code = kE_CommandError) {
        reason = why;
        v.errorCode = code;
        // Told once, by UpdateTimeData, with the window's words.
        return finish(kWriteDbError);
    };

    set->ClearFields();
    set->ClearStatus();
    if (!LockEntryDay(e.EmpID, e.WorkDate, reason))
        return failed(reason);
    const int prepared = PrepareWrite(e, v, reason);
    if (prepared != kWriteOk)
        return finish(prepared);
    // An update starts from the row as stored, which must still be the row
    // the window read; a new row needs only the test that its number is free.
    if (e.IsUpdate) {
        const bool opened = e.AsRead ? OpenKeyedRow(*set, e.AsRead->TimesheetID)
                                     : OpenEntryRow(*set, e.EmpID, e.WorkDate, e.TimeID);
        if (!opened) {
            reason = rs->ErrorText();
            return finish(kWriteNotOpened);
        }
        if (e.AsRead && !StillAsRead(*set, e))
            return finish(kWriteChangedElsewhere);
        if (rs->IsEOF()) {
            reason = QStringLiteral("This entry does not exist anymore");
            return finish(kWriteNotOpened);
        }
    }
    // The row as read, before its values are set: an update keeps its day,
    // number and employee.
    if (e.IsUpdate)
        v.before = set->Entry();
    const std::optional<CTimeSheetEntry>& before = v.before;
    // The task the row names is held: on the file database its write lock
    // holds it, and the clash test below asks for it in its own statement.
    const bool file = !Dialect().IsPostgres();
    const bool keepsTask = before && before->TaskID == e.TaskID && before->ProjID == e.ProjID;
    if (!file)
        if (const int held = HoldEntryTask(e, before ? &*before : nullptr, reason);
            held != kWriteOk)
            return held < 0 ? failed(reason) : finish(held);
    if (before)
        v.KeepUnchanged(e, *before);
    bool exists = false;
    bool overlap = false;
    bool taskGone = false;
    if (!FindClashes(e, v, exists, overlap, reason, file && !keepsTask ? e.TaskID : -1, &taskGone))
        return finish(kWriteNotOpened);
    if (taskGone)
        return finish(kWriteTaskGone);
    if (!e.IsUpdate && exists) {
        // Another desk has taken the number since the line chose it: the
        // new block takes a free one (the day is held until the commit).
        if (!GetNextTimeId(v.workDate, e.EmpID, e.TimeID) ||
            !FindClashes(e, v, exists, overlap, reason)) {
            if (reason.isEmpty())
                reason = QStringLiteral("The entries of the day could not be read");
            return finish(kWriteNotOpened);
        }
    }
    if (overlap) {
        reason = kOverlaps;
        return finish(kWriteOverlap);
    }

    const auto present = [set](int column) { set->Descriptor(column).status = adFldOK; };
    set->m_EmpID = e.EmpID;
    set->m_ProjID = e.ProjID;
    set->m_OrderID = e.OrderID;
    set->m_TaskID = e.TaskID;
    set->SetSingle(kColHoursWorked, v.hours);
    set->m_InvCost = v.cost;
    set->m_WorkDate = v.workDate;
    set->m_StartTime = v.startTime;
    set->m_StopTime = v.stopTime;
    set->m_TimeID = e.TimeID;
    for (int column : {kColEmpID, kColProjID, kColOrderID, kColTaskID, kColHoursWorked, kColInvCost,
                       kColWorkDate, kColStartTime, kColStopTime, kColTimeID})
        present(column);
    // A comment kept stays in the buffer as read, NULL included.
    if (!v.commentKept) {
        set->m_Comment = e.Comment;
        set->Descriptor(kColComment).status = e.Exact && e.Comment.isNull() ? adFldNull : adFldOK;
    }
    // Times, cost and marks written back as they were stored may be NULL.
    for (const auto& [column, null] :
         {std::pair{kColStartTime, !v.startTime.IsValid()},
          std::pair{kColStopTime, !v.stopTime.IsValid()}, std::pair{kColInvCost, v.costNull}})
        if (null)
            set->Descriptor(column).status = adFldNull;
    if (!v.workTypeKept)
        SetInt(*set, kColWorkTypeID, set->m_WorkTypeID, v.workTypeId);
    if (e.Exact) {
        SetInt(*set, kColObjectTypeID, set->m_ObjectTypeID, v.objectTypeId);
        SetInt(*set, kColObjectID, set->m_ObjectID, v.objectId);
        SetInt(*set, kColInvID, set->m_InvID, v.invId);
    } else if (e.IsUpdate && e.ObjectID < 0 && set->IsUnheld(kColObjectID)) {
        // Another program's object, beyond what this program reads, read as
        // none: the link stays as stored unless the user sets one.
    } else if (e.ObjectID >= 0) {
        SetInt(*set, kColObjectTypeID, set->m_ObjectTypeID, kChangeRequestObjectType);
        SetInt(*set, kColObjectID, set->m_ObjectID, e.ObjectID);
        // An update keeps the invoice mark as read.
        if (!e.IsUpdate)
            SetInt(*set, kColInvID, set->m_InvID, QVariant());
    } else if (before && before->ObjectID.isNull()) {
        // Never linked: the object type and invoice mark stay as stored.
    } else {
        // No link, or one taken away: its invoice mark goes with it.
        SetInt(*set, kColObjectTypeID, set->m_ObjectTypeID, QVariant());
        SetInt(*set, kColObjectID, set->m_ObjectID, QVariant());
        SetInt(*set, kColInvID, set->m_InvID, QVariant());
    }

    const bool written = e.IsUpdate ? set->Update() : rs->CheckAddNew();
    if (!written)
        return failed(rs->ErrorText(), rs->ErrorCode());
    v.timesheetId = set->m_TimesheetID;
    v.objectTypeId = set->BufferValue(kColObjectTypeID);
    v.objectId = set->BufferValue(kColObjectID);
    v.invId = set->BufferValue(kColInvID);
    // The row as stored now: a comment written as the column took it, one
    // an update left alone as the row holds it (another program's may be
    // longer than the column).
    e.Stored = RowAfterWrite(e, v);
    e.Stored.Comment =
        StoredText(e.IsUpdate ? rs->Cell(kColComment).Value() : set->BufferValue(kColComment));
    RecordPendingUndo(e, v, undo);
    return finish(kWriteOk);
}

bool CDBClass::CommentsAsActionsWanted(const CTimeSheetWrite& e) const
{
    if (e.Comment.isEmpty() || e.ObjectID < 0 || e.EmpID < 0)
        return false;
    return CProfileStore().value(QStringLiteral("Admin/commentsAsActions"), 1).toInt() == 1;
}

void CDBClass::CacheWrittenEntry(const CTimeSheetEntry& stored, bool isUpdate)
{
    // The cache holds one employee's day; another day is read when it is shown.
    if (!IsDayKey(stored.WorkDate, stored.EmpID))
        return;
    if (!isUpdate || !UpdateDayEntry(true, stored))
        UpdateDayEntry(false, stored);
}

int CDBClass::UpdateTimeData(CTimeSheetSet* set, CTimeSheetWrite& entry)
{
    if (entry.Start < 0)
        return kWriteBelowZero;
    if (entry.Start > 1440)
        return kWriteAbove1440;
    if (entry.Stop < 0)
        return kWriteBelowZero;
    if (entry.Stop > 1440)
        return kWriteAbove1440;
    if (entry.TimeID < 0)
        return kWriteBadTimeId;
    CTimeSheetWrite e = entry;
    if (e.Start > e.Stop)
        std::swap(e.Start, e.Stop);
    if (e.OrderID <= 0) {
        ShowMessageBox(kChooseOrder, kMbOk | kMbIconWarning);
        return kWriteNoOrder;
    }
    if (e.TaskID <= 0)
        ShowMessageBox(kChooseTask, kMbOk | kMbIconWarning);
    // A comment the user wrote is cut to what a comment keeps; one left as
    // the window read it, or brought back by an undo, is written as stored.
    if (e.Exact)
        e.Comment = e.Exact->Comment;
    else if (!e.AsRead || e.Comment != e.AsRead->Comment)
        TruncateText254(e.Comment);
    if (e.IsUpdate && e.Start == e.Stop) {
        const int deleted = DeleteTimeData(set, e.FromHistory, e.WorkDate, e.EmpID, e.TimeID,
                                           e.AsRead ? &*e.AsRead : nullptr, &entry.Stored);
        return deleted;
    }

    const bool procedure = CanUseDbObject(QStringLiteral("sp_TimesheetInsert"));
    const int connectionFailure = procedure ? kWriteProcedureFailed : kWriteDbError;
    CWriteValues v;
    CPendingUndo undo;
    QString reason;
    CDbError error;
    int result = kWriteOk;
    // The row, and the change-request action that goes with it, in one
    // transaction: both are written or neither. The procedure's one
    // statement is a transaction of its own, which holds the task the row
    // names and stores the write's mark; the record path reads before it
    // writes, an action is a second row, and a row the window read is tested
    // and written in one transaction, as is a task held by an earlier
    // version's procedure, which takes no mark.
    const bool action = CommentsAsActionsWanted(e);
    const bool guarded = e.IsUpdate && e.AsRead;
    const bool connected = EnsureConnected();
    v.mark = connected ? m_connection->NewWriteMark() : 0;
    const bool transaction = !procedure || action || guarded || (e.TaskID > 0 && v.mark == 0);
    if (!connected || (transaction && !m_connection->BeginTrans(&error))) {
        reason = error.IsError() ? error.description : m_connection->LastOpenError();
        result = connectionFailure;
    } else {
        result = procedure ? UpdateTimeDataSP(e, v, undo, reason)
                           : UpdateTimeDataRS(set, e, v, undo, reason);
        if (result == kWriteOk && action && !AddChgReqAction(e.ObjectID, e.Comment, e.EmpID)) {
            reason =
                QStringLiteral("The action for change request %1 was not written").arg(e.ObjectID);
            result = connectionFailure;
        }
        // The record path's mark goes in with the row.
        if (result == kWriteOk && !procedure &&
            !m_connection->StoreWriteMark(v.mark, v.timesheetId, &error)) {
            reason = error.description;
            result = connectionFailure;
        }
        if (transaction && result == kWriteOk) {
            if (!m_connection->CommitTrans(&error)) {
                reason = error.description;
                result = connectionFailure;
            }
        } else if (transaction) {
            m_connection->RollbackTrans();
        }
    }
    // An answer lost after the write reached the database: what it holds decides.
    if (result != kWriteOk && m_connection->AnswerLost() && SettleLostWrite(e, v, undo))
        result = kWriteOk;
    entry.Mark = v.mark;
    if (result != kWriteOk) {
        DayWriteFailed(e.WorkDate, e.EmpID);
        entry.Stored = e.Stored;
        if (result == kWriteChangedElsewhere) {
            TellChangedElsewhere(e.Stored);
        } else if (result == kWriteTaskGone) {
            TellTaskGone(GetTaskNameForProject(e.TaskID, e.ProjID));
            ForgetTasks();
        } else if (v.errorCode == kE_UnstorableValue) {
            ShowMessageBox(reason, kMbOk | kMbIconError);
        } else if (procedure) {
            ShowError(QStringLiteral("Error Updating timesheet record (stored procedure)"), reason);
        } else {
            ShowError(QStringLiteral("Error Updating timesheet record (statement)"), reason);
        }
        return result;
    }
    if (undo.step)
        RouteSnapshot(undo.toUndo, undo.isUpdate, std::move(undo.step));
    // A row another desk changed since is read again with the day.
    if (!e.ChangedSince)
        CacheWrittenEntry(e.Stored, e.IsUpdate);
    entry.WorkTypeID = IntOr(v.workTypeId, -1);
    entry.TimesheetID = v.timesheetId;
    entry.TimeID = e.TimeID;
    entry.Stored = e.Stored;
    entry.ChangedSince = e.ChangedSince;
    return kWriteOk;
}

// ---- Deleting --------------------------------------------------------------------------

int CDBClass::DeleteTimeData(CTimeSheetSet* given, bool fromHistory, const CDateTime& date,
                             int empId, int timeId, const CTimeSheetEntry* asRead,
                             CTimeSheetEntry* stored)
{
    std::unique_ptr<CTimeSheetSet> own;
    CTimeSheetSet* set = given;
    if (!set) {
        own = std::make_unique<CTimeSheetSet>(m_connection.get());
        set = own.get();
    }
    CMyAdoRecordSet* rs = set->Recordset();
    const bool wasQuiet = rs->IsQuiet();
    rs->SetQuiet(true);
    CDbError error;
    QString reason;
    int result = kWriteOk;
    std::unique_ptr<CUndoStep> step;
    CTimeSheetEntry now;
    int key = -1;
    const bool begun = EnsureConnected() && m_connection->BeginTrans(&error);
    const qint64 mark = begun ? m_connection->NewWriteMark() : 0;
    if (!begun) {
        reason = error.IsError() ? error.description : m_connection->LastOpenError();
        result = kWriteDeleteError;
    } else if (!LockEntryDay(empId, date, reason)) {
        result = kWriteDeleteError;
    } else if (!(asRead ? OpenKeyedRow(*set, asRead->TimesheetID)
                        : OpenEntryRow(*set, empId, date, timeId))) {
        // The row could not be read (held past the limit, say): told.
        reason = rs->ErrorText();
        result = kWriteDeleteError;
    } else if (asRead && (rs->IsEOF() || !asRead->SameRow(set->Entry()))) {
        // Changed or deleted at another desk since the window read it.
        now = rs->IsEOF() ? CTimeSheetEntry() : set->Entry();
        result = kWriteChangedElsewhere;
    } else if (rs->IsEOF()) {
        result = kWriteNotOpened;
    } else {
        key = set->m_TimesheetID;
        if (!fromHistory)
            step = CUndoStep::Make(
                CUndoStep::kDeleted,
                CUndoRecord::FromRow(*set, false,
                                     OwnOrderRate(*this, set->m_ProjID, set->m_OrderID, 0.0f)));
        if (CanUseDbObject(QStringLiteral("sp_TimesheetDelete"))) {
            CQueryResult rows;
            if (!CSqlExecutor::RunNative(
                    *m_connection, Dialect().ProcedureCall(QStringLiteral("sp_TimesheetDelete"), 1),
                    {set->m_TimesheetID}, &rows, &error)) {
                reason = error.description;
                result = kWriteDeleteError;
            } else if (rows.rows == 0 || rows.Value(0, 0).toInt() < 1) {
                result = kWriteDeleteFailed;
            }
        } else if (!set->Delete()) {
            reason = rs->ErrorText();
            // A row someone else removed meanwhile is no database fault.
            result = rs->ErrorCode() == kE_NotUnique ? kWriteDeleteFailed : kWriteDeleteError;
        }
        if (result == kWriteOk && !m_connection->StoreWriteMark(mark, key, &error)) {
            reason = error.description;
            result = kWriteDeleteError;
        }
    }
    if (begun) {
        if (result == kWriteOk && !m_connection->CommitTrans(&error)) {
            reason = error.description;
            result = kWriteDeleteError;
            // Its answer lost: its mark tells whether the row went.
            if (m_connection->AnswerLost() && SettleLostWrite(mark, date, empId, [](int) {
                                                  return LostAnswer::CSince();
                                              }) == LostAnswer::Found::Stored)
                result = kWriteOk;
        } else if (result != kWriteOk) {
            m_connection->RollbackTrans();
        }
    }
    CloseRecordSet(set, true);
    rs->SetQuiet(wasQuiet);
    if (result == kWriteDeleteError)
        ShowError(QStringLiteral("Deletion Error"), reason);
    else if (result == kWriteChangedElsewhere)
        TellChangedElsewhere(now);
    if (stored)
        *stored = now;
    if (result != kWriteOk) {
        DayWriteFailed(date, empId);
        return result;
    }
    if (IsDayKey(date, empId))
        RemoveDayEntry(timeId);
    if (step)
        RouteSnapshot(!fromHistory, false, std::move(step));
    return kWriteOk;
}

int CDBClass::DeleteTimeSheetEntry(int timeId, int empId, const CDateTime& date, bool apply,
                                   int start, int stop, const CTimeSheetEntry* asRead)
{
    if ((start == 1440 && stop == 1440) || !apply)
        return kWriteOk;
    CTimeSheetSet set(m_connection.get());
    set.Recordset()->SetQuiet(true);
    CDbError error;
    QString reason;
    if (!EnsureConnected() || !m_connection->BeginTrans(&error)) {
        ShowError(kCannotEdit, error.IsError() ? error.description : m_connection->LastOpenError());
        DayWriteFailed(date, empId);
        return kWriteDbError;
    }
    const auto rollback = [&](int result) {
        m_connection->RollbackTrans();
        CloseRecordSet(&set, true);
        DayWriteFailed(date, empId);
        return result;
    };
    if (!LockEntryDay(empId, date, reason)) {
        ShowError(kCannotEdit, reason);
        return rollback(kWriteDbError);
    }
    if (!OpenEntryRow(set, empId, date, timeId))
        return rollback(kWriteNotOpened);
    if (set.Recordset()->IsEOF()) {
        if (start != stop)
            ShowMessageBox(kRecordGone, kMbOk | kMbIconWarning);
        return rollback(kWriteDbError);
    }
    // Changed since it was read (an empty row given times at another desk):
    // left alone, and the day is read again.
    if (asRead && !asRead->SameRow(set.Entry()))
        return rollback(kWriteChangedElsewhere);
    std::unique_ptr<CUndoStep> step;
    CDateTime newStop;
    const int key = set.m_TimesheetID;
    const qint64 mark = m_connection->NewWriteMark();
    CTimeSheetEntry written = set.Entry();
    if (start == stop) {
        step = CUndoStep::Make(
            CUndoStep::kDeleted,
            CUndoRecord::FromRow(set, false,
                                 OwnOrderRate(*this, set.m_ProjID, set.m_OrderID, 1.0f)));
        if (!set.Delete())
            return rollback(kWriteDeleteFailed);
    } else {
        newStop = MinutesOnDay(set.m_WorkDate.Date(), stop);
        set.m_StopTime = newStop;
        set.Descriptor(kColStopTime).status = adFldOK;
        if (!set.Update()) {
            ShowError(kCannotEdit, set.Recordset()->ErrorText());
            return rollback(kWriteDbError);
        }
        written.StopTime = newStop;
    }
    if (!m_connection->StoreWriteMark(mark, key, &error)) {
        ShowError(kCannotEdit, error.description);
        return rollback(kWriteDbError);
    }
    // Its answer lost: its mark tells whether it was done; the row whether
    // another desk changed it since.
    const bool deleted = step != nullptr;
    const auto since = [&](int) { return RowSince(written, deleted); };
    if (!m_connection->CommitTrans(&error) &&
        !(m_connection->AnswerLost() &&
          SettleLostWrite(mark, date, empId, since) == LostAnswer::Found::Stored)) {
        ShowError(kCannotEdit, error.description);
        CloseRecordSet(&set, true);
        DayWriteFailed(date, empId);
        return kWriteDbError;
    }
    CloseRecordSet(&set, true);
    if (step) {
        if (IsDayKey(date, empId))
            RemoveDayEntry(timeId);
        RouteSnapshot(true, false, std::move(step));
    } else if (IsDayKey(date, empId)) {
        for (CTimeSheetEntry& cached : m_day)
            if (cached.TimeID == timeId && cached.EmpID == empId)
                cached.StopTime = newStop;
    }
    return kWriteOk;
}
