// The comments window's list: its filter, its fill, sorting, the context
// menu, the layout, and what the user does with a comment.
#include "records/CommentDlg.h"

#include "app/WindowCaption.h"
#include "data/DBClass.h"
#include "data/records/CommentSet.h"
#include "platform/Characters.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "records/CmtAddDlg.h"
#include "records/CmtViewDlg.h"
#include "records/CommentColumns.h"
#include "records/CommentRecord.h"
#include "records/RowWrite.h"
#include "ui/Mnemonics.h"
#include "ui/MyListCtrl.h"
#include "ui/MyPopMenu.h"
#include "ui/MyTreeCtrl.h"
#include "ui/ResourceIds.h"
#include "ui/VirtualKeys.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

#include <utility>

namespace {

// FilterNodeId and OnAddTask compare m_nodeText with these texts to recognise the root, so they
// must equal the root texts the tree is built with.
const QString kProjectRoot = QStringLiteral("Project Comments");
const QString kCompanyRoot = QStringLiteral("Company Comments");
// The string id handed to SetListCaption together with the fallback caption "Comments".
constexpr int kCaptionStringId = 12801;

} // namespace

// ---- Rows and columns ---------------------------------------------------------------------------

int CCommentDlg::CommentRowCount() const
{
    return m_rows.Count();
}

QString CCommentDlg::StatusText() const
{
    return m_status->text();
}

QString CCommentDlg::GetColumnSqlName(int column)
{
    // The list column is mapped to its column code through m_columns; an unmapped column gives
    // code -1.
    return CCommentColumns::SqlColumn(m_columns.value(column, -1));
}

int CCommentDlg::GetColumnDataKind(int column)
{
    return CCommentColumns::Kind(column);
}

void CCommentDlg::BuildList()
{
    QList<CListColumn> columns;
    // One list column per column code, in code order, with that code's caption, width, kind and
    // alignment.
    for (int code = 0; code < CCommentColumns::kCount; ++code) {
        const CCommentColumns::CColumn& column = CCommentColumns::Column(code);
        columns << CListColumn{QString::fromLatin1(column.caption), column.width, column.kind,
                               column.right};
    }
    CreateListColumns(QStringLiteral("TDlgList"), columns);
    // Directions belong to the columns as they were.
    List()->SetSortDirections({});
    // Sorted by the query (or here, for the task), never by the texts shown.
    List()->SetExternalSort(true);
    // The held rows were laid out for the old columns.
    m_rows.Clear();
}

// ---- The filter and the fill --------------------------------------------------------------------

int CCommentDlg::FilterNodeId()
{
    const bool company = IsCompanyView();
    const QString root = company ? kCompanyRoot : kProjectRoot;
    // An empty node text falls back to the root, so the filter then covers every node.
    if (m_nodeText.isEmpty())
        m_nodeText = root;
    if (m_nodeText == root)
        return -1;
    // The node's own id; a name alone is looked up.
    return m_nodeId >= 0 ? m_nodeId
           : company     ? m_db.GetCompanyIdByName(m_nodeText)
                         : m_db.GetProjIdByName(m_nodeText);
}

int CCommentDlg::FilterUserId() const
{
    // The user combo's item data is the employee id; with nothing chosen the result is -1.
    return m_user->currentIndex() >= 0 ? m_user->currentData().toInt() : -1;
}

CCommentFilter CCommentDlg::BuildCommentFilter()
{
    return CCommentFilter::Build(IsCompanyView(), FilterNodeId(), FilterUserId(),
                                 m_type->currentIndex(), m_type->currentText());
}

