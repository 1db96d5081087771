/*
 * Runs the Auto Timer window. The user picks a project and a task, and Go hands them to a
 * CBookTime engine that books the time while this window shows captions, status text and a Stop
 * button. The engine reports back through the owner callbacks at the end of the file, which pass
 * its requests on to the hub's time-sheet window and tray icon; OnTimingStopped returns the
 * controls to idle. m_timing, m_projId and m_logStop are shared by the Go, caption and closing
 * paths. OnInitDialog must run before Go, since it reads the user name and fills the projects and
 * then their tasks.
 */
#include "autotimer/AutoTimingDlg.h"

#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/MainMenu.h"
#include "app/TrayIcon.h"
#include "autotimer/TimerIcons.h"
#include "data/DBClass.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "ui/AppIcon.h"
#include "ui/CaptionWidth.h"
#include "ui/ComboItems.h"
#include "ui/MenuBuilder.h"
#include "ui/ModalRuns.h"
#include "ui/PlainLabel.h"
#include "ui/ProjComboEx.h"
#include "ui/ResourceIds.h"
#include "ui/ScreenPlacement.h"
#include "ui/StringTable.h"
#include "ui/TipButton.h"
#include "ui/Utilities.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// Window placement is saved and restored under this key. The remembered project id is read in the
// constructor and written in closeEvent.
const QString kPlacementKey = QStringLiteral("LoggingDlg");
const QString kRememberedProject = QStringLiteral("LoggingDlg/Default");
const QString kSelectProject =
    QStringLiteral("Select a Project from the combo and start logging by pressing the Go button");

// Commands the window hands to the hub.
constexpr int kForwarded[] = {ID_TIMESHEETS,  ID_AUTO_TIMER, ID_CHANGE_REQUESTS, ID_TASKS,
                              ID_PROPERTIES,  ID_REVIEW,     ID_ABOUT,           ID_ONLINE_HELP,
                              ID_HELP_TOPICS, ID_EXPORT,     ID_SET_USER,        ID_OVERVIEW};

// Turns minutes since midnight into zero-padded hours and minutes: 545 gives 9 and 5, shown as
// "09:05".
QString HourMinute(int minutes)
{
    return QString::asprintf("%2.2i:%2.2i", minutes / 60, minutes % 60);
}

} // namespace

// The engine gets this window as its IBookTimeOwner. It is owned here, so it is destroyed with the
// window.
CAutoTimingDlg::CAutoTimingDlg(CDummyDlg* hub, CDBClass& db, QWidget* parent)
    : CDialogBase(IDD_AUTO_TIMER, parent)
    , m_hub(hub)
    , m_db(db)
    , m_engine(std::make_unique<CBookTime>(db, *this))
{
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Auto Timer"));
    setWindowIcon(TimerIcon(kIconId));
    // -1 means no project is remembered; OnInitDialog then selects the first entry.
    m_projId = CProfileStore().value(kRememberedProject, -1).toInt();
    BuildControls();
}

// The engine's destructor stops both of its timers and releases a connection it still holds.
CAutoTimingDlg::~CAutoTimingDlg() = default;

