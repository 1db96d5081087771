// The facade's writes of a row a window read: done in one transaction, and
// only while the row still holds what the window read (CFacadeWrite::Guard).
#include "data/DBClass.h"

#include "data/FacadeWrite.h"
#include "data/RowImage.h"

namespace {

// Begins, asks the guard, and writes (write(facadeWrite) true when done)
// and commits only while the row holds.
template <typename Write>
CRowState Guarded(CDBClass& db, const CRowImage& asRead, QString& reason, CRowImage* stored,
                  Write write)
{
    CFacadeWrite facadeWrite(db, reason);
    if (!facadeWrite.Begin())
        return CRowState::Failed;
    const CRowState state = facadeWrite.Guard(asRead, stored);
    if (state != CRowState::Holds)
        return state;
    return write(facadeWrite) && facadeWrite.Commit() ? CRowState::Holds : CRowState::Failed;
}

} // namespace

CRowState CDBClass::UpdateRowAsRead(const CRowImage& asRead, const CRowImage& changes,
                                    QString& reason, CRowImage* stored)
{
    return Guarded(*this, asRead, reason, stored,
                   [&changes](CFacadeWrite& write) { return write.UpdateRow(changes); });
}

CRowState CDBClass::DeleteRowAsRead(const CRowImage& asRead, QString& reason, CRowImage* stored)
{
    return Guarded(*this, asRead, reason, stored,
                   [&asRead](CFacadeWrite& write) { return write.DeleteRow(asRead); });
}
