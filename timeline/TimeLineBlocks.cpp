// The time line's block list: loading, creating, deleting, copying and
// pasting blocks, clipping overlaps, and the report of changed blocks.

#include "timeline/TimeLine.h"

#include "timeline/TimeUtil.h"

#include <algorithm>

namespace {

// SetProjInfo matches this name together with project id -1 to decide whether the single listed
// project is dropped before real ones are added.
const QString kNoProjects = QStringLiteral("No Projects created");

} // namespace

// --- Lookups ------------------------------------------------------------------

CTimeBlock* CTimeLine::FindById(int entryId) const
{
    // Linear search: with duplicate ids the first listed block wins, and nullptr comes back when
    // none matches.
    for (const auto& block : m_entries) {
        if (block->m_entryId == entryId)
            return block.get();
    }
    return nullptr;
}

CTimeBlock* CTimeLine::FindBySerial(std::uint64_t serial) const
{
    // Serials come from m_nextSerial and never change, unlike entry ids, so code that calls out to
    // the container looks a block up again by serial afterwards.
    for (const auto& block : m_entries) {
        if (block->m_serial == serial)
            return block.get();
    }
    return nullptr;
}

bool CTimeLine::HasUnsentBlocks() const
{
    // Blocks of zero length are not counted: one with start and stop both 540 leaves this false.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const auto& b) { return !b->m_sent && b->m_start != b->m_stop; });
}

bool CTimeLine::IsListed(const CTimeBlock* block) const
{
    // Pointers are only compared, never dereferenced; the loose copy and m_copied are never
    // listed, so they give false.
    return block && std::any_of(m_entries.begin(), m_entries.end(),
                                [block](const auto& b) { return b.get() == block; });
}

int CTimeLine::GetEntryId(const CTimeBlock* block) const
{
    // -1 both for a null block and whenever no project is loaded, whatever id the block carries.
    return !block || m_projects.empty() ? -1 : block->m_entryId;
}

bool CTimeLine::IsEntryIdFree(int& id) const
{
    // Advances id past every taken id in turn and says whether the first value was already free:
    // with 3 and 4 taken, id 3 becomes 5 and false is returned.
    bool free = true;
    while (FindById(id)) {
        ++id;
        free = false;
    }
    return free;
}

std::unique_ptr<CTimeBlock> CTimeLine::NewBlock(int projId, const QString& text, int start,
                                                int stop, Colour colour)
{
    auto block = std::make_unique<CTimeBlock>(this, projId, text, start, stop, m_increment, colour);
    // Every block made here gets a new serial; callers set the entry id.
    block->m_serial = m_nextSerial++;
    return block;
}

std::unique_ptr<CTimeBlock> CTimeLine::CloneBlock(const CTimeBlock& source, CTimeLine& owner) const
{
    // The serial is not copied, so callers assign one; the increment is the owner's, not the
    // source's.
    auto block =
        std::make_unique<CTimeBlock>(&owner, source.m_projId, source.m_text, source.m_start,
                                     source.m_stop, owner.m_increment, source.m_colour);
    // Id and drag direction travel with the copy, because clipping in ClipToNeighbour uses the
    // direction.
    block->m_entryId = source.m_entryId;
    block->m_dir = source.m_dir;
    return block;
}

void CTimeLine::ForgetBlock(const CTimeBlock* block)
{
    // Clears every engine pointer that aims at the block, so removing it from the list leaves none
    // of them dangling.
    if (m_highlighted == block) {
        m_highlighted = nullptr;
        m_highlightId = -1;
    }
    if (m_hitPos == block)
        m_hitPos = nullptr;
    if (m_inHand == block)
        m_inHand = nullptr;
    if (m_moveBlock == block)
        m_moveBlock = nullptr;
}

void CTimeLine::ClearInHand()
{
    m_inHand = nullptr;
    // Also destroys the loose copy, which m_inHand may point at, so both are cleared together.
    m_loose.reset();
}

