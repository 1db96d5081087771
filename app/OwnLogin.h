#pragma once

#include <QString>

class CDBClass;

// Who may be signed on to without a password where passwords are asked
// for: an employee who has none, and only at her own login (the desktop's
// login name is the logon name the database holds for her). Anyone else
// would act as a colleague.
namespace OwnLogin {

// Whether the desktop's login is the employee's own.
bool IsOwn(CDBClass& db, int empId);
// Why an employee without a password cannot be signed on to here, and what
// to do about it.
QString RefusalText(CDBClass& db, int empId);

} // namespace OwnLogin
