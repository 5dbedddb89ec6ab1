#pragma once

#include <QString>

class QPainter;
class QRect;

namespace kez {

/// Draws a cell's text vertically centred: centred across the cell, or 10 pixels from its
/// left with `centred` false. Text wider than the cell starts at its left edge and is cut
/// short with an ellipsis on the right, so its beginning always shows.
void drawCellText(QPainter &painter, const QRect &cell, const QString &text, bool centred);

} // namespace kez
