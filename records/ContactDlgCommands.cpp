// The contacts window's commands on companies, persons, the list layout
// and the business types.
#include "records/ContactDlg.h"

#include "app/DummyDlg.h"
#include "data/DBClass.h"
#include "data/records/AddrPersonListSet.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "platform/UserAction.h"
#include "records/BusTypeManage.h"
#include "records/CommentWindows.h"
#include "records/CompanyDetailsDlg.h"
#include "records/CompanyEditDlg.h"
#include "records/ContactDetailsDlg.h"
#include "records/ContactLinks.h"
#include "records/ContactMessage.h"
#include "records/RowWrite.h"
#include "ui/MyListCtrl.h"
#include "ui/MyTreeCtrl.h"
#include "ui/ResourceIds.h"
#include "ui/StringTable.h"

#include <QAction>

namespace {

const QString kListKey = QStringLiteral("CDlgList");

// The person as stored now, with the fields the user changed (edited
// against opened) as the user left them.
CPersonValues KeptEdits(const CPersonValues& stored, const CPersonValues& opened,
                        const CPersonValues& edited)
{
    CPersonValues kept = stored;
    KeepEdit(kept.FirstName, opened.FirstName, edited.FirstName);
    KeepEdit(kept.LastName, opened.LastName, edited.LastName);
    KeepEdit(kept.Phone, opened.Phone, edited.Phone);
    KeepEdit(kept.Mobile, opened.Mobile, edited.Mobile);
    KeepEdit(kept.Email, opened.Email, edited.Email);
    KeepEdit(kept.Fax, opened.Fax, edited.Fax);
    return kept;
}

// A person the list showed that someone else deleted meanwhile.
void TellDeletedElsewhere(const QString& name)
{
    ShowContactMessage(
        QStringLiteral("Unable to Delete Entry"),
        QStringLiteral("%1 was deleted by someone else. It no longer exists.").arg(name));
}

} // namespace

// ---- Companies -------------------------------------------------------------------------

void CContactDlg::AddCompany()
{
    CCompanyDetailsDlg dialog(m_db, this);
    if (dialog.DoModal() != IDOK)
        return;
    FillTree();
    SelectCompany(dialog.CompanyId());
}

void CContactDlg::EditCompany()
{
    const int companyId = CurrentCompanyId();
    if (companyId <= 0)
        return;
    // The dialog shows the company as stored now, and writes only while it holds that.
    QString reason;
    CRowImage row;
    const bool read = m_db.ReadRowImage(CCompanyValues::Like(companyId), row, false, &reason);
    if (!read || !row.IsValid()) {
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO), reason);
        if (read)
            Refresh(); // gone: the tree shows it no longer
        return;
    }
    CCompanyEditDlg dialog(m_db, row, this);
    const int code = dialog.DoModal();
    if (code != IDOK && !dialog.Refused())
        return;
    // Written, or refused as gone or changed since: shown as stored.
    FillTree();
    SelectCompany(companyId);
    if (QTreeWidgetItem* item = Tree()->currentItem())
        item->setExpanded(true);
}

void CContactDlg::DeleteCompany()
{
    const int companyId = CurrentCompanyId();
    if (companyId <= 0)
        return;
    const QString name = Tree()->currentItem()->text(0);
    const QString notDeleted = QStringLiteral("%1 could not be deleted.").arg(name);
    const CActionFailureText failure(notDeleted);
    // The company as the window shows it; read now when the panel shows another.
    CRowImage asRead = companyId == m_companyId ? m_companyRow : CRowImage();
    QString reason;
    if (!asRead.IsValid() &&
        !m_db.ReadRowImage(CCompanyValues::Like(companyId), asRead, false, &reason)) {
        ShowContactMessage(notDeleted, reason);
        return;
    }
    ContactResult result = ContactResult::Ok;
    if (!asRead.IsValid())
        result = ContactResult::NotFound;
    else if (asRead.Text(QStringLiteral("CompanyName")) != name)
        result = ContactResult::Changed; // the tree shows another name
    else if (ShowMessageBox(QStringLiteral("Do you really want to delete %1").arg(name),
                            kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    else
        result = m_db.DeleteCompany(asRead, reason);
    switch (result) {
    case ContactResult::Ok:
        break;
    case ContactResult::NotFound:
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO));
        break;
    case ContactResult::Changed:
        TellChangedSinceListed(name, QStringLiteral("deleted"));
        Refresh();
        return;
    case ContactResult::InUse:
        ShowContactMessage(QStringLiteral("%1 cannot be deleted: %2 name it.").arg(name, reason));
        return;
    default:
        ShowContactMessage(notDeleted, reason);
        return;
    }
    // Gone, by this delete or before it: the tree is read again, and
    // nothing of the company stays in the info panel.
    FillTree();
    ClearCompany(QString());
    FillPersonList();
    OnSetSelect(QString());
}

