#pragma once

#include "qrcode/qr_code.h"
#include "room/host_addresses.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;

// The code of one address, drawn as large as its widget allows.
class QrView final : public QWidget {
    Q_OBJECT
public:
    explicit QrView(QWidget *parent = nullptr);
    void setText(const QString &text);
    const qrcode::QrCode &code() const { return code_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qrcode::QrCode code_;
};

// Where the room display can be opened: the address to type, its QR code, the other networks, and
// whether the audience display shows the address too. Closing it leaves the server running.
class RoomDialog final : public QDialog {
    Q_OBJECT
public:
    explicit RoomDialog(QWidget *parent);

    void show(const QList<room::HostAddress> &addresses, quint16 port, quint16 preferredPort);
    QString address() const { return address_; }
    QCheckBox *cornerBox() const { return corner_; }

    static QString url(const QString &host, quint16 port);

private:
    QLabel *intro_;
    QLabel *addressLabel_;
    QrView *qr_;
    QLabel *portNote_;
    QLabel *others_;
    QLabel *streamNote_;
    QCheckBox *corner_;
    QString address_;
};
