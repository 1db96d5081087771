/*
 * Collects and checks a password change for the profile's default user. The constructor builds
 * three masked fields and OK/Cancel buttons. OnInitDialog fixes the user name and puts it in the
 * title. OnOK pulls the field texts through DoDataExchange and checks them in order: the old
 * password against the database for that user's employee id, then the own-login rule for a blank
 * old password, then that both new entries match. Any failed check shows a warning and leaves the
 * dialog open; OnOK writes nothing to the database and only ends with IDOK once every check
 * passes.
 */
#include "app/ChangePasswordDlg.h"

#include "app/OwnLogin.h"
#include "app/Profile.h"
#include "data/DBClass.h"
#include "platform/MessageBox.h"
#include "ui/CharacterLimit.h"
#include "ui/ResourceIds.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CChangePasswordDlg::CChangePasswordDlg(CDBClass* db, QWidget* parent)
    : CDialogBase(IDD_CHANGE_PASSWORD, parent)
    , m_db(db)
{
    setWindowTitle(QStringLiteral("Change Password"));
    // A maxLength of 0 skips LimitCharacters, so the old-password field takes any length while
    // both new fields are capped at 20 characters.
    const auto passwordEdit = [this](int id, int maxLength) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, id);
        edit->setEchoMode(QLineEdit::Password);
        if (maxLength > 0)
            LimitCharacters(edit, maxLength);
        return edit;
    };
    m_old = passwordEdit(IDC_OLD_PASSWORD, 0);
    m_new = passwordEdit(IDC_NEW_PASSWORD, 20);
    m_verify = passwordEdit(IDC_VERIFY_PASSWORD, 20);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Old &password"), m_old);
    form->addRow(QStringLiteral("&New password"), m_new);
    form->addRow(QStringLiteral("&Verify new password"), m_verify);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddCommandButton(QStringLiteral("OK"), IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(AddCommandButton(QStringLiteral("Cancel"), IDCANCEL));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

bool CChangePasswordDlg::OnInitDialog()
{
    // The name is read once here, and OnOK uses it to find the employee id, so the account checked
    // is the one named in the title.
    m_userName = CProfile::DefUserName();
    setWindowTitle(QStringLiteral("Change Password for - ") + m_userName);
    return true;
}

void CChangePasswordDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_oldPassword = m_old->text();
        m_newPassword = m_new->text();
        m_verifyPassword = m_verify->text();
    }
}

void CChangePasswordDlg::OnOK()
{
    // Copies the three fields into the member strings first; every check below reads only those
    // copies.
    UpdateData(true);
    // With no database, empId is -1 and the next condition stops on the null pointer before
    // CheckUserPassword is called, so the user sees the old-password warning.
    const int empId = m_db ? m_db->GetEmpIdByName(m_userName) : -1;
    if (!m_db || !m_db->CheckUserPassword(empId, m_oldPassword)) {
        ShowMessageBox(QStringLiteral("Validation error of old password, please try again"),
                       kMbOk | kMbIconWarning);
        return;
    }
    // Her first password is set only at her own login: anyone else would
    // give himself a colleague's sign-on.
    if (m_oldPassword.isEmpty() && !OwnLogin::IsOwn(*m_db, empId)) {
        ShowMessageBox(OwnLogin::RefusalText(*m_db, empId), kMbOk | kMbIconWarning);
        return;
    }
    // Exact comparison, case and spaces included; two empty new fields match and pass.
    if (m_newPassword != m_verifyPassword) {
        ShowMessageBox(QStringLiteral("Validation error of new passwords, please try again"),
                       kMbOk | kMbIconWarning);
        return;
    }
    EndDialog(IDOK);
}
