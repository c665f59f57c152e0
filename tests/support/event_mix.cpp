/*
 * Drives the caller's window with a reproducible random mix of user actions and checks the whole
 * program after each one. step() picks a kind with the weights given and run() dispatches it to an
 * action. The action records lastEvent_ and checks its own expected effect, then step() flushes
 * events and broken() runs every cross-cutting check; each returns an empty text when all holds.
 * Two generators come from the seed: draws_ serves the window as its source of numbers, and mix_
 * chooses the actions and their details. Signals connected in the constructor keep presses_ and
 * the phrases expected in toSay_, which tick(), pause() and speechBroken() read.
 */
#include "support/event_mix.h"

#include "audience/audience_display.h"
#include "autocall/fake_clock.h"
#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "cards/card_sheet.h"
#include "cards/mouse_pointer.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "checking/check_card_dialog.h"
#include "checking/custom_pattern_dialog.h"
#include "checking/pattern_toggle.h"
#include "game/audience_items.h"
#include "game/auto_call_items.h"
#include "game/game_menu.h"
#include "game/night_items.h"
#include "night/programme_dialog.h"
#include "night/programme_file.h"
#include "game/pattern_choice.h"
#include "game/speech_items.h"
#include "numbered/card_code.h"
#include "patterns/verdict.h"
#include "pictures/picture_store.h"
#include "popup/splash_message.h"
#include "speech/phrases.h"
#include "speech/recording_speaker.h"
#include "support/audience_checks.h"
#include "support/board_checks.h"
#include "support/game_driver.h"
#include "support/game_fakes.h"
#include "support/modal_answer.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The buttons a press may use; button() picks one per press.
constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton,
                                        Qt::ForwardButton};
// modifiers() includes or leaves out each of these by its own bit of one draw.
constexpr Qt::KeyboardModifier kModifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                               Qt::MetaModifier, Qt::KeypadModifier};
// Operations of one complete sheet: 120 pictures, the footer's five, the end of the document.
constexpr int kSheetOperations = 126;
// A tick advances the fake clock by 0 to this many milliseconds.
constexpr qint64 kLongestTick = 20000; // ms

} // namespace

// mix_ is seeded with the seed XORed with a fixed constant, so that it and draws_ do not produce
// the same sequence.
EventMix::EventMix(frmBingo &window, GameFakes &fakes, std::uint32_t seed, const Weights &weights)
    : window_(window), draws_(seed), mix_(seed ^ 0x9e3779b9u), pick_(weights.begin(), weights.end()), fakes_(fakes)
{
    // The window draws its calls from draws_ until the destructor takes it back.
    window_.setRandomSource(&draws_);
    const SpeechItems &speech = window_.game().speech();
    const auto countPress = [this] { ++presses_; };
    // A phrase is expected for each call and each withdrawal made while a speaker is active;
    // speechBroken() compares these with what the speaker kept.
    const auto sayCall = [this, &speech](qint16 n) {
        if (speech.activeSpeaker())
            toSay_ << speech::callPhrase(n);
    };
    const auto sayWithdrawal = [this, &speech](qint16 n) {
        if (speech.activeSpeaker())
            toSay_ << speech::withdrawalPhrase(n);
    };
    // Installs a seam that answers with chosenFile_, which programme() writes before opening the
    // dialog; the second seam is left empty.
    window_.game().night().setSeams({[this](QWidget *, ProgrammeDialog::FileUse) { return chosenFile_; }, {}});
    // tick() and pause() read new presses_ as calls made, so a click on Get Number from any source
    // is counted.
    connections_ << QObject::connect(window_.cmdGenerateNumber(), &QPushButton::clicked, countPress)
                 << QObject::connect(&window_.board(), &BoardControls::called, sayCall)
                 << QObject::connect(&window_.board(), &BoardControls::withdrawn, sayWithdrawal);
}

EventMix::~EventMix()
{
    // Disconnected first so that no lambda capturing this runs during the teardown below.
    for (const QMetaObject::Connection &connection : connections_)
        QObject::disconnect(connection);
    // The window outlives the mix: nothing of the mix's may be called on after it is gone.
    if (window_.game().autoCalling().callItem()->isChecked())
        window_.game().autoCalling().callItem()->trigger();
    window_.setRandomSource(nullptr);
}

// 0 when no fake speaker was made.
int EventMix::phrasesSaid() const { return fakes_.speaker ? static_cast<int>(fakes_.speaker->said.size()) : 0; }

QString EventMix::step()
{
    // pick_ turns one draw of mix_ into a kind, weighted as given to the constructor.
    const auto kind = static_cast<Kind>(pick_(mix_));
    QString problem = run(kind);
    // Objects waiting on deleteLater are destroyed before the checks, so that only what is still
    // alive gets counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The offscreen platform activates every window it shows, the popup too; on a desktop
    // the keyboard stays with the main window, as the popup takes no focus.
    if (QApplication::activeWindow() != &window_) {
        window_.activateWindow();
        QCoreApplication::processEvents();
    }
    // The action's own finding takes precedence; the broad checks run only when it found nothing.
    if (problem.isEmpty())
        problem = broken();
    return problem;
}

QString EventMix::broken() const
{
    // The checks run in a fixed order and stop at the first that reports something.
    QString problem = board_checks::invariantBroken(window_);
    if (problem.isEmpty())
        problem = displayBroken();
    if (problem.isEmpty())
        problem = popupBroken();
    if (problem.isEmpty())
        problem = pointerBroken();
    if (problem.isEmpty())
        problem = audience_checks::differsFromBoard(window_);
    if (problem.isEmpty())
        problem = autoCallBroken();
    if (problem.isEmpty())
        problem = speechBroken();
    if (problem.isEmpty())
        problem = patternBroken();
    if (problem.isEmpty())
        problem = viewsBroken();
    if (problem.isEmpty())
        problem = nightBroken();
    return problem;
}

// A draw of 7 gives kButtons[7 % 5], the middle button.
Qt::MouseButton EventMix::button() { return kButtons[mix_() % std::size(kButtons)]; }

Qt::KeyboardModifiers EventMix::modifiers()
{
    Qt::KeyboardModifiers chosen;
    // Bits 0 to 4 of one draw pick the modifiers: 5, binary 101, gives Shift with Alt.
    const unsigned bits = mix_();
    for (std::size_t i = 0; i < std::size(kModifiers); ++i)
        if (bits & (1u << i))
            chosen |= kModifiers[i];
    return chosen;
}

QPoint EventMix::somewhereIn(const QWidget *widget)
{
    // A point inside the widget's rectangle, with its two coordinates drawn separately.
    return QPoint(static_cast<int>(mix_() % static_cast<unsigned>(widget->width())),
                  static_cast<int>(mix_() % static_cast<unsigned>(widget->height())));
}

