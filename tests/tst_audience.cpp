// The audience display: what it shows after each kind of change, its layout at every size, its colours,
// where it opens, that it never takes the keyboard, and how fast it repaints.
#include "audience/audience_display.h"
#include "audience/audience_palette.h"
#include "audience/audience_placement.h"
#include "audience/audience_scene.h"
#include "audience/audience_state.h"
#include "design/application.h"
#include "game/audience_items.h"
#include "game/game_state.h"
#include "patterns/pattern.h"
#include "support/paint_checks.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using audience::AudienceScene;
using audience::AudienceState;
using audience::Part;
using audience::SceneBox;
using audience::SceneText;
namespace palette = audience::palette;

// Registered so that addColumn and QFETCH can carry these types in data-driven rows.
Q_DECLARE_METATYPE(audience::Placement)
Q_DECLARE_METATYPE(patterns::PatternKind)

namespace {

// Calls keep the order given, duplicates included; everything else in the state stays at its
// default.
AudienceState withCalls(std::initializer_list<int> calls)
{
    AudienceState state;
    for (int n : calls)
        state.calls.append(static_cast<qint16>(n));
    return state;
}

AudienceState fullGame()
{
    // Because 47 and 75 share no factor, i * 47 + 5 runs through every remainder mod 75 once, so
    // each number from 1 to 75 is called once; i = 0 gives 6.
    AudienceState state;
    // A fixed shuffle: every number once, ending on 28.
    for (int i = 0; i < 75; ++i)
        state.calls.append(static_cast<qint16>((i * 47 + 5) % 75 + 1));
    return state;
}

AudienceState busy(bool paused)
{
    // Fourteen calls cover all five letters, which is enough to fill the previous list and show
    // the caption.
    AudienceState state = withCalls({7, 22, 38, 49, 64, 12, 75, 31, 46, 1, 60, 16, 58, 44});
    state.patternShown = true;
    state.patternName = QStringLiteral("Picture Frame");
    // Sets the cells of the first and last row and of the first and last column, reading the grid
    // five to a row: the frame of the grid.
    for (int i = 0; i < audience::kPatternCells; ++i)
        state.patternCells[i] = i / 5 == 0 || i / 5 == 4 || i % 5 == 0 || i % 5 == 4;
    state.secondsToNextCall = 88;
    state.paused = paused;
    return state;
}

// busy, playing Any Line: its middle row shown, its ways said in words.
AudienceState anyLine(bool paused)
{
    AudienceState state = busy(paused);
    // The name and ways come from a default-constructed Pattern rather than literals, so they
    // follow the game code's wording.
    state.patternName = patterns::Pattern().name();
    state.patternWays = patterns::Pattern().waysInWords();
    for (int i = 0; i < audience::kPatternCells; ++i)
        state.patternCells[i] = i / 5 == 2;
    return state;
}

// Returns the texts of one part in scene order; textOf takes the first of them, or an empty string
// when the part has none.
QList<SceneText> textsOf(const AudienceScene &scene, Part part)
{
    QList<SceneText> found;
    for (const SceneText &text : scene.texts) {
        if (text.part == part)
            found.append(text);
    }
    return found;
}

QList<SceneBox> boxesOf(const AudienceScene &scene, Part part)
{
    QList<SceneBox> found;
    for (const SceneBox &box : scene.boxes) {
        if (box.part == part)
            found.append(box);
    }
    return found;
}

QString textOf(const AudienceScene &scene, Part part)
{
    const QList<SceneText> texts = textsOf(scene, part);
    return texts.isEmpty() ? QString() : texts.front().text;
}

// Measures the tight ink of the glyphs rather than the line box, placed at the text's origin; the
// layout checks compare this against the box.
QRectF inkOf(const SceneText &text)
{
    return QFontMetricsF(text.font).tightBoundingRect(text.text).translated(text.origin);
}

// The pixel inside the ink that stands out most from background: the glyph's own colour where it covers
// whole pixels.
QColor inkColour(const QImage &image, const QRect &ink, QColor background)
{
    // Starting at -1 lets the first pixel win even at zero distance; an empty ink rectangle
    // returns the background itself.
    QColor best = background;
    double bestDistance = -1;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double distance =
                std::abs(paint_checks::relativeLuminance(pixel) - paint_checks::relativeLuminance(background));
            if (distance > bestDistance) {
                bestDistance = distance;
                best = pixel;
            }
        }
    }
    return best;
}

// Does every pixel of one image lie, channel by channel, within a shade of the colours round the same
// pixel of the other, both ways? Qt rasterises large glyphs in bands that depend on the area painted, so
// their antialiased edges come out a shade apart; anything left over from an earlier state has no such
// neighbour.
bool sameUpToGlyphEdges(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    // Checks one pixel against its 3x3 neighbourhood in the other image, clipped at the edges:
    // with the neighbours' red between 110 and 200, a red of 86 to 224 passes.
    const auto within = [](const QImage &image, const QImage &other, int x, int y) {
        const QRgb p = image.pixel(x, y);
        int low[3] = {255, 255, 255};
        int high[3] = {0, 0, 0};
        for (int j = std::max(0, y - 1); j <= std::min(other.height() - 1, y + 1); ++j) {
            for (int i = std::max(0, x - 1); i <= std::min(other.width() - 1, x + 1); ++i) {
                const QRgb q = other.pixel(i, j);
                const int c[3] = {qRed(q), qGreen(q), qBlue(q)};
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], c[k]);
                    high[k] = std::max(high[k], c[k]);
                }
            }
        }
        // kShade is the slack allowed beyond the neighbourhood's range on each colour channel;
        // alpha is not compared.
        constexpr int kShade = 24;
        const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
        for (int k = 0; k < 3; ++k) {
            if (c[k] < low[k] - kShade || c[k] > high[k] + kShade)
                return false;
        }
        return true;
    };
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Only pixels that differ are tested, and both directions must pass, so a pixel
            // present in one image with nothing like it around the other fails.
            if (rowA[x] != rowB[x] && (!within(a, b, x, y) || !within(b, a, x, y)))
                return false;
        }
    }
    return true;
}

// Returns null when no screen has that name; callers either stop the run or fail on it.
QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

} // namespace

class TestAudience : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void contentAfterEachChange_data();
    void contentAfterEachChange();
    void pixelsOfCalledAndUncalled();
    void lastCallIsAThirdOfTheHeight();
    void layoutAtEverySize_data();
    void layoutAtEverySize();
    void contrastOfEveryText_data();
    void contrastOfEveryText();
    void calledDiffersInMoreThanColour();
    void patternAndCountdownOnlyWhenSet();
    void patternSketch_data();
    void patternSketch();
    void placementPolicy_data();
    void placementPolicy();
    void besideTheMainWindowWithItsFrame();
    void besideTheMainWindowWhateverItsFrameIsSaidToBe_data();
    void besideTheMainWindowWhateverItsFrameIsSaidToBe();
    void remembersItsPlaceAsAWindow();
    void opensOnTheOtherScreen();
    void screenItemNames();
    void neverTakesTheKeyboard();
    void escapeAndCloseButtonClose();
    void wholeGameRepaintedInPlace_data();
    void wholeGameRepaintedInPlace();
    void saveGrabs();

