/*
 * Tests the time-sheet import dialog on files made by MakeFile or by the export dialog, checking
 * the status, counters, error file, messages and stored rows. Refused lines go to a file named
 * after the imported file with the .err extension: a title line, then for each refusal its reason
 * followed by the line as read. Choosing another database, the hub's time-sheet window and the
 * progress window's Cancel are driven through hooks and timers. A last suite moves the same rows
 * from a database file to a server and back, and expects them unchanged.
 */
#include "review/ImportTimeSheetsDlg.h"

#include "app/DummyDlg.h"
#include "data/ConnectionString.h"
#include "data/Schema.h"
#include "review/ExportTimeSheetsDlg.h"
#include "review/TimeSheetFile.h"
#include "tests/review/ImportFixture.h"
#include "ui/ProgressDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace Exchange;

TEST_P(ImportTimeSheetsTest, AnExportReadBackGivesTheSameRows)
{
    BookSamples(m_db);
    // The rows before the export, to compare with what the import stores.
    const QStringList before = StoredRows(m_conn);
    const QString file = File("TimeSheetExp.txt");
    CExportTimeSheetsDlg exporter(m_db, nullptr);
    RunModal<CExportTimeSheetsDlg>(exporter, [&](CExportTimeSheetsDlg& d) {
        d.SetFileName(file);
        d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor)->setCurrentIndex(0);
        d.SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        d.OnCommand(IDOK);
        EXPECT_EQ(d.Written(), 5);
    });
    // Emptied so that the import is the only source of rows.
    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));

    // Seven lines: the database name, the header and five records.
    EXPECT_EQ(Import(file), QStringLiteral("Finished Import 5 Records added from %1\n7 lines read: "
                                           "5 imported, 0 refused, 2 header lines")
                                .arg(file));
    EXPECT_EQ(m_refused, 0);
    EXPECT_TRUE(m_errorFile.isEmpty());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    // Comments lose their commas and line breaks on the way, nothing else.
    QStringList expected = before;
    expected.replaceInStrings(QStringLiteral("Kick-off, with notes\nand more"),
                              QStringLiteral("Kick-off with notesand more"));
    EXPECT_EQ(StoredRows(m_conn), expected);
    // The link to the change request survives, with its object type.
    EXPECT_EQ(Query(QStringLiteral("SELECT ObjectTypeID, ObjectID FROM tblTimeSheet WHERE "
                                   "Comment = 'Late'"))
                  .Value(0, 0)
                  .toInt(),
              40);

    // The same file again: every line overlaps what it brought.
    EXPECT_EQ(Import(file).section(QLatin1Char('\n'), 0, 2),
              QStringLiteral("Finished Import 0 Records added from %1\n7 lines read: 0 imported, "
                             "5 refused, 2 header lines\n5 lines refused, written to %2")
                  .arg(file, File("TimeSheetExp.err")));
    // Still five rows: the refused lines added nothing.
    EXPECT_EQ(Count(), 5);

    // Imported whole again: the refusals of the import before are not left
    // beside the file as if they were this one's.
    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    EXPECT_EQ(Import(file),
              QStringLiteral("Finished Import 5 Records added from %1\n7 lines read: 5 imported, "
                             "0 refused, 2 header lines\nThe error file %2 of an earlier import "
                             "was removed")
                  .arg(file, File("TimeSheetExp.err")));
    // After a clean import, no error file is left beside the source.
    EXPECT_FALSE(QFileInfo::exists(File("TimeSheetExp.err")));
}

TEST_P(ImportTimeSheetsTest, CommentsBeginningWithAMarkCrossAsTheyWereStored)
{
    // As another program stores them: U+FEFF and U+FFFE before the text.
    const QStringList hex = {QStringLiteral("EFBBBF616263"), QStringLiteral("EFBFBE61626320646566"),
                             QStringLiteral("EFBBBFEFBBBF78")};
    // The comment's bytes are read back as upper-case hex with each back end's own functions, so
    // the comparison is of stored bytes, not of decoded text.
    const auto storedHex = [this](int timeId) {
        return Query(IsPostgres() ? QStringLiteral("SELECT upper(encode(convert_to(Comment, "
                                                   "'UTF8'), 'hex')) FROM tblTimeSheet WHERE "
                                                   "TimeID = ?")
                                  : QStringLiteral("SELECT hex(Comment) FROM tblTimeSheet WHERE "
                                                   "TimeID = ?"),
                     {timeId})
            .Value(0, 0)
            .toString();
    };
    for (int i = 0; i < hex.size(); ++i) {
        // The hex is turned into text inside the database, so the inserted bytes are exactly those
        // listed.
        const QString text = IsPostgres()
                                 ? QStringLiteral("convert_from(decode('%1', 'hex'), 'UTF8')")
                                 : QStringLiteral("CAST(X'%1' AS TEXT)");
        // Each row has its own hour and TimeID i+1, so no row overlaps another.
        Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, WorkDate, "
                            "StartTime, StopTime, HoursWorked, TaskID, Comment, TimeID) VALUES "
                            "(1, 5, 7, '2026-03-02 00:00:00', '2026-03-02 %1:00:00', "
                            "'2026-03-02 %1:30:00', 0.5, 9, %2, %3)")
                 .arg(10 + i)
                 .arg(text.arg(hex.at(i)))
                 .arg(i + 1));
    }
    const QString file = File("Marks.txt");
    CExportTimeSheetsDlg exporter(m_db, nullptr);
    RunModal<CExportTimeSheetsDlg>(exporter, [&](CExportTimeSheetsDlg& d) {
        d.SetFileName(file);
        d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor)->setCurrentIndex(0);
        d.SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        d.OnCommand(IDOK);
        EXPECT_EQ(d.Written(), 3);
    });
    Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
    // Deleted and then imported from the file, so the bytes compared below are the ones the import
    // stored.
    Import(file);
    EXPECT_EQ(m_imported, 3);
    for (int i = 0; i < hex.size(); ++i)
        EXPECT_EQ(storedHex(i + 1), hex.at(i)) << i;
}

