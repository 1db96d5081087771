// The change-request window's list: its filter, its query and fill,
// sorting, the context menu, the layout, and what the user does with a
// request.
#include "records/ChgRqstDlg.h"

#include "app/WindowCaption.h"
#include "data/DBClass.h"
#include "data/records/ChgRqstBriefSet.h"
#include "data/records/ChgRqstBriefSet2.h"
#include "platform/Characters.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "records/ChgRqstColumns.h"
#include "records/ChgRqstFilter.h"
#include "records/ChgRstAddDlg.h"
#include "records/CommentRecord.h"
#include "records/RowWrite.h"
#include "records/ViewChgRqst.h"
#include "ui/ElidedLabel.h"
#include "ui/Mnemonics.h"
#include "ui/MyListCtrl.h"
#include "ui/MyPopMenu.h"
#include "ui/MyTreeCtrl.h"
#include "ui/ResourceIds.h"
#include "ui/VirtualKeys.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

#include <utility>

namespace {

// The tree's root text. A node text equal to it, or empty, means no project: the filter then uses
// project id -1 and Add offers no project.
const QString kRoot = QStringLiteral("Projects");
constexpr int kCaptionStringId = 12836;

// The rows of one of the two list queries.
template <typename Set>
bool ReadSet(CDBClass& db, const CBoundFilter& where, const QString& sort, QList<CChgRqstRow>& rows,
             QString& reason)
{
    // Set is CChgRqstBriefSet or CChgRqstBriefSet2, and either way it must carry the fields
    // CChgRqstRow::FromSet reads. When the open fails, the recordset's error text goes to reason
    // and rows is left as it was.
    Set set(db.Connection());
    set.Recordset()->SetQuiet(true);
    set.Recordset()->SetFilter(where.sql, where.values);
    set.Recordset()->SetSort(sort);
    if (!db.OpenRecordSet(&set)) {
        reason = set.Recordset()->ErrorText();
        return false;
    }
    // Rows are appended to what rows already holds, not put in its place. A negative record count
    // reserves nothing extra.
    rows.reserve(rows.size() + qMax(0, set.Recordset()->RecordCount()));
    // The loop stops at BOF or EOF, so an empty set adds no rows.
    for (; !set.Recordset()->IsBOF() && !set.Recordset()->IsEOF(); set.MoveNext())
        rows << CChgRqstRow::FromSet(set);
    db.CloseRecordSet(&set);
    return true;
}

} // namespace

// ---- Rows and columns ---------------------------------------------------------------------------

int CChgRqstDlg::ChgRqstRowCount() const
{
    return m_rows.Count();
}

QString CChgRqstDlg::InformationText() const
{
    return m_information->FullText();
}

QString CChgRqstDlg::GetColumnSqlName(int column)
{
    // The list column is turned into its column kind through m_columns. A column missing from
    // m_columns gives kind -1.
    return CChgRqstColumns::SqlColumn(m_columns.value(column, -1));
}

int CChgRqstDlg::GetColumnDataKind(int column)
{
    return CChgRqstColumns::ValueKind(column);
}

void CChgRqstDlg::BuildList()
{
    QList<CListColumn> columns;
    for (int kind = 0; kind < CChgRqstColumns::kCount; ++kind) {
        const CChgRqstColumns::CColumn& column = CChgRqstColumns::Column(kind);
        // Builds one list column for each column kind, in kind order, from the fixed column table.
        columns << CListColumn{QString::fromLatin1(column.title), column.width, column.kind,
                               column.right};
    }
    CreateListColumns(QStringLiteral("CRDlgList"), columns);
    CMyListCtrl* list = List();
    // Dated, newest first, until the user sorts by another column.
    QList<int> directions(CChgRqstColumns::kCount, 0);
    const int dated = ColumnOf(CChgRqstColumns::kDated);
    if (dated >= 0)
        directions[dated] = 1;
    list->SetSortDirections(directions);
    if (dated >= 0)
        list->SetSortMark(-1, dated, 1);
    // Sorted by the query, never by the texts shown.
    list->SetExternalSort(true);
    // The list holds no rows until the first query fills it.
    m_rows.Clear();
}

// ---- The filter and the query ------------------------------------------------------------------