private:
    AudienceDisplay &openedOn(const QString &screenName);
    static QImage painted(AudienceDisplay &shown);
    static QImage paintedWhole(AudienceDisplay &shown);

    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<AudienceDisplay> display;
    std::unique_ptr<AudienceDisplay> game; // kept across the rows of one game
};

void TestAudience::initTestCase()
{
    design::setUpApplication();
    // The offscreen platform must provide the seven named screens that the rows refer to.
    QCOMPARE(QGuiApplication::screens().size(), 7);
    mainWindow = std::make_unique<QWidget>();
    mainWindow->setWindowTitle(QStringLiteral("main"));
    mainWindow->setGeometry(100, 100, 926, 600);
    mainWindow->show();
    mainWindow->activateWindow();
    // The placement tests read the main window's screen and frame, so it must be shown and active
    // first.
    QVERIFY(QTest::qWaitForWindowActive(mainWindow.get()));
}

void TestAudience::cleanupTestCase()
{
    // game spans the rows of contentAfterEachChange, so it is destroyed only here, before the main
    // window that was passed to it.
    game.reset();
    mainWindow.reset();
}

// Only the per-test display is dropped; game and mainWindow persist across tests.
void TestAudience::cleanup() { display.reset(); }

AudienceDisplay &TestAudience::openedOn(const QString &screenName)
{
    // Replaces any display left from earlier in the same test; an unknown screen name stops the
    // whole run rather than failing one check.
    display = std::make_unique<AudienceDisplay>();
    QScreen *screen = screenNamed(screenName);
    if (!screen)
        qFatal("no offscreen screen %s", qPrintable(screenName));
    display->openOn(screen, mainWindow.get());
    if (!QTest::qWaitForWindowExposed(display.get()))
        qFatal("display not exposed");
    return *display;
}

