#include "reportpdf.h"

#include "config/wholefile.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTextOption>
#include <QUrl>

namespace kez {

namespace {

constexpr double FooterHeight = 28; ///< in the document's units, 96 a inch

/// Moves each table of one cell (an EQ block: heading, band values and response) that a
/// page break would cut to the top of the next page.
void keepBlocksWhole(QTextDocument &document)
{
    const double pageHeight = document.pageSize().height();
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table || table->rows() != 1 || table->columns() != 1)
            continue;
        document.pageCount(); // lays out what came before
        const QRectF box = document.documentLayout()->frameBoundingRect(table);
        if (int(box.top() / pageHeight) == int((box.bottom() - 1) / pageHeight))
            continue;
        QTextTableFormat format = table->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
    }
}

} // namespace

bool writeReportPdf(const ConfigurationReport &report, const QString &path, QString &error)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // A word is never broken inside; a name that does not fit its cell widens the cell.
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(wrapping);
    for (const auto &[name, image] : report.curveResources())
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    document.setHtml(QString::fromUtf8(report.html(ConfigurationReport::Curves::ImageResources)));

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        writer.setTitle(report.unitModelName() + QStringLiteral(" configuration"));
        writer.setCreator(QStringLiteral("kez-config"));
        // Laid out in the document's units on the page's width, less a footer for the page
        // number; each page is then drawn in turn.
        const double scale = writer.resolution() / 96.0;
        const QSizeF page(writer.width() / scale, writer.height() / scale);
        const QSizeF body(page.width(), page.height() - FooterHeight);
        document.setPageSize(body);
        keepBlocksWhole(document);
        const int pages = document.pageCount();
        QPainter painter(&writer);
        painter.scale(scale, scale);
        QFont footer(QStringLiteral("DejaVu Sans"));
        footer.setPixelSize(10);
        for (int index = 0; index < pages; ++index) {
            if (index > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -index * body.height());
            document.drawContents(&painter,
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
