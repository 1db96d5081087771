/*
 * A dialog that lists business types and adds, renames and deletes them through CDBClass. Refill
 * reloads the list with its signals blocked and selects a given id. It then calls OnSelChange, so
 * m_chosenId and m_chosenName hold the selected entry as listed. Each command opens a
 * CActionFailureText scope, then writes through the database. Written turns the result into a
 * message and refills the list where the entry vanished or changed. Rename, and a delete of the
 * listed name, send a CRowImage of the entry as listed: table, key and name.
 */
#include "records/BusTypeManage.h"

#include "data/DBClass.h"
#include "data/records/BusTypeSet.h"
#include "platform/UserAction.h"
#include "records/ContactMessage.h"
#include "records/RowWrite.h"
#include "ui/ComboItems.h"
#include "ui/TextFit.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kExists = QStringLiteral("This Business Type already exists");
const QString kMissing = QStringLiteral("This Business Type doesnt exist");
const QString kNoName = QStringLiteral("Type the name of the Business Type first");

} // namespace

CBusTypeManage::CBusTypeManage(CDBClass& db, QWidget* parent)
    : CDialogBase(IDD, parent)
    , m_db(db)
    , m_list(new QListWidget(this))
    , m_name(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Manage Business Types"));
    SetControlId(m_list, kIdList);
    SetControlId(m_name, kIdName);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 4, 1);
    layout->addWidget(m_name, 4, 0);
    QPushButton* add = AddCommandButton(QStringLiteral("Add"), kIdAdd);
    QPushButton* update = AddCommandButton(QStringLiteral("Update"), kIdUpdate);
    QPushButton* remove = AddCommandButton(QStringLiteral("Delete"), kIdDelete);
    // None of these buttons becomes the dialog's default button when focused, so Enter does not
    // press one by accident.
    for (QPushButton* button : {add, update, remove})
        button->setAutoDefault(false);
    layout->addWidget(add, 0, 1);
    layout->addWidget(update, 1, 1);
    layout->addWidget(remove, 2, 1);
    layout->setRowStretch(3, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
    resize(360, 300);
}

bool CBusTypeManage::OnInitDialog()
{
    Refill();
    return true;
}

bool CBusTypeManage::OnCommand(int id)
{
    switch (id) {
    case kIdAdd:
        OnAdd();
        return true;
    case kIdUpdate:
        OnUpdate();
        return true;
    case kIdDelete:
        OnDelete();
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

void CBusTypeManage::Refill(int chooseId)
{
    QList<int> unused;
    CListItems items(m_list);
    // currentRowChanged stays quiet during the fill; OnSelChange is called once at the end
    // instead.
    const QSignalBlocker quiet(m_list);
    // A failed fill returns before choosing a row or calling OnSelChange, so the chosen id and
    // name keep their old values.
    if (!m_db.FillBusinessTypeList(items, {}, unused))
        return;
    int row = 0;
    // The last item whose data equals chooseId wins; with no match the first row is chosen, and an
    // empty list gets no row.
    for (int i = 0; i < items.Count(); ++i)
        if (items.ItemData(i) == chooseId)
            row = i;
    m_list->setCurrentRow(items.Count() > 0 ? row : -1);
    OnSelChange();
}

void CBusTypeManage::OnSelChange()
{
    const QListWidgetItem* item = m_list->currentItem();
    m_chosenId = item ? item->data(Qt::UserRole).toInt() : -1;
    m_chosenName = item ? item->text() : QString();
    // With no item the name field keeps its text, while the chosen id becomes -1.
    if (item)
        m_name->setText(item->text());
}

bool CBusTypeManage::Written(ContactResult result, const QString& failure, const QString& reason)
{
    switch (result) {
    case ContactResult::Ok:
        return true;
    case ContactResult::Empty:
        ShowContactMessage(kNoName);
        return false;
    case ContactResult::Exists:
        ShowContactMessage(kExists);
        return false;
    case ContactResult::NotFound:
        ShowContactMessage(kMissing);
        // Refilling drops the vanished type from the list.
        Refill();
        return false;
    case ContactResult::Changed:
        TellChangedSinceListed(QStringLiteral("The business type %1").arg(m_chosenName),
                               QStringLiteral("written"));
        // Refills with the same id selected, so the stored name of that type shows.
        Refill(m_chosenId);
        return false;
    default:
        ShowContactMessage(failure, reason);
        return false;
    }
}

bool CBusTypeManage::TypedName(QString& name)
{
    name = m_name->text();
    // The name is fitted to the column's width, and the lambda writes the fitted text back into
    // the field. A false result stops the command before any write.
    return FitToColumns(
        {{QStringLiteral("The business type"), &name, CBusTypeSet::Width("BusinessType"),
          [this](const QString& t) { m_name->setText(t); }}});
}

void CBusTypeManage::OnAdd()
{
    int id = -1;
    QString reason;
    QString name;
    const QString notAdded = QStringLiteral("The business type was not added.");
    const CActionFailureText failure(notAdded);
    // The list is refilled only when both steps succeed, with the new id selected.
    if (TypedName(name) && Written(m_db.AddBusinessType(name, id, reason), notAdded, reason))
        Refill(id);
}

CRowImage CBusTypeManage::Chosen() const
{
    // With nothing chosen the image is empty.
    if (m_chosenId < 0)
        return CRowImage();
    CRowImage listed(QStringLiteral("tlkpAddrBusinessType"), QStringLiteral("BusinessTypeID"),
                     m_chosenId);
    listed.Set(QStringLiteral("BusinessType"), m_chosenName);
    return listed;
}

void CBusTypeManage::OnUpdate()
{
    const int id = m_chosenId;
    QString reason;
    QString name;
    const QString notRenamed = QStringLiteral("The business type was not renamed.");
    const CActionFailureText failure(notRenamed);
    // The type the list showed, renamed only while it still has the name shown.
    if (id < 0) {
        ShowContactMessage(kMissing);
        return;
    }
    // The name as the list showed it: nothing to rename, and the stored name
    // stays as it is.
    if (m_name->text() == m_chosenName)
        return;
    // Chosen sends the row as the list showed it: key and the old name.
    if (TypedName(name) &&
        Written(m_db.RenameBusinessType(Chosen(), name, reason), notRenamed, reason))
        Refill(id);
}

void CBusTypeManage::OnDelete()
{
    QString reason;
    const QString notDeleted = QStringLiteral("The business type was not deleted.");
    const CActionFailureText failure(notDeleted);
    // The name of the entry chosen is that type as the list showed it; a
    // name typed is whichever type has it.
    const QString name = m_name->text();
    // A typed name that differs from the listed one gets an empty image, so the delete goes by the
    // name alone.
    const CRowImage listed = name == m_chosenName ? Chosen() : CRowImage();
    // Refill without an id selects the first row.
    if (Written(m_db.DeleteBusinessType(name, listed, reason), notDeleted, reason))
        Refill();
}
