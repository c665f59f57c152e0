#pragma once

#include "game/game_session.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class RandomSource;
class ScriptedRandom;
class frmBingo;

// The caller's hands on the real window: presses, keys and the answers to its questions.
namespace game_driver {

// Shows the window and gives it the keyboard; false when it never became active.
bool showActive(frmBingo &window);
// A new window on the seams given (the machine's own by default), drawing from `random`, shown
// with the keyboard; the run stops when it never becomes active.
std::unique_ptr<frmBingo> freshWindow(RandomSource &random, GameSession::Seams seams = {});
// Gives the keyboard back to the main window: the offscreen platform activates every window it
// shows, where on a desktop the audience display never takes it.
void activate(frmBingo &window);
// A key pressed on the main window, as its shortcuts see it.
void key(frmBingo &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Saves what a person sees of `widget` in BINGO_GRAB_DIR, when set, as a PNG file named after `name`.
void saveGrab(QWidget *widget, const QString &name);

// "Get Number" pressed with n scripted as its draw; when a call is out, the last one comes up
// first and is refused, as happens when two presses fall in one clock tick.
void getNumber(frmBingo &window, ScriptedRandom &random, int n);
// A left press on the cell of n.
void handCall(frmBingo &window, int n);
// Makes the calls of a script such as "G12 H75 G31": G by Get Number, H by hand.
void play(frmBingo &window, ScriptedRandom &random, const QString &script);

// "Numbered Cards…" from the print menu, its dialog answered with the pages and the FREE centre
// (OK, or Cancel when `ok` is false); `whileAsked` runs first while the dialog is up. False when
// no dialog came up.
bool printNumbered(frmBingo &window, int pages, bool freeCentre, bool ok = true,
                   const std::function<void()> &whileAsked = {});

// The withdrawal question as it came up, and how it was answered.
struct Question {
    bool asked = false;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};
enum class By { Keys, Menu };
// "Withdraw Last Call" by Ctrl+Z or the menu item, its question answered with `answer`.
Question withdraw(frmBingo &window, QMessageBox::StandardButton answer, By by = By::Keys);

} // namespace game_driver
