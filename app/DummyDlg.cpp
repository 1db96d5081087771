/*
 * A hub dialog that owns the program's windows. Menu, tray and posted commands all arrive in
 * OnCommand, which routes them to openers that make each window through a factory, keep it in
 * m_slots under its command id and set its flag bit in m_openWindows. When a window is destroyed
 * or closed, OnWindowClosed drops its slot and bit, clears the pending ids tied to it, and
 * ReleaseIfIdle releases the database connection once no bit is left. OnInitDialog arms a
 * single-shot timer whose timeout opens the start window chosen by the OpenDlg option. A change of
 * user or database closes the windows and may reopen them, since they hold ids of the old user or
 * database.
 */
#include "app/DummyDlg.h"

#include "app/AboutDlg.h"
#include "app/KelvaneApp.h"
#include "app/LogonDlg.h"
#include "app/Profile.h"
#include "app/PropsDef.h"
#include "app/SetUserDlg.h"
#include "app/UnreadWindows.h"
#include "data/DBClass.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "ui/AccelDlg.h"
#include "ui/AppIcon.h"
#include "ui/ElidedLabel.h"
#include "ui/MenuBuilder.h"
#include "ui/ModalRuns.h"
#include "ui/ResourceIds.h"
#include "ui/StringTable.h"
#include "ui/Utilities.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The hub's own windows are kept beside the commands' ones.
constexpr int kSetUserSlot = -IDD_SET_USER;
constexpr int kLogonSlot = -IDD_LOGON;

// Gives the name used in messages and in unread-window notes; all four search commands share one
// name, and any unlisted id, the user-dialog slot keys included, is called "This window".
QString CommandName(int command)
{
    switch (command) {
    case ID_TIMESHEETS:
        return QStringLiteral("Timesheets");
    case ID_CONTACTS:
        return QStringLiteral("Contacts");
    case ID_TASKS:
        return QStringLiteral("Tasks");
    case ID_REVIEW:
        return QStringLiteral("Review");
    case ID_CHANGE_REQUESTS:
        return QStringLiteral("Change Requests");
    case ID_AUTO_TIMER:
        return QStringLiteral("Auto Timer");
    case ID_OVERVIEW:
        return QStringLiteral("Overview");
    case ID_PROJECT_INFO:
        return QStringLiteral("Project Information");
    case ID_ABOUT:
        return QStringLiteral("About");
    case ID_EXPORT:
        return QStringLiteral("Export Timesheets");
    case ID_IMPORT:
        return QStringLiteral("Import Timesheets");
    case ID_ONLINE_HELP:
        return QStringLiteral("Online Help");
    case ID_SEARCH:
    case ID_SEARCH_CONTACTS:
    case ID_SEARCH_COMMENTS:
    case ID_SEARCH_CHANGE_REQUESTS:
        return QStringLiteral("Search");
    default:
        return QStringLiteral("This window");
    }
}

} // namespace

// Builds the menu bar, both status labels, the accelerator table, the unread tracker, the start-up
// timer and the tray icon. The timer's handler does nothing until OnInitDialog sets
// m_startupPending.
CDummyDlg::CDummyDlg(CDBClass* db, QWidget* parent)
    : CDialogBase(IDD_HUB, parent)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("Kelvane"));
    auto* layout = new QVBoxLayout(this);
    const QList<CMenuEntry> menu = {
        {QStringLiteral("&Menu"),
         0,
         {{QStringLiteral("&Timesheets"), ID_TIMESHEETS, {}},
          {QStringLiteral("&Review"), ID_REVIEW, {}},
          {QStringLiteral("C&ontacts"), ID_CONTACTS, {}},
          {QStringLiteral("T&asks"), ID_TASKS, {}},
          {QStringLiteral("C&hange Requests"), ID_CHANGE_REQUESTS, {}},
          {QStringLiteral("A&uto Timer"), ID_AUTO_TIMER, {}},
          {QStringLiteral("O&verview"), ID_OVERVIEW, {}},
          {QStringLiteral("Pro&ject Info"), ID_PROJECT_INFO, {}},
          {QStringLiteral("&Search"), 0, CTrayIcon::SearchMenu()},
          {QString(), 0, {}},
          {QStringLiteral("E&xport ..."), ID_EXPORT, {}},
          {QStringLiteral("&Import ..."), ID_IMPORT, {}},
          {QString(), 0, {}},
          {QStringLiteral("Set &User"), ID_SET_USER, {}},
          {QString(), 0, {}},
          {QStringLiteral("&Properties"), ID_PROPERTIES, {}},
          {QString(), 0, {}},
          {QStringLiteral("&Close"), ID_CLOSE_APP, {}}}},
        {QStringLiteral("&Help"),
         0,
         {{QStringLiteral("Online Help"), ID_ONLINE_HELP, {}},
          {QStringLiteral("&About"), ID_ABOUT, {}}}},
    };
    // Every menu entry goes through OnCommand, the same entry point the tray uses, so a command
    // behaves alike from either place.
    QMenuBar* bar = BuildMenuBar(menu, this, [this](int id) { OnCommand(id); });
    layout->setMenuBar(bar);
    // The overview is made by the server's procedures: offered there only.
    QMenu* mainMenu = bar->actions().first()->menu();
    // Visibility is decided each time the menu opens, because a database switch can change the
    // provider while the hub lives; the action is found by its object name "cmd" followed by its
    // id.
    connect(mainMenu, &QMenu::aboutToShow, this, [this, mainMenu] {
        if (QAction* a = mainMenu->findChild<QAction*>(QStringLiteral("cmd%1").arg(ID_OVERVIEW)))
            a->setVisible(m_db && m_db->GetProviderKind() == kProviderPostgres);
    });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("hubStatus"));
    m_status->setMinimumWidth(360);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    // A long path is cut in its middle, never wrapped inside a name.
    m_database = new CElidedLabel(this);
    m_database->setObjectName(QStringLiteral("hubDatabase"));
    layout->addWidget(m_database);

    setWindowIcon(AppIcon());
    m_accelerators = CAcceleratorTable::Load(128);
    // Dialogs with the focus hand the program-wide keys to the hub.
    CAccelDlg::SetHubAccelerators(&m_accelerators, this);
    // The tracker remembers windows that opened during a database outage; AdoptWindow,
    // FocusToActiveWindow1 and NoteWindowRead feed it, and OnWindowClosed makes it forget.
    m_unread = new CUnreadWindows(m_db, this);
    m_startupTimer = new QTimer(this);
    m_startupTimer->setSingleShot(true);
    m_startupTimer->setTimerType(Qt::PreciseTimer);
    connect(m_startupTimer, &QTimer::timeout, this, [this] { OnTimer(kStartupTimerId); });
    m_tray = new CTrayIcon(this);
    // Four handlers: commands, mouse messages, the start-window query and the state the tray menu
    // is built from.
    m_tray->SetNotificationHandler(
        [this](int command) { OnCommand(command); }, [this](int mouse) { OnTrayMouse(mouse); },
        [this] { return StartWindowCommand(); }, [this] { return TrayMenuState(); });
}

