/*
 * Lists this computer's IPv4 addresses, with the one others can most likely reach first.
 * reachableAddresses reads the kernel route table and asks defaultRouteInterface which interface
 * carries the up default route. It then keeps only up IPv4 interfaces, sets loopback ones aside,
 * and stable-sorts the rest by rank. Loopback is returned only when nothing else was found.
 */
#include "room/host_addresses.h"

#include <QFile>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace room {

QString defaultRouteInterface(const QByteArray &routeTable)
{
    // Columns: Iface Destination Gateway Flags ...; the default route goes to 00000000 and is up (flag 1).
    const QList<QByteArray> lines = routeTable.split('\n');
    // Starts at 1 to skip the header row; simplified() turns tabs into single spaces, so split
    // yields one field per column.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].simplified().split(' ');
        if (columns.size() < 4 || columns[1] != "00000000")
            continue;
        bool ok = false;
        // The flags are hexadecimal text, so "0003" parses to 3, with bit 1 set meaning up; a row
        // whose flags don't parse is skipped.
        const uint flags = columns[3].toUInt(&ok, 16);
        if (ok && (flags & 1u) != 0)
            return QString::fromLatin1(columns[0]);
    }
    return {};
}

QList<HostAddress> reachableAddresses()
{
    QFile routes(QStringLiteral("/proc/net/route"));
    // An unreadable route table leaves routed empty, so no address is marked and only link-local
    // ones move last.
    const QString routed = routes.open(QIODevice::ReadOnly) ? defaultRouteInterface(routes.readAll()) : QString();

    QList<HostAddress> found;
    QList<HostAddress> loopback;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *ip = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        ::inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text);
        HostAddress address{QString::fromLatin1(text), QString::fromLocal8Bit(entry->ifa_name), false};
        address.defaultRoute = !routed.isEmpty() && address.interface == routed;
        ((entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : found).append(address);
    }
    ::freeifaddrs(list);

    // Rank 0 is the default route's interface, 1 is any other, and 2 is link-local 169.254.x.x;
    // stable_sort keeps the getifaddrs order within a rank.
    const auto rank = [](const HostAddress &a) {
        if (a.defaultRoute)
            return 0;
        return a.address.startsWith(QLatin1String("169.254.")) ? 2 : 1;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const HostAddress &a, const HostAddress &b) { return rank(a) < rank(b); });
    return found.isEmpty() ? loopback : found;
}

} // namespace room
