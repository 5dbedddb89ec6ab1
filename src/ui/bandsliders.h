// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/valueranges.h"

#include "config/eqpresetfile.h"
#include "document/settingedit.h"

#include <QList>
#include <QWidget>

#include <array>

class QLabel;
class QSlider;

namespace kez {

/// The ten EQ band sliders of a page, 32 Hz at the left, with their frequency captions above,
/// their value texts below and the scale captions at the left edge. A band with gain g stands
/// at position -g; its value text is g.
class BandSliderBank : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Minimum = Ranges::Band.minimum;
    static constexpr int Maximum = Ranges::Band.maximum;

    explicit BandSliderBank(QWidget *parent = nullptr);

    /// Band 1 .. 10.
    QSlider *slider(int band) const { return m_sliders[band - 1]; }
    QLabel *valueText(int band) const { return m_valueTexts[band - 1]; }

    EqCurve positions() const;
    /// Moves the sliders of bands 1 .. positions.size() (at most ten), clamping each into
    /// the sliders' range; the other bands stay where they are.
    void setPositions(const QList<int> &positions);
    /// Moves all ten sliders.
    void setCurve(const EqCurve &positions)
    {
        setPositions(QList<int>(positions.begin(), positions.end()));
    }
    /// Rewrites every value text from its slider, band 1 first.
    void refreshValueTexts();
    /// Tells curveEdited the curve as it stands, as after a quick EQ preset was loaded.
    void reportCurve() { emit curveEdited(positions(), SettingEdit::Hold::Released); }

signals:
    /// The user moved a band: the sliders' positions with the move, and whether the band is
    /// still held.
    void curveEdited(const EqCurve &positions, SettingEdit::Hold hold);

private:
    void refreshValueText(int band);

    std::array<QSlider *, BandCount> m_sliders{};
    std::array<QLabel *, BandCount> m_valueTexts{};
};

/// The value text of a vertical gain slider: minus its position, with no sign for gains
/// above 0 and no unit.
QString gainText(int position);

/// Scale captions at the left of vertical sliders: `top` at their top, "+0db" in the
/// middle and `bottom` at the bottom. `sliderTop` and `sliderHeight` place the sliders.
QList<QLabel *> scaleCaptions(const QString &top, const QString &bottom, int left, int sliderTop,
                              int sliderHeight, QWidget *parent);

} // namespace kez
