#include "autotimer/BookTime.h"

#include "app/Profile.h"
#include "app/PropsAutoLogging.h"
#include "data/DBClass.h"
#include "data/MyAdoRecordSet.h"
#include "data/RowTimes.h"
#include "data/records/TimeSheetSet.h"
#include "platform/ActionOutcome.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"

#include <cmath>

namespace {

const QString kLogged = QStringLiteral("Logged");
const QString kStopTimeQuestion =
    QStringLiteral("The time to book in this entry is later than your Auto Timer stop time set in "
                   "your properties.\nDo you want to go ahead and book this time anyway?");
const QString kClashQuestion =
    QStringLiteral("You already have a timesheet entry at this time - do you want to add this "
                   "entry at the next free time interval?");
const QString kNotStoredYet =
    QStringLiteral("The time since %1 is not stored yet: the database cannot store it just now. "
                   "Timing goes on, and the time will be stored when the database answers again.");
// The same when the connection was lost as the time was being stored.
const QString kMaybeNotStoredYet =
    QStringLiteral("The time since %1 may not be stored yet: the connection to the database was "
                   "lost while it was being stored. Timing goes on; what the database holds is "
                   "read again when it answers.");
// Why timing ended other than by the user's Stop: said in the window and
// the tray's tip, followed by "; auto timing stopped at <time>."
const QString kBlockChanged = QStringLiteral("The running block was changed at another desk");
const QString kBlockDeleted = QStringLiteral("The running block was deleted at another desk");
const QString kBlockCovered =
    QStringLiteral("Another booking (%1) now lies over the running block");
const QString kBookedAhead = QStringLiteral("The time from %1 is booked already (%2)");
const QString kEndsAtNext =
    QStringLiteral("The running block now ends at %1, where another booking (%2) begins");
const QString kStoredOver =
    QStringLiteral("Another booking was stored where the running block would grow");
const QString kStopTimeReached = QStringLiteral("The daily stop time of %1 is reached");
const QString kDayEnded = QStringLiteral("The day of the running block has ended");
// The same reasons in words that fit a line of the tray's tip (its whole
// text is cut at 128 characters, its first line the program's own).
const QString kTipStopped = QStringLiteral("Auto timing stopped at %1: %2.");
const QString kBlockChangedTip = QStringLiteral("the block was changed at another desk");
const QString kBlockDeletedTip = QStringLiteral("the block was deleted at another desk");
const QString kBlockCoveredTip = QStringLiteral("another booking lies over the block");
const QString kBookedAheadTip = QStringLiteral("the time from %1 is booked already");
const QString kEndsAtNextTip = QStringLiteral("the block ends at %1, where another booking begins");
const QString kStoredOverTip = QStringLiteral("another booking lies where the block would grow");
const QString kStopTimeReachedTip = QStringLiteral("the daily stop time of %1 is reached");
const QString kDayEndedTip = QStringLiteral("the day of the block has ended");

constexpr int kFrameIcons[] = {178, 179, 180, 181, 182, 183};

QString HourMinute(int minutes)
{
    return QString::asprintf("%02i:%02i", minutes / 60, minutes % 60);
}

void ShowOutsideRegion(int result, int start, int stop)
{
    const char* which = result == kWriteBelowZero ? "start" : "stop";
    ShowMessageBox(QString::asprintf("Your %s time is outside the valid region - timesheet entry "
                                     "start = %i::%i, stop = %i::%i",
                                     which, start / 60, start % 60, stop / 60, stop % 60),
                   kMbOk | kMbIconWarning);
}

} // namespace

CBookTime::CBookTime(CDBClass& db, IBookTimeOwner& owner)
    : m_db(db)
    , m_owner(owner)
{
    m_bookTimer.setObjectName(QStringLiteral("timer%1").arg(kBookTimerId));
    m_trayTimer.setObjectName(QStringLiteral("timer%1").arg(kTrayTimerId));
    QObject::connect(&m_bookTimer, &QTimer::timeout, [this] { TimerProc(kBookTimerId); });
    QObject::connect(&m_trayTimer, &QTimer::timeout, [this] { TimerProc(kTrayTimerId); });
}

CBookTime::~CBookTime()
{
    // The window is going: nothing more is booked or shown.
    m_bookTimer.stop();
    m_trayTimer.stop();
    if (m_connectionHeld)
        m_db.ReleaseConnection(false, false);
}

