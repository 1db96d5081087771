// The record windows' writes while the database fails under them: the test
// program's own server stopped or frozen, the database file on a full disk
// or held by another program's long write. Each try is told once, saying
// what was not done; nothing is stored; the same write works once the
// database answers.
#include "app/DummyDlg.h"
#include "records/BusTypeManage.h"
#include "records/ChgRstAddDlg.h"
#include "records/ChgRstItemsPage.h"
#include "records/ChgRstRefPage.h"
#include "records/ChgRstTeamDlg.h"
#include "records/CmtAddDlg.h"
#include "records/CmtViewDlg.h"
#include "records/CompanyDetailsDlg.h"
#include "records/CompanyEditDlg.h"
#include "records/ContactDetailsDlg.h"
#include "records/ContactDlg.h"
#include "records/ProjectTasksDlg.h"
#include "records/TabCRViewTeam.h"
#include "records/ViewChgRqst.h"
#include "tests/records/ChgRqstWindowFixture.h"
#include "tests/records/CommentFixture.h"
#include "tests/records/OutageFixture.h"
#include "tests/records/ProjectInfoFixture.h"
#include "tests/support/ContactsFixture.h"
#include "tests/support/PgRelay.h"
#include "tests/support/TestClock.h"
#include "ui/MyListCtrl.h"
#include "ui/MyTreeCtrl.h"
#include "ui/RichTextCtrl.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

// OutageTest is a template over a window fixture. These fixtures add nothing to it, so Check runs
// the write cases over the comment, change-request and project-info windows as their base fixtures
// set them up.
class CommentOutageTest : public OutageTest<CommentTest> {};
class ChgRqstOutageTest : public OutageTest<ChgRqstWindowTest> {};

class ProjectInfoOutageTest : public OutageTest<ProjectInfoTest> {};

// The contacts window over Rata Ltd (Ann Lee, Bob Hill) and Tui Ltd.
class ContactOutageTest : public OutageTest<ContactsTest> {
protected:
    // The base setup runs first, and the data and window are created only when it was neither
    // skipped nor failed fatally.
    void SetUp() override
    {
        OutageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const int rata = AddCompany(QStringLiteral("Rata Ltd"), {QStringLiteral("Customer")});
        AddPerson(rata, QStringLiteral("Ann"), QStringLiteral("Lee"));
        AddPerson(rata, QStringLiteral("Bob"), QStringLiteral("Hill"));
        AddCompany(QStringLiteral("Tui Ltd"));
        // The window is built over a dummy hub dialog that takes the fixture's database.
        m_hub = std::make_unique<CDummyDlg>(&m_db);
        m_window = std::make_unique<CContactDlg>(m_hub.get(), m_db);
        // A window that fails to Create fails the setup fatally, so the test body does not run.
        ASSERT_TRUE(m_window->Create());
    }
    void TearDown() override
    {
        // The window is destroyed before the hub it was built with, and both before the base
        // teardown.
        m_window.reset();
        m_hub.reset();
        OutageTest::TearDown();
    }
    void Choose(const QString& company)
    {
        QTreeWidgetItem* item = m_window->Tree()->FindItemByText(company);
        // ASSERT_NE returns only from this helper, so a missing company stops the current step
        // while the caller goes on.
        ASSERT_NE(item, nullptr) << company.toStdString();
        m_window->Tree()->setCurrentItem(item);
    }
    // Where the write is taken: the company chosen (and its first person).
    std::function<void(const std::function<void()>&)> At(const QString& company)
    {
        return [this, company](const std::function<void()>& inside) {
            Choose(company);
            m_window->List()->SelectItem(0);
            inside();
        };
    }
    // The person dialog's step: names typed, then Update.
    std::function<void()> Person(int command, const QString& first)
    {
        // The scripted modal lives only while the command runs, so the script answers the person
        // dialog that this command opens. It types the first name and a fixed last name, presses
        // Update and returns the dialog's end code.
        return [this, command, first] {
            CScriptedModals modals;
            modals.Then([first](CDialogBase& dialog) {
                dialog.Control<QLineEdit>(CContactDetailsDlg::kIdFirst)->setText(first);
                dialog.Control<QLineEdit>(CContactDetailsDlg::kIdLast)
                    ->setText(QStringLiteral("Tane"));
                dialog.OnCommand(CContactDetailsDlg::kIdUpdate);
                return dialog.EndCode();
            });
            m_window->OnCommand(command);
        };
    }
    std::function<void()> Command(int command)
    {
        // A bare window command, for the deletes whose confirmation the case answers with kIdYes.
        return [this, command] { m_window->OnCommand(command); };
    }

