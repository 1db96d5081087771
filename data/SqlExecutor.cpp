/*
 * Runs SQL statements and opens row cursors on a connection, handing each to the runner of the
 * connection's back end. Run and OpenCursor first turn Jet-style text into the back end's form
 * through the dialect and cache the result per connection; the Native forms take text already in
 * that form. Each path first checks the connection, and except for scripts also the bound texts. A
 * failure goes through AfterFailure, and a success calls the seam when one is set. CQueryResult
 * reads cells from a shared row store, with cells changed locally laid over it.
 */
#include "data/SqlExecutor.h"

#include "data/BackendRunners.h"
#include "data/DBConnection.h"
#include "data/RowCursor.h"
#include "data/StatementCache.h"
#include "data/StatementLimit.h"
#include "platform/Trace.h"
#include "platform/UserAction.h"

namespace {

const QString kSource = QStringLiteral("Database");

// The checks run in a fixed order: an outage already met in this action, a connection given up, an
// unknown provider, no connection, then a search still running. The first that applies fills the
// error and ends the check.
bool CheckConnected(CDBConnection& connection, CDbError* error)
{
    // The action met an outage already: it does not wait for it again.
    if (connection.OutageInThisAction(error))
        return false;
    // A connection given up is dropped before the connection tests below, so it is not used for
    // this statement.
    if (connection.GivenUp())
        connection.DropConnection();
    // A connected dialect that is neither back end has no runner, so it is refused as a command
    // error instead of being sent to the server runner.
    if (connection.IsConnected() && !connection.Dialect().IsSqlite() &&
        !connection.Dialect().IsPostgres()) {
        *error = CDbError(kE_CommandError, QStringLiteral("Unknown database provider"), kSource);
        return false;
    }
    if (!connection.IsConnected()) {
        *error = CDbError(kE_NotConnected, QStringLiteral("Not connected to a database"), kSource);
        return false;
    }
    // A window's event handled while a long search is heard: the connection
    // is in the middle of that statement.
    if (const CStatementLimit* limit = connection.StatementLimit(); limit && limit->InWatch()) {
        *error = CDbError(kE_CommandError,
                          QStringLiteral("The database is busy with a search; try again when it "
                                         "has finished"),
                          kSource);
        return false;
    }
    return true;
}

// Values the back end would store altered are refused before the statement runs.
bool CheckTexts(const CSqlDialect& dialect, const QVariantList& params, CDbError* error)
{
    for (const QVariant& value : params) {
        // Only string values are checked; numbers, dates and nulls pass as they are. The first
        // text the dialect cannot store ends the check, and its reason becomes the error.
        if (value.metaType().id() != QMetaType::QString)
            continue;
        const QString reason = dialect.UnstorableText(value.toString());
        if (!reason.isEmpty()) {
            *error = CDbError(kE_UnstorableValue, reason, kSource);
            return false;
        }
    }
    return true;
}

// What a failed statement means beyond itself: a connection given up is
// closed; a lock or time limit that ran out ends the action's waiting; any
// loss of the database is a failure of the user's action.
void AfterFailure(CDBConnection& connection, const CDbError& error)
{
    if (connection.GivenUp())
        connection.DropConnection();
    // A timeout with no statement limit is noted as an outage on the connection, so later
    // statements of the same action fail at once in CheckConnected. A timeout under a limit, such
    // as a search, is not noted. Any other outage marks the user's action as failed.
    if (error.code == kE_Timeout && !connection.StatementLimit())
        connection.NoteOutage(error);
    else if (error.IsOutage())
        UserAction::NoteFailure();
}

CSqlExecutor::Seam& TheSeam()
{
    // Built on first use, and shared by every connection.
    static CSqlExecutor::Seam seam;
    return seam;
}
// Set while the seam runs, so a seam that runs statements itself is not called again for them.
bool s_inSeam = false;

} // namespace

void CSqlExecutor::SetSeam(Seam seam)
{
    TheSeam() = std::move(seam);
}

void CSqlExecutor::AfterStatement(CDBConnection& connection, const QString& sql)
{
    if (!TheSeam() || s_inSeam)
        return;
    s_inSeam = true;
    // The seam is copied before the call, so a seam that calls SetSeam does not destroy the
    // function that is running.
    const Seam seam = TheSeam();
    seam(connection, sql);
    s_inSeam = false;
}

void NoteStatementFailure(CDBConnection& connection, const CDbError& error)
{
    AfterFailure(connection, error);
}

QVariant CQueryResult::Value(int row, int column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns.size())
        return QVariant();
    // Cells set locally take precedence over the store; when none are set, the lookup is skipped.
    if (!m_changes.isEmpty()) {
        const auto it = m_changes.constFind(Key(row, column));
        if (it != m_changes.constEnd())
            return *it;
    }
    // A position out of range, or a result with no store, gives an invalid QVariant.
    return m_store ? m_store->Value(row, column) : QVariant();
}

