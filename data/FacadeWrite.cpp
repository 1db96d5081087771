/*
 * Runs one facade write inside a CDbTransaction on the shared connection, and puts the text of
 * each failure into the caller's reason string. Begin connects, opens the transaction and may take
 * a server lock. Guard, UpdateRow, DeleteRow, Change and Run then act within it, and Commit stores
 * a write mark and commits. The first row written, or the first Expect, is remembered. When a
 * commit's answer is lost and LostAnswer::Settle finds the mark committed, WrittenSince uses it to
 * tell whether another desk changed that row since.
 */
#include "data/FacadeWrite.h"

#include "data/DBClass.h"
#include "data/SqlExecutor.h"

namespace {

// Server lock keys of the facade's writes. No employee has a negative id, so
// these never meet the employees' day locks.
constexpr int kWriteLockKey = -1;

} // namespace

CFacadeWrite::CFacadeWrite(CDBClass& db, QString& reason)
    : m_db(db)
    , m_reason(reason)
{}

bool CFacadeWrite::Begin(int lockKey)
{
    if (!m_db.EnsureConnected()) {
        m_reason = QStringLiteral("Not connected to a database");
        return false;
    }
    // Made here rather than in the constructor, so a failed connect leaves no transaction. From
    // this point on, leaving without Commit rolls back through the CDbTransaction destructor.
    m_transaction.emplace(*m_db.Connection());
    if (!m_transaction->Begin(m_reason))
        return false;
    const QString lock = m_db.Dialect().DayLockStatement();
    // A lock key of 0 means no lock, and an empty statement means the dialect needs none.
    // Otherwise the lock statement is bound to the pair (-1, lockKey).
    return lockKey == 0 || lock.isEmpty() || Run(lock, {kWriteLockKey, lockKey});
}

bool CFacadeWrite::Run(const QString& sql, const QVariantList& params, CQueryResult* rows)
{
    CDbError error;
    if (CSqlExecutor::Run(*m_db.Connection(), sql, params, rows, &error))
        return true;
    m_reason = error.description;
    return false;
}

qint64 CFacadeWrite::Change(const QString& sql, const QVariantList& params)
{
    CQueryResult rows;
    // -1 marks a failed statement, so OneRow can tell an error (its reason already set) apart from
    // a count of 0 or 2.
    return Run(sql, params, &rows) ? rows.rowsAffected : -1;
}

bool CFacadeWrite::Exists(const QString& sql, int id, bool& exists)
{
    CQueryResult rows;
    if (!Run(sql, {id}, &rows))
        return false;
    exists = rows.rows > 0;
    return true;
}

bool CFacadeWrite::Exists(const QString& sql, int id, bool& exists, CSqlDialect::RowLock lock)
{
    return Exists(sql + m_db.Dialect().RowLockClause(lock), id, exists);
}

CRowState CFacadeWrite::Guard(const CRowImage& asRead, CRowImage* stored)
{
    CRowImage now;
    // A failed read gives Failed, with the reason left in m_reason.
    if (!m_db.ReadRowImage(asRead, now, true, &m_reason))
        return CRowState::Failed;
    if (stored)
        *stored = now;
    // An invalid image means no row has that key any more.
    if (!now.IsValid())
        return CRowState::Gone;
    // Holds only when no column of asRead differs from the stored row; a single differing column
    // gives Changed.
    return asRead.Differences(now).isEmpty() ? CRowState::Holds : CRowState::Changed;
}

bool CFacadeWrite::UpdateRow(const CRowImage& changes)
{
    const CSqlDialect& dialect = m_db.Dialect();
    QStringList sets;
    QVariantList params;
    for (const QString& column : changes.Columns()) {
        sets << dialect.QuoteIdentifier(column) + QStringLiteral(" = ?");
        params << changes.Value(column);
    }
    // With no columns to set, nothing is run and the row is not recorded as written.
    if (sets.isEmpty())
        return true;
    // The key goes last, to match the final ? of the WHERE clause. For columns A and B on table t
    // keyed by k this gives UPDATE t SET A = ?, B = ? WHERE k = ? bound to [a, b, key].
    params << changes.Key();
    const bool written = OneRow(
        Change(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                   .arg(dialect.QuoteIdentifier(changes.Table()), sets.join(QStringLiteral(", ")),
                        dialect.QuoteIdentifier(changes.KeyColumn())),
               params),
        changes.Table());
    // Only a successful single-row update is remembered, and only when nothing was recorded before
    // it (see Wrote).
    if (written)
        Wrote(changes, false);
    return written;
}

