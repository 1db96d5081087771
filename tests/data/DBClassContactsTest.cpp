/*
 * Tests the company, person and business-type calls of the contacts facade against a real
 * database. The fixture builds company and person values, adds companies through the facade, and
 * can block every person insert with a trigger for as long as a guard object lives. The tests
 * cover names that are unique regardless of case, texts cut to their column without splitting a
 * character, links to business types, rollback of a half-done add, and updates and deletes that
 * carry the row image as read. Those calls report Changed once the stored row no longer matches
 * the image, NotFound once it is gone, and in either case write nothing.
 */
#include "tests/support/ContactsFixture.h"

#include <QScopeGuard>

namespace {

// Builders for the contacts tests. Company fills a fixed address, phone and web page under the
// given name.
class DBClassContactsTest : public ContactsTest {
protected:
    static CCompanyValues Company(const QString& name)
    {
        CCompanyValues c;
        c.CompanyName = name;
        c.Address1 = QStringLiteral("1 Quay St");
        c.Phone = QStringLiteral("09 555 0101");
        c.WWWpage = QStringLiteral("www.example.com");
        c.AddressComment = QStringLiteral("Deliveries at the back");
        return c;
    }
    static CPersonValues Person(const QString& first, const QString& last)
    {
        CPersonValues p;
        p.FirstName = first;
        p.LastName = last;
        p.Email = first.toLower() + QStringLiteral("@example.com");
        return p;
    }
    // A failure is a non-fatal expectation carrying the reason, and the returned id then stays -1.
    // A typeId of -1 with an empty person adds the company alone.
    int Add(const QString& name, int typeId = -1, const CPersonValues& person = {})
    {
        int id = -1;
        QString reason;
        const ContactResult result = m_db.AddCompany(Company(name), typeId, person, id, reason);
        EXPECT_EQ(result, ContactResult::Ok) << reason.toStdString();
        return id;
    }
    // Every insert into the person table fails from now until the guard goes.
    auto RefusePersons()
    {
        // PostgreSQL triggers must call a separate plpgsql function that raises the error. The
        // other backend raises the error inline with RAISE(ABORT). Both report "persons refused".
        if (IsPostgres()) {
            Exec(QStringLiteral("CREATE FUNCTION kv_refuse() RETURNS trigger AS $$ BEGIN RAISE "
                                "EXCEPTION 'persons refused'; END $$ LANGUAGE plpgsql"));
            Exec(QStringLiteral("CREATE TRIGGER kv_refuse BEFORE INSERT ON tblAddrPerson FOR EACH "
                                "ROW EXECUTE FUNCTION kv_refuse()"));
        } else {
            Exec(QStringLiteral("CREATE TRIGGER kv_refuse BEFORE INSERT ON tblAddrPerson BEGIN "
                                "SELECT RAISE(ABORT, 'persons refused'); END"));
        }
        // The trigger, and on PostgreSQL its function, are dropped when the returned guard is
        // destroyed. A caller has to keep the guard in a variable: a discarded temporary would
        // drop the trigger at once.
        return qScopeGuard([this] {
            Exec(QStringLiteral("DROP TRIGGER kv_refuse") +
                 (IsPostgres() ? QStringLiteral(" ON tblAddrPerson") : QString()));
            if (IsPostgres())
                Exec(QStringLiteral("DROP FUNCTION kv_refuse()"));
        });
    }
};

} // namespace