void CCommentDlg::TellWhyNotListed(int commentId)
{
    // A negative id means the add dialog inserted nothing.
    if (commentId < 0)
        return;
    // If the new comment is already listed, there is nothing to explain.
    for (int row = 0; row < m_rows.Count(); ++row)
        if (m_rows.At(row)->CommentID == commentId)
            return;
    QList<CCommentRow> added;
    // The new comment is read on its own by its id, so each part of the filter can be checked
    // against it.
    const CCommentFilter byId(
        CBoundFilter::Equals(QStringLiteral("[CommentID]"), QStringLiteral(" = "), commentId));
    if (!ReadRows(byId, added) || added.isEmpty())
        return;
    const CCommentRow& comment = added.first();
    QStringList why;
    const bool company = IsCompanyView();
    const int nodeId = FilterNodeId();
    // Each check mirrors one part of the list's filter. The node is checked only for a real node,
    // the user only for an id above 0, and the type only when the type index is above 0.
    if (nodeId >= 0 && (company ? comment.CompanyID : comment.ProjID) != nodeId)
        why << QStringLiteral("it is on %1, the list shows %2")
                   .arg(company ? comment.CompanyName : comment.ProjName, m_nodeText);
    const int empId = FilterUserId();
    if (empId > 0 && comment.EmpID != empId)
        why << QStringLiteral("it is for %1, the list shows %2")
                   .arg(comment.EmpFullName, m_user->currentText());
    if (m_type->currentIndex() > 0) {
        const QString shown = m_type->currentText();
        const bool three = shown.compare(CCommentFilter::ThreeTypes(), Qt::CaseInsensitive) == 0;
        const bool matches = three ? QStringList({QStringLiteral("Bad"), QStringLiteral("Good"),
                                                  QStringLiteral("Info")})
                                         .contains(comment.CommentType)
                                   : comment.CommentType.compare(shown, Qt::CaseInsensitive) == 0;
        if (!matches)
            why << QStringLiteral("its status is %1, the list shows %2")
                       .arg(comment.CommentType, shown);
    }
    // The column filter is not tested against the comment; its text is only quoted as a possible
    // reason.
    if (!m_listFilter.IsEmpty())
        why << QStringLiteral("a column filter is on (%1)").arg(m_listFilter.text.trimmed());
    // When no part of the filter explains the miss, the status line keeps the count written by the
    // fill.
    if (why.isEmpty())
        return;
    m_status->setText(QStringLiteral("%1 Comments found. The comment just added is not listed: %2.")
                          .arg(QString::number(m_rows.Count()), why.join(QStringLiteral("; "))));
}

bool CCommentDlg::DoUpdateCommentData(const QString& nodeText, bool refill)
{
    // A call made while a fill is running returns true and does nothing. The flag is cleared again
    // on every return path below.
    if (m_refreshing)
        return true;
    m_refreshing = true;
    m_status->clear();
    LayoutArea();
    // While sizing, closing, or when no refill is asked for, only the layout is redone.
    if (IsSizing() || !refill || m_closing) {
        m_refreshing = false;
        return true;
    }
    CWaitCursor wait;
    // A different node text drops the node id, so FilterNodeId looks the node up by its name.
    if (!nodeText.isEmpty() && nodeText != m_nodeText) {
        m_nodeText = nodeText;
        m_nodeId = -1;
    }
    CCommentFilter where = BuildCommentFilter();
    // The status line shows only the combos' condition; the column filter is ANDed on after it.
    const QString querying = QStringLiteral("Querying for COMMENT Items %1").arg(where.text);
    if (!m_listFilter.IsEmpty())
        where.Append(QStringLiteral(" AND "), m_listFilter);
    // A list read again that cannot be read keeps the rows it showed (the
    // reason has been told), so that what failed can be tried again.
    const bool same = where.sql == m_where.sql && where.values == m_where.values;
    // Rows are kept only when the condition is unchanged. When a changed condition fails to read,
    // the list is left empty.
    const QList<CCommentRow> shown = same ? m_rows.All() : QList<CCommentRow>();
    List()->Clear();
    m_rows.Clear();
    ShowSortMark();
    m_status->setText(querying);
    SetListCaption(kCaptionStringId, QStringLiteral("Comments"), where);
    // Stored even when the read below fails, so the next refill with the same condition keeps the
    // rows it restores.
    m_where = where;
    QList<CCommentRow> rows;
    if (!ReadRows(where, rows)) {
        FillRows(shown);
        m_status->setText(ListNotReadText(QStringLiteral("The comments")));
        TellListRead(false);
        m_refreshing = false;
        return false;
    }
    const qsizetype found = rows.size();
    FillRows(std::move(rows));
    m_status->setText(QStringLiteral("%1 Comments found").arg(found));
    TellListRead(true);
    m_refreshing = false;
    return true;
}

