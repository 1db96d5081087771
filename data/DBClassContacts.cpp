// The facade's writes of the address book: companies with their business
// types and first contact, contact persons, and the business types. Each
// write is one transaction: it is done completely or not at all.
#include "data/DBClass.h"

#include "data/FacadeWrite.h"
#include "data/records/AddrCompanySet.h"
#include "data/records/BusTypeSet.h"
#include "data/records/PeopleSet.h"

namespace {

// Lock keys of the name checks (see CFacadeWrite::Begin).
constexpr int kCompanyNames = 1;
constexpr int kBusinessTypeNames = 2;

// The column of the full name in CPeopleSet.
constexpr int kPersonFullName = 4;

// A guarded write's answer in the address book's words.
ContactResult FromState(CRowState state)
{
    switch (state) {
    case CRowState::Holds:
        return ContactResult::Ok;
    case CRowState::Changed:
        return ContactResult::Changed;
    case CRowState::Gone:
        return ContactResult::NotFound;
    case CRowState::Failed:
        break;
    }
    return ContactResult::OpenFailed;
}

// The columns of the fields the user changed (`was` to `now`, in the order
// of asRead's columns), with the values the set's buffers would store.
CRowImage ChangedFields(const CBindingSet& set, const CRowImage& asRead, const QStringList& was,
                        const QStringList& now)
{
    CRowImage changes(asRead.Table(), asRead.KeyColumn(), asRead.Key());
    const QStringList columns = asRead.Columns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (was.value(i) == now.value(i))
            continue;
        for (int c = 0; c < set.BoundColumnCount(); ++c)
            if (set.Descriptor(c).name.compare(columns.at(i), Qt::CaseInsensitive) == 0)
                changes.Set(columns.at(i), set.BufferValue(c));
    }
    return changes;
}

// A write of the address book, with the name checks its writes make.
class CAddressBookWrite : public CFacadeWrite {
public:
    using CFacadeWrite::CFacadeWrite;

    // The id of another row (not `except`) whose name is `name` ignoring
    // case; -1 for none. Compared here rather than by the database, whose
    // case rules differ between back ends beyond plain ASCII.
    bool FindName(const QString& sql, const QString& name, int except, int& found)
    {
        found = -1;
        CQueryResult rows;
        if (!Run(sql, {}, &rows))
            return false;
        for (int r = 0; r < rows.rows && found < 0; ++r) {
            const int id = rows.Value(r, 0).toInt();
            if (id != except && rows.Value(r, 1).toString().compare(name, Qt::CaseInsensitive) == 0)
                found = id;
        }
        return true;
    }
    // Ok when no other row has the name.
    ContactResult NameFree(const QString& sql, const QString& name, int except)
    {
        int other = -1;
        if (!FindName(sql, name, except, other))
            return ContactResult::OpenFailed;
        return other >= 0 ? ContactResult::Exists : ContactResult::Ok;
    }
    // Begins with the names' lock; Ok when the name is free then.
    ContactResult BeginWithName(int lockKey, const QString& sql, const QString& name, int except)
    {
        return Begin(lockKey) ? NameFree(sql, name, except) : ContactResult::OpenFailed;
    }
    ContactResult Commit()
    {
        return CFacadeWrite::Commit() ? ContactResult::Ok : ContactResult::WriteFailed;
    }
};

const QString kCompanyNamesSql =
    QStringLiteral("SELECT CompanyID, CompanyName FROM tblAddrCompany");
const QString kTypeNamesSql =
    QStringLiteral("SELECT BusinessTypeID, BusinessType FROM tlkpAddrBusinessType");
const QString kCompanyExistsSql =
    QStringLiteral("SELECT CompanyID FROM tblAddrCompany WHERE CompanyID = ?");
const QString kTypeExistsSql =
    QStringLiteral("SELECT BusinessTypeID FROM tlkpAddrBusinessType WHERE BusinessTypeID = ?");
