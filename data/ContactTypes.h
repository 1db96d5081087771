#pragma once

#include "data/RowImage.h"

#include <QString>
#include <QStringList>

// The fields of a company the company dialogs write.
struct CCompanyValues {
    QString CompanyName;
    QString AddressComment;
    QString Phone;
    QString Fax;
    QString WWWpage;
    QString Address1;
    QString Address2;
    QString Address3;

    // The company's row with the columns of these fields, as the contacts
    // windows read it and its writes are guarded.
    static CRowImage Like(int companyId)
    {
        return CRowImage::Like(
            QStringLiteral("tblAddrCompany"), QStringLiteral("CompanyID"), companyId,
            {QStringLiteral("CompanyName"), QStringLiteral("AddressComment"),
             QStringLiteral("Phone"), QStringLiteral("Fax"), QStringLiteral("WWWpage"),
             QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Address3")});
    }
    // The fields in the order of Like's columns.
    QStringList Values() const
    {
        return {CompanyName, AddressComment, Phone, Fax, WWWpage, Address1, Address2, Address3};
    }
    static CCompanyValues From(const CRowImage& row)
    {
        return {row.Text(QStringLiteral("CompanyName")), row.Text(QStringLiteral("AddressComment")),
                row.Text(QStringLiteral("Phone")),       row.Text(QStringLiteral("Fax")),
                row.Text(QStringLiteral("WWWpage")),     row.Text(QStringLiteral("Address1")),
                row.Text(QStringLiteral("Address2")),    row.Text(QStringLiteral("Address3"))};
    }
};

// The fields of a contact person the contact dialogs write.
struct CPersonValues {
    QString FirstName;
    QString LastName;
    QString Phone; // PeopleDDSPhone
    QString Mobile;
    QString Email; // PeopleInternetID
    QString Fax;

    bool HasName() const { return !FirstName.isEmpty() || !LastName.isEmpty(); }

    // The person's row with the columns of these fields, as the contacts
    // window lists and edits it and its writes are guarded.
    static CRowImage Like(int personId)
    {
        return CRowImage::Like(
            QStringLiteral("tblAddrPerson"), QStringLiteral("PersonID"), personId,
            {QStringLiteral("FirstName"), QStringLiteral("LastName"),
             QStringLiteral("PeopleDDSPhone"), QStringLiteral("PeopleMobilePhone"),
             QStringLiteral("PeopleInternetID"), QStringLiteral("PeopleFax")});
    }
    QStringList Values() const { return {FirstName, LastName, Phone, Mobile, Email, Fax}; }
    static CPersonValues From(const CRowImage& row)
    {
        return {row.Text(QStringLiteral("FirstName")),
                row.Text(QStringLiteral("LastName")),
                row.Text(QStringLiteral("PeopleDDSPhone")),
                row.Text(QStringLiteral("PeopleMobilePhone")),
                row.Text(QStringLiteral("PeopleInternetID")),
                row.Text(QStringLiteral("PeopleFax"))};
    }
};

// How a write of the address book ended. The windows word the message.
enum class ContactResult {
    Ok,
    Empty,       // no name was given
    Exists,      // the name is taken (names compare ignoring case)
    NotFound,    // the row is gone
    Changed,     // someone else changed the row since it was read; nothing was written
    InUse,       // other records refer to the row; nothing was deleted
    OpenFailed,  // the table could not be read
    WriteFailed, // the database refused the write; nothing was written
};