void CTimeLine::ClearHighlight()
{
    m_highlighted = nullptr;
    m_highlightId = -1;
}

double CTimeLine::MinIntervalMinutes() const
{
    // A positive float interval wins over the integer one.
    return m_minIntervalF > 0 ? m_minIntervalF : m_minInterval;
}

// --- Creating and finishing -------------------------------------------------------

std::unique_ptr<CTimeBlock> CTimeLine::CreateTimeObject(int hours, int minutes, int projId,
                                                        const QString& text, bool quiet)
{
    // Only one block is built at a time: while creating or editing, nullptr comes back.
    if (m_objectState != ObjectState::NONE)
        return nullptr;
    m_curProjId = projId;
    // Minutes from midnight: 9 hours 30 gives 570, and the block starts with zero length there.
    const int start = hours * 60 + minutes;
    auto block = NewBlock(projId, text, start, start, ProjectColour(projId));
    // The caller must hand the block to AddTimeObject, which accepts it only in this state.
    m_objectState = ObjectState::CREATING;
    // Loading passes quiet, so stored entries raise no start event.
    if (!quiet)
        SendTimeStart(projId, start, static_cast<int>(ObjectState::CREATING));
    if (m_selKeyState == L_KEY_DWN_START)
        m_selKeyState = L_KEY_DWN;
    return block;
}

CTimeBlock* CTimeLine::SetObjectEnd(CTimeBlock* block, int hours, int minutes)
{
    if (!block)
        return nullptr;
    const int t = hours * 60 + minutes;
    // Dragging up moves the start; any other direction moves the stop.
    if (m_dragDir == DragDir::UP)
        block->SetStartTime(t);
    else
        block->SetStopTime(t);
    // Only while creating does a block without an id get the first free one from m_nextEntryId,
    // and the direction it was drawn in.
    if (m_objectState == ObjectState::CREATING) {
        if (block->m_entryId < 0) {
            int id = m_nextEntryId;
            IsEntryIdFree(id);
            block->m_entryId = id;
        }
        block->m_dir = m_dragDir;
    }
    // Marked unsent so that the next report includes it.
    block->m_sent = false;
    RecomputeHours();
    return block;
}

bool CTimeLine::FinishTimeObject(bool topEdge, int x, int y)
{
    if (!m_inHand) {
        // With nothing in hand, the drawing states are cleared and a message is shown instead.
        ClearState(START_POSITION_FOUND | MY_FORCE_KEY_UP);
        Message(QStringLiteral("Timesheet Object NULL"));
        return false;
    }
    const int t = PointToMinutes(y);
    switch (m_objectState) {
    case ObjectState::EDITING:
        m_inHand->m_sent = false;
        // Editing moves one edge in pixels through AdjustEnd, which also schedules the report.
        AdjustEnd(topEdge, x, y);
        return true;
    case ObjectState::CREATING: {
        // A block that already has an id and is drawn downward without a forced key-up stays as it
        // is.
        if (m_inHand->m_entryId >= 0 && !IsStateSet(MY_FORCE_KEY_UP) && m_dragDir != DragDir::UP)
            return true;
        CTimeBlock* other = m_highlighted;
        // Only the highlighted block is tested, and only when it is listed, not the one in hand,
        // and the pointer lies between its top and bottom.
        if (other && other != m_inHand && IsListed(other) && y >= BlockTop(*other) &&
            y <= BlockBottom(*other)) {
            // Released over another block: end at its edge.
            if (m_dragDir == DragDir::UP) {
                m_inHand->CopyStopFrom(*m_inHand, true);
                m_inHand->CopyStartFrom(*other, false);
            } else {
                m_inHand->CopyStopFrom(*other, true);
            }
            if (m_inHand->m_entryId < 0) {
                int id = m_nextEntryId;
                IsEntryIdFree(id);
                m_inHand->m_entryId = id;
            }
            m_inHand->m_dir = m_dragDir;
            m_inHand->m_sent = false;
        } else if (t >= 0) {
            SetObjectEnd(m_inHand, t / 60, t % 60);
        }
        return true;
    }
    default:
        return true;
    }
}

