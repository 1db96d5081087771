// The project tasks dialog's writes: add, update and delete a task.
#include "records/ProjectTasksDlg.h"

#include "app/KelvaneApp.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "data/FacadeWrite.h"
#include "data/MyAdoRecordSet.h"
#include "data/records/TaskSet.h"
#include "platform/Characters.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "records/CommentRecord.h"
#include "records/OptionalDateEdit.h"
#include "records/RowWrite.h"
#include "records/ShowPrjDlg.h"
#include "ui/RichTextCtrl.h"
#include "ui/TextFit.h"
#include "ui/TypedNumber.h"
#include "ui/Utilities.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The columns of CTaskSet by position.
enum TaskColumn : int {
    kTask = 1,
    kEstHours = 2,
    kOrderID = 5,
    kTaskOrder = 6,
    kEstStart = 7,
    kEstFinish = 8,
    kActStart = 9,
    kActFinish = 10,
    kIsMilestone = 11,
    kIsCritical = 12,
    kEstCumHours = 13,
    kActCumHours = 14,
    kMspTaskID = 15,
    kComment = 16,
    kPercentComplete = 18,
    kDefaultWorkTypeID = 19,
    kEnteredBy = 20,
    kAllocatedTo = 21,
    kFullDetails = 22,
};

// A column written as NULL; its buffer holds the type's zero value.
void SetNull(CTaskSet& set, int column)
{
    set.Descriptor(column).status = adFldNull;
}

// A negative id (ChosenId gives -1 for no choice or "Not Assigned") is written as NULL over a zero
// buffer; any other id, such as 7, is written as it is with status OK.
void SetId(CTaskSet& set, int column, int& buffer, int id)
{
    buffer = id < 0 ? 0 : id;
    set.Descriptor(column).status = id < 0 ? adFldNull : adFldOK;
}

// Only trailing white space goes, leading white space is kept: "  fix the rota \n" becomes "  fix
// the rota".
QString TrimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Falls back to the profile's default user name when no application object exists.
QString DefaultUserName()
{
    return HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
}

} // namespace

// Blank text is accepted as 0 hours. Other text must be a number from 0 to kMostHours. On a
// refusal `hours` still holds the typed value, or 0 when the text is not a number. For example
// "-3" gives -3 and the first message, and "1000000" gives the "at most 999999.99" message. An
// ambiguous decimal sign takes the number's own message.
bool CProjectTasksDlg::ReadEstimatedHours(double& hours)
{
    // The desktop's decimal sign or the point.
    const CTypedNumber typed(m_estHours->text());
    hours = typed.IsValid() ? typed.Value() : 0.0;
    if (typed.IsEmpty() || (typed.IsValid() && hours >= 0 && hours <= kMostHours))
        return true;
    QString message = QStringLiteral("Estimated hours must be a number of 0 or more");
    if (typed.IsAmbiguous())
        message = typed.Message();
    else if (hours > kMostHours)
        message = QStringLiteral("Estimated hours can be at most %1").arg(kMostHours, 0, 'f', 2);
    ShowMessageBox(message, kMbOk | kMbIconWarning);
    return false;
}

// The name loses space at both ends. The details lose only trailing space, and only when they
// differ from the stored text, so details left alone are written back exactly as stored. Add
// passes no `loaded`, so both texts are checked against their full column widths. Each entry gives
// FitToColumns a label, the text, its room and a setter for the control that shows it.
bool CProjectTasksDlg::TypedTexts(QString& name, QString& comment, const CFields* loaded)
{
    name = m_task->currentText().trimmed();
    // A text left as it was shown stays as stored.
    comment = KeptText(m_details->toPlainText(), m_storedComment);
    if (comment != m_storedComment)
        comment = TrimRight(comment);
    // Texts the user left as loaded are not written: they need no room.
    const CFields now = Fields();
    const auto width = [loaded](bool edited, const char* column) {
        return !loaded || edited ? CTaskSet::Width(column) : 0;
    };
    return FitToColumns(
        {{QStringLiteral("The task name"), &name, width(loaded && now.name != loaded->name, "Task"),
          [this](const QString& t) { m_task->setEditText(t); }},
         {QStringLiteral("The details"), &comment,
          width(loaded && now.details != loaded->details, "Comment"),
          [this](const QString& t) { m_details->setPlainText(t); }}});
}

