/*
 * Gives address-book tests helpers that write companies, people and business-type links straight
 * into the database and read them back by SQL or as row images. Each helper finds its ids by
 * querying after the insert, so callers rely on unique company names and on type names already in
 * tlkpAddrBusinessType.
 */
#pragma once

#include "data/DBClass.h"
#include "tests/support/FacadeFixture.h"

// A connected facade on a database with the full schema, and rows of the
// address book written straight into it.
class ContactsTest : public FacadeDbTest {
protected:
    int TypeId(const QString& name)
    {
        const CQueryResult rows =
            Query(QStringLiteral(
                      "SELECT BusinessTypeID FROM tlkpAddrBusinessType WHERE BusinessType = ?"),
                  {name});
        // Exactly one match gives its id; no match, or a name stored twice, gives -1.
        return rows.rows == 1 ? rows.Value(0, 0).toInt() : -1;
    }
    int CompanyId(const QString& name)
    {
        const CQueryResult rows = Query(
            QStringLiteral("SELECT CompanyID FROM tblAddrCompany WHERE CompanyName = ?"), {name});
        return rows.rows == 1 ? rows.Value(0, 0).toInt() : -1;
    }
    int AddCompany(const QString& name, const QStringList& types = {},
                   const QString& web = QString())
    {
        // Address, phone and comment are fixed text; only the name and the web page vary.
        Exec(QStringLiteral("INSERT INTO tblAddrCompany (CompanyName, Address1, Phone, WWWpage, "
                            "AddressComment) VALUES (?, '1 Quay St', '09 555 0101', ?, "
                            "'Deliveries at the back')"),
             {name, web});
        // Found by name, so a second company with the same name gives -1 here, and its links go to
        // CompanyID -1.
        const int id = CompanyId(name);
        // An unknown type name is linked as BusinessTypeID -1 rather than skipped.
        for (const QString& type : types)
            Exec(QStringLiteral("INSERT INTO tblAddrBusinessType (CompanyID, BusinessTypeID) "
                                "VALUES (?, ?)"),
                 {id, TypeId(type)});
        return id;
    }
    int AddPerson(int companyId, const QString& first, const QString& last,
                  const QString& email = QString())
    {
        // FullName is first and last joined by one space, e.g. "Ann Lee".
        Exec(QStringLiteral("INSERT INTO tblAddrPerson (CompanyID, FirstName, LastName, FullName, "
                            "PeopleInternetID, PeopleDDSPhone) VALUES (?, ?, ?, ?, ?, '021 0')"),
             {companyId, first, last, first + QLatin1Char(' ') + last, email});
        // The highest PersonID in the table is returned as the new row's id.
        return Query(QStringLiteral("SELECT MAX(PersonID) FROM tblAddrPerson")).Value(0, 0).toInt();
    }
    int Count(const QString& sql, const QVariantList& params = {})
    {
        // Takes the first column of the first row as an int, as a COUNT(*) query yields.
        return Query(sql, params).Value(0, 0).toInt();
    }
    // The business types a company is linked to, by id.
    QList<int> Links(int companyId)
    {
        QList<int> ids;
        const CQueryResult rows = Query(QStringLiteral("SELECT BusinessTypeID FROM "
                                                       "tblAddrBusinessType WHERE CompanyID = ? "
                                                       "ORDER BY BusinessTypeID"),
                                        {companyId});
        // Ascending order lets a test compare the list with an expected one directly.
        for (int r = 0; r < rows.rows; ++r)
            ids << rows.Value(r, 0).toInt();
        return ids;
    }
    // A row as stored now, as a window reads it before it writes.
    CRowImage Read(const CRowImage& like) { return RowOf(m_db, like); }
    CRowImage CompanyRow(int id) { return Read(CCompanyValues::Like(id)); }
    CRowImage PersonRow(int id) { return Read(CPersonValues::Like(id)); }
    CRowImage TypeRow(int id)
    {
        // Reads one type row by BusinessTypeID, with only its BusinessType column.
        return Read(CRowImage::Like(QStringLiteral("tlkpAddrBusinessType"),
                                    QStringLiteral("BusinessTypeID"), id,
                                    {QStringLiteral("BusinessType")}));
    }
    // The address book without the seed's own company.
    void EmptyAddressBook() { Exec(QStringLiteral("DELETE FROM tblAddrCompany")); }
};
