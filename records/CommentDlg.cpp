/*
 * Builds and drives the "Tasks" window: a row of filter combos (view, status type, user and a
 * show-all box), the tree and list area, and a status line, with each control's signal routed into
 * OnCommand by its id. OnInitDialog reads the hub's pending request flags to choose the project or
 * company view and the starting type. It then fills the filter combos and the tree and runs the
 * first list fill through DoUpdateCommentData. Later control changes, tree selections and hub
 * refreshes each rebuild what they depend on (the tree, the list columns or the layout) and then
 * refill the list for m_nodeText. m_initialising and m_rebuildingTree keep tree selection events
 * from refilling while the tree is being built, so each change queries once.
 */
#include "records/CommentDlg.h"

#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "data/DBConnection.h"
#include "data/records/CommentSet.h"
#include "data/records/CompanyDetailSet.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "platform/TextOrder.h"
#include "records/CmtViewDlg.h"
#include "records/CommentColumns.h"
#include "records/CommentWindows.h"
#include "ui/ComboItems.h"
#include "ui/GradientMenu.h"
#include "ui/MyListCtrl.h"
#include "ui/MyPopMenu.h"
#include "ui/MyTreeCtrl.h"
#include "ui/PlainLabel.h"
#include "ui/ResourceIds.h"
#include "ui/Utilities.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// The root nodes' texts. FilterNodeId and OnAddTask compare m_nodeText against the same strings to
// tell the root from a real node, so these must stay equal to the copies used there.
const QString kProjectRoot = QStringLiteral("Project Comments");
const QString kCompanyRoot = QStringLiteral("Company Comments");

} // namespace

CCommentDlg::CCommentDlg(CDummyDlg* hub, CDBClass& db, QWidget* parent)
    : CRecordListDlg(IDD_COMMENTS, hub, db, QStringLiteral("CommentDlg"), parent)
{
    setWindowTitle(QStringLiteral("Tasks"));
    int image = -1;
    setWindowIcon(CGradientMenu::GetMenuIcon(ID_TASKS, QString(), image));
    // The project root is only the starting node; OnInitDialog replaces it with the tree's current
    // item.
    m_nodeText = kProjectRoot;
    BuildControls();
    BuildMenus();
}

CCommentDlg::~CCommentDlg() = default;

void CCommentDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    // Index 0 is Project and 1 is Company; IsCompanyView depends on this order.
    m_view = MakeCombo(this, kIdView);
    m_view->addItems({QStringLiteral("Project"), QStringLiteral("Company")});
    m_type = MakeCombo(this, kIdType);
    m_user = MakeCombo(this, kIdUser);
    m_showAll = new QCheckBox(QStringLiteral("Show all projects"), this);
    SetControlId(m_showAll, kIdShowAll);
    row->addWidget(MakeLabel(QStringLiteral("&Type:"), m_view, this));
    row->addWidget(m_view);
    row->addSpacing(8);
    row->addWidget(MakeLabel(QStringLiteral("&Status:"), m_type, this));
    row->addWidget(m_type);
    row->addSpacing(8);
    row->addWidget(MakeLabel(QStringLiteral("&User:"), m_user, this));
    row->addWidget(m_user);
    row->addSpacing(8);
    row->addWidget(m_showAll);
    row->addStretch(1);
    layout->addLayout(row);

    layout->addWidget(MakeArea(), 1);

    m_status = new CPlainLabel(this);
    SetControlId(m_status, kIdStatus);
    layout->addWidget(m_status);

    // `activated` and `clicked` fire only on the user's own choice, not on setCurrentIndex or
    // setChecked. Index changes made in OnInitDialog or SyncToMainProject therefore trigger no
    // extra refills.
    connect(m_view, &QComboBox::activated, this, [this] { OnCommand(kIdView); });
    connect(m_type, &QComboBox::activated, this, [this] { OnCommand(kIdType); });
    connect(m_user, &QComboBox::activated, this, [this] { OnCommand(kIdUser); });
    connect(m_showAll, &QCheckBox::clicked, this, [this] { OnCommand(kIdShowAll); });
    // Selection changes made by FillTree's setCurrentItem also arrive here.
    connect(Tree(), &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelChanged(); });
    // The window takes the focus back when the context menu hides, which is why
    // OnContextMenuClosed has nothing to do.
    connect(PopupMenu(), &QMenu::aboutToHide, this, [this] { activateWindow(); });
}

