/*
 * A dialog that shows one project's tasks and loads the chosen one from the database into its
 * date, hours, percent, order, work type and details controls. The constructor only builds the
 * controls; OnInitDialog fills the task, work type and order combos and loads the first task to
 * show. Choosing a task or toggling "Active Tasks Only" refills the combo or reloads through
 * LoadTask. LoadTask keeps the stored row in m_asRead and a snapshot of the editable fields in
 * m_loaded, and Fields and KeepEdits compare such snapshots to put a user's changes back over a
 * row read again. UpdateButtons enables Update and Delete from m_taskId and the load state.
 */
#include "records/ProjectTasksDlg.h"

#include "data/DBClass.h"
#include "data/RowImage.h"
#include "data/records/TaskSet.h"
#include "platform/MessageBox.h"
#include "records/OptionalDateEdit.h"
#include "records/RichTextMenu.h"
#include "records/ShowPrjDlg.h"
#include "ui/CharacterLimit.h"
#include "ui/ComboItems.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"
#include "ui/TypedNumberValidator.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates a W owned by parent, so Qt deletes it with the dialog, and tags it with the dialog's
// control id.
template <typename W>
W* Make(QWidget* parent, int id)
{
    auto* widget = new W(parent);
    CDialogBase::SetControlId(widget, id);
    return widget;
}

// The buddy gets the focus when the caption's & mnemonic is pressed.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Nothing is read from the database here; that waits for OnInitDialog.
CProjectTasksDlg::CProjectTasksDlg(const QString& projectName, int projId, const QString& taskName,
                                   int taskId, CShowPrjDlg* owner, CDBClass& db, QWidget* parent)
    : CDialogBase(IDD, parent)
    , m_owner(owner)
    , m_db(db)
    , m_projectName(projectName)
    , m_projId(projId)
    , m_taskName(taskName)
    , m_taskId(taskId)
{
    // A placeholder; OnInitDialog sets the title with the project's name.
    setWindowTitle(QStringLiteral("Project : "));
    BuildControls();
}

CProjectTasksDlg::~CProjectTasksDlg() = default;

void CProjectTasksDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_task = Make<QComboBox>(this, kIdTask);
    m_task->setEditable(true);
    m_task->setInsertPolicy(QComboBox::NoInsert);
    // FillTaskCombo empties the edit text when the project has no tasks, so this placeholder is
    // what the user sees then.
    m_task->lineEdit()->setPlaceholderText(kNoTasks);
    // A typed task name can be no longer than the Task column's width.
    LimitCharacters(m_task->lineEdit(), CTaskSet::Width("Task"));
    m_activeCheck = Make<QCheckBox>(this, kIdActiveOnly);
    m_activeCheck->setText(QStringLiteral("Active Tasks Only"));
    m_state = Make<QLabel>(this, kIdState);
    top->addWidget(Caption(QStringLiteral("&Task"), m_task, this), 0, 0);
    top->addWidget(m_task, 0, 1);
    top->addWidget(m_activeCheck, 0, 2);
    top->addWidget(m_state, 0, 3);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    auto* dates = new QHBoxLayout;
    auto* estimated = new QGroupBox(QStringLiteral("Estimated "), this);
    auto* estimatedGrid = new QGridLayout(estimated);
    m_estStart = Make<COptionalDateEdit>(estimated, kIdEstStart);
    m_estEnd = Make<COptionalDateEdit>(estimated, kIdEstEnd);
    estimatedGrid->addWidget(Caption(QStringLiteral("&Start"), m_estStart->Editor(), estimated), 0,
                             0);
    estimatedGrid->addWidget(m_estStart, 0, 1);
    estimatedGrid->addWidget(Caption(QStringLiteral("&End"), m_estEnd->Editor(), estimated), 1, 0);
    estimatedGrid->addWidget(m_estEnd, 1, 1);
    auto* actual = new QGroupBox(QStringLiteral("Actual"), this);
    auto* actualGrid = new QGridLayout(actual);
    m_actStart = Make<COptionalDateEdit>(actual, kIdActStart);
    m_actEnd = Make<COptionalDateEdit>(actual, kIdActEnd);
    actualGrid->addWidget(Caption(QStringLiteral("Sta&rt"), m_actStart->Editor(), actual), 0, 0);
    actualGrid->addWidget(m_actStart, 0, 1);
    actualGrid->addWidget(Caption(QStringLiteral("E&nd"), m_actEnd->Editor(), actual), 1, 0);
    actualGrid->addWidget(m_actEnd, 1, 1);
    auto* hours = new QGroupBox(QStringLiteral("Hours "), this);
    auto* hoursGrid = new QGridLayout(hours);
    m_estHours = Make<QLineEdit>(hours, kIdEstHours);
    m_estHours->setValidator(new CTypedNumberValidator(0.0, kMostHours, m_estHours));
    m_estHours->setAlignment(Qt::AlignRight);
    m_estHours->setToolTip(QStringLiteral("Add stores the hours typed here; left as loaded, they "
                                          "are worked out from the estimated dates"));
    // textEdited fires only on the user's typing, not on setText, so hours filled in by loading or
    // resetting never count as chosen.
    connect(m_estHours, &QLineEdit::textEdited, this, [this] { m_hoursChosen = true; });
    m_estHours->setMinimumWidth(80);
    m_actHours = Make<QLabel>(hours, kIdActHours);
    m_actHours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_auto = new CTipButton(nullptr, hours);
    SetControlId(m_auto, kIdAuto);
    m_auto->setText(QStringLiteral("Auto"));
    m_auto->setAutoDefault(false);
    m_auto->SetOwner(this, kTipOwnerProjectTasks, kIdAuto);
    hoursGrid->addWidget(Caption(QStringLiteral("Estimated"), m_estHours, hours), 0, 0);
    hoursGrid->addWidget(m_estHours, 0, 1);
    hoursGrid->addWidget(m_auto, 0, 2);
    hoursGrid->addWidget(new QLabel(QStringLiteral("Actual"), hours), 1, 0);
    hoursGrid->addWidget(m_actHours, 1, 1);
    dates->addWidget(estimated);
    dates->addWidget(actual);
    dates->addWidget(hours);
    layout->addLayout(dates);

    auto* middle = new QGridLayout;
    m_percent = Make<QLabel>(this, kIdPercent);
    m_order = Make<QComboBox>(this, kIdOrder);
    m_workType = Make<QComboBox>(this, kIdWorkType);
    middle->addWidget(new QLabel(QStringLiteral("Percent Complete"), this), 0, 0);
    middle->addWidget(m_percent, 0, 1);
    middle->addWidget(Caption(QStringLiteral("&Order cover"), m_order, this), 1, 0);
    middle->addWidget(m_order, 1, 1);
    middle->addWidget(Caption(QStringLiteral("Default &work type"), m_workType, this), 2, 0);
    middle->addWidget(m_workType, 2, 1);
    middle->setColumnStretch(1, 1);
    layout->addLayout(middle);

    m_details = Make<CRichTextCtrl>(this, kIdDetails);
    m_details->setAcceptRichText(false);
    layout->addWidget(Caption(QStringLiteral("Deta&ils"), m_details, this));
    layout->addWidget(m_details, 1);
    m_textMenu = new CRichTextMenu(this);
    m_textMenu->Attach(m_details, kIdDetails);

    auto* buttons = new QHBoxLayout;
    m_add = AddCommandButton(QStringLiteral("&Add"), kIdAdd);
    m_update = AddCommandButton(QStringLiteral("&Update"), kIdUpdate);
    m_delete = AddCommandButton(QStringLiteral("&Delete"), kIdDelete);
    QPushButton* close = AddCommandButton(QStringLiteral("&Close"), IDCANCEL);
    buttons->addStretch(1);
    for (QPushButton* button : {m_add, m_update, m_delete, close}) {
        // With no auto-default button, Enter presses none of them; OnCommand also swallows IDOK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // activated fires only on the user's choice, so FillTaskCombo's setCurrentIndex does not
    // reload a task.
    connect(m_task, &QComboBox::activated, this, [this] { OnCommand(kIdTask); });
    connect(m_activeCheck, &QCheckBox::clicked, this, [this] { OnCommand(kIdActiveOnly); });
    resize(600, 480);
}

// ---- Opening and loading ------------------------------------------------------------------

