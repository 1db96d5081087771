/*
 * Contacts window with a tree of companies on the left and, to the right of a draggable bar, a
 * company information box over a list of that company's persons. OnInitDialog opens the database
 * connection, lays out the panes, creates the tree and list, restores the placement and fills the
 * tree. Selecting a tree item reads the company row and its persons into the box and list. The
 * tree is either flat under the Companies root or grouped by business type, as m_arranged says;
 * that flag is kept in the profile. Menu, key and context-menu commands all pass through
 * OnCommand, which hands hub commands to m_hub.
 */
#include "records/ContactDlg.h"

#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/MainMenu.h"
#include "app/Profile.h"
#include "app/WindowCaption.h"
#include "data/DBClass.h"
#include "data/records/AddrPersonListSet.h"
#include "data/records/CompanyBusTypeSet.h"
#include "data/records/CompanyDetailSet.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "platform/TextOrder.h"
#include "records/ContactMessage.h"
#include "ui/AppIcon.h"
#include "ui/MenuBuilder.h"
#include "ui/Mnemonics.h"
#include "ui/MyColorBut.h"
#include "ui/MyListCtrl.h"
#include "ui/MyPopMenu.h"
#include "ui/MyTreeCtrl.h"
#include "ui/PlainLabel.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"
#include "ui/StringTable.h"
#include "ui/Utilities.h"
#include "ui/VirtualKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace {

// Profile name under which the window placement is saved and restored.
const QString kPlacementKey = QStringLiteral("ContactDlg");
// Placement written to the profile when none is stored yet, so restoring always finds one.
const QString kDefaultPlacement = QStringLiteral("(431,851,476,1171),NORM 1");
// Profile key of the arranged-by-type flag, stored as 0 or 1.
const QString kArrangeKey = QStringLiteral("Window Settings/Contact_Arrange");
const QString kListKey = QStringLiteral("CDlgList");
// Text of the tree's root item; also used to recognise the root in the context menu.
const QString kRoot = QStringLiteral("Companies");
constexpr int kCaptionId = 12803;
// Pixel sizes for Layout: the splitter bar width, the most height the info box takes, and the
// least width of either pane.
constexpr int kBarWidth = 3;
constexpr int kInfoHeight = 118;
constexpr int kMinPane = 40;
// Virtual keys of the numeric pad.
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
// Where a business-type item keeps the type's name (its text has the count).
constexpr int kTypeNameRole = Qt::UserRole + 1;

// Commands the window hands to the hub.
constexpr int kForwarded[] = {ID_TIMESHEETS, ID_TASKS,           ID_PROPERTIES, ID_ABOUT,
                              ID_REVIEW,     ID_EXPORT,          ID_SET_USER,   ID_ONLINE_HELP,
                              ID_AUTO_TIMER, ID_CHANGE_REQUESTS, ID_OVERVIEW};

// One person column: its header, its data kind for sorting, and the SQL column used to order by
// it.
struct CColumnInfo {
    const char* caption;
    int kind;
    const char* orderColumn;
};
// Indexed by column key 0 to 6, the same order as PersonCells; m_columnKeys maps displayed columns
// to these keys.
constexpr std::array<CColumnInfo, CContactDlg::kColumnCount> kColumns = {{
    {"ID", kColumnInteger, "[PersonID]"},
    {"First Name", kColumnText, "[FirstName]"},
    {"Last Name", kColumnText, "[LastName]"},
    {"Phone", kColumnText, "[PeopleDDSPhone]"},
    {"Mobile", kColumnText, "[PeopleMobilePhone]"},
    {"email", kColumnText, "[PeopleInternetID]"},
    {"Fax", kColumnText, "[PeopleFax]"},
}};
constexpr int kColumnWidth = 100;

// The wait cursor until the guard goes.
auto WaitCursor()
{
    // The caller must hold the returned guard in a local; a discarded guard would restore the
    // cursor at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

} // namespace

// m_columnKeys starts in key order, and CreatePersonList rebuilds it later from the stored layout.
// BuildMenus installs the layout that Layout reads for the menu bar height.
CContactDlg::CContactDlg(CDummyDlg* hub, CDBClass& db, QWidget* parent)
    : CTreeListDlg(IDD, parent)
    , m_hub(hub)
    , m_db(db)
{
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    setWindowTitle(QStringLiteral("Contacts"));
    for (int key = 0; key < kColumnCount; ++key)
        m_columnKeys << key;
    // Ctrl+L: to the list; Ctrl+T: to the tree.
    m_accelerators = CAcceleratorTable({{Qt::Key_L, Qt::ControlModifier, false, kCmdFocusList},
                                        {Qt::Key_T, Qt::ControlModifier, false, kCmdFocusTree}});
    CKeyFilter::Install();
    BuildControls();
    BuildMenus();
    resize(695, 420);
}

