/*
 * Checks every record class against the real schema on each back end. One test lines up each
 * class's bound column names with its source's columns, and another opens every class with an
 * always-true filter. The round-trip test writes awkward values through each table class, reads
 * them back by a key filter, rewrites the included columns and deletes the row. Plain,
 * AwkwardText, Fill and KeyFilter serve those tests; the remaining tests pin single behaviours of
 * particular classes.
 */
#include "data/MyAdoRecordSet.h"
#include "data/Schema.h"
#include "tests/data/AllRecords.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"

#include <QRegularExpression>

// Every record class against the real schema of both back ends.
class RecordClassesTest : public KelvaneDbTest {};

namespace {

// "mi_Company_ID" loses "mi_" and its underscores, giving "companyid"; "mItem2" loses the m and
// the trailing digits, giving "item". Column names from the database are normalised the same way
// before comparing.
QString Plain(QString name)
{
    // Labels such as "mi_Company_ID" or "mItem" stand for the column CompanyID / Item.
    name.remove(QRegularExpression(QStringLiteral("^(ms|mi|mdt|mb|mby|mf)_")));
    name.remove(QRegularExpression(QStringLiteral("^m(?=[A-Z])")));
    name.remove(QLatin1Char('_'));
    name.remove(QRegularExpression(QStringLiteral("\\d+$")));
    return name.toLower();
}

// Bracketed source names are stripped so they can be looked up among the schema's table names.
QString Unbracketed(const QString& source)
{
    QString s = source;
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return s;
}

// A text of exactly `width` characters, apostrophes and all.
QString AwkwardText(int width, int seed)
{
    // The seed makes texts differ between columns; the emoji's surrogate pair is copied whole and
    // counted as one character, so the result has width characters but more UTF-16 units.
    const QString pattern = QStringLiteral("O'Brien \"q\" \\ ünï 😀 %1 ").arg(seed);
    QString out;
    int chars = 0;
    // After a high surrogate the inner ++i has already stepped onto the low one, so the loop step
    // moves to the next character; width 0 gives an empty text.
    for (int i = 0; chars < width; i = (i + 1) % pattern.size()) {
        out += pattern.at(i);
        if (pattern.at(i).isHighSurrogate()) {
            out += pattern.at(++i);
        }
        ++chars;
    }
    return out;
}

// Puts a value into a bound buffer; `round` makes each round's values differ.
void Fill(CColumnDescriptor& d, int column, int round)
{
    // An integer in column 3 holds 1003 in round 1 and 2003 in round 2; booleans are true in odd
    // rounds; text fills its whole width in round 1 and shrinks to "r2" in round 2, so every
    // rewrite is visible.
    switch (d.type) {
    case adInteger:
    case adSmallInt:
        *static_cast<int*>(d.buffer) = 1000 * round + column;
        break;
    case adSingle:
        *static_cast<float*>(d.buffer) = 0.75f * round;
        break;
    case adDouble:
    case adCurrency:
        *static_cast<double*>(d.buffer) = 1234.5 * round + 0.25;
        break;
    case adDate:
        // Stop times of a day end at 23:59.
        *static_cast<CDateTime*>(d.buffer) =
            CDateTime(2026, 12, 8, 23, 59).AddDays(column - 10 * round);
        break;
    case adBoolean:
        *static_cast<bool*>(d.buffer) = round % 2 == 1;
        break;
    case adLongVarBinary:
        *static_cast<QByteArray*>(d.buffer) = QByteArray("\0\1\xff", 3) + QByteArray::number(round);
        break;
    default:
        *static_cast<QString*>(d.buffer) =
            round == 1 ? AwkwardText(d.size, column) : QStringLiteral("r%1").arg(round);
        break;
    }
    d.status = adFldOK;
}

QVariant Buffer(const CBindingSet& set, int column)
{
    return set.BufferValue(column);
}

bool IsTable(const CBindingSet& set)
{
    return CSchema::TableNames().contains(Unbracketed(set.Source()), Qt::CaseInsensitive);
}

// "[Key] = value AND ..." for the row just written.
QString KeyFilter(CDBConnection& conn, CBindingSet& set)
{
    // A key column the set binds is read from its buffer; one it does not bind takes the
    // recordset's last insert id.
    const QStringList keys = conn.PrimaryKey(set.Source());
    QStringList parts;
    // Strings are quoted by the dialect, and other values go in as their text form.
    const auto literal = [](const QVariant& v) {
        return v.metaType().id() == QMetaType::QString ? CSqlDialect::QuoteText(v.toString())
                                                       : v.toString();
    };
    if (!keys.isEmpty()) {
        for (const QString& key : keys) {
            int column = -1;
            // Names match case-insensitively, and if several descriptors match, the last one wins.
            for (int i = 0; i < set.BoundColumnCount(); ++i)
                if (set.Descriptor(i).name.compare(key, Qt::CaseInsensitive) == 0)
                    column = i;
            const QVariant value = column >= 0 && set.Descriptor(column).buffer
                                       ? set.BufferValue(column)
                                       : set.Recordset()->LastInsertId();
            parts << QStringLiteral("[%1] = %2").arg(key, literal(value));
        }
    } else {
        // A table without a key: its first integer column identifies the test row.
        for (int i = set.FirstWrittenColumn(); i < set.ColumnCount(); ++i) {
            if (set.Descriptor(i).buffer && set.Descriptor(i).type == adInteger) {
                parts << QStringLiteral("[%1] = %2")
                             .arg(set.Descriptor(i).name, literal(set.BufferValue(i)));
                break;
            }
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

// LIMIT 0 yields the source's column list without rows.
TEST_P(RecordClassesTest, EveryClassLinesUpWithItsSource)
{
    for (const RecordClass& rc : AllRecordClasses()) {
        SCOPED_TRACE(rc.name);
        auto set = rc.make(&m_conn);
        CQueryResult r;
        CDbError error;
        ASSERT_TRUE(CSqlExecutor::Run(
            m_conn, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(set->Source()), {}, &r, &error))
            << error.description.toStdString();
        // Columns bound beyond the count must be there too.
        EXPECT_GE(r.ColumnCount(), set->BoundColumnCount());
        // Names are compared by position, so one shifted column in a class shows up at that index;
        // unnamed descriptors are skipped.
        for (int i = 0; i < set->BoundColumnCount() && i < r.ColumnCount(); ++i) {
            const QString name = set->Descriptor(i).name;
            if (!name.isEmpty()) {
                EXPECT_EQ(Plain(name), Plain(r.columns.at(i))) << "column " << i;
            }
        }
    }
}

TEST_P(RecordClassesTest, EveryClassOpensOnTheSeededDatabase)
{
    for (const RecordClass& rc : AllRecordClasses()) {
        SCOPED_TRACE(rc.name);
        auto set = rc.make(&m_conn);
        int fields = 0;
        // "1 = 1" matches every seeded row; the open may find more fields than the class binds.
        EXPECT_TRUE(set->OpenTableWithQuery(&fields, QStringLiteral("1 = 1"), QString()));
        EXPECT_GE(fields, set->BoundColumnCount());
    }
    // Any message recorded during the opens fails the test and is shown.
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0)
        << CRecordingMessages::Current().Last().toStdString();
}

TEST_P(RecordClassesTest, EveryTableClassRoundTripsAwkwardValues)
{
    for (const RecordClass& rc : AllRecordClasses()) {
        auto set = rc.make(&m_conn);
        // Only classes whose source is a schema table are written.
        if (!IsTable(*set))
            continue;
        SCOPED_TRACE(rc.name);
        set->ClearFields();
        set->ClearStatus();
        for (int i = 0; i < set->BoundColumnCount(); ++i)
            if (set->Descriptor(i).buffer)
                Fill(set->Descriptor(i), i, 1);
        ASSERT_TRUE(set->Recordset()->CheckAddNew())
            << CRecordingMessages::Current().Last().toStdString();
        const QString filter = KeyFilter(m_conn, *set);

        auto read = rc.make(&m_conn);
        ASSERT_TRUE(read->OpenTableWithQuery(nullptr, filter, QString())) << filter.toStdString();
        ASSERT_FALSE(read->Recordset()->IsEOF()) << filter.toStdString();
        // Only columns from the first written one on are compared, and only those with a buffer.
        for (int i = set->FirstWrittenColumn(); i < set->ColumnCount(); ++i) {
            if (set->Descriptor(i).buffer) {
                EXPECT_EQ(Buffer(*read, i), Buffer(*set, i))
                    << "column " << i << " " << set->Descriptor(i).name.toStdString();
            }
        }

        // An update rewrites the included columns and leaves the others.
        // Key columns keep their values, so the filter still finds the row.
        const QStringList keys = m_conn.PrimaryKey(read->Source());
        // Keys and any column the filter names keep their round 1 values, so the filter still
        // finds the row after the update.
        for (int i = read->FirstWrittenColumn(); i < read->ColumnCount(); ++i) {
            const CColumnDescriptor& d = read->Descriptor(i);
            if (d.buffer && read->IsIncluded(i) && !keys.contains(d.name, Qt::CaseInsensitive) &&
                !filter.contains(QLatin1Char('[') + d.name + QLatin1Char(']')))
                Fill(read->Descriptor(i), i, 2);
        }
        ASSERT_TRUE(read->Update()) << CRecordingMessages::Current().Last().toStdString();
        auto again = rc.make(&m_conn);
        ASSERT_TRUE(again->OpenTableWithQuery(nullptr, filter, QString()));
        ASSERT_FALSE(again->Recordset()->IsEOF());
        for (int i = set->FirstWrittenColumn(); i < set->ColumnCount(); ++i) {
            if (set->Descriptor(i).buffer) {
                // Included columns must show round 2 as written through read; the rest must still
                // hold set's round 1 values.
                EXPECT_EQ(Buffer(*again, i),
                          read->IsIncluded(i) ? Buffer(*read, i) : Buffer(*set, i))
                    << "column " << i << " " << set->Descriptor(i).name.toStdString();
            }
        }

        ASSERT_TRUE(again->Delete());
        auto gone = rc.make(&m_conn);
        ASSERT_TRUE(gone->OpenTableWithQuery(nullptr, filter, QString()));
        EXPECT_TRUE(gone->Recordset()->IsEOF());
    }
}

TEST_P(RecordClassesTest, ATimeSheetUpdateNeverMovesTheRowsKey)
{
    // Comment is inserted as NULL; EmpID 4 and TimeID 2 are what the update must leave alone.
    Exec(QStringLiteral(
        "INSERT INTO tblTimeSheet (EmpID, WorkDate, TimeID, Comment, InvCost) VALUES "
        "(4, '2026-12-08 00:00:00', 2, NULL, 12.3456)"));
    CTimeSheetSet set(&m_conn);
    ASSERT_TRUE(set.OpenTableWithQuery(nullptr, QStringLiteral("[EmpID] = 4"), QString()));
    EXPECT_EQ(set.m_Comment, QString()); // NULL reads ""
    // InvCost is compared at float precision.
    EXPECT_FLOAT_EQ(static_cast<float>(set.m_InvCost), 12.3456f);
    set.m_EmpID = 5;
    set.m_TimeID = 9;
    set.m_WorkDate = CDateTime(2030, 1, 1);
    set.m_Comment = QStringLiteral("kept");
    // The key and WorkDate changes stay in the record, and only Comment reaches the row.
    ASSERT_TRUE(set.Update());
    const CQueryResult r = Query(QStringLiteral("SELECT EmpID, TimeID, Comment FROM tblTimeSheet"));
    EXPECT_EQ(r.Value(0, 0).toInt(), 4);
    EXPECT_EQ(r.Value(0, 1).toInt(), 2);
    EXPECT_EQ(r.Value(0, 2).toString(), QStringLiteral("kept"));
}

// Another program's single at either end of its range: the record reads it
// as that single, through its member and through the column's descriptor
// (an adSingle column's value is a float there), and the row keeps it to
// the digit.
TEST_P(RecordClassesTest, ASingleAtItsExtremesReadsAsItsValue)
{
    // 3e38 and -3e38 lie just inside a 32-bit float's range, which ends near 3.4e38.
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, WorkDate, TimeID, HoursWorked) VALUES "
                        "(4, '2026-12-08 00:00:00', 1, 3e+38), "
                        "(4, '2026-12-08 00:00:00', 2, -3e+38)"));
    CTimeSheetSet set(&m_conn);
    // Ordering by TimeID brings 3e38 first, as the loop expects.
    ASSERT_TRUE(
        set.OpenTableWithQuery(nullptr, QStringLiteral("[EmpID] = 4"), QStringLiteral("[TimeID]")));
    for (const float single : {3e38f, -3e38f}) {
        SCOPED_TRACE(single);
        ASSERT_FALSE(set.Recordset()->IsEOF());
        // Descriptor 7 is HoursWorked, read through the raw buffer, the member, the entry and
        // BufferValue.
        EXPECT_EQ(set.Descriptor(7).type, adSingle);
        EXPECT_EQ(*static_cast<const float*>(set.Descriptor(7).buffer), single);
        EXPECT_EQ(set.m_HoursWorked, single);
        EXPECT_EQ(static_cast<float>(set.Entry().HoursWorked), single);
        EXPECT_EQ(Buffer(set, 7).toFloat(), single);
        set.MoveNext();
    }
}

