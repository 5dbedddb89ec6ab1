#include "configdiff.h"

#include "commandreader.h"
#include "configwriter.h"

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
    for (int s = 1; s <= std::min(model.SourceCount, MaxSources); ++s) {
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
        compareSystem();
        comparePresets();
        compareSources();
        compareZones();
        compareGroups();
        compareFavorites();
        return m_differences;
    }

private:
    void add(const QString &setting, const QString &before, const QString &after)
    {
        if (before != after)
            m_differences.append({setting, before, after});
    }
    void addNumber(const QString &setting, int before, int after)
    {
        add(setting, QString::number(before), QString::number(after));
    }

    void compareSystem()
    {
        const NetworkSettings &a = m_a.Network;
        const NetworkSettings &b = m_b.Network;
        addNumber(QStringLiteral("display brightness"), a.DisplayLevel, b.DisplayLevel);
        add(QStringLiteral("DHCP"), onOff(a.DhcpEnabled), onOff(b.DhcpEnabled));
        const auto address = [](const NetworkSettings &n, const QByteArray &text) {
            return n.DhcpEnabled ? QStringLiteral("(DHCP)") : QString::fromLatin1(text);
        };
        add(QStringLiteral("IP address"), address(a, a.IpText), address(b, b.IpText));
        add(QStringLiteral("netmask"), address(a, a.NetmaskText), address(b, b.NetmaskText));
        add(QStringLiteral("gateway"), address(a, a.GatewayText), address(b, b.GatewayText));
        add(QStringLiteral("front panel lock"), onOff(a.FrontPanelLocked), onOff(b.FrontPanelLocked));
        add(QStringLiteral("IR lock"), onOff(a.IrLocked), onOff(b.IrLocked));
    }

    void comparePresets()
    {
        for (int p = 1; p <= PresetCount; ++p) {
            const QString preset = QStringLiteral("preset %1").arg(p);
            add(preset + QStringLiteral(" name"), quoted(m_a.preset(p).Name),
                quoted(m_b.preset(p).Name));
            for (int band = 1; band <= BandCount; ++band)
                addNumber(preset + QStringLiteral(" band %1").arg(band),
                          m_a.preset(p).Bands[band - 1], m_b.preset(p).Bands[band - 1]);
        }
    }

    void compareSources()
    {
        addNumber(QStringLiteral("number of sources"), std::max(m_a.SourceCount, 0),
                  std::max(m_b.SourceCount, 0));
        for (int s = 1; s <= std::max(m_a.SourceCount, m_b.SourceCount); ++s)
            add(QStringLiteral("source %1 name").arg(s), nameOf(m_a, m_a.SourceCount, m_a.SourceNames, s),
                nameOf(m_b, m_b.SourceCount, m_b.SourceNames, s));
    }

    template<size_t N>
    static QString nameOf(const ConfigModel &, int count, const std::array<QByteArray, N> &names,
                          int item)
    {
        return item <= count ? quoted(names[size_t(item - 1)]) : QStringLiteral("(none)");
    }

    void compareZones()
    {
        addNumber(QStringLiteral("number of zones"), std::max(m_a.ZoneCount, 0),
                  std::max(m_b.ZoneCount, 0));
        for (int z = 1; z <= std::max(m_a.ZoneCount, m_b.ZoneCount); ++z) {
            const QString zone = QStringLiteral("zone %1").arg(z);
            add(zone + QStringLiteral(" name"), nameOf(m_a, m_a.ZoneCount, m_a.ZoneNames, z),
                nameOf(m_b, m_b.ZoneCount, m_b.ZoneNames, z));
            const bool inA = z <= m_a.ZoneCount && m_a.zone(z).Present;
            const bool inB = z <= m_b.ZoneCount && m_b.zone(z).Present;
            if (inA != inB) {
                add(zone + QStringLiteral(" audio settings"),
                    inA ? QStringLiteral("present") : QStringLiteral("none"),
                    inB ? QStringLiteral("present") : QStringLiteral("none"));
                continue;
            }
            if (!inA)
                continue;
            const ZoneAudioRec &a = m_a.zone(z);
            const ZoneAudioRec &b = m_b.zone(z);
            addNumber(zone + QStringLiteral(" volume"), a.Volume, b.Volume);
            for (int band = 1; band <= BandCount; ++band)
                addNumber(zone + QStringLiteral(" band %1").arg(band), a.Bands[band - 1],
                          b.Bands[band - 1]);
            addNumber(zone + QStringLiteral(" balance"), a.Balance, b.Balance);
            addNumber(zone + QStringLiteral(" bass"), -a.Bass, -b.Bass);
            addNumber(zone + QStringLiteral(" treble"), -a.Treble, -b.Treble);
            addNumber(zone + QStringLiteral(" system EQ"), std::max<int>(a.SystemEq, 0),
                      std::max<int>(b.SystemEq, 0));
            add(zone + QStringLiteral(" DSP mode"), mode(a), mode(b));
        }
    }

    static QString mode(const ZoneAudioRec &zone)
    {
        return zone.DspMode < 0 ? QStringLiteral("none") : QString::number(zone.DspMode);
    }

    void compareGroups()
    {
        const int zones = std::max(m_a.ZoneCount, m_b.ZoneCount);
        for (int g = 1; g <= GroupCount; ++g) {
            for (int z = 1; z <= zones; ++z) {
                const bool inA = z <= m_a.ZoneCount && m_a.isMember(g, z);
                const bool inB = z <= m_b.ZoneCount && m_b.isMember(g, z);
                if (inA != inB)
                    m_differences.append({QStringLiteral("group %1").arg(g),
                                          QStringLiteral("zone %1").arg(z),
                                          inB ? QStringLiteral("added") : QStringLiteral("removed")});
            }
        }
        for (int g = 1; g <= GroupCount; ++g)
            add(QStringLiteral("group %1 name").arg(g), quoted(m_a.GroupNames[size_t(g - 1)]),
                quoted(m_b.GroupNames[size_t(g - 1)]));
    }

    void compareFavorites()
    {
        const int zones = std::max(m_a.ZoneCount, m_b.ZoneCount);
        for (int f = 1; f <= FavoriteCount; ++f) {
            for (int z = 1; z <= zones; ++z) {
                add(QStringLiteral("favorite %1, zone %2").arg(f).arg(z),
                    z <= m_a.ZoneCount ? routesInWords(m_a, f, z) : QStringLiteral("no connection"),
                    z <= m_b.ZoneCount ? routesInWords(m_b, f, z) : QStringLiteral("no connection"));
            }
        }
        for (int f = 1; f <= FavoriteCount; ++f)
            add(QStringLiteral("favorite %1 name").arg(f), quoted(m_a.FavoriteNames[size_t(f - 1)]),
                quoted(m_b.FavoriteNames[size_t(f - 1)]));
    }

    const ConfigModel &m_a;
    const ConfigModel &m_b;
    QList<SettingDifference> m_differences;
};

} // namespace

QString SettingDifference::text() const
{
    // A group's membership reads as a sentence: "group 5: zone 6 added".
    if (after == QLatin1String("added") || after == QLatin1String("removed"))
        return setting + QStringLiteral(": ") + before + u' ' + after;
    return setting + QStringLiteral(": ") + before + QStringLiteral(" -> ") + after;
}

QList<SettingDifference> compareConfigurations(const ConfigModel &before, const ConfigModel &after)
{
    return Comparison(asWritten(before), asWritten(after)).run();
}

} // namespace kez
