/*
 * Dialog for adding or editing one contact person of a company. The constructor builds six
 * labelled line edits and three command buttons. OnInitDialog fills the edits from m_person and
 * titles the window by mode. DoDataExchange moves the texts between the edits and m_person in
 * either direction. Update runs OnOK, which reads the edits back, insists on a first and last
 * name, and lets FitToColumns stop the close. Send reads the edits and opens a mail to the
 * address. m_opened keeps the values passed in, so edited fields can be told from stored ones.
 */
#include "records/ContactDetailsDlg.h"

#include "platform/MessageBox.h"
#include "records/ContactFields.h"
#include "records/ContactLinks.h"
#include "records/DialogFields.h"
#include "ui/AppIcon.h"
#include "ui/ResourceIds.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Control ids of the six person edits, handed to PersonTexts in OnOK.
const CPersonIds kPersonIds = {CContactDetailsDlg::kIdFirst, CContactDetailsDlg::kIdLast,
                               CContactDetailsDlg::kIdPhone, CContactDetailsDlg::kIdMobile,
                               CContactDetailsDlg::kIdEmail, CContactDetailsDlg::kIdFax};

// Tags the new edit with id, so Control<> and the data exchange can later find it by that id.
QLineEdit* Edit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    CDialogBase::SetControlId(edit, id);
    return edit;
}

} // namespace

// person is copied twice: m_person follows the edits, while m_opened stays as passed in for
// comparison. add chooses Add or Edit mode.
CContactDetailsDlg::CContactDetailsDlg(const QString& company, const CPersonValues& person,
                                       bool add, QWidget* parent)
    : CDialogBase(IDD, parent)
    , m_company(company)
    , m_person(person)
    , m_opened(person)
    , m_add(add)
{
    setWindowIcon(AppIcon());
    auto* group = new QGroupBox(QStringLiteral("Name "), this);
    auto* form = new QFormLayout(group);
    // Each pair gives a label, whose ampersand marks its mnemonic, and the id of the edit placed
    // beside it, in this order down the form.
    const std::pair<const char*, int> rows[] = {{"&First:", kIdFirst}, {"&Last:", kIdLast},
                                                {"&Phone:", kIdPhone}, {"&Mobile:", kIdMobile},
                                                {"&Email:", kIdEmail}, {"&Fax:", kIdFax}};
    for (const auto& [label, id] : rows)
        form->addRow(QString::fromLatin1(label), Edit(group, id));

    m_update = AddCommandButton(QStringLiteral("&Update"), kIdUpdate);
    m_update->setDefault(true);
    m_send = AddCommandButton(QStringLiteral("&Send>>"), kIdSend);
    QPushButton* cancel = AddCommandButton(QStringLiteral("&Cancel"), kIdCancel);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_update);
    buttons->addWidget(m_send);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

bool CContactDetailsDlg::OnInitDialog()
{
    setWindowTitle((m_add ? QStringLiteral("Contacts Details  Add - ")
                          : QStringLiteral("Contacts Details  Edit - ")) +
                   m_company);
    // Fills the edits from m_person; Send is enabled only when the address passed in is not empty.
    UpdateData(false);
    m_send->setEnabled(!m_person.Email.isEmpty());
    // In add mode the Update button reads Add, so the title and the button both show the mode.
    if (m_add)
        m_update->setText(QStringLiteral("Add"));
    Control<QLineEdit>(kIdFirst)->setFocus();
    return true;
}

void CContactDetailsDlg::DoDataExchange(bool saveAndValidate)
{
    // With saveAndValidate true the edits are copied into m_person; with false m_person is copied
    // into the edits.
    ExchangeTexts(*this,
                  {{kIdFirst, &m_person.FirstName},
                   {kIdLast, &m_person.LastName},
                   {kIdPhone, &m_person.Phone},
                   {kIdMobile, &m_person.Mobile},
                   {kIdEmail, &m_person.Email},
                   {kIdFax, &m_person.Fax}},
                  saveAndValidate);
    // Example: a first name stored as " Ann" and left alone stays " Ann", while one changed to "
    // Anna " is saved as "Anna".
    if (saveAndValidate) {
        // Blanks alone are no name. A name typed here loses the blanks
        // around it; one left as it was stored keeps them.
        for (auto name : {&CPersonValues::FirstName, &CPersonValues::LastName})
            if (m_person.*name != m_opened.*name)
                m_person.*name = (m_person.*name).trimmed();
    }
}

// Handles the three button ids here; any other id goes to the base class.
bool CContactDetailsDlg::OnCommand(int id)
{
    switch (id) {
    case kIdUpdate:
        OnOK();
        return true;
    case kIdCancel:
        OnCancel();
        return true;
    case kIdSend:
        OnSend();
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

void CContactDetailsDlg::OnOK()
{
    // The check trims, so a name made only of blanks is refused even though DoDataExchange left it
    // untrimmed.
    UpdateData(true);
    if (m_person.FirstName.trimmed().isEmpty() || m_person.LastName.trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("You must have a first and last name to add an entry"),
                       kMbOk | kMbIconWarning);
        return;
    }
    // The contacts window writes what this dialog hands it.
    if (!FitToColumns(PersonTexts(*this, m_person, kPersonIds, m_add ? nullptr : &m_opened)))
        return;
    // Reached only when FitToColumns accepts the texts. In edit mode PersonTexts also gets
    // m_opened; in add mode it gets null.
    EndDialog(IDOK);
}

void CContactDetailsDlg::OnSend()
{
    // Reads the edits first, so the address as typed is mailed; the dialog stays open.
    UpdateData(true);
    OpenMailTo(m_person.Email);
}
