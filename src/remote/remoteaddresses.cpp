// SPDX-License-Identifier: GPL-3.0-or-later
#include "remoteaddresses.h"

#include <QNetworkInterface>

namespace kez {

// Turns a listening address into those a phone can be given: a specific address stands for itself,
// and a wildcard is replaced by the machine's own interface addresses, without the link-local
// ones.
QList<QHostAddress> reachableAddresses(const QHostAddress &listened)
{
    if (listened != QHostAddress::Any && listened != QHostAddress::AnyIPv4 &&
        listened != QHostAddress::AnyIPv6)
        return {listened};
    QList<QHostAddress> addresses;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.isLinkLocal())
            continue;
        // IPv6 addresses would lead nowhere when only IPv4 is listened on.
        if (listened == QHostAddress::AnyIPv4 &&
            address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        addresses << address;
    }
    return addresses;
}

QString remoteUrl(const QHostAddress &address, quint16 port)
{
    // Brackets keep the colons of an IPv6 address apart from the one before the port.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address.toString() + u']'
                             : address.toString();
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}

} // namespace kez
