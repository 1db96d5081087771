// The control's dispatch methods: what the container asks of the time line.

#include "timeline/PlentorCtrl.h"

#include "timeline/AboutPlentorDlg.h"
#include "timeline/PlentorIds.h"
#include "timeline/TimeLineWidget.h"

#include <QColor>
#include <QLoggingCategory>

#include <algorithm>

// Debug output from this file, such as a failed project change, goes to this category; it is only
// declared here, so its definition has to come from another translation unit.
Q_DECLARE_LOGGING_CATEGORY(lcPlentor)

namespace {

Colour ToColour(const QColor& colour)
{
    // Packs the 8-bit channels into one Colour with red in the lowest byte, green in the next and
    // blue above it, dropping alpha: red 255, green 128, blue 0 gives 0xFF | 0x80 << 8 = 0x0080FF.
    return static_cast<Colour>(colour.red()) | static_cast<Colour>(colour.green()) << 8 |
           static_cast<Colour>(colour.blue()) << 16;
}

} // namespace

// Converts the container's OleColor through QColor into the engine's packed Colour before handing
// the project on; the result is the engine's answer, which is false once its project list is full.
bool CPlentorCtrl::SetProjInfo(const QString& name, std::int32_t projId, OleColor colour)
{
    // Like nearly every method below, this does nothing without an engine and returns that
    // method's failure value instead.
    if (!m_engine)
        return false;
    // The scope object lives until the method returns, so it covers the whole engine call,
    // including anything the engine fires back into the container.
    const EngineScope scope(*this);
    return m_engine->SetProjInfo(name, projId, ToColour(colour.ToQColor()));
}

// Loads one stored entry; start and stop are minutes from midnight, and the engine refuses a start
// outside 0..kMinutesPerDay or a negative stop.
bool CPlentorCtrl::SetTimesheetTimes(std::int32_t entryId, std::int32_t start, std::int32_t stop,
                                     std::int32_t projId, const QString& text)
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    return m_engine->SetTimesheetTimes(entryId, start, stop, projId, text);
}

void CPlentorCtrl::DoPaint()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->Redraw();
}

void CPlentorCtrl::ClearProjInfo()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->ClearProjInfo();
}

void CPlentorCtrl::ClearTimeInfo()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->ClearTimeInfo();
}

// Hours outside 0..23 are clamped, so 30 scrolls to 23 and -2 to 0; the answer is 0 in every case,
// engine or not.
std::int16_t CPlentorCtrl::ScrollDownTo(std::int16_t hour)
{
    if (!m_engine)
        return 0;
    const EngineScope scope(*this);
    m_engine->ScrollDownTo(std::clamp<int>(hour, 0, 23), 0);
    return 0;
}

std::int16_t CPlentorCtrl::DeleteHighlightObj()
{
    if (!m_engine)
        return 0;
    const EngineScope scope(*this);
    // -1 means no id: the engine deletes the block under the pointer, or failing that the one in
    // hand, and tells the container. The answer is 1 even when there was nothing to delete.
    m_engine->OnDeleteHighlighted(-1);
    return 1;
}

void CPlentorCtrl::buttpresstest()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    // Acts as a press of no particular button, through the engine's kNoButton value.
    m_engine->OnButtonPress(CTimeLine::kNoButton);
}

std::int16_t CPlentorCtrl::UpdateProjForTimeObj(std::int32_t entryId, std::int32_t oldProjId,
                                                std::int32_t newProjId)
{
    if (!m_engine)
        return 0;
    const EngineScope scope(*this);
    // The engine changes the block only when its current project equals oldProjId; its bool
    // becomes 1 or 0 for the container.
    return m_engine->UpdateProjForTimeObj(entryId, oldProjId, newProjId) ? 1 : 0;
}

void CPlentorCtrl::SetTimeHHMM(std::int16_t asTime)
{
    if (!m_engine)
        return;
    // Any positive value turns the hours-and-minutes display on; zero and negatives turn it off.
    m_engine->SetTimeHHMM(asTime > 0);
}

void CPlentorCtrl::SetStartPosHour(std::int16_t hour)
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->SetStartPosHour(hour, 0, false);
    // The control keeps the requested hour itself as well, in both fields of m_startHourCopy.
    m_startHourCopy = {hour, hour};
}

std::int32_t CPlentorCtrl::GetIncrementValue()
{
    return m_engine ? m_engine->Increment() : 0;
}