void CTimeLine::AdjustEnd(bool topEdge, int /*x*/, int y)
{
    // Works in pixels, with the old edges kept for comparison.
    const int oldTop = BlockTop(*m_inHand);
    const int oldBottom = BlockBottom(*m_inHand);
    int top = oldTop;
    int bottom = oldBottom;
    if (topEdge)
        top = y;
    else
        bottom = y;
    // The limits may move either edge, not only the one dragged.
    CheckWithinConstraints(top, bottom);
    // The edge that did not move keeps its time unless a limit moved it.
    if (top != oldTop)
        m_inHand->SetStartFromY(top);
    if (bottom != oldBottom)
        m_inHand->SetStopFromY(bottom);
    RecomputeHours();
    m_hitPos = nullptr;
    // Reporting is posted, not done inside the drag.
    ScheduleReport();
}

bool CTimeLine::AddTimeObject(std::unique_ptr<CTimeBlock> block)
{
    // The state goes back to NONE whether or not the block is accepted; a refused block is
    // destroyed on return.
    if (!block || m_objectState != ObjectState::CREATING) {
        m_objectState = ObjectState::NONE;
        return false;
    }
    // The counter moves even if the block already had an id.
    ++m_nextEntryId;
    block->Normalise();
    block->m_listed = true;
    m_entries.push_back(std::move(block));
    m_objectState = ObjectState::NONE;
    RecomputeHours();
    return true;
}

void CTimeLine::ScheduleReport()
{
    SetState(SEND_STATE);
    // SEND_STATE stays set until ReportChanges clears it.
    m_host.PostMessage(EngineMessage::ReportChanges);
    RecreateToolTips();
    m_host.Invalidate();
}

// --- Loading ------------------------------------------------------------------

bool CTimeLine::SetTimesheetTimes(int entryId, int start, int stop, int projId, const QString& text)
{
    // start may be 0..kMinutesPerDay inclusive; stop only has to be non-negative.
    if (start < 0 || start > kMinutesPerDay || stop < 0)
        return false;
    ResetLimits();
    ClearEdgeMark();
    const int readyBefore = m_ready;
    // m_ready is forced to 2 during the load and restored if the block cannot be made.
    m_ready = 2;
    auto block = CreateTimeObject(start / 60, start % 60, projId, text, true);
    if (!block) {
        m_ready = readyBefore;
        return false;
    }
    block->m_projId = projId;
    block->m_colour = ProjectColour(projId);
    block->m_entryId = entryId;
    // The stop is set directly, not through SetObjectEnd, so the stored id and sent flag are kept.
    block->SetStopTime(stop);
    CTimeBlock* added = block.get();
    AddTimeObject(std::move(block));
    // Loaded blocks are the container's own: reported again only once changed.
    added->m_listed = true;
    added->m_sent = true;
    m_blockTips.push_back({BuildToolTipText(*added),
                           QRect(ColumnLeft(), BlockTop(*added), m_columnWidth,
                                 BlockBottom(*added) - BlockTop(*added)),
                           0, added->m_entryId});
    // The last loaded entry decides the counter: loading 9 then 4 leaves 5, and IsEntryIdFree
    // later steps past 9; a negative id resets it to 0.
    m_nextEntryId = entryId >= 0 ? entryId + 1 : 0;
    // Afterwards 2 while a report is pending; otherwise 0 if it was 0 before the load, else 1.
    m_ready = IsStateSet(SEND_STATE) ? 2 : (readyBefore == 0 ? 0 : 1);
    m_host.Invalidate();
    return true;
}

