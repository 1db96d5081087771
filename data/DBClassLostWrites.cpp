// The time-sheet writes whose answer was lost: the row as the write leaves
// it, its undo step, and what the write made, read back by its mark once
// connected again.
#include "data/DBClass.h"

#include "data/DBClassWriteValues.h"
#include "data/LostAnswer.h"
#include "data/records/TimeSheetSet.h"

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

bool CDBClass::ReadRowQuietly(int timesheetId, CTimeSheetEntry& row, bool& exists)
{
    CTimeSheetSet set(m_connection.get());
    set.Recordset()->SetQuiet(true);
    set.Recordset()->SetFilter(QStringLiteral("[TimesheetID] = ?"), {timesheetId});
    set.Recordset()->SetSort(QString());
    const bool read = OpenRecordSet(&set);
    exists = read && !set.Recordset()->IsEOF();
    if (exists)
        row = set.Entry();
    CloseRecordSet(&set, true);
    return read;
}

LostAnswer::CSince CDBClass::RowSince(const CTimeSheetEntry& written, bool deleted,
                                      CTimeSheetEntry* now)
{
    LostAnswer::CSince since;
    CTimeSheetEntry row;
    bool exists = false;
    if (written.TimesheetID < 0 || !ReadRowQuietly(written.TimesheetID, row, exists)) {
        // Stored, but what its row holds now cannot be read: the day is read again.
        since.asWritten = false;
        return since;
    }
    if (now)
        *now = exists ? row : CTimeSheetEntry();
    if (deleted ? !exists : exists && AsWritten(written, row))
        return since;
    since.asWritten = false;
    since.words = LostAnswer::ChangedSince(!exists);
    return since;
}

LostAnswer::Found CDBClass::SettleLostWrite(qint64 mark, const CDateTime& day, int empId,
                                            const std::function<LostAnswer::CSince(int)>& since)
{
    bool asWritten = true;
    const LostAnswer::Found found = LostAnswer::Settle(*m_connection, mark, since, &asWritten);
    // What the line shows is read again unless it is what the write left.
    if (found != LostAnswer::Found::NotStored && !asWritten)
        DayWriteFailed(day, empId);
    return found;
}

bool CDBClass::SettleLostWrite(CTimeSheetWrite& e, CWriteValues& v, CPendingUndo& undo)
{
    // e.Stored is the row as the write leaves it (a new row's key as far as
    // known: the procedure's lost answer would have carried it, its mark
    // holds it).
    CTimeSheetEntry written = e.Stored;
    CTimeSheetEntry now;
    const LostAnswer::Found found =
        SettleLostWrite(v.mark, written.WorkDate, written.EmpID, [&](int madeKey) {
            if (written.TimesheetID < 0)
                written.TimesheetID = madeKey;
            return RowSince(written, false, &now);
        });
    if (found != LostAnswer::Found::Stored)
        return false;
    // The step undoes what was written; another desk's change since is its
    // own, and refuses the undo as any change does.
    e.Stored = written;
    v.timesheetId = written.TimesheetID;
    RecordPendingUndo(e, v, undo);
    e.ChangedSince = !AsWritten(written, now);
    e.Stored = now;
    return true;
}

LostWrite CDBClass::ReadLostWrite(qint64 mark, int& key, CTimeSheetEntry* row)
{
    key = -1;
    // Asked without a word: a database out of reach leaves it unknown.
    if (mark == 0 || !m_connection->ConnectedQuietly())
        return LostWrite::Unknown;
    switch (m_connection->ReadWriteMark(mark, &key)) {
    case CDBConnection::MarkFound::Unread:
        return LostWrite::Unknown;
    case CDBConnection::MarkFound::NotCommitted:
        return LostWrite::NotStored;
    case CDBConnection::MarkFound::Committed:
        break;
    }
    CTimeSheetEntry now;
    bool exists = false;
    if (key < 0 || !ReadRowQuietly(key, now, exists))
        return LostWrite::Unknown;
    if (row)
        *row = now;
    return exists ? LostWrite::StoredPresent : LostWrite::StoredGone;
}