CCellRef CQueryResult::Cell(int row, int column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns.size() || !m_store)
        return CCellRef();
    if (!m_changes.isEmpty()) {
        const auto it = m_changes.constFind(Key(row, column));
        if (it != m_changes.constEnd())
            return CCellRef(*it);
    }
    return CCellRef(m_store.get(), row, column);
}

void CQueryResult::SetValue(int row, int column, const QVariant& value)
{
    // Writes outside the result's rows and columns are ignored.
    if (row >= 0 && row < rows && column >= 0 && column < columns.size())
        m_changes.insert(Key(row, column), value);
}

void CQueryResult::SetStore(std::shared_ptr<const IRowStore> store, int rowCount)
{
    m_store = std::move(store);
    rows = rowCount;
    // Local changes are dropped because they refer to rows of the previous store.
    m_changes.clear();
}

int CQueryResult::ColumnIndex(const QString& name) const
{
    // The name is matched ignoring case, and the first match wins; -1 means no column has that
    // name.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString CSqlExecutor::Translate(CDBConnection& connection, const QString& sql)
{
    CStatementCache& cache = connection.Statements();
    // The cache is keyed by the untranslated text, so each distinct text is translated once per
    // connection.
    if (const QString* known = cache.Translation(sql))
        return *known;
    const QString translated = connection.Dialect().Translate(sql);
    cache.KeepTranslation(sql, translated);
    return translated;
}

bool CSqlExecutor::Run(CDBConnection& connection, const QString& sql, const QVariantList& params,
                       CQueryResult* result, CDbError* error)
{
    return RunNative(connection, Translate(connection, sql), params, result, error);
}

bool CSqlExecutor::RunNative(CDBConnection& connection, const QString& sql,
                             const QVariantList& params, CQueryResult* result, CDbError* error)
{
    CDbError local;
    CDbError& err = error ? *error : local;
    connection.NoteStatementEnd(nullptr);
    if (!CheckConnected(connection, &err) || !CheckTexts(connection.Dialect(), params, &err))
        return false;
    qCDebug(lcData) << "run:" << sql;
    const bool ok = connection.Dialect().IsSqlite()
                        ? BackendRunners::RunSqlite(connection, sql, params, result, &err)
                        : BackendRunners::RunPostgres(connection, sql, params, result, &err);
    if (!ok) {
        qCDebug(lcData) << "failed:" << err.description;
        // The server refuses writes in a snapshot read's transaction; said as the file's are.
        if (err.code == kE_ReadOnly && connection.InSnapshotRead())
            err = CDBConnection::SnapshotWriteRefusal();
        connection.NoteStatementEnd(&err);
        AfterFailure(connection, err);
        return false;
    }
    AfterStatement(connection, sql);
    return true;
}

bool CSqlExecutor::RunScript(CDBConnection& connection, const QString& script, CDbError* error)
{
    CDbError local;
    CDbError& err = error ? *error : local;
    // Scripts take no bound values, so CheckTexts does not apply; a script also does not call the
    // seam after it succeeds.
    if (!CheckConnected(connection, &err))
        return false;
    const bool ok = connection.Dialect().IsSqlite()
                        ? BackendRunners::RunSqliteScript(connection, script, &err)
                        : BackendRunners::RunPostgresScript(connection, script, &err);
    if (!ok)
        AfterFailure(connection, err);
    return ok;
}

std::unique_ptr<CRowCursor> CSqlExecutor::OpenCursor(CDBConnection& connection, const QString& sql,
                                                     const QVariantList& params, CDbError* error)
{
    return OpenCursorNative(connection, Translate(connection, sql), params, error);
}

std::unique_ptr<CRowCursor> CSqlExecutor::OpenCursorNative(CDBConnection& connection,
                                                           const QString& sql,
                                                           const QVariantList& params,
                                                           CDbError* error)
{
    CDbError local;
    CDbError& err = error ? *error : local;
    if (!CheckConnected(connection, &err) || !CheckTexts(connection.Dialect(), params, &err))
        return nullptr;
    qCDebug(lcData) << "open cursor:" << sql;
    auto cursor = connection.Dialect().IsSqlite()
                      ? BackendRunners::OpenSqliteCursor(connection, sql, params, &err)
                      : BackendRunners::OpenPostgresCursor(connection, sql, params, &err);
    // A null cursor means failure, with the error filled in by the runner.
    if (!cursor) {
        qCDebug(lcData) << "failed:" << err.description;
        AfterFailure(connection, err);
        return nullptr;
    }
    AfterStatement(connection, sql);
    return cursor;
}
