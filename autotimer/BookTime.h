#pragma once

#include "data/DBClassTypes.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class CDBClass;

// What the booking engine needs of its window and of the program around it.
class IBookTimeOwner {
public:
    virtual ~IBookTimeOwner() = default;
    // The window's caption and status line follow the engine.
    virtual void UpdateWindowText() = 0;
    // The window's Go/Stop button; the engine stops through it at the daily stop time.
    virtual void OnGo() = 0;
    // Timing has ended: the window shows that it is idle again.
    virtual void OnTimingStopped() = 0;
    // The open time-sheet window, when there is one: a block booked on a day.
    virtual void PassRecordToTimesheet(const QDate& day, int projId, const QString& user, int empId,
                                       int start, int stop, const QString& text) = 0;
    virtual void SetTimesheetReadOnly(int state) = 0;
    virtual void EnableTimesheetEditing(bool enable) = 0;
    virtual void RefreshTimesheet(const QDate& day) = 0;
    // The open time sheet shows the row of a key as stored now (none when it
    // is gone) in its details: the block the run booked, once timing ends.
    virtual void ShowStoredBlock(const QDate& day, int timesheetId) = 0;
    // A dialog of the open time sheet is under way (Save Times on a block):
    // what it writes was read before, so the block is not written meanwhile.
    virtual bool TimeSheetBusy() const = 0;
    // The tray icon: an animation frame (178..183) or the program's icon (102) with a tip.
    virtual void SetTrayIcon(int iconId, const QString& tip) = 0;
};

// Books the user's time while the auto timer runs: a first block at the
// current time rounded to the booking interval, stretched at every booking
// tick to the next interval boundary, cut back at stop when little of its
// last interval was used. Every row is an ordinary time-sheet row with the
// comment "Logged". Times are minutes of the booking day (0..1440).
//
// The sheet is shared: the block's row is known by its key and written only
// while it holds what this run last wrote, and then only its stop (with the
// hours and cost that follow). A row changed, deleted or covered elsewhere,
// or a booking the block cannot grow into, ends timing with its reason. What
// the program's own time sheet writes to the block is the run's own.
//
// Every minute timed is booked or told: when timing ends, the block reaches
// what passed, and time worked that it cannot hold (the database took none
// of it, or the block is no longer the run's to write) is booked where no
// booking lies, as blocks of their own, or told as not booked.
class CBookTime {
public:
    // Results of StartTiming and CheckAndBook.
    enum Result : int {
        kFailed = 0, // also when the user would not move on from a clash: timing ends
        kBooked = 1,
        kTooManyAdvances = 2,
        kRefused = 3, // the user would not book past the daily stop time
    };
    enum TimerId : int { kBookTimerId = 12787, kTrayTimerId = 12788 };
    static constexpr int kMidnight = 1440;
    static constexpr int kTrayIcon = 102;

    CBookTime(CDBClass& db, IBookTimeOwner& owner);
    ~CBookTime();
    CBookTime(const CBookTime&) = delete;
    CBookTime& operator=(const CBookTime&) = delete;

    // kFailed without doing anything when timing already runs.
    int StartTiming(int projId, int taskId, int& start, int& stop);
    bool StopTiming();
    // Books the first block at the current time (or at the times given).
    int CheckAndBook(int projId, int taskId, int& start, int& stop, bool timesGiven);
    // Stretches the logged block to stop, short of any other row of the day;
    // false when it was not (timing then ends when StopReason says why).
    bool BookEntry(int stop);
    // The booking tick (kBookTimerId) and the tray tick (kTrayTimerId).
    void TimerProc(int id);
    void OnSecondTick(int start, int stop);
    static int GetFrameIcon(int frame);
    // Whether a block ending at stop ends after the daily stop time.
    bool IsAfterStopTime(int stop) const;
    // Asks whether to book past the daily stop time; a yes holds for the run.
    bool AskToBookAfterStop();