    std::unique_ptr<CDummyDlg> m_hub;
    std::unique_ptr<CContactDlg> m_window;
};

} // namespace

TEST_P(CommentOutageTest, AddEditDoneAndDeleteAreToldOnceAndStoreNothing)
{
    Open();
    ShowEverything();
    // Each CWriteCase lists a name, a setup (a modal write's Within, or Directly), the write step,
    // the message expected, a query over the rows the write touches, and optionally a fault kind
    // and the answers to the questions asked.
    CModalWrite<CCmtAddDlg> add;
    CModalWrite<CCmtViewDlg> edit;
    // Comments are picked by id through RowOf, so a change in row order does not change which
    // comment a case acts on.
    const auto select = [this](int commentId) { SelectRow(RowOf(commentId)); };
    const QList<CWriteCase> cases = {
        {"add",
         add.Within(
             [this] {
                 SelectNode(QStringLiteral("Bridge"));
                 m_window->OnCommand(CCommentDlg::kCmdAdd);
             },
             [](CCmtAddDlg& d) {
                 d.Control<CRichTextCtrl>(CCmtAddDlg::kIdComment)
                     ->setPlainText(QStringLiteral("Ring the site"));
             }),
         add.Press(IDOK), QStringLiteral("The comment was not added."),
         QStringLiteral("SELECT CommentID, ProjectComment FROM tblProjectComment ORDER BY 1")},
        {"edit",
         edit.Within(
             [this, select] {
                 // ShowEverything comes first because the add case before this one left the Bridge
                 // node selected.
                 ShowEverything();
                 select(1);
                 m_window->OnCommand(CCommentDlg::kCmdView);
             },
             [](CCmtViewDlg& d) {
                 d.Control<CRichTextCtrl>(CCmtViewDlg::kIdComment)
                     ->setPlainText(QStringLiteral("Checked"));
             }),
         edit.Press(IDOK), QStringLiteral("Comment # 1 was not updated."),
         QStringLiteral("SELECT ProjectComment FROM tblProjectComment WHERE CommentID = 1"),
         CWriteCase::Fault::Hangs},
        {"done in the dialog",
         edit.Within(
             [this, select] {
                 ShowEverything();
                 select(5);
                 m_window->OnCommand(CCommentDlg::kCmdView);
             },
             [](CCmtViewDlg&) {}),
         edit.Press(CCmtViewDlg::kIdDone), QStringLiteral("Comment # 5 was not marked done."),
         QStringLiteral("SELECT ActionDate FROM tblProjectComment WHERE CommentID = 5")},
        {"done", Directly,
         [this, select] {
             select(1);
             m_window->OnCommand(CCommentDlg::kCmdDone);
         },
         QStringLiteral("Comment # 1 was not marked done."),
         QStringLiteral("SELECT CommentType FROM tblProjectComment WHERE CommentID = 1")},
        {"delete",
         Directly,
         [this, select] {
             select(2);
             m_window->OnCommand(CCommentDlg::kCmdDelete);
         },
         QStringLiteral("Comment # 2 was not deleted."),
         QStringLiteral("SELECT CommentID FROM tblProjectComment ORDER BY 1"),
         CWriteCase::Fault::Fails,
         {kIdYes}},
    };
    // The cases run in list order against the same window, so each one starts from the selection
    // the one before it left.
    for (const CWriteCase& c : cases)
        Check(c);
}

