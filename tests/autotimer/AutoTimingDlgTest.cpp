#include "autotimer/AutoTimingDlg.h"
#include "app/DummyDlg.h"
#include "app/TrayIcon.h"
#include "autotimer/TimerIcons.h"
#include "tests/autotimer/AutoTimerFixture.h"
#include "tests/support/TimeZoneScope.h"
#include "ui/CaptionWidth.h"
#include "ui/ResourceIds.h"
#include "ui/TipButton.h"
#include "ui/Utilities.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include <memory>

namespace {

// Every test starts with the window already open, Apollo first in the project list and Bridge
// second.
class AutoTimingDlgTest : public AutoTimerTest {
protected:
    void SetUp() override
    {
        // The base seeds Ann's projects and sets the 15-minute interval before the hub is built,
        // so the window reads them when it opens.
        AutoTimerTest::SetUp();
        // The factory captures this fixture's m_db, so each window the hub opens books into the
        // test's database.
        RegisterHubWindow(ID_AUTO_TIMER, [this](CDummyDlg& hub) -> IHubWindow* {
            return new CAutoTimingDlg(&hub, m_db, &hub);
        });
        m_hub = std::make_unique<CDummyDlg>(&m_db);
        Open();
    }
    void TearDown() override
    {
        // The hub goes first, while its window factory is still registered.
        m_hub.reset();
        UnregisterHubWindow(ID_AUTO_TIMER);
        AutoTimerTest::TearDown();
    }
    void Open()
    {
        // The hub builds the window through the registered factory; the ASSERT ends only this
        // helper, so a test going on after a failed Open meets a null m_window.
        m_hub->OnCommand(ID_AUTO_TIMER);
        m_window = dynamic_cast<CAutoTimingDlg*>(m_hub->Window(ID_AUTO_TIMER));
        ASSERT_NE(m_window, nullptr);
    }
    void Close()
    {
        // close() may be refused, as when the user answers No to ending timing. The deferred
        // deletes are then delivered, so a window that did close is destroyed before the next
        // Open.
        m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void ChooseProject(int index)
    {
        // The selection handler is called directly after the index is set, so the title and task
        // list follow at once.
        Projects()->setCurrentIndex(index);
        m_window->OnSelChangeProject();
    }
    void ClickGo(int hour, int minute)
    {
        // The clock is set first: Go reads it to start the block.
        At(hour, minute);
        Go()->click();
    }
    CTipButton* Go() const { return m_window->Control<CTipButton>(CAutoTimingDlg::kIdGo); }
    QComboBox* Projects() const { return m_window->Control<QComboBox>(CAutoTimingDlg::kIdProject); }
    QComboBox* Tasks() const { return m_window->Control<QComboBox>(CAutoTimingDlg::kIdTask); }
    QString Status() const { return m_window->Control<QLabel>(CAutoTimingDlg::kIdStatus)->text(); }
    // The date as the caption prints it, in the regional date format.
    QString Day() const { return FormatDateTime(CDateTime(m_day), RegionalFormats().dateFormat); }

    std::unique_ptr<CDummyDlg> m_hub;
    CAutoTimingDlg* m_window = nullptr;
};

} // namespace

// Apollo is index 0 and Bridge index 1. After Zeta is inserted it is index 2.
TEST_P(AutoTimingDlgTest, OpensOnTheRememberedProjectWithItsTasks)
{
    // Nothing remembered: the first project, remembered from then on.
    EXPECT_EQ(Projects()->currentText(), QStringLiteral("Apollo"));
    // Launch is Apollo's only task.
    EXPECT_EQ(Tasks()->currentText(), QStringLiteral("Launch"));
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Auto Timer -  Ann Lee,  Apollo"));
    EXPECT_EQ(Status(), QStringLiteral("Select a Project from the combo and start logging by "
                                       "pressing the Go button"));
    // Every line of the hint shows at the window's size.
    QCoreApplication::processEvents();
    const QLabel* hint = m_window->Control<QLabel>(CAutoTimingDlg::kIdStatus);
    // Each line of the hint fits: the label is at least as tall as its text needs at its width,
    // and it ends inside its parent.
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    EXPECT_LE(hint->geometry().bottom(), hint->parentWidget()->height());
    // Screenshots are saved only when this variable names a folder.
    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        m_window->grab().save(folder + QStringLiteral("/autotimer-idle.png"));
    ChooseProject(1);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Auto Timer -  Ann Lee,  Bridge"));
    EXPECT_EQ(Tasks()->count(), 2);
    // While idle, Go has no tip.
    EXPECT_TRUE(Go()->Tip().Text().isEmpty());
    Close();
    Open();
    EXPECT_EQ(Projects()->currentText(), QStringLiteral("Bridge"));

    // Not remembered, the profile keeps what it had; a project no longer
    // offered gives the first.
    m_window->Control<QCheckBox>(CAutoTimingDlg::kIdRemember)->click();
    ChooseProject(0);
    Close();
    // With Remember unchecked, choosing Apollo left Bridge (1) in the profile.
    EXPECT_EQ(CProfileStore().value(QStringLiteral("LoggingDlg/Default")).toInt(), kBridge);
    // 99 is no project's id, so the window falls back to the first one.
    Option("LoggingDlg/Default", 99);
    Open();
    EXPECT_EQ(Projects()->currentText(), QStringLiteral("Apollo"));

    // A project without tasks cannot be timed.
    Exec(
        QStringLiteral("INSERT INTO tblProject (ProjID, ProjName, UseTeamCheck) VALUES (3, 'Zeta', "
                       "?)"),
        {false});
    Close();
    Open();
    // Zeta has no rows in the task list.
    ChooseProject(2);
    ClickGo(10, 7);
    EXPECT_FALSE(m_window->IsTiming());
    EXPECT_EQ(Messages(), QStringList({"Choose a task before saving"}));
}

TEST_P(AutoTimingDlgTest, GoAndStopSwitchTheWindowBetweenTimingAndIdle)
{
    ChooseProject(1);
    // 10:07 rounds down to 10:00, and the first block is booked to 10:15 at once. The status
    // counts the minutes left to the block's end: 15 - 7 = 8.
    ClickGo(10, 7);
    EXPECT_TRUE(m_window->IsTiming());
    EXPECT_EQ(Status(), QStringLiteral("Logging started: 10:00 (8 mins)"));
    EXPECT_EQ(m_window->windowTitle(),
              QStringLiteral("Timer ON  10:00-10:15 Ann Lee, Bridge (%1) ").arg(Day()));
    // The frame shows the whole caption.
    EXPECT_GE(m_window->width(), CaptionWidth(*m_window));
    EXPECT_EQ(Go()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(Go()->Tip().Text(), QStringLiteral("Stop Logging Bridge"));
    EXPECT_FALSE(Projects()->isEnabled());
    const CQueryResult task = Query(QStringLiteral("SELECT TaskID FROM tblTimeSheet"));
    // The row is booked with the task shown in the combo.
    EXPECT_EQ(task.Value(0, 0).toInt(), Tasks()->currentData().toInt());
    At(10, 31);
    m_window->Engine().TimerProc(CBookTime::kBookTimerId);
    // The tick at 10:31 stretched the block to 10:45, so 14 minutes remain.
    EXPECT_EQ(Status(), QStringLiteral("Logging started: 10:00 (14 mins)"));

    const QString folder = qEnvironmentVariable("KELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        m_window->grab().save(folder + QStringLiteral("/autotimer.png"));

    // The hub's stop-timing command (the tray menu's "Stop Timer"); twice stops once.
    At(10, 40);
    // The second stop finds nothing to stop; Rows still shows one row.
    m_hub->OnCommand(ID_STOP_TIMING);
    m_hub->OnCommand(ID_STOP_TIMING);
    EXPECT_FALSE(m_window->IsTiming());
    EXPECT_EQ(Go()->text(), QStringLiteral("Go"));
    EXPECT_TRUE(Projects()->isEnabled());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Timer OFF  Ann Lee, (%1)").arg(Day()));
    EXPECT_TRUE(Status().isEmpty());
    // The stop at 10:40 keeps the block as booked in advance, to 10:45 (minute 645).
    EXPECT_EQ(Rows(), QStringList({"1 600-645 Logged"}));

    // Timing that ends by itself says why in the window, resized or not.
    ClickGo(11, 2);
    // Another row of Ann's takes 11:15-11:30, the interval the block at 11:00-11:15 grows into
    // next.
    Book(5, 675, 690);
    At(11, 16);
    // The tick at 11:16 finds 11:15 taken and ends timing rather than overlapping the row.
    m_window->Engine().TimerProc(CBookTime::kBookTimerId);
    EXPECT_FALSE(m_window->IsTiming());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Timer OFF  Ann Lee, (%1)").arg(Day()));
    const QString why = QStringLiteral("The time from 11:15 is booked already (11:15-11:30 "
                                       "Apollo); auto timing stopped at 11:16.");
    EXPECT_EQ(Status(), why);
    // A wider window lays the label out again; the reason must still be there.
    m_window->resize(m_window->width() + 40, m_window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(Status(), why);
    if (!folder.isEmpty())
        m_window->grab().save(folder + QStringLiteral("/autotimer-stopped.png"));
    // The second Go booked TimeID 2 for 11:00-11:15 only; row 5 is the one booked directly.
    EXPECT_EQ(Rows(), QStringList({"1 600-645 Logged", "2 660-675 Logged", "5 675-690 mine"}));

    // "Always on top" keeps the window shown and checks its menu item.
    QAction* onTop = m_window->findChild<QAction*>(QStringLiteral("cmd12808"));
    // The menu action is found by its object name and checked by the command.
    m_window->OnCommand(CAutoTimingDlg::kIdAlwaysOnTop);
    EXPECT_TRUE(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(m_window->isVisible());
}

TEST_P(AutoTimingDlgTest, GoAsksBeforeBookingPastTheStopTimeAndRefusesTooManyAdvances)
{
    // The first Go at 17:45 is answered No and books nothing. The second is answered Yes and books
    // 17:45-18:00, 1065-1080.
    CRecordingMessages::Current().Answer(kIdNo);
    ClickGo(17, 45);
    EXPECT_FALSE(m_window->IsTiming());
    CRecordingMessages::Current().Answer(kIdYes);
    ClickGo(17, 45); // once: the engine does not ask again
    EXPECT_TRUE(m_window->IsTiming());
    EXPECT_EQ(Rows(), QStringList({"1 1065-1080 Logged"}));
    EXPECT_EQ(Messages().size(), 2);
    // This click stops the timing started above.
    Go()->click();

    Option("Admin/AutoLogAdvBook", 0);
    // With advance booking set to 0, this row already taken at 10:00-10:15 leaves Go at 10:05 no
    // room.
    Book(9, 600, 615);
    CRecordingMessages::Current().Answer(kIdYes);
    // Nothing is booked: the caption never claims a running block.
    QStringList titles;
    // Every title the window takes is recorded, so even a brief "Timer ON" would be caught.
    QObject::connect(m_window, &QWidget::windowTitleChanged,
                     [&titles](const QString& title) { titles << title; });
    ClickGo(10, 5);
    // This Go adds two messages, and the last one is the refusal.
    EXPECT_EQ(Messages().size(), 4);
    EXPECT_EQ(Messages().last(), QStringLiteral("Too many entries booked into the future - you "
                                                "must wait for these to be timed out"));
    EXPECT_FALSE(m_window->IsTiming());
    EXPECT_EQ(Go()->text(), QStringLiteral("Go"));
    EXPECT_TRUE(titles.filter(QStringLiteral("Timer ON")).isEmpty())
        << titles.join('|').toStdString();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Timer OFF  Ann Lee, (%1)").arg(Day()));
}

TEST_P(AutoTimingDlgTest, ClosingWhileTimingAsksAndStops)
{
    ClickGo(10, 7);
    // Answered No, close() is refused and timing goes on.
    CRecordingMessages::Current().Answer(kIdNo);
    m_window->close();
    EXPECT_TRUE(m_window->IsTiming());
    CRecordingMessages::Current().Answer(kIdYes);
    Close();
    EXPECT_EQ(m_hub->Window(ID_AUTO_TIMER), nullptr);
    EXPECT_EQ(m_hub->OpenWindows(), 0);
    // The window's placement is saved when it really closes.
    EXPECT_TRUE(CProfileStore().contains(QStringLiteral("Window Settings/LoggingDlg")));
    EXPECT_EQ(Messages(), QStringList(2, QStringLiteral("Closing the window will end Auto Timing "
                                                        "- do you want to continue?")));

    // Closing every window ends timing without a question.
    Open();
    ClickGo(10, 20);
    m_hub->CloseAllWindows(false);
    EXPECT_EQ(m_hub->Window(ID_AUTO_TIMER), nullptr);
    EXPECT_EQ(Messages().size(), 2);
    // One row from 10:07 (10:00-10:15), and one from the Go at 10:20 (10:15-10:30).
    EXPECT_EQ(Rows().size(), 2);
}

TEST_P(AutoTimingDlgTest, OnTheNightsTheClockChangesItCountsTheTimeThatPassed)
{
    struct Case {
        const char* zone;
        QDate day;
        // From 00:30 to 03:45 the clock shows 3.25 hours. An hour is skipped in spring (2.25) and
        // shown twice in autumn (4.25). repeatedHour is the hour shown twice, or -1 where none is.
        double hours; // 00:30 to 03:45
        int repeatedHour;
    };
    const Case cases[] = {
        {"Europe/Berlin", {2026, 3, 29}, 2.25, -1},
        {"Europe/Berlin", {2026, 10, 25}, 4.25, 2},
        {"America/New_York", {2026, 3, 8}, 2.25, -1},
        {"America/New_York", {2026, 11, 1}, 4.25, 1},
    };
    const auto hours = [this](const QDate& day) {
        return Query(QStringLiteral("SELECT HoursWorked FROM tblTimeSheet WHERE WorkDate = ?"),
                     {QVariant::fromValue(CDateTime(day))})
            .Value(0, 0)
            .toFloat();
    };
    const auto tick = [this] { m_window->Engine().TimerProc(CBookTime::kBookTimerId); };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(QLatin1String(c.zone), c.day.toString()).toStdString());
        // The zone holds only for this case's pass of the loop.
        const CTimeZoneScope zone(c.zone);
        m_clock.Set(c.day, 0, 37);
        Go()->click();
        ASSERT_TRUE(m_window->IsTiming());
        EXPECT_EQ(Status(), QStringLiteral("Logging started: 00:30 (8 mins)"));
        // A tick after the change stretches the block to 03:45.
        m_clock.Set(c.day, 3, 31);
        // 03:45 - 03:31 = 14 minutes left in the stretched block.
        tick();
        EXPECT_EQ(Status(), QStringLiteral("Logging started: 00:30 (14 mins)"));
        EXPECT_FLOAT_EQ(hours(c.day), float(c.hours));
        // Go while timing stops, so each case starts idle.
        Go()->click();
        if (c.repeatedHour < 0)
            continue;

        // The night the clock goes back: the boundary after the hour shown
        // twice is more than an interval of time away until that hour's last
        // interval, so the block waits for it, and a stop keeps what passed.
        Option("Admin/AutoLogRoundStop", 0);
        const int h = c.repeatedHour;
        for (const bool second : {false, true}) {
            Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
            m_clock.Set(c.day, 0, 40);
            Go()->click();
            ASSERT_TRUE(m_window->IsTiming());
            m_clock.Set(c.day, h, 45);
            tick();
            // With h = 2, 00:30 to the first 02:45 is 2.25 hours, h + 0.25. The block ends at the
            // clock's time, so 0 minutes remain.
            EXPECT_EQ(Status(), QStringLiteral("Logging started: 00:30 (0 mins)"));
            EXPECT_FLOAT_EQ(hours(c.day), float(h + 0.25));
            if (second) {
                m_clock.Set(c.day, h, 40);
                // One real hour later the clock shows 02:40 again, now in the repeated hour.
                m_clock.Advance(60 * 60);
                tick();
                EXPECT_EQ(Status(), QStringLiteral("Logging started: 00:30 (0 mins)"));
                EXPECT_FLOAT_EQ(hours(c.day), float(h + 0.25));
                m_clock.Advance(5 * 60);
                tick();
                // At the second 02:45 the block reaches 03:00. That adds the repeated hour and one
                // interval: 2.25 + 1 + 0.25 = 3.5, h + 1.5.
                EXPECT_EQ(Status(), QStringLiteral("Logging started: 00:30 (15 mins)"));
                EXPECT_FLOAT_EQ(hours(c.day), float(h + 1.5));
            }
            m_clock.Advance(5 * 60);
            Go()->click();
            // The stop five minutes on keeps the hours already booked in either pass.
            EXPECT_FLOAT_EQ(hours(c.day), float(second ? h + 1.5 : h + 0.25));
        }
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();

        // Go half an hour before the change, a tick every quarter of an
        // hour, Stop 20 minutes into the hour shown again: a row cannot end
        // there, and what it cannot hold is told, not passed over.
        Option("Admin/AutoLogRoundStop", 1);
        Exec(QStringLiteral("DELETE FROM tblTimeSheet"));
        // With h = 2, Go at 01:32 starts at 01:30.
        m_clock.Set(c.day, h - 1, 32);
        Go()->click();
        ASSERT_TRUE(m_window->IsTiming());
        // Seven real quarter hours: the ticks fall at 01:47, 02:02, 02:17, 02:32 and 02:47, then
        // at 02:02 and 02:17 a second time.
        for (int t = 0; t < 7; ++t) {
            m_clock.Advance(15 * 60);
            tick();
        }
        // Stop comes at the second 02:20. The row keeps 01:30-02:45, 1.25 hours, and 02:45-02:20
        // is told as lost.
        m_clock.Advance(3 * 60);
        Go()->click();
        EXPECT_FALSE(m_window->IsTiming());
        EXPECT_FLOAT_EQ(hours(c.day), 1.25f);
        const QString lost = QStringLiteral("%1:45-%1:20 was not booked: the clock went back, and "
                                            "a time-sheet row cannot end in the hour it shows a "
                                            "second time.")
                                 .arg(h, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(Status(), lost);
        EXPECT_EQ(Messages(), QStringList({lost}));
        // Cleared so the next case, and the check after the loop, start with no messages.
        CRecordingMessages::Current().Clear();
        Option("Admin/AutoLogRoundStop", 0);
    }
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST(AutoTimerTray, AnimationFramesNeedANotificationArea)
{
    CTrayIcon tray;
    // The offscreen desktop has none: nothing is shown and the tip stays.
    EXPECT_FALSE(tray.SetIconById(102));
    // Only the tray calls fail here; the timer icons below still load as pixmaps.
    EXPECT_FALSE(tray.SetAnimationFrame(TimerIcon(179), QStringLiteral("Auto logging")));
    EXPECT_EQ(tray.Tip(), QStringLiteral("Kelvane : Right-Click to view menu"));
    for (int id : {178, 183, 290})
        EXPECT_FALSE(TimerIcon(id).pixmap(16, 16).isNull());
}

// Instantiates this fixture's parameterized tests over the database back ends.
KELVANE_INSTANTIATE_BACKENDS(AutoTimingDlgTest);
