// SPDX-License-Identifier: GPL-3.0-or-later
#include "valueranges.h"

#include "commandtable.h"

#include <array>
#include <cstring>

namespace kez {

namespace {

/// A numeric field of a command that has a range: the entry's expression, the field (0 to
/// 2), its range in command text and the setting's name, in which %1 and %2 stand for the
/// first two fields.
struct RangedField
{
    const char *expression;
    int field;
    ValueRange range;
    const char *setting;
};

// A balance line carries the size of the shift to one side.
// clang-format off
constexpr std::array<RangedField, 9> RangedFields = {{
    {R"re(\[VO(\d+)R(-?\d+)\])re",         1, Ranges::Volume,       "Zone %1 volume"},
    {R"re(\[EO(\d+)B(\d+)L(-?\d+)\])re",   2, Ranges::Band,         "Zone %1 band %2"},
    {R"re(\[TO(\d+)B(-?\d+)T(-?\d+)\])re", 1, Ranges::Tone,         "Zone %1 bass"},
    {R"re(\[TO(\d+)B(-?\d+)T(-?\d+)\])re", 2, Ranges::Tone,         "Zone %1 treble"},
    {R"re(\[BO(\d+)L(-?\d+)\])re",         1, {0, Ranges::Balance.maximum}, "Zone %1 left balance"},
    {R"re(\[BO(\d+)R(-?\d+)\])re",         1, {0, Ranges::Balance.maximum}, "Zone %1 right balance"},
    {R"re(\[EO(\d+)M(\d+)\])re",           1, Ranges::DspModeNumber, "Zone %1 DSP mode"},
    {R"re(\[EP(\d+)B(\d+)L(-?\d+)\])re",   2, Ranges::Band,         "EQ preset %1 band %2"},
    {R"re(\[SD(\d+)\])re",                 0, Ranges::DisplayLevel, "Display level"},
}};
// clang-format on

} // namespace

QStringList valuesOutOfRange(QByteArrayView line)
{
    QStringList problems;
    MatchGroups groups;
    const int entry = compiledCommandTable().findEntry(line, groups);
    if (entry < 0)
        return problems;
    const char *expression = commandPatterns()[size_t(entry)].expression;
    for (const RangedField &ranged : RangedFields) {
        if (std::strcmp(ranged.expression, expression) != 0)
            continue;
        bool isNumber = false;
        const qint64 value = groups[size_t(ranged.field)].toLongLong(&isNumber);
        if (!isNumber || ranged.range.contains(value))
            continue;
        QString setting = QString::fromLatin1(ranged.setting);
        setting = setting.contains(QLatin1String("%2"))
                      ? setting.arg(QString::fromLatin1(groups[0]), QString::fromLatin1(groups[1]))
                  : setting.contains(QLatin1String("%1")) ? setting.arg(QString::fromLatin1(groups[0]))
                                                          : setting;
        problems << QStringLiteral("%1 %2 is outside %3").arg(setting).arg(value).arg(ranged.range.text());
    }
    return problems;
}

} // namespace kez
