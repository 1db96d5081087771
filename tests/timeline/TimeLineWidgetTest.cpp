/*
 * Tests the Plentor control as a real widget. CControlFixture shows it in a window, and LoadDay
 * fills a day of blocks and projects. Every event raised toward the container is kept in m_heard,
 * and m_handlers can answer one as a container would. SetUp shows the control, loads the day and
 * then clears m_heard, so each test counts only what it causes. Helpers drag in hand-sized steps,
 * open the right-button menu from a zero timer, and send wheel events. Later tests cover key
 * routing inside a dialog with a default button, and the painted pixels: project colours,
 * hatching, the insertion line and the last hour label.
 */
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "tests/timeline/ControlFixture.h"
#include "timeline/MyButt.h"
#include "timeline/MyCombo.h"
#include "timeline/MyStatic.h"
#include "timeline/NowButt.h"
#include "timeline/TimeLinePainter.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <functional>

namespace {

using Ev = PlentorEvent;
using Args = std::vector<std::int32_t>;

class TimeLineWidget : public ::testing::Test, protected CControlFixture {
protected:
    void SetUp() override
    {
        Show();
        LoadDay();
        // Clearing after LoadDay keeps the first paint's Ready and any load-time events out of
        // each test's counts.
        m_heard.clear();
    }

    // A left-button drag with moves every few pixels, as a hand makes it.
    void Drag(QPoint from, QPoint to)
    {
        // Hover first, so the press follows a move, as from a real pointer.
        Hover(from);
        QTest::mousePress(m_widget, Qt::LeftButton, Qt::NoModifier, from);
        // Steps of 4 pixels in the drag's direction; the loop stops short of the target and the
        // final move lands on it exactly.
        const int step = to.y() > from.y() ? 4 : -4;
        for (int y = from.y() + step; step > 0 ? y < to.y() : y > to.y(); y += step)
            QTest::mouseMove(m_widget, QPoint(from.x(), y));
        QTest::mouseMove(m_widget, to);
        QTest::mouseRelease(m_widget, Qt::LeftButton, Qt::NoModifier, to);
        Pump();
    }

    // Opens the right-button menu at a point and hands it to inspect, which
    // may trigger an action; the menu is closed afterwards if still open.
    bool RightClickMenu(QPoint at, const std::function<void(QMenu&)>& inspect)
    {
        bool opened = false;
        // The zero timer fires once an event loop runs after the click opened the menu. If no
        // popup is active then, opened stays false and the caller sees no menu.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            opened = true;
            EXPECT_TRUE(m_ctrl->IsMenuActive());
            inspect(*menu);
            // Closing a menu the inspector left open lets the right click return.
            if (menu->isVisible())
                menu->close();
        });
        QTest::mouseClick(m_widget, Qt::RightButton, Qt::NoModifier, at);
        Pump();
        return opened;
    }

    static QAction* Action(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    void Wheel(int delta)
    {
        const QPoint at = At(9 * 60);
        // A y delta of 120 is one wheel notch; the event is sent straight to the widget, at the
        // 9:00 row.
        QWheelEvent event(at, m_widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_widget, &event);
    }
};

} // namespace

TEST_F(TimeLineWidget, TheFirstPaintLaysTheLineOutAndSaysReady)
{
    // A second fixture, not shown by SetUp, so its first Ready can be watched.
    CControlFixture fresh;
    EXPECT_EQ(fresh.Count(Ev::Ready), 0);
    fresh.Show();
    EXPECT_EQ(fresh.Count(Ev::Ready), 1);
    EXPECT_EQ(fresh.Engine().Ready(), 1);
    // All of the control but the room below the line for its last label.
    const int below = (QFontMetrics(fresh.m_ctrl->BoldQFont()).height() + 1) / 2;
    EXPECT_EQ(fresh.Engine().Bounds(), fresh.m_widget->rect().adjusted(0, 0, 0, -below));
}

