// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configmodel.h"

#include <QByteArrayView>
#include <QStringList>

namespace kez {

/// Whether `text` is a dotted IPv4 address: four decimal numbers from 0 to 255, each of at
/// most three digits, joined by dots ("10.0.0.5").
bool isDottedIpv4Address(QByteArrayView text);

/// The address settings a unit cannot use: with DHCP off, the names of the fields ("IP
/// address", "Netmask", "Gateway") that do not hold a dotted IPv4 address. Empty with
/// DHCP on.
QStringList unusableAddressFields(const NetworkSettings &settings);

} // namespace kez
