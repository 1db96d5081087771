// The time sheet's writes: the Save Times dialog that asks for an entry's
// details, and the central store that creates, edits and checks the rows.

#include "timesheet/TimeSheetController.h"

#include "app/KelvaneApp.h"
#include "data/DBClass.h"
#include "data/UndoRecord.h"
#include "data/records/TimeSheetSet.h"
#include "platform/ActionOutcome.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "timesheet/Plentor.h"
#include "ui/ResourceIds.h"
#include "ui/WaitCursor.h"

#include <utility>

namespace {

bool IsDatabaseError(int result)
{
    return result == kWriteDbError || result == kWriteDeleteError ||
           result == kWriteProcedureFailed;
}

} // namespace

// ---- Save Times ---------------------------------------------------------------------------------

CSaveTimesDlg& CTimeSheetController::AskSaveTimes(bool replay, int timeId, bool noDefaults)
{
    CWaitCursor wait;
    if (!replay && !noDefaults)
        ApplyRememberedDefaults(true);
    if (m_entry.workTypeId < 0 || m_entry.workTypeName.isEmpty())
        m_entry.workTypeName = UnknownWorkType();

    CSaveTimesInput input;
    input.projId = m_entry.projId;
    input.projName = m_entry.projName;
    input.startText = m_entry.startText;
    input.stopText = m_entry.stopText;
    input.orderId = m_entry.orderId;
    input.orderName = m_entry.orderName;
    input.taskId = m_entry.taskId;
    input.taskName = m_entry.taskName;
    input.workTypeId = m_entry.workTypeId;
    input.workTypeName = m_entry.workTypeName;
    input.comment = m_entry.comment;
    input.timeId = timeId;
    input.noDefaults = noDefaults || replay;
    input.chgReqId = m_entry.chgReqId >= 0 ? m_entry.chgReqId : -2;
    const bool variant = m_options.Bool("booktime");
    if (m_saveTimes && m_saveTimesIsVariant == variant) {
        m_saveTimes->Refill(input);
    } else {
        m_saveTimes = MakeSaveTimesDialog(*this, input, m_ui.DialogParent(), variant);
        m_saveTimesIsVariant = variant;
    }
    m_pickContext.projectId = m_entry.projId;
    return *m_saveTimes;
}

int CTimeSheetController::RunSaveTimes()
{
    m_saveTimesRunning = true;
    const int result = m_saveTimes->DoModal();
    m_saveTimesRunning = false;
    return result;
}

void CTimeSheetController::TakeSaveTimesChoices(int timeId, int blockProjId)
{
    const CSaveTimesDlg& dlg = *m_saveTimes;
    m_entry.comment = dlg.Comment();
    m_lastComment = m_entry.comment;
    m_chgReqText = dlg.ChgReqText();
    if (m_chgReqText.isEmpty()) {
        m_entry.chgReqId = -1;
    } else {
        bool ok = false;
        const int id = m_chgReqText.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
        m_entry.chgReqId = ok ? id : -1;
    }
    int workId = -1;
    if (m_entry.workTypeName != UnknownWorkType() &&
        m_db.GetWorkTypeIdByName(m_entry.workTypeName, workId))
        m_entry.workTypeId = workId;
    if (m_entry.projId != blockProjId && dlg.ProjectChanged())
        m_control.ChangeProject(timeId, blockProjId, m_entry.projId);
    m_entry.projName = m_db.GetProjectName(m_entry.projId);
    TakeOrderRate(m_entry.projId, m_entry.orderId);
    UpdateCost();
}

int CTimeSheetController::SaveTimesAndWrite(int timeId, int& lineProj, int& result,
                                            const std::function<int()>& write)
{
    int answer = RunSaveTimes();
    for (; answer == IDOK; answer = RunSaveTimes()) {
        TakeSaveTimesChoices(timeId, lineProj);
        lineProj = m_entry.projId;
        result = write();
        if (!SaveTimesAgain(result, timeId))
            break;
    }
    return answer;
}

bool CTimeSheetController::SaveTimesAgain(int result, int timeId)
{
    // What the user chose comes back in the dialog when the write may be
    // done on another try (the database could not be had) or needs another
    // task (the one chosen was deleted at another desk: the project's
    // default as stored now, if any, is offered).
    if (result != kWriteTaskGone && !IsDatabaseError(result))
        return false;
    // A write that may have been stored is never sent again: the day is
    // read again once the database answers.
    if (UserAction::OutcomeUnknown())
        return false;
    AskSaveTimes(false, timeId, true);
    return true;
}