TEST_P(CommentOutageTest, AnEditAndADeleteWhoseAnswerIsLostAreReadBackAndToldDone)
{
    // The relay carries traffic to a server over a network. A file database has no such network,
    // so only PostgreSQL runs this test.
    if (!IsPostgres())
        GTEST_SKIP() << CPgRelay::kNoNetworkToAFile;
    // The program reaches the server through a network that fails on cue.
    CPgRelay relay(m_connectionString);
    // The fixture's existing connection is carried through the relay, so the relay can cut it on
    // cue.
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    Open();
    ShowEverything();
    CRecordingMessages& messages = CRecordingMessages::Current();

    // The edit dialog's OK: the server commits, the answer is lost. Told
    // done; the second OK writes nothing and refuses nothing.
    CScriptedModals modals;
    modals.Then([&](CDialogBase& dialog) {
        dialog.Control<CRichTextCtrl>(CCmtViewDlg::kIdComment)
            ->setPlainText(QStringLiteral("Checked"));
        // The COMMIT goes through and the server answers, but the answer is cut on its way back.
        // The row is stored although the program never saw the confirmation.
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
        UserAction::Next();
        // Earlier messages are cleared, so only what this press raises is checked.
        messages.Clear();
        dialog.OnCommand(IDOK);
        // Cuts() counts from the start of the test: 1 here, 4 after the delete (edit, the edit
        // changed elsewhere, done, delete), and 5 after the add.
        EXPECT_EQ(relay.Cuts(), 1);
        // ToldDone returns an empty string when the expected text was told as done. Comparing with
        // "" puts any other result into the failure output.
        EXPECT_EQ(CPgRelay::ToldDone(QStringLiteral("Comment # 1 was updated.")), "");
        EXPECT_EQ(Stored(1, QStringLiteral("ProjectComment")), QStringLiteral("Checked"));
        UserAction::Next();
        // The second OK finds the text already stored. It writes nothing and raises no message.
        dialog.OnCommand(IDOK);
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('|').toStdString();
        return int(IDCANCEL);
    });
    SelectRow(RowOf(1));
    m_window->OnCommand(CCommentDlg::kCmdView);
    ASSERT_EQ(modals.seen.size(), 1);
    EXPECT_EQ(Stored(1, QStringLiteral("ProjectComment")), QStringLiteral("Checked"));

    // Stored, then changed at another desk before the read-back: updated,
    // and told so, never "not updated".
    modals.Then([&](CDialogBase& dialog) {
        dialog.Control<CRichTextCtrl>(CCmtViewDlg::kIdComment)
            ->setPlainText(QStringLiteral("Crème brûlée"));
        // The extra arguments make the relay run this UPDATE in the gap between the lost answer
        // and the read-back. GapFailures() then reports an empty string when that statement went
        // through.
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer, 1,
                    QStringLiteral("UPDATE tblProjectComment SET ProjectComment = 'Theirs' WHERE "
                                   "CommentID = 3"));
        UserAction::Next();
        messages.Clear();
        dialog.OnCommand(IDOK);
        EXPECT_EQ(relay.GapFailures(), "");
        const QString told = messages.Texts().join('|');
        EXPECT_EQ(told, QStringLiteral("Comment # 3 was updated. The connection to the database "
                                       "was lost before the database confirmed it; Kelvane read "
                                       "it back once connected again. It was changed at another "
                                       "desk since."));
        return int(IDCANCEL);
    });
    SelectRow(RowOf(3));
    m_window->OnCommand(CCommentDlg::kCmdView);
    ASSERT_EQ(modals.seen.size(), 2);
    // The read-back saw the other desk's text, and it stays stored; the dialog did not write over
    // it.
    EXPECT_EQ(Stored(3, QStringLiteral("ProjectComment")), QStringLiteral("Theirs"));

    // Done, the clock between two seconds: the stamp goes as the column
    // keeps it, and reads back as written.
    CTestClock clock(QDate(2026, 3, 6), 10, 0);
    // The clock stands at 10:00:00.600, so the done stamp falls between two whole seconds. The
    // read-back must still match the value stored in the column.
    clock.AdvanceMSecs(600);
    modals.Then([&](CDialogBase& dialog) {
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
        UserAction::Next();
        messages.Clear();
        dialog.OnCommand(CCmtViewDlg::kIdDone);
        EXPECT_EQ(messages.Texts().join('|'),
                  QStringLiteral("Comment # 5 was marked done. The connection to the database was "
                                 "lost before the database confirmed it; Kelvane read it back "
                                 "once connected again."));
        return int(IDCANCEL);
    });
    SelectRow(RowOf(5));
    m_window->OnCommand(CCommentDlg::kCmdView);
    ASSERT_EQ(modals.seen.size(), 3);
    // ActionDate is no longer NULL, so the Done write was stored despite the lost answer.
    EXPECT_NE(Stored(5, QStringLiteral("ActionDate")), QStringLiteral("NULL"));

    // A delete from the list, the same.
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    UserAction::Next();
    messages.Clear();
    // The Yes answer is queued before the command, so it answers the delete question when that is
    // asked.
    messages.Answer(kIdYes);
    SelectRow(RowOf(2));
    m_window->OnCommand(CCommentDlg::kCmdDelete);
    EXPECT_EQ(relay.Cuts(), 4);
    // The question, then what was done.
    ASSERT_EQ(messages.Count(), 2) << messages.Texts().join('|').toStdString();
    EXPECT_TRUE(messages.Texts().first().startsWith(QStringLiteral("Delete comment 2")));
    EXPECT_TRUE(messages.Last().startsWith(
        QStringLiteral("Comment # 2 was deleted. The connection to the database was lost")))
        << messages.Last().toStdString();
    // Stored renders a missing row as "(no row)", and the list no longer has the comment either.
    EXPECT_EQ(Stored(2, QStringLiteral("CommentID")), QStringLiteral("(no row)"));
    EXPECT_EQ(RowOf(2), -1);

    // A new comment, its commit carried out and its answer lost: read back
    // by the key its insert gave, it is told added, once.
    const int before = CommentCount();
    relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
    modals.Then([&](CDialogBase& dialog) {
        dialog.Control<CRichTextCtrl>(CCmtAddDlg::kIdComment)
            ->setPlainText(QStringLiteral("Ring the site"));
        UserAction::Next();
        messages.Clear();
        dialog.OnCommand(IDOK);
        EXPECT_EQ(relay.Cuts(), 5);
        EXPECT_EQ(CPgRelay::ToldDone(QStringLiteral("The comment was added.")), "");
        // If OK did not end the dialog, the handler closes it with IDCANCEL, so a nonzero end code
        // always reaches the caller.
        return dialog.EndCode() == 0 ? int(IDCANCEL) : dialog.EndCode();
    });
    SelectNode(QStringLiteral("Bridge"));
    m_window->OnCommand(CCommentDlg::kCmdAdd);
    ASSERT_EQ(modals.seen.size(), 4);
    // The count grew by exactly one, so the read-back did not insert the comment a second time.
    EXPECT_EQ(CommentCount(), before + 1);
}