TEST_F(TimeLineWidget, DrawingABlockTellsTheContainer)
{
    Drag(At(15 * 60), At(16 * 60 + 30));
    const auto changes = Events(Ev::OnNotifyTimeChange);
    ASSERT_EQ(changes.size(), 1u);
    // The new block takes id 14 and the current project 4.
    EXPECT_EQ(changes[0].args, (Args{14, 15 * 60, 16 * 60 + 30, 4}));
    ASSERT_GE(Count(Ev::NotifyTimeStart), 1);
    EXPECT_EQ(Events(Ev::NotifyTimeStart).front().args, (Args{4, 15 * 60, 2}));
    ASSERT_EQ(Count(Ev::NotifyTimeStop), 1);
    // NotifyTimeStop is raised once with -1, -1 after the drawn block.
    EXPECT_EQ(Events(Ev::NotifyTimeStop)[0].args, (Args{-1, -1}));
    EXPECT_FALSE(Events(Ev::NotifyTimePos).empty());
    // The static named id236 shows the day's hours including the new 1.5 hours, as 6.50.
    EXPECT_EQ(m_widget->findChild<CMyStatic*>(QStringLiteral("id236"))->text(),
              QStringLiteral("6.50"));
}

TEST_F(TimeLineWidget, AReleaseAfterAPressOutsideTheGridSaysSo)
{
    // x 20 lies left of the time column. The press is told as start -1, -1, 0, and no stop follows
    // the release.
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 200));
    Pump();
    ASSERT_EQ(Count(Ev::NotifyTimeStart), 1);
    EXPECT_EQ(Events(Ev::NotifyTimeStart)[0].args, (Args{-1, -1, 0}));
    EXPECT_EQ(Count(Ev::NotifyTimeStop), 0);
}

TEST_F(TimeLineWidget, AnEdgeDraggedDownStopsAtTheNextBlock)
{
    // Block 11 ends at 09:30; block 12 begins at 10:00.
    Drag(At(9 * 60 + 30), At(10 * 60 + 40));
    const auto edits = Events(Ev::OnNotifyTimeEdit);
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.front().args[0], 4);
    const auto changes = Events(Ev::OnNotifyTimeChange);
    ASSERT_EQ(changes.size(), 1u);
    // Block 11's bottom edge, dragged from 9:30 to 10:40, stops at 10:00, where block 12 begins;
    // the report shows block 11 starting at 8:00.
    EXPECT_EQ(changes[0].args, (Args{11, 8 * 60, 10 * 60, 4}));
}

TEST_F(TimeLineWidget, ADoubleClickOnABlockAsksToEditIt)
{
    Hover(At(11 * 60));
    QTest::mouseDClick(m_widget, Qt::LeftButton, Qt::NoModifier, At(11 * 60));
    Pump();
    ASSERT_EQ(Count(Ev::WantsEdit), 1);
    // Project 7 and then block 12, the block at 11:00.
    EXPECT_EQ(Events(Ev::WantsEdit)[0].args, (Args{7, 12}));
    EXPECT_EQ(Count(Ev::OnNotifyTimeChange), 0);
}

TEST_F(TimeLineWidget, TheMenuOfABlockFollowsTheEditingMode)
{
    m_ctrl->setAutoTiming(true);
    QStringList enabled;
    QStringList grayed;
    const bool opened = RightClickMenu(At(11 * 60), [&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator())
                (action->isEnabled() ? enabled : grayed) << action->text();
        }
    });
    ASSERT_TRUE(opened);
    // Only Edit, Schedule and the three interval items stay enabled while auto-timing.
    EXPECT_EQ(enabled, (QStringList{"Edit", "Schedule", "6 mins", "12 mins", "30 mins"}));
    EXPECT_EQ(grayed, (QStringList{"Delete", "Copy", "Cut", "Delete all Today"}));
    // IsMenuActive was true inside the inspector and is false once the menu has closed.
    EXPECT_FALSE(m_ctrl->IsMenuActive());
}

TEST_F(TimeLineWidget, NoMenuWhileReadOnlyOrBesideTheGrid)
{
    // Read-only gives no menu, and neither does a right click on a project label's button. A click
    // on the block afterwards shows one again.
    m_ctrl->SetReadOnly(true);
    EXPECT_FALSE(RightClickMenu(At(11 * 60), [](QMenu&) {}));
    m_ctrl->SetReadOnly(false);
    const QRect label = Engine().ProjLabels().front().button;
    EXPECT_FALSE(RightClickMenu(label.center(), [](QMenu&) {}));
    EXPECT_TRUE(RightClickMenu(At(11 * 60), [](QMenu&) {}));
}

