/*
 * Relays PostgreSQL traffic between the program and a server through a loopback port that the
 * kernel picks, on one background thread. Run polls a wake pipe, the listener and both sockets of
 * every link. Accept pairs each new client with a fresh server connection, and FromClient and
 * FromServer pass whole wire messages on. FromClient finds each statement about to run and asks
 * Meets whether a rule cuts it. It then ends the link at once, or marks it so that FromServer
 * withholds the answer or limits its rows. Rules and gap failures are shared with the test thread
 * under m_mutex.
 */
#include "tests/support/PgRelay.h"

#include "data/ConnectionString.h"
#include "data/DBConnection.h"
#include "data/LibPq.h"
#include "tests/support/TestEnv.h"

#include <QHash>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The codes of the requests a session may begin with instead of its start.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssEncRequest = 80877104;

quint32 BigEndian32(const char* p)
{
    // E.g. the bytes 00 00 00 0D give 13.
    return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) |
           (quint32(quint8(p[2])) << 8) | quint32(quint8(p[3]));
}

bool SendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has closed into an error rather than a SIGPIPE; partial
        // sends are resumed and EINTR is retried.
        const ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Appends what the socket has; false at its end or on an error.
bool ReadInto(int fd, QByteArray& buffer)
{
    char chunk[65536];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    // An interrupted read counts as still open, with nothing appended.
    if (got < 0 && errno == EINTR)
        return true;
    if (got <= 0)
        return false;
    buffer.append(chunk, got);
    return true;
}

// The text of a NUL-ended string at `at` of a message body; `at` moves past it.
QByteArray CString(const QByteArray& body, qsizetype& at)
{
    const qsizetype end = body.indexOf('\0', at);
    if (end < 0) {
        // A missing terminator consumes the rest of the body, so every later read of it is empty
        // too.
        at = body.size();
        return QByteArray();
    }
    const QByteArray text = body.mid(at, end - at);
    // E.g. a body of s1, NUL, SELECT 1, NUL with at 0 gives s1 and leaves at on 3.
    at = end + 1;
    return text;
}

} // namespace

struct CPgRelay::CLink {
    int client = -1;
    int server = -1;
    QByteArray fromClient;
    QByteArray fromServer;
    // Until the startup message has passed, client messages carry no type byte.
    bool started = false;
    // The answer to a statement cut after the server: dropped, up to the end.
    bool withholding = false;
    // Another desk's statement to run once the server is done with it.
    QByteArray gap;
    // The rows of the statement under way the program may still have (-1: all).
    int rowsLeft = -1;
    // Maps a prepared statement's name to its text; Parse fills it and Bind reads it, and a later
    // Parse of the same name replaces it.
    QHash<QByteArray, QByteArray> statements;

    // Erasing a link from m_links closes both sockets, which ends the session on each side.
    ~CLink()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

CPgRelay::CPgRelay(const QString& connectionString)
    : m_serverString(connectionString)
{
    CConnectionString cs(connectionString);
    m_serverPort = cs.Value(QStringLiteral("Port"), QStringLiteral("5432")).toInt();
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so bind takes a free port, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(m_listener, 16) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        // Any failed step leaves m_listener at -1, so Listening is false and no thread starts.
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    cs.Set(QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    // The relay's string differs from the server's only in its host and port.
    cs.Set(QStringLiteral("Port"), QString::number(ntohs(address.sin_port)));
    m_connectionString = cs.ToString();
    m_thread = std::thread([this] { Run(); });
}

CPgRelay::~CPgRelay()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        // Any byte on the pipe wakes poll, and Run returns on it.
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    // Links are removed only after the thread has stopped, so nothing else is touching them.
    m_links.clear();
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

bool CPgRelay::Carry(CDBConnection& program)
{
    if (!Listening())
        return false;
    program.UseConnectionString(m_connectionString);
    program.DropConnection();
    return true;
}

std::string CPgRelay::ToldDone(const QString& done)
{
    CRecordingMessages& messages = CRecordingMessages::Current();
    const QStringList told = messages.Texts();
    messages.Clear();
    // E.g. one message that starts with done and names the lost connection gives ""; two messages
    // give both texts joined by '|'; no message gives "".
    if (told.size() == 1 && told.first().startsWith(done) &&
        told.first().contains(QStringLiteral("connection to the database was lost")))
        return std::string();
    return told.join(QLatin1Char('|')).toStdString();
}

void CPgRelay::CutAt(const QString& text, Cut cut, int times, const QString& gap)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.push_back({text.toUtf8().toLower(), cut, times, gap.toUtf8()});
}

std::string CPgRelay::GapFailures() const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_mutex));
    return m_gapFailures;
}

