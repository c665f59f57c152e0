/*
 * Gives the translated name a new game gets by its number, such as "Game 3" for 3.
 */
#include "night/programme.h"

#include <QCoreApplication>

namespace night {

QString defaultGameName(int number) { return QCoreApplication::translate("night", "Game %1").arg(number); }

} // namespace night