TEST_F(TimeLineWidget, DeleteFromTheMenuReportsTheBlockGone)
{
    Hover(At(11 * 60));
    const bool opened = RightClickMenu(At(11 * 60), [](QMenu& menu) {
        QAction* remove = Action(menu, QStringLiteral("Delete"));
        ASSERT_TRUE(remove);
        // A menu takes no click before the pointer has moved over it.
        const QPoint item = menu.actionGeometry(remove).center();
        QTest::mouseMove(&menu, item - QPoint(0, 2));
        QTest::mouseMove(&menu, item);
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, item);
    });
    ASSERT_TRUE(opened);
    ASSERT_EQ(Count(Ev::OnNotifyTimeChange), 1);
    // The deletion is reported with start and stop 0 and project 7 kept, leaving two blocks.
    EXPECT_EQ(Events(Ev::OnNotifyTimeChange)[0].args, (Args{12, 0, 0, 7}));
    EXPECT_EQ(Engine().GetCount(), 2);
}

TEST_F(TimeLineWidget, AddBlockFromTheMenuFillsTheRow)
{
    const bool opened = RightClickMenu(At(16 * 60 + 20), [](QMenu& menu) {
        QAction* add = Action(menu, QStringLiteral("Add Block 16:00 - 17:00"));
        ASSERT_TRUE(add);
        // Triggered directly; the row chosen by the right click is still used.
        add->trigger();
    });
    ASSERT_TRUE(opened);
    Pump();
    ASSERT_EQ(Count(Ev::OnNotifyTimeChange), 1);
    // 16:20 lies in the empty 16:00 row, so the block fills 16:00 to 17:00 with the next id, 14.
    EXPECT_EQ(Events(Ev::OnNotifyTimeChange)[0].args, (Args{14, 16 * 60, 17 * 60, 4}));
}

TEST_F(TimeLineWidget, OneWheelNotchScrollsOneRow)
{
    // With a 15-minute increment, the first row moves as the wheel turns. One notch up (120) moves
    // it one row earlier, to first - 15. Two notches down (-240) give first + 15. Half a notch
    // (60) moves nothing, leaving first + 15.
    m_ctrl->SetIncrTime(15);
    m_ctrl->SetStartPosHour(9);
    const int first = Engine().FirstRowMinutes();
    Wheel(120);
    EXPECT_EQ(Engine().FirstRowMinutes(), first - 15);
    Wheel(-240);
    EXPECT_EQ(Engine().FirstRowMinutes(), first + 15);
    Wheel(60);
    EXPECT_EQ(Engine().FirstRowMinutes(), first + 15);
}

TEST_F(TimeLineWidget, TheScrollButtonsScrollAndStopAtTheDaysEnds)
{
    m_ctrl->SetIncrTime(15);
    m_ctrl->SetStartPosHour(0);
    Pump();
    auto* up = m_widget->findChild<CMyButt*>(QStringLiteral("id204"));
    auto* down = m_widget->findChild<CMyButt*>(QStringLiteral("id232"));
    ASSERT_TRUE(up && down);
    // At midnight the up button is disabled; one click down moves the first row to 15 and enables
    // it.
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(Engine().FirstRowMinutes(), 15);
    EXPECT_TRUE(up->isEnabled());
    // The buttons' repeat interval follows the engine's ScrollSpeed.
    EXPECT_EQ(up->autoRepeatInterval(), Engine().ScrollSpeed());
}

TEST_F(TimeLineWidget, TheNowButtonSitsInTheButtonColumnAndBooksTheCurrentRow)
{
    auto* now = m_widget->findChild<CNowButt*>(QStringLiteral("id237"));
    auto* up = m_widget->findChild<CMyButt*>(QStringLiteral("id204"));
    auto* page = m_widget->findChild<CMyButt*>(QStringLiteral("id239"));
    ASSERT_TRUE(now && up && page);
    EXPECT_TRUE(now->isVisible());
    // The Now button shares the up button's x and sits below the page button, inside the widget's
    // width.
    EXPECT_EQ(now->x(), up->x());
    EXPECT_GT(now->y(), page->geometry().bottom());
    EXPECT_LE(now->geometry().right(), m_widget->width());

    // Clearing the day leaves the current row free, so the click can book it.
    m_ctrl->ClearTimeInfo();
    Pump();
    const QTime before = QTime::currentTime();
    QTest::mouseClick(now, Qt::LeftButton);
    Pump();
    const auto changes = Events(Ev::OnNotifyTimeChange);
    ASSERT_EQ(changes.size(), 1u);
    const int minute = before.hour() * 60 + before.minute();
    EXPECT_LE(changes[0].args[1], minute);
    EXPECT_GT(changes[0].args[2], minute);
    // The booked block is the row holding the current minute: it starts at or before that minute,
    // stops after it, and is one increment long.
    EXPECT_EQ(changes[0].args[2] - changes[0].args[1], Engine().Increment());

    m_ctrl->SetReadOnly(true);
    Pump();
    // Read-only disables the Now button.
    EXPECT_FALSE(now->isEnabled());
}