// What the window shows now: its backing store, painted piece by piece as states came in.
QImage TestAudience::painted(AudienceDisplay &shown)
{
    // Posted update requests are delivered and processed first, so the grab shows every state
    // already set; RGB32 drops alpha so pixels compare as colours.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return shown.screen()->grabWindow(shown.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same window painted whole, in the same place: what it holds must not depend on the way there.
QImage TestAudience::paintedWhole(AudienceDisplay &shown)
{
    // repaint paints the whole widget at once, unlike the partial updates that each setState
    // leaves pending.
    shown.repaint();
    return painted(shown);
}

void TestAudience::contentAfterEachChange_data()
{
    // One game played through in order on one open display: each row is the state after a step.
    QTest::addColumn<QList<int>>("calls");
    // lit lists numbers in ascending order, as cells are read in board order, while calls keeps
    // call order.
    QTest::addColumn<QList<int>>("lit");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("count");
    // previous holds the calls before the last one, newest first, at most five: the row that adds
    // 16 drops B 12.
    QTest::addColumn<QStringList>("previous");
    using L = QList<int>;
    using S = QStringList;
    QTest::newRow("fresh") << L{} << L{} << ""
                           << "" << S{};
    QTest::newRow("Get Number: 12") << L{12} << L{12} << "B 12"
                                    << "Ball 1 of 75" << S{};
    QTest::newRow("hand call: 75") << L{12, 75} << L{12, 75} << "O 75"
                                   << "Ball 2 of 75" << S{"B 12"};
    QTest::newRow("Get Number: 31") << L{12, 75, 31} << L{12, 31, 75} << "N 31"
                                    << "Ball 3 of 75" << S{"O 75", "B 12"};
    QTest::newRow("hand call: 46") << L{12, 75, 31, 46} << L{12, 31, 46, 75} << "G 46"
                                   << "Ball 4 of 75" << S{"N 31", "O 75", "B 12"};
    QTest::newRow("Get Number: 1") << L{12, 75, 31, 46, 1} << L{1, 12, 31, 46, 75} << "B 1"
                                   << "Ball 5 of 75" << S{"G 46", "N 31", "O 75", "B 12"};
    QTest::newRow("Get Number: 60") << L{12, 75, 31, 46, 1, 60} << L{1, 12, 31, 46, 60, 75} << "G 60"
                                    << "Ball 6 of 75" << S{"B 1", "G 46", "N 31", "O 75", "B 12"};
    QTest::newRow("hand call: 16, five previous")
        << L{12, 75, 31, 46, 1, 60, 16} << L{1, 12, 16, 31, 46, 60, 75} << "I 16"
        << "Ball 7 of 75" << S{"G 60", "B 1", "G 46", "N 31", "O 75"};
    // Each withdrawal must restore exactly the expectations of the earlier row, including the call
    // it had pushed out of the previous list.
    QTest::newRow("withdraw I 16") << L{12, 75, 31, 46, 1, 60} << L{1, 12, 31, 46, 60, 75} << "G 60"
                                   << "Ball 6 of 75" << S{"B 1", "G 46", "N 31", "O 75", "B 12"};
    QTest::newRow("withdraw O 60") << L{12, 75, 31, 46, 1} << L{1, 12, 31, 46, 75} << "B 1"
                                   << "Ball 5 of 75" << S{"G 46", "N 31", "O 75", "B 12"};
    QTest::newRow("withdraw B 1") << L{12, 75, 31, 46} << L{12, 31, 46, 75} << "G 46"
                                  << "Ball 4 of 75" << S{"N 31", "O 75", "B 12"};
    QTest::newRow("withdraw G 46") << L{12, 75, 31} << L{12, 31, 75} << "N 31"
                                   << "Ball 3 of 75" << S{"O 75", "B 12"};
    QTest::newRow("withdraw N 31") << L{12, 75} << L{12, 75} << "O 75"
                                   << "Ball 2 of 75" << S{"B 12"};
    QTest::newRow("withdraw O 75") << L{12} << L{12} << "B 12"
                                   << "Ball 1 of 75" << S{};
    QTest::newRow("withdraw B 12: empty") << L{} << L{} << ""
                                          << "" << S{};
    // Once the board is empty, the count starts again from the new calls alone.
    QTest::newRow("calls after withdrawing all") << L{5, 70} << L{5, 70} << "O 70"
                                                 << "Ball 2 of 75" << S{"B 5"};
    QTest::newRow("a print clears the board") << L{} << L{} << ""
                                              << "" << S{};
    QTest::newRow("Get Number after the print") << L{44} << L{44} << "N 44"
                                                << "Ball 1 of 75" << S{};
    QTest::newRow("hand call: 30") << L{44, 30} << L{30, 44} << "I 30"
                                   << "Ball 2 of 75" << S{"N 44"};
    QTest::newRow("Clear Board") << L{} << L{} << ""
                                 << "" << S{};
}

void TestAudience::contentAfterEachChange()
{
    QFETCH(QList<int>, calls);
    QFETCH(QList<int>, lit);
    QFETCH(QString, last);
    QFETCH(QString, count);
    QFETCH(QStringList, previous);
    // The rows run in order on the one display, so each step repaints only what it changed.
    if (!game) {
        game = std::make_unique<AudienceDisplay>();
        game->openOn(screenNamed(QStringLiteral("HDMI-1")), mainWindow.get());
        QVERIFY(QTest::qWaitForWindowExposed(game.get()));
    }
    // The state holds only calls, so the pattern and countdown stay absent throughout the game.
    AudienceState state;
    for (int n : calls)
        state.calls.append(static_cast<qint16>(n));
    game->setState(state);
    const AudienceScene &scene = game->scene();

    QList<int> shownLit;
    // A cell counts as lit both by a bold number and by a filled box, and both lists must equal
    // lit.
    for (const SceneText &cell : textsOf(scene, Part::Cell)) {
        if (cell.font.bold())
            shownLit.append(cell.number);
    }
    QCOMPARE(shownLit, lit);
    QList<int> filled;
    for (const SceneBox &cell : boxesOf(scene, Part::Cell)) {
        if (cell.filled)
            filled.append(cell.number);
    }
    QCOMPARE(filled, lit);
    QCOMPARE(textOf(scene, Part::LastCall), last);
    QCOMPARE(textOf(scene, Part::Count), count);
    QStringList shownPrevious;
    for (const SceneText &text : textsOf(scene, Part::Previous))
        shownPrevious.append(text.text);
    QCOMPARE(shownPrevious, previous);
    // The caption appears only when there are previous calls to label.
    QCOMPARE(textsOf(scene, Part::Caption).size(), previous.isEmpty() ? 0 : 1);

    // Painted step by step, the window holds exactly what one full paint of this state draws.
    const QImage stepByStep = painted(*game);
    const QImage whole = paintedWhole(*game);
    QCOMPARE(stepByStep.size(), QSize(1920, 1080));
    // The images are compared up to glyph-edge shading rather than exactly, since partial and full
    // paints rasterise large text in different bands.
    QVERIFY2(sameUpToGlyphEdges(stepByStep, whole), "a change left pixels of an earlier state behind");
}

void TestAudience::pixelsOfCalledAndUncalled()
{
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    shown.setState(withCalls({12, 75, 31}));
    const QImage image = painted(shown);
    const audience::AudienceLayout &layout = shown.audienceLayout();
    const qreal outline = layout.outlineWidth();
    // Two outline widths in from the corner lands on the fill, past the outline.
    const auto inside = [&](int n) { return (layout.cell(n).topLeft() + QPointF(2 * outline, 2 * outline)).toPoint(); };
    const auto onOutline = [&](int n) {
        // Half an outline width in from the left edge, at mid-height, lands on the outline stroke
        // itself.
        return QPointF(layout.cell(n).left() + outline / 2, layout.cell(n).center().y()).toPoint();
    };
    for (int n : {12, 75, 31})
        QCOMPARE(image.pixelColor(inside(n)), palette::kLitFill);
    // These include 13 beside lit 12 and 74 beside lit 75, so fill must not bleed into neighbours.
    for (int n : {1, 13, 30, 74}) {
        QCOMPARE(image.pixelColor(inside(n)), palette::kBackground);
        QCOMPARE(image.pixelColor(onOutline(n)), palette::kOutline);
    }
    // The last call is drawn in the text colour inside its box, and nowhere else in the band.
    int lit = 0;
    const QRect call = layout.lastCall().toAlignedRect();
    for (int y = call.top(); y <= call.bottom(); ++y) {
        for (int x = call.left(); x <= call.right(); ++x)
            lit += image.pixelColor(x, y) == palette::kText ? 1 : 0;
    }
    // Passes when more than a twentieth of the box's pixels are exactly the text colour: for a
    // 400x300 box, more than 6000 pixels.
    QVERIFY2(lit > call.width() * call.height() / 20, qPrintable(QString::number(lit)));
}

void TestAudience::lastCallIsAThirdOfTheHeight()
{
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    shown.setState(withCalls({12}));
    const QImage image = painted(shown);
    // Rows of the last call's box holding glyph pixels: the height the room sees.
    const QRect call = shown.audienceLayout().lastCall().toAlignedRect();
    // top keeps the first row holding a text-colour pixel and bottom the latest; the break moves
    // on after one hit per row. With no hit both stay -1, giving a share of one row.
    int top = -1;
    int bottom = -1;
    for (int y = call.top(); y <= call.bottom(); ++y) {
        for (int x = call.left(); x <= call.right(); ++x) {
            if (image.pixelColor(x, y) == palette::kText) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    // On 1080 rows, glyphs 324 px tall give 0.30, inside the range of 0.28 to 0.4.
    const double share = double(bottom - top + 1) / image.height();
    qInfo("\"B 12\" stands %d px of %d (%.2f of the height)", bottom - top + 1, image.height(), share);
    QVERIFY2(share >= 0.28 && share <= 0.4, qPrintable(QString::number(share)));
}

void TestAudience::layoutAtEverySize_data()
{
    // Full-screen sizes are real offscreen screens; the others a window resized to them.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << "DP-2" << QSize(1280, 720);
    QTest::newRow("1366x768") << "DP-5" << QSize(1366, 768);
    QTest::newRow("1920x1080") << "HDMI-1" << QSize(1920, 1080);
    QTest::newRow("1920x1200, 16:10") << "DP-3" << QSize(1920, 1200);
    QTest::newRow("2560x1440") << "DP-4" << QSize(2560, 1440);
    QTest::newRow("3840x2160") << "DP-1" << QSize(3840, 2160);
    // Rows with an empty screen name are the windowed sizes, opened on the laptop screen and then
    // resized.
    QTest::newRow("1280x960, 4:3") << "" << QSize(1280, 960);
    QTest::newRow("1600x1200, 4:3") << "" << QSize(1600, 1200);
    QTest::newRow("2560x1600, 16:10") << "" << QSize(2560, 1600);
    QTest::newRow("3000x1700") << "" << QSize(3000, 1700);
}

void TestAudience::layoutAtEverySize()
{
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    AudienceDisplay &shown = openedOn(screen.isEmpty() ? QStringLiteral("laptop") : screen);
    if (screen.isEmpty())
        shown.resize(size);
    // Both the window and its layout must follow the resize before any geometry is checked.
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.audienceLayout().size(), size);
    const QRectF window(QPointF(0, 0), QSizeF(size));
    const qreal outline = shown.audienceLayout().outlineWidth();
    AudienceState longName = busy(false);
    longName.patternName = QStringLiteral("Custom: the Tuesday club's own");
    longName.secondsToNextCall = 1234;
    // The room display's address and QR code in the corner, with a long address.
    AudienceState withRoom = anyLine(false);
    withRoom.roomAddress = QStringLiteral("http://198.51.100.7:8075/");
    // usual is false only for longName, the one state exempt from the size floor further down.
    for (const AudienceState &state : {busy(false), busy(true), anyLine(false), fullGame(), longName, withRoom}) {
        const bool usual = state != longName;
        shown.setState(state);
        const AudienceScene &scene = shown.scene();
        // In every state, each box lies inside the window and no two boxes overlap.
        for (const SceneBox &box : scene.boxes)
            QVERIFY2(window.contains(box.rect), qPrintable(QString::number(int(box.part))));
        for (qsizetype i = 0; i < scene.boxes.size(); ++i) {
            for (qsizetype j = i + 1; j < scene.boxes.size(); ++j)
                QVERIFY(!scene.boxes[i].rect.intersects(scene.boxes[j].rect));
        }
        for (const SceneText &text : scene.texts) {
            // Measured here: the glyphs' ink, clear of the box's outline.
            const QRectF room = text.box.adjusted(outline, outline, -outline, -outline);
            QVERIFY2(window.contains(text.box) && room.contains(inkOf(text)), qPrintable(text.text));
            // A text may sit on exactly its own box but must not touch any other box.
            for (const SceneBox &box : scene.boxes)
                QVERIFY2(box.rect == text.box || !box.rect.intersects(text.box), qPrintable(text.text));
        }
        for (qsizetype i = 0; i < scene.texts.size(); ++i) {
            for (qsizetype j = i + 1; j < scene.texts.size(); ++j)
                QVERIFY2(!scene.texts[i].box.intersects(scene.texts[j].box), qPrintable(scene.texts[i].text));
        }
        // The corner covers nothing the room reads.
        const QRect corner = shown.roomCorner();
        // roomCorner is non-empty exactly when the state carries a room address.
        QCOMPARE(corner.isEmpty(), state != withRoom);
        if (!corner.isEmpty()) {
            QVERIFY(window.toAlignedRect().contains(corner));
            for (const SceneBox &box : scene.boxes)
                QVERIFY2(!box.rect.intersects(corner), qPrintable(QString::number(int(box.part))));
            for (const SceneText &text : scene.texts)
                QVERIFY2(!text.box.intersects(corner), qPrintable(text.text));
        }
        const QString folder = qEnvironmentVariable("BINGO_AUDIENCE_GRABS");
        // Grabs are written only when the environment variable names a folder, and only for the
        // paused busy state and the room state.
        if (!folder.isEmpty() && (state == busy(true) || state == withRoom)) {
            const QString name = QStringLiteral("/audience-%1x%2%3.png")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(state == withRoom ? QStringLiteral("-room") : QString());
            QVERIFY(painted(shown).save(folder + name));
        }
        const QRectF call = inkOf(textsOf(scene, Part::LastCall).front());
        // The last call's ink must be at least a fifth of the height: 216 px at 1080.
        QVERIFY2(call.height() >= 0.2 * size.height(), qPrintable(QString::number(call.height())));
        // The previous calls read from as far as the board does: capitals as tall as its numbers' or taller.
        const qreal boardCapitals = QFontMetricsF(textsOf(scene, Part::Cell).front().font).capHeight();
        const QList<SceneText> previous = textsOf(scene, Part::Previous);
        // Every state here has at least fourteen calls, so the previous list is always full.
        QCOMPARE(previous.size(), audience::kPreviousShown);
        for (const SceneText &text : previous) {
            const qreal capitals = QFontMetricsF(text.font).capHeight();
            QVERIFY2(capitals >= boardCapitals, qPrintable(QStringLiteral("%1: capitals %2 px, the board's %3 px")
                                                               .arg(text.text)
                                                               .arg(capitals)
                                                               .arg(boardCapitals)));
        }
        // The smallest text still reads from the back of a room: capitals a fiftieth of the height or more,
        // but for a long name of the lead's own, shrunk to fit, and FREE in the pattern's centre, which the
        // room tells by its colour.
        for (const SceneText &text : scene.texts) {
            // At 1080 rows the floor is 21.6 px of capital height; PatternFree is exempt in every
            // state, and every other part is exempt only in longName.
            QVERIFY2(
                !usual || text.part == Part::PatternFree
                    || QFontMetricsF(text.font).capHeight() >= size.height() / 50.0,
                qPrintable(
                    QStringLiteral("%1: capitals %2 px").arg(text.text).arg(QFontMetricsF(text.font).capHeight())));
        }
    }
}

void TestAudience::contrastOfEveryText_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("calling") << false;
    QTest::newRow("paused") << true;
}

void TestAudience::contrastOfEveryText()
{
    QFETCH(bool, paused);
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    shown.setState(anyLine(paused));
    const QImage image = painted(shown);
    // Going two outline widths plus one pixel in from the box corner reads the ground rather than
    // the outline.
    const qreal inset = 2 * shown.audienceLayout().outlineWidth() + 1;
    double lowest = 100;
    QSet<Part> seen;
    for (const SceneText &text : shown.scene().texts) {
        // What the text stands on, read just inside its box's corner; its colour, read inside its ink.
        const QColor ground = image.pixelColor((text.box.topLeft() + QPointF(inset, inset)).toPoint());
        // The ink is the pixel furthest in luminance from that ground, so antialiased edges do not
        // pull the measured ratio down.
        const QColor ink = inkColour(image, inkOf(text).toAlignedRect(), ground);
        const double ratio = paint_checks::contrast(ink, ground);
        // Every text must reach 7:1; the lowest ratio is only logged.
        QVERIFY2(ratio >= 7.0, qPrintable(QStringLiteral("%1: %2:1").arg(text.text).arg(ratio)));
        lowest = std::min(lowest, ratio);
        seen.insert(text.part);
    }
    qInfo("lowest contrast of a text on the display: %.1f:1", lowest);
    const QSet<Part> expected{Part::Heading,     Part::Cell,
                              Part::LastCall,    Part::Count,
                              Part::Caption,     Part::Previous,
                              Part::PatternName, Part::PatternWays,
                              Part::PatternFree, paused ? Part::Paused : Part::Countdown};
    // The sets must match exactly: each listed part drew at least one text and no other part did,
    // with PAUSED replacing the countdown when paused.
    QCOMPARE(seen, expected);
}

void TestAudience::calledDiffersInMoreThanColour()
{
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    shown.setState(withCalls({12}));
    // Without colour, as a colour-blind player may see it.
    const QImage grey = painted(shown).convertToFormat(QImage::Format_Grayscale8);
    const audience::AudienceLayout &layout = shown.audienceLayout();
    const auto mean = [&](const QRectF &area) {
        const QRect r = area.toAlignedRect();
        double sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                sum += qGray(grey.pixel(x, y));
        }
        // Returns the mean of qGray over the area, from 0 to 255.
        return sum / (r.width() * r.height());
    };
    // The two-pixel inset leaves the outlines out; 12 is called and 13 is its uncalled neighbour.
    const double called = mean(layout.cell(12).adjusted(2, 2, -2, -2));
    const double uncalled = mean(layout.cell(13).adjusted(2, 2, -2, -2));
    qInfo("grey level of a called cell %.0f, of an uncalled one %.0f", called, uncalled);
    // The called cell must be more than 100 grey levels lighter than the uncalled one.
    QVERIFY2(called - uncalled > 100, qPrintable(QStringLiteral("%1 against %2").arg(called).arg(uncalled)));
    // And in weight: the called number is bold, the uncalled ones are not.
    for (const SceneText &cell : textsOf(shown.scene(), Part::Cell))
        QCOMPARE(cell.font.bold(), cell.number == 12);
}

