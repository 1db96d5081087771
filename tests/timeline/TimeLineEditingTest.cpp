/*
 * Exercises the time-line engine directly, without a widget, through CEngineFixture. m_engine is
 * the engine, and m_host records every event it raises and runs posted work only on RunPosted.
 * Move, Press, Release and Drag feed it pointer positions that Y makes from minutes since
 * midnight. Each test loads blocks with SetTimesheetTimes, usually clears the host's record, then
 * drives the mouse. It checks the reports: OnNotifyTimeChange as id, start, stop, project, edits
 * while they happen, highlights, menus and project choice. New blocks take project 4 unless
 * another is chosen.
 */
#include "tests/timeline/FakeHost.h"

#include <gtest/gtest.h>

namespace {

using Ev = PlentorEvent;

class Editing : public ::testing::Test, protected CEngineFixture {
protected:
    // Returns an empty vector when nothing was reported, so comparisons fail plainly instead of
    // reading past the end.
    std::vector<std::int32_t> LastChange() const
    {
        const auto changes = m_host.Events(Ev::OnNotifyTimeChange);
        return changes.empty() ? std::vector<std::int32_t>{} : changes.back().args;
    }
};

} // namespace

TEST_F(Editing, DrawingDownwardsMakesAndReportsABlock)
{
    Drag(9 * 60, 10 * 60);
    ASSERT_EQ(m_engine.GetCount(), 1);
    const CTimeBlock& block = *m_engine.Entries().front();
    EXPECT_EQ(block.m_start, 9 * 60);
    EXPECT_EQ(block.m_stop, 10 * 60);
    EXPECT_EQ(block.m_projId, 4);
    // m_sent is set once the block has been reported to the container.
    EXPECT_TRUE(block.m_sent);
    // Begun, reported once with its new id, and the release told.
    const auto starts = m_host.Events(Ev::NotifyTimeStart);
    ASSERT_FALSE(starts.empty());
    // NotifyTimeStart carries the project and the start minute first.
    EXPECT_EQ(starts.front().args, (std::vector<std::int32_t>{4, 9 * 60, 2}));
    EXPECT_EQ(m_host.Count(Ev::OnNotifyTimeChange), 1);
    // A fresh engine gives the first block id 0 and moves NextEntryId to 1; State returns to NONE
    // after the release.
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{0, 9 * 60, 10 * 60, 4}));
    EXPECT_EQ(m_engine.NextEntryId(), 1);
    EXPECT_EQ(m_engine.State(), CTimeLine::ObjectState::NONE);
}

TEST_F(Editing, DrawingUpwardsWorksTheSame)
{
    Drag(11 * 60, 10 * 60 + 30);
    ASSERT_EQ(m_engine.GetCount(), 1);
    // Dragging from 11:00 up to 10:30 is reported with the earlier time as start.
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{0, 10 * 60 + 30, 11 * 60, 4}));
}

TEST_F(Editing, TheMousePositionIsToldInMinutes)
{
    Move(Y(9 * 60));
    const auto positions = m_host.Events(Ev::NotifyTimePos);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].args[0], 9 * 60);
    // The second argument puts the pointer at x 300, outside the column, where the position is
    // told as -1.
    Move(Y(9 * 60), 300);
    EXPECT_EQ(m_host.Events(Ev::NotifyTimePos).back().args[0], -1);
}

TEST_F(Editing, ANewBlockStopsAtTheNextBlock)
{
    m_engine.SetTimesheetTimes(50, 10 * 60, 11 * 60, 7, QString());
    m_host.Clear();
    // The drag to 10:40 is cut at 10:00, where block 50 starts. The new block takes id 51, one
    // past the loaded 50, and block 50 keeps its times.
    Drag(9 * 60, 10 * 60 + 40);
    ASSERT_EQ(m_engine.GetCount(), 2);
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{51, 9 * 60, 10 * 60, 4}));
    const CTimeBlock* loaded = Block(50);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_start, 10 * 60);
    EXPECT_EQ(loaded->m_stop, 11 * 60);
}

