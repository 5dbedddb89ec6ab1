// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hostaddress.h"
#include "transfer.h"

#include <QByteArrayList>
#include <QString>

#include <memory>
#include <optional>

namespace kez {

class SerialLink;

/// Where a unit is reached: a telnet host with its port, or a serial device. It opens the
/// link and makes the transfers to that unit, for the window and kezctl alike.
class LinkEndpoint
{
public:
    static LinkEndpoint telnet(const HostAddress &address);
    static LinkEndpoint serial(const QString &device);
    /// "telnet:HOST[:PORT]" or "serial:DEVICE". Nothing, with `error` set, for a text that
    /// names neither or whose port is none.
    static std::optional<LinkEndpoint> parse(const QString &text, QString &error);
    /// Whether `text` begins as a unit's name does ("telnet:", "serial:") rather than a
    /// file's.
    static bool namesUnit(const QString &text);

    bool isTelnet() const { return m_telnet; }
    /// The unit as messages name it: "10.0.0.5:23" or "serial port /dev/ttyUSB0".
    QString label() const;
    const HostAddress &host() const { return m_host; }
    const QString &device() const { return m_device; }

    /// Opens the serial device on `port` unless it is open already; nothing to do over
    /// telnet, which connects for each transfer. Returns false and sets `error` (naming the
    /// device) when the port cannot be opened.
    bool open(SerialLink &port, QString &error) const;
    /// A download of the unit's configuration; a serial one runs on `port`.
    std::unique_ptr<Transfer> makeDownload(SerialLink &port, const LinkTimings &timings) const;
    /// An upload of `lines`; a serial one runs on `port`.
    std::unique_ptr<Transfer> makeUpload(SerialLink &port, const QByteArrayList &lines,
                                         const LinkTimings &timings) const;

private:
    LinkEndpoint() = default;

    bool m_telnet = true;
    HostAddress m_host;
    QString m_device;
};

} // namespace kez