CBoundFilter CChgRqstDlg::BuildChgRqstFilter()
{
    // An empty node text is stored as the root, so later checks see the root.
    if (m_nodeText.isEmpty())
        m_nodeText = kRoot;
    int projId = -1;
    // Uses the tree node's id when it has one, and looks the project up by name only when it has
    // none.
    if (m_nodeText != kRoot)
        projId = m_nodeId >= 0 ? m_nodeId : m_db.GetProjIdByName(m_nodeText);
    // -2 stands for "no authority entry chosen". Otherwise the filter gets the chosen entry's
    // data.
    const int authority =
        m_authority->currentIndex() >= 0 ? m_authority->currentData().toInt() : -2;
    // The priority text is used only when the chosen entry's data is positive. An entry with data
    // 0 or less lets any priority through.
    const QString priority =
        m_priority->currentData().toInt() > 0 ? m_priority->currentText() : QString();
    return CChgRqstFilter::ForQuery(projId, TeamMemberId(), authority, m_openOnly->isChecked(),
                                    priority);
}

bool CChgRqstDlg::ReadRows(const CBoundFilter& where, int teamEmpId, QList<CChgRqstRow>& rows)
{
    QString reason;
    // With no team member chosen (id below 0) the rows come from CChgRqstBriefSet, otherwise from
    // CChgRqstBriefSet2. Both are ordered by the current SortText.
    const bool read = teamEmpId < 0
                          ? ReadSet<CChgRqstBriefSet>(m_db, where, SortText(), rows, reason)
                          : ReadSet<CChgRqstBriefSet2>(m_db, where, SortText(), rows, reason);
    if (!read) {
        ShowMessageBox(QStringLiteral("Error reading change request table\n") + reason,
                       kMbOk | kMbIconError);
        return false;
    }
    // With "non-completed" only, a request with a completion date shown is left out.
    if (m_openOnly->isChecked())
        rows.removeIf([](const CChgRqstRow& row) {
            return !CChgRqstColumns::CellText(row, CChgRqstColumns::kActioned).isEmpty();
        });
    return true;
}

bool CChgRqstDlg::DoChgRqstQuery(int mode, int& count)
{
    // count stays 0 on each path that fails.
    count = 0;
    CWaitCursor wait;
    const int teamEmpId = TeamMemberId();
    CBoundFilter where = BuildChgRqstFilter();
    // The information line quotes the controls' filter text before the column filter is added, so
    // it never names the list filter.
    m_information->SetFullText(
        QStringLiteral("Querying for Change Request Items %1").arg(where.text));
    // The column filter chosen from the context menu is joined to the controls' filter with AND.
    if (!m_listFilter.IsEmpty())
        where.Append(QStringLiteral(" AND "), m_listFilter);
    SetListCaption(kCaptionStringId, QStringLiteral("Change Requests"), m_listFilter);
    QList<CChgRqstRow> rows;
    if (!ReadRows(where, teamEmpId, rows))
        return false;
    // Counted after the "non-completed" rows are removed, so count is the number shown or
    // exported.
    count = static_cast<int>(rows.size());
    // Mode 1 fills the list. Any other mode writes the report.
    if (mode == 1) {
        FillRows(std::move(rows));
        return true;
    }
    // Asks only in team-member mode with more than kAskAbove rows: 21 rows asks, 20 does not.
    // Answering No skips the export but still returns true, because the query itself succeeded.
    if (teamEmpId >= 0 && count > kAskAbove &&
        ShowMessageBox(QStringLiteral("Writing %1 records may take some time - do you want to "
                                      "contine?")
                           .arg(count),
                       kMbYesNo | kMbIconQuestion) != kIdYes)
        return true;
    ExportToWord(rows);
    return true;
}

void CChgRqstDlg::RefreshList()
{
    // Stops a refresh from starting inside another one, and stops reading while the window is
    // still opening or is closing.
    if (m_refreshing || m_initialising || m_closing)
        return;
    m_refreshing = true;
    m_openOnly->setEnabled(true);
    LayoutArea();
    // The selection is remembered by request id, not by row. The same request is selected again
    // wherever the new order puts it, and nothing is selected when it is gone.
    const int selected = m_rows.IdAt(List()->GetFirstSelected());
    int count = 0;
    const bool read = DoChgRqstQuery(1, count);
    m_information->SetFullText(read ? QStringLiteral("%1 Change Requests found").arg(count)
                                    : ListNotReadText(QStringLiteral("The change requests")));
    TellListRead(read);
    const int row = m_rows.RowOf(selected);
    if (row >= 0)
        List()->SelectItem(row);
    ShowSortMark();
    List()->setFocus();
    m_refreshing = false;
}

