/*
 * Holds one row as it was read: its table, key column and key, and an ordered list of column and
 * value pairs, and compares two such images value by value. Set, Value and Has all go through
 * Index, a linear search that ignores case, so a column keeps the spelling it had on its first Set
 * and its place in Columns. Differences walks this image's columns and asks SameValue about each
 * one. SameValue reads the two values as dates, then as numbers, then as text, taking the first
 * reading that applies.
 */
#include "data/RowImage.h"

#include "data/DateTime.h"

#include <cmath>

CRowImage::CRowImage(QString table, QString keyColumn, QVariant key)
    : m_table(std::move(table))
    , m_keyColumn(std::move(keyColumn))
    , m_key(std::move(key))
{}

// The scan runs in insertion order and ignores case, so "ProjID" and "projid" find the same pair;
// -1 means the column was never set.
qsizetype CRowImage::Index(const QString& column) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).first.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// When Index finds the column, the value is overwritten in place, so the pair keeps its first
// spelling and its position; otherwise the column goes at the end.
CRowImage& CRowImage::Set(const QString& column, const QVariant& value)
{
    const qsizetype i = Index(column);
    if (i >= 0)
        m_columns[i].second = value;
    else
        m_columns.append({column, value});
    return *this;
}

QVariant CRowImage::Value(const QString& column) const
{
    const qsizetype i = Index(column);
    return i >= 0 ? m_columns.at(i).second : QVariant();
}

QStringList CRowImage::Columns() const
{
    QStringList out;
    for (const auto& [column, value] : m_columns)
        out << column;
    return out;
}

int CRowImage::Int(const QString& column, int null) const
{
    const QVariant value = Value(column);
    // Only a NULL gives the fallback; a value that does not convert, such as the text "abc", still
    // goes through toInt and comes back as 0.
    return value.isNull() ? null : value.toInt();
}

CRowImage CRowImage::Like(const QString& table, const QString& keyColumn, const QVariant& key,
                          const QStringList& columns)
{
    CRowImage like(table, keyColumn, key);
    for (const QString& column : columns)
        like.Set(column, QVariant());
    return like;
}

// Only this image's columns are checked, so a column that only `other` holds is never reported.
// Compared with a read image, a Like image reports each column whose read value is neither NULL
// nor empty text.
QStringList CRowImage::Differences(const CRowImage& other) const
{
    QStringList out;
    for (const auto& [column, value] : m_columns)
        if (!other.Has(column) || !SameValue(value, other.Value(column)))
            out << column;
    return out;
}

namespace {

bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool IsDate(const QVariant& v)
{
    return v.userType() == qMetaTypeId<CDateTime>() || v.typeId() == QMetaType::QDateTime ||
           v.typeId() == QMetaType::QDate;
}

CDateTime AsDate(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<CDateTime>())
        return v.value<CDateTime>();
    if (v.typeId() == QMetaType::QDateTime)
        return CDateTime::FromQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return CDateTime(v.toDate());
    return CDateTime::Parse(v.toString());
}

} // namespace

CDateTime CRowImage::Date(const QString& column) const
{
    const QVariant value = Value(column);
    return value.isNull() ? CDateTime() : AsDate(value);
}

bool CRowImage::SameValue(const QVariant& a, const QVariant& b)
{
    // A window shows a NULL text as "": it read no other value.
    const auto emptyText = [](const QVariant& v) {
        return v.typeId() == QMetaType::QString && v.toString().isEmpty();
    };
    // Example: a NULL against QString("") counts as the same, but a NULL against 0 does not,
    // because 0 is not text.
    if (a.isNull() || b.isNull())
        return (a.isNull() && b.isNull()) || emptyText(a) || emptyText(b);
    // A date on either side turns both sides into CDateTime, so a stored date text and a QDateTime
    // of the same moment compare equal whenever Parse reads the text.
    if (IsDate(a) || IsDate(b))
        return AsDate(a) == AsDate(b);
    if (IsNumber(a) || IsNumber(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        // A side that does not read as a number, such as the text "n/a" against 5, makes the
        // values differ; it is not compared as text instead.
        if (!okA || !okB)
            return false;
        // A single is the same at a single's precision; any other number
        // (money among them) by its value, whose text may differ in its
        // last binary digit only.
        if (a.typeId() == QMetaType::Float || b.typeId() == QMetaType::Float)
            return static_cast<float>(x) == static_cast<float>(y);
        // The tolerance is 1e-13 of the larger magnitude: 1.0 and 1.0 + 1e-15 count as the same,
        // while 1.0 and 1.0001 do not.
        return x == y || std::fabs(x - y) <= 1e-13 * std::max(std::fabs(x), std::fabs(y));
    }
    // Anything else, texts included, compares by its string form, exactly and with case.
    return a.toString() == b.toString();
}
