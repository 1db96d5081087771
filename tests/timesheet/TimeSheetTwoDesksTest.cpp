#include "tests/timesheet/ControllerFixture.h"

#include "app/PickListDlg.h"
#include "data/UndoHistory.h"
#include "platform/ProfileStore.h"
#include "platform/UserAction.h"
#include "tests/support/ScriptedModals.h"
#include "timesheet/SaveTimesDlg.h"
#include "ui/ResourceIds.h"

#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QTextEdit>

// One employee's day open at two desks, each with its own connection: a
// write never puts back what its window read over what the other desk
// stored since, and a new block is stored whatever number it was drawn with.

namespace {

constexpr int kIsMenuActive = 48;

// A second time-sheet window on the same database.
struct CDesk {
    CDBClass db;
    CPlentor control;
    CRecordingControl* fake = nullptr;
    CFakeUi ui;
    std::unique_ptr<CTimeSheetController> ctl;
};

class TimeSheetTwoDesksTest : public TimeSheetControllerTest {
protected:
    void SetUp() override
    {
        TimeSheetControllerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_b.db.Connection()->UseConnectionString(m_connectionString);
        ASSERT_TRUE(m_b.db.OpenConnection());
        m_b.db.StartupInfo().BookingInterval = 15;
        m_b.fake = CRecordingControl::Create();
        m_b.control.AttachDispatch(ComPtr<IDispatch>::Adopt(m_b.fake));
        m_b.ctl = std::make_unique<CTimeSheetController>(m_b.control, m_b.db, m_b.ui);
        m_b.ctl->SetEmployee(kAnn);
        // No line's menu is open: a desk catches up with the database when
        // it is idle, as the window does.
        for (CRecordingControl* line : {m_fake, m_b.fake})
            line->answers.insert(kIsMenuActive, Variant(false));
        for (CTimeSheetController* ctl : {m_ctl.get(), m_b.ctl.get()}) {
            ctl->Start(m_day);
            ctl->OnReady();
        }
        CRecordingMessages::Current().Clear();
    }
    void TearDown() override
    {
        m_b.ctl.reset();
        m_b.db.ReleaseConnection(true, true);
        TimeSheetControllerTest::TearDown();
    }

    CTimeSheetController& A() { return *m_ctl; }
    CTimeSheetController& B() { return *m_b.ctl; }
    CRecordingControl& LineOf(CTimeSheetController& desk)
    {
        return &desk == m_ctl.get() ? *m_fake : *m_b.fake;
    }

