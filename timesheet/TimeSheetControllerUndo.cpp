// The time sheet's undo and redo: the facade's history steps applied to
// the time line.

#include "timesheet/TimeSheetController.h"

#include "data/DBClass.h"
#include "data/UndoHistory.h"
#include "data/UndoRecord.h"
#include "data/records/TimeSheetSet.h"
#include "platform/ActionOutcome.h"
#include "platform/UserAction.h"
#include "timesheet/Plentor.h"

#include <QLocale>

void CTimeSheetController::OnUndo()
{
    // A step is applied to the day as stored, not as last seen.
    CatchUpWithDatabase();
    const CActionFailureText failure(QStringLiteral("Undo was not done."));
    m_db.Undo();
    UpdateUndoMenus();
}

void CTimeSheetController::OnRedo()
{
    CatchUpWithDatabase();
    const CActionFailureText failure(QStringLiteral("Redo was not done."));
    m_db.Redo();
    UpdateUndoMenus();
}

bool CTimeSheetController::ApplyUndoStep(int kind, CUndoRecord* record)
{
    if (!record)
        return false;
    switch (kind) {
    case CUndoStep::kInserted:
        return ApplyRedoStep(CUndoStep::kDeleted, record);
    case CUndoStep::kDeleted:
        return ApplyRedoStep(CUndoStep::kInserted, record);
    case CUndoStep::kUpdated:
        return ReplayStep(kind, *record, true);
    default:
        return false;
    }
}

bool CTimeSheetController::ApplyRedoStep(int kind, CUndoRecord* record)
{
    if (!record)
        return false;
    // A redone change is a new change: its own step goes on the undo list,
    // and this one leaves the redo list.
    return ReplayStep(kind, *record, kind != CUndoStep::kUpdated);
}

int CTimeSheetController::FreeTimeId(int preferred) const
{
    const auto taken = [this](int id) {
        return m_db.IsTimeIdInDayCache(id) || m_lineRows.contains(id);
    };
    if (preferred >= 0 && !taken(preferred))
        return preferred;
    int last = -1;
    for (const CTimeSheetEntry& row : m_db.DayEntries())
        last = qMax(last, row.TimeID);
    for (auto it = m_lineRows.cbegin(); it != m_lineRows.cend(); ++it)
        last = qMax(last, it.key());
    return last + 1;
}

bool CTimeSheetController::AppliedAlready(int kind, CUndoRecord& record, bool found,
                                          const CTimeSheetEntry& row,
                                          const QList<CTimeSheetEntry>& day, bool replay)
{
    switch (kind) {
    case CUndoStep::kDeleted:
        if (found)
            return false;
        m_ui.RowWritten(record.m_TimesheetID, nullptr);
        break;
    case CUndoStep::kUpdated: {
        if (!found || !CUndoRecord::FromEntry(row, false, 0).SameValues(record))
            return false;
        // The step its write would have recorded: from the row as the step
        // found it to the row as stored now, on the other list.
        CUndoRecord done = record.Stored();
        done.m_after =
            std::make_shared<CUndoRecord>(CUndoRecord::FromEntry(row, true, record.m_rate));
        if (replay)
            m_db.UndoHistory().AppendRedo(CUndoStep::Make(CUndoStep::kUpdated, done));
        else
            m_db.UndoHistory().Push(CUndoStep::Make(CUndoStep::kUpdated, done));
        m_ui.RowWritten(row.TimesheetID, &row);
        break;
    }
    case CUndoStep::kInserted: {
        // Made again under a key of its own: the step names that row.
        const CTimeSheetEntry* made = nullptr;
        for (const CTimeSheetEntry& e : day)
            if (CUndoRecord::FromEntry(e, false, 0).SameValues(record))
                made = &e;
        if (!made)
            return false;
        const int oldKey = record.m_TimesheetID;
        record = CUndoRecord::FromEntry(*made, record.m_isUpdate, record.m_rate);
        if (oldKey >= 0)
            m_db.UndoHistory().RenameRow(oldKey, record.m_TimesheetID);
        break;
    }
    default:
        return false;
    }
    record.m_maybeApplied = false;
    return true;
}

