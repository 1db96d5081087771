/*
 * Checks the plain-text time sheet format at the level of lines and bytes. DataLine writes a
 * record as fifteen comma-separated fields. SplitLines and CTimeSheetLineReader turn raw file
 * bytes into numbered lines, decoding each line as UTF-8 or, failing that, a single-byte code
 * page. Inspect classifies a whole file as empty, text or binary, and IsHeader and ParseDataLine
 * read lines back into a CImportRow or a refusal reason. ErrorFileName places the file for refused
 * lines; the helpers below call ParseDataLine with a fixed line number and file name, so reasons
 * can be compared word for word.
 */
#include "review/TimeSheetFile.h"
#include "data/records/TimeSheetSet.h"
#include "review/TimeSheetLineReader.h"
#include "tests/support/QtPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace TimeSheetFile;

namespace {

// The reference line has fifteen fields, the last of them (InvID) empty after the trailing comma,
// and runs from 09:00 to 10:30 on the same day.
const QString kGood = QStringLiteral(
    "1,5,7,1.500000,9,Kick-off notes,225.000000,2,1,02/03/2026 09:00:00,02/03/2026 10:30:00,"
    "02/03/2026,40,3,");

// Lines default to number 3, which is why every expected reason names line #3.
CFileLine Line(const QString& text, int number = 3)
{
    return {number, text};
}

// The reason a line is refused ("" when it is read).
QString Refusal(const QString& text)
{
    CImportRow row;
    QString reason;
    // An empty string marks a line that was read.
    return ParseDataLine(Line(text), QStringLiteral("week12.txt"), row, reason) ? QString()
                                                                                : reason;
}

CImportRow Read(const QString& text)
{
    CImportRow row;
    QString reason;
    // A failed read is reported with its reason, and the default row is returned.
    EXPECT_TRUE(ParseDataLine(Line(text), QStringLiteral("week12.txt"), row, reason))
        << reason.toStdString();
    return row;
}

} // namespace

TEST(TimeSheetFile, ADataLineHasFifteenFieldsInTheCLocaleAndNullsAreEmpty)
{
    CTimeSheetSet row(nullptr);
    row.m_EmpID = 1;
    row.m_ProjID = 5;
    row.m_OrderID = 7;
    row.m_HoursWorked = 1.75f;
    row.m_TaskID = 9;
    // The written comment drops the commas and the line break, as "Plan buildand ship ✓" shows
    // below, while the non-ASCII check mark survives.
    row.m_Comment = QStringLiteral("Plan, build,\r\nand ship ✓");
    row.m_InvCost = 262.5;
    row.m_TimeID = 4;
    row.m_WorkDate = CDateTime(2026, 3, 2);
    row.m_StartTime = CDateTime(2026, 3, 2, 22, 0);
    row.m_StopTime = CDateTime(2026, 3, 2, 23, 59);
    row.m_ObjectTypeID = 40;
    row.m_ObjectID = 3;
    // Descriptor columns count the set's fields, not positions in the line: WorkTypeID comes out
    // as the empty eighth field and InvID as the empty last one.
    for (int column : {11, 13}) // WorkTypeID and InvID are NULL
        row.Descriptor(column).status = adFldNull;
    // Dates are written day first with four-digit years, and numbers with six decimals.
    EXPECT_EQ(DataLine(row),
              QByteArray("1,5,7,1.750000,9,Plan buildand ship ✓,262.500000,,4,"
                         "02/03/2026 22:00:00,02/03/2026 23:59:00,02/03/2026,40,3,"));
    // The header has 13 commas, while a data line has 14 and ends with an empty fifteenth field.
    EXPECT_EQ(kHeader.count(QLatin1Char(',')), 13);

    // Hours are a single: its shortest decimal, to six places.
    const QList<std::pair<float, const char*>> hours = {
        {22.55f, "22.550000"},
        {18.95f, "18.950000"},
        {17.2f, "17.200000"},
        {1.0f / 3, "0.333333"},
        {0.0f, "0.000000"},
        {-0.25f, "-0.250000"},
        {9.9999996f, "10.000000"},
        {0.0000015f, "0.000002"}, // halfway: to even
        {0.0000025f, "0.000002"},
        {3e38f, "300000000000000000000000000000000000000.000000"},
        {-3e38f, "-300000000000000000000000000000000000000.000000"},
    };
    // Hours are the fourth field. Each float goes through its shortest decimal first, so 22.55f
    // gives 22.550000 rather than the digits of its binary value. 0.0000015f, halfway at six
    // places, rounds to even as 0.000002, and 3e38f prints every integer digit.
    for (const auto& [single, text] : hours) {
        row.m_HoursWorked = single;
        EXPECT_EQ(DataLine(row).split(',').at(3), QByteArray(text)) << single;
    }
}