    // A block drawn, moved or resized on a desk's line by hand: the line
    // shows it before the controller hears of it.
    void Store(CTimeSheetController& desk, int timeId, int start, int stop, int proj = kBridge)
    {
        UserAction::Next();
        LineOf(desk).calls.append({kSetTimesheetTimes,
                                   {QString::number(timeId), QString::number(start),
                                    QString::number(stop), QString::number(proj), QString()}});
        desk.OnTimeChange(timeId, start, stop, proj);
    }
    void Remove(CTimeSheetController& desk, int timeId)
    {
        UserAction::Next();
        LineOf(desk).calls.append({kDeleteObjByID, {QString::number(timeId)}});
        desk.OnTimeChange(timeId, 0, 0, kBridge);
    }
    void Refresh(CTimeSheetController& desk)
    {
        UserAction::Next();
        desk.RefreshTimesheet();
    }
    QStringList Line(CTimeSheetController& desk) { return LineBlocks(LineOf(desk)); }
    QStringList Stored()
    {
        QStringList out;
        for (const QString& row : Rows())
            out << row.section(QLatin1Char(' '), 0, 1);
        return out;
    }
    // The one message of the last step: the block changed at the other desk.
    void ExpectToldChangedElsewhere(const QString& notDone)
    {
        const QStringList told = Messages();
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told.first().startsWith(notDone)) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("changed or deleted at another desk")))
            << told.first().toStdString();
        CRecordingMessages::Current().Clear();
    }
    void ExpectNothingTold()
    {
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        CRecordingMessages::Current().Clear();
    }

    // Picks a row of a pick list by its name and closes it with OK.
    static CScriptedModals::Step Pick(const QString& name)
    {
        return [name](CDialogBase& dialog) {
            auto* list = dialog.Control<QListWidget>(1028);
            for (int i = 0; list && i < list->count(); ++i)
                if (CPickListDlg::CutAtTab(list->item(i)->text()) == name)
                    list->setCurrentRow(i);
            dialog.OnCommand(IDOK);
            return int(IDOK);
        };
    }
    // A task of Bridge's besides Design and Build, as both desks read it.
    void AddTask(int taskId, const QString& name)
    {
        Exec(QStringLiteral("INSERT INTO tblProjectTask (TaskID, Task, ProjID, State, "
                            "DefaultWorkTypeID) VALUES (?, ?, 1, 2, 1)"),
             {taskId, name});
        // Both desks read the projects' tasks again.
        UserAction::Next();
        A().RefreshProjects();
        B().RefreshProjects();
    }
    // The other desk deletes a task as the project tasks dialog does.
    void DeleteTaskAtB(int taskId)
    {
        CRowImage task;
        QString reason;
        ASSERT_TRUE(m_b.db.ReadRowImage(TaskLike(taskId), task, false, &reason))
            << reason.toStdString();
        int timeSheets = -1;
        int comments = -1;
        ASSERT_EQ(m_b.db.DeleteProjectTask(task, timeSheets, comments, reason),
                  TaskDeleteResult::Ok)
            << reason.toStdString();
    }
    // The one message of the last step: the task went at the other desk.
    void ExpectToldTaskGone(const QString& notDone, const QString& task)
    {
        const QString why =
            QStringLiteral("The task %1 was deleted at another desk. Nothing was written.")
                .arg(task);
        EXPECT_EQ(Messages(),
                  QStringList({notDone.isEmpty() ? why : notDone + QLatin1Char(' ') + why}));
        CRecordingMessages::Current().Clear();
    }

    // A date-time cell as text, whichever way the back end gives it.
    static QString Cell(const QVariant& v)
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.userType() == qMetaTypeId<CDateTime>())
            return v.value<CDateTime>().ToIsoText();
        return v.toString();
    }

    CDesk m_b;
};

} // namespace

TEST_P(TimeSheetTwoDesksTest, AMoveOrResizeWritesNothingOverTheOtherDesksChange)
{
    Store(A(), 1, 600, 660);
    Refresh(B());
    // B stretches the block to noon; A, whose line still ends it at 11:00,
    // pulls its start to 09:00.
    Store(B(), 1, 600, 720);
    ExpectNothingTold();
    Store(A(), 1, 540, 660);
    ExpectToldChangedElsewhere(QStringLiteral("The block was not stored."));
    EXPECT_EQ(Rows(), QStringList({"1 600-720 t2 o1 w1 p1 ''"}));
    EXPECT_EQ(Line(A()), Stored());

    // B moves the block to Apollo with Apollo's task and order; A, behind
    // again, drags an edge: the row stays Apollo's, task and order included.
    Exec(QStringLiteral("UPDATE tblTimeSheet SET ProjID = 2, TaskID = 3, OrderID = 2"));
    Store(A(), 1, 600, 780, kBridge);
    ExpectToldChangedElsewhere(QStringLiteral("The block was not stored."));
    EXPECT_EQ(Rows(), QStringList({"1 600-720 t3 o2 w1 p2 ''"}));
    // Once it shows the row as stored, A's own change is stored.
    Store(A(), 1, 600, 780, kApollo);
    ExpectNothingTold();
    EXPECT_EQ(Rows(), QStringList({"1 600-780 t3 o2 w1 p2 ''"}));
}

