/*
 * Collects one new project comment, or an FAQ question with its answer, and inserts it as a row
 * through the database object. OnInitDialog fills the lists from the database. After that, the
 * project choice drives the task list and, through TakeProjectCompany, the company and its
 * contacts. m_projectCompany remembers which company text came with a project, so a company the
 * caller or the user set is kept when the project changes. OK runs CheckInput, which copies the
 * texts into members and cuts them to their columns. Insert then builds the record from those
 * members and the controls. On a refusal or a failure the dialog stays open with the input intact.
 */
#include "records/CmtAddDlg.h"

#include "app/KelvaneApp.h"
#include "app/PickListDlg.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "data/records/AddrPersonListSet.h"
#include "data/records/ProjectCommentSet.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "records/CommentRecord.h"
#include "records/RichTextMenu.h"
#include "ui/ComboItems.h"
#include "ui/GradientMenu.h"
#include "ui/PlainLabel.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"
#include "ui/TextFit.h"
#include "ui/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The status text that switches the dialog to FAQ mode. It is compared without regard to case, so
// "faq" or "Faq" count too.
const QString kFaq = QStringLiteral("FAQ");

// Creates a widget under the parent and tags it with a control id, the id that OnCommand and the
// text menu route by.
template <typename W>
W* Make(QWidget* parent, int id)
{
    auto* widget = new W(parent);
    CDialogBase::SetControlId(widget, id);
    return widget;
}

// Strips only plain spaces, so a full name made of nothing but blanks counts as empty. Tabs and
// other whitespace stay.
QString WithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// A blank company text leaves m_projectCompany empty. Any other text is taken as the project's
// company, so TakeProjectCompany may replace it when the project changes.
CCmtAddDlg::CCmtAddDlg(const QString& viewText, int typeIndex, int nodeId,
                       const QString& companyText, int companyId, QWidget* owner, CDBClass& db)
    : CDialogBase(166, owner)
    , m_db(db)
    , m_viewText(viewText)
    , m_typeIndex(typeIndex)
    , m_nodeId(nodeId)
    , m_companyText(companyText)
    , m_companyId(companyId)
    , m_projectCompany(companyText.trimmed().isEmpty() ? QString() : companyText)
{
    setWindowTitle(QStringLiteral("Add Comment"));
    int image = -1;
    setWindowIcon(CGradientMenu::GetMenuIcon(ID_TASKS, QString(), image));
    SetPlacementKey(QStringLiteral("CmtAddDlg"));
    BuildControls();
}

// Clearing m_projectCompany pins a non-empty company: TakeProjectCompany sees that it differs from
// the project's company and leaves it. An empty text is still replaced by the chosen project's
// company.
void CCmtAddDlg::SetCompanyText(const QString& text, int companyId)
{
    m_companyText = text;
    m_companyId = companyId;
    m_projectCompany.clear();
}

void CCmtAddDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_project = Make<QComboBox>(this, kIdProject);
    m_user = Make<QComboBox>(this, kIdUser);
    m_status = Make<QComboBox>(this, kIdStatus);
    m_priority = Make<QComboBox>(this, kIdPriority);
    // The order high, medium, low is the stored priority less one. Insert writes index + 1, so
    // medium is stored as 2.
    m_priority->addItems({QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")});
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Pro&ject:"), m_project), 0, 0);
    grid->addWidget(m_project, 0, 1);
    grid->addWidget(label(QStringLiteral("&For:"), m_user), 0, 2);
    grid->addWidget(m_user, 0, 3);
    grid->addWidget(label(QStringLiteral("&Status :"), m_status), 1, 0);
    grid->addWidget(m_status, 1, 1);
    grid->addWidget(label(QStringLiteral("P&riority:"), m_priority), 1, 2);
    grid->addWidget(m_priority, 1, 3);

    auto* received = new QGroupBox(QStringLiteral("Received From :"), this);
    auto* from = new QGridLayout(received);
    m_company = Make<CPlainLabel>(received, kIdCompany);
    m_company->setText(QStringLiteral("Company"));
    m_company->setFrameShape(QFrame::StyledPanel);
    auto* pick = new QPushButton(QStringLiteral("..."), received);
    SetControlId(pick, kIdPickCompany);
    pick->setAutoDefault(false);
    // The button is routed through OnCommand by its control id, so the text menu sees each command
    // first.
    connect(pick, &QPushButton::clicked, this, [this] { OnCommand(kIdPickCompany); });
    m_contact = Make<QComboBox>(received, kIdContact);
    m_contact->setEditable(true);
    auto* companyLabel = new QLabel(QStringLiteral("Com&pany:"), received);
    companyLabel->setBuddy(pick);
    auto* contactLabel = new QLabel(QStringLiteral("Con&tact:"), received);
    contactLabel->setBuddy(m_contact);
    from->addWidget(companyLabel, 0, 0);
    from->addWidget(m_company, 0, 1);
    from->addWidget(pick, 0, 2);
    from->addWidget(contactLabel, 1, 0);
    from->addWidget(m_contact, 1, 1, 1, 2);
    from->setColumnStretch(1, 1);
    grid->addWidget(received, 2, 0, 1, 4);

    m_assign = Make<QCheckBox>(this, kIdAssign);
    m_assign->setText(QStringLiteral("Assign to a Task"));
    connect(m_assign, &QCheckBox::clicked, this, [this] { OnCommand(kIdAssign); });
    m_task = Make<QComboBox>(this, kIdTask);
    grid->addWidget(m_assign, 3, 0, 1, 2);
    grid->addWidget(m_task, 3, 2, 1, 2);
    m_actionDate = Make<QDateTimeEdit>(this, kIdActionDate);
    m_actionDate->setCalendarPopup(true);
    m_actionDate->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    m_reference = Make<QLineEdit>(this, kIdReference);
    grid->addWidget(label(QStringLiteral("&Actioned by:"), m_actionDate), 4, 0);
    grid->addWidget(m_actionDate, 4, 1);
    grid->addWidget(label(QStringLiteral("Ref :"), m_reference), 4, 2);
    grid->addWidget(m_reference, 4, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    m_comment = Make<CRichTextCtrl>(this, kIdComment);
    m_commentLabel = label(QStringLiteral("Co&mment:"), m_comment);
    m_question = Make<CRichTextCtrl>(this, kIdQuestion);
    m_questionLabel = label(QStringLiteral("Question?"), m_question);
    SetControlId(m_questionLabel, kIdQuestionLabel);
    m_answer = Make<CRichTextCtrl>(this, kIdAnswer);
    m_answerLabel = label(QStringLiteral("Answer!"), m_answer);
    SetControlId(m_answerLabel, kIdAnswerLabel);
    // The editors take plain text only. Their texts are read back with toPlainText for checking
    // and writing.
    for (CRichTextCtrl* field : {m_comment, m_question, m_answer})
        field->setAcceptRichText(false);
    layout->addWidget(m_commentLabel);
    // The stretch factors 2, 1 and 2 give the comment and the answer twice the spare height of the
    // question. ShowFaqFields decides which of the groups is visible.
    layout->addWidget(m_comment, 2);
    layout->addWidget(m_questionLabel);
    layout->addWidget(m_question, 1);
    layout->addWidget(m_answerLabel);
    layout->addWidget(m_answer, 2);
    m_textMenu = new CRichTextMenu(this);
    // Each editor is attached with its own control id, so the menu's commands reach the right
    // editor.
    m_textMenu->Attach(m_comment, kIdComment);
    m_textMenu->Attach(m_question, kIdQuestion);
    m_textMenu->Attach(m_answer, kIdAnswer);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The standard buttons get the dialog's OK and Cancel ids, so they reach OnOK and OnCancel
    // through OnCommand.
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnCommand(IDOK); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCommand(IDCANCEL); });
    layout->addWidget(buttons);

    // activated fires only on a user's choice, not on setCurrentIndex calls, so filling the lists
    // in OnInitDialog does not itself refill the tasks or change the mode.
    connect(m_project, &QComboBox::activated, this, [this] { OnCommand(kIdProject); });
    connect(m_status, &QComboBox::activated, this, [this] { OnCommand(kIdStatus); });
    resize(520, 520);
}