CDummyDlg::~CDummyDlg()
{
    // Unhooked first, so no dialog hands keys to a hub that is being destroyed.
    CAccelDlg::SetHubAccelerators(nullptr, nullptr);
    // Closed windows that waited for their runs to unwind, then the ones
    // still open, go with the hub, without their notices.
    CModalRuns::DeletePendingNow();
    // The slots are copied and cleared before deleting, so the destroyed signals fired during
    // deletion find no slot in OnWindowDestroyed and change nothing.
    const auto held = m_slots;
    m_slots.clear();
    for (const Slot& slot : held)
        if (slot.widget)
            delete slot.widget.data();
}

// Prepares the start: stores a manual path if none is known, loads employees, updates the caption
// and, only when a default user is known, arms the start-up timer.
bool CDummyDlg::OnInitDialog()
{
    // QFile::exists resolves the bare name against the working directory; the file is stored by
    // its absolute path, and only when no manual file is stored yet.
    if (CProfile::ManualFile().isEmpty() && QFile::exists(QStringLiteral("Kelvane_Manual.htm")))
        CProfile::SetManualFile(QFileInfo(QStringLiteral("Kelvane_Manual.htm")).absoluteFilePath());
    m_tray->SetIconById(IDS_TRAY_TIP);
    m_started = true;
    // Lets OnTimer run its start-up branch exactly once, and keeps ReleaseIfIdle from showing the
    // hub while the start is still pending.
    m_startupPending = true;
    if (m_db && m_db->Employees().isEmpty())
        m_db->LoadEmployees();
    UpdateCaption();
    const QString user = HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
    if (user.isEmpty())
        return true; // no timer: the hub stays until someone signs on
    if (m_db)
        m_db->GetEmpIdByName(user);
    BuildKeyAccelerators();
    // Delay in milliseconds: 10000 by default, 2000 when the start-up flag is 1, and the override
    // whenever it is 0 or more; with an override of -1 and flag 1 the timer runs 2000 ms.
    int delay = 10000;
    if (m_db)
        m_db->ReleaseConnection(true, false);
    if (m_db && m_db->StartupInfo().StartupFlag == 1)
        delay = 2000;
    StartStartupTimer(m_startupDelayOverride >= 0 ? m_startupDelayOverride : delay);
    // Pending ids and flags start cleared, so the first window opened carries no leftover project
    // or company.
    m_pendingProjId = -1;
    m_pendingCompanyId = -1;
    std::fill(std::begin(m_pendingFlags), std::end(m_pendingFlags), false);
    return true;
}

// Records the delay and starts the single-shot timer; a second call restarts the countdown from
// the new delay.
void CDummyDlg::StartStartupTimer(int delay)
{
    m_startupDelay = delay;
    m_startupTimer->start(delay);
}

bool CDummyDlg::IsStartupTimerActive() const
{
    return m_startupTimer->isActive();
}

// The start-up step runs only once, when start-up is still pending and the id matches; every later
// call only brings a visible hub to the front.
void CDummyDlg::OnTimer(int id)
{
    if (m_startupPending && id == kStartupTimerId) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Stops the timer too when the step comes early from the ID_STARTUP_TIMER commands, so no
        // timeout follows.
        m_startupTimer->stop();
        m_startupPending = false;
        // Opening the start window is a step of its own, told of on its own.
        UserAction::Next();
        // The hub hides when the tray icon can bring the program back or a start window will take
        // its place; with neither, it stays as the only window.
        const bool hide = CanHide() || StartWindowCommand() != 0;
        if (hide)
            setVisible(false);
        // Asks for a user when none is set.
        if (HasApp())
            theApp().GetDefaultUserName();
        // -1 makes OpenStartWindow take the command from the OpenDlg option.
        OpenStartWindow(-1);
        const QString user = HasApp() ? theApp().GetDefaultUserName() : CProfile::DefUserName();
        // Read again after the start window, since the lines above may have asked for and set a
        // user.
        m_userNameEmpty = user.isEmpty();
        QApplication::restoreOverrideCursor();
    }
    if (isVisible())
        activateWindow();
}

