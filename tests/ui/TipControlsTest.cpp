/*
 * Tests small controls built on tips and owner callbacks. It covers where and what tip each
 * control shows, how a tip button sends its click to one handler per owner kind, how the user
 * combo checks rights before changing the user, how the date picker and key label pass keys to a
 * time sheet, and how link labels and the project combo behave. Each recording class implements
 * one owner interface and logs every call as text, so a test compares the whole sequence. TipAt is
 * the shared probe: it asks a control for its tip as hovering would, and returns an empty string
 * when the control shows none.
 */
#include "platform/Launcher.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "ui/AutoTimerOwner.h"
#include "ui/ElidedLabel.h"
#include "ui/KeyStatic.h"
#include "ui/ProjComboEx.h"
#include "ui/SecurityDlg.h"
#include "ui/StaticLink.h"
#include "ui/TimeSheetOwner.h"
#include "ui/TipButton.h"
#include "ui/TipDateTimeCtrl.h"
#include "ui/TipMonthCalCtrl.h"
#include "ui/TipRichEdit.h"
#include "ui/UserCombo.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

class CRecordingAutoTimer : public IAutoTimerOwner {
public:
    void OnGo() override { log << QStringLiteral("go"); }
    bool IsTiming() const override { return timing; }
    void OnSelChangeProject() override { log << QStringLiteral("project"); }
    bool timing = false;
    QStringList log;
};

// Each handler logs a different word, so the click test can tell which handler a given owner kind
// reaches.
class CRecordingTipOwner : public ITipButtonOwner {
public:
    void OnDayButtonMsg(int id) override { log << QStringLiteral("day %1").arg(id); }
    void OnTipButton(int id) override { log << QStringLiteral("save %1").arg(id); }
    void OnButtonId(int id) override { log << QStringLiteral("review %1").arg(id); }
    void OnTipButtonClick(int id) override { log << QStringLiteral("click %1").arg(id); }
    void OnAutoEstimate(int id) override { log << QStringLiteral("estimate %1").arg(id); }
    void OnUpdateTotals() override { log << QStringLiteral("totals"); }
    QStringList log;
};

// The tip the control shows for the mouse at the point, as hovering asks
// for it; empty when it shows none. (A hidden tip lingers a moment, so a
// marker tip tells whether the control showed its own.)
QString TipAt(QWidget& control, const QPoint& at)
{
    // A marker tip is shown first. If the control shows no tip of its own the marker stays, so
    // getting the marker back means no tip, rather than a tip left over from the previous probe.
    const QString marker = QStringLiteral("(marker)");
    QToolTip::showText(control.mapToGlobal(at), marker, &control);
    // A ToolTip help event at the point is what hovering delivers. sendEvent dispatches it at
    // once, so the tip text can be read right after.
    QHelpEvent event(QEvent::ToolTip, at, control.mapToGlobal(at));
    QCoreApplication::sendEvent(&control, &event);
    const QString text = QToolTip::text();
    // Hides the tip so the next probe starts with none showing.
    QToolTip::hideText();
    return text == marker ? QString() : text;
}

} // namespace

// ---- Tips ----

TEST(TipControls, TheTipShowsStrictlyInsideTheControlOnly)
{
    CTipButton button;
    button.resize(80, 24);
    button.show();
    // A button that never had SetTip has no tip and shows none.
    EXPECT_FALSE(button.Tip().HasTip());
    EXPECT_EQ(TipAt(button, QPoint(10, 10)), QString());

    button.SetTip(QStringLiteral("Previous day"));
    EXPECT_TRUE(button.Tip().HasTip());
    // The tip's rect is the whole 80 by 24 widget.
    EXPECT_EQ(button.Tip().Rect(), QRect(0, 0, 80, 24));
    EXPECT_EQ(TipAt(button, QPoint(10, 10)), QStringLiteral("Previous day"));
    EXPECT_EQ(TipAt(button, QPoint(79, 23)), QStringLiteral("Previous day"));
    // Points with x or y equal to zero show no tip even though Rect() includes them, while (79,
    // 23), the last pixel, still shows it.
    for (const QPoint& border : {QPoint(0, 10), QPoint(10, 0)})
        EXPECT_EQ(TipAt(button, border), QString());

    // A second SetTip changes the text of the same tip.
    button.SetTip(QStringLiteral("Next day"));
    EXPECT_EQ(TipAt(button, QPoint(10, 10)), QStringLiteral("Next day"));
}

