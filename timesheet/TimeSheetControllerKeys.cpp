/*
 * Turns key input on the time line into actions. HandleKey tracks Shift and Ctrl from raw key
 * messages, handles Return, Escape and Delete itself, and looks up every other key in a
 * key-command table, which is the hub's or one built once from the profile. RunKeyCommand carries
 * the commands out on the control, and MoveHighlighted writes a block shifted by one booking
 * interval through WriteEntry, starting from the row the line last read. OnKeyCommand maps
 * accelerator characters to focus moves or control messages, and TellHighlightedDetails spreads a
 * block's details over the status line. m_heldModifiers, m_insertionShown and m_highlighted are
 * shared by all of these.
 */
#include "app/KeyCommands.h"
#include "data/DBClass.h"
#include "data/records/TimeSheetSet.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "timesheet/Plentor.h"
#include "timesheet/TimeSheetController.h"
#include "ui/RichTextCtrl.h"
#include "ui/VirtualKeys.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

// The time sheet worked from the keyboard: keys the window and the time
// line pass on, the user's key commands, and the accelerators.

namespace {

// The commands a key-table entry can name; RunKeyCommand returns false for any other value and
// leaves the held modifiers as they were.
enum : int {
    kCmdAddTs = 12863,
    kCmdSelectProject = 12864,
    kCmdShowInsertion = 12865,
    kCmdHideInsertion = 12866,
    kCmdShowHighlight = 12867,
    kCmdShowMenu = 12868,
    kCmdMoveUp = 12869,
    kCmdMoveDown = 12870,
    kCmdPageUp = 12871,
    kCmdPageDown = 12872,
    kCmdMoveLeft = 12873,
    kCmdMoveRight = 12874,
    kCmdRemoveHighlight = 12875,
    kCmdMoveBottomUp = 12876,
    kCmdMoveBottomDown = 12877,
    kCmdScrollUp = 12878,
    kCmdScrollDown = 12879,
};

// The bits of m_heldModifiers, set when a modifier key goes down and cleared when it comes up.
enum : unsigned { kHeldCtrl = 1, kHeldShift = 2 };

// The modifier bit of a key, 0 for other keys.
unsigned ModifierBit(int virtualKey)
{
    // Each modifier has three codes mapped to one bit, so releasing any of them clears the bit,
    // even while another key of the same modifier is still down.
    switch (virtualKey) {
    case 16:
    case 160:
    case 161:
        return kHeldShift;
    case 17:
    case 162:
    case 163:
        return kHeldCtrl;
    default:
        return 0;
    }
}

} // namespace