TEST_P(ImportTimeSheetsTest, AnObjectIdBeyondTheProgramsIntegersIsExportedAsStored)
{
    if (IsPostgres())
        GTEST_SKIP() << "the server's integer columns hold no more than the program's";
    // ObjectID 5000000000 is above 2147483647, the largest 32-bit signed integer.
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, WorkDate, StartTime, "
                        "StopTime, HoursWorked, TaskID, Comment, TimeID, ObjectTypeID, ObjectID) "
                        "VALUES (1, 5, 7, '2026-03-02 00:00:00', '2026-03-02 10:00:00', "
                        "'2026-03-02 10:30:00', 0.5, 9, 'linked', 1, 40, 5000000000)"));
    const QString file = File("Beyond.txt");
    CExportTimeSheetsDlg exporter(m_db, nullptr);
    RunModal<CExportTimeSheetsDlg>(exporter, [&](CExportTimeSheetsDlg& d) {
        d.SetFileName(file);
        d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor)->setCurrentIndex(0);
        d.SetPeriod(QDate(2026, 3, 1), QDate(2026, 3, 31));
        d.OnCommand(IDOK);
        EXPECT_EQ(d.Written(), 1);
    });
    // The object type and id follow the work day in the line, and the id must come out digit for
    // digit.
    EXPECT_TRUE(ReadAll(file).contains(QStringLiteral(",02/03/2026,40,5000000000,")))
        << ReadAll(file).toStdString();
}

