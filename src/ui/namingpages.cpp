// SPDX-License-Identifier: GPL-3.0-or-later
#include "namingpages.h"
#include "nametablemodel.h"

#include "captions.h"

namespace kez {

namespace {

// Builds two pages that each hold a pair of name grids side by side. addGrid joins a
// NameTableModel to a NameGrid and turns the model's nameEdited into the page's settingEdited; the
// way back is refresh, which makes the grids read the names again. The table models view the
// ConfigModel's own names, so the ConfigModel must outlive the page. With this width a grid at 8
// ends at 305, and its neighbour starts at 330.
constexpr int GridWidth = 297;
constexpr int GridHeight = 340;

/// A grid of names on `page`, whose edits the page tells as edits of `setting`.
template<typename Page>
NameGrid *addGrid(Page *page, const QString &caption, int left, NameTableModel *model,
                  SettingEdit::Setting setting)
{
    // The page is the context object, so the connection ends with it. The number goes on as the
    // table model counts it, from 1.
    QObject::connect(model, &NameTableModel::nameEdited, page,
                     [page, setting](int number, const QByteArray &name, SettingEdit::Hold hold) {
                         emit page->settingEdited({setting, number, 0, name, hold});
                     });
    boldCaption(caption, page)->move(left, 8);
    auto *grid = new NameGrid(model, page);
    grid->setAccessibleName(caption);
    grid->setGeometry(left, 28, GridWidth, GridHeight);
    return grid;
}

} // namespace

SourceZoneNamingPage::SourceZoneNamingPage(const ConfigModel &model, QWidget *parent)
    : QWidget(parent)
{
    m_zones =
        addGrid(this, tr("Zone Names"), 8, new NameTableModel(model.zoneNames, tr("Zone %1"), this),
                SettingEdit::Setting::ZoneName);
    m_sources = addGrid(this, tr("Source Names"), 330,
                        new NameTableModel(model.sourceNames, tr("Source %1"), this),
                        SettingEdit::Setting::SourceName);
}

void SourceZoneNamingPage::showLoadedCounts(int zoneCount, int sourceCount)
{
    // The counts come first, as they fix which rows refresh reports as changed. The refresh is
    // still needed: setShownRows tells nothing when the count stays the same, though the names may
    // differ.
    m_zones->nameModel()->setShownRows(zoneCount);
    m_sources->nameModel()->setShownRows(sourceCount);
    refresh();
}

void SourceZoneNamingPage::refresh()
{
    m_zones->nameModel()->namesChanged();
    m_sources->nameModel()->namesChanged();
}

FavoriteGroupNamingPage::FavoriteGroupNamingPage(const ConfigModel &model, QWidget *parent)
    : QWidget(parent)
{
    // No row count is set here, so both grids start out with every entry of their arrays.
    m_favorites = addGrid(this, tr("Favorite Names"), 8,
                          new NameTableModel(model.favoriteNames, tr("Favorite %1"), this),
                          SettingEdit::Setting::FavoriteName);
    m_groups = addGrid(this, tr("Group Names"), 330,
                       new NameTableModel(model.groupNames, tr("Group %1"), this),
                       SettingEdit::Setting::GroupName);
}

void FavoriteGroupNamingPage::refresh()
{
    m_favorites->nameModel()->namesChanged();
    m_groups->nameModel()->namesChanged();
}

} // namespace kez
