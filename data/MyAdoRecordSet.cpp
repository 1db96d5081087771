/*
 * A recordset over a CDBConnection that a CBindingSet owner reads rows into and writes rows from.
 * A statement is either read whole into m_result, with m_deleted hiding rows removed here and
 * m_pos as the current index, or, in forward-only mode, read one row at a time through a cursor,
 * with the current row's edits kept in m_currentChanges. Every move ends in AfterMove, which loads
 * the current row into the owner's buffers. Updates, inserts and deletes build SQL from the
 * owner's descriptors, find the row by its key or by all its columns, and run through RunWrite.
 * Every failure goes through ReportComError.
 */
#include "data/MyAdoRecordSet.h"

#include "data/BindingSet.h"
#include "data/DBConnection.h"
#include "data/RowCursor.h"
#include "platform/ActionOutcome.h"
#include "platform/Characters.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"

#include <QRegularExpression>

namespace {

// A column as the record class spells it where it names the database's
// column ("mby_MarkOutOf10" for "markoutof10"), else as the database does.
QString ColumnName(const QString& own, const QString& stored)
{
    // Same name but for case: the record class's spelling wins.
    if (own.compare(stored, Qt::CaseInsensitive) == 0)
        return own;
    // Drops a leading lowercase m-prefix with its underscore, then every other underscore:
    // "mby_MarkOutOf10" becomes "MarkOutOf10", which matches "markoutof10" without regard to case.
    // With no match the stored name is used.
    static const QRegularExpression prefix(QStringLiteral("^m[a-z]*_"));
    QString plain = own;
    plain.remove(prefix).remove(QLatin1Char('_'));
    return plain.compare(stored, Qt::CaseInsensitive) == 0 ? plain : stored;
}

// Floats and doubles are left out of KeyCondition's all-columns match.
bool IsFloatValue(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

} // namespace

CMyAdoRecordSet::CMyAdoRecordSet(CDBConnection* connection, const QString& source,
                                 int firstWrittenColumn, CBindingSet* owner)
    : m_connection(connection)
    , m_owner(owner)
    , m_source(source)
    , m_firstWritten(firstWrittenColumn)
{}

CMyAdoRecordSet::~CMyAdoRecordSet() = default;

bool CMyAdoRecordSet::Close()
{
    // Clears every per-statement state, so each open starts with no rows, no cursor and no pending
    // edits. m_lastSql and its parameters stay for Requery.
    m_open = false;
    m_cursor.reset();
    m_currentChanges.clear();
    m_currentDeleted = false;
    m_result.Clear();
    m_deleted.clear();
    m_visibleRows = 0;
    m_pos = -1;
    return true;
}

bool CMyAdoRecordSet::EnsureConnected()
{
    // Without a connection nothing is tried. Otherwise one Connect attempt is made, and the state
    // after it decides the result.
    if (!m_connection)
        return false;
    if (!m_connection->IsConnected())
        m_connection->Connect(false);
    return m_connection->IsConnected();
}

bool CMyAdoRecordSet::OpenConnection(bool /*serverCursor*/)
{
    if (EnsureConnected())
        return true;
    // EnsureConnected reports nothing itself, so the not-connected error is reported here.
    ReportComError(CDbError(kE_NotConnected, QStringLiteral("Not connected to a database"),
                            QStringLiteral("Recordset")));
    return false;
}

QString CMyAdoRecordSet::TableName() const
{
    return m_connection->Dialect().QuoteIdentifier(m_source);
}

bool CMyAdoRecordSet::BuildSelect(QString& out, const QString* filter, const QString* sort) const
{
    // A null pointer means the member filter or sort. A given pointer overrides it, and an empty
    // string drops that clause.
    const QString f = filter ? *filter : m_filter;
    const QString s = sort ? *sort : m_sort;
    const QString base = QStringLiteral("SELECT * from ");
    if (!f.isEmpty() && !s.isEmpty())
        out = QStringLiteral("%1  %2 WHERE %3 ORDER BY %4").arg(base, m_source, f, s);
    else if (!f.isEmpty())
        out = QStringLiteral("%1 %2 WHERE %3 ").arg(base, m_source, f);
    else if (!s.isEmpty())
        out = QStringLiteral("%1 %2 ORDER BY %3").arg(base, m_source, s);
    else
        out = QStringLiteral("%1 %2").arg(base, m_source);
    return true;
}

bool CMyAdoRecordSet::OpenStatement(const QString& sql, const QVariantList& params, bool translate)
{
    // Every open closes first, so a failed open leaves the recordset closed.
    Close();
    if (!EnsureConnected())
        return false;
    m_connection->CountRecordsetOpen();
    // Kept so that Requery, and MoveFirst on a cursor, can run the same statement again.
    m_lastSql = sql;
    m_lastParams = params;
    m_lastTranslated = translate;
    if (m_mode == CursorMode::ForwardOnly)
        return OpenCursor(sql, params, translate);
    CDbError error;
    // translate chooses CSqlExecutor::Run over RunNative, the path that takes the back end's own
    // SQL.
    const bool ok = translate
                        ? CSqlExecutor::Run(*m_connection, sql, params, &m_result, &error)
                        : CSqlExecutor::RunNative(*m_connection, sql, params, &m_result, &error);
    if (!ok) {
        ReportComError(error);
        return false;
    }
    m_open = true;
    // Every row starts visible. A delete here sets that row's flag and lowers m_visibleRows
    // without removing the row from m_result.
    m_deleted = QList<bool>(m_result.rows, false);
    m_visibleRows = m_result.rows;
    // Position 0 even with no rows: IsEOF then holds and AfterMove loads nothing.
    m_pos = 0;
    AfterMove();
    return true;
}

bool CMyAdoRecordSet::OpenCursor(const QString& sql, const QVariantList& params, bool translate)
{
    CDbError error;
    m_cursor = translate ? CSqlExecutor::OpenCursor(*m_connection, sql, params, &error)
                         : CSqlExecutor::OpenCursorNative(*m_connection, sql, params, &error);
    if (!m_cursor) {
        ReportComError(error);
        return false;
    }
    // The first row is read at once: a statement that fails on it fails the open.
    if (!m_cursor->Next() && m_cursor->Failed()) {
        const CDbError failed = m_cursor->Error();
        Close();
        ReportComError(failed);
        return false;
    }
    // Only the column names are taken. m_result holds no rows in cursor mode, so values come from
    // the cursor.
    m_result.columns = m_cursor->Columns();
    m_open = true;
    // In cursor mode m_pos counts the rows passed, and MoveFirst uses it to tell whether it must
    // run the statement again.
    m_pos = 0;
    AfterMove();
    return true;
}

bool CMyAdoRecordSet::OpenRecordSetRecEx()
{
    return OpenStatement(QStringLiteral("Select * from %1").arg(m_source), {}, true);
}

bool CMyAdoRecordSet::OpenTableWithQueryRecEx(int* fieldCount, int /*mode*/, const QString* filter,
                                              const QString* sort)
{
    QString text;
    BuildSelect(text, filter, sort);
    // Values go with the member filter; an override brings none.
    const QVariantList values = filter && *filter != m_filter ? QVariantList() : m_filterValues;
    if (!OpenStatement(text, values, true))
        return false;
    if (fieldCount)
        *fieldCount = m_result.ColumnCount();
    return true;
}

bool CMyAdoRecordSet::OpenSql(const QString& sql, const QVariantList& params)
{
    return OpenStatement(sql, params, true);
}

bool CMyAdoRecordSet::OpenRecordSetParam(const QString* filter, const QString* sort,
                                         const QList<int>* columns, bool bind)
{
    Close();
    if (!EnsureConnected())
        return false;
    const CSqlDialect& dialect = m_connection->Dialect();
    if (dialect.Kind() == kProviderUnknown) {
        ReportComError(CDbError(kE_CommandError, QStringLiteral("Unknown database provider"),
                                QStringLiteral("Command")));
        return false;
    }
    // The values come from the owner's buffers at the given columns, from
    // the first written position of the list on.
    QStringList names;
    QVariantList values;
    // Positions before m_firstWritten are passed over, as are columns outside the owner's range or
    // skipped on write, so names and values stay in step.
    if (columns && m_owner) {
        for (int p = m_firstWritten; p < columns->size(); ++p) {
            const int column = columns->at(p);
            if (column < 0 || column >= m_owner->BoundColumnCount() ||
                m_owner->SkippedOnWrite(column))
                continue;
            names << m_owner->Descriptor(column).name;
            values << m_owner->BufferValue(column);
        }
    }
    QString sql;
    bool translate = true;
    // A procedure is called in back-end SQL with one placeholder per value, so translate is turned
    // off.
    if (CSqlDialect::IsProcedureName(m_source)) {
        if (!dialect.IsPostgres()) {
            ReportComError(CDbError(kE_CommandError,
                                    QStringLiteral("%1 needs the database server").arg(m_source),
                                    QStringLiteral("Command")));
            return false;
        }
        sql = dialect.ProcedureCall(dialect.QuoteIdentifier(m_source),
                                    static_cast<int>(values.size()));
        translate = false;
    } else {
        // A saved query with values reads as the view filtered on them; the
        // member filter's own values come first, as its marks do.
        QString where = filter ? *filter : m_filter;
        // The member filter's values come first, then one "[name] = ?" per owner column in the
        // same order. For example, filter "x = ?" with value 5 and column A gives "x = ? AND [A] =
        // ?" bound to [5, A's buffer value].
        if (!filter || *filter == m_filter)
            values = m_filterValues + values;
        for (const QString& name : names) {
            if (!where.isEmpty())
                where += QStringLiteral(" AND ");
            where += QStringLiteral("[%1] = ?").arg(name);
        }
        BuildSelect(sql, &where, sort);
    }
    // Procedures may write: run them in a transaction of their own.
    const bool procedure = !translate;
    if (procedure) {
        CDbError error;
        if (!m_connection->BeginTrans(&error)) {
            ReportComError(error);
            return false;
        }
    }
    // bind false keeps AfterMove from loading rows into the owner during this one open. It is set
    // back at once, so later opens and moves load again.
    m_bind = bind;
    const bool ok = OpenStatement(sql, values, translate);
    m_bind = true;
    // If the commit is refused, the rows just opened are closed and false is returned, even though
    // the statement ran.
    if (procedure) {
        if (ok) {
            CDbError error;
            if (!m_connection->CommitTrans(&error)) {
                ReportComError(error);
                Close();
                return false;
            }
        } else {
            // OpenStatement has already reported the failure; only the procedure's transaction is
            // undone here.
            m_connection->RollbackTrans();
        }
    }
    return ok;
}

bool CMyAdoRecordSet::Requery()
{
    if (m_lastSql.isEmpty())
        return false;
    // Copies, so the references OpenStatement receives are not the members it assigns.
    const QString sql = m_lastSql;
    const QVariantList params = m_lastParams;
    return OpenStatement(sql, params, m_lastTranslated);
}

void CMyAdoRecordSet::AfterMove()
{
    // Loads nothing when there is no owner, when binding is off for this open, or when there is no
    // current row.
    if (!m_owner || !m_bind || !m_open || IsEOF() || IsBOF())
        return;
    // A cursor holds only its current row, at index 0, and the edits made to that row are passed
    // along with it. A full result is read at m_pos.
    if (m_cursor)
        m_owner->LoadRow(*m_cursor, 0, m_cursor->ColumnCount(), m_currentChanges);
    else
        m_owner->LoadRow(m_result, m_pos);
    // Values the owner's buffers could not hold are told to the user by TellUnheldValues.
    if (m_owner->RowHasUnheldValues())
        TellUnheldValues();
}

void CMyAdoRecordSet::TellUnheldValues()
{
    QStringList values;
    QString key;
    for (int i = 0; i < m_owner->BoundColumnCount() && i < m_result.ColumnCount(); ++i) {
        const CColumnDescriptor& d = m_owner->Descriptor(i);
        // Only overflow and failed conversion are told; other statuses and unbound columns are
        // skipped.
        if (!d.buffer || (d.status != adFldDataOverFlow && d.status != adFldCantConvertValue))
            continue;
        // The row's key text is built once, at the first unheld value.
        if (key.isEmpty())
            key = RowKeyText();
        const QString name = ColumnName(d.name, m_result.columns.at(i));
        const QString value = Cell(i).Text();
        // FirstTelling is asked with a "row|column=value" text, with key and name lower-cased. A
        // false answer skips the value, so a value already told is not repeated.
        if (!m_connection->FirstTelling(key.toLower() + QLatin1Char('|') + name.toLower() +
                                        QLatin1Char('=') + value))
            continue;
        // Each value is cut to its first 40 characters in the message.
        values << QStringLiteral("%1 %2").arg(name, LeftCharacters(value, 40));
    }
    if (values.isEmpty())
        return;
    QString table = m_source;
    // Brackets are removed so that a quoted source reads as a plain table name.
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Singular or plural wording follows the number of values told.
    const bool one = values.size() == 1;
    ShowMessageBox(QStringLiteral("The row of %1 with %2 holds %3 Kelvane cannot show: %4. The "
                                  "rest of the row is shown, and %5 kept as stored unless changed "
                                  "here.")
                       .arg(table, key, one ? QStringLiteral("a value") : QStringLiteral("values"),
                            values.join(QStringLiteral(", ")),
                            one ? QStringLiteral("the value is") : QStringLiteral("they are")),
                   kMbOk | kMbIconWarning);
}

QString CMyAdoRecordSet::RowKeyText() const
{
    // The table's key, or the first column of a query.
    QStringList names = m_connection->PrimaryKey(m_source);
    if (names.isEmpty() && m_result.ColumnCount() > 0)
        names << m_result.columns.first();
    QStringList parts;
    for (const QString& name : std::as_const(names)) {
        // Key columns the statement did not return are left out of the text.
        const int column = m_result.ColumnIndex(name);
        if (column < 0)
            continue;
        // Columns bound by the owner are named as the record class spells them, giving e.g. "Id
        // 17".
        const QString own = column < m_owner->BoundColumnCount()
                                ? ColumnName(m_owner->Descriptor(column).name, name)
                                : name;
        parts << QStringLiteral("%1 %2").arg(own, CurrentValue(column).toString());
    }
    return parts.join(QStringLiteral(", "));
}

bool CMyAdoRecordSet::IsBOF() const
{
    // A cursor is at BOF only when it holds no row and is still at position 0, which means an
    // empty result.
    if (m_cursor)
        return !m_cursor->HasRow() && m_cursor->Position() == 0;
    // m_pos is -1 after Close and after moving back from the first visible row. With no visible
    // rows, both BOF and EOF hold.
    return m_pos < 0 || m_visibleRows == 0;
}

bool CMyAdoRecordSet::IsEOF() const
{
    if (m_cursor)
        return !m_cursor->HasRow();
    return m_pos >= m_result.rows || m_visibleRows == 0;
}

bool CMyAdoRecordSet::HasCurrentRow() const
{
    if (!m_open || IsBOF() || IsEOF())
        return false;
    // A row deleted here stays in place but stops being current until the recordset moves.
    return m_cursor ? !m_currentDeleted : !m_deleted.at(m_pos);
}

const QVariant* CMyAdoRecordSet::ChangedValue(int column) const
{
    // Only cursor mode keeps edits apart. A full result is edited in place by SetCurrentValue, so
    // there is nothing to look up.
    if (m_cursor) {
        const auto it = m_currentChanges.constFind(column);
        return it == m_currentChanges.constEnd() ? nullptr : &*it;
    }
    return nullptr;
}

QVariant CMyAdoRecordSet::CurrentValue(int column) const
{
    if (m_cursor) {
        if (const QVariant* changed = ChangedValue(column))
            return *changed;
        // Row 0 of the cursor is its current row.
        return m_cursor->Value(0, column);
    }
    return m_result.Value(m_pos, column);
}

void CMyAdoRecordSet::SetCurrentValue(int column, const QVariant& value)
{
    if (m_cursor)
        m_currentChanges.insert(column, value);
    else
        m_result.SetValue(m_pos, column, value);
}

CCellRef CMyAdoRecordSet::Cell(int column) const
{
    // An empty CCellRef is returned when there is no current row or the column is out of range.
    if (!HasCurrentRow() || column < 0 || column >= m_result.ColumnCount())
        return CCellRef();
    if (!m_cursor)
        return m_result.Cell(m_pos, column);
    if (const QVariant* changed = ChangedValue(column))
        return CCellRef(*changed);
    return CCellRef(m_cursor.get(), 0, column);
}

CDbError CMyAdoRecordSet::NoCurrentRecordError()
{
    return CDbError(kE_NoCurrentRecord,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                   "deleted. Requested operation requires a current record."),
                    QStringLiteral("Recordset"));
}

