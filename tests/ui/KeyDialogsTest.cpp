/*
 * Checks how key presses are routed in three dialog kinds and through a chain of window hooks. For
 * the security dialog, a recording subclass logs each call to its key handler, its key-command
 * handler and its command handler, while a fake table maps a few key chords to command ids; the
 * tests press keys with QTest and compare the log. The hub and help tests set static hooks through
 * guard objects that clear them again in their destructors. The hook tests put two recording hooks
 * on one object and send it a custom event to see the order of calls.
 */
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "ui/AccelDlg.h"
#include "ui/AcceleratorTable.h"
#include "ui/ContextHelpDlg.h"
#include "ui/SecurityDlg.h"
#include "ui/SubclassWnd.h"
#include "ui/VirtualKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The accelerators the tests press: a few entries of the hub's table.
class CFakeAccelerators : public IAcceleratorTable {
public:
    // Returns a command id and sets keyCode to the key that matched, or returns 0 and leaves
    // keyCode untouched when no entry matches. The entries are tried in order, so the first match
    // wins.
    int TranslateAccelerator(const QKeyEvent& event, int& keyCode) const override
    {
        // The keypad flag is dropped so that a key pressed on the keypad matches the same entries
        // as the main keyboard.
        const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
        // The comma is matched by the text it types rather than by VirtualKeyOfEvent. It is tested
        // first, so it wins over every later entry.
        if ((mods & Qt::AltModifier) && event.text() == QLatin1String(",")) {
            keyCode = ',';
            return 1131;
        }
        const int vk = VirtualKeyOfEvent(event);
        // Only Ctrl alone matches here. Ctrl+Alt+C fails this test and falls through to the Alt
        // entry below, which the accelerator test relies on.
        if (vk == 'C' && mods == Qt::ControlModifier) {
            keyCode = vk;
            return 12883;
        }
        if (vk == 'C' && (mods & Qt::AltModifier)) {
            keyCode = vk;
            return 1144;
        }
        if (vk == 'P' && (mods & Qt::AltModifier)) {
            keyCode = vk;
            return 1360; // the first of two Alt+P entries wins
        }
        return 0;
    }
};

// Logs every key, accelerator and command that reaches the dialog. The two key overrides return 1
// so that each key they see counts as handled, and the tests then expect the edit to stay empty.
class CRecordingSecurityDlg : public CSecurityDlg {
public:
    CRecordingSecurityDlg()
        : CSecurityDlg(102, nullptr, 12771)
    {
        auto* layout = new QVBoxLayout(this);
        m_edit = new QLineEdit(this);
        layout->addWidget(m_edit);
    }
    int HandleKey(int virtualKey, int message) override
    {
        // The message is written in base 16, so a message of 0x100 is logged as "100".
        log << QStringLiteral("key %1 %2").arg(virtualKey).arg(message, 0, 16);
        return 1;
    }
    int OnKeyCommand(int keyCode, int modifier) override
    {
        log << QStringLiteral("accel %1 %2").arg(keyCode).arg(modifier);
        return 1;
    }
    bool OnCommand(int id) override
    {
        log << QStringLiteral("command %1").arg(id);
        // The base class still runs after the command is logged, so the dialog behaves as it would
        // without the recording.
        return CSecurityDlg::OnCommand(id);
    }
    QLineEdit* m_edit;
    QStringList log;
};

// Shows the dialog as the active window with the focus in its edit.
void Activate(QWidget& dialog, QWidget* focus)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, Waiting::kCeilingMs));
    focus->setFocus();
}

} // namespace

// Escape is given to HandleKey as virtual key 27. The window stays open and its end code stays 0
// instead of being set by a close.
TEST(SecurityDlg, EscapeGoesToTheKeyHandlerAndNeverClosesTheWindow)
{
    CRecordingSecurityDlg dlg;
    Activate(dlg, dlg.m_edit);
    QTest::keyPress(dlg.m_edit, Qt::Key_Escape);
    QTest::keyRelease(dlg.m_edit, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.EndCode(), 0);
    // The release is swallowed without reaching the handler.
    EXPECT_EQ(dlg.log, QStringList({QStringLiteral("key 27 100")}));
}

