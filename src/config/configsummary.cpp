// SPDX-License-Identifier: GPL-3.0-or-later
#include "configsummary.h"

#include <algorithm>

namespace kez {

// Counts the zones with audio settings, the favorites with a route and the groups with a member,
// then sets the counts into fixed lines with the network address and the lockouts. Only zones in
// use are looked at, so a model fresh from a reset gives "0 of 0 zones with audio settings".
QStringList configurationSummary(const ConfigModel &model)
{
    const int zones = model.zonesInUse();
    int zonesWithAudio = 0;
    for (int z = 1; z <= zones; ++z)
        zonesWithAudio += model.zone(z).present ? 1 : 0;
    int favoritesRouted = 0;
    for (int f = 1; f <= FavoriteCount; ++f) {
        bool routed = false;
        // Both loops end at the first audio route, so a favorite counts once however many it has.
        // The sources run over all 16 places, whatever sourceCount holds.
        for (int z = 1; z <= zones && !routed; ++z) {
            for (int s = 1; s <= MaxSources && !routed; ++s)
                routed = model.route(f, s, z) == AudioRoute;
        }
        favoritesRouted += routed ? 1 : 0;
    }
    int groupsWithMembers = 0;
    for (int g = 1; g <= GroupCount; ++g) {
        bool any = false;
        for (int z = 1; z <= zones && !any; ++z)
            any = model.isMember(g, z);
        groupsWithMembers += any ? 1 : 0;
    }
    QStringList lockouts;
    if (model.network.frontPanelLocked)
        lockouts << QStringLiteral("front panel");
    if (model.network.irLocked)
        lockouts << QStringLiteral("IR");
    return {
        QStringLiteral("%1 of %2 zones with audio settings").arg(zonesWithAudio).arg(zones),
        QStringLiteral("%1 of %2 favorites with routes").arg(favoritesRouted).arg(FavoriteCount),
        QStringLiteral("%1 of %2 groups with members").arg(groupsWithMembers).arg(GroupCount),
        model.network.dhcpEnabled
            ? QStringLiteral("network address by DHCP")
            : QStringLiteral("network address %1").arg(QString::fromLatin1(model.network.ipText)),
        QStringLiteral("lockouts: %1")
            .arg(lockouts.isEmpty() ? QStringLiteral("none") : lockouts.join(QStringLiteral(", "))),
    };
}

} // namespace kez
