/*
 * Holds one transaction on a CDBConnection: Begin opens it, Run and Commit act in it, and the
 * destructor rolls back whatever is still open. Failed keeps each error for Conflicted and returns
 * false, so it can end an || chain.
 */
#include "data/DbTransaction.h"

#include "data/DBConnection.h"
#include "data/SqlExecutor.h"

CDbTransaction::~CDbTransaction()
{
    if (m_open)
        m_connection.RollbackTrans();
}

bool CDbTransaction::Failed(const CDbError& error, QString& reason)
{
    m_error = error;
    reason = error.description;
    return false;
}

bool CDbTransaction::Begin(QString& reason, bool oneSnapshot)
{
    CDbError error;
    m_open = m_connection.BeginTrans(&error, oneSnapshot);
    return m_open || Failed(error, reason);
}

bool CDbTransaction::Run(const QString& sql, const QVariantList& params, CQueryResult* rows,
                         QString& reason)
{
    if (sql.isEmpty())
        return true;
    CDbError error;
    return CSqlExecutor::RunNative(m_connection, sql, params, rows, &error) ||
           Failed(error, reason);
}

bool CDbTransaction::Commit(QString& reason)
{
    CDbError error;
    // Cleared before the commit is tried, so a refused commit is not rolled back again by the
    // destructor.
    m_open = false;
    return m_connection.CommitTrans(&error) || Failed(error, reason);
}

bool CDbTransaction::Conflicted() const
{
    return m_error.message == QLatin1String(CSqlDialect::kSerializationFailure);
}