void CChgRqstDlg::FillRows(QList<CChgRqstRow> rows)
{
    // Sorts the rows again here by the sort column's kind, descending when that column's direction
    // is non-zero. A column with no kind keeps the query's order.
    const int column = SortColumn();
    const int kind = m_columns.value(column, -1);
    if (kind >= 0) {
        const bool descending = List()->SortDirections().value(column, 0) != 0;
        const QList<int> order = CChgRqstColumns::Order(rows, kind, descending);
        rows = decltype(m_rows)::InOrder(std::move(rows), order);
    }
    m_rows.Fill(List(), std::move(rows), m_columns, &CChgRqstColumns::ShownCellText);
}

void CChgRqstDlg::RefreshChangeRequests()
{
    RefreshList();
}

// ---- Sorting ---------------------------------------------------------------------------------

int CChgRqstDlg::DefaultSortKind() const
{
    return CChgRqstColumns::kDated;
}

QString CChgRqstDlg::SortText() const
{
    // With no sorted column, or a column with no SQL name, the order is newest created first, then
    // highest id. Otherwise SortClause uses ChgReqID to break ties.
    const int column = List()->LastSortedColumn();
    const QString sql =
        column >= 0 ? CChgRqstColumns::SqlColumn(m_columns.value(column, -1)) : QString();
    if (sql.isEmpty())
        return QStringLiteral("[DateCreated] DESC, [ChgReqID] DESC");
    return SortClause(column, sql, QStringLiteral("[ChgReqID]"));
}

void CChgRqstDlg::OnFillList()
{
    if (m_refreshing || m_initialising || m_closing)
        return;
    // The rows held are put in order; nothing is read again.
    CWaitCursor wait;
    // Keeps the selection by id, in the same way RefreshList does.
    const int selected = m_rows.IdAt(List()->GetFirstSelected());
    FillRows(m_rows.All());
    const int row = m_rows.RowOf(selected);
    if (row >= 0)
        List()->SelectItem(row);
    ShowSortMark();
    List()->setFocus();
}

// ---- The context menu --------------------------------------------------------------------------

void CChgRqstDlg::OnContextMenu(int x, int y, bool fromList)
{
    ShowListMenu(x, y, fromList);
}

