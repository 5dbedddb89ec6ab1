// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates.h"

#include "configmodel.h"

namespace kez {

namespace {

// Builds the command lines of a new unit in a fixed order: general lines, names, presets with
// their bands, sources, then zones. Only the last two loops depend on the unit: each source and
// zone pair adds six lines, so 16 of them give 48 more than 8.
QByteArray numbered(const char *head, int n, const char *tail = "]")
{
    return QByteArray(head).append(QByteArray::number(n)).append(tail);
}

QByteArray nameCommand(const char *keyword, int n, const char *label)
{
    const QByteArray number = QByteArray::number(n);
    // The number goes in twice: source 3 gives [NI3"Source Name 3"].
    return QByteArray(keyword) + number + "\"" + label + number + "\"]";
}

} // namespace

QByteArrayList templateLines(UnitModel unit)
{
    const int count = unit == UnitModel::Kez8 ? 8 : 16; // sources and zones alike

    QByteArrayList lines{"[SD0]", "[DHCP1]", "[IP0.0.0.0]", "[NM0.0.0.0]", "[GW0.0.0.0]"};
    for (int n = 1; n <= FavoriteCount; ++n)
        lines << nameCommand("[NF", n, "Favorite Name ");
    for (int n = 1; n <= GroupCount; ++n)
        lines << nameCommand("[NG", n, "Group Name ");
    lines << "[FPL0]"
          << "[IRL0]";
    for (int p = 1; p <= PresetCount; ++p) {
        lines << nameCommand("[NEP", p, "Preset Name ");
        // Preset 2, band 10 gives [EP2B10L0], a flat band.
        for (int b = 1; b <= BandCount; ++b)
            lines << numbered("[EP", p, "B") + QByteArray::number(b) + "L0]";
    }
    for (int s = 1; s <= count; ++s)
        lines << nameCommand("[NI", s, "Source Name ");
    for (int z = 1; z <= count; ++z) {
        lines << nameCommand("[NO", z, "Zone Name ");
        // Zone 3 starts with [VO3R-12], a volume of -12.
        lines << numbered("[CO", z, "I1]") << numbered("[EO", z, "M0]") << numbered("[BO", z, "L0]")
              << numbered("[VO", z, "R-12]");
    }
    return lines;
}

} // namespace kez
