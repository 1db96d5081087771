// The control's input: the widget's mouse, keyboard, focus and child
// events handed to the engine.

#include "timeline/PlentorCtrl.h"

#include "timeline/TimeLineWidget.h"
#include "timeline/TimeUtil.h"

#include <QFontMetrics>
#include <QLocale>

#include <algorithm>

void CPlentorCtrl::OnMouseMove(int x, int y)
{
    // The right-button menu has the mouse while it is up.
    if (!m_engine || m_menuActive)
        return;
    // An engine call can replace m_engine. The scope keeps any engine retired during the call
    // alive until the outermost call returns, so the engine running here stays valid.
    const EngineScope scope(*this);
    m_engine->OnMouseMove(0, x, y);
}

void CPlentorCtrl::OnLButtonDown(int x, int y)
{
    if (!m_engine) {
        ReportMessage(QStringLiteral("Timesheet Object NULL"));
        return;
    }
    const EngineScope scope(*this);
    // The bits are set before the engine handles the press. OnRButtonDown reads them and ignores a
    // right press during a left drag.
    m_engine->KeyStateMask() |= CTimeLine::L_KEY_DWN_START | CTimeLine::L_KEY_DWN;
    m_engine->OnLButtonDown(0, x, y);
}

void CPlentorCtrl::OnLButtonUp(int x, int y)
{
    if (!m_engine) {
        ReportMessage(QStringLiteral("Timesheet Object NULL"));
        return;
    }
    const EngineScope scope(*this);
    CTimeLine& engine = *m_engine;
    // The engine handles the release first, then the button bits and object state are cleared. A
    // release whose last hit was outside the grid sends a start of -1, -1 instead of a stop.
    engine.OnLButtonUp(0, x, y);
    engine.KeyStateMask() &= ~unsigned(CTimeLine::L_KEY_DWN_START | CTimeLine::L_KEY_DWN);
    engine.SetObjectState(CTimeLine::ObjectState::NONE);
    if (engine.LastHit() == CTimeLine::Hit::INVALID_OUTSIDE_GRID)
        engine.SendTimeStart(-1, -1, 0);
    else
        engine.SendTimeStop();
}

void CPlentorCtrl::OnLButtonDblClk(int x, int y)
{
    if (!m_engine) {
        ReportMessage(QStringLiteral("Timesheet Object NULL"));
        return;
    }
    const EngineScope scope(*this);
    m_engine->OnLButtonDblClk(0, x, y);
}

void CPlentorCtrl::OnRButtonDown(int x, int y)
{
    if (!m_engine || (m_controlFlags & CTimeLine::kReadOnly))
        return;
    const EngineScope scope(*this);
    CTimeLine& engine = *m_engine;
    // A right press outside the grid only resets the engine's limits and opens no menu.
    if (!engine.InGrid(x, y)) {
        engine.ResetLimits();
        return;
    }
    if (engine.KeyStateMask() & (CTimeLine::L_KEY_DWN_START | CTimeLine::L_KEY_DWN))
        return;
    engine.KeyStateMask() |= CTimeLine::R_KEY_DWN;
    engine.OnRButtonDown(x, y);
    m_menuPoint = QPoint(x, y);
    // Read-only already returned early, so in practice auto-timing alone turns the menu's editing
    // items off.
    const bool editable = (m_controlFlags & (CTimeLine::kReadOnly | CTimeLine::kAutoTiming)) == 0;
    const std::vector<CTimeLine::MenuItem> items = engine.ContextMenu(x, y, editable);
    // While the menu runs, OnMouseMove ignores moves. A missing widget, or no choice made, gives
    // command 0.
    m_menuActive = true;
    const int command = m_widget ? m_widget->RunContextMenu(items, m_menuPoint) : 0;
    m_menuActive = false;
    // The menu consumes the button release, so the right-button bit is cleared here instead.
    OnRButtonUp();
    // The command goes to whichever engine holds the line now.
    if (command != 0 && m_engine)
        m_engine->OnMenuCommand(command, m_menuPoint);
}

void CPlentorCtrl::OnRButtonUp()
{
    if (m_engine)
        m_engine->KeyStateMask() &= ~unsigned(CTimeLine::R_KEY_DWN);
}

void CPlentorCtrl::OnMouseWheel(int delta)
{
    if (!m_engine)
        return;
    // A standard notch is 120, so a delta of 240 scrolls 2 rows earlier and -120 scrolls 1 row
    // later. Partial notches such as 60 or -60 truncate to 0 and are dropped.
    const int rows = delta / 120;
    if (rows == 0)
        return;
    const EngineScope scope(*this);
    if (rows > 0)
        m_engine->ScrollToEarlier(rows);
    else
        m_engine->ScrollToLater(-rows);
}