TEST_P(DBClassContactsTest, AddingACompanyStoresItsTypeAndACurrentFirstPersonUnderTheNewId)
{
    const int customer = TypeId(QStringLiteral("Customer"));
    const int id = Add(QStringLiteral("O'Brien & Søn"), customer,
                       Person(QStringLiteral("Åsa"), QStringLiteral("O'Neil")));
    // A positive id shows that the add reported the id of the new row.
    ASSERT_GT(id, 0);
    const CQueryResult company = Query(
        QStringLiteral("SELECT CompanyName, Address1, WWWpage, AddressComment FROM tblAddrCompany "
                       "WHERE CompanyID = ?"),
        {id});
    ASSERT_EQ(company.rows, 1);
    EXPECT_EQ(company.Value(0, 0).toString(), QStringLiteral("O'Brien & Søn"));
    EXPECT_EQ(company.Value(0, 2).toString(), QStringLiteral("www.example.com"));
    // The company is linked to exactly the one type it was added with.
    EXPECT_EQ(Links(id), QList<int>({customer}));
    const CQueryResult person = Query(QStringLiteral("SELECT FirstName, LastName, FullName, "
                                                     "PeopleInternetID, IsCurrent FROM "
                                                     "tblAddrPerson WHERE CompanyID = ?"),
                                      {id});
    ASSERT_EQ(person.rows, 1);
    // FullName is built from the first and last names with a space between them.
    EXPECT_EQ(person.Value(0, 2).toString(), QStringLiteral("Åsa O'Neil"));
    EXPECT_EQ(person.Value(0, 3).toString(), QStringLiteral("åsa@example.com"));
    EXPECT_EQ(person.Value(0, 4).toInt(), 1);

    // Without a name no person is stored.
    const int other = Add(QStringLiteral("Quiet Ltd"), customer);
    // The company is added without a person, so no person row exists for it.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrPerson WHERE CompanyID = ?"), {other}),
        0);
}

TEST_P(DBClassContactsTest, CompanyNamesAreUniqueIgnoringCaseAndBlankNamesAreRefused)
{
    Add(QStringLiteral("Ärzte Nord"));
    int id = -1;
    QString reason;
    // The name is trimmed and compared ignoring case, so "  ärzte NORD " clashes with "Ärzte
    // Nord", including the non-ASCII letter.
    EXPECT_EQ(m_db.AddCompany(Company(QStringLiteral("  ärzte NORD ")), -1, {}, id, reason),
              ContactResult::Exists);
    EXPECT_EQ(m_db.AddCompany(Company(QStringLiteral("   ")), -1, {}, id, reason),
              ContactResult::Empty);
    // Neither refused add assigns the id output.
    EXPECT_EQ(id, -1);
    // Names are compared as they will be stored: cut to the column.
    const QString longName = QString(254, QLatin1Char('a')) + QStringLiteral("\U0001F600tail");
    const int first = Add(longName);
    const CQueryResult stored = Query(
        QStringLiteral("SELECT CompanyName FROM tblAddrCompany WHERE CompanyID = ?"), {first});
    EXPECT_EQ(stored.Value(0, 0).toString(), longName.left(256)); // 255 characters, none split
    // Cut to the same 255 characters, the name plus "more" is stored the same as longName, so it
    // clashes.
    EXPECT_EQ(m_db.AddCompany(Company(longName + QStringLiteral("more")), -1, {}, id, reason),
              ContactResult::Exists);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrCompany")), 3); // with the seed's
}

TEST_P(DBClassContactsTest, AFailedAddLeavesNothingBehind)
{
    const int customer = TypeId(QStringLiteral("Customer"));
    const int before = Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrCompany"));
    {
        // From here until the end of this block, every person insert fails.
        const auto refused = RefusePersons();
        int id = -1;
        QString reason;
        EXPECT_EQ(m_db.AddCompany(Company(QStringLiteral("Half Written")), customer,
                                  Person(QStringLiteral("Ann"), QStringLiteral("Lee")), id, reason),
                  ContactResult::WriteFailed);
        EXPECT_TRUE(reason.contains(QStringLiteral("persons refused"))) << reason.toStdString();
        EXPECT_EQ(id, -1);
    }
    // The company row written before the refused person insert is rolled back, and so is its type
    // link.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrCompany")), before);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrBusinessType")), 0);
    // The failed add leaves no open transaction on the connection.
    EXPECT_EQ(m_db.Connection()->TransactionDepth(), 0);
    // The same company goes in once the persons are taken again.
    EXPECT_GT(Add(QStringLiteral("Half Written"), customer,
                  Person(QStringLiteral("Ann"), QStringLiteral("Lee"))),
              0);
}