bool CCommentDlg::ReadRows(const CCommentFilter& where, QList<CCommentRow>& rows)
{
    // Created on the first read and reused afterwards. SortByColumn checks whether it exists to
    // know that a query has run.
    if (!m_set)
        m_set = std::make_unique<CCommentSet>(m_db.Connection());
    // An open set would only run its last query again.
    m_set->Close();
    m_set->Recordset()->SetFilter(where.sql, where.values);
    m_set->Recordset()->SetSort(SortText());
    if (!m_db.OpenRecordSet(m_set.get()))
        return false;
    // A negative record count reserves no extra room.
    rows.reserve(rows.size() + qMax(0, m_set->Recordset()->RecordCount()));
    // A single map is passed to every row's FromSet during this read.
    QHash<int, QString> taskNames;
    for (; !m_set->Recordset()->IsBOF() && !m_set->Recordset()->IsEOF(); m_set->MoveNext())
        rows << CCommentRow::FromSet(*m_set, m_db, &taskNames);
    // The rows are held by the list now; sorting them reads nothing again.
    m_set->Close();
    return true;
}

void CCommentDlg::FillRows(QList<CCommentRow> rows)
{
    // The rows are ordered here by the sort column's code and direction. Example: a descending
    // sort on a mapped column gives Order's index list, and InOrder rearranges the rows by it; a
    // column without a code keeps the query's order.
    const int column = SortColumn();
    const int code = m_columns.value(column, -1);
    if (code >= 0) {
        const bool descending = List()->SortDirections().value(column, 0) != 0;
        const QList<int> order = CCommentColumns::Order(rows, code, descending);
        rows = decltype(m_rows)::InOrder(std::move(rows), order);
    }
    // Each shown cell's text comes from ShownCellText for that column's code.
    m_rows.Fill(List(), std::move(rows), m_columns, &CCommentColumns::ShownCellText);
}

// ---- Sorting -------------------------------------------------------------------------------

int CCommentDlg::DefaultSortKind() const
{
    // Lists open sorted by the entered column.
    return CCommentColumns::kEntered;
}

QString CCommentDlg::SortText() const
{
    const int column = SortColumn();
    const QString sql = CCommentColumns::SqlColumn(m_columns.value(column, -1));
    // Ties go by the id as a value: named as the key, it leads SQLite to read
    // the whole table through one of its indexes rather than scan it.
    const QString id = QStringLiteral("+[CommentID]");
    // The task has no column: the rows come by date and are sorted here.
    if (sql.isEmpty())
        return QStringLiteral("[CommentDate] ASC, %1 ASC").arg(id);
    // SortClause builds the ORDER BY for the column, with the id as the tie breaker.
    return SortClause(column, sql, id);
}

void CCommentDlg::OnFillList()
{
    // A fill request from the list re-sorts the rows already held instead of querying again.
    SortByColumn();
}

void CCommentDlg::SortByColumn()
{
    // Nothing is held before the first query.
    if (!m_set)
        return;
    CWaitCursor wait;
    // The selection is carried across the re-sort by comment id and is restored at that comment's
    // new row.
    const int selected = m_rows.IdAt(List()->GetFirstSelected());
    FillRows(m_rows.All());
    const int row = m_rows.RowOf(selected);
    if (row >= 0)
        List()->SelectItem(row);
}

// ---- The context menu --------------------------------------------------------------------------

void CCommentDlg::OnContextMenu(int x, int y, bool fromList)
{
    ShowListMenu(x, y, fromList);
}