void CContactDlg::BrowseWeb()
{
    OpenWebPage(m_web);
}

void CContactDlg::CompanyComments()
{
    const int companyId = CurrentCompanyId();
    if (!m_hub || companyId <= 0)
        return;
    ShowCompanyComments(*m_hub, companyId);
}

// ---- Persons -------------------------------------------------------------------------------

void CContactDlg::ViewPerson(int row, bool add)
{
    const int companyId = CurrentCompanyId();
    if (companyId <= 0 || companyId != m_companyId)
        return;
    if (row < 0 || row >= List()->ItemCount())
        add = true;
    CPersonValues person;
    int personId = -1;
    CRowImage asRead;
    bool gone = false;
    const QString notStored = add ? QStringLiteral("The contact person was not added.")
                                  : QStringLiteral("The contact person was not updated.");
    const CActionFailureText failure(notStored);
    if (!add) {
        personId = Cell(row, kColId).toInt();
        // The dialog shows the person as stored now; one deleted meanwhile
        // as the list showed it, to be added again.
        QString reason;
        if (!m_db.ReadRowImage(CPersonValues::Like(personId), asRead, false, &reason)) {
            ShowContactMessage(notStored, reason);
            return;
        }
        gone = !asRead.IsValid();
        person = gone ? CPersonValues{Cell(row, kColFirstName), Cell(row, kColLastName),
                                      Cell(row, kColPhone),     Cell(row, kColMobile),
                                      Cell(row, kColEmail),     Cell(row, kColFax)}
                      : CPersonValues::From(asRead);
    }
    ContactResult result = ContactResult::Ok;
    QString reason;
    // The person as read: what the user's changes are changes of.
    CPersonValues read = person;
    for (;;) {
        CContactDetailsDlg dialog(m_companyName, person, add, this);
        if (dialog.DoModal() != IDOK)
            break;
        person = dialog.Person();
        if (!add && !gone) {
            // An emptied phone is a blank, as the table keeps it.
            CPersonValues written = person;
            if (written.Phone.isEmpty() && written.Phone != read.Phone)
                written.Phone = QStringLiteral(" ");
            result = m_db.UpdatePerson(asRead, written, reason);
            if (result == ContactResult::Changed) {
                // Shown again as stored now, with what the user changed.
                TellChangedSinceOpened(QStringLiteral("%1 %2").arg(read.FirstName, read.LastName));
                if (!m_db.ReadRowImage(CPersonValues::Like(personId), asRead, false, &reason)) {
                    result = ContactResult::OpenFailed;
                    break;
                }
                if (asRead.IsValid()) {
                    const CPersonValues stored = CPersonValues::From(asRead);
                    person = KeptEdits(stored, read, person);
                    read = stored;
                    continue;
                }
                result = ContactResult::NotFound;
            }
            if (result != ContactResult::NotFound)
                break;
            gone = true;
        }
        // A person deleted meanwhile is stored again, so that nothing typed
        // is lost, and the user is told.
        if (person.Phone.isEmpty())
            person.Phone = QStringLiteral(" ");
        result = m_db.AddPerson(companyId, person, personId, reason);
        if (gone && result == ContactResult::Ok)
            ShowContactMessage(QStringLiteral("%1 %2 had been deleted by someone else; the "
                                              "person is added again.")
                                   .arg(person.FirstName, person.LastName));
        break;
    }
    switch (result) {
    case ContactResult::Ok:
        break;
    case ContactResult::NotFound:
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO));
        break;
    default:
        ShowContactMessage(notStored, reason);
        break;
    }
    FillPersonList();
    SelectPerson(personId, row);
}

