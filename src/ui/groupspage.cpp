// SPDX-License-Identifier: GPL-3.0-or-later
#include "groupspage.h"

#include "groupsmatrix.h"

#include "captions.h"
#include "latin1.h"
#include "uicolors.h"

namespace kez {

// Shows the group memberships and turns an activated cell into an edit request. The page reads the
// model but never writes it: a change goes out through settingEdited(), and the matrix then
// repaints from the model. A click puts the group's full name in the corner cell.
GroupsPage::GroupsPage(const ConfigModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_matrix(new GroupsMatrix(model, this))
{
    boldCaption(tr("Zones"), this)->move(8, 8);
    m_matrix->setGeometry(8, 28, 383, 329);
    boldCaption(tr("Groups"), this)->move(m_matrix->x() + m_matrix->columnWidth(0) + 12, 8);
    m_matrix->setAccessibleName(tr("Group membership, zones by groups"));

    connect(m_matrix, &CellGrid::cellClicked, this, &GroupsPage::onMatrixClicked);
    connect(m_matrix, &CellGrid::activated, this, &GroupsPage::onMatrixActivated);
}

void GroupsPage::reset()
{
    m_matrix->setUnavailableFromRow(MaxZones + 1);
    for (int g = 1; g <= GroupCount; ++g)
        m_matrix->setHeaderText(g, QString::number(g));
    for (int z = 1; z <= MaxZones; ++z)
        m_matrix->setRowLabel(z, tr("Zone %1").arg(z));
}

void GroupsPage::markUnavailable()
{
    // With 6 zones, rows 7 to 16 are marked. The lower limit of 1 keeps the header in row 0 out of
    // it.
    m_matrix->setUnavailableFromRow(std::max(m_model.zoneCount + 1, 1));
}

void GroupsPage::onMatrixClicked()
{
    const QPoint selected = m_matrix->selectedCell();
    // Matrix columns count from 1 because column 0 holds the zone labels; the names count from 0.
    m_matrix->setCornerText(fromBytes(m_model.groupNames[selected.x() - 1]));
}

void GroupsPage::onMatrixActivated()
{
    const QPoint selected = m_matrix->selectedCell();
    if (selected.y() > m_model.zoneCount)
        return;
    // The edit carries the state wanted, 1 to add and 0 to take out, not a request to toggle.
    const bool member = !m_model.isMember(selected.x(), selected.y());
    emit settingEdited(
        {SettingEdit::Setting::GroupMember, selected.x(), selected.y(), int(member)});
    m_matrix->viewport()->update();
}

void GroupsPage::refresh()
{
    m_matrix->viewport()->update();
}

} // namespace kez