bool CFacadeWrite::DeleteRow(const CRowImage& row)
{
    const CSqlDialect& dialect = m_db.Dialect();
    const bool deleted = OneRow(Change(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                           .arg(dialect.QuoteIdentifier(row.Table()),
                                                dialect.QuoteIdentifier(row.KeyColumn())),
                                       {row.Key()}),
                                row.Table());
    if (deleted)
        Wrote(row, true);
    return deleted;
}

void CFacadeWrite::Wrote(const CRowImage& row, bool deleted)
{
    // The first record wins: once a row or an Expect is kept, later writes leave it, so
    // WrittenSince checks the first.
    if (m_written || m_expected)
        return;
    m_written = row;
    m_deleted = deleted;
}

void CFacadeWrite::Expect(const QString& sql, const QVariantList& params, bool present)
{
    // Same first-wins rule as Wrote, so at most one of m_written and m_expected is ever set.
    if (!m_written && !m_expected)
        m_expected = CExpected{sql, params, present};
}

void CFacadeWrite::Inserted(const QString& table, const QString& keyColumn, const QVariant& key)
{
    const CSqlDialect& dialect = m_db.Dialect();
    const QString column = dialect.QuoteIdentifier(keyColumn);
    // Key 42 in table t with key column id gives SELECT id FROM t WHERE id = ? bound to [42],
    // which must find a row for the insert to count as stored.
    Expect(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
               .arg(column, dialect.QuoteIdentifier(table)),
           {key}, true);
}

LostAnswer::CSince CFacadeWrite::WrittenSince()
{
    // The write is committed (its mark said so): its first row tells
    // whether another desk changed or deleted what it wrote since.
    LostAnswer::CSince since;
    if (m_expected) {
        CQueryResult rows;
        // A failed read-back leaves since at its defaults: as written, with no words.
        if (!CSqlExecutor::RunNative(*m_db.Connection(), m_expected->sql, m_expected->params, &rows,
                                     nullptr))
            return since;
        // Finding a row must match present. When present was true and no row is found,
        // ChangedSince gets true and says deleted; otherwise it says changed.
        if ((rows.rows > 0) != m_expected->present) {
            since.asWritten = false;
            since.words = LostAnswer::ChangedSince(m_expected->present);
        }
        return since;
    }
    if (!m_written)
        return since;
    const CRowImage& written = *m_written;
    CRowImage now;
    QString why;
    // Reads back the same columns under the same key. A failed read adds nothing to what the user
    // is told.
    if (!m_db.ReadRowImage(
            CRowImage::Like(written.Table(), written.KeyColumn(), written.Key(), written.Columns()),
            now, false, &why))
        return since;
    // A deleted row counts as written only if it is still gone. An updated row counts only if it
    // exists with every written column unchanged.
    const bool asWritten =
        m_deleted ? !now.IsValid() : now.IsValid() && written.Differences(now).isEmpty();
    if (!asWritten) {
        since.asWritten = false;
        since.words = LostAnswer::ChangedSince(!now.IsValid());
    }
    return since;
}

bool CFacadeWrite::OneRow(qint64 written, const QString& table)
{
    // Exactly one row counts. Any other count from 0 up gets the not-found text, while -1 keeps
    // the reason the failed statement left.
    if (written == 1)
        return true;
    if (written >= 0)
        m_reason = QStringLiteral("The row of %1 was not found.").arg(table);
    return false;
}

bool CFacadeWrite::KeepTablesUnchanged(const QStringList& tables)
{
    const QString sql = m_db.Dialect().KeepTablesStatement(tables);
    // An empty statement means the dialect needs no such wait, which counts as success.
    return sql.isEmpty() || Run(sql, {});
}

bool CFacadeWrite::Commit()
{
    // Begin never reached the point of creating the transaction.
    if (!m_transaction)
        return false;
    // The write's mark goes in with it: a commit whose answer is lost is
    // known by it, not by what the rows look like.
    CDBConnection& connection = *m_db.Connection();
    // The mark is stored inside the transaction, so it is committed or lost together with the
    // write.
    const qint64 mark = connection.NewWriteMark();
    CDbError error;
    if (!connection.StoreWriteMark(mark, QVariant(), &error)) {
        m_reason = error.description;
        return false;
    }
    if (m_transaction->Commit(m_reason))
        return true;
    // A refused commit whose answer was lost is settled by reading the mark. Only Stored turns the
    // failure into success, and the key the write made is not used by WrittenSince.
    return connection.AnswerLost() && LostAnswer::Settle(connection, mark, [this](int) {
                                          return WrittenSince();
                                      }) == LostAnswer::Found::Stored;
}
