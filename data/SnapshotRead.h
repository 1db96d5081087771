#pragma once

#include "data/DbError.h"

class CDBConnection;

// The statements of one output (a workbook, an export file, a report) read
// one moment of the database, whatever other desks commit meanwhile: a
// transaction around them that writes nothing and, on a database file, holds
// no write lock. Inside a transaction already open it begins nothing; that
// one holds. The connection must be open; a read after it closed under the
// scope is of another moment, so an output stops at its first failed read.
// Writes on the connection are refused while the scope lasts.
//
//   CSnapshotRead moment(*db.Connection());
//   if (!moment.Ok()) { tell(moment.Error()); return; }
//   ... the output's statements, recordsets closed before `moment` ends ...
class CSnapshotRead {
public:
    explicit CSnapshotRead(CDBConnection& connection);
    ~CSnapshotRead();
    CSnapshotRead(const CSnapshotRead&) = delete;
    CSnapshotRead& operator=(const CSnapshotRead&) = delete;

    // The reads share one moment: this scope's transaction, or an open one.
    bool Ok() const { return !m_error.IsError(); }
    const CDbError& Error() const { return m_error; }

private:
    CDBConnection& m_connection;
    CDbError m_error;
    bool m_own = false;
};
