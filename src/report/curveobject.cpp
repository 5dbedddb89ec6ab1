// SPDX-License-Identifier: GPL-3.0-or-later
#include "curveobject.h"

#include "responsedrawing.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

namespace kez {

namespace {

constexpr int CurveType = QTextFormat::UserObject + 1;
constexpr int GainsProperty = QTextFormat::UserProperty + 1;
constexpr int CaptionProperty = QTextFormat::UserProperty + 2;

} // namespace

void CurveObject::install(QTextDocument &document, const QList<ReportCurve> &curves)
{
    QHash<QString, const ReportCurve *> byName;
    for (const ReportCurve &curve : curves)
        byName.insert(curve.name, &curve);
    QList<std::pair<int, const ReportCurve *>> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (const ReportCurve *curve = byName.value(format.toImageFormat().name());
                format.isImageFormat() && curve)
                found.append({fragment.fragment().position(), curve});
        }
    }
    // In one edit, before the layout is made: each change would lay out the document anew.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto &[position, curve] : found) {
        QTextCharFormat object;
        object.setObjectType(CurveType);
        object.setProperty(GainsProperty, QVariant::fromValue(QList<int>(curve->gains.begin(),
                                                                         curve->gains.end())));
        object.setProperty(CaptionProperty, curve->caption);
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(object);
    }
    cursor.endEditBlock();
    document.documentLayout()->registerHandler(CurveType, new CurveObject(&document));
}

QSizeF CurveObject::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return {ConfigurationReport::CurveWidth, ConfigurationReport::CurveHeight};
}

void CurveObject::drawObject(QPainter *painter, const QRectF &bounds, QTextDocument *, int,
                             const QTextFormat &format)
{
    const QList<int> values = format.property(GainsProperty).value<QList<int>>();
    BandLevels gains{};
    std::copy_n(values.cbegin(), std::min<qsizetype>(values.size(), BandCount), gains.begin());
    ResponseDrawing::print(*painter, bounds, gains, format.stringProperty(CaptionProperty));
}

} // namespace kez