void CPgRelay::RunInTheGap(const QByteArray& sql)
{
    // The other desk reaches the server directly, and its statement is done
    // before the relay lets the program see the cut.
    const CConnectionString cs(m_serverString);
    const QByteArray host = cs.Value(QStringLiteral("Host"), QStringLiteral("127.0.0.1")).toUtf8();
    const QByteArray port = QByteArray::number(m_serverPort);
    const QByteArray database = cs.Value(QStringLiteral("Database")).toUtf8();
    const QByteArray user = cs.Value(QStringLiteral("User ID")).toUtf8();
    const QByteArray password = cs.Value(QStringLiteral("Password")).toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.constData(), port.constData(),     database.constData(),
                            user.constData(), password.constData(), nullptr};
    const CLibPq& pq = Pq();
    // Runs on the relay thread, so no link is served and no connection is accepted until the
    // statement is done.
    PGconn* desk = pq.PQconnectdbParams(keys, values, 0);
    std::string failure;
    if (pq.PQstatus(desk) != CONNECTION_OK) {
        failure = pq.PQerrorMessage(desk);
    } else {
        PGresult* result = pq.PQexec(desk, sql.constData());
        const ExecStatusType status = pq.PQresultStatus(result);
        // A statement that returns rows and one that does not both count as carried out.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            failure = pq.PQresultErrorMessage(result);
        pq.PQclear(result);
    }
    pq.PQfinish(desk);
    if (!failure.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gapFailures += sql.toStdString() + ": " + failure;
    }
}

void CPgRelay::CutAfterRows(const QString& text, int rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.push_back({text.toUtf8().toLower(), Cut::AfterRows, 1, QByteArray(), rows});
}

std::optional<CPgRelay::Cut> CPgRelay::Meets(const QByteArray& statement, QByteArray* gap,
                                             int* rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QByteArray lower = statement.toLower();
    // Rules are tried in the order they were added, and the first one with uses left wins; spent
    // rules stay in the list but never match again. E.g. CutAt("COMMIT", cut, 2) cuts only the
    // next two commits.
    for (CRule& rule : m_rules) {
        // COMMIT is the statement itself, not a clause of another (ON COMMIT DROP).
        const bool meets =
            rule.text == "commit" ? lower.trimmed() == rule.text : lower.contains(rule.text);
        if (rule.left > 0 && meets) {
            --rule.left;
            ++m_cuts;
            *gap = rule.gap;
            *rows = rule.rows;
            return rule.cut;
        }
    }
    return std::nullopt;
}

void CPgRelay::Run()
{
    for (;;) {
        // Rebuilt each turn: entry 0 is the wake pipe and entry 1 the listener, then link i's
        // client sits at 2 + 2i and its server at 3 + 2i.
        std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const auto& link : m_links) {
            fds.push_back({link->client, POLLIN, 0});
            fds.push_back({link->server, POLLIN, 0});
        }
        // There is no timeout; a poll failure other than EINTR ends the thread.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        if (fds[1].revents)
            Accept();
        // Links closed in this turn go after it; those accepted wait for the next.
        std::vector<CLink*> closed;
        for (std::size_t i = 0; i + 2 < fds.size(); i += 2) {
            CLink& link = *m_links[i / 2];
            // A side is read only when it has events; if reading the client closes the link, the
            // server side is not read this turn.
            const bool open = (!fds[i + 2].revents || FromClient(link)) &&
                              (!fds[i + 3].revents || FromServer(link));
            if (!open)
                closed.push_back(&link);
        }
        // Erased after the loop, so that the indices into m_links stay valid while it runs.
        std::erase_if(m_links, [&closed](const std::unique_ptr<CLink>& link) {
            return std::find(closed.begin(), closed.end(), link.get()) != closed.end();
        });
    }
}

