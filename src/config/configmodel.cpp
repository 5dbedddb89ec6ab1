// SPDX-License-Identifier: GPL-3.0-or-later
#include "configmodel.h"

namespace kez {

// Names the unit by its zone count, where 9 gives the larger one and the -1 of a reset the
// smaller, and puts a new or used model into the state before an import.
QString unitModelName(const ConfigModel &model)
{
    return model.zoneCount > 8 ? QStringLiteral("KEZ-16") : QStringLiteral("KEZ-8");
}

ConfigModel programStartModel()
{
    ConfigModel model;
    resetConfiguration(model);
    return model;
}

void resetConfiguration(ConfigModel &model)
{
    model.zoneCount = -1;
    model.sourceCount = -1;
    model.favoriteRoutes = {};
    model.zones = {};
    model.groupMembers = {};
    model.favoriteNames = {};
    model.groupNames = {};
    model.currentZone = 1;
    model.currentFavorite = 1;
    model.currentPreset = 1;
}

} // namespace kez
