// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/changelines.h"
#include "config/commandreader.h"
#include "config/loudnessramp.h"
#include "config/zoneloudness.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <algorithm>

namespace kez::test {

/// A change that would make a zone far louder at once if it were sent as it is: what the
/// unit holds and what it is to hold, each as lines after the KEZ-8 template.
struct GuardedChange
{
    const char *name;
    QByteArrayList held;
    QByteArrayList wanted;
};

/// Every way a change switches sound in, or swings it to a side, more than
/// LoudnessRamp::BigRaiseDb at once.
inline QList<GuardedChange> guardedChanges()
{
    QByteArrayList boostedPreset2;
    for (int band = 1; band <= BandCount; ++band)
        boostedPreset2 << "[EP2B" + QByteArray::number(band) + "L10]";
    QByteArrayList preset1AtSix;
    for (int band = 1; band <= BandCount; ++band)
        preset1AtSix << "[EP1B" + QByteArray::number(band) + "L6]";
    QByteArrayList zone1AtSix;
    for (int band = 1; band <= BandCount; ++band)
        zone1AtSix << "[EO1B" + QByteArray::number(band) + "L6]";
    const QByteArrayList twoZonesOnPreset1{"[EO2P1]", "[EO2M2]", "[EO3P1]", "[EO3M2]"};

    return {
        {"ZQ Mode with boosted bands",
         {"[EO1B1L10]", "[EO1B2L7]"},
         {"[EO1B1L10]", "[EO1B2L7]", "[EO1M1]"}},
        {"Tone Controls with bass and treble at +12", {"[TO4B12T12]"}, {"[TO4B12T12]", "[EO4M3]"}},
        {"Preset Mode on a boosted preset", boostedPreset2 + QByteArrayList{"[EO6P2]"},
         boostedPreset2 + QByteArrayList{"[EO6P2]", "[EO6M2]"}},
        {"a system EQ preset change", boostedPreset2 + QByteArrayList{"[EO6P1]", "[EO6M2]"},
         boostedPreset2 + QByteArrayList{"[EO6P2]", "[EO6M2]"}},
        // Each band rises by 6 dB, which alone goes at once, but neighbours overlap.
        {"a preset's bands raised while two zones use it", twoZonesOnPreset1,
         twoZonesOnPreset1 + preset1AtSix},
        {"a balance swing", {"[BO5L80]"}, {"[BO5R80]"}},
        {"a combination in one edit",
         {"[VO1R-40]", "[EO1B1L10]", "[BO1L20]"},
         {"[VO1R-20]", "[EO1B1L10]", "[EO1M1]", "[BO1R0]"}},
        {"too quiet to be cut by the rise",
         {"[VO1R-75]", "[EO1B1L10]", "[EO1B2L10]"},
         {"[VO1R-75]", "[EO1B1L10]", "[EO1B2L10]", "[EO1M1]"}},
        {"too quiet to be cut, every band boosted", QByteArrayList{"[VO1R-75]"} + zone1AtSix,
         QByteArrayList{"[VO1R-75]"} + zone1AtSix + QByteArrayList{"[EO1M1]"}},
        {"too quiet to be cut, a played preset raised",
         {"[VO2R-78]", "[EO2P1]", "[EO2M2]"},
         QByteArrayList{"[VO2R-78]", "[EO2P1]", "[EO2M2]"} + preset1AtSix},
        {"too quiet to be cut, volume and balance together", {"[VO1R-78]", "[BO1L6]"},
         {"[VO1R-72]", "[BO1R0]"}},
    };
}

/// Takes `steps` into `unit` in order, each a group of lines that reach the unit together,
/// and names the first step that leaves a side of a zone more than LoudnessRamp::BigRaiseDb
/// louder at a band centre than both before the step and where the zone started ("zone 1
/// band 2 after [VO1R-9] [EO1M1]"), stopping there; empty when none does.
inline QString firstTooLoudStep(ConfigModel &unit, const QList<QByteArrayList> &steps)
{
    const auto loudness = [](const ConfigModel &model) {
        QList<ZoneLoudness> zones;
        for (int zone = 1; zone <= model.zoneCount; ++zone)
            zones << ZoneLoudness::of(model, zone);
        return zones;
    };
    const QList<ZoneLoudness> start = loudness(unit);
    for (const QByteArrayList &step : steps) {
        const QList<ZoneLoudness> before = loudness(unit);
        for (const QByteArray &line : step)
            applyUnitCommand(unit, line);
        const QList<ZoneLoudness> after = loudness(unit);
        for (qsizetype zone = 0; zone < after.size(); ++zone) {
            for (size_t band = 0; band < BandCount; ++band) {
                for (const auto side : {&ZoneLoudness::left, &ZoneLoudness::right}) {
                    const double ceiling =
                        std::max((before[zone].*side)[band], (start[zone].*side)[band]) +
                        LoudnessRamp::BigRaiseDb;
                    if ((after[zone].*side)[band] > ceiling + 1e-9)
                        return QStringLiteral("zone %1 band %2 after %3")
                            .arg(zone + 1)
                            .arg(band + 1)
                            .arg(QString::fromLatin1(step.join(' ')));
                }
            }
        }
    }
    return {};
}

/// firstTooLoudStep() with each line a step of its own: what every single line does.
inline QString firstTooLoudLine(ConfigModel &unit, const QByteArrayList &lines)
{
    QList<QByteArrayList> steps;
    for (const QByteArray &line : lines)
        steps.append({line});
    return firstTooLoudStep(unit, steps);
}

} // namespace kez::test
