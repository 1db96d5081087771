/*
 * Drives the options sheet and its pages on a SQLite database file made afresh for each test: what
 * OK, Apply, Cancel and the close box store in the profile store, the rules each page enforces on
 * its fields, and how the database page switches the program to another database. SetUp builds
 * first.db with Ann, makes it the default database and registers factories, so the hub's time
 * sheet, auto timer and review commands open CFakeWindow objects that log apply and close calls
 * into m_log. Tests build the sheet with Sheet, show pages with Open and read results with Stored.
 */
#include "app/PropsDef.h"
#include "app/DBSelectDlg.h"
#include "app/DummyDlg.h"
#include "app/Profile.h"
#include "app/PropGeneralDlg.h"
#include "app/PropPreviewDlg.h"
#include "app/PropsAutoLogging.h"
#include "app/PropsContacts.h"
#include "app/PropsKeyCmdsDlg.h"
#include "app/PropsSearch.h"
#include "app/PropsStartUp.h"
#include "app/PropsTimeSheet.h"
#include "data/ConnectionString.h"
#include "data/DBClass.h"
#include "data/Schema.h"
#include "platform/ProfileStore.h"
#include "tests/support/DesktopLocale.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "ui/CharacterLimit.h"
#include "ui/ResourceIds.h"
#include "ui/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

namespace {

// A top-level window of the hub that records what it is asked.
class CFakeWindow : public QWidget, public IHubWindow {
public:
    // Logs 'close N' and 'apply N' with its command, so tests can tell which window the sheet
    // reached; tests set timing to make the window report that it is timing.
    CFakeWindow(QStringList* log, int command)
        : m_log(log)
        , m_command(command)
    {}
    QWidget* Widget() override { return this; }
    void CloseWindow(int) override
    {
        *m_log << QStringLiteral("close %1").arg(m_command);
        close();
    }
    bool IsTiming() const override { return timing; }
    void ApplySettings() override { *m_log << QStringLiteral("apply %1").arg(m_command); }

    bool timing = false;

private:
    QStringList* m_log;
    int m_command;
};

// The user's choice in a combo box (activated is what the user raises).
void Choose(QComboBox* combo, int index)
{
    // setCurrentIndex does not emit activated, which the pages treat as the user's choice, so the
    // signal is raised by hand.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void Choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    // A failed ASSERT returns only from this helper, so the caller carries on after the failure.
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(combo, index);
}

QVariant Stored(const QString& key)
{
    // Invalid when the key was never written, which tests use to prove that nothing was stored.
    return CProfileStore().value(key);
}

void Store(const QString& key, const QVariant& value)
{
    CProfileStore profile;
    // Synced at once, so the sheet's own store objects read the value.
    profile.setValue(key, value);
    profile.sync();
}

// A Kelvane database file with one employee and two projects.
QString MakeDatabase(const QString& file, const QString& employee)
{
    // Creates a new SQLite file in the test directory, with the schema, one employee (id 1 in a
    // fresh file) and projects Alpha and Beta.
    const QString cs = TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), file);
    CDBConnection conn;
    conn.UseConnectionString(cs);
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(conn.Connect(false));
    QString error;
    EXPECT_TRUE(CSchema::Create(conn, &error)) << error.toStdString();
    CSqlExecutor::RunNative(conn,
                            QStringLiteral("INSERT INTO tblFinEmployee (EmpFullName, DeptID, "
                                           "IsCurrent) VALUES (?, 1, 1)"),
                            {employee}, nullptr, nullptr);
    CSqlExecutor::RunNative(conn,
                            QStringLiteral("INSERT INTO tblProject (ProjName, UseTeamCheck) "
                                           "VALUES ('Alpha', 0), ('Beta', 0)"),
                            {}, nullptr, nullptr);
    conn.ReleaseConnection(true);
    return cs;
}

// Answers the database page's Select with a string.
class CFixedPrompt : public IConnectionPrompt {
public:
    // For its lifetime, the database page's Select gets m_answer without a dialog; the destructor
    // removes the prompt again.
    explicit CFixedPrompt(QString answer)
        : m_answer(std::move(answer))
    {
        CDBConnection::SetPrompt(this);
    }
    ~CFixedPrompt() override { CDBConnection::SetPrompt(nullptr); }
    QString PromptConnectionString(const QString&) override { return m_answer; }

private:
    QString m_answer;
};

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_first = MakeDatabase(QStringLiteral("first.db"), QStringLiteral("Ann"));
        CProfile::SetDefDatabaseName(m_first);
        CProfile::SetDefUserName(QStringLiteral("Ann"));
        // Connecting once proves first.db opens; after the release, m_db stays configured for the
        // sheet and the hub.
        ASSERT_TRUE(m_db.Connect());
        m_db.ReleaseConnection(true, false);
        for (int command : {ID_TIMESHEETS, ID_AUTO_TIMER, ID_REVIEW})
            RegisterHubWindow(command, [this, command](CDummyDlg&) {
                auto* window = new CFakeWindow(&m_log, command);
                m_windows[command] = window;
                return window;
            });
        m_hub = std::make_unique<CDummyDlg>(&m_db);
    }
    void TearDown() override
    {
        m_hub.reset();
        for (int command : {ID_TIMESHEETS, ID_AUTO_TIMER, ID_REVIEW})
            UnregisterHubWindow(command);
    }

    // A modeless sheet: OK and Cancel set EndCode and hide it, so tests drive the pages directly
    // instead of through DoModal.
    std::unique_ptr<CPropsDef> Sheet()
    {
        auto sheet = std::make_unique<CPropsDef>(&m_db, m_hub.get());
        sheet->Create();
        return sheet;
    }
    // Shows a page of the sheet (opening it).
    template <typename Page>
    Page* Open(CPropsDef& sheet, Page* page)
    {
        // SetActivePage can refuse, for example while the current page holds an invalid value; the
        // page is returned either way.
        EXPECT_TRUE(sheet.SetActivePage(page));
        return page;
    }
    const CRecordingMessages& Messages() const { return CRecordingMessages::Current(); }

    CDBClass m_db;
    QString m_first;
    QStringList m_log;
    QHash<int, QPointer<CFakeWindow>> m_windows;
    std::unique_ptr<CDummyDlg> m_hub;
};

} // namespace

