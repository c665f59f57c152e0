// A whole evening in one run: 20,000 random events on the real window, with every check of
// the game, the display, the popup, the pointer, the audience display, automatic calling and
// speech after each one. The seed is printed; give
// it back in BINGO_SOAK_SEED to replay a run event for event.
#include "cards/mouse_pointer.h"
#include "design/application.h"
#include "popup/splash_message.h"
#include "support/event_mix.h"
#include "support/game_fakes.h"
#include "window/frm_bingo.h"

#include <QTest>

#include <random>

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { design::setUpApplication(); }
    void twentyThousandEvents();
};

void SoakTest::twentyThousandEvents()
{
    constexpr int kEvents = 20000;
    bool given = false;
    const auto fromEnvironment = static_cast<std::uint32_t>(qEnvironmentVariable("BINGO_SOAK_SEED").toULong(&given));
    const std::uint32_t seed = given ? fromEnvironment : std::random_device{}();
    qInfo("soak seed %u (replay with BINGO_SOAK_SEED=%u)", seed, seed);

    GameFakes fakes;
    frmBingo window(fakes.seams());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Clears come rarely enough that many games run past their 75th call.
    EventMix::Weights weights{};
    weights[EventMix::GetNumber] = 380;
    weights[EventMix::PressCell] = 480;
    weights[EventMix::ClearBoard] = 6;
    weights[EventMix::Key] = 40;
    weights[EventMix::PressPopup] = 60;
    weights[EventMix::PrintToRecorder] = 3;
    weights[EventMix::PrintToFailing] = 2;
    weights[EventMix::PrintToNone] = 2;
    weights[EventMix::Withdraw] = 15;
    weights[EventMix::AudienceDisplay] = 3;
    weights[EventMix::Tick] = 60;
    weights[EventMix::Pause] = 8;
    weights[EventMix::AutoCall] = 6;
    weights[EventMix::Speech] = 5;
    weights[EventMix::FinishSpeaking] = 20;
    weights[EventMix::Pattern] = 3;
    weights[EventMix::CheckCard] = 3;
    weights[EventMix::PrintNumbered] = 3;
    EventMix mix(window, fakes, seed, weights);
    for (int event = 0; event < kEvents; ++event) {
        const QString problem = mix.step();
        QVERIFY2(problem.isEmpty(),
                 qPrintable(
                     QStringLiteral("seed %1, event %2 (%3): %4").arg(seed).arg(event).arg(mix.lastEvent(), problem)));
    }

    const auto &counts = mix.counts();
    qInfo("%d events: %d Get Number (%d with 75 calls out), %d cell presses, %d Clear Board, %d keys, "
          "%d popup presses, prints: %d recorded, %d failing, %d without a printer",
          kEvents, counts[EventMix::GetNumber], mix.getNumbersWhenFull(), counts[EventMix::PressCell],
          counts[EventMix::ClearBoard], counts[EventMix::Key], counts[EventMix::PressPopup],
          counts[EventMix::PrintToRecorder], counts[EventMix::PrintToFailing], counts[EventMix::PrintToNone]);
    qInfo("%d withdrawals (%d answered Yes), %d audience display switches, %d clock ticks (%d automatic calls), "
          "%d pauses, %d automatic calling switches, %d speech switches, %d phrases finished (%d said)",
          counts[EventMix::Withdraw], mix.withdrawals(), counts[EventMix::AudienceDisplay], counts[EventMix::Tick],
          mix.automaticCalls(), counts[EventMix::Pause], counts[EventMix::AutoCall], counts[EventMix::Speech],
          counts[EventMix::FinishSpeaking], mix.phrasesSaid());
    qInfo("%d patterns chosen, %d cards checked, %d numbered prints", counts[EventMix::Pattern],
          counts[EventMix::CheckCard], counts[EventMix::PrintNumbered]);
    // A run that never reached a state proves nothing about it.
    QVERIFY(mix.getNumbersWhenFull() > 0);
    QVERIFY(mix.withdrawals() > 0 && mix.withdrawals() < counts[EventMix::Withdraw]);
    QVERIFY(mix.automaticCalls() > 0);
    QVERIFY(mix.phrasesSaid() > 0);
    for (int kind = 0; kind < EventMix::kKinds; ++kind)
        QVERIFY2(counts[static_cast<std::size_t>(kind)] > 0,
                 qPrintable(QStringLiteral("no event of kind %1").arg(kind)));

    // Back to no pointer at all: exactly one override level may have been left, the arrow's.
    Screen::setMousePointer(Screen::kDefault);
    QVERIFY(!QGuiApplication::overrideCursor());
    modSplashMessage::UnloadPopup();
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