void CTimeSheetController::RefuseOutOfDate(CUndoRecord& record)
{
    // It would be refused at every try, and hold back the older steps.
    record.m_outOfDate = true;
    Warn(QStringLiteral("%1 The entry has been changed or deleted since. The step is taken off "
                        "the list.")
             .arg(CActionFailureText::Current())
             .trimmed());
}

bool CTimeSheetController::ReplayStep(int kind, CUndoRecord& record, bool replay)
{
    // The day as stored now. The step's row is found by its own key; its
    // TimeID may have been given to another block since.
    RefreshTimesheet();
    if (m_db.DayOutOfStep())
        return false; // the read failed, and said so
    // A step whose row the line does not show (the auto timer's block on
    // its own day while another is shown, say) is applied all the same, by
    // the row's key; the day switch that clears the history never comes
    // between such a step and its undo.
    if (record.m_EmpID != CurrentEmployee() || record.m_WorkDate.Date() != m_day)
        return ReplayOffTheLine(kind, record, replay);
    const bool toCreate = kind == CUndoStep::kInserted;
    CTimeSheetEntry row;
    bool found = false;
    for (const CTimeSheetEntry& e : m_db.DayEntries()) {
        if (record.m_TimesheetID >= 0 && e.TimesheetID == record.m_TimesheetID) {
            row = e;
            found = true;
        }
    }
    // Its last try may have been carried out: done, when the day holds what
    // the step makes of it, never told as another desk's change nor made
    // twice.
    if (record.m_maybeApplied &&
        AppliedAlready(kind, record, found, row, m_db.DayEntries(), replay)) {
        TakeStepBlock(record);
        ShowEntry(EntryShown::Told);
        return true;
    }
    // A row to remove or change back must hold what the step left in it; a
    // row changed or removed since (at another desk, say) is not touched.
    const bool holds =
        toCreate || (found && CUndoRecord::FromEntry(row, false, 0).SameValues(record.Stored()));
    if (!holds) {
        RefuseOutOfDate(record);
        ClearInfo();
        return false;
    }
    // A re-created entry takes a free number, never another row's.
    const int timeId = toCreate ? FreeTimeId(record.m_TimeID) : row.TimeID;
    record.m_TimeID = timeId;
    TakeStepBlock(record);
    m_replay = std::make_unique<CUndoRecord>(record);
    int result = -1;
    if (kind == CUndoStep::kDeleted) {
        m_control.DeleteObj(timeId);
        result = CentralStore(timeId, 0, 0, record.m_ProjID, record.m_ObjectID, replay);
    } else {
        result = CentralStore(timeId, record.m_start, record.m_stop, record.m_ProjID,
                              record.m_ObjectID, replay);
    }
    m_replay.reset();
    record.m_maybeApplied = result != 0 && UserAction::OutcomeUnknown();
    // A read-only line (auto timing, a view-only user) keeps a removed
    // block, and a write that failed leaves the row: show what is stored.
    RefreshTimesheet();
    if (result == 0 && toCreate && FindLineRow(m_lastStored.TimeID, row)) {
        // The step, and every other that named the row, now name the new
        // row as stored.
        const int oldKey = record.m_TimesheetID;
        const CUndoRecord stored = CUndoRecord::FromEntry(row, record.m_isUpdate, record.m_rate);
        record = stored;
        if (oldKey >= 0)
            m_db.UndoHistory().RenameRow(oldKey, record.m_TimesheetID);
    }
    TakeStepBlock(record);
    ShowEntry(EntryShown::Told);
    return result == 0;
}

