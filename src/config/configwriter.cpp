// SPDX-License-Identifier: GPL-3.0-or-later
#include "configwriter.h"

#include "configsection.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace kez {

namespace {

/// Builds the command text in one buffer, CR LF after every line, and remembers where each
/// line starts: line("[VO", 1, "R", -12, "]") appends "[VO1R-12]".
class TextWriter
{
public:
    // Room set aside at the start, so that the many small appends rarely move the buffer; a longer
    // text still makes it grow.
    TextWriter() { m_text.reserve(16384); }

    // Notes the start before anything is appended, then adds the parts from left to right, each by
    // the overload for its type. With no parts only the line end is written, which makes a blank
    // line.
    template<typename... Parts> void line(const Parts &...parts)
    {
        m_lineStarts.push_back(m_text.size());
        (add(parts), ...);
        m_text.append("\r\n");
    }
    void blankLine() { line(); }

    QByteArray text() const { return QByteArray(m_text.data(), qsizetype(m_text.size())); }
    QByteArrayList lines() const
    {
        QByteArrayList lines;
        lines.reserve(qsizetype(m_lineStarts.size()));
        for (size_t i = 0; i < m_lineStarts.size(); ++i) {
            // A line ends where the next one starts, or at the end of the text, less the 2 bytes
            // of CR LF. With starts at 0 and 7 the first line has 5 bytes, such as "[SD2]".
            const size_t end =
                (i + 1 < m_lineStarts.size() ? m_lineStarts[i + 1] : m_text.size()) - 2;
            lines.append(
                QByteArray(m_text.data() + m_lineStarts[i], qsizetype(end - m_lineStarts[i])));
        }
        return lines;
    }

private:
    void add(QByteArrayView text) { m_text.append(text.data(), size_t(text.size())); }
    void add(const char *text) { m_text.append(text); }
    void add(int number)
    {
        // The longest 32-bit number, -2147483648, takes 11 characters, so the conversion cannot
        // run out of room. It writes no closing zero, hence the append up to its end pointer.
        char digits[12];
        const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
        m_text.append(digits, result.ptr);
    }

