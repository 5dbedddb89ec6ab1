// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QValidator>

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

/// Names are 8-bit: an editor with this validator refuses characters that Latin-1 cannot
/// hold.
class Latin1Validator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (QChar c : input) {
            if (c.unicode() > 0xFF)
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace kez