// The connection is released only when OpenConnection succeeded.
CContactDlg::~CContactDlg()
{
    if (m_connected)
        m_db.ReleaseConnection(false, true);
}

// The company text is rich text and the comment is plain; they share the box 3 to 2. The tree's
// current-item signal drives the company and person display.
void CContactDlg::BuildControls()
{
    m_info = new QGroupBox(QStringLiteral("Company Information"), this);
    m_companyText = new QLabel(m_info);
    SetControlId(m_companyText, kIdCompanyText);
    m_companyText->setTextFormat(Qt::RichText);
    m_companyText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_companyText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_addressComment = new CPlainLabel(m_info);
    SetControlId(m_addressComment, kIdAddressComment);
    m_addressComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_addressComment->setWordWrap(true);
    m_addressComment->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* info = new QHBoxLayout(m_info);
    info->addWidget(m_companyText, 3);
    info->addWidget(m_addressComment, 2);

    CMyColorBut* bar = SplitterBar();
    SetControlId(bar, kIdSplitterBar);
    QPalette grey = bar->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    bar->setPalette(grey);
    bar->setAutoFillBackground(true);
    connect(Tree(), &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnTreeSelChanged(item); });
}

// The Search entry is passed apart from the menus. The actions are then found by the object name
// "cmd" plus the command id, both here and in OnInitDialog.
void CContactDlg::BuildMenus()
{
    const QList<CMenuEntry> menus = {
        {QStringLiteral("&Menu"),
         0,
         {{QStringLiteral("&Timesheets"), ID_TIMESHEETS, {}},
          {QStringLiteral("Co&mments"), ID_TASKS, {}},
          {QStringLiteral("C&hange Requests"), ID_CHANGE_REQUESTS, {}},
          {QStringLiteral("&Review"), ID_REVIEW, {}},
          {QStringLiteral("A&uto Timer"), ID_AUTO_TIMER, {}},
          {QStringLiteral("O&verview"), ID_OVERVIEW, {}},
          {},
          {QStringLiteral("&Properties"), ID_PROPERTIES, {}},
          {QStringLiteral("Set &User"), ID_SET_USER, {}},
          {QStringLiteral("&Export"), ID_EXPORT, {}},
          {QStringLiteral("&Help"),
           0,
           {{QStringLiteral("Online Help"), ID_ONLINE_HELP, {}},
            {QStringLiteral("&About"), ID_ABOUT, {}}}},
          {},
          {QStringLiteral("&Close"), ID_CLOSE_WINDOW, {}}}},
        {QStringLiteral("&Actions"),
         0,
         {{QStringLiteral("&Refresh List"), kCmdRefresh, {}},
          {QStringLiteral("Add &Company"), kCmdAddCompany, {}}}},
        {QStringLiteral("&View"),
         0,
         {{QStringLiteral("Save &List Layout"), kCmdSaveLayout, {}},
          {QStringLiteral("Set List to &Default Layout"), kCmdDefaultLayout, {}},
          {},
          {QStringLiteral("Arrange by Business Types"), kCmdArrange, {}},
          {QStringLiteral("Manage Business Types"), kCmdManageTypes, {}}}},
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    InstallMainMenu(this, menus, [this](int id) { OnCommand(id); },
                    {QStringLiteral("&Search"), kCmdSearch, {}});
    layout->addStretch();
    QWidget* bar = layout->menuBar();
    if (auto* arrange = bar->findChild<QAction*>(QStringLiteral("cmd%1").arg(kCmdArrange)))
        arrange->setCheckable(true);
}

// ---- Start ----------------------------------------------------------------------------

bool CContactDlg::OnInitDialog()
{
    const auto wait = WaitCursor();
    // Built whether or not the database answers: what it could not read is
    // read again at the next step (the hub's CUnreadWindows).
    m_connected = m_db.OpenConnection();
    // Runs before CreateTree and CreatePersonList because they are placed with m_treeRect and
    // m_listRect.
    Layout();
    // Folders for the root and the types, a sheet for each company.
    QList<QIcon> images;
    for (int i = 0; i < CMyTreeCtrl::kImageCount; ++i)
        images << style()->standardIcon(i == 1 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon);
    Tree()->SetImageList(images);
    Tree()->CreateTree(IDC_TREE, m_treeRect, this);
    CreatePersonList();

    // A missing key reads as 0, which gives the flat tree.
    m_arranged = CProfileStore().value(kArrangeKey, 0).toInt() != 0;
    if (auto* arrange = findChild<QAction*>(QStringLiteral("cmd%1").arg(kCmdArrange)))
        arrange->setChecked(m_arranged);
    FillTree();

    {
        CProfileStore profile;
        const QString key = QStringLiteral("Window Settings/") + kPlacementKey;
        if (!profile.contains(key))
            profile.setValue(key, kDefaultPlacement);
    }
    RestoreWindowPlacement(this, kPlacementKey);
    // Uses the application's default user when an application object exists, otherwise the
    // profile's.
    const QString user = HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
    setWindowTitle(BuildWindowCaption(kCaptionId, QStringLiteral("Contacts"), &m_db) +
                   QStringLiteral(" - ") + user);
    // With no company chosen yet, this clears the list. OnSetSelect then selects the item named
    // m_companyName, or the root when that name is empty.
    FillPersonList();
    OnSetSelect(m_companyName);
    return true;
}

void CContactDlg::Layout()
{
    // Example: a client 695 by 400 below the menu bar with m_treeWidth 200 gives a tree at x 0 to
    // 199, the bar at 200 to 202, and a right side from 203. The info box is min(118, 200) = 118
    // high, and the list is 400 - 118 - 1 = 281 high. The tree width is kept between 40 and 695 -
    // 3 - 40 = 652.
    const QRect all = rect();
    const int top = layout() && layout()->menuBar() ? layout()->menuBar()->sizeHint().height() : 0;
    const QRect client(all.left(), all.top() + top, all.width(), qMax(0, all.height() - top));
    const int treeWidth =
        qBound(kMinPane, m_treeWidth, qMax(kMinPane, client.width() - kBarWidth - kMinPane));
    m_clientRect = client;
    m_treeRect = QRect(client.left(), client.top(), treeWidth, client.height());
    const int right = m_treeRect.right() + 1 + kBarWidth;
    const int infoHeight = qMin(kInfoHeight, client.height() / 2);
    m_info->setGeometry(right, client.top(), qMax(0, client.right() - right), infoHeight);
    // The list runs to the client area's edges less a pixel.
    m_listRect = QRect(right, client.top() + infoHeight, qMax(0, client.right() - right),
                       qMax(0, client.height() - infoHeight - 1));
    Tree()->setGeometry(m_treeRect);
    SplitterBar()->setGeometry(m_treeRect.right() + 1, client.top(), kBarWidth, client.height());
    List()->setGeometry(m_listRect);
}

void CContactDlg::resizeEvent(QResizeEvent* event)
{
    CTreeListDlg::resizeEvent(event);
    // The person list is not filled again while sizing.
    m_resizing = true;
    Layout();
    m_resizing = false;
}

// LoadLayout fetches the stored column layout. ArrangeColumns then applies it twice: once to the
// key strings, to learn which key each displayed column holds, and once to the titles, formats and
// widths actually used.
void CContactDlg::CreatePersonList()
{
    QString layoutText;
    List()->LoadLayout(true, kListKey, layoutText, kColumnCount);
    QStringList titles;
    QList<int> formats;
    QList<int> widths;
    for (const CColumnInfo& column : kColumns) {
        titles << QString::fromLatin1(column.caption);
        formats << kFormatLeft;
        widths << kColumnWidth;
    }
    // Under a stored layout the columns come in its order: keep each one's key.
    QStringList keys;
    for (int key = 0; key < kColumnCount; ++key)
        keys << QString::number(key);
    QList<int> keyFormats(kColumnCount, kFormatLeft);
    QList<int> keyWidths(kColumnCount, -1);
    m_columnKeys.clear();
    // When both succeed, m_columnKeys takes the stored order; for example, Last Name first gives
    // keys 2, 0, 1, …. Otherwise the columns keep key order.
    if (List()->ArrangeColumns(keys, keyFormats, keyWidths) &&
        List()->ArrangeColumns(titles, formats, widths)) {
        for (const QString& key : std::as_const(keys))
            m_columnKeys << key.toInt();
    } else {
        for (int key = 0; key < kColumnCount; ++key)
            m_columnKeys << key;
    }
    List()->CreateList(m_listRect, this, titles, formats, widths);
    // Kinds follow the displayed order, so sorting by a moved column compares its real data kind.
    QList<int> kinds;
    for (int key : std::as_const(m_columnKeys))
        kinds << kColumns[key].kind;
    List()->SetColumnKinds(kinds);
    // All directions start at 0, which PersonOrder reads as ascending.
    List()->SetSortDirections(QList<int>(kColumnCount, 0));
    // No sort column is kept: the list starts by last name.
    List()->SetSortMark(-1, ColumnOfKey(kColLastName), 0);
}

// ---- The tree ---------------------------------------------------------------------------

void CContactDlg::FillTree()
{
    const auto wait = WaitCursor();
    // m_filling keeps OnTreeSelChanged from reacting while clear and the inserts change the
    // current item.
    m_filling = true;
    Tree()->clear();
    if (m_arranged)
        FillTreeByType();
    else
        FillTreePlain();
    m_filling = false;
    // An empty tree must not pass for a company without customers.
    const bool read = Tree()->topLevelItemCount() > 0;
    if (!read)
        m_companyText->setText(
            QStringLiteral("The companies could not be read from the database. They are read "
                           "again at your next click or key in this window."));
    if (m_hub)
        m_hub->NoteWindowRead(this, read);
}

// Retries the connection only if it was never opened, then rebuilds the tree and reselects.
void CContactDlg::ReadAgain()
{
    if (!m_connected)
        m_connected = m_db.OpenConnection();
    Refresh();
}

void CContactDlg::FillTreePlain()
{
    CCompanyDetailSet set(m_db.Connection());
    set.Recordset()->SetQuiet(true);
    set.Recordset()->SetSort(QStringLiteral("[CompanyName]"));
    // A failed read is reported here through ShowContactMessage, with the recordset's error text,
    // and leaves the tree empty.
    if (!m_db.OpenRecordSet(&set)) {
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO), set.Recordset()->ErrorText());
        return;
    }
    QList<QPair<QString, int>> companies;
    for (; !set.Recordset()->IsEOF(); set.MoveNext())
        companies.append({set.m_Company_Name, set.m_Company_ID});
    // The set is closed before the tree is built. Company items get image 1 and their id as data;
    // the root gets data 0.
    m_db.CloseRecordSet(&set);
    // As the desktop sorts names, which neither back end's order is.
    TextOrder::Sort(companies, [](const QPair<QString, int>& c) { return c.first; });
    QTreeWidgetItem* root = Tree()->InsertItem(kRoot, nullptr, 0, 0);
    for (const auto& [name, id] : std::as_const(companies))
        Tree()->InsertItem(name, root, 1, id);
    root->setExpanded(true);
}

