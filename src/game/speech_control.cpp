/*
 * Builds the "Speak Calls" toggle and a two-item voice rate submenu, then speaks each number the
 * board calls or withdraws while speech is on. The speaker is made the first time speech is
 * switched on, from factory_ when one is set and otherwise as an EspeakSpeaker. If it reports a
 * reason it cannot speak, it is dropped and the item is unchecked and disabled, with the reason as
 * its tooltip. A rate choice reaches only a speaker that already exists, so setOn applies the
 * ticked rate right after making one.
 */
#include "game/speech_control.h"

#include "caller/board_controls.h"
#include "speech/espeak_speaker.h"
#include "speech/phrases.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>

SpeechControl::SpeechControl(QMenu *menu, BoardControls &board) : QObject(menu), board_(board)
{
    speak_ = menu->addAction(QStringLiteral("&Speak Calls"));
    speak_->setCheckable(true);
    QMenu *rate = menu->addMenu(QStringLiteral("Voice &Rate"));
    auto *rates = new QActionGroup(rate);
    slow_ = rate->addAction(QStringLiteral("&Slow"));
    normal_ = rate->addAction(QStringLiteral("&Normal"));
    // Both rate items share one exclusive group, so ticking one unticks the other; applyRate reads
    // slow_ alone.
    for (QAction *item : {slow_, normal_}) {
        item->setCheckable(true);
        rates->addAction(item);
        connect(item, &QAction::triggered, this, &SpeechControl::applyRate);
    }
    normal_->setChecked(true);
    // The reason speech is off shows where the caller looks for it.
    menu->setToolTipsVisible(true);
    connect(speak_, &QAction::toggled, this, &SpeechControl::setOn);
    // activeSpeaker is null while the item is unticked, so calls made with speech off stay silent.
    connect(&board_, &BoardControls::called, this, [this](qint16 n) {
        if (speech::Speaker *speaker = activeSpeaker())
            speaker->say(speech::callPhrase(n));
    });
    connect(&board_, &BoardControls::withdrawn, this, [this](qint16 n) {
        if (speech::Speaker *speaker = activeSpeaker())
            speaker->say(speech::withdrawalPhrase(n));
    });
}

SpeechControl::~SpeechControl() = default;

speech::Speaker *SpeechControl::activeSpeaker() const { return speak_->isChecked() ? speaker_.get() : nullptr; }

void SpeechControl::setOn(bool on)
{
    if (on && !speaker_) {
        speaker_ = factory_ ? factory_() : std::make_unique<speech::EspeakSpeaker>();
        const QString reason = speaker_->unavailableReason();
        if (!reason.isEmpty()) {
            speaker_.reset();
            // The blocker keeps the unticking from re-entering setOn through toggled; switched is
            // not emitted on this path.
            const QSignalBlocker quiet(speak_);
            speak_->setChecked(false);
            speak_->setEnabled(false);
            speak_->setToolTip(reason);
            speak_->setStatusTip(reason);
            return;
        }
        applyRate();
    }
    // Switching off keeps the speaker for the next time and only stops what it is saying.
    if (!on && speaker_)
        speaker_->stop();
    // Emitted on each toggle; it carries null when speech went off.
    emit switched(activeSpeaker());
}

void SpeechControl::applyRate()
{
    if (speaker_)
        speaker_->setRate(slow_->isChecked() ? speech::Rate::Slow : speech::Rate::Normal);
}
