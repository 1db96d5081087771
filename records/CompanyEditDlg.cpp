/*
 * Edits one company from a CRowImage. The constructor keeps that row in m_asRead for the write's
 * check, copies it into m_company for editing, and copies it again into m_opened as the baseline.
 * OnInitDialog fills the controls through UpdateData(false) and selects the stored business types.
 * OnOK reads the controls back, checks the name, a changed web page and the column lengths, and
 * works out which type links were added and removed. It then calls UpdateCompany. On Changed it
 * re-reads the company, lays the user's edits over the stored values and stays open.
 */
#include "records/CompanyEditDlg.h"

#include "data/DBClass.h"
#include "platform/UserAction.h"
#include "records/ContactFields.h"
#include "records/ContactLinks.h"
#include "records/ContactMessage.h"
#include "records/DialogFields.h"
#include "records/RowWrite.h"
#include "ui/AppIcon.h"
#include "ui/ComboItems.h"
#include "ui/PlainLabel.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"
#include "ui/StringTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Its comment is the text box, shown by the same id.
const CCompanyIds kCompanyIds = {CCompanyEditDlg::kIdName,     CCompanyEditDlg::kIdComment,
                                 CCompanyEditDlg::kIdPhone,    CCompanyEditDlg::kIdFax,
                                 CCompanyEditDlg::kIdWeb,      CCompanyEditDlg::kIdAddress1,
                                 CCompanyEditDlg::kIdAddress2, CCompanyEditDlg::kIdAddress3};

} // namespace