bool CMyAdoRecordSet::MoveNext()
{
    if (!m_open || IsEOF()) {
        // Moving past the end sets only the error text: no message box is shown and no code is
        // recorded.
        m_errorText = NoCurrentRecordError().description;
        return false;
    }
    if (m_cursor) {
        // Edits and the deleted flag belong to the row being left.
        m_currentChanges.clear();
        m_currentDeleted = false;
        ++m_pos;
        // Next returning false without a failure is the end of the rows; only a failed read is
        // reported.
        if (!m_cursor->Next() && m_cursor->Failed()) {
            ReportComError(m_cursor->Error());
            return false;
        }
        AfterMove();
        return true;
    }
    // Skips rows deleted here and may stop at m_result.rows, which is EOF. For example, with 3
    // rows, position 0 and row 1 deleted, it stops at 2.
    do {
        ++m_pos;
    } while (m_pos < m_result.rows && m_deleted.at(m_pos));
    AfterMove();
    return true;
}

namespace {

const QString kForwardOnly =
    QStringLiteral("The recordset reads forward only; it cannot move back or to its last row.");

} // namespace

bool CMyAdoRecordSet::MovePrevious()
{
    if (m_cursor) {
        // A cursor cannot move back; only the error text is set.
        m_errorText = kForwardOnly;
        return false;
    }
    if (!m_open || IsBOF()) {
        m_errorText = NoCurrentRecordError().description;
        return false;
    }
    // Skips deleted rows backwards and may stop at -1, which is BOF.
    do {
        --m_pos;
    } while (m_pos >= 0 && m_deleted.at(m_pos));
    AfterMove();
    return true;
}