TEST_F(TimeLineWidget, TheSmallestSizeShowsTheLongestProjectNameAndTheIntervals)
{
    const QString name = QStringLiteral("Harbour Refit");
    m_ctrl->SetProjInfo(name, 21, OleColor(0x808000));
    m_ctrl->DoPaint();
    Pump();
    // The minimum size must fit the longest project label at the narrowest column.
    const QSize least = m_widget->minimumSizeHint();
    const QFontMetrics metrics(m_ctrl->TextQFont());
    int labelX = 0;
    for (const CTimeLine::ProjLabel& label : Engine().ProjLabels())
        if (label.text == name)
            labelX = label.x;
    ASSERT_GT(labelX, 0);
    // At the narrowest time column the label ends inside the control.
    const int shift = Engine().ColumnWidth() - CTimeLine::kColumnWidth;
    EXPECT_GE(least.width(), labelX - shift + metrics.horizontalAdvance(name));
    auto* interval = m_widget->findChild<QComboBox*>();
    ASSERT_TRUE(interval);
    // There must also be room for the interval combo, 4 pixels right of the narrowest column.
    EXPECT_GE(least.width(),
              Engine().ColumnLeft() + CTimeLine::kColumnWidth + 4 + interval->sizeHint().width());
}

TEST_F(TimeLineWidget, AButtonsTipIsAlsoTheContainersStatusText)
{
    auto* page = m_widget->findChild<CMyButt*>(QStringLiteral("id239"));
    ASSERT_TRUE(page);
    // A tooltip event on the page button raises its tip once as MsgUpdate and leaves the same text
    // as the button's tool tip.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), page->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(page, &help);
    ASSERT_EQ(Count(Ev::MsgUpdate), 1);
    EXPECT_EQ(Events(Ev::MsgUpdate)[0].text, QStringLiteral("Page Project ALT+P"));
    EXPECT_EQ(page->toolTip(), QStringLiteral("Page Project ALT+P"));
    EXPECT_EQ(m_widget->findChild<CMyButt*>(QStringLiteral("id204"))->Tip(),
              QStringLiteral("Scroll Up,  Up Arrow"));
}

// A colleague's project name shows as typed in the line's tips, the label's
// and the block's: no bold, no picture read from the disk.
TEST_F(TimeLineWidget, TipsShowAStoredNameAsTyped)
{
    const QString name =
        QStringLiteral("<b>BOLD</b><img src=\"file:///etc/hostname\">Omega & Sons");
    m_ctrl->SetProjInfo(name, 21, OleColor(0x808000));
    m_ctrl->SetTimesheetTimes(14, 15 * 60, 16 * 60, 21, QString());
    m_ctrl->DoPaint();
    Pump();
    // Sends a ToolTip help event, reads the text shown and hides it, so the next call starts
    // fresh.
    const auto tipAt = [this](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, m_widget->mapToGlobal(at));
        QApplication::sendEvent(m_widget, &help);
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        return tip;
    };
    // The tip may carry U+2060 characters between the typed ones; visible removes them so the rest
    // can be compared with the name.
    const auto visible = [](QString tip) { return tip.remove(QChar(0x2060)); };
    QPoint label;
    for (const CTimeLine::TipRecord& tip : Engine().LabelTips())
        if (tip.text == name)
            label = tip.rect.center();
    ASSERT_FALSE(label.isNull());
    const QString labelTip = tipAt(label);
    // mightBeRichText must see plain text, so the tags show as typed and nothing is loaded.
    EXPECT_FALSE(Qt::mightBeRichText(labelTip)) << labelTip.toStdString();
    EXPECT_EQ(visible(labelTip), name);
    const QString blockTip = tipAt(At(15 * 60 + 30));
    EXPECT_FALSE(Qt::mightBeRichText(blockTip)) << blockTip.toStdString();
    EXPECT_TRUE(visible(blockTip).startsWith(QStringLiteral("Project : ") + name))
        << blockTip.toStdString();
}

