// The window under the desktop's colour scheme, light or dark, set before the window is built or
// changed while it is up: a control with a background of its own keeps dark text on it, readable at
// 7:1 or better, and the controls on the desktop's face keep the desktop's own text colour.
#include "caller/number_cell.h"
#include "design/application.h"
#include "design/own_colours.h"
#include "popup/splash_message.h"
#include "support/board_checks.h"
#include "support/paint_checks.h"
#include "window/frm_bingo.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

// DarkLater: the application's palette changes while the window is up; DarkReplaced: besides, every
// widget is handed the whole new palette, as qt6ct does when the user picks another scheme.
enum class Scheme { Light, DarkAtStart, DarkLater, DarkReplaced };
Q_DECLARE_METATYPE(Scheme)

namespace {

// The "darker" scheme of Debian's qt6ct (/usr/share/qt6ct/colors/darker.conf): light text on dark faces.
QPalette darkPalette()
{
    QPalette dark;
    const QList<std::pair<QPalette::ColorRole, QRgb>> roles = {
        {QPalette::WindowText, 0xffffff},    {QPalette::Button, 0x424245},
        {QPalette::Light, 0x979797},         {QPalette::Midlight, 0x5e5c5b},
        {QPalette::Dark, 0x302f2e},          {QPalette::Mid, 0x4a4947},
        {QPalette::Text, 0xffffff},          {QPalette::BrightText, 0xffffff},
        {QPalette::ButtonText, 0xffffff},    {QPalette::Base, 0x3d3d3d},
        {QPalette::Window, 0x222020},        {QPalette::Shadow, 0xe7e4e0},
        {QPalette::Highlight, 0x12608a},     {QPalette::HighlightedText, 0xf9f9f9},
        {QPalette::AlternateBase, 0x5c5b5a}, {QPalette::ToolTipBase, 0x3f3f36},
        {QPalette::ToolTipText, 0xffffff}};
    for (const auto &[role, rgb] : roles)
        dark.setColor(role, QColor(rgb));
    return dark;
}

const char *schemeName(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Light:
        return "light";
    case Scheme::DarkAtStart:
        return "dark";
    case Scheme::DarkLater:
        return "dark later";
    case Scheme::DarkReplaced:
        return "dark, every palette replaced";
    }
    return "";
}

// Where to look: a top-level window, the text (or line) in it and a point of plain background.
// Pixels of beside are around the background, not on it: the list's own colour around a selected entry.
struct Sample {
    QWidget *grabbed;
    QRect area;
    QPoint clear;
    QColor beside = {};
};

Sample inWindow(frmBingo &window, QWidget *control, const QRect &area, QPoint clear)
{
    return {&window, area.translated(control->mapTo(&window, QPoint(0, 0))), control->mapTo(&window, clear)};
}

// Puts the control into the state wanted and says where its text is.
Sample prepare(frmBingo &window, const QString &control)
{
    const auto cell = [&](int index) {
        QWidget *label = window.lblNumber(index);
        return inWindow(window, label, label->rect().adjusted(2, 2, -2, -2), QPoint(4, 4));
    };
    const auto sample = [&](int index) {
        QWidget *label = window.lblNumber(index);
        return inWindow(window, label, label->rect(), QPoint(4, 4));
    };
    const auto button = [&](QPushButton *pushButton) {
        const int edge = paint_checks::kButtonEdge;
        return inWindow(window, pushButton, paint_checks::captionArea(*pushButton), QPoint(edge, edge));
    };
    const auto entry = [&](bool selected) {
        window.lblNumber_MouseDown(11);
        QListWidget *list = window.lstOrderNumber();
        if (selected)
            list->setCurrentRow(0);
        QCoreApplication::processEvents(); // the list lays its entries out
        const QRect place = list->visualItemRect(list->item(0));
        if (!selected)
            return inWindow(window, list->viewport(), place, QPoint(20, 200));
        Sample sample = inWindow(window, list->viewport(), place, place.topLeft() + QPoint(1, 1));
        sample.beside = list->palette().color(QPalette::Base);
        return sample;
    };
    if (control == QLatin1String("board cell 1"))
        return cell(0);
    if (control == QLatin1String("called cell 12")) {
        window.lblNumber_MouseDown(11);
        return cell(11);
    }
    if (control == QLatin1String("yellow sample"))
        return sample(75);
    if (control == QLatin1String("white sample"))
        return sample(76);
    if (control == QLatin1String("Clear Board"))
        return button(window.cmdClearBoard());
    if (control == QLatin1String("Get Number"))
        return button(window.cmdGenerateNumber());
    if (control == QLatin1String("call log entry"))
        return entry(false);
    if (control == QLatin1String("selected entry"))
        return entry(true);
    modSplashMessage::MessageText = QStringLiteral("No Numbers Left - Start New Game");
    modSplashMessage::ShowMessage();
    frmSpashSetToPrinter *popup = modSplashMessage::Popup();
    return {popup, popup->Label1()->geometry(), QPoint(2, 2)};
}

} // namespace

class TestColourScheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void ownBackgroundsKeepDarkText_data();
    void ownBackgroundsKeepDarkText();
    void desktopFacesKeepDesktopText_data();
    void desktopFacesKeepDesktopText();

private:
    // The window shown under the scheme; for DarkLater, dark comes once it is up and prepared.
    void applyAtStart(Scheme scheme);
    void applyLater(Scheme scheme);

    QPalette light;
};

