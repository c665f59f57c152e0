// The room display through the caller's window: off until switched on, the page's state following
// the game, the dialog's address and QR code, the audience display's corner, and the JSON document.
#include "audience/audience_display.h"
#include "caller/board_controls.h"
#include "design/application.h"
#include "game/audience_items.h"
#include "game/game_menu.h"
#include "popup/splash_message.h"
#include "room/live_client.h"
#include "room/raw_client.h"
#include "room/room_checks.h"
#include "room/room_dialog.h"
#include "room/room_display.h"
#include "room/room_state.h"
#include "support/game_driver.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Converts a JSON array to a list of ints through toInt. A non-number becomes 0, and a value that
// is not an array gives an empty list. This lets the calls, previous and cells fields be compared
// with plain literal lists.
QList<int> ints(const QJsonValue &value)
{
    QList<int> list;
    for (const QJsonValue &n : value.toArray())
        list.append(n.toInt());
    return list;
}

// Whether a library whose file name starts so is mapped into this process.
bool isMapped(const char *library)
{
    // Opening /proc/self/maps can fail, and then the answer is simply false. The leading slash
    // anchors the match at a path component, so "libqrencode" matches a path such as
    // /usr/lib/libqrencode.so but not a directory-less name that merely ends in it.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("/") + library);
}

// Sends one GET with Connection: close and parses everything after the first blank line as JSON.
QJsonObject stateJson(quint16 port)
{
    RawClient client(port);
    client.send("GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const QByteArray answer = client.readAll();
    // If the answer has no blank line, indexOf gives -1 and parsing starts at offset 3. An
    // unparsable body yields an empty QJsonObject rather than an error.
    return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
}

} // namespace

// cleanup runs after every slot and drops window_, so each test slot starts from the window that
// fresh() builds for it.
class TestRoomDisplay : public QObject {
    Q_OBJECT

    std::unique_ptr<frmBingo> window_;
    // Passed to game_driver::freshWindow and later to game_driver::play, so the scripted draws go
    // to the same source the window was built with.
    ScriptedRandom random_;

    // Resets the scripted source first, so draws scripted in an earlier test do not carry over.
    // Assigning window_ destroys any earlier window.
    frmBingo &fresh()
    {
        random_ = ScriptedRandom();
        window_ = game_driver::freshWindow(random_);
        return *window_;
    }

    // Goes through the checkable menu item, as a user would. roomDisplay() is dereferenced
    // unchecked, so the trigger must leave it non-null.
    RoomDisplay &switchOn(frmBingo &w)
    {
        w.game().roomDisplayItem()->trigger();
        return *w.game().roomDisplay();
    }

private slots:
    void initTestCase()
    {
        design::setUpApplication();
        // libqrencode comes with the first code shown, not with the program.
        fresh();
        // Checked here because initTestCase runs before every other slot, so no QR code has been
        // shown yet; theQrCodesReadBackAsTheAddress checks the opposite afterwards.
        QVERIFY(!isMapped("libqrencode"));
    }
    void cleanup()
    {
        window_.reset();
        modSplashMessage::UnloadPopup();
    }

    void offMeansOff()
    {
        frmBingo &w = fresh();
        QAction *item = w.game().roomDisplayItem();
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QCOMPARE(item->text(), QStringLiteral("Room &Display on the Network\u2026"));
        QCOMPARE(w.game().roomDisplay(), nullptr);
        QCOMPARE(room_checks::listeningPorts(), QList<quint16>());

        RoomDisplay &room = switchOn(w);
        QVERIFY(item->isChecked());
        // The port may be anywhere in [kPort, kPort + kPortsTried), because another process may
        // hold kPort.
        QVERIFY(room.port() >= RoomDisplay::kPort && room.port() < RoomDisplay::kPort + RoomDisplay::kPortsTried);
        QCOMPARE(room_checks::listeningPorts(), QList<quint16>{room.port()});
        QVERIFY(room.dialog()->isVisible());
        const quint16 port = room.port();
        // A live client and an idle raw connection are both opened, so switching off can be shown
        // to close each kind.
        LiveClient live(port);
        QVERIFY(live.waitForCount(0));
        RawClient idle(port);

        item->trigger();
        QVERIFY(!item->isChecked());
        QCOMPARE(room_checks::listeningPorts(), QList<quint16>());
        QVERIFY(!room.dialog()->isVisible());
        QVERIFY(live.waitForClose());
        QVERIFY(idle.waitForClose(2s));
        // Once the listener is gone, a fresh connection to the same port must fail.
        QVERIFY(!RawClient(port).connected());

        // On again: the same port, and the dialog again.
        item->trigger();
        QCOMPARE(room_checks::listeningPorts(), QList<quint16>{port});
        QVERIFY(room.dialog()->isVisible());
    }

