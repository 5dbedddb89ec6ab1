// SPDX-License-Identifier: GPL-3.0-or-later
#include "wholefile.h"

#include "configwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kez {

QString inputTooLongError()
{
    return QStringLiteral("longer than %1 MiB, which no configuration is").arg(MaxInputBytes >> 20);
}

bool openForReading(QFile &file, const QString &path, QString &error)
{
    if (path == QLatin1String("-")) {
        if (file.open(stdin, QIODevice::ReadOnly))
            return true;
    } else {
        if (QFileInfo(path).isDir()) {
            error = QStringLiteral("Is a directory");
            return false;
        }
        file.setFileName(path);
        if (file.open(QIODevice::ReadOnly))
            return true;
    }
    error = file.errorString();
    return false;
}

bool readWholeFile(const QString &path, QByteArray &contents, QString &error)
{
    QFile file;
    if (!openForReading(file, path, error))
        return false;
    if (file.size() > MaxInputBytes) { // a regular file is refused before it is read
        error = inputTooLongError();
        return false;
    }
    // Read in pieces: an endless input (/dev/zero) must not be taken whole first.
    QByteArray read;
    while (read.size() <= MaxInputBytes) {
        const QByteArray piece =
            file.read(std::min<qint64>(1 << 20, MaxInputBytes + 1 - read.size()));
        if (piece.isEmpty())
            break;
        read += piece;
    }
    if (read.size() > MaxInputBytes) {
        error = inputTooLongError();
        return false;
    }
    contents = read;
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

namespace {

/// A FIFO, a device or a symlink to one is written where it is: replacing it with a regular
/// file would break whatever reads from it (as root, even the system's /dev/null).
bool writeInPlace(const QString &path, const QByteArray &contents, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    if (file.write(contents) != contents.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

/// The file's error in the system's words: Qt says "Unknown error" for some failures whose
/// cause (errno) is plain, such as a full disk.
QString systemReason(const QFileDevice &file)
{
    const int cause = errno;
    const QString text = file.errorString();
    if (cause != 0 && (text.isEmpty() || text == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(cause));
    return text;
}

bool writeStandardOutput(const QByteArray &contents, QString &error)
{
    std::fwrite(contents.constData(), 1, size_t(contents.size()), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error = QStringLiteral("write error on standard output");
        return false;
    }
    return true;
}

} // namespace

bool writeWholeFile(const QString &path, const QByteArray &contents, QString &error)
{
    if (path.isEmpty()) {
        error = QStringLiteral("No file name given");
        return false;
    }
    if (path == QLatin1String("-"))
        return writeStandardOutput(contents, error);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return writeInPlace(path, contents, error);

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        error = systemReason(file);
        return false;
    }
    // The bytes are flushed and checked before the commit: a full disk can refuse them only
    // at the flush, which commit() does without telling, and would then put an empty file
    // in place of the old one.
    if (file.write(contents) != contents.size() || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        error = systemReason(file);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = systemReason(file);
        return false;
    }
    return true;
}

bool writeKezFile(const QString &path, const QByteArrayList &lines, QString &error)
{
    return writeWholeFile(path, joinKezLines(lines), error);
}

} // namespace kez
