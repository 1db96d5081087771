// The facade's services for the comments and to-dos windows.
#include "data/DBClass.h"

#include "data/BindingSet.h"
#include "data/FacadeWrite.h"
#include "data/records/CompanySet.h"
#include "data/records/ProjectCommentSet.h"
#include "data/records/ProjectSet.h"

bool CDBClass::GetSetupCompany(int& companyId, QString& name)
{
    CCompanySet set(m_connection.get());
    if (!OpenRecordSet(&set))
        return false;
    const bool found = !set.Recordset()->IsEOF();
    if (found) {
        name = set.m_CompanyName;
        // The own company may be set up without an address-book entry.
        companyId = set.IsNull(10) ? -1 : set.m_CompanyID;
    }
    CloseRecordSet(&set);
    return found;
}

bool CDBClass::GetProjectInfo(int projId, QString& companyName, int& companyId)
{
    CProjectSet set(m_connection.get());
    set.Recordset()->SetFilter(QStringLiteral("[ProjID] = ?"), {projId});
    if (!OpenRecordSet(&set))
        return false;
    const bool found = !set.Recordset()->IsEOF();
    const int id = found ? set.m_CompanyID : -1;
    CloseRecordSet(&set);
    if (!found)
        return false;
    companyId = id;
    companyName.clear();
    if (id >= 0 && !GetCompanyNameById(id, companyName))
        companyId = -1; // the company went: the project has none
    return true;
}

CommentAddResult CDBClass::AddComment(CProjectCommentSet& set, int taskId, int& commentId,
                                      QString& reason)
{
    commentId = -1;
    if (!EnsureConnected()) {
        reason = m_connection->LastOpenError();
        return CommentAddResult::Failed;
    }
    CFacadeWrite write(*this, reason);
    if (!write.Begin())
        return CommentAddResult::Failed;
    // A to-do names its task, held until the to-do is in: a task deleted at
    // another desk meanwhile gets none.
    bool allowed = true;
    if (taskId >= 0 && !CheckBookingAllowed(set.m_ProjID, taskId, allowed, reason))
        return CommentAddResult::Failed;
    if (!allowed) {
        ForgetTasks();
        return CommentAddResult::TaskGone;
    }
    if (!set.Recordset()->CheckAddNew()) {
        reason = set.Recordset()->ErrorText();
        return CommentAddResult::Failed;
    }
    const int id = set.Recordset()->LastInsertId().toInt();
    write.Inserted(QStringLiteral("tblProjectComment"), QStringLiteral("CommentID"), id);
    if (!write.Commit())
        return CommentAddResult::Failed;
    commentId = id;
    return CommentAddResult::Ok;
}