// ---- Options ---------------------------------------------------------------------------------

void CBookTime::LoadOptions()
{
    CProfile::CContext context;
    context.bookingInterval = m_db.StartupInfo().BookingInterval;
    context.providerKind = m_db.GetProviderKind();
    const CProfile::CValues options = CProfile::LoadSettings(context);
    m_interval = m_db.StartupInfo().BookingInterval;
    // Stored 1 is the options' "current interval" choice, 0 "the nearest".
    m_roundStart = !options.Bool("AutoLogRoundStart");
    m_roundStop = !options.Bool("AutoLogRoundStop");
    m_stopLimit = CPropsAutoLogging::RoundingMinutes(options.Int("AutoLogStopMinVal")) +
                  options.Int("AutoLogStopHrVal") * 60;
    m_advanceLimit = options.Int("AutoLogAdvBook");
    m_timerMinutes = options.Int("timerVal");
}

bool CBookTime::IsAfterStopTime(int stop) const
{
    const int limit = m_stopLimit == 0 || m_afterStopAgreed ? kMidnight : m_stopLimit;
    return limit < stop;
}

bool CBookTime::Ask(const QString& question)
{
    // A booking tick that comes while the box is open books nothing.
    m_questionOpen = true;
    const int answer = ShowMessageBox(question, kMbYesNo | kMbIconQuestion);
    m_questionOpen = false;
    return answer == kIdYes;
}

bool CBookTime::AskToBookAfterStop()
{
    if (!Ask(kStopTimeQuestion))
        return false;
    m_afterStopAgreed = true;
    return true;
}

int CBookTime::MinutesNow(const QDateTime& now) const
{
    // Past the booking day it is midnight or later for the day's block.
    if (m_bookDay.isValid() && now.date() > m_bookDay)
        return kMidnight + now.time().hour() * 60 + now.time().minute();
    return now.time().hour() * 60 + now.time().minute();
}

QDateTime CBookTime::OnBookingDay(int minute) const
{
    return CLocalTime::Moment(m_bookDay, minute);
}

int CBookTime::StopAhead(const QDateTime& now) const
{
    // The next boundary on the clock's face is an interval of time ahead but
    // on the nights the clock changes: going back, the boundary after the
    // hour shown twice is more than an hour away until that hour's last
    // interval; going forward, the boundaries it skips are one moment.
    const QDateTime limit = OnTheMinute(now).addSecs(m_interval * 60);
    int stop = m_interval * ((MinutesNow(now) + m_interval) / m_interval);
    while (stop + m_interval <= kMidnight && OnBookingDay(stop + m_interval) <= limit)
        stop += m_interval;
    while (stop > 0 && OnBookingDay(stop) > limit)
        stop -= m_interval;
    return stop;
}

bool CBookTime::LessThanHalfUsed(int stop, const QDateTime& now) const
{
    // Its stop is farther ahead than the boundary before it is behind: on
    // the night the clock goes back that boundary may be an hour behind.
    const QDateTime minute = OnTheMinute(now);
    return OnBookingDay(stop - m_interval).secsTo(minute) < minute.secsTo(OnBookingDay(stop));
}

QDateTime CBookTime::OnTheMinute(const QDateTime& moment)
{
    return moment.addSecs(-moment.time().second()).addMSecs(-moment.time().msec());
}

// ---- Starting and booking --------------------------------------------------------------------

