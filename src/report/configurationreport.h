#pragma once

#include "config/configmodel.h"

#include <QByteArray>
#include <QDate>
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

    /// The curve drawing as SVG, 10 bands from -10 to +10 dB.
    static QByteArray curveSvg(const BandLevels &levels);

private:
    QString curve(const BandLevels &levels, const QString &resourceName, Curves curves) const;

    ConfigModel m_model;
    QString m_title;
    QDate m_date;
};

} // namespace kez
