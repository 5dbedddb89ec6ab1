// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkendpoint.h"

#include "seriallink.h"
#include "serialtransfers.h"
#include "telnettransfers.h"

#include <QObject>

namespace kez {

// Turns a unit's name into an endpoint and makes the transfer classes that match its kind. An
// endpoint is a plain value that holds no connection. A serial transfer keeps a reference to the
// SerialLink passed in, so that link must outlive it; a telnet transfer is given the host address
// instead.
LinkEndpoint LinkEndpoint::telnet(const HostAddress &address)
{
    LinkEndpoint endpoint;
    endpoint.m_host = address;
    return endpoint;
}

LinkEndpoint LinkEndpoint::serial(const QString &device)
{
    LinkEndpoint endpoint;
    endpoint.m_telnet = false;
    endpoint.m_device = device;
    return endpoint;
}

std::optional<LinkEndpoint> LinkEndpoint::parse(const QString &text, QString &error)
{
    // A missing scheme and a scheme with nothing after it both give an empty string, so "telnet:"
    // alone reaches the general error at the end.
    const auto rest = [&text](QLatin1String scheme) {
        return text.startsWith(scheme) ? text.mid(scheme.size()) : QString();
    };
    if (const QString host = rest(QLatin1String("telnet:")); !host.isEmpty()) {
        if (const std::optional<HostAddress> address = parseHostAddress(host))
            return telnet(*address);
        error = invalidPortError(host);
        return std::nullopt;
    }
    if (const QString device = rest(QLatin1String("serial:")); !device.isEmpty())
        return serial(device);
    error = QObject::tr("%1 is not telnet:HOST[:PORT] or serial:DEVICE").arg(text);
    return std::nullopt;
}

bool LinkEndpoint::namesUnit(const QString &text)
{
    // Looks at the prefix alone, so "serial:" without a device counts here although parse()
    // refuses it.
    return text.startsWith(QLatin1String("telnet:")) || text.startsWith(QLatin1String("serial:"));
}

QString LinkEndpoint::label() const
{
    return m_telnet ? m_host.label() : QStringLiteral("serial port ") + m_device;
}

bool LinkEndpoint::open(SerialLink &port, QString &error) const
{
    // Over telnet the test stops at m_telnet and leaves `port` untouched.
    if (m_telnet || port.open(m_device, error))
        return true;
    error = m_device + QStringLiteral(": ") + error;
    return false;
}

std::unique_ptr<Transfer> LinkEndpoint::makeDownload(SerialLink &port,
                                                     const LinkTimings &timings) const
{
    if (m_telnet)
        return std::make_unique<TelnetDownload>(m_host, timings);
    return std::make_unique<SerialDownload>(port, timings);
}

std::unique_ptr<Transfer> LinkEndpoint::makeUpload(SerialLink &port, const QByteArrayList &lines,
                                                   const LinkTimings &timings) const
{
    if (m_telnet)
        return std::make_unique<TelnetUpload>(m_host, lines, timings);
    return std::make_unique<SerialUpload>(port, lines, timings);
}

} // namespace kez
