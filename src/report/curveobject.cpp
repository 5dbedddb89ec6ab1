// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveobject.h"

#include "responsedrawing.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextImageFormat>

namespace kez {

CurveObject::CurveObject(const QList<ReportCurve> &curves, QObject *parent) : QObject(parent)
{
    for (const ReportCurve &curve : curves)
        m_curves.insert(curve.name, curve);
}

void CurveObject::install(QTextDocument &document, const QList<ReportCurve> &curves)
{
    // In place of the handler of images: the report has no other images, and the drawings
    // then need no edit of the document once it is read, which would lay it out anew.
    document.documentLayout()->registerHandler(QTextFormat::ImageObject,
                                               new CurveObject(curves, &document));
}

QSizeF CurveObject::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return {ConfigurationReport::CurveWidth, ConfigurationReport::CurveHeight};
}

void CurveObject::drawObject(QPainter *painter, const QRectF &bounds, QTextDocument *, int,
                             const QTextFormat &format)
{
    const auto curve = m_curves.constFind(format.toImageFormat().name());
    if (curve != m_curves.cend())
        ResponseDrawing::print(*painter, bounds, curve->gains, curve->caption);
}

} // namespace kez
