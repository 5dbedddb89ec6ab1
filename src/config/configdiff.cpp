// SPDX-License-Identifier: GPL-3.0-or-later
#include "configdiff.h"

#include "commandreader.h"
#include "configsection.h"
#include "configwriter.h"
#include "dspmode.h"

#include <QJsonArray>
#include <QStringList>

namespace kez {

namespace {

// Latin-1 maps each byte to one character, so names that differ in any byte also differ as values.
// An empty name becomes an empty string, which is not equal to the null value used for an item
// that does not exist.
QJsonValue nameValue(const QByteArray &name)
{
    return QString::fromLatin1(name);
}

/// The configuration a written text gives when it is read back: names cut to their written
/// length, blanks for empty names, exactly what a unit or a file would hold.
ConfigModel asWritten(const ConfigModel &model)
{
    return readConfiguration(writeConfigurationText(model));
}

/// The sources routed to a zone in a favorite, by number.
QJsonArray routedSources(const ConfigModel &model, int favorite, int zone)
{
    QJsonArray sources;
    // A zone the model does not have gives the same empty list as a zone without routes, so adding
    // a zone with no connection causes no route difference.
    if (zone > model.zoneCount)
        return sources;
    // The sources are appended in ascending order, which lets two lists be compared as arrays:
    // equal sets give equal arrays. The upper limit also stops at MaxSources, should the count be
    // larger.
    for (int s = 1; s <= std::min(model.sourceCount, MaxSources); ++s) {
        if (model.route(favorite, s, zone) == AudioRoute)
            sources.append(s);
    }
    return sources;
}

// Walks two models side by side and collects the settings that differ. It keeps references, so
// both models must outlive it, and it is meant for one run: the list is not cleared, so a second
// run would append the same differences again.
class Comparison
{
public:
    Comparison(const ConfigModel &before, const ConfigModel &after) : m_a(before), m_b(after) {}

    QList<SettingDifference> run()
    {
        // Following the written order gives the differences the order of the commands in a
        // configuration text. The order is visible to callers, since changeName names a whole list
        // after its first entry.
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
                // Favorites and groups have no count in the model, so each slot is compared, with
                // an empty name as an ordinary value.
                for (int f = 1; f <= FavoriteCount; ++f)
                    add({SettingSection::Favorites, f, SettingField::Name},
                        nameValue(m_a.favoriteNames[size_t(f - 1)]),
                        nameValue(m_b.favoriteNames[size_t(f - 1)]));
                break;
            case ConfigSection::GroupNames:
                for (int g = 1; g <= GroupCount; ++g)
                    add({SettingSection::Groups, g, SettingField::Name},
                        nameValue(m_a.groupNames[size_t(g - 1)]),
                        nameValue(m_b.groupNames[size_t(g - 1)]));
                break;
            }
        }
        return m_differences;
    }

private:
    /// Where a setting is: its section, item, field and the index within the field.
    struct Place
    {
        SettingSection section;
        // Counted from 1 like the item numbers in the commands; 0 marks a setting that belongs to
        // no single item, such as the display level or the number of zones. item() relies on that.
        int number;
        SettingField field;
        // The band for Bands and the zone for Routes and Members, each from 1; it stays 0 for
        // fields that have a single value.
        int index = 0;
    };

    void add(const Place &place, const QJsonValue &before, const QJsonValue &after)
    {
        // The comparison covers the type as well as the content, so null against an empty string
        // is a difference. The last member, notSetByFirst, starts empty and is filled in by
        // compareZones where it applies.
        if (before != after)
            m_differences.append(
                {place.section, place.number, place.field, place.index, before, after, {}});
    }