TEST_P(ImportTimeSheetsTest, RefusedLinesGoToTheErrorFileWithTheirReasons)
{
    const QDate mon(2026, 3, 2);
    // An entry of kBob from 540 to 585, 09:00 to 09:45, which the third data line overlaps.
    Book(m_db, kBob, mon, 540, 585, kBridge, kSpan, 4, QStringLiteral("Deck"), 1);
    QStringList lines = {
        DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "first", 1, mon, 540, 600),
        DataLine(kAnn, 99, kApolloOrder, kBuild, "2", "no such project", 2, mon, 700, 720),
        DataLine(kBob, kBridge, kBridgeOrder, kSpan, "4", "over Bob's", 2, mon, 570, 600),
        DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "over line 3", 3, mon, 570, 630),
        // Touches line 3 and overlaps only the refused line 6: taken, its
        // TimeID (that of line 3) renumbered.
        DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "after", 1, mon, 600, 660),
        QStringLiteral("1,5,7"),
        DataLine(kAnn, kApollo, kApolloOrder, kBuild, "x2", "bad work type", 5, mon, 900, 960),
        DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "no such day", 5, QDate(2024, 2, 28),
                 540, 600)
            .replace(QStringLiteral("28/02/2024,"), QStringLiteral("31/02/2024,")),
        DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "backwards", 6, mon, 800, 780),
        DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "\"quoted, by another program\"", 7, mon,
                 1000, 1020),
        DataLine(kAnn, kApollo, kApolloOrder, kTest, "", "linked", 1, mon.addDays(3), 540, 600, "2",
                 "3"),
        DataLine(kAnn, 98, 97, kBuild, "2", "two faults", 8, mon, 1100, 1120),
    };
    const QString file = MakeFile(QStringLiteral("week12.txt"), lines);
    // The last line is cut short, without its line end.
    ASSERT_TRUE(WriteAll(file, ReadAll(file).toUtf8() + "1,5,7,1.000000,9,trunc"));

    // Imported with the dialog on the screen: its report of four long lines shows whole.
    const QString status = Import(file, [](CImportTimeSheetsDlg& d) {
        // Shown and processed before OK, so the report is laid out on screen and Import can
        // measure the label.
        d.show();
        QApplication::processEvents();
    });
    EXPECT_TRUE(m_reportWhole);
    const QString errors = File("week12.err");
    // 15 lines: 2 header lines, 12 data lines and the cut one; 3 are imported (first, after,
    // linked) and 10 refused.
    EXPECT_EQ(status, QStringLiteral("Finished Import 3 Records added from %1\n15 lines read: 3 "
                                     "imported, 10 refused, 2 header lines\n1 entries took the "
                                     "next free TimeID of their day\n10 lines refused, written to "
                                     "%2")
                          .arg(file, errors));
    EXPECT_EQ(m_imported, 3);
    EXPECT_EQ(m_refused, 10);
    EXPECT_EQ(m_errorFile, errors);
    // Four rows: the booked one plus the three imported.
    EXPECT_EQ(Count(), 4);
    // A single message for all refusals, naming the first reason.
    EXPECT_EQ(Messages(),
              QStringList{QStringLiteral("10 lines in File %1 were refused, errored lines written "
                                         "to %2\nThe first: Proj # 99 on line #4doesnt exist in "
                                         "Database ")
                              .arg(file, errors)});

    const QStringList errorLines = ReadAll(errors).split(QLatin1Char('\n'));
    // 22 pieces: the title line, a reason and a line for each of the 10 refusals, and the empty
    // piece after the last newline.
    ASSERT_EQ(errorLines.size(), 22) << ReadAll(errors).toStdString();
    EXPECT_TRUE(errorLines[0].startsWith(QStringLiteral("Lines of %1 refused on ").arg(file)));
    const QStringList reasons = {
        QStringLiteral("Line 4: Proj # 99 on line #4doesnt exist in Database "),
        QStringLiteral("Line 5: This timesheet record has an overlap with an existing record "
                       "(line #5: employee 2 on 02/03/2026 from 09:30 to 10:00)"),
        QStringLiteral("Line 6: This timesheet record has an overlap with an existing record "
                       "(line #6: employee 1 on 02/03/2026 from 09:30 to 10:30)"),
        QStringLiteral("Line 8: Unable to Parse Line #8 in File %1 Correctly - skipping line (3 "
                       "fields, 15 expected)")
            .arg(file),
        QStringLiteral("Line 9: Field 8 (WorkTypeID) on line #9 is not a number: \"x2\""),
        QStringLiteral("Line 10: Field 12 (WorkDate) on line #10 is not a day/month/year date with "
                       "a four-digit year: "
                       "\"31/02/2024\""),
        QStringLiteral("Line 11: Stop time 02/03/2026 13:00:00 on line #11 is not after the start "
                       "time 02/03/2026 13:20:00"),
        QStringLiteral("Line 12: Unable to Parse Line #12 in File %1 Correctly - skipping line "
                       "(16 fields, 15 expected); the line holds quoted text, which this file "
                       "format cannot carry")
            .arg(file),
        QStringLiteral("Line 14: Proj # 98 on line #14doesnt exist in Database "),
        QStringLiteral("Line 15: Unable to Parse Line #15 in File %1 Correctly - skipping line "
                       "(6 fields, 15 expected)")
            .arg(file),
    };
    for (int i = 0; i < reasons.size(); ++i) {
        EXPECT_EQ(errorLines[1 + 2 * i], reasons[i]);
        const int number = reasons[i].section(QLatin1Char(':'), 0, 0).mid(5).toInt();
        // The line itself follows its reason, as it was read.
        EXPECT_EQ(errorLines[2 + 2 * i],
                  number == 15 ? QStringLiteral("1,5,7,1.000000,9,trunc") : lines[number - 3]);
    }

    const QStringList stored = StoredRows(m_conn);
    ASSERT_EQ(stored.size(), 4);
    EXPECT_TRUE(stored[0].startsWith(QStringLiteral("1|5|7|2026-03-02 00:00:00|2026-03-02 "
                                                    "09:00:00|2026-03-02 10:00:00|1|9|first|150|"
                                                    "2|1|")));
    // The entry that reused TimeID 1 is stored with work type 2 and TimeID 2.
    EXPECT_TRUE(stored[1].contains(QStringLiteral("|after|150|2|2|")));
    // A task without a work type of its own takes the first; the object type
    // the line names is kept.
    EXPECT_TRUE(stored[2].endsWith(QStringLiteral("|linked|150|1|1|NULL|2|3")))
        << stored[2].toStdString();
}

TEST_P(ImportTimeSheetsTest, ATenthOverBookedRowsIsRefusedAndCounted)
{
    // Bob's mornings are booked; every tenth line falls on one of them.
    const QDate first(2026, 4, 1);
    // Twenty mornings of kBob, each booked from 09:00 to 10:00.
    for (int day = 0; day < 20; ++day)
        Book(m_db, kBob, first.addDays(day), 540, 600, kBridge, kSpan, 4, QStringLiteral("am"), 1);
    QStringList lines;
    for (int i = 0; i < 1000; ++i) {
        // i % 10 == 9 picks 100 of the 1000 lines. Those go to kBob from 09:30 to 10:30 on day i /
        // 50, which for i up to 999 is 0 to 19, so they always fall on a booked morning; the rest
        // go to kAnn on day i, each on a different day.
        const bool over = i % 10 == 9;
        lines << DataLine(over ? kBob : kAnn, kApollo, kApolloOrder, kBuild, "2", "line", 1,
                          first.addDays(over ? i / 50 : i), over ? 570 : 540, over ? 630 : 600);
    }
    const QString file = MakeFile(QStringLiteral("tenth.txt"), lines);
    // 1002 lines read: two header lines and 1000 data lines.
    EXPECT_EQ(Import(file).section(QLatin1Char('\n'), 0, 2),
              QStringLiteral("Finished Import 900 Records added from %1\n1002 lines read: 900 "
                             "imported, 100 refused, 2 header lines\n100 lines refused, "
                             "written to %2")
                  .arg(file, File("tenth.err")));
    // 920 rows: the 20 bookings plus the 900 imported lines.
    EXPECT_EQ(Count(), 920);
    EXPECT_EQ(ReadAll(File("tenth.err")).count(QStringLiteral("has an overlap")), 100);
}

