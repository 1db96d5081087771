#pragma once

#include "tests/support/ScriptedModals.h"
#include "tests/timesheet/TimeSheetModel.h"

#include <QList>
#include <QString>
#include <QStringList>

// The time-sheet walks' judges of one step: what the user must be told,
// against what was told, and the dialogs it must open. Each gives an empty
// text when the step passes, else what went wrong.
namespace SheetJudges {

// What a step must tell: nothing; one message, naming a change at the
// other desk or an overlap; a key move's refusal in the status line; or,
// for a key move refused for both at once, either of the two.
enum class Told { No, Changed, Overlap, Constrained, ChangedOrConstrained };

inline Told ToldOf(SheetModel::Outcome outcome)
{
    switch (outcome) {
    case SheetModel::Outcome::Written:
        return Told::No;
    case SheetModel::Outcome::Changed:
        return Told::Changed;
    case SheetModel::Outcome::Overlap:
        return Told::Overlap;
    }
    return Told::No;
}

// What a message tells, by the reason it names.
enum class Said { Changed, Overlap, Other };

inline Said Classify(const QString& text)
{
    for (const char* changed : {"changed or deleted at another desk", "does not exist anymore",
                                "has been changed or deleted since"})
        if (text.contains(QLatin1String(changed)))
            return Said::Changed;
    return text.contains(QLatin1String("overlap")) ? Said::Overlap : Said::Other;
}

inline const QString kConstrained = QStringLiteral("Entry constrained by existing entry");

// Whether the step told what it must, once, and nothing else; empty when it
// did. `texts` are its messages, `status` its status line.
inline QString JudgeTold(Told told, const QStringList& texts, const QString& status)
{
    QList<Said> said;
    for (const QString& text : texts)
        said << Classify(text);
    const auto once = [&](Said reason) { return said == QList<Said>({reason}); };
    bool right = false;
    switch (told) {
    case Told::No:
        right = said.isEmpty();
        break;
    case Told::Changed:
        right = once(Said::Changed);
        break;
    case Told::Overlap:
        right = once(Said::Overlap);
        break;
    case Told::Constrained:
        right = said.isEmpty() && status == kConstrained;
        break;
    case Told::ChangedOrConstrained:
        right = once(Said::Changed) || (said.isEmpty() && status == kConstrained);
        break;
    }
    if (right)
        return QString();
    static const char* const names[] = {"nothing", "a change at the other desk", "an overlap",
                                        "the refusal in the status line",
                                        "a change at the other desk or the refusal"};
    return QStringLiteral("told [%1], status '%2'; expected %3")
        .arg(texts.join(QLatin1Char('|')), status, QLatin1String(names[int(told)]));
}

// The code of a seeded order, as the window shows it.
inline QString OrderCode(int order)
{
    return order == 1 ? QStringLiteral("B-100") : QStringLiteral("A-1");
}

// Save Times shown once when the step opens it, else no dialog (the
// pick lists it opens aside): judged by name, so that no other dialog
// stands in for it.
inline QString JudgeDialogs(const CScriptedModals& modals, bool expected, const QString& status)
{
    QStringList shown;
    for (const QString& name : modals.seen)
        if (name != QLatin1String("CPickListDlg"))
            shown << name;
    const QStringList wanted =
        expected ? QStringList{QStringLiteral("CSaveTimesDlg")} : QStringList();
    if (shown == wanted)
        return QString();
    return QStringLiteral("dialogs shown: [%1], expected [%2], status '%3'")
        .arg(shown.join(QLatin1Char(' ')), wanted.join(QLatin1Char(' ')), status);
}

} // namespace SheetJudges
