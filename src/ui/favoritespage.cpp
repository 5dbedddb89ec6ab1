// SPDX-License-Identifier: GPL-3.0-or-later
#include "favoritespage.h"

#include "favoritesmatrix.h"

#include "captions.h"
#include "cuttexttips.h"
#include "fitnamelist.h"
#include "latin1.h"
#include "uicolors.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>

namespace kez {

// Edits the routing of one favorite in a grid of sources by zones, beside the list of favorites.
// The grid holds its own copy of the routes: activating a cell or using the menu changes it, then
// reportRouting reads the grid back and emits settingEdited, while refreshRouting brings in
// changes from the model. A clicked cell shows a marker, and its real code waits in m_markerSaved.
// A full reload runs reset, markUnavailable and loadFavorite in that order, because reset empties
// the grid and loading skips unavailable cells.
FavoritesPage::FavoritesPage(const ConfigModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_matrix(new FavoritesMatrix(this)),
      m_list(new QListWidget(this)), m_routing(new QLabel(this)), m_contextMenu(new QMenu(this))
{
    boldCaption(tr("Zones"), this)->move(8, 8);
    // Placed before the captions and the list, whose positions are computed from the matrix.
    m_matrix->setGeometry(8, 28, m_matrix->fittingWidth(), 329);
    boldCaption(tr("Sources"), this)->move(m_matrix->x() + m_matrix->columnWidth(0) + 12, 8);
    m_matrix->setAccessibleName(tr("Favorite routing, zones by sources"));
    const int listLeft = m_matrix->geometry().right() + 6;
    boldCaption(tr("Favorites"), this)->move(listLeft, 8);
    m_list->setAccessibleName(tr("Favorites"));
    fitNameList(m_list, {listLeft, 28}, 137);
    // setItemDelegate does not take ownership; the delegate belongs to the list as its parent.
    m_list->setItemDelegate(new CutTextTips(m_list));
    // The list cuts names short; the free space above the matrix names the favorite being
    // routed whole.
    m_routing->setGeometry(200, 8, m_matrix->geometry().right() - 200, 17);
    m_routing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_routing->setAccessibleName(tr("Favorite being routed"));

    m_audioOnly = m_contextMenu->addAction(tr("A) Audio Only"));
    m_noConnection = m_contextMenu->addAction(tr("No Connection"));

    connect(m_matrix, &CellGrid::cellClicked, this, &FavoritesPage::onMatrixClicked);
    connect(m_matrix, &CellGrid::activated, this, &FavoritesPage::onMatrixActivated);
    connect(m_matrix, &CellGrid::mousePressed, this, &FavoritesPage::onMatrixMousePressed);
    connect(m_matrix, &CellGrid::contextMenuRequested, this,
            &FavoritesPage::onContextMenuRequested);
    connect(m_audioOnly, &QAction::triggered, this, &FavoritesPage::onAudioOnly);
    connect(m_noConnection, &QAction::triggered, this, &FavoritesPage::onNoConnection);
    connect(m_list, &QListWidget::currentRowChanged, this, &FavoritesPage::onFavoriteSelected);
}

void FavoritesPage::reset()
{
    for (int c = 1; c <= MaxSources; ++c) {
        m_matrix->setHeaderText(c, QString::number(c));
        for (int z = 1; z <= MaxZones; ++z)
            m_matrix->setCode({c, z}, QChar());
    }
    for (int z = 1; z <= MaxZones; ++z)
        m_matrix->setRowLabel(z, tr("Zone %1").arg(z));
    // Body cells count from 1, so (0, 0) stands for no marker.
    m_marker = {0, 0};
    m_markerSaved = QChar();

    QStringList entries;
    for (int f = 1; f <= FavoriteCount; ++f)
        entries << tr(" Favorite %1").arg(f);
    // Clearing the list and selecting row 0 would otherwise emit currentRowChanged, and the page
    // would announce a favorite that the user did not choose.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_list->addItems(entries);
    m_list->setCurrentRow(0);
    showRouting();
}

void FavoritesPage::markUnavailable()
{
    // With 6 sources, columns 7 to 16 become unavailable. A count of 0 gives 1, which makes the
    // whole grid unavailable.
    const int firstSource = std::max(m_model.sourceCount + 1, 1);
    const int firstZone = std::max(m_model.zoneCount + 1, 1);
    for (int c = 1; c <= MaxSources; ++c) {
        for (int z = 1; z <= MaxZones; ++z) {
            if (c >= firstSource || z >= firstZone)
                m_matrix->setCode({c, z}, FavoritesMatrix::Unavailable);
        }
    }
}

void FavoritesPage::loadFavorite(int favorite)
{
    for (int c = 1; c <= MaxSources; ++c) {
        for (int z = 1; z <= MaxZones; ++z) {
            if (m_matrix->code({c, z}) == FavoritesMatrix::Unavailable)
                continue;
            const RouteCode route = m_model.route(favorite, c, z);
            // This overwrites a marker too, while m_marker keeps its position. That is why the
            // marker's cell is tested with showsMarker before a saved code is put back.
            m_matrix->setCode({c, z}, route == NoRoute ? QChar() : QChar::fromLatin1(route));
        }
    }
}

FavoriteRouting FavoritesPage::shownRouting() const
{
    // Starts from the model's routes, so that the cell under the marker, whose "?" is not a route,
    // keeps the route it has there.
    FavoriteRouting routing = m_model.favoriteRoutes[m_model.currentFavorite - 1];
    for (int c = 1; c <= MaxSources; ++c) {
        for (int z = 1; z <= MaxZones; ++z) {
            const QChar code = m_matrix->code({c, z});
            if (code != FavoritesMatrix::Marker)
                routing[c - 1][z - 1] = code.isNull() ? NoRoute : code.toLatin1();
        }
    }
    return routing;
}

void FavoritesPage::refreshRouting()
{
    for (int c = 1; c <= MaxSources; ++c) {
        for (int z = 1; z <= MaxZones; ++z) {
            const QChar code = m_matrix->code({c, z});
            if (code == FavoritesMatrix::Unavailable)
                continue;
            const RouteCode route = m_model.route(m_model.currentFavorite, c, z);
            const QChar shown = route == NoRoute ? QChar() : QChar::fromLatin1(route);
            // The marker stays visible and only the code beneath it changes: if the cell gains a
            // route, "A" is saved and appears once the marker moves away.
            if (code == FavoritesMatrix::Marker && QPoint(c, z) == m_marker)
                m_markerSaved = shown;
            else if (code != shown)
                m_matrix->setCode({c, z}, shown);
        }
    }
}

void FavoritesPage::reportRouting()
{
    emit settingEdited(
        {SettingEdit::Setting::FavoriteRoutes, m_model.currentFavorite, 0, shownRouting()});
}

void FavoritesPage::setFavoriteEntries(const QStringList &entries)
{
    const QSignalBlocker blocker(m_list);
    // The selected row survives the refill. If the new list is too short for it, no item is
    // current and the routing caption becomes empty.
    const int position = m_list->currentRow();
    m_list->clear();
    m_list->addItems(entries);
    m_list->setCurrentRow(position);
    showRouting();
}

// Moves the selection without loading any routes; the signal that would load them is blocked, so
// the grid has to be filled separately.
void FavoritesPage::showFavoriteRow(int row)
{
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentRow(row);
    showRouting();
}

void FavoritesPage::showRouting()
{
    const QListWidgetItem *item = m_list->currentItem();
    // The entries made by reset start with a space: " Favorite 3" is shown as "Routing: Favorite
    // 3".
    m_routing->setText(item ? tr("Routing: %1").arg(item->text().trimmed()) : QString());
}

bool FavoritesPage::isAvailable(QPoint cell) const
{
    // With 6 sources and 4 zones, (6, 4) is available, but (7, 4) and the header cell (0, 4) are
    // not.
    return cell.x() >= 1 && cell.y() >= 1 && cell.x() <= m_model.sourceCount &&
           cell.y() <= m_model.zoneCount;
}

bool FavoritesPage::showsMarker(QPoint cell) const
{
    // The lower bounds are tested first because m_marker may be (0, 0), which would index the code
    // array at -1.
    return cell.x() >= 1 && cell.y() >= 1 && m_matrix->code(cell) == FavoritesMatrix::Marker;
}

void FavoritesPage::onMatrixClicked()
{
    const QPoint selected = m_matrix->selectedCell();
    if (!isAvailable(selected))
        return;
    // Another click on the marked cell takes the marker off and shows the saved code again.
    if (selected == m_marker) {
        if (showsMarker(m_marker))
            m_matrix->setCode(m_marker, m_markerSaved);
        return;
    }
    // There is room for one saved code, so the old cell must get its code back before the new
    // cell's code is saved.
    if (showsMarker(m_marker))
        m_matrix->setCode(m_marker, m_markerSaved);
    m_markerSaved = m_matrix->code(selected);
    m_marker = selected;
    m_matrix->setCode(selected, FavoritesMatrix::Marker);
    m_matrix->setCornerText(fromBytes(m_model.sourceNames[selected.x() - 1]));
}

/// Empties the row's cells in the configuration's source columns; with `keepRoutes` the
/// cells holding "A" stay.
void FavoritesPage::clearRow(int row, bool keepRoutes)
{
    for (int c = 1; c <= m_model.sourceCount; ++c) {
        // A marker in the row is emptied as well, even with keepRoutes, since "?" is not a route.
        if (!(keepRoutes && m_matrix->code({c, row}) == FavoritesMatrix::Route))
            m_matrix->setCode({c, row}, QChar());
    }
}

void FavoritesPage::onMatrixActivated()
{
    const QPoint selected = m_matrix->selectedCell();
    if (!isAvailable(selected))
        return;
    const QChar code = m_matrix->code(selected);
    // A zone gets one source: with "A" in column 1, activating column 3 of the same row moves it
    // there. A marked cell counts as empty, whatever code is saved for it.
    if (code.isNull() || code == FavoritesMatrix::Marker) {
        clearRow(selected.y(), false);
        m_matrix->setCode(selected, FavoritesMatrix::Route);
    } else if (code == FavoritesMatrix::Route) {
        // Routes in other columns of the row stay; the activated cell loses its own in the next
        // step.
        clearRow(selected.y(), true);
        m_matrix->setCode(selected, QChar());
    }
    reportRouting();
}

void FavoritesPage::onMatrixMousePressed(Qt::MouseButton button, QPoint cell)
{
    if (button != Qt::RightButton)
        return;
    // The menu's actions are triggered after this press, so the cell is remembered for
    // contextTarget.
    m_rightClickSeen = true;
    m_rightClick = cell;
}

void FavoritesPage::onContextMenuRequested(QPoint globalPos)
{
    // popup() returns at once; the choice arrives later through the actions' triggered signals.
    m_contextMenu->popup(globalPos);
}

QPoint FavoritesPage::contextTarget() const
{
    // Before the first right press the actions apply to the selected cell, and from then on to the
    // cell last pressed with the right button.
    return m_rightClickSeen ? m_rightClick : m_matrix->selectedCell();
}

void FavoritesPage::onAudioOnly()
{
    const QPoint target = contextTarget();
    // The menu may have been asked for over a header or an unavailable cell; the action then
    // changes and reports nothing.
    if (!isAvailable(target))
        return;
    clearRow(target.y(), false);
    m_matrix->setCode(target, FavoritesMatrix::Route);
    reportRouting();
}

void FavoritesPage::onNoConnection()
{
    const QPoint target = contextTarget();
    if (!isAvailable(target))
        return;
    // Only this cell is emptied, whereas onAudioOnly clears the whole row first so that its route
    // is the only one there.
    m_matrix->setCode(target, QChar());
    reportRouting();
}

void FavoritesPage::onFavoriteSelected(int position)
{
    if (position < 0)
        return;
    // Row 4 is favorite 5. It is announced before loading because later edits are reported for the
    // model's current favorite, which a directly connected receiver can have updated by then.
    emit favoriteShown(position + 1);
    loadFavorite(position + 1);
    showRouting();
}

} // namespace kez
