#pragma once

// The values a time-sheet write stores besides what its caller gave, and
// the undo step it records once committed: shared by the writes and by the
// reading back of a write whose answer was lost.
#include "data/DBClass.h"
#include "data/RowTimes.h"
#include "data/UndoHistory.h"

#include <QVariant>

#include <memory>
#include <optional>

namespace TimeSheetWrites {

inline QVariant NullIfNegative(int value)
{
    return value < 0 ? QVariant() : QVariant(value);
}

// The hour rate of the order a row was booked on: undoing a change books
// the row again at it, not at the rate of the change. `fallback` when the
// order is not known.
inline float OwnOrderRate(CDBClass& db, int projId, int orderId, float fallback)
{
    double rate = 0;
    QString code;
    return db.GetOrderCodeAndRate(projId, orderId, rate, code) ? static_cast<float>(rate)
                                                               : fallback;
}

} // namespace TimeSheetWrites

// What a write stores besides what the caller gave.
struct CDBClass::CWriteValues {
    CDateTime workDate; // midnight of the entry's day
    CDateTime startTime;
    CDateTime stopTime;
    double hours = 0;
    double cost = 0;
    bool costNull = false;
    QVariant workTypeId;
    QVariant objectTypeId;
    QVariant objectId;
    QVariant invId;
    int timesheetId = -1;
    // The write's mark (CDBConnection::NewWriteMark); 0 for none.
    qint64 mark = 0;
    // An update's row as it was stored before: what undoing it restores.
    std::optional<CTimeSheetEntry> before;
    // Why a write failed (kE_UnstorableValue: the user's text was refused).
    HRESULT errorCode = kS_OK;
    // The comment and the work type left as the row holds them.
    bool commentKept = false;
    bool workTypeKept = false;
    // The work type the caller gave (by name or id), before a task's stands in.
    int askedWorkTypeId = -1;

    // An update writes what the user changed; the rest of `stored` (the row
    // as it is now) stays to the byte: times with their seconds or a stop at
    // the next midnight, the hours and cost booked for them, a NULL work
    // type, a comment longer or otherwise than this program would write.
    void KeepUnchanged(CTimeSheetWrite& e, const CTimeSheetEntry& stored)
    {
        if (e.Exact)
            return;
        const CRowTimes times = stored.Times();
        const bool startKept = times.HasTimes() && e.Start == times.start;
        const bool stopKept = times.HasTimes() && e.Stop == times.stop;
        if (startKept)
            startTime = stored.StartTime;
        if (stopKept)
            stopTime = stored.StopTime;
        if (startKept && stopKept && e.ProjID == stored.ProjID && e.OrderID == stored.OrderID &&
            e.EmpID == stored.EmpID) {
            hours = stored.HoursWorked;
            cost = stored.InvCost.toDouble();
            costNull = stored.InvCost.isNull();
        }
        workTypeKept = (askedWorkTypeId > 0 ? askedWorkTypeId : -1) ==
                       (stored.WorkTypeID > 0 ? stored.WorkTypeID : -1);
        if (workTypeKept)
            workTypeId =
                TimeSheetWrites::NullIfNegative(stored.WorkTypeID > 0 ? stored.WorkTypeID : -1);
        commentKept = e.Comment == stored.Comment;
        if (commentKept)
            e.Comment = stored.Comment;
    }
};

// The undo step of a write, recorded only once the write is committed.
struct CDBClass::CPendingUndo {
    bool toUndo = false;
    bool isUpdate = false;
    std::unique_ptr<CUndoStep> step;

    void Set(bool undo, bool update, std::unique_ptr<CUndoStep> s)
    {
        toUndo = undo;
        isUpdate = update;
        step = std::move(s);
    }
};