bool CMyAdoRecordSet::MoveFirst()
{
    if (m_cursor) {
        // Still on the first row; else the statement runs again.
        if (m_pos == 0 && !IsEOF()) {
            AfterMove();
            return true;
        }
        // Running the statement again reads its first row and resets m_pos to 0. An empty result
        // still at position 0 skips the rerun and fails below.
        if (m_pos > 0 && !Requery())
            return false;
        if (IsEOF()) {
            m_errorText = NoCurrentRecordError().description;
            return false;
        }
        return true;
    }
    if (!m_open || m_visibleRows == 0) {
        m_errorText = NoCurrentRecordError().description;
        return false;
    }
    m_pos = 0;
    // Always ends on a row, because m_visibleRows above 0 means at least one flag is false.
    while (m_deleted.at(m_pos))
        ++m_pos;
    AfterMove();
    return true;
}

bool CMyAdoRecordSet::MoveLast()
{
    if (m_cursor) {
        m_errorText = kForwardOnly;
        return false;
    }
    if (!m_open || m_visibleRows == 0) {
        m_errorText = NoCurrentRecordError().description;
        return false;
    }
    m_pos = m_result.rows - 1;
    // Ends on the last visible row, for the same reason as MoveFirst.
    while (m_deleted.at(m_pos))
        --m_pos;
    AfterMove();
    return true;
}