void CCommentDlg::OnContextMenuClosed()
{
    // The menu stays up until the user chooses; it gives the focus back
    // when it hides.
}

void CCommentDlg::ShowListMenu(int x, int y, bool fromList)
{
    QTreeWidgetItem* node = Tree()->currentItem();
    const QString nodeText = node ? node->text(0) : QString();
    // The add entry names the current node only when its data is positive; the root, inserted with
    // -1, gets the plain "Add Comment".
    const qint64 nodeData = CMyTreeCtrl::ItemData(node);
    const int row = List()->GetFirstSelected();
    const CCommentRow* comment = RowAt(row);
    // Stored for later commands. "Done" is offered only when the selected comment is a to-do.
    m_isToDo = comment && comment->IsToDo();
    const QString addLabel = nodeData > 0
                                 ? QStringLiteral("Add %1 Comment").arg(EscapeMnemonics(nodeText))
                                 : QStringLiteral("Add Comment");
    QMenu* menu = PopupMenu();
    menu->clear();
    const auto add = [this, menu](const QString& text, int id) { AddMenuCommand(menu, text, id); };
    // Cleared on every opening, so "Apply Filter" only ever applies the cell just clicked.
    m_pendingFilter.Clear();
    if (fromList) {
        if (comment) {
            add(QStringLiteral("Edit"), kCmdView);
            if (m_isToDo)
                add(QStringLiteral("Done"), kCmdDone);
            menu->addSeparator();
        }
        add(addLabel, kCmdAdd);
        if (comment)
            add(QStringLiteral("Delete"), kCmdDelete);
        // The header's logicalIndexAt takes a viewport x, so the click point is mapped into the
        // viewport first.
        const QPoint inView = List()->viewport()->mapFrom(List(), QPoint(x, y));
        const int column = List()->header()->logicalIndexAt(inView.x());
        const int code = m_columns.value(column, -1);
        CCommentFilter filter;
        // The entry is offered only when there is a row, the column has a code, and ForColumn can
        // build a filter for that cell. The filter waits in m_pendingFilter until kCmdApplyFilter
        // is chosen.
        if (comment && code >= 0 && CCommentFilter::ForColumn(*comment, code, filter)) {
            menu->addSeparator();
            add(FilterEntryText(CCommentColumns::FilterName(code),
                                CCommentColumns::ShownCellText(*comment, code),
                                QStringLiteral("..")),
                kCmdApplyFilter);
            m_pendingFilter = filter;
        }
        if (!m_listFilter.IsEmpty()) {
            menu->addSeparator();
            add(QStringLiteral("Remove Filter"), kCmdRemoveFilter);
        }
    } else {
        add(addLabel, kCmdAdd);
    }
    QWidget* from = fromList ? static_cast<QWidget*>(List()) : Tree();
    // popup does not block; the point is mapped to the screen from whichever widget was clicked.
    menu->popup(from->mapToGlobal(QPoint(x, y)));
}

// ---- The list's own events -----------------------------------------------------------------

void CCommentDlg::OnListRowSelected(int row)
{
    // m_key holds the selected comment's id as text.
    if (const CCommentRow* comment = RowAt(row))
        m_key = QString::number(comment->CommentID);
}

void CCommentDlg::OnListFocus(int row)
{
    const CCommentRow* comment = RowAt(row);
    if (!comment)
        return;
    m_key = QString::number(comment->CommentID);
    m_isToDo = comment->IsToDo();
}

// ---- Done, delete, add and view ----------------------------------------------------------------