// ---- The sheet: OK, Apply, Cancel ---------------------------------------------------------

TEST_F(OptionsTest, OkFromTheHubStoresThePagesRefreshesTheTimeSheetAndRebuildsTheKeys)
{
    // Written before the sheet loads, so the test can check that OK carries these values over
    // unchanged.
    Store(QStringLiteral("Admin/Server"), QStringLiteral("chat.example"));
    Store(QStringLiteral("Admin/CurDay"), 17);
    // Opens the fake time sheet, so OK has a window to apply the new settings to.
    m_hub->OnCommand(ID_TIMESHEETS);
    CScriptedModals modals;
    // The step runs inside the modal sheet opened by the hub, so these hub commands arrive while
    // the sheet is up.
    modals.Then([this](CDialogBase& dialog) {
        auto& sheet = dynamic_cast<CPropsDef&>(dialog);
        // A second Properties, or closing the program, waits for this one.
        m_hub->OnCommand(ID_PROPERTIES);
        m_hub->OnCommand(ID_CLOSE_APP);
        EXPECT_EQ(Messages().Last(),
                  QStringLiteral("Close Property Dialog before closing Application"));

        auto* timeSheet = Open(sheet, sheet.TimeSheetPage());
        // Scroll speed index 0 is expected to be stored as 21, and grab width index 1 as 2.
        Choose(timeSheet->Control<QComboBox>(IDC_SCROLL_SPEED), 0);
        Choose(timeSheet->Control<QComboBox>(IDC_GRAB_WIDTH), 1);
        timeSheet->Control<QLineEdit>(IDC_DEF_WIDTH)->setText(QStringLiteral("700"));
        auto* keys = Open(sheet, sheet.KeyCommandsPage());
        auto* tsKey = keys->Control<QLineEdit>(IDC_TS_KEY);
        // One character, whole: a pasted emoji is kept, never half of it.
        EXPECT_EQ(CharacterLimit(tsKey), 1);
        tsKey->setText(QStringLiteral("😀x"));
        EXPECT_EQ(tsKey->text(), QStringLiteral("😀"));
        tsKey->setText(QStringLiteral("x"));
        // setText does not emit textEdited, which the page listens to as a user edit, so it is
        // raised by hand.
        emit tsKey->textEdited(tsKey->text());
        // CNTL on the resize-top-up modifier is expected to be stored as 2.
        Choose(keys->Control<QComboBox>(IDC_RESIZE_TOP_UP_MOD), QStringLiteral("CNTL"));
        sheet.OnCommand(IDOK);
        return sheet.EndCode();
    });
    m_hub->OnCommand(ID_PROPERTIES);
    // Only one sheet was answered, so the second Properties opened none.
    EXPECT_EQ(modals.seen, QStringList{QStringLiteral("CPropsDef")});

    EXPECT_EQ(Stored(QStringLiteral("Admin/ScrlSpd")).toInt(), 21);
    EXPECT_EQ(Stored(QStringLiteral("Admin/GrabWidth")).toInt(), 2);
    EXPECT_EQ(Stored(QStringLiteral("Admin/DefWidthVal")).toInt(), 700);
    EXPECT_EQ(Stored(QStringLiteral("Keys/TSKey")).toString(), QStringLiteral("x"));
    EXPECT_EQ(Stored(QStringLiteral("Keys/sysRsTUp")).toInt(), 2);
    // Pages never opened store what was loaded; values no page shows are carried.
    EXPECT_EQ(Stored(QStringLiteral("Admin/OpenDlg")).toInt(), 1);
    EXPECT_EQ(Stored(QStringLiteral("Admin/Server")).toString(), QStringLiteral("chat.example"));
    EXPECT_EQ(Stored(QStringLiteral("Admin/TimeRep")).toInt(), 1);
    // The day the time sheet keeps is not the sheet's to write.
    EXPECT_EQ(Stored(QStringLiteral("Admin/CurDay")).toInt(), 17);
    EXPECT_FALSE(Stored(QStringLiteral("Admin/CurYear")).isValid());

    // OK applied the settings to the open time sheet window.
    EXPECT_TRUE(m_log.contains(QStringLiteral("apply %1").arg(ID_TIMESHEETS)));
    int index = -1;
    // The hub's keys were rebuilt: X is found, and T no longer is.
    EXPECT_TRUE(m_hub->FindKeyCommand('X', index, false, false, false, false));
    EXPECT_FALSE(m_hub->FindKeyCommand('T', index, false, false, false, false));
}