    bool IsRunning() const { return m_running; }
    bool IsLogged() const { return m_logged; }
    // Time worked that the database has not taken yet.
    bool IsUnstored() const { return m_unstored; }
    // The block's number on its day, -1 while none is stored.
    int TimeId() const { return m_row ? m_row->TimeID : -1; }
    // Why timing last ended other than by the user's Stop, and what became
    // of time worked the block could not hold; empty when there is nothing
    // to tell.
    const QString& StopReason() const { return m_stopReason; }
    // The same in words that fit a tray tip's line.
    const QString& StopTip() const { return m_stopTip; }
    // The program's own time sheet wrote the row of a key: as stored now, or
    // deleted (null). The running block's row becomes the run's as stored.
    void TakeTimeSheetsWrite(int timesheetId, const CTimeSheetEntry* stored);
    int ProjectId() const { return m_projId; }
    int PreviousProjectId() const { return m_prevProjId; }
    const QString& UserName() const { return m_userName; }
    const QString& ProjectName() const { return m_projName; }
    int StartMinutes() const { return m_startMinutes; }
    int StopMinutes() const { return m_stopMinutes; }
    const QDateTime& BlockStart() const { return m_blockStart; }
    const QDateTime& BlockStop() const { return m_blockStop; }
    QDate BookingDay() const { return m_bookDay; }
    int Status() const { return m_status; }
    int Frame() const { return m_frame; }
    int Interval() const { return m_interval; }
    bool IsTimerActive(int id) const;
    int TimerInterval(int id) const;
    // The options a run books by (read again at each start).
    void LoadOptions();

private:
    // The employee's rows of the booking day; false when they cannot be read.
    bool ReadDay(QList<CTimeSheetEntry>& rows);
    // A new block of this run's employee, as the timer books it.
    CTimeSheetWrite LoggedBlock(const CDateTime& day, int projId, int orderId, int taskId,
                                double rate, int start, int stop, int timeId) const;
    // Where the block's row stands at a tick.
    enum class BlockState { Holds, Changed, Gone, Covered, Unread };
    // Reads the day: the block's row by its key, and how far the block may
    // grow towards `wanted` (the start of the next row, in `limit`; that
    // row, or the one lying over the block, in `other`).
    BlockState ReadBlock(int wanted, int& limit, CTimeSheetEntry& other);
    // A write whose answer was lost is settled by its mark, by what it
    // made, never by a row that looks like it (another desk's may). The
    // first block: stored (its row, as written, is the run's), stored and
    // changed or deleted at another desk since (timing ends), not stored
    // (it is booked afresh), or still unknown (nothing is sent again).
    enum class FirstBlock { Stored, Ended, NotStored, Unknown };
    FirstBlock SettleFirstBlock();
    // The running block's row as the time sheet left it (null: deleted).
    void FollowSheetsRow(const CTimeSheetEntry* stored);
    // A stretch: when stored, the row as it left it is what the run compares
    // the row with; Gone when stored and deleted since, Unread when unknown.
    BlockState SettleTriedStop();
    // Where the database keeps no marks, the row as this run wrote it with
    // the stop it tried is taken for its own stretch.
    bool AdoptTriedStop(const CTimeSheetEntry& stored);
    // Ends timing at the next chance, saying why (at the tick's time), and
    // in `tip` in fewer words. byClock: the day or the daily stop time ended
    // it, and the block still books what passed up to there.
    void EndFor(const QString& reason, const QString& tip, bool byClock = false);
    // The same for a row that is no longer the run's to write (a state that
    // is none: nothing); the run lets go of it.
    void EndForRow(BlockState state, const CTimeSheetEntry& other);
    // What a stop at `now` books the block up to (see StopAhead), within
    // the day and the daily stop time, less a last interval little used
    // when the options give it back.
    int ReachAt(const QDateTime& now) const;
    // Timing ends: the block reaches what passed (or gives back its last
    // interval), and what it cannot hold is booked apart or told.
    void Settle(const QDateTime& now);
    // The block's last interval given back at a stop; true when it was.
    bool GiveBack();
    // The time worked from `from` to `reach` that the block does not hold:
    // each stretch of it where no booking lies becomes a block of its own.
    void BookApart(int from, int reach, const QDateTime& now);
    // A part of the time worked that was not booked, and why.
    void NotBooked(int from, int to, const QDateTime& now, const QString& why);
    // The window's and the tip's words once timing has ended.
    void TellEnd(const QDateTime& now);
    // "10:30-11:00 Cedar": another booking, as the reasons name it.
    QString Describe(const CTimeSheetEntry& row);
    // The block's row with a new stop, written only while it holds what
    // this run last wrote; a row changed or deleted meanwhile ends timing.
    int WriteStop(int stop);
    bool Ask(const QString& question);
    int MinutesNow(const QDateTime& now) const;
    // The moment of a minute of the booking day (1440 is the midnight that ends it).
    QDateTime OnBookingDay(int minute) const;
    // Where a tick stretches the block to: the last interval boundary at
    // most one interval of time ahead of now.
    int StopAhead(const QDateTime& now) const;
    // Whether the block's last interval is less than half used at a stop.
    bool GivesBackLastInterval(const QDateTime& now) const
    {
        return LessThanHalfUsed(m_stopMinutes, now);
    }
    // Whether the interval that ends at `stop` is less than half used.
    bool LessThanHalfUsed(int stop, const QDateTime& now) const;
    static QDateTime OnTheMinute(const QDateTime& moment);
    void PassBlock();
    // The row is no longer the run's to write; its key is kept to show it.
    void ForgetRow();
    void RestorePrevious();
    // Runs one try at the database with its messages held: a refusal is told
    // in their words, a database that cannot store now by TellUnstored.
    int Try(const std::function<int()>& step);
    // One try at storing the time worked up to stop: the first block when
    // none is stored yet, else the block stretched. kFailed only when timing
    // must end; what the database did not take stays unstored.
    int Store(int stop);
    // The first block the database did not take, kept for the next try.
    void KeepFirstBlock(int start, int stop);
    // Timing goes on with the time up to wantedStop in hand.
    void NoteUnstored(int wantedStop);
    void NoteStored();
    // Once until something is stored again.
    void TellUnstored();
    // Where the unstored time begins.
    int UnstoredSince() const { return m_logged ? m_stopMinutes : m_startMinutes; }
    // Whether a write failed in the database rather than being refused.
    static bool IsDatabaseFailure(int written);