void CChgRqstDlg::ShowListMenu(int x, int y, bool fromList)
{
    // From the list, the node is the tree's current item. From the tree, it is the item under the
    // point, mapped into the viewport's coordinates, and the current item when the point hits
    // none.
    QTreeWidgetItem* node = fromList
                                ? Tree()->currentItem()
                                : Tree()->itemAt(Tree()->viewport()->mapFrom(Tree(), QPoint(x, y)));
    if (!node)
        node = Tree()->currentItem();
    const QString nodeText = node ? node->text(0) : QString();
    const qint64 nodeData = CMyTreeCtrl::ItemData(node);
    // The Add entry names the node only when the node's item data is positive. Mnemonics are
    // escaped so that an & in the name shows as written.
    const QString addLabel = nodeData > 0 ? QStringLiteral("Add %1").arg(EscapeMnemonics(nodeText))
                                          : QStringLiteral("Add");
    QMenu* menu = PopupMenu();
    menu->clear();
    const auto add = [this, menu](const QString& text, int id) { AddMenuCommand(menu, text, id); };
    // Edit and Delete appear only for a menu opened on the list while a row is selected.
    const CChgRqstRow* request = fromList ? RowAt(List()->GetFirstSelected()) : nullptr;
    if (request) {
        add(QStringLiteral("Edit"), kCmdView);
        menu->addSeparator();
        add(addLabel, kCmdAdd);
        add(QStringLiteral("Delete"), kCmdDelete);
    } else {
        add(addLabel, kCmdAdd);
    }
    // The filter entries: the clicked cell's value.
    m_pendingFilter.Clear();
    if (fromList) {
        const QPoint inView = List()->viewport()->mapFrom(List(), QPoint(x, y));
        const int column = List()->header()->logicalIndexAt(inView.x());
        const int kind = m_columns.value(column, -1);
        QTreeWidgetItem* item = List()->itemAt(inView);
        // The row under the point is used; when the point is on no row, the selected request is
        // used instead.
        const CChgRqstRow* clicked = item ? RowAt(List()->indexOfTopLevelItem(item)) : request;
        CBoundFilter filter;
        // The filter entry appears only when ForColumn can build a filter from that cell's value.
        if (clicked && kind >= 0 && CChgRqstFilter::ForColumn(*clicked, kind, filter)) {
            menu->addSeparator();
            add(FilterEntryText(CChgRqstColumns::SqlColumn(kind),
                                CChgRqstColumns::ShownCellText(*clicked, kind),
                                QStringLiteral("...")),
                kCmdApplyFilter);
            m_pendingFilter = filter;
        }
    }
    if (!m_listFilter.IsEmpty()) {
        menu->addSeparator();
        add(QStringLiteral("Remove Filter"), kCmdRemoveFilter);
    }
    // x and y are in the coordinates of the widget the menu was opened on, so they are mapped from
    // that widget to the screen.
    QWidget* from = fromList ? static_cast<QWidget*>(List()) : Tree();
    menu->popup(from->mapToGlobal(QPoint(x, y)));
}

// ---- The list's own events -----------------------------------------------------------------

void CChgRqstDlg::OnListRowSelected(int row)
{
    // A row with no request leaves m_key unchanged.
    if (const CChgRqstRow* request = RowAt(row))
        m_key = QString::number(request->ChgReqID);
}

void CChgRqstDlg::OnListFocus(int row)
{
    OnListRowSelected(row);
}

// ---- Open, add and delete ---------------------------------------------------------------------

void CChgRqstDlg::ViewItem(int row)
{
    const CChgRqstRow* request = RowAt(row);
    if (!request)
        return;
    const int chgReqId = request->ChgReqID;
    m_key = QString::number(chgReqId);
    // The view dialog is modal and runs from this method. A call made while it is open steps that
    // dialog to the row instead of opening a second one.
    if (m_viewDlg) {
        // The running dialog steps to this row.
        List()->SelectItem(row);
        m_viewDlg->LoadChgRqst(row, chgReqId);
        return;
    }
    CViewChgRqst dialog(this, row, chgReqId, m_db, this);
    // m_viewDlg points to the dialog on the stack only while DoModal runs and is reset before the
    // dialog is destroyed.
    m_viewDlg = &dialog;
    dialog.DoModal();
    m_viewDlg = nullptr;
    // Lists again only when the dialog reports a change and the window is not closing.
    if (dialog.Updated() && !m_closing)
        RefreshList();
}

void CChgRqstDlg::StepToChgRqstRow(int oldRow, int newRow)
{
    StepToRow(oldRow, newRow);
}

void CChgRqstDlg::OnAdd()
{
    // The selected row's project, else the tree's.
    const CChgRqstRow* request = RowAt(List()->GetFirstSelected());
    QString name;
    int projId = -1;
    // The project comes from the selected row when that row has a project id, otherwise from a
    // non-root tree node. If neither applies, the name is empty and the id is -1.
    if (request && request->ProjID >= 0) {
        name = request->Project;
        projId = request->ProjID;
    } else if (!m_nodeText.isEmpty() && m_nodeText != kRoot) {
        name = m_nodeText;
        projId = m_nodeId >= 0 ? m_nodeId : m_db.GetProjIdByName(m_nodeText);
    }
    CChgRstAddDlg dialog(false, name, projId, m_db, this);
    if (dialog.DoModal() == IDOK && !m_closing)
        RefreshList();
}

