/*
 * Builds the shared table of scenarios for tests that close every hub window while a modal run is
 * going. Each CScenario names the command that opens a window, the class of the modal that run
 * starts, and a callback that starts it once the window is up. All() keeps the list in a
 * function-local static, so the pointers Find() returns stay valid for the whole run.
 * RegisterWindows() makes the windows openable, and Seed() writes the company, change request and
 * to-do that the list and tree scenarios select, so a test seeds the database before opening those
 * windows.
 */
#pragma once

#include "app/ControlRegistration.h"
#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/Profile.h"
#include "autotimer/AutoTimerWindows.h"
#include "data/DBClass.h"
#include "data/SqlExecutor.h"
#include "platform/UserAction.h"
#include "records/ChgRqstDlg.h"
#include "records/ChgRqstWindows.h"
#include "records/CommentDlg.h"
#include "records/CommentWindows.h"
#include "records/ContactDlg.h"
#include "records/ContactWindows.h"
#include "records/ProjectInfoWindows.h"
#include "records/ShowPrjDlg.h"
#include "review/ExchangeWindows.h"
#include "review/ReviewDlg.h"
#include "review/ReviewWindows.h"
#include "review/SearchWindows.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/Waiting.h"
#include "tests/timesheet/TimeLineProbe.h"
#include "timesheet/Plentor.h"
#include "timesheet/TimeAppDlg.h"
#include "timesheet/TimeSheetWindows.h"
#include "ui/MyListCtrl.h"
#include "ui/MyTreeCtrl.h"
#include "ui/ResourceIds.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTest>

#include <functional>
#include <ostream>

