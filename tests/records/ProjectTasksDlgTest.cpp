/*
 * Exercises the project-task dialog against a fixture that supplies a database (m_db, m_conn), a
 * project window (m_window) and recorded message boxes. Each test shows the dialog in one of two
 * ways: directly with Run, with no window around it, or from the window's task list with
 * RunFromWindow. In both, a scripted modal handler hands the live dialog to a step lambda and then
 * returns IDCANCEL, so every check runs while the dialog is shown. Steps drive controls by their
 * dialog ids and call the command handlers directly, then read back both the controls and the
 * stored rows. The value-parameterized suite is instantiated by the macro on the last line.
 */
#include "records/ProjectTasksDlg.h"
#include "records/OptionalDateEdit.h"
#include "tests/records/ProjectInfoFixture.h"
#include "tests/support/DesktopLocale.h"
#include "tests/support/StoredBytes.h"
#include "tests/support/Typing.h"
#include "ui/RichTextCtrl.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The two ways of showing the dialog, plus small accessors that fetch controls by their
// CProjectTasksDlg ids. The static helpers need only the dialog; Task also needs the fixture's
// database.
class ProjectTasksDlgTest : public ProjectInfoTest {
protected:
    using Step = std::function<void(CProjectTasksDlg&)>;

    // Runs the dialog for a task of a project without a window around it.
    void Run(const QString& project, int projId, int taskId, const Step& step)
    {
        // The empty text and the null parent give a dialog with no project window to consult. That
        // is why auto-estimate counts only one member in the Run cases below.
        CProjectTasksDlg dialog(project, projId, QString(), taskId, nullptr, m_db);
        CScriptedModals modals;
        // The queued callback receives the dialog once DoModal shows it. Returning IDCANCEL closes
        // it, so DoModal returns as soon as the step is done.
        modals.Then([&step](CDialogBase& d) {
            step(static_cast<CProjectTasksDlg&>(d));
            return int(IDCANCEL);
        });
        // When this returns, the step has already run and the dialog has closed.
        dialog.DoModal();
    }
    // The same from the window's task list (Bridge; row 0 Design, 1 Build).
    bool RunFromWindow(int row, const Step& step)
    {
        CScriptedModals modals;
        // Same scripting as Run. Here the dialog is built by the window rather than by the test.
        modals.Then([&step](CDialogBase& d) {
            step(static_cast<CProjectTasksDlg&>(d));
            return int(IDCANCEL);
        });
        // With the Bridge project open, row 0 of the window's list is Design and row 1 is Build.
        m_window->ViewTask(row);
        // True only when exactly one modal ran and it was this dialog. Callers wrap the call in
        // ASSERT_TRUE, so a step that never ran fails the test instead of passing without checks.
        return modals.seen == QStringList({"CProjectTasksDlg"});
    }
    // Control<T> looks a child up by its id. Each id passed must name a control of the type asked
    // for.
    static QComboBox* Combo(CProjectTasksDlg& d, int id) { return d.Control<QComboBox>(id); }
    static QString Label(CProjectTasksDlg& d, int id) { return d.Control<QLabel>(id)->text(); }
    static COptionalDateEdit* Date(CProjectTasksDlg& d, int id)
    {
        return d.Control<COptionalDateEdit>(id);
    }
    static QLineEdit* Hours(CProjectTasksDlg& d)
    {
        return d.Control<QLineEdit>(CProjectTasksDlg::kIdEstHours);
    }
    static bool Enabled(CProjectTasksDlg& d, int id)
    {
        return d.Control<QPushButton>(id)->isEnabled();
    }
    // Reads the task combo's items in list order, so comparisons check both the names and the
    // order the dialog lists them in.
    static QStringList Tasks(CProjectTasksDlg& d)
    {
        QStringList names;
        for (int i = 0; i < Combo(d, CProjectTasksDlg::kIdTask)->count(); ++i)
            names << Combo(d, CProjectTasksDlg::kIdTask)->itemText(i);
        return names;
    }
    // Changing the selection alone does not load a task. OnCommand with the combo's id makes the
    // dialog read the chosen task's fields. A name not in the list gives findText -1, which clears
    // the selection.
    static void ChooseTask(CProjectTasksDlg& d, const QString& name)
    {
        QComboBox* combo = Combo(d, CProjectTasksDlg::kIdTask);
        combo->setCurrentIndex(combo->findText(name));
        d.OnCommand(CProjectTasksDlg::kIdTask);
    }
    // Unlike ChooseTask, sends no command; the test reads the order and work-type choices through
    // Add or Update. ASSERT_GE returns only from this helper, not from the test, but it records a
    // fatal failure naming the missing text.
    static void Pick(CProjectTasksDlg& d, int id, const QString& text)
    {
        QComboBox* combo = Combo(d, id);
        ASSERT_GE(combo->findText(text), 0) << text.toStdString();
        combo->setCurrentIndex(combo->findText(text));
    }
    // Sets the estimated start and end pickers, the span that auto-estimate and Add read.
    static void SetDates(CProjectTasksDlg& d, const CDateTime& start, const CDateTime& end)
    {
        Date(d, CProjectTasksDlg::kIdEstStart)->SetValue(start);
        Date(d, CProjectTasksDlg::kIdEstEnd)->SetValue(end);
    }
    // Reads one column of the task row with the given name. The column name is pasted into the
    // SQL; the task name is bound as a parameter. The delete test expects a missing row to read as
    // "(no row)".
    QVariant Task(const QString& column, const QString& name)
    {
        return Stored(QStringLiteral("SELECT %1 FROM tblProjectTask WHERE Task = ?").arg(column),
                      {name});
    }
    // A date column may come back as a CDateTime variant or as text, depending on the backend.
    // Both forms become CDateTime, so comparisons do not depend on which one arrived.
    static CDateTime AsDate(const QVariant& v)
    {
        return v.userType() == qMetaTypeId<CDateTime>() ? v.value<CDateTime>()
                                                        : CDateTime::Parse(v.toString());
    }
};

} // namespace