    void compareSystem()
    {
        const NetworkSettings &a = m_a.network;
        const NetworkSettings &b = m_b.network;
        add({SettingSection::Unit, 0, SettingField::DisplayLevel}, a.displayLevel, b.displayLevel);
        add({SettingSection::Network, 0, SettingField::Dhcp}, a.dhcpEnabled, b.dhcpEnabled);
        // With DHCP on, a written text holds no address.
        const auto address = [](const NetworkSettings &n, const QByteArray &text) {
            // Null stands for "assigned by DHCP". When both sides use DHCP the two nulls are equal
            // and leftover address texts cause no difference; when one side does, the address,
            // netmask and gateway are each reported against null, which valueWords shows as
            // "(DHCP)".
            return n.dhcpEnabled ? QJsonValue() : QJsonValue(QString::fromLatin1(text));
        };
        add({SettingSection::Network, 0, SettingField::Address}, address(a, a.ipText),
            address(b, b.ipText));
        add({SettingSection::Network, 0, SettingField::Netmask}, address(a, a.netmaskText),
            address(b, b.netmaskText));
        add({SettingSection::Network, 0, SettingField::Gateway}, address(a, a.gatewayText),
            address(b, b.gatewayText));
        add({SettingSection::Unit, 0, SettingField::FrontPanelLocked}, a.frontPanelLocked,
            b.frontPanelLocked);
        add({SettingSection::Unit, 0, SettingField::IrLocked}, a.irLocked, b.irLocked);
    }

    void comparePresets()
    {
        for (int p = 1; p <= PresetCount; ++p) {
            add({SettingSection::Presets, p, SettingField::Name}, nameValue(m_a.preset(p).name),
                nameValue(m_b.preset(p).name));
            // The band is counted from 1 because it becomes the index in the difference and is
            // shown as "band 1"; the array access subtracts 1.
            for (int band = 1; band <= BandCount; ++band)
                add({SettingSection::Presets, p, SettingField::Bands, band},
                    m_a.preset(p).bands[band - 1], m_b.preset(p).bands[band - 1]);
        }
    }

    void compareSources()
    {
        add({SettingSection::Sources, 0, SettingField::Count}, std::max(m_a.sourceCount, 0),
            std::max(m_b.sourceCount, 0));
        // Runs to the larger count so that sources found on one side are listed too. With 2
        // sources before and 4 after, the result is a count difference plus the names of sources 3
        // and 4 against null, shown as "(none)".
        for (int s = 1; s <= std::max(m_a.sourceCount, m_b.sourceCount); ++s)
            add({SettingSection::Sources, s, SettingField::Name},
                nameOf(m_a.sourceCount, m_a.sourceNames, s),
                nameOf(m_b.sourceCount, m_b.sourceNames, s));
    }

    template<size_t N>
    static QJsonValue nameOf(int count, const std::array<QByteArray, N> &names, int item)
    {
        // The count is tested first, so the array is not read for an item the model does not have.
        return item <= count ? nameValue(names[size_t(item - 1)]) : QJsonValue();
    }

    void compareZones()
    {
        add({SettingSection::Zones, 0, SettingField::Count}, std::max(m_a.zoneCount, 0),
            std::max(m_b.zoneCount, 0));
        for (int z = 1; z <= std::max(m_a.zoneCount, m_b.zoneCount); ++z) {
            const auto place = [z](SettingField field, int index = 0) {
                return Place{SettingSection::Zones, z, field, index};
            };
            add(place(SettingField::Name), nameOf(m_a.zoneCount, m_a.zoneNames, z),
                nameOf(m_b.zoneCount, m_b.zoneNames, z));
            // A zone has audio settings to compare when it lies within the count and is marked
            // present. The two are separate: a zone can have a name and still hold no audio
            // settings.
            const bool inA = z <= m_a.zoneCount && m_a.zone(z).present;
            const bool inB = z <= m_b.zoneCount && m_b.zone(z).present;
            // When one side has no audio settings, a single Audio difference stands for all of
            // them. Comparing the fields one by one would report values against defaults that
            // nobody set.
            if (inA != inB) {
                add(place(SettingField::Audio), inA, inB);
                // last() is the difference added just above: inA and inB differ here, so add() is
                // certain to have appended it. Any other add() placed between the two would attach
                // this text to the wrong entry.
                if (!inA)
                    m_differences.last().notSetByFirst =
                        QStringLiteral("zone %1's audio settings").arg(z);
                continue;
            }
            if (!inA)
                continue;
            const ZoneAudio &a = m_a.zone(z);
            const ZoneAudio &b = m_b.zone(z);
            add(place(SettingField::Volume), a.volume, b.volume);
            for (int band = 1; band <= BandCount; ++band)
                add(place(SettingField::Bands, band), a.bands[band - 1], b.bands[band - 1]);
            add(place(SettingField::Balance), a.balance, b.balance);
            // Bass and treble are held with the opposite sign to the command, so they are turned
            // back for display: a stored -5 is reported as 5. The minus works on int, so even -128
            // becomes 128 without overflow.
            add(place(SettingField::Bass), -a.bass, -b.bass);
            add(place(SettingField::Treble), -a.treble, -b.treble);
            // A negative number counts as 0, so -1 on one side and 0 on the other are no
            // difference.
            add(place(SettingField::SystemEq), std::max<int>(a.systemEq, 0),
                std::max<int>(b.systemEq, 0));
            // The modes are compared by their text, so two numbers with the same text count as
            // equal.
            add(place(SettingField::DspMode), dspModeText(a.dspMode), dspModeText(b.dspMode));
        }
    }

