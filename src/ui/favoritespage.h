// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"
#include "document/settingedit.h"

#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QMenu;

namespace kez {

class FavoritesMatrix;

/// The "Favorites" page: one favorite's routing as a matrix, the favorites list that picks
/// the favorite, and the context menu of the matrix.
class FavoritesPage : public QWidget
{
    Q_OBJECT

public:
    FavoritesPage(const ConfigModel &model, QWidget *parent = nullptr);

    FavoritesMatrix *matrix() const { return m_matrix; }
    QListWidget *favoritesList() const { return m_list; }
    /// The favorite being routed, named in full above the matrix.
    QLabel *routingLabel() const { return m_routing; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QAction *audioOnlyAction() const { return m_audioOnly; }
    QAction *noConnectionAction() const { return m_noConnection; }

    /// The empty state: body cells empty, headers "1" to "16", labels "Zone 1" to "Zone 16",
    /// no marker, the list at " Favorite 1" to " Favorite 10" with the first selected.
    void reset();
    /// Marks with "X" the cells of sources above sourceCount and zones above zoneCount.
    void markUnavailable();
    /// Shows favorite `favorite` (1 to 10); "X" cells keep "X".
    void loadFavorite(int favorite);
    /// Shows the current favorite's routes again, as they now stand; a marked cell keeps its
    /// marker and will show the route when unmarked.
    void refreshRouting();
    /// The routes of the current favorite as the matrix shows them; a marked cell keeps the
    /// code stored before.
    FavoriteRouting shownRouting() const;
    /// Refills the favorites list, keeping the selected position.
    void setFavoriteEntries(const QStringList &entries);
    /// Selects a favorite's row (counted from 0) in the list without storing or loading.
    void showFavoriteRow(int row);

signals:
    /// The user changed the routing of the favorite shown.
    void settingEdited(const kez::SettingEdit &edit);
    /// The user chose favorite `favorite` to show; the document makes it the current one.
    void favoriteShown(int favorite);

private:
    void reportRouting();
    void onMatrixClicked();
    void onMatrixActivated();
    void onMatrixMousePressed(Qt::MouseButton button, QPoint cell);
    void onContextMenuRequested(QPoint globalPos);
    void onAudioOnly();
    void onNoConnection();
    void onFavoriteSelected(int position);

    bool isAvailable(QPoint cell) const;
    bool showsMarker(QPoint cell) const;
    void clearRow(int row, bool keepRoutes);
    QPoint contextTarget() const;
    void showRouting();

    const ConfigModel &m_model;
    FavoritesMatrix *m_matrix;
    QListWidget *m_list;
    QLabel *m_routing;
    QMenu *m_contextMenu;
    QAction *m_audioOnly;
    QAction *m_noConnection;

    QPoint m_marker{0, 0}; ///< the cell that shows the marker; (0, 0) when none does
    QChar m_markerSaved;   ///< the code that cell showed before the marker covered it
    bool m_rightClickSeen = false;
    QPoint m_rightClick{0, 0}; ///< the cell of the last right-click
};

} // namespace kez
