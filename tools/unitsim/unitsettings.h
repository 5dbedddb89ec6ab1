// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <map>
#include <vector>

namespace kez::sim {

/// What a simulated unit holds: the last line received for each setting, kept as it came.
/// It knows the command lines by a table of its own, not by the program's reader, so a
/// line that the program's writer and reader both get wrong in the same way is refused or
/// kept under the setting a unit would give it, and a round trip through the unit shows it.
class UnitSettings
{
public:
    /// Takes a line that sets something: it replaces the line held for that setting;
    /// "[GAR]" forgets every group membership, "[FAR]" every favorite route. Returns false,
    /// and holds nothing new, for any other line.
    bool apply(QByteArrayView line);
    /// Applies every line of a configuration text that sets something and skips the rest.
    void applyText(QByteArrayView text);

    /// The lines held, as a unit dumps them: the network settings, the presets, the
    /// sources, each zone with its audio, "[GAR]" and the memberships by zone, "[FAR]" and
    /// the routes by favorite, the favorite names, the group names, the restrictions.
    QByteArrayList lines() const;
    /// Whether this very line is what the unit holds for its setting.
    bool holds(QByteArrayView line) const;

private:
    /// Where a line stands in the dump; two lines with the same place set the same thing.
    using Place = std::vector<int>;

    std::map<Place, QByteArray> m_lines;
};

} // namespace kez::sim