TEST_F(Editing, ABlockDrawnPastItsNeighbourIsCountedAsClippedWhileItIsReported)
{
    m_engine.SetTimesheetTimes(50, 8 * 60, 12 * 60, 7, QString());
    m_engine.SetTimesheetTimes(51, 12 * 60, 13 * 60, 7, QString());
    // Anything still queued runs now, and Clear then drops it from the record.
    m_host.RunPosted();
    m_host.Clear();
    // The container asks Save Times while it hears of the block.
    double shown = -1;
    m_host.On(Ev::OnNotifyTimeChange,
              [this, &shown](const std::vector<std::int32_t>&) { shown = m_engine.HoursWorked(); });
    // Upwards in a hand's jumps, over both blocks.
    const int from = Y(14 * 60);
    Move(from);
    Press(from);
    // Jumps from 14:00 up to 6:27 (387 minutes), crossing 13:00, 12:00 and 8:00 in single moves
    // rather than pixel by pixel.
    for (const int minutes : {792, 732, 642, 552, 462, 420, 387})
        Move(Y(minutes));
    Release(Y(387));
    // The new block stops at 13:00, where block 51 ends, so it reports 13:00 to 14:00 with id 52.
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{52, 13 * 60, 14 * 60, 4}));
    // 6.0 = 4 hours of block 50 + 1 of block 51 + 1 of the clipped new block. The total already
    // counts the clipped hour, not the 7.5 hours drawn, while the report is being heard.
    EXPECT_DOUBLE_EQ(shown, 6.0);
    EXPECT_DOUBLE_EQ(m_engine.HoursWorked(), 6.0);
}

TEST_F(Editing, AClickWithoutADragMakesNothing)
{
    const int y = Y(9 * 60);
    Move(y);
    Press(y);
    Release(y);
    EXPECT_EQ(m_engine.GetCount(), 0);
    EXPECT_EQ(m_host.Count(Ev::OnNotifyTimeChange), 0);
    // No block is left in hand after a press and release on the same spot.
    EXPECT_EQ(m_engine.InHand(), nullptr);
}

TEST_F(Editing, AReleaseBelowTheGridIsTakenAtItsBottom)
{
    m_engine.SetStartPosHour(0, 0, false);
    Move(Y(23 * 60));
    Press(Y(23 * 60));
    Move(Y(23 * 60) + 10);
    // Releasing 40 pixels below GridBottom clamps the stop to 1440, the end of the day.
    Release(m_engine.GridBottom() + 40);
    ASSERT_EQ(m_engine.GetCount(), 1);
    EXPECT_EQ(m_engine.Entries().front()->m_stop, 1440);
}

TEST_F(Editing, LeavingTheColumnEndsTheDragWhereItLeft)
{
    const int y1 = Y(9 * 60);
    const int y2 = Y(9 * 60 + 30);
    Move(y1);
    Press(y1);
    for (int y = y1 + 3; y < y2; y += 3)
        Move(y);
    Move(y2);
    // Out sideways, then on down with the button still held.
    Move(y2, 300);
    // Work posted on leaving the column runs here, before the pointer goes on down. The later
    // moves and release outside change nothing, so the block ends at 9:30.
    m_host.RunPosted();
    Move(Y(12 * 60), 300);
    Release(Y(12 * 60), 300);
    ASSERT_EQ(m_engine.GetCount(), 1);
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{0, 9 * 60, 9 * 60 + 30, 4}));
}

TEST_F(Editing, DraggingABottomEdgeMovesTheStop)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_host.Clear();
    const int edge = Y(10 * 60);
    Move(edge);
    // Hovering on the bottom edge hits ON_EDGE and shows the vertical size cursor; pressing there
    // starts EDITING instead of a new block.
    EXPECT_EQ(m_engine.LastHit(), CTimeLine::Hit::ON_EDGE);
    EXPECT_EQ(m_host.m_cursor, TimeLineCursor::SizeVertical);
    Press(edge);
    EXPECT_EQ(m_engine.State(), CTimeLine::ObjectState::EDITING);
    for (int y = edge + 3; y < Y(11 * 60); y += 3)
        Move(y);
    Move(Y(11 * 60));
    // The container hears the edit while it happens.
    const auto edits = m_host.Events(Ev::OnNotifyTimeEdit);
    ASSERT_FALSE(edits.empty());
    // OnNotifyTimeEdit carries project, start and stop, without the id.
    EXPECT_EQ(edits.back().args, (std::vector<std::int32_t>{4, 9 * 60, 11 * 60}));
    Release(Y(11 * 60));
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{20, 9 * 60, 11 * 60, 4}));
    // Only the release reports the change, once, under the block's own id 20.
    EXPECT_EQ(m_host.Count(Ev::OnNotifyTimeChange), 1);
}

TEST_F(Editing, DraggingATopEdgeUpStopsAtTheBlockAbove)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_engine.SetTimesheetTimes(21, 7 * 60, 8 * 60, 7, QString());
    m_host.Clear();
    const int edge = Y(9 * 60);
    Move(edge);
    Press(edge);
    // Pressing exactly at 9:00, the block's start, grabs the top edge.
    ASSERT_EQ(m_engine.GrabbedEdge(), CTimeLine::GrabEdge::GRAB_TOP);
    for (int y = edge - 3; y > Y(7 * 60 + 30); y -= 3)
        Move(y);
    Release(Y(7 * 60 + 30));
    // Though dragged to 7:30, the start stops at 8:00, where block 21 ends.
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{20, 8 * 60, 10 * 60, 4}));
}