    std::string m_text;
    std::vector<size_t> m_lineStarts;
};

/// A source, zone, favorite or group name as written: at most 16 bytes, a blank if empty.
QByteArrayView shortName(const QByteArray &name)
{
    if (name.isEmpty())
        return " ";
    // The view must not be asked for more bytes than the name has, so a shorter name sets the
    // length. It points into the name, which has to live until the line is written.
    return QByteArrayView(name).first(std::min<qsizetype>(name.size(), NameLength));
}

/// A name command such as [NI1"Tuner"].
void nameLine(TextWriter &out, const char *keyword, int number, const QByteArray &name)
{
    out.line(keyword, number, "\"", shortName(name), "\"]");
}

void writeSystemSettings(const NetworkSettings &network, TextWriter &out)
{
    out.line("[SD", network.displayLevel, "]");
    // With DHCP on, the text says nothing of the addresses the model still holds.
    if (network.dhcpEnabled) {
        out.line("[DHCP1]");
    } else {
        out.line("[DHCP0]");
        out.line("[IP", network.ipText, "]");
        out.line("[NM", network.netmaskText, "]");
        out.line("[GW", network.gatewayText, "]");
    }
    out.line(network.frontPanelLocked ? "[FPL1]" : "[FPL0]");
    out.line(network.irLocked ? "[IRL1]" : "[IRL0]");
}

void writePresets(const ConfigModel &model, TextWriter &out)
{
    for (int p = 1; p <= PresetCount; ++p) {
        const EqPreset &preset = model.preset(p);
        // The name goes out at its full length, and an empty one gives empty quotes, not the blank
        // that nameLine writes.
        out.line("[NEP", p, "\"", preset.name, "\"]");
        for (int b = 1; b <= BandCount; ++b)
            out.line("[EP", p, "B", b, "L", int(preset.bands[b - 1]), "]");
    }
}

// Called only for zones whose audio is present. The mode line at the end is written whatever its
// value, because reading a DSP-mode command is what marks the audio as present.
void writeZoneAudio(int z, const ZoneAudio &zone, TextWriter &out)
{
    out.line("[VO", z, "R", int(zone.volume), "]");
    for (int b = 1; b <= BandCount; ++b)
        out.line("[EO", z, "B", b, "L", int(zone.bands[b - 1]), "]");
    // The letter gives the side and the number has no sign: -5 is written as L5, 5 as R5 and 0 as
    // R0.
    if (zone.balance < 0)
        out.line("[BO", z, "L", -int(zone.balance), "]");
    else
        out.line("[BO", z, "R", int(zone.balance), "]");
    // Turns the held values back into dB figures, so a bass of -6 is written as B6. The minus
    // works on an int, which lets -128 become 128.
    out.line("[TO", z, "B", -int(zone.bass), "T", -int(zone.treble), "]");
    if (zone.systemEq > 0)
        out.line("[EO", z, "P", int(zone.systemEq), "]");
    // A unit's mode is a byte: one that reads back as negative is written as it came, or
    // the zone would lose its audio at the next read.
    out.line("[EO", z, "M", int(std::uint8_t(zone.dspMode)), "]");
}

void writeSection(ConfigSection section, const ConfigModel &model, TextWriter &out)
{
    const int zoneCount = model.zonesInUse();
    // No lower bound is needed: with the -1 of a reset the loops from 1 do not run.
    const int sourceCount = std::min(model.sourceCount, MaxSources);
    switch (section) {
    case ConfigSection::System:
        writeSystemSettings(model.network, out);
        break;
    case ConfigSection::Presets:
        writePresets(model, out);
        out.blankLine();
        break;
    case ConfigSection::SourceNames:
        for (int s = 1; s <= sourceCount; ++s)
            nameLine(out, "[NI", s, model.sourceNames[s - 1]);
        break;
    case ConfigSection::Zones:
        for (int z = 1; z <= zoneCount; ++z) {
            out.blankLine();
            nameLine(out, "[NO", z, model.zoneNames[z - 1]);
            if (model.zone(z).present)
                writeZoneAudio(z, model.zone(z), out);
        }
        break;
    case ConfigSection::GroupMembers:
        // Written even when no group has members. Only memberships that are set follow, so a zone
        // outside a group shows by having no line.
        out.line("[GAR]");
        for (int z = 1; z <= zoneCount; ++z) {
            for (int g = 1; g <= GroupCount; ++g) {
                if (model.isMember(g, z))
                    out.line("[G", g, "AO", z, "]");
            }
        }
        out.blankLine();
        break;
    case ConfigSection::FavoriteRoutes:
        // Also written without any routes. Only audio routes get a line: favorite 1 playing source
        // 3 in zone 2 gives [F1AO2I3], and other route codes are left out.
        out.line("[FAR]");
        for (int f = 1; f <= FavoriteCount; ++f) {
            for (int z = 1; z <= zoneCount; ++z) {
                for (int s = 1; s <= sourceCount; ++s) {
                    if (model.route(f, s, z) == AudioRoute)
                        out.line("[F", f, "AO", z, "I", s, "]");
                }
            }
        }
        break;
    case ConfigSection::FavoriteNames:
        for (int f = 1; f <= FavoriteCount; ++f)
            nameLine(out, "[NF", f, model.favoriteNames[f - 1]);
        break;
    case ConfigSection::GroupNames:
        for (int g = 1; g <= GroupCount; ++g)
            nameLine(out, "[NG", g, model.groupNames[g - 1]);
        break;
    }
}

// WrittenOrder alone decides the order of the text; the order of the cases in writeSection has no
// effect. A section missing from that array would not be written.
void writeAll(const ConfigModel &model, TextWriter &out)
{
    for (const ConfigSection section : WrittenOrder)
        writeSection(section, model, out);
}

} // namespace

QByteArrayList writeConfiguration(const ConfigModel &model)
{
    TextWriter out;
    writeAll(model, out);
    return out.lines();
}

QByteArray writeConfigurationText(const ConfigModel &model)
{
    TextWriter out;
    writeAll(model, out);
    return out.text();
}

QByteArray joinKezLines(const QByteArrayList &lines)
{
    // The first pass adds up the full size, with 2 bytes a line for CR LF, so the second can
    // append without growing the buffer. The lines of writeConfiguration joined here give the same
    // bytes as writeConfigurationText.
    qsizetype size = 0;
    for (const QByteArray &line : lines)
        size += line.size() + 2;
    QByteArray text;
    text.reserve(size);
    for (const QByteArray &line : lines)
        text.append(line).append("\r\n");
    return text;
}

} // namespace kez