void TestAudience::patternAndCountdownOnlyWhenSet()
{
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    const audience::AudienceLayout &layout = shown.audienceLayout();
    // Each call repaints through painted, and the result is true only if every pixel of the area
    // is the background colour.
    const auto blank = [&](const QRectF &area) {
        const QImage image = painted(shown);
        const QRect r = area.toAlignedRect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (image.pixelColor(x, y) != palette::kBackground)
                    return false;
            }
        }
        return true;
    };
    AudienceState state = withCalls({12, 75});
    shown.setState(state);
    QVERIFY(boxesOf(shown.scene(), Part::PatternCell).isEmpty());
    QVERIFY(textsOf(shown.scene(), Part::PatternName).isEmpty());
    QVERIFY(textsOf(shown.scene(), Part::Countdown).isEmpty());
    QVERIFY(textsOf(shown.scene(), Part::Paused).isEmpty());
    // With no pattern and no countdown set, their areas must be blank on screen, not just absent
    // from the scene.
    QVERIFY(blank(layout.patternGrid()) && blank(layout.patternName()));
    QVERIFY(blank(layout.countdown()));

    state = busy(false);
    shown.setState(state);
    const QList<SceneBox> cells = boxesOf(shown.scene(), Part::PatternCell);
    QCOMPARE(cells.size(), audience::kPatternCells);
    for (int i = 0; i < audience::kPatternCells; ++i) {
        QCOMPARE(cells[i].rect, layout.patternCell(i));
        // The centre cell is filled whatever the pattern says; Picture Frame leaves it unset in
        // patternCells.
        QCOMPARE(cells[i].filled, state.patternCells[i] || i == audience::kPatternCells / 2);
    }
    QCOMPARE(textOf(shown.scene(), Part::PatternName), QStringLiteral("Picture Frame"));
    QCOMPARE(textOf(shown.scene(), Part::Countdown), QStringLiteral("Next call in 88 s"));
    QVERIFY(!blank(layout.patternGrid()) && !blank(layout.patternName()));

    // Clearing the name hides only the name; the grid stays and the countdown follows the new
    // seconds.
    state.patternName.clear();
    state.secondsToNextCall = 7;
    shown.setState(state);
    QCOMPARE(boxesOf(shown.scene(), Part::PatternCell).size(), audience::kPatternCells);
    QVERIFY(textsOf(shown.scene(), Part::PatternName).isEmpty());
    QCOMPARE(textOf(shown.scene(), Part::Countdown), QStringLiteral("Next call in 7 s"));

    // Pausing replaces the countdown, and PAUSED stays even once no seconds are set.
    state.paused = true;
    shown.setState(state);
    QCOMPARE(textOf(shown.scene(), Part::Paused), QStringLiteral("PAUSED"));
    QVERIFY(textsOf(shown.scene(), Part::Countdown).isEmpty());
    state.secondsToNextCall.reset();
    shown.setState(state);
    QCOMPARE(textOf(shown.scene(), Part::Paused), QStringLiteral("PAUSED"));

    // Back to calls only, every pattern and countdown pixel must return to background.
    state = withCalls({12, 75});
    shown.setState(state);
    QVERIFY(blank(layout.patternGrid()) && blank(layout.patternName()));
    QVERIFY(blank(layout.countdown()));
}

