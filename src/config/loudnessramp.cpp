// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudnessramp.h"

#include "changelines.h"

#include <functional>

namespace kez {

namespace {

/// One gain of the model, read and written in dB, louder upwards.
struct Gain
{
    QString setting;
    std::function<int(const ConfigModel &)> read;
    std::function<void(ConfigModel &, int)> write;
};

/// Every gain a unit holds, in a fixed order. Bass and treble are held as minus their dB.
const QList<Gain> &gains()
{
    static const QList<Gain> all = [] {
        QList<Gain> list;
        for (int zone = 1; zone <= MaxZones; ++zone) {
            const QString name = QStringLiteral("Zone %1 ").arg(zone);
            list.append({name + QStringLiteral("volume"),
                         [zone](const ConfigModel &m) { return int(m.zone(zone).volume); },
                         [zone](ConfigModel &m, int db) { m.zone(zone).volume = low8(db); }});
            list.append({name + QStringLiteral("bass"),
                         [zone](const ConfigModel &m) { return -int(m.zone(zone).bass); },
                         [zone](ConfigModel &m, int db) { m.zone(zone).bass = low8(-db); }});
            list.append({name + QStringLiteral("treble"),
                         [zone](const ConfigModel &m) { return -int(m.zone(zone).treble); },
                         [zone](ConfigModel &m, int db) { m.zone(zone).treble = low8(-db); }});
            for (int band = 1; band <= BandCount; ++band) {
                list.append({name + QStringLiteral("band %1").arg(band),
                             [zone, band](const ConfigModel &m) {
                                 return int(m.zone(zone).bands[band - 1]);
                             },
                             [zone, band](ConfigModel &m, int db) {
                                 m.zone(zone).bands[band - 1] = low8(db);
                             }});
            }
        }
        for (int preset = 1; preset <= PresetCount; ++preset) {
            for (int band = 1; band <= BandCount; ++band) {
                list.append({QStringLiteral("Preset %1 band %2").arg(preset).arg(band),
                             [preset, band](const ConfigModel &m) {
                                 return int(m.preset(preset).bands[band - 1]);
                             },
                             [preset, band](ConfigModel &m, int db) {
                                 m.preset(preset).bands[band - 1] = low8(db);
                             }});
            }
        }
        return list;
    }();
    return all;
}

} // namespace

ConfigModel LoudnessRamp::nextRound(const ConfigModel &unit, const ConfigModel &target)
{
    ConfigModel round = target;
    m_rising.clear();
    const QList<Gain> &all = gains();
    for (int index = 0; index < all.size(); ++index) {
        const Gain &gain = all[index];
        const int from = gain.read(unit);
        const int to = gain.read(target);
        if (to <= from || (to - from <= BigRaiseDb && !m_ramping.contains(index))) {
            m_ramping.remove(index);
            continue;
        }
        if (to - from <= StepDb) {
            m_ramping.remove(index); // the last step
            continue;
        }
        m_ramping.insert(index);
        gain.write(round, from + StepDb);
        m_rising.append({gain.setting, from, to});
    }
    return round;
}

QList<QByteArrayList> LoudnessRamp::rounds(const ConfigModel &unit, const ConfigModel &target)
{
    QList<QByteArrayList> all;
    LoudnessRamp ramp;
    ConfigModel held = unit;
    // Every ramp arrives within (Volume's 80 dB + its first raise) / StepDb rounds.
    for (int round = 0; round < 100; ++round) {
        const ConfigModel next = ramp.nextRound(held, target);
        const QByteArrayList lines = changeLines(held, next);
        if (lines.isEmpty())
            break;
        all.append(lines);
        held = next;
    }
    return all;
}

} // namespace kez
