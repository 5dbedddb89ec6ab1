// SPDX-License-Identifier: GPL-3.0-or-later
#include "networkaddress.h"

#include <QByteArrayList>

namespace kez {

// Checks IPv4 addresses given as text: unusableAddressFields runs each address setting through
// isDottedIpv4Address and collects the names of those that fail, unless DHCP is on.
bool isDottedIpv4Address(QByteArrayView text)
{
    const QByteArrayList parts = text.toByteArray().split('.');
    if (parts.size() != 4)
        return false;
    for (const QByteArray &part : parts) {
        // An empty part comes from a doubled or outer dot, as in "10..0.5"; the length cap also
        // keeps toInt far from overflow.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
        }
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

QStringList unusableAddressFields(const NetworkSettings &settings)
{
    QStringList fields;
    if (settings.dhcpEnabled)
        return fields;
    if (!isDottedIpv4Address(settings.ipText))
        fields << QStringLiteral("IP address");
    if (!isDottedIpv4Address(settings.netmaskText))
        fields << QStringLiteral("Netmask");
    if (!isDottedIpv4Address(settings.gatewayText))
        fields << QStringLiteral("Gateway");
    return fields;
}

} // namespace kez