TEST_P(RecordClassesTest, AnEmployeeUpdateWritesOnlyTheColumnsThisProgramKeeps)
{
    Exec(QStringLiteral(
        "INSERT INTO tblFinEmployee (EmpID, EmpFullName, SecLevel, NTUserName, ManagerID, "
        "HourRateFactor, CurrentProjID) VALUES (3, 'Ann', 7, 'ann', NULL, NULL, NULL)"));
    CEmployeeSet set(&m_conn);
    ASSERT_TRUE(set.OpenTableWithQuery(nullptr, QStringLiteral("[EmpID] = 3"), QString()));
    // NULL HourRateFactor reads as 1.0 and NULL CurrentProjID reads as -1.
    EXPECT_FLOAT_EQ(set.m_HourRateFactor, 1.0f);
    EXPECT_EQ(set.m_CurrentProjID, -1);
    set.m_Pwd = QStringLiteral("n'ew");
    set.m_SecLevel = 1;
    set.m_NTUserName = QStringLiteral("mallory");
    // Only Pwd reaches the row: SecLevel and NTUserName stay 7 and "ann", and ManagerID stays
    // NULL.
    ASSERT_TRUE(set.Update());
    const CQueryResult r = Query(QStringLiteral(
        "SELECT Pwd, SecLevel, NTUserName, ManagerID, CurrentProjID FROM tblFinEmployee"));
    EXPECT_EQ(r.Value(0, 0).toString(), QStringLiteral("n'ew"));
    EXPECT_EQ(r.Value(0, 1).toInt(), 7);
    EXPECT_EQ(r.Value(0, 2).toString(), QStringLiteral("ann"));
    EXPECT_TRUE(r.Value(0, 3).isNull());
    EXPECT_TRUE(r.Value(0, 4).isNull()); // NULL read as -1 and left alone is written as NULL
}