TEST_P(ImportTimeSheetsTest, AnErrorFileOfOverAMegabyteListsEveryRefusedLineInOrder)
{
    // A third each: refused by the database, unreadable, imported.
    const QDate first(2027, 1, 1);
    QStringList lines;
    // i % 3 is 1 for a three-field line, 0 for project 99 and 2 for a valid line, so each kind
    // takes 4000 of the 12000 lines.
    for (int i = 0; i < 12000; ++i)
        lines << (i % 3 == 1 ? QStringLiteral("1,5,%1").arg(i)
                             : DataLine(kAnn, i % 3 == 0 ? 99 : kApollo, kApolloOrder, kBuild, "2",
                                        "many", 1, first.addDays(i), 540, 600));
    const QString file = MakeFile(QStringLiteral("many.txt"), lines);
    const QString errors = File("many.err");
    EXPECT_EQ(Import(file),
              QStringLiteral("Finished Import 4000 Records added from %1\n12002 lines "
                             "read: 4000 imported, 8000 refused, 2 header lines\n"
                             "8000 lines refused, written to %2")
                  .arg(file, errors));
    EXPECT_EQ(
        Messages(),
        QStringList{QStringLiteral("8000 lines in File %1 were refused, errored lines written "
                                   "to %2\nThe first: Proj # 99 on line #3doesnt exist in "
                                   "Database ")
                        .arg(file, errors)});
    const QString text = ReadAll(errors);
    // More than 1 << 20 bytes, one mebibyte.
    ASSERT_GT(text.size(), 1 << 20);
    const QStringList errorLines = text.split(QLatin1Char('\n'));
    // The title line, two lines for each of the 8000 refusals, and the empty piece after the last
    // newline.
    ASSERT_EQ(errorLines.size(), 1 + 2 * 8000 + 1);
    // Walks every refused line in order, with entry counting only refusals; lines where i % 3 == 2
    // were imported and have no entry.
    for (int i = 0, entry = 0; i < lines.size(); ++i) {
        if (i % 3 == 2)
            continue;
        const int number = i + 3;
        const QString reason =
            i % 3 == 0
                ? QStringLiteral("Proj # 99 on line #%1doesnt exist in Database ").arg(number)
                : QStringLiteral("Unable to Parse Line #%1 in File %2 Correctly - skipping "
                                 "line (3 fields, 15 expected)")
                      .arg(QString::number(number), file);
        ASSERT_EQ(errorLines[1 + 2 * entry], QStringLiteral("Line %1: %2").arg(number).arg(reason));
        ASSERT_EQ(errorLines[2 + 2 * entry], lines[i]);
        ++entry;
    }
    EXPECT_EQ(Count(), 4000);
}

TEST_P(ImportTimeSheetsTest, AFileOfAnotherDatabaseIsImportedOnlyWhenTheUserSaysSo)
{
    // The first line names a database other than the test's.
    const QString file = MakeFile(
        QStringLiteral("other.txt"),
        {DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "x", 1, QDate(2026, 3, 2), 540, 600)},
        QStringLiteral("/srv/elsewhere/vek_data.db"));
    const QString here = CConnectionString(m_connectionString).DatabaseName();
    // The first run gets no yes, so the import ends and the question is recorded.
    EXPECT_EQ(Import(file), QStringLiteral("Import ended: %1 was exported from "
                                           "/srv/elsewhere/vek_data.db, not from %2")
                                .arg(file, here));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Error with Database - does not match "
                                                     "database exported from \n/srv/elsewhere/"
                                                     "vek_data.db\n\nImport the time sheets into "
                                                     "%1 all the same?")
                                          .arg(here)});
    EXPECT_EQ(Count(), 0);
    // Answer(kIdYes) makes the recorded message box answer yes, so the second run imports the
    // line.
    CRecordingMessages::Current().Answer(kIdYes);
    EXPECT_EQ(Import(file),
              QStringLiteral("Finished Import 1 Records added from %1\n3 lines read: 1 imported, "
                             "0 refused, 2 header lines")
                  .arg(file));
    EXPECT_EQ(Count(), 1);

    // The name is compared without regard to case.
    const QString upper = MakeFile(
        QStringLiteral("upper.txt"),
        {DataLine(kBob, kBridge, kBridgeOrder, kSpan, "4", "y", 1, QDate(2026, 3, 2), 540, 600)},
        here.toUpper());
    // Cleared so the check below sees only this import's messages.
    CRecordingMessages::Current().Clear();
    EXPECT_EQ(Import(upper),
              QStringLiteral("Finished Import 1 Records added from %1\n3 lines read: 1 imported, "
                             "0 refused, 2 header lines")
                  .arg(upper));
    // No question is asked for the same name in upper case.
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_P(ImportTimeSheetsTest, FilesWithoutEntriesSayWhatIsWrongAndImportNothing)
{
    const QString missing = File("missing.txt");
    // Each case stops before any row is touched; the checks at the end show that none of them left
    // a message, a row or an error file.
    EXPECT_EQ(Import(missing), QStringLiteral("Unable to open file %1").arg(missing));
    const QString empty = File("empty.txt");
    ASSERT_TRUE(WriteAll(empty, QByteArray()));
    EXPECT_EQ(Import(empty), QStringLiteral("The file %1 is empty - nothing imported").arg(empty));
    const QString binary = File("photo.txt");
    // Twenty bytes of binary data, not text.
    ASSERT_TRUE(WriteAll(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)));
    EXPECT_EQ(
        Import(binary),
        QStringLiteral("The file %1 is not a time-sheet file - nothing imported").arg(binary));
    // A header but no data lines.
    const QString header = MakeFile(QStringLiteral("header.txt"), {});
    EXPECT_EQ(Import(header),
              QStringLiteral("No time entries in %1 - nothing imported").arg(header));
    EXPECT_EQ(Import(QString()), QStringLiteral("No filename specified - try again"));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(QFile::exists(File("header.err")));
}

