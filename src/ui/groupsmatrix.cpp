// SPDX-License-Identifier: GPL-3.0-or-later
#include "groupsmatrix.h"

#include "uicolors.h"

namespace kez {

// Works out each cell's text from the model at the time it is asked for, and derives the colour
// and the spoken meaning from that text. No membership is stored here, so after a change in the
// model a repaint is enough.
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
    // Checked before the membership, so a member zone that is not available shows "X" and not "G".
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

} // namespace kez
