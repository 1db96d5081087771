/*
 * Checks CPackedRows, a store filled cell by cell in row order. Its constructor takes the number
 * of columns, so each time that many Add calls are made a row is closed. Reads address a cell by
 * row and column, convert it to the type asked for, and report through an ok flag whether the
 * value fit. Further tests cover storage spread over blocks, blocks taken over by a following
 * store, and CCellRef reading a single QVariant the same way. The last test holds the RowStoreText
 * quick parsers and the UTF-8 text assignment against the general readings they must agree with.
 */
#include "data/RowStore.h"
#include "platform/Characters.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

TEST(RowStore, PackedCellsReadBackByType)
{
    // Three columns, so the six cells below make two rows: -7, 2.5 and the date text, then NULL,
    // the two bytes and the date value.
    CPackedRows rows(3);
    rows.AddInt(-7);
    rows.AddDouble(2.5);
    rows.AddText("2026-12-08 10:15:00", 19);
    rows.AddNull();
    // The length is passed because the bytes contain a zero, which a length taken up to a
    // terminator would cut short.
    rows.AddBlob("\0\1", 2);
    rows.AddVariant(QVariant::fromValue(CDateTime(2026, 1, 2)));
    ASSERT_EQ(rows.Rows(), 2);
    bool ok = false;
    EXPECT_EQ(rows.Int(0, 0, &ok), -7);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rows.Double(0, 1, &ok), 2.5);
    EXPECT_EQ(rows.Date(0, 2, &ok), CDateTime(2026, 12, 8, 10, 15));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(rows.IsNull(1, 0));
    EXPECT_EQ(rows.Bytes(1, 1), QByteArray("\0\1", 2));
    // A date stored as a variant comes back through Value as text with seconds.
    EXPECT_EQ(rows.Value(1, 2).toString(), QStringLiteral("2026-01-02 00:00:00"));
}

TEST(RowStore, ConversionsRefuseWhatDoesNotFit)
{
    // Six columns put each conversion in its own cell of a single row.
    CPackedRows rows(6);
    rows.AddText("12", 2);
    rows.AddText("12.0", 4);
    rows.AddText("12.5", 4);
    rows.AddText("abc", 3);
    rows.AddDouble(1e300);
    rows.AddText("not a date", 10);
    bool ok = false;
    EXPECT_EQ(rows.Int(0, 0, &ok), 12);
    EXPECT_TRUE(ok);
    // Text of a whole number with a zero fraction converts to an int; 12.5, text without digits
    // and a double far outside 64 bits set ok to false.
    EXPECT_EQ(rows.Int(0, 1, &ok), 12);
    EXPECT_TRUE(ok);
    rows.Int(0, 2, &ok);
    EXPECT_FALSE(ok);
    rows.Int(0, 3, &ok);
    EXPECT_FALSE(ok);
    rows.Int(0, 4, &ok);
    EXPECT_FALSE(ok);
    rows.Date(0, 5, &ok);
    EXPECT_FALSE(ok);
    // A failed Int conversion leaves the cell as it was: it still reads as its text.
    EXPECT_EQ(rows.Text(0, 3), QStringLiteral("abc"));
}

TEST(RowStore, ManyRowsAndLongCellsKeepTheirPlaces)
{
    // Enough rows for several blocks, and cells longer than a block.
    CPackedRows rows(3);
    const QByteArray big(300 * 1024, 'x');
    for (int r = 0; r < 20000; ++r) {
        rows.AddInt(r);
        // Rows 7, 5007, 10007 and 15007 get the long cell; every other row gets the five-byte
        // text.
        if (r % 5000 == 7)
            rows.AddText(big.constData(), static_cast<int>(big.size()));
        else
            rows.AddText("short", 5);
        rows.AddNull();
    }
    ASSERT_EQ(rows.Rows(), 20000);
    bool ok = false;
    // A step of 997 samples rows 0, 997, 1994 and so on up to 19940, spread over all the blocks.
    for (int r = 0; r < 20000; r += 997) {
        EXPECT_EQ(rows.Int(r, 0, &ok), r);
        EXPECT_TRUE(rows.IsNull(r, 2));
    }
    // Row 5007 holds a long cell and row 5008 the short one after it, so a long cell must not
    // shift its neighbour.
    EXPECT_EQ(rows.Bytes(5007, 1), big);
    EXPECT_EQ(rows.Text(5008, 1), QStringLiteral("short"));
    EXPECT_EQ(rows.Int(19999, 0, &ok), 19999);
    // Far less than a row store that doubled and copied would hold at its peak.
    EXPECT_LT(rows.MemoryUsed(), std::size_t(8 * 1024 * 1024));
}

TEST(RowStore, AResultOnTheBlocksOfOneThatWentReadsOnlyItsOwnCells)
{
    // The blocks of a result that goes serve the next one.
    for (int round = 0; round < 3; ++round) {
        // Each round's store is built after the previous round's store is destroyed at the end of
        // the loop body. Round 1 writes NULLs where the other rounds wrote text, so a cell read
        // from a leftover block would show up.
        CPackedRows rows(2);
        for (int r = 0; r < 30000; ++r) {
            rows.AddInt(r * 10 + round);
            if (round == 1)
                rows.AddNull();
            else
                rows.AddText("cell", 4);
        }
        bool ok = false;
        for (int r = 0; r < 30000; r += 1499) {
            EXPECT_EQ(rows.Int(r, 0, &ok), r * 10 + round);
            EXPECT_EQ(rows.IsNull(r, 1), round == 1);
            EXPECT_EQ(rows.Text(r, 1), round == 1 ? QString() : QStringLiteral("cell"));
        }
    }
}