TEST_P(DBClassContactsTest, EditingRewritesFieldsAndLinksAndStopsForAVanishedCompany)
{
    const int customer = TypeId(QStringLiteral("Customer"));
    const int supplier = TypeId(QStringLiteral("Supplier"));
    const int partner = TypeId(QStringLiteral("Partner"));
    const int id = Add(QStringLiteral("Kiwi Steel"), customer);
    const int other = Add(QStringLiteral("Tui Glass"), customer);
    QString reason;

    CCompanyValues values = Company(QStringLiteral("KIWI steel"));
    values.Phone = QStringLiteral("04 555 0199");
    const CRowImage asRead = CompanyRow(id);
    // The name only changes case, which does not clash with the company's own name. Supplier is
    // listed twice but gives a single link, and customer is unlinked.
    ASSERT_EQ(m_db.UpdateCompany(asRead, values, {supplier, partner, supplier}, {customer}, reason),
              ContactResult::Ok)
        << reason.toStdString();
    EXPECT_EQ(Query(QStringLiteral("SELECT CompanyName, Phone FROM tblAddrCompany WHERE "
                                   "CompanyID = ?"),
                    {id})
                  .Value(0, 1)
                  .toString(),
              QStringLiteral("04 555 0199"));
    EXPECT_EQ(Links(id), QList<int>({supplier, partner}));
    // The update changes only this company's links.
    EXPECT_EQ(Links(other), QList<int>({customer}));

    // Another company's name, in any case, is taken.
    EXPECT_EQ(
        m_db.UpdateCompany(CompanyRow(id), Company(QStringLiteral("tui GLASS")), {}, {}, reason),
        ContactResult::Exists);
    EXPECT_EQ(Links(id), QList<int>({supplier, partner}));
    // The row as read before the first update holds no longer: nothing is written.
    EXPECT_EQ(
        m_db.UpdateCompany(asRead, Company(QStringLiteral("Kiwi Steel")), {customer}, {}, reason),
        ContactResult::Changed);
    EXPECT_EQ(Links(id), QList<int>({supplier, partner}));
    // Every type taken away leaves no link.
    ASSERT_EQ(m_db.UpdateCompany(CompanyRow(id), values, {}, {supplier, partner}, reason),
              ContactResult::Ok);
    EXPECT_TRUE(Links(id).isEmpty());

    const CRowImage otherRow = CompanyRow(other);
    // The row is deleted outside the facade, so the image taken just before now points at nothing.
    Exec(QStringLiteral("DELETE FROM tblAddrCompany WHERE CompanyID = ?"), {other});
    EXPECT_EQ(
        m_db.UpdateCompany(otherRow, Company(QStringLiteral("Tui Glass")), {partner}, {}, reason),
        ContactResult::NotFound);
    EXPECT_EQ(Links(other), QList<int>({customer})); // untouched: nothing was written
}

TEST_P(DBClassContactsTest, DeletingACompanyTakesItsPersonsAndLinksUnlessRecordsNameIt)
{
    const int customer = TypeId(QStringLiteral("Customer"));
    const int id = Add(QStringLiteral("D'Arcy Ltd"), customer,
                       Person(QStringLiteral("Ann"), QStringLiteral("Lee")));
    const int used = Add(QStringLiteral("Used Ltd"), customer);
    // Two projects and one change request refer to "Used Ltd", which blocks its delete.
    Exec(QStringLiteral("INSERT INTO tblProject (ProjName, CompanyID) VALUES ('Bridge', ?), "
                        "('Tunnel', ?)"),
         {used, used});
    Exec(QStringLiteral("INSERT INTO tblChgReq (ProjID, CompanyID) VALUES (1, ?)"), {used});
    QString reason;

    const CRowImage asRead = CompanyRow(id);
    // The company, its person and its type links all go in a single delete.
    ASSERT_EQ(m_db.DeleteCompany(asRead, reason), ContactResult::Ok) << reason.toStdString();
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrCompany WHERE CompanyID = ?"), {id}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrPerson WHERE CompanyID = ?"), {id}),
              0);
    EXPECT_TRUE(Links(id).isEmpty());
    // The same image again finds no row, so the delete reports NotFound.
    EXPECT_EQ(m_db.DeleteCompany(asRead, reason), ContactResult::NotFound);

    EXPECT_EQ(m_db.DeleteCompany(CompanyRow(used), reason), ContactResult::InUse);
    // The reason counts the records that refer to the company: two projects and one change
    // request.
    EXPECT_EQ(reason, QStringLiteral("2 projects and 1 change request"));
    EXPECT_EQ(Links(used), QList<int>({customer}));
}

