#include "data/DbError.h"

#include "platform/ActionOutcome.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"

#include <QSqlError>

namespace {

// SQLite result codes and PostgreSQL SQLSTATE classes that mean "constraint".
bool IsConstraintViolation(const QSqlError& error)
{
    const QString native = error.nativeErrorCode();
    if (native.size() == 5 && native.startsWith(QLatin1String("23")))
        return true; // PostgreSQL integrity constraint violation class
    bool ok = false;
    const int code = native.toInt(&ok);
    if (ok && (code & 0xFF) == 19)
        return true; // SQLITE_CONSTRAINT and its extended codes
    return false;
}

bool IsConnectionLoss(const QSqlError& error)
{
    if (error.type() == QSqlError::ConnectionError)
        return true;
    const QString native = error.nativeErrorCode();
    // PostgreSQL connection exception class, and admin shutdown / crash.
    return native.startsWith(QLatin1String("08")) || native == QLatin1String("57P01") ||
           native == QLatin1String("57P02") || native == QLatin1String("57P03");
}

// A heading that says what was not done ("The block was not stored."): the
// words before its negation, the negation, and what was not done. False for
// a heading that says no such thing, or that a read failed.
bool SplitNotDone(const QString& heading, QString* before, QString* negation, QString* rest)
{
    // "No time sheets were imported.": time sheets were not imported.
    if (heading.startsWith(QLatin1String("No "))) {
        for (const char* done : {" were ", " was "}) {
            const int at = heading.indexOf(QLatin1String(done));
            if (at <= 3)
                continue;
            *before = heading.mid(3, at - 3);
            (*before)[0] = before->at(0).toUpper();
            *negation = QLatin1String(done) + QStringLiteral("not ");
            *rest = heading.mid(at + int(qstrlen(done)));
            return !rest->startsWith(QLatin1String("read"));
        }
    }
    for (const char* notDone : {" was not ", " were not ", " could not be "}) {
        const int at = heading.indexOf(QLatin1String(notDone));
        if (at <= 0)
            continue;
        *rest = heading.mid(at + int(qstrlen(notDone)));
        if (rest->startsWith(QLatin1String("read")))
            return false;
        *before = heading.left(at);
        *negation = QLatin1String(notDone);
        return true;
    }
    return false;
}

// "The block was not stored." said of a step the server may have carried out
// all the same: "The block may have been stored." A heading that does not say
// something was not done (a read that failed) stays.
QString MayHaveBeenDone(const QString& heading)
{
    QString before, negation, rest;
    if (!SplitNotDone(heading, &before, &negation, &rest))
        return heading;
    return before + QStringLiteral(" may have been ") + rest;
}

} // namespace

CDbError CDbError::FromSql(const QSqlError& error, const QString& source)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    HRESULT code = kE_CommandError;
    if (IsConnectionLoss(error))
        code = kE_FAIL;
    else if (IsConstraintViolation(error))
        code = kE_IntegrityViolation;
    return CDbError(code, text, source, error.driverText());
}

QString DoneHeading(const QString& heading)
{
    QString before, negation, rest;
    if (!SplitNotDone(heading, &before, &negation, &rest))
        return QString();
    return before +
           (negation == QLatin1String(" were not ") ? QStringLiteral(" were ")
                                                    : QStringLiteral(" was ")) +
           rest;
}

QString FailureMessage(const QString& heading, HRESULT code, const QString& reason)
{
    if (code == kE_UnstorableValue && !reason.isEmpty())
        return reason;
    // What the database may have done all the same is not said to be undone.
    const QString said = UserAction::OutcomeUnknown() ? MayHaveBeenDone(heading) : heading;
    if (said.isEmpty() || reason.isEmpty())
        return reason.isEmpty() ? said : reason;
    return said + QLatin1Char('\n') + reason;
}

void TellDbFailure(const CDbError& error, const QString& heading)
{
    if (error.IsOutage())
        UserAction::NoteFailure();
    const QString reason = error.description.isEmpty() ? error.message : error.description;
    const QString said = heading.isEmpty() ? CActionFailureText::Current() : heading;
    ShowMessageBox(FailureMessage(said, error.code, reason), kMbOk | kMbIconError);
}
