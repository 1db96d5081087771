/*
 * Builds and runs the time-sheet window: a time-line control on the left, a fixed-width side panel
 * with the user combo, date picker, calendar, day buttons, entry details, comment and clock, and a
 * status line below. Create builds the window and starts the control, and only then wires the
 * control's events to the CTimeSheetController. The controller holds the day's logic and calls
 * back through ShowEntry, ShowDate, SetStatusText and the enable methods. OnInitDialog picks a
 * user and a start day, then starts a ten-second timer whose ticks also retry reading or let the
 * controller catch up with the database. OnCommand forwards a fixed list of commands to the hub
 * and handles the rest here or through the controller.
 */
#include "timesheet/TimeAppDlg.h"

#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/MainMenu.h"
#include "app/Profile.h"
#include "app/PropsTimeSheet.h"
#include "app/UnreadWindows.h"
#include "app/WindowCaption.h"
#include "data/DBClass.h"
#include "data/DBConnection.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "platform/UserAction.h"
#include "timesheet/Plentor.h"
#include "ui/AppIcon.h"
#include "ui/ComboItems.h"
#include "ui/MenuBuilder.h"
#include "ui/PlainLabel.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"
#include "ui/StringTable.h"
#include "ui/TipDateTimeCtrl.h"
#include "ui/TipMonthCalCtrl.h"
#include "ui/UserCombo.h"
#include "ui/Utilities.h"
#include "ui/VirtualKeys.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Control ids, the clock period and a command range. Ids from kFirstKeyCommand to kLastKeyCommand,
// both ends included (17 ids), are run as key commands by OnCommand.
enum : int {
    kIdTimeLine = 1033,
    kIdUsers = 1001,
    kIdDatePicker = 1139,
    kIdCalendar = 1144,
    kIdPrevDay = 1131,
    kIdNextDay = 1132,
    kIdComment = 1117,
    kIdStatus = 1060,
    kIdClock = 1057,
    kIdDateText = 1354,
    kIdProject = 1012,
    kIdStart = 1013,
    kIdStop = 1014,
    kIdWorkType = 1034,
    kIdTask = 1026,
    kIdOrder = 1025,
    kIdHours = 1011,
    kIdCost = 1115,
    // The timer period in milliseconds. UpdateClock rewrites the clock text on a tick only when
    // the seconds have changed.
    kClockPeriodMs = 10000,
    kFirstKeyCommand = 12863,
    kLastKeyCommand = 12879,
    kSetFocusToControl = 57710,
};

// Commands the window hands to the hub.
constexpr int kForwarded[] = {ID_CONTACTS,      ID_TASKS,           ID_PROPERTIES, ID_REVIEW,
                              ID_ABOUT,         ID_ONLINE_HELP,     ID_EXPORT,     ID_IMPORT,
                              ID_SET_USER,      ID_CHANGE_REQUESTS, ID_OVERVIEW,   ID_AUTO_TIMER,
                              ID_XLS_TIMESHEET, ID_REGISTER_XSL,    ID_HELP,       ID_CONTEXT_HELP};

// One window starts at a time.
bool s_initialising = false;