void CCommentDlg::BuildMenus()
{
    BuildMainMenu({{QStringLiteral("&Actions"),
                    0,
                    {{QStringLiteral("Save &List Layout"), kCmdSaveLayout, {}},
                     {QStringLiteral("Set List to &Default Layout"), kCmdDefaultLayout, {}},
                     {QStringLiteral("&Refresh List"), kCmdRefresh, {}}}}},
                  kCmdSearch);
}

// ---- Opening ------------------------------------------------------------------------------

QString CCommentDlg::DefaultUserName() const
{
    // Without an application object, the profile's default user name is used.
    return HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
}

bool CCommentDlg::RequestPending() const
{
    // Any of the three flags means the hub asked for something specific; with no hub there is
    // never a request.
    return m_hub &&
           (m_hub->m_pendingFlags[kRequestComments] || m_hub->m_pendingFlags[kRequestToDos] ||
            m_hub->m_pendingFlags[kRequestCompany]);
}

bool CCommentDlg::IsCompanyView() const
{
    // Index 1 is the "Company" entry added in BuildControls.
    return m_view->currentIndex() == 1;
}

bool CCommentDlg::OnInitDialog()
{
    CWaitCursor wait;
    // Keeps OnTreeSelChanged from taking nodes and refilling while the tree is built below.
    m_initialising = true;
    // The result is only stored; the steps below run whether or not the connection opened.
    m_connected = m_db.OpenConnection();
    const bool comments = m_hub && m_hub->m_pendingFlags[kRequestComments];
    const bool toDos = m_hub && m_hub->m_pendingFlags[kRequestToDos];
    const bool company = m_hub && m_hub->m_pendingFlags[kRequestCompany];

    // The "Show all projects" box applies only to projects, so it is hidden in the company view.
    m_view->setCurrentIndex(company ? 1 : 0);
    m_showAll->setVisible(!company);
    m_userName = DefaultUserName();
    m_defProject = CProfile::DefProjStr();

    // The options' type, unless the request asks for comments or to-dos.
    m_typePreset = CurrentOptions().Text("DefTaskType");
    if (toDos || m_typePreset.isEmpty())
        m_typePreset = comments ? QStringLiteral("Info") : QStringLiteral("ToDo");
    FillFilterCombos();
    // The combo's first entry is taken on any request, or when the fill selected nothing.
    if (RequestPending() || m_user->currentIndex() < 0)
        m_user->setCurrentIndex(0);
    // The last entry is the three-types entry that FillFilterCombos appends.
    if (comments)
        m_type->setCurrentIndex(m_type->count() - 1);
    // A company's comments are all of them, as when the window is brought forward.
    if (company)
        m_type->setCurrentIndex(0);

    Tree()->CreateTree(IDC_TREE, QRect(), this);
    FillTree();
    BuildList();
    LayoutArea();
    // FillTree left the requested node or the root current. Without any current item, the root
    // text is used with id -1.
    if (QTreeWidgetItem* item = Tree()->currentItem()) {
        TakeNode(item);
    } else {
        m_nodeText = IsCompanyView() ? kCompanyRoot : kProjectRoot;
        m_nodeId = -1;
        SelectNodeByText(m_nodeText);
    }
    // For a project node, the project's company name and id are looked up; OnAddTask hands them to
    // the add dialog.
    if (!IsCompanyView() && m_nodeId >= 0)
        m_db.GetProjectInfo(m_nodeId, m_companyName, m_companyId);

    SaveRestorePlacement(true);
    // Both column filters are cleared, so the first fill is narrowed only by the combos and the
    // tree.
    m_pendingFilter.Clear();
    m_listFilter.Clear();
    // Cleared before the fill so that tree selections from now on refill the list.
    m_initialising = false;
    ShowSortMark();
    DoUpdateCommentData(m_nodeText, true);
    return true;
}

void CCommentDlg::FillFilterCombos()
{
    CComboItems users(m_user);
    // If the fill with the window's user name returns a negative result, the combo is filled again
    // with the connection's current user name.
    if (m_db.FillEmployeeCombo(users, m_userName, -1, QStringLiteral("All")) < 0)
        m_db.FillEmployeeCombo(users, m_db.CurrentUserName(), -1, QStringLiteral("All"));
    CComboItems types(m_type);
    // A negative index (preset type not found) is clamped to 0, the first entry.
    const int typeIndex = m_db.FillCommentTypes(types, m_typePreset, true);
    m_type->setCurrentIndex(qMax(0, typeIndex));
    // The three-types entry goes last and carries its own index as data.
    m_type->addItem(CCommentFilter::ThreeTypes(), m_type->count());
    // When an outage happened during these reads, the flag stays false and ReadFilters fills both
    // combos again.
    m_filtersRead = !m_db.Connection()->OutageInThisAction();
}