void EventMix::press(QWidget *widget, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at)
{
    // The press itself may delete the widget, so the release is sent only if the widget still
    // exists.
    QPointer<QWidget> target(widget);
    QTest::mousePress(widget, b, m, at);
    if (target)
        QTest::mouseRelease(widget, b, m, at);
}

QString EventMix::run(Kind kind)
{
    // Counted before the action, so a kind that fails still shows in counts_.
    ++counts_[kind];
    switch (kind) {
    case GetNumber:
        return getNumber();
    case PressCell:
        return pressCell();
    case ClearBoard:
        return clearBoard();
    case Key:
        return keys();
    case PressPopup:
        return pressPopup();
    // These three kinds share print(), which tells them apart by kind.
    case PrintToRecorder:
    case PrintToFailing:
    case PrintToNone:
        return print(kind);
    case Withdraw:
        return withdraw();
    case AudienceDisplay:
        return audienceDisplay();
    case Tick:
        return tick();
    case Pause:
        return pause();
    case AutoCall:
        return autoCall();
    case Speech:
        return speech();
    case FinishSpeaking:
        return finishSpeaking();
    case Pattern:
        return pattern();
    case CheckCard:
        return checkCard();
    case Programme:
        return programme();
    case NextGame:
        return nextGame();
    case ShowClaim:
        return showClaim();
    case PrintNumbered:
        return printNumbered();
    }
    return {};
}

QString EventMix::getNumber()
{
    const int calls = window_.board().callCount();
    // With every number out, Get Number must leave the game as it was and show the no-numbers
    // popup; otherwise it must add exactly one call.
    const bool full = calls == board::kNumbers;
    getNumbersWhenFull_ += full ? 1 : 0;
    lastEvent_ = QStringLiteral("Get Number with %1 calls out").arg(calls);
    // A snapshot taken before the click, compared afterwards when the board was full.
    const board_checks::Game before(window_);
    QTest::mouseClick(window_.cmdGenerateNumber(), Qt::LeftButton);
    if (full && !(board_checks::Game(window_) == before))
        return QStringLiteral("Get Number with 75 calls out changed the game");
    if (full && print_checks::popupText() != QLatin1String("No Numbers Left - Start New Game"))
        return QStringLiteral("Get Number with 75 calls out showed '%1'").arg(print_checks::popupText());
    if (!full && window_.board().callCount() != calls + 1)
        return QStringLiteral("Get Number called no number");
    return {};
}

QString EventMix::pressCell()
{
    // Any of the kCellCount cells may be pressed, including those past the numbered ones.
    const int element = static_cast<int>(mix_() % board::kCellCount);
    const Qt::MouseButton b = button();
    const Qt::KeyboardModifiers m = modifiers();
    lastEvent_ =
        QStringLiteral("press of button %1, modifiers %2 on lblNumber(%3)").arg(int(b)).arg(int(m)).arg(element);
    // Only a white number cell becomes a call, whatever button and modifiers the press used. A
    // yellow cell, or one past the numbered cells, leaves the count alone.
    const bool white = element < board::kNumbers && window_.board().cellColour(element) == board::kUnplayed;
    const int before = window_.board().callCount();
    press(window_.lblNumber(element), b, m, somewhereIn(window_.lblNumber(element)));
    if (window_.board().callCount() != before + (white ? 1 : 0))
        return QStringLiteral("%1 entries after the press, %2 before").arg(window_.board().callCount()).arg(before);
    return {};
}

QString EventMix::clearBoard()
{
    lastEvent_ = QStringLiteral("Clear Board");
    QTest::mouseClick(window_.cmdClearBoard(), Qt::LeftButton);
    // Clearing the board must also stop automatic calling.
    if (window_.game().autoCalling().isRunning())
        return QStringLiteral("automatic calling went on after Clear Board");
    return window_.board().callCount() == 0 ? QString() : QStringLiteral("Clear Board left entries");
}

