/*
 * Drives the real window the way a person would: mouse clicks on its controls and cells, key
 * clicks sent through the main window, and modal questions answered through answerModal while the
 * code that opened them waits. getNumber queues draws on the scripted random source before it
 * clicks, and play turns a short script into a run of those calls. printNumbered and withdraw open
 * their modal from the menu or the keys and answer it from inside the modal's own event loop. Keys
 * go through activate first, since another shown window may hold the keyboard.
 */
#include "support/game_driver.h"

#include "caller/board_controls.h"
#include "caller/number_cell.h"
#include "cards/numbered_print/numbered_cards_dialog.h"
#include "game/game_menu.h"
#include "support/modal_answer.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace game_driver {

namespace {

// On its box: the check box spans the dialog's width, but only its box and text take a click.
void clickIndicator(QCheckBox *box)
{
    // initFrom copies the box's state, rectangle and font into the option, so the current style
    // can place the indicator in the box's own coordinates.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

} // namespace

bool showActive(frmBingo &window)
{
    window.show();
    window.activateWindow();
    // Waits, processing events, until the window is active or the wait runs out.
    return QTest::qWaitForWindowActive(&window);
}

std::unique_ptr<frmBingo> freshWindow(RandomSource &random, GameSession::Seams seams)
{
    auto window = std::make_unique<frmBingo>(std::move(seams));
    window->setRandomSource(&random);
    // qFatal stops the whole run, not just one test, because no later test could reach the
    // window's shortcuts.
    if (!showActive(*window))
        qFatal("the window never became active");
    return window;
}

void activate(frmBingo &window)
{
    // Only when another window holds the keyboard; processEvents lets the activation land before
    // any key is sent.
    if (QApplication::activeWindow() != &window) {
        window.activateWindow();
        QCoreApplication::processEvents();
    }
}

void key(frmBingo &window, int key, Qt::KeyboardModifiers modifiers)
{
    activate(window);
    QTest::keyClick(&window, static_cast<Qt::Key>(key), modifiers);
}

void saveGrab(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("BINGO_GRAB_DIR");
    QString file = name;
    // Each run of characters other than ASCII letters and digits becomes one hyphen, so "Check
    // Card: 12" gives "Check-Card-12".
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    // Nothing is grabbed when BINGO_GRAB_DIR is unset or empty; a failed save only warns, so the
    // test goes on.
    if (!folder.isEmpty() && !widget->grab().save(QDir(folder).filePath(file + QStringLiteral(".png"))))
        qWarning("the grab %s could not be saved in %s", qPrintable(name), qPrintable(folder));
}

void getNumber(frmBingo &window, ScriptedRandom &random, int n)
{
    // A last call of 0 means none is out. With 12 out, getNumber(window, random, 31) queues 12 and
    // then 31.
    if (const qint16 last = window.board().lastCall())
        random.pushNumber(last);
    random.pushNumber(n);
    QTest::mouseClick(window.cmdGenerateNumber(), Qt::LeftButton);
}

// Cells are indexed from 0: the cell of 1 is lblNumber(0), that of 75 lblNumber(74).
void handCall(frmBingo &window, int n) { QTest::mousePress(window.lblNumber(n - 1), Qt::LeftButton); }

void play(frmBingo &window, ScriptedRandom &random, const QString &script)
{
    for (const QString &call : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // mid(1) drops the letter, so "G12" gives 12 and "H75" gives 75; any token that does not
        // start with G is taken as a hand call.
        const int n = call.mid(1).toInt();
        if (call.startsWith(QLatin1Char('G')))
            getNumber(window, random, n);
        else
            handCall(window, n);
    }
}

bool printNumbered(frmBingo &window, int pages, bool freeCentre, bool ok, const std::function<void()> &whileAsked)
{
    return answerModal([&window] { window.mnuNumberedCards()->trigger(); },
                       [&](QWidget *modal) {
                           auto *dialog = qobject_cast<NumberedCardsDialog *>(modal);
                           auto *buttons = modal->findChild<QDialogButtonBox *>();
                           // Any other modal is left open here; ModalAnswer then rejects it, and
                           // printNumbered returns false.
                           if (!dialog || !buttons)
                               return;
                           if (whileAsked)
                               whileAsked();
                           // The count is selected when the dialog opens: typing replaces it.
                           QTest::keyClicks(dialog->pagesField(), QString::number(pages));
                           // A click toggles the box, so it is clicked only when its state differs
                           // from the one wanted.
                           if (dialog->freeCentreBox()->isChecked() != freeCentre)
                               clickIndicator(dialog->freeCentreBox());
                           ModalAnswer::click(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
                       });
}

Question withdraw(frmBingo &window, QMessageBox::StandardButton answer, By by)
{
    Question question;
    const auto open = [&window, by] {
        if (by == By::Keys)
            key(window, Qt::Key_Z, Qt::ControlModifier);
        else
            window.game().withdrawItem()->trigger();
    };
    // asked is true only when the modal closed after the answer ran; the other fields stay empty
    // when the modal was not a QMessageBox.
    question.asked = answerModal(open, [&question, answer](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            question.title = box->windowTitle();
            question.text = box->text();
            question.buttons = box->standardButtons();
            // Maps the default push button back to its standard button, NoButton when the box has
            // none.
            question.defaultButton = box->standardButton(box->defaultButton());
        }
        // pressOn presses nothing when the modal is not a QMessageBox or lacks that button;
        // ModalAnswer then shuts the modal and asked stays false.
        ModalAnswer::pressOn(modal, answer);
    });
    return question;
}

} // namespace game_driver
