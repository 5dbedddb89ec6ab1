// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf.h"

#include "curveobject.h"
#include "reportpagination.h"

#include "config/wholefile.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <memory>

namespace kez {

namespace {

constexpr double FooterHeight = 28; ///< in the document's units, 96 a inch
/// Each round mends one break; a report has fewer pages than this.
constexpr int MostBreakRounds = 100;

/// The report on pages of `body` size, or without pages when `paged` is false, its drawings
/// in place; laid out as far as it is read.
std::unique_ptr<QTextDocument> layOut(const QString &html, const QList<ReportCurve> &curves,
                                      const QSizeF &body, bool paged)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // A word is never broken inside; a name that does not fit its cell widens the cell.
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(wrapping);
    // Read and set up before its layout is made, which then lays it out once: a layout made
    // earlier would follow every step. The layout goes only as far as it is read: a round
    // that finds a bad break reads no further than that break.
    document->setPageSize(paged ? body : QSizeF(body.width(), -1));
    document->setHtml(html);
    CurveObject::install(*document, curves);
    return document;
}

/// The report on pages of `body` size, broken where no heading is left alone and no row is
/// cut. The rows' heights are measured once, and again only to confirm the last round: a
/// break changes them only where it widens or narrows a table's columns.
std::unique_ptr<QTextDocument> paginate(const ConfigurationReport &report, const QSizeF &body)
{
    const QList<ReportCurve> curves = report.curves();
    ReportBreaks breaks;
    QHash<int, double> heights;
    for (int round = 0;; ++round) {
        QList<int> tables;
        const QString html =
            QString::fromUtf8(report.html(ConfigurationReport::Curves::Named, breaks, &tables));
        std::unique_ptr<QTextDocument> paged = layOut(html, curves, body, true);
        const auto measure = [&] {
            heights = rowHeights(*layOut(html, curves, body, false), tables);
        };
        if (round == 0)
            measure();
        if (round == MostBreakRounds)
            return paged;
        if (addMissingBreak(*paged, heights, tables, breaks))
            continue;
        if (round > 0) { // measured with other breaks: confirmed by this layout's own heights
            measure();
            if (addMissingBreak(*paged, heights, tables, breaks))
                continue;
        }
        return paged;
    }
}

} // namespace

bool writeReportPdf(const ConfigurationReport &report, const QString &path, QString &error)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        writer.setTitle(report.title());
        writer.setCreator(QStringLiteral("kez-config"));
        // Laid out in the document's units on the page's width, less a footer for the page
        // number, until no page breaks badly; each page is then drawn in turn.
        const double scale = writer.resolution() / 96.0;
        const QSizeF page(writer.width() / scale, writer.height() / scale);
        const QSizeF body(page.width(), page.height() - FooterHeight);
        const std::unique_ptr<QTextDocument> document = paginate(report, body);
        const int pages = document->pageCount();
        QPainter painter(&writer);
        painter.scale(scale, scale);
        QFont footer(QStringLiteral("DejaVu Sans"));
        footer.setPixelSize(10);
        for (int index = 0; index < pages; ++index) {
            if (index > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -index * body.height());
            document->drawContents(&painter,
                                   QRectF(0, index * body.height(), body.width(), body.height()));
            painter.restore();
            painter.setFont(footer);
            painter.drawText(QRectF(0, body.height() + 8, page.width(), FooterHeight - 8),
                             Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));
        }
    }
    return writeWholeFile(path, pdf.data(), error);
}

} // namespace kez
