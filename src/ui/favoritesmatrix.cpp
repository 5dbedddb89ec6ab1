// SPDX-License-Identifier: GPL-3.0-or-later
#include "favoritesmatrix.h"

#include "uicolors.h"

namespace kez {

// Keeps one character per cell and derives the cell's text, colours and meaning in words from it,
// through overrides of MatrixGrid. Cells count from 1 in both directions, so column 3, row 2 is
// m_codes[2][1], and column or row 0 must not be passed.
FavoritesMatrix::FavoritesMatrix(QWidget *parent) : MatrixGrid(MaxSources, MaxZones, parent) {}

void FavoritesMatrix::setCode(QPoint cell, QChar code)
{
    m_codes[cell.x() - 1][cell.y() - 1] = code;
    // update() only schedules painting, so a loop that sets many cells does not paint once per
    // cell.
    viewport()->update();
}

QString FavoritesMatrix::bodyText(QPoint cell) const
{
    const QChar c = code(cell);
    return c.isNull() ? QString() : QString(c);
}

QString FavoritesMatrix::columnNoun() const
{
    return tr("source");
}

QString FavoritesMatrix::cellMeaning(QPoint cell) const
{
    switch (code(cell).unicode()) {
    case '?':
        return tr("selected");
    case 'A':
        return tr("routed");
    case 'X':
        return tr("not available");
    default:
        return tr("no connection");
    }
}

QColor FavoritesMatrix::bodyBackground(QPoint, const QString &text, QColor &textColor) const
{
    // front() needs a character, so the text must not be empty.
    switch (text.front().unicode()) {
    case '?':
        textColor = colors::White;
        return colors::MarkerBlue;
    case 'A':
        return colors::RouteAqua;
    case 'X':
        return colors::buttonFace(palette());
    default:
        return colors::White;
    }
}

} // namespace kez