void CContactDlg::FillTreeByType()
{
    CCompanyBusTypeSet set(m_db.Connection());
    set.Recordset()->SetQuiet(true);
    // Sorting by type groups rows of the same type next to each other, and the loop below relies
    // on that to start a new group only when the type id changes.
    set.Recordset()->SetSort(QStringLiteral("[BusinessType],[CompanyName]"));
    if (!m_db.OpenRecordSet(&set)) {
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO), set.Recordset()->ErrorText());
        return;
    }
    // Each type with its companies, in the database's order of types.
    struct CType {
        QString name;
        QList<QPair<QString, int>> companies;
    };
    QList<CType> types;
    int typeId = -1;
    // Companies without a type are listed too, after the types.
    QList<QPair<QString, int>> untyped;
    for (; !set.Recordset()->IsEOF(); set.MoveNext()) {
        // A negative type id or an empty type name sends the company to the untyped group.
        if (set.m_BusinessTypeId < 0 || set.m_BusinessType.isEmpty()) {
            untyped.append({set.m_Company_Name, set.m_Company_ID});
            continue;
        }
        if (types.isEmpty() || set.m_BusinessTypeId != typeId) {
            types.append({set.m_BusinessType, {}});
            typeId = set.m_BusinessTypeId;
        }
        types.last().companies.append({set.m_Company_Name, set.m_Company_ID});
    }
    m_db.CloseRecordSet(&set);
    // As the desktop sorts names, which neither back end's order is.
    const auto byName = [](const QPair<QString, int>& c) { return c.first; };
    // Types are sorted before the untyped group is appended, so "No Business Type" always comes
    // last.
    TextOrder::Sort(types, [](const CType& t) { return t.name; });
    if (!untyped.isEmpty())
        types.append({QStringLiteral("No Business Type"), untyped});
    QTreeWidgetItem* root = Tree()->InsertItem(kRoot, nullptr, 0, 0);
    for (CType& t : types) {
        TextOrder::Sort(t.companies, byName);
        // Type items carry data -1 and a text with the count, e.g. "Retail (3)"; the plain name
        // "Retail" goes under kTypeNameRole.
        QTreeWidgetItem* type = Tree()->InsertItem(
            QStringLiteral("%1 (%2)").arg(t.name, QString::number(t.companies.size())), root, 0,
            -1);
        type->setData(0, kTypeNameRole, t.name);
        for (const auto& [name, id] : std::as_const(t.companies))
            Tree()->InsertItem(name, type, 1, id);
    }
    root->setExpanded(true);
}

