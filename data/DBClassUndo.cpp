// The facade's undo history of time-sheet writes: the steps the writes
// record, and their hand-over to the time-sheet window.
#include "data/DBClass.h"

#include "data/UndoHistory.h"
#include "data/records/TimeSheetSet.h"

// ---- Undo and redo -----------------------------------------------------------------------

void CDBClass::RouteSnapshot(bool toUndo, bool isUpdate, std::unique_ptr<CUndoStep> step)
{
    // Four cases by the two flags: a fresh write of a new row goes to PushUndo, a fresh update to
    // Push, and an update re-applied from the history (toUndo false) to AppendRedo.
    if (toUndo && !isUpdate)
        m_history->PushUndo(std::move(step));
    else if (toUndo)
        m_history->Push(std::move(step));
    else if (isUpdate)
        m_history->AppendRedo(std::move(step));
    // A new row written again from the history records nothing.
}

bool CDBClass::SnapshotForUndo(bool toUndo, bool isUpdate, CTimeSheetSet* set, float rate, int kind)
{
    // With no row set nothing is recorded, yet the call still reports success.
    if (set)
        RouteSnapshot(toUndo, isUpdate,
                      CUndoStep::Make(kind, CUndoRecord::FromRow(*set, isUpdate, rate)));
    return true;
}

bool CDBClass::SnapshotValuesForUndo(bool toUndo, bool isUpdate, int timeId,
                                     const CDateTime& workDate, const CDateTime& start,
                                     const CDateTime& stop, int projId, int empId, int orderId,
                                     int taskId, float rate, const QString& comment, int workTypeId,
                                     int objectTypeId, int objectId, int invId, int kind)
{
    CUndoRecord r;
    r.m_isUpdate = isUpdate;
    r.m_TimeID = timeId;
    // Only the day of workDate is kept, with its time of day dropped.
    r.m_WorkDate = CDateTime(workDate.Date());
    // The record holds start and stop as the span CRowTimes reads from the day and the two times,
    // not as the raw times passed in.
    const CRowTimes::CSpan span = CRowTimes::Read(workDate, start, stop).Span(0);
    r.m_start = span.start;
    r.m_stop = span.stop;
    r.m_ProjID = projId;
    r.m_EmpID = empId;
    r.m_OrderID = orderId;
    r.m_TaskID = taskId;
    r.m_rate = rate;
    r.m_Comment = comment;
    r.m_WorkTypeID = workTypeId;
    r.m_ObjectTypeID = objectTypeId;
    r.m_ObjectID = objectId;
    r.m_InvID = invId;
    RouteSnapshot(toUndo, isUpdate, CUndoStep::Make(kind, r));
    return true;
}

bool CDBClass::Undo()
{
    // The result is true whatever the history did; a step's outcome comes back through
    // UndoApplyCallback.
    m_history->Undo();
    return true;
}

bool CDBClass::Redo()
{
    m_history->Redo();
    return true;
}

bool CDBClass::UndoApplyCallback(CUndoStep* step)
{
    // False when no time-sheet window is attached or the step is null; otherwise the window
    // applies the step and gives the result.
    return m_timeSheetView && step &&
           m_timeSheetView->ApplyUndoStep(step->m_kind, step->m_record.get());
}

bool CDBClass::RedoApplyCallback(CUndoStep* step)
{
    return m_timeSheetView && step &&
           m_timeSheetView->ApplyRedoStep(step->m_kind, step->m_record.get());
}
