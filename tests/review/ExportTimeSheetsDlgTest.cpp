/*
 * Drives the time-sheet export dialog through its modal loop and checks what it writes and what it
 * reports. Each test builds a CExportTimeSheetsDlg on the fixture's database. RunModal then hands
 * the open dialog to a callback, which sets fields, presses OK through OnCommand(IDOK) and reads
 * StatusText while the dialog still exists. Written files are compared with golden files once
 * their first line, which names the database, is swapped for a placeholder. The file chooser, the
 * pick list and the progress window's Cancel are answered by hooks and timers, so no user is
 * needed, and the suite runs once per database back end.
 */
#include "review/ExportTimeSheetsDlg.h"

#include "app/PickListDlg.h"
#include "data/ConnectionString.h"
#include "platform/FileChooser.h"
#include "platform/UserAction.h"
#include "tests/review/ExchangeFixture.h"
#include "tests/support/PgRelay.h"
#include "ui/ProgressDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace Exchange;

namespace {

// The period Export uses unless a step sets another; exporting the samples over the whole of it
// writes five records.
const QDate kFirst(2026, 3, 1);
const QDate kLast(2026, 3, 31);

// Reads a golden file from the folder the build passes in KELVANE_REVIEW_GOLDEN.
QString Golden(const QString& name)
{
    return ReadAll(QStringLiteral(KELVANE_REVIEW_GOLDEN) + QLatin1Char('/') + name);
}

// The file with its first line (the database it comes from) as in the golden files.
QString WithoutDatabase(const QString& text)
{
    // Keeps everything from the first line break on, so the result is the placeholder, the newline
    // and the rest; the golden files then hold for whichever database the test runs on.
    return QStringLiteral("@DATABASE@") + text.mid(text.indexOf(QLatin1Char('\n')));
}

// A file chooser hook that records every save request as "title|start" and answers with `answer`;
// an empty answer is how a cancelled chooser is played. The export does not open files, so
// OpenFile just returns an empty name.
class CSaveChooser : public IFileChooserHook {
public:
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString& title, const QString& start, const QString&) override
    {
        asked << title + QLatin1Char('|') + start;
        return answer;
    }
    QStringList asked;
    QString answer;
};

} // namespace

class ExportTimeSheetsTest : public ExchangeTest {
protected:
    using Step = std::function<void(CExportTimeSheetsDlg&)>;

    // Exports with the dialog: everybody's rows of March to `file` unless
    // the step says otherwise; the status line afterwards.
    QString Export(const QString& file, const Step& choose = {})
    {
        QString status;
        CExportTimeSheetsDlg dlg(m_db, nullptr);
        // The status is read inside the callback, while the dialog still exists; index 0 of the
        // person list is the All entry, as the first test shows.
        RunModal<CExportTimeSheetsDlg>(dlg, [&](CExportTimeSheetsDlg& d) {
            d.SetFileName(file);
            d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor)->setCurrentIndex(0);
            d.SetPeriod(kFirst, kLast);
            // The step runs after the defaults are set, so it can override the file, the person or
            // the period before OK is pressed.
            if (choose)
                choose(d);
            d.OnCommand(IDOK);
            status = d.StatusText();
        });
        return status;
    }
};

TEST_P(ExportTimeSheetsTest, TheDialogStartsWithTheDefaultsAndShowsItsControls)
{
    // The default file name is built in the profile's default directory, so pointing that at the
    // test folder makes the expected path known.
    CProfileStore().setValue(QStringLiteral("DB/DefDirectory"), TestEnv::TestDir());
    int usesWhileOpen = 0;
    CExportTimeSheetsDlg dlg(m_db, nullptr);
    RunModal<CExportTimeSheetsDlg>(dlg, [&](CExportTimeSheetsDlg& d) {
        // Counted while the dialog is open and again after it closes: a drop of exactly one shows
        // the dialog takes one use of the connection and gives it back.
        usesWhileOpen = m_db.Connection()->UseCount();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Export TimeSheets"));
        EXPECT_EQ(d.FileName(), QDir(TestEnv::TestDir()).filePath("TimeSheetExp.txt"));
        EXPECT_EQ(d.Control<QLineEdit>(CTimeSheetExchangeDlg::kIdDatabase)->text(),
                  CConnectionString(m_connectionString).DatabaseName());
        auto* who = d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor);
        ASSERT_EQ(who->count(), 3);
        EXPECT_EQ(who->itemText(0), QStringLiteral("All"));
        // The current entry is a person, not the first entry (All), so Export has to pick index 0
        // itself.
        EXPECT_EQ(who->currentText(), QStringLiteral("Ann Lee"));
        EXPECT_EQ(d.Control<QLabel>(CExportTimeSheetsDlg::kIdProject)->text(),
                  QStringLiteral("All"));
        EXPECT_EQ(d.StatusText(), QStringLiteral("Report"));
        for (int id :
             {int(CTimeSheetExchangeDlg::kIdChooseFile),
              int(CTimeSheetExchangeDlg::kIdChooseDatabase),
              int(CExportTimeSheetsDlg::kIdChooseProject), int(CExportTimeSheetsDlg::kIdBegin),
              int(CExportTimeSheetsDlg::kIdEnd), 1, 2})
            EXPECT_NE(d.Control<QWidget>(id), nullptr) << id;
        // The picture is taken with the fixed period, so its date fields show kFirst and kLast.
        d.SetPeriod(kFirst, kLast);
        Picture(d, QStringLiteral("export-timesheets.png"));
    });
    // The dialog held a use of the connection while it was open.
    EXPECT_EQ(m_db.Connection()->UseCount(), usesWhileOpen - 1);
}

