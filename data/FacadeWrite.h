#pragma once

#include "data/DbTransaction.h"
#include "data/LostAnswer.h"
#include "data/RowImage.h"
#include "data/SqlDialect.h"

#include <QString>
#include <QVariantList>

#include <optional>

class CDBClass;
class CQueryResult;

// One write of the facade (a CDbTransaction on the shared connection) with
// the statements the facade's writes run in it. Errors are not shown: their
// text goes to `reason`, for the window to word.
class CFacadeWrite {
public:
    CFacadeWrite(CDBClass& db, QString& reason);
    CFacadeWrite(const CFacadeWrite&) = delete;
    CFacadeWrite& operator=(const CFacadeWrite&) = delete;

    // Connects when needed and begins; with a lock key other writers with
    // the same key wait on the server until this one ends (the file
    // database's write lock does so by itself).
    bool Begin(int lockKey = 0);
    bool Run(const QString& sql, const QVariantList& params, CQueryResult* rows = nullptr);
    // The number of rows a statement changed; -1 after an error.
    qint64 Change(const QString& sql, const QVariantList& params);
    // Whether the statement (one bound id) finds a row.
    bool Exists(const QString& sql, int id, bool& exists);
    // The same, holding the row it finds (CSqlDialect::RowLockClause): for
    // update before deleting it unless referenced, for key share before
    // writing a row that points at it.
    bool Exists(const QString& sql, int id, bool& exists, CSqlDialect::RowLock lock);
    // Whether the row a window read still holds what it read, held until
    // this write ends (on the server another program's write waits; the
    // file database's write lock holds everything). `stored`, when given,
    // gets the row as it is stored now (its columns those of asRead).
    // Every update or delete of a row a window showed asks this first, in
    // its own transaction, and writes nothing unless the row Holds.
    CRowState Guard(const CRowImage& asRead, CRowImage* stored = nullptr);
    // Writes the columns of `changes` to the row it names; false (with the
    // reason) unless exactly that row was written. Nothing to write is no
    // failure.
    bool UpdateRow(const CRowImage& changes);
    // Deletes the row the image names; false (with the reason) unless
    // exactly that row went.
    bool DeleteRow(const CRowImage& row);
    // Writes to the tables wait until this transaction ends (the rows that
    // point at a row about to be deleted).
    bool KeepTablesUnchanged(const QStringList& tables);
    // A write that is no UpdateRow or DeleteRow, and how a read tells that
    // it is stored: `sql` finds a row exactly when it is (`present`), or
    // none exactly when it is. A new row is known by the key its insert gave.
    void Expect(const QString& sql, const QVariantList& params, bool present);
    void Inserted(const QString& table, const QString& keyColumn, const QVariant& key);
    // False, with the reason, when the database refused the commit. The
    // write's mark goes in with it; a commit whose answer was lost is known
    // by it (LostAnswer): true when it was committed, told as done, and
    // with it whether the first write, as UpdateRow, DeleteRow or Expect
    // noted it, was changed at another desk since.
    bool Commit();

    CDBClass& Db() const { return m_db; }
    QString& Reason() const { return m_reason; }

private:
    bool OneRow(qint64 written, const QString& table);
    // The first row the write changed, as a read can tell it apart: its new
    // values, or (m_deleted) that it is gone.
    void Wrote(const CRowImage& row, bool deleted);
    LostAnswer::CSince WrittenSince();

    std::optional<CRowImage> m_written;
    bool m_deleted = false;
    struct CExpected {
        QString sql;
        QVariantList params;
        bool present = true;
    };
    std::optional<CExpected> m_expected;

    CDBClass& m_db;
    QString& m_reason;
    // Rolled back when it goes uncommitted.
    std::optional<CDbTransaction> m_transaction;
};