const QString kAddLinkSql =
    QStringLiteral("INSERT INTO tblAddrBusinessType (CompanyID, BusinessTypeID) VALUES (?, ?)");
// A company's link to a type, as a read finds it.
const QString kLinkSql = QStringLiteral(
    "SELECT BusinessTypeID FROM tblAddrBusinessType WHERE CompanyID = ? AND BusinessTypeID = ?");

void FillCompany(CAddrCompanySet& set, const CCompanyValues& values)
{
    set.m_CompanyName = values.CompanyName.trimmed();
    set.m_AddressComment = values.AddressComment;
    set.m_Phone = values.Phone;
    set.m_Fax = values.Fax;
    set.m_WWWpage = values.WWWpage.trimmed();
    set.m_Address1 = values.Address1;
    set.m_Address2 = values.Address2;
    set.m_Address3 = values.Address3;
    set.m_LastUpdate = CDateTime::CurrentDateTime();
}

QString FullName(const CPersonValues& person)
{
    return (person.FirstName + QLatin1Char(' ') + person.LastName).trimmed();
}

void FillPerson(CPeopleSet& set, const CPersonValues& person)
{
    set.m_FirstName = person.FirstName;
    set.m_LastName = person.LastName;
    set.m_FullName = FullName(person);
    set.m_PeopleDDSPhone = person.Phone;
    set.m_PeopleMobilePhone = person.Mobile;
    set.m_PeopleInternetID = person.Email;
    set.m_PeopleFax = person.Fax;
}

// "2 projects, 1 change request and 3 comments".
QString CountText(const QList<std::pair<int, QString>>& counts)
{
    QStringList parts;
    for (const auto& [count, noun] : counts)
        if (count > 0)
            parts << QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? "" : "s");
    if (parts.size() > 1) {
        const QString last = parts.takeLast();
        return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    }
    return parts.value(0);
}

// A new person of the company, current, inside the caller's transaction.
bool InsertPerson(CDBConnection* connection, CAddressBookWrite& write, int companyId,
                  const CPersonValues& person, int& personId, QString& reason)
{
    CPeopleSet set(connection);
    set.Recordset()->SetQuiet(true);
    set.ClearFields();
    set.ClearStatus();
    FillPerson(set, person);
    set.m_CompanyID = companyId;
    if (!set.Recordset()->CheckAddNew()) {
        reason = set.Recordset()->ErrorText();
        return false;
    }
    personId = set.Recordset()->LastInsertId().toInt();
    write.Inserted(QStringLiteral("tblAddrPerson"), QStringLiteral("PersonID"), personId);
    // The record class does not write the flags; a new person is current.
    return write.Change(QStringLiteral("UPDATE tblAddrPerson SET IsCurrent = 1 WHERE PersonID = ?"),
                        {personId}) == 1;
}

// A business type's name as it is stored: without blanks around it and cut
// to the column.
QString StoredTypeName(CDBConnection* connection, const QString& name)
{
    CBusTypeSet set(connection);
    set.m_BusinessType = name.trimmed();
    return set.BufferValue(1).toString();
}

} // namespace

