// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

namespace kez {

/// A bold caption over a control, as every page has them.
QLabel *boldCaption(const QString &text, QWidget *parent);

} // namespace kez