KELVANE_INSTANTIATE_BACKENDS(CommentOutageTest);

TEST_P(ChgRqstOutageTest, AddEditTeamAndDeleteAreToldOnceAndStoreNothing)
{
    Open();
    ShowEverything();
    CModalWrite<CChgRstAddDlg> add;
    CModalWrite<CViewChgRqst> view;
    // Every project's requests, one of them chosen.
    const auto select = [this](int n) {
        // The "Projects" node is selected first, so requests of every project are listed and RowOf
        // can find any Id(n).
        SelectNode(QStringLiteral("Projects"));
        SelectRow(RowOf(Id(n)));
    };
    const auto viewing = [this, &view, select](int n) {
        return view.Within(
            [this, n, select] {
                select(n);
                m_window->OnCommand(CChgRqstDlg::kCmdView);
            },
            [](CViewChgRqst& d) {
                // The only edit is the reference, which the "edit" case's query reads back.
                d.Control<QLineEdit>(CViewChgRqst::kIdReference)->setText(QStringLiteral("R-7"));
            });
    };
    // The team write runs from inside the view dialog's team page. Its own scripted modal selects
    // only kAnn's entry and confirms. If OK did not end the team dialog, the handler closes it
    // with IDCANCEL.
    const auto chooseAnn = [](CViewChgRqst& d) {
        CScriptedModals modals;
        modals.Then([](CDialogBase& dialog) {
            auto* team = dialog.Control<QListWidget>(CChgRstTeamDlg::kIdTeam);
            for (int row = 0; row < team->count(); ++row)
                team->item(row)->setSelected(team->item(row)->text() == QLatin1String("Ann Lee"));
            dialog.OnCommand(IDOK);
            return dialog.EndCode() != 0 ? dialog.EndCode() : int(IDCANCEL);
        });
        d.TeamPage()->ChangeTeam();
    };
    const QList<CWriteCase> cases = {
        {"add",
         add.Within(
             [this] {
                 SelectNode(QStringLiteral("Bridge"));
                 m_window->OnCommand(CChgRqstDlg::kCmdAdd);
             },
             [](CChgRstAddDlg& d) {
                 // The reference and one added item are entered before OK.
                 d.RefPage()->SetReference(QStringLiteral("R-5"));
                 d.ItemsPage()->TextField()->setPlainText(QStringLiteral("Pour the deck"));
                 d.ItemsPage()->OnTipButtonClick(CChgRstItemsPage::kIdAdd);
             }),
         add.Press(IDOK),
         QStringLiteral("Unable to add the change request - nothing has been written."),
         QStringLiteral("SELECT ChgReqID, Item FROM tblChgReq ORDER BY 1")},
        {"edit", viewing(3), view.Press(CViewChgRqst::kIdUpdate),
         QStringLiteral("Change request # %1 was not updated.").arg(Id(3)),
         QStringLiteral("SELECT Reference FROM tblChgReq WHERE ChgReqID = %1").arg(Id(3)),
         CWriteCase::Fault::Hangs},
        {"team", viewing(1), view.Do(chooseAnn),
         QStringLiteral("The team of change request # %1 was not changed.").arg(Id(1)),
         QStringLiteral("SELECT EmpID FROM tblChgReqTeam WHERE ChgReqID = %1 ORDER BY 1")
             .arg(Id(1))},
        {"delete",
         Directly,
         [this, select] {
             select(5);
             m_window->OnCommand(CChgRqstDlg::kCmdDelete);
         },
         QStringLiteral("Unable to delete change request %1 - nothing has been deleted.")
             .arg(Id(5)),
         QStringLiteral("SELECT ChgReqID FROM tblChgReq ORDER BY 1"),
         CWriteCase::Fault::Fails,
         {kIdYes}},
    };
    for (const CWriteCase& c : cases)
        Check(c);
}