    CDBClass& m_db;
    IBookTimeOwner& m_owner;
    QTimer m_bookTimer;
    QTimer m_trayTimer;

    bool m_running = false;
    bool m_logged = false;
    bool m_tipStart = false;
    bool m_tipStop = false;
    bool m_connectionHeld = false;
    // The block's row as this run last wrote it; none until one is stored.
    std::optional<CTimeSheetEntry> m_row;
    // Timing must end at the end of this tick, for m_stopReason.
    bool m_mustEnd = false;
    // It ends for the day's end or the daily stop time, not for the row.
    bool m_endsByClock = false;
    // The key of the last block this run booked (-1 none), shown at the end.
    int m_lastKey = -1;
    QString m_stopTip;
    // What became of time worked the block could not hold, said at the end:
    // parts booked apart, and parts not booked with why.
    QStringList m_bookedApart;
    QStringList m_notBooked;
    QStringList m_notBookedSpans;
    bool m_mayBeBooked = false;
    // The last Settle gave the whole block back: its row is gone.
    bool m_givenBackWhole = false;
    // The program's own time sheet deleted the block: the user's choice.
    bool m_deletedHere = false;
    // The last write's answer was lost: the first block, or the stop
    // m_triedStop, may be stored.
    bool m_maybeStored = false;
    int m_triedStop = -1;
    // Those writes, by their marks (0: none kept), and the rows as they
    // would leave them.
    std::optional<CTimeSheetEntry> m_firstTried;
    qint64 m_firstMark = 0;
    // The time sheet's own writes while that first block is not known, by
    // the row's key: the row as stored there, none when deleted there.
    QHash<int, std::optional<CTimeSheetEntry>> m_sheetWrites;
    std::optional<CTimeSheetEntry> m_triedRow;
    qint64 m_triedMark = 0;
    QString m_stopReason;
    QDateTime m_blockStart;
    QDateTime m_blockStop;
    QDate m_bookDay;
    QDateTime m_lastTick;
    int m_status = kFailed;

    QString m_userName;
    QString m_projName;
    QString m_prevProjName;
    int m_orderId = -1;
    int m_projId = -1;
    int m_taskId = -1;
    double m_rate = 0;
    int m_empId = -1;
    int m_prevProjId = -1;
    int m_prevStart = 0;
    int m_prevStop = 0;
    int m_startMinutes = 0;
    int m_stopMinutes = 0;

    bool m_nextFreeAnswer = false;
    bool m_questionOpen = false;
    bool m_afterStopAgreed = false;
    int m_advanceCount = 0;
    int m_frame = 1;

    // The last try failed in the database (not refused by it or the user).
    bool m_dbFailed = false;
    bool m_storing = false;
    bool m_unstored = false;
    bool m_unstoredTold = false;
    // How far the span worked reaches, stored or not.
    int m_wantedStop = 0;

    // The options of the run.
    int m_interval = 15;
    bool m_roundStart = false;
    bool m_roundStop = false;
    int m_stopLimit = kMidnight;
    int m_advanceLimit = 3;
    int m_timerMinutes = 5;
};
