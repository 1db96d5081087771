/*
 * Settles a write whose answer was lost by reading its mark back. It reconnects when needed and
 * asks the connection whether the mark was committed. On Committed it tells the user that the
 * action was done, adding what the caller's since callback reports about the rows.
 */
#include "data/LostAnswer.h"

#include "data/DBConnection.h"
#include "platform/ActionOutcome.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/UserAction.h"

namespace LostAnswer {

Found Settle(CDBConnection& connection, qint64 mark,
             const std::function<CSince(int madeKey)>& since, bool* asWritten)
{
    if (asWritten)
        *asWritten = true;
    // Until it is read, nothing may say that the write was not done.
    UserAction::NoteOutcomeUnknown();
    qCWarning(lcData) << "the answer to a write was lost; reading its mark";
    // A connection given up on is not asked again.
    if (connection.IsConnected() && connection.GivenUp())
        connection.DropConnection();
    if (!connection.IsConnected() && !connection.Connect(false))
        return Found::Unread;
    int madeKey = -1;
    switch (connection.ReadWriteMark(mark, &madeKey)) {
    case CDBConnection::MarkFound::Unread:
        return Found::Unread;
    case CDBConnection::MarkFound::NotCommitted:
        UserAction::NoteOutcomeKnown();
        return Found::NotStored;
    case CDBConnection::MarkFound::Committed:
        break;
    }
    // Known from here on, so the action can be told as done rather than as "may have been".
    UserAction::NoteOutcomeKnown();
    // Without a callback the rows count as written and no words are added.
    const CSince now = since ? since(madeKey) : CSince();
    if (asWritten)
        *asWritten = now.asWritten;
    // The running action's failure heading, turned into its done form, e.g. "The block was not
    // stored." becomes "The block was stored."
    QString done = DoneHeading(CActionFailureText::Current());
    if (done.isEmpty())
        done = QStringLiteral("The change was stored.");
    QString text = done + QStringLiteral(" The connection to the database was lost before the "
                                         "database confirmed it; Kelvane read it back once "
                                         "connected again.");
    if (!now.words.isEmpty())
        text += QLatin1Char(' ') + now.words;
    ShowMessageBox(text, kMbOk | kMbIconInformation);
    return Found::Stored;
}

QString ChangedSince(bool deleted)
{
    return deleted ? QStringLiteral("It was deleted at another desk since.")
                   : QStringLiteral("It was changed at another desk since.");
}

} // namespace LostAnswer