// ---- Opening ------------------------------------------------------------------------------

bool CCmtAddDlg::OnInitDialog()
{
    for (CRichTextCtrl* field : {m_comment, m_question, m_answer})
        field->SetWordWrap(true);
    // Index 1 is medium.
    m_priority->setCurrentIndex(1);

    // The type the comments window shows, else the options' type for new
    // comments.
    CComboItems statuses(m_status);
    m_db.FillCommentTypes(statuses, QString(), false);
    // typeIndex counts the comments window's list, whose first entry is "All", so it runs one
    // ahead of this list. For example, typeIndex 3 gives entry 2, the third entry here. typeIndex
    // 0 gives -1 and falls to the preset.
    const int entry = m_typeIndex - 1;
    if (entry >= 0 && entry < m_status->count()) {
        m_status->setCurrentIndex(entry);
    } else {
        // The options' default type is matched as a whole text without regard to case
        // (MatchFixedString). If it is not in the list, the first entry is chosen.
        const int preset =
            m_status->findText(CurrentOptions().Text("DefTaskType"), Qt::MatchFixedString);
        m_status->setCurrentIndex(preset >= 0 ? preset : 0);
    }

    const QString user = HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
    CComboItems users(m_user);
    // A negative result is taken as the default name not being listed, and the connection's
    // current user name is tried instead.
    if (m_db.FillEmployeeCombo(users, user, -1) < 0)
        m_db.FillEmployeeCombo(users, m_db.CurrentUserName(), -1);
    setWindowTitle(QStringLiteral("Add Comment for %1").arg(m_viewText));

    FillContacts();
    CComboItems projects(m_project);
    // The list holds the projects of the chosen user's employee id, with m_projectText passed
    // along for preselection.
    m_db.FillProjectCombo(projects, m_db.GetEmpIdByName(user), m_projectText, false);
    // The window may show a project the user is not on: it is offered all the same.
    if (m_project->currentIndex() < 0 && !m_projectText.isEmpty()) {
        // On a project view the tree node id serves as the project id. Otherwise the id is looked
        // up by name, and a name without an id adds nothing.
        const int projId = m_viewText == QLatin1String("Project") && m_nodeId >= 0
                               ? m_nodeId
                               : m_db.GetProjIdByName(m_projectText);
        if (projId >= 0) {
            m_project->addItem(m_projectText, projId);
            m_project->setCurrentIndex(m_project->count() - 1);
        }
    }
    // Tasks follow the project chosen above. The checkbox starts clear, and the task list stays
    // disabled until the box is ticked.
    FillTasks();
    m_assign->setChecked(false);
    m_task->setEnabled(false);
    m_actionDate->setDateTime(CClock::Now());
    // The label shows the caller's company before TakeProjectCompany may replace it with the
    // project's company.
    m_company->setText(m_companyText);
    TakeProjectCompany();
    ShowFaqFields();
    return true;
}

void CCmtAddDlg::TakeProjectCompany()
{
    // Nothing is taken without a project, or when the shown company did not come with a project.
    // For example, if the dialog opens with "A" from project P1 (so m_projectCompany is "A") and
    // the user chooses P2, whose company is "B", then "A" is replaced by "B". A company picked
    // with "..." clears m_projectCompany and so stays.
    if (m_project->currentIndex() < 0 ||
        (!m_companyText.isEmpty() && m_companyText != m_projectCompany))
        return;
    QString name;
    int companyId = -1;
    // A project without a company leaves none (not the last project's).
    if (!m_db.GetProjectInfo(m_project->currentData().toInt(), name, companyId) ||
        name.trimmed().isEmpty()) {
        name.clear();
        companyId = -1;
    }
    // Recorded even when unchanged, so the next project change compares against this project's
    // company.
    m_projectCompany = name;
    // With the same text, the label and contacts are already right, so the contacts are not
    // refilled and FillContacts shows no second warning.
    if (name == m_companyText)
        return;
    m_companyText = name;
    m_companyId = companyId;
    m_company->setText(m_companyText);
    FillContacts();
}