QString EventMix::keys()
{
    // A few keys in a row, so that Tab reaches every control that takes the focus.
    static constexpr Qt::Key kKeys[] = {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    lastEvent_ = QStringLiteral("keys");
    // Sends one to four keys, each to the widget holding focus at that moment, or to the window
    // when none does. Nothing is checked here; broken() covers it.
    for (unsigned count = 1 + mix_() % 4; count > 0; --count) {
        const Qt::Key key = kKeys[mix_() % std::size(kKeys)];
        QWidget *focus = QApplication::focusWidget();
        lastEvent_ +=
            QStringLiteral(" %1 on %2")
                .arg(QKeySequence(key).toString(), focus ? focus->objectName() : QStringLiteral("the window"));
        QTest::keyClick(focus ? focus : &window_, key);
    }
    return {};
}

QString EventMix::pressPopup()
{
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    // With no popup to press the step still acts, and a Get Number with every number out raises
    // the popup for a later step.
    if (!popup) {
        lastEvent_ = QStringLiteral("Get Number (no popup to press)");
        QTest::mouseClick(window_.cmdGenerateNumber(), Qt::LeftButton);
        return {};
    }
    // Half the presses land on the label, the rest on the popup itself.
    const bool onLabel = mix_() % 2 == 0;
    const Qt::MouseButton b = button();
    const Qt::KeyboardModifiers m = modifiers();
    lastEvent_ = QStringLiteral("press of button %1, modifiers %2 on the popup%3")
                     .arg(int(b))
                     .arg(int(m))
                     .arg(onLabel ? QStringLiteral("'s label") : QString());
    // The yellow margin: the popup's own corner lies outside its centred label.
    if (onLabel)
        press(popup->Label1(), b, m, somewhereIn(popup->Label1()));
    else
        press(popup, b, m, QPoint(1, 1));
    // Any press anywhere on the popup must close it.
    return modSplashMessage::Popup() ? QStringLiteral("the popup stayed after a press") : QString();
}

QString EventMix::print(Kind kind)
{
    // The sheet with or without a free space is chosen at random.
    const bool withFree = mix_() % 2 == 0;
    QAction *command = withFree ? window_.mnuWithFreeSpace() : window_.mnuNoFreeSpace();
    // Shared with the printers the factory makes, so their operations and life counts stay
    // readable after the print.
    auto record = std::make_shared<PrintRecord>();
    // failAt lies in 0 to 125, below the operations of a complete sheet, so the failure comes
    // before the sheet ends.
    if (kind == PrintToFailing)
        record->failAt = static_cast<int>(mix_() % kSheetOperations);
    // A factory that returns an empty printer pointer must lead to the no-printer message with the
    // game untouched.
    if (kind == PrintToNone)
        window_.cards().setPrinterFactory([] { return std::unique_ptr<Printer>(); });
    else
        window_.cards().setPrinterFactory(recordingPrinters(record));
    const QString printer = kind == PrintToRecorder ? QStringLiteral("a recording printer")
                            : kind == PrintToFailing
                                ? QStringLiteral("a printer failing at operation %1").arg(record->failAt)
                                : QStringLiteral("no printer");
    lastEvent_ = QStringLiteral("%1 to %2").arg(command->text(), printer);
    // The warning logged by the failing print is expected, so it does not fail the test.
    if (kind == PrintToFailing)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Printing failed: ")));

    const board_checks::Game before(window_);
    command->trigger();
    // The factory is removed at once, so that no later action prints into this record.
    window_.cards().setPrinterFactory(nullptr);

    const QString shown = print_checks::popupText();
    // Every printer the factory made must have been destroyed by this point.
    if (record->printersMade != record->printersDestroyed)
        return QStringLiteral("a printer outlived its print");
    if (kind == PrintToNone) {
        if (!(board_checks::Game(window_) == before))
            return QStringLiteral("a print without a printer changed the game");
        return shown == print_checks::kNoPrinter ? QString() : QStringLiteral("popup shows '%1'").arg(shown);
    }
    // The board must be cleared both with a working printer and with a failing one.
    if (window_.board().callCount() != 0 || board_checks::playedCells(window_) != 0)
        return QStringLiteral("the board was not cleared by the print");
    // A cleared board is a new game.
    if (window_.game().autoCalling().isRunning())
        return QStringLiteral("automatic calling went on after the print cleared the board");
    if (kind == PrintToFailing) {
        // The operation that fails is not recorded, so with failAt 0 the record holds no
        // operations.
        if (record->ops.size() != record->failAt)
            return QStringLiteral("%1 operations before the failure").arg(record->ops.size());
        return shown == print_checks::kFailed ? QString() : QStringLiteral("popup shows '%1'").arg(shown);
    }
    // A complete sheet is exactly 126 operations, the last one ending the document.
    if (record->ops.size() != kSheetOperations || record->ops.last().kind != PrinterOp::EndDocument)
        return QStringLiteral("%1 operations, the last not the end of the document").arg(record->ops.size());
    return shown == print_checks::kSent ? QString() : QStringLiteral("popup shows '%1'").arg(shown);
}

QString EventMix::displayBroken() const
{
    const BoardControls &board = window_.board();
    const QStringList log = board.callLog();
    const QImage letterPicture = window_.ImageNumbersPicked(0)->picture();
    const QImage numberPicture = window_.ImageNumbersPicked(1)->picture();
    // With no call out, both labels must be empty and both pictures null.
    if (log.isEmpty()) {
        if (!board.lblNumberPickedText().isEmpty() || !board.lblLetterPickedText().isEmpty() || !letterPicture.isNull()
            || !numberPicture.isNull())
            return QStringLiteral("no call is out but the display shows '%1'").arg(board.lblNumberPickedText());
        return {};
    }
    // The number follows the '-' of the last entry, so an entry reading B-12 gives 12.
    const int n = log.last().section(QLatin1Char('-'), 1).toInt();
    const board::Column &column = board::columnOf(n);
    // Pictures are compared by cacheKey(), so the display must show the store's own images for the
    // number and for the column's letter.
    if (board.lblNumberPickedText() != QString::number(n) || board.lblLetterPickedText() != QLatin1String(column.letter)
        || numberPicture.cacheKey() != pictures::ImageNumbers(n).cacheKey()
        || letterPicture.cacheKey() != pictures::ImageNumbers(column.picture).cacheKey())
        return QStringLiteral("the last call is %1 but the display shows %2%3")
            .arg(log.last().trimmed(), board.lblLetterPickedText(), board.lblNumberPickedText());
    return {};
}

QString EventMix::popupBroken()
{
    static const QStringList kTexts{QStringLiteral("No Numbers Left - Start New Game"), print_checks::kSent,
                                    print_checks::kFailed, print_checks::kNoPrinter};
    const int popups = board_checks::popupsAlive();
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    // The number of popup widgets must agree with modSplashMessage's pointer: one when it has a
    // popup, none otherwise.
    if (popups != (popup ? 1 : 0))
        return QStringLiteral("%1 popups exist").arg(popups);
    if (popup && !popup->isVisible())
        return QStringLiteral("the popup is loaded but hidden");
    // Only the four messages listed in kTexts are accepted.
    if (popup && !kTexts.contains(popup->Label1()->text()))
        return QStringLiteral("the popup shows '%1'").arg(popup->Label1()->text());
    return {};
}

QString EventMix::pointerBroken()
{
    // With the default pointer no override cursor may be set; any other pointer code is left to
    // print_checks to judge.
    if (Screen::MousePointer() == Screen::kDefault)
        return QGuiApplication::overrideCursor() ? QStringLiteral("an override cursor without a pointer code")
                                                 : QString();
    return print_checks::pointerIsNotOneArrow();
}

QString EventMix::withdraw()
{
    const bool yes = mix_() % 2 == 0;
    const bool byKeys = mix_() % 2 == 0;
    const qint16 last = window_.board().lastCall();
    lastEvent_ = QStringLiteral("Withdraw Last Call by %1 with %2 calls out, answered %3")
                     .arg(byKeys ? QStringLiteral("Ctrl+Z") : QStringLiteral("the menu item"))
                     .arg(window_.board().callCount())
                     .arg(yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    const board_checks::Game before(window_);
    const game_driver::Question question = game_driver::withdraw(
        window_, yes ? QMessageBox::Yes : QMessageBox::No, byKeys ? game_driver::By::Keys : game_driver::By::Menu);
    // A lastCall() of 0 means nothing is out, so no question may be asked and nothing may change.
    if (last == 0) {
        if (question.asked)
            return QStringLiteral("a withdrawal question with no call out");
        return board_checks::Game(window_) == before ? QString()
                                                     : QStringLiteral("nothing to withdraw, yet the game changed");
    }
    // The question names the last call by its log entry, trimmed.
    const QString expected = QStringLiteral("Withdraw %1?")
                                 .arg(board::logEntry(QLatin1String(board::columnOf(last).letter), last).trimmed());
    if (!question.asked || question.text != expected)
        return QStringLiteral("the question was '%1', not '%2'").arg(question.text, expected);
    if (!yes)
        return board_checks::Game(window_) == before ? QString() : QStringLiteral("answered No, the game changed");
    ++withdrawals_;
    // Yes must drop the last log entry alone and turn its cell white again.
    if (window_.board().callLog() != before.log.mid(0, before.log.size() - 1) || window_.board().isPlayed(last))
        return QStringLiteral("answered Yes, but %1 was not taken back alone").arg(last);
    return {};
}

QString EventMix::audienceDisplay()
{
    enum How { F11, Item, Escape };
    const auto how = static_cast<How>(mix_() % 3);
    const bool wasOpen = audience_checks::isOpen(window_);
    static const char *const kHow[] = {"F11", "the menu item", "Esc"};
    lastEvent_ = QStringLiteral("%1 with the audience display %2")
                     .arg(QLatin1String(kHow[how]), wasOpen ? QStringLiteral("open") : QStringLiteral("closed"));
    if (how == Item)
        window_.game().audienceDisplayItem()->trigger();
    else
        game_driver::key(window_, how == F11 ? Qt::Key_F11 : Qt::Key_Escape);
    // F11 and the menu item toggle the display, while Esc closes it whether it was open or not.
    const bool open = how == Escape ? false : !wasOpen;
    if (audience_checks::isOpen(window_) != open)
        return QStringLiteral("the display is %1").arg(open ? QStringLiteral("closed") : QStringLiteral("open"));
    return {};
}

// A due call comes on the tick that reaches it and never while calling stands still or the
// last phrase is still being said.
QString EventMix::tick()
{
    // Between 0 and 20000 ms inclusive.
    const qint64 ms = static_cast<qint64>(mix_() % (kLongestTick + 1));
    const AutoCallItems &control = window_.game().autoCalling();
    // Counting means calling is on and neither paused nor held.
    const bool counting = control.isRunning() && !control.standsStill();
    // A speaker still saying its phrase holds automatic calls back.
    const bool speaking = window_.game().speech().activeSpeaker() && fakes_.speaker->isSpeaking();
    const int secondsLeft = control.secondsLeft();
    // The interval in milliseconds, or 0 without a caller.
    const qint64 interval = control.caller() ? control.caller()->interval() * 1000 : 0;
    lastEvent_ = QStringLiteral("%1 ms on the clock, calling %2, %3 s left%4")
                     .arg(ms)
                     .arg(!control.isRunning() ? QStringLiteral("off")
                          : counting           ? QStringLiteral("on")
                                               : QStringLiteral("held or paused"))
                     .arg(secondsLeft)
                     .arg(speaking ? QStringLiteral(", a phrase being said") : QString());
    const int before = presses_;
    // Advancing the fake clock fires whatever falls due, and the calls made show up as new
    // presses.
    fakes_.clock->advance(ms);
    const int made = presses_ - before;
    automaticCalls_ += made;
    // The call due within the seconds shown, then one an interval; with speech on, the first
    // call's phrase holds back the rest, as nothing finishes it during the tick.
    const qint64 beyondFirst = std::max<qint64>(0, ms - (secondsLeft - 1) * qint64(1000));
    int most = 0;
    // Example: with 3 s left, a 5 s interval and 12000 ms, beyondFirst is 12000 - 2000 = 10000, so
    // at most 1 + 10000 / 5000 = 3 calls, or 1 with speech on.
    if (counting && !speaking)
        most = window_.game().speech().activeSpeaker() ? 1 : int(1 + beyondFirst / interval);
    // Once the full seconds shown have passed, a call must have come.
    const bool due = counting && !speaking && ms >= secondsLeft * qint64(1000);
    // The three failures are more calls than could fall due, none although the time had passed, or
    // a call within (secondsLeft - 1) s, before the shown seconds could run out. Between the two
    // bounds either outcome passes, since the shown seconds are rounded.
    if (made > most || (due && made == 0) || (counting && ms <= (secondsLeft - 1) * qint64(1000) && made > 0))
        return QStringLiteral("%1 calls made on the tick").arg(made);
    return {};
}

QString EventMix::pause()
{
    const bool byKey = mix_() % 2 == 0;
    AutoCallItems &control = window_.game().autoCalling();
    // The state is read before the press, to compare with afterwards.
    const bool running = control.isRunning();
    const bool paused = running && control.caller()->isPaused();
    const QString state = !running ? QStringLiteral("off") : paused ? QStringLiteral("paused") : QStringLiteral("on");
    lastEvent_ =
        QStringLiteral("%1 with calling %2").arg(byKey ? QStringLiteral("P") : QStringLiteral("the Pause item"), state);
    const int before = presses_;
    if (byKey)
        game_driver::key(window_, Qt::Key_P);
    else
        control.pauseItem()->trigger();
    // A call that fell due before the pause, while the last phrase was still being said, comes
    // at once on resuming; with 75 calls out it ends calling, as a due call always does.
    const bool endedByDueCall = paused && presses_ == before + 1 && window_.board().callCount() == board::kNumbers;
    // Calling may switch itself off only through that due call.
    if (control.isRunning() != running && !endedByDueCall)
        return QStringLiteral("a pause switched calling on or off");
    // A running caller's paused flag must flip with this one press.
    if (control.isRunning() && control.caller()->isPaused() == paused)
        return QStringLiteral("the pause did not take at once");
    return {};
}

QString EventMix::autoCall()
{
    AutoCallItems &control = window_.game().autoCalling();
    // Three times in ten an interval is chosen; otherwise calling is switched.
    if (mix_() % 10 < 3) {
        const QList<QAction *> items = control.intervalMenu()->actions();
        QAction *item = items[static_cast<qsizetype>(mix_() % static_cast<unsigned>(items.size()))];
        lastEvent_ = QStringLiteral("interval %1").arg(item->text());
        item->trigger();
        // The item's text starts with its seconds, so "10 seconds" gives 10.
        const int seconds = item->text().section(QLatin1Char(' '), 0, 0).toInt();
        // With calling off there is no caller, and only the item's tick is checked.
        if (!item->isChecked() || (control.caller() && control.caller()->interval() != seconds))
            return QStringLiteral("the interval chosen is not the one in use");
        return {};
    }
    // The item is toggled, so the expected state is the opposite of its tick.
    const bool on = !control.callItem()->isChecked();
    lastEvent_ = on ? QStringLiteral("Call Automatically on") : QStringLiteral("Call Automatically off");
    control.callItem()->trigger();
    return control.isRunning() == on ? QString() : QStringLiteral("calling did not follow its item");
}

QString EventMix::speech()
{
    SpeechItems &speech = window_.game().speech();
    const bool on = !speech.speakItem()->isChecked();
    // Stops are counted beforehand to check that switching speech off stops the speaker exactly
    // once.
    const int stops = fakes_.speaker ? fakes_.speaker->stops : 0;
    lastEvent_ = on ? QStringLiteral("Speak Calls on") : QStringLiteral("Speak Calls off");
    speech.speakItem()->trigger();
    // When on, the active speaker must be the fake one; when off, there must be none.
    if ((speech.activeSpeaker() != nullptr) != on || (on && speech.activeSpeaker() != fakes_.speaker))
        return QStringLiteral("speech did not follow its item");
    if (!on && fakes_.speaker->stops != stops + 1)
        return QStringLiteral("speech went off without cutting the phrase off");
    return {};
}

QString EventMix::finishSpeaking()
{
    // With nothing to finish, the step records silence and changes nothing.
    if (!fakes_.speaker || !fakes_.speaker->isSpeaking()) {
        lastEvent_ = QStringLiteral("silence (nothing being said)");
        return {};
    }
    lastEvent_ = QStringLiteral("the phrase '%1' said to its end").arg(fakes_.speaker->said.last());
    // Emits finished(), which may release a call held back by the phrase.
    fakes_.speaker->finishSpeaking();
    return {};
}

QString EventMix::autoCallBroken() const
{
    const AutoCallItems &control = window_.game().autoCalling();
    const bool running = control.isRunning();
    // The tick of Call Automatically and the enabling of Pause both follow whether calling runs.
    if (control.callItem()->isChecked() != running)
        return QStringLiteral("Call Automatically is %1 but calling is %2")
            .arg(control.callItem()->isChecked() ? QStringLiteral("ticked") : QStringLiteral("not ticked"),
                 running ? QStringLiteral("on") : QStringLiteral("off"));
    if (control.pauseItem()->isEnabled() != running)
        return QStringLiteral("the Pause item is %1 with calling %2")
            .arg(control.pauseItem()->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                 running ? QStringLiteral("on") : QStringLiteral("off"));
    // Standing still must come exactly from a pause or a hold.
    if (running && control.standsStill() != (control.caller()->isPaused() || control.caller()->holds()))
        return QStringLiteral("calling stands still with nothing holding it");
    if (!audience_checks::isOpen(window_))
        return {};
    const audience::AudienceState &state = audience_checks::display(window_)->state();
    // The display shows no countdown while calling is off.
    const std::optional<int> countdown = running ? std::optional<int>(control.secondsLeft()) : std::nullopt;
    if (state.secondsToNextCall != countdown || state.paused != (running && control.standsStill()))
        return QStringLiteral("the display's countdown is %1%2, calling has %3 s left")
            .arg(state.secondsToNextCall.value_or(-1))
            .arg(state.paused ? QStringLiteral(", paused") : QString())
            .arg(control.secondsLeft());
    return {};
}

QString EventMix::speechBroken() const
{
    const QStringList said = fakes_.speaker ? fakes_.speaker->said : QStringList();
    // Each step compares the number of phrases kept with the number expected.
    if (said.size() != toSay_.size())
        return QStringLiteral("%1 phrases said for %2 calls and withdrawals made while speech was on")
            .arg(said.size())
            .arg(toSay_.size());
    // saidChecked_ remembers how far earlier steps compared, so each phrase is compared only once.
    for (; saidChecked_ < said.size(); ++saidChecked_) {
        if (said[saidChecked_] != toSay_[saidChecked_])
            return QStringLiteral("said '%1' for '%2'").arg(said[saidChecked_], toSay_[saidChecked_]);
    }
    return {};
}

QString EventMix::pattern()
{
    PatternChoice &choice = window_.game().patternChoice();
    // Any pattern kind may be chosen, Custom included.
    const patterns::PatternKind kind = patterns::kKinds[mix_() % std::size(patterns::kKinds)];
    const patterns::Pattern before = choice.pattern();
    const board_checks::Game game(window_);
    QAction *item = choice.item(kind);
    lastEvent_ = QStringLiteral("Pattern %1").arg(item->text());
    bool accepted = true;
    // Filled with the editor's cells while the dialog is answered.
    patterns::CellMask edited = 0;
    if (kind == patterns::PatternKind::Custom) {
        accepted = mix_() % 2 == 0;
        // One to four cells pressed, the FREE centre among them half the time: an edit may leave no cell,
        // the centre alone, or a pattern.
        const int pressed = 1 + static_cast<int>(mix_() % 4);
        QList<std::pair<int, int>> cells;
        for (int i = 0; i < pressed; ++i) {
            // Half the presses go to the centre cell and the rest to a cell drawn anywhere on the
            // grid; the same cell may come up twice.
            if (mix_() % 2 == 0)
                cells.append({patterns::kSide / 2, patterns::kSide / 2});
            else
                cells.append({static_cast<int>(mix_() % patterns::kSide), static_cast<int>(mix_() % patterns::kSide)});
        }
        QStringList named;
        for (const auto &[column, row] : cells)
            named << QStringLiteral("%1,%2").arg(column).arg(row);
        lastEvent_ +=
            QStringLiteral(", the cells at column,row %1 pressed, then %2")
                .arg(named.join(QLatin1Char(' ')), accepted ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        QString problem;
        // The first function raises the dialog and the second answers it; a false result is
        // reported as no dialog.
        const bool asked = answerModal(
            [item] { item->trigger(); },
            [&](QWidget *modal) {
                auto *dialog = qobject_cast<CustomPatternDialog *>(modal);
                auto *buttons = modal->findChild<QDialogButtonBox *>();
                if (!dialog || !buttons)
                    return;
                for (const auto &[column, row] : cells)
                    ModalAnswer::click(dialog->toggle(column, row));
                edited = dialog->cells();
                // OK only for cells that need a number; otherwise the reason, and no OK.
                const QString refusal = patterns::customRefusal(edited);
                if (dialog->okButton()->isEnabled() != refusal.isEmpty() || dialog->refusalLabel()->text() != refusal)
                    problem = QStringLiteral("the editor, with cells %1, has OK %2 and says '%3'")
                                  .arg(edited)
                                  .arg(dialog->okButton()->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                                       dialog->refusalLabel()->text());
                // Cancel is pressed whenever OK is disabled, so accepted records what was really
                // pressed.
                accepted = accepted && dialog->okButton()->isEnabled();
                ModalAnswer::click(buttons->button(accepted ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
            });
        if (!asked)
            return QStringLiteral("Custom… asked nothing");
        if (!problem.isEmpty())
            return problem;
    } else {
        item->trigger();
    }
    // Choosing a pattern must not touch the calls, labels, pictures or colours.
    if (!(board_checks::Game(window_) == game))
        return QStringLiteral("choosing a pattern changed the game");
    const patterns::PatternKind now = choice.pattern().kind();
    // If accepted, the chosen kind must be in play; if cancelled, the earlier pattern must remain.
    if (accepted ? now != kind : !(choice.pattern() == before))
        return QStringLiteral("the pattern in play is %1").arg(choice.pattern().name());
    // An accepted custom pattern must have the cells pressed as its one way to win.
    if (accepted && kind == patterns::PatternKind::Custom
        && choice.pattern().ways() != QList<patterns::CellMask>{edited})
        return QStringLiteral("the custom pattern in play is not the cells pressed");
    return {};
}

QString EventMix::checkCard()
{
    const bool byKeys = mix_() % 2 == 0;
    // A random card, its set and place drawn separately and formatted by card_code.
    const QString code =
        card_code::format(static_cast<int>(mix_() % card_code::kSets), static_cast<int>(mix_() % card_code::kPlaces));
    lastEvent_ = QStringLiteral("Check a Card by %1, code %2")
                     .arg(byKeys ? QStringLiteral("Ctrl+K") : QStringLiteral("the menu item"), code);
    const board_checks::Game before(window_);
    const AutoCallItems &autoCalling = window_.game().autoCalling();
    QString problem;
    // Ctrl+K and the menu item are two ways into the same dialog.
    const auto open = [this, byKeys] {
        if (byKeys)
            game_driver::key(window_, Qt::Key_K, Qt::ControlModifier);
        else
            window_.game().checkCardItem()->trigger();
    };
    const bool asked = answerModal(open, [&](QWidget *modal) {
        auto *dialog = qobject_cast<CheckCardDialog *>(modal);
        auto *buttons = modal->findChild<QDialogButtonBox *>();
        if (!dialog || !buttons)
            return;
        // While the dialog is open, running calling must be held for the card check.
        if (autoCalling.isRunning() && !autoCalling.caller()->holds().testFlag(AutoCallItems::Hold::CardCheck))
            problem = QStringLiteral("automatic calling was not held while a card was checked");
        QTest::keyClicks(dialog->codeField(), code);
        QTest::keyClick(dialog->codeField(), Qt::Key_Return);
        const QString verdict = dialog->verdictLabel()->text();
        // A code must find its card and give one of the two verdicts.
        if (problem.isEmpty()
            && (!dialog->card() || (verdict != QStringLiteral("BINGO") && verdict != QStringLiteral("Not a bingo"))))
            problem = QStringLiteral("the code gave the verdict '%1'").arg(verdict);
        ModalAnswer::click(buttons->button(QDialogButtonBox::Close));
    });
    if (!asked)
        return QStringLiteral("no dialog came up");
    if (!problem.isEmpty())
        return problem;
    // After Close, the card-check hold must be gone.
    if (autoCalling.isRunning() && autoCalling.caller()->holds().testFlag(AutoCallItems::Hold::CardCheck))
        return QStringLiteral("automatic calling is still held after the dialog closed");
    return board_checks::Game(window_) == before ? QString() : QStringLiteral("checking a card changed the game");
}

QString EventMix::printNumbered()
{
    enum To { Recorder, Failing, None };
    const auto to = static_cast<To>(mix_() % 3);
    // One to three pages, with or without a FREE centre.
    const int pages = 1 + static_cast<int>(mix_() % 3);
    const bool freeCentre = mix_() % 2 == 0;
    auto record = std::make_shared<PrintRecord>();
    if (to == Failing)
        record->failAt = static_cast<int>(mix_() % kSheetOperations);
    if (to == None)
        window_.cards().setPrinterFactory([] { return std::unique_ptr<Printer>(); });
    else
        window_.cards().setPrinterFactory(recordingPrinters(record));
    static const char *const kTo[] = {"a recording printer", "a failing printer", "no printer"};
    lastEvent_ =
        QStringLiteral("Numbered Cards, %1 pages, %2, to %3")
            .arg(pages)
            .arg(freeCentre ? QStringLiteral("FREE centre") : QStringLiteral("no FREE centre"), QLatin1String(kTo[to]));
    // The warning logged by the failing print is expected, so it does not fail the test.
    if (to == Failing)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Printing failed: ")));

    const board_checks::Game before(window_);
    const bool asked = game_driver::printNumbered(window_, pages, freeCentre);
    window_.cards().setPrinterFactory(nullptr);
    if (!asked)
        return QStringLiteral("no dialog came up");
    // Unlike the sheet of the print menu, numbered cards keep the game in progress.
    if (!(board_checks::Game(window_) == before))
        return QStringLiteral("printing numbered cards changed the game");
    if (record->printersMade != record->printersDestroyed)
        return QStringLiteral("a printer outlived its print");
    const QString shown = print_checks::popupText();
    // Each destination has its own popup message.
    const QString expected = to == Recorder  ? print_checks::kSent
                             : to == Failing ? print_checks::kFailed
                                             : print_checks::kNoPrinter;
    if (shown != expected)
        return QStringLiteral("popup shows '%1'").arg(shown);
    if (to != Recorder)
        return {};
    const auto newPages = std::count_if(record->ops.begin(), record->ops.end(),
                                        [](const PrinterOp &op) { return op.kind == PrinterOp::NewPage; });
    // Each page after the first begins with a NewPage operation, so 3 pages give 2, and the last
    // operation must end the document.
    if (newPages != pages - 1 || record->ops.isEmpty() || record->ops.last().kind != PrinterOp::EndDocument)
        return QStringLiteral("%1 pages begun and %2 operations for %3 pages")
            .arg(newPages + 1)
            .arg(record->ops.size())
            .arg(pages);
    return {};
}

// The pattern in play is the one ticked in the menu, and the one the room sees.
QString EventMix::patternBroken() const
{
    const PatternChoice &choice = window_.game().patternChoice();
    // A null item counts as not ticked.
    QAction *ticked = choice.item(choice.pattern().kind());
    if (!ticked || !ticked->isChecked())
        return QStringLiteral("%1 is in play but not ticked").arg(choice.pattern().name());
    // No pattern in play is a bingo on a card before the first call, a FREE centre or not.
    patterns::Grid card{};
    // Builds a card whose column c holds its column's lowest numbers in order, low at row 0 and
    // low + row below it.
    for (int column = 0; column < patterns::kSide; ++column)
        for (int row = 0; row < patterns::kSide; ++row)
            card[column][row] = static_cast<qint16>(board::kColumns[column].low + row);
    // The list holds the original centre, read before the first pass sets it to 0, so the card is
    // judged once with a 0 centre and once with its own number, both with no calls.
    for (const qint16 centre : {qint16{0}, card[2][2]}) {
        card[2][2] = centre;
        if (patterns::judge(card, choice.pattern(), {}).complete)
            return QStringLiteral("%1 is complete before the first call").arg(choice.pattern().name());
    }
    if (audience_checks::isOpen(window_)
        && audience_checks::display(window_)->state().patternName != choice.pattern().name())
        return QStringLiteral("the display shows the pattern '%1', %2 is in play")
            .arg(audience_checks::display(window_)->state().patternName, choice.pattern().name());
    return {};
}

// Every view shows the session's state: the board's calls, each item of the Game menu, and the
// audience display while it is open.
QString EventMix::viewsBroken() const
{
    // One snapshot of the session's state is compared with every view, and all mismatches are
    // listed, not just the first.
    const GameState state = window_.session().state();
    if (state.calls != window_.board().calls())
        return QStringLiteral("the session has %1 calls, the board %2")
            .arg(state.calls.size())
            .arg(window_.board().callCount());
    const GameMenu &menu = window_.game();
    QStringList wrong;
    const auto expect = [&wrong](bool holds, const QString &what) {
        if (!holds)
            wrong << what;
    };
    expect(menu.withdrawItem()->isEnabled() == !state.calls.isEmpty(), QStringLiteral("Withdraw Last Call enabled"));
    expect(menu.patternChoice().item(state.pattern.kind())->isChecked(), QStringLiteral("pattern ticked"));
    const SpeechItems &speech = menu.speech();
    expect(speech.speakItem()->isChecked() == state.speech.on, QStringLiteral("Speak Calls ticked"));
    expect(speech.speakItem()->isEnabled() == state.speech.available, QStringLiteral("Speak Calls enabled"));
    expect(speech.rateMenu()->menuAction()->isEnabled() == state.speech.available,
           QStringLiteral("Voice Rate enabled"));
    expect((state.speech.rate == speech::Rate::Slow ? speech.slowItem() : speech.normalItem())->isChecked(),
           QStringLiteral("rate ticked"));
    const AutoCallItems &calling = menu.autoCalling();
    const GameState::AutoCalling &autoCalling = state.autoCalling;
    expect(calling.callItem()->isChecked() == autoCalling.running, QStringLiteral("Call Automatically ticked"));
    expect(calling.pauseItem()->isEnabled() == autoCalling.running, QStringLiteral("Pause enabled"));
    // The Pause item reads Resume while paused and shows the countdown while counting: 7 s left
    // gives "&Pause (next call in 7 s)". Otherwise it reads plain Pause.
    const QString pauseText = autoCalling.running && autoCalling.paused ? QStringLiteral("Resu&me")
                              : autoCalling.counting()
                                  ? QStringLiteral("&Pause (next call in %1 s)").arg(autoCalling.secondsLeft)
                                  : QStringLiteral("&Pause");
    expect(calling.pauseItem()->text() == pauseText, QStringLiteral("Pause reads '%1'").arg(pauseText));
    // Exactly the item whose text names the interval in use, such as "10 seconds", must be ticked.
    for (const QAction *item : calling.intervalMenu()->actions())
        expect(item->isChecked() == (item->text() == QStringLiteral("%1 seconds").arg(autoCalling.interval)),
               QStringLiteral("interval ticked"));
    // The display must show exactly what roomView() makes of the state.
    if (audience_checks::isOpen(window_))
        expect(audience_checks::display(window_)->state() == AudienceItems::roomView(state),
               QStringLiteral("the audience display shows the state"));
    if (!wrong.isEmpty())
        return QStringLiteral("a view differs from the game's state: %1").arg(wrong.join(QStringLiteral(", ")));
    return {};
}

// "Programme…" with a file chosen: a programme of one to five games, or one of the kinds of file that is none.
QString EventMix::programme()
{
    static const QByteArray kBad[] = {QByteArray(), QByteArray("Bingo Caller programme\nGame: Cut short\n"),
                                      QByteArray("\x01\x02\x00\x03", 4),
                                      QByteArray("Bingo Caller programme\nCards: 9290, 5000 cards\n")};
    const night::Night &night = window_.session().night();
    const night::Programme before = night.programme();
    // Two files in three are good, and three answers in four are OK.
    const bool good = mix_() % 3 != 0;
    const bool ok = mix_() % 4 != 0;
    QByteArray text;
    if (good) {
        night::Programme made;
        const int games = 1 + static_cast<int>(mix_() % 5);
        for (int i = 0; i < games; ++i) {
            // Kinds are drawn from all but the last entry of kKinds.
            const auto kind = patterns::kKinds[mix_() % (patterns::kKinds.size() - 1)];
            made.games.append({QStringLiteral("Game %1").arg(i + 1), patterns::Pattern::standard(kind),
                               QStringLiteral("Prize %1").arg(i + 1), {}});
        }
        // Half the good programmes also list an earlier set of 1 to 40.
        if (mix_() % 2)
            made.earlierSets.append({static_cast<int>(mix_() % card_code::kSets), 1 + static_cast<int>(mix_() % 40)});
        text = programme_file::format(made);
    } else {
        text = kBad[mix_() % std::size(kBad)];
    }
    // The seam set up in the constructor hands this path to the dialog's Open.
    chosenFile_ = files_.filePath(QStringLiteral("programme.txt"));
    QFile file(chosenFile_);
    // The file is rewritten in full on each use.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return QStringLiteral("the programme file could not be written");
    file.close();
    lastEvent_ = QStringLiteral("Programme\u2026, %1 file opened, then %2")
                     .arg(good ? QStringLiteral("a good") : QStringLiteral("a bad"),
                          ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    // Holds what the dialog showed just before it was answered.
    night::Programme opened;
    QString problem;
    const bool asked = answerModal([this] { window_.game().night().programmeItem()->trigger(); }, [&](QWidget *modal) {
        auto *dialog = qobject_cast<ProgrammeDialog *>(modal);
        if (!dialog)
            return;
        const night::Programme shown = dialog->programme();
        // The dialog must open on the programme in use.
        if (shown != before)
            problem = QStringLiteral("the dialog does not start from the programme in use");
        // A bad file is named in a message, which is answered.
        std::optional<ModalAnswer> message;
        // Armed before Open is clicked, so that it can press OK on the message box a bad file
        // raises.
        if (!good)
            message.emplace([](QWidget *box) { ModalAnswer::pressOn(box, QMessageBox::Ok); });
        dialog->openButton()->click();
        // A bad file must leave the dialog's programme as it was and must come with a message.
        if (problem.isEmpty() && !good && dialog->programme() != shown)
            problem = QStringLiteral("a bad file changed the programme");
        if (problem.isEmpty() && !good && !message->answered())
            problem = QStringLiteral("a bad file was refused without a message");
        opened = dialog->programme();
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
    if (!asked)
        return QStringLiteral("no dialog came up");
    if (!problem.isEmpty())
        return problem;
    // OK puts what the dialog held into use, and Cancel keeps the earlier programme.
    const night::Programme expected = ok ? opened : before;
    return night.programme() == expected ? QString() : QStringLiteral("the programme in use is not the one chosen");
}

QString EventMix::nextGame()
{
    const bool byKeys = mix_() % 2 == 0;
    // Yes three times in four.
    const bool yes = mix_() % 4 != 0;
    const NightItems &control = window_.game().night();
    const night::Night &night = window_.session().night();
    // Read before asking: with no next game there is only a message, answered with OK.
    const std::optional<int> next = night.nextGame();
    lastEvent_ = QStringLiteral("Next Game by %1, %2")
                     .arg(byKeys ? QStringLiteral("Ctrl+N") : QStringLiteral("the menu item"),
                          next ? (yes ? QStringLiteral("Yes") : QStringLiteral("No")) : QStringLiteral("none left"));
    const board_checks::Game before(window_);
    const AutoCallItems &autoCalling = window_.game().autoCalling();
    QString problem;
    const bool asked = answerModal(
        [this, byKeys, &control] {
            if (byKeys)
                game_driver::key(window_, Qt::Key_N, Qt::ControlModifier);
            else
                control.nextGameItem()->trigger();
        },
        [&](QWidget *modal) {
            // While the question is open, running calling must be held under the
            // withdrawal-question hold.
            if (autoCalling.isRunning()
                && !autoCalling.caller()->holds().testFlag(AutoCallItems::Hold::WithdrawalQuestion))
                problem = QStringLiteral("automatic calling was not held while Next Game asked");
            ModalAnswer::pressOn(modal, next ? (yes ? QMessageBox::Yes : QMessageBox::No) : QMessageBox::Ok);
        });
    if (!asked)
        return QStringLiteral("no question came up");
    if (!problem.isEmpty())
        return problem;
    // With No, or with no next game, the game must be left as it was.
    if (!next || !yes)
        return board_checks::Game(window_) == before ? QString() : QStringLiteral("the board changed");
    // Yes must make the next game current, with an empty board and that game's pattern in play.
    if (night.currentGame() != next)
        return QStringLiteral("Yes did not start the next game");
    if (!window_.board().calls().isEmpty())
        return QStringLiteral("the next game started with calls on the board");
    if (window_.game().patternChoice().pattern() != night.programme().games[*next].pattern)
        return QStringLiteral("the next game's pattern is not in play");
    return {};
}

// A random card checked and, most times, shown to the room; or the card shown taken off.
QString EventMix::showClaim()
{
    NightItems &control = window_.game().night();
    // One time in four the shown claim is taken off, if there is one; afterwards none may be
    // shown.
    if (mix_() % 4 == 0) {
        lastEvent_ = QStringLiteral("Hide Claimed Card");
        if (control.hideClaimItem()->isEnabled())
            control.hideClaimItem()->trigger();
        return window_.session().night().shownClaim() ? QStringLiteral("the claim is still shown") : QString();
    }
    const QString code =
        card_code::format(static_cast<int>(mix_() % card_code::kSets), static_cast<int>(mix_() % card_code::kPlaces));
    lastEvent_ = QStringLiteral("Check a Card, code %1, Show to the Room").arg(code);
    const qsizetype claimsBefore = window_.session().night().claims().size();
    // The code is entered and shown to the room, then the dialog is closed with reject().
    const bool asked = answerModal([this] { game_driver::key(window_, Qt::Key_K, Qt::ControlModifier); },
                                   [&](QWidget *modal) {
                                       auto *dialog = qobject_cast<CheckCardDialog *>(modal);
                                       if (!dialog)
                                           return;
                                       QTest::keyClicks(dialog->codeField(), code);
                                       QTest::keyClick(dialog->codeField(), Qt::Key_Return);
                                       ModalAnswer::click(dialog->showButton());
                                       dialog->reject();
                                   });
    if (!asked)
        return QStringLiteral("no dialog came up");
    const night::Night &night = window_.session().night();
    // Claims may only grow, and at least one must exist.
    if (night.claims().size() < claimsBefore || night.claims().isEmpty())
        return QStringLiteral("the claim was not kept");
    // The claim shown must be the card just checked.
    if (!night.shownClaim() || night.claims()[*night.shownClaim()].card.code != code)
        return QStringLiteral("the card checked is not the one shown");
    // Show to the Room must open the audience display.
    if (!audience_checks::isOpen(window_))
        return QStringLiteral("Show to the Room left the audience display closed");
    return {};
}

// The night follows the board: the game in play holds the calls on the board, the room sees the
// programme's game and the claim shown, and every claim belongs to a game played.
QString EventMix::nightBroken() const
{
    const NightItems &control = window_.game().night();
    const night::Night &night = window_.session().night();
    const QList<qint16> calls = window_.board().calls();
    // With a game in play, its calls must equal the board's; with none, the board must be empty.
    if (const std::optional<int> open = night.gameInPlay()) {
        // Compared element by element: QList's own == passes a null pointer to memcmp for an empty list.
        if (!std::ranges::equal(night.playedGames()[*open].calls, calls))
            return QStringLiteral("the game in play has %1 calls, the board %2")
                .arg(night.playedGames()[*open].calls.size())
                .arg(calls.size());
    } else if (!calls.isEmpty()) {
        return QStringLiteral("%1 calls on the board, but no game in play").arg(calls.size());
    }
    // The current game must be an index inside the programme.
    if (night.currentGame() && *night.currentGame() >= night.programme().games.size())
        return QStringLiteral("game %1 of a programme of %2").arg(*night.currentGame() + 1).arg(night.programme().games.size());
    // Each claim's played index must name a game in playedGames().
    for (const night::Claim &claim : night.claims())
        if (claim.played < 0 || claim.played >= night.playedGames().size())
            return QStringLiteral("a claim of no game played");
    // Hide Claimed Card must be enabled exactly when a claim is shown.
    if (control.hideClaimItem()->isEnabled() != night.shownClaim().has_value())
        return QStringLiteral("Hide Claimed Card is enabled while no claim is shown, or the other way round");
    if (!audience_checks::isOpen(window_))
        return {};
    const audience::AudienceState &state = audience_checks::display(window_)->state();
    // The title is empty when there is no current game.
    const QString title = night.currentGame()
                              ? night::gameTitle(*night.currentGame(), static_cast<int>(night.programme().games.size()))
                              : QString();
    if (state.gameTitle != title)
        return QStringLiteral("the room sees '%1', the game is '%2'").arg(state.gameTitle, title);
    // The room must see a card exactly when a claim is shown, and then with the same code.
    if (state.shownCard.has_value() != night.shownClaim().has_value()
        || (state.shownCard && state.shownCard->code != night.claims()[*night.shownClaim()].card.code))
        return QStringLiteral("the room does not see the claim shown");
    return {};
}
