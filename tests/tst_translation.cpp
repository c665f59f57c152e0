// Every text the window, the Game menu, the audience display, the popup and speech show goes
// through Qt's translation: under a translator that marks what it is given, each comes out marked.
// (With none installed, the other tests see the design's texts exactly.)
#include "audience/audience_display.h"
#include "audience/audience_placement.h"
#include "audience/audience_state.h"
#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "checking/check_card_dialog.h"
#include "checking/verdict_text.h"
#include "cards/print_checks.h"
#include "design/application.h"
#include "game/auto_call_items.h"
#include "game/game_menu.h"
#include "game/night_items.h"
#include "night/night.h"
#include "game/speech_items.h"
#include "popup/splash_message.h"
#include "speech/espeak_speaker.h"
#include "support/audience_checks.h"
#include "support/game_driver.h"
#include "support/game_fakes.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

namespace {

// Gives back every text it is asked for between marks.
class MarkingTranslator final : public QTranslator {
public:
    // Context, disambiguation and count are ignored: the whole source text comes back between the
    // marks.
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QStringLiteral("\u2039%1\u203A").arg(QString::fromUtf8(source));
    }
    // installTranslator reports failure for a translator that calls itself empty, and the setup
    // check would catch that.
    bool isEmpty() const override { return false; }
};

// The expected form of an English text; it must use the same marks as translate().
QString marked(const QString &text) { return QStringLiteral("\u2039%1\u203A").arg(text); }

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowAndMenus();
    void gameAsItGoes();
    void speechReasons();
    void checkingACard();

private:
    // Installed for the whole test case and removed in cleanup; the test object owns it, so it
    // outlives every window made here.
    MarkingTranslator translator_;
};

void TestTranslation::initTestCase()
{
    design::setUpApplication();
    // Installed before any window is built, so texts set during construction pass through it.
    QVERIFY(QCoreApplication::installTranslator(&translator_));
}

void TestTranslation::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&translator_);
    // The popup raised in gameAsItGoes is unloaded before the program ends.
    modSplashMessage::UnloadPopup();
}

void TestTranslation::windowAndMenus()
{
    ScriptedRandom random;
    const std::unique_ptr<frmBingo> w = game_driver::freshWindow(random);
    const GameMenu &game = w->game();
    // Pairs of shown text and English source, covering accessible names and the free functions
    // that build texts. Numbers are filled in after translation: night::gameTitle(3, 8) shows
    // "Game 4 of 8" and screen index 0 shows "Screen 1", and each still sits inside a single pair
    // of marks.
    const QList<std::pair<QString, QString>> texts{
        {w->windowTitle(), "Bingo Game"},
        {w->cmdClearBoard()->text(), "Clear Board"},
        {w->cmdGenerateNumber()->text(), "Get Number"},
        {w->Label1(0)->text(), "Order Of Picked"},
        {w->Label1(1)->text(), "Been Played"},
        {w->Label1(2)->text(), "Un-Played"},
        {w->lstOrderNumber()->accessibleName(), "Order Of Picked"},
        {w->lblNumber(11)->accessibleName(), "B 12, not called"},
        {w->mnuClose()->text(), "Exit"},
        {w->mnuPrintCards()->title(), "Print Bingo Cards"},
        {w->mnuWithFreeSpace()->text(), "With FREE space"},
        {w->mnuNoFreeSpace()->text(), "No FREE space"},
        {w->mnuNumberedCards()->text(), "Numbered Cards\u2026"},
        {game.menu()->title(), "&Game"},
        {game.audienceDisplayItem()->text(), "&Audience Display"},
        {game.audienceScreens()->title(), "Audience Scree&n"},
        {game.withdrawItem()->text(), "&Withdraw Last Call"},
        {game.patternMenu()->title(), "Pa&ttern"},
        {game.checkCardItem()->text(), "&Check a Card\u2026"},
        {game.speech().speakItem()->text(), "&Speak Calls"},
        {game.speech().rateMenu()->title(), "Voice &Rate"},
        {game.speech().slowItem()->text(), "&Slow"},
        {game.speech().normalItem()->text(), "&Normal"},
        {game.autoCalling().callItem()->text(), "Call Aut&omatically"},
        {game.autoCalling().intervalMenu()->title(), "&Interval"},
        {game.autoCalling().intervalMenu()->actions().first()->text(), "5 seconds"},
        {game.autoCalling().pauseItem()->text(), "&Pause"},
        {game.night().programmeItem()->text(), "Pro&gramme\u2026"},
        {game.night().nextGameItem()->text(), "Ne&xt Game"},
        {game.night().hideClaimItem()->text(), "Hi&de Claimed Card"},
        {game.night().reportMenu()->title(), "Nig&ht's Report"},
        {night::gameTitle(3, 8), "Game 4 of 8"},
        {audience::screenItemName(0, QStringLiteral("HDMI-1"), QSize(1920, 1080)), "Screen 1: HDMI-1 (1920\u00D71080)"},
        {audience::previousCaption(), "Previous calls"},
        {audience::pausedText(), "PAUSED"},
    };
    // Exact equality: a text that is untranslated, or glued together from separately translated
    // pieces, would carry no marks or extra marks.
    for (const auto &[shown, english] : texts)
        QCOMPARE(shown, marked(english));
}

