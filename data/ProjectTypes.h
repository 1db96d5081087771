#pragma once

#include "data/RowImage.h"

#include <QString>

// One member of a project as the project information lists it.
struct CProjectMember {
    int EmpID = -1;
    QString Name;
    // The hours the member booked on the project.
    double Hours = 0;
};

// How a delete of a project task ended. The windows word the message.
enum class TaskDeleteResult {
    Ok,
    NotFound, // the task is gone
    Changed,  // someone else changed it since it was read; nothing was deleted
    InUse,    // time-sheet rows or comments point at it; nothing was deleted
    Failed,   // the database refused; nothing was deleted
};

// How an insert of a comment ended.
enum class CommentAddResult {
    Ok,
    TaskGone, // the task the to-do is assigned to is gone (or another project's)
    Failed,   // the database refused; nothing was written
};

// The state of a task the time sheet offers.
constexpr int kTaskStateActive = 2;
// What a task becomes that is kept only for the rows booked to it.
constexpr int kTaskStateNotActive = 0;

// A task's row with the columns the project tasks dialog shows and writes.
inline CRowImage TaskLike(int taskId)
{
    return CRowImage::Like(
        QStringLiteral("tblProjectTask"), QStringLiteral("TaskID"), taskId,
        {QStringLiteral("ProjID"), QStringLiteral("Task"), QStringLiteral("EstHours"),
         QStringLiteral("ActHours"), QStringLiteral("OrderID"), QStringLiteral("TaskOrder"),
         QStringLiteral("EstStart"), QStringLiteral("EstFinish"), QStringLiteral("ActStart"),
         QStringLiteral("ActFinish"), QStringLiteral("IsMilestone"), QStringLiteral("IsCritical"),
         QStringLiteral("Comment"), QStringLiteral("State"), QStringLiteral("PercentComplete"),
         QStringLiteral("DefaultWorkTypeID"), QStringLiteral("FullDetails")});
}
