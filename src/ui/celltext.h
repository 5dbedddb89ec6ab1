// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFontMetrics;
class QPainter;
class QPoint;
class QRect;
class QWidget;

namespace kez {

/// Draws a cell's text vertically centred: centred across the cell, or 10 pixels from its
/// left with `centred` false. Text wider than the cell starts at its left edge and is cut
/// short with an ellipsis on the right, so its beginning always shows.
void drawCellText(QPainter &painter, const QRect &cell, const QString &text, bool centred);
/// How far from a cell's left edge drawCellText() starts a text that is not centred.
int leftTextIndent();
/// The width of a cell that shows a text `textWidth` pixels wide whole.
int cellWidthFor(int textWidth, bool centred);
/// How wide a name as long as a unit keeps is in `metrics`, counted in digits: most
/// letters are as wide or narrower.
int nameWidth(const QFontMetrics &metrics);
/// Whether drawCellText() cuts `text` short in `cell`.
bool isCellTextCut(const QFontMetrics &metrics, const QRect &cell, const QString &text,
                   bool centred);
/// Shows the whole of a text the cell cuts short as a tooltip at `globalPos`; hides any
/// tooltip when the text shows whole.
void showCutCellText(const QPoint &globalPos, QWidget *widget, const QRect &cell,
                     const QString &text, bool centred);
/// Asks `viewport` again for the tooltip under the pointer once the events already queued
/// are handled: a tooltip that names what the viewport showed before it changed (an undone
/// name) then names what it shows now, or goes when that shows whole.
void refreshCutTextTip(QWidget *viewport);

} // namespace kez