void CContactDlg::OnSetSelect(const QString& name)
{
    // An empty name selects the root. An unknown name falls back to the first top-level item, and
    // an empty tree selects nothing.
    QTreeWidgetItem* item = Tree()->FindItemByText(name.isEmpty() ? kRoot : name);
    SelectItem(item ? item : Tree()->topLevelItem(0));
}

void CContactDlg::SelectCompany(int companyId)
{
    QTreeWidgetItem* found = nullptr;
    // Walks the whole tree depth-first and takes the first item whose data is companyId.
    for (QTreeWidgetItemIterator it(Tree()); *it && !found; ++it)
        if (CMyTreeCtrl::ItemData(*it) == companyId)
            found = *it;
    SelectItem(found ? found : Tree()->topLevelItem(0));
}

void CContactDlg::SelectItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Changing the current item fires the signal connected in BuildControls, so OnTreeSelChanged
    // runs from here.
    Tree()->setCurrentItem(item);
    Tree()->scrollToItem(item, QAbstractItemView::PositionAtTop);
    Tree()->setFocus();
}

void CContactDlg::OnTreeSelChanged(QTreeWidgetItem* item)
{
    if (m_filling || !item)
        return;
    // Data over 0 is a company id, -1 a business type, and 0 the root.
    const qint64 data = CMyTreeCtrl::ItemData(item);
    if (data > 0) {
        m_companyName = item->text(0);
        m_companyId = static_cast<int>(data);
        FillPersonList();
    } else if (data == -1) {
        // A business type: its name where the comment goes, and no company.
        ClearCompany(item->text(0));
        // ClearCompany cleared the comment and set the company text, so the comment is set, and
        // the company text emptied, afterwards.
        m_addressComment->setText(item->data(0, kTypeNameRole).toString());
        m_companyTextValue.clear();
        m_companyText->clear();
        ClearPersonList();
    }
    // The root changes nothing.
}