// Hiding is allowed only while the tray icon is shown, since that is then the way back into the
// program.
bool CDummyDlg::CanHide() const
{
    return m_tray->IsShown();
}

void CDummyDlg::BuildKeyAccelerators()
{
    m_keyValues = CProfile::LoadKeyCommands();
    m_keyCommands.Build(m_keyValues);
}

bool CDummyDlg::FindKeyCommand(int key, int& index, bool highlighted, bool editing, bool ctrlDown,
                               bool shiftDown) const
{
    return m_keyCommands.FindKeyCommand(key, index, highlighted, editing, ctrlDown, shiftDown);
}

CTrayIcon::CMenuState CDummyDlg::TrayMenuState() const
{
    // Built afresh on each request from options, profile and database, so the tray menu follows
    // changes of options and database.
    const CProfile::CValues options = CurrentOptions();
    CTrayIcon::CMenuState state;
    // Provider kind 0 counts as a server and picks the server edition label; with no database it
    // counts as not a server and the version is 0.
    state.server = m_db && m_db->GetProviderKind() == 0;
    state.edition = state.server ? QStringLiteral("Enterprise") : QStringLiteral("Pro");
    state.dbVersion = m_db ? m_db->StartupInfo().DbVersion : 0;
    state.useContacts = options.Bool("UseContacts");
    state.useToDo = options.Bool("UseToDo");
    state.useChangeRequests = options.Bool("UseChgrqsts");
    state.userName = CProfile::DefUserName();
    state.autoTimerRunning = HasApp() && theApp().IsAutoLogging();
    // Export and import are always offered to a signed-on user.
    state.exportImport = true;
    state.xlsOffered = CProfile::XlsTimeSheetOffered();
    QString dir;
    CProfile::GetXlsSettings(dir, state.xlsWorkbook);
    return state;
}

void CDummyDlg::OnTrayMouse(int mouseMessage)
{
    // Left presses and releases first bring every open window to the front, restoring minimised
    // ones; a double click skips that. For left-button messages the tray may hand back a command,
    // which runs through OnCommand; other messages go to the tray alone.
    if (mouseMessage == CTrayIcon::kLeftDown || mouseMessage == CTrayIcon::kLeftUp ||
        mouseMessage == CTrayIcon::kLeftDoubleClick) {
        if (mouseMessage != CTrayIcon::kLeftDoubleClick) {
            for (const Slot& slot : std::as_const(m_slots)) {
                if (!slot.widget)
                    continue;
                // A minimised window comes back as it was before.
                if (slot.widget->isMinimized())
                    slot.widget->setWindowState(slot.widget->windowState() & ~Qt::WindowMinimized);
                slot.widget->show();
                slot.widget->raise();
                slot.widget->activateWindow();
                QApplication::alert(slot.widget);
            }
        }
        if (const int command = m_tray->OnTrayNotification(CTrayIcon::kIconId, mouseMessage))
            OnCommand(command);
    } else {
        m_tray->OnTrayNotification(CTrayIcon::kIconId, mouseMessage);
    }
}

// Rebuilds both labels: rich text with edition, company and user, where names are HTML-escaped so
// a "<" or "&" shows as typed, and the database line. Without an application object both labels
// are cleared.
void CDummyDlg::UpdateCaption()
{
    QString text;
    QString database;
    if (HasApp()) {
        const QString company = m_db ? m_db->StartupInfo().CompanyName : QString();
        text = QStringLiteral("<b>Kelvane %1</b>").arg(theApp().GetEditionName());
        if (!company.isEmpty())
            text += QStringLiteral(" — ") + company.toHtmlEscaped();
        const QString user = CProfile::DefUserName();
        text += QStringLiteral("<br>User: %1")
                    .arg(user.isEmpty() ? QStringLiteral("(none)") : user.toHtmlEscaped());
        database = QStringLiteral("Database: ") + theApp().BuildConnectionString(true);
    }
    m_status->setText(text);
    m_database->SetFullText(database);
}

