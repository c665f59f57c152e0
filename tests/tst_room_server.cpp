// The room display's server on loopback: what it answers, what it refuses, and what a hostile or
// broken client can cost it.
#include "room/live_client.h"
#include "room/raw_client.h"
#include "room/room_display.h"
#include "room/room_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Makes a shared const JSON string whose count field tells states apart. For example, state(3)
// gives {"version":1,"count":3}, the text that /state.json is expected to return after init.
std::shared_ptr<const std::string> state(int count)
{
    return std::make_shared<const std::string>(QStringLiteral(R"({"version":1,"count":%1})").arg(count).toStdString());
}

// Adds Connection: close, so the server ends the connection after answering and readAll can stop
// there.
QByteArray get(const QByteArray &target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"; }

// One request on a new connection. If request holds several requests, readAll returns all their
// answers together.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    RawClient client(port);
    client.send(request);
    return client.readAll();
}

} // namespace

// init builds a fresh server before every slot and cleanup destroys it, so counters such as
// refused, closed and dropped start at zero in each test.
class RoomServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<room::RoomServer> server_;
    // Stays 0 until start succeeds. start returns 0 when no port in its range could be bound.
    quint16 port_ = 0;

    // Assigning server_ destroys the server made by init before the new one starts, so port 18075
    // is free again. Publishing count 3 before start means every first live client receives count
    // 3. Up to 50 ports are tried.
    void startWith(room::ServerLimits limits)
    {
        server_ = std::make_unique<room::RoomServer>(RoomDisplay::pageAssets(), limits);
        server_->publish(state(3));
        port_ = server_->start("127.0.0.1", 18075, 50);
        QVERIFY(port_ != 0);
    }