void CAutoTimingDlg::BuildControls()
{
    // Each entry has a text, a command id (0 where it only opens a submenu) and its children.
    // Chosen commands reach OnCommand through the lambda below.
    const QList<CMenuEntry> menus = {
        {QStringLiteral("&Menu"),
         0,
         {{QStringLiteral("&Timesheets"), ID_TIMESHEETS, {}},
          {QStringLiteral("&Review"), ID_REVIEW, {}},
          {QStringLiteral("Set &User"), ID_SET_USER, {}},
          {QStringLiteral("&Properties"), ID_PROPERTIES, {}},
          {QStringLiteral("&Help"),
           0,
           {{QStringLiteral("Online Help"), ID_ONLINE_HELP, {}},
            {QStringLiteral("&Help Topics"), ID_HELP_TOPICS, {}},
            {QStringLiteral("&About"), ID_ABOUT, {}}}},
          {QStringLiteral("&Close"), ID_CLOSE_WINDOW, {}}}},
        {QStringLiteral("&Options"), 0, {{QStringLiteral("&Always on top"), kIdAlwaysOnTop, {}}}},
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    InstallMainMenu(this, menus, [this](int id) { OnCommand(id); });
    // Found by the object name "cmd<id>". When none is found it stays null, and OnAlwaysOnTop then
    // only changes the window flag.
    m_alwaysOnTopAction =
        layout->menuBar()->findChild<QAction*>(QStringLiteral("cmd%1").arg(kIdAlwaysOnTop));
    if (m_alwaysOnTopAction)
        m_alwaysOnTopAction->setCheckable(true);

    // The controls sit where the window's size puts them (OnSize).
    m_client = new QWidget(this);
    layout->addWidget(m_client);
    m_project = new CProjComboEx(this, m_client);
    SetControlId(m_project, kIdProject);
    m_task = new QComboBox(m_client);
    SetControlId(m_task, kIdTask);
    m_remember = new QCheckBox(QStringLiteral("&Remember project"), m_client);
    SetControlId(m_remember, kIdRemember);
    m_remember->setChecked(true);
    // A click goes through OnCommand, so m_rememberProject and the box are toggled together.
    connect(m_remember, &QCheckBox::clicked, this, [this] { OnCommand(kIdRemember); });
    m_status = new CPlainLabel(m_client);
    SetControlId(m_status, kIdStatus);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_go = new CTipButton(this, m_client);
    SetControlId(m_go, kIdGo);
    m_go->setText(QStringLiteral("&GO"));
    m_go->setAutoDefault(false);
    m_go->SetOwner(nullptr, kTipOwnerAutoTimer, kIdGo);
    const int comboHeight = m_project->sizeHint().height();
    // Tall enough to span both combos and the 8-pixel gap between them. A combo height of 24 gives
    // 56, with a width of at least 64.
    m_go->resize(qMax(64, m_go->sizeHint().width()), comboHeight * 2 + 8);
    // Room for two combos, their margins and two lines of status text. For example, 24 * 2 + 28 +
    // 2 * 15 = 106.
    m_client->setMinimumSize(380, comboHeight * 2 + 28 + 2 * m_status->fontMetrics().height());
    // Resizes of the client area reach eventFilter, which lays the controls out in OnSize.
    m_client->installEventFilter(this);
}

// ---- Opening -----------------------------------------------------------------------------------

bool CAutoTimingDlg::OnInitDialog()
{
    // False when no placement was stored; used below to pick a corner clear of menus.
    const bool placed = RestoreWindowPlacement(this, kPlacementKey);
    // The connection is released below only if this call opened it.
    const bool connected = m_db.OpenConnection();
    m_db.GetCurrentUser(m_userName);
    m_project->FillProjects(m_db, m_userName);
    m_go->SetTip(kSelectProject);
    // findData gives -1 when the remembered project is no longer listed, and the first entry is
    // used instead.
    int index = m_projId == -1 ? 0 : m_project->findData(m_projId);
    if (index < 0)
        index = 0;
    // An empty combo gets -1, so m_projId becomes -1 and Go stays disabled.
    m_project->setCurrentIndex(m_project->count() > 0 ? index : -1);
    m_projId = m_project->currentIndex() >= 0 ? m_project->currentData().toInt() : -1;
    m_go->setEnabled(m_projId >= 0);
    FillTasks();
    if (connected)
        m_db.ReleaseConnection(false, false);
    m_remember->setChecked(m_rememberProject);
    SetIdleCaption();
    OnSize();
    // Sized to its caption by now. Opened wholly on the screen, and never over
    // the menu of the time sheet (or another window): the first time in a
    // corner clear of them, later where it was left unless that covers one.
    if (!placed || CoversAMenu(*this))
        PlaceClearOfMenus(*this);
    KeepFrameOnScreen(*this);
    return true;
}

// Clears the task combo when no project is selected or the lookup fails. An empty task combo makes
// OnGo refuse to start with IDS_CHOOSE_TASK.
void CAutoTimingDlg::FillTasks()
{
    CComboItems items(m_task);
    int selected = -1;
    if (m_projId < 0 || !m_db.FillTaskCombo(items, selected, m_projId, true))
        m_task->clear();
    if (m_task->currentIndex() < 0 && m_task->count() > 0)
        m_task->setCurrentIndex(0);
}

void CAutoTimingDlg::SetIdleCaption()
{
    const QString project = m_project->currentIndex() >= 0 ? m_project->currentText() : QString();
    // changeEvent widens the window to fit whichever caption is set here.
    setWindowTitle(project.isEmpty()
                       ? QStringLiteral("Auto Timer -  %1,  No project").arg(m_userName)
                       : QStringLiteral("Auto Timer -  %1,  %2").arg(m_userName, project));
}

void CAutoTimingDlg::OnSelChangeProject()
{
    // Go is enabled even if no entry is selected. OnGo then finds m_projId -1 and shows the
    // select-project message.
    m_go->setEnabled(true);
    m_go->SetTip(QString());
    m_projId = m_project->currentIndex() >= 0 ? m_project->currentData().toInt() : -1;
    FillTasks();
    SetIdleCaption();
}

// ---- Go and Stop -----------------------------------------------------------------------------

void CAutoTimingDlg::OnGo()
{
    // One timestamp serves as both the stop of a running block and the start of a new one.
    const QDateTime now = CClock::Now();
    // While timing, the button acts as Stop. m_timing is cleared only when the engine calls
    // OnTimingStopped.
    if (m_timing) {
        // The engine shows the time sheet as stored once it has booked what passed.
        m_logStop = now;
        m_engine->StopTiming();
        EnableTimesheetEditing(true);
        m_go->SetTip(m_project->currentText(), 0);
        return;
    }
    if (m_projId < 0) {
        ShowMessageBox(kSelectProject, kMbOk | kMbIconInformation);
        return;
    }
    // StartTiming returns kFailed while the engine is still marked running, so a leftover run is
    // stopped first.
    if (m_engine->IsRunning())
        m_engine->StopTiming();
    m_engine->LoadOptions();
    // Minutes since midnight: 17:45 gives 1065. Declining the question aborts Go; agreeing is
    // remembered by the engine, so CheckAndBook does not ask again.
    if (m_engine->IsAfterStopTime(now.time().hour() * 60 + now.time().minute()) &&
        !m_engine->AskToBookAfterStop())
        return;
    const int taskId = m_task->currentIndex() >= 0 ? m_task->currentData().toInt() : -1;
    // Every tick would ask again: a project without tasks is refused once, here.
    if (taskId < 0) {
        ShowStringMessage(IDS_CHOOSE_TASK);
        return;
    }
    m_logStart = now;
    m_logStop = QDateTime();
    // Timing from here on: the time sheet and the tray menu ask while it starts.
    m_timing = true;
    int start = 0;
    int stop = 0;
    const int result = m_engine->StartTiming(m_projId, taskId, start, stop);
    // kBooked also comes back when the database failed and the engine keeps the first block in
    // hand to store later.
    if (result == CBookTime::kBooked) {
        SetTimesheetReadOnly(1);
        m_go->setText(QStringLiteral("Stop"));
        m_project->setEnabled(false);
        m_task->setEnabled(false);
        EnableTimesheetEditing(false);
        UpdateWindowText();
    } else {
        // The engine stops itself on kRefused but not on kTooManyAdvances, so the StopTiming below
        // covers both.
        if (result == CBookTime::kTooManyAdvances)
            ShowStringMessage(IDS_TOO_MANY_ADVANCES);
        // Idle again, whatever the engine made of it.
        m_engine->StopTiming();
    }
    m_go->SetTip(m_project->currentText(), 0);
}

void CAutoTimingDlg::OnStopTiming()
{
    // Stamped even when idle, so the OFF caption shows the date of this stop. When timing, OnGo
    // stamps it again.
    m_logStop = CClock::Now();
    if (m_timing)
        OnGo();
}

void CAutoTimingDlg::OnTimingStopped()
{
    // The only place m_timing is cleared, reached through the engine's IBookTimeOwner callback.
    m_timing = false;
    ShowIdle();
}

void CAutoTimingDlg::ShowIdle()
{
    UpdateWindowText();
    m_project->setEnabled(true);
    m_task->setEnabled(true);
    m_go->setText(QStringLiteral("Go"));
}

QString CAutoTimingDlg::FormatDate(const QDate& day) const
{
    return FormatDateTime(CDateTime(day), RegionalFormats().dateFormat);
}

// Chooses one of three texts: idle with the stop reason, starting with nothing booked yet, or
// timing with the block's span.
void CAutoTimingDlg::UpdateWindowText()
{
    const QDateTime now = CClock::Now();
    if (!m_timing) {
        // Before any stop, the caption shows today's date.
        const QDateTime stopped = m_logStop.isValid() ? m_logStop : now;
        setWindowTitle(
            QStringLiteral("Timer OFF  %1, (%2)").arg(m_userName, FormatDate(stopped.date())));
        // Timing that ended by itself says why until the next Go.
        m_status->setText(m_engine->StopReason());
        return;
    }
    if (!m_engine->IsLogged() && !m_engine->IsUnstored()) {
        // Starting, nothing booked yet: no block to name (the times would be
        // another run's, or none at all).
        m_status->clear();
        return;
    }
    const int start = m_engine->StartMinutes();
    const int stop = m_engine->StopMinutes();
    setWindowTitle(QStringLiteral("Timer ON  %1-%2 %3, %4 (%5) ")
                       .arg(HourMinute(start), HourMinute(stop), m_userName,
                            m_engine->ProjectName(), FormatDate(now.date())));
    // Minutes already booked ahead of now: the time that will pass until
    // the block's stop, none once the stop has passed (as it may in the hour
    // the clock shows twice).
    const int ahead = int(qMax<qint64>(0, now.secsTo(m_engine->BlockStop())) / 60);
    m_status->setText(
        QString::asprintf("Logging started: %2.2i:%2.2i (%i mins)", start / 60, start % 60, ahead));
}

QString CAutoTimingDlg::StatusText() const
{
    return m_status->text();
}

// ---- The window ------------------------------------------------------------------------------

bool CAutoTimingDlg::OnCommand(int id)
{
    // Ids listed in kForwarded are tried on the hub first. When it takes one, the switch below is
    // not reached.
    if (ForwardToHub(m_hub, id, kForwarded))
        return true;
    switch (id) {
    case kIdGo:
        OnGo();
        return true;
    case ID_STOP_TIMING:
        OnStopTiming();
        return true;
    case kIdAlwaysOnTop:
        OnAlwaysOnTop();
        return true;
    case kIdRemember:
        // The box has already flipped itself on the click; setChecked keeps it equal to the flag.
        m_rememberProject = !m_rememberProject;
        m_remember->setChecked(m_rememberProject);
        return true;
    case ID_CLOSE_WINDOW:
        close();
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

void CAutoTimingDlg::OnAlwaysOnTop()
{
    m_alwaysOnTop = !m_alwaysOnTop;
    // Changing the flag hides the window; it shows again where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
    show();
    if (m_alwaysOnTopAction)
        m_alwaysOnTopAction->setChecked(m_alwaysOnTop);
}

bool CAutoTimingDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the client area matter; every event still goes on to the base class.
    if (watched == m_client && event->type() == QEvent::Resize)
        OnSize();
    return CDialogBase::eventFilter(watched, event);
}

void CAutoTimingDlg::changeEvent(QEvent* event)
{
    CDialogBase::changeEvent(event);
    // Every new caption can be wider than the last, so the window is widened after each title
    // change.
    if (event->type() == QEvent::WindowTitleChange)
        WidenToCaption(*this);
}

void CAutoTimingDlg::OnSize()
{
    // m_sizing stops re-entry, because the geometry and minimum-height changes below can resize
    // the client and fire the filter again. !m_go covers a call made before the controls exist.
    if (m_sizing || !m_go)
        return;
    m_sizing = true;
    const int width = m_client->width();
    const int comboHeight = m_project->sizeHint().height();
    // A client 380 wide with a 64-wide Go button leaves 380 - 64 - 8 = 308 for each combo, but
    // never less than 40.
    const int comboWidth = qMax(40, width - m_go->width() - 8);
    m_project->setGeometry(4, 4, comboWidth, comboHeight);
    m_task->setGeometry(4, 4 + comboHeight + 8, comboWidth, comboHeight);
    m_go->move(width - m_go->width() - 4, 4);
    // With a combo height of 24 the checkbox row starts at 4 + 48 + 16 = 68.
    const int top = 4 + 2 * comboHeight + 8 + 8;
    const QSize check = m_remember->sizeHint();
    m_remember->setGeometry(4, top, check.width(), check.height());
    const int left = 4 + check.width() + 8;
    const int statusWidth = qMax(0, width - left - 4);
    // The engine's stop reason is shown only while idle and only when it has one; otherwise the Go
    // button's tip is shown.
    m_status->setText(!m_timing && !m_engine->StopReason().isEmpty() ? m_engine->StopReason()
                                                                     : m_go->Tip().Text());
    // Every line of the hint shows: the window is never lower than it needs.
    const int needed = qMax(check.height(), m_status->heightForWidth(statusWidth));
    m_client->setMinimumHeight(top + needed + 4);
    // At least the height the text needs, or the rest of the client area if that is taller.
    m_status->setGeometry(left, top, statusWidth, qMax(needed, m_client->height() - top - 4));
    m_sizing = false;
}

// Escape goes through close(), so closeEvent asks before a running timing is ended.
void CAutoTimingDlg::OnCancel()
{
    close();
}

void CAutoTimingDlg::CloseWindow(int flag)
{
    // Stops timing through the same path as the hub's stop command, leaving the window open.
    if (flag == ID_STOP_TIMING) {
        OnStopTiming();
        return;
    }
    // Every window closes: no question, the timing simply ends.
    if (m_timing)
        m_engine->StopTiming();
    close();
}

void CAutoTimingDlg::closeEvent(QCloseEvent* event)
{
    // Not the dialog's own close: that would be a Cancel.
    if (m_closing) {
        event->accept();
        return;
    }
    if (m_timing) {
        if (ShowMessageBox(QStringLiteral("Closing the window will end Auto Timing - do you want "
                                          "to continue?"),
                           kMbYesNo | kMbIconQuestion) != kIdYes) {
            event->ignore();
            return;
        }
        m_engine->StopTiming();
    }
    // Set once closing is accepted, so a further close is accepted at once and placement is not
    // saved twice.
    m_closing = true;
    SaveWindowPlacement(this, kPlacementKey);
    if (m_rememberProject)
        CProfileStore().setValue(kRememberedProject, m_projId);
    event->accept();
}

// ---- What the engine tells the program ---------------------------------------------------------
// The application's forwards to the open time-sheet window go through the
// hub that owns this window.

void CAutoTimingDlg::PassRecordToTimesheet(const QDate& day, int projId, const QString& user,
                                           int empId, int start, int stop, const QString& text)
{
    // The time-sheet window is looked up on every call; with no hub or no open sheet, nothing is
    // shown.
    if (IHubWindow* sheet = m_hub ? m_hub->Window(ID_TIMESHEETS) : nullptr)
        sheet->ShowRecord(day, projId, user, empId, start, stop, text);
}

void CAutoTimingDlg::SetTimesheetReadOnly(int state)
{
    if (IHubWindow* sheet = m_hub ? m_hub->Window(ID_TIMESHEETS) : nullptr)
        sheet->SetReadOnly(state);
}

void CAutoTimingDlg::EnableTimesheetEditing(bool enable)
{
    if (m_hub)
        m_hub->EnableTimesheetEditing(enable);
}

void CAutoTimingDlg::RefreshTimesheet(const QDate& day)
{
    if (m_hub)
        m_hub->RefreshTimesheet(day);
}

void CAutoTimingDlg::ShowStoredBlock(const QDate& day, int timesheetId)
{
    if (IHubWindow* sheet = m_hub ? m_hub->Window(ID_TIMESHEETS) : nullptr)
        sheet->ShowStoredRow(day, timesheetId);
}

bool CAutoTimingDlg::TimeSheetBusy() const
{
    IHubWindow* sheet = m_hub ? m_hub->Window(ID_TIMESHEETS) : nullptr;
    // True while a modal run sits over the time sheet. The engine's booking tick waits in that
    // case and books the missed time at the next tick.
    return sheet && CModalRuns::HasRunsOver(sheet->Widget());
}

void CAutoTimingDlg::TimeSheetRowWritten(int timesheetId, const CTimeSheetEntry* stored)
{
    m_engine->TakeTimeSheetsWrite(timesheetId, stored);
}

void CAutoTimingDlg::SetTrayIcon(int iconId, const QString& tip)
{
    CTrayIcon* tray = m_hub ? m_hub->Tray() : nullptr;
    if (!tray)
        return;
    // kTrayIcon restores the application's icon. Any other id is an animation frame, which the
    // engine's one-second tray timer sends through OnSecondTick.
    if (iconId == CBookTime::kTrayIcon)
        tray->SetIcon(AppIcon(), tip);
    else
        tray->SetAnimationFrame(TimerIcon(iconId), tip);
}
