// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "matrixgrid.h"

#include "config/configmodel.h"

namespace kez {

/// The groups matrix: groups in columns 1 to 10, zones in rows 1 to 16. A member shows "G";
/// the membership itself lives in the configuration model.
class GroupsMatrix : public MatrixGrid
{
    Q_OBJECT

public:
    GroupsMatrix(const ConfigModel &model, QWidget *parent = nullptr);

    /// Rows from `row` on show "X"; 17 or more marks nothing.
    void setUnavailableFromRow(int row);

protected:
    QString bodyText(QPoint cell) const override;
    QColor bodyBackground(QPoint cell, const QString &text, QColor &textColor) const override;
    QString columnNoun() const override;
    QString cellMeaning(QPoint cell) const override;

private:
    const ConfigModel &m_model;
    int m_unavailableFrom = MaxZones + 1;
};

} // namespace kez
