#include "window/fonts.h"
#include "window/frm_bingo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bingo Caller"));
    fonts::setUpApplication();
    frmBingo window;
    window.show();
    return QApplication::exec();
}