TEST_P(DBClassContactsTest, PersonsAreAddedCurrentAndChangedAndDeletedById)
{
    const int id = Add(QStringLiteral("Rata Ltd"));
    int personId = -1;
    QString reason;
    ASSERT_EQ(m_db.AddPerson(id, Person(QStringLiteral("Ngaio"), QStringLiteral("Marsh")), personId,
                             reason),
              ContactResult::Ok)
        << reason.toStdString();
    int twin = -1;
    // A second person with the same names is accepted as a separate row.
    ASSERT_EQ(
        m_db.AddPerson(id, Person(QStringLiteral("Ngaio"), QStringLiteral("Marsh")), twin, reason),
        ContactResult::Ok);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT IsCurrent FROM tblAddrPerson WHERE PersonID = ?"), {personId}),
        1);

    CPersonValues changed = Person(QStringLiteral("Ngaio"), QString(41, QChar(0x00E9)));
    changed.Phone = QStringLiteral(" ");
    const CRowImage asRead = PersonRow(personId);
    ASSERT_EQ(m_db.UpdatePerson(asRead, changed, reason), ContactResult::Ok);
    // Read before that update, the row holds no longer.
    EXPECT_EQ(
        m_db.UpdatePerson(asRead, Person(QStringLiteral("Ngaio"), QStringLiteral("M")), reason),
        ContactResult::Changed);
    // A stale image blocks a delete just as it blocks an update.
    EXPECT_EQ(m_db.DeletePerson(asRead, reason), ContactResult::Changed);
    const CQueryResult row = Query(QStringLiteral("SELECT LastName, PeopleDDSPhone, FullName FROM "
                                                  "tblAddrPerson WHERE PersonID = ?"),
                                   {personId});
    EXPECT_EQ(row.Value(0, 0).toString(), QString(20, QChar(0x00E9))); // cut to the column
    EXPECT_EQ(row.Value(0, 1).toString(), QStringLiteral(" "));
    // The update changed only personId's row and left the twin alone.
    EXPECT_EQ(Query(QStringLiteral("SELECT LastName FROM tblAddrPerson WHERE PersonID = ?"), {twin})
                  .Value(0, 0)
                  .toString(),
              QStringLiteral("Marsh"));

    const CRowImage updated = PersonRow(personId);
    ASSERT_EQ(m_db.DeletePerson(updated, reason), ContactResult::Ok);
    EXPECT_EQ(m_db.DeletePerson(updated, reason), ContactResult::NotFound);
    EXPECT_EQ(m_db.UpdatePerson(updated, changed, reason), ContactResult::NotFound);
    // Adding a person to a company id that does not exist is refused.
    EXPECT_EQ(m_db.AddPerson(id + 100, changed, personId, reason), ContactResult::NotFound);
}