// Loads Design on open, switches to Build, then widens the list and switches to the inactive
// Survey, checking each field the dialog fills from the stored row.
TEST_P(ProjectTasksDlgTest, ATaskShowsItsDatesHoursPercentOrderAndWorkType)
{
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [](CProjectTasksDlg& d) {
        // The title keeps a trailing blank after the project name, and the check matches it
        // exactly.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Project Bridge "));
        // The list starts limited to active tasks. That is why Survey appears only after the
        // filter is toggled below.
        EXPECT_TRUE(d.Control<QCheckBox>(CProjectTasksDlg::kIdActiveOnly)->isChecked());
        EXPECT_EQ(Tasks(d), QStringList({"Design", "Build"}));
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdTask)->currentText(), QStringLiteral("Design"));
        EXPECT_EQ(Label(d, CProjectTasksDlg::kIdState), QStringLiteral("Active"));
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("40.00"));
        EXPECT_EQ(Label(d, CProjectTasksDlg::kIdActHours), QStringLiteral("0.00"));
        EXPECT_EQ(Label(d, CProjectTasksDlg::kIdPercent), QStringLiteral("50.00 %"));
        EXPECT_EQ(d.PercentColor(), CProjectTasksDlg::kNormalColor);
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdOrder)->currentText(), QStringLiteral("B-200"));
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdWorkType)->currentText(), QStringLiteral("Design"));
        EXPECT_EQ(Date(d, CProjectTasksDlg::kIdEstStart)->Value(), CDateTime(2026, 3, 2));
        // An empty estimated end reads as no date, not as a default day.
        EXPECT_FALSE(Date(d, CProjectTasksDlg::kIdEstEnd)->HasDate());
        // An actual start in 1985 shows as the pickers' first day; the
        // actual dates are only shown.
        EXPECT_EQ(Date(d, CProjectTasksDlg::kIdActStart)->Value(), CDateTime(1990, 1, 1));
        // The actual-date pickers are disabled: the dialog only shows those dates and does not
        // take them from the user.
        EXPECT_FALSE(Date(d, CProjectTasksDlg::kIdActStart)->isEnabled());
        EXPECT_EQ(d.Control<CRichTextCtrl>(CProjectTasksDlg::kIdDetails)->toPlainText(),
                  QStringLiteral("Drawings"));
        EXPECT_TRUE(Enabled(d, CProjectTasksDlg::kIdUpdate));

        // No estimate: blue; no order or work type: "Not Assigned".
        ChooseTask(d, QStringLiteral("Build"));
        // Loading Build through the combo also moves the dialog's current task id to Build.
        EXPECT_EQ(d.TaskId(), kBuild);
        EXPECT_EQ(d.PercentColor(), CProjectTasksDlg::kNoEstimateColor);
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdOrder)->currentText(),
                  CProjectTasksDlg::kNotAssigned);
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdWorkType)->currentText(),
                  CProjectTasksDlg::kNotAssigned);

        // Every task: the inactive one over its estimate shows red.
        d.OnCommand(CProjectTasksDlg::kIdActiveOnly);
        EXPECT_EQ(Tasks(d), QStringList({"Design", "Build", "Survey"}));
        ChooseTask(d, QStringLiteral("Survey"));
        EXPECT_EQ(Label(d, CProjectTasksDlg::kIdState), QStringLiteral("Not Active"));
        EXPECT_EQ(Label(d, CProjectTasksDlg::kIdPercent), QStringLiteral("120.00 %"));
        EXPECT_EQ(d.PercentColor(), CProjectTasksDlg::kOverColor);
        // A start in 1900 is no date.
        EXPECT_FALSE(Date(d, CProjectTasksDlg::kIdActStart)->HasDate());
    });
    // Worked cases: 1985-06-01 shows as 1990-01-01, 1900-12-31 shows as no date, and a later date
    // passes through unchanged, hour included.
    EXPECT_EQ(CProjectTasksDlg::ShownDate(CDateTime(1985, 6, 1)), CDateTime(1990, 1, 1));
    EXPECT_EQ(CProjectTasksDlg::ShownDate(CDateTime(1900, 12, 31)), CDateTime());
    EXPECT_EQ(CProjectTasksDlg::ShownDate(CDateTime(2026, 3, 2, 9)), CDateTime(2026, 3, 2, 9));
}

