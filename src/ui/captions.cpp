// SPDX-License-Identifier: GPL-3.0-or-later
#include "captions.h"

#include <QLabel>

namespace kez {

// The size is adjusted after the bold font is set, so that it fits the wider text.
QLabel *boldCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
    return label;
}

} // namespace kez
