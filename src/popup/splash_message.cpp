#include "popup/splash_message.h"

#include "design/fonts.h"
#include "design/layout.h"
#include "design/own_colours.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

using layout::toPixels;
using layout::toTwips;

// The one program-wide reference.
frmSpashSetToPrinter *g_popup = nullptr;
bool g_placed = false;

// What X11 window managers (and weston's Xwayland one) are told: a utility window, which none of
// them activates or lists, yet with no WM_TRANSIENT_FOR (which Qt gives a Qt::Tool window), since
// KWin hides an inactive application's transient utility windows and weston lets any normal
// window cover it; and kept out of taskbars and pagers by its states, which every EWMH panel reads.
// Written after Qt's own type (set when the native window is made) and before the first map: Qt
// keeps the _NET_WM_STATE atoms it finds there when it maps the window.
void describeToWindowManager(QWidget &window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return; // no window manager to tell elsewhere
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    constexpr std::array<const char *, 5> kNames{"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE",
                                                 "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};
    std::array<xcb_intern_atom_cookie_t, kNames.size()> cookies{};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kNames[i])), kNames[i]);
    std::array<xcb_atom_t, kNames.size()> atoms{};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    if (std::find(atoms.begin(), atoms.end(), xcb_atom_t{XCB_ATOM_NONE}) != atoms.end())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[0], XCB_ATOM_ATOM, 32, 1, &atoms[1]);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[2], XCB_ATOM_ATOM, 32, 2, &atoms[3]);
}

} // namespace

frmSpashSetToPrinter::frmSpashSetToPrinter()
    // Not a Qt::Tool: that one is made transient for the application (see describeToWindowManager).
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      label_(new QLabel(tr("Sent to Printer"), this))
{
    setObjectName(QStringLiteral("frmSpashSetToPrinter"));
    // Shown without taking the keyboard from the main window, so Space keeps calling numbers.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    own_colours::setWindowBackground(*this, QColor(255, 255, 0));

    label_->setObjectName(QStringLiteral("Label1"));
    label_->setFont(fonts::popup());
    own_colours::keepDarkText(*label_);
    label_->setWordWrap(false);
    label_->setMargin(0);
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->installEventFilter(this);
    label_->setGeometry(toPixels(layout::kPopupLabel));
    resize(toPixels(layout::kPopupClient).size());
    Form_Load();
    describeToWindowManager(*this);
}

void frmSpashSetToPrinter::Form_Load()
{
    // Above every other window from its load on; only the stacking changes.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A Wayland compositor takes no such request; the nearest it grants is a child window kept
    // above its parent, the window in use. On X11 the popup stays transient for none.
    const QWidget *inUse = QApplication::activeWindow();
    if (inUse && inUse->windowHandle() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        winId();
        windowHandle()->setTransientParent(inUse->windowHandle());
    }
}

void frmSpashSetToPrinter::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Form_MouseDown();
}

bool frmSpashSetToPrinter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
        Form_MouseDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSpashSetToPrinter::Form_MouseDown()
{
    // Destroyed once the press has been delivered; the reference goes at once.
    hide();
    if (g_popup == this)
        g_popup = nullptr;
    deleteLater();
}

namespace modSplashMessage {

QString MessageText;

void ShowMessage()
{
    if (!g_popup) {
        g_popup = new frmSpashSetToPrinter;
        g_placed = false;
    }
    frmSpashSetToPrinter &popup = *g_popup;
    QLabel &label = *popup.Label1();

    label.setText(MessageText);
    label.adjustSize();

    // Sizes in twips, rounded to whole pixels once.
    const double labelWidth = toTwips(label.width());
    const double labelHeight = toTwips(label.height());
    popup.setFixedSize(toPixels(labelWidth + layout::kPopupMargin), toPixels(labelHeight + layout::kPopupMargin));
    const double popupWidth = toTwips(popup.width());
    const double popupHeight = toTwips(popup.height());
    label.move(toPixels((popupWidth - labelWidth) / 2), toPixels((popupHeight - labelHeight) / 2));

    if (!g_placed) {
        // Centred on the screen when first shown; later messages keep its top-left corner.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            popup.move(screen->availableGeometry().center() - popup.rect().center());
        g_placed = true;
    }
    popup.show();
}

void UnloadPopup()
{
    if (!g_popup)
        return;
    frmSpashSetToPrinter *popup = g_popup;
    g_popup = nullptr;
    popup->hide();
    delete popup;
}

frmSpashSetToPrinter *Popup() { return g_popup; }

} // namespace modSplashMessage