void CPlentorCtrl::SetIncrTime(std::int16_t minutes)
{
    if (!m_engine)
        return;
    // Only increments of 6, 12, 15, 30 or 60 minutes pass; any other value, such as 20, is ignored
    // without any error and the engine keeps its increment.
    if (minutes != 6 && minutes != 12 && minutes != 15 && minutes != 30 && minutes != 60)
        return;
    const EngineScope scope(*this);
    m_engine->SetIncrTime(minutes);
}

std::int16_t CPlentorCtrl::GetStartValue()
{
    // The engine's first hour is narrowed to the container's 16-bit type.
    return m_engine ? static_cast<std::int16_t>(m_engine->FirstHour()) : 0;
}

void CPlentorCtrl::SetCurrentProjID(std::int32_t projId)
{
    if (!m_engine)
        return;
    m_engine->SetCurrentProjID(projId);
}

std::int16_t CPlentorCtrl::DeleteObjByID(std::int32_t entryId)
{
    if (!m_engine)
        return 0;
    // No block has a negative id: nothing to delete then.
    if (entryId >= 0) {
        const EngineScope scope(*this);
        m_engine->OnDeleteHighlighted(entryId);
    }
    // 1 is returned whenever an engine exists, also for a negative id or an id no block has.
    return 1;
}

// oldProjId is not used: the engine changes the block whatever project it had and recolours it,
// and a failure is only logged.
void CPlentorCtrl::ChangeProject(std::int32_t entryId, std::int32_t /*oldProjId*/,
                                 std::int32_t newProjId)
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    if (!m_engine->ChangeProject(entryId, newProjId))
        qCDebug(lcPlentor) << "PRoject change error";
}

void CPlentorCtrl::SetGrabWidth(std::int16_t width)
{
    // Widths outside 1..4 are ignored without any error.
    if (m_engine && width >= 1 && width <= 4)
        m_engine->SetGrabWidth(width);
}

void CPlentorCtrl::SetControlSize(int cx, int cy)
{
    // With a site the size is asked of the container; without one the widget is resized directly.
    // Negative sizes become 0 on both paths.
    if (Site())
        RequestResize(std::max(cx, 0), std::max(cy, 0));
    else if (m_widget)
        m_widget->resize(std::max(cx, 0), std::max(cy, 0));
}

// Unlike DoResize, this keeps the current engine and only tells it the new width.
void CPlentorCtrl::ReSizeControl(std::int16_t cx, std::int16_t cy)
{
    SetControlSize(cx, cy);
    // Stored even before the first paint, so the width requested here is the one the engine is
    // later built with.
    m_requestedWidth = std::max<int>(cx, 0);
    // The columns depend on the width: lay them out again, without a new
    // engine and so without another Ready.
    if (!m_firstPaint && m_engine) {
        // A window kept wider by what it must show counts as it is.
        if (m_widget)
            m_requestedWidth = std::max(m_requestedWidth, m_widget->width());
        const EngineScope scope(*this);
        m_engine->SetWidth(m_requestedWidth);
    }
    Invalidate();
}

void CPlentorCtrl::DeleteAllOKRet(std::int16_t ok)
{
    if (m_engine)
        m_engine->DeleteAllOKRet(ok != 0);
}

void CPlentorCtrl::SendDeleteKey()
{
    // The same as DeleteHighlightObj, with its answer dropped.
    DeleteHighlightObj();
}

bool CPlentorCtrl::SetNowTimeObj()
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    // Acts as a press of the engine's "now" button; true only says that an engine existed.
    m_engine->OnButtonPress(CTimeLine::kNowButton);
    return true;
}

void CPlentorCtrl::DeleteAllToday()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->DeleteAllToday();
}

// Reports the last known bounds, m_bounds, not the size most recently requested.
void CPlentorCtrl::GetControlSize(std::int32_t* cx, std::int32_t* cy)
{
    *cx = m_bounds.width();
    *cy = m_bounds.height();
}