void CPlentorCtrl::OnKeyDown(int key, int repeat, unsigned flags)
{
    // Key events go only to the container as events; the engine never sees them.
    CControlBase::FireEvent(EventNumber(PlentorEvent::NotifyKeyDown), std::int32_t(key),
                            std::int32_t(repeat), std::int32_t(flags));
}

void CPlentorCtrl::OnKeyUp(int key, int repeat, unsigned flags)
{
    CControlBase::FireEvent(EventNumber(PlentorEvent::NotifyKeyUp), std::int32_t(key),
                            std::int32_t(repeat), std::int32_t(flags));
}

void CPlentorCtrl::OnSetFocus()
{
    m_hasFocus = true;
    // A repaint is needed only when a focus rectangle is drawn.
    if (m_drawFocusRect)
        Invalidate();
}

void CPlentorCtrl::OnKillFocus()
{
    if (m_engine) {
        const EngineScope scope(*this);
        // Losing focus drops the engine's highlight before the control repaints.
        m_engine->RemoveHighlight();
    }
    m_hasFocus = false;
    Invalidate();
}

void CPlentorCtrl::OnChildButton(int id)
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->OnButtonPress(id);
    m_engine->RecreateToolTips();
}

void CPlentorCtrl::OnIntervalChosen(const QString& name)
{
    if (!m_engine)
        return;
    const EngineScope scope(*this);
    m_engine->OnIntervalChange(name);
}

void CPlentorCtrl::OnWidgetResized(const QSize& size)
{
    // Resizes are ignored until the first layout has run, and also when the width already matches
    // the engine's. The new width is kept in m_requestedWidth.
    if (m_firstPaint || !m_engine || size.width() == m_engine->Bounds().width())
        return;
    m_requestedWidth = size.width();
    const EngineScope scope(*this);
    m_engine->SetWidth(size.width());
}

void CPlentorCtrl::OnPaint(const QRect& bounds)
{
    m_bounds = bounds;
    // The flag keeps repeated paints before the first layout from posting it more than once.
    if (m_firstPaint && !m_firstLayoutPosted) {
        // Not from inside the paint: Ready lets the container load the day.
        m_firstLayoutPosted = true;
        Post([this] { FirstLayout(); });
    }
}

void CPlentorCtrl::FirstLayout()
{
    // The posted task may run after the engine is gone, or after a layout already happened.
    if (!m_firstPaint || !m_engine)
        return;
    m_firstPaint = false;
    ComputeScale();
    UpdateFonts();
    if (m_widget)
        m_bounds = m_widget->rect();
    // A width requested before the first layout takes priority over the widget's width.
    if (m_requestedWidth == 0)
        m_requestedWidth = m_bounds.width();
    const EngineScope scope(*this);
    ApplyLocale(*m_engine);
    m_engine->SetControlFlags(m_controlFlags);
    // Scale and fonts are set before this line because EngineBounds measures m_boldQFont.
    m_engine->OnInit(EngineBounds(m_bounds), m_scaleX, m_scaleY);
}

QRect CPlentorCtrl::EngineBounds(const QRect& control) const
{
    // For a bold font 15 pixels high, half rounded up is 8. The cut is capped at a quarter of the
    // control's height, so a 20-pixel control loses at most 5.
    const int below = (QFontMetrics(m_boldQFont).height() + 1) / 2;
    return control.adjusted(0, 0, 0, -std::min(below, control.height() / 4));
}

void CPlentorCtrl::ComputeScale()
{
    // The scale is worked out once; later calls keep the first result.
    if (m_scaleX > 0)
        return;
    const int dpiX = m_widget ? m_widget->logicalDpiX() : 96;
    const int dpiY = m_widget ? m_widget->logicalDpiY() : 96;
    // At 144 dpi the scale is 144 / 96 = 1.5.
    m_scaleX = dpiX / 96.0;
    m_scaleY = dpiY / 96.0;
    if (m_engine)
        m_engine->SetVerticalDpi(dpiY);
}

void CPlentorCtrl::ApplyLocale(CTimeLine& engine) const
{
    const QLocale locale;
    // The locale's short time format, converted by DesktopTimeFormat, goes to the engine with the
    // locale's AM and PM texts.
    engine.SetLocaleFormats(TimeUtil::DesktopTimeFormat(locale.timeFormat(QLocale::ShortFormat)),
                            locale.amText(), locale.pmText());
    if (m_widget)
        engine.SetVerticalDpi(m_widget->logicalDpiY());
}

QColor CPlentorCtrl::PaintBackColour() const
{
    return m_backColor.ToQColor();
}