// A read-only value label for the entry details, given a control id like the other controls. Its
// text can be selected with the mouse but not edited.
QLabel* Info(QWidget* parent, int id, const QString& text = QString())
{
    auto* label = new CPlainLabel(text, parent);
    CDialogBase::SetControlId(label, id);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A read-only line edit that never takes focus, so keys stay with the time line. It is used for
// the date text, the clock and the status line.
QLineEdit* Field(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    CDialogBase::SetControlId(edit, id);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

// The window is built first and the control started second. If the control fails, the message
// carries the text of its last result code, the window is deleted and the caller gets nullptr.
// Events are wired only after a successful start.
CTimeAppDlg* CTimeAppDlg::Create(CDummyDlg* hub, CDBClass& db, QWidget* parent)
{
    auto* window = new CTimeAppDlg(hub, db, parent);
    if (!window->m_plentor->Create()) {
        ShowMessageBox(QStringLiteral("The time line could not be started: its control is not "
                                      "installed or could not be loaded.\n%1")
                           .arg(HResultText(window->m_plentor->LastResult())),
                       kMbOk | kMbIconError);
        // The destructor runs here too: it stops the timer and releases the controller.
        delete window;
        return nullptr;
    }
    // WireEvents needs both the control's event map and the controller made in the constructor, so
    // it runs only after both exist.
    window->WireEvents();
    return window;
}

// BuildControls must run before the controller is made, because the controller is handed
// *m_plentor, which BuildControls creates. The controller gets the hub's key commands only when a
// hub exists.
CTimeAppDlg::CTimeAppDlg(CDummyDlg* hub, CDBClass& db, QWidget* parent)
    : CSecurityDlg(IDD_TIMESHEET, parent, ID_TIMESHEETS)
    , m_hub(hub)
    , m_db(db)
{
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    SetValue(2);
    m_accelerators = CAcceleratorTable::Load(128);
    SetAccelerators(&m_accelerators);
    BuildControls();
    BuildMenus();
    m_ctl = std::make_unique<CTimeSheetController>(*m_plentor, m_db, *this);
    if (m_hub)
        m_ctl->SetKeyCommands(&m_hub->KeyCommands());
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    // Each tick refreshes the clock first, so the clock keeps going even while a message box holds
    // the action open.
    connect(m_clockTimer, &QTimer::timeout, this, [this] {
        UpdateClock();
        // The action that shows a message is not over yet.
        if (MessageBoxShown())
            return;
        // A tick is an action of its own: the line catches up with the
        // database here too when nobody acts.
        UserAction::Next();
        // While the employees could not be read, a tick retries them through ReadAgain. Otherwise
        // the controller compares the line with the database.
        if (m_usersNotRead)
            ReadAgain();
        else
            m_ctl->CatchUpWithDatabase();
    });
}

// The timer is stopped first, so no tick can reach a controller that is being released.
CTimeAppDlg::~CTimeAppDlg()
{
    m_clockTimer->stop();
    // The controller goes before the control it drives.
    m_ctl.reset();
}

// Lays out the time line (which stretches) beside a side panel 250 pixels wide, with the status
// line along the bottom. The two date widgets call the controller only when the user changes them,
// not when ShowDate sets them.
void CTimeAppDlg::BuildControls()
{
    m_plentor = new CPlentor(this);
    SetControlId(m_plentor, kIdTimeLine);
    m_plentor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* side = new QVBoxLayout;
    auto* userRow = new QHBoxLayout;
    auto* userLabel = new QLabel(QStringLiteral("&User:"), this);
    m_users = new CUserCombo(this);
    SetControlId(m_users, kIdUsers);
    m_users->SetSecurityOwner(this);
    m_users->SetTip(QStringLiteral("ALT+U"));
    userLabel->setBuddy(m_users);
    userRow->addWidget(userLabel);
    userRow->addWidget(m_users, 1);
    side->addLayout(userRow);

    m_datePicker = new CTipDateTimeCtrl(this);
    SetControlId(m_datePicker, kIdDatePicker);
    m_datePicker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_datePicker->UseFramedCalendarPopup();
    m_datePicker->SetTip(QStringLiteral("ALT+D"));
    side->addWidget(m_datePicker);
    m_calendar = new CTipMonthCalCtrl(this);
    SetControlId(m_calendar, kIdCalendar);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->SetTip(QStringLiteral("ALT+C"));
    side->addWidget(m_calendar);

    auto* dayRow = new QHBoxLayout;
    // The day buttons tell the window their own id.
    m_prevDay = new CTipButton(nullptr, this);
    m_prevDay->setText(QStringLiteral("<<"));
    SetControlId(m_prevDay, kIdPrevDay);
    m_prevDay->SetOwner(this, kTipOwnerTimeSheet, kIdPrevDay);
    m_prevDay->SetTip(QStringLiteral("Left Arrow to move to yesterday ALT+<"));
    m_nextDay = new CTipButton(nullptr, this);
    m_nextDay->setText(QStringLiteral(">>"));
    SetControlId(m_nextDay, kIdNextDay);
    m_nextDay->SetOwner(this, kTipOwnerTimeSheet, kIdNextDay);
    m_nextDay->SetTip(QStringLiteral("Right Arrow to move to tomorrow ALT+>"));
    m_prevDay->setMaximumWidth(48);
    m_nextDay->setMaximumWidth(48);
    m_dateText = Field(this, kIdDateText);
    m_dateText->setAlignment(Qt::AlignCenter);
    dayRow->addWidget(m_prevDay);
    dayRow->addWidget(m_dateText, 1);
    dayRow->addWidget(m_nextDay);
    side->addLayout(dayRow);

    auto* info = new QGridLayout;
    int row = 0;
    // Captures row by reference: each call puts the caption in column 0 and the value in column 1,
    // then moves down one row. The order of the add calls is therefore the order on screen.
    const auto add = [&](const QString& caption, QWidget* value) {
        info->addWidget(new QLabel(caption, this), row, 0);
        info->addWidget(value, row, 1);
        ++row;
    };
    m_project = Info(this, kIdProject, QStringLiteral("Project"));
    m_start = Info(this, kIdStart, QStringLiteral("Start Time"));
    m_stop = Info(this, kIdStop, QStringLiteral("Stop Time"));
    auto* times = new QWidget(this);
    auto* timesLayout = new QHBoxLayout(times);
    timesLayout->setContentsMargins(0, 0, 0, 0);
    timesLayout->addWidget(m_start);
    timesLayout->addWidget(new QLabel(QStringLiteral(" - "), this));
    timesLayout->addWidget(m_stop);
    timesLayout->addStretch(1);
    m_task = Info(this, kIdTask, QStringLiteral("Task"));
    m_order = Info(this, kIdOrder, QStringLiteral("Order"));
    m_workType = Info(this, kIdWorkType, QStringLiteral("Work Type"));
    // The hours and cost fields start at 0.00 until the controller shows an entry.
    m_hours = Info(this, kIdHours, QStringLiteral("0.00"));
    m_cost = Info(this, kIdCost, QStringLiteral("0.00"));
    add(QStringLiteral("Project:"), m_project);
    add(QStringLiteral("Time:"), times);
    add(QStringLiteral("Task:"), m_task);
    add(QStringLiteral("Order:"), m_order);
    add(QStringLiteral("Work:"), m_workType);
    add(QStringLiteral("Hours:"), m_hours);
    add(QStringLiteral("Invoiced cost $"), m_cost);
    info->setColumnStretch(1, 1);
    side->addLayout(info);

    side->addWidget(new QLabel(QStringLiteral("Comment:"), this));
    m_comment = new CRichTextCtrl(this);
    SetControlId(m_comment, kIdComment);
    m_comment->setReadOnly(true);
    m_comment->setEnabled(false);
    m_comment->SetWordWrap(true);
    m_comment->setMaximumHeight(80);
    side->addWidget(m_comment);
    m_clock = Field(this, kIdClock);
    side->addWidget(m_clock);
    side->addStretch(1);

    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    // SizeTo adds the same 250 to the time line's width to allow for this panel.
    sideWidget->setFixedWidth(250);

    auto* top = new QHBoxLayout;
    top->addWidget(m_plentor, 1);
    top->addWidget(sideWidget);
    m_status = Field(this, kIdStatus);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_status);
    // The same extras as SizeTo: 250 for the side panel and 60 in height.
    resize(568 + 250, 444 + 60);

    // m_settingDate is set while ShowDate fills the picker and the calendar. Without the check,
    // each of those setters would call GoToDay again for the day the controller is already
    // showing.
    connect(m_datePicker, &QDateTimeEdit::dateChanged, this, [this](const QDate& day) {
        if (!m_settingDate)
            m_ctl->GoToDay(day);
    });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_settingDate)
            m_ctl->GoToDay(m_calendar->selectedDate());
    });
}