void TestColourScheme::initTestCase()
{
    design::setUpApplication();
    light = QApplication::palette();
    QVERIFY(paint_checks::relativeLuminance(light.color(QPalette::WindowText)) < 0.1);
}

void TestColourScheme::cleanup()
{
    modSplashMessage::UnloadPopup();
    QApplication::setPalette(light);
}

void TestColourScheme::applyAtStart(Scheme scheme)
{
    if (scheme == Scheme::DarkAtStart)
        QApplication::setPalette(darkPalette());
}

void TestColourScheme::applyLater(Scheme scheme)
{
    if (scheme == Scheme::DarkLater || scheme == Scheme::DarkReplaced)
        QApplication::setPalette(darkPalette());
    if (scheme == Scheme::DarkReplaced)
        for (QWidget *widget : QApplication::allWidgets())
            widget->setPalette(darkPalette());
    QCoreApplication::processEvents();
}

void TestColourScheme::ownBackgroundsKeepDarkText_data()
{
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QColor>("background");
    const QList<std::pair<const char *, QColor>> controls = {{"board cell 1", QColor(255, 255, 255)},
                                                             {"called cell 12", QColor(255, 255, 0)},
                                                             {"yellow sample", QColor(255, 255, 0)},
                                                             {"white sample", QColor(255, 255, 255)},
                                                             {"Clear Board", QColor(255, 255, 192)},
                                                             {"Get Number", QColor(128, 255, 128)},
                                                             {"call log entry", QColor(255, 255, 128)},
                                                             {"selected entry", own_colours::kSelection},
                                                             {"popup", QColor(255, 255, 0)}};
    for (const Scheme scheme : {Scheme::Light, Scheme::DarkAtStart, Scheme::DarkLater, Scheme::DarkReplaced})
        for (const auto &[control, background] : controls)
            QTest::addRow("%s, %s", schemeName(scheme), control)
                << scheme << QString::fromLatin1(control) << background;
}

// The text on it (for a legend sample, its border line) against the background it keeps.
void TestColourScheme::ownBackgroundsKeepDarkText()
{
    QFETCH(Scheme, scheme);
    QFETCH(QString, control);
    QFETCH(QColor, background);
    applyAtStart(scheme);
    frmBingo window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Sample sample = prepare(window, control);
    applyLater(scheme);

    const QImage painted = paint_checks::grab(*sample.grabbed);
    QCOMPARE(paint_checks::pixel(painted, sample.clear), background);
    const QColor text = paint_checks::strongestAgainst(painted, sample.area, background, sample.beside);
    const double ratio = paint_checks::contrast(text, background);
    qInfo("%s on %s: text %s, contrast %.1f:1", qPrintable(control), qPrintable(background.name()),
          qPrintable(text.name()), ratio);
    QVERIFY2(ratio >= paint_checks::kReadable, qPrintable(QStringLiteral("contrast %1").arg(ratio)));
    // The cells' colours are the game's record: a change of scheme loses no call.
    CHECK_BOARD_INVARIANT(window);
}

void TestColourScheme::desktopFacesKeepDesktopText_data()
{
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<QString>("control");
    for (const Scheme scheme : {Scheme::Light, Scheme::DarkAtStart, Scheme::DarkLater, Scheme::DarkReplaced})
        for (const char *control : {"heading B", "Been Played", "Un-Played", "Order Of Picked", "menu bar"})
            QTest::addRow("%s, %s", schemeName(scheme), control) << scheme << QString::fromLatin1(control);
}

// The text is the desktop's own text colour on the desktop's face, and the face shows behind the board.
void TestColourScheme::desktopFacesKeepDesktopText()
{
    QFETCH(Scheme, scheme);
    QFETCH(QString, control);
    applyAtStart(scheme);
    frmBingo window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    applyLater(scheme);
    const QColor face = QApplication::palette().color(QPalette::Window);
    const QColor desktopText = QApplication::palette().color(QPalette::WindowText);

    QRect area;
    if (control == QLatin1String("menu bar"))
        area = window.menuBar()->actionGeometry(window.mnuClose()).translated(window.menuBar()->pos());
    else {
        QLabel *label = control == QLatin1String("heading B")     ? window.lbl(0)
                        : control == QLatin1String("Been Played") ? window.Label1(1)
                        : control == QLatin1String("Un-Played")   ? window.Label1(2)
                                                                  : window.Label1(0);
        area = QRect(label->mapTo(&window, QPoint(0, 0)), label->size());
    }
    const QImage painted = paint_checks::grab(window);
    QCOMPARE(paint_checks::pixel(painted, window.Frame1()->mapTo(&window, QPoint(6, 6))), face);
    QCOMPARE(paint_checks::pixel(painted, window.clientArea()->mapTo(&window, QPoint(500, 40))), face);

    const QColor text = paint_checks::strongestAgainst(painted, area, face);
    const double ratio = paint_checks::contrast(text, face);
    qInfo("%s on %s: text %s, contrast %.1f:1", qPrintable(control), qPrintable(face.name()), qPrintable(text.name()),
          ratio);
    QVERIFY2(paint_checks::contrast(text, desktopText) < 1.1,
             qPrintable(QStringLiteral("text %1, the desktop's %2").arg(text.name(), desktopText.name())));
    QVERIFY2(ratio >= paint_checks::kReadable, qPrintable(QStringLiteral("contrast %1").arg(ratio)));
}

QTEST_MAIN(TestColourScheme)
#include "tst_colour_scheme.moc"