bool CTimeLine::SetProjInfo(const QString& name, int projId, Colour colour)
{
    // The stand-in shown while the list is empty gives way to real projects.
    if (m_projects.size() == 1 && m_projects.front()->m_projId == -1 &&
        m_projects.front()->m_name == kNoProjects && projId != -1)
        m_projects.clear();
    // At most kMaxProjects entries; false once full, without any change.
    if (m_projects.size() > static_cast<std::size_t>(kMaxProjects - 1))
        return false;
    m_projects.push_back(std::make_unique<CProjObj>(name, projId, colour));
    LayoutProjects();
    m_host.Invalidate();
    return true;
}

void CTimeLine::ClearProjInfo()
{
    // Also drops the block in hand and any highlight, and returns the project paging to its first
    // page.
    m_projects.clear();
    ClearInHand();
    m_hitPos = nullptr;
    ClearHighlight();
    SetObjectState(ObjectState::NONE);
    m_curProjIndex = 0;
    m_projPageStart = 0;
    LayoutProjects();
    RecreateToolTips();
    m_host.Invalidate();
}

void CTimeLine::ClearTimeInfo()
{
    // Deletes every block without telling the container.
    DeleteInfoStorage(false, false);
    m_hoursWorked = 0;
    RefreshHoursLabel();
    ClearInHand();
    m_hitPos = nullptr;
    ClearHighlight();
    SetObjectState(ObjectState::NONE);
    m_host.Invalidate();
}

// --- Deleting -----------------------------------------------------------------

bool CTimeLine::RemoveFromInfoStore(CTimeBlock* block)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [block](const auto& b) { return b.get() == block; });
    // Lookup by pointer; false for a block not in the list, such as the loose copy.
    if (it == m_entries.end())
        return false;
    // Pointers are cleared before erase, because erasing destroys the block.
    ForgetBlock(block);
    m_entries.erase(it);
    return true;
}

void CTimeLine::DeleteInfoStorage(bool report, bool markedOnly)
{
    // Serials are taken first, because SendTimeInfo calls out and the container may change or
    // clear the list while this runs.
    std::vector<std::uint64_t> serials;
    for (const auto& block : m_entries) {
        if (!markedOnly || block->m_marked)
            serials.push_back(block->m_serial);
    }
    for (const std::uint64_t serial : serials) {
        // A retired engine stops at once, skipping the cleanup below.
        if (m_retired)
            return;
        CTimeBlock* block = FindBySerial(serial);
        if (!block)
            continue;
        if (report) {
            // The times are kept before the call, since the block may be gone afterwards.
            const int start = block->m_start;
            const int stop = block->m_stop;
            // Start and stop of 0 tell the container the entry was deleted.
            SendTimeInfo(GetEntryId(block), 0, 0, block->m_projId);
            // The container's handler may have taken the block away.
            block = FindBySerial(serial);
            Status(QStringLiteral("Delete  ") + FormatTime(start) + QStringLiteral(", to  ") +
                   FormatTime(stop));
            if (!block)
                continue;
        }
        RemoveFromInfoStore(block);
    }
    if (m_entries.empty()) {
        SetObjectState(ObjectState::NONE);
        ClearInHand();
        ClearHighlight();
    }
    RecomputeHours();
    ClearState(MY_FORCE_KEY_UP | L_KEY_DWN);
    RecreateToolTips();
    m_host.Invalidate();
}

void CTimeLine::OnDeleteHighlighted(int entryId)
{
    // The id path is also refused while the left button is drawing.
    if (EditLocked())
        return;
    // Not while the left button draws on the line.
    if (entryId < 0 && IsStateSet(L_KEY_DWN | L_KEY_DWN_START))
        return;
    // R_KEY_DWN is held for the whole deletion.
    SetState(R_KEY_DWN);
    if (entryId < 0) {
        // The block under the pointer is preferred to the one in hand.
        CTimeBlock* block = m_hitPos ? m_hitPos : m_inHand;
        if (block) {
            const std::uint64_t serial = block->m_serial;
            // The loose copy is not in the list: it is only dropped if it is still the same copy
            // after the container's handler has run.
            const bool loose = block == m_loose.get();
            SendTimeInfo(GetEntryId(block), 0, 0, block->m_projId);
            if (loose) {
                if (m_loose && m_loose->m_serial == serial)
                    ClearInHand();
            } else if (CTimeBlock* listed = FindBySerial(serial)) {
                RemoveFromInfoStore(listed);
            }
        }
    } else if (CTimeBlock* block = FindById(entryId)) {
        RemoveFromInfoStore(block);
    }
    RecomputeHours();
    m_hitPos = nullptr;
    ClearHighlight();
    SetObjectState(ObjectState::NONE);
    ClearState(R_KEY_DWN);
    RecreateToolTips();
    m_host.Invalidate();
}