TEST_F(OptionsTest, CancelAndTheCloseBoxStoreNothing)
{
    // Both exits run with edits on two pages and Apply enabled.
    for (bool closeBox : {false, true}) {
        auto sheet = Sheet();
        auto* review = Open(*sheet, sheet->ReviewPage());
        Choose(review->Control<QComboBox>(IDC_REVIEW_LENGTH), 2);
        auto* general = Open(*sheet, sheet->GeneralPage());
        general->Control<QCheckBox>(IDC_USE_CONTACTS)->click();
        EXPECT_TRUE(sheet->IsApplyEnabled());
        if (closeBox)
            sheet->close();
        else
            sheet->OnCommand(IDCANCEL);
        EXPECT_EQ(sheet->EndCode(), IDCANCEL);
        EXPECT_FALSE(sheet->isVisible());
    }
    // The DB group, written in SetUp, is present, while no Admin or Keys values were written.
    EXPECT_TRUE(CProfileStore().childGroups().contains(QStringLiteral("DB")));
    EXPECT_FALSE(CProfileStore().childGroups().contains(QStringLiteral("Admin")));
    EXPECT_FALSE(CProfileStore().childGroups().contains(QStringLiteral("Keys")));
    EXPECT_FALSE(m_log.contains(QStringLiteral("apply %1").arg(ID_TIMESHEETS)));
}

TEST_F(OptionsTest, ApplyStoresAndASecondApplyRunsNoPageApply)
{
    auto sheet = Sheet();
    auto* review = Open(*sheet, sheet->ReviewPage());
    auto* search = Open(*sheet, sheet->SearchPage());
    Choose(review->Control<QComboBox>(IDC_REVIEW_POSITION), 1);
    ASSERT_TRUE(sheet->IsApplyEnabled());
    // Clicks the real Apply button so that the sheet's own wiring is used.
    sheet->Control<QPushButton>(ID_APPLY_NOW)->click();
    EXPECT_EQ(Stored(QStringLiteral("Admin/ReviewTimeRelative")).toInt(), 1);
    EXPECT_EQ(review->ApplyCount(), 1);
    // Opened but unchanged: no apply of its own.
    EXPECT_EQ(search->ApplyCount(), 0);
    // Apply disables itself, so the second Apply below finds no changed page.
    EXPECT_FALSE(sheet->IsApplyEnabled());

    EXPECT_TRUE(sheet->OnApplyNow());
    EXPECT_EQ(review->ApplyCount(), 1);

    // An edit after Apply is dropped by Cancel; the applied value stays.
    Choose(review->Control<QComboBox>(IDC_REVIEW_POSITION), 0);
    sheet->OnCommand(IDCANCEL);
    EXPECT_EQ(Stored(QStringLiteral("Admin/ReviewTimeRelative")).toInt(), 1);
}

// ---- Page rules and limits ---------------------------------------------------------------

TEST_F(OptionsTest, StartUpCorrectsStartsBeyondTheIncrement)
{
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->StartUpPage());
    auto* start = page->Control<QComboBox>(IDC_START_AT);
    auto* increment = page->Control<QComboBox>(IDC_INCREMENT);
    // With the default 30-minute increment the start list has 15 entries and shows 8.
    EXPECT_EQ(increment->currentText(), QStringLiteral("30 Mins"));
    EXPECT_EQ(start->count(), 15);
    EXPECT_EQ(start->currentText(), QStringLiteral("8"));

    // Both checks on: told, and the start becomes the last allowed.
    Choose(increment, QStringLiteral("1 Hour"));
    EXPECT_EQ(Messages().Last(),
              QStringLiteral("For 1 hour increments the start time must be 4 or less"));
    // 8 is past the last start the 1-hour list allows, so it becomes 4 and the list shrinks to
    // five entries.
    EXPECT_EQ(page->StartTime(), 4);
    EXPECT_EQ(start->count(), 5);

    Choose(increment, QStringLiteral("15 Mins"));
    // Index 18 is only available with 15-minute steps; going back to 30 minutes brings it down to
    // 14.
    Choose(start, 18);
    Choose(increment, QStringLiteral("30 Mins"));
    EXPECT_EQ(Messages().Last(),
              QStringLiteral("For 30 minute increments the start time must be 14 or less"));
    EXPECT_EQ(page->StartTime(), 14);

    // With "Start Time" off the list still bounds the start, without a word.
    const int told = Messages().Count();
    // Unticking Start Time disables the start list; the clamp below still happens, but without a
    // message.
    page->Control<QCheckBox>(IDC_SET_START_TIME)->click();
    EXPECT_FALSE(start->isEnabled());
    Choose(increment, QStringLiteral("1 Hour"));
    EXPECT_EQ(Messages().Count(), told);
    EXPECT_EQ(page->StartTime(), 4);

    // The day checks are a pair.
    page->Control<QCheckBox>(IDC_SAME_DAY)->click();
    EXPECT_FALSE(page->Control<QCheckBox>(IDC_CURRENT_DAY)->isChecked());
    // After the second click Same Day is ticked and Current Day is not, which OK stores as 1 and
    // 0.
    page->Control<QCheckBox>(IDC_SAME_DAY)->click();
    EXPECT_TRUE(page->Control<QCheckBox>(IDC_SAME_DAY)->isChecked());
    sheet->OnCommand(IDOK);
    // IncrTime is stored in minutes: 60 for '1 Hour'.
    EXPECT_EQ(Stored(QStringLiteral("Admin/IncrTime")).toInt(), 60);
    EXPECT_EQ(Stored(QStringLiteral("Admin/StartTime")).toInt(), 4);
    EXPECT_EQ(Stored(QStringLiteral("Admin/OpenCurDay")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("Admin/OpenSDay")).toInt(), 1);
}