int CBookTime::StartTiming(int projId, int taskId, int& start, int& stop)
{
    if (m_running)
        return kFailed;
    m_running = true;
    LoadOptions();
    if (m_interval != 6 && m_interval != 15) {
        ShowMessageBox(QStringLiteral("The auto timer books in intervals of 6 or 15 minutes; the "
                                      "booking interval of this database is %1.")
                           .arg(m_interval),
                       kMbOk | kMbIconWarning);
        StopTiming();
        return kFailed;
    }
    m_logged = m_tipStart = m_tipStop = false;
    m_unstored = m_unstoredTold = false;
    m_row.reset();
    m_lastKey = -1;
    m_mustEnd = m_endsByClock = m_deletedHere = false;
    m_maybeStored = false;
    m_triedStop = -1;
    m_firstTried.reset();
    m_firstMark = 0;
    m_sheetWrites.clear();
    m_triedRow.reset();
    m_triedMark = 0;
    m_stopReason.clear();
    m_stopTip.clear();
    m_empId = m_orderId = -1;
    m_advanceCount = 0;
    m_projId = projId;
    m_taskId = taskId;
    m_userName = CProfile::DefUserName();

    int result = Try([&] {
        m_projName = m_db.GetProjectName(projId);
        return CheckAndBook(projId, taskId, start, stop, false);
    });
    // Timing starts all the same: the user works from now on.
    if (result == kFailed && m_dbFailed) {
        KeepFirstBlock(start, stop);
        result = kBooked;
    }
    TellUnstored();
    switch (result) {
    case kBooked:
        OnSecondTick(m_startMinutes, m_stopMinutes);
        // The open time sheet shows the new block on its line, then in its details.
        if (m_logged) {
            m_owner.RefreshTimesheet(m_bookDay);
            PassBlock();
        }
        m_bookTimer.start(m_timerMinutes * 60000);
        m_trayTimer.start(1000);
        break;
    case kTooManyAdvances:
    case kRefused:
        RestorePrevious();
        OnSecondTick(m_startMinutes, m_stopMinutes);
        if (m_projId >= 0)
            PassBlock();
        if (result == kRefused)
            StopTiming();
        break;
    default:
        StopTiming();
        break;
    }
    return result;
}

void CBookTime::RestorePrevious()
{
    m_projId = m_prevProjId;
    m_projName = m_prevProjName;
    m_startMinutes = m_prevStart;
    m_stopMinutes = m_prevStop;
}

void CBookTime::PassBlock()
{
    // A stored block is shown as its row holds it (the comment and cost of
    // another desk's change included), never as a mix of that and this run.
    if (m_row)
        m_owner.ShowStoredBlock(m_bookDay, m_row->TimesheetID);
    else
        m_owner.PassRecordToTimesheet(m_bookDay, m_projId, m_userName, m_empId, m_startMinutes,
                                      m_stopMinutes, kLogged);
}

void CBookTime::ForgetRow()
{
    if (m_row)
        m_lastKey = m_row->TimesheetID;
    m_row.reset();
}