void CPlentorCtrl::DoResize(std::int16_t cx, std::int16_t cy)
{
    // A container that answers every Ready with another resize would never
    // stop; a few levels are more than any real one uses.
    if (m_resizeDepth > 4)
        return;
    // Counted before SetControlSize, so that a resize the container makes in answer, coming back
    // into this method, sees the deeper level.
    ++m_resizeDepth;
    const int width = std::max<int>(cx, 0);
    const int height = std::max<int>(cy, 0);
    SetControlSize(width, height);
    m_requestedWidth = width;
    if (!m_firstPaint && m_engine) {
        const EngineScope scope(*this);
        // A fresh engine is built on the same host and given the old one's data; the old engine is
        // retired and kept in m_retired rather than destroyed, and engine code that fires events
        // checks its retired flag afterwards and stops.
        auto fresh = std::make_unique<CTimeLine>(Host());
        m_engine->CopyDataTo(*fresh);
        m_engine->Retire();
        m_retired.push_back(std::move(m_engine));
        m_engine = std::move(fresh);
        // Locale, control flags and bounds are applied to the new engine in this order, the bounds
        // at the old top-left with the requested width and height.
        ApplyLocale(*m_engine);
        m_engine->SetControlFlags(m_controlFlags);
        const QRect rect(m_bounds.left(), m_bounds.top(), width, height);
        m_engine->OnInit(EngineBounds(rect), m_scaleX, m_scaleY);
        // A report the old engine could not finish is the new one's.
        if (m_engine && m_engine->HasUnsentBlocks())
            PostMessage(EngineMessage::ReportChanges);
    }
    // Reached on every path that incremented the depth, so the counter returns to its value on
    // entry.
    --m_resizeDepth;
    Invalidate();
}

void CPlentorCtrl::ScrollOne(bool up, std::int16_t amount)
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    // up scrolls toward earlier times, otherwise toward later ones, by amount.
    if (up)
        m_engine->ScrollToEarlier(amount);
    else
        m_engine->ScrollToLater(amount);
}

QString CPlentorCtrl::GetVersion()
{
    // The shared version text with " EXE" appended.
    return QString::fromLatin1(PlentorIds::kVersionText) + QStringLiteral(" EXE");
}

void CPlentorCtrl::RecreateToolTips()
{
    if (m_engine)
        m_engine->RecreateToolTips();
}

bool CPlentorCtrl::SetMinIntervalVal(std::int16_t minutes)
{
    // Only 6 and 15 minutes are accepted; any other value returns false without reaching the
    // engine.
    if (!m_engine || (minutes != 6 && minutes != 15))
        return false;
    const EngineScope scope(*this);
    return m_engine->SetMinIntervalVal(static_cast<float>(minutes));
}

bool CPlentorCtrl::SetTickTypes(std::int16_t major, std::int16_t minor)
{
    if (!m_engine)
        return false;
    // Tick types are passed on unchecked; true only means an engine exists.
    m_engine->SetTickTypes(major, minor);
    return true;
}

// Drives the engine as if the user had moved the pointer to a point in the time column and pressed
// the right button there; command is not used.
void CPlentorCtrl::RightHandMenuActivate(std::int32_t /*command*/, std::int16_t minutes)
{
    if (!m_engine)
        return;
    CTimeLine& engine = *m_engine;
    // The middle of the time column.
    const int x = engine.ColumnLeft() + engine.ColumnWidth() / 2;
    // By default y is half of the grid height measured from the top margin: with GridBottom 500
    // and kGridTopMargin 20 it is 240.
    int y = (engine.GridBottom() - CTimeLine::kGridTopMargin) / 2;
    if (minutes < 0) {
        // A negative minutes value aims at the middle of the highlighted block in hand; with
        // nothing in hand the highlight pointer is dropped and the default y stays.
        if (engine.InHand() && engine.Highlighted())
            y = (engine.BlockTop(*engine.Highlighted()) +
                 engine.BlockBottom(*engine.Highlighted())) /
                2;
        if (!engine.InHand())
            engine.DropHighlightPointer();
    } else {
        // Otherwise the point is the one the engine gives for that time of day.
        y = engine.YOfTime(minutes);
    }
    // The move comes first, so the press happens at the point just moved to.
    OnMouseMove(x, y);
    OnRButtonDown(x, y);
}

std::int16_t CPlentorCtrl::ForceHighlight(std::int32_t entryId, bool forward)
{
    if (!m_engine)
        return -1;
    const EngineScope scope(*this);
    // The engine's answer is narrowed to 16 bits; -1 above means no engine.
    return static_cast<std::int16_t>(m_engine->ForceHighlight(entryId, forward));
}

bool CPlentorCtrl::RemoveHighlight()
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    m_engine->RemoveHighlight();
    return true;
}

std::int16_t CPlentorCtrl::DrawTSEntryAt(std::int16_t minutes)
{
    if (!m_engine)
        return -1;
    const EngineScope scope(*this);
    return static_cast<std::int16_t>(m_engine->DrawTSEntryAt(minutes));
}

bool CPlentorCtrl::OnCutHighlight()
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    return m_engine->OnCutHighlight();
}

