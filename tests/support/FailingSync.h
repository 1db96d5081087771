#pragma once

// A disk that writes but fails to make a database file's write-ahead log
// safe while the fault is on: a commit whose log is written and whose sync
// then fails, as on a failing disk. Database files opened while it lives go
// through it (SQLite's file layer); with the fault off it passes everything
// on as it is.
class CFailingSync {
public:
    CFailingSync();
    ~CFailingSync();
    CFailingSync(const CFailingSync&) = delete;
    CFailingSync& operator=(const CFailingSync&) = delete;

    void Fail(bool fail);
    // How many syncs failed so far.
    int Failed() const;
};