TEST_P(DBClassContactsTest, BusinessTypeNamesAreUniqueIgnoringCase)
{
    int id = -1;
    QString reason;
    ASSERT_EQ(m_db.AddBusinessType(QStringLiteral("Über Trade"), id, reason), ContactResult::Ok);
    EXPECT_EQ(m_db.AddBusinessType(QStringLiteral("über trade"), id, reason),
              ContactResult::Exists);
    // "customer" clashes with a type that already exists under another case.
    EXPECT_EQ(m_db.AddBusinessType(QStringLiteral("customer"), id, reason), ContactResult::Exists);
    EXPECT_EQ(m_db.AddBusinessType(QStringLiteral(" "), id, reason), ContactResult::Empty);
    int quoted = -1;
    ASSERT_EQ(m_db.AddBusinessType(QStringLiteral("Men's Wear"), quoted, reason),
              ContactResult::Ok);
    EXPECT_EQ(TypeId(QStringLiteral("Men's Wear")), quoted);

    // A change of case is a rename; another type's name is not.
    const int customer = TypeId(QStringLiteral("Customer"));
    const CRowImage listed = TypeRow(customer);
    // Only the case changes, so the name does not clash with the type's own name, and the id stays
    // the same.
    ASSERT_EQ(m_db.RenameBusinessType(listed, QStringLiteral("CUSTOMER"), reason),
              ContactResult::Ok);
    EXPECT_EQ(TypeId(QStringLiteral("CUSTOMER")), customer);
    // "supplier" clashes with another type ignoring case.
    EXPECT_EQ(m_db.RenameBusinessType(TypeRow(customer), QStringLiteral("supplier"), reason),
              ContactResult::Exists);
    // Renamed since it was listed: not renamed again.
    EXPECT_EQ(m_db.RenameBusinessType(listed, QStringLiteral("Clients"), reason),
              ContactResult::Changed);
    // An image for key 9999, which no row has, with a name set so that the row check has a value
    // to compare.
    CRowImage nobody(listed.Table(), listed.KeyColumn(), 9999);
    nobody.Set(QStringLiteral("BusinessType"), QStringLiteral("Nobody"));
    EXPECT_EQ(m_db.RenameBusinessType(nobody, QStringLiteral("Nobody"), reason),
              ContactResult::NotFound);
}

TEST_P(DBClassContactsTest, DeletingABusinessTypeTakesItsLinks)
{
    const int customer = TypeId(QStringLiteral("Customer"));
    const int supplier = TypeId(QStringLiteral("Supplier"));
    const int id = Add(QStringLiteral("Both Ltd"), customer);
    QString reason;
    ASSERT_EQ(m_db.UpdateCompany(CompanyRow(id), Company(QStringLiteral("Both Ltd")),
                                 {customer, supplier}, {}, reason),
              ContactResult::Ok);
    // The type is named in another case and is still found.
    ASSERT_EQ(m_db.DeleteBusinessType(QStringLiteral("customer"), {}, reason), ContactResult::Ok);
    EXPECT_EQ(TypeId(QStringLiteral("Customer")), -1);
    EXPECT_EQ(Links(id), QList<int>({supplier}));
    // No link is left pointing at a business type that no longer exists.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAddrBusinessType b WHERE NOT EXISTS "
                                   "(SELECT 1 FROM tlkpAddrBusinessType t WHERE t.BusinessTypeID "
                                   "= b.BusinessTypeID)")),
              0);
    EXPECT_EQ(m_db.DeleteBusinessType(QStringLiteral("Customer"), {}, reason),
              ContactResult::NotFound);
    // A company edited with a type deleted meanwhile gets no link to it.
    ASSERT_EQ(m_db.UpdateCompany(CompanyRow(id), Company(QStringLiteral("Both Ltd")),
                                 {customer, supplier}, {}, reason),
              ContactResult::Ok);
    EXPECT_EQ(Links(id), QList<int>({supplier}));
    int other = -1;
    // Adding a company with a type that no longer exists is refused as a whole.
    EXPECT_EQ(m_db.AddCompany(Company(QStringLiteral("Late Ltd")), customer, {}, other, reason),
              ContactResult::NotFound);
}

KELVANE_INSTANTIATE_BACKENDS(DBClassContactsTest);
