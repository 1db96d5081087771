/*
 * Drives the logon and change-password dialogs against each database back end, checking the
 * password length limit, storage of characters outside the basic plane, refusal of unpaired
 * surrogates, accelerator priority over the hub's table, and who may sign on without a password.
 * SetUp seeds Ann (EmpID 1, password 'old'), opens m_db on the test database and makes Ann the
 * default user. Each test queues CScriptedModals steps with Then; the steps answer dialogs in the
 * order they open, and the value a step returns is what DoModal reports. Results are read back
 * through Query and CRecordingMessages.
 */
#include "app/LogonDlg.h"
#include "app/DummyDlg.h"
#include "app/KelvaneApp.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Typing.h"
#include "tests/support/Waiting.h"
#include "ui/AcceleratorTable.h"
#include "ui/CharacterLimit.h"
#include "ui/ResourceIds.h"
#include "ui/Utilities.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Fills a string through GetWindowsUserName; the no-password test asserts the result is not empty
// before storing it as an employee's NTUserName.
QString Login()
{
    QString login;
    GetWindowsUserName(login);
    return login;
}

} // namespace

// Passwords typed into the real dialogs, stored and checked on both back ends.
class LogonDlgTest : public KelvaneDbTest {
protected:
    void SetUp() override
    {
        KelvaneDbTest::SetUp();
        // With no database to seed, setup stops here; gtest still runs TearDown afterwards.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Tests type 'old' as Ann's current password and expect it to be still stored whenever a
        // change is refused.
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, Pwd, "
                            "DeptID, IsCurrent) VALUES (1, 'Ann', 'ann', 'old', 1, 1)"));
        // The dialogs reach the database only through m_db, so it is pointed at the same test
        // database that Exec and Query use.
        m_db.Connection()->UseConnectionString(m_connectionString);
        ASSERT_TRUE(m_db.OpenConnection());
        // A successful sign-on changes the default user, so the no-password test sets Ann again
        // before each case.
        CProfile::SetDefUserName(QStringLiteral("Ann"));
    }
    void TearDown() override
    {
        m_db.ReleaseConnection(true, true);
        KelvaneDbTest::TearDown();
    }

    // Types the password into the logon dialog and presses OK.
    static CScriptedModals::Step LogOn(const QString& password)
    {
        // The password is captured by value because the step runs later, inside DoModal, after
        // LogOn has returned; clearing first drops anything the dialog filled in.
        return [password](CDialogBase& dialog) {
            auto* edit = dialog.Control<QLineEdit>(IDC_PASSWORD);
            edit->clear();
            TypeCharacters(edit, password);
            dialog.OnCommand(IDOK);
            return dialog.EndCode();
        };
    }

    // Reads Pwd from the first row; only tests that add no employees call it, so that row is
    // Ann's.
    QString StoredPassword()
    {
        return Query(QStringLiteral("SELECT Pwd FROM tblFinEmployee")).Value(0, 0).toString();
    }

    CDBClass m_db;
};

