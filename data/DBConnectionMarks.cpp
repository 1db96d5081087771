// The marks the writes leave (tblWriteMark) and the reading of one after an
// answer was lost.
#include "data/DBConnection.h"

#include "data/Schema.h"
#include "data/SqlExecutor.h"
#include "platform/Trace.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

// A mark is the time it was made (milliseconds since 1970) above random
// bits: unique among the writes of every desk, and old marks lie below a
// bound.
constexpr int kMarkRandomBits = 22;
// Marks older than this are forgotten: a lost answer is read back long before.
constexpr qint64 kMarkKeptMs = 2LL * 24 * 3600 * 1000;
// How long the session of a lost answer is given to end.
constexpr int kSessionEndMs = 5000;

qint64 MarkAt(qint64 msecsSinceEpoch)
{
    return msecsSinceEpoch << kMarkRandomBits;
}

} // namespace

qint64 CDBConnection::NewWriteMark()
{
    if (!m_connected)
        return 0;
    if (!m_marksKept) {
        // A database made by an earlier version has no marks until updated.
        CQueryResult rows;
        const QString sql =
            m_dialect.IsPostgres()
                ? QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                 "current_schema() AND table_name = 'tblwritemark'")
                : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                 "'tblWriteMark' COLLATE NOCASE");
        if (!CSqlExecutor::RunNative(*this, sql, {}, &rows, nullptr))
            return 0;
        m_marksKept = rows.rows > 0;
    }
    if (!*m_marksKept)
        return 0;
    const quint64 random = QRandomGenerator::global()->generate64();
    return MarkAt(QDateTime::currentMSecsSinceEpoch()) |
           static_cast<qint64>(random & ((quint64(1) << kMarkRandomBits) - 1));
}

QVariant CDBConnection::MarksToForget()
{
    if (m_marksForgotten)
        return QVariant();
    m_marksForgotten = true;
    return MarkAt(QDateTime::currentMSecsSinceEpoch() - kMarkKeptMs);
}

bool CDBConnection::StoreWriteMark(qint64 mark, const QVariant& madeKey, CDbError* error)
{
    if (mark == 0)
        return true;
    const QVariant forget = MarksToForget();
    if (!forget.isNull() &&
        !CSqlExecutor::RunNative(*this, QStringLiteral("DELETE FROM tblWriteMark WHERE Mark < ?"),
                                 {forget}, nullptr, error))
        return false;
    return CSqlExecutor::RunNative(
        *this, QStringLiteral("INSERT INTO tblWriteMark (Mark, MadeKey) VALUES (?, ?)"),
        {mark, madeKey}, nullptr, error);
}

bool CDBConnection::EndLostSession()
{
    if (!m_dialect.IsPostgres() || m_lostSession.pid <= 0 || m_lostSession.pid == m_session.pid)
        return true;
    // A statement of the old session that still runs (waiting for a lock,
    // say) could commit after the mark was looked for: it ends first, and
    // the server says once it has gone. One that has gone already is no
    // longer listed.
    CQueryResult rows;
    if (!CSqlExecutor::RunNative(
            *this,
            QStringLiteral("SELECT pg_terminate_backend(pid, ?) FROM pg_stat_activity WHERE pid = "
                           "? AND backend_start::text = ?"),
            {kSessionEndMs, m_lostSession.pid, m_lostSession.start}, &rows, nullptr))
        return false;
    if (rows.rows > 0 && !rows.Value(0, 0).toBool()) {
        qCWarning(lcData) << "the session of a lost answer did not end";
        return false;
    }
    m_lostSession = CSession();
    return true;
}

CDBConnection::MarkFound CDBConnection::ReadWriteMark(qint64 mark, int* madeKey)
{
    if (madeKey)
        *madeKey = -1;
    if (mark == 0 || !m_connected || !EndLostSession())
        return MarkFound::Unread;
    CQueryResult rows;
    if (!CSqlExecutor::RunNative(*this,
                                 QStringLiteral("SELECT MadeKey FROM tblWriteMark WHERE Mark = ?"),
                                 {mark}, &rows, nullptr))
        return MarkFound::Unread;
    if (rows.rows == 0) {
        // A log the disk could not make safe may still hold the commit for
        // the next program that opens the file after this one.
        return m_dialect.IsSqlite() ? MarkFound::Unread : MarkFound::NotCommitted;
    }
    if (madeKey && !rows.Value(0, 0).isNull())
        *madeKey = rows.Value(0, 0).toInt();
    return MarkFound::Committed;
}