ContactResult CDBClass::AddCompany(const CCompanyValues& company, int businessTypeId,
                                   const CPersonValues& person, int& companyId, QString& reason)
{
    companyId = -1;
    CAddrCompanySet set(m_connection.get());
    set.Recordset()->SetQuiet(true);
    set.ClearFields();
    set.ClearStatus();
    FillCompany(set, company);
    // The name as it will be stored: the uniqueness test is of that one.
    const QString name = set.BufferValue(1).toString();
    if (name.isEmpty())
        return ContactResult::Empty;
    CAddressBookWrite write(*this, reason);
    if (const ContactResult free = write.BeginWithName(kCompanyNames, kCompanyNamesSql, name, -1);
        free != ContactResult::Ok)
        return free;
    bool typeExists = businessTypeId < 0;
    // Held: a delete of the type under way ends first.
    if (!typeExists && !write.Exists(kTypeExistsSql, businessTypeId, typeExists,
                                     CSqlDialect::RowLock::ForKeyShare))
        return ContactResult::OpenFailed;
    if (!typeExists) {
        reason = QStringLiteral("The business type no longer exists.");
        return ContactResult::NotFound;
    }
    if (!set.Recordset()->CheckAddNew() || !set.Recordset()->LastInsertId().isValid()) {
        reason = set.Recordset()->ErrorText();
        return ContactResult::WriteFailed;
    }
    // The id the insert gave: another company of a similar name cannot be taken for it.
    const int id = set.Recordset()->LastInsertId().toInt();
    write.Inserted(QStringLiteral("tblAddrCompany"), QStringLiteral("CompanyID"), id);
    if (businessTypeId >= 0 && !write.Run(kAddLinkSql, {id, businessTypeId}))
        return ContactResult::WriteFailed;
    int personId = -1;
    if (person.HasName() && !InsertPerson(m_connection.get(), write, id, person, personId, reason))
        return ContactResult::WriteFailed;
    const ContactResult committed = write.Commit();
    if (committed == ContactResult::Ok)
        companyId = id;
    return committed;
}

ContactResult CDBClass::UpdateCompany(const CRowImage& asRead, const CCompanyValues& company,
                                      const QList<int>& addTypes, const QList<int>& removeTypes,
                                      QString& reason)
{
    const int companyId = asRead.Key().toInt();
    CAddrCompanySet set(m_connection.get());
    set.ClearFields();
    set.ClearStatus();
    FillCompany(set, company);
    const QString name = set.BufferValue(1).toString();
    if (name.isEmpty())
        return ContactResult::Empty;
    CAddressBookWrite write(*this, reason);
    if (!write.Begin(kCompanyNames))
        return ContactResult::OpenFailed;
    if (const ContactResult held = FromState(write.Guard(asRead)); held != ContactResult::Ok)
        return held;
    // Only what the user changed is written.
    CRowImage changes =
        ChangedFields(set, asRead, CCompanyValues::From(asRead).Values(), company.Values());
    // Its own name in other case is no clash.
    if (changes.Has(QStringLiteral("CompanyName")))
        if (const ContactResult free = write.NameFree(kCompanyNamesSql, name, companyId);
            free != ContactResult::Ok)
            return free;
    if (!changes.Columns().isEmpty())
        changes.Set(QStringLiteral("LastUpdate"), QVariant::fromValue(set.m_LastUpdate));
    if (!write.UpdateRow(changes))
        return ContactResult::WriteFailed;
    // The links the user took away go, those added come; a link someone
    // else made or removed meanwhile stays as they left it.
    for (int typeId : removeTypes) {
        if (write.Change(QStringLiteral("DELETE FROM tblAddrBusinessType WHERE CompanyID = ? AND "
                                        "BusinessTypeID = ?"),
                         {companyId, typeId}) < 0)
            return ContactResult::WriteFailed;
        write.Expect(kLinkSql, {companyId, typeId}, false);
    }
    QList<int> added;
    for (int typeId : addTypes) {
        if (added.contains(typeId) || removeTypes.contains(typeId))
            continue;
        // The type before the link (see CSqlDialect::RowLockClause): a type
        // deleted meanwhile gets no link, as a link must name a type.
        bool exists = false;
        CQueryResult links;
        if (!write.Exists(kTypeExistsSql, typeId, exists, CSqlDialect::RowLock::ForKeyShare) ||
            !write.Run(kLinkSql, {companyId, typeId}, &links))
            return ContactResult::OpenFailed;
        if (exists && links.rows == 0) {
            if (!write.Run(kAddLinkSql, {companyId, typeId}))
                return ContactResult::WriteFailed;
            write.Expect(kLinkSql, {companyId, typeId}, true);
        }
        added << typeId;
    }
    return write.Commit();
}