// The first step opens Change Password from the logon dialog; the nested dialog is answered by the
// second step before OnCommand returns, and only then is the logon cancelled.
TEST_P(LogonDlgTest, APasswordEndingInAnEmojiIsKeptWholeStoredAsTypedAndAccepted)
{
    // Twenty characters, the last outside the basic plane: 21 UTF-16 units.
    const QString password = QString(19, QLatin1Char('p')) + QStringLiteral("😀");
    // 19 one-unit letters plus one two-unit emoji make 21 UTF-16 units, so a limit counted in
    // units would cut the emoji in half.
    ASSERT_EQ(password.size(), 21);
    CScriptedModals modals;
    modals.Then([password](CDialogBase& logon) {
        TypeCharacters(logon.Control<QLineEdit>(IDC_PASSWORD), QStringLiteral("old"));
        // Change Password opens its own dialog, answered by the next step.
        logon.OnCommand(IDC_CHANGE_PASSWORD);
        // By now the nested dialog has stored the new password, which the check after the scope
        // reads.
        logon.OnCommand(IDCANCEL);
        return logon.EndCode();
    });
    modals.Then([password](CDialogBase& change) {
        TypeCharacters(change.Control<QLineEdit>(IDC_OLD_PASSWORD), QStringLiteral("old"));
        for (int id : {IDC_NEW_PASSWORD, IDC_VERIFY_PASSWORD}) {
            auto* edit = change.Control<QLineEdit>(id);
            // Three characters past the limit, so the edit must drop 'xyz' and keep the emoji
            // whole.
            TypeCharacters(edit, password + QStringLiteral("xyz"));
            EXPECT_EQ(edit->text(), password); // the limit is twenty characters
        }
        change.OnCommand(IDOK);
        return change.EndCode();
    });
    {
        // Scoped so the first logon dialog is gone before the second one is built.
        CLogonDlg logon(&m_db);
        logon.DoModal();
    }
    EXPECT_EQ(StoredPassword(), password);

    // Queued after the first two steps are used up, so it answers the second logon.
    modals.Then(LogOn(password));
    CLogonDlg again(&m_db);
    EXPECT_EQ(again.DoModal(), IDOK);
    // No message box appeared anywhere in the run, so neither the change nor the sign-on was
    // refused.
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0)
        << CRecordingMessages::Current().Last().toStdString();
}

TEST_P(LogonDlgTest, EveryPasswordFieldCountsCharacters)
{
    CScriptedModals modals;
    modals.Then([](CDialogBase& logon) {
        auto* edit = logon.Control<QLineEdit>(IDC_PASSWORD);
        EXPECT_EQ(CharacterLimit(edit), 20);
        // Pasted text is cut at a character, never inside one.
        edit->setText(QStringLiteral("😀").repeated(30));
        EXPECT_EQ(edit->text(), QStringLiteral("😀").repeated(20));
        return int(IDCANCEL);
    });
    CLogonDlg logon(&m_db);
    logon.DoModal();
    // The step answered exactly one dialog, the logon itself.
    EXPECT_EQ(modals.seen, QStringList{QStringLiteral("CLogonDlg")});
}

TEST_P(LogonDlgTest, HalfACharacterIsRefusedWithAMessageAndNothingIsStored)
{
    // 0xD83D is a high surrogate, and the 'c' after it is not a low surrogate, so it stands alone.
    const QString broken = QStringLiteral("ab") + QChar(0xD83D) + QStringLiteral("cd");
    // ChangePassword is called directly, without a dialog; it must return false and leave Ann's
    // row unchanged.
    EXPECT_FALSE(m_db.ChangePassword(1, broken));
    ASSERT_GE(CRecordingMessages::Current().Count(), 1);
    EXPECT_TRUE(CRecordingMessages::Current()
                    .Texts()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("half of a character")))
        << CRecordingMessages::Current().Last().toStdString();
    EXPECT_EQ(StoredPassword(), QStringLiteral("old"));
    // The character after the broken one is not swallowed either.
    EXPECT_TRUE(m_db.CheckUserPassword(1, QStringLiteral("old")));
}

namespace {

// The hub, as far as the dialog's keys reach it.
class CKeyedHub : public CDialogBase {
public:
    // Registers m_table and itself as the hub's accelerators; member initializers run before this
    // body, so the table is already loaded. The destructor clears the registration, and the test
    // declares the hub before the dialog so that it is destroyed after it.
    CKeyedHub()
        : CDialogBase(161)
    {
        CAccelDlg::SetHubAccelerators(&m_table, this);
    }
    ~CKeyedHub() override { CAccelDlg::SetHubAccelerators(nullptr, nullptr); }
    // Records every command routed to the hub instead of acting on it, and reports each one as
    // handled.
    bool OnCommand(int id) override
    {
        commands << id;
        return true;
    }
    QList<int> commands;

private:
    CAcceleratorTable m_table = CAcceleratorTable::Load(128);
};

} // namespace