TEST_F(OptionsTest, IncrementsFollowTheBookingInterval)
{
    // GetIncrementStep maps a list index and a booking interval to minutes: index 0 gives 60 and
    // index 2 gives 15 at a 15-minute interval, and at a 6-minute interval index 1 gives 12 and
    // index 7 gives 30. GetIncrementRatio maps indexes 0 to 2 back.
    EXPECT_EQ(CPropsStartUp::GetIncrementStep(0, 15), 60);
    EXPECT_EQ(CPropsStartUp::GetIncrementStep(2, 15), 15);
    EXPECT_EQ(CPropsStartUp::GetIncrementStep(1, 6), 12);
    EXPECT_EQ(CPropsStartUp::GetIncrementStep(7, 6), 30);
    for (int interval : {6, 15})
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(CPropsStartUp::GetIncrementRatio(
                          CPropsStartUp::GetIncrementStep(index, interval), interval),
                      index);

    Store(QStringLiteral("Admin/IncrTime"), 12);
    // Changed on m_db before the sheet is built, so the page reads the 6-minute interval.
    m_db.StartupInfo().BookingInterval = 6;
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->StartUpPage());
    auto* increment = page->Control<QComboBox>(IDC_INCREMENT);
    EXPECT_EQ(increment->itemText(0), QStringLiteral("30 Mins"));
    EXPECT_EQ(increment->currentText(), QStringLiteral("12 Mins"));
    // A stored 12 minutes with a 6-minute interval selects '12 Mins', and the start list then has
    // 20 entries.
    EXPECT_EQ(page->Control<QComboBox>(IDC_START_AT)->count(), 20);
}

TEST_F(OptionsTest, TimeSheetSizesAreCheckedAndDefaultsRestored)
{
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->TimeSheetPage());
    auto* height = page->Control<QLineEdit>(IDC_DEF_HEIGHT);
    height->setText(QStringLiteral("tall"));
    sheet->OnCommand(IDOK);
    EXPECT_EQ(Messages().Last(), QStringLiteral("Please enter an integer between 1 and 9999."));
    // The sheet stays, on the page, and nothing was stored.
    EXPECT_EQ(sheet->EndCode(), 0);
    EXPECT_EQ(sheet->ActivePage(), page);
    EXPECT_FALSE(Stored(QStringLiteral("Admin/DefHeightVal")).isValid());
    // Nor may the page be left.
    sheet->Tabs()->setCurrentWidget(sheet->ReviewPage());
    EXPECT_EQ(sheet->ActivePage(), page);

    // An exponent is no integer, whatever it comes to.
    const int told = Messages().Count();
    height->setText(QStringLiteral("1e3"));
    sheet->OnCommand(IDOK);
    EXPECT_EQ(Messages().Count(), told + 1);
    EXPECT_EQ(Messages().Last(), QStringLiteral("Please enter an integer between 1 and 9999."));
    EXPECT_EQ(sheet->EndCode(), 0);
    EXPECT_FALSE(Stored(QStringLiteral("Admin/DefHeightVal")).isValid());

    page->Control<QLineEdit>(IDC_MIN_WIDTH)->setText(QStringLiteral("12"));
    // The defaults button has no resource id, so it is found by its object name; it also resets
    // the 12 typed above.
    page->findChild<QPushButton*>(QStringLiteral("setDefaultValues"))->click();
    EXPECT_EQ(height->text(), QStringLiteral("444"));
    EXPECT_EQ(page->Control<QLineEdit>(IDC_DEF_WIDTH)->text(), QStringLiteral("568"));
    EXPECT_EQ(page->Control<QLineEdit>(IDC_MIN_HEIGHT)->text(), QStringLiteral("444"));
    EXPECT_EQ(page->Control<QLineEdit>(IDC_MIN_WIDTH)->text(), QStringLiteral("225"));

    // The generated comment is chosen only while the save dialog does not ask.
    auto* comment = page->Control<QComboBox>(IDC_AUTO_COMMENT);
    EXPECT_FALSE(comment->isEnabled());
    // The box starts ticked: this click unticks it, which is stored as 0, and enables the comment
    // choice.
    page->Control<QCheckBox>(IDC_AUTO_SHOW_SAVE)->click();
    EXPECT_TRUE(comment->isEnabled());
    Choose(comment, QStringLiteral("Random"));
    page->Control<QRadioButton>(IDC_SAME_COMMENT)->click();
    sheet->OnCommand(IDOK);
    EXPECT_EQ(sheet->EndCode(), IDOK);
    EXPECT_EQ(Stored(QStringLiteral("Admin/MinWidthVal")).toInt(), 225);
    // 'Random' is stored as 2, and the Same Comment radio as BlankComment 0.
    EXPECT_EQ(Stored(QStringLiteral("Admin/CommentTypeSel")).toInt(), 2);
    EXPECT_EQ(Stored(QStringLiteral("Admin/AutoShowSave")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("Admin/BlankComment")).toInt(), 0);
}