void CCommentDlg::ReadFilters()
{
    // Filters that were read once are not read again.
    if (m_filtersRead)
        return;
    // The user's choice is carried across the refill by its text. If that name is gone, the fill's
    // own selection stands.
    const QString user = m_user->currentText();
    FillFilterCombos();
    if (const int index = m_user->findText(user); index >= 0)
        m_user->setCurrentIndex(index);
}

// ---- The tree -------------------------------------------------------------------------------

void CCommentDlg::FillTree()
{
    // Saved and restored rather than reset, so a nested call does not clear the flag of an outer
    // one.
    const bool wasRebuilding = m_rebuildingTree;
    m_rebuildingTree = true;
    CMyTreeCtrl* tree = Tree();
    tree->clear();
    const bool company = IsCompanyView();
    // The root is inserted with -1 as its data; companies get their ids.
    QTreeWidgetItem* root = tree->InsertItem(company ? kCompanyRoot : kProjectRoot, nullptr, 0, -1);
    QTreeWidgetItem* selected = nullptr;
    // The requested company is matched only in the company view and only while the company request
    // flag is set.
    const int requestedCompany = m_hub ? m_hub->m_pendingCompanyId : -1;
    if (!company) {
        // The user combo's employee id is used, replaced by the window user's id under
        // "ShowMineComments". A request or the show-all box gives -2 instead, and InsertProjects
        // is also told whether a request is pending.
        int empId = m_user->currentIndex() >= 0 ? m_user->currentData().toInt() : -1;
        if (CurrentOptions().Bool("ShowMineComments"))
            empId = m_db.GetEmpIdByName(m_userName);
        // A project asked for by another window is listed whoever's it is.
        const bool request = m_hub && (m_hub->m_pendingFlags[kRequestComments] ||
                                       m_hub->m_pendingFlags[kRequestToDos]);
        if (request || m_showAll->isChecked())
            empId = -2;
        selected = InsertProjects(root, empId, request);
    } else {
        CCompanyDetailSet set(m_db.Connection());
        set.Recordset()->SetSort(QStringLiteral("[CompanyName]"));
        set.Recordset()->SetQuiet(true);
        if (!m_db.OpenRecordSet(&set)) {
            ShowMessageBox(QStringLiteral("Unable to open Company Address select query"),
                           kMbOk | kMbIconError);
        } else {
            const bool request = m_hub && m_hub->m_pendingFlags[kRequestCompany];
            QList<QPair<QString, int>> companies;
            // The loop stops at BOF or EOF, so an empty set leaves only the root.
            for (; !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF(); set.MoveNext())
                companies.append({set.m_Company_Name, set.m_Company_ID});
            // The set is closed before sorting and inserting, so no recordset stays open while the
            // tree is built.
            m_db.CloseRecordSet(&set);
            // As the desktop sorts names, which neither back end's order is.
            TextOrder::Sort(companies, [](const QPair<QString, int>& c) { return c.first; });
            for (const auto& [name, id] : std::as_const(companies)) {
                QTreeWidgetItem* item = tree->InsertItem(name, root, 0, id);
                // Only the first company whose id equals the requested one becomes current.
                if (!selected && request && id == requestedCompany)
                    selected = item;
            }
        }
    }
    root->setExpanded(true);
    // With no match the root is current. This fires OnTreeSelChanged, which skips the refill while
    // m_rebuildingTree is set.
    tree->setCurrentItem(selected ? selected : root);
    m_rebuildingTree = wasRebuilding;
}

void CCommentDlg::OnTreeSelChanged()
{
    // During OnInitDialog the node is taken once the tree is complete.
    if (m_initialising)
        return;
    QTreeWidgetItem* item = Tree()->currentItem();
    if (!item)
        return;
    TakeNode(item);
    // Cleared first so that a company node or the root keeps no previous project's company.
    m_companyName.clear();
    m_companyId = -1;
    if (!IsCompanyView() && m_nodeId >= 0)
        m_db.GetProjectInfo(m_nodeId, m_companyName, m_companyId);
    // While FillTree runs, the selection only updates the node; the caller refills afterwards.
    if (!m_rebuildingTree)
        DoUpdateCommentData(m_nodeText, true);
}

void CCommentDlg::OnTreeItemActivated(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Activating a node makes it the current node and then opens the add dialog for it.
    TakeNode(item);
    OnAddTask();
}

// ---- The controls ---------------------------------------------------------------------------