QVariant CMyAdoRecordSet::Value(int column) const
{
    if (!HasCurrentRow() || column < 0 || column >= m_result.ColumnCount())
        return QVariant();
    return CurrentValue(column);
}

QVariant CMyAdoRecordSet::Value(const QString& name) const
{
    // An unknown name gives a negative index, which Value turns into an empty QVariant.
    return Value(m_result.ColumnIndex(name));
}

bool CMyAdoRecordSet::KeyCondition(QString* where, QVariantList* values, bool* keyed,
                                   CDbError* error)
{
    const CSqlDialect& dialect = m_connection->Dialect();
    QStringList parts;
    const QStringList keys = m_connection->PrimaryKey(m_source);
    *keyed = !keys.isEmpty();
    for (const QString& key : keys)
        *keyed = *keyed && m_result.ColumnIndex(key) >= 0;
    if (*keyed) {
        for (const QString& key : keys) {
            parts << dialect.QuoteIdentifier(key) + QStringLiteral(" = ?");
            // The values are appended after any already in the list, so in UpdateCurrRecord they
            // follow the SET values in ? order.
            values->append(CurrentValue(m_result.ColumnIndex(key)));
        }
    } else {
        // No key: the row is the one equal in every column as read (floats
        // are no identity, the uniqueness check covers what they leave out).
        for (int c = 0; c < m_result.ColumnCount(); ++c) {
            const QVariant v = CurrentValue(c);
            if (IsFloatValue(v))
                continue;
            parts << dialect.NullSafeEquals(dialect.QuoteIdentifier(m_result.columns.at(c)));
            values->append(v);
        }
    }
    // Nothing to match on: there is no key and every column holds a float value, or there are no
    // columns.
    if (parts.isEmpty()) {
        *error = CDbError(kE_NotUnique,
                          QStringLiteral("The row of %1 cannot be identified").arg(m_source),
                          QStringLiteral("Recordset"));
        return false;
    }
    *where = parts.join(QStringLiteral(" AND "));
    return true;
}

