#pragma once

#include "data/RowImage.h"

#include <QString>

class CProjectCommentSet;

// What the comment windows share when they write a comment: its columns
// (by position in CProjectCommentSet, and by name as the windows read it).
class CCommentRecord {
public:
    enum Column : int {
        kCommentID = 0,
        kProjID,
        kEmpID,
        kCompanyID,
        kProjectComment,
        kCommentDate,
        kActionDate,
        kPriority,
        kContactName,
        kCommentType,
        kObjectTypeID,
        kObjectID,
        kFullDetails,
        kReference,
    };

    // The comment's row with the columns the comment windows show and
    // write: what they read, and what a write of theirs must find still.
    static CRowImage Like(int commentId);
    // Sets a column's value as NULL.
    static void SetNull(CProjectCommentSet& set, int column);
    // At most `characters` characters of the text, never half of one
    // (LeftCharacters).
    static QString Cut(const QString& text, int characters);
};