TEST_P(ExportTimeSheetsTest, EveryRowOfThePeriodIsWrittenAsTheGoldenFileHasIt)
{
    BookSamples(m_db);
    const QString file = File("TimeSheetExp.txt");
    ASSERT_FALSE(QFile::exists(file));
    // The file is made when it is missing.
    EXPECT_EQ(Export(file), QStringLiteral("Finished Export 5 Records written to %1").arg(file));
    const QString text = ReadAll(file);
    // The first line holds only the database name taken from the connection string, not the whole
    // string.
    EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0),
              CConnectionString(m_connectionString).DatabaseName());
    EXPECT_EQ(WithoutDatabase(text), Golden(QStringLiteral("export-march.txt")));
    // Never a password on the first line.
    EXPECT_FALSE(text.section(QLatin1Char('\n'), 0, 0).contains(QLatin1String("Password")));

    // A longer file of the same name is replaced, not overwritten in part.
    ASSERT_TRUE(WriteAll(file, QByteArray(4000, 'x')));
    // A one-day period leaves a single record, far shorter than the 4000 bytes of x's; any bytes
    // left over from the old file would add lines.
    Export(file,
           [](CExportTimeSheetsDlg& d) { d.SetPeriod(QDate(2026, 3, 3), QDate(2026, 3, 3)); });
    const QStringList lines = ReadAll(file).split(QLatin1Char('\n'));
    // Four pieces: the database line, the header, the one record and the empty piece after the
    // final newline.
    ASSERT_EQ(lines.size(), 4);
    // The record starts with employee, project, order, hours, task, comment, cost, work type and
    // TimeID, the field order the import reads.
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("1,5,7,2.000000,9,Late,300.000000,3,1,")));
    EXPECT_TRUE(lines[3].isEmpty());
}

TEST_P(ExportTimeSheetsTest, TheChoicesNarrowTheRows)
{
    BookSamples(m_db);
    const QString file = File("narrow.txt");
    EXPECT_EQ(Export(file,
                     [](CExportTimeSheetsDlg& d) {
                         // Index 2 selects one person, whose two rows are the only ones written;
                         // each of them starts with employee 2, project 6 and order 8.
                         d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor)->setCurrentIndex(2);
                     }),
              QStringLiteral("Finished Export 2 Records written to %1").arg(file));
    // Matching with a leading newline counts only the starts of record lines.
    EXPECT_EQ(ReadAll(file).count(QStringLiteral("\n2,6,8,")), 2);

    // The project from the pick list, answered like the user would.
    Export(file, [](CExportTimeSheetsDlg& d) {
        // CScriptedModals answers the next modal dialog with the queued function and records its
        // class name in `seen`.
        CScriptedModals pick;
        pick.Then([](CDialogBase& dialog) {
            auto* list = dialog.Control<QListWidget>(1028);
            const auto rows = list->findItems(QStringLiteral("Apollo"), Qt::MatchExactly);
            // value(0) gives nullptr when nothing matches, which leaves no row selected.
            list->setCurrentItem(rows.value(0));
            dialog.OnCommand(IDOK);
            // The pick list's end code becomes the result of its modal run, as if the user had
            // pressed OK.
            return dialog.EndCode();
        });
        d.OnCommand(CExportTimeSheetsDlg::kIdChooseProject);
        EXPECT_EQ(pick.seen, QStringList{QStringLiteral("CPickListDlg")});
        EXPECT_EQ(d.Control<QLabel>(CExportTimeSheetsDlg::kIdProject)->text(),
                  QStringLiteral("Apollo"));
        d.SetPeriod(QDate(2026, 3, 2), QDate(2026, 3, 2));
    });
    const QString text = ReadAll(file);
    // The project on that one day has two rows, so there are four line ends: database, header and
    // two records.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 4) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\n1,5,7,")), 2);
}