TEST_P(TimeSheetTwoDesksTest, SaveTimesShowsAndKeepsWhatTheOtherDeskStored)
{
    Book(1, 600, 660, kBridge, 1, 1, QStringLiteral("mine"));
    Refresh(A());
    Exec(QStringLiteral("UPDATE tblTimeSheet SET Comment = 'by other'"));
    // A changes only the work type: the comment the other desk stored stays.
    CScriptedModals modals;
    QString shown;
    modals.Then([&shown, &modals](CDialogBase& dialog) {
        shown = dialog.Control<QTextEdit>(1116)->toPlainText();
        modals.Then(Pick(QStringLiteral("Meeting")));
        dialog.OnCommand(1027);
        dialog.OnCommand(IDOK);
        return int(IDOK);
    });
    UserAction::Next();
    A().OnWantsEdit(kBridge, 1);
    EXPECT_EQ(shown, QStringLiteral("by other"));
    EXPECT_EQ(Rows(), QStringList({"1 600-660 t1 o1 w3 p1 'by other'"}));
    ExpectNothingTold();
}

TEST_P(TimeSheetTwoDesksTest, UndoPutsBackTheRowAsStoredNotAsItWasSeen)
{
    Store(A(), 1, 600, 660);
    Refresh(B());
    Store(A(), 1, 600, 720);
    // B, whose line still shows 10:00-11:00, changes only the comment in
    // Save Times, then takes it back: A's extension stays.
    CScriptedModals modals;
    modals.Then([](CDialogBase& dialog) {
        dialog.Control<QTextEdit>(1116)->setPlainText(QStringLiteral("note"));
        dialog.OnCommand(IDOK);
        return int(IDOK);
    });
    UserAction::Next();
    B().OnWantsEdit(kBridge, 1);
    EXPECT_EQ(Rows(), QStringList({"1 600-720 t2 o1 w1 p1 'note'"}));
    UserAction::Next();
    B().OnUndo();
    EXPECT_EQ(Rows(), QStringList({"1 600-720 t2 o1 w1 p1 ''"}));
    EXPECT_EQ(Line(B()), Stored());
    ExpectNothingTold();
}

TEST_P(TimeSheetTwoDesksTest, ADeleteRemovesNoRowChangedSinceItWasShown)
{
    Store(A(), 1, 600, 660);
    Refresh(B());
    Store(A(), 1, 600, 780);
    Remove(B(), 1);
    ExpectToldChangedElsewhere(QStringLiteral("The block was not deleted."));
    EXPECT_EQ(Stored(), QStringList({"1 600-780"}));
    EXPECT_EQ(Line(B()), Stored());
    EXPECT_EQ(m_b.db.UndoHistory().UndoCount(), 0);

    // The same after a change of the comment alone; once B shows the row as
    // stored, its delete is done.
    Exec(QStringLiteral("UPDATE tblTimeSheet SET Comment = 'kept'"));
    Remove(B(), 1);
    ExpectToldChangedElsewhere(QStringLiteral("The block was not deleted."));
    EXPECT_EQ(Rows(), QStringList({"1 600-780 t2 o1 w1 p1 'kept'"}));
    Remove(B(), 1);
    ExpectNothingTold();
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_P(TimeSheetTwoDesksTest, ANewBlockIsStoredUnderAFreeNumberAndRefusedOnlyForAnOverlap)
{
    Store(B(), 1, 315, 360);
    Refresh(A());
    Store(A(), 2, 1080, 1110);
    Remove(B(), 1);
    // B draws in free time with the number A's row has: stored under a free
    // one, without a word, the block with it.
    Store(B(), 2, 795, 840);
    ExpectNothingTold();
    EXPECT_EQ(Stored(), QStringList({"2 1080-1110", "3 795-840"}));
    EXPECT_EQ(Line(B()), QStringList({"3 795-840"}));
    // A block drawn over a row the desk has not seen is refused for the
    // overlap, not for its number, and the line shows the day as stored.
    Store(A(), 4, 480, 540);
    Store(B(), 4, 1065, 1095);
    EXPECT_EQ(Stored(), QStringList({"2 1080-1110", "3 795-840", "4 480-540"}));
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages().first().contains(QStringLiteral("overlap")))
        << Messages().first().toStdString();
    EXPECT_EQ(Line(B()), Stored());
    // Nothing speaks of the refused block any more: the info area shows no
    // block in hand, and the status line not its times.
    const CEntryContext& shown = m_b.ui.shown;
    EXPECT_EQ(QStringList({shown.startText, shown.stopText, shown.lengthText, shown.projName}),
              QStringList({"00:00", "00:00", "", ""}));
    EXPECT_FALSE(m_b.ui.statuses.last().contains(QStringLiteral("17:45")))
        << m_b.ui.statuses.join('|').toStdString();
}