int CBookTime::CheckAndBook(int projId, int taskId, int& start, int& stop, bool timesGiven)
{
    // Booking ticks wait while a question is open (TimerProc); this answers anyone else.
    if (m_questionOpen)
        return kBooked;
    if (!timesGiven) {
        const QDateTime now = CClock::Now();
        m_bookDay = now.date();
        const int minutes = now.time().hour() * 60 + now.time().minute();
        start = minutes / m_interval * m_interval;
        stop = start + m_interval;
        // To the nearest boundary, but a block never starts at midnight.
        if (m_roundStart && minutes - start > m_interval * 0.5 && stop < kMidnight) {
            start = stop;
            stop += m_interval;
        }
    }
    m_userName = CProfile::DefUserName();
    // The user cannot change while timing: a lookup the database fails keeps the one known.
    const int empId = m_db.GetEmpIdByName(m_userName);
    if (empId >= 0 || m_empId < 0)
        m_empId = empId;

    if (IsAfterStopTime(stop) && !m_afterStopAgreed) {
        if (!AskToBookAfterStop()) {
            m_advanceCount = 0;
            return kRefused;
        }
    }

    const CDateTime day(m_bookDay);
    m_blockStart = OnBookingDay(start);
    // Timing names its project even while the database cannot.
    if (const QString name = m_db.GetProjectName(projId); !name.isEmpty())
        m_projName = name;
    QString code;
    int orderId = -1;
    double rate = 0;
    // A lookup the database fails keeps the order this run books on.
    if (!m_db.GetProjectOrder(projId, code, orderId, rate) && projId == m_projId && m_orderId > 0) {
        orderId = m_orderId;
        rate = m_rate;
    }
    int timeId = 1;
    // Read before anything is written: a database that cannot read the day cannot store.
    if (!m_db.GetTimeIdOfDay(timeId, m_empId, day)) {
        m_dbFailed = true;
        return kFailed;
    }
    m_projId = projId;
    m_orderId = orderId;
    m_taskId = taskId;
    m_rate = rate;

    // A first block whose answer was lost may be stored: it is this run's
    // own, never a clash, and found by its mark.
    if (m_firstTried && !m_logged) {
        switch (SettleFirstBlock()) {
        case FirstBlock::Stored:
            return kBooked;
        case FirstBlock::Ended:
            return kFailed;
        case FirstBlock::Unknown:
            m_dbFailed = true;
            return kFailed;
        case FirstBlock::NotStored:
            break;
        }
    }
    if (m_db.CheckTimeOverlap(day, m_empId, start, stop, -1)) {
        if (!m_nextFreeAnswer) {
            // No: the answer stays no and timing ends.
            if (!Ask(kClashQuestion))
                return kFailed;
            m_nextFreeAnswer = true;
        }
        if (m_advanceCount >= m_advanceLimit) {
            m_advanceCount = 0;
            m_owner.UpdateWindowText();
            m_owner.SetTimesheetReadOnly(1);
            return kTooManyAdvances;
        }
        start = stop;
        stop += m_interval;
        // Past midnight: the caller ends timing.
        if (start >= kMidnight)
            return kFailed;
        ++m_advanceCount;
        const int result = CheckAndBook(projId, taskId, start, stop, true);
        switch (result) {
        case kTooManyAdvances:
        case kBooked:
            m_advanceCount = 0;
            return result;
        case kRefused:
            m_running = false;
            return result;
        default:
            return kFailed;
        }
    }

    CTimeSheetWrite entry = LoggedBlock(day, projId, orderId, taskId, rate, start, stop, timeId);
    const int written = m_db.UpdateTimeData(nullptr, entry);
    if (written == kWriteBelowZero || written == kWriteAbove1440)
        ShowOutsideRegion(written, start, stop);
    if (written != kWriteOk) {
        m_dbFailed = IsDatabaseFailure(written);
        m_maybeStored = m_dbFailed && UserAction::OutcomeUnknown();
        if (m_maybeStored) {
            m_firstTried = entry.Stored;
            m_firstMark = entry.Mark;
            // The time sheet reads its day again once the database answers.
            m_db.MarkDayOutOfStep();
        }
        return kFailed;
    }
    m_maybeStored = false;
    m_startMinutes = start;
    m_stopMinutes = stop;
    m_blockStop = OnBookingDay(stop);
    m_logged = m_tipStart = m_tipStop = true;
    if (entry.ChangedSince) {
        // Stored, and changed or deleted at another desk before it was read
        // back: no longer the run's to write.
        m_lastKey = entry.TimesheetID;
        if (entry.Stored.TimesheetID < 0)
            EndFor(kBlockDeleted, kBlockDeletedTip);
        else
            EndFor(kBlockChanged, kBlockChangedTip);
        return kFailed;
    }
    // Known by its key from now on: its number may be another's tomorrow.
    m_row = entry.Stored;
    m_lastKey = entry.Stored.TimesheetID;
    m_owner.UpdateWindowText();
    m_advanceCount = 0;
    return kBooked;
}

bool CBookTime::BookEntry(int stop)
{
    if (!m_row)
        return false;
    int limit = stop;
    CTimeSheetEntry other;
    switch (ReadBlock(stop, limit, other)) {
    case BlockState::Unread:
        m_dbFailed = true;
        return false;
    case BlockState::Changed:
        EndFor(kBlockChanged, kBlockChangedTip);
        return false;
    case BlockState::Gone:
        EndFor(kBlockDeleted, kBlockDeletedTip);
        return false;
    case BlockState::Covered:
        EndFor(kBlockCovered.arg(Describe(other)), kBlockCoveredTip);
        return false;
    case BlockState::Holds:
        break;
    }
    // Timing on with nothing more to book would claim time it does not
    // book: it ends at the booking that follows.
    if (limit <= m_stopMinutes) {
        EndFor(kBookedAhead.arg(HourMinute(m_stopMinutes), Describe(other)),
               kBookedAheadTip.arg(HourMinute(m_stopMinutes)));
        return false;
    }
    if (WriteStop(limit) != kWriteOk)
        return false;
    if (limit < stop && !m_mustEnd)
        EndFor(kEndsAtNext.arg(HourMinute(limit), Describe(other)),
               kEndsAtNextTip.arg(HourMinute(limit)));
    return true;
}