TEST_P(ExportTimeSheetsTest, AProjectThatIsGoneStopsTheExport)
{
    BookSamples(m_db);
    const QString file = File("gone.txt");
    const QString status = Export(file, [](CExportTimeSheetsDlg& d) {
        // A project that no row has; UpdateData(false) pushes the member into the dialog's
        // controls, so OK reads it from the project label.
        d.SetProject(QStringLiteral("Zephyr"));
        d.UpdateData(false);
    });
    EXPECT_EQ(status, QStringLiteral("Project Zephyr was not found in the database. Export ended"));
    // The project is checked before the file is opened, so no file is created.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_P(ExportTimeSheetsTest, MissingInputsAndUnwritableFilesAreToldInTheStatus)
{
    BookSamples(m_db);
    // Each case changes one input from Export's valid defaults, so each status names that input
    // alone.
    EXPECT_EQ(Export(QString()), QStringLiteral("No filename specified - try again"));
    EXPECT_EQ(Export(File("x.txt"),
                     [](CExportTimeSheetsDlg& d) {
                         // Index -1 leaves the person list with no selection.
                         d.Control<QComboBox>(CExportTimeSheetsDlg::kIdWhoFor)->setCurrentIndex(-1);
                     }),
              QStringLiteral("No person name specified - try again"));
    EXPECT_EQ(Export(File("x.txt"),
                     [](CExportTimeSheetsDlg& d) {
                         d.SetProject(QString());
                         d.UpdateData(false);
                     }),
              QStringLiteral("No Project specified - try again"));
    // Start and end are swapped; the message shows both dates as day/month/year.
    EXPECT_EQ(Export(File("x.txt"), [](CExportTimeSheetsDlg& d) { d.SetPeriod(kLast, kFirst); }),
              QStringLiteral("The begin date 31/03/2026 is after the end date 01/03/2026 - try "
                             "again"));
    const QString nowhere = File("no/such/folder/x.txt");
    // The missing folders are not created: opening the file fails and the status names its path.
    EXPECT_EQ(Export(nowhere), QStringLiteral("Unable to open file %1").arg(nowhere));
    // None of the refused exports created the target, so every check runs before a file is opened.
    EXPECT_FALSE(QFile::exists(File("x.txt")));
}

TEST_P(ExportTimeSheetsTest, TheFileButtonAsksWhereToWrite)
{
    CSaveChooser chooser;
    // The hook is global; it is removed after the dialog so later tests do not see it.
    SetFileChooserHook(&chooser);
    chooser.answer = File("chosen.txt");
    CExportTimeSheetsDlg dlg(m_db, nullptr);
    RunModal<CExportTimeSheetsDlg>(dlg, [&](CExportTimeSheetsDlg& d) {
        d.SetFileName(File("first.txt"));
        // The chooser is given the current file name as its starting point.
        d.OnCommand(CTimeSheetExchangeDlg::kIdChooseFile);
        EXPECT_EQ(d.FileName(), File("chosen.txt"));
        EXPECT_EQ(d.Control<QLineEdit>(CTimeSheetExchangeDlg::kIdFile)->text(), File("chosen.txt"));
        chooser.answer.clear(); // cancelled: the name stays
        d.OnCommand(CTimeSheetExchangeDlg::kIdChooseFile);
        EXPECT_EQ(d.FileName(), File("chosen.txt"));
    });
    SetFileChooserHook(nullptr);
    // Two requests, the second starting from the name the first one chose.
    EXPECT_EQ(chooser.asked, QStringList({"Select a file...|" + File("first.txt"),
                                          "Select a file...|" + File("chosen.txt")}));
}

TEST_P(ExportTimeSheetsTest, CancelInTheProgressWindowWritesNoFile)
{
    // A recursive common table expression makes 3000 rows on both back ends, enough for the
    // progress window to report part of the way.
    Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                        "3000) INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, WorkDate, "
                        "StartTime, StopTime, HoursWorked, TaskID, Comment, TimeID) SELECT 1, 5, "
                        "7, '2026-03-02 00:00:00', '2026-03-02 09:00:00', '2026-03-02 "
                        "10:00:00', 1, 9, 'bulk', i FROM n"));
    const QString file = File("cancelled.txt");
    // The timing is a static setting: it is zeroed for this test and set back to 400 and 50 after
    // it, since it outlives the test.
    CProgressDlg::SetTiming(0, 0);
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w);
                progress && progress->isVisible() && progress->value() > 0)
                if (auto* cancel = progress->findChild<QPushButton*>())
                    cancel->click();
    });
    // An interval of zero fires each time the event loop has no pending events, including the loop
    // the progress window runs; Cancel is pressed only once some progress has been reported.
    watcher.start(0);
    const QString status = Export(file);
    watcher.stop();
    CProgressDlg::SetTiming(400, 50);
    EXPECT_EQ(status, QStringLiteral("Export cancelled - %1 was not written").arg(file));
    EXPECT_FALSE(QFile::exists(file));
    // After a cancel, a second export to the same name completes with all 3000 rows.
    EXPECT_EQ(Export(file), QStringLiteral("Finished Export 3000 Records written to %1").arg(file));
}

