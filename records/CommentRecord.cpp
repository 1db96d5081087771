/*
 * Builds the column list that CRowImage::Like reads and checks for one tblProjectComment row keyed
 * by CommentID. It also marks a CProjectCommentSet column NULL and cuts text to a character count.
 */
#include "records/CommentRecord.h"

#include "data/MyAdoRecordSet.h"
#include "data/records/ProjectCommentSet.h"
#include "platform/Characters.h"

CRowImage CCommentRecord::Like(int commentId)
{
    return CRowImage::Like(
        QStringLiteral("tblProjectComment"), QStringLiteral("CommentID"), commentId,
        {QStringLiteral("ProjID"), QStringLiteral("EmpID"), QStringLiteral("CompanyID"),
         QStringLiteral("ProjectComment"), QStringLiteral("CommentDate"),
         QStringLiteral("ActionDate"), QStringLiteral("Priority"), QStringLiteral("ContactName"),
         QStringLiteral("CommentType"), QStringLiteral("ObjectTypeID"), QStringLiteral("ObjectID"),
         QStringLiteral("FullDetails"), QStringLiteral("Reference")});
}

// The column's buffer is written as an int, so the column must have an int-sized buffer. The
// adFldNull status is what marks the value NULL; the zero only clears the stale value.
void CCommentRecord::SetNull(CProjectCommentSet& set, int column)
{
    *static_cast<int*>(set.Descriptor(column).buffer) = 0;
    set.Descriptor(column).status = adFldNull;
}

QString CCommentRecord::Cut(const QString& text, int characters)
{
    return LeftCharacters(text, characters);
}