bool CProjectTasksDlg::OnInitDialog()
{
    m_details->SetWordWrap(true);
    setWindowTitle(QStringLiteral("Project %1 ").arg(m_projectName));
    m_auto->SetTip(
        QStringLiteral("Auto set estimated hours based on start and end estimated times"));
    // The first list holds only active tasks.
    m_activeOnly = true;
    m_activeCheck->setChecked(true);
    FillTaskCombo();
    CComboItems workTypes(m_workType);
    m_db.FillWorkTypeCombo(workTypes, -1);
    // The -1 entry is inserted after filling so it is always index 0; index 1 is the first real
    // entry when there is one.
    m_workType->insertItem(0, kNotAssigned, qint64(-1));
    m_workType->setCurrentIndex(m_workType->count() > 1 ? 1 : 0);
    CComboItems orders(m_order);
    m_db.FillOrderCombo(orders, m_projId, -1);
    m_order->insertItem(0, kNotAssigned, qint64(-1));
    m_order->setCurrentIndex(m_order->count() > 1 ? 1 : 0);
    // FillTaskCombo has already set m_taskId to the asked-for task when listed, else to the first
    // listed task, or -1 when none is listed.
    if (m_taskId >= 0)
        LoadTask(m_projId, m_taskId);
    // Actual dates are only shown, never edited here.
    m_actStart->setEnabled(false);
    m_actEnd->setEnabled(false);
    UpdateButtons();
    return true;
}

// Fills the combo with the project's tasks (only State 2 while active-only), sorted by TaskID with
// the TaskID as item data, and makes current the item of m_taskId, else the first. Example: tasks
// 4, 7, 9 with m_taskId 7 select index 1; with m_taskId 12 index 0 is chosen and m_taskId becomes
// 4.
void CProjectTasksDlg::FillTaskCombo()
{
    m_task->clear();
    CTaskSet set(m_db.Connection());
    if (m_activeOnly)
        set.Recordset()->SetFilter(QStringLiteral("[ProjID] = ? AND [State] = ?"), {m_projId, 2});
    else
        set.Recordset()->SetFilter(QStringLiteral("[ProjID] = ?"), {m_projId});
    set.Recordset()->SetSort(QStringLiteral("[TaskID]"));
    int selected = -1;
    if (m_db.OpenRecordSet(&set)) {
        // An empty set is both BOF and EOF, so the loop body never runs for it.
        for (; !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF(); set.MoveNext()) {
            m_task->addItem(set.m_Task, qint64(set.m_TaskID));
            if (set.m_TaskID == m_taskId)
                selected = m_task->count() - 1;
        }
        m_db.CloseRecordSet(&set);
    }
    // The "No Tasks" item carries -1, which OnSelchangeTask refuses to load.
    if (m_task->count() == 0) {
        // Nothing to show: the entry says so, and no task is current.
        m_task->addItem(kNoTasks, qint64(-1));
        m_task->setCurrentIndex(-1);
        m_task->setEditText(QString());
        m_taskId = -1;
        m_taskName.clear();
        return;
    }
    if (selected < 0)
        selected = 0;
    m_task->setCurrentIndex(selected);
    m_taskId = static_cast<int>(m_task->itemData(selected).toLongLong());
    m_taskName = m_task->itemText(selected);
}

// Invalid dates and years before 1901 show as empty; years 1901 to 1989 show as 1 Jan 1990; later
// dates unchanged. Example: 1950-06-03 shows as 1990-01-01.
CDateTime CProjectTasksDlg::ShownDate(const CDateTime& value)
{
    if (!value.IsValid() || value.Date().year() < 1901)
        return CDateTime();
    if (value.Date().year() < 1990)
        return CDateTime(1990, 1, 1);
    return value;
}

// Leaves the task combo, order and work type alone; only the task's own values are cleared.
void CProjectTasksDlg::ResetControls()
{
    for (COptionalDateEdit* picker : {m_estStart, m_estEnd, m_actStart, m_actEnd})
        picker->SetValue(CDateTime());
    m_estHours->setText(QStringLiteral("0"));
    m_actHours->setText(QStringLiteral("0"));
    m_details->clear();
    m_storedComment.clear();
    m_hoursChosen = false;
    m_state->clear();
    SetPercent(0, false);
    // Overwrites the "0.00 %" text SetPercent wrote; the normal colour SetPercent chose stays.
    m_percent->setText(QStringLiteral("000.00%"));
}

