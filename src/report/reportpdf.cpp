#include "reportpdf.h"

#include "config/wholefile.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace kez {

namespace {

/// A ten-band curve drawn at print resolution, as the HTML's SVG draws it.
QImage curveImage(const BandLevels &levels)
{
    constexpr int Scale = 4;
    constexpr int Width = ConfigurationReport::CurveWidth;
    constexpr int Height = ConfigurationReport::CurveHeight;
    QImage image(Width * Scale, Height * Scale, QImage::Format_ARGB32);
    image.fill(QColor(0xfa, 0xfa, 0xfa));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(Scale, Scale);
    painter.setPen(QColor(0xbb, 0xbb, 0xbb));
    painter.drawRect(QRectF(0.5, 0.5, Width - 1, Height - 1));
    painter.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 1, Qt::DashLine));
    painter.drawLine(QPointF(0, Height / 2.0), QPointF(Width, Height / 2.0));
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2));
    painter.drawPolyline(QPolygonF(ConfigurationReport::curvePoints(levels)));
    return image;
}

} // namespace

bool writeReportPdf(const ConfigurationReport &report, const ConfigModel &model,
                    const QString &path, QString &error)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    for (int z : report.zonesWithCurves())
        document.addResource(QTextDocument::ImageResource,
                             QUrl(QStringLiteral("curve:zone%1").arg(z)),
                             curveImage(model.zone(z).bands));
    for (int p = 1; p <= PresetCount; ++p)
        document.addResource(QTextDocument::ImageResource,
                             QUrl(QStringLiteral("curve:preset%1").arg(p)),
                             curveImage(model.preset(p).bands));
    document.setHtml(QString::fromUtf8(report.html(ConfigurationReport::Curves::ImageResources)));

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("KEZ configuration"));
        writer.setCreator(QStringLiteral("kez-config"));
        // Laid out on the page's width, so tables use all of it.
        document.setPageSize(QSizeF(writer.width(), writer.height()) * 96.0 / writer.resolution());
        document.print(&writer);
    }
    return writeWholeFile(path, pdf.data(), error);
}

} // namespace kez
