// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudnessramp.h"

#include "changelines.h"
#include "dspmode.h"
#include "valueranges.h"

#include <algorithm>
#include <cmath>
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
            m_ramping.remove(index); // the last step, still a raise to tell of
            m_rising.append({gain.setting, from, to});
            continue;
        }
        m_ramping.insert(index);
        gain.write(round, from + StepDb);
        m_rising.append({gain.setting, from, to});
    }
    stepBalances(unit, round);
    return guardLoudness(unit, target, round);
}

namespace {

/// What makes zone `zone` louder from `unit` to `round`, in words: "DSP mode".
QString loudnessCause(const ConfigModel &unit, const ConfigModel &round, int zone)
{
    const ZoneAudio &before = unit.zone(zone);
    const ZoneAudio &after = round.zone(zone);
    if (before.dspMode != after.dspMode)
        return QStringLiteral("DSP mode");
    if (before.systemEq != after.systemEq)
        return QStringLiteral("system EQ");
    if (before.balance != after.balance)
        return QStringLiteral("balance");
    if (after.systemEq >= 1 && after.systemEq <= PresetCount &&
        unit.preset(after.systemEq).bands != round.preset(after.systemEq).bands)
        return QStringLiteral("preset %1").arg(after.systemEq);
    return QStringLiteral("EQ");
}

/// What makes zone `zone` louder from `unit` to `round`, with the zone: "Zone 4 (DSP mode)".
QString heldDownSetting(const ConfigModel &unit, const ConfigModel &round, int zone)
{
    return QStringLiteral("Zone %1 (%2)").arg(zone).arg(loudnessCause(unit, round, zone));
}

/// Sets the EQ that zone `zone`'s mode puts in use to 0 dB where it is above: the zone's
/// bands, its bass and treble, or its system EQ preset's bands.
void flattenBoosts(ConfigModel &round, int zone)
{
    ZoneAudio &audio = round.zone(zone);
    const auto flatten = [](BandLevels &bands) {
        for (std::int8_t &band : bands)
            band = std::min<std::int8_t>(band, 0);
    };
    switch (DspMode(audio.dspMode)) {
    case DspMode::ZqMode:
        flatten(audio.bands);
        break;
    case DspMode::PresetMode:
        if (const int preset = ZoneLoudness::presetInUse(round, zone); preset > 0)
            flatten(round.preset(preset).bands);
        break;
    case DspMode::ToneControls: // held as minus their dB
        audio.bass = std::max<std::int8_t>(audio.bass, 0);
        audio.treble = std::max<std::int8_t>(audio.treble, 0);
        break;
    case DspMode::EqToneDisabled:
        break;
    }
}

/// Lets the EQ that zone `zone` plays in `round` (in the mode `unit` holds too) rise by at
/// most 1 dB a gain from `unit`: ten neighbouring bands at +1 dB add less than 2 dB.
void creepBoosts(const ConfigModel &unit, ConfigModel &round, int zone)
{
    const auto creep = [](const BandLevels &from, BandLevels &to) {
        for (int band = 0; band < BandCount; ++band)
            to[band] = std::min<std::int8_t>(to[band], std::int8_t(from[band] + 1));
    };
    ZoneAudio &audio = round.zone(zone);
    switch (DspMode(audio.dspMode)) {
    case DspMode::ZqMode:
        creep(unit.zone(zone).bands, audio.bands);
        break;
    case DspMode::PresetMode:
        if (const int preset = ZoneLoudness::presetInUse(round, zone); preset > 0)
            creep(unit.preset(preset).bands, round.preset(preset).bands);
        break;
    case DspMode::ToneControls: // held as minus their dB
        audio.bass = std::max<std::int8_t>(audio.bass, std::int8_t(unit.zone(zone).bass - 1));
        audio.treble =
            std::max<std::int8_t>(audio.treble, std::int8_t(unit.zone(zone).treble - 1));
        break;
    case DspMode::EqToneDisabled:
        break;
    }
}

/// How far a side of a zone rises when its balance goes from `from` to `to`: a balance off
/// to one side takes its amount off the other side.
int balanceRise(int from, int to)
{
    return std::max(std::max(0, from) - std::max(0, to), std::max(0, -from) - std::max(0, -to));
}

/// The balance one StepDb from `from` towards the centre, the way a side rises.
int balanceStep(int from)
{
    return from > 0 ? std::max(0, from - LoudnessRamp::StepDb)
                    : std::min(0, from + LoudnessRamp::StepDb);
}

/// A round for zone `zone` that is too quiet to be cut by what the round adds: one kind of
/// progress at a time, each no more than BigRaiseDb. While its volume or balance rises, they
/// step StepDb each and the zone's sound stays as the unit plays it; then a switch of mode
/// or preset, with the EQ it switches in at 0 dB at most; then that EQ, 1 dB a round.
void creepUp(const ConfigModel &unit, ConfigModel &round, int zone)
{
    const ZoneAudio &held = unit.zone(zone);
    ZoneAudio &next = round.zone(zone);
    const bool levelRises =
        next.volume > held.volume || balanceRise(held.balance, next.balance) > 0;
    if (levelRises) {
        next.volume = std::min<std::int8_t>(next.volume,
                                            std::int8_t(held.volume + LoudnessRamp::StepDb));
        if (balanceRise(held.balance, next.balance) > LoudnessRamp::StepDb)
            next.balance = low8(balanceStep(held.balance));
        next.dspMode = held.dspMode;
        next.systemEq = held.systemEq;
        next.bands = held.bands;
        next.bass = held.bass;
        next.treble = held.treble;
        if (const int preset = ZoneLoudness::presetInUse(round, zone); preset > 0)
            round.preset(preset).bands = unit.preset(preset).bands;
        return;
    }
    if (next.dspMode != held.dspMode || next.systemEq != held.systemEq)
        flattenBoosts(round, zone);
    else
        creepBoosts(unit, round, zone);
}

} // namespace

