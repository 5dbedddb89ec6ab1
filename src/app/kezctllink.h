#pragma once

#include <QStringList>

namespace kezctl {

/// kezctl download (--telnet HOST[:PORT] | --serial DEVICE) [-o FILE] [--raw] [--timeout S]
int download(const QStringList &arguments);
/// kezctl upload FILE (--telnet HOST[:PORT] | --serial DEVICE) [--timeout S]
int upload(const QStringList &arguments);

} // namespace kezctl