bool CPlentorCtrl::DrawTSEntryStStp(std::int16_t start, std::int16_t stop)
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    // Whether a block was made, not the engine's next id.
    return m_engine->DrawTSEntryStStp(start, stop) >= 0;
}

bool CPlentorCtrl::IsHighlightObj()
{
    return m_engine && m_engine->Highlighted() != nullptr;
}

std::int16_t CPlentorCtrl::ActivateProjBut(std::int16_t step)
{
    if (!m_engine)
        return -1;
    const EngineScope scope(*this);
    return static_cast<std::int16_t>(m_engine->ActivateProjBut(step));
}

bool CPlentorCtrl::CreateRectStStp(std::int16_t entryId, std::int16_t start, std::int16_t stop,
                                   std::int16_t projId, std::int16_t notify, std::int16_t* selected)
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    // The new block is highlighted forward from its id, and *selected receives that result; on
    // failure *selected is left untouched.
    const int made = m_engine->DrawRectStartStop(entryId, start, stop, projId, notify != 0);
    if (made < 0)
        return false;
    *selected = static_cast<std::int16_t>(m_engine->ForceHighlight(made, true));
    return true;
}

void CPlentorCtrl::HighlightProjectName()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->HighlightProjectName();
}

bool CPlentorCtrl::ShowInsertionPoint(std::int16_t minutes)
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    m_engine->ShowInsertionPoint(minutes);
    return true;
}

bool CPlentorCtrl::RemoveInsertionPoint()
{
    if (!m_engine)
        return false;
    // Unlike ShowInsertionPoint, no EngineScope is taken for removal.
    m_engine->RemoveInsertionPoint();
    return true;
}

std::int16_t CPlentorCtrl::ForceEditHighlight()
{
    if (!m_engine)
        return -1;
    const EngineScope scope(*this);
    return static_cast<std::int16_t>(m_engine->ForceEditHighlight());
}

bool CPlentorCtrl::ForceFocus()
{
    // The focus handler runs even when the widget is hidden; real keyboard focus is only taken by
    // a visible widget.
    OnSetFocus();
    if (m_widget && m_widget->isVisible())
        m_widget->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CPlentorCtrl::ForceKillFocus()
{
    OnKillFocus();
    return true;
}

void CPlentorCtrl::DrawFocusRect(bool on)
{
    // Only stored here; the repaint draws or omits the focus rectangle.
    m_drawFocusRect = on;
    Invalidate();
}

void CPlentorCtrl::ScrollNewProjects()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->PageProjects();
}

bool CPlentorCtrl::DeleteObj(std::int16_t entryId)
{
    // The 16-bit id is widened; true is returned even without an engine.
    DeleteObjByID(entryId);
    return true;
}

bool CPlentorCtrl::EditObjById(std::int32_t entryId, std::int32_t start, std::int32_t stop,
                               std::int32_t projId)
{
    if (!m_engine)
        return false;
    const EngineScope scope(*this);
    return m_engine->EditObjById(entryId, start, stop, projId);
}

void CPlentorCtrl::CreateGridMsg()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->CreateGridMsg();
}

void CPlentorCtrl::CreateHoursWorkedMsg()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->CreateHoursWorkedMsg();
}

std::int32_t CPlentorCtrl::ShowCursorNow()
{
    if (!m_engine)
        return -1;
    const EngineScope scope(*this);
    // The engine's answer is passed on; -1 above means no engine.
    return m_engine->ShowCursorNow();
}

void CPlentorCtrl::CreateProjectNameMsg()
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->CreateProjectNameMsg();
}

void CPlentorCtrl::InvalidateControl()
{
    Invalidate();
}

bool CPlentorCtrl::SetReadOnly(bool on)
{
    // Both setters pass the flag on and always answer true.
    SetBReadOnly(on);
    return true;
}

bool CPlentorCtrl::setAutoTiming(bool on)
{
    SetBAutoTiming(on);
    return true;
}

bool CPlentorCtrl::SetChgRqstStr(const QString& text, std::int32_t entryId)
{
    if (!m_engine)
        return false;
    // The engine's own bool is dropped; true only means an engine exists.
    m_engine->SetChgRqstStr(text, entryId);
    return true;
}

void CPlentorCtrl::AboutBox()
{
    // The dialog is modal, parented to the widget's top-level window, or to nothing without a
    // widget.
    CAboutPlentorDlg dialog(m_widget ? m_widget->window() : nullptr);
    dialog.exec();
}