ContactResult CDBClass::DeleteCompany(const CRowImage& asRead, QString& reason)
{
    const int companyId = asRead.Key().toInt();
    CAddressBookWrite write(*this, reason);
    // Records that name the company keep it: they would point at nothing.
    // Its row first (held), then their tables: those being written now are
    // counted once written, new ones wait.
    if (!write.Begin())
        return ContactResult::OpenFailed;
    if (const ContactResult held = FromState(write.Guard(asRead)); held != ContactResult::Ok)
        return held;
    if (!write.KeepTablesUnchanged({QStringLiteral("tblProject"), QStringLiteral("tblChgReq"),
                                    QStringLiteral("tblProjectComment")}))
        return ContactResult::OpenFailed;
    CQueryResult counts;
    if (!write.Run(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblProject WHERE CompanyID = ?), "
                                  "(SELECT COUNT(*) FROM tblChgReq WHERE CompanyID = ?), "
                                  "(SELECT COUNT(*) FROM tblProjectComment WHERE CompanyID = ?)"),
                   {companyId, companyId, companyId}, &counts) ||
        counts.rows != 1)
        return ContactResult::OpenFailed;
    const QString users = CountText({{counts.Value(0, 0).toInt(), QStringLiteral("project")},
                                     {counts.Value(0, 1).toInt(), QStringLiteral("change request")},
                                     {counts.Value(0, 2).toInt(), QStringLiteral("comment")}});
    if (!users.isEmpty()) {
        reason = users;
        return ContactResult::InUse;
    }
    // The company's persons and type links go with it.
    for (const char* table : {"tblAddrPerson", "tblAddrBusinessType"})
        if (write.Change(
                QStringLiteral("DELETE FROM %1 WHERE CompanyID = ?").arg(QLatin1String(table)),
                {companyId}) < 0)
            return ContactResult::WriteFailed;
    if (!write.DeleteRow(asRead))
        return ContactResult::WriteFailed;
    return write.Commit();
}

ContactResult CDBClass::AddPerson(int companyId, const CPersonValues& person, int& personId,
                                  QString& reason)
{
    personId = -1;
    CAddressBookWrite write(*this, reason);
    bool exists = false;
    // Held: a delete of the company under way ends first.
    if (!write.Begin() ||
        !write.Exists(kCompanyExistsSql, companyId, exists, CSqlDialect::RowLock::ForKeyShare))
        return ContactResult::OpenFailed;
    if (!exists)
        return ContactResult::NotFound;
    int id = -1;
    if (!InsertPerson(m_connection.get(), write, companyId, person, id, reason))
        return ContactResult::WriteFailed;
    const ContactResult committed = write.Commit();
    if (committed == ContactResult::Ok)
        personId = id;
    return committed;
}

ContactResult CDBClass::UpdatePerson(const CRowImage& asRead, const CPersonValues& person,
                                     QString& reason)
{
    CPeopleSet set(m_connection.get());
    set.ClearFields();
    set.ClearStatus();
    FillPerson(set, person);
    // Only what the user changed is written; the full name follows the names.
    CRowImage changes =
        ChangedFields(set, asRead, CPersonValues::From(asRead).Values(), person.Values());
    if (changes.Has(QStringLiteral("FirstName")) || changes.Has(QStringLiteral("LastName")))
        changes.Set(QStringLiteral("FullName"), set.BufferValue(kPersonFullName));
    CAddressBookWrite write(*this, reason);
    if (!write.Begin())
        return ContactResult::OpenFailed;
    if (const ContactResult held = FromState(write.Guard(asRead)); held != ContactResult::Ok)
        return held;
    if (!write.UpdateRow(changes))
        return ContactResult::WriteFailed;
    return write.Commit();
}

ContactResult CDBClass::DeletePerson(const CRowImage& asRead, QString& reason)
{
    return FromState(DeleteRowAsRead(asRead, reason));
}

// ---- Business types ------------------------------------------------------------------------