void CTimeSheetController::SetChangeRequestText(int timeId)
{
    if (m_entry.chgReqId >= 0)
        m_control.SetChgRqstStr(QString::number(m_entry.chgReqId), timeId);
    else if (m_chgReqText.isEmpty())
        m_control.SetChgRqstStr(QString(), timeId);
}

// ---- The central store -------------------------------------------------------------------------

void CTimeSheetController::OnTimeChange(int timeId, int start, int stop, int projId)
{
    CentralStore(timeId, start, stop, projId, -2, false);
}

int CTimeSheetController::CentralStore(int timeId, int start, int stop, int projId, int chgReqId,
                                       bool replay)
{
    m_drawing = false;
    if (m_busy) {
        // The block changed while another was stored: read the day again
        // afterwards so that line and database agree.
        m_refreshWhenIdle = true;
        return -1;
    }
    m_storing = true;
    const CActionFailureText failure(start == stop ? QStringLiteral("The block was not deleted.")
                                                   : QStringLiteral("The block was not stored."));
    const int said = m_statusesSaid;
    if (projId < 0) {
        // Drawn where the line could not read the projects: they are read
        // now, and a database that still cannot be had is what is told.
        if (!m_projectsLoaded && !m_lineRows.contains(timeId)) {
            LoadProjectList();
            m_control.DeleteObjByID(timeId);
            if (m_projectsLoaded)
                m_control.SetCurrentProjID(m_entry.projId);
            m_control.DoPaint();
            TellReadState();
        }
        if (!UserAction::FailureNoted())
            Warn(QStringLiteral("This timesheet entry is invalid \n- you can only create "
                                "timesheets to a valid project"));
        m_storing = false;
        return -1;
    }
    m_entry.comment = m_options.Bool("BlankComment") ? QString() : m_lastComment;
    start = qMin(start, 1440);
    stop = qMin(stop, 1440);
    if (stop < start)
        std::swap(start, stop);
    if (!(start == stop && start != 0)) {
        m_entry.projName = m_db.GetProjectName(projId);
        SetTimes(start, stop);
    }
    m_inHandId = timeId;
    // What is being stored shows while it is (behind Save Times, say).
    ShowEntry();
    int result = 0;
    // A block is a stored row only when the line shows it as one: a row
    // another desk stored under the same number since is not this block's.
    if (m_lineRows.contains(timeId)) {
        result = EditExistingTimeSheetEntry(projId, m_empId, chgReqId, start, stop, timeId, replay);
        ReportResult(result);
    } else if (start != stop) {
        if (projId != m_entry.projId || m_entry.orderId <= 0)
            ApplyProjectDefaults(projId, m_entry);
        UpdateCost();
        result = CreateEntryFromBlock(projId, m_empId, start, stop, timeId, chgReqId, replay);
    }
    m_storing = false;
    // The line's last words were about the block as drawn; these are about
    // the row, unless this store had its own words ("Entry created", a
    // result) for the status line. After a refusal they are about the row
    // as stored, whatever was said before.
    const bool told = (result == 0 && said == m_statusesSaid) || RefusedForWhatIsStored(result);
    ShowEntry(told ? EntryShown::Told : EntryShown::Stored);
    FinishBusyWork();
    return result;
}

void CTimeSheetController::FinishBusyWork()
{
    if (m_busy)
        return;
    if (m_refreshWhenIdle) {
        m_refreshWhenIdle = false;
        RefreshTimesheet();
    }
    CatchUpWithDatabase();
}

int CTimeSheetController::CreateEntryFromBlock(int projId, int empId, int start, int stop,
                                               int timeId, int chgReqId, bool replay)
{
    CWaitCursor wait;
    if (empId != CurrentEmployee()) {
        Warn(ResultMessage(15));
        return 15;
    }
    m_busy = true;
    if (projId != m_entry.projId)
        MakeProjectCurrent(projId);
    m_entry.projId = projId;
    if (m_replay)
        m_entry.chgReqId = m_replay->m_ObjectID;
    else if (chgReqId >= 0)
        m_entry.chgReqId = chgReqId;
    else
        m_entry.chgReqId = -1;
    const int result = CreateEntry(replay, empId, timeId, projId, start, stop);
    m_busy = false;
    return result;
}