TEST(TimeSheetFile, LinesAreReadWithCrlfNulsAndTheOldCodePage)
{
    bool singleByte = true;
    const QList<CFileLine> lines = SplitLines(QByteArray("\xEF\xBB\xBF"
                                                         "db\r\n\r\nEmpID, x\r\nline\0 three\r\n\n",
                                                         33),
                                              &singleByte);
    // Every line decoded as UTF-8, so singleByte comes back false.
    EXPECT_FALSE(singleByte);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[0].text, QStringLiteral("db"));
    EXPECT_EQ(lines[1].number, 3);
    EXPECT_EQ(lines[2].text, QStringLiteral("line three"));

    // Not UTF-8: the Windows code page, euro sign and all.
    const QList<CFileLine> old = SplitLines(QByteArray("caf\xE9 \x80 5\n"), &singleByte);
    // A single line that is not UTF-8 sets singleByte.
    EXPECT_TRUE(singleByte);
    ASSERT_EQ(old.size(), 1);
    EXPECT_EQ(old[0].text, QString::fromUtf8("café € 5"));
}

TEST(TimeSheetFile, OnlyTheFilesOwnMarkIsSkipped)
{
    // A second mark, one that begins a line and one inside a field are text.
    const QList<CFileLine> lines = SplitLines(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                         "db\n\xEF\xBB\xBF"
                                                         "1,2\n3,\xEF\xBB\xBFnote\n"));
    ASSERT_EQ(lines.size(), 3);
    // Only the first mark is skipped; the second one stays as a U+FEFF character.
    EXPECT_EQ(lines[0].text, QChar(0xFEFF) + QStringLiteral("db"));
    EXPECT_EQ(lines[1].text, QChar(0xFEFF) + QStringLiteral("1,2"));
    EXPECT_EQ(lines[2].text, QStringLiteral("3,") + QChar(0xFEFF) + QStringLiteral("note"));
}

TEST(TimeSheetFile, EachLineIsDecodedOnItsOwnAndEveryKindOfLineEndEndsALine)
{
    // One stray byte leaves the UTF-8 lines as they are.
    bool singleByte = false;
    const QList<CFileLine> mixed =
        SplitLines(QByteArray("db\nZ\xC3\xBCrich \xE2\x9C\x93\ncaf\xE9\nBern \xF0\x9F\x98\x80\n"),
                   &singleByte);
    // singleByte reports that some line needed the code page, while the other lines still decode
    // as UTF-8, four-byte characters included.
    EXPECT_TRUE(singleByte);
    ASSERT_EQ(mixed.size(), 4);
    EXPECT_EQ(mixed[1].text, QString::fromUtf8("Zürich ✓"));
    EXPECT_EQ(mixed[2].text, QString::fromUtf8("café"));
    EXPECT_EQ(mixed[3].text, QString::fromUtf8("Bern 😀"));
    // A half-character at the end of a line is no UTF-8 either.
    EXPECT_EQ(SplitLines(QByteArray("ab\xC3\n")).first().text, QString::fromUtf8("abÃ"));

    // Carriage returns alone end lines as line feeds do.
    const QList<CFileLine> mac = SplitLines(QByteArray("db\rEmpID\r1,2\r\r3,4\r\n5,6"));
    ASSERT_EQ(mac.size(), 5);
    EXPECT_EQ(mac[2].text, QStringLiteral("1,2"));
    EXPECT_EQ(mac[3].number, 5);
    EXPECT_EQ(mac[3].text, QStringLiteral("3,4"));
    EXPECT_EQ(mac[4].text, QStringLiteral("5,6"));
}