void CTimeLine::OnDeleteMarked()
{
    if (EditLocked())
        return;
    // Reports and removes every marked block.
    DeleteInfoStorage(true, true);
    m_hitPos = nullptr;
    ClearHighlight();
    SetObjectState(ObjectState::NONE);
    m_host.Invalidate();
    ClearState(R_KEY_DWN);
}

void CTimeLine::DeleteAllToday()
{
    // The flag guards against the question being asked again while it is open.
    if (EditLocked() || m_askingDeleteAll)
        return;
    SetState(R_KEY_DWN);
    // Only an answer given to this question counts; none means no.
    m_deleteAnswered = false;
    m_deleteOk = false;
    m_askingDeleteAll = true;
    // The container is expected to answer through DeleteAllOKRet while this event is being
    // handled.
    Fire(PlentorEvent::NotifyDeleteAll, {});
    m_askingDeleteAll = false;
    // A handler that retired this engine ends the method here.
    if (m_retired)
        return;
    if (m_deleteAnswered && m_deleteOk) {
        DeleteInfoStorage(true, false);
        ClearInHand();
        m_hitPos = nullptr;
        ClearHighlight();
        SetObjectState(ObjectState::NONE);
        m_hoursWorked = 0;
        RefreshHoursLabel();
    }
    // Cleared again so that a late answer does not count for a later question.
    m_deleteAnswered = false;
    m_deleteOk = false;
    m_host.Invalidate();
    ClearState(R_KEY_DWN);
}

void CTimeLine::DeleteAllOKRet(bool ok)
{
    m_deleteAnswered = true;
    m_deleteOk = ok;
}

// --- Copy, cut, paste, schedule -------------------------------------------------

CTimeBlock* CTimeLine::CopySource() const
{
    // The block under the pointer counts only if listed; m_selectedId is used only when nothing is
    // under the pointer.
    if (m_hitPos && IsListed(m_hitPos))
        return m_hitPos;
    if (!m_hitPos && m_selectedId >= 0)
        return FindById(m_selectedId);
    return nullptr;
}

void CTimeLine::OnCopy()
{
    if (EditLocked())
        return;
    const CTimeBlock* source = CopySource();
    if (!source)
        return;
    // The copy keeps its own serial, so it can be pasted after the source is deleted.
    m_copied = CloneBlock(*source, *this);
    m_copied->m_serial = m_nextSerial++;
    Fire(PlentorEvent::NotifyCopyRec,
         {GetEntryId(source), source->m_start, source->m_stop, source->m_projId});
}

bool CTimeLine::OnCutHighlight()
{
    if (EditLocked())
        return false;
    CTimeBlock* source = CopySource();
    if (!source)
        return false;
    // The serial is taken before OnCopy, whose event may change the list.
    const std::uint64_t serial = source->m_serial;
    OnCopy();
    if (CTimeBlock* block = FindBySerial(serial)) {
        // Deletion goes through the marked path so the container is told; any other marked block
        // goes with it.
        block->m_marked = true;
        DeleteInfoStorage(true, true);
    }
    ClearInHand();
    m_host.Invalidate();
    return true;
}

