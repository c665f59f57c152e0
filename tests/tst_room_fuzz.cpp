// Tens of thousands of malformed, oversized, slow and random requests and live-channel messages at
// the room display of the real window, on loopback, bounded in count and time: the program stays up,
// the game is unchanged, nothing is logged, and memory comes back to where it was.
#include "caller/board_controls.h"
#include "design/application.h"
#include "game/game_menu.h"
#include "popup/splash_message.h"
#include "room/live_client.h"
#include "room/raw_client.h"
#include "room/room_checks.h"
#include "room/room_display.h"
#include "support/game_driver.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <sys/socket.h>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kRequests = 30000;   // malformed and random requests
constexpr int kMessages = 3000;    // live-channel sessions, each saying something
constexpr int kSlow = 200;         // clients that start a request and never finish it
constexpr qint64 kTimeLimitMs = 150000;

std::atomic<int> logged{0};

void countMessage(QtMsgType, const QMessageLogContext &, const QString &) { ++logged; }

const QList<QByteArray> kValid = {
    "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
    "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json\r\n\r\n",
    "GET /live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
    "GET /room.js?view=stream HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n",
};

const QList<QByteArray> kPieces = {
    "GET", "POST", "PUT", "DELETE", "OPTIONS", "CONNECT", "TRACE", "PATCH", "HEAD", "\r\n", "\r\n\r\n", "\n", "\r",
    " ", ":", "HTTP/1.1", "HTTP/1.0", "HTTP/2.0", "HTTP/9.9", "/", "/live", "/state.json", "/../", "%00", "%2e%2e",
    "Content-Length: ", "Content-Length: -1", "Content-Length: 99999999999999999999", "Transfer-Encoding: chunked",
    "Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Version: 13", "Sec-WebSocket-Version: 8", "Host: ",
    "\x00", "\xff\xfe", "\xc0\xaf", "0\r\n\r\n", "ffffffff\r\n",
};

// One request from the mix: a valid one mutated, pieces strung together, random bytes, or oversized.
QByteArray fuzzed(QRandomGenerator &random)
{
    const auto pick = [&](qsizetype n) { return static_cast<qsizetype>(random.bounded(static_cast<quint32>(n))); };
    switch (random.bounded(6)) {
    case 0: { // flipped, inserted and deleted bytes
        QByteArray request = kValid[pick(kValid.size())];
        for (int i = 0, n = 1 + pick(8); i < n && !request.isEmpty(); ++i) {
            const qsizetype at = pick(request.size());
            switch (random.bounded(3)) {
            case 0: request[at] = static_cast<char>(random.bounded(256)); break;
            case 1: request.insert(at, static_cast<char>(random.bounded(256))); break;
            default: request.remove(at, 1 + pick(4)); break;
            }
        }
        return request;
    }
    case 1: { // pieces
        QByteArray request;
        for (int i = 0, n = 1 + pick(30); i < n; ++i)
            request += kPieces[pick(kPieces.size())];
        return request;
    }
    case 2: { // random bytes
        QByteArray request(1 + pick(2048), Qt::Uninitialized);
        for (char &c : request)
            c = static_cast<char>(random.bounded(256));
        return request;
    }
    case 3: // oversized path or headers
        return random.bounded(2) ? "GET /" + QByteArray(1 + pick(40000), 'a') + " HTTP/1.1\r\n\r\n"
                                 : "GET / HTTP/1.1\r\nX: " + QByteArray(1 + pick(40000), 'b') + "\r\n\r\n";
    case 4: // truncated
        return kValid[pick(kValid.size())].left(pick(60));
    default: // several requests in a row, the last broken
        return kValid[1] + kValid[0] + kValid[pick(kValid.size())].left(pick(40));
    }
}

// Sends it, says it is done, and reads what comes until the server closes.
void throwAt(quint16 port, const QByteArray &request)
{
    RawClient client(port);
    if (!client.connected())
        QFAIL("the server stopped accepting connections");
    client.send(request);
    ::shutdown(client.fd(), SHUT_WR);
    client.waitForClose(3s);
}

} // namespace

class TestRoomFuzz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { design::setUpApplication(); }

    void badInputChangesNothing()
    {
        const quint32 seed = qEnvironmentVariableIsSet("BINGO_FUZZ_SEED")
                                 ? qEnvironmentVariable("BINGO_FUZZ_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u (BINGO_FUZZ_SEED=%u replays it)", seed, seed);
        QRandomGenerator random(seed);

        frmBingo window;
        ScriptedRandom draws;
        window.setRandomSource(&draws);
        QVERIFY(game_driver::showActive(window));
        window.game().roomDisplayItem()->trigger();
        RoomDisplay &room = *window.game().roomDisplay();
        const quint16 port = room.port();
        QVERIFY(port != 0);
        game_driver::play(window, draws, QStringLiteral("G12 H75 G31"));
        const QList<qint16> calls = window.board().calls();
        LiveClient watcher(port);
        QVERIFY(watcher.waitForCount(3));

        // Slow clients first: they must all be closed by the time the rest is done.
        std::vector<std::unique_ptr<RawClient>> slow;
        for (int i = 0; i < kSlow; ++i) {
            slow.push_back(std::make_unique<RawClient>(port));
            slow.back()->send(kValid[0].left(20));
        }

        QElapsedTimer clock;
        clock.start();
        long warmedUp = 0;
        int requests = 0;
        qInstallMessageHandler(countMessage);
        for (; requests < kRequests && clock.elapsed() < kTimeLimitMs; ++requests) {
            throwAt(port, fuzzed(random));
            if (requests == 2000)
                warmedUp = room_checks::residentKiB();
        }
        int messages = 0;
        for (; messages < kMessages && clock.elapsed() < kTimeLimitMs; ++messages) {
            LiveClient talker(port);
            if (!talker.waitForOpen())
                QFAIL("a live client could not connect");
            QByteArray noise(static_cast<qsizetype>(random.bounded(1, 3000)), Qt::Uninitialized);
            for (char &c : noise)
                c = static_cast<char>(random.bounded(256));
            if (random.bounded(2))
                talker.socket_.sendBinaryMessage(noise);
            else
                talker.socket_.sendTextMessage(QString::fromLatin1(noise));
            talker.waitForClose();
        }
        qInstallMessageHandler(nullptr);
        qInfo("%d requests and %d live messages in %lld ms", requests, messages, clock.elapsed());
        QVERIFY2(requests + messages >= 20000, "fewer than 20,000 in the time allowed");

        for (auto &client : slow)
            QVERIFY(client->waitForClose(15s));
        QTRY_COMPARE_WITH_TIMEOUT(room.counts().open, 1u, 5000); // the watcher alone

        // Still up, still the same game, still answering and still sending.
        QCOMPARE(window.board().calls(), calls);
        QCOMPARE(watcher.socket_.state(), QAbstractSocket::ConnectedState);
        game_driver::play(window, draws, QStringLiteral("H40"));
        QVERIFY(watcher.waitForCount(4));
        RawClient page(port);
        page.send(kValid[0]);
        QCOMPARE(statusOf(page.readAll(2s)), 200);
        QCOMPARE(logged.load(), 0);
        const long after = room_checks::residentKiB();
        qInfo("resident memory after 2,000 requests %ld KiB, at the end %ld KiB", warmedUp, after);
        QVERIFY2(after - warmedUp < 4096, "memory grew by more than 4 MiB");
        window.game().roomDisplayItem()->trigger();
        modSplashMessage::UnloadPopup();
    }
};

QTEST_MAIN(TestRoomFuzz)
#include "tst_room_fuzz.moc"