KELVANE_INSTANTIATE_BACKENDS(ChgRqstOutageTest);

TEST_P(ContactOutageTest, CompaniesPersonsAndBusinessTypesAreToldOnceAndStoreNothing)
{
    CModalWrite<CCompanyDetailsDlg> addCompany;
    CModalWrite<CCompanyEditDlg> editCompany;
    CModalWrite<CBusTypeManage> types;
    // Opens the business-type manager and types a name. The add, rename and delete cases use the
    // same setup with different names.
    const auto typeNamed = [this, &types](const QString& name) {
        return types.Within([this] { m_window->OnCommand(CContactDlg::kCmdManageTypes); },
                            [name](CBusTypeManage& d) {
                                d.Control<QLineEdit>(CBusTypeManage::kIdName)->setText(name);
                            });
    };
    const QString companies = QStringLiteral("SELECT CompanyID, CompanyName FROM tblAddrCompany "
                                             "ORDER BY 1");
    const QString persons =
        QStringLiteral("SELECT PersonID, FirstName, LastName FROM tblAddrPerson ORDER BY 1");
    const QString typeNames =
        QStringLiteral("SELECT BusinessTypeID, BusinessType FROM tlkpAddrBusinessType ORDER BY 1");
    const QList<CWriteCase> cases = {
        {"add company",
         addCompany.Within([this] { m_window->OnCommand(CContactDlg::kCmdAddCompany); },
                           [](CCompanyDetailsDlg& d) {
                               d.Control<QLineEdit>(CCompanyDetailsDlg::kIdName)
                                   ->setText(QStringLiteral("Kauri Ltd"));
                               auto* type =
                                   d.Control<QComboBox>(CCompanyDetailsDlg::kIdBusinessType);
                               // The company's business type is chosen by its text in the combo.
                               type->setCurrentIndex(type->findText(QStringLiteral("Customer")));
                           }),
         addCompany.Press(IDOK), QStringLiteral("The company was not added."), companies},
        {"edit company",
         editCompany.Within(
             [this] {
                 Choose(QStringLiteral("Tui Ltd"));
                 m_window->OnCommand(CContactDlg::kCmdEditCompany);
             },
             [](CCompanyEditDlg& d) {
                 d.Control<QLineEdit>(CCompanyEditDlg::kIdName)->setText(QStringLiteral("Tui Co"));
             }),
         editCompany.Press(IDOK), QStringLiteral("The company was not updated."), companies,
         CWriteCase::Fault::Hangs},
        {"delete company",
         At(QStringLiteral("Kauri Ltd")),
         Command(CContactDlg::kCmdDeleteCompany),
         QStringLiteral("Kauri Ltd could not be deleted."),
         companies,
         CWriteCase::Fault::Fails,
         {kIdYes}},
        {"add person", At(QStringLiteral("Rata Ltd")),
         Person(CContactDlg::kCmdAddPerson, QStringLiteral("Mere")),
         QStringLiteral("The contact person was not added."), persons},
        {"edit person", At(QStringLiteral("Rata Ltd")),
         Person(CContactDlg::kCmdEditPerson, QStringLiteral("Hemi")),
         QStringLiteral("The contact person was not updated."), persons},
        {"delete person",
         At(QStringLiteral("Rata Ltd")),
         Command(CContactDlg::kCmdDeletePerson),
         QStringLiteral("was not deleted."),
         persons,
         CWriteCase::Fault::Fails,
         {kIdYes}},
        {"add type", typeNamed(QStringLiteral("Freight")), types.Press(CBusTypeManage::kIdAdd),
         QStringLiteral("The business type was not added."), typeNames},
        {"rename type", typeNamed(QStringLiteral("Carrier")),
         types.Press(CBusTypeManage::kIdUpdate),
         QStringLiteral("The business type was not renamed."), typeNames},
        {"delete type", typeNamed(QStringLiteral("Carrier")),
         types.Press(CBusTypeManage::kIdDelete),
         QStringLiteral("The business type was not deleted."), typeNames},
    };
    for (const CWriteCase& c : cases)
        Check(c);
}

