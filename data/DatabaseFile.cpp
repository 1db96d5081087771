/*
 * Creates empty SQLite database files in write-ahead-log mode and judges, with the program's
 * effective rights, whether this login can use one. CreateSqliteDatabaseFile makes the folder,
 * opens the file with SQLite's create flag and switches its journal mode, removing the file again
 * if either step fails. DatabaseFileAccessProblem checks in turn the folder's search right, the
 * file's read and write rights, the companion files, then the folder's write right, and returns
 * the text of the first check that fails. DatabaseFileAccessAdvice gives the fixed text to show
 * with that problem.
 */
#include "data/DatabaseFile.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// With the program's effective rights, as the file system judges them.
bool May(const QString& path, int mode)
{
    // AT_EACCESS has faccessat judge with the effective user and group IDs rather than the real
    // ones; true only when every bit of `mode` is allowed.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

} // namespace

bool CreateSqliteDatabaseFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (info.exists()) {
        *error = QStringLiteral("%1 already exists.").arg(path);
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("Cannot create the folder %1.").arg(info.absolutePath());
        return false;
    }
    sqlite3* db = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so the error branch below reads
    // its message before closing it.
    int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        // Write-ahead logging lets one user read while another writes.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        QFile::remove(info.absoluteFilePath());
        return false;
    }
    sqlite3_close(db);
    return true;
}

QString DatabaseFileAccessProblem(const QString& path)
{
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    // Without search rights on the folder nothing inside can be reached, and the file would merely
    // look absent; so this is checked before the file's existence.
    if (!May(folder, X_OK))
        return QStringLiteral("Your login may not open the folder %1 that holds the database file "
                              "%2.")
            .arg(folder, file);
    // A path with no file yet passes as soon as its folder can be entered; the folder's write
    // right is not checked for it.
    if (!info.exists())
        return QString();
    if (!May(file, R_OK))
        return QStringLiteral("Your login may not read the database file %1.").arg(file);
    if (!May(file, W_OK))
        return QStringLiteral("Your login may read the database file %1 but not write it.")
            .arg(file);
    // The companion files are checked only when present, and each needs both read and write
    // rights.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString beside = file + QLatin1String(suffix);
        if (QFileInfo::exists(beside) && !May(beside, R_OK | W_OK))
            return QStringLiteral("Your login may not write the file %1 that SQLite keeps beside "
                                  "the database file.")
                .arg(beside);
    }
    // Checked last, because an existing file with usable companions can still fail here: new
    // journal files could not be made beside it.
    if (!May(folder, W_OK))
        return QStringLiteral("Your login may not write the folder %1 that holds the database "
                              "file %2: SQLite keeps its journal (the -wal and -shm files) beside "
                              "the file.")
            .arg(folder, file);
    return QString();
}

QString DatabaseFileAccessAdvice()
{
    return QStringLiteral("Ask whoever looks after the file to let your login read and write it, "
                          "and write its folder; a file that several logins share needs a group "
                          "they all belong to that may write both (the README shows how).");
}