bool CChgRqstDlg::RequestAsListed(const CChgRqstRow& listed, const QString& notDeleted,
                                  CRowImage& asRead)
{
    const int chgReqId = listed.ChgReqID;
    // The columns of the request the list shows.
    const CRowImage like = CRowImage::Like(
        QStringLiteral("tblChgReq"), QStringLiteral("ChgReqID"), chgReqId,
        {QStringLiteral("ProjID"), QStringLiteral("EmpID"), QStringLiteral("CompanyID"),
         QStringLiteral("Contact"), QStringLiteral("Reference"), QStringLiteral("Item"),
         QStringLiteral("DateCreated"), QStringLiteral("DateCompleted"),
         QStringLiteral("Priority")});
    QString reason;
    // The row first, then the list's own reading of it: a change between the
    // two shows in the second.
    ChgReqResult result = ChgReqResult::OpenFailed;
    // A failed read gives OpenFailed. A read that finds no row gives NotFound.
    if (m_db.ReadRowImage(like, asRead, false, &reason))
        result = asRead.IsValid() ? ChgReqResult::Ok : ChgReqResult::NotFound;
    if (result == ChgReqResult::Ok) {
        CChgRqstBriefSet set(m_db.Connection());
        set.Recordset()->SetQuiet(true);
        set.Recordset()->SetFilter(QStringLiteral("[ChgReqID] = ?"), {chgReqId});
        if (!m_db.OpenRecordSet(&set)) {
            reason = set.Recordset()->ErrorText();
            result = ChgReqResult::OpenFailed;
        } else if (set.Recordset()->IsEOF()) {
            result = ChgReqResult::NotFound;
        } else if (!(CChgRqstRow::FromSet(set) == listed)) {
            result = ChgReqResult::Changed;
        }
        m_db.CloseRecordSet(&set);
    }
    if (result != ChgReqResult::Ok)
        TellDeleteRefused(result, chgReqId, notDeleted, reason);
    return result == ChgReqResult::Ok;
}

void CChgRqstDlg::TellDeleteRefused(ChgReqResult result, int chgReqId, const QString& notDeleted,
                                    const QString& reason)
{
    // Ok tells nothing. NotFound and Changed get their own messages, and any other result shows
    // the failure with its reason.
    if (result == ChgReqResult::NotFound)
        ShowMessageBox(QStringLiteral("Change request # %1 does not exist anymore - another user "
                                      "may have deleted it")
                           .arg(chgReqId),
                       kMbOk | kMbIconWarning);
    else if (result == ChgReqResult::Changed)
        TellChangedSinceListed(QStringLiteral("Change request # %1").arg(chgReqId),
                               QStringLiteral("deleted"));
    else if (result != ChgReqResult::Ok)
        ShowMessageBox(FailureMessage(notDeleted, kE_CommandError, reason), kMbOk | kMbIconError);
}

void CChgRqstDlg::OnButtonDelete()
{
    // Hides the context menu in case the command came from it.
    PopupMenu()->hide();
    const int row = List()->GetFirstSelected();
    const CChgRqstRow* request = RowAt(row);
    if (!request)
        return;
    // A copy, so the values quoted and compared do not depend on m_rows once the question has been
    // asked.
    const CChgRqstRow listed = *request;
    const int chgReqId = listed.ChgReqID;
    const QString item = listed.Item;
    const QString notDeleted = QStringLiteral("Unable to delete change request %1 - nothing has "
                                              "been deleted.")
                                   .arg(chgReqId);
    const CActionFailureText failure(notDeleted);
    // The question quotes only the first 60 characters of the item.
    if (ShowMessageBox(QStringLiteral("Delete change request %1 \"%2\" with its team and its "
                                      "actions?")
                           .arg(QString::number(chgReqId), LeftCharacters(item, 60)),
                       kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    // The row deleted is the one the question quoted, as the list showed it.
    CRowImage asRead;
    ChgReqResult result = ChgReqResult::OpenFailed;
    if (RequestAsListed(listed, notDeleted, asRead)) {
        QString reason;
        result = m_db.DeleteChangeRequest(asRead, reason);
        // Silent when the delete succeeded.
        TellDeleteRefused(result, chgReqId, notDeleted, reason);
    }
    // The selection is cleared, so RefreshList reselects nothing and the row position is chosen
    // below.
    List()->clearSelection();
    RefreshList();
    if (ChgRqstRowCount() > 0)
        List()->SelectItem(qMin(row, ChgRqstRowCount() - 1));
}