TEST_P(TimeSheetTwoDesksTest, ABlockDrawnOrMadeAgainNamesOnlyATaskThatIsStillThere)
{
    // Spare, the last active task, is Bridge's default: A books a block on
    // it and removes it again, and keeps Spare as the default it read.
    AddTask(4, QStringLiteral("Spare"));
    Store(A(), 1, 480, 540);
    EXPECT_EQ(Rows(), QStringList({"1 480-540 t4 o1 w1 p1 ''"}));
    Remove(A(), 1);
    ASSERT_TRUE(Rows().isEmpty());
    DeleteTaskAtB(4);
    // A block drawn is not booked on the task B deleted; the line shows the
    // day as stored, and the next block takes the default as it is now.
    Store(A(), 2, 600, 660);
    ExpectToldTaskGone(QStringLiteral("The block was not stored."), QStringLiteral("Spare"));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Line(A()), Stored());
    Store(A(), 3, 600, 660);
    ExpectNothingTold();
    EXPECT_EQ(Rows(), QStringList({"3 600-660 t2 o1 w1 p1 ''"}));
    // Undoing the removal would book Spare again: refused, and the step stays.
    UserAction::Next();
    A().OnUndo();
    ASSERT_TRUE(Rows().isEmpty());
    UserAction::Next();
    A().OnUndo();
    // (The task's name went with it when the lists were read again.)
    ExpectToldTaskGone(QStringLiteral("Undo was not done."), QStringLiteral("of this booking"));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Line(A()), Stored());
    EXPECT_EQ(m_db.UndoHistory().UndoCount(), 2);
}

TEST_P(TimeSheetTwoDesksTest, SaveTimesOffersTheTasksAsStoredWhenTheChosenOneWasDeleted)
{
    CProfileStore().setValue(QStringLiteral("Admin/AutoShowSave"), 1);
    A().ReloadOptions();
    AddTask(4, QStringLiteral("Extra"));
    AddTask(5, QStringLiteral("Spare"));
    AddTask(6, QStringLiteral("Late"));
    CScriptedModals modals;
    // Save Times as it opens (task and comment shown), answered with a task
    // picked, a comment typed and a task deleted at B, then OK. The answers
    // to the dialog's next openings wait behind the pick list's.
    QStringList shown;
    QList<CScriptedModals::Step> later;
    const auto answer = [&](const QString& task, const QString& comment, int deleted) {
        return [&, task, comment, deleted](CDialogBase& dialog) {
            shown << dialog.Control<QLabel>(1026)->text() + QLatin1Char(' ') +
                         dialog.Control<QTextEdit>(1116)->toPlainText();
            if (!task.isEmpty()) {
                modals.Then(Pick(task));
                dialog.OnCommand(1024);
            }
            if (!later.isEmpty())
                modals.Then(later.takeFirst());
            if (!comment.isEmpty())
                dialog.Control<QTextEdit>(1116)->setPlainText(comment);
            if (deleted > 0)
                DeleteTaskAtB(deleted);
            dialog.OnCommand(IDOK);
            return int(IDOK);
        };
    };
    // A new block: Extra is deleted while the dialog is open; the dialog
    // comes back with the project's default task as stored now (Late, the
    // last active one) and the comment typed.
    modals.Then(answer(QStringLiteral("Extra"), QStringLiteral("kept"), 4));
    later << answer(QString(), QString(), 0);
    Store(A(), 1, 600, 660);
    ExpectToldTaskGone(QStringLiteral("The block was not stored."), QStringLiteral("Extra"));
    EXPECT_EQ(shown, QStringList({"Late ", "Late kept"}));
    EXPECT_EQ(Rows(), QStringList({"1 600-660 t6 o1 w1 p1 'kept'"}));
    EXPECT_EQ(Line(A()), Stored());
    // The same for the row's own Save Times: nothing is written until a
    // task that is there is chosen.
    shown.clear();
    modals.Then(answer(QStringLiteral("Spare"), QStringLiteral("changed"), 5));
    later << answer(QStringLiteral("Build"), QString(), 0);
    UserAction::Next();
    A().OnWantsEdit(kBridge, 1);
    ExpectToldTaskGone(QString(), QStringLiteral("Spare"));
    EXPECT_EQ(shown, QStringList({"Late kept", "Late changed"}));
    EXPECT_EQ(Rows(), QStringList({"1 600-660 t2 o1 w1 p1 'changed'"}));
}