TEST_F(OptionsTest, TheKeyPageTakesOnlyKeysThatTypeTheirCharacter)
{
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->KeyCommandsPage());
    auto* remove = page->Control<QLineEdit>(IDC_REMOVE_HIGHLIGHT_KEY);
    // The refusal names '(' and the command whose key it is.
    remove->setText(QStringLiteral("(x"));
    sheet->OnCommand(IDOK);
    EXPECT_EQ(Messages().Last(),
              QStringLiteral("\"(\" cannot be the key of \"Remove highlight\": no key of its own "
                             "types it. Choose a letter, a digit, a punctuation mark typed "
                             "without Shift or the space bar."));
    EXPECT_EQ(sheet->EndCode(), 0);
    EXPECT_FALSE(Stored(QStringLiteral("Keys/RemHKey")).isValid());

    // 'esc' is accepted and stored as typed, so the next refusal comes from the timesheet key.
    remove->setText(QStringLiteral("esc"));
    page->Control<QLineEdit>(IDC_TS_KEY)->setText(QString::fromUtf8("é"));
    sheet->OnCommand(IDOK);
    EXPECT_TRUE(Messages().Last().startsWith(
        QString::fromUtf8("\"é\" cannot be the key of \"Create timesheet entry\"")));
    EXPECT_EQ(sheet->EndCode(), 0);

    // The space bar types a blank.
    page->Control<QLineEdit>(IDC_TS_KEY)->setText(QStringLiteral(" "));
    page->Control<QLineEdit>(IDC_INSERTION_KEY)->setText(QStringLiteral("."));
    sheet->OnCommand(IDOK);
    EXPECT_EQ(sheet->EndCode(), IDOK);
    EXPECT_EQ(Stored(QStringLiteral("Keys/TSKey")).toString(), QStringLiteral(" "));
    EXPECT_EQ(Stored(QStringLiteral("Keys/IKey")).toString(), QStringLiteral("."));
    EXPECT_EQ(Stored(QStringLiteral("Keys/RemHKey")).toString(), QStringLiteral("esc"));
}

TEST_F(OptionsTest, AutoTimerStopMinuteMeansWhatTheAutoTimerReads)
{
    // Even with a 6-minute interval the choice is a quarter hour.
    m_db.StartupInfo().BookingInterval = 6;
    // The page accepts 0 to 5, so this stored 7 is out of range.
    Store(QStringLiteral("Admin/AutoLogAdvBook"), 7);
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->AutoTimerPage());
    auto* minute = page->Control<QComboBox>(IDC_STOP_MINUTE);
    ASSERT_EQ(minute->count(), 4);
    // Even at a 6-minute interval the list offers four quarter hours; the entry showing 30 maps to
    // 30 minutes.
    EXPECT_EQ(minute->currentText(), QStringLiteral("30"));
    EXPECT_EQ(CPropsAutoLogging::RoundingMinutes(minute->currentIndex()), 30);
    Choose(minute, QStringLiteral("45"));
    EXPECT_EQ(CPropsAutoLogging::RoundingMinutes(minute->currentIndex()), 45);
    // An index past the list maps to 0.
    EXPECT_EQ(CPropsAutoLogging::RoundingMinutes(7), 0);

    // Advance booking out of range loads as 3 and cannot be typed.
    auto* advance = page->Control<QLineEdit>(IDC_ADVANCE_BOOK);
    EXPECT_EQ(advance->text(), QStringLiteral("3"));
    advance->setText(QStringLiteral("9"));
    // OnApplyNow returns false when a page refuses its value.
    EXPECT_FALSE(sheet->OnApplyNow());
    EXPECT_EQ(Messages().Last(), QStringLiteral("Please enter an integer between 0 and 5."));
    advance->setText(QStringLiteral("5"));

    page->Control<QRadioButton>(IDC_START_NEAREST)->click();
    Choose(page->Control<QComboBox>(IDC_REFRESH_RATE), 0);
    EXPECT_TRUE(sheet->OnApplyNow());
    // The 45 entry is stored as 3, Start Nearest as AutoLogRoundStart 0, and refresh index 0 as
    // timerVal 1.
    EXPECT_EQ(Stored(QStringLiteral("Admin/AutoLogStopMinVal")).toInt(), 3);
    EXPECT_EQ(Stored(QStringLiteral("Admin/AutoLogAdvBook")).toInt(), 5);
    EXPECT_EQ(Stored(QStringLiteral("Admin/AutoLogRoundStart")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("Admin/AutoLogRoundStop")).toInt(), 1);
    EXPECT_EQ(Stored(QStringLiteral("Admin/timerVal")).toInt(), 1);
}

TEST_F(OptionsTest, AutoTimerPageIsLockedWhileTheAutoTimerRuns)
{
    m_hub->OnCommand(ID_AUTO_TIMER);
    ASSERT_TRUE(m_windows[ID_AUTO_TIMER]);
    // m_windows holds the window the factory built when the hub opened the auto timer.
    m_windows[ID_AUTO_TIMER]->timing = true;
    const QString refusal = LoadStringRes(IDS_NO_PROPERTIES_WHILE_LOGGING);

    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->AutoTimerPage());
    EXPECT_EQ(Messages().Last(), refusal);
    for (int id : {IDC_STOP_HOUR, IDC_STOP_MINUTE, IDC_ADVANCE_BOOK, IDC_STOP_AT_INTERVAL,
                   IDC_STOP_NEAREST, IDC_START_NEAREST, IDC_START_AT_INTERVAL, IDC_NOTIFY_REMOVED,
                   IDC_MIN_BLOCK, IDC_REFRESH_RATE})
        EXPECT_FALSE(page->Control<QWidget>(id)->isEnabled()) << id;

    const int told = Messages().Count();
    auto* hour = page->Control<QComboBox>(IDC_STOP_HOUR);
    // A change made anyway is answered with another message and reverted, so OK stores the
    // unchanged 17.
    Choose(hour, 9);
    EXPECT_EQ(Messages().Count(), told + 1);
    EXPECT_EQ(hour->currentText(), QStringLiteral("17"));
    sheet->OnCommand(IDOK);
    EXPECT_EQ(Stored(QStringLiteral("Admin/AutoLogStopHrVal")).toInt(), 17);
}

