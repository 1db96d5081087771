/*
 * Decides whether the desktop login belongs to a given employee, and words the message shown when
 * it does not. Both functions find the employee through a helper that searches the database
 * object's employee list and rereads that list once on a miss.
 */
#include "app/OwnLogin.h"

#include "data/DBClass.h"
#include "ui/Utilities.h"

namespace {

// The returned pointer points into db.Employees(). A miss on the first pass triggers one reload
// and a second search; it returns null when the reload fails or the second search misses too.
const CEmployeeEntry* Employee(CDBClass& db, int empId)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (const CEmployeeEntry& e : db.Employees())
            if (e.EmpID == empId)
                return &e;
        // One read more for an employee added since the list was read.
        if (pass == 0 && !db.LoadEmployees())
            break;
    }
    return nullptr;
}

} // namespace

bool OwnLogin::IsOwn(CDBClass& db, int empId)
{
    // An empty desktop login, or an employee with no stored login name, never counts as a match.
    QString login;
    GetWindowsUserName(login);
    const CEmployeeEntry* e = Employee(db, empId);
    // Login names compare ignoring case, as the desktop treats them.
    return e && !login.isEmpty() && !e->NTUserName.isEmpty() &&
           e->NTUserName.compare(login, Qt::CaseInsensitive) == 0;
}

QString OwnLogin::RefusalText(CDBClass& db, int empId)
{
    const CEmployeeEntry* e = Employee(db, empId);
    const QString name = e ? e->EmpFullName : QString();
    const QString setIt =
        QStringLiteral("the administrator sets it in the database (the column Pwd of %1's row in "
                       "tblFinEmployee, as the README shows).")
            .arg(name);
    // An unknown employee takes this branch with an empty name, so the text reads with blanks
    // where the name would go.
    if (!e || e->NTUserName.isEmpty())
        return QStringLiteral("%1 has no password and no login name in the database, so nobody "
                              "can sign on as %1 without a password.\n\nTo sign on as %1, ")
                   .arg(name) +
               setIt;
    return QStringLiteral("%1 has no password, so only %1's own login (%2) signs on as %1 without "
                          "one.\n\nTo sign on as %1 here, %1 first sets a password with Change "
                          "Password in the logon dialog at that login, or ")
               .arg(name, e->NTUserName) +
           setIt;
}
