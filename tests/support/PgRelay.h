#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CDBConnection;

// A relay between the program and a PostgreSQL server on 127.0.0.1 that
// passes everything on, and cuts a chosen statement's connection as a
// network that fails at that moment does: after the server has carried the
// statement out (its answer never reaches the program), or before the
// statement reaches the server at all. It reads just enough of the wire
// protocol for that: the start of a session (refusing encryption, which the
// server would otherwise offer), the statements the program sends (simple
// queries, and parsed statements as they are bound to run), and the end of
// the server's answer.
class CPgRelay {
public:
    // Relays to the server of `connectionString` (a PostgreSQL string).
    explicit CPgRelay(const QString& connectionString);
    ~CPgRelay();
    CPgRelay(const CPgRelay&) = delete;
    CPgRelay& operator=(const CPgRelay&) = delete;

    bool Listening() const { return m_listener >= 0; }
    // The same database, reached through the relay.
    QString ConnectionString() const { return m_connectionString; }
    // The program's connection goes through the relay from its next
    // statement on; false when the relay does not listen.
    bool Carry(CDBConnection& program);
    // "" when the step told one message, that `done` was done although the
    // answer was lost on the way; else what it told. The messages are cleared.
    static std::string ToldDone(const QString& done);
    // Why a test of a lost answer has nothing to do on a database file.
    static constexpr const char* kNoNetworkToAFile =
        "no network lies between the program and a database file; its failing sync is "
        "MovedFileTest's";

    enum class Cut {
        AfterAnswer,  // the server carries it out; its answer is dropped and the link cut
        BeforeServer, // the link is cut as it is sent; the server never sees it
        AfterRows,    // the link is cut once the program has had that many of its rows
    };
    // The next `times` statements whose text contains `text` (any case) are
    // cut so; "COMMIT" is the commit itself. `gap`, when given, is another
    // desk's plain SQL, run on a connection of its own in the gap: after the
    // server has carried the statement out (or as it is cut before it), and
    // before the program can connect again.
    void CutAt(const QString& text, Cut cut, int times = 1, const QString& gap = QString());
    // Whether every statement run in a gap was carried out; "" or what failed.
    std::string GapFailures() const;
    // The next statement whose text contains `text` has its link cut after
    // `rows` of its rows reached the program, as a server that ends the
    // session while the program reads.
    void CutAfterRows(const QString& text, int rows);
    // How many statements were cut so far.
    int Cuts() const { return m_cuts.load(); }
    // While refusing, every new connection is closed at once, as by a
    // network that is down; those open go on.
    void Refuse(bool refuse) { m_refusing = refuse; }

private:
    struct CLink;
    struct CRule {
        QByteArray text;
        Cut cut;
        int left;
        QByteArray gap;
        int rows = 0;
    };
    // Runs another desk's statement on the server, past the relay.
    void RunInTheGap(const QByteArray& sql);
    void Run();
    void Accept();
    // Passes what a side sent on; false once the link is to be closed.
    bool FromClient(CLink& link);
    bool FromServer(CLink& link);
    // How a statement about to run is cut, when it meets a rule; the gap's
    // statement and the rows it lets through go to `gap` and `rows`.
    std::optional<Cut> Meets(const QByteArray& statement, QByteArray* gap, int* rows);

    QString m_connectionString;
    int m_serverPort = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::vector<CRule> m_rules;
    std::atomic<int> m_cuts{0};
    std::atomic<bool> m_refusing{false};
    std::vector<std::unique_ptr<CLink>> m_links;
    QString m_serverString;
    std::string m_gapFailures;
    std::thread m_thread;
};