TEST_F(OptionsTest, GeneralPageKeepsTheFullListPositionOfTheStartWindow)
{
    Store(QStringLiteral("Admin/UseContacts"), 0);
    Store(QStringLiteral("Admin/defProjStr"), QStringLiteral("Beta"));
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->GeneralPage());
    auto* list = page->Control<QComboBox>(IDC_START_WINDOW);
    // No contacts entry, and no overview on a database file.
    EXPECT_EQ(list->findText(QStringLiteral("Contacts")), -1);
    EXPECT_EQ(list->findText(QStringLiteral("Overview")), -1);
    // Seven entries: neither Contacts nor Overview is among them.
    EXPECT_EQ(list->count(), 7);
    EXPECT_EQ(page->Control<QComboBox>(IDC_DEFAULT_PROJECT)->currentText(), QStringLiteral("Beta"));

    Choose(list, QStringLiteral("Change Requests"));
    // Hiding the chosen entry shows the time sheet, which the hub opens instead.
    page->Control<QCheckBox>(IDC_USE_CHANGE_REQUESTS)->click();
    EXPECT_EQ(list->currentText(), QStringLiteral("Timesheet"));
    page->Control<QCheckBox>(IDC_USE_CHANGE_REQUESTS)->click();
    EXPECT_EQ(list->currentText(), QStringLiteral("Change Requests"));
    page->Control<QCheckBox>(IDC_USE_CONTACTS)->click();
    // Turning contacts on inserts the entry at position 3 without changing the choice.
    EXPECT_EQ(list->findText(QStringLiteral("Contacts")), 3);
    sheet->OnCommand(IDOK);
    // OpenDlg stores the position in the full list, which for Change Requests is 5, not the
    // position in the shorter list shown.
    EXPECT_EQ(Stored(QStringLiteral("Admin/OpenDlg")).toInt(), 5);
    EXPECT_EQ(Stored(QStringLiteral("Admin/UseContacts")).toInt(), 1);
    EXPECT_EQ(Stored(QStringLiteral("Admin/defProjStr")).toString(), QStringLiteral("Beta"));
}