bool CCommentDlg::ReadAsListed(const CCommentRow& listed, const QString& notDone,
                               const QString& done, CRowImage& asRead)
{
    const int commentId = listed.CommentID;
    QString reason;
    // The row first, then the list's own reading of it: a change between the
    // two shows in the second.
    CRowState state = CRowState::Failed;
    // A read error gives Failed, and a read that finds no valid row gives Gone.
    if (m_db.ReadRowImage(CCommentRecord::Like(commentId), asRead, false, &reason))
        state = asRead.IsValid() ? CRowState::Holds : CRowState::Gone;
    if (state == CRowState::Holds) {
        CCommentSet set(m_db.Connection());
        set.Recordset()->SetQuiet(true);
        // The list's own query for this one comment; a row that differs from the listed one means
        // another change came in between.
        set.Recordset()->SetFilter(QStringLiteral("[CommentID] = ?"), {commentId});
        if (!m_db.OpenRecordSet(&set)) {
            reason = set.Recordset()->ErrorText();
            state = CRowState::Failed;
        } else if (set.Recordset()->IsEOF()) {
            state = CRowState::Gone;
        } else if (!(CCommentRow::FromSet(set, m_db) == listed)) {
            state = CRowState::Changed;
        }
        // Closed on every branch, including the failed open.
        m_db.CloseRecordSet(&set, true);
    }
    if (state == CRowState::Holds)
        return true;
    // Any state other than Holds is reported here, with the first selected row as the row to
    // restore.
    AfterListWrite(state, commentId, notDone, done, reason, List()->GetFirstSelected());
    return false;
}

void CCommentDlg::AfterListWrite(CRowState state, int commentId, const QString& notDone,
                                 const QString& done, const QString& reason, int row)
{
    // Failed reports the error and returns without rereading, so the list still shows what failed.
    // Changed and Gone tell the user and reread. Example: a selected row 7 in a list now holding 5
    // rows selects row 4.
    switch (state) {
    case CRowState::Holds:
        break;
    case CRowState::Changed:
        TellChangedSinceListed(QStringLiteral("Comment # %1").arg(commentId), done);
        break;
    case CRowState::Gone:
        ShowMessageBox(QStringLiteral("Comment # %1 does not exist anymore - another user may "
                                      "have deleted it")
                           .arg(commentId),
                       kMbOk | kMbIconWarning);
        break;
    case CRowState::Failed:
        ShowMessageBox(FailureMessage(notDone, kE_CommandError, reason), kMbOk | kMbIconError);
        return;
    }
    DoUpdateCommentData(m_nodeText, true);
    if (CommentRowCount() > 0)
        List()->SelectItem(qMin(row, CommentRowCount() - 1));
}

void CCommentDlg::OnSetDone()
{
    const int row = List()->GetFirstSelected();
    const CCommentRow* comment = RowAt(row);
    if (!comment)
        return;
    const int commentId = comment->CommentID;
    const QString notDone = QStringLiteral("Comment # %1 was not marked done.").arg(commentId);
    const CActionFailureText failure(notDone);
    const QString done = QStringLiteral("marked done");
    CRowImage asRead;
    if (!ReadAsListed(*comment, notDone, done, asRead))
        return;
    // The changes image names the same table and key, and carries only the new type and perhaps a
    // company.
    CRowImage changes(asRead.Table(), asRead.KeyColumn(), asRead.Key());
    changes.Set(QStringLiteral("CommentType"), QStringLiteral("Done"));
    // A comment without a company gets the own company, when one is set up with an id.
    if (asRead.Int(QStringLiteral("CompanyID")) == -1) {
        int companyId = -1;
        QString name;
        if (m_db.GetSetupCompany(companyId, name) && companyId >= 0)
            changes.Set(QStringLiteral("CompanyID"), companyId);
    }
    QString reason;
    // UpdateRowAsRead writes against the image just read. Its state decides the message, and Holds
    // rereads the list and selects the same row index.
    AfterListWrite(m_db.UpdateRowAsRead(asRead, changes, reason), commentId, notDone, done, reason,
                   row);
}

