// The auto timer's end: what the program's own time sheet writes to the
// running block, and a run's end, where the block reaches what passed and
// the time it cannot hold is booked apart or told.

#include "autotimer/BookTime.h"

#include "data/DBClass.h"
#include "data/RowTimes.h"
#include "platform/ActionOutcome.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "ui/StringTable.h"

#include <QList>
#include <QPair>

#include <algorithm>

namespace {

// The user's own undo in the time sheet, say: no other desk acted; and the
// same in words that fit a line of the tray's tip (BookTime.cpp).
const QString kBlockDeletedHere = QStringLiteral("The running block was deleted in the time sheet");
const QString kBlockDeletedHereTip = QStringLiteral("the block was deleted in the time sheet");
// What became of time worked that the block could not hold, once timing
// ends; the tip's line of it fits with the program's own (128 characters).
const QString kBookedApart = QStringLiteral("%1 is booked as a block of its own.");
const QString kNotBookedNow =
    QStringLiteral("%1 was not booked: the database cannot store it just now. Book it in the "
                   "time sheet when the database answers again.");
const QString kMaybeNotBooked =
    QStringLiteral("%1 may not have been booked: the connection to the database was lost while "
                   "it was being stored. See the time sheet when the database answers again.");
const QString kNotBookedTaken =
    QStringLiteral("%1 was not booked: another booking was stored there meanwhile.");
const QString kNotBookedClockBack =
    QStringLiteral("%1 was not booked: the clock went back, and a time-sheet row cannot end in "
                   "the hour it shows a second time.");
const QString kTipNotBooked = QStringLiteral("Auto timing stopped at %1; %2 %3.");
const QString kTipSeeWindow =
    QStringLiteral("Auto timing stopped at %1; see the Auto Timer window.");
constexpr int kTipLength = 128;

QString HourMinute(int minutes)
{
    return QString::asprintf("%02i:%02i", minutes / 60, minutes % 60);
}

} // namespace

// ---- The time sheet's own writes ------------------------------------------------------------

void CBookTime::TakeTimeSheetsWrite(int timesheetId, const CTimeSheetEntry* stored)
{
    // Only the running block's row; the run's own writes do not come here.
    if (!m_running || m_storing || m_mustEnd || timesheetId < 0)
        return;
    if (!m_row && m_firstTried) {
        // The first block's key is known once its mark is read: until then
        // the sheet's writes are kept, so that the user's own change of it
        // is not taken for another desk's.
        m_sheetWrites.insert(timesheetId,
                             stored ? std::optional<CTimeSheetEntry>(*stored) : std::nullopt);
        return;
    }
    if (!m_row || timesheetId != m_row->TimesheetID)
        return;
    FollowSheetsRow(stored);
}

void CBookTime::FollowSheetsRow(const CTimeSheetEntry* stored)
{
    const CRowTimes times = stored ? stored->Times() : CRowTimes();
    if (!stored || !times.HasTimes() || times.day != m_bookDay || stored->EmpID != m_row->EmpID) {
        // Deleted there (an undo of the first block): nothing is left to
        // time. Timing ends once the time sheet's own step has finished.
        ForgetRow();
        m_deletedHere = true;
        EndFor(kBlockDeletedHere, kBlockDeletedHereTip);
        QMetaObject::invokeMethod(
            &m_bookTimer,
            [this] {
                if (m_running && m_mustEnd)
                    StopTiming();
            },
            Qt::QueuedConnection);
        return;
    }
    // The row as the time sheet stored it is the block from now on: its
    // times, project, task, order and comment, whatever the run last wrote.
    m_row = *stored;
    m_lastKey = stored->TimesheetID;
    m_startMinutes = times.start;
    m_stopMinutes = times.stop;
    m_blockStart = OnBookingDay(m_startMinutes);
    m_blockStop = OnBookingDay(m_unstored ? qMax(m_stopMinutes, m_wantedStop) : m_stopMinutes);
    if (stored->ProjID != m_projId) {
        m_projId = stored->ProjID;
        if (const QString name = m_db.GetProjectName(m_projId); !name.isEmpty())
            m_projName = name;
    }
    m_taskId = stored->TaskID;
    if (stored->OrderID != m_orderId) {
        // Its stretches are costed at the rate of the order it now books on.
        QString code;
        double rate = 0;
        if (m_db.GetOrderCodeAndRate(m_projId, stored->OrderID, rate, code))
            m_rate = rate;
        m_orderId = stored->OrderID;
    }
    // A stop whose answer was lost is no longer what the row is compared with.
    m_maybeStored = false;
    m_triedStop = -1;
    m_triedRow.reset();
    m_triedMark = 0;
    m_owner.UpdateWindowText();
}

// ---- Stopping --------------------------------------------------------------------------------