int CContactDlg::CurrentCompanyId() const
{
    // Both the root and type items give -1.
    const qint64 data = CMyTreeCtrl::ItemData(Tree()->currentItem());
    return data > 0 ? static_cast<int>(data) : -1;
}

void CContactDlg::OnTreeItemActivated(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A company posts an edit; the root and type items only open or close.
    if (CMyTreeCtrl::ItemData(item) > 0)
        PostCommand(kCmdEditCompany);
    else
        item->setExpanded(!item->isExpanded());
}

void CContactDlg::Refresh()
{
    // Id and text are taken before FillTree clears the tree. A company is found again by id even
    // if renamed, while other items are found by text: "Retail (3)" that became "Retail (4)" is
    // not found and falls back to the root.
    const int companyId = CurrentCompanyId();
    const QString name = Tree()->currentItem() ? Tree()->currentItem()->text(0) : QString();
    FillTree();
    if (companyId > 0)
        SelectCompany(companyId);
    else
        OnSetSelect(name);
}

// ---- The person list ----------------------------------------------------------------------

void CContactDlg::ClearCompany(const QString& name)
{
    // Resets every piece of company state; an id of -1 marks no company, and the name is escaped
    // for the rich-text label.
    m_companyName = name;
    m_companyId = -1;
    m_companyRow = CRowImage();
    m_web.clear();
    m_companyTextValue = name;
    m_companyText->setText(name.toHtmlEscaped());
    m_addressComment->clear();
}

QString CContactDlg::CompanyText() const
{
    // Returns the tab-laid plain text, not the HTML form shown in the label.
    return m_companyTextValue;
}

QString CContactDlg::AddressComment() const
{
    return m_addressComment->text();
}

