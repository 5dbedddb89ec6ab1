// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cellgrid.h"

#include <QStringList>

namespace kez {

/// A CellGrid whose header row, label column and corner cell hold texts of their own, as
/// the favorites and groups matrices have them: label column 100 pixels, body columns 25.
class MatrixGrid : public CellGrid
{
    Q_OBJECT

public:
    static constexpr int BodyWidth = 23;

    MatrixGrid(int bodyColumns, int bodyRows, QWidget *parent = nullptr);

    void setHeaderText(int column, const QString &text);
    void setRowLabel(int row, const QString &text);
    void setCornerText(const QString &text);
    QString cornerText() const { return m_corner; }
    QString rowLabel(int row) const { return m_labels[row]; }

    QString cellText(QPoint cell) const override;

protected:
    virtual QString bodyText(QPoint cell) const = 0;

private:
    QStringList m_headers;
    QStringList m_labels;
    QString m_corner;
};

} // namespace kez
