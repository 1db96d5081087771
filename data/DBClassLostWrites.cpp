// The time-sheet writes whose answer was lost: the row as the write leaves
// it, read back once connected again, and the undo step it records.
#include "data/DBClass.h"

#include "data/DBClassWriteValues.h"
#include "data/LostAnswer.h"

using TimeSheetWrites::OwnOrderRate;

CTimeSheetEntry CDBClass::RowAfterWrite(const CTimeSheetWrite& e, const CWriteValues& v)
{
    CTimeSheetEntry w = WrittenEntry(e, v);
    // An update leaves the row's key, day, number and employee as they were.
    if (v.before) {
        if (w.TimesheetID < 0)
            w.TimesheetID = v.before->TimesheetID;
        w.WorkDate = v.before->WorkDate;
        w.EmpID = v.before->EmpID;
        w.TimeID = v.before->TimeID;
    }
    return w;
}

void CDBClass::RecordPendingUndo(const CTimeSheetWrite& e, const CWriteValues& v,
                                 CPendingUndo& undo)
{
    const CUndoRecord written = CUndoRecord::FromEntry(e.Stored, e.IsUpdate, e.OrderHourRate);
    if (!e.IsUpdate) {
        undo.Set(!e.FromHistory, false, CUndoStep::Make(CUndoStep::kInserted, written));
    } else if (v.before) {
        const CTimeSheetEntry& old = *v.before;
        CUndoRecord before = CUndoRecord::FromEntry(
            old, true, OwnOrderRate(*this, old.ProjID, old.OrderID, e.OrderHourRate));
        before.m_after = std::make_shared<CUndoRecord>(written);
        undo.Set(!e.FromHistory, true, CUndoStep::Make(CUndoStep::kUpdated, before));
    }
}

bool CDBClass::AsWritten(const CTimeSheetEntry& want, const CTimeSheetEntry& row)
{
    if (want.TimesheetID >= 0 ? row.TimesheetID != want.TimesheetID : row.TimeID != want.TimeID)
        return false;
    // What the write chose; the marks the database keeps are the row's own.
    CTimeSheetEntry w = want;
    w.TimesheetID = row.TimesheetID;
    w.WorkTypeID = row.WorkTypeID;
    w.ObjectTypeID = row.ObjectTypeID;
    w.ObjectID = row.ObjectID;
    w.InvID = row.InvID;
    return w.SameRow(row);
}

bool CDBClass::SettleLostWrite(const CDateTime& day, int empId,
                               const std::function<bool(const QList<CTimeSheetEntry>&)>& holds)
{
    return LostAnswer::Settle(*m_connection, [&] {
               QList<CTimeSheetEntry> rows;
               if (!ReadDay(CDateTime(day.Date()), empId, true, rows))
                   return LostAnswer::Found::Unread;
               return holds(rows) ? LostAnswer::Found::Stored : LostAnswer::Found::NotStored;
           }) == LostAnswer::Found::Stored;
}

bool CDBClass::SettleLostWrite(CTimeSheetWrite& e, CWriteValues& v, CPendingUndo& undo)
{
    // e.Stored is the row as the write leaves it (for a new row, without
    // its key): stored when the day holds it so.
    const CTimeSheetEntry want = e.Stored;
    CTimeSheetEntry now;
    const bool stored =
        SettleLostWrite(want.WorkDate, want.EmpID, [&](const QList<CTimeSheetEntry>& rows) {
            for (const CTimeSheetEntry& row : rows)
                if (AsWritten(want, row)) {
                    now = row;
                    return true;
                }
            return false;
        });
    if (!stored)
        return false;
    e.Stored = now;
    v.timesheetId = now.TimesheetID;
    RecordPendingUndo(e, v, undo);
    return true;
}