    void theDialogSaysWhenItsPortIsTaken()
    {
        // The first free port from 8075 on is taken here (8075 itself may be held by a test running beside).
        room::RoomServer squatter(RoomDisplay::pageAssets());
        // start returns the port it bound, or 0 when none in the range could be bound. The
        // squatter therefore holds the lowest free port, and the window's display has to land
        // above it.
        const quint16 taken = squatter.start(std::string(), RoomDisplay::kPort, RoomDisplay::kPortsTried);
        QVERIFY(taken != 0);
        frmBingo &w = fresh();
        RoomDisplay &room = switchOn(w);
        QVERIFY(room.port() > taken);
        const auto *note = room.dialog()->findChild<QLabel *>(QStringLiteral("roomPortNote"));
        const auto *address = room.dialog()->findChild<QLabel *>(QStringLiteral("roomAddress"));
        QVERIFY(address->text().endsWith(QStringLiteral(":%1/").arg(room.port())));
        // The exact wording is compared only for a non-loopback address. For a 127.x address, only
        // the note's visibility is required.
        if (!address->text().startsWith(QLatin1String("http://127.")))
            QCOMPARE(note->text(),
                     QStringLiteral("Port 8075 is in use by another program, so the room display uses port %1.")
                         .arg(room.port()));
        QVERIFY(note->isVisible());
    }

