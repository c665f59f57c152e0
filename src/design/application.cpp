#include "design/application.h"

#include "design/application_style.h"
#include "design/fonts.h"

#include <QApplication>

namespace design {

void setUpApplication()
{
    // Fusion draws the buttons' own face colours the same on every desktop.
    QApplication::setStyle(new ApplicationStyle);
    fonts::substituteFaces();
}

} // namespace design
