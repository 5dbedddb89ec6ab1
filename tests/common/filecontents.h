// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kez::test {

/// A file's bytes, or a marker that no real content equals when it cannot be read.
inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

/// A golden text of tests/data, by its file name.
inline QByteArray goldenText(const char *name)
{
    return contentsOf(QStringLiteral(KEZ_TEST_DATA "/") + QLatin1String(name));
}

} // namespace kez::test