// Installs the main menu, where every item's id goes to OnCommand, plus a separate Search entry.
// Later code finds the actions by the object name "cmd" followed by the id.
void CTimeAppDlg::BuildMenus()
{
    const QList<CMenuEntry> menus = {
        {QStringLiteral("&Menu"),
         0,
         {{QStringLiteral("&Timesheets"), ID_TIMESHEETS, {}},
          {QStringLiteral("C&ontacts"), ID_CONTACTS, {}},
          {QStringLiteral("Co&mments"), ID_TASKS, {}},
          {QStringLiteral("C&hange Requests"), ID_CHANGE_REQUESTS, {}},
          {QStringLiteral("&Review"), ID_REVIEW, {}},
          {QStringLiteral("A&uto Timer"), ID_AUTO_TIMER, {}},
          {QStringLiteral("O&verview"), ID_OVERVIEW, {}},
          {},
          {QStringLiteral("&Properties"), ID_PROPERTIES, {}},
          {QStringLiteral("Set &User"), ID_SET_USER, {}},
          {QStringLiteral("&Export"), ID_EXPORT, {}},
          {QStringLiteral("&Import"), ID_IMPORT, {}},
          {QStringLiteral("Drive XLS spreadsheet for timesheeting"), ID_XLS_TIMESHEET, {}},
          {QStringLiteral("Register"), ID_REGISTER_XSL, {}},
          {},
          {QStringLiteral("&Close"), ID_CLOSE_TIMESHEET, {}},
          {QStringLiteral("Close App"), ID_CLOSE_WINDOW, {}}}},
        {QStringLiteral("&Actions"),
         0,
         {{QStringLiteral("Add &Block Now"), ID_ADD_BLOCK_NOW, {}},
          {QStringLiteral("Delete &All Today"), ID_DELETE_ALL_TODAY, {}},
          {},
          {QStringLiteral("&Undo"), ID_UNDO, {}},
          {QStringLiteral("&Redo"), ID_REDO, {}},
          {},
          {QStringLiteral("Refresh &Projects"), ID_REFRESH_PROJECTS, {}},
          {QStringLiteral("Refresh &Timesheet"), ID_REFRESH_TIMESHEET, {}},
          {QStringLiteral("Project &Info"), ID_PROJECT_INFO, {}}}},
        {QStringLiteral("&View"),
         0,
         {{QStringLiteral("&Today"), ID_VIEW_TODAY, {}},
          {QStringLiteral("Size to &Default"), ID_SIZE_DEFAULT, {}},
          {QStringLiteral("Size to &Min Size"), ID_SIZE_MIN, {}}}},
        {QStringLiteral("&Help"),
         0,
         {{QStringLiteral("Online Help"), ID_ONLINE_HELP, {}},
          {QStringLiteral("&About"), ID_ABOUT, {}}}},
    };
    m_mainMenu = InstallMainMenu(this, menus, [this](int id) { OnCommand(id); },
                                 {QStringLiteral("&Search"), ID_SEARCH, {}});
    // The workbook comes and goes with the options too.
    connect(m_mainMenu, &QMenu::aboutToShow, this, [this] {
        // The option is read again each time the menu opens, so a change takes effect without
        // rebuilding the menu.
        const bool xls = CProfile::XlsTimeSheetOffered();
        for (int id : {ID_XLS_TIMESHEET, ID_REGISTER_XSL})
            if (QAction* a = m_mainMenu->findChild<QAction*>(QStringLiteral("cmd%1").arg(id)))
                a->setVisible(xls);
    });
    // Undo and Redo start disabled until the controller enables them.
    EnableUndoRedo(false, false);
}