// Harbour's only task, added below, is not active. The active list is therefore empty at open, and
// kNoTasks is its sole entry.
TEST_P(ProjectTasksDlgTest, NoTasksLeavesNothingToUpdateOrDeleteUntilATaskIsAdded)
{
    // State 1 is not a state the active-only list shows. Moorings appears only once every task is
    // listed.
    Exec(QStringLiteral("INSERT INTO tblProjectTask (Task, ProjID, State) VALUES ('Moorings', 4, "
                        "1)"));
    Run(QStringLiteral("Harbour"), kHarbour, -1, [this](CProjectTasksDlg& d) {
        EXPECT_EQ(Tasks(d), QStringList({CProjectTasksDlg::kNoTasks}));
        // The placeholder is not a task: TaskId stays -1, and Update and Delete are disabled.
        EXPECT_EQ(d.TaskId(), -1);
        EXPECT_FALSE(Enabled(d, CProjectTasksDlg::kIdUpdate));
        EXPECT_FALSE(Enabled(d, CProjectTasksDlg::kIdDelete));
        // The inactive task, then none again: its state does not linger.
        d.OnCommand(CProjectTasksDlg::kIdActiveOnly);
        EXPECT_EQ(Tasks(d), QStringList({"Moorings"}));
        EXPECT_TRUE(Enabled(d, CProjectTasksDlg::kIdUpdate));
        // Toggling back must also drop Moorings as the current task: the id returns to -1 and
        // Update is disabled again.
        d.OnCommand(CProjectTasksDlg::kIdActiveOnly);
        EXPECT_EQ(Tasks(d), QStringList({CProjectTasksDlg::kNoTasks}));
        EXPECT_EQ(d.TaskId(), -1);
        EXPECT_FALSE(Enabled(d, CProjectTasksDlg::kIdUpdate));
        // The handlers are called directly, bypassing the disabled buttons. With no task they must
        // neither act nor say anything, so the message count stays unchanged.
        const int before = CRecordingMessages::Current().Count();
        d.OnUpdateTask();
        d.OnDeleteTask();
        EXPECT_EQ(CRecordingMessages::Current().Count(), before);

        // With no task selected, Add takes the name typed into the combo's edit field.
        Combo(d, CProjectTasksDlg::kIdTask)->setEditText(QStringLiteral("Dredging"));
        d.OnAddTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(), QStringLiteral("New Task Dredging added"));
        EXPECT_EQ(Tasks(d), QStringList({"Dredging"}));
        // The new row's TaskID, read back from the database, becomes the dialog's current task.
        EXPECT_EQ(d.TaskId(), Task(QStringLiteral("TaskID"), QStringLiteral("Dredging")).toInt());
        EXPECT_TRUE(Enabled(d, CProjectTasksDlg::kIdDelete));
        // Changed turns true once the dialog has written a row.
        EXPECT_TRUE(d.Changed());
    });
}

