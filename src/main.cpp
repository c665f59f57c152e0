#include "design/application.h"
#include "window/frm_bingo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bingo Caller"));
    design::setUpApplication();
    frmBingo window;
    window.show();
    return QApplication::exec();
}
