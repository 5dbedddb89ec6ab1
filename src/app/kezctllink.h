#pragma once

#include <QStringList>

namespace kezctl {

/// kezctl download (--telnet HOST[:PORT] | --serial DEVICE) [-o FILE] [--raw] [--timeout S]
int download(const QStringList &arguments);
/// kezctl upload FILE (--telnet HOST[:PORT] | --serial DEVICE) [--timeout S] [--verify]
int upload(const QStringList &arguments);
/// kezctl apply FILE UNIT [--dry-run] [--verify] [--timeout S]
int apply(const QStringList &arguments);
/// kezctl send UNIT LINE... [--timeout S]
int send(const QStringList &arguments);
/// kezctl diff A B: each a .kez file, -, telnet:HOST[:PORT] or serial:DEVICE
int diff(const QStringList &arguments);
/// kezctl backup --dir DIR [--units FILE] [UNIT...]
int backup(const QStringList &arguments);
/// kezctl history DIR NAME [--show REV]
int history(const QStringList &arguments);

} // namespace kezctl