void TestAudience::patternSketch_data()
{
    // The pattern in play, the cells it is made of when custom, whether the cards have a FREE centre.
    QTest::addColumn<patterns::PatternKind>("kind");
    QTest::addColumn<patterns::CellMask>("custom");
    QTest::addColumn<bool>("freeCentre");
    QTest::addColumn<QString>("ways");
    using patterns::cellBit;
    using K = patterns::PatternKind;
    // Sets the five cells of row 0 and the N column above and below the centre; (2, 0) is in both,
    // so the mask has eight cells.
    patterns::CellMask t = 0; // the top row and the N column, the centre left to the FREE space
    for (int i = 0; i < 5; ++i)
        t |= cellBit(i, 0) | (i == 2 ? 0 : cellBit(2, i));
    // Only Any Line and Postage Stamp have their ways in words; the other rows expect an empty
    // text.
    QTest::newRow("Any Line, FREE") << K::AnyLine << patterns::CellMask{0} << true << "any row, column or diagonal";
    QTest::newRow("Any Line, no FREE") << K::AnyLine << patterns::CellMask{0} << false << "any row, column or diagonal";
    QTest::newRow("Postage Stamp") << K::PostageStamp << patterns::CellMask{0} << true << "any corner block of four";
    QTest::newRow("Four Corners, FREE") << K::FourCorners << patterns::CellMask{0} << true << "";
    QTest::newRow("X, no FREE") << K::X << patterns::CellMask{0} << false << "";
    QTest::newRow("Picture Frame") << K::PictureFrame << patterns::CellMask{0} << true << "";
    QTest::newRow("Blackout, no FREE") << K::Blackout << patterns::CellMask{0} << false << "";
    QTest::newRow("custom T, FREE") << K::Custom << t << true << "";
    QTest::newRow("custom T, no FREE") << K::Custom << t << false << "";
}

// The room sees the pattern as the cards have it: the centre FREE when theirs is, and a pattern of several
// ways said in words, its sketch one of them.
void TestAudience::patternSketch()
{
    QFETCH(patterns::PatternKind, kind);
    QFETCH(patterns::CellMask, custom);
    QFETCH(bool, freeCentre);
    QFETCH(QString, ways);
    GameState game;
    game.calls = {12, 75};
    // Custom rows use the mask and the others the standard pattern; the example cells come from
    // the pattern itself.
    game.pattern =
        kind == patterns::PatternKind::Custom ? patterns::Pattern::custom(custom) : patterns::Pattern::standard(kind);
    game.patternExample = game.pattern.example();
    game.freeCentre = freeCentre;
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    // The display gets what AudienceItems::roomView makes of the game, so the test covers that
    // conversion as well.
    shown.setState(AudienceItems::roomView(game));
    const QImage image = painted(shown);
    const audience::AudienceLayout &layout = shown.audienceLayout();
    const AudienceScene &scene = shown.scene();

    QCOMPARE(textOf(scene, Part::PatternName), game.pattern.name());
    QCOMPARE(textOf(scene, Part::PatternWays), ways);
    QCOMPARE(textOf(scene, Part::PatternFree), freeCentre ? QStringLiteral("FREE") : QString());
    const qreal inset = 2 * layout.outlineWidth();
    for (int i = 0; i < audience::kPatternCells; ++i) {
        const bool centre = i == audience::kPatternCells / 2;
        // Cell i sits at column i % 5 and row i / 5, the order that cellBit takes.
        const bool on = (game.patternExample & patterns::cellBit(i % 5, i / 5)) != 0;
        // With FREE, the centre takes the heading fill whatever the example says; without it, the
        // centre follows the example like any other cell.
        const QColor expected = centre && freeCentre ? palette::kHeadingFill
                                : on                 ? palette::kLitFill
                                                     : palette::kBackground;
        const QPoint inside = (layout.patternCell(i).topLeft() + QPointF(inset, inset)).toPoint();
        QVERIFY2(image.pixelColor(inside) == expected,
                 qPrintable(QStringLiteral("cell %1 is %2").arg(i).arg(image.pixelColor(inside).name())));
    }
}