// The span 2026-03-01 to 2026-03-29 is 28 days, which is 4 weeks. With the window's 3 members that
// is 4 × 40 × 3 = 480; without a window there is one member, so 4 × 40 = 160.
TEST_P(ProjectTasksDlgTest, AutoEstimatesFortyHoursAWeekForEachMember)
{
    Open(kAnn, kBridge);
    // Asserted first because the expected 480 depends on exactly three members.
    ASSERT_EQ(m_window->MemberCount(), 3);
    ASSERT_TRUE(RunFromWindow(0, [](CProjectTasksDlg& d) {
        EXPECT_EQ(d.TaskId(), kDesign);
        SetDates(d, CDateTime(2026, 3, 1), CDateTime(2026, 3, 29));
        // Called with the Auto button's id. The run without a window clicks the real button to
        // check that it is wired to the same handler.
        d.OnAutoEstimate(CProjectTasksDlg::kIdAuto);
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("480"));
    }));
    // Without a window: one member.
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [](CProjectTasksDlg& d) {
        SetDates(d, CDateTime(2026, 3, 1), CDateTime(2026, 3, 29));
        d.Control<QPushButton>(CProjectTasksDlg::kIdAuto)->click();
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("160"));
        // No span: asked before the hours go to 0.
        SetDates(d, CDateTime(2026, 3, 1), CDateTime(2026, 3, 1));
        d.OnAutoEstimate(CProjectTasksDlg::kIdAuto);
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("This will set your estimated hours to 0 - continue?"));
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("160"));
        // Answer queues the reply to the next question. With Yes, the second call sets the hours
        // to 0.
        CRecordingMessages::Current().Answer(kIdYes);
        d.OnAutoEstimate(CProjectTasksDlg::kIdAuto);
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("0"));
    });
}

TEST_P(ProjectTasksDlgTest, AddWritesANewActiveTaskWithoutTheLastTasksActualDates)
{
    Open(kAnn, kBridge);
    ASSERT_TRUE(RunFromWindow(0, [this](CProjectTasksDlg& d) {
        // Design, loaded first, has an actual start.
        ASSERT_TRUE(Date(d, CProjectTasksDlg::kIdActStart)->HasDate());
        QComboBox* task = Combo(d, CProjectTasksDlg::kIdTask);
        // A name of blanks only counts as blank.
        task->setEditText(QStringLiteral("  "));
        d.OnAddTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("Blank Task Name not valid"));
        // The duplicate-name check ignores case: DESIGN clashes with Design.
        task->setEditText(QStringLiteral("DESIGN"));
        d.OnAddTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("Task with this name exist already - you need to create a "
                                 "unique task name"));

        // The apostrophe checks that the name is stored as data, not as part of the SQL text.
        task->setEditText(QStringLiteral("Deck's steel"));
        // Times of day are given, but the reads after the run find only the days stored.
        SetDates(d, CDateTime(2026, 3, 1, 8), CDateTime(2026, 3, 29, 17));
        // Not Assigned for the order is stored as NULL, as the check on OrderID below shows.
        Pick(d, CProjectTasksDlg::kIdOrder, CProjectTasksDlg::kNotAssigned);
        Pick(d, CProjectTasksDlg::kIdWorkType, QStringLiteral("Travel"));
        d.Control<CRichTextCtrl>(CProjectTasksDlg::kIdDetails)->clear();
        d.OnAddTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("New Task Deck's steel added"));
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdTask)->currentText(),
                  QStringLiteral("Deck's steel"));
        // The window's list has it already.
        EXPECT_EQ(m_window->List()->ItemCount(), 3);
    }));
    const QString name = QStringLiteral("Deck's steel");
    // 160 is four weeks at 40 hours, taken from the span between the dates rather than the 40.00
    // the field showed for Design.
    EXPECT_FLOAT_EQ(Task(QStringLiteral("EstHours"), name).toFloat(), 160.0f);
    EXPECT_EQ(AsDate(Task(QStringLiteral("EstStart"), name)), CDateTime(2026, 3, 1));
    EXPECT_EQ(AsDate(Task(QStringLiteral("EstFinish"), name)), CDateTime(2026, 3, 29));
    // Design's actual start, shown when the add ran, is not carried into the new task; both actual
    // columns are NULL.
    EXPECT_TRUE(Task(QStringLiteral("ActStart"), name).isNull());
    EXPECT_TRUE(Task(QStringLiteral("ActFinish"), name).isNull());
    // A new task is stored with State 2, a state the active-only list shows.
    EXPECT_EQ(Task(QStringLiteral("State"), name).toInt(), 2);
    EXPECT_TRUE(Task(QStringLiteral("OrderID"), name).isNull());
    EXPECT_EQ(Task(QStringLiteral("DefaultWorkTypeID"), name).toInt(), 6);
    EXPECT_EQ(Task(QStringLiteral("ProjID"), name).toInt(), kBridge);
    // The stored comment begins with the creating user's name, even though the details box was
    // cleared.
    EXPECT_TRUE(Task(QStringLiteral("Comment"), name)
                    .toString()
                    .startsWith(QStringLiteral("Created by Ann Lee, ")));

    // An end before the start becomes the start; no span, no hours.
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [](CProjectTasksDlg& d) {
        Combo(d, CProjectTasksDlg::kIdTask)->setEditText(QStringLiteral("Paint"));
        // The end lies before the start, so the end becomes the start. The span is then zero, and
        // the hours stored are 0.
        SetDates(d, CDateTime(2026, 4, 10), CDateTime(2026, 4, 1));
        d.OnAddTask();
    });
    EXPECT_FLOAT_EQ(Task(QStringLiteral("EstHours"), QStringLiteral("Paint")).toFloat(), 0.0f);
    EXPECT_EQ(AsDate(Task(QStringLiteral("EstFinish"), QStringLiteral("Paint"))),
              CDateTime(2026, 4, 10));
}