TEST_F(OptionsTest, PageKeysMoveTheFocusInsteadOfTickingBoxes)
{
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->GeneralPage());
    sheet->activateWindow();
    // Key clicks need the sheet to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get(), Waiting::kCeilingMs));
    auto* list = page->Control<QComboBox>(IDC_START_WINDOW);
    auto* contacts = page->Control<QCheckBox>(IDC_USE_CONTACTS);
    list->setFocus();
    // Alt with a label's letter moves the focus to the labelled control.
    QTest::keyClick(list, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(contacts->hasFocus());
    // A mnemonic would click the box a moment later.
    Waiting::Pass(200);
    EXPECT_TRUE(contacts->isChecked());
    QTest::keyClick(contacts, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(page->Control<QComboBox>(IDC_DEFAULT_PROJECT)->hasFocus());

    auto* search = Open(*sheet, sheet->SearchPage());
    auto* limit = search->Control<QCheckBox>(IDC_LIMIT_SEARCH);
    limit->setFocus();
    QTest::keyClick(limit, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(search->Control<QLineEdit>(IDC_SEARCH_SIZE)->hasFocus());
}

TEST_F(OptionsTest, ContactsAndSearchPagesEnableWhatTheirChecksAllow)
{
    Store(QStringLiteral("Admin/isearchSize"), 250);
    auto sheet = Sheet();
    auto* contacts = Open(*sheet, sheet->ContactsPage());
    // The stored "todo" is the database's "ToDo".
    EXPECT_EQ(contacts->Control<QComboBox>(IDC_DEF_TASK_TYPE)->currentText(),
              QStringLiteral("ToDo"));
    auto* source = contacts->Control<QComboBox>(IDC_CONTACT_SOURCE);
    EXPECT_FALSE(source->isEnabled());
    contacts->Control<QCheckBox>(IDC_USE_KELVANE_CONTACTS)->click();
    EXPECT_TRUE(source->isEnabled());
    auto* actions = contacts->Control<QCheckBox>(IDC_COMMENTS_AS_ACTIONS);
    EXPECT_FALSE(actions->isEnabled());
    contacts->Control<QCheckBox>(IDC_BOOK_TIME)->click();
    EXPECT_TRUE(actions->isEnabled());
    // Applying here clears Apply, so the next check shows that the department radio alone does not
    // enable it again.
    sheet->OnApplyNow();
    // The department choice alone does not enable Apply, yet OK stores it.
    contacts->Control<QRadioButton>(IDC_ALL_DEPTS)->click();
    EXPECT_FALSE(sheet->IsApplyEnabled());

    auto* search = Open(*sheet, sheet->SearchPage());
    auto* size = search->Control<QLineEdit>(IDC_SEARCH_SIZE);
    EXPECT_EQ(size->text(), QStringLiteral("250"));
    // A negative size is refused while the limit box is ticked.
    size->setText(QStringLiteral("-5"));
    sheet->OnCommand(IDOK);
    EXPECT_EQ(sheet->EndCode(), 0);
    // Without a limit the number is neither used nor checked.
    search->Control<QCheckBox>(IDC_LIMIT_SEARCH)->click();
    EXPECT_FALSE(size->isEnabled());
    sheet->OnCommand(IDOK);
    EXPECT_EQ(sheet->EndCode(), IDOK);
    EXPECT_EQ(Stored(QStringLiteral("Admin/UseVekContact")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("Admin/booktime")).toInt(), 1);
    EXPECT_EQ(Stored(QStringLiteral("Admin/withinDept")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("Admin/DefTaskType")).toString(), QStringLiteral("ToDo"));
    // bsearchSize 0 is the unticked box; isearchSize keeps the 250 stored before the sheet was
    // built.
    EXPECT_EQ(Stored(QStringLiteral("Admin/bsearchSize")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("Admin/isearchSize")).toInt(), 250);
}

TEST_F(OptionsTest, ARowLimitTakesTheDesktopsGroupSeparators)
{
    // 1 ticks the limit box, so the typed number is checked.
    Store(QStringLiteral("Admin/bsearchSize"), 1);
    const struct {
        const char* locale;
        const char* typed;
        int stored; // 0: refused
    } cases[] = {{"fr_FR", "1 500", 1500},
                 {"en_US", "2,500", 2500},
                 {"de_DE", "3.500", 0}, // 3.5 or 3500
                 {"de_DE", "1.000.000", 1000000},
                 {"de_DE", "3.500,0", 0}, // an integer has no decimals
                 {"en_US", "1e3", 0},
                 {"en_US", "2.5", 0}};
    for (const auto& c : cases) {
        // The sheet reads group separators of this case's locale: a space in French, a comma in
        // English, dots in German.
        const CDesktopLocale desktop(c.locale);
        Store(QStringLiteral("Admin/isearchSize"), 250);
        auto sheet = Sheet();
        auto* search = Open(*sheet, sheet->SearchPage());
        search->Control<QLineEdit>(IDC_SEARCH_SIZE)->setText(QString::fromUtf8(c.typed));
        sheet->OnCommand(IDOK);
        // A refused entry keeps the sheet open with end code 0 and leaves the 250 in the store.
        EXPECT_EQ(sheet->EndCode(), c.stored ? IDOK : 0) << c.locale << " " << c.typed;
        EXPECT_EQ(Stored(QStringLiteral("Admin/isearchSize")).toInt(), c.stored ? c.stored : 250)
            << c.locale << " " << c.typed;
    }
}

// ---- The database page -------------------------------------------------------------------

TEST_F(OptionsTest, SelectChoosesAndOnlyApplySwitchesTheDatabase)
{
    const QString second = MakeDatabase(QStringLiteral("second.db"), QStringLiteral("Bob"));
    // Select returns second.db's connection string for the whole test.
    CFixedPrompt prompt(second);
    m_hub->OnCommand(ID_TIMESHEETS);

    {
        // Chosen, then cancelled: nothing changes.
        auto sheet = Sheet();
        auto* page = Open(*sheet, sheet->DatabasePage());
        page->Control<QPushButton>(IDC_SELECT_DATABASE)->click();
        EXPECT_EQ(page->Control<QTextEdit>(IDC_CONNECTION_TEXT)->toPlainText(), second);
        // Select only fills the text; the default database stays first.db until Apply or OK.
        EXPECT_EQ(CProfile::DefDatabaseName(), m_first);
        sheet->OnCommand(IDCANCEL);
        EXPECT_EQ(CProfile::DefDatabaseName(), m_first);
        EXPECT_TRUE(m_windows[ID_TIMESHEETS]);
    }

    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->DatabasePage());
    page->Control<QPushButton>(IDC_SELECT_DATABASE)->click();
    ASSERT_TRUE(sheet->IsApplyEnabled());
    const QPointer<CFakeWindow> before = m_windows[ID_TIMESHEETS];
    sheet->OnApplyNow();
    EXPECT_EQ(CProfile::DefDatabaseName(), second);
    EXPECT_TRUE(page->DatabaseChanged());
    // The windows held rows of the old database: they open again on the new one.
    EXPECT_TRUE(Waiting::Until([&] { return !before && m_windows[ID_TIMESHEETS]; }));
    // second.db holds only Bob, as id 1, and no Ann.
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Bob")), 1);
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Ann")), -1);

    // Applying again, or choosing the same database, switches and closes nothing.
    sheet->OnApplyNow();
    page->Control<QPushButton>(IDC_SELECT_DATABASE)->click();
    sheet->OnApplyNow();
    sheet->OnCommand(IDOK);
    EXPECT_TRUE(m_windows[ID_TIMESHEETS]);
    // No message appeared during the whole test.
    EXPECT_EQ(Messages().Count(), 0) << Messages().Last().toStdString();
}

TEST_F(OptionsTest, AFailedSwitchKeepsTheDatabaseAndTheWindows)
{
    m_hub->OnCommand(ID_TIMESHEETS);
    m_hub->OnCommand(ID_REVIEW);
    const QString gone =
        CConnectionString::SqliteString(TestEnv::TestDir() + QStringLiteral("/gone.db"));
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->DatabasePage());
    auto* text = page->Control<QTextEdit>(IDC_CONNECTION_TEXT);
    // Typed by hand: Apply leaves it, OK applies the page even without Select.
    text->setPlainText(gone);
    // Apply leaves a hand-typed string alone, so no connection is tried yet.
    sheet->OnApplyNow();
    EXPECT_EQ(Messages().Count(), 0);
    sheet->OnCommand(IDOK);
    EXPECT_EQ(sheet->EndCode(), IDOK);

    const QStringList texts = Messages().Texts();
    // Two messages: first the failed open, then the notice naming both databases.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("does not exist")))
        << texts.at(0).toStdString();
    EXPECT_EQ(texts.at(1),
              QStringLiteral("Kelvane could not open the database %1 and goes on with %2.")
                  .arg(gone, m_first));
    EXPECT_EQ(CProfile::DefDatabaseName(), m_first);
    // The page shows first.db's string again after the failed switch.
    EXPECT_EQ(page->ConnectionString(), m_first);
    EXPECT_TRUE(m_windows[ID_TIMESHEETS]);
    EXPECT_TRUE(m_windows[ID_REVIEW]);
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Ann")), 1);
}