bool CMyAdoRecordSet::NeedsOwnTransaction(bool keyed, qint64 expectedRows) const
{
    // A write that may touch more rows than it should is undone when it does.
    if (expectedRows >= 0 && !keyed)
        return true;
    // On the server a failed statement spoils the transaction around it; a
    // savepoint keeps the caller's work. A file database undoes just the
    // failed statement, and a single statement outside a transaction is one.
    return m_connection->Dialect().IsPostgres() && m_connection->TransactionDepth() > 0;
}

bool CMyAdoRecordSet::RunWrite(const QString& sql, const QVariantList& params, qint64 expectedRows,
                               bool ownTransaction, CQueryResult* result)
{
    // With ownTransaction the statement is run between a begin and a commit made here. A failed
    // statement or a wrong row count rolls that transaction back.
    CDbError error;
    if (ownTransaction && !m_connection->BeginTrans(&error)) {
        ReportComError(error);
        return false;
    }
    CQueryResult local;
    // Callers that need the returned rows, such as an insert's key, pass result; others use a
    // local one.
    CQueryResult& out = result ? *result : local;
    if (!CSqlExecutor::RunNative(*m_connection, sql, params, &out, &error)) {
        // A write that was a transaction of its own may have been carried
        // out: it is not said to be undone.
        if (m_connection->AnswerLost())
            UserAction::NoteOutcomeUnknown();
        if (ownTransaction)
            m_connection->RollbackTrans();
        ReportComError(error);
        return false;
    }
    // With a key the row count is 0 or 1: nothing to undo when it is wrong.
    if (expectedRows >= 0 && out.rowsAffected != expectedRows) {
        if (ownTransaction)
            m_connection->RollbackTrans();
        // A count of 0 means the row was not found. Any other wrong count means several rows
        // matched, which only a match without a key can give.
        const QString text =
            out.rowsAffected == 0
                ? QStringLiteral("The row of %1 was not found; another user may have changed or "
                                 "deleted it.")
                      .arg(m_source)
                : QStringLiteral("The row of %1 is not unique; nothing was changed.").arg(m_source);
        ReportComError(CDbError(kE_NotUnique, text, QStringLiteral("Recordset")));
        return false;
    }
    if (ownTransaction && !m_connection->CommitTrans(&error)) {
        ReportComError(error);
        return false;
    }
    return true;
}