// The recordset is quiet, so a failed open is reported here through TellNotDone. Rows with this
// project and name are scanned, and any row whose TaskID is not `exceptTaskId` counts as taken.
// Update passes its own id so that its own row is not counted; Add passes -1, so any match is
// taken.
bool CProjectTasksDlg::CheckTaskName(const QString& name, int exceptTaskId, const QString& notDone)
{
    if (name.isEmpty()) {
        ShowMessageBox(QStringLiteral("Blank Task Name not valid"), kMbOk | kMbIconWarning);
        return false;
    }
    CTaskSet set(m_db.Connection());
    set.Recordset()->SetQuiet(true);
    set.Recordset()->SetFilter(QStringLiteral("[ProjID] = ? AND [Task] = ?"), {m_projId, name});
    if (!m_db.OpenRecordSet(&set)) {
        TellNotDone(notDone, set);
        return false;
    }
    bool taken = false;
    for (; !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF(); set.MoveNext())
        taken = taken || set.m_TaskID != exceptTaskId;
    m_db.CloseRecordSet(&set);
    if (taken)
        ShowMessageBox(QStringLiteral("Task with this name exist already - you need to create a "
                                      "unique task name"),
                       kMbOk | kMbIconWarning);
    return !taken;
}

// The flag is set first so the owner can see it. The database's task list is then read again
// before the owner refills its list from it, and the buttons follow the new state.
void CProjectTasksDlg::AfterChange()
{
    m_changed = true;
    m_db.LoadTasks();
    if (m_owner)
        m_owner->FillTaskList(m_projId);
    UpdateButtons();
}

// The message is built from the recordset's own error code and text.
void CProjectTasksDlg::TellNotDone(const QString& notDone, const CBindingSet& set)
{
    const CMyAdoRecordSet* rs = set.Recordset();
    ShowMessageBox(FailureMessage(notDone, rs->ErrorCode(), rs->ErrorText()), kMbOk | kMbIconError);
}

void CProjectTasksDlg::OnAddTask()
{
    CWaitCursor wait;
    const QString notAdded = QStringLiteral("The task was not added.");
    const CActionFailureText failure(notAdded);
    QString name;
    QString comment;
    // The texts and the name are checked before the hours, so a taken name is reported before any
    // hours problem.
    if (!TypedTexts(name, comment) || !CheckTaskName(name, -1, notAdded))
        return;
    // Hours the user typed (or had Auto work out) are stored as they are;
    // otherwise the dates give them.
    double typedHours = 0;
    if (m_hoursChosen && !ReadEstimatedHours(typedHours))
        return;
    CTaskSet set(m_db.Connection());
    set.Recordset()->SetQuiet(true);
    set.m_Task = name;
    set.m_ProjID = m_projId;
    // Dates without their times; a new task has no actual dates yet.
    CDateTime start = m_estStart->Value();
    CDateTime end = m_estEnd->Value();
    if (start.IsValid())
        start = CDateTime(start.Date());
    if (end.IsValid())
        end = CDateTime(end.Date());
    set.m_EstHours = 0;
    // Hours are worked out only when both dates are given: 40 per week between them. For example,
    // 14 days apart is 14 × 86400 seconds, which is 2 weeks and so 80 hours. An end on or before
    // the start is moved to the start and the hours stay 0.
    if (start.IsValid() && end.IsValid()) {
        if (end > start)
            set.m_EstHours = static_cast<float>(start.SecsTo(end) / 86400 / 7 * 40);
        else
            end = start;
    }
    if (m_hoursChosen)
        set.m_EstHours = static_cast<float>(typedHours);
    set.m_EstStart = start;
    set.m_EstFinish = end;
    // A new task has none of these values yet, so they are written as NULL.
    for (int column : {kActStart, kActFinish, kEstCumHours, kActCumHours, kMspTaskID, kEnteredBy,
                       kAllocatedTo, kFullDetails})
        SetNull(set, column);
    set.m_ActHours = 0;
    set.m_IsMilestone = false;
    set.m_IsCritical = false;
    // Details left empty become a note naming the user and the local date and time of creation.
    if (comment.isEmpty()) {
        const CDateTime now = CDateTime::CurrentDateTime();
        comment = QStringLiteral("Created by %1, %2 %3")
                      .arg(DefaultUserName(), FormatDateTime(now, RegionalFormats().dateFormat),
                           FormatTimeOfDay(now.Time().hour(), now.Time().minute()));
    }
    set.m_Comment = comment;
    set.m_State = kTaskStateActive;
    set.m_PercentComplete = 0;
    SetId(set, kDefaultWorkTypeID, set.m_DefaultWorkTypeID, ChosenId(m_workType));
    SetId(set, kOrderID, set.m_OrderID, ChosenId(m_order));
    set.m_TaskOrder = QStringLiteral(" ");
    // In a transaction of its own, so that a commit whose answer was lost
    // is read back by the key the insert gave.
    QString reason;
    CFacadeWrite write(m_db, reason);
    // `reason` is filled by the write object when Begin or Commit fails.
    if (!write.Begin()) {
        ShowMessageBox(FailureMessage(notAdded, kE_CommandError, reason), kMbOk | kMbIconError);
        return;
    }
    if (!set.Recordset()->CheckAddNew()) {
        TellNotDone(notAdded, set);
        return;
    }
    // The key the insert gave is registered with the write object before the commit.
    const int newId = set.Recordset()->LastInsertId().toInt();
    write.Inserted(QStringLiteral("tblProjectTask"), QStringLiteral("TaskID"), newId);
    if (!write.Commit()) {
        ShowMessageBox(FailureMessage(notAdded, kE_CommandError, reason), kMbOk | kMbIconError);
        return;
    }
    // The new task is current, whatever the filter shows.
    m_taskId = newId;
    m_taskName = name;
    FillTaskCombo();
    LoadTask(m_projId, m_taskId);
    AfterChange();
    ShowMessageBox(QStringLiteral("New Task %1 added").arg(name), kMbOk | kMbIconInformation);
}