// The modal runs a window of the program can have going when the hub closes
// every window (tray Close, Set User, a database switch, a termination
// signal): for each, the window's command, how the run is started in it,
// and the class of what then runs.
namespace HubScenarios {

struct CScenario {
    const char* name;
    int command;
    const char* modal;
    // Called with the window the command opened; it must start the modal run, and most entries
    // first cast the window to the dialog class they expect.
    std::function<void(QWidget* window)> open;
    // A real message box (the test programs answer them otherwise).
    bool messageBox = false;
};

// The scenario's name where a test names its parameter.
inline void PrintTo(const CScenario& scenario, std::ostream* os)
{
    *os << scenario.name;
}

// A dynamic_cast, so a window of another class gives null; the callbacks use the result at once,
// so each scenario's command must open the class its callback casts to.
template <typename W>
W* As(QWidget* window)
{
    return dynamic_cast<W*>(window);
}

inline void SelectNode(CMyTreeCtrl* tree, const QString& text)
{
    // When no node has that text the current item is left as it was, so the command that follows
    // acts on whatever was selected before.
    if (QTreeWidgetItem* item = tree->FindItemByText(text))
        tree->setCurrentItem(item);
}

// Requires a CTimeAppDlg. Drags on its time line from the point Find gives for 9 * 60 = 540 to the
// point for 10 * 60 = 600, which is how the SaveTimes scenario brings up CSaveTimesDlg.
inline void DrawBlock(QWidget* window)
{
    auto* sheet = As<CTimeAppDlg>(window);
    QWidget* line = sheet->TimeLine().ControlWidget();
    const QPoint from = TimeLineProbe::Find(*sheet, line, 9 * 60);
    const QPoint to = TimeLineProbe::Find(*sheet, line, 10 * 60);
    TimeLineProbe::Draw(line, from, to);
}

// A block drawn and its Save Times dialog answered with OK; with `done`,
// the dialog is answered until that holds (the block stored, say), however
// late the line posts the block.
inline void DrawAndSave(QWidget* window, const std::function<bool()>& done = {})
{
    // The scripted step is queued before the drag so it is waiting when the dialog opens; it
    // presses OK and returns the end code the dialog then holds.
    CScriptedModals modals;
    modals.Then([](CDialogBase& dialog) {
        dialog.OnCommand(IDOK);
        return dialog.EndCode();
    });
    UserAction::Next();
    DrawBlock(window);
    // With a condition the helper waits on it and ignores whether the wait ran out; without one it
    // only lets pending events settle.
    if (done)
        (void)Waiting::Until(done);
    else
        Waiting::Settle();
}

inline const QList<CScenario>& All()
{
    // Built on the first call and kept for the life of the program, which is what lets Find hand
    // out pointers into it. Only CommentDeleteQuestion sets messageBox.
    static const QList<CScenario> scenarios = {
        {"CommentEdit", ID_TASKS, "CCmtViewDlg",
         [](QWidget* w) {
             // The first row is selected before View, so the list must hold at least one row,
             // which the seeded to-do provides.
             As<CCommentDlg>(w)->List()->SelectItem(0);
             As<CCommentDlg>(w)->OnCommand(CCommentDlg::kCmdView);
         }},
        {"CommentAdd", ID_TASKS, "CCmtAddDlg",
         [](QWidget* w) { As<CCommentDlg>(w)->OnCommand(CCommentDlg::kCmdAdd); }},
        {"CommentDeleteQuestion", ID_TASKS, "QMessageBox",
         [](QWidget* w) {
             As<CCommentDlg>(w)->List()->SelectItem(0);
             As<CCommentDlg>(w)->OnCommand(CCommentDlg::kCmdDelete);
         },
         true},
        {"CompanyEdit", ID_CONTACTS, "CCompanyEditDlg",
         [](QWidget* w) {
             // Selects the seeded company by its displayed text; a different name would leave the
             // selection unchanged.
             SelectNode(As<CContactDlg>(w)->Tree(), QStringLiteral("Acme Zürich"));
             As<CContactDlg>(w)->OnCommand(CContactDlg::kCmdEditCompany);
         }},
        {"CompanyAdd", ID_CONTACTS, "CCompanyDetailsDlg",
         [](QWidget* w) { As<CContactDlg>(w)->OnCommand(CContactDlg::kCmdAddCompany); }},
        {"ContactDetails", ID_CONTACTS, "CContactDetailsDlg",
         [](QWidget* w) {
             SelectNode(As<CContactDlg>(w)->Tree(), QStringLiteral("Acme Zürich"));
             // The same selection as CompanyEdit, made here before the add-person command.
             As<CContactDlg>(w)->OnCommand(CContactDlg::kCmdAddPerson);
         }},
        {"BusinessTypes", ID_CONTACTS, "CBusTypeManage",
         [](QWidget* w) { As<CContactDlg>(w)->OnCommand(CContactDlg::kCmdManageTypes); }},
        {"ChangeRequestEdit", ID_CHANGE_REQUESTS, "CViewChgRqst",
         [](QWidget* w) {
             // Needs the seeded change request as the first row of the list.
             As<CChgRqstDlg>(w)->List()->SelectItem(0);
             As<CChgRqstDlg>(w)->OnCommand(CChgRqstDlg::kCmdView);
         }},
        {"ChangeRequestAdd", ID_CHANGE_REQUESTS, "CChgRstAddDlg",
         [](QWidget* w) { As<CChgRqstDlg>(w)->OnCommand(CChgRqstDlg::kCmdAdd); }},
        {"ProjectTasks", ID_PROJECT_INFO, "CProjectTasksDlg",
         [](QWidget* w) { As<CShowPrjDlg>(w)->OnCommand(CShowPrjDlg::kCmdViewTask); }},
        {"ReviewProjects", ID_REVIEW, "CPickListDlg",
         [](QWidget* w) { As<CReviewDlg>(w)->OnCommand(CReviewDlg::kIdChooseProject); }},
        {"SaveTimes", ID_TIMESHEETS, "CSaveTimesDlg", &DrawBlock},
    };
    return scenarios;
}

inline const CScenario* Find(const QString& name)
{
    // A linear search on the exact, case-sensitive name; null means no scenario has that name.
    for (const CScenario& s : All())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

inline void RegisterWindows()
{
    // Registers the custom controls found in the program's own directory, then each window family
    // whose header this file includes.
    RegisterControlsBeside(QCoreApplication::applicationDirPath());
    RegisterTimeSheetWindows();
    RegisterAutoTimerWindows();
    RegisterContactWindows();
    RegisterCommentWindows();
    RegisterChgRqstWindows();
    RegisterProjectInfoWindows();
    RegisterSearchWindows();
    RegisterReviewWindows();
    RegisterExchangeWindows();
}

// What the windows show: a company with a contact, a to-do and a change
// request of the user's on "General", written as the program writes them.
inline bool Seed(CDBClass& db)
{
    // A failed open returns false before anything is written.
    if (!db.OpenConnection())
        return false;
    // Looks up the profile's default user and the "General" project by name; neither id is checked
    // here.
    const int me = db.GetEmpIdByName(CProfile::DefUserName());
    const int general = db.GetProjIdByName(QStringLiteral("General"));
    CCompanyValues company;
    company.CompanyName = QStringLiteral("Acme Zürich");
    CPersonValues person;
    person.FirstName = QStringLiteral("Jane");
    person.LastName = QStringLiteral("O'Hara");
    // Stays -1 until AddCompany fills in the new company's id; the change request and the to-do
    // are both linked to that id.
    int companyId = -1;
    QString reason;
    // Each later step is chained with ok &&, so nothing more is written after the first failure
    // and false is returned, but rows already written stay.
    bool ok = db.AddCompany(company, -1, person, companyId, reason) == ContactResult::Ok;
    CChgReqValues request;
    request.ProjID = general;
    request.EmpID = me;
    request.CompanyID = companyId;
    request.DateCreated = CDateTime::CurrentDateTime();
    QList<int> ids;
    // Passes one string and the user's id as the two lists; ids receives whatever the call
    // returns.
    ok = ok && db.AddChangeRequest(request, {QStringLiteral("Rampe")}, {me}, ids, reason) ==
                   ChgReqResult::Ok;
    ok = ok && CSqlExecutor::Run(
                   *db.Connection(),
                   QStringLiteral("INSERT INTO tblProjectComment (ProjID, EmpID, "
                                  "CompanyID, ProjectComment, CommentDate, "
                                  "Priority, CommentType, FullDetails) VALUES (?, "
                                  "?, ?, 'Check drawings', ?, 2, 'ToDo', '')"),
                   {general, me, companyId, QVariant::fromValue(CDateTime::CurrentDateTime())},
                   nullptr, nullptr);
    // Released on success and on failure alike, before the result is returned.
    db.ReleaseConnection(false, false);
    return ok;
}

} // namespace HubScenarios