TEST_P(ProjectTasksDlgTest, UpdateKeepsTheFractionOfTheHoursAndSaysOkOnlyWhenWritten)
{
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [this](CProjectTasksDlg& d) {
        // A fractional value checks that 7.75 is neither rounded on the write nor reformatted in
        // the field afterwards.
        Hours(d)->setText(QStringLiteral("7.75"));
        Pick(d, CProjectTasksDlg::kIdOrder, CProjectTasksDlg::kNotAssigned);
        Combo(d, CProjectTasksDlg::kIdTask)->setEditText(QStringLiteral("Detail design"));
        // The trailing blanks are not written; the stored details lose them.
        d.Control<CRichTextCtrl>(CProjectTasksDlg::kIdDetails)
            ->setPlainText(QStringLiteral("Drawings, revised   "));
        d.OnUpdateTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(), QStringLiteral("Updated OK"));
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("7.75"));
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdTask)->currentText(),
                  QStringLiteral("Detail design"));
        EXPECT_TRUE(d.Changed());

        // Another task's name is taken.
        Combo(d, CProjectTasksDlg::kIdTask)->setEditText(QStringLiteral("build"));
        d.OnUpdateTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("Task with this name exist already - you need to create a "
                                 "unique task name"));
        // Gone meanwhile: an error, not "Updated OK".
        Combo(d, CProjectTasksDlg::kIdTask)->setEditText(QStringLiteral("Detail design"));
        // The row is deleted under the open dialog. Update must then report that nothing was
        // written, rather than show Updated OK.
        Exec(QStringLiteral("DELETE FROM tblProjectTask WHERE TaskID = 1"));
        d.OnUpdateTask();
        EXPECT_TRUE(CRecordingMessages::Current().Last().startsWith(
            QStringLiteral("Task Detail design was not updated.")))
            << CRecordingMessages::Current().Last().toStdString();
    });
    // Written before it went: hours, name, no order, details without the blanks.
    Exec(QStringLiteral("INSERT INTO tblProjectTask (Task, ProjID, State, EstHours) VALUES "
                        "('Check', 1, 2, 1)"));
    // A fresh task with 1 hour lets the test read the stored 7.75 directly, since Design's row is
    // gone.
    Run(QStringLiteral("Bridge"), kBridge, -1, [this](CProjectTasksDlg& d) {
        ChooseTask(d, QStringLiteral("Check"));
        Hours(d)->setText(QStringLiteral("7.75"));
        d.OnUpdateTask();
    });
    EXPECT_FLOAT_EQ(Task(QStringLiteral("EstHours"), QStringLiteral("Check")).toFloat(), 7.75f);
    EXPECT_TRUE(Task(QStringLiteral("ActStart"), QStringLiteral("Check")).isNull());
}

