/*
 * Implements a tab page that edits a change request's item text and its list of actions. Load
 * fills both and remembers the item's plain text and the action ids that were read. The user moves
 * text from the action field into the list with + and removes the selected row with −. Edits sets
 * the list against the ids that were read. KeepEdits lays those edits back over a list that has
 * been loaded again. Actions gives each row's text, using the stored original for rows that were
 * read.
 */
#include "records/TabCRViewItems.h"

#include "data/records/ChgRqstActionSet.h"
#include "platform/MessageBox.h"
#include "records/RichTextMenu.h"
#include "ui/RichTextCtrl.h"
#include "ui/TextFit.h"
#include "ui/TipButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace {

// Where a listed action keeps its text as stored.
constexpr int kStoredRole = Qt::UserRole + 1;
// The ChgActionID of an action as read; none for one the user added.
constexpr int kActionIdRole = Qt::UserRole + 2;

} // namespace

CTabCRViewItems::CTabCRViewItems(ITipButtonOwner* buttons, QWidget* parent)
    : CTabPage(388, parent)
{
    // Enter and Escape reach the dialog that holds the tabs, as its own keys do.
    SetCommandRoute(true);
    auto* grid = new QGridLayout(this);
    m_item = new CRichTextCtrl(this);
    SetControlId(m_item, kIdItem);
    m_action = new CRichTextCtrl(this);
    SetControlId(m_action, kIdAction);
    m_actions = new QListWidget(this);
    SetControlId(m_actions, kIdActions);
    // The list sorts itself, so Edits and Actions read rows in alphabetical order, not the order
    // they were added.
    m_actions->setSortingEnabled(true);
    for (CRichTextCtrl* field : {m_item, m_action})
        field->setAcceptRichText(false);
    m_add = new CTipButton(nullptr, this);
    SetControlId(m_add, kIdAdd);
    m_add->setText(QStringLiteral("&+"));
    // The owner that was passed in handles both buttons, told apart by kIdAdd and kIdRemove.
    m_add->SetOwner(buttons, kTipOwnerChangeRequestEdit, kIdAdd);
    m_remove = new CTipButton(nullptr, this);
    SetControlId(m_remove, kIdRemove);
    m_remove->setText(QStringLiteral("&-"));
    m_remove->SetOwner(buttons, kTipOwnerChangeRequestEdit, kIdRemove);
    // Without this, Enter could press a focused + or − button instead of reaching the dialog.
    for (CTipButton* b : {m_add, m_remove})
        b->setAutoDefault(false);
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Item :"), m_item), 0, 0);
    grid->addWidget(m_item, 1, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("&Action :"), m_action), 2, 0);
    grid->addWidget(m_action, 3, 0, 2, 1);
    grid->addWidget(m_add, 3, 1);
    grid->addWidget(m_remove, 4, 1, Qt::AlignTop);
    grid->addWidget(label(QStringLiteral("Actions add&ed :"), m_actions), 5, 0);
    grid->addWidget(m_actions, 6, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(4, 1);
    grid->setRowStretch(6, 2);
    m_textMenu = new CRichTextMenu(this);
    m_textMenu->Attach(m_item, kIdItem);
    m_textMenu->Attach(m_action, kIdAction);
    // A double click copies the row's shown text into the action field, not its stored form.
    connect(m_actions, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { m_action->setPlainText(item->text()); });
}

bool CTabCRViewItems::OnInitDialog()
{
    m_item->SetWordWrap(true);
    m_action->SetWordWrap(true);
    m_add->SetTip(QStringLiteral("Add Item ALT++"));
    m_remove->SetTip(QStringLiteral("Remove Item ALT+-"));
    return true;
}

bool CTabCRViewItems::OnPageCommand(int id)
{
    // The text menu gets the command first, and the page base class handles only what the menu
    // does not take.
    return m_textMenu->OnCommand(id) || CTabPage::OnPageCommand(id);
}

void CTabCRViewItems::Load(const QString& item, const QList<CChgReqAction>& actions)
{
    m_item->SetRTF(item);
    // The plain text after loading is what ItemEdited compares against.
    m_loadedItem = m_item->toPlainText();
    m_action->clear();
    m_actions->clear();
    m_loadedActions.clear();
    // An action kept as RTF shows its text and is written back as stored.
    for (const CChgReqAction& action : actions) {
        auto* row = new QListWidgetItem(ShownText(action.Comment), m_actions);
        row->setData(kStoredRole, action.Comment);
        row->setData(kActionIdRole, action.ChgActionID);
        m_loadedActions << action.ChgActionID;
    }
}

// Rows that carry an id are kept, and rows without one are added by their text. Loaded ids no
// longer listed are removed. For example, if 4 and 9 were loaded and the list now holds 9 and a
// new "Call back", the result is kept {9}, added {"Call back"} and removed {4}.
CChgReqActionEdits CTabCRViewItems::Edits() const
{
    CChgReqActionEdits edits;
    for (int row = 0; row < m_actions->count(); ++row) {
        const QListWidgetItem* action = m_actions->item(row);
        const QVariant id = action->data(kActionIdRole);
        if (id.isValid())
            edits.kept << id.toInt();
        else
            edits.added << action->text();
    }
    for (int id : m_loadedActions)
        if (!edits.kept.contains(id))
            edits.removed << id;
    return edits;
}

void CTabCRViewItems::KeepEdits(const CChgReqActionEdits& edits)
{
    // Rows are walked from the end, so deleting one does not shift the rows still to be checked.
    for (int row = m_actions->count() - 1; row >= 0; --row)
        if (edits.removed.contains(m_actions->item(row)->data(kActionIdRole).toInt()))
            delete m_actions->item(row);
    for (const QString& text : edits.added)
        m_actions->addItem(text);
}

QString CTabCRViewItems::Item() const
{
    return m_item->toPlainText();
}

bool CTabCRViewItems::ItemEdited() const
{
    return m_item->toPlainText() != m_loadedItem;
}

void CTabCRViewItems::ClearItem()
{
    m_item->clear();
    // The loaded text is cleared too, so a cleared item does not count as edited.
    m_loadedItem.clear();
}

QStringList CTabCRViewItems::Actions() const
{
    QStringList actions;
    for (int row = 0; row < m_actions->count(); ++row) {
        const QListWidgetItem* action = m_actions->item(row);
        const QVariant stored = action->data(kStoredRole);
        actions << (stored.isValid() ? stored.toString() : action->text());
    }
    return actions;
}

void CTabCRViewItems::AddAction()
{
    // The field is emptied before the checks, whatever they decide.
    QString text = m_action->toPlainText();
    m_action->clear();
    if (text.isEmpty()) {
        ShowMessageBox(QStringLiteral("You need to specify an action to add"),
                       kMbOk | kMbIconWarning);
        return;
    }
    // The action must fit the stored Comment column; if it is refused, nothing is added.
    if (!FitToColumns({{QStringLiteral("An action"), &text, CChgRqstActionSet::Width("Comment")}}))
        return;
    m_actions->addItem(text);
}

void CTabCRViewItems::RemoveAction()
{
    const QList<QListWidgetItem*> selected = m_actions->selectedItems();
    // Only the first selected row is deleted. If it was one of the loaded actions, Edits then
    // reports it as removed.
    if (!selected.isEmpty())
        delete selected.first();
}
