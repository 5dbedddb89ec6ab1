// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configurationreport.h"

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace kez {

/// Draws a report's response drawings inside a QTextDocument with the painter that draws
/// the page, so that a PDF holds them as lines and text rather than as pictures.
class CurveObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    /// Puts the drawings of `curves` in place of the images named after them in `document`.
    static void install(QTextDocument &document, const QList<ReportCurve> &curves);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &bounds, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    using QObject::QObject;
};

} // namespace kez