TEST_P(ProjectTasksDlgTest, AnotherDesksEstimateOutlivesAnUpdateOfTheOrderAndADelete)
{
    auto& messages = CRecordingMessages::Current();
    const QString changed = QStringLiteral("Task %1 was changed by someone else since you opened "
                                           "it. Nothing was written; it is shown as stored now, "
                                           "with your own changes kept.");
    // The details another desk writes end their lines in CR LF, with blanks
    // after them: a dialog that wrote what it shows would change them.
    const QString theirs = QStringLiteral("Theirs\r\nto keep  ");
    // Records which columns each write to tblProjectTask sets. The test can then check that an
    // update touches only what the user changed.
    StoredBytes::CColumnWrites writes(m_conn, {QStringLiteral("tblProjectTask")});
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [&](CProjectTasksDlg& d) {
        // Another desk raises the estimate and changes the details; the
        // user changes only the order.
        Exec(QStringLiteral("UPDATE tblProjectTask SET EstHours = 99, Comment = ? WHERE "
                            "TaskID = 1"),
             {theirs});
        // The user's only change: order B-100 in place of the stored B-200.
        Pick(d, CProjectTasksDlg::kIdOrder, QStringLiteral("B-100"));
        // The stored row no longer matches what was loaded. Nothing is written, the stored hours
        // and details are reloaded, and the user's order choice is kept on screen.
        d.OnUpdateTask();
        EXPECT_EQ(messages.Texts(), QStringList({changed.arg(QStringLiteral("Design"))}));
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("99.00"));
        EXPECT_TRUE(d.Control<CRichTextCtrl>(CProjectTasksDlg::kIdDetails)
                        ->toPlainText()
                        .startsWith(QStringLiteral("Theirs")));
        EXPECT_EQ(Combo(d, CProjectTasksDlg::kIdOrder)->currentText(), QStringLiteral("B-100"));
        // OrderID is still 2 in storage, proving the first update wrote nothing.
        EXPECT_EQ(Task(QStringLiteral("OrderID"), QStringLiteral("Design")).toInt(), 2);
        const QMap<QString, QString> before =
            StoredBytes::Row(m_conn, QStringLiteral("tblProjectTask"), QStringLiteral("TaskID"), 1);
        // Cleared so that only the second update's writes are counted.
        writes.Clear();
        d.OnUpdateTask();
        EXPECT_EQ(messages.Last(), QStringLiteral("Updated OK"));
        // Only the order is set; the details keep their bytes.
        EXPECT_EQ(writes.Set(QStringLiteral("tblProjectTask")), QStringList({"orderid"}));
        // A byte comparison of the whole row, orderid aside, confirms that the CR LF line ends and
        // trailing blanks of the details survive the update.
        EXPECT_EQ(StoredBytes::Changed(before,
                                       StoredBytes::Row(m_conn, QStringLiteral("tblProjectTask"),
                                                        QStringLiteral("TaskID"), 1),
                                       {QStringLiteral("orderid")}),
                  QStringList());
    });
    EXPECT_EQ(Task(QStringLiteral("OrderID"), QStringLiteral("Design")).toInt(), 1);
    EXPECT_FLOAT_EQ(Task(QStringLiteral("EstHours"), QStringLiteral("Design")).toFloat(), 99.0f);
    EXPECT_EQ(Task(QStringLiteral("Comment"), QStringLiteral("Design")).toString(), theirs);

    // A task with nothing booked, changed elsewhere while shown, is not deleted.
    messages.Clear();
    // Removing Build's time-sheet entries leaves it deletable. The only thing stopping the first
    // delete is then the change made while it is shown.
    Exec(QStringLiteral("DELETE FROM tblTimeSheet WHERE TaskID = 2"));
    Run(QStringLiteral("Bridge"), kBridge, kBuild, [&](CProjectTasksDlg& d) {
        Exec(QStringLiteral("UPDATE tblProjectTask SET EstHours = 12 WHERE TaskID = 2"));
        messages.Answer(kIdOk);
        d.OnDeleteTask();
        // The confirm question comes first, then the change notice, and the stored hours 12 are
        // reloaded. The second delete runs against the reloaded row and goes through.
        EXPECT_EQ(messages.Texts(), QStringList({"Are you sure you want to delete Build",
                                                 changed.arg(QStringLiteral("Build"))}));
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("12.00"));
        messages.Answer(kIdOk);
        d.OnDeleteTask();
        EXPECT_EQ(Tasks(d), QStringList({"Design"}));
    });
    EXPECT_EQ(Task(QStringLiteral("TaskID"), QStringLiteral("Build")).toString(),
              QStringLiteral("(no row)"));
}

