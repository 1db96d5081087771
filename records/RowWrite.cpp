/*
 * Shows the warning a records window gives when a guarded write finds its row changed by someone
 * else. A dialog's warning names what the user opened; a list's warning also names what was not
 * done.
 */
#include "records/RowWrite.h"

#include "platform/MessageBox.h"

void TellChangedSinceOpened(const QString& what)
{
    ShowMessageBox(QStringLiteral("%1 was changed by someone else since you opened it. Nothing was "
                                  "written; it is shown as stored now, with your own changes "
                                  "kept.")
                       .arg(what),
                   kMbOk | kMbIconWarning);
}

void TellChangedSinceListed(const QString& what, const QString& done)
{
    ShowMessageBox(QStringLiteral("%1 was changed by someone else since the list showed it. "
                                  "Nothing was %2; the list shows it as stored now.")
                       .arg(what, done),
                   kMbOk | kMbIconWarning);
}