void TestAudience::placementPolicy_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("mainScreen");
    QTest::addColumn<int>("chosen");       // -2: the policy chooses
    QTest::addColumn<QRect>("mainWindow"); // with its frame; null: not known
    QTest::addColumn<QRect>("remembered"); // null: none
    QTest::addColumn<audience::Placement>("expected");
    // The screens lie side by side: hd at the origin, the projector to its right, and the TV to
    // the right of that.
    const QRect hd(0, 0, 1920, 1080);
    const QRect projector(1920, 0, 1280, 720);
    const QRect tv(3200, 0, 3840, 2160);
    // The main window as the program opens it, centred on a 1920x1080 screen over a 40-pixel panel.
    const QRect centred(497, 215, 926, 610);
    const QRect none;
    // With no main window known, the 1280x720 window is centred in the available 1920x1040: (1920
    // - 1280) / 2 = 320 and (1040 - 720) / 2 = 160.
    QTest::newRow("one screen: a window")
        << QList<QRect>{hd} << 0 << -2 << none << none << audience::Placement{0, false, QRect(320, 160, 1280, 720)};
    // The expected 921x518 is 16:9 and centred in the available 1024x728: (1024 - 921) / 2 rounds
    // to 51, and (728 - 518) / 2 = 105.
    QTest::newRow("one small screen: a smaller window")
        << QList<QRect>{QRect(0, 0, 1024, 768)} << 0 << -2 << none << none
        << audience::Placement{0, false, QRect(51, 105, 921, 518)};
    // Right of the centred main window the free width is 1920 - 1423 = 497; 497 * 720 / 1280 gives
    // 279 high, and (1040 - 279) / 2 rounds to 380.
    QTest::newRow("one screen, main window centred: beside it, to the right")
        << QList<QRect>{hd} << 0 << -2 << centred << none << audience::Placement{0, false, QRect(1423, 380, 497, 279)};
    // The 994 free columns to the right give 994x559, and (1040 - 559) / 2 rounds to 240.
    QTest::newRow("one screen, main window at the top left: at full size to its right")
        << QList<QRect>{hd} << 0 << -2 << QRect(0, 0, 926, 610) << none
        << audience::Placement{0, false, QRect(926, 240, 994, 559)};
    // The free 1300 columns to the left hold the full 1280x720, centred in that strip at x = (1300
    // - 1280) / 2 = 10.
    QTest::newRow("one screen, main window at the right: to its left")
        << QList<QRect>{hd} << 0 << -2 << QRect(1300, 200, 620, 700) << none
        << audience::Placement{0, false, QRect(10, 160, 1280, 720)};
    // Only the 560 rows above are free: 560 high at 16:9 gives 995 wide, and (1920 - 995) / 2
    // rounds to 462.
    QTest::newRow("one screen, main window wide and low: above it")
        << QList<QRect>{hd} << 0 << -2 << QRect(200, 560, 1500, 480) << none
        << audience::Placement{0, false, QRect(462, 0, 995, 560)};
    // No side has room, so the centred default is expected; placementPolicy skips its no-overlap
    // check for this geometry.
    QTest::newRow("one screen, no room beside the main window: centred over it")
        << QList<QRect>{hd} << 0 << -2 << QRect(300, 200, 1400, 700) << none
        << audience::Placement{0, false, QRect(320, 160, 1280, 720)};
    // A remembered place that lies on the screen is used instead of a place beside the main
    // window.
    QTest::newRow("one screen, where the caller last had it")
        << QList<QRect>{hd} << 0 << -2 << centred << QRect(40, 700, 800, 300)
        << audience::Placement{0, false, QRect(40, 700, 800, 300)};
    // The remembered rectangle starts at x 2000, beyond the 1920-wide screen, so it is ignored.
    QTest::newRow("one screen, last place on a screen gone: beside the main window")
        << QList<QRect>{hd} << 0 << -2 << centred << QRect(2000, 100, 800, 450)
        << audience::Placement{0, false, QRect(1423, 380, 497, 279)};
    // With a second screen, the display goes full screen on the screen the main window is not on.
    QTest::newRow("laptop and projector")
        << QList<QRect>{hd, projector} << 0 << -2 << centred << none << audience::Placement{1, true, projector};
    // A remembered windowed place does not stop full screen when another screen exists.
    QTest::newRow("laptop and projector, a last place as a window: full screen all the same")
        << QList<QRect>{hd, projector} << 0 << -2 << centred << QRect(40, 700, 800, 300)
        << audience::Placement{1, true, projector};
    QTest::newRow("main window on the projector")
        << QList<QRect>{hd, projector} << 1 << -2 << none << none << audience::Placement{0, true, hd};
    // With three screens the expected choice is the first screen other than the main window's,
    // checked for each of its positions.
    QTest::newRow("three, main on the first")
        << QList<QRect>{hd, projector, tv} << 0 << -2 << none << none << audience::Placement{1, true, projector};
    QTest::newRow("three, main on the second")
        << QList<QRect>{hd, projector, tv} << 1 << -2 << none << none << audience::Placement{0, true, hd};
    QTest::newRow("three, main on the third")
        << QList<QRect>{hd, projector, tv} << 2 << -2 << none << none << audience::Placement{0, true, hd};
    // A screen at negative y is chosen like any other.
    QTest::newRow("screen above the laptop") << QList<QRect>{hd, QRect(0, -2160, 3840, 2160)} << 0 << -2 << none << none
                                             << audience::Placement{1, true, QRect(0, -2160, 3840, 2160)};
    // mainScreen -1 means unknown, and screen 0 is expected.
    QTest::newRow("main window's screen unknown")
        << QList<QRect>{hd, projector} << -1 << -2 << none << none << audience::Placement{0, true, hd};
    QTest::newRow("caller picks the third")
        << QList<QRect>{hd, projector, tv} << 0 << 2 << none << none << audience::Placement{2, true, tv};
    // Choosing the main window's own screen gives a window there, placed as in the single-screen
    // rows.
    QTest::newRow("caller picks the main window's own") << QList<QRect>{hd, projector} << 0 << 0 << none << none
                                                        << audience::Placement{0, false, QRect(320, 160, 1280, 720)};
    QTest::newRow("caller picks the main window's own: beside it")
        << QList<QRect>{hd, projector} << 0 << 0 << centred << none
        << audience::Placement{0, false, QRect(1423, 380, 497, 279)};
    QTest::newRow("caller picks the main window's own: where it last was")
        << QList<QRect>{hd, projector} << 0 << 0 << centred << QRect(40, 700, 800, 300)
        << audience::Placement{0, false, QRect(40, 700, 800, 300)};
    // With no screens the expected result is index -1 and a bare 1280x720 at the origin.
    QTest::newRow("no screen") << QList<QRect>{} << -1 << -2 << none << none
                               << audience::Placement{-1, false, QRect(0, 0, 1280, 720)};
}