KELVANE_INSTANTIATE_BACKENDS(ContactOutageTest);

TEST_P(ProjectInfoOutageTest, TasksAndTotalsAreToldOnceAndStoreNothing)
{
    // Task 9 is inserted as a spare task for the delete case, so deleting it leaves the tasks the
    // other cases use.
    Exec(QStringLiteral("INSERT INTO tblProjectTask (TaskID, Task, ProjID, State, EstHours) VALUES "
                        "(9, 'Spare', 1, 2, 1)"));
    Open(kAnn, kBridge);
    CModalWrite<CProjectTasksDlg> tasks;
    // The tasks dialog of Bridge from the window's task list, on a task.
    const auto onTask = [this, &tasks](const QString& task, const QString& text,
                                       const QString& hours) {
        // Opens the tasks dialog from the window's first task. The kIdTask command runs after the
        // task is chosen and before the text and hours are typed, so the typed values are set
        // after the chosen task is loaded.
        return tasks.Within([this] { m_window->ViewTask(0); },
                            [task, text, hours](CProjectTasksDlg& d) {
                                auto* combo = d.Control<QComboBox>(CProjectTasksDlg::kIdTask);
                                combo->setCurrentIndex(combo->findText(task));
                                d.OnCommand(CProjectTasksDlg::kIdTask);
                                combo->setEditText(text);
                                d.Control<QLineEdit>(CProjectTasksDlg::kIdEstHours)->setText(hours);
                            });
    };
    const QString taskRows =
        QStringLiteral("SELECT TaskID, Task, EstHours FROM tblProjectTask ORDER BY 1");
    const QList<CWriteCase> cases = {
        {"add task", onTask(QStringLiteral("Design"), QStringLiteral("Paint"), QStringLiteral("4")),
         tasks.Do([](CProjectTasksDlg& d) { d.OnAddTask(); }),
         QStringLiteral("The task was not added."), taskRows},
        {"update task",
         onTask(QStringLiteral("Build"), QStringLiteral("Build"), QStringLiteral("6")),
         tasks.Do([](CProjectTasksDlg& d) { d.OnUpdateTask(); }),
         QStringLiteral("Task Build was not updated."), taskRows, CWriteCase::Fault::Hangs},
        {"delete task",
         onTask(QStringLiteral("Spare"), QStringLiteral("Spare"), QStringLiteral("1")),
         tasks.Do([](CProjectTasksDlg& d) { d.OnDeleteTask(); }),
         QStringLiteral("Task Spare was not deleted."),
         taskRows,
         CWriteCase::Fault::Fails,
         {kIdOk}},
        {"update totals", Directly, [this] { m_window->OnUpdateTotals(); },
         QStringLiteral("The totals were not updated."),
         QStringLiteral("SELECT ProjID, ProjHours FROM tblProject ORDER BY 1")},
    };
    for (const CWriteCase& c : cases)
        Check(c);
}