    void thePageFollowsTheGame()
    {
        frmBingo &w = fresh();
        RoomDisplay &room = switchOn(w);
        LiveClient live(room.port());
        QVERIFY(live.waitForCount(0));
        // QJsonValue() is Null, while value() of a missing key is Undefined. This comparison
        // therefore needs the key to be present with a null value.
        QCOMPARE(live.last().value(QStringLiteral("last")), QJsonValue());

        game_driver::play(w, random_, QStringLiteral("G12 H75 G31 H5 H70 H16 G60"));
        QVERIFY(live.waitForCount(7));
        QJsonObject state = live.last();
        QCOMPARE(state.value(QStringLiteral("version")).toInt(), 1);
        QCOMPARE(ints(state.value(QStringLiteral("calls"))), (QList<int>{12, 75, 31, 5, 70, 16, 60}));
        QCOMPARE(state.value(QStringLiteral("last")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("G-60"));
        QCOMPARE(state.value(QStringLiteral("countText")).toString(), QStringLiteral("Ball 7 of 75"));
        // previous lists the earlier calls newest first, without the last call, and holds at most
        // five. From 12,75,31,5,70,16,60 it drops 60 and keeps 16,70,5,31,75, so 12 falls off.
        QCOMPARE(ints(state.value(QStringLiteral("previous"))), (QList<int>{16, 70, 5, 31, 75}));
        const QJsonObject pattern = state.value(QStringLiteral("pattern")).toObject();
        QCOMPARE(pattern.value(QStringLiteral("name")).toString(), QStringLiteral("Any Line"));
        // The room sees the middle row for Any Line.
        QCOMPARE(ints(pattern.value(QStringLiteral("cells"))),
                 (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // One message a change, each the whole state, and the plain GET says the same.
        QCOMPARE(live.messages_.size(), 8);
        QCOMPARE(stateJson(room.port()), state);

        // Withdrawing drops 60, so the next message has six calls, and 16, the call before it,
        // becomes last as I-16.
        w.board().withdrawLastCall();
        QVERIFY(live.waitForCount(6));
        QCOMPARE(live.last().value(QStringLiteral("last")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("I-16"));
        // Clearing through the button must also reach the page: zero calls and an empty countText.
        QTest::mouseClick(w.cmdClearBoard(), Qt::LeftButton);
        QVERIFY(live.waitForCount(0));
        QCOMPARE(live.last().value(QStringLiteral("countText")).toString(), QString());
    }

    void messagesFromClientsChangeNothing()
    {
        frmBingo &w = fresh();
        RoomDisplay &room = switchOn(w);
        game_driver::play(w, random_, QStringLiteral("G12 H75"));
        // Snapshots of the calls and of the served document, compared after all the client traffic
        // below.
        const QList<qint16> calls = w.board().calls();
        const QJsonObject before = stateJson(room.port());
        // Each message goes through a fresh live client, which first waits for the two-call state.
        // The server must then close it. The 2000-character message also covers a long one.
        for (const QString &message : {QStringLiteral(R"({"command":"clear"})"), QStringLiteral("withdraw"),
                                       QStringLiteral(R"({"calls":[]})"), QString(2000, QLatin1Char('x'))}) {
            LiveClient talker(room.port());
            QVERIFY(talker.waitForCount(2));
            talker.socket_.sendTextMessage(message);
            QVERIFY(talker.waitForClose());
        }
        // Three requests that look like commands: a POST with a body, a GET on an unknown path,
        // and a DELETE. Each must get a status of 400 or more.
        for (const QByteArray &request :
             {QByteArray("POST /live HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nclear"),
              QByteArray("GET /clear HTTP/1.1\r\nHost: x\r\n\r\n"),
              QByteArray("DELETE /state.json HTTP/1.1\r\nHost: x\r\n\r\n")}) {
            RawClient client(room.port());
            client.send(request);
            QVERIFY(statusOf(client.readAll()) >= 400);
        }
        QCOMPARE(w.board().calls(), calls);
        QCOMPARE(stateJson(room.port()), before);
    }

    void theQrCodesReadBackAsTheAddress()
    {
        frmBingo &w = fresh();
        RoomDisplay &room = switchOn(w);
        const QString address = room.dialog()->address();
        QVERIFY(address.startsWith(QLatin1String("http://")));
        QVERIFY(address.endsWith(QStringLiteral(":%1/").arg(room.port())));
        auto *qr = room.dialog()->findChild<QrView *>();
        game_driver::saveGrab(room.dialog(), QStringLiteral("room-dialog"));
        // The QR is grabbed as pixels and decoded, so it must encode exactly the address string
        // the dialog reports.
        QCOMPARE(room_checks::decodeQr(qr->grab().toImage()), address);
        QVERIFY(isMapped("libqrencode"));

        // In the audience display's corner, once asked for, and gone again when unticked.
        game_driver::key(w, Qt::Key_F11);
        AudienceDisplay *display = w.game().audience().display();
        QVERIFY(display);
        QVERIFY(display->roomCorner().isEmpty());
        room.dialog()->cornerBox()->setChecked(true);
        QCOMPARE(display->state().roomAddress, address);
        const QRect corner = display->roomCorner();
        // The corner must lie wholly inside the display. Cropping a grab to that rectangle must
        // decode to the same address.
        QVERIFY(display->rect().contains(corner));
        const QImage grab = display->grab().toImage();
        game_driver::saveGrab(display, QStringLiteral("room-corner"));
        QCOMPARE(room_checks::decodeQr(grab.copy(corner)), address);
        // The page itself never shows the corner.
        QVERIFY(!stateJson(room.port()).contains(QStringLiteral("roomAddress")));
        room.dialog()->cornerBox()->setChecked(false);
        QVERIFY(display->state().roomAddress.isEmpty());
        // Switched off, the corner goes with it.
        room.dialog()->cornerBox()->setChecked(true);
        w.game().roomDisplayItem()->trigger();
        QVERIFY(display->state().roomAddress.isEmpty());
    }

    void theDocumentCarriesTheNightWhenThereIsOne()
    {
        room::RoomState state;
        state.board.calls = {12, 47};
        state.board.patternName = QStringLiteral("X");
        state.board.patternShown = true;
        // secondsToNextCall is kept while paused. The text reads PAUSED here, and "Next call in 7
        // s" once paused is false.
        state.board.secondsToNextCall = 7;
        state.board.paused = true;
        state.game =
            room::GameStrip{2, 5, QStringLiteral("Early bird"), QStringLiteral("X"), QStringLiteral("A hamper")};
        room::Claim claim;
        claim.code = QStringLiteral("9640-0015");
        // All 25 cells are 1 except index 12, the centre of a 5×5 grid, which is 0. The document
        // must keep that 0 at index 12.
        claim.cells = QList<qint16>(25, 1);
        claim.cells[12] = 0;
        claim.marked = QList<bool>(25, false);
        claim.verdict = QStringLiteral("Not a bingo");
        state.claim = claim;
        // toJson's bytes are parsed back, so the checks see the document as a client reading it
        // would.
        const QJsonObject json = QJsonDocument::fromJson(room::toJson(state)).object();
        // last is not set anywhere on state. It comes from calls: the final entry 47 is named
        // G-47.
        QCOMPARE(json.value(QStringLiteral("last")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("G-47"));
        const QJsonObject pace = json.value(QStringLiteral("autoCall")).toObject();
        QCOMPARE(pace.value(QStringLiteral("paused")).toBool(), true);
        QCOMPARE(pace.value(QStringLiteral("text")).toString(), QStringLiteral("PAUSED"));
        const QJsonObject game = json.value(QStringLiteral("game")).toObject();
        QCOMPARE(game.value(QStringLiteral("number")).toInt(), 2);
        QCOMPARE(game.value(QStringLiteral("of")).toInt(), 5);
        QCOMPARE(game.value(QStringLiteral("prize")).toString(), QStringLiteral("A hamper"));
        const QJsonObject shown = json.value(QStringLiteral("claim")).toObject();
        QCOMPARE(shown.value(QStringLiteral("code")).toString(), QStringLiteral("9640-0015"));
        QCOMPARE(shown.value(QStringLiteral("cells")).toArray().at(12).toInt(), 0);
        QCOMPARE(shown.value(QStringLiteral("marked")).toArray().size(), 25);
        // Without a night's programme or a claim, both are null rather than missing.
        state.game.reset();
        state.claim.reset();
        state.board.paused = false;
        const QJsonObject plain = QJsonDocument::fromJson(room::toJson(state)).object();
        QVERIFY(plain.value(QStringLiteral("game")).isNull());
        QVERIFY(plain.value(QStringLiteral("claim")).isNull());
        QCOMPARE(plain.value(QStringLiteral("autoCall")).toObject().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Next call in 7 s"));
    }

    void theDefaultRouteComesFirst()
    {
        // The table has the header and columns of Linux's /proc/net/route. Only the wlan0 row has
        // a Destination and Mask of all zeros, and it is the interface expected back.
        const QByteArray table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                                 "eth1\t0010A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"
                                 "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\n";
        QCOMPARE(room::defaultRouteInterface(table), QStringLiteral("wlan0"));
        // Cut before the wlan0 row, the table keeps only the header and eth1, and the answer must
        // be an empty string.
        QCOMPARE(room::defaultRouteInterface(table.left(table.indexOf("wlan0"))), QString());
        // reachableAddresses reads the real machine, so only an order is checked here, not
        // particular addresses.
        const QList<room::HostAddress> found = room::reachableAddresses();
        QVERIFY(!found.isEmpty());
        // Each default-route entry needs a default-route entry before it, so all such entries form
        // a prefix. For example, true,true,false passes, while false,true fails at i = 1.
        for (qsizetype i = 1; i < found.size(); ++i)
            QVERIFY(!found[i].defaultRoute || found[i - 1].defaultRoute);
    }
};

// QTEST_MAIN rather than the GUI-less form, since these tests build windows and grab widgets.
QTEST_MAIN(TestRoomDisplay)
#include "tst_room_display.moc"
