#pragma once

#include "caller/board.h"
#include "cards/mouse_pointer.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "support/scripted_random.h"
#include "window/frm_bingo.h"
#include "caller/picture_box.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

// Checks shared by the card printing tests.
namespace print_checks {

inline const QString kSent = QStringLiteral("Bingo Cards Sent to Printer");
inline const QString kFailed = QStringLiteral("Printing Failed - Cards Not Printed");
inline const QString kNoPrinter = QStringLiteral("No Printer Found - Cards Not Printed");
inline const QString kFooter = QStringLiteral("Printed with Bingo Caller");

inline QString popupText()
{
    return modSplashMessage::Popup() ? modSplashMessage::Popup()->Label1()->text() : QString();
}

// Empty when the pointer is the arrow, held by exactly one override cursor.
inline QString pointerIsNotOneArrow()
{
    if (Screen::MousePointer() != Screen::kArrow)
        return QStringLiteral("pointer code %1").arg(Screen::MousePointer());
    const QCursor *cursor = QGuiApplication::overrideCursor();
    if (!cursor || cursor->shape() != Qt::ArrowCursor)
        return QStringLiteral("the override cursor is not the arrow");
    // One level off must leave none; then put that level back as it was.
    QGuiApplication::restoreOverrideCursor();
    const bool stacked = QGuiApplication::overrideCursor() != nullptr;
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    return stacked ? QStringLiteral("override cursors are stacked") : QString();
}

using board_checks::Game;

// Three numbers drawn with Get Number, then one called by hand.
inline void startGame(frmBingo &window, ScriptedRandom &random)
{
    for (int n : {12, 44, 70}) {
        random.pushNumber(n);
        window.cmdGenerateNumber_Click();
    }
    window.lblNumber_MouseDown(20);
}

} // namespace print_checks

#define CHECK_ONE_ARROW()                                                                                      \
    do {                                                                                                       \
        const QString why = print_checks::pointerIsNotOneArrow();                                              \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                              \
    } while (false)
