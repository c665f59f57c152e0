#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace room {

struct HostAddress {
    QString address;   // dotted IPv4
    QString interface; // "wlan0"
    bool defaultRoute = false;
};

// The interface of the IPv4 default route in the text of /proc/net/route, or empty.
QString defaultRouteInterface(const QByteArray &routeTable);

// The addresses at which others on a network can reach this computer (IPv4): the default route's
// interface first, then the others, link-local ones last. Loopback only when there is nothing else.
QList<HostAddress> reachableAddresses();

} // namespace room
