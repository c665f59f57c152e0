/*
 * Helpers for the card printing tests: the popup's text, a check that exactly one arrow override
 * cursor is in force, and a short scripted game played through the window's own slots.
 */
#include "cards/print_checks.h"

#include "cards/mouse_pointer.h"
#include "popup/splash_message.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>

namespace print_checks {

const QString kSent = QStringLiteral("Bingo Cards Sent to Printer");
const QString kFailed = QStringLiteral("Printing Failed - Cards Not Printed");
const QString kNoPrinter = QStringLiteral("No Printer Found - Cards Not Printed");
const QString kFooter = QStringLiteral("Printed with Bingo Caller");

// An empty string stands for both no popup and a popup with empty text.
QString popupText() { return modSplashMessage::Popup() ? modSplashMessage::Popup()->Label1()->text() : QString(); }

QString pointerIsNotOneArrow()
{
    if (Screen::MousePointer() != Screen::kArrow)
        return QStringLiteral("pointer code %1").arg(int(Screen::MousePointer()));
    const QCursor *cursor = QGuiApplication::overrideCursor();
    if (!cursor || cursor->shape() != Qt::ArrowCursor)
        return QStringLiteral("the override cursor is not the arrow");
    // One level off must leave none; then put that level back as it was.
    QGuiApplication::restoreOverrideCursor();
    // Taking one level off must leave no override; the arrow is set again either way, so the
    // caller's cursor stack is unchanged.
    const bool stacked = QGuiApplication::overrideCursor() != nullptr;
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    return stacked ? QStringLiteral("override cursors are stacked") : QString();
}

void startGame(frmBingo &window, ScriptedRandom &random)
{
    for (int n : {12, 44, 70}) {
        // Each number is queued just before the press that draws it.
        random.pushNumber(n);
        window.cmdGenerateNumber_Click();
    }
    // Index 20 is the board cell showing 21.
    window.lblNumber_MouseDown(20);
}

} // namespace print_checks