TEST_P(TimeSheetTwoDesksTest, UndoAfterDeleteAllBringsRowsBackAsTheyWereStored)
{
    // A lump sum without times and a row whose WorkDate carries a time of
    // day, as another program stores them.
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                        "StartTime, StopTime, TimeID, HoursWorked, InvCost, Comment, WorkTypeID, "
                        "InvID) VALUES (1, 1, 1, 1, ?, NULL, NULL, 1, 2.5, 312.5, 'lump sum', 2, "
                        "7)"),
         {QVariant::fromValue(CDateTime(m_day))});
    const CDateTime morning = CDateTime(m_day).AddSecs(9 * 3600 + 30 * 60);
    Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                        "StartTime, StopTime, TimeID, HoursWorked, InvCost, Comment, WorkTypeID) "
                        "VALUES (1, 2, 2, 3, ?, ?, ?, 2, 1, 100, 'timed', 2)"),
         {QVariant::fromValue(morning), QVariant::fromValue(CDateTime(m_day).AddSecs(13 * 3600)),
          QVariant::fromValue(CDateTime(m_day).AddSecs(14 * 3600))});
    // Dates as the program reads them; numbers and texts as stored.
    const auto snapshot = [&] {
        const CQueryResult rows = Query(QStringLiteral(
            "SELECT WorkDate, StartTime, StopTime, HoursWorked, InvCost, Comment, InvID, ProjID, "
            "TaskID, OrderID FROM tblTimeSheet ORDER BY Comment"));
        QStringList out;
        for (int r = 0; r < rows.rows; ++r) {
            QStringList cells;
            for (int c = 0; c < 3; ++c)
                cells << (rows.IsNull(r, c) ? QStringLiteral("NULL") : rows.Date(r, c).ToIsoText());
            cells << QString::number(rows.Double(r, 3)) << QString::number(rows.Double(r, 4));
            for (int c = 5; c < rows.ColumnCount(); ++c)
                cells << Cell(rows.Value(r, c));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList before = snapshot();
    Refresh(A());
    Remove(A(), 1);
    Remove(A(), 2);
    ExpectNothingTold();
    ASSERT_TRUE(Rows().isEmpty());
    UserAction::Next();
    A().OnUndo();
    UserAction::Next();
    A().OnUndo();
    ExpectNothingTold();
    EXPECT_EQ(snapshot(), before);
}

TEST_P(TimeSheetTwoDesksTest, AfterARefusalTheStatusLineAndTheInfoAreaShowTheRowAsStored)
{
    // The status line and the info area of a desk: what they say of the block.
    const auto shown = [this](CTimeSheetController& desk) {
        const CEntryContext& e = desk.Entry();
        const CFakeUi& ui = &desk == m_ctl.get() ? m_ui : m_b.ui;
        return QStringLiteral("%1|%2-%3 %4")
            .arg(ui.statuses.value(ui.statuses.size() - 1), e.startText.trimmed(),
                 e.stopText.trimmed(), e.projName)
            .toStdString();
    };
    Store(A(), 1, 600, 615, kApollo);
    Refresh(B());
    // B opens Save Times on the block; meanwhile A stretches it to 10:30.
    CScriptedModals modals;
    modals.Then([this](CDialogBase& dialog) {
        Store(A(), 1, 600, 630, kApollo);
        dialog.Control<QTextEdit>(1116)->setPlainText(QStringLiteral("mine"));
        dialog.OnCommand(IDOK);
        return int(IDOK);
    });
    ExpectNothingTold();
    UserAction::Next();
    B().OnWantsEdit(kApollo, 1);
    ASSERT_EQ(modals.seen.size(), 1);
    ExpectToldChangedElsewhere(QString());
    EXPECT_EQ(Stored(), QStringList({"1 600-630"}));
    EXPECT_EQ(Line(B()), Stored());
    EXPECT_EQ(shown(B()), "Active 10:00 to 10:30 Apollo|10:00-10:30 Apollo");

    // A refused delete: B's block 16:00-17:00, A's row since 16:00-17:30.
    Store(A(), 2, 960, 1020);
    Refresh(B());
    Store(A(), 2, 960, 1050);
    Remove(B(), 2);
    ExpectToldChangedElsewhere(QStringLiteral("The block was not deleted."));
    EXPECT_EQ(Stored(), QStringList({"1 600-630", "2 960-1050"}));
    EXPECT_EQ(Line(B()), Stored());
    EXPECT_EQ(shown(B()), "Active 16:00 to 17:30 Bridge|16:00-17:30 Bridge");

    // A move by key of B's block 20:00-20:30, which A has made 20:00-21:00.
    Store(A(), 3, 1200, 1230);
    Refresh(B());
    Store(A(), 3, 1200, 1260);
    constexpr int kIsHighlightObj = 47;
    constexpr int kIsMenuActive = 48;
    m_b.fake->answers.insert(kIsHighlightObj, Variant(true));
    m_b.fake->answers.insert(kIsMenuActive, Variant(false));
    UserAction::Next();
    B().OnHighlightTime(3, 1200, 1230, kBridge);
    B().RunKeyCommand(12877); // its end down
    ExpectToldChangedElsewhere(QStringLiteral("The block was not moved."));
    EXPECT_EQ(Stored(), QStringList({"1 600-630", "2 960-1050", "3 1200-1260"}));
    EXPECT_EQ(Line(B()), Stored());
    EXPECT_EQ(shown(B()), "Active 20:00 to 21:00 Bridge|20:00-21:00 Bridge");

    // A paste onto time A has booked meanwhile: refused for the overlap, and
    // nothing speaks of the pasted block any more.
    UserAction::Next();
    B().OnCopyRec(3, 1200, 1260, kBridge);
    Store(A(), 4, 1320, 1380);
    CScriptedModals pasting;
    pasting.Then([](CDialogBase& dialog) {
        dialog.OnCommand(IDOK);
        return int(IDOK);
    });
    UserAction::Next();
    LineOf(B()).calls.append({kSetTimesheetTimes, {"5", "1320", "1350", "1", QString()}});
    B().OnCopyData(5, 1320, 1350, kBridge);
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages().first().contains(QStringLiteral("overlap")))
        << Messages().first().toStdString();
    CRecordingMessages::Current().Clear();
    EXPECT_EQ(Stored(), QStringList({"1 600-630", "2 960-1050", "3 1200-1260", "4 1320-1380"}));
    EXPECT_EQ(Line(B()), Stored());
    EXPECT_EQ(shown(B()), "|00:00-00:00 ");
}

KELVANE_INSTANTIATE_BACKENDS(TimeSheetTwoDesksTest);
