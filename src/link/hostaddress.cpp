// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostaddress.h"

#include <QObject>

namespace kez {

namespace {

/// The port in `text`, or 0 when it is not a number from 1 to 65535.
quint16 portOf(const QString &text)
{
    bool isNumber = !text.isEmpty() && text.size() <= 5;
    for (QChar c : text)
        isNumber = isNumber && c >= u'0' && c <= u'9';
    const int port = isNumber ? text.toInt() : 0;
    return port <= 65535 ? quint16(port) : 0;
}

} // namespace

std::optional<HostAddress> parseHostAddress(const QString &text)
{
    // "[v6-address]" or "[v6-address]:port"
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close <= 1)
            return HostAddress{text, 23, text}; // no address between the brackets
        const QString host = text.mid(1, close - 1);
        if (close == text.size() - 1)
            return HostAddress{host, 23, text};
        const quint16 port = text.at(close + 1) == u':' ? portOf(text.mid(close + 2)) : 0;
        if (port == 0)
            return std::nullopt;
        return HostAddress{host, port, text};
    }
    // One colon gives a port; more make a bare IPv6 address.
    const qsizetype colon = text.indexOf(u':');
    if (colon > 0 && text.indexOf(u':', colon + 1) < 0) {
        const quint16 port = portOf(text.mid(colon + 1));
        if (port == 0)
            return std::nullopt;
        return HostAddress{text.left(colon), port, text};
    }
    return HostAddress{text, 23, text};
}

QString invalidPortError(const QString &text)
{
    return QObject::tr("%1: invalid port").arg(text);
}

} // namespace kez
