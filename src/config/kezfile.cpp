/*
 * Moves whole files between disk and memory and reports failure as false plus Qt's error text. A
 * reader gets all bytes at once, from a path or, for "-", from standard input; a writer goes
 * through QSaveFile, so the old file stays as it was until the commit succeeds.
 */
#include "kezfile.h"

#include "configwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace kez {

bool readWholeFile(const QString &path, QByteArray &contents, QString &error)
{
    QFile file;
    const bool standardInput = path == QLatin1String("-");
    if (standardInput) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            error = file.errorString();
            return false;
        }
    } else {
        if (QFileInfo(path).isDir()) {
            error = QStringLiteral("Is a directory");
            return false;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString();
            return false;
        }
    }
    contents = file.readAll();
    // readAll() returns what it got even when reading broke off, so only error() tells a short
    // read from a whole one.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool writeWholeFile(const QString &path, const QByteArray &contents, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.write(contents) != contents.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool writeKezFile(const QString &path, const QByteArrayList &lines, QString &error)
{
    return writeWholeFile(path, joinKezLines(lines), error);
}

} // namespace kez