void CCommentDlg::OnSelChangeView()
{
    // The old rows belong to the other view, so they are dropped before the tree is rebuilt.
    List()->Clear();
    m_rows.Clear();
    const bool company = IsCompanyView();
    m_nodeText = company ? kCompanyRoot : kProjectRoot;
    m_nodeId = -1;
    m_showAll->setVisible(!company);
    FillTree();
    Tree()->setFocus();
    // In the project view the profile's default project is selected when one is set; otherwise the
    // root stays current.
    if (!company && !m_defProject.isEmpty())
        SelectNodeByText(m_defProject);
    DoUpdateCommentData(m_nodeText, true);
}

void CCommentDlg::OnSelChangeType()
{
    // BuildList recreates the columns and clears the rows before the refill.
    BuildList();
    DoUpdateCommentData(m_nodeText, true);
}

void CCommentDlg::OnSelChangeUser()
{
    // The user filter is read by BuildCommentFilter during the refill; only the layout is redone
    // here.
    LayoutArea();
    DoUpdateCommentData(m_nodeText, true);
}

void CCommentDlg::OnShowAllProjects()
{
    // Copied because rebuilding the tree moves the selection; the same node is selected again by
    // its text.
    const QString node = m_nodeText;
    FillTree();
    SelectNodeByText(node);
    DoUpdateCommentData(m_nodeText, true);
}

void CCommentDlg::SelectTypeEntry(const QString& text)
{
    // MatchFixedString matches the whole text, ignoring case.
    const int index = m_type->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        m_type->setCurrentIndex(index);
}

// ---- The hub ---------------------------------------------------------------------------------

void CCommentDlg::SyncToMainProject()
{
    if (!m_hub)
        return;
    if (m_hub->m_pendingFlags[kRequestCompany]) {
        m_view->setCurrentIndex(1);
        m_showAll->setVisible(false);
        FillTree();
        QString name;
        if (m_db.GetCompanyNameById(m_hub->m_pendingCompanyId, name))
            SelectNodeByText(name);
        // Index 0 shows every type, as a company request asks for all of a company's comments.
        m_type->setCurrentIndex(0);
        DoUpdateCommentData(m_nodeText, true);
        return;
    }
    m_view->setCurrentIndex(0);
    m_showAll->setVisible(true);
    FillTree();
    const QString name = m_db.GetProjNameById(m_hub->m_pendingProjId);
    const QString type = m_hub->m_pendingFlags[kRequestComments] ? CCommentFilter::ThreeTypes()
                                                                 : QStringLiteral("Todo");
    const int index = m_type->findText(type, Qt::MatchFixedString);
    // When the type is not in the combo, the request is left without a refill.
    if (index < 0)
        return;
    m_type->setCurrentIndex(index);
    // An empty name means the project id was not found, so the root is selected.
    if (!name.isEmpty())
        SelectNodeByText(name);
    else
        SelectNodeByText(kProjectRoot);
    DoUpdateCommentData(m_nodeText, true);
}

void CCommentDlg::Refresh()
{
    // With no pending request the current node's list is simply read again.
    if (RequestPending())
        SyncToMainProject();
    else
        DoUpdateCommentData(m_nodeText, true);
}

// ---- Commands ----------------------------------------------------------------------------------

bool CCommentDlg::OnCommand(int id)
{
    switch (id) {
    case kCmdDone:
        OnSetDone();
        return true;
    case kCmdAdd:
        OnAddTask();
        return true;
    case kCmdDelete:
        OnDeleteTask();
        return true;
    case kCmdView:
        // ViewItem opens the first selected row, or the add dialog when no row is selected.
        ViewItem(List()->GetFirstSelected());
        return true;
    case kIdShowAll:
        OnShowAllProjects();
        return true;
    case kCmdSearch:
        OnSearch();
        return true;
    case kIdView:
        OnSelChangeView();
        return true;
    case kIdType:
        OnSelChangeType();
        return true;
    case kIdUser:
        OnSelChangeUser();
        return true;
    default:
        return CRecordListDlg::OnCommand(id);
    }
}

void CCommentDlg::OnSearch()
{
    // The hub runs the search dialog for comments.
    if (m_hub)
        m_hub->OnCommand(ID_SEARCH_COMMENTS);
}

// ---- Closing ----------------------------------------------------------------------------------

void CCommentDlg::OnClosing()
{
    // A running edit dialog ends as if its window's work were done.
    if (m_viewDlg)
        m_viewDlg->EndDialog(IDOK);
    // The rows and the recordset are released only after the edit dialog has been ended.
    m_rows.Clear();
    m_set.reset();
}
