#include "ui/ScreenPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QMenuBar>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// What a desktop's frame may take when no shown window tells: as much as
// Qt itself allows for when it centres a dialog.
const QMargins kGuessedFrame(10, 40, 10, 10);
constexpr int kMostFrame = 64;

// The frame around the window's client area.
QMargins FrameMargins(const QWidget& window)
{
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown == &window || !shown->isVisible() || shown->isMinimized() ||
            (shown->windowType() != Qt::Window && shown->windowType() != Qt::Dialog))
            continue;
        const QRect frame = shown->frameGeometry();
        const QRect client = shown->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        // A frame not yet known, or not one of a title bar and borders.
        const auto sane = [](int m) { return m >= 0 && m < kMostFrame; };
        if (margins.top() > 0 && sane(margins.left()) && sane(margins.top()) &&
            sane(margins.right()) && sane(margins.bottom()))
            return margins;
    }
    return kGuessedFrame;
}

QRect FreeArea(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The size the window opens at: its layout may still grow it to its minimum,
// which a layout not yet active does not know.
QSize OpeningSize(const QWidget& window)
{
    if (QLayout* layout = window.layout())
        layout->activate();
    return window.size().expandedTo(window.minimumSize());
}

// The window's frame where it stands, at the size it opens at.
QRect FramedRect(const QWidget& window, const QMargins& frame)
{
    return QRect(window.geometry().topLeft(), OpeningSize(window)).marginsAdded(frame);
}

// The menu bars of the program's other shown windows, on the screen.
QList<QRect> MenuBars(const QWidget& window)
{
    QList<QRect> menus;
    for (const QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown == &window || !shown->isVisible())
            continue;
        for (const QMenuBar* bar : shown->findChildren<QMenuBar*>())
            if (bar->isVisible())
                menus << QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
    return menus;
}

bool Covers(const QList<QRect>& menus, const QRect& frame)
{
    return std::any_of(menus.cbegin(), menus.cend(),
                       [&frame](const QRect& menu) { return menu.intersects(frame); });
}

// The client area whose frame starts at `frameTopLeft`.
QRect ClientAt(const QPoint& frameTopLeft, const QMargins& frame, const QSize& size)
{
    return {frameTopLeft + QPoint(frame.left(), frame.top()), size};
}

} // namespace

void KeepFrameOnScreen(QWidget& window)
{
    const QRect free = FreeArea(window);
    if (!window.isWindow() || free.isEmpty() || window.isMaximized() || window.isFullScreen())
        return;
    const QMargins frame = FrameMargins(window);
    // A window larger than the free area is made as small as its contents
    // allow, down to the free area.
    const QSize opening = OpeningSize(window);
    const QSize fits = free.size().shrunkBy(frame).expandedTo(window.minimumSize());
    const QSize size = opening.boundedTo(fits);
    const QRect framed = QRect(window.geometry().topLeft(), size).marginsAdded(frame);
    // Right and bottom first: a window larger than the screen keeps its
    // title at the top left.
    QPoint at = framed.topLeft();
    at.setX(std::max(std::min(at.x(), free.right() + 1 - framed.width()), free.left()));
    at.setY(std::max(std::min(at.y(), free.bottom() + 1 - framed.height()), free.top()));
    if (at != framed.topLeft() || size != opening)
        window.setGeometry(ClientAt(at, frame, size));
}

bool CoversAMenu(const QWidget& window)
{
    return Covers(MenuBars(window), FramedRect(window, FrameMargins(window)));
}

void PlaceClearOfMenus(QWidget& window)
{
    const QRect free = FreeArea(window);
    if (!window.isWindow() || free.isEmpty())
        return;
    const QList<QRect> menus = MenuBars(window);
    const QMargins frame = FrameMargins(window);
    const QSize size = OpeningSize(window);
    const QSize framed = size.grownBy(frame);
    const int left = free.left();
    const int top = free.top();
    const int right = std::max(free.right() + 1 - framed.width(), left);
    const int bottom = std::max(free.bottom() + 1 - framed.height(), top);
    const QPoint corners[] = {{right, bottom}, {right, top}, {left, bottom}, {left, top}};
    QPoint chosen = corners[0];
    for (const QPoint& corner : corners) {
        if (!Covers(menus, QRect(corner, framed))) {
            chosen = corner;
            break;
        }
    }
    window.setGeometry(ClientAt(chosen, frame, size));
}
