#pragma once

#include "support/scripted_random.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <random>

class QWidget;
class frmBingo;

// Random events on the caller's window, drawn from a seed so that a failure replays, and the
// checks that must hold after every one of them. Draws of Get Number come from the same seed.
class EventMix {
public:
    enum Kind { GetNumber, PressCell, ClearBoard, Key, PressPopup, PrintToRecorder, PrintToFailing, PrintToNone };
    static constexpr int kKinds = PrintToNone + 1;
    // How often each kind of event comes up, relative to the others.
    using Weights = std::array<unsigned, kKinds>;

    EventMix(frmBingo &window, std::uint32_t seed, const Weights &weights);
    ~EventMix();
    EventMix(const EventMix &) = delete;
    EventMix &operator=(const EventMix &) = delete;

    // Runs one event and lets the window settle as the event loop would; returns what went
    // wrong (empty when all holds). lastEvent() then says what the event was.
    QString step();

    QString lastEvent() const { return lastEvent_; }
    // How many events of each kind ran; Get Number presses with 75 calls out count apart.
    const std::array<int, kKinds> &counts() const { return counts_; }
    int getNumbersWhenFull() const { return getNumbersWhenFull_; }

    // Everything that must hold between events.
    QString broken() const;

private:
    Qt::MouseButton button();
    Qt::KeyboardModifiers modifiers();
    QPoint somewhereIn(const QWidget *widget);
    // A press and its release, as a user's hand makes them.
    static void press(QWidget *widget, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at);

    QString run(Kind kind);
    QString getNumber();
    QString pressCell();
    QString clearBoard();
    QString keys();
    QString pressPopup();
    QString print(Kind kind);

    QString displayBroken() const;
    static QString popupBroken();
    static QString pointerBroken();

    frmBingo &window_;
    SeededRandom draws_;
    std::mt19937 mix_;
    std::discrete_distribution<int> pick_;
    QString lastEvent_;
    std::array<int, kKinds> counts_{};
    int getNumbersWhenFull_ = 0;
};
