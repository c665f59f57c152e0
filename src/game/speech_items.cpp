/*
 * Keeps the speech menu items as a view of the session. Each click is passed to a GameSession
 * command, and every stateChanged redraws the ticks, the enabled states and the tooltip from
 * state().speech. The first time the state reports speech unavailable, a non-modal message tells
 * the caller, once per SpeechItems. switched is emitted only when the on flag differs from the one
 * last shown, so state changes that leave it alone do not repeat it.
 */
#include "game/speech_items.h"

#include "game/game_session.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>

SpeechItems::SpeechItems(QMenu *menu, QWidget *messageParent, GameSession &session)
    : QObject(menu), session_(session), messageParent_(messageParent)
{
    speak_ = menu->addAction(tr("&Speak Calls"));
    speak_->setCheckable(true);
    QMenu *rate = rate_ = menu->addMenu(tr("Voice &Rate"));
    auto *rates = new QActionGroup(rate);
    slow_ = rate->addAction(tr("&Slow"));
    normal_ = rate->addAction(tr("&Normal"));
    for (QAction *item : {slow_, normal_}) {
        item->setCheckable(true);
        rates->addAction(item);
    }
    connect(slow_, &QAction::triggered, &session_, [this] { session_.setRate(speech::Rate::Slow); });
    connect(normal_, &QAction::triggered, &session_, [this] { session_.setRate(speech::Rate::Normal); });
    // The reason speech is off shows where the caller looks for it.
    menu->setToolTipsVisible(true);
    // The session decides; show then sets the tick from its answer.
    connect(speak_, &QAction::toggled, &session_, &GameSession::setSpeech);
    connect(&session_, &GameSession::stateChanged, this, [this] { show(session_.state()); });
    // Run once here so the items match the session before any change arrives; shownOn_ starts
    // false, so a session already on emits switched here.
    show(session_.state());
}

speech::Speaker *SpeechItems::activeSpeaker() const { return session_.activeSpeaker(); }

void SpeechItems::show(const GameState &state)
{
    const GameState::Speech &speech = state.speech;
    {
        // Blocked so that setting the tick from state is not sent back to setSpeech as a new
        // command.
        const QSignalBlocker quiet(speak_);
        speak_->setChecked(speech.on);
    }
    speak_->setEnabled(speech.available);
    rate_->menuAction()->setEnabled(speech.available);
    if (!speech.available) {
        speak_->setToolTip(speech.unavailableReason);
        speak_->setStatusTip(speech.unavailableReason);
    }
    if (!speech.available && !toldUnavailable_) {
        toldUnavailable_ = true;
        // Said once, as the caller switches it on, without stopping the game: the menu alone
        // would tell only a caller who opens it again.
        auto *message = new QMessageBox(QMessageBox::Information, tr("Speak Calls"), speech.unavailableReason,
                                        QMessageBox::Ok, messageParent_);
        message->setInformativeText(tr("The calls will not be spoken."));
        // The box deletes itself when closed, and being non-modal it leaves the game running.
        message->setAttribute(Qt::WA_DeleteOnClose);
        message->setModal(false);
        message->show();
    }
    (speech.rate == speech::Rate::Slow ? slow_ : normal_)->setChecked(true);
    if (speech.on != shownOn_) {
        shownOn_ = speech.on;
        emit switched(activeSpeaker());
    }
}