    // By zone, then group, as the writer writes the members.
    void compareGroupMembers()
    {
        const int zones = std::max(m_a.zoneCount, m_b.zoneCount);
        for (int z = 1; z <= zones; ++z) {
            // The group is the item and the zone is the index, the reverse of the loop nesting.
            // The test against the zone count makes a zone that one side lacks count as no member
            // there, so a membership in a new zone is reported as added.
            for (int g = 1; g <= GroupCount; ++g)
                add({SettingSection::Groups, g, SettingField::Members, z},
                    z <= m_a.zoneCount && m_a.isMember(g, z),
                    z <= m_b.zoneCount && m_b.isMember(g, z));
        }
    }

    void compareRoutes()
    {
        const int zones = std::max(m_a.zoneCount, m_b.zoneCount);
        for (int f = 1; f <= FavoriteCount; ++f) {
            // One difference covers all sources of a zone within a favorite. If source 3 joins
            // source 1, the result is a single entry reading "source 1 -> sources 1, 3".
            for (int z = 1; z <= zones; ++z)
                add({SettingSection::Favorites, f, SettingField::Routes, z},
                    routedSources(m_a, f, z), routedSources(m_b, f, z));
        }
    }

    const ConfigModel &m_a;
    const ConfigModel &m_b;
    QList<SettingDifference> m_differences;
};

/// A setting's words after its item's: "volume", "band 3", "DSP mode".
QString fieldWords(const SettingDifference &difference)
{
    switch (difference.field) {
    case SettingField::DisplayLevel:
        return QStringLiteral("display brightness");
    case SettingField::FrontPanelLocked:
        return QStringLiteral("front panel lock");
    case SettingField::IrLocked:
        return QStringLiteral("IR lock");
    case SettingField::Dhcp:
        return QStringLiteral("DHCP");
    case SettingField::Address:
        return QStringLiteral("IP address");
    case SettingField::Netmask:
        return QStringLiteral("netmask");
    case SettingField::Gateway:
        return QStringLiteral("gateway");
    case SettingField::Count:
        return difference.section == SettingSection::Sources ? QStringLiteral("number of sources")
                                                             : QStringLiteral("number of zones");
    case SettingField::Name:
        return QStringLiteral("name");
    case SettingField::Audio:
        return QStringLiteral("audio settings");
    case SettingField::Volume:
        return QStringLiteral("volume");
    case SettingField::Bands:
        return QStringLiteral("band %1").arg(difference.index);
    case SettingField::Balance:
        return QStringLiteral("balance");
    case SettingField::Bass:
        return QStringLiteral("bass");
    case SettingField::Treble:
        return QStringLiteral("treble");
    case SettingField::SystemEq:
        return QStringLiteral("system EQ");
    case SettingField::DspMode:
        return QStringLiteral("DSP mode");
    case SettingField::Routes:
        return QStringLiteral("zone %1").arg(difference.index);
    // Members has no words of its own, because text() builds its sentence from the group and the
    // index. The empty result makes setting() return just "group 5".
    case SettingField::Members:
        break;
    }
    return {};
}

/// A value in words: names in quotes, on and off, "source 3" for a route.
QString valueWords(const SettingDifference &difference, const QJsonValue &value)
{
    switch (difference.field) {
    case SettingField::Name:
        // The null test tells a missing item from one with an empty name: the first reads (none),
        // the second a pair of empty quotes.
        return value.isNull() ? QStringLiteral("(none)") : u'"' + value.toString() + u'"';
    case SettingField::Address:
    case SettingField::Netmask:
    case SettingField::Gateway:
        return value.isNull() ? QStringLiteral("(DHCP)") : value.toString();
    case SettingField::Audio:
        return value.toBool() ? QStringLiteral("present") : QStringLiteral("none");
    case SettingField::Dhcp:
    case SettingField::FrontPanelLocked:
    case SettingField::IrLocked:
        return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    case SettingField::Routes: {
        const QJsonArray sources = value.toArray();
        if (sources.isEmpty())
            return QStringLiteral("no connection");
        QStringList numbers;
        for (const QJsonValue &source : sources)
            numbers << QString::number(source.toInt());
        return (sources.size() == 1 ? QStringLiteral("source ") : QStringLiteral("sources ")) +
               numbers.join(QStringLiteral(", "));
    }
    case SettingField::DspMode:
        return value.toString();
    // The remaining fields are whole numbers, such as levels, bands and counts. Members does not
    // get here, since text() handles it before asking for value words.
    default:
        return QString::number(value.toInt());
    }
}

} // namespace