TEST(TipControls, EveryTipControlShowsItsText)
{
    CUserCombo combo;
    CTipDateTimeCtrl picker;
    CTipMonthCalCtrl calendar;
    CTipRichEdit edit;
    const QList<QWidget*> controls = {&combo, &picker, &calendar, &edit};
    combo.SetTip(QStringLiteral("Anna Smith"));
    picker.SetTip(QStringLiteral("The day shown"));
    calendar.SetTip(QStringLiteral("Pick a day"));
    edit.SetTip(QStringLiteral("Comment"));
    const QStringList texts = {"Anna Smith", "The day shown", "Pick a day", "Comment"};
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* control = controls.at(i);
        // Each control is shown before it is probed, since TipAt maps the point to global
        // coordinates of a visible widget.
        control->show();
        EXPECT_EQ(TipAt(*control, QPoint(5, 5)), texts.at(i));
    }
    // The rich edit shows its tip on its border as well.
    EXPECT_EQ(TipAt(edit, QPoint(0, 0)), QStringLiteral("Comment"));
    // The date picker, unlike the rich edit, shows nothing at its corner (0, 0).
    EXPECT_EQ(TipAt(picker, QPoint(0, 0)), QString());
}

TEST(TipMonthCalCtrl, DrawsAFocusRectangleWhileItHasTheFocus)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* calendar = new CTipMonthCalCtrl(&window);
    calendar->setGeometry(0, 30, 260, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, Waiting::kCeilingMs));
    // The focus rectangle is judged from the top-left pixel of the grabbed image: a lightness
    // below 100 counts as dark.
    auto cornerIsDark = [calendar] {
        return calendar->grab().toImage().pixelColor(0, 0).lightness() < 100;
    };
    // Focus goes to the line edit first, so the corner is checked once with the calendar unfocused
    // and once with it focused.
    other->setFocus();
    EXPECT_FALSE(cornerIsDark());
    calendar->setFocus();
    EXPECT_TRUE(cornerIsDark());
}

// A colleague's project or file name shows as typed in a tip: no bold, no
// picture read from the disk, '&' as '&'.
TEST(TipControls, AStoredNameShowsAsTypedInTheTip)
{
    // The name mixes markup, an image tag and an ampersand. Each tip must not read as rich text
    // and must end with the name exactly as given.
    const QString name =
        QStringLiteral("<b>BOLD</b><img src=\"file:///etc/hostname\">Omega & Sons");
    CRecordingAutoTimer timer;
    CTipButton button(&timer);
    button.resize(80, 24);
    button.SetTip(name, 0);
    CElidedLabel label;
    label.SetFullText(name);
    for (QWidget* control : {static_cast<QWidget*>(&button), static_cast<QWidget*>(&label)}) {
        control->show();
        QString tip = TipAt(*control, QPoint(5, 5));
        EXPECT_FALSE(Qt::mightBeRichText(tip)) << tip.toStdString();
        // U+2060 characters are removed before the check, so the control may add them, and text
        // before the name is allowed.
        EXPECT_TRUE(tip.remove(QChar(0x2060)).endsWith(name)) << tip.toStdString();
    }
}

TEST(TipButton, TheAutoTimersTipSaysWhatAClickWillDo)
{
    CRecordingAutoTimer timer;
    CTipButton button(&timer);
    // With an auto timer and 0 as the second argument, the given text is replaced by what a click
    // would do, chosen from IsTiming: Start while not timing, Stop while timing.
    button.SetTip(QStringLiteral("Time"), 0);
    EXPECT_EQ(button.Tip().Text(), QStringLiteral("Start Logging Time"));
    timer.timing = true;
    button.SetTip(QStringLiteral("Time"), 0);
    EXPECT_EQ(button.Tip().Text(), QStringLiteral("Stop Logging Time"));
    // With -1 the given text is kept even though there is a timer.
    button.SetTip(QStringLiteral("50% done"), -1);
    EXPECT_EQ(button.Tip().Text(), QStringLiteral("50% done"));

    CTipButton plain;
    plain.SetTip(QStringLiteral("Time"), 0);
    // Without a timer the text is kept as given, even with 0.
    EXPECT_EQ(plain.Tip().Text(), QStringLiteral("Time"));
}

