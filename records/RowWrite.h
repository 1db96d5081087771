#pragma once

#include <QString>

// The words the records windows tell a write with when someone else changed
// the row since the window read it (CFacadeWrite::Guard): nothing was
// written, and the window shows the row as stored. Told once, as a warning.

// A dialog's write: "<what> was changed by someone else since you opened
// it. Nothing was written; ..." The dialog shows the row as stored now and
// keeps what the user changed.
void TellChangedSinceOpened(const QString& what);
// A list's write: "<what> was changed by someone else since the list showed
// it. Nothing was <done>; ..." The list is read again.
void TellChangedSinceListed(const QString& what, const QString& done);

// A dialog laying the user's edits over the row as stored now: `into` takes
// `now` where the user changed the field (`now` differs from `was`, as opened).
inline void KeepEdit(QString& into, const QString& was, const QString& now)
{
    if (now != was)
        into = now;
}
