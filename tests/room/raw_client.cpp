/*
 * Opens a blocking IPv4 TCP connection to a port on loopback in the constructor and keeps it until
 * the destructor closes it. send() writes every byte or reports failure, and readAll() gathers
 * what arrives until the server closes or a deadline passes. waitForClose() reuses readAll() for
 * its closed_ flag, which stays set once seen. statusOf() and headerOf() then pick apart the raw
 * answer text.
 */
#include "room/raw_client.h"

#include <QElapsedTimer>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

RawClient::RawClient(quint16 port) : RawClient(port, 0) {}

RawClient::RawClient(quint16 port, int receiveBuffer)
{
    // SOCK_CLOEXEC keeps the descriptor out of any process the test starts.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connect() so that the size is already in force when the connection is made; 0,
    // from the one-argument constructor, keeps the system default.
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connection leaves fd_ at -1, which connected() reports, and later send() calls on
    // it fail.
    if (::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Returning by value compiles with the copy constructor deleted because C++17 guarantees this copy
// is elided.
RawClient RawClient::withSmallReceiveBuffer(quint16 port) { return RawClient(port, 4096); }

RawClient::~RawClient()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool RawClient::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of
        // SIGPIPE, which would end the test process. A short write resumes at the offset reached.
        const ssize_t n = ::send(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray RawClient::readAll(std::chrono::milliseconds deadline)
{
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    // closed_ stays set, so once the server has closed, a later call returns an empty array at
    // once.
    while (!closed_ && clock.elapsed() < deadline.count()) {
        pollfd ready{fd_, POLLIN, 0};
        // Waits only for the time still left; 0 means that time ran out and a negative value an
        // error, and both end the read with what came so far.
        if (::poll(&ready, 1, static_cast<int>(deadline.count() - clock.elapsed())) <= 0)
            break;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        // 0 is an orderly close and a negative value an error such as a reset; both count as
        // closed.
        if (n <= 0) {
            closed_ = true;
            break;
        }
        received.append(chunk, n);
    }
    return received;
}

bool RawClient::waitForClose(std::chrono::milliseconds deadline)
{
    readAll(deadline);
    return closed_;
}

int statusOf(const QByteArray &answer)
{
    // Only an HTTP/1.1 status line counts, so an answer starting "HTTP/1.0" or an empty one gives
    // 0.
    if (!answer.startsWith("HTTP/1.1 "))
        return 0;
    return answer.mid(9, 3).toInt();
}

QByteArray headerOf(const QByteArray &answer, const QByteArray &name)
{
    // indexOf() gives -1 when the blank line never came, and left(-1) keeps the whole answer, so a
    // cut-off head is still searched.
    const QByteArray head = answer.left(answer.indexOf("\r\n\r\n"));
    // Splitting on '\n' alone leaves each line's '\r', which trimmed() removes. Names compare
    // case-insensitively and the first match wins, so for "Content-Type" the line "content-type:
    // text/html" gives "text/html".
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