private slots:
    void init() { startWith({}); }
    void cleanup() { server_.reset(); }

    // Each row gives a path, the expected Content-Type, and a fragment the body must contain.
    void answersThePageItsAssetsAndTheState_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("page") << QByteArray("/") << QByteArray("text/html; charset=utf-8") << QByteArray("/room.js");
        QTest::newRow("stream view") << QByteArray("/?view=stream") << QByteArray("text/html; charset=utf-8")
                                     << QByteArray("aria-live");
        QTest::newRow("style") << QByteArray("/room.css") << QByteArray("text/css; charset=utf-8") << QByteArray(".called");
        QTest::newRow("script") << QByteArray("/room.js") << QByteArray("text/javascript; charset=utf-8")
                                << QByteArray("/live");
        QTest::newRow("state") << QByteArray("/state.json") << QByteArray("application/json")
                               << QByteArray(R"({"version":1,"count":3})");
    }
    void answersThePageItsAssetsAndTheState()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, contains);
        // Two requests go back to back on one connection, the second with Connection: close, so
        // readAll ends once both are answered.
        const QByteArray answer =
            exchange(port_, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + get("/state.json"));
        QCOMPARE(statusOf(answer), 200);
        QCOMPARE(headerOf(answer, "Content-Type"), type);
        QVERIFY2(answer.contains(contains), answer.left(300).constData());
        // Only the program's own origin, no sniffing, no referrer.
        QVERIFY(headerOf(answer, "Content-Security-Policy").startsWith("default-src 'self';"));
        QCOMPARE(headerOf(answer, "X-Content-Type-Options"), QByteArray("nosniff"));
        QCOMPARE(headerOf(answer, "Referrer-Policy"), QByteArray("no-referrer"));
        // The connection stays open for the next request: the second answer came on it too.
        QCOMPARE(answer.count("HTTP/1.1 200 OK"), 2);
    }

    void refusesAndCloses_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray host = "Host: 127.0.0.1\r\n";
        QTest::newRow("unknown path") << get("/index.php") << 404;
        QTest::newRow("file outside") << get("/../../etc/passwd") << 404;
        QTest::newRow("POST") << QByteArray("POST /live HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nclear") << 405;
        QTest::newRow("PUT") << QByteArray("PUT /state.json HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n{}") << 405;
        QTest::newRow("DELETE") << QByteArray("DELETE / HTTP/1.1\r\n" + host + "\r\n") << 405;
        QTest::newRow("HEAD") << QByteArray("HEAD / HTTP/1.1\r\n" + host + "\r\n") << 405;
        // The explicit length of 16 keeps the embedded zero bytes, which the const char*
        // constructor alone would cut at the first one.
        QTest::newRow("garbage") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 16) << 400;
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << 400;
        QTest::newRow("HTTP/2 preface") << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") << 400;
        QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.1\r\nHost\r\n\r\n") << 400;
        QTest::newRow("live without upgrade") << get("/live") << 400;
        // A GET carrying a body, whether by Content-Length or chunked, is refused with 413.
        QTest::newRow("GET with a body") << QByteArray("GET / HTTP/1.1\r\n" + host + "Content-Length: 4\r\n\r\nbody") << 413;
        QTest::newRow("GET chunked") << QByteArray("GET / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n\r\n")
                                     << 413;
        // 2000 bytes of path already exceed the limit. The 100000-byte row checks the same answer
        // far beyond it.
        QTest::newRow("long path") << get("/" + QByteArray(2000, 'a')) << 414;
        QTest::newRow("huge path") << get("/" + QByteArray(100000, 'a')) << 414;
        // 431 covers both one 9000-byte header and 2000 small ones.
        QTest::newRow("long header") << QByteArray("GET / HTTP/1.1\r\n" + host + "Cookie: " + QByteArray(9000, 'c') + "\r\n\r\n")
                                     << 431;
        QTest::newRow("many headers") << QByteArray("GET / HTTP/1.1\r\n" + host + QByteArray("X-A: b\r\n").repeated(2000) + "\r\n")
                                      << 431;
    }
    // Every refusal must carry Connection: close and end the connection. It counts once as refused
    // and never as a served request.
    void refusesAndCloses()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        RawClient client(port_);
        client.send(request);
        const QByteArray answer = client.readAll();
        QCOMPARE(statusOf(answer), status);
        QVERIFY(headerOf(answer, "Connection").compare("close", Qt::CaseInsensitive) == 0);
        QVERIFY(client.waitForClose(3s));
        if (status == 405)
            QCOMPARE(headerOf(answer, "Allow"), QByteArray("GET"));
        QCOMPARE(server_->counts().refused, 1u);
        QCOMPARE(server_->counts().requests, 0u);
    }

    void closesASlowClient()
    {
        room::ServerLimits limits;
        // A 300 ms request time, so the unfinished request is closed well inside the 5 s wait.
        limits.requestTime = 300ms;
        startWith(limits);
        RawClient slow(port_);
        slow.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"); // and never the blank line
        QVERIFY(slow.waitForClose(5s));
        // The server's thread counts the close after the client has seen it.
        QTRY_COMPARE(server_->counts().closed, 1u);
        QTRY_COMPARE(server_->counts().open, 0u);
        // The server answers the next one as ever.
        QCOMPARE(statusOf(exchange(port_, get("/"))), 200);
    }

    void refusesBeyondTheConnectionCap()
    {
        room::ServerLimits limits;
        // A cap of three: three live clients fill it, and the fourth connection gets 503 with
        // Retry-After: 10.
        limits.connections = 3;
        startWith(limits);
        std::vector<std::unique_ptr<LiveClient>> live;
        for (int i = 0; i < 3; ++i) {
            live.push_back(std::make_unique<LiveClient>(port_));
            QVERIFY(live.back()->waitForCount(3));
        }
        const QByteArray refused = exchange(port_, get("/"));
        QCOMPARE(statusOf(refused), 503);
        QCOMPARE(headerOf(refused, "Retry-After"), QByteArray("10"));
        // A place freed is a place taken.
        live.pop_back();
        QVERIFY(QTest::qWaitFor([&] { return server_->counts().open == 2; }, 5000));
        QCOMPARE(statusOf(exchange(port_, get("/"))), 200);
    }

    void sendsTheWholeStateOnConnectAndAfterEveryChange()
    {
        LiveClient first(port_), second(port_);
        QVERIFY(first.waitForCount(3));
        QVERIFY(second.waitForCount(3));
        // Two publishes: each client then holds counts 3, 4 and 5, which is three messages.
        server_->publish(state(4));
        server_->publish(state(5));
        QVERIFY(first.waitForCount(5));
        QVERIFY(second.waitForCount(5));
        QCOMPARE(first.messages_.size(), 3);
        // A client arriving later gets the latest state at once.
        LiveClient late(port_);
        QVERIFY(late.waitForCount(5));
        // A late client gets only the latest state, count 5, as one message, and none of the
        // earlier ones.
        QCOMPARE(late.messages_.size(), 1);
        QCOMPARE(statusOf(exchange(port_, get("/state.json"))), 200);
        QVERIFY(exchange(port_, get("/state.json")).endsWith(R"({"version":1,"count":5})"));
    }

    void aClientThatSpeaksIsClosedAndChangesNothing()
    {
        LiveClient talker(port_), listener(port_);
        QVERIFY(talker.waitForCount(3));
        QVERIFY(listener.waitForCount(3));
        // Anything sent by a client gets it closed. closed becomes 1, the state still reads count
        // 3, and the listener receives nothing beyond its first message.
        talker.socket_.sendTextMessage(QStringLiteral(R"({"command":"clear"})"));
        QVERIFY(talker.waitForClose());
        QCOMPARE(server_->counts().closed, 1u);
        QVERIFY(exchange(port_, get("/state.json")).endsWith(R"({"version":1,"count":3})"));
        QCOMPARE(listener.messages_.size(), 1);
        QCOMPARE(listener.socket_.state(), QAbstractSocket::ConnectedState);
    }

    void dropsALiveClientThatDoesNotRead()
    {
        room::ServerLimits limits;
        // At most four states may wait for one client before it is dropped.
        limits.queuedStates = 4;
        startWith(limits);
        // A small receive buffer and no reading at all let the kernel buffers fill after only a
        // few large states.
        RawClient deaf = RawClient::withSmallReceiveBuffer(port_);
        deaf.send("GET /live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        // 101 confirms the WebSocket upgrade. The 500 ms read takes only the handshake reply.
        QCOMPARE(statusOf(deaf.readAll(500ms)), 101);
        LiveClient reader(port_);
        QVERIFY(reader.waitForCount(3));
        // Large states fill the kernel's buffers quickly; then the queue of four, then it is dropped.
        const std::string padding(512 * 1024, ' ');
        int count = 3;
        // Up to 40 padded states, stopping at the first drop. The reader keeps up, so every count
        // it waits for must still arrive.
        for (int i = 0; i < 40 && server_->counts().dropped == 0; ++i) {
            server_->publish(std::make_shared<const std::string>(
                QStringLiteral(R"({"version":1,"count":%1})").arg(++count).toStdString() + padding));
            QVERIFY(reader.waitForCount(count));
        }
        // Exactly one drop, with one live client left, which is the reader.
        QCOMPARE(server_->counts().dropped, 1u);
        QCOMPARE(server_->counts().live, 1u);
        QVERIFY(deaf.waitForClose(5s));
        QCOMPARE(reader.socket_.state(), QAbstractSocket::ConnectedState);
    }

    void stopClosesEveryConnectionAndThePort()
    {
        LiveClient live(port_);
        QVERIFY(live.waitForCount(3));
        RawClient idle(port_);
        server_->stop();
        QVERIFY(live.waitForClose());
        QVERIFY(idle.waitForClose(2s));
        QVERIFY(!RawClient(port_).connected());
        QCOMPARE(server_->counts().open, 0u);
        // And it starts again on the same port, with the state it had.
        QCOMPARE(server_->start("127.0.0.1", port_, 1), port_);
        LiveClient again(port_);
        QVERIFY(again.waitForCount(3));
    }

    void takesTheNextPortWhenItsOwnIsTaken()
    {
        room::RoomServer other(RoomDisplay::pageAssets());
        // With the test's server holding port_ and a range of 1, start must return 0.
        QCOMPARE(other.start("127.0.0.1", port_, 1), 0);
        // Given 20 tries, it binds a later port that serves the page as well.
        const quint16 next = other.start("127.0.0.1", port_, 20);
        QVERIFY(next > port_);
        QCOMPARE(statusOf(exchange(next, get("/"))), 200);
    }
};

// Nothing here creates a widget, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(RoomServerTest)
#include "tst_room_server.moc"
