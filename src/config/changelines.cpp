// SPDX-License-Identifier: GPL-3.0-or-later
#include "changelines.h"

#include "commandreader.h"
#include "configwriter.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace kez {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// What a line sets, without its value: "VO3" for "[VO3R-20]", "EO3B2" for a zone's band,
/// "EO3M" for its DSP mode, "NF1" for a favorite's name, "DHCP" for "[DHCP0]".
QByteArray settingKey(QByteArrayView line)
{
    const qsizetype quote = line.indexOf('"');
    if (quote > 0)
        return line.sliced(1, quote - 1).toByteArray();
    qsizetype end = 1;
    while (end < line.size() && isLetter(line[end]))
        ++end;
    const QByteArrayView command = line.sliced(1, end - 1);
    const bool indexed = command == "VO" || command == "EO" || command == "BO" ||
                         command == "TO" || command == "EP";
    if (!indexed)
        return command.toByteArray();
    while (end < line.size() && isDigit(line[end]))
        ++end;
    if (command == "EO" || command == "EP") {
        if (end < line.size() && line[end] == 'B') {
            ++end;
            while (end < line.size() && isDigit(line[end]))
                ++end;
        } else if (command == "EO" && end < line.size()) {
            ++end; // P (system EQ) or M (DSP mode)
        }
    }
    return line.first(end).sliced(1).toByteArray();
}

/// A line of the writer's text, or a whole block it writes as one: "[GAR]" or "[FAR]" with
/// the lines of the block.
struct Setting
{
    QByteArray key;
    QByteArrayList lines;
};

/// Whether `line` belongs to the block that `marker` begins: "[G1AO3]" after "[GAR]",
/// "[F1AO3I2]" after "[FAR]".
bool inBlock(const QByteArray &marker, const QByteArray &line)
{
    return line.size() > 2 && line[0] == '[' && line[1] == marker[1] && isDigit(line[2]);
}

QList<Setting> settingsOf(const ConfigModel &model)
{
    QList<Setting> settings;
    for (const QByteArray &line : writeConfiguration(model)) {
        if (line.isEmpty())
            continue;
        if (!settings.isEmpty() && (settings.last().key == "GAR" || settings.last().key == "FAR") &&
            inBlock(settings.last().lines.front(), line)) {
            settings.last().lines << line;
            continue;
        }
        settings.append({settingKey(line), {line}});
    }
    return settings;
}

} // namespace

QList<QByteArrayList> changeSteps(const ConfigModel &from, const ConfigModel &to)
{
    QHash<QByteArray, QByteArrayList> held;
    for (const Setting &setting : settingsOf(from))
        held.insert(setting.key, setting.lines);
    QList<QByteArrayList> steps;
    for (const Setting &setting : settingsOf(to)) {
        if (held.value(setting.key) != setting.lines)
            steps << setting.lines;
    }
    return steps;
}

QByteArrayList changeLines(const ConfigModel &from, const ConfigModel &to)
{
    QByteArrayList lines;
    for (const QByteArrayList &step : changeSteps(from, to))
        lines << step;
    return lines;
}

QString zoneAudioTheUnitLacks(const ConfigModel &held, const ConfigModel &wanted)
{
    const auto writesAudio = [](const ConfigModel &model, int zone) {
        return zone <= model.zoneCount && model.zone(zone).present;
    };
    QStringList lacking;
    for (int z = 1; z <= wanted.zoneCount; ++z) {
        if (writesAudio(wanted, z) && !writesAudio(held, z))
            lacking << QString::number(z);
    }
    if (lacking.isEmpty())
        return {};
    const QString last = lacking.takeLast();
    const QString zones = lacking.isEmpty()
                              ? QStringLiteral("zone %1's audio settings").arg(last)
                              : QStringLiteral("the audio settings of zones %1 and %2")
                                    .arg(lacking.join(QLatin1String(", ")), last);
    return QStringLiteral("the unit's configuration lacks %1; read it again").arg(zones);
}

bool isUnitCommand(QByteArrayView line)
{
    // A line end inside would end the line on the way to the unit.
    if (line.contains('\r') || line.contains('\n'))
        return false;
    return isBlockMarker(line) || isWholeCommand(line);
}

void applyUnitCommand(ConfigModel &model, QByteArrayView line)
{
    if (line == "[GAR]")
        model.groupMembers = {};
    else if (line == "[FAR]")
        model.favoriteRoutes = {};
    else
        readCommandLine(model, line, nullptr);
}

} // namespace kez
