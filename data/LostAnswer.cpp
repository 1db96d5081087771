#include "data/LostAnswer.h"

#include "data/DBConnection.h"
#include "platform/ActionOutcome.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/UserAction.h"

namespace LostAnswer {

Found Settle(CDBConnection& connection, const std::function<Found()>& read)
{
    // Until it is read, nothing may say that the write was not done.
    UserAction::NoteOutcomeUnknown();
    qCWarning(lcData) << "the answer to a write was lost; reading what is stored";
    if (!connection.IsConnected() && !connection.Connect(false))
        return Found::Unread;
    const Found found = read();
    if (found == Found::Unread)
        return found;
    UserAction::NoteOutcomeKnown();
    if (found == Found::Stored) {
        QString done = DoneHeading(CActionFailureText::Current());
        if (done.isEmpty())
            done = QStringLiteral("The change was stored.");
        ShowMessageBox(done + QStringLiteral(" The connection to the database was lost before the "
                                             "database confirmed it; Kelvane read it back once "
                                             "connected again."),
                       kMbOk | kMbIconInformation);
    }
    return found;
}

} // namespace LostAnswer