bool CMyAdoRecordSet::UpdateCurrRecord()
{
    if (!m_owner || !HasCurrentRow()) {
        ReportComError(NoCurrentRecordError());
        return false;
    }
    if (!EnsureConnected())
        return false;
    QStringList sets;
    QVariantList values;
    QList<int> written;
    bool writable = false;
    const CSqlDialect& dialect = m_connection->Dialect();
    // Columns run from m_firstWritten up to the smaller of m_columnCount and the owner's bound
    // column count.
    for (int i = m_firstWritten; i < m_columnCount && i < m_owner->BoundColumnCount(); ++i) {
        if (!m_owner->IsIncluded(i) || m_owner->SkippedOnWrite(i))
            continue;
        // Set for any included, writable column, even one left as read, so "every column as read"
        // can be told apart from "nothing writable".
        writable = true;
        // Only what the caller changed is written: a value left as read
        // stays as stored, however long or large another program made it.
        if (m_owner->HoldsReadValue(i, Cell(i)))
            continue;
        // A value read damaged is never written back.
        if (!CheckDataIntegrity(m_owner->Descriptor(i).status, i)) {
            ShowMessageBox(QStringLiteral("Data integrity error"), kMbOk | kMbIconError);
            return false;
        }
        sets << dialect.QuoteIdentifier(m_owner->Descriptor(i).name) + QStringLiteral("=?");
        values << m_owner->BufferValue(i);
        written << i;
    }
    // Every column as read: the row already holds what it would be given.
    if (writable && sets.isEmpty())
        return true;
    QString where;
    CDbError error;
    bool keyed = false;
    // The key values are appended after the SET values in the same list, matching the order of the
    // ? marks: SET first, then WHERE.
    if (!KeyCondition(&where, &values, &keyed, &error)) {
        ReportComError(error);
        return false;
    }
    // With nothing to write the statement is left as it is and fails.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 where %3")
                            .arg(TableName(), sets.join(QLatin1Char(',')), where);
    // Exactly one row must change. A write without a key runs in a transaction of its own, so that
    // a match of several rows is undone.
    if (!RunWrite(sql, values, 1, NeedsOwnTransaction(keyed, 1), nullptr))
        return false;
    // The row as read now holds what was written, so a second write finds it.
    for (int k = 0; k < written.size(); ++k) {
        const int column = m_result.ColumnIndex(m_owner->Descriptor(written.at(k)).name);
        if (column >= 0)
            SetCurrentValue(column, values.at(k));
    }
    return true;
}

