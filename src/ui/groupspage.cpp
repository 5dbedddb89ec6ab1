#include "groupspage.h"

#include "captions.h"
#include "latin1.h"
#include "uicolors.h"

namespace kez {

GroupsMatrix::GroupsMatrix(const ConfigModel &model, QWidget *parent)
    : MatrixGrid(GroupCount, MaxZones, parent), m_model(model)
{}

void GroupsMatrix::setUnavailableFromRow(int row)
{
    m_unavailableFrom = row;
    viewport()->update();
}

QString GroupsMatrix::bodyText(QPoint cell) const
{
    if (cell.y() >= m_unavailableFrom)
        return QStringLiteral("X");
    return m_model.isMember(cell.x(), cell.y()) ? QStringLiteral("G") : QString();
}

QString GroupsMatrix::columnNoun() const
{
    return tr("group");
}

QString GroupsMatrix::cellMeaning(QPoint cell) const
{
    const QString text = bodyText(cell);
    if (text == QLatin1String("G"))
        return tr("member");
    if (text == QLatin1String("X"))
        return tr("not available");
    return tr("not a member");
}

QColor GroupsMatrix::bodyBackground(QPoint, const QString &text, QColor &) const
{
    if (text == QLatin1String("G"))
        return colors::MemberGreen;
    if (text == QLatin1String("X"))
        return colors::buttonFace(palette());
    return colors::White;
}

GroupsPage::GroupsPage(ConfigModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_matrix(new GroupsMatrix(model, this))
{
    boldCaption(tr("Zones"), this)->move(8, 8);
    boldCaption(tr("Groups"), this)->move(120, 8);
    m_matrix->setGeometry(8, 28, 383, 329);
    m_matrix->setAccessibleName(tr("Group membership, zones by groups"));

    connect(m_matrix, &CellGrid::cellClicked, this, &GroupsPage::onMatrixClicked);
    connect(m_matrix, &CellGrid::doubleClicked, this, &GroupsPage::onMatrixDoubleClicked);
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
    m_matrix->setUnavailableFromRow(std::max(m_model.zoneCount + 1, 1));
}

void GroupsPage::onMatrixClicked()
{
    const QPoint selected = m_matrix->selectedCell();
    m_matrix->setCornerText(fromBytes(m_model.groupNames[selected.x() - 1]));
}

void GroupsPage::onMatrixDoubleClicked()
{
    const QPoint selected = m_matrix->selectedCell();
    if (selected.y() > m_model.zoneCount)
        return;
    m_model.setMember(selected.x(), selected.y(), !m_model.isMember(selected.x(), selected.y()));
    m_matrix->viewport()->update();
}

} // namespace kez