// m_opened, m_nameAtOpening and m_storedComment are initialised from m_company. This works only
// because the class declares m_company before them, so keep that declaration order.
CCompanyEditDlg::CCompanyEditDlg(CDBClass& db, const CRowImage& row, QWidget* parent)
    : CDialogBase(IDD, parent)
    , m_db(db)
    , m_companyId(row.Key().toInt())
    , m_asRead(row)
    , m_company(CCompanyValues::From(row))
    , m_opened(m_company)
    , m_nameAtOpening(m_company.CompanyName)
    , m_storedComment(m_company.AddressComment)
    , m_openingName(new CPlainLabel(this))
    , m_comment(new CRichTextCtrl(this))
    , m_types(new QListWidget(this))
{
    setWindowIcon(AppIcon());
    SetControlId(m_openingName, kIdNameAtOpening);
    SetControlId(m_comment, kIdComment);
    SetControlId(m_types, kIdBusinessTypes);
    // With MultiSelection, each click toggles one type without Ctrl.
    m_types->setSelectionMode(QAbstractItemView::MultiSelection);
    // Tab leaves the comment box instead of typing a tab into it.
    m_comment->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Company Name"), m_openingName);
    // Each line gets its control id, which is how Control<QLineEdit>(id) and ExchangeTexts find it
    // later.
    const auto edit = [this](int id) {
        auto* line = new QLineEdit(this);
        SetControlId(line, id);
        return line;
    };
    form->addRow(QStringLiteral("&Name:"), edit(kIdName));
    form->addRow(QStringLiteral("&Address:"), edit(kIdAddress1));
    form->addRow(QString(), edit(kIdAddress2));
    form->addRow(QString(), edit(kIdAddress3));
    form->addRow(QStringLiteral("&Phone:"), edit(kIdPhone));
    form->addRow(QStringLiteral("&Fax:"), edit(kIdFax));
    form->addRow(QStringLiteral("&Web:"), edit(kIdWeb));
    form->addRow(QStringLiteral("&Comment:"), m_comment);
    auto* typeColumn = new QVBoxLayout;
    typeColumn->addWidget(new QLabel(QStringLiteral("&Business type:"), this));
    typeColumn->addWidget(m_types);
    // Item 0 is the label added just above. As the list's buddy, its Alt+B shortcut moves focus to
    // the list.
    static_cast<QLabel*>(typeColumn->itemAt(0)->widget())->setBuddy(m_types);

    auto* fields = new QHBoxLayout;
    fields->addLayout(form, 2);
    fields->addLayout(typeColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(OkCancelRow(*this, QStringLiteral("&Update")));
    // The comment and the business types are made before the lines: Tab
    // takes them where they stand, after the web address.
    setTabOrder(Control<QLineEdit>(kIdWeb), m_comment);
    setTabOrder(m_comment, m_types);
    setMinimumWidth(600);
}

bool CCompanyEditDlg::OnInitDialog()
{
    m_comment->SetWordWrap(true);
    setWindowTitle(QStringLiteral("Company Details - %1").arg(m_nameAtOpening));
    m_openingName->setText(m_nameAtOpening);
    // Pushes m_company into the lines. DoDataExchange also loads the comment as RTF.
    UpdateData(false);
    QStringList stored;
    m_db.GetCompanyBusinessTypes(m_companyId, stored);
    // Stored type ids come as text and are trimmed before toInt. A text that is not a number
    // becomes 0.
    for (const QString& id : std::as_const(stored))
        m_openedTypes << id.trimmed().toInt();
    QList<int> selected;
    CListItems items(m_types);
    m_db.FillBusinessTypeList(items, m_openedTypes, selected);
    // The selection is set here from m_openedTypes, matched against each item's Qt::UserRole id.
    SelectTypes(m_openedTypes);
    Control<QLineEdit>(kIdName)->setFocus();
    return true;
}

QList<int> CCompanyEditDlg::SelectedTypes() const
{
    QList<int> ids;
    for (int row = 0; row < m_types->count(); ++row)
        if (m_types->item(row)->isSelected())
            ids << m_types->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

void CCompanyEditDlg::SelectTypes(const QList<int>& ids)
{
    // Every item is set, not only the matching ones. For example, ids {3} over items 1, 3 and 5
    // leaves only 3 selected.
    for (int row = 0; row < m_types->count(); ++row)
        m_types->item(row)->setSelected(
            ids.contains(m_types->item(row)->data(Qt::UserRole).toInt()));
}

bool CCompanyEditDlg::ReadStored(CRowImage& row, QList<int>& types)
{
    QString reason;
    QStringList stored;
    // The types are read only if the row was read. When only the types fail, `reason` may stay
    // empty.
    if (!m_db.ReadRowImage(CCompanyValues::Like(m_companyId), row, false, &reason) ||
        !m_db.GetCompanyBusinessTypes(m_companyId, stored)) {
        ShowContactMessage(QStringLiteral("The company could not be read again."), reason);
        return false;
    }
    // The caller's list is replaced only after both reads succeed.
    types.clear();
    for (const QString& id : std::as_const(stored))
        types << id.trimmed().toInt();
    return true;
}

void CCompanyEditDlg::DoDataExchange(bool saveAndValidate)
{
    // Copies the plain text fields in the direction of saveAndValidate. The comment is handled
    // apart because it is RTF.
    ExchangeTexts(*this,
                  {{kIdName, &m_company.CompanyName},
                   {kIdAddress1, &m_company.Address1},
                   {kIdAddress2, &m_company.Address2},
                   {kIdAddress3, &m_company.Address3},
                   {kIdPhone, &m_company.Phone},
                   {kIdFax, &m_company.Fax},
                   {kIdWeb, &m_company.WWWpage}},
                  saveAndValidate);
    // A comment kept as RTF and left as it was shown stays as stored.
    if (saveAndValidate)
        m_company.AddressComment = KeptText(m_comment->toPlainText(), m_storedComment);
    else
        m_comment->SetRTF(m_company.AddressComment);
}

void CCompanyEditDlg::OnOK()
{
    // Controls are read into m_company before any check looks at it.
    UpdateData(true);
    // A name of only spaces is refused before anything is sent to the database.
    if (m_company.CompanyName.trimmed().isEmpty()) {
        ShowContactMessage(QStringLiteral("You need to specify a company Name"));
        return;
    }
    QString error;
    // A stored page (another program's) is not this window's to refuse.
    if (m_company.WWWpage != m_opened.WWWpage && !m_company.WWWpage.trimmed().isEmpty() &&
        WebPageUrl(m_company.WWWpage, &error).isEmpty()) {
        ShowContactMessage(error);
        return;
    }
    // m_opened lets texts the user left as opened pass without being cut. A false result keeps the
    // dialog open.
    if (!FitToColumns(CompanyTexts(*this, m_company, kCompanyIds, &m_opened)))
        return;
    // The links as the user changed them, one by one.
    const QList<int> selected = SelectedTypes();
    // For example, opened {1, 2} with {2, 3} selected gives added {3} and removed {1}.
    QList<int> added;
    QList<int> removed;
    for (int id : selected)
        if (!m_openedTypes.contains(id))
            added << id;
    for (int id : std::as_const(m_openedTypes))
        if (!selected.contains(id))
            removed << id;
    const QString notUpdated = QStringLiteral("The company was not updated.");
    const CActionFailureText failure(notUpdated);
    QString reason;
    // m_asRead goes with the new values, so the update can refuse when the stored row no longer
    // matches what was read.
    switch (m_db.UpdateCompany(m_asRead, m_company, added, removed, reason)) {
    case ContactResult::Ok:
        // StoredName() now reports the name as written, with its spaces trimmed.
        m_nameAtOpening = m_company.CompanyName.trimmed();
        EndDialog(IDOK);
        return;
    case ContactResult::Empty:
        ShowContactMessage(QStringLiteral("You need to specify a company Name"));
        return;
    case ContactResult::Exists:
        ShowContactMessage(QStringLiteral("Company name already exists - these must be unique"));
        return;
    case ContactResult::NotFound:
        // Nothing is written for a company that is not there; the window
        // shows the companies as stored once the dialog closes.
        ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO));
        // The caller reads this through Refused() after the dialog closes.
        m_refused = true;
        return;
    case ContactResult::Changed: {
        // Shown as stored now, with what the user changed kept.
        TellChangedSinceOpened(m_nameAtOpening);
        CRowImage row;
        QList<int> types;
        // If the re-read fails, m_asRead is unchanged, so a second Update meets Changed again.
        if (!ReadStored(row, types))
            return;
        // A row that is no longer there is handled the same way as NotFound.
        if (!row.IsValid()) {
            ShowContactMessage(LoadStringRes(IDS_NO_COMPANY_INFO));
            m_refused = true;
            return;
        }
        // Both old values are saved before m_opened and m_company are overwritten, because
        // KeepEdit needs them.
        const CCompanyValues edited = m_company;
        const CCompanyValues opened = m_opened;
        m_asRead = row;
        m_opened = CCompanyValues::From(row);
        m_storedComment = m_opened.AddressComment;
        m_company = m_opened;
        // Each field starts from the stored value, and KeepEdit is given the old opened and edited
        // values. A field the user changed then keeps the edit.
        KeepEdit(m_company.CompanyName, opened.CompanyName, edited.CompanyName);
        KeepEdit(m_company.AddressComment, opened.AddressComment, edited.AddressComment);
        KeepEdit(m_company.Phone, opened.Phone, edited.Phone);
        KeepEdit(m_company.Fax, opened.Fax, edited.Fax);
        KeepEdit(m_company.WWWpage, opened.WWWpage, edited.WWWpage);
        KeepEdit(m_company.Address1, opened.Address1, edited.Address1);
        KeepEdit(m_company.Address2, opened.Address2, edited.Address2);
        KeepEdit(m_company.Address3, opened.Address3, edited.Address3);
        UpdateData(false);
        // The next Update compares against the types as stored now. For example, stored {1, 4}
        // with added {3} and removed {1} shows {4, 3}.
        m_openedTypes = types;
        for (int id : std::as_const(added))
            if (!types.contains(id))
                types << id;
        for (int id : std::as_const(removed))
            types.removeAll(id);
        SelectTypes(types);
        return;
    }
    default:
        // Any other result shows the database's reason under the common heading.
        ShowContactMessage(notUpdated, reason);
        return;
    }
}
