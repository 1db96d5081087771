#pragma once

#include "data/DateTime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// One row of a table as a window read it: its key and the values of the
// columns the window shows or writes, copied whole. A write of the row hands
// it to the guard (CFacadeWrite::Guard), which lets the write go on only
// while the row still holds all of it: a window never writes back what it
// read over what someone else stored since. Column and table names are the
// program's own, never a user's text.
class CRowImage {
public:
    CRowImage() = default;
    CRowImage(QString table, QString keyColumn, QVariant key);

    bool IsValid() const { return !m_table.isEmpty() && !m_keyColumn.isEmpty(); }
    const QString& Table() const { return m_table; }
    const QString& KeyColumn() const { return m_keyColumn; }
    const QVariant& Key() const { return m_key; }

    // A column's value as read; a column set twice keeps the last value.
    CRowImage& Set(const QString& column, const QVariant& value);
    bool Has(const QString& column) const { return Index(column) >= 0; }
    QVariant Value(const QString& column) const;
    QStringList Columns() const;
    // A value as a window shows it: a NULL text as "", a NULL number as
    // `null`, a NULL date as none.
    bool IsNull(const QString& column) const { return Value(column).isNull(); }
    QString Text(const QString& column) const { return Value(column).toString(); }
    int Int(const QString& column, int null = -1) const;
    double Number(const QString& column) const { return Value(column).toDouble(); }
    CDateTime Date(const QString& column) const;
    // An image of the row the key names with these columns, their values
    // unknown: what ReadRowImage is asked to read.
    static CRowImage Like(const QString& table, const QString& keyColumn, const QVariant& key,
                          const QStringList& columns);

    // The columns of this image whose value `other` holds otherwise (a
    // column `other` lacks counts as different).
    QStringList Differences(const CRowImage& other) const;
    // Two values as a database gives them back: NULL equals NULL and the
    // empty text a window shows for it; numbers by value (a single at a
    // single's precision, money and every other number to its last decimal,
    // whatever their type or text); dates and times by the moment; texts
    // exactly.
    static bool SameValue(const QVariant& a, const QVariant& b);

private:
    qsizetype Index(const QString& column) const;

    QString m_table;
    QString m_keyColumn;
    QVariant m_key;
    QList<QPair<QString, QVariant>> m_columns;
};

// Where a row a window read stands when it is to be written.
enum class CRowState {
    Holds,   // as read: the write goes on
    Changed, // someone else changed it since: nothing is written
    Gone,    // someone else deleted it since: nothing is written
    Failed,  // it could not be read (the reason says why)
};