// Created modelessly, so real key events reach the dialog while the hub logs whatever it forwards.
TEST_P(LogonDlgTest, ItsOwnAltKeysComeBeforeTheHubsAndTheHubsOthersStillReachIt)
{
    CKeyedHub hub;
    CLogonDlg dlg(&m_db, nullptr);
    ASSERT_TRUE(dlg.Create());
    dlg.activateWindow();
    // Key clicks reach the focused widget only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, Waiting::kCeilingMs));
    auto* user = dlg.Control<QComboBox>(IDC_USER_COMBO);
    auto* password = dlg.Control<QLineEdit>(IDC_PASSWORD);
    ASSERT_EQ(QApplication::focusWidget(), password);
    // The hub's table has Alt+U and Alt+P too; the dialog's labels win.
    QTest::keyClick(password, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), user);
    QTest::keyClick(user, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), password);
    QTest::keyClicks(password, QStringLiteral("old"));
    EXPECT_EQ(password->text(), QStringLiteral("old"));
    // Plain letters typed into the edit must not reach the hub.
    EXPECT_TRUE(hub.commands.isEmpty());
    // A key the dialog has no use for still goes to the hub.
    QTest::keyClick(password, Qt::Key_W, Qt::ControlModifier);
    // Ctrl+W arrives as exactly one command taken from the hub's table.
    EXPECT_EQ(hub.commands, QList<int>({12882}));
}

