// The start-up reference: a bare Qt Widgets window the size of the caller's client area, with one label.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(926, 584);
    QLabel label(QStringLiteral("Bingo"), &window);
    label.move(20, 20);
    window.show();
    return QApplication::exec();
}