CTimeSheetWrite CBookTime::LoggedBlock(const CDateTime& day, int projId, int orderId, int taskId,
                                       double rate, int start, int stop, int timeId) const
{
    CTimeSheetWrite entry;
    entry.WorkDate = day;
    entry.EmpID = m_empId;
    entry.ProjID = projId;
    entry.OrderID = orderId;
    entry.TaskID = taskId;
    entry.OrderHourRate = static_cast<float>(rate);
    entry.Start = start;
    entry.Stop = stop;
    entry.Comment = kLogged;
    entry.TimeID = timeId;
    return entry;
}

bool CBookTime::ReadDay(QList<CTimeSheetEntry>& rows)
{
    return m_db.ReadDayRows(m_empId, m_bookDay, rows);
}

CBookTime::BlockState CBookTime::ReadBlock(int wanted, int& limit, CTimeSheetEntry& other)
{
    // A stretch whose answer was lost is settled before the row is read.
    if (const BlockState settled = SettleTriedStop(); settled != BlockState::Holds)
        return settled;
    QList<CTimeSheetEntry> rows;
    if (!ReadDay(rows))
        return BlockState::Unread;
    std::optional<CTimeSheetEntry> own;
    bool covered = false;
    limit = wanted;
    for (const CTimeSheetEntry& entry : rows) {
        if (entry.TimesheetID == m_row->TimesheetID) {
            own = entry;
            continue;
        }
        // Read as the time sheet reads it; a row without times is in no way.
        const CRowTimes row = entry.Times();
        if (!row.HasTimes())
            continue;
        if (row.Overlaps(m_startMinutes, m_stopMinutes)) {
            covered = true;
            other = entry;
        } else if (!covered && row.start >= m_stopMinutes && row.start < limit) {
            limit = row.start;
            other = entry;
        }
    }
    if (!own) {
        // Not on its day: deleted, or moved to another.
        bool exists = false;
        CTimeSheetEntry elsewhere;
        if (!m_db.ReadTimeSheetRow(m_row->TimesheetID, elsewhere, exists))
            return BlockState::Unread;
        return exists ? BlockState::Changed : BlockState::Gone;
    }
    if (!m_row->SameRow(*own) && !AdoptTriedStop(*own))
        return BlockState::Changed;
    return covered ? BlockState::Covered : BlockState::Holds;
}

int CBookTime::WriteStop(int stop)
{
    // The row as this run wrote it, with only its stop moved: the day, the
    // number and everything the user sees stay as they are.
    const CTimeSheetEntry& row = *m_row;
    CTimeSheetWrite entry;
    entry.IsUpdate = true;
    entry.AsRead = row;
    entry.WorkDate = CDateTime(m_bookDay);
    entry.EmpID = row.EmpID;
    entry.ProjID = row.ProjID;
    entry.OrderID = row.OrderID;
    entry.TaskID = row.TaskID;
    entry.WorkTypeID = row.WorkTypeID;
    entry.OrderHourRate = static_cast<float>(m_rate);
    entry.Start = m_startMinutes;
    entry.Stop = stop;
    entry.Comment = row.Comment;
    entry.TimeID = row.TimeID;
    int written = kWriteOk;
    {
        // A row changed meanwhile is told once, in the timer's own words.
        CHeldMessages held;
        written = m_db.UpdateTimeData(nullptr, entry);
        if (written != kWriteChangedElsewhere)
            held.Release();
    }
    switch (written) {
    case kWriteOk:
        m_maybeStored = false;
        m_triedStop = -1;
        m_stopMinutes = stop;
        m_blockStop = OnBookingDay(stop);
        if (m_startMinutes == stop) {
            ForgetRow(); // given back whole: the row is gone
        } else if (entry.ChangedSince) {
            // Stored, and changed or deleted at another desk before it was
            // read back: no longer the run's to write.
            ForgetRow();
            if (entry.Stored.TimesheetID < 0)
                EndFor(kBlockDeleted, kBlockDeletedTip);
            else
                EndFor(kBlockChanged, kBlockChangedTip);
        } else {
            m_row = entry.Stored;
            m_lastKey = entry.Stored.TimesheetID;
            m_logged = m_tipStart = m_tipStop = true;
        }
        break;
    case kWriteChangedElsewhere:
        ForgetRow();
        if (entry.Stored.TimesheetID < 0)
            EndFor(kBlockDeleted, kBlockDeletedTip);
        else
            EndFor(kBlockChanged, kBlockChangedTip);
        break;
    case kWriteOverlap:
        EndFor(kStoredOver, kStoredOverTip);
        break;
    case kWriteBelowZero:
    case kWriteAbove1440:
        ShowOutsideRegion(written, m_startMinutes, stop);
        m_logged = m_tipStart = m_tipStop = false;
        break;
    default:
        m_dbFailed = IsDatabaseFailure(written);
        if (m_dbFailed && UserAction::OutcomeUnknown()) {
            m_maybeStored = true;
            m_triedStop = stop;
            m_triedRow = entry.Stored;
            m_triedMark = entry.Mark;
            // The time sheet reads its day again once the database answers.
            m_db.MarkDayOutOfStep();
        }
        break;
    }
    return written;
}

