#include "support/event_mix.h"

#include "caller/board.h"
#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "caller/picture_box.h"
#include "cards/card_sheet.h"
#include "cards/mouse_pointer.h"
#include "cards/print_checks.h"
#include "cards/recording_printer.h"
#include "pictures/picture_store.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton,
                                        Qt::ForwardButton};
constexpr Qt::KeyboardModifier kModifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                               Qt::MetaModifier, Qt::KeypadModifier};
// Operations of one complete sheet: 120 pictures, the footer's five, the end of the document.
constexpr int kSheetOperations = 126;

} // namespace

EventMix::EventMix(frmBingo &window, std::uint32_t seed, const Weights &weights)
    : window_(window), draws_(seed), mix_(seed ^ 0x9e3779b9u), pick_(weights.begin(), weights.end())
{
    window_.setRandomSource(&draws_);
}

EventMix::~EventMix() { window_.setRandomSource(nullptr); }

QString EventMix::step()
{
    const auto kind = static_cast<Kind>(pick_(mix_));
    QString problem = run(kind);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The offscreen platform activates every window it shows, the popup too; on a desktop
    // the keyboard stays with the main window, as the popup takes no focus.
    if (QApplication::activeWindow() != &window_) {
        window_.activateWindow();
        QCoreApplication::processEvents();
    }
    if (problem.isEmpty())
        problem = broken();
    return problem;
}

QString EventMix::broken() const
{
    QString problem = board_checks::invariantBroken(window_);
    if (problem.isEmpty())
        problem = displayBroken();
    if (problem.isEmpty())
        problem = popupBroken();
    if (problem.isEmpty())
        problem = pointerBroken();
    return problem;
}

Qt::MouseButton EventMix::button() { return kButtons[mix_() % std::size(kButtons)]; }

Qt::KeyboardModifiers EventMix::modifiers()
{
    Qt::KeyboardModifiers chosen;
    const unsigned bits = mix_();
    for (std::size_t i = 0; i < std::size(kModifiers); ++i)
        if (bits & (1u << i))
            chosen |= kModifiers[i];
    return chosen;
}

QPoint EventMix::somewhereIn(const QWidget *widget)
{
    return QPoint(static_cast<int>(mix_() % static_cast<unsigned>(widget->width())),
                  static_cast<int>(mix_() % static_cast<unsigned>(widget->height())));
}

void EventMix::press(QWidget *widget, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at)
{
    QPointer<QWidget> target(widget);
    QTest::mousePress(widget, b, m, at);
    if (target)
        QTest::mouseRelease(widget, b, m, at);
}

QString EventMix::run(Kind kind)
{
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
    case PrintToRecorder:
    case PrintToFailing:
    case PrintToNone:
        return print(kind);
    }
    return {};
}

QString EventMix::getNumber()
{
    const int calls = window_.board().callCount();
    const bool full = calls == board::kNumbers;
    getNumbersWhenFull_ += full ? 1 : 0;
    lastEvent_ = QStringLiteral("Get Number with %1 calls out").arg(calls);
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
    const int element = static_cast<int>(mix_() % board::kCellCount);
    const Qt::MouseButton b = button();
    const Qt::KeyboardModifiers m = modifiers();
    lastEvent_ =
        QStringLiteral("press of button %1, modifiers %2 on lblNumber(%3)").arg(int(b)).arg(int(m)).arg(element);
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
    return window_.board().callCount() == 0 ? QString() : QStringLiteral("Clear Board left entries");
}

QString EventMix::keys()
{
    // A few keys in a row, so that Tab reaches every control that takes the focus.
    static constexpr Qt::Key kKeys[] = {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    lastEvent_ = QStringLiteral("keys");
    for (unsigned count = 1 + mix_() % 4; count > 0; --count) {
        const Qt::Key key = kKeys[mix_() % std::size(kKeys)];
        QWidget *focus = QApplication::focusWidget();
        lastEvent_ += QStringLiteral(" %1 on %2").arg(QKeySequence(key).toString(),
                                                      focus ? focus->objectName() : QStringLiteral("the window"));
        QTest::keyClick(focus ? focus : &window_, key);
    }
    return {};
}

QString EventMix::pressPopup()
{
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    if (!popup) {
        lastEvent_ = QStringLiteral("Get Number (no popup to press)");
        QTest::mouseClick(window_.cmdGenerateNumber(), Qt::LeftButton);
        return {};
    }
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
    return modSplashMessage::Popup() ? QStringLiteral("the popup stayed after a press") : QString();
}

QString EventMix::print(Kind kind)
{
    const bool withFree = mix_() % 2 == 0;
    QAction *command = withFree ? window_.mnuWithFreeSpace() : window_.mnuNoFreeSpace();
    auto record = std::make_shared<PrintRecord>();
    if (kind == PrintToFailing)
        record->failAt = static_cast<int>(mix_() % kSheetOperations);
    if (kind == PrintToNone)
        window_.cards().setPrinterFactory([] { return std::unique_ptr<Printer>(); });
    else
        window_.cards().setPrinterFactory([record] { return std::make_unique<RecordingPrinter>(record); });
    const QString printer = kind == PrintToRecorder ? QStringLiteral("a recording printer")
                            : kind == PrintToFailing
                                ? QStringLiteral("a printer failing at operation %1").arg(record->failAt)
                                : QStringLiteral("no printer");
    lastEvent_ = QStringLiteral("%1 to %2").arg(command->text(), printer);
    if (kind == PrintToFailing)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Printing failed: ")));

    const board_checks::Game before(window_);
    command->trigger();
    window_.cards().setPrinterFactory(nullptr);

    const QString shown = print_checks::popupText();
    if (record->printersMade != record->printersDestroyed)
        return QStringLiteral("a printer outlived its print");
    if (kind == PrintToNone) {
        if (!(board_checks::Game(window_) == before))
            return QStringLiteral("a print without a printer changed the game");
        return shown == print_checks::kNoPrinter ? QString() : QStringLiteral("popup shows '%1'").arg(shown);
    }
    if (window_.board().callCount() != 0 || board_checks::playedCells(window_) != 0)
        return QStringLiteral("the board was not cleared by the print");
    if (kind == PrintToFailing) {
        if (record->ops.size() != record->failAt)
            return QStringLiteral("%1 operations before the failure").arg(record->ops.size());
        return shown == print_checks::kFailed ? QString() : QStringLiteral("popup shows '%1'").arg(shown);
    }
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
    if (log.isEmpty()) {
        if (!board.lblNumberPickedText().isEmpty() || !board.lblLetterPickedText().isEmpty()
            || !letterPicture.isNull() || !numberPicture.isNull())
            return QStringLiteral("no call is out but the display shows '%1'").arg(board.lblNumberPickedText());
        return {};
    }
    const int n = log.last().section(QLatin1Char('-'), 1).toInt();
    const board::Column &column = board::columnOf(n);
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
    if (popups != (popup ? 1 : 0))
        return QStringLiteral("%1 popups exist").arg(popups);
    if (popup && !popup->isVisible())
        return QStringLiteral("the popup is loaded but hidden");
    if (popup && !kTexts.contains(popup->Label1()->text()))
        return QStringLiteral("the popup shows '%1'").arg(popup->Label1()->text());
    return {};
}

QString EventMix::pointerBroken()
{
    if (Screen::MousePointer() == Screen::kDefault)
        return QGuiApplication::overrideCursor() ? QStringLiteral("an override cursor without a pointer code")
                                                 : QString();
    return print_checks::pointerIsNotOneArrow();
}