TEST_F(Editing, ABottomEdgeDraggedOntoTheTopLeavesOneInterval)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_host.Clear();
    const int edge = Y(10 * 60);
    Move(edge);
    Press(edge);
    for (int y = edge - 3; y > Y(9 * 60); y -= 3)
        Move(y);
    Move(Y(9 * 60));
    Release(Y(9 * 60));
    // Dragging the bottom edge onto the top still leaves one interval, 6 minutes by default, so
    // the stop is 9:06.
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{20, 9 * 60, 9 * 60 + 6, 4}));
}

TEST_F(Editing, InFifteenMinuteModeTheShortestBlockIsFifteen)
{
    ASSERT_TRUE(m_engine.SetMinIntervalVal(15.0f));
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_host.Clear();
    const int edge = Y(10 * 60);
    Move(edge);
    Press(edge);
    for (int y = edge - 3; y > Y(9 * 60); y -= 3)
        Move(y);
    Release(Y(9 * 60));
    // With a 15-minute minimum, the shortest block ends at 9:15.
    EXPECT_EQ(LastChange(), (std::vector<std::int32_t>{20, 9 * 60, 9 * 60 + 15, 4}));
}

TEST_F(Editing, ReadOnlyIgnoresPressesAndShowsEdgesAsInside)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_engine.SetControlFlags(CTimeLine::kReadOnly);
    Move(Y(10 * 60));
    // In read-only mode the edge is hit as inside the block, so no size cursor or edge grab
    // follows.
    EXPECT_EQ(m_engine.LastHit(), CTimeLine::Hit::INSIDE_EXISTING);
    Drag(12 * 60, 13 * 60);
    Move(Y(10 * 60));
    Press(Y(10 * 60));
    Release(Y(11 * 60));
    EXPECT_EQ(m_engine.GetCount(), 1);
    EXPECT_EQ(m_host.Count(Ev::OnNotifyTimeChange), 0);
    EXPECT_EQ(Block(20)->m_stop, 10 * 60);
}

TEST_F(Editing, AutoTimingLocksEditingToo)
{
    m_engine.SetControlFlags(CTimeLine::kAutoTiming);
    // kAutoTiming alone refuses a drawn block, just as read-only does.
    Drag(12 * 60, 13 * 60);
    EXPECT_EQ(m_engine.GetCount(), 0);
}

TEST_F(Editing, HoveringNeverDeletesABlock)
{
    // Without projects every block's id reads -1 through the engine.
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_engine.ClearProjInfo();
    ASSERT_EQ(m_engine.GetEntryId(Block(20)), -1);
    // Every 2 pixels from 8:00 to 11:00 crosses both edges of the block. A block whose id reads -1
    // must still not be removed by hovering.
    for (int y = Y(8 * 60); y < Y(11 * 60); y += 2)
        Move(y);
    EXPECT_EQ(m_engine.GetCount(), 1);
}

TEST_F(Editing, HoveringABlockHighlightsItAndPostsItsTimes)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_host.Clear();
    Move(Y(9 * 60 + 30));
    EXPECT_EQ(m_engine.Highlighted(), Block(20));
    // Posted: not before the message loop runs.
    EXPECT_EQ(m_host.Count(Ev::HighlightTime), 0);
    // The status text is sent at once, unlike the posted HighlightTime.
    EXPECT_EQ(m_host.m_texts.last(), QStringLiteral("Active 09:00 to 10:00 Alpha"));
    m_host.RunPosted();
    ASSERT_EQ(m_host.Count(Ev::HighlightTime), 1);
    EXPECT_EQ(m_host.Events(Ev::HighlightTime)[0].args,
              (std::vector<std::int32_t>{20, 9 * 60, 10 * 60, 4}));
    // After delivery, no posted slot is left in use.
    EXPECT_EQ(m_host.m_slots.InUse(), 0);
    Move(Y(12 * 60));
    // Moving to an empty row drops the highlight.
    EXPECT_EQ(m_engine.Highlighted(), nullptr);
}

