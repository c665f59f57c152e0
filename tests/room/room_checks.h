#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// What the room display's tests read back: the process's listening ports and QR codes in pictures.
namespace room_checks {

// The TCP ports this process listens on, IPv4 and IPv6, from /proc/net/tcp{,6} and its descriptors.
QList<quint16> listeningPorts();

// The text of the one QR code in `image`, read by zbarimg; fails the test when zbarimg cannot run.
QString decodeQr(const QImage &image);

// This process's resident memory, in KiB.
long residentKiB();

} // namespace room_checks