void TestAudience::placementPolicy()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, mainScreen);
    QFETCH(int, chosen);
    QFETCH(QRect, mainWindow);
    QFETCH(QRect, remembered);
    QFETCH(audience::Placement, expected);
    // Each screen with a 40-pixel panel along its bottom.
    QList<audience::ScreenArea> areas;
    // Each available area loses 40 rows at the bottom, which gives the 1040 used in the worked
    // numbers above.
    for (const QRect &screen : screens)
        areas.append({screen, screen.adjusted(0, 0, 0, -40)});
    audience::Surroundings around;
    around.mainWindow = mainWindow;
    // A null remembered rectangle leaves the optional unset.
    if (!remembered.isNull())
        around.remembered = remembered;
    // -2 lets choosePlacement decide; any other value forces that screen through placementOn.
    const audience::Placement placement = chosen == -2 ? audience::choosePlacement(areas, mainScreen, around)
                                                       : audience::placementOn(areas, mainScreen, chosen, around);
    QCOMPARE(placement.screen, expected.screen);
    QCOMPARE(placement.fullScreen, expected.fullScreen);
    QCOMPARE(placement.geometry, expected.geometry);
    // A window beside the main window does not cover it, and lies in the free area.
    if (!placement.fullScreen && !mainWindow.isNull() && remembered.isNull()
        && placement.geometry != QRect(320, 160, 1280, 720)) {
        // Skipped for full screen, an unknown main window, a remembered place or the centred
        // fallback, since none of these is expected to avoid the main window.
        QVERIFY(!placement.geometry.intersects(mainWindow));
        QVERIFY(areas[placement.screen].available.contains(placement.geometry));
    }
}

void TestAudience::besideTheMainWindowWithItsFrame()
{
    // A window manager's frame round both windows: the frames do not meet either.
    const QRect screen(0, 0, 1920, 1080);
    audience::Surroundings around;
    around.mainWindow = QRect(493, 205, 934, 640);
    around.frame = QMargins(4, 26, 4, 4);
    // The available area is the whole screen, so only the frames limit the placement.
    const audience::Placement placement = audience::choosePlacement({{screen, screen}}, 0, around);
    QVERIFY(!placement.fullScreen);
    // The frame is added to the display's geometry, while the main window's rectangle already
    // counts as framed.
    const QRect framed = placement.geometry.marginsAdded(around.frame);
    QVERIFY(!framed.intersects(around.mainWindow));
    QVERIFY(screen.contains(framed));
    // It must still be no narrower than kSmallestWindow.
    QVERIFY(placement.geometry.width() >= audience::kSmallestWindow.width());
}

void TestAudience::besideTheMainWindowWhateverItsFrameIsSaidToBe_data()
{
    QTest::addColumn<QRect>("reported"); // the main window's frame as the toolkit reports it
    // Under openbox on a 1920x1080 screen: the main window's contents, in a frame one pixel wide with a title bar.
    const QRect contents(497, 238, 926, 603);
    // This is the true frame: 1 px at the sides, 20 above and 5 below.
    QTest::newRow("frame known") << contents.marginsAdded(QMargins(1, 20, 1, 5));
    QTest::newRow("frame not known yet") << contents;
    // A 1x1 rectangle at the contents' corner, and a small rectangle elsewhere, are reports that
    // must not shrink the main window below its contents.
    QTest::newRow("frame measured while the window manager made it") << QRect(contents.topLeft(), QSize(1, 1));
    QTest::newRow("frame said to be elsewhere") << QRect(0, 0, 10, 10);
}

void TestAudience::besideTheMainWindowWhateverItsFrameIsSaidToBe()
{
    QFETCH(QRect, reported);
    const QRect screen(0, 0, 1920, 1080);
    const QRect contents(497, 238, 926, 603);
    const QMargins frame(1, 20, 1, 5);
    // However wrong the report, the main window used for placement must cover the contents.
    const audience::Surroundings around = audience::surroundingsOf(contents, reported);
    QVERIFY(around.mainWindow.contains(contents));
    const audience::Placement placement = audience::choosePlacement({{screen, screen}}, 0, around);
    QVERIFY(!placement.fullScreen);
    QVERIFY(placement.geometry.width() >= audience::kSmallestWindow.width());
    // In the frames the window manager really gives both, they do not meet.
    const QRect framed = placement.geometry.marginsAdded(frame);
    // Checked with the real frame, which the reported rectangle may not include.
    QVERIFY2(
        !framed.intersects(contents.marginsAdded(frame)),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(framed.x()).arg(framed.y()).arg(framed.width()).arg(framed.height())));
    QVERIFY(screen.contains(framed));
}

