/*
 * Drives the time-sheet controller against a seeded database through a recording control and a
 * fake window, so tests can check both the stored rows and the calls the controller made. SetUp
 * seeds Ann's projects, writes the profile settings the controller reads, opens the connection,
 * attaches the recording control and only then builds the controller on it. Open() starts the
 * controller on the shown day and wipes what that start recorded. Book() and Rows() write and read
 * tblTimeSheet directly, and LineBlocks() replays the recorded calls into the blocks left on the
 * line.
 */
#pragma once

#include "tests/timesheet/RecordingControl.h"

#include "data/DBClass.h"
#include "platform/ProfileStore.h"
#include "tests/support/SeedRows.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"
#include "timesheet/Plentor.h"
#include "timesheet/TimeSheetController.h"

#include <QMap>
#include <QWidget>

#include <memory>

// The controller on a seeded database of either back end, driving a
// recording stand-in of the time line.

constexpr int kAnn = 1;
constexpr int kBridge = 1;
constexpr int kApollo = 2;

// Dispatch ids that LineBlocks and the tests match against CRecordingControl::CCall::dispId.
enum Disp : int {
    kSetProjInfo = 10,
    kSetTimesheetTimes = 11,
    kClearTimeInfo = 14,
    kUpdateProjForTimeObj = 18,
    kDeleteObjByID = 25,
    kChangeProject = 26,
    kDeleteAllOKRet = 29,
    kDrawTSEntryStStp = 46,
    kDeleteObj = 61,
    kSetReadOnly = 69,
};

// "TimeID start-stop" of the blocks on a recorded line, as its calls left it.
inline QStringList LineBlocks(const CRecordingControl& line)
{
    // Keyed by TimeID, so a later times call for the same block replaces its text, and values()
    // come back in ascending TimeID order.
    QMap<int, QString> blocks;
    for (const CRecordingControl::CCall& call : std::as_const(line.calls)) {
        // A clear empties the line, so only blocks drawn after the last clear survive.
        if (call.dispId == kClearTimeInfo)
            blocks.clear();
        else if (call.dispId == kSetTimesheetTimes)
            blocks.insert(
                call.args.at(0).toInt(),
                QStringLiteral("%1 %2-%3").arg(call.args.at(0), call.args.at(1), call.args.at(2)));
        else if (call.dispId == kDeleteObj || call.dispId == kDeleteObjByID)
            blocks.remove(call.args.at(0).toInt());
    }
    return blocks.values();
}

// The window around the controller, as far as it needs one.
class CFakeUi : public ITimeSheetUi {
public:
    // Each override returns a set value or records its argument in the public fields below, for
    // tests to set beforehand or inspect afterwards.
    int SelectedEmployeeId() override { return employee; }
    QString SelectedUserName() override { return QStringLiteral("Ann Lee"); }
    int AccessMode() const override { return access; }
    void SetStatusText(const QString& text) override { statuses << text; }
    void ShowEntry(const CEntryContext& entry) override { shown = entry; }
    void SetCaption(const QString& text) override { caption = text; }
    void EnableBlockMenus(bool enable) override { blockMenus = enable; }
    void ShowDate(const QDate& day) override { date = day; }
    void EnableUndoRedo(bool u, bool r) override
    {
        undo = u;
        redo = r;
    }
    void FirstLayout() override { ++layouts; }
    QWidget* DialogParent() override { return &parent; }
    void FocusControl(int id) override { focused << id; }
    void CloseWindow() override { ++closed; }
    void ShowProjectInfo(int projId) override { projectInfo << projId; }
    bool UserComboHasFocus() const override { return comboFocus; }

    int employee = kAnn;
    // Read back through AccessMode(); tests can change it before the controller asks.
    int access = 2;
    QStringList statuses;
    CEntryContext shown;
    QString caption;
    bool blockMenus = true;
    QDate date;
    bool undo = false;
    bool redo = false;
    int layouts = 0;
    QList<int> focused;
    int closed = 0;
    bool comboFocus = false;
    QList<int> projectInfo;
    // Owned here so DialogParent() hands out a widget that lives as long as the fake.
    QWidget parent;
};

class TimeSheetControllerTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        // With no database for this back end, or a failed base setup, nothing below can run.
        if (IsSkipped() || HasFatalFailure())
            return;
        SeedAnnsProjects(
            [this](const QString& sql, const QVariantList& values) { Exec(sql, values); });
        CProfileStore profile;
        profile.setValue(QStringLiteral("USER/DefUserName"), QStringLiteral("Ann Lee"));
        profile.setValue(QStringLiteral("Admin/AutoShowSave"), 0);
        profile.setValue(QStringLiteral("Admin/BlankComment"), 1);
        profile.setValue(QStringLiteral("Admin/CommentTypeSel"), 0);
        profile.sync();

        // The profile has to be synced before the connection opens and the controller is made,
        // since the controller reads those settings.
        m_db.Connection()->UseConnectionString(m_connectionString);
        ASSERT_TRUE(m_db.OpenConnection());
        // Tests count block times in quarter hours.
        m_db.StartupInfo().BookingInterval = 15;
        // m_fake keeps a raw pointer to the recording control so tests can read and clear its
        // calls after it is attached to m_control.
        m_fake = CRecordingControl::Create();
        m_control.AttachDispatch(ComPtr<IDispatch>::Adopt(m_fake));
        m_ctl = std::make_unique<CTimeSheetController>(m_control, m_db, m_ui);
        m_ctl->SetEmployee(kAnn);
    }
    void TearDown() override
    {
        // The controller holds m_db and m_control, so it goes before the connection is released.
        m_ctl.reset();
        m_db.ReleaseConnection(true, true);
        KelvaneDbTest::TearDown();
    }

    // The window is up and the control has shown the day.
    void Open()
    {
        m_ctl->Start(m_day);
        m_ctl->OnReady();
        // Clearing here leaves only the calls and messages caused by the test's own actions.
        m_fake->Clear();
        CRecordingMessages::Current().Clear();
    }
    // A row of Ann's with work type 2, on the shown day unless another is named.
    void Book(int timeId, int start, int stop, int proj = kBridge, int task = 1, int order = 1,
              const QString& comment = QStringLiteral("old"), const QDate& on = QDate())
    {
        // An invalid default date means the shown day; start and stop are minutes after midnight,
        // e.g. 540 becomes 09:00.
        const CDateTime day(on.isValid() ? on : m_day);
        Exec(QStringLiteral("INSERT INTO tblTimeSheet (EmpID, ProjID, OrderID, TaskID, WorkDate, "
                            "StartTime, StopTime, TimeID, HoursWorked, Comment, WorkTypeID) "
                            "VALUES (1, ?, ?, ?, ?, ?, ?, ?, 1, ?, 2)"),
             {proj, order, task, QVariant::fromValue(day),
              QVariant::fromValue(day.AddSecs(start * 60)),
              QVariant::fromValue(day.AddSecs(stop * 60)), timeId, comment});
    }
    // TimeID, start and stop minutes, task, order, work type and comment of each row.
    QStringList Rows()
    {
        const CQueryResult rows = Query(QStringLiteral(
            "SELECT TimeID, StartTime, StopTime, TaskID, OrderID, WorkTypeID, Comment, ProjID "
            "FROM tblTimeSheet ORDER BY TimeID"));
        QStringList out;
        for (int r = 0; r < rows.rows; ++r) {
            // A back end may hand a time back as a CDateTime or as text; either way the result is
            // minutes after midnight.
            const auto minutes = [&](int c) {
                const QVariant v = rows.Value(r, c);
                if (v.userType() == qMetaTypeId<CDateTime>())
                    return v.value<CDateTime>().MinutesOfDay();
                return CDateTime::Parse(v.toString()).MinutesOfDay();
            };
            // ProjID is read from column 7 but printed before the comment from column 6.
            out << QStringLiteral("%1 %2-%3 t%4 o%5 w%6 p%7 '%8'")
                       .arg(rows.Value(r, 0).toInt())
                       .arg(minutes(1))
                       .arg(minutes(2))
                       .arg(rows.Value(r, 3).toInt())
                       .arg(rows.Value(r, 4).toInt())
                       .arg(rows.Value(r, 5).toInt())
                       .arg(rows.Value(r, 7).toInt())
                       .arg(rows.Value(r, 6).toString());
        }
        return out;
    }
    QStringList Messages() const { return CRecordingMessages::Current().Texts(); }

    const QDate m_day{2026, 12, 8};
    CDBClass m_db;
    CPlentor m_control;
    CRecordingControl* m_fake = nullptr;
    CFakeUi m_ui;
    std::unique_ptr<CTimeSheetController> m_ctl;
};
