// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "matrixgrid.h"

#include "config/configmodel.h"

#include <array>

namespace kez {

/// The favorites matrix: sources in columns 1 to 16, zones in rows 1 to 16. Its body cells
/// hold the page's own one-character codes: "A" route, "X" unavailable, "?" the marker.
class FavoritesMatrix : public MatrixGrid
{
    Q_OBJECT

public:
    static constexpr QChar Route = u'A';
    static constexpr QChar Unavailable = u'X';
    static constexpr QChar Marker = u'?';

    explicit FavoritesMatrix(QWidget *parent = nullptr);

    QChar code(QPoint cell) const { return m_codes[cell.x() - 1][cell.y() - 1]; }
    void setCode(QPoint cell, QChar code);

protected:
    QString bodyText(QPoint cell) const override;
    QColor bodyBackground(QPoint cell, const QString &text, QColor &textColor) const override;
    QString columnNoun() const override;
    QString cellMeaning(QPoint cell) const override;

private:
    /// [source - 1][zone - 1]; a null QChar is the empty cell.
    std::array<std::array<QChar, MaxZones>, MaxSources> m_codes{};
};

} // namespace kez