// On a failed read the controls keep what they showed and m_loaded is not renewed. On success the
// controls are reset, and filled only when the row exists, belongs to projId and, while
// active-only, is active; otherwise they stay empty with m_asRead invalid.
void CProjectTasksDlg::LoadTask(int projId, int taskId)
{
    // The task as stored, whole: an update or delete goes on only while it
    // still holds this.
    CRowImage row;
    QString reason;
    if (!m_db.ReadRowImage(TaskLike(taskId), row, false, &reason)) {
        // Nothing is written of a task not read.
        m_asRead = CRowImage();
        m_loadFailed = true;
        ShowMessageBox(FailureMessage(QStringLiteral("Task %1 could not be read.").arg(m_taskName),
                                      kE_CommandError, reason),
                       kMbOk | kMbIconError);
        return;
    }
    ResetControls();
    m_asRead = CRowImage();
    m_loadFailed = false;
    if (row.IsValid() && row.Int(QStringLiteral("ProjID")) == projId &&
        (!m_activeOnly || row.Int(QStringLiteral("State")) == kTaskStateActive)) {
        m_asRead = row;
        // The combos are refilled only when found empty, and always get the -1 entry at index 0.
        if (m_workType->count() == 0) {
            CComboItems workTypes(m_workType);
            m_db.FillWorkTypeCombo(workTypes, -1);
            m_workType->insertItem(0, kNotAssigned, qint64(-1));
        }
        // A work type no longer listed falls to the first real entry; an unlisted order falls to
        // index 0, the -1 entry.
        SelectId(m_workType, row.Int(QStringLiteral("DefaultWorkTypeID")), true);
        if (m_order->count() == 0) {
            CComboItems orders(m_order);
            m_db.FillOrderCombo(orders, projId, -1);
            m_order->insertItem(0, kNotAssigned, qint64(-1));
        }
        SelectId(m_order, row.Int(QStringLiteral("OrderID")), false);
        // A start of the zero date is no start; the other dates by their year.
        const CDateTime start = row.Date(QStringLiteral("EstStart"));
        m_estStart->SetValue(
            start.IsValid() && start.Date() != CDateTime::ZeroDate() ? start : CDateTime());
        m_estEnd->SetValue(ShownDate(row.Date(QStringLiteral("EstFinish"))));
        m_actStart->SetValue(ShownDate(row.Date(QStringLiteral("ActStart"))));
        m_actEnd->SetValue(ShownDate(row.Date(QStringLiteral("ActFinish"))));
        m_state->setText(row.Int(QStringLiteral("State")) == kTaskStateActive
                             ? QStringLiteral("Active")
                             : QStringLiteral("Not Active"));
        const double estimated = row.Number(QStringLiteral("EstHours"));
        m_estHours->setText(QString::asprintf("%.2f", estimated));
        m_actHours->setText(QString::asprintf("%.2f", row.Number(QStringLiteral("ActHours"))));
        // The stored fraction is clamped at 0 and shown as a percentage: 0.375 shows as "37.50 %".
        // No estimated hours gives the no-estimate colour.
        const double percent = qMax(0.0, row.Number(QStringLiteral("PercentComplete")));
        SetPercent(percent * 100.0, estimated == 0);
        m_storedComment = row.Text(QStringLiteral("Comment"));
        m_details->SetRTF(m_storedComment);
        // Read with a default of 0 when the field is empty; no control shows these.
        m_milestone = row.Int(QStringLiteral("IsMilestone"), 0) != 0;
        m_critical = row.Int(QStringLiteral("IsCritical"), 0) != 0;
    }
    // Taken after the controls are filled, so it is what a later KeepEdits compares edits against.
    m_loaded = Fields();
}

// The name is trimmed; ChosenId gives -1 both for no current item and for the "not assigned"
// entry.
CProjectTasksDlg::CFields CProjectTasksDlg::Fields() const
{
    return {m_task->currentText().trimmed(),
            m_estStart->Value(),
            m_estEnd->Value(),
            m_estHours->text(),
            ChosenId(m_workType),
            ChosenId(m_order),
            m_details->toPlainText()};
}

// Only fields that differ between the two snapshots are written back, so fields the user left
// alone keep what was read last.
void CProjectTasksDlg::KeepEdits(const CFields& loaded, const CFields& edited)
{
    if (edited.name != loaded.name)
        m_task->setEditText(edited.name);
    if (edited.start != loaded.start)
        m_estStart->SetValue(edited.start);
    if (edited.end != loaded.end)
        m_estEnd->SetValue(edited.end);
    if (edited.hours != loaded.hours)
        m_estHours->setText(edited.hours);
    if (edited.workType != loaded.workType)
        SelectId(m_workType, edited.workType, false);
    if (edited.order != loaded.order)
        SelectId(m_order, edited.order, false);
    if (edited.details != loaded.details)
        m_details->setPlainText(edited.details);
}

// Over 100 takes the over colour, but no estimate wins over that: 120 with no estimated hours
// shows in the no-estimate colour.
void CProjectTasksDlg::SetPercent(double percent, bool noEstimate)
{
    m_percent->setText(QString::asprintf("%.2f %s", percent, "%"));
    QColor color = kNormalColor;
    if (percent > 100.0)
        color = kOverColor;
    if (noEstimate)
        color = kNoEstimateColor;
    QPalette colours = m_percent->palette();
    colours.setColor(QPalette::WindowText, color);
    m_percent->setPalette(colours);
}

