// SPDX-License-Identifier: GPL-3.0-or-later
#include "unitsettings.h"

#include "config/linesplitter.h"

#include <array>
#include <optional>

namespace kez::sim {

namespace {

enum Section
{
    Network,
    Presets,
    Sources,
    Zones,
    Memberships,
    Routes,
    FavoriteNames,
    GroupNames,
    Restrictions
};

/// One kind of line a unit takes. In `form` capitals stand for themselves and small letters
/// for fields: z a zone and s a source (1 to 16), n a favorite, group, preset or band (1 to
/// 10), v a signed number, q a quoted name, t any text. The numbers z, s and n say which
/// setting a line sets; `order` lists them (by their place in the form) in the order the
/// dump sorts by, and `rank` orders the kinds of line that share the first of them.
struct LineKind
{
    const char *form;
    Section section;
    int rank;
    const char *order;
};

// The left and right balance share a place: both set the zone's balance.
// clang-format off
constexpr std::array<LineKind, 23> Kinds = {{
    {"SDv",      Network,       0, ""},
    {"DHCPv",    Network,       1, ""},
    {"IPt",      Network,       2, ""},
    {"NMt",      Network,       3, ""},
    {"GWt",      Network,       4, ""},
    {"FPLv",     Network,       5, ""},
    {"IRLv",     Network,       6, ""},
    {"NEPnq",    Presets,       0, "0"},
    {"EPnBnLv",  Presets,       1, "01"},
    {"NIsq",     Sources,       0, "0"},
    {"NOzq",     Zones,         0, "0"},
    {"VOzRv",    Zones,         1, "0"},
    {"EOzBnLv",  Zones,         2, "01"},
    {"BOzLv",    Zones,         3, "0"},
    {"BOzRv",    Zones,         3, "0"},
    {"TOzBvTv",  Zones,         4, "0"},
    {"EOzPv",    Zones,         5, "0"},
    {"EOzMv",    Zones,         6, "0"},
    {"GnAOz",    Memberships,   0, "10"},
    {"FnAOzIs",  Routes,        0, "012"},
    {"NFnq",     FavoriteNames, 0, "0"},
    {"NGnq",     GroupNames,    0, "0"},
    {"RPOzIs",   Restrictions,  0, "01"},
}};
// clang-format on

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The numbers that say which setting `body` (a line without its brackets) sets, when it
/// has the kind's form.
std::optional<std::vector<int>> match(QByteArrayView body, const char *form)
{
    std::vector<int> numbers;
    qsizetype at = 0;
    const auto digitsFrom = [&](qsizetype start) {
        qsizetype end = start;
        while (end < body.size() && isDigit(body[end]))
            ++end;
        return end;
    };
    for (const char *f = form; *f; ++f) {
        switch (*f) {
        case 'z':
        case 's':
        case 'n': {
            const qsizetype end = digitsFrom(at);
            const int number = end > at && end - at <= 3 ? body.sliced(at, end - at).toInt() : 0;
            if (number < 1 || number > (*f == 'n' ? 10 : 16))
                return std::nullopt;
            numbers.push_back(number);
            at = end;
            break;
        }
        case 'v': {
            const qsizetype start = at < body.size() && body[at] == '-' ? at + 1 : at;
            const qsizetype end = digitsFrom(start);
            if (end == start)
                return std::nullopt;
            at = end;
            break;
        }
        case 'q': // the name runs to the quote before the closing bracket
            if (body.size() - at < 2 || body[at] != '"' || !body.endsWith('"'))
                return std::nullopt;
            at = body.size();
            break;
        case 't':
            at = body.size();
            break;
        default:
            if (at == body.size() || body[at] != *f)
                return std::nullopt;
            ++at;
        }
    }
    if (at != body.size())
        return std::nullopt;
    return numbers;
}

} // namespace

bool UnitSettings::apply(QByteArrayView line)
{
    if (line.size() < 2 || !line.startsWith('[') || !line.endsWith(']'))
        return false;
    const QByteArrayView body = line.sliced(1, line.size() - 2);
    const auto forget = [this](Section section) {
        std::erase_if(m_lines, [section](const auto &held) { return held.first[0] == section; });
    };
    if (body == "GAR") {
        forget(Memberships);
        return true;
    }
    if (body == "FAR") {
        forget(Routes);
        return true;
    }
    for (const LineKind &kind : Kinds) {
        const auto numbers = match(body, kind.form);
        if (!numbers)
            continue;
        // The section, the first number of the order, the rank, the other numbers.
        const QByteArrayView order(kind.order);
        const auto number = [&](qsizetype i) { return (*numbers)[size_t(order[i] - '0')]; };
        Place place{kind.section, order.isEmpty() ? 0 : number(0), kind.rank};
        for (qsizetype i = 1; i < order.size(); ++i)
            place.push_back(number(i));
        m_lines[place] = line.toByteArray();
        return true;
    }
    return false;
}

void UnitSettings::applyText(QByteArrayView text)
{
    forEachLine(text, [this](QByteArrayView line) { apply(line); });
}

QByteArrayList UnitSettings::lines() const
{
    QByteArrayList dump;
    int markersWritten = 0; // "[GAR]" stands before the memberships, "[FAR]" before the routes
    const auto addMarkersBefore = [&](int section) {
        for (; markersWritten < 2 && section >= Memberships + markersWritten; ++markersWritten)
            dump.append(markersWritten == 0 ? "[GAR]" : "[FAR]");
    };
    for (const auto &[place, line] : m_lines) {
        addMarkersBefore(place[0]);
        dump.append(line);
    }
    addMarkersBefore(Routes);
    return dump;
}

bool UnitSettings::holds(QByteArrayView line) const
{
    UnitSettings one;
    if (!one.apply(line) || one.m_lines.empty())
        return false;
    const auto held = m_lines.find(one.m_lines.begin()->first);
    return held != m_lines.end() && held->second == line;
}

} // namespace kez::sim
