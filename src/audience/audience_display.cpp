#include "audience/audience_display.h"

#include "audience/audience_palette.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

QScreen *screenOf(const QWidget *widget) { return widget ? widget->screen() : QGuiApplication::primaryScreen(); }

void drawBox(QPainter &painter, const audience::SceneBox &box, qreal outline)
{
    if (box.filled) {
        painter.fillRect(box.rect, box.colour);
        return;
    }
    QPen pen(box.colour, outline);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal half = outline / 2;
    painter.drawRect(box.rect.adjusted(half, half, -half, -half));
}

} // namespace

AudienceDisplay::AudienceDisplay() : QWidget(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("AudienceDisplay"));
    setWindowTitle(tr("Bingo Game - Audience Display"));
    // Shown and clicked without ever taking the keyboard from the main window, where Space calls.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Every pixel is painted here, in the display's own colours.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMinimumSize(audience::kSmallestWindow);
    resize(audience::kWindowedSize);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &AudienceDisplay::screensChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &AudienceDisplay::screensChanged);
}

void AudienceDisplay::setState(const audience::AudienceState &state)
{
    if (state == state_)
        return;
    if (state.roomAddress != state_.roomAddress) {
        roomCode_ = qrcode::encode(state.roomAddress.toUtf8());
        update(); // what lay under the corner comes back too
    } else if (isVisible()) {
        update(audience::changedArea(audienceLayout(), state_, state));
    }
    state_ = state;
    sceneStale_ = true;
}

const audience::AudienceLayout &AudienceDisplay::audienceLayout() const
{
    const bool gameLine = !audience::gameLineText(state_).isEmpty();
    const bool roomCorner = !state_.roomAddress.isEmpty();
    if (layout_.size() != size() || layout_.hasGameLine() != gameLine || layout_.hasRoomCorner() != roomCorner) {
        layout_ = audience::AudienceLayout(size(), gameLine, roomCorner);
        const audience::AudienceFonts &fonts = layout_.fonts();
        cellDigits_ = {audience::NumberSprites(fonts.uncalledCell, audience::palette::kQuietText),
                       audience::NumberSprites(fonts.calledCell, audience::palette::kLitText)};
        sceneStale_ = true;
    }
    return layout_;
}

const audience::AudienceScene &AudienceDisplay::scene() const
{
    const audience::AudienceLayout &layout = audienceLayout();
    if (sceneStale_) {
        scene_ = audience::buildScene(layout, state_);
        sceneStale_ = false;
    }
    return scene_;
}

void AudienceDisplay::openBeside(const QWidget *mainWindow)
{
    mainWindow_ = mainWindow;
    rememberWindow();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int mainScreen = static_cast<int>(screens.indexOf(screenOf(mainWindow)));
    const audience::Placement placement =
        audience::choosePlacement(audience::screenAreas(screens), mainScreen, surroundings());
    apply(placement, screens.value(placement.screen));
}

void AudienceDisplay::openOn(QScreen *screen, const QWidget *mainWindow)
{
    mainWindow_ = mainWindow;
    rememberWindow();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int mainScreen = static_cast<int>(screens.indexOf(screenOf(mainWindow)));
    const int chosen = static_cast<int>(screens.indexOf(screen));
    apply(audience::placementOn(audience::screenAreas(screens), mainScreen, chosen, surroundings()), screen);
}

audience::Surroundings AudienceDisplay::surroundings() const
{
    if (mainWindow_ && mainWindow_->isVisible())
        return audience::surroundingsOf(mainWindow_->geometry(), mainWindow_->frameGeometry(), remembered_);
    audience::Surroundings around;
    around.remembered = remembered_;
    return around;
}

void AudienceDisplay::rememberWindow()
{
    if (isVisible() && !placement_.fullScreen && !isFullScreen())
        remembered_ = geometry();
}

void AudienceDisplay::apply(const audience::Placement &placement, QScreen *screen)
{
    // Shown before, it is made afresh, so a window manager sees a new window with its frame and state
    // from the start, as on the first opening: changed on a mapped window, a frame or the full-screen
    // state can be left half done (framed yet marked full screen, or filling a screen unmarked).
    if (testAttribute(Qt::WA_WState_Created)) {
        hide();
        destroy();
    }
    setWindowFlag(Qt::FramelessWindowHint, placement.fullScreen);
    // The native window exists before it is given its screen, so full screen means that screen.
    winId();
    if (screen)
        windowHandle()->setScreen(screen);
    setWindowState(Qt::WindowNoState);
    setGeometry(placement.geometry);
    // A window manager fills the screen the window is on; without one, the geometry alone covers it.
    if (placement.fullScreen)
        setWindowState(Qt::WindowFullScreen);
    placement_ = placement;
    show();
}

void AudienceDisplay::screensChanged()
{
    if (isVisible())
        openBeside(mainWindow_);
}

void AudienceDisplay::paintEvent(QPaintEvent *event)
{
    const audience::AudienceScene &drawn = scene();
    const QRegion &region = event->region();
    QPainter painter(this);
    painter.fillRect(event->rect(), audience::palette::kBackground);
    for (const audience::SceneBox &box : drawn.boxes) {
        if (region.intersects(box.rect.toAlignedRect()))
            drawBox(painter, box, layout_.outlineWidth());
    }
    for (const audience::SceneText &text : drawn.texts) {
        if (!region.intersects(text.box.toAlignedRect()))
            continue;
        if (text.part == audience::Part::Cell) {
            cellDigits_[text.font.bold() ? 1 : 0].draw(painter, text.origin.toPoint(), text.number);
            continue;
        }
        painter.setFont(text.font);
        painter.setPen(text.colour);
        painter.drawText(text.origin, text.text);
    }
    if (!state_.roomAddress.isEmpty() && region.intersects(roomCorner()))
        paintRoomCorner(painter);
}

QRect AudienceDisplay::roomCorner() const
{
    return state_.roomAddress.isEmpty() ? QRect() : audienceLayout().roomCorner().toRect();
}

// A white card: the address over its QR code, in the bottom right corner.
void AudienceDisplay::paintRoomCorner(QPainter &painter) const
{
    const QRect card = roomCorner();
    painter.fillRect(card, Qt::white);
    const int label = card.height() - card.width();
    QFont font = layout_.fonts().caption;
    font.setBold(true);
    font.setPixelSize(std::max(6, qRound(label * 0.6)));
    const QRect text(card.left(), card.top(), card.width(), label);
    const qreal wide = QFontMetricsF(font).horizontalAdvance(state_.roomAddress);
    if (wide > text.width() * 0.94)
        font.setPixelSize(std::max(6, static_cast<int>(font.pixelSize() * text.width() * 0.94 / wide)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(text, Qt::AlignCenter, state_.roomAddress);
    qrcode::draw(painter, QRectF(card.left(), card.top() + label, card.width(), card.width()), roomCode_);
}

void AudienceDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void AudienceDisplay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AudienceDisplay::closeEvent(QCloseEvent *event)
{
    rememberWindow();
    QWidget::closeEvent(event);
    emit closed();
}
