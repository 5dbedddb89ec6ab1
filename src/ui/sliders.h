// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSlider>

namespace kez {

/// A slider that moves in steps of 1 (arrow keys and page steps alike) with a tick mark at
/// every step on both sides. A vertical one has its minimum at the top and moves up with
/// the Up key, so a gain is shown at the position of the negated gain, and its groove shows
/// no fill.
QSlider *stepSlider(Qt::Orientation orientation, int minimum, int maximum, QWidget *parent);

/// A horizontal slider that marks only the given positions, below its groove.
class MarkedSlider : public QSlider
{
    Q_OBJECT

public:
    MarkedSlider(int minimum, int maximum, QList<int> marks, QWidget *parent = nullptr);

    QList<int> marks() const { return m_marks; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_marks;
};

} // namespace kez