// Maps each control event to a handler. Most of the lambdas hold the controller by reference, so
// they use whatever controller m_ctl owns at wiring time. Arguments a handler does not need are
// left unnamed.
void CTimeAppDlg::WireEvents()
{
    using L = std::int32_t;
    CEventSinkMap& events = m_plentor->Events();
    CTimeSheetController& c = *m_ctl;
    events.On(CPlentor::kOnNotifyTimeChange,
              [&c](L id, L start, L stop, L proj) { c.OnTimeChange(id, start, stop, proj); });
    events.On(CPlentor::kHighlightTime,
              [&c](L id, L start, L stop, L proj) { c.OnHighlightTime(id, start, stop, proj); });
    events.On(CPlentor::kNotifyProjectSelChng, [&c](L proj) { c.OnProjectSelChange(proj); });
    events.On(CPlentor::kReady, [&c] { c.OnReady(); });
    events.On(CPlentor::kNotifyTimeStart,
              [&c](L proj, L start, L drawing) { c.OnTimeStart(proj, start, drawing); });
    events.On(CPlentor::kNotifyTimeStop, [&c](L, L) { c.OnTimeStop(); });
    events.On(CPlentor::kOnNotifyTimeEdit,
              [&c](L id, L start, L stop) { c.OnTimeEdit(id, start, stop); });
    events.On(CPlentor::kWantsEdit, [this](L proj, L id) {
        // The dialog runs after the control's own double click has ended.
        QTimer::singleShot(0, this, [this, proj, id] { m_ctl->OnWantsEdit(proj, id); });
    });
    events.On(CPlentor::kNotifyTimePos, [&c](L minute) { c.OnTimePos(minute); });
    events.On(CPlentor::kNotifyCopyRec,
              [&c](L id, L start, L stop, L proj) { c.OnCopyRec(id, start, stop, proj); });
    // Deferred like an edit: the lambda copies the four values and runs after the current event
    // handling returns.
    events.On(CPlentor::kNotifyCopyData, [this](L id, L start, L stop, L proj) {
        QTimer::singleShot(
            0, this, [this, id, start, stop, proj] { m_ctl->OnCopyData(id, start, stop, proj); });
    });
    // The second argument is ignored. The project info is shown through the hub.
    events.On(CPlentor::kNotifyShowProjInfo, [this](L proj, L) { ShowProjectInfo(proj); });
    events.On(CPlentor::kNotifySchedData, [this](L id, L start, L stop, L proj) {
        // Like an edit: the dialog runs after the control's own menu has ended.
        QTimer::singleShot(
            0, this, [this, id, start, stop, proj] { m_ctl->OnSchedData(id, start, stop, proj); });
    });
    events.On(CPlentor::kNotifyDeleteAll, [&c] { c.OnDeleteAll(); });
    // The control asks for its size again. Before the first layout m_timeLineSize is invalid, so
    // the request is ignored.
    events.On(CPlentor::kDoResizeMe, [this] {
        if (m_timeLineSize.isValid())
            m_plentor->DoResize(m_timeLineSize.width(), m_timeLineSize.height());
    });
    events.On(CPlentor::kMsgUpdate, [this](const QString& text) { SetStatusText(text); });
    // The two trailing arguments are dropped. The key goes to the same controller handler as keys
    // that reach the window itself, tagged as down or up.
    events.On(CPlentor::kNotifyKeyDown, [&c](L key, L, L) { c.HandleKey(key, kWmKeyDown); });
    events.On(CPlentor::kNotifyKeyUp, [&c](L key, L, L) { c.HandleKey(key, kWmKeyUp); });
}