TEST_F(OptionsTest, ADatabaseWithoutKelvanesTablesIsNotSwitchedTo)
{
    const QString empty =
        TestDatabases::NewSqliteDatabase(TestEnv::TestDir(), QStringLiteral("empty.db"));
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->DatabasePage());
    page->Control<QTextEdit>(IDC_CONNECTION_TEXT)->setPlainText(empty);
    sheet->OnCommand(IDOK);
    // A SQLite file without the schema opens but is refused with the notice only, without a
    // connection error.
    EXPECT_EQ(Messages().Texts(),
              QStringList{QStringLiteral("Kelvane could not open the database %1 and goes on "
                                         "with %2.")
                              .arg(empty, m_first)});
    EXPECT_EQ(CProfile::DefDatabaseName(), m_first);
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Ann")), 1);
}

TEST_F(OptionsTest, ThePasswordIsHiddenAndSurvivesAHandEdit)
{
    CProfile::SetDefDatabaseName(
        CConnectionString::PostgresString(QStringLiteral("db1"), 5432, QStringLiteral("kelvane"),
                                          QStringLiteral("ann"), QStringLiteral("s3cret;x")));
    auto sheet = Sheet();
    auto* page = Open(*sheet, sheet->DatabasePage());
    auto* text = page->Control<QTextEdit>(IDC_CONNECTION_TEXT);
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("s3cret")));
    // Only the host is edited; the hidden password, which contains ';', must come back from the
    // page.
    text->setPlainText(text->toPlainText().replace(QStringLiteral("db1"), QStringLiteral("db2")));
    // UpdateData(true) reads the controls back into the page.
    ASSERT_TRUE(page->UpdateData(true));
    const CConnectionString edited(page->ConnectionString());
    EXPECT_EQ(edited.Value(QStringLiteral("Host")), QStringLiteral("db2"));
    EXPECT_EQ(edited.Value(QStringLiteral("Password")), QStringLiteral("s3cret;x"));
    sheet->OnCommand(IDCANCEL);
}

TEST_F(OptionsTest, SwitchToTheServerAndBack)
{
    if (!TestDatabases::PostgresConfigured()) {
        // Fails instead of skipping when a server is required but none is configured.
        if (TestDatabases::PostgresRequired())
            FAIL() << "KELVANE_TEST_PG is required";
        GTEST_SKIP() << "no test PostgreSQL server (KELVANE_TEST_PG)";
    }
    const QString server = TestDatabases::NewPostgresDatabase(QStringLiteral("options"));
    // The tray's title names the version of the database in use.
    const double version = m_hub->TrayMenuState().dbVersion;
    ASSERT_GT(version, 0);
    {
        CDBConnection conn;
        conn.UseConnectionString(server);
        // Creates the schema and one employee on the server before the program switches to it.
        ASSERT_TRUE(conn.Connect(false));
        QString error;
        ASSERT_TRUE(CSchema::Create(conn, &error)) << error.toStdString();
        CSqlExecutor::RunNative(conn,
                                QStringLiteral("INSERT INTO tblFinEmployee (EmpFullName, DeptID, "
                                               "IsCurrent) VALUES ('Cleo', 1, 1)"),
                                {}, nullptr, nullptr);
    }
    {
        CFixedPrompt prompt(server);
        auto sheet = Sheet();
        auto* page = Open(*sheet, sheet->DatabasePage());
        page->Control<QPushButton>(IDC_SELECT_DATABASE)->click();
        // A password is never shown, yet the page keeps it.
        const QString password = CConnectionString(server).Value(QStringLiteral("Password"));
        // An empty password has nothing to hide, so the check runs only when there is one.
        if (!password.isEmpty()) {
            EXPECT_FALSE(
                page->Control<QTextEdit>(IDC_CONNECTION_TEXT)->toPlainText().contains(password));
        }
        sheet->OnCommand(IDOK);
        EXPECT_EQ(CProfile::DefDatabaseName(), server);
        EXPECT_EQ(m_db.GetProviderKind(), kProviderPostgres);
        EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Cleo")), 1);
        // The tray shows the same database version on the server as it did on first.db.
        EXPECT_DOUBLE_EQ(m_hub->TrayMenuState().dbVersion, version);
    }
    {
        // The server's start-window list offers the overview.
        CFixedPrompt prompt(m_first);
        auto sheet = Sheet();
        auto* general = Open(*sheet, sheet->GeneralPage());
        EXPECT_GE(
            general->Control<QComboBox>(IDC_START_WINDOW)->findText(QStringLiteral("Overview")), 0);
        auto* page = Open(*sheet, sheet->DatabasePage());
        page->Control<QPushButton>(IDC_SELECT_DATABASE)->click();
        // OK switches back to first.db, the prompt's answer this time.
        sheet->OnCommand(IDOK);
    }
    EXPECT_EQ(CProfile::DefDatabaseName(), m_first);
    EXPECT_EQ(m_db.GetProviderKind(), kProviderSqlite);
    EXPECT_EQ(m_db.GetEmpIdByName(QStringLiteral("Ann")), 1);
}