TEST_F(TimeLineWidget, ClickingAProjectMakesItCurrentOnce)
{
    const CTimeLine::ProjLabel beta = Engine().ProjLabels().at(1);
    // The first click is on Beta's button and the second on its text, 10 pixels right of the
    // label's x. Both choose project 7, but only one NotifyProjectSelChng is raised.
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier, beta.button.center());
    QTest::mouseClick(m_widget, Qt::LeftButton, Qt::NoModifier,
                      QPoint(beta.x + 10, beta.button.center().y()));
    Pump();
    ASSERT_EQ(Count(Ev::NotifyProjectSelChng), 1);
    EXPECT_EQ(Events(Ev::NotifyProjectSelChng)[0].args, (Args{7}));
    Drag(At(15 * 60), At(16 * 60));
    EXPECT_EQ(Events(Ev::OnNotifyTimeChange).back().args.back(), 7);
}

TEST_F(TimeLineWidget, ChoosingAnIntervalRebuildsTheLineAtTheContainersRequest)
{
    m_ctrl->SetMinIntervalVal(15);
    // The container answers DoResizeMe with DoResize, as the time-sheet
    // window does; the engine that asked is replaced while it runs.
    m_handlers[Ev::DoResizeMe] = [this](const Heard&) { m_ctrl->DoResize(260, 510); };
    auto* combo = m_widget->findChild<CMyCombo*>(QStringLiteral("id233"));
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("1 hour"));
    // setCurrentIndex alone does not emit activated, so the signal is raised as a user's choice
    // would raise it.
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    Pump();
    EXPECT_EQ(Count(Ev::DoResizeMe), 1);
    // One Ready, from the engine rebuilt by the container's DoResize. The three blocks survive
    // without any report, and the increment and the combo now read 15.
    EXPECT_EQ(Count(Ev::Ready), 1);
    EXPECT_EQ(m_ctrl->GetIncrementValue(), 15);
    EXPECT_EQ(Engine().GetCount(), 3);
    EXPECT_EQ(Count(Ev::OnNotifyTimeChange), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("15 mins"));
}

TEST_F(TimeLineWidget, AClosingWindowTellsTheContainerNothing)
{
    m_widget->setFocus();
    Hover(At(11 * 60));
    Pump();
    m_heard.clear();
    m_window.close();
    Pump();
    // Closing the window raises no event at all, not even one about losing focus or the highlight.
    EXPECT_TRUE(m_heard.empty());
    EXPECT_FALSE(m_ctrl->IsInFocus());
}

TEST_F(TimeLineWidget, FocusMovingToAnotherControlDropsTheHighlight)
{
    // Parented to the window, so the window deletes it.
    auto* other = new QPushButton(QStringLiteral("Other"), &m_window);
    other->show();
    m_widget->setFocus();
    Pump();
    Hover(At(11 * 60));
    ASSERT_TRUE(m_ctrl->IsHighlightObj());
    other->setFocus();
    Pump();
    EXPECT_FALSE(m_ctrl->IsInFocus());
    EXPECT_FALSE(m_ctrl->IsHighlightObj());
}

TEST_F(TimeLineWidget, LosingTheFocusDropsTheHighlight)
{
    m_widget->setFocus();
    Pump();
    EXPECT_TRUE(m_ctrl->IsInFocus());
    Hover(At(11 * 60));
    EXPECT_TRUE(m_ctrl->IsHighlightObj());
    // A forced loss of focus drops the highlight as well as the focus flag.
    m_ctrl->ForceKillFocus();
    EXPECT_FALSE(m_ctrl->IsHighlightObj());
    EXPECT_FALSE(m_ctrl->IsInFocus());
}

