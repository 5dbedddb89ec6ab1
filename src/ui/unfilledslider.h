// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

namespace kez {

/// A slider whose groove shows no coloured fill. Styles fill a groove from the minimum end,
/// which for a gain whose centre is 0 dB makes a flat setting look like a raised one.
class UnfilledSlider : public QSlider
{
    Q_OBJECT

public:
    explicit UnfilledSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace kez
