// SPDX-License-Identifier: GPL-3.0-or-later
#include "fitnamelist.h"

#include "celltext.h"
#include "focusframestyle.h"

#include "config/configmodel.h"

#include <QListWidget>
#include <QStyle>

#include <algorithm>

namespace kez {

void fitNameList(QListWidget *list, QPoint topLeft, int height)
{
    list->setStyle(FocusFrameStyle::instance());
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStyle *style = list->style();
    // An item's text keeps a focus frame's margin and a pixel from either side.
    const int width = nameWidth(list->fontMetrics()) +
                      2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) +
                      2 * list->frameWidth() +
                      style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // A row is as tall as the font makes it; measured on an item of its own.
    list->addItem(QString(NameLength, u'0'));
    const int rowHeight = list->sizeHintForRow(list->count() - 1);
    delete list->takeItem(list->count() - 1);
    const int frames = 2 * list->frameWidth();
    const int rows = std::max(1, (height - frames) / rowHeight);
    list->setGeometry(topLeft.x(), topLeft.y(), width, rows * rowHeight + frames);
}

} // namespace kez