int CBookTime::ReachAt(const QDateTime& now) const
{
    const int limit = m_stopLimit == 0 || m_afterStopAgreed ? kMidnight : m_stopLimit;
    int reach = qMin(StopAhead(now), qMin(limit, kMidnight));
    if (m_roundStop && reach > 0 && LessThanHalfUsed(reach, now))
        reach -= m_interval;
    return reach;
}

bool CBookTime::GiveBack()
{
    const int stop = m_stopMinutes - m_interval;
    const bool whole = stop == m_startMinutes;
    const CActionFailureText failure(
        QStringLiteral("The last interval of the running block (%1-%2) was not given back.")
            .arg(HourMinute(stop), HourMinute(m_stopMinutes)));
    return WriteStop(stop) == kWriteOk && whole;
}

void CBookTime::Settle(const QDateTime& now)
{
    m_bookedApart.clear();
    m_notBooked.clear();
    m_notBookedSpans.clear();
    m_mayBeBooked = false;
    if (!m_logged && !m_unstored)
        return;
    const int reach = ReachAt(now);
    // A stretch whose answer was lost is settled first: what the block
    // gives back or reaches is judged from the row as the run left it.
    if (m_logged && m_row && m_triedRow && !(m_mustEnd && !m_endsByClock)) {
        BlockState state = BlockState::Holds;
        Try([&] {
            state = SettleTriedStop();
            m_dbFailed = state == BlockState::Unread;
            return m_dbFailed ? kFailed : kBooked;
        });
        EndForRow(state, CTimeSheetEntry());
    }
    // A tick found the row no longer the run's to write: it stays as it is.
    const bool rowEnded = m_mustEnd && !m_endsByClock;
    // Only a block this run wrote gives back its last interval, and only
    // while its row holds what this run wrote; one that lags reaches what
    // passed, as a tick would grow it (the first block too, when the
    // database took none of it).
    m_givenBackWhole = false;
    if (m_logged && m_row && m_roundStop && GivesBackLastInterval(now)) {
        m_givenBackWhole = GiveBack();
    } else if (!rowEnded && ((!m_logged && reach > m_startMinutes) ||
                             (m_logged && m_row && reach > m_stopMinutes))) {
        Store(reach);
    }
    // The user would not book it (a clash declined), or took the block
    // away herself: nothing is owed.
    if ((m_logged || m_unstored) && !m_deletedHere) {
        int from = UnstoredSince();
        if (m_firstTried && !m_logged) {
            // The first block may be stored: its span is not booked again
            // while that cannot be told.
            const CRowTimes tried = m_firstTried->Times();
            NotBooked(tried.start, qMin(tried.stop, reach), now, kMaybeNotBooked);
            from = qMax(from, tried.stop);
        }
        BookApart(from, reach, now);
    }
    // On the night the clock goes back, a stop in the hour it shows again
    // lies before the block's stop on the clock's face: that time cannot be
    // booked.
    const QDateTime minute = OnTheMinute(now);
    if (reach == StopAhead(now) && reach < kMidnight &&
        OnBookingDay(reach).secsTo(minute) > m_interval * 30) {
        const QString span =
            HourMinute(reach) + QLatin1Char('-') + HourMinute(MinutesNow(now) % kMidnight);
        m_notBookedSpans << span;
        m_notBooked << kNotBookedClockBack.arg(span);
    }
}

void CBookTime::BookApart(int from, int reach, const QDateTime& now)
{
    if (reach <= from)
        return;
    QList<CTimeSheetEntry> rows;
    bool read = false;
    Try([&] {
        read = ReadDay(rows);
        m_dbFailed = !read;
        return read ? kBooked : kFailed;
    });
    if (!read) {
        NotBooked(from, reach, now, m_maybeStored ? kMaybeNotBooked : kNotBookedNow);
        return;
    }
    // The stretches of [from, reach) that no booking covers, in order.
    QList<QPair<int, int>> taken;
    for (const CTimeSheetEntry& row : rows) {
        const CRowTimes times = row.Times();
        if (times.Overlaps(from, reach))
            taken << qMakePair(qMax(times.start, from), qMin(times.stop, reach));
    }
    std::sort(taken.begin(), taken.end());
    QList<QPair<int, int>> free;
    int at = from;
    for (const auto& [start, stop] : std::as_const(taken)) {
        if (start > at)
            free << qMakePair(at, start);
        at = qMax(at, stop);
    }
    if (at < reach)
        free << qMakePair(at, reach);

    const CDateTime day(m_bookDay);
    for (const auto& [start, stop] : std::as_const(free)) {
        CTimeSheetWrite entry;
        int written = kWriteDbError;
        {
            // Told in the timer's own words below.
            CHeldMessages held;
            m_storing = true;
            if (!m_connectionHeld)
                m_connectionHeld = m_db.OpenConnection();
            QString code;
            int orderId = m_orderId;
            double rate = m_rate;
            if (orderId <= 0 && m_db.GetProjectOrder(m_projId, code, orderId, rate)) {
                m_orderId = orderId;
                m_rate = rate;
            }
            int timeId = 1;
            if (m_empId >= 0 && m_orderId > 0 && m_db.GetTimeIdOfDay(timeId, m_empId, day)) {
                entry =
                    LoggedBlock(day, m_projId, m_orderId, m_taskId, m_rate, start, stop, timeId);
                written = m_db.UpdateTimeData(nullptr, entry);
            }
            m_storing = false;
        }
        if (written == kWriteOk) {
            m_lastKey = entry.Stored.TimesheetID;
            m_bookedApart << HourMinute(start) + QLatin1Char('-') + HourMinute(stop);
        } else if (IsDatabaseFailure(written) && UserAction::OutcomeUnknown()) {
            m_db.MarkDayOutOfStep();
            NotBooked(start, stop, now, kMaybeNotBooked);
        } else if (IsDatabaseFailure(written)) {
            NotBooked(start, stop, now, kNotBookedNow);
        } else {
            NotBooked(start, stop, now, kNotBookedTaken);
        }
    }
}