CBookTime::BlockState CBookTime::SettleTriedStop()
{
    if (!m_maybeStored || m_triedStop < 0 || !m_triedRow || m_triedMark == 0)
        return BlockState::Holds;
    int key = -1;
    const LostWrite found = m_db.ReadLostWrite(m_triedMark, key);
    if (found == LostWrite::Unknown)
        return BlockState::Unread;
    if (found != LostWrite::NotStored) {
        // Its own write: the row as it left it is the run's.
        m_row = *m_triedRow;
        m_stopMinutes = m_triedStop;
        m_blockStop = OnBookingDay(m_triedStop);
    }
    m_maybeStored = false;
    m_triedStop = -1;
    m_triedRow.reset();
    m_triedMark = 0;
    return found == LostWrite::StoredGone ? BlockState::Gone : BlockState::Holds;
}

bool CBookTime::AdoptTriedStop(const CTimeSheetEntry& stored)
{
    if (!m_maybeStored || m_triedStop < 0)
        return false;
    // The row as this run wrote it with the stop it tried: its own write.
    CTimeSheetEntry tried = *m_row;
    tried.StopTime = stored.StopTime;
    tried.HoursWorked = stored.HoursWorked;
    tried.InvCost = stored.InvCost;
    if (!tried.SameRow(stored) || stored.Times().stop != m_triedStop)
        return false;
    m_row = stored;
    m_stopMinutes = m_triedStop;
    m_blockStop = OnBookingDay(m_triedStop);
    m_maybeStored = false;
    m_triedStop = -1;
    m_triedRow.reset();
    return true;
}

CBookTime::FirstBlock CBookTime::SettleFirstBlock()
{
    int key = -1;
    CTimeSheetEntry now;
    const LostWrite found = m_db.ReadLostWrite(m_firstMark, key, &now);
    if (found == LostWrite::Unknown)
        return FirstBlock::Unknown;
    CTimeSheetEntry written = *m_firstTried;
    m_firstTried.reset();
    m_firstMark = 0;
    m_maybeStored = false;
    if (found == LostWrite::NotStored) {
        m_sheetWrites.clear();
        return FirstBlock::NotStored;
    }
    // Stored: its span was booked by this run, whatever became of its row.
    const CRowTimes times = written.Times();
    m_startMinutes = times.start;
    m_stopMinutes = times.stop;
    m_blockStart = OnBookingDay(times.start);
    m_blockStop = OnBookingDay(times.stop);
    m_logged = m_tipStart = m_tipStop = true;
    m_advanceCount = 0;
    m_lastKey = key;
    written.TimesheetID = key;
    if (found == LostWrite::StoredPresent && written.SameRow(now)) {
        m_sheetWrites.clear();
        m_row = now;
        m_owner.UpdateWindowText();
        return FirstBlock::Stored;
    }
    // Changed or deleted in this program's own time sheet meanwhile, and
    // left so: the user's doing, which timing follows as it follows any
    // change she makes there.
    const auto bySheet = m_sheetWrites.constFind(key);
    const std::optional<CTimeSheetEntry> sheetRow =
        bySheet != m_sheetWrites.constEnd() ? *bySheet : std::nullopt;
    const bool sheetLeftIt =
        bySheet != m_sheetWrites.constEnd() &&
        (found == LostWrite::StoredGone ? !sheetRow : sheetRow && sheetRow->SameRow(now));
    m_sheetWrites.clear();
    if (sheetLeftIt) {
        m_row = written;
        FollowSheetsRow(found == LostWrite::StoredGone ? nullptr : &now);
        m_owner.UpdateWindowText();
        return m_mustEnd ? FirstBlock::Ended : FirstBlock::Stored;
    }
    if (found == LostWrite::StoredGone)
        EndFor(kBlockDeleted, kBlockDeletedTip);
    else
        EndFor(kBlockChanged, kBlockChangedTip);
    return FirstBlock::Ended;
}