TEST(TimeSheetFile, TheLineReaderCountsAndReadsAgainTheLinesTheFileSplitsInto)
{
    // Blank lines of every kind of white space, NULs, both encodings and
    // every line end, among lines that only look blank.
    const QByteArray bytes("\xEF\xBB\xBF"
                           "db\r\n \t\v\f\r\n\0\0\n\xC2\xA0\n\xE3\x80\x80 \r\xA0\n\xC2\x85\n"
                           "\x1F\n\xA0x\n\x85\n\0 1,2\r\r\ncaf\xE9\n5,6",
                           52);
    const QList<CFileLine> lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 7);
    // CountLines must agree with SplitLines on how many lines are kept.
    EXPECT_EQ(CTimeSheetLineReader::CountLines(bytes), lines.size());
    CTimeSheetLineReader reader(bytes);
    CFileLine line;
    for (const CFileLine& expected : lines) {
        ASSERT_TRUE(reader.Next(line));
        EXPECT_EQ(line.number, expected.number);
        EXPECT_EQ(line.text, expected.text);
        // Read again from where it starts, the line is the same.
        CFileLine again;
        // LineStart is where the current line began, and a reader started there reads the same
        // text, so reading can resume from a stored offset.
        ASSERT_TRUE(CTimeSheetLineReader(bytes, reader.LineStart()).Next(again));
        EXPECT_EQ(again.text, expected.text);
    }
    // After the last line, Next returns false.
    EXPECT_FALSE(reader.Next(line));
    EXPECT_TRUE(reader.SingleByte());
    EXPECT_EQ(lines[1].text, QStringLiteral("\x1F"));
    EXPECT_EQ(lines[6].number, 14);
}

TEST(TimeSheetFile, ControlCharactersAreTextWhereverTheySit)
{
    QByteArray file = "db\n" + kHeader.toUtf8() + "\n";
    const QByteArray line = kGood.toUtf8() + "\n";
    // Good lines grow the file past 100 KiB after the db line and the header.
    while (file.size() < 100 * 1024)
        file += line;
    const QByteArray controls("bell \x07 tab \x0B escape \x1B");
    // The control characters go in before the next comment found from the start, from around 30
    // KiB and from around 90 KiB, and each time Inspect still reports text.
    for (const qsizetype at : {qsizetype(40), qsizetype(30 * 1024), qsizetype(90 * 1024)}) {
        QByteArray with = file;
        with.insert(with.indexOf("Kick-off", at), controls);
        EXPECT_EQ(Inspect(with), Content::Text) << at;
    }
    // A comment keeps its control characters when it is read.
    EXPECT_EQ(
        Read(QString(kGood).replace(QStringLiteral("Kick-off"), QString::fromLatin1(controls)))
            .Comment,
        QString::fromLatin1(controls) + QStringLiteral(" notes"));
    // What is written is what is read back: a NUL would be dropped.
    EXPECT_EQ(CleanComment(QString::fromLatin1("a\0b\x1B,c", 7)), QString::fromLatin1("ab\x1B"
                                                                                      "c"));
}

TEST(TimeSheetFile, TheHeaderIsTheHeaderLineItself)
{
    EXPECT_TRUE(IsHeader(kHeader));
    // Matching ignores case and the spaces after commas. A data line that happens to contain
    // "EmpID", and a lone "EmpID", are not headers.
    EXPECT_TRUE(IsHeader(kHeader.toUpper().replace(QStringLiteral(", "), QStringLiteral(","))));
    EXPECT_FALSE(IsHeader(QString(kGood).replace(QStringLiteral("Kick-off notes"),
                                                 QStringLiteral("EmpID mix-up fixed"))));
    EXPECT_FALSE(IsHeader(QStringLiteral("EmpID")));
}