TEST_P(ProjectTasksDlgTest, ATaskWithBookedTimeIsKeptOrMadeNotActiveNeverDeleted)
{
    Open(kAnn, kBridge);
    auto& messages = CRecordingMessages::Current();
    ASSERT_TRUE(RunFromWindow(0, [&](CProjectTasksDlg& d) {
        // Cancel: nothing happens.
        d.OnDeleteTask();
        EXPECT_EQ(messages.Last(), QStringLiteral("Are you sure you want to delete Design"));
        EXPECT_EQ(d.TaskId(), kDesign);
        // Sure, but its booked time is kept: No.
        messages.Answer(kIdOk);
        messages.Answer(kIdNo);
        d.OnDeleteTask();
        EXPECT_TRUE(messages.Last().startsWith(
            QStringLiteral("Design cannot be deleted: 2 time-sheet entries and 0 comments")))
            << messages.Last().toStdString();
        EXPECT_EQ(Tasks(d), QStringList({"Design", "Build"}));
        EXPECT_FALSE(d.Changed());
        // Yes: it stays, not active.
        messages.Answer(kIdOk);
        messages.Answer(kIdYes);
        d.OnDeleteTask();
        EXPECT_EQ(Tasks(d), QStringList({"Build"}));
        EXPECT_EQ(d.TaskId(), kBuild);
        EXPECT_TRUE(d.Changed());
    }));
    // The task is kept with State 0, and its two time-sheet entries are untouched.
    EXPECT_EQ(Stored(QStringLiteral("SELECT State FROM tblProjectTask WHERE TaskID = 1")).toInt(),
              0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM tblTimeSheet WHERE TaskID = 1")).toInt(),
              2);
    EXPECT_EQ(TaskRows().size(), 1);

    // A comment on a task holds it too; a task nothing points at goes.
    Exec(QStringLiteral("INSERT INTO tblProjectComment (ProjID, EmpID, ProjectComment, "
                        "CommentType, ObjectTypeID, ObjectID) VALUES (2, 1, 'Countdown', 'ToDo', "
                        "2, 4)"));
    Run(QStringLiteral("Apollo"), kApollo, kLaunch, [&](CProjectTasksDlg& d) {
        messages.Answer(kIdOk);
        d.OnDeleteTask();
        // Launch has one time-sheet entry plus the comment inserted above, and the refusal counts
        // both.
        EXPECT_TRUE(messages.Last().contains(QStringLiteral("1 time-sheet entries and 1 comments")))
            << messages.Last().toStdString();
    });
    Run(QStringLiteral("Bridge"), kBridge, -1, [&](CProjectTasksDlg& d) {
        d.OnCommand(CProjectTasksDlg::kIdActiveOnly);
        // Survey has no bookings and no comments, so it is deleted. The dialog then moves to the
        // first remaining task, Design.
        ChooseTask(d, QStringLiteral("Survey"));
        messages.Answer(kIdOk);
        d.OnDeleteTask();
        EXPECT_EQ(Tasks(d), QStringList({"Design", "Build"}));
        EXPECT_EQ(d.TaskId(), kDesign);
    });
    EXPECT_EQ(
        Stored(QStringLiteral("SELECT COUNT(*) FROM tblProjectTask WHERE TaskID = 3")).toInt(), 0);
}

TEST_P(ProjectTasksDlgTest, AddStoresTheTypedHoursAndANameCountedInCharacters)
{
    const QString emoji = QStringLiteral("🚧");
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [&](CProjectTasksDlg& d) {
        // 60 emoji typed: the name holds 50 characters, not 25.
        QComboBox* task = Combo(d, CProjectTasksDlg::kIdTask);
        task->lineEdit()->clear();
        // Typed one character at a time, so the edit's length limit applies. Each 🚧 is two UTF-16
        // units, and the limit counts characters: 50 are kept, not 25.
        TypeCharacters(task->lineEdit(), emoji.repeated(60));
        EXPECT_EQ(task->currentText(), emoji.repeated(50));
        // 16 hours typed over the loaded task's 40, with no span of dates.
        Hours(d)->selectAll();
        // Select-all and then typing replaces the loaded 40.00 with 16.
        TypeCharacters(Hours(d), QStringLiteral("16"));
        d.OnAddTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("New Task %1 added").arg(emoji.repeated(50)));
        // After the add, the field shows the stored hours with two decimals.
        EXPECT_EQ(Hours(d)->text(), QStringLiteral("16.00"));

        // 49 letters and an emoji are 50 characters: stored whole.
        task->lineEdit()->clear();
        // 49 letters plus one emoji are 50 characters but 51 UTF-16 units, and the name is stored
        // whole.
        TypeCharacters(task->lineEdit(), QString(49, QLatin1Char('a')) + emoji);
        d.OnAddTask();
    });
    EXPECT_FLOAT_EQ(Task(QStringLiteral("EstHours"), emoji.repeated(50)).toFloat(), 16.0f);
    EXPECT_EQ(Task(QStringLiteral("Task"), QString(49, QLatin1Char('a')) + emoji).toString(),
              QString(49, QLatin1Char('a')) + emoji);
}

