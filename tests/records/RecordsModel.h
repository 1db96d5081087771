#pragma once

#include <QString>
#include <QStringList>

#include <map>

// What the records windows must leave in the database, kept apart from the
// program: each row as the texts of the fields the windows show, by kind and
// by a handle that outlives the row's key (a person added again gets a new
// one), and the rows that belong to it (a request's actions and team, the
// company's business types).
namespace RecordsModel {

enum Kind { Comment, Person, Company, Request, Task };
constexpr int kKinds = 5;

inline QString KindName(int kind)
{
    static const char* const names[] = {"comment", "person", "company", "request", "task"};
    return QLatin1String(names[kind]);
}

// The fields of a kind, every one shown by its dialog and guarded by its
// writes.
inline QStringList Fields(int kind)
{
    switch (kind) {
    case Comment:
        return {"priority", "contact", "reference", "type"};
    case Person:
        return {"email", "phone", "mobile"};
    case Company:
        return {"phone", "web"};
    case Request:
        return {"priority", "reference", "completed", "details"};
    case Task:
        return {"hours", "details", "order"};
    }
    return {};
}

// The fields a list shows of its rows (what a write from the list guards).
inline QStringList Listed(int kind)
{
    return kind == Request ? QStringList{"priority", "reference", "completed"} : Fields(kind);
}

// The rows that belong to a row of the kind; none of them is guarded.
inline QStringList Children(int kind)
{
    if (kind == Request)
        return {"actions", "team"};
    if (kind == Company)
        return {"links"};
    return {};
}

struct Row {
    std::map<QString, QString> fields;
    std::map<QString, QStringList> children; // each sorted

    bool operator==(const Row&) const = default;
    // Whether the other holds the same of these fields.
    bool Same(const Row& other, const QStringList& names) const
    {
        for (const QString& name : names)
            if (fields.at(name) != other.fields.at(name))
                return false;
        return true;
    }
    QString Text() const
    {
        QStringList parts;
        for (const auto& [name, value] : fields)
            parts << name + QLatin1Char('=') + value;
        for (const auto& [name, rows] : children)
            parts << name + QStringLiteral("=[") + rows.join(QLatin1Char(',')) + QLatin1Char(']');
        return parts.join(QLatin1Char(' '));
    }
};

// kind -> handle -> row.
using Rows = std::map<int, std::map<int, Row>>;

// The first differences of two sets of rows, for a failure's text.
inline QString Diff(const Rows& expected, const Rows& actual)
{
    QStringList out;
    for (int kind = 0; kind < kKinds; ++kind) {
        const auto none = std::map<int, Row>();
        const auto& want = expected.count(kind) ? expected.at(kind) : none;
        const auto& have = actual.count(kind) ? actual.at(kind) : none;
        for (const auto& [handle, row] : want)
            if (!have.count(handle))
                out << QStringLiteral("%1 %2 missing (expected %3)")
                           .arg(KindName(kind))
                           .arg(handle)
                           .arg(row.Text());
            else if (!(have.at(handle) == row))
                out << QStringLiteral("%1 %2 is %3, expected %4")
                           .arg(KindName(kind))
                           .arg(handle)
                           .arg(have.at(handle).Text(), row.Text());
        for (const auto& [handle, row] : have)
            if (!want.count(handle))
                out << QStringLiteral("%1 %2 should not be there: %3")
                           .arg(KindName(kind))
                           .arg(handle)
                           .arg(row.Text());
    }
    return out.join(QStringLiteral("; "));
}

// What the user is told in a step, by its reason.
enum Told { Question, Changed, Gone, AddedAgain, UpdatedOk, Unexpected };

inline Told Classify(const QString& text)
{
    for (const char* question : {"Delete comment", "Do you really want to delete",
                                 "Delete change request", "Are you sure you want to delete"})
        if (text.startsWith(QLatin1String(question)))
            return Question;
    if (text.contains(QLatin1String("was changed by someone else since")))
        return Changed;
    if (text.contains(QLatin1String("had been deleted by someone else")))
        return AddedAgain;
    if (text.contains(QLatin1String("does not exist anymore")) ||
        text.endsWith(QLatin1String("It no longer exists.")))
        return Gone;
    return text == QLatin1String("Updated OK") ? UpdatedOk : Unexpected;
}

inline QString ToldText(const QList<Told>& told)
{
    static const char* const names[] = {"question",    "changed",    "gone",
                                        "added again", "updated OK", "unexpected"};
    QStringList out;
    for (Told t : told)
        out << QLatin1String(names[t]);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace RecordsModel
