/*
 * Begins a snapshot-read transaction when constructed and ends it when destroyed, but only if this
 * scope began it.
 */
#include "data/SnapshotRead.h"

#include "data/DBConnection.h"

CSnapshotRead::CSnapshotRead(CDBConnection& connection)
    : m_connection(connection)
{
    m_own = connection.BeginSnapshotRead(&m_error);
}

CSnapshotRead::~CSnapshotRead()
{
    // A transaction that was already open is left for its own owner to end.
    if (m_own)
        m_connection.EndSnapshotRead();
}