TEST_P(ImportTimeSheetsTest, WindowsFilesInTheOldCodePageAreRead)
{
    const QString here = CConnectionString(m_connectionString).DatabaseName();
    // Each line ends with a carriage return and a line feed.
    QByteArray bytes = here.toUtf8() + "\r\n" + TimeSheetFile::kHeader.toUtf8() + "\r\n";
    // The comment is written as single bytes that are not valid UTF-8; the import has to read them
    // so that the stored comment equals the expected text.
    bytes += DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "COMMENT", 1, QDate(2026, 3, 2),
                      540, 600)
                 .toLatin1()
                 .replace("COMMENT", "caf\xE9 \x80") +
             "\r\n";
    const QString file = File("windows.txt");
    ASSERT_TRUE(WriteAll(file, bytes));
    EXPECT_EQ(Import(file),
              QStringLiteral("Finished Import 1 Records added from %1\n3 lines read: 1 imported, "
                             "0 refused, 2 header lines")
                  .arg(file));
    EXPECT_EQ(Query(QStringLiteral("SELECT Comment FROM tblTimeSheet")).Value(0, 0).toString(),
              QString::fromUtf8("café €"));
}

TEST_P(ImportTimeSheetsTest, TheErrorFileIsMadeBesideAFileInADottedFolder)
{
    // Both the folder name and the file name contain dots.
    const QString file = MakeFile(
        QStringLiteral(".local/share/week12.backup.txt"),
        {DataLine(kAnn, 99, kApolloOrder, kBuild, "2", "x", 1, QDate(2026, 3, 2), 540, 600)});
    Import(file);
    // The error name is cut at the file name's first dot: week12.backup.txt gives week12.err, not
    // week12.backup.err.
    EXPECT_EQ(m_errorFile, File(".local/share/week12.err"));
    EXPECT_TRUE(ReadAll(m_errorFile).contains(QStringLiteral("Proj # 99 on line #3")));
    // A name cut at the folder's dot would put .err in the test folder.
    EXPECT_FALSE(QFile::exists(File(".err")));
}

TEST_P(ImportTimeSheetsTest, AnErrorFileThatCannotBeWrittenIsNotClaimed)
{
    const QString file = MakeFile(
        QStringLiteral("blocked.txt"),
        {DataLine(kAnn, 99, kApolloOrder, kBuild, "2", "x", 1, QDate(2026, 3, 2), 540, 600),
         DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "y", 1, QDate(2026, 3, 2), 540, 600)});
    // A folder where the error file would go: no file can be made there.
    ASSERT_TRUE(QDir().mkpath(File("blocked.err")));
    const QString status = Import(file);
    // No error file name is kept when the file cannot be made.
    EXPECT_TRUE(m_errorFile.isEmpty());
    // From the third status line on: the refusal count and the failed open, with no claim that
    // lines were written.
    EXPECT_EQ(status.section(QLatin1Char('\n'), 2),
              QStringLiteral("1 lines refused; Unable to open file %1").arg(File("blocked.err")));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("could not be written")));
    EXPECT_FALSE(Messages()[0].contains(QStringLiteral("written to")));
    // The good line is still imported.
    EXPECT_EQ(Count(), 1);
}