bool CMyAdoRecordSet::CheckAddNew()
{
    if (!m_owner) {
        ReportComError(NoCurrentRecordError());
        return false;
    }
    if (!EnsureConnected())
        return false;
    const CSqlDialect& dialect = m_connection->Dialect();
    QVariantList values;
    // The statement's text depends only on the table and which columns are
    // written: it is made once per thread, not for every row.
    QString shape = QChar(u'a' + dialect.Kind()) + m_source + QLatin1Char('|');
    for (int i = m_firstWritten; i < m_columnCount && i < m_owner->BoundColumnCount(); ++i) {
        if (m_owner->SkippedOnWrite(i))
            continue;
        shape += QChar(char16_t(u'0' + i));
        values << m_owner->BufferValue(i);
    }
    struct CInsertText {
        QString sql;
        bool keyFirst = false;
    };
    // thread_local keeps one cache per thread, so it is never shared between threads.
    thread_local QHash<QString, CInsertText> s_inserts;
    auto known = s_inserts.constFind(shape);
    if (known == s_inserts.constEnd()) {
        QStringList names;
        QStringList marks;
        for (int i = m_firstWritten; i < m_columnCount && i < m_owner->BoundColumnCount(); ++i) {
            if (m_owner->SkippedOnWrite(i))
                continue;
            names << dialect.QuoteIdentifier(m_owner->Descriptor(i).name);
            marks << QStringLiteral("?");
        }
        // The key the database assigns comes back when it is column 0.
        const QStringList keys = m_connection->PrimaryKey(m_source);
        CInsertText text;
        // The assigned key is read back only when column 0 is the table's single key column and
        // writing starts at column 1, which leaves the key to the database.
        text.keyFirst = m_firstWritten == 1 && keys.size() == 1 &&
                        m_owner->BoundColumnCount() > 0 &&
                        m_owner->Descriptor(0).name.compare(keys.first(), Qt::CaseInsensitive) == 0;
        text.sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(TableName(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        if (text.keyFirst)
            text.sql += dialect.ReturningClause(dialect.QuoteIdentifier(keys.first()));
        known = s_inserts.insert(shape, text);
    }
    const QString& sql = known->sql;
    const bool keyFirst = known->keyFirst;
    CQueryResult result;
    m_lastInsertId.clear();
    // With -1 expected rows the count is not checked. An own transaction is used only on the
    // server while a transaction is already open.
    if (!RunWrite(sql, values, -1, NeedsOwnTransaction(true, -1), &result))
        return false;
    // On the server the new key is the first value of the returned row; a file database reports it
    // as lastInsertId.
    if (dialect.IsPostgres())
        m_lastInsertId = result.rows > 0 ? result.Value(0, 0) : QVariant();
    else
        m_lastInsertId = result.lastInsertId;
    // The key is written into the owner's column 0 buffer only when that column has a buffer and
    // is an integer column. It is then marked OK so it reads as a value.
    if (keyFirst && m_lastInsertId.isValid() && m_owner->Descriptor(0).buffer &&
        m_owner->Descriptor(0).type == adInteger) {
        *static_cast<int*>(m_owner->Descriptor(0).buffer) = m_lastInsertId.toInt();
        m_owner->Descriptor(0).status = adFldOK;
    }
    return true;
}

bool CMyAdoRecordSet::DeleteCurrRecord()
{
    if (!HasCurrentRow()) {
        ReportComError(NoCurrentRecordError());
        return false;
    }
    if (!EnsureConnected())
        return false;
    QString where;
    QVariantList values;
    CDbError error;
    bool keyed = false;
    if (!KeyCondition(&where, &values, &keyed, &error)) {
        ReportComError(error);
        return false;
    }
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(TableName(), where);
    if (!RunWrite(sql, values, 1, NeedsOwnTransaction(keyed, 1), nullptr))
        return false;
    // The cursor row stays flagged as deleted until the next move; m_pos is not changed.
    if (m_cursor) {
        m_currentDeleted = true;
        return true;
    }
    // The row stays in m_result, hidden by its flag, and moves skip it.
    m_deleted[m_pos] = true;
    --m_visibleRows;
    return true;
}

bool CMyAdoRecordSet::CheckDataIntegrity(int status, int column) const
{
    const char* name = nullptr;
    switch (status) {
    // OK and null pass. Each named status is logged at debug level and also passes. Any other
    // status is logged as a warning and fails.
    case adFldOK:
    case adFldNull:
        return true;
    case adFldBadAccessor:
        name = "adFldBadAccessor";
        break;
    case adFldCantConvertValue:
        name = "adFldCantConvertValue";
        break;
    case adFldTruncated:
        name = "adFldTruncated";
        break;
    case adFldDataOverFlow:
        // Another program's value beyond the buffer: told with its row
        // (TellUnheldValues), the rest of the row is read.
        name = "adFldDataOverFlow";
        break;
    case adFldDefault:
        name = "adFldDefault";
        break;
    default:
        break;
    }
    const QString columnName = m_owner ? m_owner->Descriptor(column).name : QString();
    if (name) {
        qCDebug(lcData, "CheckDataIntegrity : %s (%s), %s, (%i)", name, qPrintable(m_source),
                qPrintable(columnName), column);
        return true;
    }
    qCWarning(lcData, "CheckDataIntegrity : status %i (%s), %s, (%i)", status, qPrintable(m_source),
              qPrintable(columnName), column);
    return false;
}

void CMyAdoRecordSet::FormatComError(const CDbError& error, QString& out)
{
    // Only the description reaches the caller's text; the code, message and source go to the debug
    // log.
    out = error.description;
    qCDebug(lcData, "\tCode = %08x Msg: %s Source: %s Description: %s",
            static_cast<unsigned>(error.code), qPrintable(error.message), qPrintable(error.source),
            qPrintable(error.description));
}

void CMyAdoRecordSet::ReportComError(const CDbError& error)
{
    FormatComError(error, m_errorText);
    m_errorCode = error.code;
    // A quiet recordset shows nothing, but still drops a lost connection (kE_FAIL) so that
    // EnsureConnected opens a new one next time.
    if (m_quiet) {
        if (error.code == kE_FAIL && m_connection)
            m_connection->DropConnection();
        return;
    }
    // No-current-record and multiple-step errors are recorded in the text and code but never
    // shown.
    if (error.code == kE_NoCurrentRecord || error.code == kE_MultipleStep)
        return;
    TellDbFailure(error);
    // The connection is dropped after the user has been told, so the next EnsureConnected opens a
    // new one.
    if (error.code == kE_FAIL && m_connection)
        m_connection->DropConnection();
    // A constraint violation gets a second message box, after the one from TellDbFailure.
    if (error.code == kE_IntegrityViolation)
        ShowMessageBox(QStringLiteral("A specified value violated the integrity constraints for a "
                                      "column or table"),
                       kMbOk | kMbIconError);
}