// The texts made as the game goes: the countdown, the room's count, the withdrawal question and
// the popup's notice.
void TestTranslation::gameAsItGoes()
{
    ScriptedRandom random;
    GameFakes fakes;
    const std::unique_ptr<frmBingo> w = game_driver::freshWindow(random, fakes.seams());
    // The audience display is opened so that the countdown and the room's count can be read from
    // it.
    w->game().audienceDisplayItem()->trigger();
    const AudienceDisplay &display = *audience_checks::display(*w);
    QCOMPARE(display.windowTitle(), marked("Bingo Game - Audience Display"));
    w->game().autoCalling().callItem()->trigger();
    // The countdown is checked in two places, the pause item and the audience display, each
    // translated with its number already in place.
    QCOMPARE(w->game().autoCalling().pauseItem()->text(), marked("&Pause (next call in 15 s)"));
    QCOMPARE(audience_checks::shown(display).countdown, marked("Next call in 15 s"));
    w->game().autoCalling().callItem()->trigger();

    game_driver::handCall(*w, 12);
    QCOMPARE(w->lblNumber(11)->accessibleName(), marked("B 12, called"));
    QCOMPARE(audience_checks::shown(display).count, marked("Ball 1 of 75"));
    // The answer is No, so B 12 stays called, and the loop below skips it.
    const game_driver::Question question = game_driver::withdraw(*w, QMessageBox::No);
    QVERIFY(question.asked);
    QCOMPARE(question.title, marked("Withdraw Last Call"));
    QCOMPARE(question.text, marked("Withdraw B-12?"));

    for (int n = 1; n <= 75; ++n) {
        // With the other 74 numbers called by hand, all 75 are out, so Get Number can only raise
        // the popup's notice.
        if (n != 12)
            game_driver::handCall(*w, n);
    }
    QTest::mouseClick(w->cmdGenerateNumber(), Qt::LeftButton);
    QCOMPARE(print_checks::popupText(), marked("No Numbers Left - Start New Game"));
}

// Why speech is off, as the engine says it and as the message tells it.
void TestTranslation::speechReasons()
{
    // Only the engine's name is wrong, so the reason comes from the real speaker without a sound
    // system being involved.
    speech::LibraryNames missing;
    missing.engine = QStringLiteral("bingo-no-such-engine");
    speech::EspeakSpeaker speaker(missing);
    QCOMPARE(speaker.unavailableReason(), marked("No speech engine: espeak-ng is not installed."));

    ScriptedRandom random;
    GameFakes fakes;
    // The fake reports a reason, so triggering Speak Calls leaves exactly one message box on the
    // window. Its title and informative text are checked, but the fake's own reason text is not.
    fakes.unavailable = QStringLiteral("No audio output.");
    const std::unique_ptr<frmBingo> w = game_driver::freshWindow(random, fakes.seams());
    w->game().speech().speakItem()->trigger();
    const QList<QMessageBox *> told = w->findChildren<QMessageBox *>();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0]->windowTitle(), marked("Speak Calls"));
    QCOMPARE(told[0]->informativeText(), marked("The calls will not be spoken."));
}


// The check dialog and its verdicts.
void TestTranslation::checkingACard()
{
    // Two verdicts are built by hand, one still missing a number and one completed by the last
    // call, so no card or game is needed.
    patterns::Verdict notYet;
    notYet.missing = {32};
    patterns::Verdict byLast;
    byLast.complete = true;
    byLast.byLastCall = true;
    byLast.completedAt = 1;
    const QList<qint16> calls{12, 75};
    const CheckCardDialog dialog(calls, patterns::Pattern::standard(patterns::PatternKind::AnyLine));
    const std::pair<QString, QString> texts[] = {
        {verdict_text::headline(notYet), "Not a bingo"},
        {verdict_text::headline(byLast), "BINGO"},
        {verdict_text::detail(notYet, calls), "still missing: "},
        {verdict_text::detail(byLast, calls), "completed by the last call, "},
        {dialog.windowTitle(), "Check a Card"},
    };
    // Only the start is checked, because the detail texts go on with numbers after the translated
    // part, as in "still missing: " followed by the missing numbers.
    for (const auto &[shown, english] : texts)
        QVERIFY2(shown.startsWith(marked(english)), qPrintable(shown));
}

// QTEST_MAIN builds a full QApplication, which the windows, menus and dialogs need.
QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
