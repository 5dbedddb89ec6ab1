// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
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

/// The names of the configuration's zones, 1 to its count, as the pages show them.
inline QStringList zoneNameList(const ConfigModel &model)
{
    QStringList names;
    for (int zone = 1; zone <= model.zonesInUse(); ++zone)
        names << fromBytes(model.zoneNames[zone - 1]);
    return names;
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