namespace {

// The control inside a dialog with a default button, as in the program.
class KeyRouting : public ::testing::Test {
protected:
    KeyRouting()
        : m_sink(CEventSinkMap::Create())
        , m_ctrl(ComPtr<CPlentorCtrl>::Adopt(new CPlentorCtrl))
    {
        // Each handler keeps only the first argument, the key's number, of every key down and key
        // up.
        m_sink->On(EventNumber(PlentorEvent::NotifyKeyDown),
                   [this](std::int32_t key, std::int32_t, std::int32_t) { m_down << key; });
        m_sink->On(EventNumber(PlentorEvent::NotifyKeyUp),
                   [this](std::int32_t key, std::int32_t, std::int32_t) { m_up << key; });
        // Advise connects the sink and returns the cookie the destructor uses to disconnect it.
        m_ctrl->Advise(m_sink.Get(), &m_cookie);
        auto* layout = new QVBoxLayout(&m_dialog);
        QWidget* widget = nullptr;
        m_ctrl->CreateWidget(&m_dialog, &widget);
        m_widget = widget;
        layout->addWidget(widget);
        m_ok = new QPushButton(QStringLiteral("OK"), &m_dialog);
        // A default OK button would accept the dialog on Return; the tests show the control keeps
        // Return for itself.
        m_ok->setDefault(true);
        QObject::connect(m_ok, &QPushButton::clicked, &m_dialog, &QDialog::accept);
        layout->addWidget(m_ok);
        m_dialog.resize(260, 500);
        m_dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog, Waiting::kCeilingMs));
        // Focus on the control, so key clicks reach it.
        m_widget->setFocus();
        CControlFixture::Pump();
    }

    // Unadvise runs in the destructor body while every member is alive. Members then go in reverse
    // order, so the dialog and its widgets are destroyed before m_ctrl is released.
    ~KeyRouting() override { m_ctrl->Unadvise(m_cookie); }

    ComPtr<CEventSinkMap> m_sink;
    std::uint32_t m_cookie = 0;
    ComPtr<CPlentorCtrl> m_ctrl;
    QDialog m_dialog;
    QWidget* m_widget = nullptr;
    QPushButton* m_ok = nullptr;
    QList<int> m_down;
    QList<int> m_up;
};

} // namespace

TEST_F(KeyRouting, EnterAndArrowsGoToTheContainerNotTheDialog)
{
    QTest::keyClick(m_widget, Qt::Key_Return);
    QTest::keyClick(m_widget, Qt::Key_Down);
    QTest::keyClick(m_widget, Qt::Key_Home);
    // Return, Down and Home each arrive once as a key down and once as a key up, as 13, 40 and 36.
    // The dialog is neither closed nor accepted, and focus stays on the control.
    EXPECT_EQ(m_down, (QList<int>{13, 40, 36}));
    EXPECT_EQ(m_up, (QList<int>{13, 40, 36}));
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), 0);
    EXPECT_TRUE(m_widget->hasFocus());
}

TEST_F(KeyRouting, LettersAreReportedAndEscapeIsTheDialogs)
{
    QTest::keyClick(m_widget, Qt::Key_A);
    QTest::keyClick(m_widget, Qt::Key_Delete);
    EXPECT_EQ(m_down, (QList<int>{65, 46}));
    // Escape is not reported and closes the dialog instead.
    QTest::keyClick(m_widget, Qt::Key_Escape);
    EXPECT_EQ(m_down, (QList<int>{65, 46}));
    EXPECT_FALSE(m_dialog.isVisible());
}

// --- Pixels ---------------------------------------------------------------------------

TEST_F(TimeLineWidget, TheTimeColumnShowsBlocksInTheirProjectsColours)
{
    const QImage image = m_widget->grab().toImage();
    // x is the middle of the time column.
    const int x = Engine().ColumnLeft() + Engine().ColumnWidth() / 2;
    const auto colourAt = [&](int minutes) { return QColor(image.pixel(x, Y(minutes))); };
    EXPECT_EQ(colourAt(8 * 60 + 45), QColor(255, 0, 0));      // Alpha
    EXPECT_EQ(colourAt(11 * 60), QColor(0, 0xC0, 0));         // Beta
    EXPECT_EQ(colourAt(13 * 60 + 40), QColor(0, 0x80, 0xFF)); // Gamma
    // Rows with no block are white.
    EXPECT_EQ(colourAt(9 * 60 + 45), QColor(Qt::white));
    EXPECT_EQ(colourAt(17 * 60 + 30), QColor(Qt::white));
    // Beside the column, the control's back colour; a block's frame is the
    // highlight colour.
    EXPECT_EQ(QColor(image.pixel(Engine().ColumnRight() + 2, Y(11 * 60))),
              m_ctrl->PaintBackColour());
    // At ColumnLeft, the 11:20 row is on Beta's frame.
    EXPECT_EQ(QColor(image.pixel(Engine().ColumnLeft(), Y(11 * 60 + 20))),
              m_widget->palette().color(QPalette::Highlight));
}

