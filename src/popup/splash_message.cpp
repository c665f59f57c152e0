#include "popup/splash_message.h"

#include "design/fonts.h"
#include "design/layout.h"
#include "design/own_colours.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

using layout::toPixels;
using layout::toTwips;

// The one program-wide reference.
frmSpashSetToPrinter *g_popup = nullptr;
bool g_placed = false;

} // namespace

frmSpashSetToPrinter::frmSpashSetToPrinter()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      label_(new QLabel(QStringLiteral("Sent to Printer"), this))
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
}

void frmSpashSetToPrinter::Form_Load()
{
    // Above every other window from its load on; only the stacking changes.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