void CBookTime::EndFor(const QString& reason, const QString& tip, bool byClock)
{
    m_mustEnd = true;
    m_endsByClock = byClock;
    const QString at = HourMinute(MinutesNow(CClock::Now()) % kMidnight);
    m_stopReason = reason + QStringLiteral("; auto timing stopped at %1.").arg(at);
    m_stopTip = kTipStopped.arg(at, tip);
}

void CBookTime::EndForRow(BlockState state, const CTimeSheetEntry& other)
{
    switch (state) {
    case BlockState::Changed:
        EndFor(kBlockChanged, kBlockChangedTip);
        break;
    case BlockState::Gone:
        EndFor(kBlockDeleted, kBlockDeletedTip);
        break;
    case BlockState::Covered:
        EndFor(kBlockCovered.arg(Describe(other)), kBlockCoveredTip);
        break;
    case BlockState::Holds:
    case BlockState::Unread:
        return;
    }
    ForgetRow();
}

QString CBookTime::Describe(const CTimeSheetEntry& row)
{
    const CRowTimes times = CRowTimes::Read(row.WorkDate, row.StartTime, row.StopTime);
    const QString span = HourMinute(times.start) + QLatin1Char('-') + HourMinute(times.stop);
    const QString project = m_db.GetProjectName(row.ProjID);
    return project.isEmpty() ? span : span + QLatin1Char(' ') + project;
}

// ---- What the database does not take ----------------------------------------------------------

int CBookTime::Try(const std::function<int()>& step)
{
    CHeldMessages held;
    m_dbFailed = false;
    m_storing = true;
    if (!m_connectionHeld)
        m_connectionHeld = m_db.OpenConnection();
    const int result = step();
    m_storing = false;
    if (result != kBooked && !m_dbFailed)
        held.Release();
    return result;
}

bool CBookTime::IsDatabaseFailure(int written)
{
    switch (written) {
    case kWriteDbError:
    case kWriteNotOpened:
    case kWriteProcedureFailed:
    // The employees could not be read.
    case kWriteNoRateFactor:
        return true;
    default:
        return false;
    }
}

int CBookTime::Store(int stop)
{
    int result = Try([&] {
        int outcome = kBooked;
        if (!m_logged) {
            int start = m_startMinutes;
            int first = m_stopMinutes;
            outcome = CheckAndBook(m_projId, m_taskId, start, first, true);
        }
        if (outcome == kBooked && m_logged && stop > m_stopMinutes && !BookEntry(stop))
            outcome = kFailed;
        return outcome;
    });
    if (result == kFailed && m_dbFailed) {
        NoteUnstored(stop);
        return kBooked;
    }
    if (result == kBooked && m_logged)
        NoteStored();
    else if ((result == kFailed || result == kRefused) && !m_mustEnd)
        m_unstored = false; // the user would not book it: nothing is left to store
    // A block that is no longer the run's to grow leaves its time in hand
    // for the end of timing (Settle).
    return result;
}

void CBookTime::KeepFirstBlock(int start, int stop)
{
    m_startMinutes = start;
    m_stopMinutes = stop;
    m_blockStart = OnBookingDay(start);
    m_blockStop = OnBookingDay(stop);
    m_tipStart = m_tipStop = true;
    NoteUnstored(stop);
}

void CBookTime::NoteUnstored(int wantedStop)
{
    m_wantedStop = m_unstored ? qMax(m_wantedStop, wantedStop) : wantedStop;
    m_unstored = true;
}

void CBookTime::NoteStored()
{
    m_unstored = m_unstoredTold = false;
    m_wantedStop = m_stopMinutes;
}

void CBookTime::TellUnstored()
{
    if (!m_unstored || m_unstoredTold)
        return;
    m_unstoredTold = true;
    ShowMessageBox(
        (m_maybeStored ? kMaybeNotStoredYet : kNotStoredYet).arg(HourMinute(UnstoredSince())),
        kMbOk | kMbIconWarning);
}

// ---- Ticks -------------------------------------------------------------------------------------