void TestAudience::opensOnTheOtherScreen()
{
    display = std::make_unique<AudienceDisplay>();
    // The main window is on the laptop screen, so every other screen is a candidate.
    QCOMPARE(mainWindow->screen()->name(), QStringLiteral("laptop"));
    // Qt lists the offscreen screens by name, so the laptop comes last and DP-1 first.
    QCOMPARE(QGuiApplication::screens().front()->name(), QStringLiteral("DP-1"));
    // openBeside chooses the screen itself, and DP-1, listed first, is the one expected.
    display->openBeside(mainWindow.get());
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QCOMPARE(display->screen()->name(), QStringLiteral("DP-1"));
    QCOMPARE(display->geometry(), QRect(3520, 0, 3840, 2160));
    QVERIFY(display->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(display->windowState().testFlag(Qt::WindowFullScreen));
    QCOMPARE(display->audienceLayout().size(), QSize(3840, 2160));

    // Moved by the caller to the main window's own screen: a framed window there.
    display->openOn(mainWindow->screen(), mainWindow.get());
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QVERIFY(!display->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!display->windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(mainWindow->screen()->availableGeometry().contains(display->geometry()));
    // Below the main window, where the laptop has the most room, with room for a frame: the caller's controls
    // stay in view.
    QVERIFY(!display->geometry().intersects(mainWindow->frameGeometry()));
    // 839x472 is 16:9 and fits below the main window's frame.
    QCOMPARE(display->geometry(), QRect(380, 726, 839, 472));

    // And to the projector: full screen at its size, laid out afresh.
    display->setState(withCalls({12}));
    display->openOn(screenNamed(QStringLiteral("HDMI-1")), mainWindow.get());
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QCOMPARE(display->geometry(), QRect(1600, 0, 1920, 1080));
    QVERIFY(display->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(display->audienceLayout().size(), QSize(1920, 1080));
    QCOMPARE(textOf(display->scene(), Part::LastCall), QStringLiteral("B 12"));
}

void TestAudience::remembersItsPlaceAsAWindow()
{
    display = std::make_unique<AudienceDisplay>();
    QScreen *own = mainWindow->screen();
    display->openOn(own, mainWindow.get());
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QVERIFY(!display->placement().fullScreen);
    QVERIFY(!display->geometry().intersects(mainWindow->frameGeometry()));
    // Moved and resized by the caller, closed, opened again: where it was, as large as it was.
    const QRect moved = QRect(own->availableGeometry().topLeft() + QPoint(30, 40), QSize(700, 400));
    // The caller's move and resize, which must survive close and reopen.
    display->setGeometry(moved);
    QCOMPARE(display->geometry(), moved);
    display->close();
    display->openOn(own, mainWindow.get());
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QCOMPARE(display->geometry(), moved);
    // Full screen on another screen and back: still there.
    display->openOn(screenNamed(QStringLiteral("HDMI-1")), mainWindow.get());
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QVERIFY(display->windowState().testFlag(Qt::WindowFullScreen));
    // Back on its own screen after full screen elsewhere, it must be windowed again, with its
    // frame, at the remembered place.
    display->openOn(own, mainWindow.get());
    QVERIFY(QTest::qWaitForWindowExposed(display.get()));
    QCOMPARE(display->geometry(), moved);
    QVERIFY(!display->windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(!display->windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TestAudience::screenItemNames()
{
    QScreen *hdmi = screenNamed(QStringLiteral("HDMI-1"));
    QVERIFY(hdmi);
    // Index 5 is shown as Screen 6; the size uses a multiplication sign, and the main-window mark
    // follows an en dash.
    QCOMPARE(audience::screenItemName(5, *hdmi), QStringLiteral("Screen 6: HDMI-1 (1920\u00D71080)"));
    QCOMPARE(audience::screenItemName(0, QStringLiteral("eDP-1"), QSize(1366, 768)),
             QStringLiteral("Screen 1: eDP-1 (1366\u00D7768)"));
    QCOMPARE(audience::screenItemName(0, QStringLiteral("eDP-1"), QSize(1366, 768), true),
             QStringLiteral("Screen 1: eDP-1 (1366\u00D7768) \u2013 main window"));
}

void TestAudience::neverTakesTheKeyboard()
{
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    // These settings keep the display from taking focus; with quit-on-close off, closing it does
    // not end the program.
    QVERIFY(shown.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(shown.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(shown.focusPolicy(), Qt::NoFocus);
    QVERIFY(!shown.testAttribute(Qt::WA_QuitOnClose));
    // Qt's offscreen platform activates every window it shows, whatever its flags: that the main window
    // keeps the keyboard is seen in a real X server (tests/e2e/test_two_screens.py).
}

void TestAudience::escapeAndCloseButtonClose()
{
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    QSignalSpy closed(&shown, &AudienceDisplay::closed);
    // Space must leave it open; only Escape closes it.
    QTest::keyClick(&shown, Qt::Key_Space);
    QVERIFY(shown.isVisible());
    QTest::keyClick(&shown, Qt::Key_Escape);
    QVERIFY(!shown.isVisible());
    // closed fires once per close, whether by Escape or by close(), and openBeside shows the same
    // display again.
    QCOMPARE(closed.count(), 1);
    shown.openBeside(mainWindow.get());
    QVERIFY(shown.isVisible());
    shown.close();
    QVERIFY(!shown.isVisible());
    QCOMPARE(closed.count(), 2);
}

void TestAudience::wholeGameRepaintedInPlace_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("1920x1080") << "HDMI-1";
    QTest::newRow("3840x2160") << "DP-1";
}

void TestAudience::wholeGameRepaintedInPlace()
{
    // A game of 75 calls and Clear Board after it, each change painted as it comes (only the parts that
    // changed), on a large and a 4K screen: no state leaves pixels behind. Its speed is the benchmark's.
    QFETCH(QString, screen);
    AudienceDisplay &shown = openedOn(screen);
    // A first grab settles the initial paint before any call.
    painted(shown);
    AudienceState state;
    for (qint16 n : fullGame().calls) {
        state.calls.append(n);
        shown.setState(state);
        // Delivers this step's paint now, so each of the 75 changes paints on its own instead of
        // merging with the next.
        QCoreApplication::sendPostedEvents(&shown, QEvent::UpdateRequest);
    }
    QVERIFY2(sameUpToGlyphEdges(painted(shown), paintedWhole(shown)), "75 calls left pixels behind");
    // An empty state, as Clear Board leaves.
    shown.setState(AudienceState{});
    QCoreApplication::sendPostedEvents(&shown, QEvent::UpdateRequest);
    QVERIFY2(sameUpToGlyphEdges(painted(shown), paintedWhole(shown)), "Clear Board left pixels behind");
}

void TestAudience::saveGrabs()
{
    // The four looks of the display at 1920x1080, kept as PNG when BINGO_AUDIENCE_GRABS names a folder.
    AudienceDisplay &shown = openedOn(QStringLiteral("HDMI-1"));
    const QString folder = qEnvironmentVariable("BINGO_AUDIENCE_GRABS");
    const QList<std::pair<QString, AudienceState>> looks{
        {QStringLiteral("empty"), AudienceState{}},
        {QStringLiteral("mid-game"), busy(false)},
        {QStringLiteral("paused"), anyLine(true)},
        {QStringLiteral("full-game"), fullGame()},
    };
    // A point inside each cell's corner, past the outline, tells lit from unlit.
    const qreal inset = 2 * shown.audienceLayout().outlineWidth();
    for (const auto &[name, state] : looks) {
        shown.setState(state);
        const QImage image = painted(shown);
        // As many cells lit on screen as there are calls.
        qsizetype lit = 0;
        for (int n = 1; n <= 75; ++n) {
            const QPointF corner = shown.audienceLayout().cell(n).topLeft() + QPointF(inset, inset);
            lit += image.pixelColor(corner.toPoint()) == palette::kLitFill ? 1 : 0;
        }
        // The lit count equals the call count only because each look calls every number at most
        // once.
        QCOMPARE(lit, state.calls.size());
        if (!folder.isEmpty())
            QVERIFY(image.save(folder + QStringLiteral("/audience-") + name + QStringLiteral(".png")));
    }
}

QTEST_MAIN(TestAudience)
#include "tst_audience.moc"