// The colour SetPercent last chose, read back from the label's palette.
QColor CProjectTasksDlg::PercentColor() const
{
    return m_percent->palette().color(QPalette::WindowText);
}

int CProjectTasksDlg::ChosenId(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? -1 : static_cast<int>(combo->currentData().toLongLong());
}

// A negative id chooses index 0. A missing id chooses index 1 when firstWhenMissing and the combo
// has more than one item, else index 0. Example: id 5 not listed in a combo of 4 items with
// firstWhenMissing gives index 1.
void CProjectTasksDlg::SelectId(QComboBox* combo, int id, bool firstWhenMissing)
{
    int index = id < 0 ? 0 : combo->findData(qint64(id));
    if (index < 0)
        index = firstWhenMissing && combo->count() > 1 ? 1 : 0;
    combo->setCurrentIndex(index);
}

void CProjectTasksDlg::UpdateButtons()
{
    // Nothing to write back while no task is current, or it could not be read.
    const bool read = m_taskId >= 0 && (m_asRead.IsValid() || !m_loadFailed);
    // Still enabled after a successful read whose row was not shown (not of the project, or not
    // active), since m_loadFailed is false then.
    m_update->setEnabled(read);
    m_delete->setEnabled(read);
}

// ---- Commands -------------------------------------------------------------------------------

bool CProjectTasksDlg::OnCommand(int id)
{
    // The details menu's commands are tried first, before the dialog's own ids.
    if (m_textMenu->OnCommand(id))
        return true;
    switch (id) {
    case kIdAdd:
        OnAddTask();
        return true;
    case kIdUpdate:
        OnUpdateTask();
        return true;
    case kIdDelete:
        OnDeleteTask();
        return true;
    case kIdActiveOnly:
        OnActiveTasksOnly();
        return true;
    case kIdTask:
        OnSelchangeTask();
        return true;
    case IDOK:
        // Enter in the fields does not close the dialog.
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

void CProjectTasksDlg::OnSelchangeTask()
{
    const int index = m_task->currentIndex();
    const int id = index < 0 ? -1 : static_cast<int>(m_task->itemData(index).toLongLong());
    if (id < 0) {
        // "No Tasks" is no task to load.
        m_task->setEditText(QString());
        return;
    }
    m_taskId = id;
    m_taskName = m_task->itemText(index);
    LoadTask(m_projId, m_taskId);
    m_task->setCurrentIndex(index);
    UpdateButtons();
}

void CProjectTasksDlg::OnActiveTasksOnly()
{
    m_activeOnly = !m_activeOnly;
    // Keeps the check box in step with the flag, whatever state the click left it in.
    m_activeCheck->setChecked(m_activeOnly);
    ShowTasksAgain();
}

// The current task stays current when still listed; otherwise FillTaskCombo picks the first, or
// none and the controls are emptied.
void CProjectTasksDlg::ShowTasksAgain()
{
    FillTaskCombo();
    if (m_taskId >= 0)
        LoadTask(m_projId, m_taskId);
    else
        ResetControls();
    UpdateButtons();
}

// End after start: members times whole weeks times 40 hours. Example: 3 members and 20 days give
// 20 / 7 = 2 weeks, so 240; 6 days give 0. Without an owner one member is counted.
void CProjectTasksDlg::OnAutoEstimate(int)
{
    const CDateTime start = m_estStart->Value();
    const CDateTime end = m_estEnd->Value();
    if (!start.IsValid() || !end.IsValid())
        return;
    if (end > start) {
        const int members = m_owner ? m_owner->MemberCount() : 1;
        // Integer division drops a partial day, and then a partial week below.
        const qint64 days = start.SecsTo(end) / 86400;
        m_estHours->setText(QString::number(members * (days / 7) * 40));
        m_hoursChosen = true;
        return;
    }
    // Equal dates offer to set positive hours to 0; an end before the start changes nothing.
    double hours = 0;
    if (end == start && ReadEstimatedHours(hours) && hours > 0 &&
        ShowMessageBox(QStringLiteral("This will set your estimated hours to 0 - continue?"),
                       kMbYesNo | kMbIconQuestion) == kIdYes) {
        m_estHours->setText(QStringLiteral("0"));
        m_hoursChosen = true;
    }
}