// The loaded fields and the user's edits are captured first, because LoadTask replaces m_loaded
// and the controls. The edits are laid back only when the reload found the row.
void CProjectTasksDlg::ChangedElsewhere()
{
    TellChangedSinceOpened(QStringLiteral("Task %1").arg(m_taskName));
    const CFields loaded = m_loaded;
    const CFields edited = Fields();
    LoadTask(m_projId, m_taskId);
    if (m_asRead.IsValid())
        KeepEdits(loaded, edited);
    UpdateButtons();
}

// There is nothing to update without a current task.
void CProjectTasksDlg::OnUpdateTask()
{
    if (m_taskId < 0)
        return;
    CWaitCursor wait;
    const QString notUpdated = QStringLiteral("Task %1 was not updated.").arg(m_taskName);
    const CActionFailureText failure(notUpdated);
    QString name;
    QString comment;
    double hours = 0;
    const CFields now = Fields();
    const CFields& was = m_loaded;
    // The hours are read even when unchanged, so bad hours text blocks any update. The name is
    // checked for uniqueness only when it changed.
    if (!TypedTexts(name, comment, &was) || !ReadEstimatedHours(hours) ||
        (now.name != was.name && !CheckTaskName(name, m_taskId, notUpdated)))
        return;
    QString reason;
    // The state starts as Gone, so a task that could not be read when loaded is reported as no
    // longer existing.
    CRowState state = CRowState::Gone;
    if (m_asRead.IsValid()) {
        // Only what the user changed is written, only while the task holds
        // what the dialog read.
        CRowImage changes(m_asRead.Table(), m_asRead.KeyColumn(), m_asRead.Key());
        const auto date = [](const CDateTime& d) {
            return d.IsValid() ? QVariant::fromValue(d) : QVariant();
        };
        const auto id = [](int value) { return value < 0 ? QVariant() : QVariant(value); };
        if (now.name != was.name)
            changes.Set(QStringLiteral("Task"), name);
        if (now.start != was.start)
            changes.Set(QStringLiteral("EstStart"), date(now.start));
        if (now.end != was.end)
            changes.Set(QStringLiteral("EstFinish"), date(now.end));
        // The hours pass through float so the value written matches the single-precision column.
        if (now.hours != was.hours)
            changes.Set(QStringLiteral("EstHours"), double(static_cast<float>(hours)));
        if (now.workType != was.workType)
            changes.Set(QStringLiteral("DefaultWorkTypeID"), id(now.workType));
        if (now.order != was.order)
            changes.Set(QStringLiteral("OrderID"), id(now.order));
        // Details emptied by the user are written as a single space.
        if (now.details != was.details)
            changes.Set(QStringLiteral("Comment"),
                        comment.isEmpty() ? QStringLiteral(" ") : comment);
        state = m_db.UpdateRowAsRead(m_asRead, changes, reason);
    }
    switch (state) {
    case CRowState::Holds:
        break;
    case CRowState::Changed:
        ChangedElsewhere();
        return;
    // Gone sets its own reason, then shares Failed's message. The list is then read again so that
    // the vanished task leaves it.
    case CRowState::Gone:
        reason = QStringLiteral("It no longer exists.");
        [[fallthrough]];
    case CRowState::Failed:
        ShowMessageBox(FailureMessage(notUpdated, kE_CommandError, reason), kMbOk | kMbIconError);
        if (state == CRowState::Gone)
            ShowTasksAgain();
        return;
    }
    m_taskName = name;
    FillTaskCombo();
    LoadTask(m_projId, m_taskId);
    AfterChange();
    ShowMessageBox(QStringLiteral("Updated OK"), kMbOk | kMbIconInformation);
}

