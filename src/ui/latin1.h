#pragma once

#include <QByteArray>
#include <QString>

namespace kez {

/// Configuration text is 8-bit; widgets show it byte for byte as Latin-1.
inline QString fromBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

inline QByteArray toBytes(const QString &text)
{
    return text.toLatin1();
}

} // namespace kez