// Either source is enough: the tracked bit or Qt's current modifier state, so a release or press
// this controller never saw is still covered.
bool CTimeSheetController::ShiftHeld() const
{
    return (m_heldModifiers & kHeldShift) != 0 ||
           QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool CTimeSheetController::CtrlHeld() const
{
    return (m_heldModifiers & kHeldCtrl) != 0 ||
           QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

// Guarded so the control is only asked to remove an insertion point this controller put up.
void CTimeSheetController::RemoveInsertionPoint()
{
    if (!m_insertionShown)
        return;
    m_control.RemoveInsertionPoint();
    m_insertionShown = false;
}

int CTimeSheetController::InsertionMinute()
{
    // The cursor text wins when both parts parse, e.g. "09:30" gives 9*60+30 = 570; text without a
    // colon leaves part 1 empty, its toInt fails and the default is used.
    const QString text = m_entry.cursorText.trimmed();
    if (!text.isEmpty()) {
        const QStringList parts = text.split(QLatin1Char(':'));
        bool okHour = false;
        bool okMinute = false;
        const int hour = parts.value(0).toInt(&okHour);
        const int minute = parts.value(1).toInt(&okMinute);
        if (okHour && okMinute)
            return hour * 60 + minute;
    }
    // Computed once and cached: the clock minute rounded down to the booking interval, e.g. 877
    // (14:37) with 15 gives 870; later calls return 870 even as time passes.
    if (m_insertionDefault < 0) {
        const int interval = BookingInterval();
        m_insertionDefault = CClock::MinutesNow() / interval * interval;
    }
    return m_insertionDefault;
}

int CTimeSheetController::HandleKey(int virtualKey, int message)
{
    const bool down = message == 0x100;
    // Modifier keys only update the held bits, on press and release alike, whatever has the focus,
    // and are never reported as handled.
    if (const unsigned bit = ModifierBit(virtualKey)) {
        if (down)
            m_heldModifiers |= bit;
        else
            m_heldModifiers &= ~bit;
        return 0;
    }
    // Other keys count only while the application is active, the user combo lacks focus and the
    // control has it; a release of any key ends here too.
    if (!m_ui.AppActive() || m_ui.UserComboHasFocus() || !m_control.IsInFocus())
        return 0;
    if (!down)
        return 0;
    const bool highlight = m_control.IsHighlightObj();
    const bool menu = m_control.IsMenuActive();
    // Return, Escape and Delete are settled before the key-command lookup, so no table entry can
    // rebind them.
    switch (virtualKey) {
    case kVkReturn:
        RemoveInsertionPoint();
        if (menu)
            return 0;
        if (highlight)
            m_control.ForceEditHighlight();
        else
            m_ui.ShowProjectInfo(m_entry.projId);
        return 1;
    // Escape peels back one layer per press: first the insertion point, then the highlight, and
    // only then closes the window, returning 0 in that last case.
    case kVkEscape:
        if (menu)
            return 0;
        if (m_insertionShown) {
            RemoveInsertionPoint();
            return 1;
        }
        if (highlight) {
            m_control.RemoveHighlight();
            return 1;
        }
        m_ui.CloseWindow();
        return 0;
    // Delete is passed to the control in every case and reported as handled.
    case kVkDelete:
        m_control.DeleteHighlightObj();
        RemoveInsertionPoint();
        return 1;
    default:
        break;
    }
    const bool ctrl = CtrlHeld();
    const bool shift = ShiftHeld();
    // Ctrl with Shift is never a key command.
    if (ctrl && shift)
        return 0;
    // The hub builds its table once somebody has signed on; until then the
    // profile's keys are read here.
    if (!m_keyTable || m_keyTable->Entry(0).name.isEmpty()) {
        // The fallback table is built once and owned by m_ownKeyTable; m_keyTable only points at
        // it or at the hub's table.
        if (!m_ownKeyTable) {
            m_ownKeyTable = std::make_unique<CKeyCommands>();
            m_ownKeyTable->Build(CProfile::LoadKeyCommands());
        }
        m_keyTable = m_ownKeyTable.get();
    }
    int index = -1;
    // The lookup is given the highlight and insertion-point state, so one key can name different
    // commands in each state.
    if (!m_keyTable->FindKeyCommand(virtualKey, index, highlight, m_insertionShown, ctrl, shift))
        return 0;
    return RunKeyCommand(m_keyTable->Entry(index).command) ? 1 : 0;
}

bool CTimeSheetController::RunKeyCommand(int command)
{
    // Blocks reentry: a command that leads back here through a control event gets false and runs
    // nothing.
    if (m_runningKeyCommand)
        return false;
    m_runningKeyCommand = true;
    const bool shift = ShiftHeld();
    const bool ctrl = CtrlHeld();
    const bool menu = m_control.IsMenuActive();
    const int interval = BookingInterval();
    bool handled = false;
    switch (command) {
    case kCmdAddTs: {
        const bool wasShown = m_insertionShown;
        const int start = InsertionMinute();
        if (wasShown)
            RemoveInsertionPoint();
        // Asks for a block at the insertion minute, then one interval later, and so on until the
        // control reports success or the day ends, e.g. 600, 615, 630 with interval 15.
        for (int minute = start; minute < 1440; minute += interval) {
            int result = -1;
            if (m_control.CreateRectStStp(-1, minute, -1, -1, 1, result))
                break;
        }
        // Only the add, select-project and menu commands set handled; the rest run but make
        // HandleKey return 0.
        handled = true;
        break;
    }
    case kCmdSelectProject:
        if (ctrl) {
            m_control.HighlightProjectName();
            m_control.CreateProjectNameMsg();
        } else {
            Status(QString());
            m_control.ActivateProjBut(shift ? -1 : 1);
            m_control.HighlightProjectName();
        }
        handled = true;
        break;
    case kCmdShowInsertion:
        if (m_insertionShown) {
            RemoveInsertionPoint();
            m_control.DoPaint();
        } else {
            m_control.RemoveHighlight();
            // m_insertionShown takes the control's answer, so a refused point leaves it false.
            m_insertionShown = m_control.ShowInsertionPoint(InsertionMinute());
        }
        break;
    case kCmdHideInsertion:
        m_control.RemoveInsertionPoint();
        m_insertionShown = false;
        m_control.DoPaint();
        break;
    case kCmdShowHighlight:
        if (!menu)
            m_highlighted = m_control.ForceHighlight(-1, !shift);
        break;
    case kCmdShowMenu:
        if (!menu) {
            m_control.RightHandMenuActivate(-1, m_insertionShown ? InsertionMinute() : -1);
            RemoveInsertionPoint();
        }
        handled = true;
        break;
    case kCmdMoveUp:
    case kCmdMoveDown:
    case kCmdMoveBottomUp:
    case kCmdMoveBottomDown:
        MoveHighlighted(command);
        break;
    case kCmdPageUp:
    case kCmdPageDown:
        // Page keys pass 4 to ScrollOne, where the scroll commands below pass 1.
        m_control.ScrollOne(command == kCmdPageUp, 4);
        break;
    case kCmdMoveLeft:
    case kCmdMoveRight:
        // With a block highlighted, left and right only drop the insertion point; without one they
        // change the day, which clears the history.
        if (m_control.IsHighlightObj())
            RemoveInsertionPoint();
        else
            GoToDay(m_day.addDays(command == kCmdMoveLeft ? -1 : 1));
        break;
    case kCmdRemoveHighlight:
        m_control.RemoveHighlight();
        break;
    case kCmdScrollUp:
    case kCmdScrollDown:
        if (m_insertionShown) {
            int minute = InsertionMinute();
            // Up stops before the minute would go below zero; Down only checks that the minute is
            // under 1439.
            if (command == kCmdScrollUp && minute >= interval)
                minute -= interval;
            else if (command == kCmdScrollDown && minute < 1439)
                minute += interval;
            // Writing the cursor text is what keeps the move: InsertionMinute parses it on its
            // next call.
            m_entry.cursorText = QString::asprintf("%02i:%02i", minute / 60, minute % 60);
            m_insertionShown = m_control.ShowInsertionPoint(minute);
        } else {
            m_control.ScrollOne(command == kCmdScrollUp, 1);
        }
        break;
    default:
        m_runningKeyCommand = false;
        return false;
    }
    // A key command uses up the modifiers held for it.
    m_heldModifiers = 0;
    m_runningKeyCommand = false;
    // After every known command a day out of step with the database is read again.
    CatchUpWithDatabase();
    return handled;
}

void CTimeSheetController::MoveHighlighted(int command)
{
    // Nothing moves while a menu is open, without a highlight, or on a view-only sheet.
    if (m_control.IsMenuActive() || m_highlighted < 0 || !m_control.IsHighlightObj() || ViewOnly())
        return;
    const int timeId = m_highlighted;
    const int empId = CurrentEmployee();
    // The line stays read-only for the write; the CEditable guard releases it on every return
    // path, the early ones included.
    m_control.SetReadOnly(true);
    // The line is released again whatever happens below.
    struct CEditable {
        CTimeSheetController& owner;
        ~CEditable() { owner.ReleaseLine(); }
    } editable{*this};
    const CActionFailureText failure(QStringLiteral("The block was not moved."));

    // The block as the line shows it: the move writes nothing over a change
    // another desk made since.
    CTimeSheetEntry row;
    if (!FindLineRow(timeId, row)) {
        ShowMessageBox(QStringLiteral("This record you are editing does not exist anymore \n- your "
                                      "timesheet records are not synchronised with the database - "
                                      "these will be refreshed now"),
                       kMbOk | kMbIconWarning);
        RefreshTimesheet();
        return;
    }
    const int interval = BookingInterval();
    // The entry takes all values of the stored row, so the write changes only the times.
    m_entry.projId = row.ProjID;
    m_entry.taskId = row.TaskID;
    m_entry.orderId = row.OrderID;
    m_entry.workTypeId = row.WorkTypeID;
    m_entry.comment = row.Comment;
    m_entry.chgReqId = row.ObjectID.isNull() ? -1 : row.ObjectID.toInt();
    // From where the line shows the block.
    const CRowTimes::CSpan block = row.Times().LineBlock(interval, row.HoursWorked);
    int start = block.start;
    int stop = block.stop;
    // The up and down commands shift the start, the bottom commands the stop, by one interval;
    // e.g. a 540 to 600 block with interval 15 becomes 525 to 600 on 12869. The default branch
    // serves 12877.
    switch (command) {
    case 12869:
        start -= interval;
        break;
    case 12870:
        start += interval;
        break;
    case 12876:
        stop -= interval;
        break;
    default:
        stop += interval;
        break;
    }
    // Clamped to the day; a move that leaves the block empty or inverted is dropped without a
    // write.
    start = qMax(start, 0);
    stop = qMin(stop, 1440);
    if (start >= stop)
        return;
    QString code;
    double rate = 0;
    // The rate is refreshed only when the lookup succeeds; otherwise the entry keeps the rate it
    // had.
    if (m_db.GetOrderCodeAndRate(m_entry.projId, m_entry.orderId, rate, code))
        m_entry.orderRate = rate;
    int result = 0;
    {
        // A refusal is told in the status line, not in a box.
        CHeldMessages held;
        m_quietOverlap = true;
        result = WriteEntry(true, empId, start, stop, timeId, false, false, false);
        m_quietOverlap = false;
        // Held messages are let through for every result except an overlap, a procedure refusal
        // and 14.
        if (result != kWriteOverlap && result != kWriteProcedureRefused && result != 14)
            held.Release();
    }
    if (result == kWriteChangedElsewhere) {
        // Told as such; the line, the info area and the status line show
        // the row as stored.
        m_inHandId = timeId;
        ShowEntry(EntryShown::Told);
        UpdateUndoMenus();
        return;
    }
    if (result == 0) {
        // Only after a successful write is the line's block moved to the new times.
        m_control.EditObjById(timeId, start, stop, m_entry.projId);
        m_inHandId = timeId;
        ShowEntry(EntryShown::Told);
    }
    // A move refused for a row the line did not show: the line shows the
    // day as stored (the server's refusal has read it already).
    if (result == 14)
        RefreshTimesheet();
    UpdateUndoMenus();
    m_highlighted = m_control.ForceHighlight(timeId, true);
    // Said last: a refusal that read the day again highlights the block
    // anew, and the block would speak over the reason it did not move.
    if (result != 0)
        Status(QStringLiteral("Entry constrained by existing entry"));
}

int CTimeSheetController::OnKeyCommand(int keyCode, int modifier)
{
    // Codes below 128 are upper-cased, so 'c' and 'C' reach the same case; higher codes pass
    // unchanged.
    const int key = keyCode < 128 ? QChar(keyCode).toUpper().unicode() : keyCode;
    switch (key) {
    case ',':
    case '<':
        m_ui.FocusControl(1131);
        break;
    case '.':
    case '>':
        m_ui.FocusControl(1132);
        break;
    case 'C':
        // With Ctrl the insertion point goes to the minute the control returns, a negative minute
        // being ignored; without it the focus moves.
        if (modifier == 17) {
            const int minute = m_control.ShowCursorNow();
            if (minute >= 0) {
                m_entry.cursorText = QString::asprintf("%02i:%02i", minute / 60, minute % 60);
                m_insertionShown = m_control.ShowInsertionPoint(minute);
            }
        } else {
            m_ui.FocusControl(1144);
        }
        break;
    case 'D':
        m_ui.FocusControl(1139);
        break;
    case 'E':
        m_control.ForceEditHighlight();
        break;
    case 'G':
        m_control.CreateGridMsg();
        break;
    case 'I':
        TellHighlightedDetails();
        break;
    // 'P' does nothing unless Ctrl or Alt is given.
    case 'P':
        if (modifier == 17) {
            m_control.HighlightProjectName();
            m_control.CreateProjectNameMsg();
        } else if (modifier == 18) {
            m_control.ScrollNewProjects();
        }
        break;
    case 'T':
        m_ui.FocusControl(1033);
        m_control.ForceFocus();
        Status(QStringLiteral("Timesheet Control"));
        break;
    case 'U':
        // Held modifiers, the insertion point and the highlight are all dropped before the focus
        // leaves the control.
        m_heldModifiers = 0;
        RemoveInsertionPoint();
        m_control.RemoveHighlight();
        m_ui.FocusControl(1001);
        m_control.ForceKillFocus();
        break;
    case 'W':
        m_control.CreateHoursWorkedMsg();
        break;
    default:
        break;
    }
    // Each accelerator, known or not, clears the held modifiers and reports 1.
    m_heldModifiers = 0;
    return 1;
}

void CTimeSheetController::TellHighlightedDetails()
{
    if (!m_control.IsHighlightObj() || m_highlighted < 0)
        return;
    CTimeSheetEntry row;
    // Only a block whose row this window read or wrote has details to tell.
    if (!FindLineRow(m_highlighted, row))
        return;
    const CRowTimes::CSpan block = LineBlock(row);
    QStringList lines;
    lines << QStringLiteral("Start: %1, Stop: %2")
                 .arg(CDBClass::FormatTimeOfDay(block.start).trimmed(),
                      CDBClass::FormatTimeOfDay(block.stop).trimmed());
    // A lookup that gives an empty name adds no line; the start and stop line is always the first.
    const auto add = [&lines](const QString& format, const QString& name) {
        if (!name.isEmpty())
            lines << format.arg(name);
    };
    add(QStringLiteral("Project: %1"), m_db.GetProjectName(row.ProjID));
    add(QStringLiteral("Comment %1"), ShownText(row.Comment));
    add(QStringLiteral("Order: %1"), m_db.GetOrderCode(row.OrderID));
    add(QStringLiteral("Task: %1"), m_db.GetTaskNameForProject(row.TaskID, row.ProjID));
    add(QStringLiteral("Work type: %1"), m_db.GetWorkTypeName(row.WorkTypeID));
    // One line a second, as long as the window is there to show them.
    QPointer<QWidget> window = m_ui.DialogParent();
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        if (i == 0)
            Status(line);
        else
            QTimer::singleShot(1000 * i, window, [this, window, line] {
                if (window)
                    Status(line);
            });
    }
}