void CTimeLine::OnPaste()
{
    if (EditLocked() || !m_copied || m_objectState != ObjectState::NONE)
        return;
    const int x = m_lastPoint.x();
    const int y = m_lastPoint.y();
    // x has to lie strictly inside the column and y within the grid.
    if (x <= ColumnLeft() || x >= ColumnRight() || y < GridTop() || y > m_gridBottom)
        return;
    const int length = m_copied->Length();
    const int start = PointToMinutes(y);
    if (start < 0 || start >= kMinutesPerDay)
        return;
    // The free space is checked where the block will really lie: its start
    // is the pointer's time rounded to the interval mode, not the pointer.
    const int stop = std::min(start + length, kMinutesPerDay);
    // Overlap is tested by times, so touching blocks are allowed.
    if (IsTimeOccupied(start, stop))
        return;
    auto block = NewBlock(m_copied->m_projId, m_copied->m_text, start, stop, m_copied->m_colour);
    // A free id, never one a loaded block already has.
    int id = m_nextEntryId;
    IsEntryIdFree(id);
    block->m_entryId = id;
    CTimeBlock* pasted = block.get();
    // Set because AddTimeObject accepts blocks only while creating.
    m_objectState = ObjectState::CREATING;
    AddTimeObject(std::move(block));
    ClearInHand();
    // The pasted block is put in hand so that PasteDone reports it.
    m_inHand = pasted;
    RecreateToolTips();
    m_host.PostMessage(EngineMessage::PasteDone);
    m_host.Invalidate();
}

void CTimeLine::OnSchedule()
{
    if (!m_hitPos)
        return;
    auto copy = CloneBlock(*m_hitPos, *this);
    copy->m_serial = m_nextSerial++;
    // Id -1 and no place in the list: the copy lives only as the loose block until ScheduleDone.
    copy->m_entryId = -1;
    ClearInHand();
    m_loose = std::move(copy);
    m_inHand = m_loose.get();
    m_host.PostMessage(EngineMessage::ScheduleDone);
}

// --- Changes by id ----------------------------------------------------------------

bool CTimeLine::UpdateProjForTimeObj(int entryId, int oldProjId, int newProjId)
{
    // The block in hand is tried first, so a loose block can be matched; neither colour nor tool
    // tips change here.
    CTimeBlock* block = m_inHand && m_inHand->m_entryId == entryId ? m_inHand : FindById(entryId);
    if (!block || block->m_projId != oldProjId)
        return false;
    block->m_projId = newProjId;
    return true;
}

bool CTimeLine::ChangeProject(int entryId, int newProjId)
{
    CTimeBlock* block = FindById(entryId);
    if (!block)
        return false;
    block->m_projId = newProjId;
    block->m_colour = ProjectColour(newProjId);
    RecreateToolTips();
    m_host.Invalidate();
    return true;
}

bool CTimeLine::EditObjById(int entryId, int start, int stop, int projId)
{
    if (start < 0 || start > kMinutesPerDay || stop < 0)
        return false;
    // The highlighted block is tried first, then the list.
    CTimeBlock* block =
        m_highlighted && m_highlighted->m_entryId == entryId ? m_highlighted : FindById(entryId);
    if (!block)
        return false;
    block->SetStartTime(start);
    block->SetStopTime(stop);
    block->Normalise();
    block->m_projId = projId;
    RecomputeHours();
    RecreateToolTips();
    m_host.Invalidate();
    Status(QStringLiteral("Active ") + Span(*block) + QLatin1Char(' ') + ProjectName(projId));
    return true;
}

bool CTimeLine::SetChgRqstStr(const QString& text, int entryId)
{
    CTimeBlock* block = FindById(entryId);
    if (!block)
        return false;
    // Only the text changes; times and project are kept.
    block->m_text = text;
    RecreateToolTips();
    return true;
}

// --- Private messages ---------------------------------------------------------------

