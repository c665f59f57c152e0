#pragma once

#include <QString>
#include <QTest>

class frmBingo;
class ScriptedRandom;

// Checks shared by the card printing tests.
namespace print_checks {

extern const QString kSent;
extern const QString kFailed;
extern const QString kNoPrinter;
extern const QString kFooter;

// The popup's text, empty when there is no popup.
QString popupText();

// Empty when the pointer is the arrow, held by exactly one override cursor.
QString pointerIsNotOneArrow();

// Three numbers drawn with Get Number, then one called by hand.
void startGame(frmBingo &window, ScriptedRandom &random);

} // namespace print_checks

#define CHECK_ONE_ARROW()                                                                                              \
    do {                                                                                                               \
        const QString why = print_checks::pointerIsNotOneArrow();                                                      \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                                      \
    } while (false)