TEST_P(RecordClassesTest, APersonIsInsertedWithItsFlagsOff)
{
    CPeopleSet set(&m_conn);
    set.ClearFields();
    set.ClearStatus();
    set.m_FirstName = QStringLiteral("Zoë");
    // With only a first name set after clearing, the insert must give a positive PersonID and 0 in
    // each of the four flags.
    ASSERT_TRUE(set.Recordset()->CheckAddNew());
    const CQueryResult r =
        Query(QStringLiteral("SELECT PersonID, IsFirstNameTerms, SelectXmasCard, SelectMailDrop, "
                             "IsCurrent FROM tblAddrPerson"));
    EXPECT_GT(r.Value(0, 0).toInt(), 0);
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(r.Value(0, c).toInt(), 0) << c;
}

TEST_P(RecordClassesTest, ListClassesCarryTheirCaptionsInPlace)
{
    CChgRqstListSet set(&m_conn);
    QStringList shown;
    // Captions are collected in bound order, so the check covers which columns are shown and in
    // what order.
    for (int i = 0; i < set.BoundColumnCount(); ++i)
        if (!set.Descriptor(i).caption.isEmpty())
            shown << set.Descriptor(i).caption;
    EXPECT_EQ(shown, (QStringList{"ChgReqID", "Contact", "Reference", "Item", "Dated", "Actioned",
                                  "Priority", "Comment", "Full Details", "Project", "Authority",
                                  "Company", "Status"}));
    // The attributes are checked at fixed descriptor indices, so each must stay on its column.
    EXPECT_EQ(set.Descriptor(10).translation, 1); // Priority
    EXPECT_EQ(set.Descriptor(17).position, 12);
    EXPECT_EQ(set.Descriptor(6).width, 200);
    CTimeSheetClashSet clash(&m_conn);
    EXPECT_EQ(clash.m_headers.size(), 7);
}

// Every test above runs once per back end.
KELVANE_INSTANTIATE_BACKENDS(RecordClassesTest);
