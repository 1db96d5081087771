/*
 * Binds the sixteen columns of the time-sheet table to member buffers and turns the current row
 * into a CTimeSheetEntry. A column's place in kColumns is its index. Entry reads NULL flags by
 * those indices (7 hours, 9 comment, 10 cost, 13 invoice, 14 object type, 15 object). The column
 * table, the order of BindBuffers and these indices must therefore change together.
 */
#include "data/records/TimeSheetSet.h"

#include <array>

namespace {

// Its size must match the column count of 16 passed to CBindingSet in the constructor.
constexpr std::array<CColumnDef, 16> kColumns = {{
    Col("TimesheetID", adInteger),
    Col("EmpID", adInteger),
    Col("ProjID", adInteger),
    Col("OrderID", adInteger),
    Col("WorkDate", adDate),
    Col("StartTime", adDate),
    Col("StopTime", adDate),
    Col("HoursWorked", adSingle),
    Col("TaskID", adInteger),
    Text("Comment", 255),
    Col("InvCost", adCurrency),
    Col("WorkTypeID", adInteger),
    Col("TimeID", adInteger),
    Col("InvID", adInteger),
    Col("ObjectTypeID", adInteger),
    Col("ObjectID", adInteger),
}};

} // namespace

CTimeSheetSet::CTimeSheetSet(CDBConnection* connection, int firstWrittenColumn,
                             const QString& source)
    : CBindingSet(connection, kColumns, 16, firstWrittenColumn, source)
{
    // A row is known by its key and its (EmpID, WorkDate, TimeID); an update
    // rewrites everything else.
    for (int column : {0, 1, 4, 12})
        SetIncluded(column, false);
    // The buffers are given in the order of kColumns, one for each column.
    BindBuffers(m_TimesheetID, m_EmpID, m_ProjID, m_OrderID, m_WorkDate, m_StartTime, m_StopTime,
                m_HoursWorked, m_TaskID, m_Comment, m_InvCost, m_WorkTypeID, m_TimeID, m_InvID,
                m_ObjectTypeID, m_ObjectID);
}

int CTimeSheetSet::Width(const char* column)
{
    return TextWidth(kColumns, column);
}

CTimeSheetEntry CTimeSheetSet::Entry() const
{
    // A NULL column becomes an empty QVariant, so a NULL link stays apart from a stored 0.
    const auto nullable = [this](int column, int value) {
        return IsNull(column) ? QVariant() : QVariant(value);
    };
    CTimeSheetEntry e;
    e.EmpID = m_EmpID;
    e.ProjID = m_ProjID;
    e.OrderID = m_OrderID;
    e.TaskID = m_TaskID;
    e.WorkTypeID = m_WorkTypeID;
    e.TimeID = m_TimeID;
    e.TimesheetID = m_TimesheetID;
    e.ObjectTypeID = nullable(14, m_ObjectTypeID);
    e.ObjectID = nullable(15, m_ObjectID);
    e.InvID = nullable(13, m_InvID);
    e.StartTime = m_StartTime;
    e.StopTime = m_StopTime;
    e.WorkDate = m_WorkDate;
    // Hours are read through SingleValue(7) rather than the bound float.
    e.HoursWorked = SingleValue(7);
    // NULL and the empty text stay apart: a write that keeps the comment
    // keeps whichever is stored.
    e.Comment = IsNull(9) ? QString() : m_Comment.isNull() ? QStringLiteral("") : m_Comment;
    // A NULL cost stays an empty QVariant rather than 0.
    e.InvCost = IsNull(10) ? QVariant() : QVariant(m_InvCost);
    return e;
}
