#pragma once

#include "config/configmodel.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <utility>

namespace kez {

/// What a report says about where it comes from, besides the configuration.
struct ReportDetails
{
    QString source; ///< where the configuration came from: a file name or a unit's address
    QDateTime made;
    QString site;
    QString customer;
    QString technician;
};

/// A handover document of one configuration for the site: the unit and where the
/// configuration came from, a summary, sources, zones with their audio and the nominal
/// response of their EQ, favorites, groups, EQ presets, network and lockouts.
class ConfigurationReport
{
public:
    /// How the response drawings appear: as images inside the HTML (a self-contained file),
    /// or as images named "curve:zone3" and "curve:preset2" that the caller provides (the
    /// PDF).
    enum class Curves
    {
        Inline,
        ImageResources,
    };

    ConfigurationReport(const ConfigModel &model, ReportDetails details);

    /// One self-contained HTML page with inline CSS that prints well, UTF-8.
    QByteArray html(Curves curves = Curves::Inline) const;

    /// "KEZ-8" or "KEZ-16", by the number of zones.
    QString unitModelName() const;
    /// The zones with audio settings, whose EQ the report shows.
    QList<int> zonesWithAudio() const;
    /// The response drawing of a zone's or preset's EQ, at print resolution.
    static QImage curveImage(const BandLevels &gains, const QString &caption);
    /// Every response drawing with the name that html(Curves::ImageResources) gives it.
    QList<std::pair<QString, QImage>> curveResources() const;

private:
    QString zoneHeading(int zone) const;
    QString presetHeading(int preset) const;
    QString curve(const BandLevels &gains, const QString &caption, const QString &resourceName,
                  Curves curves) const;
    QString eqBlock(const QString &heading, const BandLevels &gains, const QString &resourceName,
                    Curves curves) const;
    QString summary() const;

    ConfigModel m_model;
    ReportDetails m_details;
};

} // namespace kez
