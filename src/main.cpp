/*
 * Starts the program: chooses the platform before QApplication exists, names the application,
 * applies the design, then shows the main window and runs the event loop.
 */
#include "design/application.h"
#include "window/frm_bingo.h"
#include "window/platform_choice.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::choosePlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bingo Caller"));
    design::setUpApplication();
    frmBingo window;
    window.show();
    return QApplication::exec();
}