int CTimeSheetController::CreateEntry(bool replay, int empId, int timeId, int projId, int start,
                                      int stop)
{
    // A replayed block is booked with the values of its step, without asking.
    const bool fromRecord = m_replay != nullptr;
    AskSaveTimes(replay || fromRecord, timeId, false);
    m_db.SetDisplayedDay(m_day);
    int result = 0;
    if (!fromRecord && m_options.Bool("AutoShowSave")) {
        m_control.SetReadOnly(true);
        int lineProj = projId;
        const int answer = SaveTimesAndWrite(timeId, lineProj, result, [&] {
            return WriteEntry(false, empId, start, stop, timeId, false, true, false);
        });
        if (answer == IDOK) {
            if (result == 0) {
                timeId = m_lastStored.TimeID;
                RememberTaskAndWorkType();
                SetChangeRequestText(timeId);
                Status(QStringLiteral("Entry created"));
            } else if (result == 12) {
                m_entry.lengthText.clear();
                m_entry.workTypeName.clear();
            }
        } else {
            // The control deletes nothing while it is read-only.
            ReleaseLine();
            m_control.DeleteObjByID(timeId);
            ClearInfo();
            Status(QStringLiteral("No entry created"));
            result = -1;
        }
        m_saveTimes.reset();
        ReleaseLine();
    } else {
        if (fromRecord) {
            TakeReplayRecord();
            UpdateCost();
        } else {
            QString comment;
            const int mode = m_options.Int("CommentTypeSel");
            if (HasApp())
                theApp().GetAutoComment(mode, m_entry.comment, comment);
            else
                comment = mode == 1 ? m_entry.comment : QString();
            m_entry.comment = comment;
            m_entry.chgReqId = -1;
        }
        result = WriteEntry(false, empId, start, stop, timeId, false, true, replay);
        if (result == 0) {
            timeId = m_lastStored.TimeID;
            if (!fromRecord)
                RememberTaskAndWorkType();
        } else if (result == 12) {
            m_entry.lengthText.clear();
            m_entry.workTypeName.clear();
        }
    }
    if (result >= 0) {
        m_highlighted = m_control.ForceHighlight(timeId, true);
        ReportResult(result);
    }
    if (result > 0) {
        // The block was not stored: nothing speaks of it any more.
        ClearInfo();
        Status(QString());
    }
    ReleaseLine();
    m_control.DoPaint();
    ShowEntry();
    UpdateUndoMenus();
    return qMax(result, 0);
}

int CTimeSheetController::EditExistingTimeSheetEntry(int projId, int empId, int chgReqId, int start,
                                                     int stop, int timeId, bool replay)
{
    if (empId != CurrentEmployee()) {
        Warn(ResultMessage(15));
        return 14;
    }
    // The row as the line shows it: what the block's write replaces, and
    // what the user did not change of it.
    CTimeSheetEntry row;
    if (!FindLineRow(timeId, row))
        return 11;
    const bool removed = start < 0 || stop < 0 || start == stop || start > 1440 || stop > 1440;
    m_entry.projId = projId;
    if (removed || projId == row.ProjID) {
        m_entry.projId = row.ProjID;
        m_entry.taskId = row.TaskID;
        m_entry.orderId = row.OrderID;
        m_entry.workTypeId = row.WorkTypeID;
    } else {
        // A task, an order and a work type belong to their project.
        ApplyProjectDefaults(projId, m_entry);
    }
    m_entry.comment = row.Comment;
    m_entry.chgReqId = row.ObjectID.isNull() ? -1 : row.ObjectID.toInt();
    if (removed) {
        const int result = WriteEntry(true, empId, start, stop, timeId, true, false, replay);
        ResetToProjectDefaults(m_entry.projId > 0 ? m_entry.projId : projId);
        UpdateUndoMenus();
        return result;
    }
    if (m_replay) {
        // Undo and redo restore what the entry was, not only where it was.
        TakeReplayRecord();
    } else {
        if (chgReqId >= 0)
            m_entry.chgReqId = chgReqId;
        // The cost is the row's own order's, not that of the block last in hand.
        TakeOrderRate(m_entry.projId, m_entry.orderId);
        m_entry.workTypeName = m_db.GetWorkTypeName(m_entry.workTypeId);
    }
    const int result = WriteEntry(true, empId, start, stop, timeId, true, false, replay);
    UpdateUndoMenus();
    return result;
}