void CBookTime::NotBooked(int from, int to, const QDateTime& now, const QString& why)
{
    // Only time that passed: what a block would have booked ahead of now
    // was not worked yet.
    const int end = qMin(to, qMin(MinutesNow(now), kMidnight));
    if (end <= from)
        return;
    const QString span = HourMinute(from) + QLatin1Char('-') + HourMinute(end);
    m_notBookedSpans << span;
    m_notBooked << why.arg(span);
    if (why == kMaybeNotBooked)
        m_mayBeBooked = true;
}

void CBookTime::TellEnd(const QDateTime& now)
{
    QStringList said;
    if (!m_stopReason.isEmpty())
        said << m_stopReason;
    for (const QString& span : std::as_const(m_bookedApart))
        said << kBookedApart.arg(span);
    said << m_notBooked;
    m_stopReason = said.join(QLatin1Char(' '));
    const QString at = HourMinute(MinutesNow(now) % kMidnight);
    if (!m_notBookedSpans.isEmpty())
        m_stopTip =
            kTipNotBooked.arg(at, m_notBookedSpans.join(QStringLiteral(", ")),
                              m_mayBeBooked                 ? QStringLiteral("may not be booked")
                              : m_notBookedSpans.size() > 1 ? QStringLiteral("were not booked")
                                                            : QStringLiteral("was not booked"));
    // The window's status line has it all.
    if (LoadStringRes(IDS_TRAY_TIP).size() + 1 + m_stopTip.size() > kTipLength)
        m_stopTip = kTipSeeWindow.arg(at);
}

bool CBookTime::StopTiming()
{
    m_bookTimer.stop();
    m_trayTimer.stop();
    // A run ends once: the time worked is booked or told, then the
    // windows show what is stored.
    const bool settling = m_projId >= 0 && !m_storing;
    if (settling) {
        const QDateTime now = CClock::Now();
        Settle(now);
        TellEnd(now);
    }
    m_unstored = m_unstoredTold = false;
    if (m_projId >= 0) {
        // A block given back whole is no previous block to show again.
        m_prevProjId = settling && m_givenBackWhole ? -1 : m_projId;
        m_prevProjName = m_projName;
        m_prevStart = m_startMinutes;
        m_prevStop = m_stopMinutes;
    }
    m_projId = -1;
    const int key = m_row ? m_row->TimesheetID : m_lastKey;
    m_running = false;
    m_logged = false;
    m_row.reset();
    m_mustEnd = m_endsByClock = false;
    m_afterStopAgreed = false;
    m_nextFreeAnswer = false;
    m_advanceCount = 0;

    if (m_connectionHeld) {
        m_connectionHeld = false;
        m_db.ReleaseConnection(false, false);
    }
    const QString tip = LoadStringRes(IDS_TRAY_TIP);
    m_owner.SetTrayIcon(kTrayIcon, m_stopTip.isEmpty() ? tip : tip + QLatin1Char('\n') + m_stopTip);
    m_owner.OnTimingStopped();
    m_owner.EnableTimesheetEditing(true);
    m_owner.SetTimesheetReadOnly(0);
    // What was not booked is told once more, in a box of its own, before
    // anything else the end of timing may have to say.
    if (settling && !m_notBooked.isEmpty())
        ShowMessageBox(m_notBooked.join(QStringLiteral("\n\n")), kMbOk | kMbIconWarning);
    if (settling && key >= 0) {
        // The time sheet shows the day as stored, and the block as its row
        // holds it (or nothing of it, when it is gone).
        m_owner.RefreshTimesheet(m_bookDay);
        m_owner.ShowStoredBlock(m_bookDay, key);
    }
    return true;
}
