// SPDX-License-Identifier: GPL-3.0-or-later
#include "configdiff.h"

#include "commandreader.h"
#include "configsection.h"
#include "configwriter.h"
#include "dspmode.h"

#include <QStringList>

namespace kez {

namespace {

QString quoted(const QByteArray &name)
{
    return u'"' + QString::fromLatin1(name) + u'"';
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

/// The configuration a written text gives when it is read back: names cut to their written
/// length, blanks for empty names, exactly what a unit or a file would hold.
ConfigModel asWritten(const ConfigModel &model)
{
    return readConfiguration(writeConfigurationText(model));
}

/// The sources routed to a zone in a favorite, in words.
QString routesInWords(const ConfigModel &model, int favorite, int zone)
{
    QStringList sources;
    for (int s = 1; s <= std::min(model.sourceCount, MaxSources); ++s) {
        if (model.route(favorite, s, zone) == AudioRoute)
            sources << QString::number(s);
    }
    if (sources.isEmpty())
        return QStringLiteral("no connection");
    return (sources.size() == 1 ? QStringLiteral("source ") : QStringLiteral("sources ")) +
           sources.join(QStringLiteral(", "));
}

class Comparison
{
public:
    Comparison(const ConfigModel &before, const ConfigModel &after) : m_a(before), m_b(after) {}

    QList<SettingDifference> run()
    {
        for (const ConfigSection section : WrittenOrder) {
            switch (section) {
            case ConfigSection::System:
                compareSystem();
                break;
            case ConfigSection::Presets:
                comparePresets();
                break;
            case ConfigSection::SourceNames:
                compareSources();
                break;
            case ConfigSection::Zones:
                compareZones();
                break;
            case ConfigSection::GroupMembers:
                compareGroupMembers();
                break;
            case ConfigSection::FavoriteRoutes:
                compareRoutes();
                break;
            case ConfigSection::FavoriteNames:
                for (int f = 1; f <= FavoriteCount; ++f)
                    add(QStringLiteral("favorite %1 name").arg(f),
                        quoted(m_a.favoriteNames[size_t(f - 1)]),
                        quoted(m_b.favoriteNames[size_t(f - 1)]));
                break;
            case ConfigSection::GroupNames:
                for (int g = 1; g <= GroupCount; ++g)
                    add(QStringLiteral("group %1 name").arg(g),
                        quoted(m_a.groupNames[size_t(g - 1)]),
                        quoted(m_b.groupNames[size_t(g - 1)]));
                break;
            }
        }
        return m_differences;
    }

private:
    void add(const QString &setting, const QString &before, const QString &after)
    {
        if (before != after)
            m_differences.append({setting, before, after, false, {}});
    }
    void addNumber(const QString &setting, int before, int after)
    {
        add(setting, QString::number(before), QString::number(after));
    }

    void compareSystem()
    {
        const NetworkSettings &a = m_a.network;
        const NetworkSettings &b = m_b.network;
        addNumber(QStringLiteral("display brightness"), a.displayLevel, b.displayLevel);
        add(QStringLiteral("DHCP"), onOff(a.dhcpEnabled), onOff(b.dhcpEnabled));
        const auto address = [](const NetworkSettings &n, const QByteArray &text) {
            return n.dhcpEnabled ? QStringLiteral("(DHCP)") : QString::fromLatin1(text);
        };
        add(QStringLiteral("IP address"), address(a, a.ipText), address(b, b.ipText));
        add(QStringLiteral("netmask"), address(a, a.netmaskText), address(b, b.netmaskText));
        add(QStringLiteral("gateway"), address(a, a.gatewayText), address(b, b.gatewayText));
        add(QStringLiteral("front panel lock"), onOff(a.frontPanelLocked),
            onOff(b.frontPanelLocked));
        add(QStringLiteral("IR lock"), onOff(a.irLocked), onOff(b.irLocked));
    }

    void comparePresets()
    {
        for (int p = 1; p <= PresetCount; ++p) {
            const QString preset = QStringLiteral("preset %1").arg(p);
            add(preset + QStringLiteral(" name"), quoted(m_a.preset(p).name),
                quoted(m_b.preset(p).name));
            for (int band = 1; band <= BandCount; ++band)
                addNumber(preset + QStringLiteral(" band %1").arg(band),
                          m_a.preset(p).bands[band - 1], m_b.preset(p).bands[band - 1]);
        }
    }

    void compareSources()
    {
        addNumber(QStringLiteral("number of sources"), std::max(m_a.sourceCount, 0),
                  std::max(m_b.sourceCount, 0));
        for (int s = 1; s <= std::max(m_a.sourceCount, m_b.sourceCount); ++s)
            add(QStringLiteral("source %1 name").arg(s),
                nameOf(m_a, m_a.sourceCount, m_a.sourceNames, s),
                nameOf(m_b, m_b.sourceCount, m_b.sourceNames, s));
    }

    template<size_t N>
    static QString nameOf(const ConfigModel &, int count, const std::array<QByteArray, N> &names,
                          int item)
    {
        return item <= count ? quoted(names[size_t(item - 1)]) : QStringLiteral("(none)");
    }

    void compareZones()
    {
        addNumber(QStringLiteral("number of zones"), std::max(m_a.zoneCount, 0),
                  std::max(m_b.zoneCount, 0));
        for (int z = 1; z <= std::max(m_a.zoneCount, m_b.zoneCount); ++z) {
            const QString zone = QStringLiteral("zone %1").arg(z);
            add(zone + QStringLiteral(" name"), nameOf(m_a, m_a.zoneCount, m_a.zoneNames, z),
                nameOf(m_b, m_b.zoneCount, m_b.zoneNames, z));
            const bool inA = z <= m_a.zoneCount && m_a.zone(z).present;
            const bool inB = z <= m_b.zoneCount && m_b.zone(z).present;
            if (inA != inB) {
                add(zone + QStringLiteral(" audio settings"),
                    inA ? QStringLiteral("present") : QStringLiteral("none"),
                    inB ? QStringLiteral("present") : QStringLiteral("none"));
                if (!inA)
                    m_differences.last().notSetByFirst =
                        QStringLiteral("zone %1's audio settings").arg(z);
                continue;
            }
            if (!inA)
                continue;
            const ZoneAudio &a = m_a.zone(z);
            const ZoneAudio &b = m_b.zone(z);
            addNumber(zone + QStringLiteral(" volume"), a.volume, b.volume);
            for (int band = 1; band <= BandCount; ++band)
                addNumber(zone + QStringLiteral(" band %1").arg(band), a.bands[band - 1],
                          b.bands[band - 1]);
            addNumber(zone + QStringLiteral(" balance"), a.balance, b.balance);
            addNumber(zone + QStringLiteral(" bass"), -a.bass, -b.bass);
            addNumber(zone + QStringLiteral(" treble"), -a.treble, -b.treble);
            addNumber(zone + QStringLiteral(" system EQ"), std::max<int>(a.systemEq, 0),
                      std::max<int>(b.systemEq, 0));
            add(zone + QStringLiteral(" DSP mode"), dspModeText(a.dspMode), dspModeText(b.dspMode));
        }
    }

    // By zone, then group, as the writer writes the members.
    void compareGroupMembers()
    {
        const int zones = std::max(m_a.zoneCount, m_b.zoneCount);
        for (int z = 1; z <= zones; ++z) {
            for (int g = 1; g <= GroupCount; ++g) {
                const bool inA = z <= m_a.zoneCount && m_a.isMember(g, z);
                const bool inB = z <= m_b.zoneCount && m_b.isMember(g, z);
                if (inA != inB)
                    m_differences.append({QStringLiteral("group %1").arg(g),
                                          QStringLiteral("zone %1").arg(z),
                                          inB ? QStringLiteral("added") : QStringLiteral("removed"),
                                          true,
                                          {}});
            }
        }
    }

    void compareRoutes()
    {
        const int zones = std::max(m_a.zoneCount, m_b.zoneCount);
        for (int f = 1; f <= FavoriteCount; ++f) {
            for (int z = 1; z <= zones; ++z) {
                add(QStringLiteral("favorite %1, zone %2").arg(f).arg(z),
                    z <= m_a.zoneCount ? routesInWords(m_a, f, z) : QStringLiteral("no connection"),
                    z <= m_b.zoneCount ? routesInWords(m_b, f, z)
                                       : QStringLiteral("no connection"));
            }
        }
    }

    const ConfigModel &m_a;
    const ConfigModel &m_b;
    QList<SettingDifference> m_differences;
};

} // namespace

QString SettingDifference::text() const
{
    // A group's membership reads as a sentence: "group 5: zone 6 added".
    if (membership)
        return setting + QStringLiteral(": ") + before + u' ' + after;
    return setting + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
}

QList<SettingDifference> compareConfigurations(const ConfigModel &before, const ConfigModel &after)
{
    return Comparison(asWritten(before), asWritten(after)).run();
}

SentAndHeld compareSentWithHeld(const ConfigModel &sent, const ConfigModel &held)
{
    SentAndHeld result;
    for (const SettingDifference &difference : compareConfigurations(sent, held)) {
        if (difference.notSetByFirst.isEmpty())
            result.differences.append(difference);
        else
            result.notes.append(QStringLiteral("the unit keeps %1, which this configuration "
                                               "does not set")
                                    .arg(difference.notSetByFirst));
    }
    return result;
}

} // namespace kez
