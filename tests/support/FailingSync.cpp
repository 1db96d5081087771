/*
 * Wraps SQLite's default file layer in one whose files pass every call on to the real file
 * beneath, except that a sync of a write-ahead log fails with SQLITE_IOERR_FSYNC while the fault
 * is on. The constructor makes the wrapper the default, so databases opened afterwards go through
 * it. The destructor turns the fault off and makes the real layer the default again. The fault
 * switch and the count of failed syncs are globals, so every CFailingSync shares them, and the
 * count keeps growing across instances.
 */
#include "tests/support/FailingSync.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// A file of the failing disk: SQLite's own file right behind it.
struct CSyncFile {
    // Must stay first: SQLite hands back the sqlite3_file it allocated, which is then cast to
    // CSyncFile.
    sqlite3_file base;
    // Points just past this struct, into the same allocation.
    sqlite3_file* real;
    // Set at open from SQLITE_OPEN_WAL.
    bool log;
};

sqlite3_vfs* s_realVfs = nullptr;
sqlite3_vfs s_vfs;
std::atomic<bool> s_failing{false};
std::atomic<int> s_failed{0};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<CSyncFile*>(file)->real;
}

const sqlite3_io_methods& Methods(sqlite3_file* file)
{
    return *Real(file)->pMethods;
}

int Sync(sqlite3_file* file, int flags)
{
    // Only log files fail; the syncs of every other file always reach the real one.
    if (reinterpret_cast<CSyncFile*>(file)->log && s_failing) {
        ++s_failed;
        // The real sync is never called, so the log just written is not made durable.
        return SQLITE_IOERR_FSYNC;
    }
    return Methods(file).xSync(Real(file), flags);
}

// Version 3 declares the shared-memory and fetch entries present, and each of them is forwarded.
const sqlite3_io_methods s_methods = {
    3,
    [](sqlite3_file* f) { return Methods(f).xClose(Real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return Methods(f).xRead(Real(f), b, n, at);
    },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        return Methods(f).xWrite(Real(f), b, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return Methods(f).xTruncate(Real(f), size); },
    &Sync,
    [](sqlite3_file* f, sqlite3_int64* size) { return Methods(f).xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return Methods(f).xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Methods(f).xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Methods(f).xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Methods(f).xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Methods(f).xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Methods(f).xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Methods(f).xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return Methods(f).xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Methods(f).xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Methods(f).xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return Methods(f).xFetch(Real(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Methods(f).xUnfetch(Real(f), at, p); },
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* own = reinterpret_cast<CSyncFile*>(file);
    // own + 1 is the first byte after CSyncFile, which is the room that szOsFile reserves for the
    // real file.
    own->real = reinterpret_cast<sqlite3_file*>(own + 1);
    own->log = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = s_realVfs->xOpen(s_realVfs, name, own->real, flags, outFlags);
    // Closed through it whenever SQLite's own file must be closed.
    own->base.pMethods = own->real->pMethods ? &s_methods : nullptr;
    return rc;
}

} // namespace

CFailingSync::CFailingSync()
{
    // Registered once, and kept: a connection opened through it may outlive it.
    if (!s_realVfs) {
        s_realVfs = sqlite3_vfs_find(nullptr);
        // Copied whole, so delete, access and the other calls of the layer go straight to the real
        // one; only the name, size and open change.
        s_vfs = *s_realVfs;
        s_vfs.zName = "kelvane-failing-sync";
        // E.g. a real file size of N bytes gives each file sizeof(CSyncFile) + N bytes.
        s_vfs.szOsFile = static_cast<int>(sizeof(CSyncFile)) + s_realVfs->szOsFile;
        s_vfs.xOpen = &Open;
    }
    // Flag 1 makes it the default, so connections that name no layer open through it.
    sqlite3_vfs_register(&s_vfs, 1);
}

CFailingSync::~CFailingSync()
{
    s_failing = false;
    // Makes the real layer the default again; because the fault went off first, files still open
    // through the wrapper only pass their calls on.
    sqlite3_vfs_register(s_realVfs, 1);
}

void CFailingSync::Fail(bool fail)
{
    s_failing = fail;
}

int CFailingSync::Failed() const
{
    return s_failed;
}
