// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reportbreaks.h"

#include "config/configholder.h"
#include "config/configmodel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kez {

class ReportHtml;

/// What a report says about where it comes from, besides the configuration.
struct ReportDetails
{
    QString source; ///< where the configuration came from: a file name or a unit's address
    QDateTime made;
    QString site;
    QString customer;
    QString technician;
    ConfigHolder holder = ConfigHolder::Other; ///< what holds the configuration the source names
    /// The settings, in words, that the report shows and the source does not hold: edits not
    /// sent to the unit or not saved to the file.
    QStringList changesNotHeld;
};

/// One response drawing of a report: a zone's or preset's EQ.
struct ReportCurve
{
    QString name; ///< what the HTML for a PDF names it: "curve:zone3", "curve:preset2"
    BandLevels gains;
    QString caption; ///< what the drawing names: "Zone 3", "Preset 2"
};

/// A handover document of one configuration for the site: the unit and where the
/// configuration came from, a summary, sources, zones with their audio and the nominal
/// response of the EQ they use, favorites, groups, EQ presets, network and lockouts.
class ConfigurationReport
{
public:
    /// How the response drawings appear: as SVG inside the HTML (a self-contained file), or
    /// as images named after curves() that the PDF draws itself.
    enum class Curves
    {
        Svg,
        Named,
    };

    ConfigurationReport(const ConfigModel &model, ReportDetails details);

    /// One self-contained HTML page with inline CSS that prints well, UTF-8. `breaks` starts
    /// new pages before headings and table rows; `tables`, when given, receives the item of
    /// each top-level table's first body row (see ReportBreaks).
    QByteArray html(Curves curves = Curves::Svg, const ReportBreaks &breaks = {},
                    QList<int> *tables = nullptr) const;

    /// The document's title: the site when one is given, else the unit and the source.
    QString title() const;
    /// "KEZ-8" or "KEZ-16", by the number of zones.
    QString unitModelName() const;
    /// The response drawings the report holds: the zones whose DSP mode uses their ten
    /// bands and the presets, less those whose bands are all 0 ("EQ flat").
    QList<ReportCurve> curves() const;
    /// The drawing of `curve` as SVG, without an XML declaration, to stand inside HTML.
    static QByteArray curveSvg(const ReportCurve &curve);

    static constexpr int CurveWidth = 320; ///< points, as the drawing is laid out
    static constexpr int CurveHeight = 130;

private:
    QString zoneHeading(int zone) const;
    QString presetHeading(int preset) const;
    QList<int> zonesUsingBands() const;
    ReportCurve zoneCurve(int zone) const;
    ReportCurve presetCurve(int preset) const;
    QString eqBlock(const QString &heading, const ReportCurve &curve, Curves curves) const;
    void eqGrid(ReportHtml &out, const QStringList &blocks) const;
    QString sourceLine() const;
    QString summary() const;
    void changesNotHeld(ReportHtml &out) const;

    ConfigModel m_model;
    ReportDetails m_details;
};

} // namespace kez