QString SettingDifference::item() const
{
    // Covers the counts as well as the unit settings: the number of zones is in the Zones section
    // but has number 0, so it reads "number of zones" with no item in front.
    if (number == 0)
        return {};
    switch (section) {
    case SettingSection::Unit:
    case SettingSection::Network:
        break;
    case SettingSection::Sources:
        return QStringLiteral("source %1").arg(number);
    case SettingSection::Zones:
        return QStringLiteral("zone %1").arg(number);
    case SettingSection::Favorites:
        return QStringLiteral("favorite %1").arg(number);
    case SettingSection::Groups:
        return QStringLiteral("group %1").arg(number);
    case SettingSection::Presets:
        return QStringLiteral("preset %1").arg(number);
    }
    return {};
}

QString SettingDifference::setting() const
{
    const QString words = fieldWords(*this);
    // With one part empty the other is returned alone, so no separator is left dangling: "display
    // brightness" has no item, and a group membership has no field words.
    if (item().isEmpty() || words.isEmpty())
        return item() + words;
    // A route names its zone after a comma: "favorite 2, zone 4".
    return item() + (field == SettingField::Routes ? QStringLiteral(", ") : QStringLiteral(" ")) +
           words;
}

QString SettingDifference::text() const
{
    // A group's membership reads as a sentence: "group 5: zone 6 added".
    if (field == SettingField::Members)
        return setting() + QStringLiteral(": zone %1 ").arg(index) +
               (after.toBool() ? QStringLiteral("added") : QStringLiteral("removed"));
    // Puts the setting and both values on one line, for example "zone 3 volume: -10 -> -5".
    return setting() + QStringLiteral(": ") + valueWords(*this, before) + QStringLiteral(" -> ") +
           valueWords(*this, after);
}

QList<SettingDifference> compareConfigurations(const ConfigModel &before, const ConfigModel &after)
{
    // Both sides are compared as they would be read back, so what a written text cannot hold does
    // not show up as a difference. Comparison refers to these two temporaries, which live until
    // the end of the full statement; run() therefore has to be called in the same expression.
    return Comparison(asWritten(before), asWritten(after)).run();
}

// The order of the arguments matters: with the sent model first, notSetByFirst marks audio
// settings that the unit holds and the sent configuration lacks. Those become notes. The opposite
// case, audio settings that were sent but are not held, stays a difference.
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

QList<SettingDifference> changesBySending(const ConfigModel &held, const ConfigModel &wanted)
{
    QList<SettingDifference> changes = compareConfigurations(held, wanted);
    // An Audio difference with a false "after" means that the wanted configuration has no audio
    // settings for a zone that holds some. Sending it leaves those in place, so this is not a
    // change.
    changes.removeIf([](const SettingDifference &difference) {
        return difference.field == SettingField::Audio && !difference.after.toBool();
    });
    return changes;
}

QString changeName(const QList<SettingDifference> &differences)
{
    // The list must not be empty. The first entry alone supplies the name, even when later entries
    // belong to other items.
    const SettingDifference &first = differences.front();
    QString name;
    // Tested before the size, so one route or many give "Favorite 2 routing". Otherwise several
    // differences starting at zone 3 give "Zone 3 settings", and a single one gives its full
    // setting, such as "Zone 3 volume". Without an item the first setting's words are used:
    // "Display brightness settings".
    if (first.field == SettingField::Routes)
        name = first.item() + QStringLiteral(" routing");
    else if (differences.size() > 1)
        name =
            (first.item().isEmpty() ? first.setting() : first.item()) + QStringLiteral(" settings");
    else
        name = first.setting();
    name[0] = name[0].toUpper();
    return name;
}

} // namespace kez