void CContactDlg::SelectPerson(int personId, int fallbackRow)
{
    int row = -1;
    for (int r = 0; r < List()->ItemCount() && row < 0; ++r)
        if (personId > 0 && Cell(r, kColId).toInt() == personId)
            row = r;
    if (row < 0)
        row = qMin(fallbackRow, List()->ItemCount() - 1);
    if (row >= 0)
        List()->SelectItem(row);
}

bool CContactDlg::PersonAsListed(const QStringList& listed, int row, CRowImage& asRead)
{
    const int personId = listed.value(kColId).toInt();
    const QString name = listed.value(kColFirstName);
    QString reason;
    // The row first, then the list's own reading of it: a change between the
    // two shows in the second.
    bool read = m_db.ReadRowImage(CPersonValues::Like(personId), asRead, false, &reason);
    bool same = read && asRead.IsValid();
    if (same) {
        CAddrPersonListSet persons(m_db.Connection());
        persons.Recordset()->SetQuiet(true);
        persons.Recordset()->SetFilter(QStringLiteral("[PersonID] = ?"), {personId});
        read = m_db.OpenRecordSet(&persons);
        if (!read)
            reason = persons.Recordset()->ErrorText();
        same = read && !persons.Recordset()->IsEOF();
        for (int key = 0; same && key < kColumnCount; ++key)
            same = PersonCells(persons).value(key) == listed.value(key);
        m_db.CloseRecordSet(&persons);
    }
    if (same)
        return true;
    if (!read)
        ShowContactMessage(QStringLiteral("%1 was not deleted.").arg(name), reason);
    else if (!asRead.IsValid())
        TellDeletedElsewhere(name);
    else
        TellChangedSinceListed(name, QStringLiteral("deleted"));
    FillPersonList();
    SelectPerson(personId, row);
    return false;
}

void CContactDlg::DeletePerson()
{
    const int row = List()->GetFirstSelected();
    if (row < 0)
        return;
    const QString name = Cell(row, kColFirstName);
    QStringList listed;
    for (int key = 0; key < kColumnCount; ++key)
        listed << Cell(row, key);
    const QString notDeleted = QStringLiteral("%1 was not deleted.").arg(name);
    const CActionFailureText failure(notDeleted);
    if (ShowMessageBox(QStringLiteral("Do you really want to delete %1").arg(name),
                       kMbYesNo | kMbIconQuestion) != kIdYes)
        return;
    // The row deleted is the one the question named, as the list showed it.
    CRowImage asRead;
    if (!PersonAsListed(listed, row, asRead))
        return;
    QString reason;
    switch (m_db.DeletePerson(asRead, reason)) {
    case ContactResult::Ok:
        break;
    case ContactResult::NotFound:
        TellDeletedElsewhere(name);
        break;
    case ContactResult::Changed:
        TellChangedSinceListed(name, QStringLiteral("deleted"));
        break;
    default:
        ShowContactMessage(notDeleted, reason);
        break;
    }
    FillPersonList();
    SelectPerson(-1, row);
}

void CContactDlg::MailPerson()
{
    const int row = List()->GetFirstSelected();
    if (row >= 0)
        OpenMailTo(Cell(row, kColEmail));
}

// ---- The list's layout ------------------------------------------------------------------------

void CContactDlg::SaveListLayout()
{
    QString layout;
    if (!List()->GetLayout(layout)) {
        if (ShowMessageBox(QStringLiteral("Error : Some Column values are incorrect - you should "
                                          "revert back to default settings?"),
                           kMbYesNo | kMbIconQuestion) != kIdYes)
            return;
        layout = List()->GetDefaultLayout(kColumnCount);
    }
    List()->LoadLayout(false, kListKey, layout);
    CreatePersonList();
    FillPersonList();
}

void CContactDlg::DefaultListLayout()
{
    QString layout = List()->GetDefaultLayout(kColumnCount);
    List()->LoadLayout(false, kListKey, layout);
    CreatePersonList();
    FillPersonList();
}

// ---- Business types ---------------------------------------------------------------------------

void CContactDlg::ToggleArrangement()
{
    m_arranged = !m_arranged;
    if (auto* arrange = findChild<QAction*>(QStringLiteral("cmd%1").arg(kCmdArrange)))
        arrange->setChecked(m_arranged);
    Refresh();
}

void CContactDlg::ManageBusinessTypes()
{
    CBusTypeManage dialog(m_db, this);
    dialog.DoModal();
    // Types may have been renamed or deleted.
    Refresh();
}