void CTimeLine::OnSendMessage(EngineMessage message)
{
    switch (message) {
    case EngineMessage::ReportChanges:
        ReportChanges();
        break;
    case EngineMessage::PasteDone:
        if (CTimeBlock* block = m_inHand) {
            // The container hears of the pasted block here; no second report.
            block->m_sent = true;
            Fire(PlentorEvent::NotifyCopyData,
                 {GetEntryId(block), block->m_start, block->m_stop, block->m_projId});
        }
        break;
    case EngineMessage::CopyDone:
        if (const CTimeBlock* block = m_copied.get())
            Fire(PlentorEvent::NotifyCopyRec,
                 {GetEntryId(block), block->m_start, block->m_stop, block->m_projId});
        break;
    case EngineMessage::ScheduleDone:
        if (const CTimeBlock* block = m_inHand) {
            const bool loose = block == m_loose.get();
            const std::uint64_t serial = block->m_serial;
            // The event goes out before the loose copy is dropped, and only the same copy is
            // dropped.
            Fire(PlentorEvent::NotifySchedData,
                 {GetEntryId(block), block->m_start, block->m_stop, block->m_projId});
            // The copy has served its purpose.
            if (loose && m_loose && m_loose->m_serial == serial)
                ClearInHand();
        }
        break;
    case EngineMessage::Nothing:
        break;
    }
}

void CTimeLine::ReportChanges()
{
    // All drawing state is reset before reporting, so nothing is in hand while the container
    // handles the events.
    SetState(SEND_STATE);
    ResetLimits();
    ClearInHand();
    m_hitPos = nullptr;
    ClearState(L_KEY_DWN_START | L_KEY_DWN | MY_FORCE_KEY_UP);
    m_objectState = ObjectState::NONE;

    // Serials again, because each SendTimeInfo may change the list.
    std::vector<std::uint64_t> serials;
    serials.reserve(m_entries.size());
    for (const auto& block : m_entries)
        serials.push_back(block->m_serial);

    for (const std::uint64_t serial : serials) {
        // A handler may load a day, resize or clear the line: stop then.
        if (m_ready != 1 || m_retired)
            break;
        CTimeBlock* block = FindBySerial(serial);
        if (!block)
            continue;
        // Visited blocks are unmarked, so OnDeleteMarked below takes only blocks not reached or
        // marked during the loop.
        block->m_marked = false;
        // Blocks already reported and zero-length ones are skipped.
        if (block->m_sent || block->m_start == block->m_stop)
            continue;
        bool removed = false;
        // Each pass clips against one overlapping block, at most kMaxClipPasses times.
        for (int pass = 0; pass < kMaxClipPasses; ++pass) {
            if (!CheckUntilNooverlaps(block, &removed))
                break;
        }
        if (removed)
            continue;
        block->Normalise();
        if (block->m_start == block->m_stop) {
            // Clipped away to nothing: the container never heard of it.
            RemoveFromInfoStore(block);
            continue;
        }
        block->m_sent = true;
        // The container may ask about the block (Save Times) before this
        // returns: the worked hours count it as clipped, not as drawn.
        RecomputeHours();
        m_host.Invalidate();
        const int projId = block->m_projId;
        SendTimeInfo(GetEntryId(block), block->m_start, block->m_stop, projId);
        // A block reported with project -1 is removed after the container has heard of it.
        if (projId == -1) {
            if (CTimeBlock* gone = FindBySerial(serial))
                RemoveFromInfoStore(gone);
        }
    }
    if (m_retired)
        return;
    ClearState(START_POSITION_FOUND);
    // A pending load state of 2 settles to 1.
    if (m_ready == 2)
        m_ready = 1;
    OnDeleteMarked();
    ClearState(SEND_STATE);
    RecomputeHours();
    RecreateToolTips();
    m_host.Invalidate();
}

// --- Overlaps ---------------------------------------------------------------------