TEST_F(TimeLineWidget, TheHighlightedBlockIsHatched)
{
    Hover(At(11 * 60 + 20));
    ASSERT_TRUE(m_ctrl->IsHighlightObj());
    const QImage image = m_widget->grab().toImage();
    int green = 0;
    int white = 0;
    // Across 40 pixels of the highlighted Beta row, both the block colour and white appear, white
    // more often, as the hatching leaves it.
    for (int dx = 5; dx < 45; ++dx) {
        const QColor c(image.pixel(Engine().ColumnLeft() + dx, Y(11 * 60 + 20)));
        green += c == QColor(0, 0xC0, 0);
        white += c == QColor(Qt::white);
    }
    EXPECT_GT(green, 0);
    EXPECT_GT(white, green);
}

TEST_F(TimeLineWidget, TheInsertionPointIsARedLine)
{
    m_ctrl->ShowInsertionPoint(16 * 60);
    const QImage image = m_widget->grab().toImage();
    const int x = Engine().ColumnLeft() + 20;
    // The red line lies across the column at the given minute; RemoveInsertionPoint takes it away
    // again.
    EXPECT_EQ(QColor(image.pixel(x, Y(16 * 60))), QColor(Qt::red));
    m_ctrl->RemoveInsertionPoint();
    EXPECT_NE(QColor(m_widget->grab().toImage().pixel(x, Y(16 * 60))), QColor(Qt::red));
}

TEST(TimeLinePixels, TheLastLabelOfTheDayIsWhole)
{
    // A height the rows of the day's hours would fill to the bottom edge.
    CControlFixture f(QSize(300, CTimeLine::kGridTopMargin + 24 * 17));
    f.Show();
    f.LoadDay();
    const QImage image = f.m_widget->grab().toImage();
    // The label's ink, row by row, beside the time column.
    int lowestInk = -1;
    // Scans the bottom 40 pixel rows left of the column for dark pixels (grey below 96); lowestInk
    // ends as the lowest row holding one.
    for (int y = image.height() - 40; y < image.height(); ++y)
        for (int x = 0; x < f.Engine().ColumnLeft() - 5; ++x)
            if (qGray(image.pixel(x, y)) < 96)
                lowestInk = y;
    // Ink below GridBottom but above the last pixel row means the 24:00 label is drawn and not
    // clipped.
    EXPECT_GT(lowestInk, f.Engine().GridBottom()) << "no 24:00 label";
    EXPECT_LT(lowestInk, image.height() - 1) << "the 24:00 label is cut off";
}

TEST(TimeLineScreenshot, AFewBlocks)
{
    CControlFixture f(QSize(300, 430));
    f.Show();
    f.m_ctrl->SetMinIntervalVal(15);
    f.LoadDay();
    f.m_ctrl->SetTimeHHMM(1);
    f.Hover(f.At(11 * 60));
    f.Pump();
    const QImage image = f.m_window.grab().toImage();
    // Written for the documentation when asked for.
    if (!qEnvironmentVariableIsEmpty("KELVANE_SCREENSHOT"))
        image.save(qEnvironmentVariable("KELVANE_SCREENSHOT"));
    EXPECT_FALSE(image.isNull());
}

TEST(PlentorFonts, SmallerOnALargerScreenScale)
{
    // 8 points at scale 1.0 and 6 at 1.25; the weight and the name pass through unchanged.
    EXPECT_EQ(CPlentorCtrl::DefaultFont(1.0, 400).pointSize, 8.0);
    EXPECT_EQ(CPlentorCtrl::DefaultFont(1.25, 400).pointSize, 6.0);
    EXPECT_EQ(CPlentorCtrl::DefaultFont(1.25, 600).weight, 600);
    EXPECT_EQ(CPlentorCtrl::DefaultFont(1.0, 600).name, "MS Sans Serif");
}