// ---- Start ------------------------------------------------------------------------------------

bool CTimeAppDlg::OnInitDialog()
{
    // A call made while another is running returns at once. The scope guard clears the flag and
    // restores the cursor on every return path, including the early ones below.
    if (s_initialising)
        return true;
    s_initialising = true;
    const auto done = qScopeGuard([] {
        s_initialising = false;
        QApplication::restoreOverrideCursor();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const QString user = CProfile::DefUserName();
    setWindowTitle(BuildWindowCaption(IDS_TIMESHEET_TITLE, QStringLiteral("Kelvane"), &m_db) +
                   QStringLiteral(" - ") + user);
    // Options are reloaded before StartWithUser, which reads the OpenCurDay option.
    m_ctl->ReloadOptions();
    // A window whose employees could not be read waits for them, reading
    // them again at the clock's tick and at the user's next step.
    if (!StartWithUser() && !m_usersNotRead)
        return true;
    if (HasApp())
        SetStatusText(theApp().BuildConnectionString(true));
    RestoreWindowPlacement(this, QStringLiteral("TimeDlg"));
    m_plentor->ForceFocus();
    UpdateClock();
    m_clockTimer->start(kClockPeriodMs);
    return true;
}

// Returns false without starting the controller when no user is selected, the user is absent, or
// the employees could not be read. A missing rate factor only warns, and the day still starts.
bool CTimeAppDlg::StartWithUser()
{
    FillUsers();
    if (m_users->currentIndex() < 0 || m_userAbsent || m_usersNotRead)
        return false;

    double factor = 1;
    if (!m_db.GetEmpRateFactor(SelectedEmployeeId(), factor))
        ShowMessageBox(QStringLiteral("You have no employees defined \n - go back to the Vek "
                                      "application and define some first"),
                       kMbOk | kMbIconWarning);

    // Today is used unless OpenCurDay is off and the profile holds all three Admin keys as numbers
    // other than -1. Even then, the loaded values are used only if they form a valid date: a
    // stored month of 13 leaves today in place.
    QDate day = CClock::Today();
    if (!m_ctl->Options().Bool("OpenCurDay")) {
        const CProfileStore profile;
        bool okYear = false;
        bool okMonth = false;
        bool okDay = false;
        // The default of -1 marks a missing key, and toInt reports a non-numeric value through the
        // ok flags.
        const int y = profile.value(QStringLiteral("Admin/CurYear"), -1).toInt(&okYear);
        const int m = profile.value(QStringLiteral("Admin/CurMonth"), -1).toInt(&okMonth);
        const int d = profile.value(QStringLiteral("Admin/CurDay"), -1).toInt(&okDay);
        if (okYear && okMonth && okDay && y != -1 && m != -1 && d != -1) {
            int year = 0;
            int month = 0;
            int dayOfMonth = 0;
            CProfile::LoadCurrentDate(year, month, dayOfMonth);
            if (QDate(year, month, dayOfMonth).isValid())
                day = QDate(year, month, dayOfMonth);
        }
    }
    // The employee is set before Start, so the first day is read for that employee.
    m_ctl->SetEmployee(SelectedEmployeeId());
    m_ctl->Start(day);

    return true;
}

// While the employees are unread, a retry happens only when the connection answers quietly. If
// they are still unread, the failure is noted and the controller is left alone.
void CTimeAppDlg::ReadAgain()
{
    if (m_usersNotRead) {
        if (m_db.Connection()->ConnectedQuietly())
            StartWithUser();
        if (m_usersNotRead) {
            NoteDataRead(false);
            return;
        }
    }
    m_ctl->ReadAgain();
    // The key or click that read the line again did nothing else: nothing
    // was drawn or changed where the user clicked.
    if (CUnreadWindows::ReadingAtStep())
        SetStatusText(QStringLiteral("The time sheet was read again from the database; your "
                                     "click or key did nothing else. Please repeat it."));
}

// Works out whether the window's data counts as read. It is never read while the employees are
// unread. With a hub, the hub records the result and its verdict decides. Without a hub, a failed
// read counts only after an outage in this action or a noted failure; otherwise the previous state
// stands. The status line changes only when the state flips, so other status messages are not
// overwritten by repeated reports.
void CTimeAppDlg::NoteDataRead(bool read)
{
    read = read && !m_usersNotRead;
    // Only a database that could not be had is waited for (the hub's rule).
    if (m_hub) {
        m_hub->NoteWindowRead(this, read);
        read = !m_hub->IsWindowUnread(this);
    } else if (!read && !m_db.Connection()->OutageInThisAction() && !UserAction::FailureNoted()) {
        read = m_dataRead;
    }
    if (read != m_dataRead) {
        m_dataRead = read;
        SetStatusText(read ? (HasApp() ? theApp().BuildConnectionString(true) : QString())
                           : QStringLiteral("The time sheet could not be read from the database. "
                                            "It is read again as soon as the database answers."));
    }
}

void CTimeAppDlg::FillUsers()
{
    QString signedOn;
    m_db.GetCurrentUser(signedOn);
    CComboItems items(m_users);
    m_db.FillUserCombo(items);
    // MatchFixedString compares the whole text without regard to case.
    int index = m_users->findText(signedOn, Qt::MatchFixedString);
    // Employees the database could not give are no reason to ask for a user
    // or to say there are none: they are read again at the next step.
    m_usersNotRead = index < 0 && m_db.Connection()->OutageInThisAction();
    if (m_usersNotRead)
        return;
    // With no matching user, the hub asks for one. Then the user and the combo are read again and
    // searched once more, unless the question went unanswered.
    if (index < 0 && m_hub) {
        m_hub->AskForUserBeforeShowing();
        if (m_hub->UserAskedInVain()) {
            m_userAbsent = true;
            return;
        }
        m_db.GetCurrentUser(signedOn);
        m_db.FillUserCombo(items);
        index = m_users->findText(signedOn, Qt::MatchFixedString);
    }
    // Any remaining miss falls back to the first employee listed.
    if (index < 0 && m_users->count() > 0)
        index = 0;
    // An empty combo leaves the index at -1, so StartWithUser returns false after this message.
    if (index < 0) {
        ShowStringMessage(IDS_NO_EMPLOYEES);
        return;
    }
    m_users->setCurrentIndex(index);
    m_users->MarkShown();
}

// ---- What the controller shows ------------------------------------------------------------------

int CTimeAppDlg::SelectedEmployeeId()
{
    // Returns -1 when nothing is selected or the item carries no data.
    const QVariant data = m_users->currentData();
    return data.isValid() ? data.toInt() : -1;
}

QString CTimeAppDlg::SelectedUserName()
{
    return m_users->currentText();
}

void CTimeAppDlg::SetStatusText(const QString& text)
{
    m_status->setText(text);
}

QString CTimeAppDlg::StatusText() const
{
    return m_status->text();
}

void CTimeAppDlg::ShowEntry(const CEntryContext& entry)
{
    m_project->setText(entry.projName);
    m_start->setText(entry.startText);
    m_stop->setText(entry.stopText);
    m_task->setText(entry.taskName);
    m_order->setText(entry.orderName);
    m_workType->setText(entry.workTypeName);
    m_hours->setText(entry.lengthText);
    m_cost->setText(entry.costText);
    m_comment->SetRTF(entry.comment);
}

void CTimeAppDlg::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

// m_blockEditing also gates the matching commands in OnCommand, so a shortcut cannot reach a
// disabled action.
void CTimeAppDlg::EnableBlockMenus(bool enable)
{
    for (int id : {ID_ADD_BLOCK_NOW, ID_DELETE_ALL_TODAY})
        if (auto* a = findChild<QAction*>(QStringLiteral("cmd%1").arg(id)))
            a->setEnabled(enable);
    m_blockEditing = enable;
}

void CTimeAppDlg::EnableUndoRedo(bool undo, bool redo)
{
    if (auto* a = findChild<QAction*>(QStringLiteral("cmd%1").arg(ID_UNDO)))
        a->setEnabled(undo);
    if (auto* a = findChild<QAction*>(QStringLiteral("cmd%1").arg(ID_REDO)))
        a->setEnabled(redo);
}

// The flag keeps the two date widgets' change signals from calling GoToDay again. It must be
// cleared afterwards, or the user's own picks would be ignored.
void CTimeAppDlg::ShowDate(const QDate& day)
{
    m_settingDate = true;
    m_datePicker->setDate(day);
    m_calendar->setSelectedDate(day);
    m_dateText->setText(QLocale().toString(day, QLocale::ShortFormat));
    m_settingDate = false;
}

void CTimeAppDlg::FirstLayout()
{
    SizeTimeLine();
}

// Skips an empty size, as when minimized, and a size already applied. DoResize runs only when the
// height differs: a change from 500×400 to 600×400 reaches only ReSizeControl and DoPaint. The
// stored size is also what the control's resize request gets back.
void CTimeAppDlg::SizeTimeLine()
{
    const QSize size = m_plentor->size();
    if (size.isEmpty() || size == m_timeLineSize)
        return;
    const bool taller = size.height() != m_timeLineSize.height();
    m_timeLineSize = size;
    if (taller)
        m_plentor->DoResize(size.width(), size.height());
    m_plentor->ReSizeControl(size.width(), size.height());
    m_plentor->DoPaint();
}

void CTimeAppDlg::resizeEvent(QResizeEvent* event)
{
    CDialogBase::resizeEvent(event);
    // Deferred so the layout has given the time line its new size first. Skipped before the first
    // layout and while minimized.
    if (m_timeLineSize.isValid() && !isMinimized())
        QTimer::singleShot(0, this, [this] { SizeTimeLine(); });
}

// Scales the stored size by the pixel scale, then adds the side panel and the extra height. For
// example, width 600 at scale 1.5 gives 900 + 250 = 1150. Sizes of zero or below are ignored, the
// scale is held between 0.1 and 10, and the result is capped at QWIDGETSIZE_MAX.
void CTimeAppDlg::SizeTo(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    double sx = 1;
    double sy = 1;
    GetPixelScale(sx, sy);
    // The profile may hold any number: a size beyond what the options page
    // accepts is taken as its largest, so the arithmetic cannot overflow.
    const auto scaled = [](int value, double scale) {
        return qRound(qMin(value, CPropsTimeSheet::kLargestSize) * qBound(0.1, scale, 10.0));
    };
    resize(qMin(scaled(width, sx) + 250, QWIDGETSIZE_MAX),
           qMin(scaled(height, sy) + 60, QWIDGETSIZE_MAX));
}

void CTimeAppDlg::UpdateClock()
{
    const QTime now = CClock::Now().time();
    // Only the seconds field is compared. The text is always written when the clock is empty or no
    // time is stored yet.
    if (now.second() == m_lastClock.second() && m_lastClock.isValid() && !m_clock->text().isEmpty())
        return;
    m_clock->setText(QLocale().toString(now, QLocale::ShortFormat));
    m_lastClock = now;
}

QString CTimeAppDlg::ClockText() const
{
    return m_clock->text();
}

// ---- Users, days and commands
// --------------------------------------------------------------------

void CTimeAppDlg::OnSelChangeUser()
{
    m_ctl->OnSelChangeUser();
}

void CTimeAppDlg::OnDayButton(int id)
{
    // Any id other than kIdPrevDay moves one day forward.
    ShowDayTold(m_ctl->ShownDay().addDays(id == kIdPrevDay ? -1 : 1));
}

void CTimeAppDlg::ShowDayTold(const QDate& day)
{
    m_ctl->GoToDay(day);
    // A day that could not be read keeps saying so, not passing for an empty one.
    if (m_dataRead)
        SetStatusText(QStringLiteral("Day ") + QLocale().toString(day, QLocale::ShortFormat));
}

bool CTimeAppDlg::AppActive() const
{
    return QGuiApplication::applicationState() != Qt::ApplicationSuspended &&
           QGuiApplication::applicationState() != Qt::ApplicationHidden;
}

bool CTimeAppDlg::UserComboHasFocus() const
{
    return m_users->hasFocus();
}

void CTimeAppDlg::FocusControl(int id)
{
    if (QWidget* widget = findChild<QWidget*>(ControlName(id)))
        widget->setFocus();
}

int CTimeAppDlg::HandleKey(int virtualKey, int message)
{
    return m_ctl->HandleKey(virtualKey, message);
}

int CTimeAppDlg::OnKeyCommand(int keyCode, int modifier)
{
    return m_ctl->OnKeyCommand(keyCode, modifier);
}

void CTimeAppDlg::keyPressEvent(QKeyEvent* event)
{
    // A result of 1 means the controller used the key. Any other result passes the key on to the
    // dialog.
    if (HandleKey(VirtualKeyOfEvent(*event), kWmKeyDown) != 1)
        CSecurityDlg::keyPressEvent(event);
}

void CTimeAppDlg::keyReleaseEvent(QKeyEvent* event)
{
    if (HandleKey(VirtualKeyOfEvent(*event), kWmKeyUp) != 1)
        CSecurityDlg::keyReleaseEvent(event);
}

void CTimeAppDlg::focusInEvent(QFocusEvent* event)
{
    CSecurityDlg::focusInEvent(event);
    // Focus that reaches the window is handed on to the time line.
    m_plentor->ForceFocus();
}

void CTimeAppDlg::ShowProjectInfo(int projId)
{
    if (m_hub)
        m_hub->OnShowProjectInfo(SelectedEmployeeId(), projId);
}

// Hub commands are checked first, then the key-command range, then the switch. Anything left goes
// to the base class.
bool CTimeAppDlg::OnCommand(int id)
{
    if (ForwardToHub(m_hub, id, kForwarded))
        return true;
    if (id >= kFirstKeyCommand && id <= kLastKeyCommand) {
        m_ctl->RunKeyCommand(id);
        return true;
    }
    switch (id) {
    case kSetFocusToControl:
        m_plentor->ForceFocus();
        return true;
    case ID_ADD_BLOCK_NOW:
        if (m_blockEditing)
            m_plentor->SetNowTimeObj();
        return true;
    case ID_DELETE_ALL_TODAY:
        if (m_blockEditing)
            m_plentor->DeleteAllToday();
        return true;
    case ID_DELETE_BLOCK:
        if (m_blockEditing)
            m_plentor->SendDeleteKey();
        return true;
    case ID_UNDO:
        m_ctl->OnUndo();
        return true;
    case ID_REDO:
        m_ctl->OnRedo();
        return true;
    case ID_REFRESH_PROJECTS:
        m_ctl->RefreshProjects();
        return true;
    case ID_REFRESH_TIMESHEET:
        m_ctl->RefreshTimesheet();
        return true;
    case ID_PROJECT_INFO:
        ShowProjectInfo(m_ctl->Entry().projId);
        return true;
    case ID_VIEW_TODAY:
        ShowDayTold(CClock::Today());
        return true;
    case ID_SIZE_DEFAULT:
        // The default and minimum sizes come from the options and pass through SizeTo's limits.
        SizeTo(m_ctl->Options().Int("DefWidthVal"), m_ctl->Options().Int("DefHeightVal"));
        return true;
    case ID_SIZE_MIN:
        SizeTo(m_ctl->Options().Int("MinWidthVal"), m_ctl->Options().Int("MinHeightVal"));
        return true;
    case ID_SEARCH:
        // The hub runs the search dialog, over this window.
        if (m_hub)
            m_hub->OnCommand(ID_SEARCH);
        return true;
    case ID_CLOSE_TIMESHEET:
        close();
        return true;
    case ID_CLOSE_WINDOW:
        // Closing the whole program is posted to the hub rather than done here. Without a hub the
        // command does nothing.
        if (m_hub)
            m_hub->PostCommand(ID_CLOSE_APP);
        return true;
    // This window is itself the time sheet, so its own menu entry has nothing to do.
    case ID_TIMESHEETS:
        return true;
    case IDOK:
    case IDCANCEL:
        // Enter and Escape belong to the time line, not to the dialog.
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

// ---- The hub's requests
// ---------------------------------------------------------------------------

void CTimeAppDlg::RefreshDay(const QDate& day)
{
    // Refreshes only when the hub's day is the one shown and the selected employee is the default
    // user.
    if (day == m_ctl->ShownDay() &&
        SelectedEmployeeId() == m_db.GetEmpIdByName(CProfile::DefUserName()))
        m_ctl->RefreshTimesheet();
}

void CTimeAppDlg::SetReadOnly(int state)
{
    // Any nonzero state becomes 2 for the controller; zero stays 0.
    m_ctl->UpdateReadOnlyState(state ? 2 : 0);
}

void CTimeAppDlg::ShowDay(const QDate& day)
{
    m_ctl->GoToDay(day);
}

void CTimeAppDlg::ApplySettings()
{
    m_ctl->ApplySettings();
}

void CTimeAppDlg::ShowRecord(const QDate& day, int projId, const QString& /*user*/, int empId,
                             int start, int stop, const QString& text)
{
    // The user name is ignored: an empty name goes to the controller, and the employee id selects
    // the employee.
    m_ctl->SetCurrentEntry(day, projId, QString(), empId, start, stop, text);
}

void CTimeAppDlg::ShowStoredRow(const QDate& day, int timesheetId)
{
    // The auto timer's block: only on the signed-on user's day.
    if (day == m_ctl->ShownDay() &&
        SelectedEmployeeId() == m_db.GetEmpIdByName(CProfile::DefUserName()))
        m_ctl->ShowStoredRow(timesheetId);
}

// Passes the written row to the hub's auto-timer window when there is one.
void CTimeAppDlg::RowWritten(int timesheetId, const CTimeSheetEntry* stored)
{
    // The auto timer of this program takes a change of its block as its own.
    if (IHubWindow* timer = m_hub ? m_hub->Window(ID_AUTO_TIMER) : nullptr)
        timer->TimeSheetRowWritten(timesheetId, stored);
}

// ---- Closing
// ---------------------------------------------------------------------------------------

void CTimeAppDlg::SaveState()
{
    // m_closing makes this run once however many close events arrive. Placement is saved first,
    // the controller closes, and then the shown day is stored in the app.
    if (m_closing)
        return;
    m_closing = true;
    SaveWindowPlacement(this, QStringLiteral("TimeDlg"));
    m_ctl->Close();
    if (HasApp()) {
        theApp().SetCurrentDay(m_ctl->ShownDay());
        theApp().SaveCurrentDate();
    }
    m_clockTimer->stop();
}

void CTimeAppDlg::CloseWindow(int /*flag*/)
{
    close();
}

void CTimeAppDlg::closeEvent(QCloseEvent* event)
{
    // Not the dialog's close: that would be a Cancel, which the time line owns.
    SaveState();
    // The close is always accepted once the state is saved.
    event->accept();
}
