/*
 * Shows one stored comment for editing, chosen by its id and its row in an owner's list, and lets
 * the user step through that list or mark the comment done. Load reads the row image into m_asRead
 * and fills the controls from it, or from the list's texts when the row is gone. It then snapshots
 * the controls into m_loaded. OnOK and OnDone build a CRowImage holding only the columns to
 * change, and Write applies it through UpdateRowAsRead against m_asRead and then reloads. When the
 * row changed meanwhile, KeepEdits puts the user's edits back over the fresh values. The owner
 * supplies the row count, the stepping and the list refresh.
 */
#include "records/CmtViewDlg.h"

#include "app/KelvaneApp.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "data/records/ProjectCommentSet.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "records/CommentColumns.h"
#include "records/CommentListOwner.h"
#include "records/CommentRecord.h"
#include "records/RichTextMenu.h"
#include "records/RowWrite.h"
#include "ui/ComboItems.h"
#include "ui/GradientMenu.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"
#include "ui/TextFit.h"
#include "ui/Utilities.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One key serves both for placement at construction and for saving it on Update.
const QString kPlacementKey = QStringLiteral("CmtViewDlg");

// Parents the widget and tags it with a control id, the id that OnCommand and the text menu route
// by.
template <typename W>
W* Make(QWidget* parent, int id)
{
    auto* widget = new W(parent);
    CDialogBase::SetControlId(widget, id);
    return widget;
}

// Selects the entry with the id; false when the combo has none.
bool SelectData(QComboBox* combo, int id)
{
    // Items are added with qint64 data, so the id is wrapped the same way for the lookup.
    const int index = combo->findData(QVariant(qint64(id)));
    if (index >= 0)
        combo->setCurrentIndex(index);
    return index >= 0;
}

} // namespace

// owner may be null. The step buttons then stay disabled and no list refresh is requested.
CCmtViewDlg::CCmtViewDlg(ICommentListOwner* owner, int row, const CCommentTexts& texts,
                         int commentId, CDBClass& db, QWidget* parent)
    : CDialogBase(165, parent)
    , m_owner(owner)
    , m_db(db)
    , m_row(row)
    , m_texts(texts)
    , m_commentId(commentId)
{
    setWindowTitle(QStringLiteral("Comment Edit"));
    int image = -1;
    setWindowIcon(CGradientMenu::GetMenuIcon(ID_TASKS, QString(), image));
    SetPlacementKey(kPlacementKey);
    BuildControls();
}

void CCmtViewDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_project = Make<QComboBox>(this, kIdProject);
    m_user = Make<QComboBox>(this, kIdUser);
    m_company = Make<QComboBox>(this, kIdCompany);
    m_contact = Make<QComboBox>(this, kIdContact);
    m_contact->setEditable(true);
    m_status = Make<QComboBox>(this, kIdStatus);
    m_priority = Make<QComboBox>(this, kIdPriority);
    // The order high, medium, low means index + 1 is the stored priority.
    m_priority->addItems({QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")});
    m_task = Make<QComboBox>(this, kIdTask);
    m_reference = Make<QLineEdit>(this, kIdReference);
    m_entered = Make<QLabel>(this, kIdEntered);
    m_actioned = Make<QLabel>(this, kIdActioned);
    // Each field gets a buddy label in the column to its left.
    const auto add = [this, grid](int row, int column, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    add(0, 0, QStringLiteral("Project:"), m_project);
    add(0, 2, QStringLiteral("User:"), m_user);
    add(1, 0, QStringLiteral("Company:"), m_company);
    add(1, 2, QStringLiteral("Contact:"), m_contact);
    add(2, 0, QStringLiteral("&Status:"), m_status);
    add(2, 2, QStringLiteral("&Priority:"), m_priority);
    add(3, 0, QStringLiteral("Task:"), m_task);
    add(3, 2, QStringLiteral("Ref:"), m_reference);
    add(4, 0, QStringLiteral("Date Entered"), m_entered);
    add(4, 2, QStringLiteral("Complete Date"), m_actioned);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    m_comment = Make<CRichTextCtrl>(this, kIdComment);
    m_details = Make<CRichTextCtrl>(this, kIdDetails);
    auto* commentLabel = new QLabel(QStringLiteral("Co&mment:"), this);
    commentLabel->setBuddy(m_comment);
    layout->addWidget(commentLabel);
    layout->addWidget(m_comment, 1);
    layout->addWidget(new QLabel(QStringLiteral("Full Details:"), this));
    layout->addWidget(m_details, 2);
    for (CRichTextCtrl* field : {m_comment, m_details})
        field->setAcceptRichText(false);
    m_textMenu = new CRichTextMenu(this);
    m_textMenu->Attach(m_comment, kIdComment);
    m_textMenu->Attach(m_details, kIdDetails);

    auto* buttons = new QHBoxLayout;
    // The step buttons carry tips and report to this dialog under kTipOwnerCommentView with their
    // ids.
    m_previous = new CTipButton(nullptr, this);
    SetControlId(m_previous, kIdPrevious);
    m_previous->setText(QStringLiteral("&<<"));
    m_previous->SetOwner(this, kTipOwnerCommentView, kIdPrevious);
    m_next = new CTipButton(nullptr, this);
    SetControlId(m_next, kIdNext);
    m_next->setText(QStringLiteral("&>>"));
    m_next->SetOwner(this, kTipOwnerCommentView, kIdNext);
    m_done = AddCommandButton(QStringLiteral("Done"), kIdDone);
    // Update uses the OK id, so it reaches OnOK. Load enables it only when the row could be read.
    m_update = AddCommandButton(QStringLiteral("&Update"), IDOK);
    QPushButton* close = AddCommandButton(QStringLiteral("Close"), IDCANCEL);
    for (QPushButton* b : {static_cast<QPushButton*>(m_previous), static_cast<QPushButton*>(m_next),
                           m_done, m_update, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The stretch after the two step buttons pushes Done, Update and Close to the right.
    buttons->insertStretch(2, 1);
    layout->addLayout(buttons);

    // activated fires only on a user's choice, so the filling in Load does not clear the tasks or
    // contacts.
    connect(m_company, &QComboBox::activated, this, [this] { OnCommand(kIdCompany); });
    connect(m_project, &QComboBox::activated, this, [this] { OnCommand(kIdProject); });
    resize(560, 520);
}

// ---- Loading -----------------------------------------------------------------------------------

bool CCmtViewDlg::OnInitDialog()
{
    m_comment->SetWordWrap(true);
    m_details->SetWordWrap(true);
    m_previous->SetTip(QStringLiteral("Left to move to Prev Change Request ALT+<"));
    m_next->SetTip(QStringLiteral("Right to move to Next Change Request ALT+>"));
    // Load runs once the controls exist, and again on every Reload.
    Load();
    return true;
}

// Called with another row of the list. It replaces the row, texts and id, then reloads every
// field.
void CCmtViewDlg::Reload(int row, const CCommentTexts& texts, int commentId)
{
    m_row = row;
    m_texts = texts;
    m_commentId = commentId;
    Load();
}

void CCmtViewDlg::Load()
{
    // Refreshed on each load, because FillCombos offers the projects of this user.
    m_userName = HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
    // The row as stored now, every field from it: an update writes only what
    // the user changes of that, and only while the row still holds it.
    QString reason;
    const bool read =
        m_db.ReadRowImage(CCommentRecord::Like(m_commentId), m_asRead, false, &reason);
    if (!read) {
        // Without the row as stored nothing can be written: told, and shown as listed.
        m_asRead = CRowImage();
        ShowMessageBox(
            FailureMessage(QStringLiteral("Comment # %1 could not be read.").arg(m_commentId),
                           kE_CommandError, reason),
            kMbOk | kMbIconError);
    }
    // Update needs the row as read. Done also checks this below.
    m_update->setEnabled(read);
    const CRowImage& row = m_asRead;
    const bool found = row.IsValid();
    // Gone meanwhile: the texts of the list are all there is.
    const int projId =
        found ? row.Int(QStringLiteral("ProjID")) : m_db.GetProjIdByName(m_texts.Project);
    // Only an object type of 2 or -1 makes ObjectID the task. Other link types leave no task
    // selected.
    const int objectType = row.Int(QStringLiteral("ObjectTypeID"));
    const int taskId =
        objectType == 2 || objectType == -1 ? row.Int(QStringLiteral("ObjectID")) : -1;
    FillCombos(projId, found ? row.Int(QStringLiteral("EmpID")) : -1,
               found ? row.Int(QStringLiteral("CompanyID"))
                     : m_db.GetCompanyIdByName(m_texts.Company),
               taskId, found ? row.Text(QStringLiteral("CommentType")) : m_texts.Status,
               found ? row.Text(QStringLiteral("ContactName")) : m_texts.ContactName);
    m_reference->setText(found ? row.Text(QStringLiteral("Reference")) : m_texts.Reference);
    m_comment->SetRTF(found ? row.Text(QStringLiteral("ProjectComment")) : m_texts.Comment);
    m_details->SetRTF(found ? row.Text(QStringLiteral("FullDetails")) : m_texts.Details);
    const QString actioned =
        found ? CCommentColumns::FormatDate(row.Date(QStringLiteral("ActionDate")), false)
              : m_texts.Actioned;
    m_entered->setText(
        found ? CCommentColumns::FormatDate(row.Date(QStringLiteral("CommentDate")), true)
              : m_texts.Entered);
    m_actioned->setText(actioned);
    // A NULL priority shows as medium, as the list's "None" does.
    m_priority->setCurrentIndex((found ? qBound(1, row.Int(QStringLiteral("Priority"), 2), 3)
                                       : PriorityIndex(m_texts.Priority)) -
                                1);
    setWindowTitle(QStringLiteral("Edit comment # %1").arg(m_commentId));
    // Done is offered only when the row was read and has no action date yet.
    m_done->setEnabled(read && actioned.isEmpty());
    // This snapshot is what OnOK and KeepEdits compare against to find the user's changes.
    m_loaded = Fields();
    UpdateButtons();
}

void CCmtViewDlg::FillCombos(int projId, int empId, int companyId, int taskId,
                             const QString& status, const QString& contact)
{
    CComboItems projects(m_project);
    // The project list is filled for the current user, with the comment's project name passed
    // along for preselection.
    const QString projName = projId >= 0 ? m_db.GetProjNameById(projId) : QString();
    m_db.FillProjectCombo(projects, m_db.GetEmpIdByName(m_userName), projName, false);
    // A comment on a project the user is not on keeps its project.
    if (projId >= 0 && !SelectData(m_project, projId)) {
        m_project->addItem(projName.isEmpty() ? m_texts.Project : projName, qint64(projId));
        m_project->setCurrentIndex(m_project->count() - 1);
    }

    CComboItems users(m_user);
    // Ids of 0 or below are not looked up, and the list is filled with an "All" entry as well.
    const QString empName = empId > 0 ? m_db.GetEmpFullNameById(empId) : QString();
    m_db.FillEmployeeCombo(users, empName, -1, QStringLiteral("All"));
    if (empId > 0 && !SelectData(m_user, empId)) {
        m_user->addItem(empName.isEmpty() ? m_texts.User : empName, qint64(empId));
        m_user->setCurrentIndex(m_user->count() - 1);
    }

    CComboItems statuses(m_status);
    // The returned position is one-based, so position 3 selects index 2. A result of 0 or less
    // means the type was not found in the list.
    const int position = m_db.FillCommentTypes(statuses, status, false);
    if (position > 0) {
        m_status->setCurrentIndex(position - 1);
    } else if (!status.isEmpty()) {
        // A type the lookup no longer has stays the comment's type.
        m_status->addItem(status, qint64(m_status->count() + 1));
        m_status->setCurrentIndex(m_status->count() - 1);
    } else {
        m_status->setCurrentIndex(m_status->count() > 0 ? 0 : -1);
    }

    CComboItems companies(m_company);
    int company = companyId;
    // A local copy of the id is handed over, so companyId stays as read for the contact list
    // below.
    m_db.GetProjectCompany(companies, company, -1);

    CComboItems contacts(m_contact);
    // A negative result leaves the comment's contact name as free text in the editable box.
    if (m_db.FillCompanyContacts(contacts, companyId, contact) < 0)
        m_contact->setEditText(contact);

    m_task->clear();
    CComboItems tasks(m_task);
    int selected = -1;
    if (projId >= 0)
        m_db.FillTaskCombo(tasks, selected, projId, false);
    // Cleared first, so a task id not among the project's tasks shows no task rather than the
    // first one.
    m_task->setCurrentIndex(-1);
    SelectData(m_task, taskId);
}

CCmtViewDlg::CFields CCmtViewDlg::Fields() const
{
    const auto chosen = [](const QComboBox* combo) {
        // An empty choice reads as -1.
        return combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
    };
    CFields f;
    f.projId = chosen(m_project);
    f.empId = chosen(m_user);
    f.companyId = chosen(m_company);
    f.taskId = chosen(m_task);
    f.priority = m_priority->currentIndex() + 1;
    f.status = m_status->currentIndex() >= 0 ? m_status->currentText() : QString();
    f.contact = m_contact->currentText();
    f.reference = m_reference->text();
    f.comment = m_comment->toPlainText();
    f.details = m_details->toPlainText();
    return f;
}

// Runs after a reload when the row changed meanwhile. Only the fields the user changed from the
// loaded snapshot are set again, so fresh values of the other fields stay.
void CCmtViewDlg::KeepEdits(const CFields& loaded, const CFields& edited)
{
    // The project and the company first: their lists of tasks and contacts follow them.
    if (edited.projId != loaded.projId && SelectData(m_project, edited.projId))
        OnSelChangeProject();
    if (edited.companyId != loaded.companyId && SelectData(m_company, edited.companyId))
        OnSelChangeCompany();
    if (edited.taskId != loaded.taskId) {
        m_task->setCurrentIndex(-1);
        SelectData(m_task, edited.taskId);
    }
    if (edited.empId != loaded.empId)
        SelectData(m_user, edited.empId);
    if (edited.priority != loaded.priority)
        m_priority->setCurrentIndex(edited.priority - 1);
    if (edited.status != loaded.status)
        m_status->setCurrentIndex(m_status->findText(edited.status));
    if (edited.contact != loaded.contact)
        m_contact->setEditText(edited.contact);
    if (edited.reference != loaded.reference)
        m_reference->setText(edited.reference);
    if (edited.comment != loaded.comment)
        m_comment->setPlainText(edited.comment);
    if (edited.details != loaded.details)
        m_details->setPlainText(edited.details);
}

// The comparison ignores case. Any other text, such as an empty one, maps to medium (2).
int CCmtViewDlg::PriorityIndex(const QString& text)
{
    if (text.compare(QLatin1String("low"), Qt::CaseInsensitive) == 0)
        return 3;
    if (text.compare(QLatin1String("high"), Qt::CaseInsensitive) == 0)
        return 1;
    return 2;
}

void CCmtViewDlg::UpdateButtons()
{
    // For example, with 5 rows and m_row 4, next is disabled; at row 0, previous is disabled. With
    // no owner the count is 0, so next is disabled too.
    const int count = m_owner ? m_owner->CommentRowCount() : 0;
    m_previous->setEnabled(m_row > 0);
    m_next->setEnabled(m_row < count - 1);
}

// ---- Commands
// -------------------------------------------------------------------------------------

bool CCmtViewDlg::OnCommand(int id)
{
    if (m_textMenu->OnCommand(id))
        return true;
    switch (id) {
    case kIdNext:
    case kIdPrevious:
        OnTipButtonClick(id);
        return true;
    case kIdDone:
        OnDone();
        return true;
    case kIdCompany:
        OnSelChangeCompany();
        return true;
    case kIdProject:
        OnSelChangeProject();
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

void CCmtViewDlg::OnTipButtonClick(int id)
{
    if (!m_owner)
        return;
    CWaitCursor wait;
    const int count = m_owner->CommentRowCount();
    const int old = m_row;
    // The target is clamped to the list: next stops at the last row and previous at row 0. With no
    // rows, next is -1 and nothing is stepped.
    const int next = id == kIdNext ? qMin(m_row + 1, count - 1) : qMax(m_row - 1, 0);
    if (next != old && next >= 0)
        m_owner->StepToCommentRow(old, next);
    UpdateButtons();
}

void CCmtViewDlg::OnSelChangeCompany()
{
    // Both the list and the edit text are cleared, so a contact of the old company is not kept.
    m_contact->clear();
    m_contact->setEditText(QString());
    const int companyId = m_company->currentIndex() >= 0 ? m_company->currentData().toInt() : -1;
    CComboItems contacts(m_contact);
    // On a negative result the first contact is chosen, if there is one.
    if (m_db.FillCompanyContacts(contacts, companyId, QString()) < 0)
        m_contact->setCurrentIndex(m_contact->count() > 0 ? 0 : -1);
}

void CCmtViewDlg::OnSelChangeProject()
{
    // The tasks of the project chosen, none of them picked yet.
    m_task->clear();
    // With no project chosen the id is -1 and the task list stays empty.
    const int projId = m_project->currentIndex() >= 0 ? m_project->currentData().toInt() : -1;
    CComboItems tasks(m_task);
    int selected = -1;
    if (projId >= 0)
        m_db.FillTaskCombo(tasks, selected, projId, false);
    // No task is chosen, so a task of the old project is not carried over.
    m_task->setCurrentIndex(-1);
}

// ---- Writing
// -----------------------------------------------------------------------------------------

void CCmtViewDlg::RowGone()
{
    ShowMessageBox(QStringLiteral("Comment # %1 does not exist anymore - another user may have "
                                  "deleted it")
                       .arg(m_commentId),
                   kMbOk | kMbIconWarning);
    // The owner's list is refreshed so that it drops the row.
    if (m_owner)
        m_owner->RefreshComments();
}

bool CCmtViewDlg::Write(const CRowImage& changes, const QString& notDone)
{
    if (!m_asRead.IsValid()) {
        // Not there when loaded: there is nothing the write could be checked against.
        RowGone();
        return false;
    }
    const CActionFailureText failure(notDone);
    QString reason;
    // UpdateRowAsRead writes the changes only while the row still holds what m_asRead holds. It
    // reports Holds, Changed, Gone or Failed.
    const CRowState state = m_db.UpdateRowAsRead(m_asRead, changes, reason);
    // Both snapshots are taken before any reload, because Load overwrites the controls and
    // m_loaded.
    const CFields loaded = m_loaded;
    const CFields edited = Fields();
    switch (state) {
    case CRowState::Holds:
        // Shown as stored now, which is what the user made of it.
        Load();
        break;
    case CRowState::Changed:
        TellChangedSinceOpened(QStringLiteral("Comment # %1").arg(m_commentId));
        // The fresh row is loaded first, then the user's edits are put back on top, so Update can
        // be pressed again over the new values.
        Load();
        KeepEdits(loaded, edited);
        break;
    case CRowState::Gone:
        RowGone();
        return false;
    case CRowState::Failed:
        ShowMessageBox(FailureMessage(notDone, kE_CommandError, reason), kMbOk | kMbIconError);
        return false;
    }
    // The list is refreshed after Holds and Changed. For Gone, RowGone has already refreshed it,
    // and Failed returns before this point.
    if (m_owner)
        m_owner->RefreshComments();
    // Only a write that held returns true.
    return state == CRowState::Holds;
}

void CCmtViewDlg::OnOK()
{
    SaveWindowPlacement(this, kPlacementKey);
    // A status is required, and KeepEdits can leave none selected.
    if (m_status->currentIndex() < 0) {
        ShowMessageBox(QStringLiteral("You need to select a status"), kMbOk | kMbIconWarning);
        return;
    }
    CFields now = Fields();
    const CFields& was = m_loaded;
    // Texts left as they were need no room: they are not written.
    const auto width = [](bool edited, const char* column) {
        // A text the user left unchanged is given width 0.
        return edited ? CProjectCommentSet::Width(column) : 0;
    };
    if (!FitToColumns({{QStringLiteral("The comment"), &now.comment,
                        width(now.comment != was.comment, "ProjectComment"),
                        [this](const QString& t) { m_comment->setPlainText(t); }},
                       {QStringLiteral("The full details"), &now.details,
                        width(now.details != was.details, "FullDetails"),
                        [this](const QString& t) { m_details->setPlainText(t); }},
                       {QStringLiteral("The contact"), &now.contact,
                        width(now.contact != was.contact, "ContactName"),
                        [this](const QString& t) { m_contact->setEditText(t); }},
                       {QStringLiteral("The reference"), &now.reference,
                        width(now.reference != was.reference, "Reference"),
                        [this](const QString& t) { m_reference->setText(t); }}}))
        return;
    // Only what the user changed is written; the rest stays as stored
    // (texts stored as RTF too).
    CRowImage changes(m_asRead.Table(), m_asRead.KeyColumn(), m_asRead.Key());
    // Negative ids become a null value.
    const auto id = [](int value) { return value < 0 ? QVariant() : QVariant(value); };
    // A cleared project is not written, so the stored project stays.
    if (now.projId != was.projId && now.projId >= 0)
        changes.Set(QStringLiteral("ProjID"), now.projId);
    // "All" is no employee: the comment keeps its own.
    if (now.empId != was.empId && now.empId > 0)
        changes.Set(QStringLiteral("EmpID"), now.empId);
    // No company is the own company, when one is set up with an id.
    if (now.companyId != was.companyId || m_asRead.Int(QStringLiteral("CompanyID")) == -1) {
        int companyId = now.companyId;
        QString name;
        if (companyId < 0 && (!m_db.GetSetupCompany(companyId, name) || companyId < 0))
            companyId = -1;
        if (companyId != m_asRead.Int(QStringLiteral("CompanyID")))
            changes.Set(QStringLiteral("CompanyID"), id(companyId));
    }
    if (now.taskId != was.taskId) {
        // No task: no assignment. Links of other kinds are left as they are.
        const int storedType = m_asRead.Int(QStringLiteral("ObjectTypeID"));
        // Choosing a task, or clearing a link of type 2 or -1, sets both columns: type 2 with the
        // task id, or both null.
        if (now.taskId >= 0 || storedType == 2 || storedType == -1) {
            changes.Set(QStringLiteral("ObjectTypeID"), now.taskId >= 0 ? QVariant(2) : QVariant());
            changes.Set(QStringLiteral("ObjectID"), id(now.taskId));
        }
    }
    const auto change = [&changes](bool changed, const char* column, const QVariant& value) {
        if (changed)
            changes.Set(QLatin1String(column), value);
    };
    // Each remaining column is written only when its field differs from the loaded snapshot.
    change(now.priority != was.priority, "Priority", now.priority);
    change(now.status != was.status, "CommentType", now.status);
    change(now.contact != was.contact, "ContactName", now.contact);
    change(now.reference != was.reference, "Reference", now.reference);
    change(now.comment != was.comment, "ProjectComment", now.comment);
    change(now.details != was.details, "FullDetails", now.details);
    // Through Write's reload, the controls then show the row as stored.
    Write(changes, QStringLiteral("Comment # %1 was not updated.").arg(m_commentId));
}

void CCmtViewDlg::OnDone()
{
    // Only ActionDate is written, set to the current time, and the write is still checked against
    // the row as read. Write reports a row that was not there when loaded.
    CRowImage changes(m_asRead.Table(), m_asRead.KeyColumn(), m_asRead.Key());
    changes.Set(QStringLiteral("ActionDate"), QVariant::fromValue(CDateTime::CurrentDateTime()));
    Write(changes, QStringLiteral("Comment # %1 was not marked done.").arg(m_commentId));
}

void CCmtViewDlg::OnCancel()
{
    // Closes without writing. Anything already written stays.
    EndDialog(IDCANCEL);
}