TEST(TipButton, AClickGoesToTheHandlerOfTheOwnerKind)
{
    CRecordingTipOwner owner;
    CTipButton button;
    // The entry for a kind is read with kind - 1. This requires kTipOwnerTimeSheet to be 1 and the
    // kinds up to kTipOwnerCommentView to be consecutive, one per entry. For example, the sixth
    // kind must reach OnUpdateTotals, which takes no id.
    const QStringList expected = {"day 1131",      "save 1131", "review 1131", "click 1131",
                                  "estimate 1131", "totals",    "click 1131",  "click 1131"};
    for (int kind = kTipOwnerTimeSheet; kind <= kTipOwnerCommentView; ++kind) {
        owner.log.clear();
        button.SetOwner(&owner, kind, 1131);
        button.click();
        EXPECT_EQ(owner.log, QStringList({expected.at(kind - 1)})) << kind;
    }
    owner.log.clear();
    // Neither kTipOwnerNone nor a null owner may reach any handler.
    button.SetOwner(&owner, kTipOwnerNone, 1131);
    button.click();
    button.SetOwner(nullptr, kTipOwnerTimeSheet, 1131);
    button.click();
    EXPECT_TRUE(owner.log.isEmpty());
}

TEST(TipButton, TheAutoTimersButtonStartsAndStopsTiming)
{
    CRecordingAutoTimer timer;
    CRecordingTipOwner owner;
    CTipButton button(&timer);
    // With the auto-timer kind, the click goes to the timer's OnGo and not to the tip owner.
    button.SetOwner(&owner, kTipOwnerAutoTimer, 1);
    button.click();
    EXPECT_EQ(timer.log, QStringList({"go"}));
    EXPECT_TRUE(owner.log.isEmpty());

    // Without a timer, the auto-timer kind does nothing at all.
    CTipButton withoutTimer;
    withoutTimer.SetOwner(&owner, kTipOwnerAutoTimer, 1);
    withoutTimer.click();
    EXPECT_TRUE(owner.log.isEmpty());
}

// ---- The user combo ----

namespace {

class CTimeSheetLike : public CSecurityDlg {
public:
    // The command id defaults to 12771. OnlyTheTimeSheetReloads passes 12778 instead, and then the
    // combo sets the value but skips the reload.
    explicit CTimeSheetLike(int commandId = 12771)
        : CSecurityDlg(102, nullptr, commandId)
    {}
    int HandleKey(int virtualKey, int message) override
    {
        // Logs the key in decimal and the message in hex. Returning 1 tells the combo the key was
        // taken, which keeps the selection where it was.
        keys << QStringLiteral("%1 %2").arg(virtualKey).arg(message, 0, 16);
        return takeKeys ? 1 : 0;
    }
    void OnSelChangeUser() override { ++reloads; }
    QStringList keys;
    bool takeKeys = false;
    int reloads = 0;
};

// Registers itself with SetUserRights for its lifetime and clears the registration when destroyed,
// so each test keeps its instance alive while choosing users.
class CFakeRights : public IUserRights {
public:
    CFakeRights(int level, int defaultEmpId)
        : m_level(level)
        , m_default(defaultEmpId)
    {
        CUserCombo::SetUserRights(this);
    }
    ~CFakeRights() override { CUserCombo::SetUserRights(nullptr); }
    int SecurityLevel() const override { return m_level; }
    int DefaultUserEmpId() const override { return m_default; }

private:
    int m_level;
    int m_default;
};

class CRecordingComboOwner : public IUserComboOwner {
public:
    void OnProjectFilterChange(int value) override
    {
        log << QStringLiteral("filter %1").arg(value);
    }
    void OnUserComboSelChange() override { log << QStringLiteral("set user"); }
    QStringList log;
};

class UserComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_combo.addItem(QStringLiteral("Anna"), 1);
        m_combo.addItem(QStringLiteral("Bob"), 2);
        m_combo.addItem(QStringLiteral("Cy"), 3);
        m_combo.setCurrentIndex(0);
        // The window becomes the security owner that receives the user value and the reload.
        m_combo.SetSecurityOwner(&m_window);
    }
    // The user moves the selection one down, as the arrow key does.
    void ChooseNext() { QTest::keyClick(&m_combo, Qt::Key_Down); }

    CTimeSheetLike m_window;
    CUserCombo m_combo;
};

} // namespace

TEST_F(UserComboTest, WithoutRightsTheChoiceIsRefusedAndTheShownUserStays)
{
    // Level 0 refuses the choice. The combo shows the rights message, keeps Anna selected and does
    // not reload, yet sets the window's value to 2, the own mode.
    CFakeRights rights(0, 1);
    ChooseNext();
    EXPECT_EQ(CRecordingMessages::Current().Texts(), QStringList({CUserCombo::RightsMessage()}));
    EXPECT_EQ(m_window.reloads, 0);
    EXPECT_EQ(m_window.Value(), 2);
    EXPECT_EQ(m_combo.currentIndex(), 0);
    EXPECT_EQ(m_combo.currentText(), QStringLiteral("Anna"));
    // Refused again from the same place.
    ChooseNext();
    EXPECT_EQ(m_combo.currentIndex(), 0);
    EXPECT_EQ(CRecordingMessages::Current().Count(), 2);
}

