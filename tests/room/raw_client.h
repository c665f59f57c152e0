#pragma once

#include <QByteArray>

#include <chrono>

// A plain TCP client on loopback, blocking with deadlines, that sends exactly the bytes it is given:
// for requests no well-behaved client library would send.
class RawClient {
public:
    explicit RawClient(quint16 port);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the server has closed or reset the connection.
    bool send(const QByteArray &bytes);
    // Everything until the server closes, or what came before the deadline.
    QByteArray readAll(std::chrono::milliseconds deadline = std::chrono::seconds(5));
    // Waits for the server to close the connection, reading and discarding; true if it did.
    bool waitForClose(std::chrono::milliseconds deadline);
    // A receive buffer this small, set before connecting to keep the server's writes from being absorbed.
    static RawClient withSmallReceiveBuffer(quint16 port);
    int fd() const { return fd_; }

private:
    RawClient(quint16 port, int receiveBuffer);
    int fd_ = -1;
    bool closed_ = false;
};

// The status code of an HTTP answer ("HTTP/1.1 404 Not Found..." -> 404), 0 if none.
int statusOf(const QByteArray &answer);
// One header's value in an HTTP answer, empty if absent.
QByteArray headerOf(const QByteArray &answer, const QByteArray &name);