void CCmtAddDlg::FillTasks()
{
    // Cleared first, so a dialog without a chosen project shows no tasks of an earlier one.
    m_task->clear();
    const int projId = m_project->currentIndex() >= 0 ? m_project->currentData().toInt() : -1;
    if (projId < 0)
        return;
    CComboItems tasks(m_task);
    int selected = -1;
    m_db.FillTaskCombo(tasks, selected, projId, false);
}

void CCmtAddDlg::FillContacts()
{
    // Cleared first, so each early return leaves an empty contact list.
    m_contact->clear();
    if (m_companyText.trimmed().isEmpty())
        return;
    // The id is looked up again by name rather than taken from m_companyId.
    const int companyId = m_db.GetCompanyIdByName(m_companyText);
    // A company deleted meanwhile has no contacts to offer.
    if (companyId < 0) {
        ShowMessageBox(QStringLiteral("Company does not exist"), kMbOk | kMbIconWarning);
        return;
    }
    CAddrPersonListSet set(m_db.Connection());
    set.Recordset()->SetQuiet(true);
    // The company id goes in as a bound parameter value, not as part of the filter text.
    set.Recordset()->SetFilter(QStringLiteral("[CompanyID] = ?"), {companyId});
    if (!m_db.OpenRecordSet(&set)) {
        ShowMessageBox(QStringLiteral("Company does not exist"), kMbOk | kMbIconWarning);
        return;
    }
    // Both BOF and EOF are tested, so an empty result set adds no entries.
    for (; !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF(); set.MoveNext()) {
        // A full name of only blanks falls back to "First Last". Each entry keeps the person's id
        // as its data.
        const QString name = WithoutBlanks(set.m_FullName).isEmpty()
                                 ? set.m_FirstName + QLatin1Char(' ') + set.m_LastName
                                 : set.m_FullName;
        m_contact->addItem(name, set.m_PersonID);
    }
    m_db.CloseRecordSet(&set);
    // The first contact is chosen when there is one. The box is editable, so the user may type any
    // other name.
    m_contact->setCurrentIndex(m_contact->count() > 0 ? 0 : -1);
}

bool CCmtAddDlg::IsFaq() const
{
    // The mode is decided from the status text alone, so every caller gets the same answer for the
    // current status.
    return m_status->currentText().compare(kFaq, Qt::CaseInsensitive) == 0;
}

void CCmtAddDlg::ShowFaqFields()
{
    const bool faq = IsFaq();
    // In FAQ mode the comment and the task assignment are hidden and disabled. The question and
    // the answer, with their labels, are shown only in that mode.
    m_commentLabel->setVisible(!faq);
    m_comment->setVisible(!faq);
    m_comment->setEnabled(!faq);
    m_assign->setVisible(!faq);
    m_assign->setEnabled(!faq);
    m_task->setVisible(!faq);
    for (QWidget* w : {static_cast<QWidget*>(m_questionLabel), static_cast<QWidget*>(m_question),
                       static_cast<QWidget*>(m_answerLabel), static_cast<QWidget*>(m_answer)})
        w->setVisible(faq);
}

// ---- Commands --------------------------------------------------------------------------------

