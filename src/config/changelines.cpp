// SPDX-License-Identifier: GPL-3.0-or-later
#include "changelines.h"

#include "commandreader.h"
#include "configwriter.h"

#include <algorithm>

#include <QHash>
#include <QSet>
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

namespace {

/// "the unit's configuration lacks zone 2's audio settings; read it again".
QString lackingMessage(QStringList lacking)
{
    if (lacking.isEmpty())
        return {};
    const QString last = lacking.takeLast();
    const QString zones = lacking.isEmpty()
                              ? QStringLiteral("zone %1's audio settings").arg(last)
                              : QStringLiteral("the audio settings of zones %1 and %2")
                                    .arg(lacking.join(QLatin1String(", ")), last);
    return QStringLiteral("the unit's configuration lacks %1; read it again").arg(zones);
}

bool writesAudio(const ConfigModel &model, int zone)
{
    return zone <= model.zoneCount && model.zone(zone).present;
}

} // namespace

QString zoneAudioTheUnitLacks(const ConfigModel &held, const ConfigModel &wanted)
{
    QStringList lacking;
    for (int z = 1; z <= wanted.zoneCount; ++z) {
        if (writesAudio(wanted, z) && !writesAudio(held, z))
            lacking << QString::number(z);
    }
    return lackingMessage(lacking);
}

QString zoneAudioTheUnitLacks(const ConfigModel &held, const QByteArrayList &lines)
{
    QSet<int> zones;
    for (const QByteArray &line : lines) {
        for (const int zone : soundSetBy(line).zones)
            zones.insert(zone);
    }
    QList<int> sorted(zones.begin(), zones.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList lacking;
    for (const int zone : sorted) {
        if (!writesAudio(held, zone))
            lacking << QString::number(zone);
    }
    return lackingMessage(lacking);
}

// A line that sets a value to what a model already holds changes nothing in it, so the line
// goes to two models that differ in every setting of the sound: it changes at least one.
SoundSettings soundSetBy(QByteArrayView line)
{
    ConfigModel zeroes;
    ConfigModel others;
    constexpr std::int8_t Other = 77; // no setting's range holds it
    for (ZoneAudio &zone : others.zones) {
        zone.present = true;
        zone.bands.fill(Other);
        zone.bass = zone.treble = zone.volume = zone.balance = Other;
        zone.dspMode = zone.systemEq = Other;
    }
    for (EqPreset &preset : others.presets)
        preset.bands.fill(Other);
    SoundSettings sets;
    for (const ConfigModel &before : {zeroes, others}) {
        ConfigModel after = before;
        applyUnitCommand(after, line);
        for (int zone = 1; zone <= MaxZones; ++zone) {
            if (after.zone(zone) != before.zone(zone) && !sets.zones.contains(zone))
                sets.zones << zone;
        }
        for (int preset = 1; preset <= PresetCount; ++preset)
            sets.presetBands |= after.preset(preset).bands != before.preset(preset).bands;
    }
    std::sort(sets.zones.begin(), sets.zones.end());
    return sets;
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
