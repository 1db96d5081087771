#pragma once

#include "data/DbError.h"

#include <QString>
#include <QVariantList>

class CDBConnection;
class CQueryResult;

// One write: a transaction of its own, or a savepoint in the caller's. What
// is not committed is rolled back, whatever returned early. Errors come back
// in words, for the caller to tell.
class CDbTransaction {
public:
    explicit CDbTransaction(CDBConnection& connection)
        : m_connection(connection)
    {}
    ~CDbTransaction();
    CDbTransaction(const CDbTransaction&) = delete;
    CDbTransaction& operator=(const CDbTransaction&) = delete;

    // oneSnapshot: its statements compute from one moment of the database
    // (see CDBConnection::BeginTrans); another session's change to a row it
    // writes then refuses the write, and Conflicted() says to try again.
    bool Begin(QString& reason, bool oneSnapshot = false);
    // A statement in the back end's own SQL; "" does nothing.
    bool Run(const QString& sql, const QVariantList& params, CQueryResult* rows, QString& reason);
    bool Commit(QString& reason);
    // The last failure was another session's change since this one's moment.
    bool Conflicted() const;

private:
    bool Failed(const CDbError& error, QString& reason);

    CDBConnection& m_connection;
    bool m_open = false;
    CDbError m_error;
};
