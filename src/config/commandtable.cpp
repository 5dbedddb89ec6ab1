// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandtable.h"
#include "valueranges.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace kez {

namespace {

/// A field as a signed 32-bit number; nothing when it is not one or does not fit.
std::optional<std::int32_t> toInt32(QByteArrayView text)
{
    std::int32_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars takes no leading blank or plus sign, and it reports a value outside the 32-bit
    // range as an error instead of wrapping it. It also stops quietly at the first byte that is no
    // digit, so stop has to equal end: "12x" parses as 12 with one byte left over and is refused.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/// A field as an item number from 1 to `count`; nothing otherwise.
std::optional<int> itemNumber(QByteArrayView text, int count)
{
    const auto value = toInt32(text);
    // Item numbers are 1-based in the commands, so 0 is refused here. Callers that index an array
    // directly subtract 1 from the result and rely on this check to stay inside it.
    if (!value || *value < 1 || *value > count)
        return std::nullopt;
    return *value;
}

constexpr CommandText NoText = CommandText::NoText;
constexpr CommandText CarriesText = CommandText::CarriesText;

// Compares the whole field with the single byte "1". The patterns accept any run of digits, so
// "0", "2" and "01" all count as off, and a flag command cannot fail for its value.
bool isOn(QByteArrayView flag)
{
    return flag == QByteArrayView("1");
}

// Cuts a name to at most NameLength bytes and copies it, so the model owns its text and does not
// depend on the line the view points into. The minimum is needed because first() must not be asked
// for more bytes than the view has.
QByteArray shortName(QByteArrayView name)
{
    return name.first(std::min<qsizetype>(name.size(), NameLength)).toByteArray();
}

// The stores, in table order. Each converts an index before it touches the model.

/// Zone f1's `field` := f2, or minus f2 when `negate` is set.
bool storeZoneNumber(ConfigModel &model, const CommandFields &f, std::int8_t ZoneAudio::*field,
                     bool negate = false)
{
    const auto zone = itemNumber(f[0], MaxZones);
    const auto value = toInt32(f[1]);
    if (!zone || !value)
        return false;
    // The negation is done in 64 bits because the lowest 32-bit value, -2147483648, has no
    // positive counterpart in 32 bits. Both fields were parsed before this write, so a failed
    // command leaves the zone as it was.
    model.zone(*zone).*field = low8(negate ? -std::int64_t(*value) : *value);
    return true;
}

bool storeVolume(ConfigModel &model, const CommandFields &f)
{
    return storeZoneNumber(model, f, &ZoneAudio::volume);
}

// Parses all three fields before writing, so a bad zone, band or level changes nothing. Bands are
// numbered from 1 in the command and from 0 in the array: "[EO2B1L-3]" sets bands[0] of zone 2.
bool storeZoneBand(ConfigModel &model, const CommandFields &f)
{
    const auto zone = itemNumber(f[0], MaxZones);
    const auto band = itemNumber(f[1], BandCount);
    const auto level = toInt32(f[2]);
    if (!zone || !band || !level)
        return false;
    model.zone(*zone).bands[*band - 1] = low8(*level);
    return true;
}

// Bass and treble are stored with the opposite sign to the command: "[TO1B5T-3]" gives zone 1 a
// bass of -5 and a treble of 3. Code that shows these values has to turn the sign back. The fields
// are handled one after the other, so when the treble does not fit 32 bits the command fails but
// the new bass stays.
bool storeTone(ConfigModel &model, const CommandFields &f)
{
    const auto zone = itemNumber(f[0], MaxZones);
    if (!zone)
        return false;
    const auto bass = toInt32(f[1]);
    if (!bass)
        return false;
    model.zone(*zone).bass = low8(-std::int64_t(*bass));
    const auto treble = toInt32(f[2]);
    if (!treble)
        return false;
    model.zone(*zone).treble = low8(-std::int64_t(*treble));
    return true;
}

// Left and right share one signed field, with left as the negative side: "[BO3L5]" stores -5 and
// "[BO3R5]" stores 5. The later of two such commands for a zone therefore replaces the earlier
// one, whichever side it names.
bool storeLeftBalance(ConfigModel &model, const CommandFields &f)
{
    return storeZoneNumber(model, f, &ZoneAudio::balance, true);
}

bool storeRightBalance(ConfigModel &model, const CommandFields &f)
{
    return storeZoneNumber(model, f, &ZoneAudio::balance);
}

bool storeDspMode(ConfigModel &model, const CommandFields &f)
{
    const auto zone = itemNumber(f[0], MaxZones);
    if (!zone)
        return false;
    // Among the stores in this table this is the one that marks a zone as present, the flag that
    // decides whether its audio settings are compared. It is set before the mode is parsed, so a
    // mode too large for 32 bits fails the command but still leaves the zone present.
    model.zone(*zone).present = true;
    const auto mode = toInt32(f[1]);
    if (!mode)
        return false;
    model.zone(*zone).dspMode = low8(*mode);
    return true;
}

bool storeSystemEq(ConfigModel &model, const CommandFields &f)
{
    return storeZoneNumber(model, f, &ZoneAudio::systemEq);
}

// An empty name succeeds at once and keeps the name already stored. This test comes before the
// number check, so an empty name with a preset number out of range is accepted too, while a
// non-empty one fails. The text is stored whole here, not passed through shortName.
bool storePresetName(ConfigModel &model, const CommandFields &f)
{
    if (f[1].isEmpty())
        return true;
    const auto preset = itemNumber(f[0], PresetCount);
    if (!preset)
        return false;
    model.preset(*preset).name = f[1].toByteArray();
    return true;
}

bool storePresetBand(ConfigModel &model, const CommandFields &f)
{
    const auto preset = itemNumber(f[0], PresetCount);
    const auto band = itemNumber(f[1], BandCount);
    const auto level = toInt32(f[2]);
    if (!preset || !band || !level)
        return false;
    model.preset(*preset).bands[*band - 1] = low8(*level);
    return true;
}

// Shared by the tables whose length is fixed, with the limit for the item number taken from the
// array itself. As with preset names, an empty text is accepted before the number is looked at and
// leaves the old name alone.
template<size_t Size>
bool storeListName(std::array<QByteArray, Size> &names, const CommandFields &f)
{
    if (f[1].isEmpty())
        return true;
    const auto item = itemNumber(f[0], int(Size));
    if (!item)
        return false;
    names[*item - 1] = shortName(f[1]);
    return true;
}

bool storeFavoriteName(ConfigModel &model, const CommandFields &f)
{
    return storeListName(model.favoriteNames, f);
}

bool storeGroupName(ConfigModel &model, const CommandFields &f)
{
    return storeListName(model.groupNames, f);
}

/// A source or zone name raises its count even when the name is empty; a number above 16
/// names nothing in the tables but still raises the count to 16.
template<size_t Size>
bool storeCountedName(std::array<QByteArray, Size> &names, int &count, const CommandFields &f)
{
    const auto number = toInt32(f[0]);
    if (!number || *number < 1)
        return false;
    // The bound belongs to this condition and not to a failure, because a number past the end of
    // the table still has to reach the count below. An empty text keeps an earlier name.
    if (!f[1].isEmpty() && *number <= int(Size))
        names[*number - 1] = shortName(f[1]);
    // The count only grows, so the order of the commands does not matter: item 3 followed by item
    // 1 leaves it at 3. Capping the number at the table size keeps the count usable as a loop
    // limit over the names.
    count = std::max(count, std::min(*number, int(Size)));
    return true;
}

bool storeZoneName(ConfigModel &model, const CommandFields &f)
{
    return storeCountedName(model.zoneNames, model.zoneCount, f);
}

bool storeSourceName(ConfigModel &model, const CommandFields &f)
{
    return storeCountedName(model.sourceNames, model.sourceCount, f);
}


// Adds a member and has no way to take one out. "[G5AO6]" puts zone 6 into group 5, and repeating
// the command changes nothing further.
bool storeGroupMember(ConfigModel &model, const CommandFields &f)
{
    const auto group = itemNumber(f[0], GroupCount);
    const auto zone = itemNumber(f[1], MaxZones);
    if (!group || !zone)
        return false;
    model.setMember(*group, *zone, true);
    return true;
}

bool storeRoute(ConfigModel &model, const CommandFields &f)
{
    const auto favorite = itemNumber(f[0], FavoriteCount);
    const auto zone = itemNumber(f[1], MaxZones);
    const auto source = itemNumber(f[2], MaxSources);
    if (!favorite || !zone || !source)
        return false;
    // The command names the zone before the source, but route() takes the source before the zone:
    // "[F2AO4I3]" becomes route(2, 3, 4). All three are plain numbers, so the compiler would not
    // notice a swap.
    model.route(*favorite, *source, *zone) = AudioRoute;
    return true;
}

bool storeFrontPanelLock(ConfigModel &model, const CommandFields &f)
{
    model.network.frontPanelLocked = isOn(f[0]);
    return true;
}

bool storeIrLock(ConfigModel &model, const CommandFields &f)
{
    model.network.irLocked = isOn(f[0]);
    return true;
}

bool storeDisplayLevel(ConfigModel &model, const CommandFields &f)
{
    const auto level = toInt32(f[0]);
    if (!level)
        return false;
    // Keeps two values: displayLevel is forced into the allowed range for use, while
    // displayLevelRead holds the number as it was before clamping, so a level that was out of
    // range can still be recognised.
    const std::int8_t read = low8(*level);
    model.network.displayLevel =
        std::clamp<int>(read, Ranges::DisplayLevel.minimum, Ranges::DisplayLevel.maximum);
    model.network.displayLevelRead = read;
    return true;
}

bool storeDhcp(ConfigModel &model, const CommandFields &f)
{
    model.network.dhcpEnabled = isOn(f[0]);
    return true;
}

// An empty text counts as success and leaves the target unchanged, so "[IP]" does not erase an
// address read earlier. The text is not checked for being a valid address.
bool storeText(QByteArray &target, QByteArrayView text)
{
    if (!text.isEmpty())
        target = text.toByteArray();
    return true;
}

bool storeIp(ConfigModel &model, const CommandFields &f)
{
    return storeText(model.network.ipText, f[0]);
}

bool storeNetmask(ConfigModel &model, const CommandFields &f)
{
    return storeText(model.network.netmaskText, f[0]);
}

bool storeGateway(ConfigModel &model, const CommandFields &f)
{
    return storeText(model.network.gatewayText, f[0]);
}

// clang-format off
const std::array<CommandPattern, 25> patterns = {{
    {R"re(\[VO(\d+)R(-?\d+)\])re",         {"Zone: ", " Volume: ", nullptr},            storeVolume,         NoText},
    {R"re(\[EO(\d+)B(\d+)L(-?\d+)\])re",   {"Zone: ", " EQ: ", " Level: "},             storeZoneBand,       NoText},
    {R"re(\[TO(\d+)B(-?\d+)T(-?\d+)\])re", {"Zone: ", " Bass: ", " Treble: "},          storeTone,           NoText},
    {R"re(\[BO(\d+)L(-?\d+)\])re",         {"Zone: ", " Left Balance: ", nullptr},      storeLeftBalance,    NoText},
    {R"re(\[BO(\d+)R(-?\d+)\])re",         {"Zone: ", " Right Balance: ", nullptr},     storeRightBalance,   NoText},
    {R"re(\[EO(\d+)M(\d+)\])re",           {"Zone: ", " Mode: ", nullptr},              storeDspMode,        NoText},
    {R"re(\[EO(\d+)P(\d+)\])re",           {"Zone: ", " System EQ: ", nullptr},         storeSystemEq,       NoText},
    {R"re(\[NEP(\d+)"(.*)"\])re",          {"EQ Preset: ", " Name: ", nullptr},         storePresetName,     CarriesText},
    {R"re(\[EP(\d+)B(\d+)L(-?\d+)\])re",   {"EQ: ", " Band: ", " Level: "},             storePresetBand,     NoText},
    {R"re(\[NF(\d+)"(.*)"\])re",           {"Favorite: ", " Name: ", nullptr},          storeFavoriteName,   CarriesText},
    {R"re(\[NG(\d+)"(.*)"\])re",           {"Group: ", " Name: ", nullptr},             storeGroupName,      CarriesText},
    {R"re(\[NO(\d+)"(.*)"\])re",           {"Zone: ", " Name: ", nullptr},              storeZoneName,       CarriesText},
    {R"re(\[NI(\d+)"(.*)"\])re",           {"Source: ", " Name: ", nullptr},            storeSourceName,     CarriesText},
    {R"re(\[RPO(\d+)I(\d+)\])re",          {"Restrict - Zone: ", " Source: ", nullptr}, nullptr,             NoText},
    {R"re(\[G(\d+)AO(\d+)\])re",           {"Group: ", " Zone: ", nullptr},             storeGroupMember,    NoText},
    {R"re(\[F(\d+)AO(\d+)I(\d+)\])re",     {"Favorite: ", " - Zone: ", " Source: "},    storeRoute,          NoText},
    {R"re(\[FPL(\d+)\])re",                {"Front Panel: ", nullptr, nullptr},         storeFrontPanelLock, NoText},
    {R"re(\[IRL(\d+)\])re",                {"IR Lockout: ", nullptr, nullptr},          storeIrLock,         NoText},
    {R"re(\[SD(\d+)\])re",                 {"Display: ", nullptr, nullptr},             storeDisplayLevel,   NoText},
    {R"re(\[DHCP(\d+)\])re",               {"DHCP: ", nullptr, nullptr},                storeDhcp,           NoText},
    {R"re(\[IP(.*)\])re",                  {"IP: ", nullptr, nullptr},                  storeIp,             CarriesText},
    {R"re(\[NM(.*)\])re",                  {"Netmask: ", nullptr, nullptr},             storeNetmask,        CarriesText},
    {R"re(\[GW(.*)\])re",                  {"Gateway: ", nullptr, nullptr},             storeGateway,        CarriesText},
    {R"re(\[QXSB\])re",                    {nullptr, nullptr, nullptr},                 nullptr,             NoText},
    {R"re(\[CO(.*)\])re",                  {nullptr, nullptr, nullptr},                 nullptr,             CarriesText},
}};
// clang-format on

} // namespace

// An entry number returned by findEntry is an index into this array, because the matchers are
// compiled in the same order.
const std::array<CommandPattern, 25> &commandPatterns()
{
    return patterns;
}

// Collects a bit for each entry that could start at some "[" of the line. The result may hold too
// many entries but should not miss one; findEntry still runs the real search on each candidate.
CompiledCommandTable::EntrySet CompiledCommandTable::candidatesFor(QByteArrayView line) const
{
    EntrySet candidates = entriesAnywhere;
    const char *data = line.data();
    const char *end = data + line.size();
    while (const void *found = std::memchr(data, '[', size_t(end - data))) {
        // The scan resumes at the byte right after the bracket, which is also the byte looked up.
        // In "[[VO1R5]" the second bracket is thus found by the next round instead of being
        // skipped.
        data = static_cast<const char *>(found) + 1;
        if (data == end)
            break;
        // The cast matters where char is signed: a byte above 127 would otherwise become a
        // negative index.
        candidates |= entriesAfterBracket[std::uint8_t(*data)];
    }
    return candidates;
}

int CompiledCommandTable::textEntryAtStart(QByteArrayView line) const
{
    if (line.size() < 2 || line[0] != '[')
        return -1;
    // The byte after the bracket narrows the choice but does not settle it, since "[NEP", "[NF",
    // "[NG", "[NO" and "[NI" share the same one. The loop therefore compares the full prefix.
    const EntrySet candidates = entriesAfterBracket[std::uint8_t(line[1])] & textEntries;
    for (size_t entry = 0; entry < matchers.size(); ++entry) {
        const QByteArrayView prefix = matchers[entry].requiredPrefix();
        if ((candidates >> entry & 1) && line.size() >= prefix.size() &&
            line.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0)
            return int(entry);
    }
    return -1;
}

int CompiledCommandTable::findEntry(QByteArrayView line, MatchGroups &groups) const
{
    const int textEntry = textEntryAtStart(line);
    // A failed search ends here and does not fall through to the other entries. In a line such as
    // "[NO3 [VO1R5]", where the quotes are missing, the volume command inside is not carried out,
    // because the line belongs to the name command.
    if (textEntry >= 0)
        return matchers[size_t(textEntry)].search(line, groups) ? textEntry : -1;
    const EntrySet candidates = candidatesFor(line);
    for (size_t entry = 0; entry < matchers.size(); ++entry) {
        if ((candidates >> entry & 1) && matchers[entry].search(line, groups))
            return int(entry);
    }
    return -1;
}

const CompiledCommandTable &compiledCommandTable()
{
    // A local static is built on the first call, once even when several threads call together, and
    // shared from then on.
    static const CompiledCommandTable table = [] {
        // Each entry needs its own bit. With 25 entries in 32 bits there is room for seven more;
        // beyond that EntrySet has to become wider.
        static_assert(patterns.size() <= sizeof(CompiledCommandTable::EntrySet) * 8);
        CompiledCommandTable compiled;
        compiled.matchers.reserve(patterns.size());
        for (size_t entry = 0; entry < patterns.size(); ++entry) {
            const auto bit = CompiledCommandTable::EntrySet(1) << entry;
            const PatternMatcher &matcher =
                compiled.matchers.emplace_back(patterns[entry].expression);
            if (patterns[entry].text == CarriesText)
                compiled.textEntries |= bit;
            const QByteArrayView prefix = matcher.requiredPrefix();
            // Without a bracket and a literal byte after it there is nothing to index by, so the
            // entry has to be a candidate for each line.
            if (prefix.size() < 2 || prefix[0] != '[') {
                compiled.entriesAnywhere |= bit;
                continue;
            }
            // Prefixes are lower-case; a line may carry either case.
            const char next = prefix[1];
            compiled.entriesAfterBracket[std::uint8_t(next)] |= bit;
            // Registers the entry under the upper-case byte as well: for 'n' (110) this gives 110
            // - 97 + 65 = 78, which is 'N'. Without it, lines in capitals would find no candidate.
            if (next >= 'a' && next <= 'z')
                compiled.entriesAfterBracket[std::uint8_t(next - 'a' + 'A')] |= bit;
        }
        return compiled;
    }();
    return table;
}

} // namespace kez