// Handles every menu, tray and posted command; returns true for each id listed, including two that
// do nothing, and hands all others to CDialogBase.
bool CDummyDlg::OnCommand(int id)
{
    switch (id) {
    case ID_TIMESHEETS:
        OnTimesheets();
        return true;
    case ID_CONTACTS:
        OnContacts();
        return true;
    case ID_TASKS:
        OnTasksFromMenu();
        return true;
    case ID_CHANGE_REQUESTS:
        OnChangeRequests();
        return true;
    case ID_AUTO_TIMER:
    case ID_AUTO_TIMER_MENU:
        OnAutoTimer();
        return true;
    // The timesheet opens first, then the auto timer.
    case ID_TIMESHEET_AND_AUTO_TIMER:
        OnTimesheets();
        OnAutoTimer();
        return true;
    case ID_OVERVIEW:
        OnOverview();
        return true;
    case ID_PROJECT_INFO:
        OnProjectInfo();
        return true;
    case ID_REVIEW:
        OnReview();
        return true;
    case ID_PROPERTIES:
        OnProperties();
        return true;
    case ID_ABOUT:
        OnAbout();
        return true;
    case ID_ONLINE_HELP:
    case ID_HELP_TOPICS:
    case ID_HELP:
    case ID_CONTEXT_HELP:
        // The manual is the help: its contents are the topics, and the help
        // keys open it as the Help menus do.
        OnOnlineHelp();
        return true;
    case ID_SEARCH:
    case ID_SEARCH_CONTACTS:
    case ID_SEARCH_COMMENTS:
    case ID_SEARCH_CHANGE_REQUESTS:
        OnSearch(id);
        return true;
    case ID_EXPORT:
    case ID_IMPORT:
    case ID_XLS_TIMESHEET:
    case ID_REGISTER_XSL:
        ModalWindow(id);
        return true;
    case ID_SET_USER:
        OnSetUsername();
        return true;
    case ID_STOP_TIMING:
        // Stopping goes through the auto timer window's own close, with ID_STOP_TIMING as its
        // flag; with no such window nothing happens.
        if (IHubWindow* timer = Window(ID_AUTO_TIMER))
            timer->CloseWindow(ID_STOP_TIMING);
        return true;
    case ID_CLOSE_APP:
        OnCloseApp();
        return true;
    case ID_STARTUP_TIMER:
    case ID_STARTUP_TIMER_ALT:
        OnTimer(kStartupTimerId);
        return true;
    case ID_IGNORED_1:
    case ID_IGNORED_2:
        return true;
    case ID_RELOAD_EMPLOYEES:
        // Reloads employees, then the projects of the default user's employee id, then releases
        // the connection; without a database the command does nothing.
        if (m_db) {
            m_db->LoadEmployees();
            const int empId = m_db->GetEmpIdByName(CProfile::DefUserName());
            m_db->LoadProjects(empId);
            m_db->ReleaseConnection(false, true);
        }
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

// ---- Windows ---------------------------------------------------------------------

IHubWindow* CDummyDlg::Window(int command) const
{
    const auto it = m_slots.constFind(command);
    // A slot whose widget is already gone counts as no window, so callers never reach a deleted
    // window.
    return it != m_slots.constEnd() && it->widget ? it->window : nullptr;
}

void CDummyDlg::NotAvailable(int command)
{
    ShowMessageBox(
        QStringLiteral("%1 is not available in this version of Kelvane.").arg(CommandName(command)),
        kMbOk | kMbIconInformation);
}

// Returns 0 when the window was open and is brought forward, 1 when a new one is made and adopted,
// and -1 when no factory exists or the factory gives no widget. OnShowProjectInfo relies on 0 to
// refresh an open window with new pending ids.
int CDummyDlg::ShowChildWindow(int command, int flag)
{
    const auto it = m_slots.constFind(command);
    if (it != m_slots.constEnd() && it->widget) {
        FocusToActiveWindow1(it->widget, command);
        return 0;
    }
    const HubWindowFactory factory = FindHubWindowFactory(command);
    if (!factory) {
        NotAvailable(command);
        return -1;
    }
    // What the window could not read when it opened is said in its name.
    const CActionFailureText heading(
        QStringLiteral("%1 could not read the database.").arg(CommandName(command)));
    return AdoptWindow(command, flag, factory(*this));
}

int CDummyDlg::AdoptWindow(int command, int flag, IHubWindow* window)
{
    QWidget* widget = window ? window->Widget() : nullptr;
    // Takes ownership in every case: a window without a widget is deleted here and no slot or bit
    // is set.
    if (!widget) {
        // A window that could not be made leaves no flag behind.
        delete window;
        return -1;
    }
    Slot slot;
    slot.flag = flag;
    slot.window = window;
    slot.widget = widget;
    slot.object = widget;
    // insert replaces any slot already under this command.
    m_slots.insert(command, slot);
    // ReleaseIfIdle treats the hub as idle only once every such bit has been cleared again.
    m_openWindows |= flag;
    // Every window tells the hub the same way that it is gone.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    // The widget address is captured only for comparison in OnWindowDestroyed, so the destruction
    // of an earlier window never drops a newer one kept under the same command.
    connect(widget, &QObject::destroyed, this,
            [this, command, widget] { OnWindowDestroyed(command, widget); });
    widget->show();
    widget->raise();
    widget->activateWindow();
    // What it could not read as it opened is said in its caption, and read
    // again at the user's next step in it.
    if (m_db && m_db->Connection()->OutageInThisAction())
        m_unread->Note(widget, window, CommandName(command), false);
    return 1;
}

void CDummyDlg::FocusToActiveWindow1(QWidget* window, int command)
{
    if (!window)
        return;
    // A minimised window is only flashed in the taskbar, not restored; any other is shown and
    // raised.
    if (window->isMinimized()) {
        QApplication::alert(window);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    // Asked for again: what it could not read is read first.
    m_unread->TryNow(window);
    // Tasks and change requests are refreshed on every repeated request, so they show data changed
    // since they opened.
    if (command == ID_TASKS || command == ID_CHANGE_REQUESTS)
        if (IHubWindow* w = Window(command))
            w->Refresh();
}

void CDummyDlg::NoteWindowRead(QWidget* window, bool read)
{
    // Finds the slot by widget, not by command, and passes the read state to the tracker; a widget
    // with no slot is ignored.
    for (auto it = m_slots.constBegin(); it != m_slots.constEnd(); ++it)
        if (it->widget && it->widget == window) {
            m_unread->Note(window, it->window, CommandName(it.key()), read);
            return;
        }
}

bool CDummyDlg::IsWindowUnread(const QWidget* window) const
{
    return m_unread->IsUnread(window);
}

// Drops the slot and its bit, clears the pending ids that belonged to the closed window, then may
// release the connection. An unknown command returns at once, so a second call for the same
// command does nothing.
void CDummyDlg::OnWindowClosed(int command)
{
    const auto it = m_slots.find(command);
    if (it == m_slots.end())
        return;
    const int flag = it->flag;
    m_unread->Forget(it->object);
    m_slots.erase(it);
    // With the bits of two windows set, closing one leaves the other's bit, and ReleaseIfIdle
    // returns at once.
    m_openWindows &= ~flag;
    // Review and tasks share the pending project and company ids, and tasks also own the third
    // pending flag; change requests use only the project id.
    if (command == ID_REVIEW || command == ID_TASKS) {
        m_pendingProjId = -1;
        m_pendingCompanyId = -1;
        if (command == ID_TASKS)
            m_pendingFlags[2] = false;
    } else if (command == ID_CHANGE_REQUESTS) {
        m_pendingProjId = -1;
    }
    ReleaseIfIdle();
}

void CDummyDlg::OnWindowDestroyed(int command, const QObject* window)
{
    const auto it = m_slots.constFind(command);
    // A destroyed signal from an older widget is ignored when its command already holds a newer
    // window.
    if (it != m_slots.constEnd() && it->object == window)
        OnWindowClosed(command);
}

void CDummyDlg::ReleaseIfIdle()
{
    if (m_openWindows != 0)
        return;
    if (m_db)
        m_db->ReleaseConnection(true, false);
    // Without a tray icon the hub is the way back to the program.
    if (m_started && !CanHide() && !m_startupPending && !isVisible() && !m_closing)
        show();
}

void CDummyDlg::CloseSlot(int command, int flag)
{
    const auto it = m_slots.constFind(command);
    if (it == m_slots.constEnd())
        return;
    // A copy, because the deletion below can erase the slot through OnWindowDestroyed while this
    // function still needs its fields.
    const Slot slot = *it;
    if (slot.widget) {
        IHubWindow* window = slot.window;
        // Its state saved by its own close; deleted at once, or once the
        // dialogs running over it have unwound.
        CModalRuns::CloseAndDelete(slot.widget, [window, flag] { window->CloseWindow(flag); });
    }
    // The deletion may already have dropped the slot; only a slot still present is closed here, so
    // OnWindowClosed runs once per window.
    if (m_slots.contains(command))
        OnWindowClosed(command);
}

void CDummyDlg::CloseAllWindows(bool reopen)
{
    // An open About box is ended first.
    if (m_about)
        m_about->EndDialog(IDOK);
    // Every window goes: those that hold ids of the old user or database too.
    const QList<int> order = {ID_REVIEW,       ID_TASKS,     ID_CHANGE_REQUESTS, ID_CONTACTS,
                              kSetUserSlot,    kLogonSlot,   ID_AUTO_TIMER,      ID_OVERVIEW,
                              ID_PROJECT_INFO, ID_TIMESHEETS};
    for (int command : order)
        CloseSlot(command, 0);
    // An empty list makes ReopenWindows open the start window, as at program start.
    if (reopen) {
        if (m_openWindows == 0 && m_db)
            m_db->ReleaseConnection(true, true);
        ReopenWindows({});
    }
    UpdateCaption();
}

// Lists open command windows in a fixed order for ReopenWindows; the user dialogs are left out and
// so never reopened.
QList<int> CDummyDlg::OpenWindowCommands() const
{
    QList<int> commands;
    for (int command : {ID_REVIEW, ID_TASKS, ID_CHANGE_REQUESTS, ID_CONTACTS, ID_AUTO_TIMER,
                        ID_OVERVIEW, ID_PROJECT_INFO, ID_TIMESHEETS})
        if (Window(command))
            commands << command;
    return commands;
}

void CDummyDlg::ReopenWindows(const QList<int>& commands)
{
    // The list is captured by value because the lambda may run later, after pending deletions.
    const auto reopen = [this, commands] {
        // The overview is made by the server's procedures: not on a database file.
        QList<int> windows = commands;
        if (!m_db || m_db->GetProviderKind() != kProviderPostgres)
            windows.removeAll(ID_OVERVIEW);
        // If nothing is left, for example a list holding only ID_OVERVIEW on another provider, the
        // start window opens instead.
        if (windows.isEmpty())
            OpenStartWindow(-1);
        // Each command goes through OnCommand, so reopened windows follow the same option checks
        // as menu commands.
        for (int command : std::as_const(windows))
            OnCommand(command);
        UpdateCaption();
    };
    // A window still waiting to be deleted holds what its successor takes.
    if (CModalRuns::HasPendingDeletions())
        CModalRuns::AfterPendingDeletions(this, reopen);
    else
        reopen();
}

// ---- Openers ----------------------------------------------------------------------

void CDummyDlg::OnTimesheets()
{
    ShowChildWindow(ID_TIMESHEETS, kOpenTimeSheet);
}

void CDummyDlg::OnContacts()
{
    // Always the program's own address book: there is no desktop address
    // book it could hand the contacts to.
    if (CurrentOptions().Bool("UseContacts"))
        ShowChildWindow(ID_CONTACTS, kOpenContacts);
}

// Opens tasks without touching the pending ids, so a caller that set them first gets a filtered
// window.
void CDummyDlg::OnTaskOpen1()
{
    if (CurrentOptions().Bool("UseToDo"))
        ShowChildWindow(ID_TASKS, kOpenComments);
}

void CDummyDlg::OnTasksFromMenu()
{
    // Clears every pending id and flag, so tasks opened from the menu show without a filter.
    m_pendingProjId = -1;
    m_pendingCompanyId = -1;
    for (bool& flag : m_pendingFlags)
        flag = false;
    OnTaskOpen1();
}

void CDummyDlg::OnChangeRequests()
{
    if (CurrentOptions().Bool("UseChgrqsts"))
        ShowChildWindow(ID_CHANGE_REQUESTS, kOpenChangeRequests);
}

void CDummyDlg::OnAutoTimer()
{
    ShowChildWindow(ID_AUTO_TIMER, kOpenAutoTimer);
}

void CDummyDlg::OnOverview()
{
    ShowChildWindow(ID_OVERVIEW, kOpenOverview);
}

void CDummyDlg::OnProjectInfo()
{
    m_pendingProjId = -1;
    m_pendingEmpId = -1;
    ShowChildWindow(ID_PROJECT_INFO, kOpenProjectInfo);
}

// Sets the ids the window should show before opening it; if it was already open (result 0), it is
// refreshed to pick them up.
void CDummyDlg::OnShowProjectInfo(int empId, int projId)
{
    m_pendingProjId = projId;
    m_pendingEmpId = empId;
    if (ShowChildWindow(ID_PROJECT_INFO, kOpenProjectInfo) == 0)
        if (IHubWindow* w = Window(ID_PROJECT_INFO))
            w->Refresh();
}

// Handles only the two calendar kinds: 4 is the current month and 5 the current Monday-to-Sunday
// week; any other kind returns false and leaves both dates untouched.
bool CDummyDlg::CalcReviewPeriod(QDate& end, QDate& start, int kind, const QDate& today)
{
    if (kind == 4) {
        start = QDate(today.year(), today.month(), 1);
        end = QDate(today.year(), today.month(), today.daysInMonth());
        return true;
    }
    if (kind == 5) {
        // Sunday is the last day of the week.
        start = today.addDays(1 - today.dayOfWeek());
        end = start.addDays(6);
        return true;
    }
    return false;
}

void CDummyDlg::FormatReviewDate(const QDate& reference, QDate& result, int kind, int relative)
{
    // Kind 1 gives 13 days, kind 0 gives 6; a relative of 1 counts forward from the reference and
    // any other value counts backward.
    const int days = 7 * kind + 6;
    result = relative == 1 ? reference.addDays(days) : reference.addDays(-days);
}

void CDummyDlg::OnReview()
{
    // An open review keeps its period and is only brought forward.
    if (Window(ID_REVIEW)) {
        ShowChildWindow(ID_REVIEW, kOpenReview);
        return;
    }
    const CProfile::CValues options = CurrentOptions();
    const int kind = options.Int("ReviewTimeLength");
    const QDate today = CClock::Today();
    QDate start;
    QDate end;
    if (!CalcReviewPeriod(end, start, kind, today)) {
        start = today;
        FormatReviewDate(today, end, kind, options.Int("ReviewTimeRelative"));
        // Counting backward gives an end before today; the swap keeps start no later than end.
        if (end < start)
            std::swap(start, end);
        // Kind 3 gives 27 days and passes; kinds 4 and 5 are handled above, and any kind from 6 up
        // gives 48 days or more and is refused.
        if (start.daysTo(end) >= 32) {
            ShowMessageBox(
                QStringLiteral("Time Spans too many days, span should be less than 1 month"),
                kMbOk | kMbIconWarning);
            return;
        }
    }
    // Stored before the window is made, as the period for the new review window.
    m_reviewStart = start;
    m_reviewEnd = end;
    ShowChildWindow(ID_REVIEW, kOpenReview);
}

// The factory's widget must be a CDialogBase; it runs modally, is deleted afterwards, and its
// result code is returned. A missing factory or a non-dialog widget yields IDCANCEL.
int CDummyDlg::ModalWindow(int command)
{
    const HubWindowFactory factory = FindHubWindowFactory(command);
    if (!factory) {
        NotAvailable(command);
        return IDCANCEL;
    }
    IHubWindow* window = factory(*this);
    auto* dialog = window ? qobject_cast<CDialogBase*>(window->Widget()) : nullptr;
    if (!dialog) {
        delete window;
        return IDCANCEL;
    }
    const int code = dialog->DoModal();
    delete dialog;
    // The exchange dialogs may have chosen another database.
    UpdateCaption();
    return code;
}

void CDummyDlg::OnProperties()
{
    // The flag blocks a second sheet and makes OnCloseApp refuse while the sheet is open.
    if (m_modalOpen)
        return;
    // A sheet per run: it starts from the stored options, so Cancel forgets.
    CPropsDef sheet(m_db, this, this);
    m_modalOpen = true;
    sheet.DoModal();
    m_modalOpen = false;
    // The pages read the database; an idle program holds no connection.
    if (m_openWindows == 0 && m_db)
        m_db->ReleaseConnection(true, false);
    // The database may have changed.
    UpdateCaption();
}

void CDummyDlg::OnAbout()
{
    if (m_aboutOpen)
        return;
    m_aboutOpen = true;
    CAboutDlg about(m_db, this);
    // Kept so CloseAllWindows can end the box before a change of user or database.
    m_about = &about;
    about.DoModal();
    m_aboutOpen = false;
}

void CDummyDlg::OnOnlineHelp()
{
    ModalWindow(ID_ONLINE_HELP);
}

void CDummyDlg::OnSearch(int command)
{
    // The flag blocks a second search and makes OnCloseApp refuse while it runs.
    if (m_searchOpen)
        return;
    m_searchOpen = true;
    ModalWindow(command);
    m_searchOpen = false;
    // A search from the tray leaves no window that needs the connection.
    ReleaseIfIdle();
}

// Shows a modal or modeless dialog for choosing the user, picked by the database's password mode.
// Nothing happens after an earlier modal request left no user, or while the auto timer is timing.
void CDummyDlg::OnSetUsername()
{
    if (m_userAskedInVain)
        return;
    if (IHubWindow* timer = Window(ID_AUTO_TIMER); timer && timer->IsTiming()) {
        ShowStringMessage(IDS_NO_USER_CHANGE_WHILE_LOGGING);
        return;
    }
    // The mode is read once per database (-1 means not read; OnDatabaseSwitched resets it), and
    // any value outside 0 to 3 becomes 2.
    if (m_passwordMode == -1 && m_db) {
        int mode = 0;
        m_db->GetPropertyInt(mode, QStringLiteral("requirePwd"), 0);
        m_passwordMode = mode < 0 || mode > 3 ? 2 : mode;
    }
    // Both user dialogs are closed first, so at most one of them exists.
    CloseSlot(kLogonSlot, 0);
    CloseSlot(kSetUserSlot, 0);
    if (m_passwordMode == 3) {
        // Signed on as the person at the desktop: only a user named as the
        // login itself has nobody else to become; any other change of user
        // needs a password from now on.
        QString login;
        GetWindowsUserName(login);
        if (!login.isEmpty() && login == CProfile::DefUserName())
            return;
        // From here the logon dialog is used until the next database switch.
        m_passwordMode = 2;
    }
    const QString before = CProfile::DefUserName();
    CDialogBase* dialog = nullptr;
    if (m_passwordMode == 2)
        dialog = new CLogonDlg(m_db, this);
    else
        dialog = new CSetUserDlg(m_db, this, this);
    // Modal only when AskForUserBeforeShowing asks; windows are closed and reopened only on OK
    // with a new name and the keep flag off, which that caller always sets on.
    if (m_askingForUser) {
        const int code = dialog->DoModal();
        const QString after = CProfile::DefUserName();
        delete dialog;
        if (code == IDOK && after != before && !m_keepWindowsOnNewUser)
            CloseAllWindows(true);
        // A user still empty blocks further requests until the database is switched.
        if (after.isEmpty())
            m_userAskedInVain = true;
        UpdateCaption();
        return;
    }
    // Modeless: kept like the other windows, with its own flag.
    struct Holder : QObject, IHubWindow {
        // Goes with its dialog.
        explicit Holder(CDialogBase* d)
            : QObject(d)
            , dialog(d)
        {}
        // Adapts the modeless dialog to the slot interface; the holder is a child of the dialog,
        // so it goes when the dialog is deleted.
        QWidget* Widget() override { return dialog; }
        void CloseWindow(int) override { dialog->close(); }
        CDialogBase* dialog;
    };
    // If Create fails, the dialog is deleted and no slot or flag is set.
    if (dialog->Create())
        AdoptWindow(m_passwordMode == 2 ? kLogonSlot : kSetUserSlot,
                    m_passwordMode == 2 ? kOpenLogon : kOpenSetUser, new Holder(dialog));
    else
        delete dialog;
}

void CDummyDlg::AskForUserBeforeShowing()
{
    // The two flags are saved and restored around the call, so a nested call leaves the caller's
    // values in place.
    const bool asking = m_askingForUser;
    const bool keep = m_keepWindowsOnNewUser;
    m_askingForUser = true;
    m_keepWindowsOnNewUser = true;
    OnSetUsername();
    m_askingForUser = asking;
    m_keepWindowsOnNewUser = keep;
}

void CDummyDlg::OnDatabaseSwitched()
{
    m_passwordMode = -1;
    m_userAskedInVain = false;
}

// Returns false only when the logon dialog is cancelled or leaves the user name empty; every other
// path accepts the switch.
bool CDummyDlg::SignOnToSwitchedDatabase()
{
    OnDatabaseSwitched();
    if (!m_db)
        return true;
    int mode = 0;
    m_db->GetPropertyInt(mode, QStringLiteral("requirePwd"), 0);
    // Same clamp as OnSetUsername: a stored 7 or -1 becomes 2.
    m_passwordMode = mode < 0 || mode > 3 ? 2 : mode;
    if (m_passwordMode == 3) {
        // The person at the desktop, whatever name the last database knew.
        QString login;
        GetWindowsUserName(login);
        // Employees are reloaded because ids and names come from the new database.
        m_db->LoadEmployees();
        const int empId = m_db->FindEmpIdByName(login);
        QString fullName;
        if (empId >= 0 && m_db->GetEmpNameById(empId, fullName)) {
            if (CProfile::DefUserName() != fullName) {
                if (HasApp())
                    theApp().SetDefUserName(fullName);
                else
                    CProfile::SetDefUserName(fullName);
            }
            return true;
        }
        // No employee matches the desktop login, so a password is asked for.
        m_passwordMode = 2;
    }
    // Modes 0 and 1 keep the name carried over from the last database without asking.
    if (m_passwordMode != 2)
        return true;
    // The name of the last database signs on to nobody here without a password.
    CLogonDlg logon(m_db);
    return logon.DoModal() == IDOK && !CProfile::DefUserName().isEmpty();
}

void CDummyDlg::OnCloseApp()
{
    // Refuses while the property sheet, a busy project info window, a search or any window's own
    // search is open.
    if (m_modalOpen) {
        ShowMessageBox(QStringLiteral("Close Property Dialog before closing Application"),
                       kMbOk | kMbIconWarning);
        return;
    }
    if (m_projectInfoBusy && Window(ID_PROJECT_INFO)) {
        ShowMessageBox(QStringLiteral("Close project information dialog first!"),
                       kMbOk | kMbIconWarning);
        return;
    }
    if (m_searchOpen) {
        ShowMessageBox(QStringLiteral("Close search dialog first!"), kMbOk | kMbIconWarning);
        return;
    }
    const int searchable[] = {ID_TIMESHEETS, ID_CONTACTS, ID_CHANGE_REQUESTS, ID_TASKS, ID_REVIEW};
    for (int command : searchable) {
        if (IHubWindow* w = Window(command); w && w->HasOpenSearch()) {
            ShowMessageBox(QStringLiteral("Close search dialog first!"), kMbOk | kMbIconWarning);
            return;
        }
    }
    // Set before the windows close, so ReleaseIfIdle does not show the hub again on the way out.
    m_closing = true;
    CloseAllWindows(false);
    hide();
    QApplication::quit();
}

void CDummyDlg::OnCancel()
{
    // Escape or the close box hides the hub; the program goes on in its
    // windows and the tray icon. With neither left, closing it ends the program.
    if (CanHide() || m_openWindows != 0)
        hide();
    else
        OnCloseApp();
}

void CDummyDlg::closeEvent(QCloseEvent* event)
{
    // Ignored, so the close box never closes the hub by itself; OnCancel decides between hiding
    // and quitting.
    event->ignore();
    OnCancel();
}

// Returns true for every command a start window can use and false otherwise, for example 0 from
// StartWindowCommand, when nothing opens.
bool CDummyDlg::OpenWindowByCommand(int command)
{
    const CProfile::CValues options = CurrentOptions();
    switch (command) {
    case ID_TIMESHEETS:
    case ID_REVIEW:
    case ID_AUTO_TIMER:
    case ID_TIMESHEET_AND_AUTO_TIMER:
        // Posted rather than run here; a posted ID_REVIEW still goes through OnReview, which works
        // out the period.
        PostCommand(command);
        return true;
    case ID_CONTACTS:
        if (options.Bool("UseContacts"))
            PostCommand(command);
        return true;
    case ID_TASKS:
        if (options.Bool("UseToDo"))
            OnTaskOpen1();
        return true;
    case ID_CHANGE_REQUESTS:
        OnChangeRequests();
        return true;
    case ID_OVERVIEW:
        OnOverview();
        return true;
    default:
        return false;
    }
}

int CDummyDlg::StartWindowCommand() const
{
    const CProfile::CValues options = CurrentOptions();
    // Features switched off fall back to timesheets: OpenDlg 4 with UseToDo off gives
    // ID_TIMESHEETS; any value outside 1 to 8 gives 0.
    switch (options.Int("OpenDlg")) {
    case 1:
        return ID_TIMESHEETS;
    case 2:
        return ID_REVIEW;
    case 3:
        return options.Bool("UseContacts") ? ID_CONTACTS : ID_TIMESHEETS;
    case 4:
        return options.Bool("UseToDo") ? ID_TASKS : ID_TIMESHEETS;
    case 5:
        return options.Bool("UseChgrqsts") ? ID_CHANGE_REQUESTS : ID_TIMESHEETS;
    case 6:
        return ID_AUTO_TIMER;
    case 7:
        return ID_TIMESHEET_AND_AUTO_TIMER;
    case 8:
        return ID_OVERVIEW;
    default:
        return 0;
    }
}

void CDummyDlg::OpenStartWindow(int command)
{
    // -1, or any negative command, means the one chosen by the options.
    if (command < 0)
        command = StartWindowCommand();
    OpenWindowByCommand(command);
}

void CDummyDlg::RefreshTimesheet(const QDate& day)
{
    // Passed on only while a timesheet window is open; otherwise nothing happens.
    if (IHubWindow* w = Window(ID_TIMESHEETS))
        w->RefreshDay(day);
}

void CDummyDlg::EnableTimesheetEditing(bool enable)
{
    if (IHubWindow* w = Window(ID_TIMESHEETS))
        w->EnableEditing(enable);
}