ContactResult CDBClass::AddBusinessType(const QString& name, int& businessTypeId, QString& reason)
{
    businessTypeId = -1;
    const QString stored = StoredTypeName(m_connection.get(), name);
    if (stored.isEmpty())
        return ContactResult::Empty;
    CAddressBookWrite write(*this, reason);
    if (const ContactResult free =
            write.BeginWithName(kBusinessTypeNames, kTypeNamesSql, stored, -1);
        free != ContactResult::Ok)
        return free;
    CBusTypeSet set(m_connection.get());
    set.Recordset()->SetQuiet(true);
    set.ClearStatus();
    set.m_BusinessType = stored;
    if (!set.Recordset()->CheckAddNew()) {
        reason = set.Recordset()->ErrorText();
        return ContactResult::WriteFailed;
    }
    const int id = set.Recordset()->LastInsertId().toInt();
    write.Inserted(QStringLiteral("tlkpAddrBusinessType"), QStringLiteral("BusinessTypeID"), id);
    const ContactResult committed = write.Commit();
    if (committed == ContactResult::Ok)
        businessTypeId = id;
    return committed;
}

ContactResult CDBClass::RenameBusinessType(const CRowImage& asRead, const QString& name,
                                           QString& reason)
{
    const int businessTypeId = asRead.Key().toInt();
    const QString stored = StoredTypeName(m_connection.get(), name);
    if (stored.isEmpty())
        return ContactResult::Empty;
    CAddressBookWrite write(*this, reason);
    // Its own name in other case is no clash: a change of case is a rename.
    if (const ContactResult free =
            write.BeginWithName(kBusinessTypeNames, kTypeNamesSql, stored, businessTypeId);
        free != ContactResult::Ok)
        return free;
    if (const ContactResult held = FromState(write.Guard(asRead)); held != ContactResult::Ok)
        return held;
    CRowImage renamed(asRead.Table(), asRead.KeyColumn(), asRead.Key());
    renamed.Set(QStringLiteral("BusinessType"), stored);
    if (!write.UpdateRow(renamed))
        return ContactResult::WriteFailed;
    return write.Commit();
}

ContactResult CDBClass::DeleteBusinessType(const QString& name, const CRowImage& asRead,
                                           QString& reason)
{
    CAddressBookWrite write(*this, reason);
    int id = -1;
    if (asRead.IsValid()) {
        // The type the list showed, by its id and as it showed it: its name
        // is whatever was stored (blanks around it, none, more than the
        // column holds), and one renamed since is not the one the user chose.
        if (!write.Begin(kBusinessTypeNames))
            return ContactResult::OpenFailed;
        if (const ContactResult held = FromState(write.Guard(asRead)); held != ContactResult::Ok)
            return held;
        id = asRead.Key().toInt();
    } else {
        // A name typed: the type that has it as names are stored.
        const QString stored = StoredTypeName(m_connection.get(), name);
        if (stored.isEmpty())
            return ContactResult::NotFound;
        if (!write.Begin(kBusinessTypeNames) || !write.FindName(kTypeNamesSql, stored, -1, id))
            return ContactResult::OpenFailed;
        if (id < 0)
            return ContactResult::NotFound;
    }
    // The companies lose the type with it: no link may name a type that is
    // gone. Its row first, then the links: links being written now go too,
    // new ones wait and then find the type gone.
    bool exists = false;
    if (!write.Exists(kTypeExistsSql, id, exists, CSqlDialect::RowLock::ForUpdate) ||
        !write.KeepTablesUnchanged({QStringLiteral("tblAddrBusinessType")}))
        return ContactResult::OpenFailed;
    if (!exists)
        return ContactResult::NotFound;
    if (write.Change(QStringLiteral("DELETE FROM tblAddrBusinessType WHERE BusinessTypeID = ?"),
                     {id}) < 0 ||
        !write.DeleteRow(CRowImage(QStringLiteral("tlkpAddrBusinessType"),
                                   QStringLiteral("BusinessTypeID"), id)))
        return ContactResult::WriteFailed;
    return write.Commit();
}
