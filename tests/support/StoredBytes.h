#pragma once

#include "data/DBConnection.h"
#include "data/SqlExecutor.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// What a write did to a row, as the database itself tells it: the row's
// bytes (each column as a literal the database spells) and the columns a
// write named in its SET list, whether or not the value changed. A test
// leaves a value no window can reproduce (trailing blanks, CR LF, NULL, a
// real beyond a float) untouched and sees it stay, byte for byte.
namespace StoredBytes {

inline CQueryResult Run(CDBConnection& connection, const QString& sql,
                        const QVariantList& params = {})
{
    CQueryResult rows;
    CDbError error;
    EXPECT_TRUE(CSqlExecutor::RunNative(connection, sql, params, &rows, &error))
        << sql.toStdString() << ": " << error.description.toStdString();
    return rows;
}

inline bool IsPostgres(CDBConnection& connection)
{
    return connection.Dialect().IsPostgres();
}

inline QStringList ColumnsOf(CDBConnection& connection, const QString& table)
{
    const CQueryResult rows =
        IsPostgres(connection)
            ? Run(connection,
                  QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                 "table_schema = current_schema() AND table_name = lower(?) "
                                 "ORDER BY ordinal_position"),
                  {table})
            : Run(connection, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    QStringList columns;
    for (int r = 0; r < rows.rows; ++r)
        columns << rows.Value(r, 0).toString().toLower();
    return columns;
}

// Column -> the stored value as a literal of the database (NULL unquoted,
// texts quoted with every byte, reals to the last digit); empty when the
// row is not there.
inline QMap<QString, QString> Row(CDBConnection& connection, const QString& table,
                                  const QString& keyColumn, const QVariant& key)
{
    const QStringList columns = ColumnsOf(connection, table);
    QStringList literals;
    for (const QString& column : columns)
        literals << (IsPostgres(connection) ? QStringLiteral("quote_nullable(%1::text)")
                                            : QStringLiteral("quote(%1)"))
                        .arg(column);
    const CQueryResult rows = Run(connection,
                                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(literals.join(QStringLiteral(", ")), table, keyColumn),
                                  {key});
    QMap<QString, QString> row;
    for (int c = 0; rows.rows == 1 && c < columns.size(); ++c)
        row.insert(columns.at(c), rows.Text(0, c));
    return row;
}

// The columns whose bytes differ ("column: before -> after"), leaving out
// those a write is meant to change. A row missing before and after is no
// row kept: that is said too, so that a wrong key never passes.
inline QStringList Changed(const QMap<QString, QString>& before,
                           const QMap<QString, QString>& after, const QStringList& expected = {})
{
    QStringList out;
    if (before.isEmpty() && after.isEmpty())
        return {QStringLiteral("(no row, before or after)")};
    if (before.isEmpty() != after.isEmpty())
        return {after.isEmpty() ? QStringLiteral("(row gone)") : QStringLiteral("(row added)")};
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (!expected.contains(it.key(), Qt::CaseInsensitive) && after.value(it.key()) != *it)
            out << QStringLiteral("%1: %2 -> %3").arg(it.key(), *it, after.value(it.key()));
    return out;
}

// Records, per table, the columns each UPDATE names in its SET list (an
// UPDATE OF trigger fires for a column set to the value it holds, on both
// back ends). Made for a test and taken away with it.
class CColumnWrites {
public:
    CColumnWrites(CDBConnection& connection, const QStringList& tables)
        : m_connection(connection)
        , m_tables(tables)
    {
        Drop();
        Run(m_connection, QStringLiteral("CREATE TABLE zTestColumnWrites (TableName VARCHAR(64), "
                                         "ColumnName VARCHAR(64))"));
        if (IsPostgres(m_connection))
            Run(m_connection,
                QStringLiteral("CREATE FUNCTION zTestLogColumnWrite() RETURNS trigger "
                               "LANGUAGE plpgsql AS $$ BEGIN INSERT INTO zTestColumnWrites "
                               "VALUES (lower(TG_TABLE_NAME), TG_ARGV[0]); RETURN NULL; END $$"));
        for (const QString& table : m_tables)
            for (const QString& column : ColumnsOf(m_connection, table))
                Run(m_connection,
                    IsPostgres(m_connection)
                        ? QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW "
                                         "EXECUTE FUNCTION zTestLogColumnWrite('%2')")
                              .arg(Trigger(table, column), column, table)
                        : QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN INSERT "
                                         "INTO zTestColumnWrites VALUES (lower('%3'), '%2'); END")
                              .arg(Trigger(table, column), column, table));
    }
    ~CColumnWrites() { Drop(); }
    CColumnWrites(const CColumnWrites&) = delete;
    CColumnWrites& operator=(const CColumnWrites&) = delete;

    // The columns of `table` set since the last Clear, each once, sorted.
    QStringList Set(const QString& table)
    {
        const CQueryResult rows =
            Run(m_connection,
                QStringLiteral("SELECT DISTINCT ColumnName FROM zTestColumnWrites WHERE "
                               "TableName = lower(?) ORDER BY ColumnName"),
                {table});
        QStringList columns;
        for (int r = 0; r < rows.rows; ++r)
            columns << rows.Value(r, 0).toString();
        return columns;
    }
    void Clear() { Run(m_connection, QStringLiteral("DELETE FROM zTestColumnWrites")); }

private:
    static QString Trigger(const QString& table, const QString& column)
    {
        return QStringLiteral("zTestWrite_%1_%2").arg(table, column).toLower();
    }
    void Drop()
    {
        for (const QString& table : m_tables)
            for (const QString& column : ColumnsOf(m_connection, table))
                Run(m_connection,
                    IsPostgres(m_connection)
                        ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                              .arg(Trigger(table, column), table)
                        : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(Trigger(table, column)));
        Run(m_connection, QStringLiteral("DROP TABLE IF EXISTS zTestColumnWrites"));
        if (IsPostgres(m_connection))
            Run(m_connection, QStringLiteral("DROP FUNCTION IF EXISTS zTestLogColumnWrite()"));
    }

    CDBConnection& m_connection;
    QStringList m_tables;
};

} // namespace StoredBytes