QString CContactDlg::PersonOrder() const
{
    // Example: a descending sort on a displayed column holding key 5 gives "[PeopleInternetID]
    // DESC, [PersonID] ASC". With no valid sort column the order is by last name.
    const int column = List()->LastSortedColumn();
    if (column < 0 || column >= m_columnKeys.size())
        return QStringLiteral("[LastName] ASC, [PersonID] ASC");
    const bool descending = List()->SortDirections().value(column) != 0;
    return QString::fromLatin1(kColumns[m_columnKeys.at(column)].orderColumn) +
           (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
           QStringLiteral(", [PersonID] ASC");
}

QString CContactDlg::GetColumnSqlName(int column)
{
    // A column outside the displayed range gives an empty name.
    return column >= 0 && column < m_columnKeys.size()
               ? QString::fromLatin1(kColumns[m_columnKeys.at(column)].orderColumn)
               : QString();
}

int CContactDlg::GetColumnDataKind(int column)
{
    // A column outside the displayed range counts as text.
    return column >= 0 && column < m_columnKeys.size() ? kColumns[m_columnKeys.at(column)].kind
                                                       : kColumnText;
}

QString CContactDlg::Cell(int row, int key) const
{
    // Finds the displayed column of key; a key not shown, or a row out of range, gives an empty
    // string.
    const int column = ColumnOfKey(key);
    return column < 0 ? QString() : List()->Rows().value(row).value(column);
}

void CContactDlg::ClearPersonList()
{
    List()->Clear();
    // -1 records that no company's persons are listed, so notRead below clears nothing of another
    // company.
    m_listedCompanyId = -1;
}

void CContactDlg::FillPersonList()
{
    // Returns at once while resizeEvent is running Layout.
    if (m_resizing)
        return;
    const auto wait = WaitCursor();
    // A list that cannot be read again keeps the persons it showed of the
    // same company (the reason has been told), so that what failed can be
    // tried again; another company's are never shown.
    const auto notRead = [this](const CBindingSet& set) {
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO), set.Recordset()->ErrorText());
        if (m_listedCompanyId != m_companyId)
            ClearPersonList();
    };
    // The root, a type or no company clears the list without reading.
    if (m_companyId <= 0) {
        ClearPersonList();
        return;
    }
    // The company as stored, whole: a delete asks whether it still holds it.
    QString reason;
    CRowImage row;
    if (!m_db.ReadRowImage(CCompanyValues::Like(m_companyId), row, false, &reason)) {
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO), reason);
        if (m_listedCompanyId != m_companyId)
            ClearPersonList();
        return;
    }
    // A read that finds no row means the company was deleted meanwhile.
    if (!row.IsValid()) {
        // Gone meanwhile: the name alone.
        ClearPersonList();
        ClearCompany(m_companyName);
        return;
    }
    m_companyRow = row;
    const CCompanyValues company = CCompanyValues::From(row);
    m_companyName = company.CompanyName;
    m_web = company.WWWpage;
    // The plain text joins all three lines, blanks included, while the form below skips blank
    // lines. For example, an empty Address2 gives "A, , C" and "A, C".
    const QString address = QStringList({company.Address1, company.Address2, company.Address3})
                                .join(QStringLiteral(", "));
    m_companyTextValue =
        QStringLiteral(" %1\n\tAddress: \t%2\n\tPhone:\t\t%3\n\tFax:\t\t%4\n\tWeb:\t\t%5\n")
            .arg(company.CompanyName, address, company.Phone, company.Fax, company.WWWpage);
    // Shown as a small form: the text's tabs line up in no proportional font.
    QString form = QStringLiteral("<b>%1</b><table cellspacing=\"0\" cellpadding=\"1\">")
                       .arg(company.CompanyName.toHtmlEscaped());
    QStringList lines;
    for (const QString& line : {company.Address1, company.Address2, company.Address3})
        if (!line.trimmed().isEmpty())
            lines << line;
    const std::pair<const char*, QString> rows[] = {{"Address:", lines.join(QStringLiteral(", "))},
                                                    {"Phone:", company.Phone},
                                                    {"Fax:", company.Fax},
                                                    {"Web:", company.WWWpage}};
    for (const auto& [label, value] : rows)
        form += QStringLiteral("<tr><td>%1&nbsp;&nbsp;</td><td>%2</td></tr>")
                    .arg(QLatin1String(label), value.toHtmlEscaped());
    m_companyText->setText(form + QStringLiteral("</table>"));
    // A comment kept as RTF shows its text.
    m_addressComment->setText(ShownText(company.AddressComment));

    CAddrPersonListSet persons(m_db.Connection());
    persons.Recordset()->SetQuiet(true);
    // The company id is bound as a parameter of the filter.
    persons.Recordset()->SetFilter(QStringLiteral("[CompanyID] = ?"), {m_companyId});
    persons.Recordset()->SetSort(PersonOrder());
    if (!m_db.OpenRecordSet(&persons)) {
        notRead(persons);
        return;
    }
    // Cleared only after the set opens, so a failed reopen keeps the rows already shown.
    ClearPersonList();
    m_listedCompanyId = m_companyId;
    for (; !persons.Recordset()->IsEOF(); persons.MoveNext()) {
        const QStringList byKey = PersonCells(persons);
        QStringList cells;
        // Cells are placed in displayed order; a key with no value gives an empty cell.
        for (int key : std::as_const(m_columnKeys))
            cells << byKey.value(key);
        List()->InsertRow(cells);
    }
    m_db.CloseRecordSet(&persons);
}