void CBookTime::TimerProc(int id)
{
    if (m_projId < 0)
        return;
    m_status = kBooked;
    if (id == kTrayTimerId) {
        OnSecondTick(m_startMinutes, m_stopMinutes);
        return;
    }
    // A question of its own open, or a dialog of the time sheet: the tick
    // waits for the next, which books what passed meanwhile.
    if (id != kBookTimerId || m_questionOpen || m_owner.TimeSheetBusy())
        return;
    // A tick of its own: the database may answer again since the last one.
    UserAction::Next();
    m_lastTick = CClock::Now();
    // The day could not be read at this tick: the time sheet is left as it is.
    bool unread = false;
    if (m_logged || m_unstored) {
        // The day's block ends with it; stopping stores what is still in hand.
        if (m_lastTick.date() != m_bookDay) {
            EndFor(kDayEnded, kDayEndedTip, true);
            StopTiming();
            return;
        }
        const int newStop = StopAhead(m_lastTick);
        // A block never shrinks at a tick.
        const bool grows = m_startMinutes < newStop && newStop > m_stopMinutes;
        if (grows && IsAfterStopTime(newStop)) {
            EndFor(kStopTimeReached.arg(HourMinute(m_stopLimit)),
                   kStopTimeReachedTip.arg(HourMinute(m_stopLimit)), true);
            m_status = kRefused;
            m_owner.OnGo();
        } else if (grows || m_unstored) {
            m_status = Store(m_unstored ? qMax(newStop, m_wantedStop) : newStop);
            // The time in hand reaches as far as the user has worked.
            if (m_unstored)
                m_blockStop = OnBookingDay(qMax(newStop, m_wantedStop));
        } else {
            // Nothing to grow: the block is still looked at, so that timing
            // never goes on over a row that is no longer its own.
            int limit = 0;
            CTimeSheetEntry other;
            BlockState state = BlockState::Holds;
            Try([&] {
                state = m_row ? ReadBlock(m_stopMinutes, limit, other) : BlockState::Holds;
                m_dbFailed = state == BlockState::Unread;
                return m_dbFailed ? kFailed : kBooked;
            });
            EndForRow(state, other);
            // A day that cannot be read now is looked at again at the next tick.
            unread = state == BlockState::Unread;
            m_status = kBooked;
        }
    } else {
        int start = 0;
        int stop = 0;
        m_status = Try([&] { return CheckAndBook(m_projId, m_taskId, start, stop, false); });
        if (m_status == kFailed && m_dbFailed) {
            KeepFirstBlock(start, stop);
            m_status = kBooked;
        }
    }
    TellUnstored();
    if (m_mustEnd) {
        // Stopping shows the time sheet as stored, the other desk's changes too.
        StopTiming();
    } else if (m_status == kBooked && m_unstored) {
        // The time sheet keeps what it shows: it is what the database holds.
        m_owner.UpdateWindowText();
    } else if (m_status == kBooked && m_logged) {
        // Reloaded first: a reload would put the day's first block in the details.
        if (!unread) {
            m_owner.RefreshTimesheet(m_bookDay);
            PassBlock();
        }
        m_owner.UpdateWindowText();
    } else if (m_status == kFailed || m_status == kRefused) {
        StopTiming();
    }
}

int CBookTime::GetFrameIcon(int frame)
{
    return frame >= 1 && frame <= 6 ? kFrameIcons[frame - 1] : kFrameIcons[0];
}

void CBookTime::OnSecondTick(int start, int stop)
{
    QString tip;
    if (!m_tipStart)
        tip =
            QStringLiteral("Auto logging: %1 : %2 Logging not started").arg(m_userName, m_projName);
    else if (!m_tipStop)
        tip = QStringLiteral("Auto logging: %1, %2, %3:%4")
                  .arg(m_userName, m_projName, QString::number(start / 60),
                       QString::number(start % 60));
    else
        tip = QStringLiteral("Auto logging: %1, %2, %3 to %4")
                  .arg(m_userName, m_projName, HourMinute(start), HourMinute(stop));
    m_owner.SetTrayIcon(GetFrameIcon(m_frame), tip);
    m_frame = m_frame >= 6 ? 1 : m_frame + 1;
}

bool CBookTime::IsTimerActive(int id) const
{
    return id == kBookTimerId ? m_bookTimer.isActive()
                              : id == kTrayTimerId && m_trayTimer.isActive();
}

int CBookTime::TimerInterval(int id) const
{
    return id == kBookTimerId ? m_bookTimer.interval() : m_trayTimer.interval();
}