TEST_F(TimeLineWidget, AFontTheContainerSetsStays)
{
    EXPECT_EQ(m_ctrl->TextFont().pointSize, 8.0);
    EXPECT_EQ(m_ctrl->FontSB().weight, 600);
    FontDesc font;
    font.name = "DejaVu Sans";
    font.pointSize = 11;
    // A font the container sets must survive DoResize, which rebuilds the line.
    m_ctrl->SetTextFont(font);
    m_ctrl->DoResize(260, 500);
    Pump();
    EXPECT_EQ(m_ctrl->TextFont(), font);
    EXPECT_EQ(m_ctrl->TextQFont().pointSizeF(), 11.0);
}

TEST_F(TimeLineWidget, ControlMessagesReachTheContainerAsStatusTexts)
{
    Hover(At(15 * 60));
    QTest::mousePress(m_widget, Qt::LeftButton, Qt::NoModifier, At(15 * 60));
    QTest::mouseMove(m_widget, At(15 * 60 + 30));
    // With a drag in hand, DrawTSEntryAt is refused with -1, and the failure is told as a status
    // text, not as a message box.
    EXPECT_EQ(m_ctrl->DrawTSEntryAt(17 * 60), -1);
    QTest::mouseRelease(m_widget, Qt::LeftButton, Qt::NoModifier, At(15 * 60 + 30));
    Pump();
    ASSERT_FALSE(Events(Ev::MsgUpdate).empty());
    bool told = false;
    for (const Heard& h : Events(Ev::MsgUpdate))
        told = told || h.text == QStringLiteral("Error creating time - please try again");
    EXPECT_TRUE(told);
    // LastMsgText keeps the most recent status text sent.
    EXPECT_EQ(m_ctrl->LastMsgText(), Events(Ev::MsgUpdate).back().text);
    // Nothing was shown that a test would have to answer.
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0);
}

TEST_F(TimeLineWidget, AResizeDuringAReportLeavesTheRestToTheNewEngine)
{
    // Two blocks to report; the container resizes while hearing the first.
    Engine().EditObjById(11, 8 * 60, 9 * 60, 4);
    Engine().EditObjById(13, 13 * 60, 14 * 60, 9);
    // Only block 12 counts as reported, so blocks 11 and 13 are still owed. The order checked
    // below is 11, 13, then the drawn block.
    for (const auto& block : Engine().Entries())
        block->m_sent = block->m_entryId == 12;
    // The first report is answered with a resize that replaces the engine mid-report. The other
    // reports must still come, once each, from the new engine.
    m_handlers[Ev::OnNotifyTimeChange] = [this](const Heard&) {
        if (Count(Ev::OnNotifyTimeChange) == 1)
            m_ctrl->DoResize(260, 500);
    };
    Drag(At(16 * 60), At(17 * 60));
    Pump();
    std::vector<Args> changes;
    for (const Heard& h : Events(Ev::OnNotifyTimeChange))
        changes.push_back(h.args);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0], (Args{11, 8 * 60, 9 * 60, 4}));
    EXPECT_EQ(changes[1], (Args{13, 13 * 60, 14 * 60, 9}));
    EXPECT_EQ(changes[2], (Args{14, 16 * 60, 17 * 60, 4}));
    // Three loaded blocks plus the drawn one make four after the rebuild.
    EXPECT_EQ(Engine().GetCount(), 4);
}

TEST_F(TimeLineWidget, AStatusTextMayBeAnsweredWithAResize)
{
    // The engine goes on after the text, on an engine the container has
    // just replaced.
    m_handlers[Ev::MsgUpdate] = [this](const Heard& heard) {
        if (heard.text.startsWith(QStringLiteral("Cursor")))
            m_ctrl->DoResize(260, 500);
    };
    // ShowInsertionPoint raises a status text starting with Cursor. The handler resizes from
    // inside it, and the call still returns true, with one Ready and the three blocks kept.
    EXPECT_TRUE(m_ctrl->ShowInsertionPoint(16 * 60));
    Pump();
    EXPECT_EQ(Count(Ev::Ready), 1);
    EXPECT_EQ(Engine().GetCount(), 3);
}