TEST(RowStore, ACellReferenceReadsAValueAsTheStoreWould)
{
    // A default reference is a NULL cell: Int gives 0 and sets ok to false, as it does for a NULL
    // in the store.
    EXPECT_TRUE(CCellRef().IsNull());
    bool ok = true;
    EXPECT_EQ(CCellRef().Int(&ok), 0);
    EXPECT_FALSE(ok);
    // Digits in text convert to an int, and a date converts both to CDateTime and to text with
    // seconds.
    const CCellRef text(QVariant(QStringLiteral("42")));
    EXPECT_EQ(text.Int(&ok), 42);
    EXPECT_TRUE(ok);
    const CCellRef date(QVariant::fromValue(CDateTime(2026, 12, 8, 10, 15)));
    EXPECT_EQ(date.Date(&ok), CDateTime(2026, 12, 8, 10, 15));
    EXPECT_EQ(date.Text(), QStringLiteral("2026-12-08 10:15:00"));
    EXPECT_TRUE(CCellRef(QVariant()).IsNull());
}

TEST(RowStore, TheQuickReadersOfTextCellsReadAsTheGeneralOnes)
{
    // Numbers: the digits read on the spot agree with the full reading.
    const struct {
        const char* text;
        bool ok;
        qint64 value;
    } integers[] = {{"0", true, 0},
                    {"-0", true, 0},
                    {"7", true, 7},
                    {"-12", true, -12},
                    {"00042", true, 42},
                    {" 5", true, 5},
                    {"12.0", true, 12},
                    {"12.5", false, 0},
                    {"+5", false, 0},
                    {"-", false, 0},
                    {"", false, 0},
                    {"1e3", true, 1000},
                    {"123456789012345678", true, 123456789012345678LL},
                    {"1234567890123456789", true, 1234567890123456789LL}};
    // The value is compared only where both the reader and the table say the conversion succeeded.
    // The table accepts a leading space, a zero fraction and an exponent, and refuses a plus sign,
    // a lone minus and empty text.
    for (const auto& expected : integers) {
        qint64 value = 0;
        const bool ok =
            RowStoreText::ToInt(expected.text, static_cast<int>(qstrlen(expected.text)), &value);
        EXPECT_EQ(ok, expected.ok) << expected.text;
        if (ok && expected.ok) {
            EXPECT_EQ(value, expected.value) << expected.text;
        }
    }
    // The quick double reader must succeed exactly when std::from_chars consumes every character.
    // Where both succeed it must give the same value and the same sign, so -0 stays negative.
    for (const char* text :
         {"0", "-0", "0.1", "1.7", "-2.25", "320.0000", "123456789.123456", "1234567890.1234567",
          "0.30000000000000004", ".5", "5.", "1e3", "NaN", "-", "."}) {
        const int length = static_cast<int>(qstrlen(text));
        double quick = 0;
        double full = 0;
        const bool quickOk = RowStoreText::ToDouble(text, length, &quick);
        const auto r = std::from_chars(text, text + length, full);
        const bool fullOk = r.ec == std::errc() && r.ptr == text + length;
        EXPECT_EQ(quickOk, fullOk) << text;
        // NaN never equals itself, so for NaN only agreement on success is checked.
        if (quickOk && fullOk && !std::isnan(full)) {
            EXPECT_EQ(quick, full) << text;
            EXPECT_EQ(std::signbit(quick), std::signbit(full)) << text;
        }
    }
    // Dates: one day after the other, and days that are none.
    for (const char* text : {"2026-12-08 10:15:00", "2026-12-08 23:59:59", "2026-12-09 00:00:00",
                             "2026-12-08T10:15:30", "2026-02-29 10:00:00", "2024-02-29 10:00:00",
                             "2024-02-29 24:00:00", "2024-02-29 10:60:00", "9999-12-31 23:59:59",
                             "0000-01-01 00:00:00", "2024-0a-29 10:00:00", "2024-02-29"}) {
        const int length = static_cast<int>(qstrlen(text));
        // ToDate must give whatever CDateTime::Parse gives, both for valid texts and for invalid
        // ones such as 29 February 2026, hour 24, minute 60 or a letter in the month.
        EXPECT_EQ(RowStoreText::ToDate(text, length), CDateTime::Parse(QString::fromLatin1(text)))
            << text;
    }
    // Texts: a field given one value after another holds each as it reads,
    // and a copy taken of it keeps what it held.
    QString field;
    QString copy;
    // One field is reused across repeats, an empty text and non-ASCII texts. Copy is taken before
    // each assignment, so an assignment that wrote into storage shared with copy would change it.
    for (const char* text : {"Project 1", "Project 1", "Task 2", "", "Café", "\xEF\xBB\xBFmark",
                             "Task 2", "a longer text than any before it", "short"}) {
        const qsizetype length = static_cast<qsizetype>(qstrlen(text));
        const QString before = field;
        copy = field;
        AssignTextFromUtf8(field, text, length);
        EXPECT_EQ(field, TextFromUtf8(text, length)) << text;
        // The null state must match as well: for the empty text, field is null exactly when
        // TextFromUtf8 gives a null string.
        EXPECT_EQ(field.isNull(), TextFromUtf8(text, length).isNull()) << text;
        EXPECT_EQ(copy, before) << text;
    }
}