QStringList CContactDlg::PersonCells(const CAddrPersonListSet& persons)
{
    // Order must match the keys of kColumns.
    return {QString::number(persons.m_PersonID),
            persons.m_FirstName,
            persons.m_LastName,
            persons.m_PeopleDDSPhone,
            persons.m_PeopleMobilePhone,
            persons.m_PeopleInternetID,
            persons.m_PeopleFax};
}

void CContactDlg::OnListRowSelected(int) {}

void CContactDlg::OnListRowActivated(int row, CMyListCtrl*)
{
    // A negative row asks ViewPerson to add a person.
    ViewPerson(row, row < 0);
}

// ---- Menus and keys -------------------------------------------------------------------------

void CContactDlg::OnContextMenu(int x, int y, bool fromList)
{
    QList<CMenuEntry> entries;
    const QTreeWidgetItem* item = Tree()->currentItem();
    const qint64 data = CMyTreeCtrl::ItemData(item);
    // The root is recognised by both its text and data 0, so a company named like the root is not
    // taken for it.
    const bool onRoot = item && item->text(0) == kRoot && data == 0;
    if (fromList) {
        const int row = List()->GetFirstSelected();
        if (row < 0) {
            // With nothing selected, Add is offered only when the current item is neither the root
            // nor a business type.
            if (item && !onRoot && data >= 0)
                entries << CMenuEntry{QStringLiteral("Add"), kCmdAddPerson, {}};
        } else {
            entries << CMenuEntry{QStringLiteral("Edit"), kCmdEditPerson, {}} << CMenuEntry{};
            if (!onRoot)
                entries << CMenuEntry{QStringLiteral("Add"), kCmdAddPerson, {}};
            entries << CMenuEntry{QStringLiteral("Delete"), kCmdDeletePerson, {}};
            if (!Cell(row, kColEmail).trimmed().isEmpty())
                entries << CMenuEntry{} << CMenuEntry{QStringLiteral("EMail"), kCmdMailPerson, {}};
        }
    } else if (item && data > 0) {
        // Mnemonics are escaped, so an ampersand in a company name shows as itself.
        const QString name = EscapeMnemonics(item->text(0));
        entries << CMenuEntry{QStringLiteral("Edit %1").arg(name), kCmdEditCompany, {}}
                << CMenuEntry{QStringLiteral("Delete %1").arg(name), kCmdDeleteCompany, {}}
                << CMenuEntry{QStringLiteral("Comments for %1").arg(name), kCmdCompanyComments, {}};
        if (!m_web.trimmed().isEmpty())
            entries << CMenuEntry{QStringLiteral("Browse Web"), kCmdBrowseWeb, {}};
    } else if (onRoot) {
        entries << CMenuEntry{QStringLiteral("Add Company"), kCmdTreeAddCompany, {}};
    }
    CMyPopMenu* menu = PopupMenu();
    menu->clear();
    // The menu is cleared first, so an empty menu is never shown.
    if (entries.isEmpty())
        return;
    AddMenuEntries(menu, entries, [this](int id) { OnCommand(id); });
    // x and y are relative to the widget the menu was asked for, and are mapped to the screen from
    // that widget.
    QWidget* source = fromList ? static_cast<QWidget*>(List()) : Tree();
    menu->popup(source->mapToGlobal(QPoint(x, y)));
}

void CContactDlg::OnContextMenuClosed()
{
    // The menu stays up until a choice: its command arrives by itself.
}

