#include "design/application.h"

#include "design/application_style.h"
#include "design/fonts.h"

#include <QApplication>
#include <QSettings>

namespace design {

void setUpApplication()
{
    // Fusion draws the buttons' own face colours the same on every desktop.
    QApplication::setStyle(new ApplicationStyle);
    fonts::substituteFaces();
    // Qt's file dialogs (a programme, the report, cards saved as PDF) write the folders they visited to
    // a settings file of Qt's own (~/.config/QtProject.conf). Their settings go nowhere: the program
    // writes no file the caller did not name, and keeps nothing between runs.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

} // namespace design
