// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace kez {

/// The addresses a phone can reach the remote on: the one listened on, or when that is
/// every address, each of this machine's (IPv6 link-local ones need a zone no browser
/// takes in an address, so they are left out).
QList<QHostAddress> reachableAddresses(const QHostAddress &listened);

/// The page's address: "http://10.0.0.5:8765/", "http://[fd00::5]:8765/".
QString remoteUrl(const QHostAddress &address, quint16 port);

} // namespace kez