void CCommentDlg::OnDeleteTask()
{
    // The menu is hidden before the question box opens.
    PopupMenu()->hide();
    const int row = List()->GetFirstSelected();
    const CCommentRow* comment = RowAt(row);
    if (!comment)
        return;
    const int commentId = comment->CommentID;
    const QString notDone = QStringLiteral("Comment # %1 was not deleted.").arg(commentId);
    const CActionFailureText failure(notDone);
    const QString done = QStringLiteral("deleted");
    // A copy, because any refill clears m_rows and would leave a pointer into it dangling.
    const CCommentRow listed = *comment;
    if (ShowMessageBox(
            QStringLiteral("Delete comment %1 \"%2\"?")
                .arg(QString::number(commentId), LeftCharacters(listed.ProjectComment, 60)),
            kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    // The row deleted is the one the question quoted, as the list showed it.
    CRowImage asRead;
    if (!ReadAsListed(listed, notDone, done, asRead))
        return;
    QString reason;
    const CRowState state = m_db.DeleteRowAsRead(asRead, reason);
    // After a successful delete, both column filters are dropped before the list is read again.
    if (state == CRowState::Holds) {
        m_pendingFilter.Clear();
        m_listFilter.Clear();
    }
    AfterListWrite(state, commentId, notDone, done, reason, row);
}

void CCommentDlg::OnAddTask()
{
    // "All" names no type: the dialog starts on the options' type for new comments.
    const QString typeText = m_type->currentText();
    int typeIndex = m_type->currentIndex();
    // An empty type or "All" starts the add dialog at type index 0.
    if (typeText.isEmpty() || typeText.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        typeIndex = 0;
    const bool company = IsCompanyView();
    const QString root = company ? kCompanyRoot : kProjectRoot;
    CCmtAddDlg dialog(company ? QStringLiteral("Company") : QStringLiteral("Project"), typeIndex,
                      m_nodeId, m_companyName, m_companyId, this, m_db);
    // The node's text is handed over only when a real node is current, as project or company
    // depending on the view.
    if (!company && m_nodeText != root)
        dialog.SetProjectText(m_nodeText);
    if (company && m_nodeText != root)
        dialog.SetCompanyText(m_nodeText, m_nodeId);
    // After an insert the list is reread, and the status line then explains if the new comment is
    // missing from it. Nothing happens when the window is closing.
    if (dialog.DoModal() == IDOK && !m_closing) {
        DoUpdateCommentData(m_nodeText, true);
        TellWhyNotListed(dialog.InsertedId());
    }
}

void CCommentDlg::ViewItem(int row)
{
    const CCommentRow* comment = RowAt(row);
    // Viewing with no row selected falls through to adding a comment.
    if (!comment) {
        OnAddTask();
        return;
    }
    m_key = QString::number(comment->CommentID);
    m_isToDo = comment->IsToDo();
    const CCommentTexts texts = CCommentColumns::Texts(*comment);
    // m_viewDlg is set only while the modal dialog runs. A second view request reloads that dialog
    // instead of opening another.
    if (m_viewDlg) {
        // The running dialog steps to this row.
        m_viewDlg->Reload(row, texts, comment->CommentID);
        List()->SelectItem(row);
        return;
    }
    CCmtViewDlg dialog(this, row, texts, comment->CommentID, m_db, this);
    // Points at a stack object and is cleared as soon as DoModal returns; OnClosing uses it to end
    // the running dialog.
    m_viewDlg = &dialog;
    const int code = dialog.DoModal();
    m_viewDlg = nullptr;
    // Only an OK result rereads the list, keeping the same comment selected.
    if (code == IDOK && !m_closing)
        RefreshComments();
}

void CCommentDlg::StepToCommentRow(int oldRow, int newRow)
{
    StepToRow(oldRow, newRow);
}

void CCommentDlg::RefreshComments()
{
    // The selection is restored by comment id, so the same comment stays selected even if its row
    // moved. When it is gone, nothing is selected.
    const int selected = m_rows.IdAt(List()->GetFirstSelected());
    DoUpdateCommentData(m_nodeText, true);
    const int row = m_rows.RowOf(selected);
    if (row >= 0)
        List()->SelectItem(row);
}