TEST_P(ImportTimeSheetsTest, CancelInTheProgressWindowLeavesTheDatabaseAsItWas)
{
    // A booking that must still be there, unchanged, after the cancel.
    Book(m_db, kBob, QDate(2026, 3, 2), 540, 585, kBridge, kSpan, 4, QStringLiteral("Deck"), 1);
    const QStringList before = StoredRows(m_conn);
    const QString file = MakeFile(QStringLiteral("big.txt"), ManyLines(3000));
    CProgressDlg::SetTiming(0, 0);
    // The user presses Cancel once entries are being written.
    QStringList seen;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible())
                continue;
            // Every label the progress window shows is collected, to prove a checking phase came
            // before writing.
            seen << progress->labelText();
            // Cancel is pressed only in the writing phase and only once progress has moved.
            if (progress->labelText().startsWith(QLatin1String("Writing entry")) &&
                progress->value() > 0)
                if (auto* cancel = progress->findChild<QPushButton*>())
                    cancel->click();
        }
    });
    watcher.start(0);
    const QString status = Import(file);
    watcher.stop();
    CProgressDlg::SetTiming(400, 50);
    EXPECT_EQ(status, QStringLiteral("Import cancelled - nothing imported"));
    EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [](const QString& text) {
        return text.startsWith(QLatin1String("Checking line"));
    }));
    // The rows are as they were before the import.
    EXPECT_EQ(StoredRows(m_conn), before);
    // Nothing is left behind: the same import runs through afterwards.
    EXPECT_EQ(Import(file),
              QStringLiteral("Finished Import 3000 Records added from %1\n3002 lines read: "
                             "3000 imported, 0 refused, 2 header lines")
                  .arg(file));
    // 3001 rows: the booking plus all 3000 lines.
    EXPECT_EQ(Count(), 3001);
}

TEST_P(ImportTimeSheetsTest, AWriteTheDatabaseRefusesImportsNothing)
{
    // The back ends differ: PostgreSQL needs a trigger function, while SQLite takes the condition
    // in the trigger itself.
    if (IsPostgres()) {
        Exec(QStringLiteral("CREATE OR REPLACE FUNCTION kv_fail() RETURNS trigger LANGUAGE "
                            "plpgsql AS $$ BEGIN IF NEW.Comment = 'poison' THEN RAISE EXCEPTION "
                            "'refused by the test'; END IF; RETURN NEW; END $$"));
        Exec(QStringLiteral("CREATE TRIGGER kv_fail BEFORE INSERT ON tblTimeSheet FOR EACH ROW "
                            "EXECUTE FUNCTION kv_fail()"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER kv_fail BEFORE INSERT ON tblTimeSheet WHEN "
                            "NEW.Comment = 'poison' BEGIN SELECT RAISE(ABORT, 'refused by the "
                            "test'); END"));
    }
    QStringList lines = ManyLines(450);
    // One line of the 450 carries the comment the trigger refuses, after 420 lines that are valid.
    lines[420].replace(QStringLiteral(",bulk,"), QStringLiteral(",poison,"));
    const QString file = MakeFile(QStringLiteral("poison.txt"), lines);
    const QString status = Import(file);
    if (IsPostgres()) {
        // The server's trigger and function are dropped once the import has run.
        Exec(QStringLiteral("DROP TRIGGER kv_fail ON tblTimeSheet"));
        Exec(QStringLiteral("DROP FUNCTION kv_fail()"));
    }
    EXPECT_TRUE(status.startsWith(QStringLiteral("Uanble to add timesheet record - nothing "
                                                 "imported\n")))
        << status.toStdString();
    // The status carries the database's own error text.
    EXPECT_TRUE(status.contains(QStringLiteral("refused by the test")));
    // Zero rows: the lines before the refused one are not kept either.
    EXPECT_EQ(Count(), 0);
}