bool CCmtAddDlg::OnCommand(int id)
{
    // The text menu gets each id first and returns true for the commands it handles itself.
    if (m_textMenu->OnCommand(id))
        return true;
    switch (id) {
    case kIdPickCompany:
        PickCompany();
        return true;
    case kIdProject:
        // Tasks are refilled before the company is taken, so both follow the newly chosen project.
        FillTasks();
        TakeProjectCompany();
        return true;
    case kIdStatus:
        ShowFaqFields();
        return true;
    case kIdAssign:
        // The task list is usable only while the box is ticked, and Insert links a task only then.
        m_task->setEnabled(m_assign->isChecked());
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

void CCmtAddDlg::PickCompany()
{
    // Cancelling, or picking an empty text, leaves the company, its id and the contacts unchanged.
    CPickListDlg pick(CPickListDlg::kCompany, this, nullptr, false, false, &m_db);
    pick.SetPreselect(m_companyText);
    if (pick.DoModal() != IDOK || pick.PickedText().isEmpty())
        return;
    m_companyText = pick.PickedText();
    m_companyId = pick.PickedId();
    // Cleared so that the chosen company stays when the project is changed later.
    m_projectCompany.clear();
    m_company->setText(m_companyText);
    FillContacts();
}

// ---- OK
// ------------------------------------------------------------------------------------------

bool CCmtAddDlg::CheckInput()
{
    // An empty company text fails here even when a project is chosen, for example when that
    // project's company is blank.
    if (m_project->currentIndex() < 0 || m_user->currentIndex() < 0 || m_companyText.isEmpty()) {
        // All three are needed; a project brings its company with it.
        ShowMessageBox(QStringLiteral("You need to fill out project and company fields as well "
                                      "as your name and a comment"),
                       kMbOk | kMbIconWarning);
        return false;
    }
    if (m_status->currentText().isEmpty()) {
        ShowMessageBox(QStringLiteral("You must fill out the status selection"),
                       kMbOk | kMbIconWarning);
        return false;
    }
    // In FAQ mode the question is the text stored in the comment column.
    CRichTextCtrl* text = IsFaq() ? m_question : m_comment;
    // Emptiness is tested on the plain text, so a text of only spaces passes.
    if (IsFaq() && (m_question->toPlainText().isEmpty() || m_answer->toPlainText().isEmpty())) {
        ShowMessageBox(QStringLiteral("You need to fill out a Question and an Answer"),
                       kMbOk | kMbIconWarning);
        return false;
    }
    if (!IsFaq() && m_comment->toPlainText().isEmpty()) {
        ShowMessageBox(QStringLiteral("You need to fill out a comment"), kMbOk | kMbIconWarning);
        return false;
    }
    // What a column cannot hold is cut where the user sees it, and the user is told.
    m_text = text->toPlainText();
    m_answerText = IsFaq() ? m_answer->toPlainText() : QString();
    m_contactText = m_contact->currentText();
    m_referenceText = m_reference->text();
    // The widths come from the record set's column definitions. The first two entries also carry
    // the message shown when a text is too long.
    const int commentWidth = CProjectCommentSet::Width("ProjectComment");
    const int answerWidth = CProjectCommentSet::Width("FullDetails");
    // The result of the fit is the result of the whole check, so OK goes on only when FitToColumns
    // returns true.
    return FitToColumns(
        {{IsFaq() ? QStringLiteral("The question") : QStringLiteral("The comment"), &m_text,
          commentWidth, [text](const QString& t) { text->setPlainText(t); },
          QStringLiteral("Comment can not be longer than %1").arg(commentWidth)},
         {QStringLiteral("The answer"), &m_answerText, answerWidth,
          [this](const QString& t) { m_answer->setPlainText(t); },
          QStringLiteral("Answer can not be longer than %1").arg(answerWidth)},
         {QStringLiteral("The contact"), &m_contactText, CProjectCommentSet::Width("ContactName"),
          [this](const QString& t) { m_contact->setEditText(t); }},
         {QStringLiteral("The reference"), &m_referenceText, CProjectCommentSet::Width("Reference"),
          [this](const QString& t) { m_reference->setText(t); }}});
}

void CCmtAddDlg::OnOK()
{
    // Saved before the checks, so the placement is stored even when OK is refused.
    SaveWindowPlacement(this, QStringLiteral("CmtAddDlg"));
    if (!CheckInput())
        return;
    const QString notAdded = QStringLiteral("The comment was not added.");
    const CActionFailureText failure(notAdded);
    QString reason;
    // The task name is read before Insert, for the message in the TaskGone case.
    const QString task = m_task->currentText();
    // There are three outcomes. Ok closes the dialog, while TaskGone and Failed show a message and
    // keep the dialog open.
    switch (Insert(reason)) {
    case CommentAddResult::Ok:
        EndDialog(IDOK);
        return;
    case CommentAddResult::TaskGone:
        // The project's tasks as stored now, for the user to choose again.
        ShowMessageBox(QStringLiteral("%1\nThe task %2 was deleted at another desk; choose "
                                      "another task.")
                           .arg(notAdded, task),
                       kMbOk | kMbIconWarning);
        FillTasks();
        return;
    case CommentAddResult::Failed:
        // Nothing was written; the dialog keeps what the user typed.
        ShowMessageBox(FailureMessage(notAdded, kE_CommandError, reason), kMbOk | kMbIconError);
        return;
    }
}

CommentAddResult CCmtAddDlg::Insert(QString& reason)
{
    int companyId = -1;
    // A company text of a single blank skips the lookup and stores company id -1. Any other text
    // must still resolve to an id at the moment of writing.
    if (m_companyText != QLatin1String(" ")) {
        companyId = m_db.GetCompanyIdByName(m_companyText);
        if (companyId < 0) {
            reason = QStringLiteral("Company does not exist");
            return CommentAddResult::Failed;
        }
    }
    // A connection that cannot be had has been told already.
    if (!m_db.OpenConnection())
        return CommentAddResult::Failed;
    CProjectCommentSet set(m_db.Connection());
    // Fields and status are cleared before filling, so no value from earlier use of the set
    // carries into the new row.
    set.ClearFields();
    set.ClearStatus();
    set.Recordset()->SetQuiet(true);
    const bool faq = IsFaq();
    set.m_ProjID = m_project->currentData().toInt();
    set.m_EmpID = m_user->currentData().toInt();
    set.m_CompanyID = companyId;
    set.m_ProjectComment = m_text;
    set.m_FullDetails = faq ? m_answerText : QString();
    // Indexes 0, 1 and 2 (high, medium, low) become 1, 2 and 3.
    set.m_Priority = m_priority->currentIndex() + 1;
    // The entry date is the current time. The action date is the one in the editor, which
    // OnInitDialog sets to now.
    set.m_CommentDate = CDateTime::CurrentDateTime();
    set.m_ActionDate = CDateTime::FromQDateTime(m_actionDate->dateTime());
    // A task is linked only outside FAQ mode, with the box ticked and a task chosen: the object
    // type is set to 2 and the object id to the task id. In every other case both columns are set
    // null and -1 goes to AddComment as the task id.
    int taskId = m_task->currentIndex() >= 0 ? m_task->currentData().toInt() : -1;
    if (!faq && m_assign->isChecked() && taskId >= 0) {
        set.m_ObjectTypeID = 2;
        set.m_ObjectID = taskId;
    } else {
        taskId = -1;
        CCommentRecord::SetNull(set, CCommentRecord::kObjectTypeID);
        CCommentRecord::SetNull(set, CCommentRecord::kObjectID);
    }
    set.m_ContactName = m_contactText;
    set.m_CommentType = m_status->currentText();
    set.m_Reference = m_referenceText;
    // AddComment gets the task id and fills m_insertedId and the reason.
    const CommentAddResult added = m_db.AddComment(set, taskId, m_insertedId, reason);
    // The connection is released whatever AddComment returned.
    m_db.ReleaseConnection(false, false);
    return added;
}

void CCmtAddDlg::OnCancel()
{
    // Closes without writing anything.
    EndDialog(IDCANCEL);
}
