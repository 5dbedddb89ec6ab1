#include "configmodel.h"

namespace kez {

ConfigModel programStartModel()
{
    ConfigModel model;
    ResetConfiguration(model);
    return model;
}

void ResetConfiguration(ConfigModel &model)
{
    model.ZoneCount = -1;
    model.SourceCount = -1;
    model.FavoriteRoutes = {};
    model.Zones = {};
    model.GroupMembers = {};
    model.FavoriteNames = {};
    model.GroupNames = {};
    model.CurrentZone = 1;
    model.CurrentFavorite = 1;
    model.CurrentPreset = 1;
}

} // namespace kez
