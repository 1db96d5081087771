#pragma once

#include <QString>

// Creates a new, empty database file for the file back end. Refuses a path
// where a file already exists.
bool CreateSqliteDatabaseFile(const QString& path, QString* error);

// What keeps this login from reading or writing a database file, in the
// user's words: the file itself, its folder (where SQLite keeps the journal
// and the -wal and -shm files beside it) or one of those files; "" when
// nothing does. Judged with the rights the program runs with.
QString DatabaseFileAccessProblem(const QString& path);
// What to do about it.
QString DatabaseFileAccessAdvice();
