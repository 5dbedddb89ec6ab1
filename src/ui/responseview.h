#pragma once

#include "config/configmodel.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace kez {

/// A drawing of the nominal EQ response: frequency on a logarithmic axis from 20 Hz to
/// 20 kHz with labelled decades and the ten band centres marked, gain from -15 to +15 dB
/// with a grid and a stronger 0 dB line.
class ResponseView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double LowestHz = 20;
    static constexpr double HighestHz = 20000;
    static constexpr double RangeDb = 15;

    explicit ResponseView(QWidget *parent = nullptr);

    /// What is drawn: the response of `gains`, under `caption` ("Zone 3: Kitchen").
    void showResponse(const QString &caption, const BandLevels &gains);
    const BandLevels &gains() const { return m_gains; }
    QString caption() const { return m_caption; }
    /// Where a frequency and gain are drawn, in the widget's coordinates.
    QPointF pointFor(double frequency, double gain) const;
    static QColor curveColor() { return QColor(0, 96, 192); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF plotArea() const;

    BandLevels m_gains{};
    QString m_caption;
};

} // namespace kez
