#pragma once

#include "audience/audience_layout.h"
#include "audience/audience_placement.h"
#include "audience/audience_scene.h"
#include "audience/audience_state.h"
#include "audience/number_sprites.h"
#include "qrcode/qr_code.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QScreen;

// The room's view of the game: the board, the last call in very large type, the count, the previous
// calls, and the pattern and countdown when set. A top-level window that never takes the keyboard from
// the main window; it knows nothing of the game but the state it is given.
class AudienceDisplay final : public QWidget {
    Q_OBJECT
public:
    AudienceDisplay();

    // Shows this state; only what changed is repainted, at the next paint.
    void setState(const audience::AudienceState &state);
    const audience::AudienceState &state() const { return state_; }

    // Opens it full screen on another screen than the main window's, or as a window on a one-screen
    // desktop, beside the main window where there is room, or where the caller last had it in this
    // run; again when screens come or go while it is open.
    void openBeside(const QWidget *mainWindow);
    // Opens it on the screen the caller chose: full screen, or a window on the main window's own.
    void openOn(QScreen *screen, const QWidget *mainWindow);
    audience::Placement placement() const { return placement_; }

    // What is laid out and drawn, for checks.
    const audience::AudienceLayout &audienceLayout() const;
    const audience::AudienceScene &scene() const;
    // Where the room display's address and QR code go when the state has an address.
    QRect roomCorner() const;

signals:
    // Closed by Esc or by the window manager.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void apply(const audience::Placement &placement, QScreen *screen);
    void screensChanged();
    void paintRoomCorner(QPainter &painter) const;
    audience::Surroundings surroundings() const;
    // Keeps the place and size the caller gave it as a window, for its next opening as one.
    void rememberWindow();

    audience::AudienceState state_;
    // Worked out for the window's size when first needed after a resize: fonts, places, digit copies.
    mutable audience::AudienceLayout layout_;
    mutable std::array<audience::NumberSprites, 2> cellDigits_; // uncalled, called
    mutable audience::AudienceScene scene_;
    mutable bool sceneStale_ = true;
    qrcode::QrCode roomCode_;
    audience::Placement placement_;
    std::optional<QRect> remembered_;
    QPointer<const QWidget> mainWindow_;
};