TEST_F(Editing, DoubleClicksEditBlocksAddRowsAndShowProjects)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 7, QString());
    m_host.Clear();
    // A double-click on a block asks the container to edit it, giving project 7 and then id 20,
    // and changes nothing itself.
    m_engine.OnLButtonDblClk(0, X(), Y(9 * 60 + 30));
    ASSERT_EQ(m_host.Count(Ev::WantsEdit), 1);
    EXPECT_EQ(m_host.Events(Ev::WantsEdit)[0].args, (std::vector<std::int32_t>{7, 20}));

    // On the empty 13:00 row, a double-click adds a block filling the row: one hour at the default
    // increment, id 21 and the current project 4. Its report arrives only after RunPosted.
    m_engine.OnLButtonDblClk(0, X(), Y(13 * 60 + 20));
    m_host.RunPosted();
    ASSERT_EQ(m_engine.GetCount(), 2);
    EXPECT_EQ(m_host.Events(Ev::OnNotifyTimeChange).back().args,
              (std::vector<std::int32_t>{21, 13 * 60, 14 * 60, 4}));

    const CTimeLine::ProjLabel& beta = m_engine.ProjLabels().at(1);
    // On Beta's label, the double-click asks the container to show project 7.
    m_engine.OnLButtonDblClk(0, beta.x + 5, beta.y + 5);
    ASSERT_EQ(m_host.Count(Ev::NotifyShowProjInfo), 1);
    EXPECT_EQ(m_host.Events(Ev::NotifyShowProjInfo)[0].args, (std::vector<std::int32_t>{7, -1}));
}

TEST_F(Editing, APressOnAProjectLabelMakesItCurrentOnce)
{
    // Label 1 is Beta, project 7, as CurrentProjId confirms below.
    const CTimeLine::ProjLabel& beta = m_engine.ProjLabels().at(1);
    Press(beta.y + 5, beta.x + 5);
    Release(beta.y + 5, beta.x + 5);
    EXPECT_EQ(m_engine.CurrentProjId(), 7);
    EXPECT_EQ(m_host.Count(Ev::NotifyProjectSelChng), 1);
    // A second press on the project already current raises no further event.
    Press(beta.y + 5, beta.x + 5);
    Release(beta.y + 5, beta.x + 5);
    EXPECT_EQ(m_host.Count(Ev::NotifyProjectSelChng), 1);
    // New blocks take it.
    Drag(9 * 60, 10 * 60);
    EXPECT_EQ(LastChange().back(), 7);
}

TEST_F(Editing, TheMenuOfABlockAndOfAnEmptyRow)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    // OnRButtonDown records where the menu was asked for before ContextMenu builds it; empty texts
    // in the list are separators.
    m_engine.OnRButtonDown(X(), Y(9 * 60 + 30));
    auto items = m_engine.ContextMenu(X(), Y(9 * 60 + 30), true);
    QStringList texts;
    for (const auto& item : items)
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"Edit", "Delete", "", "Copy", "Cut", "Schedule",
                                  "Delete all Today", "", "6 mins", "12 mins", "30 mins"}));

    // An empty row's menu opens with Add Block naming the row's span, 13:00 to 14:00.
    m_engine.OnRButtonDown(X(), Y(13 * 60 + 10));
    items = m_engine.ContextMenu(X(), Y(13 * 60 + 10), true);
    EXPECT_EQ(items.front().id, CTimeLine::kCmdAddBlock);
    EXPECT_EQ(items.front().text, QStringLiteral("Add Block 13:00 - 14:00"));
    EXPECT_EQ(m_engine.BuildAddBlockItem(5), QStringLiteral("Add Block"));
}

TEST_F(Editing, WhileAutoTimingOnlyEditAndScheduleAreOffered)
{
    m_engine.SetTimesheetTimes(20, 9 * 60, 10 * 60, 4, QString());
    m_engine.OnRButtonDown(X(), Y(9 * 60 + 30));
    // With the last argument false, only some items stay enabled; id 0 marks a separator and is
    // skipped.
    for (const auto& item : m_engine.ContextMenu(X(), Y(9 * 60 + 30), false)) {
        if (item.id == 0)
            continue;
        // The interval ids run from kCmdInterval3 up to kCmdInterval1, so one range test covers
        // all three interval items.
        const bool interval =
            item.id >= CTimeLine::kCmdInterval3 && item.id <= CTimeLine::kCmdInterval1;
        const bool always =
            item.id == CTimeLine::kCmdEdit || item.id == CTimeLine::kCmdSchedule || interval;
        EXPECT_EQ(item.enabled, always) << item.text.toStdString();
    }
}

TEST_F(Editing, TheIntervalItemsMarkTheCurrentIncrement)
{
    ASSERT_TRUE(m_engine.SetMinIntervalVal(15.0f));
    // The 15-minute minimum leaves the increment at 60, so only the 1 hour item is checked.
    const auto items = m_engine.ContextMenu(X(), Y(13 * 60), true);
    int checked = 0;
    for (const auto& item : items) {
        if (item.checked) {
            ++checked;
            EXPECT_EQ(item.id, CTimeLine::kCmdInterval1);
            EXPECT_EQ(item.text, QStringLiteral("1 hour"));
        }
    }
    EXPECT_EQ(checked, 1);
    // Choosing kCmdInterval3 sets the increment to 15.
    m_engine.OnMenuCommand(CTimeLine::kCmdInterval3, QPoint(X(), Y(13 * 60)));
    EXPECT_EQ(m_engine.Increment(), 15);
}