KELVANE_INSTANTIATE_BACKENDS(ProjectInfoOutageTest);

// Mark Not Active, chosen in place of a delete, whose answer is lost: read
// back and told in its own words, never as a delete.
TEST_P(ProjectInfoOutageTest, MarkNotActiveWhoseAnswerIsLostIsToldInItsOwnWords)
{
    if (!IsPostgres())
        GTEST_SKIP() << CPgRelay::kNoNetworkToAFile;
    CPgRelay relay(m_connectionString);
    ASSERT_TRUE(relay.Carry(*m_db.Connection()));
    Open(kAnn, kBridge);
    CRecordingMessages& messages = CRecordingMessages::Current();
    CScriptedModals modals;
    // The return type is given explicitly because the lambda returns an int built from IDCANCEL.
    modals.Then([&](CDialogBase& dialog) -> int {
        auto& tasks = static_cast<CProjectTasksDlg&>(dialog);
        auto* combo = tasks.Control<QComboBox>(CProjectTasksDlg::kIdTask);
        combo->setCurrentIndex(combo->findText(QStringLiteral("Design")));
        // The task is loaded, as in onTask, before the COMMIT is set up to be cut.
        tasks.OnCommand(CProjectTasksDlg::kIdTask);
        relay.CutAt(QStringLiteral("COMMIT"), CPgRelay::Cut::AfterAnswer);
        UserAction::Next();
        messages.Clear();
        // Sure to delete it; then Yes, mark it Not Active instead.
        messages.Answer(kIdOk);
        messages.Answer(kIdYes);
        tasks.OnDeleteTask();
        EXPECT_EQ(relay.Cuts(), 1);
        const QStringList told = messages.Texts();
        // Three messages: the two questions, then the outcome, which value(2) reads.
        EXPECT_EQ(told.size(), 3) << told.join('|').toStdString();
        EXPECT_EQ(told.value(2),
                  QStringLiteral("Task Design was marked Not Active. The connection to the "
                                 "database was lost before the database confirmed it; Kelvane "
                                 "read it back once connected again."));
        return int(IDCANCEL);
    });
    m_window->ViewTask(0);
    ASSERT_EQ(modals.seen.size(), 1);
    // The task's State reads 0 after the lost answer, so the mark was stored and the task was not
    // deleted.
    EXPECT_EQ(Stored(QStringLiteral("SELECT State FROM tblProjectTask WHERE TaskID = 1")).toInt(),
              0);
}
