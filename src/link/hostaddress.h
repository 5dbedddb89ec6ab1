// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kez {

/// A unit's network address as typed: "name:port" or "[v6-address]:port" selects the port;
/// a name, an IPv4 address, "[v6-address]" or a bare IPv6 address is the host on the telnet
/// port 23.
struct HostAddress
{
    QString host;
    quint16 port = 23;
    QString typed; ///< the text as the user gave it, for messages

    /// The host and, where one was given, its port, as the user typed them.
    QString label() const { return typed.isEmpty() ? host : typed; }
};

/// The address in `text`, or nothing when a port is given that is not a number from 1 to
/// 65535 ("10.0.0.5:", "10.0.0.5:99999", "10.0.0.5:23x").
std::optional<HostAddress> parseHostAddress(const QString &text);

/// Why parseHostAddress refused `text`: "10.0.0.5:99999: invalid port".
QString invalidPortError(const QString &text);

} // namespace kez
