// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/eqfit.h"

#include <QWidget>

namespace kez {

/// A fit drawn on the response grid: the measurement, the target and the room with the
/// fitted EQ (the prediction), in three colours with a legend. With several measurements,
/// each is drawn faintly and the measurement (their average) boldly.
class FitPlot : public QWidget
{
    Q_OBJECT

public:
    static const QColor MeasuredColour;
    static const QColor TargetColour;
    static const QColor PredictedColour;

    explicit FitPlot(QWidget *parent = nullptr);

    /// Shows `fit`; nothing shows only the grid.
    void showFit(const std::optional<EqFit> &fit);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<EqFit> m_fit;
};

} // namespace kez