bool CTimeSheetController::ReplayOffTheLine(int kind, CUndoRecord& record, bool replay)
{
    const bool toCreate = kind == CUndoStep::kInserted;
    const bool toRemove = kind == CUndoStep::kDeleted;
    CTimeSheetEntry row;
    bool found = false;
    if (record.m_TimesheetID >= 0 && !m_db.ReadTimeSheetRow(record.m_TimesheetID, row, found))
        return false; // it could not be read, and that was said
    const QDate day = record.m_WorkDate.Date();
    // The words of the status line, with the day they are about.
    const auto tell = [this, &day](const QString& what) {
        Status(QStringLiteral("%1: %2").arg(QLocale().toString(day, QLocale::ShortFormat), what));
    };
    const auto told = [](int start, int stop, const QString& project) {
        return QStringLiteral("Active %1 to %2 %3")
            .arg(CDBClass::FormatTimeOfDay(start).trimmed(),
                 CDBClass::FormatTimeOfDay(stop).trimmed(), project);
    };
    if (record.m_maybeApplied) {
        QList<CTimeSheetEntry> rows;
        if (toCreate && !m_db.ReadDayRows(record.m_EmpID, day, rows))
            return false;
        if (AppliedAlready(kind, record, found, row, rows, replay)) {
            tell(told(record.m_start, record.m_stop, m_db.GetProjectName(record.m_ProjID)));
            return true;
        }
    }
    const bool holds =
        toCreate || (found && CUndoRecord::FromEntry(row, false, 0).SameValues(record.Stored()));
    if (!holds) {
        RefuseOutOfDate(record);
        return false;
    }
    // Written as the line's steps are (WriteEntry), without the line: the
    // row as the step left it is what the write replaces.
    CTimeSheetWrite entry;
    entry.IsUpdate = !toCreate;
    entry.WorkDate = CDateTime(day);
    entry.EmpID = record.m_EmpID;
    entry.ProjID = record.m_ProjID;
    entry.OrderID = record.m_OrderID;
    entry.TaskID = record.m_TaskID;
    entry.OrderHourRate = record.m_rate;
    entry.Comment = record.m_Comment;
    entry.WorkTypeID = record.m_WorkTypeID;
    entry.ObjectID = record.m_ObjectID;
    entry.TimeID = toCreate ? qMax(record.m_TimeID, 0) : row.TimeID;
    entry.Start = toRemove ? 0 : record.m_start;
    entry.Stop = toRemove ? 0 : record.m_stop;
    entry.FromHistory = replay;
    if (!toCreate)
        entry.AsRead = row;
    if (!toRemove && record.m_row)
        entry.Exact = *record.m_row;
    int result = kWriteOk;
    {
        CTimeSheetSet set(m_db.Connection());
        result = m_db.UpdateTimeData(&set, entry);
    }
    record.m_maybeApplied = result != kWriteOk && UserAction::OutcomeUnknown();
    if (result != kWriteOk) {
        ReportResult(result);
        return false;
    }
    if (toCreate) {
        // The step, and every other that named the row, name it as stored.
        const int oldKey = record.m_TimesheetID;
        record = CUndoRecord::FromEntry(entry.Stored, record.m_isUpdate, record.m_rate);
        if (oldKey >= 0)
            m_db.UndoHistory().RenameRow(oldKey, record.m_TimesheetID);
    }
    if (toRemove) {
        m_ui.RowWritten(row.TimesheetID, nullptr);
        tell(QStringLiteral("Delete  %1, to  %2")
                 .arg(CDBClass::FormatTimeOfDay(record.m_start).trimmed(),
                      CDBClass::FormatTimeOfDay(record.m_stop).trimmed()));
    } else {
        m_ui.RowWritten(entry.Stored.TimesheetID, &entry.Stored);
        const CRowTimes::CSpan span = LineBlock(entry.Stored);
        tell(told(span.start, span.stop, m_db.GetProjectName(entry.Stored.ProjID)));
    }
    return true;
}
