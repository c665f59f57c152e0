/*
 * Builds the Game menu's night items and maps each onto GameSession commands. show() follows
 * stateChanged() to enable Hide Claimed Card only while a claim is shown to the room. Dialogs and
 * printing hold automatic calling through a GameSession::Holding that lasts as long as its scope,
 * so no number is called while they are open. addToRoomPage turns the published state into the
 * room page's game strip and claimed card.
 */
#include "game/night_items.h"

#include "cards/numbered_print/pdf_file_printer.h"
#include "checking/check_card_dialog.h"
#include "checking/verdict_text.h"
#include "game/game_session.h"
#include "night/file_choice.h"
#include "night/night_report.h"
#include "popup/splash_message.h"
#include "room/room_state.h"

#include <QAction>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>

namespace {

// Used only when no file-chooser seam is set.
QString askForPdf(QWidget *parent)
{
    return night::chooseFile(parent, night::FileUse::Save, NightItems::tr("Save Night's Report"),
                             NightItems::tr("PDF files (*.pdf)"));
}

void tell(const QString &text)
{
    // The message text is set before the splash is shown, since ShowMessage reads it from there.
    modSplashMessage::MessageText = text;
    modSplashMessage::ShowMessage();
}

} // namespace

NightItems::NightItems(QMainWindow &window, QMenu *menu, GameSession &session)
    : QObject(&window), window_(window), session_(session)
{
    programmeItem_ = menu->addAction(tr("Pro&gramme\u2026"), this, &NightItems::editProgramme);
    nextItem_ = menu->addAction(tr("Ne&xt Game"), this, &NightItems::nextGame);
    nextItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    hideItem_ = menu->addAction(tr("Hi&de Claimed Card"), &session_, &GameSession::closeShownClaim);
    reportMenu_ = menu->addMenu(tr("Nig&ht's Report"));
    reportMenu_->addAction(tr("&Print"), this, &NightItems::printReport);
    reportMenu_->addAction(tr("Save as P&DF\u2026"), this, &NightItems::saveReport);
    connect(&session_, &GameSession::stateChanged, this, &NightItems::show);
    // Run once so the hide item starts in the state the session already has.
    show();
}

void NightItems::addToRoomPage(room::RoomState &page, const GameState &state)
{
    const GameState::Night &night = state.night;
    // The strip numbers games from 1: a game index of 3 is shown as game 4.
    if (night.game)
        page.game = room::GameStrip{*night.game + 1, night.games, night.gameName, state.pattern.name(), night.prize};
    if (!night.shownClaim)
        return;
    const night::Claim &claim = *night.shownClaim;
    room::Claim shown;
    shown.code = claim.card.code;
    // Cells are listed row by row, while the card stores numbers as [column][row]; a cell holding
    // 0 is never marked, whatever its bit in covered.
    for (int row = 0; row < patterns::kSide; ++row) {
        for (int column = 0; column < patterns::kSide; ++column) {
            const qint16 n = claim.card.numbers[column][row];
            shown.cells << n;
            shown.marked << (n != 0 && (claim.covered & patterns::cellBit(column, row)) != 0);
        }
    }
    shown.bingo = claim.verdict.complete;
    shown.verdict = verdict_text::headline(claim.verdict);
    page.claim = shown;
}

void NightItems::show() { hideItem_->setEnabled(session_.state().night.shownClaim.has_value()); }

void NightItems::attach(CheckCardDialog &dialog)
{
    // Each check keeps a claim in the session and tells the dialog whether the card is one of
    // tonight's.
    dialog.setCardChecked([this](const numbered::NumberedCard &card) {
        return session_.night().claims()[session_.claim(card)].notTonight;
    });
    connect(&dialog, &CheckCardDialog::showToRoom, this, [this](const numbered::NumberedCard &card) {
        // The card is claimed through the session first, and the index it returns is the claim
        // shown.
        session_.showClaim(session_.claim(card));
        emit showRequested();
    });
}

void NightItems::editProgramme()
{
    ProgrammeDialog dialog(session_.night().programme(), &window_, seams_.chooseFile);
    bool accepted = false;
    {
        // Held only while the dialog is open; the inner scope releases it before the programme is
        // set.
        const GameSession::Holding hold(session_, GameSession::Hold::WithdrawalQuestion);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // An unchanged programme is not set again.
    if (accepted && dialog.programme() != session_.night().programme())
        session_.setProgramme(dialog.programme());
}

void NightItems::nextGame()
{
    const night::Programme &programme = session_.night().programme();
    const int games = static_cast<int>(programme.games.size());
    const std::optional<int> next = session_.state().night.next;
    // Covers either message box, so calling waits while the caller reads it.
    const GameSession::Holding hold(session_, GameSession::Hold::WithdrawalQuestion);
    if (!next) {
        // With no next game, an empty programme and a finished one get different messages; the
        // finished one names the last game, e.g. game index 7 of 8.
        const QString text = programme.isEmpty()
                                 ? tr("There is no programme of games yet: choose Game \u2192 Programme\u2026 first.")
                                 : tr("The programme is finished: %1, %2, was the last game. The board stays as it is.")
                                       .arg(night::gameTitle(games - 1, games), programme.games.back().name);
        QMessageBox::information(&window_, tr("Next Game"), text);
        return;
    }
    QMessageBox question(QMessageBox::Question, tr("Next Game"),
                         tr("Start %1: %2?").arg(night::gameTitle(*next, games), programme.games[*next].name),
                         QMessageBox::Yes | QMessageBox::No, &window_);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::No);
    // next is read again after the answer: the game starts only if it is still the one the
    // question named.
    if (question.exec() == QMessageBox::Yes && session_.state().night.next == next)
        session_.startNextGame();
}

void NightItems::printReport()
{
    const GameSession::Holding hold(session_, GameSession::Hold::Print);
    const QList<night::report::Line> lines = night::report::lines(session_.night(), session_.now());
    print_run::run(
        seams_.printer, [&lines](Printer &printer) { return night::report::print(printer, lines); }, [] {},
        {tr("No Printer Found - Report Not Printed"), tr("Printing Failed - Report Not Printed"),
         tr("Night's Report Sent to Printer")});
}

void NightItems::saveReport()
{
    const GameSession::Holding hold(session_, GameSession::Hold::Print);
    const QString path =
        seams_.chooseFile ? seams_.chooseFile(&window_, ProgrammeDialog::FileUse::Save) : askForPdf(&window_);
    if (path.isEmpty())
        return;
    // US Letter paper on systems using US imperial measures, A4 elsewhere.
    const bool letter = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    const auto pdf = std::make_unique<numbered_print::PdfFilePrinter>(path, letter ? QPageSize::Letter : QPageSize::A4);
    // The report lines are built at save time with the session's clock.
    if (night::report::print(*pdf, night::report::lines(session_.night(), session_.now())))
        tell(tr("Night's Report Saved"));
    else
        QMessageBox::warning(&window_, tr("Night's Report"),
                             tr("The report could not be saved: %1.").arg(pdf->errorString()));
}
