// The guard every window's write passes: a row read for a window still holds
// what was read until someone else writes it, whatever the types of its
// columns, and a write sees the change or the delete another client made.

#include "data/DBClass.h"
#include "data/FacadeWrite.h"
#include "data/RowImage.h"
#include "tests/support/TestDatabases.h"

namespace {

class RowGuardTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db.Connection()->UseConnectionString(m_connectionString);
        ASSERT_TRUE(m_db.OpenConnection());
        Store();
    }
    // A single, money, a date with seconds, a long and a unicode text, NULLs.
    void Store()
    {
        Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
        Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                            "StartTime, StopTime, TimeID, HoursWorked, InvCost, Comment, "
                            "WorkTypeID) VALUES (1, 1, 1, 1, ?, ?, NULL, 1, 1.7, 150000.01, ?, "
                            "NULL)"),
             {QVariant::fromValue(CDateTime(2026, 12, 8)),
              QVariant::fromValue(CDateTime(2026, 12, 8, 9, 30, 17)), Text()});
        m_id = Query(QStringLiteral("SELECT TimesheetID FROM tblTimeSheet")).Value(0, 0);
    }
    static QString Text() { return QString(200, QChar(0x00e9)) + QStringLiteral("\u20ac"); }
    void TearDown() override
    {
        m_db.ReleaseConnection(true, true);
        KelvaneDbTest::TearDown();
    }
    CRowImage Like() const
    {
        CRowImage like(QStringLiteral("tblTimeSheet"), QStringLiteral("TimesheetID"), m_id);
        for (const char* column : {"WorkDate", "StartTime", "StopTime", "HoursWorked", "InvCost",
                                   "Comment", "WorkTypeID", "ProjID"})
            like.Set(QLatin1String(column), QVariant());
        return like;
    }
    CRowState Guard(const CRowImage& asRead, CRowImage* stored = nullptr)
    {
        QString reason;
        CFacadeWrite write(m_db, reason);
        EXPECT_TRUE(write.Begin()) << reason.toStdString();
        return write.Guard(asRead, stored);
    }

    CDBClass m_db;
    QVariant m_id;
};

} // namespace

TEST_P(RowGuardTest, ARowHoldsWhatWasReadUntilAnotherClientWritesIt)
{
    CRowImage read;
    ASSERT_TRUE(m_db.ReadRowImage(Like(), read));
    ASSERT_TRUE(read.IsValid());
    EXPECT_EQ(Guard(read), CRowState::Holds);

    // Written again with the values it holds: still as read.
    Exec(QStringLiteral("UPDATE tblTimeSheet SET Comment = Comment, HoursWorked = HoursWorked, "
                        "InvCost = InvCost, StartTime = StartTime"));
    EXPECT_EQ(Guard(read), CRowState::Holds);
    // A window shows a NULL text as "": that is what it read.
    Exec(QStringLiteral("UPDATE tblTimeSheet SET Comment = NULL"));
    CRowImage shown = read;
    shown.Set(QStringLiteral("Comment"), QStringLiteral(""));
    EXPECT_EQ(Guard(shown), CRowState::Holds);

    // Each kind of column changed once by another client, the rest as read.
    const struct {
        const char* column;
        QString set;
        QVariantList values;
    } changes[] = {
        {"HoursWorked", QStringLiteral("HoursWorked = 1.75"), {}},
        // Money by its decimal value: a cent apart at a float's spacing.
        {"InvCost", QStringLiteral("InvCost = 150000.02"), {}},
        {"StartTime",
         QStringLiteral("StartTime = ?"),
         {QVariant::fromValue(CDateTime(2026, 12, 8, 9, 30, 18))}},
        {"Comment", QStringLiteral("Comment = ?"), {Text().chopped(1) + QStringLiteral("e")}},
        {"StopTime", QStringLiteral("StopTime = StartTime"), {}},
        {"WorkTypeID", QStringLiteral("WorkTypeID = 0"), {}},
        {"ProjID", QStringLiteral("ProjID = 2"), {}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.column);
        Store();
        ASSERT_TRUE(m_db.ReadRowImage(Like(), read));
        EXPECT_EQ(Guard(read), CRowState::Holds);
        Exec(QStringLiteral("UPDATE tblTimeSheet SET ") + change.set, change.values);
        CRowImage stored;
        EXPECT_EQ(Guard(read, &stored), CRowState::Changed);
        EXPECT_EQ(read.Differences(stored), QStringList({QLatin1String(change.column)}));
    }

    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    CRowImage stored;
    EXPECT_EQ(Guard(read, &stored), CRowState::Gone);
    EXPECT_FALSE(stored.IsValid());
}

TEST(RowImageTest, ValuesAreComparedAsTheDatabaseGivesThemBack)
{
    EXPECT_TRUE(CRowImage::SameValue(QVariant(), QVariant()));
    EXPECT_FALSE(CRowImage::SameValue(QVariant(), QVariant(0)));
    // A NULL text is the "" a window shows for it.
    EXPECT_TRUE(CRowImage::SameValue(QStringLiteral(""), QVariant()));
    EXPECT_FALSE(CRowImage::SameValue(QStringLiteral(" "), QVariant()));
    EXPECT_TRUE(CRowImage::SameValue(QVariant(qlonglong(3)), QVariant(3)));
    EXPECT_TRUE(CRowImage::SameValue(QVariant(1.7f), QStringLiteral("1.7")));
    EXPECT_FALSE(CRowImage::SameValue(QVariant(1.7), QVariant(1.75)));
    EXPECT_TRUE(CRowImage::SameValue(QVariant(150000.01), QStringLiteral("150000.01")));
    EXPECT_FALSE(CRowImage::SameValue(QVariant(150000.01), QVariant(150000.02)));
    EXPECT_FALSE(CRowImage::SameValue(QStringLiteral("150000.01"), QVariant(150000.02)));
    EXPECT_TRUE(CRowImage::SameValue(QVariant::fromValue(CDateTime(2026, 12, 8, 9, 30)),
                                     QStringLiteral("2026-12-08 09:30:00")));
    EXPECT_FALSE(CRowImage::SameValue(QStringLiteral("a"), QStringLiteral("A")));
}

KELVANE_INSTANTIATE_BACKENDS(RowGuardTest);
