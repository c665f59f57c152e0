/*
 * Builds the dialog that tells people where to open the room display: a large selectable URL, its
 * QR code, notes and a check box. QrView holds one encoded code and repaints it to fill its
 * rectangle whenever setText replaces it. The constructor only lays out empty widgets.
 * RoomDialog::show fills them from a ranked address list and the ports, and address() stays empty
 * until it has run.
 */
#include "room/room_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

QrView::QrView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("roomQrCode"));
    // The size floor and expanding policy, together with the stretch factor given when the view is
    // added, let the code take whatever space the labels leave.
    setMinimumSize(240, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QrView::setText(const QString &text)
{
    // Encoded as UTF-8 bytes; the accessible name carries the same text so a screen reader can say
    // what the picture holds.
    code_ = qrcode::encode(text.toUtf8());
    setAccessibleName(text);
    update();
}

void QrView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qrcode::draw(painter, QRectF(rect()), code_);
}

RoomDialog::RoomDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("roomDialog"));
    setWindowTitle(tr("Room Display on the Network"));
    auto *layout = new QVBoxLayout(this);
    intro_ = new QLabel(tr("On a phone, TV or laptop on the same network as this computer (the hall's router, or "
                           "this computer connected to a phone's hotspot), open this address or scan the code:"),
                        this);
    intro_->setWordWrap(true);
    layout->addWidget(intro_);
    addressLabel_ = new QLabel(this);
    addressLabel_->setObjectName(QStringLiteral("roomAddress"));
    QFont big = addressLabel_->font();
    // The address is 1.8 times the default point size and bold, so it can be read from across a
    // room.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    addressLabel_->setFont(big);
    addressLabel_->setAlignment(Qt::AlignCenter);
    addressLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(addressLabel_);
    qr_ = new QrView(this);
    layout->addWidget(qr_, 1);
    portNote_ = new QLabel(this);
    portNote_->setObjectName(QStringLiteral("roomPortNote"));
    portNote_->setWordWrap(true);
    layout->addWidget(portNote_);
    others_ = new QLabel(this);
    others_->setObjectName(QStringLiteral("roomOtherAddresses"));
    others_->setWordWrap(true);
    others_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(others_);
    streamNote_ = new QLabel(this);
    streamNote_->setWordWrap(true);
    layout->addWidget(streamNote_);
    corner_ = new QCheckBox(tr("Show the address and QR code on the audience display"), this);
    corner_->setObjectName(QStringLiteral("roomCorner"));
    layout->addWidget(corner_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString RoomDialog::url(const QString &host, quint16 port)
{
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}

void RoomDialog::show(const QList<room::HostAddress> &addresses, quint16 port, quint16 preferredPort)
{
    // The list arrives ranked, so its first entry is the best guess; when the list is empty or
    // that entry is a 127.x address, the note explains that only this computer can open it.
    const bool networked = !addresses.isEmpty() && !addresses.first().address.startsWith(QLatin1String("127."));
    address_ = url(addresses.isEmpty() ? QStringLiteral("127.0.0.1") : addresses.first().address, port);
    addressLabel_->setText(address_);
    qr_->setText(address_);
    if (!networked) {
        portNote_->setText(tr("This computer is on no network yet: the address works on this computer only. Connect "
                              "it to the hall's router or a phone's hotspot, then switch the room display off and on "
                              "again."));
    } else if (port != preferredPort) {
        // Any port other than the preferred one means start moved past a busy port, for example
        // 8076 when 8075 was taken.
        portNote_->setText(tr("Port %1 is in use by another program, so the room display uses port %2.")
                               .arg(preferredPort)
                               .arg(port));
    } else {
        portNote_->clear();
    }
    // Each note hides when empty, so the layout leaves no blank gap.
    portNote_->setVisible(!portNote_->text().isEmpty());
    QStringList others;
    for (qsizetype i = 1; i < addresses.size(); ++i)
        others << tr("%1 (%2)").arg(url(addresses[i].address, port), addresses[i].interface);
    others_->setText(others.isEmpty() ? QString() : tr("Other networks of this computer: %1").arg(others.join(", ")));
    others_->setVisible(!others.isEmpty());
    streamNote_->setText(tr("For streaming software, add the address with ?view=stream as a browser source: its "
                            "background is transparent."));
    // Calls the base show explicitly because this overload hides it; raise brings an already open
    // dialog to the front.
    QDialog::show();
    raise();
}