// The server ends the session after 1,000 of 3,000 rows were read: the
// export is not called finished, the file is left as it was, and the user
// is told how far the reading came; the next export, connected again, is whole.
TEST_P(ExportTimeSheetsTest, RowsThatBreakOffAreToldAndNoFileIsCalledFinished)
{
    // Only a server session can be ended part way; the relay works on the PostgreSQL connection.
    if (!IsPostgres())
        GTEST_SKIP() << "a database file is read whole or not at all: no session ends under it";
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, WorkDate, StartTime, "
                        "StopTime, HoursWorked, TaskID, Comment, TimeID) SELECT 1, 5, 7, "
                        "'2026-03-02 00:00:00', '2026-03-02 09:00:00', '2026-03-02 10:00:00', 1, "
                        "9, 'bulk', i FROM generate_series(1, 3000) AS i"));
    const QString file = File("cut.txt");
    // Earlier content that the failed export must leave unchanged.
    ASSERT_TRUE(WriteAll(file, "an earlier export\n"));
    CPgRelay relay(m_connectionString);
    // Carry routes the fixture's connection through the relay, which can end the session after a
    // set number of rows.
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    // The statement of the rows, ordered by their TimeID (the count is not).
    relay.CutAfterRows(QStringLiteral("TimeID"), 1000);
    CRecordingMessages::Current().Clear();
    const QString status = Export(file);
    // Exactly one cut: the statement reading the rows was interrupted once.
    EXPECT_EQ(relay.Cuts(), 1);
    const QString said = QStringLiteral("The export did not finish: the reading of the rows broke "
                                        "off after 1000 of 3000 Records. %1 was not written.")
                             .arg(file);
    // The status starts with the summary and a line break; more text follows on the next line.
    EXPECT_TRUE(status.startsWith(said + QLatin1Char('\n'))) << status.toStdString();
    const QStringList told = CRecordingMessages::Current().Texts();
    // One message text for the whole failure, not one per row.
    ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
    EXPECT_TRUE(told.first().startsWith(said + QLatin1Char('\n'))) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("connection to the database")))
        << told.first().toStdString();
    EXPECT_EQ(ReadAll(file), QStringLiteral("an earlier export\n"));
    // No file whose name starts with "cut.txt." is left beside the target.
    EXPECT_TRUE(QDir(TestEnv::TestDir()).entryList({QStringLiteral("cut.txt.*")}).isEmpty());

    UserAction::Next();
    // 3002 line ends: the database line, the header and 3000 records.
    EXPECT_EQ(Export(file), QStringLiteral("Finished Export 3000 Records written to %1").arg(file));
    EXPECT_EQ(ReadAll(file).count(QLatin1Char('\n')), 3002);
}

TEST_P(ExportTimeSheetsTest, TheLastDayGivesItsRowsWhateverTimeTheirWorkDateCarries)
{
    // This row's WorkDate carries midday, not midnight; comparing the period's end as that day's
    // midnight would leave the row out.
    BookSamples(m_db);
    // Written by the administration program: its day at noon.
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, WorkDate, StartTime, "
                        "StopTime, HoursWorked, TaskID, Comment, TimeID) VALUES (1, 5, 7, "
                        "'2026-03-03 12:00:00', '2026-03-03 08:00:00', '2026-03-03 09:00:00', 1, "
                        "9, 'From Vek', 2)"));
    const QString file = File("noon.txt");
    // The two days hold four sample rows, and the midday row makes five.
    EXPECT_EQ(
        Export(file,
               [](CExportTimeSheetsDlg& d) { d.SetPeriod(QDate(2026, 3, 2), QDate(2026, 3, 3)); }),
        QStringLiteral("Finished Export 5 Records written to %1").arg(file));
    EXPECT_TRUE(ReadAll(file).contains(QStringLiteral(",From Vek,")));
}

// Runs every test of the suite once per back end.
KELVANE_INSTANTIATE_BACKENDS(ExportTimeSheetsTest);
