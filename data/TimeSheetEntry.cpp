#include "data/DBClassTypes.h"

#include <cmath>

namespace {

// A link, work type or invoice mark that is not there: NULL, or the 0 or -1
// that one reading or another gives for it.
int Link(const QVariant& value)
{
    return value.isNull() || value.toInt() <= 0 ? -1 : value.toInt();
}

} // namespace

bool CTimeSheetEntry::SameRow(const CTimeSheetEntry& o) const
{
    return TimesheetID == o.TimesheetID && TimeID == o.TimeID && EmpID == o.EmpID &&
           ProjID == o.ProjID && OrderID == o.OrderID && TaskID == o.TaskID &&
           Link(WorkTypeID) == Link(o.WorkTypeID) && Link(ObjectTypeID) == Link(o.ObjectTypeID) &&
           Link(ObjectID) == Link(o.ObjectID) && Link(InvID) == Link(o.InvID) &&
           WorkDate == o.WorkDate && StartTime == o.StartTime && StopTime == o.StopTime &&
           std::fabs(HoursWorked - o.HoursWorked) < 0.0005f && Comment == o.Comment;
}