TEST_F(UserComboTest, WithRightsAnotherUserIsShownInTheRightsMode)
{
    // The default user id 1 is Anna's item data. Choosing Bob sets value 1, the rights mode, and
    // reloads once. Going back to Anna sets value 2 and reloads a second time.
    CFakeRights rights(1, 1);
    ChooseNext();
    EXPECT_EQ(m_combo.currentIndex(), 1);
    EXPECT_EQ(m_window.Value(), 1);
    EXPECT_EQ(m_window.reloads, 1);
    // Back to the signed-on user: the user's own mode.
    QTest::keyClick(&m_combo, Qt::Key_Up);
    EXPECT_EQ(m_window.Value(), 2);
    EXPECT_EQ(m_window.reloads, 2);
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0);
}

TEST_F(UserComboTest, OnlyTheTimeSheetReloads)
{
    CFakeRights rights(1, 1);
    CTimeSheetLike other(12778);
    // The other window gets the value, but its command id does not lead to a reload.
    m_combo.SetSecurityOwner(&other);
    ChooseNext();
    EXPECT_EQ(other.Value(), 1);
    EXPECT_EQ(other.reloads, 0);
}

TEST_F(UserComboTest, TheOtherOwnersAreTold)
{
    CFakeRights rights(1, 1);
    CRecordingComboOwner review;
    CRecordingComboOwner setUser;
    // With no security owner, the review owner gets its filter value 1309 and the set-user owner
    // gets its notice.
    m_combo.SetSecurityOwner(nullptr);
    m_combo.SetReviewOwner(&review, 1309);
    m_combo.SetSetUserOwner(&setUser);
    ChooseNext();
    EXPECT_EQ(review.log, QStringList({"filter 1309"}));
    EXPECT_EQ(setUser.log, QStringList({"set user"}));
}

TEST_F(UserComboTest, TheTimeSheetMayTakeItsKeys)
{
    CFakeRights rights(1, 1);
    // When HandleKey returns 1 the selection does not move, and both the key-down and key-up reach
    // the window.
    m_window.takeKeys = true;
    ChooseNext();
    EXPECT_EQ(m_combo.currentIndex(), 0);
    EXPECT_EQ(m_window.keys, QStringList({"40 100", "40 101"}));

    m_window.takeKeys = false;
    ChooseNext();
    EXPECT_EQ(m_combo.currentIndex(), 1);
}

// ---- Time-sheet controls ----

namespace {

// FocusTimeLine both logs and really moves the focus when a time line widget is set, so the focus
// test can check where the focus ends.
class CRecordingTimeSheet : public ITimeSheetOwner {
public:
    void OnKeyDown(int key, int, int) override { log << QStringLiteral("down %1").arg(key); }
    void OnKeyUp(int key, int, int) override { log << QStringLiteral("up %1").arg(key); }
    bool IsHighlightObj() const override { return highlighted; }
    void FocusTimeLine() override
    {
        log << QStringLiteral("focus time line");
        if (timeLine)
            timeLine->setFocus();
    }
    void InvalidateDayView() override { log << QStringLiteral("repaint"); }
    bool highlighted = false;
    QWidget* timeLine = nullptr;
    QStringList log;
};

} // namespace

TEST(TipDateTimeCtrl, ArrowKeysGoToTheTimeSheet)
{
    CRecordingTimeSheet owner;
    CTipDateTimeCtrl picker;
    // A fixed date lets the test check that arrow keys leave it unchanged.
    picker.setDate(QDate(2024, 5, 10));
    picker.SetOwner(&owner);
    QTest::keyClick(&picker, Qt::Key_Up);
    QTest::keyClick(&picker, Qt::Key_Left);
    // Each arrow press reaches the owner as a key-down and then a key-up with its key code.
    EXPECT_EQ(owner.log, QStringList({"down 38", "up 38", "down 37", "up 37"}));
    EXPECT_EQ(picker.date(), QDate(2024, 5, 10));
    QTest::keyClick(&picker, Qt::Key_PageUp); // other keys work the picker
    // Page Up adds nothing to the log.
    EXPECT_EQ(owner.log.size(), 4);
}

