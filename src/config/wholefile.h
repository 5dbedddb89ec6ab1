// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class QFile;

namespace kez {

/// Opens a file (or standard input for "-") to read. Returns false and sets `error` to a
/// one-line reason when it cannot be read.
bool openForReading(QFile &file, const QString &path, QString &error);

/// Thousands of times the largest configuration: every file the programs read is refused
/// past this, so an endless input (/dev/zero) costs no more memory than this.
inline constexpr qint64 MaxInputBytes = qint64(64) << 20;
/// Why an input longer than MaxInputBytes is refused.
QString inputTooLongError();

/// Reads a whole file (or standard input for "-") as bytes, never past MaxInputBytes.
/// Returns false and sets `error` to a one-line reason when it cannot be read or is longer.
bool readWholeFile(const QString &path, QByteArray &contents, QString &error);

/// Replaces the file at `path` with `contents`. The file is replaced only once everything
/// is written, so a failure (a full disk too) never leaves a truncated file behind. A FIFO
/// or a device, or a symlink to one, is written in place; "-" is standard output; an empty
/// path is refused. Returns false and sets `error` to a one-line reason on failure.
bool writeWholeFile(const QString &path, const QByteArray &contents, QString &error);

/// Saves `lines` as a configuration file: CR LF after every line, bytes as they are. The
/// file is replaced only once everything is written, so a failure never leaves a
/// truncated file behind. Returns false and sets `error` to a one-line reason on failure.
bool writeKezFile(const QString &path, const QByteArrayList &lines, QString &error);

} // namespace kez