TEST_P(ImportTimeSheetsTest, ChoosingAnotherDatabaseImportsIntoIt)
{
    // The program's database comes from the profile, as when it runs.
    CProfileStore().setValue(QStringLiteral("DB/DefDatabaseName"), m_connectionString);
    // Released and reopened from the profile, so the program's database is the one the profile
    // names.
    m_db.ReleaseConnection(true, true);
    m_db.Connection()->UseProfileString();
    ASSERT_TRUE(m_db.OpenConnection());
    // A second, empty database of the same back end, given the schema and the lookup rows.
    const QString other = IsPostgres()
                              ? TestDatabases::NewPostgresDatabase(QStringLiteral("other"))
                              : TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), "other.db");
    CDBConnection otherConnection;
    otherConnection.UseConnectionString(other);
    ASSERT_TRUE(otherConnection.Connect(false));
    QString error;
    ASSERT_TRUE(CSchema::Create(otherConnection, &error)) << error.toStdString();
    for (const QString& sql : LookupRows())
        ASSERT_TRUE(CSqlExecutor::RunNative(otherConnection, sql, {}, nullptr, nullptr));

    // Prompt hook: records the connection string offered to the user and returns `answer`; an
    // empty answer plays a cancel.
    class CPrompt : public IConnectionPrompt {
    public:
        QString PromptConnectionString(const QString& current) override
        {
            shown << current;
            return answer;
        }
        QStringList shown;
        QString answer;
    } prompt;
    CDBConnection::SetPrompt(&prompt);
    // The time sheet open behind the dialog, as the hub keeps it.
    struct CSheet : QWidget, IHubWindow {
        QWidget* Widget() override { return this; }
        void CloseWindow(int) override { close(); }
    };
    int sheetsMade = 0;
    // Counts how often the hub makes the window, to see it reopened after the database changes.
    RegisterHubWindow(ID_TIMESHEETS, [&sheetsMade](CDummyDlg&) {
        ++sheetsMade;
        return new CSheet;
    });
    CDummyDlg hub(&m_db);
    // The hub opens the window once before the import.
    hub.OnCommand(ID_TIMESHEETS);
    ASSERT_EQ(sheetsMade, 1);
    // The file names the other database, the one the import ends up in.
    const QString file = MakeFile(QStringLiteral("move.txt"),
                                  {DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "moved", 1,
                                            QDate(2026, 3, 2), 540, 600)},
                                  CConnectionString(other).DatabaseName());
    const QString status = Import(
        file,
        [&](CImportTimeSheetsDlg& d) {
            // Cancelled: nothing changes.
            d.OnCommand(CTimeSheetExchangeDlg::kIdChooseDatabase);
            EXPECT_EQ(d.DatabaseName(), CConnectionString(m_connectionString).DatabaseName());
            prompt.answer = other;
            d.OnCommand(CTimeSheetExchangeDlg::kIdChooseDatabase);
            EXPECT_EQ(d.Control<QLineEdit>(CTimeSheetExchangeDlg::kIdDatabase)->text(),
                      CConnectionString(other).DatabaseName());
            // The user is where he was: the time sheet is open again, on the
            // chosen database, and the import goes on.
            EXPECT_EQ(sheetsMade, 2);
            EXPECT_NE(hub.Window(ID_TIMESHEETS), nullptr);
        },
        &hub);
    UnregisterHubWindow(ID_TIMESHEETS);
    CDBConnection::SetPrompt(nullptr);
    // Both prompts started from the first connection string, since the cancel changed nothing.
    EXPECT_EQ(prompt.shown, QStringList({m_connectionString, m_connectionString}));
    // The program stays there: said with the import's report.
    EXPECT_EQ(status,
              QStringLiteral("Finished Import 1 Records added from %1\n3 lines read: 1 imported, "
                             "0 refused, 2 header lines\nKelvane now works on %2, also after a "
                             "restart, until another database is chosen.")
                  .arg(file, CConnectionString(other).DatabaseName()));
    // The test's own database got no row; the other one holds it, and the profile now names it.
    EXPECT_EQ(Count(), 0);
    CQueryResult rows;
    ASSERT_TRUE(CSqlExecutor::RunNative(
        otherConnection, QStringLiteral("SELECT Comment FROM tblTimeSheet"), {}, &rows, nullptr));
    EXPECT_EQ(rows.rows, 1);
    EXPECT_EQ(CProfileStore().value(QStringLiteral("DB/DefDatabaseName")).toString(), other);
    // The other connection is released before the test ends.
    otherConnection.ReleaseConnection(true);
}

TEST_P(ImportTimeSheetsTest, TheOpenTimeSheetShowsWhatWasImported)
{
    // The time-sheet window as the hub sees it.
    struct CSheet : QWidget, IHubWindow {
        QWidget* Widget() override { return this; }
        void CloseWindow(int) override { close(); }
        void RefreshDay(const QDate& day) override { refreshed << day; }
        QList<QDate> refreshed;
    };
    CSheet* sheet = nullptr;
    // The factory keeps a pointer to the window it makes; it is unregistered once the hub has
    // opened the window.
    RegisterHubWindow(ID_TIMESHEETS, [&sheet](CDummyDlg&) { return sheet = new CSheet; });
    CDummyDlg hub(&m_db);
    hub.OnCommand(ID_TIMESHEETS);
    UnregisterHubWindow(ID_TIMESHEETS);
    ASSERT_NE(sheet, nullptr);
    // The displayed day is the day of the imported entry.
    m_db.SetDisplayedDay(QDate(2026, 3, 2));
    const QString file = MakeFile(
        QStringLiteral("shown.txt"),
        {DataLine(kAnn, kApollo, kApolloOrder, kBuild, "2", "x", 1, QDate(2026, 3, 2), 540, 600)});
    Import(file, {}, &hub);
    // One refresh, of that day.
    EXPECT_EQ(sheet->refreshed, QList<QDate>{QDate(2026, 3, 2)});
    // Nothing imported: nothing to show.
    Import(file, {}, &hub);
    // Still one refresh.
    EXPECT_EQ(sheet->refreshed.size(), 1);
}

// Each import test runs once per back end.
KELVANE_INSTANTIATE_BACKENDS(ImportTimeSheetsTest);

// ---- From one back end to the other and back ---------------------------------------------

namespace {

// A database of the back end with the schema and the shared lookups.
QString NewExchangeDatabase(bool server, const QString& name)
{
    // Creates the database with its schema and lookup rows, then releases the connection; callers
    // reconnect through the returned string.
    const QString connectionString =
        server ? TestDatabases::NewPostgresDatabase(name)
               : TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), name + ".db");
    CDBConnection connection;
    connection.UseConnectionString(connectionString);
    EXPECT_TRUE(connection.Connect(false));
    QString error;
    EXPECT_TRUE(CSchema::Create(connection, &error)) << error.toStdString();
    for (const QString& sql : LookupRows())
        EXPECT_TRUE(CSqlExecutor::RunNative(connection, sql, {}, nullptr, nullptr));
    connection.ReleaseConnection(true);
    return connectionString;
}