CTimeBlock* CTimeLine::FindObjectInSpan(int x1, int y1, int x2, int y2, int* edgeY, bool exclude,
                                        const CTimeBlock* excluded) const
{
    // The span may come in either order.
    if (y2 < y1)
        std::swap(y1, y2);
    // Both x values must lie in the time column, or nothing is found.
    const bool inColumn =
        x1 >= ColumnLeft() && x1 <= ColumnRight() && x2 >= ColumnLeft() && x2 <= ColumnRight();
    if (!inColumn)
        return nullptr;
    for (const auto& block : m_entries) {
        if (exclude && block.get() == excluded)
            continue;
        const int top = BlockTop(*block);
        const int bottom = BlockBottom(*block);
        // Blocks that only touch the span do not overlap it.
        if (top < y2 && y1 < bottom) {
            if (edgeY) {
                // Without exclusion edgeY is the top if it lies in the span, else the bottom; with
                // exclusion it follows the drag direction and is not set when there is none.
                if (!exclude)
                    *edgeY = top >= y1 && top <= y2 ? top : bottom;
                else if (m_dragDir == DragDir::UP)
                    *edgeY = bottom;
                else if (m_dragDir == DragDir::DOWN)
                    *edgeY = top;
            }
            return block.get();
        }
    }
    return nullptr;
}

bool CTimeLine::IsSpanOccupied(int x1, int y1, int x2, int y2) const
{
    // Tested at the middle x, with y narrowed by a pixel on each side, so edges that only touch do
    // not count.
    const int cx = x1 + (x2 - x1) / 2;
    if (y2 < y1)
        std::swap(y1, y2);
    return FindObjectInSpan(cx, y1 + 1, cx, y2 - 1, nullptr, false, nullptr) != nullptr;
}

bool CTimeLine::IsTimeOccupied(int start, int stop) const
{
    for (const auto& block : m_entries) {
        // Bounds are ordered, so reversed blocks count too; blocks at 540–600 and 600–660 do not
        // overlap.
        const int low = std::min(block->m_start, block->m_stop);
        const int high = std::max(block->m_start, block->m_stop);
        if (low < stop && start < high)
            return true;
    }
    return false;
}

bool CTimeLine::ClipToNeighbour(CTimeBlock& a, CTimeBlock& b) const
{
    a.Normalise();
    b.Normalise();
    // a lying strictly inside b gives false, and the caller removes a.
    if (a.m_start > b.m_start && a.m_stop < b.m_stop)
        return false;
    // The side of a that changes depends on the direction a was drawn in and on which of b's edges
    // it reaches past.
    if (a.m_dir == DragDir::UP) {
        if (a.m_stop >= b.m_stop)
            a.CopyStartFrom(b, false);
        else
            a.CopyStopFrom(b, true);
    } else {
        if (a.m_start >= b.m_start)
            a.CopyStartFrom(b, false);
        else
            a.CopyStopFrom(b, true);
    }
    return true;
}

// Overlap by times, so that it holds however small the rows are drawn.
CTimeBlock* CTimeLine::FindOverlapping(const CTimeBlock& a) const
{
    // The first overlapping block in list order is returned.
    const int low = std::min(a.m_start, a.m_stop);
    const int high = std::max(a.m_start, a.m_stop);
    for (const auto& block : m_entries) {
        if (block.get() == &a)
            continue;
        const int otherLow = std::min(block->m_start, block->m_stop);
        const int otherHigh = std::max(block->m_start, block->m_stop);
        if (otherLow < high && low < otherHigh)
            return block.get();
    }
    return nullptr;
}

bool CTimeLine::CheckUntilNooverlaps(CTimeBlock*& a, bool* removed)
{
    *removed = false;
    // true means a clip was made and the caller should test again; on removal a is set to nullptr
    // and *removed tells the caller.
    CTimeBlock* other = FindOverlapping(*a);
    if (!other)
        return false;
    if (ClipToNeighbour(*a, *other))
        return true;
    // Wholly inside another block: it goes.
    RemoveFromInfoStore(a);
    a = nullptr;
    *removed = true;
    return false;
}