void LoudnessRamp::stepBalances(const ConfigModel &unit, ConfigModel &round)
{
    for (int zone = 1; zone <= MaxZones; ++zone) {
        const int from = unit.zone(zone).balance;
        const int to = round.zone(zone).balance;
        const int sideRise = balanceRise(from, to);
        if (sideRise <= StepDb || (sideRise <= BigRaiseDb && !m_balancesRamping.contains(zone))) {
            m_balancesRamping.remove(zone);
            continue;
        }
        m_balancesRamping.insert(zone);
        round.zone(zone).balance = low8(balanceStep(from));
        m_rising.append({QStringLiteral("Zone %1 balance").arg(zone), from, to});
    }
}

ConfigModel LoudnessRamp::guardLoudness(const ConfigModel &unit, const ConfigModel &target,
                                        ConfigModel round)
{
    QMap<int, int> cuts; ///< zone and the volume it is first cut to
    const int zones = std::min({unit.zoneCount, round.zoneCount, MaxZones});
    for (int zone = 1; zone <= zones; ++zone) {
        if (!unit.zone(zone).present || !round.zone(zone).present) {
            m_heldDown.remove(zone);
            continue;
        }
        const auto heldDown = m_heldDown.constFind(zone);
        const ZoneLoudness before =
            heldDown != m_heldDown.cend() ? *heldDown : ZoneLoudness::of(unit, zone);
        if (heldDown != m_heldDown.cend()) // the change goes at the volume it was cut to
            round.zone(zone).volume = std::min(round.zone(zone).volume, unit.zone(zone).volume);
        const double rise = ZoneLoudness::rise(before, ZoneLoudness::of(round, zone));
        if (rise <= BigRaiseDb) {
            m_heldDown.remove(zone);
            continue;
        }
        const int cutTo = unit.zone(zone).volume - int(std::ceil(rise));
        if (cutTo >= Ranges::Volume.minimum) {
            cuts.insert(zone, cutTo);
            if (heldDown == m_heldDown.cend())
                m_heldDown.insert(zone, before);
            continue;
        }
        // Too quiet to be cut by the rise: the sound comes in by small steps instead.
        m_heldDown.remove(zone);
        creepUp(unit, round, zone);
        m_rising.append({heldDownSetting(unit, target, zone), unit.zone(zone).volume,
                         target.zone(zone).volume});
    }
    if (cuts.isEmpty())
        return round;
    ConfigModel cutRound = unit;
    m_rising.clear();
    for (auto cut = cuts.cbegin(); cut != cuts.cend(); ++cut) {
        cutRound.zone(cut.key()).volume = low8(cut.value());
        m_rising.append({heldDownSetting(unit, round, cut.key()), cut.value(),
                         target.zone(cut.key()).volume});
    }
    return cutRound;
}

QList<QByteArrayList> LoudnessRamp::rounds(const ConfigModel &unit, const ConfigModel &target)
{
    QList<QByteArrayList> all;
    LoudnessRamp ramp;
    ConfigModel held = unit;
    // Every ramp arrives within a few hundred rounds: the volume's 80 dB in 3 dB steps, a
    // quiet zone's twenty 1 dB steps of EQ.
    for (int round = 0; round < 300; ++round) {
        const ConfigModel next = ramp.nextRound(held, target);
        const QByteArrayList lines = changeLines(held, next);
        if (lines.isEmpty())
            break;
        all.append(lines);
        held = next;
    }
    // Never short of the target: what a ramp could not reach goes as it is.
    if (const QByteArrayList rest = changeLines(held, target); !rest.isEmpty())
        all.append(rest);
    return all;
}

} // namespace kez