TEST(TipDateTimeCtrl, WithABlockHighlightedTheFocusStaysOnTheTimeLine)
{
    QWidget window;
    auto* timeLine = new QLineEdit(&window);
    auto* picker = new CTipDateTimeCtrl(&window);
    picker->move(0, 40);
    CRecordingTimeSheet owner;
    owner.timeLine = timeLine;
    picker->SetOwner(&owner);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, Waiting::kCeilingMs));

    // With no block highlighted, focusing the picker keeps the focus there and tells the owner
    // nothing.
    picker->setFocus();
    EXPECT_TRUE(picker->hasFocus());
    EXPECT_TRUE(owner.log.isEmpty());
    timeLine->setFocus();
    owner.highlighted = true;
    // With a block highlighted, focusing the picker gives the focus back to the time line and then
    // asks for a repaint, in that order.
    picker->setFocus();
    EXPECT_EQ(owner.log, QStringList({"focus time line", "repaint"}));
    EXPECT_TRUE(timeLine->hasFocus());
}

TEST(KeyStatic, EveryKeyGoesToTheTimeSheet)
{
    CRecordingTimeSheet owner;
    CKeyStatic label(&owner);
    QTest::keyClick(&label, Qt::Key_Delete);
    QTest::keyClick(&label, Qt::Key_H);
    // Every key, not only arrows, goes to the owner as a down then an up.
    EXPECT_EQ(owner.log, QStringList({"down 46", "up 46", "down 72", "up 72"}));
}

// ---- Small controls ----

namespace {

class CRecordingLauncher : public ILauncherHook {
public:
    // Installs itself through SetLauncherHook for its lifetime, so link clicks are recorded rather
    // than opened. succeed decides what OpenUrl reports.
    CRecordingLauncher() { SetLauncherHook(this); }
    ~CRecordingLauncher() override { SetLauncherHook(nullptr); }
    bool StartProgram(const QString&, const QStringList&) override { return false; }
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return succeed;
    }
    QList<QUrl> opened;
    bool succeed = true;
};

} // namespace

TEST(StaticLink, AClickOpensTheLinkOrElseTheText)
{
    CRecordingLauncher launcher;
    CStaticLink link(QStringLiteral("https://example.org/help"));
    link.setText(QStringLiteral("Help"));
    // A new link has the unvisited colour and an underlined font.
    EXPECT_EQ(link.TextColor(), CStaticLink::kUnvisitedColor);
    EXPECT_TRUE(link.font().underline());
    // The click opens the URL given to the constructor rather than the label text, and marks the
    // link visited.
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(launcher.opened, QList<QUrl>({QUrl(QStringLiteral("https://example.org/help"))}));
    EXPECT_TRUE(link.IsVisited());

    CStaticLink byText;
    // With no URL given, the label text itself is opened as the URL.
    byText.setText(QStringLiteral("mailto:team@example.org"));
    QTest::mouseClick(&byText, Qt::LeftButton);
    EXPECT_EQ(launcher.opened.last(), QUrl(QStringLiteral("mailto:team@example.org")));
}

TEST(StaticLink, NothingToOpenOrAFailedOpeningStaysUnvisited)
{
    CRecordingLauncher launcher;
    CStaticLink empty;
    // An empty link opens nothing.
    QTest::mouseClick(&empty, Qt::LeftButton);
    EXPECT_TRUE(launcher.opened.isEmpty());

    launcher.succeed = false;
    CStaticLink broken(QStringLiteral("https://example.org"));
    // When the launcher reports failure, OpenLink returns false and the link stays unvisited.
    EXPECT_FALSE(broken.OpenLink());
    EXPECT_FALSE(broken.IsVisited());
}

TEST(ProjComboEx, ShowsEachProjectWithItsColourAndId)
{
    CRecordingAutoTimer timer;
    CProjComboEx combo(&timer);
    // An empty project list returns false.
    EXPECT_FALSE(combo.SetProjects({}));
    CProjectEntry red;
    red.ProjName = QStringLiteral("Red project");
    red.ProjID = 7;
    // The colour value is read with red in the low byte: 0x0000FF gives the red swatch and
    // 0xFF0000 the blue one.
    red.ProjColour = 0x0000FF;
    CProjectEntry blue;
    blue.ProjName = QStringLiteral("Blue project");
    blue.ProjID = 9;
    blue.ProjColour = 0xFF0000;
    ASSERT_TRUE(combo.SetProjects({red, blue}));
    ASSERT_EQ(combo.count(), 2);
    // Each item's data is its project id.
    EXPECT_EQ(combo.itemData(1).toInt(), 9);
    const QSize size = combo.iconSize();
    const QImage swatch = combo.itemIcon(0).pixmap(size).toImage();
    EXPECT_EQ(swatch.pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::red));
    EXPECT_EQ(combo.itemIcon(1).pixmap(size).toImage().pixelColor(size.width() / 2, 4),
              QColor(Qt::blue));

    // Changing the selection by key calls the auto timer's OnSelChangeProject.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(timer.log, QStringList({"project"}));
}