void CPgRelay::Accept()
{
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // The connection is accepted and then closed at once, so the program sees it drop rather than
    // be refused.
    if (m_refusing) {
        ::close(client);
        return;
    }
    auto link = std::make_unique<CLink>();
    link->client = client;
    link->server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<quint16>(m_serverPort));
    // On failure the link is destroyed here, which closes the client socket.
    if (link->server < 0 ||
        ::connect(link->server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return; // the link closes: as a server that is not there
    const int on = 1;
    ::setsockopt(link->server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(link->client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_links.push_back(std::move(link));
}

bool CPgRelay::FromClient(CLink& link)
{
    if (!ReadInto(link.client, link.fromClient))
        return false;
    QByteArray& in = link.fromClient;
    for (;;) {
        // The start of a session has no type byte.
        const qsizetype head = link.started ? 5 : 4;
        if (in.size() < head)
            return true;
        // Startup messages count only their 4-byte length; later ones add a type byte that the
        // length leaves out. E.g. type Q with length 13 makes a 14-byte message.
        const qsizetype size = (link.started ? 1 : 0) + BigEndian32(in.constData() + head - 4);
        if (in.size() < size)
            return true;
        const QByteArray message = in.left(size);
        in.remove(0, size);
        if (!link.started) {
            // Read from bytes 4 to 7; a message shorter than 8 bytes gives 0 and is taken as the
            // start.
            const quint32 code = size >= 8 ? BigEndian32(message.constData() + 4) : 0;
            if (code == kSslRequest || code == kGssEncRequest) {
                // No encryption: the session goes on in the clear.
                if (!SendAll(link.client, "N", 1))
                    return false;
                continue;
            }
            // Any other first message goes on to the server and switches the link to typed
            // framing.
            link.started = true;
        } else {
            const char type = message.at(0);
            const QByteArray body = message.mid(5);
            qsizetype at = 0;
            QByteArray statement;
            bool runs = false;
            if (type == 'Q') {
                statement = CString(body, at);
                runs = true;
            } else if (type == 'P') {
                const QByteArray name = CString(body, at);
                link.statements.insert(name, CString(body, at));
            } else if (type == 'B') {
                // Skips the portal name to reach the statement name; an unknown name gives empty
                // text.
                CString(body, at);
                statement = link.statements.value(CString(body, at));
                runs = true;
            }
            QByteArray gap;
            int rows = 0;
            if (const std::optional<Cut> cut =
                    runs ? Meets(statement, &gap, &rows) : std::nullopt) {
                if (*cut == Cut::BeforeServer) {
                    // The program's session goes first: its open
                    // transaction is rolled back before the other desk writes.
                    ::shutdown(link.server, SHUT_RDWR);
                    if (!gap.isEmpty())
                        RunInTheGap(gap);
                    // The message is never forwarded; false drops the link and closes the client
                    // as well.
                    return false;
                }
                if (*cut == Cut::AfterRows) {
                    link.rowsLeft = rows;
                } else {
                    // The statement still goes to the server below; only its answer is held back.
                    link.withholding = true;
                    link.gap = gap;
                }
            }
        }
        // Each message is forwarded as soon as it is whole; a partial one waits in fromClient for
        // more data.
        if (!SendAll(link.server, message.constData(), message.size()))
            return false;
    }
}

bool CPgRelay::FromServer(CLink& link)
{
    if (!ReadInto(link.server, link.fromServer))
        return false;
    QByteArray& in = link.fromServer;
    while (in.size() >= 5) {
        // Every server message has a type byte and a 4-byte length, so five bytes are needed
        // before its size is known.
        const qsizetype size = 1 + BigEndian32(in.constData() + 1);
        if (in.size() < size)
            return true;
        const char type = in.at(0);
        if (link.withholding) {
            // Withheld messages are dropped whole and never reach the program.
            in.remove(0, size);
            // The server is done with the statement: the link goes, once
            // another desk has had its say.
            if (type == 'Z') {
                if (!link.gap.isEmpty())
                    RunInTheGap(link.gap);
                // Because the gap runs on this thread, a new connection from the program is not
                // accepted until it is done.
                return false;
            }
            continue;
        }
        // E.g. with rows 2, the first two data rows pass (2 to 1, then 1 to 0), and the third
        // finds 0 and cuts the link; rows 0 cuts at the first row.
        if (type == 'D' && link.rowsLeft >= 0 && link.rowsLeft-- == 0)
            return false;
        // A statement done before its rows ran out leaves the rule behind.
        if (type == 'Z')
            link.rowsLeft = -1;
        if (!SendAll(link.client, in.constData(), size))
            return false;
        in.remove(0, size);
    }
    return true;
}