// Each chord logs the table's command id first and then a key command with the matched key code
// and a modifier: 17 for Ctrl and 18 for Alt. Ctrl+Alt+C misses the Ctrl-only entry and matches
// the Alt entry, 1144.
TEST(SecurityDlg, AcceleratorsBecomeKeyCommandsWithTheirModifier)
{
    CRecordingSecurityDlg dlg;
    CFakeAccelerators table;
    dlg.SetAccelerators(&table);
    Activate(dlg, dlg.m_edit);

    QTest::keyClick(dlg.m_edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(dlg.m_edit, Qt::Key_C, Qt::AltModifier | Qt::ControlModifier);
    QTest::keyClick(dlg.m_edit, Qt::Key_P, Qt::AltModifier);
    QTest::keyClick(dlg.m_edit, Qt::Key_Comma, Qt::AltModifier);
    EXPECT_EQ(dlg.log, QStringList({
                           QStringLiteral("command 12883"),
                           QStringLiteral("accel 67 17"),
                           // Alt with Ctrl is reported as Alt.
                           QStringLiteral("command 1144"),
                           QStringLiteral("accel 67 18"),
                           QStringLiteral("command 1360"),
                           QStringLiteral("accel 80 18"),
                           QStringLiteral("command 1131"),
                           QStringLiteral("accel 44 18"),
                       }));
    // None of them reached the edit.
    EXPECT_TRUE(dlg.m_edit->text().isEmpty());
}

TEST(SecurityDlg, OtherKeysReachTheFocusedControl)
{
    CRecordingSecurityDlg dlg;
    CFakeAccelerators table;
    dlg.SetAccelerators(&table);
    Activate(dlg, dlg.m_edit);
    QTest::keyClicks(dlg.m_edit, QStringLiteral("cp"));
    EXPECT_EQ(dlg.m_edit->text(), QStringLiteral("cp"));
    EXPECT_TRUE(dlg.log.isEmpty());

    // Without a table only Escape is taken.
    dlg.SetAccelerators(nullptr);
    // Ctrl+C reaches neither the key handler nor the accelerator path once the table is removed.
    QTest::keyClick(dlg.m_edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(dlg.log.isEmpty());
}

// The dialog takes Alt+C through its table before Qt can match it against the action's shortcut,
// so the action never fires.
TEST(SecurityDlg, AnAcceleratorWinsOverAShortcutOfTheWindow)
{
    CRecordingSecurityDlg dlg;
    CFakeAccelerators table;
    dlg.SetAccelerators(&table);
    auto* action = new QAction(&dlg);
    action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
    dlg.addAction(action);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    Activate(dlg, dlg.m_edit);
    QTest::keyClick(dlg.m_edit, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_TRUE(dlg.log.contains(QStringLiteral("accel 67 18")));
}

// dlg is never shown and never active. Keys typed into another active window must produce no log
// entries in it.
TEST(SecurityDlg, KeysOfOtherWindowsAreLeftAlone)
{
    CRecordingSecurityDlg dlg;
    CFakeAccelerators table;
    dlg.SetAccelerators(&table);
    QDialog other;
    auto* edit = new QLineEdit(&other);
    Activate(other, edit);
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(dlg.log.isEmpty());
    EXPECT_FALSE(other.isVisible()); // Escape closed the ordinary dialog
}

namespace {

class CRecordingHub : public CDialogBase {
public:
    CRecordingHub()
        : CDialogBase(161)
    {}
    bool OnCommand(int id) override
    {
        commands << id;
        return true;
    }
    QList<int> commands;
};

// An accelerator dialog with no table of its own and one edit that receives the keys the hub does
// not take.
class CLogonLike : public CAccelDlg {
public:
    CLogonLike()
        : CAccelDlg(275)
        , edit(new QLineEdit(this))
    {}
    QLineEdit* edit;
};

// Sets the static hub table and hub for the lifetime of a test and clears both in the destructor,
// so later tests start without them. It must be built before the dialog receives keys.
class CHubGuard {
public:
    CHubGuard(const IAcceleratorTable* table, CDialogBase* hub)
    {
        CAccelDlg::SetHubAccelerators(table, hub);
    }
    ~CHubGuard() { CAccelDlg::SetHubAccelerators(nullptr, nullptr); }
};

} // namespace

// Alt+P matches the hub's table and reaches the hub as command 1360. The plain "x" matches nothing
// and lands in the edit.
TEST(AccelDlg, TheHubsAcceleratorsReachTheHubFromTheDialog)
{
    CRecordingHub hub;
    CFakeAccelerators table;
    CHubGuard guard(&table, &hub);
    CLogonLike dlg;
    Activate(dlg, dlg.edit);
    QTest::keyClick(dlg.edit, Qt::Key_P, Qt::AltModifier);
    QTest::keyClicks(dlg.edit, QStringLiteral("x"));
    EXPECT_EQ(hub.commands, QList<int>({1360}));
    EXPECT_EQ(dlg.edit->text(), QStringLiteral("x"));
}

namespace {

// Becomes the static help hook while it lives and records each help id it is asked to show.
class CRecordingHelp : public IContextHelpHook {
public:
    CRecordingHelp() { CContextHelpDlg::SetHelpHook(this); }
    ~CRecordingHelp() override { CContextHelpDlg::SetHelpHook(nullptr); }
    void ShowContextHelp(int helpId) override { ids << helpId; }
    QList<int> ids;
};

} // namespace

// F1 reports the id set on the focused control. A control without an id reports 0, so the ids are
// 1313 and then 0.
TEST(ContextHelpDlg, F1AsksForTheHelpOfTheFocusedControl)
{
    CRecordingHelp help;
    CContextHelpDlg dlg(100);
    auto* layout = new QVBoxLayout(&dlg);
    auto* withId = new QLineEdit(&dlg);
    auto* withoutId = new QLineEdit(&dlg);
    layout->addWidget(withId);
    layout->addWidget(withoutId);
    CContextHelpDlg::SetContextHelpId(withId, 1313);
    Activate(dlg, withId);
    QTest::keyClick(withId, Qt::Key_F1);
    withoutId->setFocus();
    QTest::keyClick(withoutId, Qt::Key_F1);
    EXPECT_EQ(help.ids, QList<int>({1313, 0}));
}

// ---- The hook helper ----

namespace {

// Logs its name for each User event. When m_consume is false it passes the event on to the base
// class, which hands it to the next hook in the chain or to the window. m_log is a reference, so
// the list must outlive the hook.
class CRecordingHook : public CSubclassWnd {
public:
    CRecordingHook(QString name, QStringList& log, bool consume = false)
        : m_name(std::move(name))
        , m_log(log)
        , m_consume(consume)
    {}

protected:
    bool WindowProc(QObject* window, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            m_log << m_name;
        // The || short-circuits: a consuming hook never calls the base class, so neither the hooks
        // after it nor the window see the event.
        return m_consume || CSubclassWnd::WindowProc(window, event);
    }

private:
    QString m_name;
    QStringList& m_log;
    bool m_consume;
};

// The hooked object itself; it logs "window" when a User event finally reaches its own handler.
class CUserEventTarget : public QObject {
public:
    explicit CUserEventTarget(QStringList& log)
        : m_log(log)
    {}
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            m_log << QStringLiteral("window");
        return QObject::event(e);
    }

private:
    QStringList& m_log;
};

// sendEvent delivers the event synchronously, so an event on the stack is enough and the log is
// complete when the call returns.
void SendUserEvent(QObject* target)
{
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// The hook installed last runs first. Unhooking one hook leaves the rest of the chain working, and
// unhooking a hook that is not hooked changes nothing.
TEST(SubclassWnd, HooksChainWithTheLaterOneFirst)
{
    QStringList log;
    CUserEventTarget window(log);
    CRecordingHook first(QStringLiteral("first"), log);
    CRecordingHook second(QStringLiteral("second"), log);
    first.HookWindow(&window);
    second.HookWindow(&window);
    SendUserEvent(&window);
    EXPECT_EQ(log, QStringList({"second", "first", "window"}));

    log.clear();
    first.HookWindow(nullptr);
    SendUserEvent(&window);
    EXPECT_EQ(log, QStringList({"second", "window"}));

    log.clear();
    second.HookWindow(nullptr);
    second.HookWindow(nullptr); // unhooking twice does nothing
    SendUserEvent(&window);
    EXPECT_EQ(log, QStringList({"window"}));
}

// When the object is destroyed inside the block, the hook is released automatically; unhooking it
// afterwards must be harmless.
TEST(SubclassWnd, ADestroyedWindowLetsItsHooksGo)
{
    QStringList log;
    CRecordingHook hook(QStringLiteral("hook"), log);
    {
        CUserEventTarget window(log);
        hook.HookWindow(&window);
        EXPECT_TRUE(hook.IsHooked());
    }
    EXPECT_FALSE(hook.IsHooked());
    hook.HookWindow(nullptr);
}