TEST_P(LogonDlgTest, AnEmployeeWithoutAPasswordIsSignedOnToOnlyAtHerOwnLogin)
{
    // The person at this desktop, a colleague and one without a login name
    // have no password; Ann has one. The database signs on by login name.
    const QString login = Login();
    ASSERT_FALSE(login.isEmpty());
    // Me has security level 0 and the others 1. Me's login name is stored upper-cased, so this
    // case passes for a desktop login with lower-case letters only if the login comparison ignores
    // case.
    Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, Pwd, DeptID, "
                        "IsCurrent, SecLevel) VALUES (2, 'Me', ?, NULL, 1, 1, 0), "
                        "(3, 'Bob', 'bob-elsewhere', NULL, 1, 1, 1), "
                        "(4, 'Dan', NULL, '', 1, 1, 1)"),
         {login.toUpper()});
    Exec(QStringLiteral("UPDATE tblProperty SET intValue = 3 WHERE PropertyName = 'requirePwd'"));
    const QString told = QStringLiteral("Username/password validation error");
    const struct {
        const char* user;
        const char* password;
        bool signedOn;
        // What the box says, in part ("" for none).
        QString message;
    } cases[] = {
        {"Bob", "", false,
         QStringLiteral("Bob has no password, so only Bob's own login "
                        "(bob-elsewhere) signs on as Bob without one.")},
        {"Dan", "", false,
         QStringLiteral("Dan has no password and no login name in the database, so nobody can "
                        "sign on as Dan without a password.")},
        {"Bob", "guess", false, told},
        {"Ann", "", false, told},
        {"Me", "", true, QString()},
        {"Ann", "old", true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " '" + c.password + "'");
        CProfile::SetDefUserName(QStringLiteral("Ann"));
        CRecordingMessages::Current().Clear();
        CScriptedModals modals;
        // c is captured by reference; the step runs inside DoModal, while c is still in scope.
        modals.Then([&c](CDialogBase& dialog) {
            auto* combo = dialog.Control<QComboBox>(IDC_USER_COMBO);
            combo->setCurrentIndex(combo->findText(QLatin1String(c.user)));
            dialog.Control<QLineEdit>(IDC_PASSWORD)->setText(QLatin1String(c.password));
            dialog.OnCommand(IDOK);
            // Refused: the dialog stays with what was typed.
            if (dialog.isVisible() || dialog.EndCode() == 0)
                dialog.OnCommand(IDCANCEL);
            return dialog.EndCode();
        });
        CLogonDlg logon(&m_db);
        EXPECT_EQ(logon.DoModal(), c.signedOn ? IDOK : IDCANCEL);
        EXPECT_EQ(CProfile::DefUserName(),
                  c.signedOn ? QLatin1String(c.user) : QStringLiteral("Ann"));
        if (c.message.isEmpty()) {
            EXPECT_EQ(CRecordingMessages::Current().Count(), 0)
                << CRecordingMessages::Current().Last().toStdString();
        } else {
            // Only the start of the last message is compared, so extra text after it is allowed.
            EXPECT_TRUE(CRecordingMessages::Current().Last().startsWith(c.message))
                << CRecordingMessages::Current().Last().toStdString();
        }
    }

    // Nor does a colleague give her a password of his own: her first
    // password is set at her own login.
    const auto changePassword = [this](const QString& user) {
        CProfile::SetDefUserName(user);
        CRecordingMessages::Current().Clear();
        CScriptedModals modals;
        modals.Then([](CDialogBase& logon) {
            logon.OnCommand(IDC_CHANGE_PASSWORD);
            logon.OnCommand(IDCANCEL);
            return logon.EndCode();
        });
        modals.Then([](CDialogBase& change) {
            for (int id : {IDC_NEW_PASSWORD, IDC_VERIFY_PASSWORD})
                change.Control<QLineEdit>(id)->setText(QStringLiteral("mine"));
            change.OnCommand(IDOK);
            if (change.EndCode() == 0)
                change.OnCommand(IDCANCEL);
            return change.EndCode();
        });
        CLogonDlg logon(&m_db);
        logon.DoModal();
    };
    changePassword(QStringLiteral("Bob"));
    EXPECT_TRUE(
        CRecordingMessages::Current().Last().startsWith(QStringLiteral("Bob has no password")))
        << CRecordingMessages::Current().Last().toStdString();
    changePassword(QStringLiteral("Me"));
    EXPECT_EQ(CRecordingMessages::Current().Count(), 0)
        << CRecordingMessages::Current().Last().toStdString();
    const CQueryResult stored =
        Query(QStringLiteral("SELECT EmpID, Pwd FROM tblFinEmployee WHERE EmpID IN (2, 3) "
                             "ORDER BY EmpID"));
    ASSERT_EQ(stored.rows, 2);
    EXPECT_EQ(stored.Value(0, 1).toString(), QStringLiteral("mine"));
    // Rows are ordered by EmpID: Me got 'mine', while Bob's Pwd is still NULL.
    EXPECT_TRUE(stored.Value(1, 1).isNull());

    // The same through the program: signed on at this desktop by login name,
    // Set User asks for Bob's password and says why there is none.
    m_db.ReleaseConnection(true, true);
    CProfile::SetDefDatabaseName(m_connectionString);
    // With no default user, Start is expected to sign on by the desktop login as Me, at security
    // level 0.
    CProfile::SetDefUserName(QString());
    CRecordingMessages::Current().Clear();
    CKelvaneApp app;
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(CProfile::DefUserName(), QStringLiteral("Me"));
    EXPECT_EQ(app.SecurityLevel(), 0);
    app.Hub()->Create();
    app.Hub()->OnCommand(ID_SET_USER);
    // Set User leaves the logon dialog open after OnCommand returns, so it is found by type and
    // driven directly.
    auto* logon = app.Hub()->findChild<CLogonDlg*>();
    ASSERT_NE(logon, nullptr);
    auto* combo = logon->Control<QComboBox>(IDC_USER_COMBO);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Bob")));
    logon->OnCommand(IDOK);
    EXPECT_TRUE(logon->isVisible());
    EXPECT_TRUE(
        CRecordingMessages::Current().Last().startsWith(QStringLiteral("Bob has no password")))
        << CRecordingMessages::Current().Last().toStdString();
    EXPECT_EQ(CProfile::DefUserName(), QStringLiteral("Me"));
    EXPECT_EQ(app.SecurityLevel(), 0);
    app.Shutdown();
}

// Runs every TEST_P of the fixture once for each back end the macro instantiates.
KELVANE_INSTANTIATE_BACKENDS(LogonDlgTest);