TEST(TimeSheetFile, EmptyAndBinaryFilesAreNoText)
{
    EXPECT_EQ(Inspect(QByteArray()), Content::Empty);
    EXPECT_EQ(Inspect(QByteArray("db\nEmpID\n1,2\n")), Content::Text);
    // A NUL inside an otherwise text line still counts as text.
    EXPECT_EQ(Inspect(QByteArray("db\nline\0\n", 9)), Content::Text);
    EXPECT_EQ(Inspect(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), Content::Binary);
    // Two leading bytes that are not UTF-8, in front of UTF-8 text, still give text.
    EXPECT_EQ(Inspect(QString::fromUtf8("db\nEmpID\n").toUtf8().prepend("\xFF\xFE")),
              Content::Text);
    QByteArray utf16;
    // Each character is followed by a NUL, so every other byte is zero, and the file counts as
    // binary.
    for (const char c : QByteArray("a time sheet written as UTF-16"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    EXPECT_EQ(Inspect(utf16), Content::Binary);
}

TEST(TimeSheetFile, AGoodLineGivesItsRow)
{
    const CImportRow row = Read(kGood);
    EXPECT_EQ(row.Line, 3);
    EXPECT_EQ(row.EmpID, 1);
    EXPECT_EQ(row.ProjID, 5);
    EXPECT_EQ(row.OrderID, 7);
    EXPECT_EQ(row.TaskID, 9);
    EXPECT_EQ(row.WorkTypeID, 2);
    EXPECT_EQ(row.Comment, QStringLiteral("Kick-off notes"));
    EXPECT_EQ(row.WorkDate, QDate(2026, 3, 2));
    // 540 is 9 * 60 minutes after midnight, and 630 is 10:30.
    EXPECT_EQ(row.Start, 540);
    EXPECT_EQ(row.Stop, 630);
    EXPECT_EQ(row.TimeID, 1);
    EXPECT_EQ(row.ObjectTypeID, 40);
    EXPECT_EQ(row.ObjectID, 3);
    // The empty last field reads as -1.
    EXPECT_EQ(row.InvID, -1);

    // Older files wrote 0 for a missing value; blanks around numbers are read.
    CImportRow old =
        Read(QStringLiteral("1, 5,7,1.5,9, spaced ,0,0,1,2/3/2026 9:00,2/3/2026 23:59:00,"
                            "2/3/2026,0,0,0"));
    EXPECT_EQ(old.ProjID, 5);
    EXPECT_EQ(old.Comment, QStringLiteral(" spaced "));
    // Zeros read as -1 for WorkTypeID, ObjectTypeID, ObjectID and InvID, while " 5" reads as 5 and
    // the comment keeps its spaces. A one-digit day and month and a time without seconds are
    // accepted.
    EXPECT_EQ(old.WorkTypeID, -1);
    EXPECT_EQ(old.ObjectTypeID, -1);
    EXPECT_EQ(old.ObjectID, -1);
    EXPECT_EQ(old.InvID, -1);
    EXPECT_EQ(old.Start, 540);
    // 23:59 is the end of the day, as stored; so is midnight of the next day.
    EXPECT_EQ(old.Stop, 1440);
    EXPECT_EQ(Read(QString(kGood).replace(QStringLiteral("02/03/2026 10:30:00"),
                                          QStringLiteral("03/03/2026 00:00:00")))
                  .Stop,
              1440);
    // 24:00 is the end of the day, as the time sheet reads it.
    for (const char* stop : {"02/03/2026 24:00:00", "02/03/2026 24:00"})
        EXPECT_EQ(Read(QString(kGood).replace(QStringLiteral("02/03/2026 10:30:00"),
                                              QString::fromLatin1(stop)))
                      .Stop,
                  1440)
            << stop;
}

TEST(TimeSheetFile, BadLinesAreRefusedWithTheirReason)
{
    // "cut short" leaves six fields.
    EXPECT_EQ(Refusal(QStringLiteral("1,5,7,1.5,9,cut short")),
              QStringLiteral("Unable to Parse Line #3 in File week12.txt Correctly - skipping "
                             "line (6 fields, 15 expected)"));
    // A short line is refused like any other, never the end of the file.
    EXPECT_FALSE(Refusal(QStringLiteral("1,5,7")).isEmpty());
    // The good line with one part of it changed.
    const struct {
        const char* from;
        const char* to;
        const char* reason;
    } cases[] = {
        // Another program's quoting: the comma inside the quotes shifts every field.
        {"Kick-off notes", "\"Kick-off, notes\"",
         "Unable to Parse Line #3 in File week12.txt Correctly - skipping line (16 fields, 15 "
         "expected); the line holds quoted text, which this file format cannot carry"},
        {"1,5,7", "1,x5,7", "Field 2 (ProjID) on line #3 is not a number: \"x5\""},
        {"225.000000", "nan", "Field 7 (Invoice Cost) on line #3 is not a number: \"nan\""},
        {",1,02/03", ",,02/03", "Field 9 (TimeID) on line #3 is not a number: \"\""},
        // Day first, never by the locale: 31 February does not exist, 13 is no month.
        {",02/03/2026,", ",31/02/2024,",
         "Field 12 (WorkDate) on line #3 is not a day/month/year date with a four-digit year: "
         "\"31/02/2024\""},
        {"02/03/2026 09:00:00", "03/13/2026 09:00:00",
         "Field 10 (StartTime) on line #3 is not a day/month/year date with a four-digit year: "
         "\"03/13/2026 09:00:00\""},
        {"02/03/2026 09:00:00", "02/03/2026 25:00:00",
         "Field 10 (StartTime) on line #3 is not a day/month/year date with a four-digit year: "
         "\"02/03/2026 25:00:00\""},
        // The year in four digits, never 26 for 2026.
        {",02/03/2026,", ",02/03/26,",
         "Field 12 (WorkDate) on line #3 is not a day/month/year date with a four-digit year: "
         "\"02/03/26\""},
        {"02/03/2026 10:30:00", "02/03/26 10:30:00",
         "Field 11 (StopTime) on line #3 is not a day/month/year date with a four-digit year: "
         "\"02/03/26 10:30:00\""},
        {"02/03/2026 09:00:00", "02/03/02026 09:00:00",
         "Field 10 (StartTime) on line #3 is not a day/month/year date with a four-digit year: "
         "\"02/03/02026 09:00:00\""},
        {"02/03/2026 09:00:00", "02/03/2026 24:00:01",
         "Field 10 (StartTime) on line #3 is not a day/month/year date with a four-digit year: "
         "\"02/03/2026 24:00:01\""},
        {"02/03/2026 10:30:00", "02/03/2026 08:30:00",
         "Stop time 02/03/2026 08:30:00 on line #3 is not after the start time 02/03/2026 "
         "09:00:00"},
        {"02/03/2026 10:30:00", "02/03/2026 09:00:00",
         "Stop time 02/03/2026 09:00:00 on line #3 is not after the start time 02/03/2026 "
         "09:00:00"},
    };
    // replace changes every occurrence, and each "from" text appears exactly once in kGood. The
    // last two cases show that the stop must be strictly after the start.
    for (const auto& c : cases)
        EXPECT_EQ(
            Refusal(QString(kGood).replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to))),
            QString::fromUtf8(c.reason))
            << c.to;
    EXPECT_TRUE(IsHeader(kHeader));
    EXPECT_FALSE(IsHeader(kGood));
}

TEST(TimeSheetFile, TheErrorFileSitsBesideTheImportFile)
{
    // Everything from the first dot of the file name goes, so week12.backup.txt gives week12.err.
    // A dot in a folder name is left alone, and a name that begins with its only dot keeps it
    // whole.
    EXPECT_EQ(ErrorFileName(QStringLiteral("/home/ann/.local/share/week12.backup.txt")),
              QStringLiteral("/home/ann/.local/share/week12.err"));
    EXPECT_EQ(ErrorFileName(QStringLiteral("/srv/exchange.d/week12")),
              QStringLiteral("/srv/exchange.d/week12.err"));
    EXPECT_EQ(ErrorFileName(QStringLiteral("/srv/.hidden")), QStringLiteral("/srv/.hidden.err"));
    // Never the file being read.
    EXPECT_EQ(ErrorFileName(QStringLiteral("/srv/refused.err")),
              QStringLiteral("/srv/refused.err.err"));
    // A bare name resolves against the current directory.
    EXPECT_EQ(ErrorFileName(QStringLiteral("week12.txt")),
              QDir::current().filePath(QStringLiteral("week12.err")));
}
