#pragma once

#include <QString>

namespace kez {

/// A unit's network address as typed: "name:port" or "[v6-address]:port" with a port from 1
/// to 65535 selects the port; any other text is the host, as typed, on the telnet port 23.
struct HostAddress
{
    QString host;
    quint16 port = 23;
    QString typed; ///< the text as the user gave it, for messages

    /// The host and, where one was given, its port, as the user typed them.
    QString label() const { return typed.isEmpty() ? host : typed; }
};
HostAddress parseHostAddress(const QString &text);

} // namespace kez
