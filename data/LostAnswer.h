#pragma once

#include <functional>

class CDBConnection;

// A write whose answer was lost (CDBConnection::AnswerLost): the database
// may hold it or not. It is never sent again blindly: once connected again
// the writer reads whether the database holds it, and the user is told what
// it holds.
namespace LostAnswer {

enum class Found {
    Stored,    // the database holds the write
    NotStored, // it holds what it held before
    Unread,    // it could not be read: the write may have been stored
};

// After a write whose answer was lost: connects again when needed and asks
// `read` what the database holds. Stored is told as done (in the words of
// the running action, CActionFailureText); NotStored and Unread are the
// writer's to tell as failures, Unread as "may have been" done (the action's
// outcome stays unknown, see ActionOutcome.h).
Found Settle(CDBConnection& connection, const std::function<Found()>& read);

} // namespace LostAnswer
