#pragma once

#include "config/configmodel.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>

namespace kez {

/// A handover document of one configuration for the site: sources, zones and their audio,
/// favorites, groups, EQ presets, network and lockouts. Each zone in ZQ Mode and each
/// preset carries a drawing of its ten-band curve.
class ConfigurationReport
{
public:
    /// How the curves appear: inline SVG (a self-contained HTML file), or images named
    /// "curve:zone3" and "curve:preset2" that the caller provides (the PDF).
    enum class Curves
    {
        InlineSvg,
        ImageResources,
    };

    ConfigurationReport(const ConfigModel &model, QString title, QDate date);

    /// One self-contained HTML page with inline CSS that prints well, UTF-8.
    QByteArray html(Curves curves = Curves::InlineSvg) const;

    /// The zones whose curve the report draws (those in ZQ Mode).
    QList<int> zonesWithCurves() const;

    /// The size of a curve drawing, and where its ten points lie in it: bands evenly across,
    /// -10 to +10 dB from bottom to top.
    static constexpr int CurveWidth = 160;
    static constexpr int CurveHeight = 48;
    static QList<QPointF> curvePoints(const BandLevels &levels);

    /// The curve drawing as SVG.
    static QByteArray curveSvg(const BandLevels &levels);

private:
    QString curve(const BandLevels &levels, const QString &resourceName, Curves curves) const;

    ConfigModel m_model;
    QString m_title;
    QDate m_date;
};

} // namespace kez