void CProjectTasksDlg::OnDeleteTask()
{
    if (m_taskId < 0)
        return;
    // The name is copied before anything can reload and change m_taskName.
    const QString name = m_taskName;
    if (ShowMessageBox(QStringLiteral("Are you sure you want to delete %1").arg(name),
                       kMbOkCancel | kMbIconQuestion) != kIdOk)
        return;
    CWaitCursor wait;
    const QString notDeleted = QStringLiteral("Task %1 was not deleted.").arg(name);
    const CActionFailureText failure(notDeleted);
    int timeSheets = 0;
    int comments = 0;
    QString reason;
    // The task as the dialog showed it, and no other.
    const TaskDeleteResult result =
        m_asRead.IsValid() ? m_db.DeleteProjectTask(m_asRead, timeSheets, comments, reason)
                           : TaskDeleteResult::NotFound;
    switch (result) {
    case TaskDeleteResult::Ok:
    case TaskDeleteResult::NotFound:
        break;
    case TaskDeleteResult::Changed:
        ChangedElsewhere();
        return;
    // Rows that are booked to the task block the delete. The user is offered to mark the task Not
    // Active instead, and the counts shown come from the delete attempt.
    case TaskDeleteResult::InUse: {
        // Deleting it would leave those rows pointing at no task.
        const QString question =
            QStringLiteral("%1 cannot be deleted: %2 time-sheet entries and %3 comments are "
                           "booked to it.\n\nMark it Not Active instead? It then leaves the lists "
                           "of active tasks and keeps what is booked to it.")
                .arg(name, QString::number(timeSheets), QString::number(comments));
        if (ShowMessageBox(question, kMbYesNo | kMbIconWarning) != kIdYes)
            return;
        const QString notMarked = QStringLiteral("Task %1 was not marked Not Active.").arg(name);
        const CActionFailureText marking(notMarked, CActionFailureText::kInstead);
        // A task found gone while being marked is treated as done, the same as one that was
        // marked.
        switch (m_db.SetTaskState(m_asRead, kTaskStateNotActive, reason)) {
        case CRowState::Holds:
        case CRowState::Gone:
            break;
        case CRowState::Changed:
            ChangedElsewhere();
            return;
        case CRowState::Failed:
            ShowMessageBox(FailureMessage(notMarked, kE_CommandError, reason),
                           kMbOk | kMbIconError);
            return;
        }
        break;
    }
    case TaskDeleteResult::Failed:
        ShowMessageBox(FailureMessage(notDeleted, kE_CommandError, reason), kMbOk | kMbIconError);
        return;
    }
    // With no task current, ShowTasksAgain refills the list and shows none before the owner is
    // told.
    m_taskId = -1;
    ShowTasksAgain();
    AfterChange();
}