void CContactDlg::OnKeyDown(int virtualKey, bool fromTree)
{
    // Posted: the tree or the list finishes with the key before anything
    // they show changes.
    switch (virtualKey) {
    // Insert or keypad + adds, Delete or keypad - deletes, and keypad * edits the company. Return
    // activates the tree item, or in the list edits the selected person or adds one.
    case kVkInsert:
    case kVkAdd:
        PostCommand(fromTree ? kCmdTreeAddCompany : kCmdAddPerson);
        break;
    case kVkDelete:
    case kVkSubtract:
        PostCommand(fromTree ? kCmdDeleteCompany : kCmdDeletePerson);
        break;
    case kVkMultiply:
        PostCommand(kCmdEditCompany);
        break;
    case kVkReturn:
        if (fromTree)
            OnTreeItemActivated(Tree()->currentItem());
        else
            PostCommand(List()->GetFirstSelected() < 0 ? kCmdAddPerson : kCmdEditPerson);
        break;
    default:
        break;
    }
}

bool CContactDlg::TakesKey(const QKeyEvent& event) const
{
    // Reports whether the key press is an accelerator, without running it.
    return event.type() == QEvent::KeyPress && m_accelerators.Translate(event) != 0;
}

bool CContactDlg::PreTranslateKey(QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    // A command of 0 means the key is not an accelerator and is left to others.
    const int command = m_accelerators.Translate(event);
    if (command == 0)
        return false;
    OnCommand(command);
    return true;
}

void CContactDlg::OnSplitterMoved(int phase, int x, int)
{
    // Phase 0 only draws the bar being dragged. Any other phase ends the drag and adds x to the
    // tree width, e.g. 200 and -50 give 150, which Layout then clamps.
    if (phase == 0) {
        DrawSplitterMove(x, 0);
        return;
    }
    EraseSplitter(x);
    m_treeWidth = m_treeRect.width() + x;
    Layout();
}

bool CContactDlg::OnCommand(int id)
{
    // Hub commands are handed on first and never reach the switch.
    if (ForwardToHub(m_hub, id, kForwarded))
        return true;
    switch (id) {
    case ID_CLOSE_WINDOW:
        close();
        return true;
    case kCmdSearch:
        // The hub runs the search dialog for companies.
        if (m_hub)
            m_hub->OnCommand(ID_SEARCH_CONTACTS);
        return true;
    case kCmdRefresh:
        Refresh();
        return true;
    case kCmdAddCompany:
    case kCmdTreeAddCompany:
        AddCompany();
        return true;
    case kCmdEditCompany:
        EditCompany();
        return true;
    case kCmdDeleteCompany:
        DeleteCompany();
        return true;
    case kCmdBrowseWeb:
        BrowseWeb();
        return true;
    case kCmdCompanyComments:
        CompanyComments();
        return true;
    case kCmdEditPerson:
        ViewPerson(List()->GetFirstSelected(), false);
        return true;
    case kCmdAddPerson:
        ViewPerson(-1, true);
        return true;
    case kCmdDeletePerson:
        DeletePerson();
        return true;
    case kCmdMailPerson:
        MailPerson();
        return true;
    case kCmdSaveLayout:
        SaveListLayout();
        return true;
    case kCmdDefaultLayout:
        DefaultListLayout();
        return true;
    case kCmdArrange:
        ToggleArrangement();
        return true;
    case kCmdManageTypes:
        ManageBusinessTypes();
        return true;
    case kCmdTreeFocus:
    case kCmdFocusTree:
        Tree()->setFocus();
        return true;
    case kCmdFocusList:
        List()->setFocus();
        // Selects the first row when the list has rows and none is selected, so keys act on a
        // person at once.
        if (List()->ItemCount() > 0 && List()->GetFirstSelected() < 0)
            List()->SelectItem(0);
        return true;
    default:
        return CTreeListDlg::OnCommand(id);
    }
}

// ---- Closing ------------------------------------------------------------------------------

void CContactDlg::OnOK()
{
    // Clearing m_keepState makes closeEvent skip saving the placement and the arrangement.
    m_keepState = false;
    close();
}

void CContactDlg::OnCancel()
{
    close();
}

void CContactDlg::CloseWindow(int)
{
    close();
}

void CContactDlg::closeEvent(QCloseEvent* event)
{
    // m_closed makes the saving and clearing run once, even if close is called again; the event is
    // accepted every time.
    if (!m_closed) {
        m_closed = true;
        if (m_keepState && m_connected) {
            SaveWindowPlacement(this, kPlacementKey);
            CProfileStore().setValue(kArrangeKey, m_arranged ? 1 : 0);
        }
        ClearPersonList();
    }
    event->accept();
}