// One side of the round trip, with its own CDBClass; the destructor releases the connection, and
// copying is deleted so that release happens once.
class CExchangeSide {
public:
    explicit CExchangeSide(const QString& connectionString)
    {
        db.Connection()->UseConnectionString(connectionString);
        EXPECT_TRUE(db.OpenConnection());
        // Both sides get the same booking interval, 15.
        db.StartupInfo().BookingInterval = 15;
    }
    ~CExchangeSide() { db.ReleaseConnection(true, true); }
    CExchangeSide(const CExchangeSide&) = delete;
    CExchangeSide& operator=(const CExchangeSide&) = delete;

    void Export(const QString& file)
    {
        CExportTimeSheetsDlg dlg(db, nullptr);
        RunModal<CExportTimeSheetsDlg>(dlg, [&](CExportTimeSheetsDlg& d) {
            d.SetFileName(file);
            d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor)->setCurrentIndex(0);
            // The whole year, so every row the test inserted is exported.
            d.SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
            d.OnCommand(IDOK);
        });
    }
    // Imports a file of another database, the user agreeing.
    int Import(const QString& file)
    {
        // The files name another database, so the mismatch question is answered yes in advance.
        CRecordingMessages::Current().Answer(kIdYes);
        int imported = -1;
        CImportTimeSheetsDlg dlg(db, nullptr);
        RunModal<CImportTimeSheetsDlg>(dlg, [&](CImportTimeSheetsDlg& d) {
            d.SetFileName(file);
            d.OnCommand(IDOK);
            // -1 when any line was refused, so an assertion on the count also catches refusals.
            imported = d.Refused() == 0 ? d.Imported() : -1;
        });
        return imported;
    }
    QStringList Rows() { return StoredRows(*db.Connection()); }

    CDBClass db;
};

// The rows of a database file written through the time sheet's write.
class RoundTripTest : public ExchangeTest {};

} // namespace

TEST_P(RoundTripTest, FromTheFileToTheServerAndBackTheRowsStayTheSame)
{
    // Runs only in the database-file instance; it makes its own server and file databases.
    if (IsPostgres())
        GTEST_SKIP() << "one run: it uses both back ends";
    // Without a configured server the test is skipped, or fails when the server is required.
    if (!TestDatabases::PostgresConfigured()) {
        if (TestDatabases::PostgresRequired())
            FAIL() << "the test PostgreSQL server is required but not configured";
        GTEST_SKIP() << "no test PostgreSQL server (KELVANE_TEST_PG)";
    }
    // The sample rows plus the two lump sums make the seven rows that each import must take.
    BookSamples(m_db);
    // Another program's lump sum on a booked day: no times, its own hours and cost.
    // And 22 h 33 min as this program stores hours: a single, which the file
    // holds as a double of its own digits.
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, WorkDate, StartTime, "
                        "StopTime, HoursWorked, TaskID, Comment, InvCost, WorkTypeID, TimeID) "
                        "VALUES (1, 5, 7, '2026-03-02 00:00:00', NULL, NULL, 2.5, 9, 'lump sum', "
                        "312.5, 2, 5), (1, 5, 7, '2026-03-04 00:00:00', NULL, NULL, ?, 9, "
                        "'22 h 33 min', 2818.75, 2, 5)"),
         {static_cast<double>(22.55f)});
    // Taken before any transfer; both later databases must end with these rows.
    const QStringList original = StoredRows(m_conn);
    const QString there = File("there.txt");
    CExchangeSide source(m_connectionString);
    source.Export(there);
    EXPECT_TRUE(ReadAll(there).contains(
        QStringLiteral("1,5,7,2.500000,9,lump sum,312.500000,2,5,,,02/03/2026,,,\n")))
        << ReadAll(there).toStdString();
    // The 22.55 stored as a single reaches the file as 22.550000, not as the longer double nearest
    // that single.
    EXPECT_TRUE(ReadAll(there).contains(
        QStringLiteral("1,5,7,22.550000,9,22 h 33 min,2818.750000,2,5,,,04/03/2026,,,\n")))
        << ReadAll(there).toStdString();

    CExchangeSide server(NewExchangeDatabase(true, QStringLiteral("roundtrip")));
    // Seven imported with no refusal: the five samples and the two lump sums.
    ASSERT_EQ(server.Import(there), 7);
    const QString back = File("back.txt");
    // The server's export must match the first file line for line, apart from the database name.
    server.Export(back);
    // The same file but for the database it names.
    EXPECT_EQ(ReadAll(back).section(QLatin1Char('\n'), 1),
              ReadAll(there).section(QLatin1Char('\n'), 1));

    CExchangeSide file(NewExchangeDatabase(false, QStringLiteral("back")));
    ASSERT_EQ(file.Import(back), 7);
    QStringList expected = original;
    expected.replaceInStrings(QStringLiteral("Kick-off, with notes\nand more"),
                              QStringLiteral("Kick-off with notesand more"));
    EXPECT_EQ(server.Rows(), expected);
    // The server and the new file end with the same rows as the start, apart from the comment's
    // comma and line break.
    EXPECT_EQ(file.Rows(), expected);
}

// Instantiated per back end like the others; the server instance skips itself.
KELVANE_INSTANTIATE_BACKENDS(RoundTripTest);
