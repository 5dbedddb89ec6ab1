// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "namegrid.h"

#include "config/configmodel.h"
#include "document/settingedit.h"

#include <QWidget>

namespace kez {

/// "Source / Zone Naming": the zone-name grid on the left, the source-name grid on the right.
class SourceZoneNamingPage : public QWidget
{
    Q_OBJECT

public:
    SourceZoneNamingPage(const ConfigModel &model, QWidget *parent = nullptr);

    NameGrid *zoneGrid() const { return m_zones; }
    NameGrid *sourceGrid() const { return m_sources; }

    /// Shows zoneCount and sourceCount rows (at least one each) and the names read.
    void showLoadedCounts(int zoneCount, int sourceCount);
    /// Shows the names as the model holds them now.
    void refresh();

signals:
    /// The user set a zone's or a source's name, or is typing it.
    void settingEdited(const kez::SettingEdit &edit);

private:
    NameGrid *m_zones;
    NameGrid *m_sources;
};

/// "Favorite / Group Naming": the favorite-name and group-name grids, ten rows each.
class FavoriteGroupNamingPage : public QWidget
{
    Q_OBJECT

public:
    FavoriteGroupNamingPage(const ConfigModel &model, QWidget *parent = nullptr);

    NameGrid *favoriteGrid() const { return m_favorites; }
    NameGrid *groupGrid() const { return m_groups; }

    /// Shows the names as the model holds them now.
    void refresh();

signals:
    /// The user set a favorite's or a group's name, or is typing it.
    void settingEdited(const kez::SettingEdit &edit);

private:
    NameGrid *m_favorites;
    NameGrid *m_groups;
};

} // namespace kez
