/*
 * Builds undo snapshots of one time-sheet entry and compares two snapshots by their entry values.
 * A snapshot can come from the current row of an open time-sheet record or from an entry already
 * read. FromRow only turns the row into an entry and passes it to FromEntry, so both paths fill a
 * record the same way.
 */
#include "data/UndoRecord.h"

#include "data/DBClassTypes.h"
#include "data/RowTimes.h"
#include "data/records/TimeSheetSet.h"

CUndoRecord CUndoRecord::FromRow(const CTimeSheetSet& set, bool isUpdate, float rate)
{
    return FromEntry(set.Entry(), isUpdate, rate);
}

CUndoRecord CUndoRecord::FromEntry(const CTimeSheetEntry& e, bool isUpdate, float rate)
{
    CUndoRecord r;
    r.m_row = std::make_shared<const CTimeSheetEntry>(e);
    r.m_isUpdate = isUpdate;
    r.m_TimeID = e.TimeID;
    r.m_TimesheetID = e.TimesheetID;
    r.m_WorkDate = CDateTime(e.WorkDate.Date());
    // Start and stop minutes come from the entry's times together with its hours worked, through
    // CRowTimes::Span, not straight from StartTime and StopTime.
    const CRowTimes::CSpan span = e.Times().Span(e.HoursWorked);
    r.m_start = span.start;
    r.m_stop = span.stop;
    r.m_ProjID = e.ProjID;
    r.m_EmpID = e.EmpID;
    r.m_OrderID = e.OrderID;
    r.m_TaskID = e.TaskID;
    r.m_rate = rate;
    r.m_Comment = e.Comment;
    r.m_WorkTypeID = e.WorkTypeID;
    // A NULL object type, object or invoice becomes -1, so the record holds plain ints.
    r.m_ObjectTypeID = e.ObjectTypeID.isNull() ? -1 : e.ObjectTypeID.toInt();
    r.m_ObjectID = e.ObjectID.isNull() ? -1 : e.ObjectID.toInt();
    r.m_InvID = e.InvID.isNull() ? -1 : e.InvID.toInt();
    return r;
}

bool CUndoRecord::SameValues(const CUndoRecord& o) const
{
    // A NULL work type is read as 0 by one path and -1 by another.
    const auto workType = [](int id) { return id > 0 ? id : -1; };
    // The rate, TimeID, TimesheetID, object type, invoice and update flag are left out. For
    // example, work types 0 and -1 both map to -1 and compare equal, while 5 stays 5.
    return workType(m_WorkTypeID) == workType(o.m_WorkTypeID) &&
           m_WorkDate.Date() == o.m_WorkDate.Date() && m_EmpID == o.m_EmpID &&
           m_start == o.m_start && m_stop == o.m_stop && m_ProjID == o.m_ProjID &&
           m_OrderID == o.m_OrderID && m_TaskID == o.m_TaskID && m_Comment == o.m_Comment &&
           m_ObjectID == o.m_ObjectID;
}
