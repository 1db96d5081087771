#include "tests/support/XDesktop.h"

#include <QMap>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

// The real program on a desktop with a window manager: its windows open
// wholly on the screen, title bars included, so that they can be moved by
// them, and the auto timer opens clear of the time sheet's menu. Also on a
// laptop's screen whose panel takes a strip of it.

namespace {

constexpr int kWaitMs = CXDesktop::kWaitMs;

// The numbers of a property as xprop prints it ("NAME(CARDINAL) = 1, 2, 3").
QList<int> Numbers(const QString& property)
{
    QList<int> numbers;
    const QString values = property.section(QLatin1Char('='), 1);
    for (const QString& n : values.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers << n.trimmed().toInt();
    return numbers;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// A window's client area and its frame, as the window manager placed them.
struct CPlaced {
    QRect client;
    QRect frame;
};

bool Placed(const CXDesktop& desktop, qulonglong window, CPlaced& placed)
{
    const QList<int> extents =
        Numbers(desktop.Property(window, QStringLiteral("_NET_FRAME_EXTENTS")));
    if (extents.size() != 4)
        return false;
    const QString info =
        desktop.Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const auto value = [&info](const char* name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -99999;
    };
    placed.client = QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                          value("Width"), value("Height"));
    placed.frame = placed.client.adjusted(-extents[0], -extents[2], extents[1], extents[3]);
    return placed.client.left() > -99999 && placed.client.top() > -99999;
}

// Starts the program opening the time sheet and the auto timer together,
// with the placements the profile holds; the two windows once placed.
void OpenBoth(const CXDesktop& desktop, CXProgram& program, CPlaced& sheet, CPlaced& timer)
{
    ASSERT_TRUE(program.Start(desktop));
    qulonglong sheetWindow = 0;
    qulonglong timerWindow = 0;
    ASSERT_TRUE(CXDesktop::WaitFor(
        [&] {
            sheetWindow = desktop.Shown(QStringLiteral("^Kelvane Pro-"));
            timerWindow = desktop.Shown(QStringLiteral("^Auto Timer"));
            return sheetWindow && timerWindow && Placed(desktop, sheetWindow, sheet) &&
                   Placed(desktop, timerWindow, timer);
        },
        2 * kWaitMs))
        << "the time sheet and the auto timer did not both open";
}

// Both frames wholly on the free area, and the auto timer's clear of the
// time sheet's menu bar, which runs along the top of its client area.
void ExpectPlaced(const QRect& free, const CPlaced& sheet, const CPlaced& timer)
{
    EXPECT_TRUE(free.contains(timer.frame)) << "auto timer " << Text(timer.frame);
    EXPECT_TRUE(free.contains(sheet.frame)) << "time sheet " << Text(sheet.frame);
    const QRect menu(sheet.client.topLeft(), QSize(sheet.client.width(), 20));
    EXPECT_FALSE(timer.frame.intersects(menu)) << Text(timer.frame) << " " << Text(menu);
}

// The free area of the screen once the window manager has taken the panel's
// strip from it (the panel reserves it a moment after it shows).
QRect FreeArea(const CXDesktop& desktop, int height)
{
    QRect free;
    CXDesktop::WaitFor(
        [&] {
            const QList<int> area = Numbers(desktop.Property(0, QStringLiteral("_NET_WORKAREA")));
            if (area.size() >= 4)
                free = QRect(area[0], area[1], area[2], area[3]);
            return free.height() == height;
        },
        kWaitMs);
    return free;
}

} // namespace

TEST(WindowPlacementProgram, EveryWindowOpensWhollyInTheFreeAreaOfALaptopsScreenWithAPanel)
{
    // 1366x768 with a panel of 30 pixels along the bottom that windows keep clear of.
    CXDesktop desktop({1366, 768, QStringLiteral("bottom"), 30, true});
    QString why;
    ASSERT_TRUE(desktop.Start(&why)) << why.toStdString();
    const QRect free = FreeArea(desktop, 738);
    ASSERT_EQ(free, QRect(0, 0, 1366, 738));

    // Each window as the start window (project information from the time
    // sheet's Actions menu), with the placement the profile holds: none, one
    // hanging off the lower right corner, one whose title bar is above the
    // screen, one larger than the screen (kept on a larger one).
    const struct {
        const char* title;
        int startWindow;
        const char* key;
    } windows[] = {
        {"^Contacts", 3, "ContactDlg"},   {"^Comments", 4, "CommentDlg"},
        {"^Change Requests", 5, "CRDlg"}, {"^Project Information", 1, "ShowPrjDlg"},
        {"^Week Review", 2, "ReviewDlg"},
    };
    const QStringList placements = {QString(), QStringLiteral("(600,1020,1000,1700),NORM 1"),
                                    QStringLiteral("(0,400,300,900),NORM 1"),
                                    QStringLiteral("(40,1040,20,1620),NORM 1")};
    for (const auto& window : windows) {
        for (const QString& placement : placements) {
            SCOPED_TRACE(std::string(window.title) + " " + placement.toStdString());
            CXProgram program;
            {
                QSettings profile(program.ProfileFile(), QSettings::IniFormat);
                profile.setValue(QStringLiteral("Admin/OpenDlg"), window.startWindow);
                if (!placement.isEmpty())
                    profile.setValue(
                        QStringLiteral("Window Settings/%1").arg(QLatin1String(window.key)),
                        placement);
            }
            ASSERT_TRUE(program.Start(desktop));
            const QString title = QLatin1String(window.title);
            if (window.startWindow == 1) {
                qulonglong sheet = 0;
                ASSERT_TRUE(CXDesktop::WaitFor(
                    [&] { return (sheet = desktop.Shown(QStringLiteral("^Kelvane Pro-"))) != 0; },
                    2 * kWaitMs))
                    << "no time sheet";
                ASSERT_TRUE(desktop.Activate(sheet));
                desktop.Key(QStringLiteral("alt+a"));
                desktop.Key(QStringLiteral("i"));
            }
            qulonglong shown = 0;
            CPlaced placed;
            ASSERT_TRUE(CXDesktop::WaitFor(
                [&] {
                    shown = desktop.Shown(title);
                    return shown && Placed(desktop, shown, placed);
                },
                2 * kWaitMs))
                << "the window did not open";
            EXPECT_TRUE(free.contains(placed.frame)) << Text(placed.frame);
        }
    }
}

TEST(WindowPlacementProgram, TheAutoTimerOpensWhollyOnTheScreenAndClearOfTheTimeSheetsMenu)
{
    CXDesktop desktop;
    QString why;
    ASSERT_TRUE(desktop.Start(&why)) << why.toStdString();
    const QList<int> area = Numbers(desktop.Property(0, QStringLiteral("_NET_WORKAREA")));
    ASSERT_GE(area.size(), 4);
    const QRect free(area[0], area[1], area[2], area[3]);

    // A first start with the time sheet and the auto timer as start window;
    // then placements kept with the client areas in the top left corner, as
    // an earlier version opened them: the title bars come on the screen, and
    // the auto timer off the time sheet's menu.
    const QList<QMap<QString, QString>> placements = {
        {},
        {{QStringLiteral("Window Settings/LoggingDlg"), QStringLiteral("(0,129,0,460),NORM 1")},
         {QStringLiteral("Window Settings/TimeDlg"), QStringLiteral("(0,589,0,818),NORM 1")}}};
    for (const QMap<QString, QString>& kept : placements) {
        CXProgram program;
        {
            QSettings profile(program.ProfileFile(), QSettings::IniFormat);
            profile.setValue(QStringLiteral("Admin/OpenDlg"), 7);
            for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                profile.setValue(it.key(), it.value());
        }
        CPlaced sheet;
        CPlaced timer;
        OpenBoth(desktop, program, sheet, timer);
        if (HasFatalFailure())
            return;
        ExpectPlaced(free, sheet, timer);
    }
}
