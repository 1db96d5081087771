#pragma once

#include "data/DBConnection.h"
#include "data/SqlExecutor.h"

#include <functional>
#include <utility>

// Another desk's write placed between the statements of one output: after
// the `at`-th statement the reading connection runs from now on, `write`
// runs once (on a connection of its own). With `at` 0 the statements are
// only counted.
class CBetweenStatements {
public:
    CBetweenStatements(CDBConnection& reader, int at, std::function<void()> write = {})
        : m_write(std::move(write))
    {
        CSqlExecutor::SetSeam([this, &reader, at](CDBConnection& connection, const QString&) {
            if (&connection != &reader || ++m_statements != at || !m_write)
                return;
            m_write();
            m_written = true;
        });
    }
    ~CBetweenStatements() { CSqlExecutor::SetSeam({}); }
    CBetweenStatements(const CBetweenStatements&) = delete;
    CBetweenStatements& operator=(const CBetweenStatements&) = delete;

    int Statements() const { return m_statements; }
    bool Written() const { return m_written; }

private:
    std::function<void()> m_write;
    int m_statements = 0;
    bool m_written = false;
};