int CTimeSheetController::WriteEntry(bool existing, int empId, int start, int stop, int timeId,
                                     bool skipCheck, bool showMessage, bool replay)
{
    CWaitCursor wait;
    if (m_db.GetProviderKind() != kProviderPostgres && !skipCheck &&
        CheckOverlap(false, showMessage, existing, empId, start, stop, timeId) == 14)
        return 14;

    CTimeSheetWrite entry;
    entry.IsUpdate = existing;
    entry.WorkDate = WorkDate();
    entry.EmpID = empId;
    entry.ProjID = m_entry.projId;
    entry.OrderID = m_entry.orderId;
    entry.TaskID = m_entry.taskId;
    entry.OrderHourRate = static_cast<float>(m_entry.orderRate);
    entry.Start = start;
    entry.Stop = stop;
    entry.Comment = m_entry.comment;
    entry.WorkTypeID = m_entry.workTypeId;
    entry.ObjectID = m_entry.chgReqId >= 0 ? m_entry.chgReqId : -1;
    entry.TimeID = timeId;
    entry.FromHistory = replay;
    // The row the block shows, as this window read it: the write is done
    // only while the row still holds it. A block never stored names none.
    if (existing)
        entry.AsRead = m_lineRows.value(timeId);
    // A step that makes a row again, or changes it back, writes it as it
    // was stored: a row without times gets none, its WorkDate stays.
    if (m_replay && m_replay->m_row && start == m_replay->m_start && stop == m_replay->m_stop &&
        m_entry.projId == m_replay->m_ProjID)
        entry.Exact = *m_replay->m_row;

    int result = 0;
    // Only a database error is worth a second try, and only while nothing of
    // the first may be stored: a write the database may have carried out is
    // never sent again. The messages of the first go unseen when the second
    // succeeds.
    const auto again = [&result] {
        return IsDatabaseError(result) && !UserAction::OutcomeUnknown();
    };
    {
        CHeldMessages held;
        CTimeSheetSet set(m_db.Connection());
        CTimeSheetWrite first = entry;
        result = m_db.UpdateTimeData(&set, first);
        if (!again()) {
            entry = first;
            held.Release();
        }
    }
    if (again()) {
        CTimeSheetSet set(m_db.Connection());
        result = m_db.UpdateTimeData(&set, entry);
    }
    if (result == kWriteOk && entry.ChangedSince) {
        // Stored, then changed or deleted at another desk before it was read
        // back (and told so): the line shows the day as it is stored now.
        RefreshTimesheet();
    } else if (result == kWriteOk && start == stop && existing) {
        m_lineRows.remove(timeId);
        // The program's auto timer hears of its block going.
        m_ui.RowWritten(entry.AsRead ? entry.AsRead->TimesheetID : -1, nullptr);
    } else if (result == kWriteOk) {
        m_lastStored = entry.Stored;
        m_lineRows.insert(entry.TimeID, entry.Stored);
        if (entry.TimeID != timeId) {
            // Another desk had taken the block's number: the row has a free
            // one, and so has its block (the line deletes nothing while a
            // dialog holds it).
            ReleaseLine();
            m_control.DeleteObjByID(timeId);
            m_control.SetTimesheetTimes(entry.TimeID, start, stop, entry.ProjID,
                                        entry.ObjectID >= 0 ? QString::number(entry.ObjectID)
                                                            : QString());
            m_control.DoPaint();
            if (m_inHandId == timeId)
                m_inHandId = entry.TimeID;
        }
        // The program's auto timer takes its block as stored now.
        m_ui.RowWritten(entry.Stored.TimesheetID, &entry.Stored);
    }
    if (result == kWriteTaskGone) {
        // The task was deleted at another desk: the entry takes the
        // project's default as stored now (the facade read the tasks again).
        m_defaultsProjId = -1;
        CEntryContext defaults;
        ApplyProjectDefaults(m_entry.projId, defaults);
        m_entry.taskId = defaults.taskId;
        m_entry.taskName = defaults.taskName;
    }
    if (result == kWriteDeleteFailed || result == kWriteOverlap ||
        result == kWriteProcedureRefused || result == kWriteChangedElsewhere) {
        // What the line shows is no longer what is stored.
        RefreshTimesheet();
        return result == kWriteDeleteFailed ? 14 : result;
    }
    return result;
}

bool CTimeSheetController::RefusedForWhatIsStored(int result)
{
    return result == 14 || result == kWriteOverlap || result == kWriteProcedureRefused ||
           result == kWriteChangedElsewhere;
}

int CTimeSheetController::CheckOverlap(bool skip, bool showMessage, bool existing, int empId,
                                       int start, int stop, int timeId)
{
    if (skip)
        return 0;
    int lastStop = 0;
    const bool overlap = m_db.FindOverlappingEntry(nullptr, WorkDate(), empId, start, stop,
                                                   lastStop, timeId, existing ? 0 : 1);
    if (!overlap)
        return 0;
    if (showMessage) {
        Warn(QStringLiteral("This timesheet record has an overlap with an existing record \n- "
                            "this means there is a synchronisation error \n- Timesheet data will "
                            "be synchronised now."));
        RefreshTimesheet();
    }
    return 14;
}
