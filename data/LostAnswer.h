#pragma once

#include <QString>

#include <functional>

class CDBConnection;

// A write whose answer was lost (CDBConnection::AnswerLost): the database
// may hold it or not. It is never sent again blindly: once connected again
// the writer learns by the write's own mark (CDBConnection::NewWriteMark)
// whether it was committed, and with it the key of the row it made; never
// by rows that look like it. The user is told what the database holds.
namespace LostAnswer {

enum class Found {
    Stored,    // committed (its rows may have been changed at another desk since)
    NotStored, // not committed: the database holds what it held before
    Unread,    // it could not be told: the write may have been stored
};

// What the rows of a committed write hold now.
struct CSince {
    // Every row as the write left it; otherwise another desk changed or
    // deleted some since, as `words` tell ("It was deleted at another desk since.").
    bool asWritten = true;
    QString words;
};

// After a write whose answer was lost: connects again when needed and reads
// the mark. A committed write is told as done (in the words of the running
// action, CActionFailureText), with what `since` (given the key the write
// made, -1 for none) finds of its rows; `asWritten`, when given, gets
// whether they hold what it wrote. NotStored and Unread are the writer's to
// tell as failures, Unread as "may have been" done (the action's outcome
// stays unknown, see ActionOutcome.h).
Found Settle(CDBConnection& connection, qint64 mark,
             const std::function<CSince(int madeKey)>& since, bool* asWritten = nullptr);

// The words of a row of a committed write that is no longer as written.
QString ChangedSince(bool deleted);

} // namespace LostAnswer