TEST_P(ProjectTasksDlgTest, UpdateKeepsAnUntouchedRichTextCommentAndCutsALongOneWithAWord)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi Drawings \\b first\\b0\\par}");
    // The comment is stored as RTF, and the details box shows only its plain text.
    Exec(QStringLiteral("UPDATE tblProjectTask SET Comment = ? WHERE TaskID = 1"), {rtf});
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [&](CProjectTasksDlg& d) {
        auto* details = d.Control<CRichTextCtrl>(CProjectTasksDlg::kIdDetails);
        EXPECT_EQ(details->toPlainText(), QStringLiteral("Drawings first"));
        // An update that leaves the details untouched must keep the stored RTF, not replace it
        // with the plain text shown.
        d.OnUpdateTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(), QStringLiteral("Updated OK"));
        EXPECT_EQ(Task(QStringLiteral("Comment"), QStringLiteral("Design")).toString(), rtf);

        // Longer than its column: told, cut where the user sees it, written.
        details->setPlainText(QString(254, QLatin1Char('d')) + QStringLiteral("☕☕"));
        d.OnUpdateTask();
        EXPECT_TRUE(CRecordingMessages::Current().Texts().contains(
            QStringLiteral("The details can not be longer than 255 characters - it has been cut")));
        EXPECT_EQ(details->toPlainText(), QString(254, QLatin1Char('d')) + QStringLiteral("☕"));
    });
    EXPECT_EQ(Task(QStringLiteral("Comment"), QStringLiteral("Design")).toString(),
              QString(254, QLatin1Char('d')) + QStringLiteral("☕"));
}

TEST_P(ProjectTasksDlgTest, HoursTakeTheDesktopsDecimalSignAsWellAsThePoint)
{
    const struct {
        const char* locale;
        const char* typed;
        float stored;
    } cases[] = {{"de_DE", "1,5", 1.5f},   {"de_DE", "2.25", 2.25f}, {"fr_FR", "1,5", 1.5f},
                 {"fr_FR", "0,75", 0.75f}, {"en_US", "1.5", 1.5f},   {"de_DE", "1.234,5", 1234.5f}};
    // n numbers the task names so that each case adds its own task.
    int n = 0;
    // Both the desktop's decimal sign and a point are accepted. In de_DE, "1.234,5" has a decimal
    // comma, so its point can only group digits, giving 1234.5.
    for (const auto& c : cases) {
        // The locale applies for the scope of one case.
        const CDesktopLocale desktop(c.locale);
        const QString name = QStringLiteral("Typed %1").arg(++n);
        Run(QStringLiteral("Bridge"), kBridge, kDesign, [&](CProjectTasksDlg& d) {
            Combo(d, CProjectTasksDlg::kIdTask)->setEditText(name);
            Hours(d)->selectAll();
            TypeCharacters(Hours(d), QString::fromUtf8(c.typed));
            // The field keeps exactly what was typed; the check proves no keystroke was rejected.
            EXPECT_EQ(Hours(d)->text(), QString::fromUtf8(c.typed)) << c.locale;
            d.OnAddTask();
            EXPECT_EQ(CRecordingMessages::Current().Last(),
                      QStringLiteral("New Task %1 added").arg(name))
                << c.locale << " " << c.typed;
        });
        EXPECT_FLOAT_EQ(Task(QStringLiteral("EstHours"), name).toFloat(), c.stored)
            << c.locale << " " << c.typed;
    }
    // A point that may group thousands is not guessed at; the task keeps its hours.
    const CDesktopLocale desktop("de_DE");
    Run(QStringLiteral("Bridge"), kBridge, kDesign, [](CProjectTasksDlg& d) {
        // In de_DE, "1.000" could be a decimal point or a group separator. It is refused with a
        // message and nothing is stored.
        Hours(d)->setText(QStringLiteral("1.000"));
        d.OnUpdateTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("1.000 could mean 1 or 1000: type it without group separators"));
        // Negative values are refused, even when written with the locale's comma.
        Hours(d)->setText(QStringLiteral("-1,5"));
        d.OnUpdateTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("Estimated hours must be a number of 0 or more"));
        // Beyond what the column holds.
        Hours(d)->setText(QStringLiteral("1e300"));
        d.OnUpdateTask();
        EXPECT_EQ(CRecordingMessages::Current().Last(),
                  QStringLiteral("Estimated hours can be at most 999999.99"));
    });
    // Design keeps its 40 hours after all three refused updates.
    EXPECT_FLOAT_EQ(Task(QStringLiteral("EstHours"), QStringLiteral("Design")).toFloat(), 40.0f);
}

// Instantiates the parameterized suite through the macro.
KELVANE_INSTANTIATE_BACKENDS(ProjectTasksDlgTest);
