// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configurationreport.h"

#include <QHash>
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
    /// Draws the images named after `curves` in `document` as their drawings. Called before
    /// anything asks for the document's layout, which this makes.
    static void install(QTextDocument &document, const QList<ReportCurve> &curves);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &bounds, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    CurveObject(const QList<ReportCurve> &curves, QObject *parent);

    QHash<QString, ReportCurve> m_curves; ///< by name
};

} // namespace kez
