// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QListWidget;

namespace kez {

/// Places a list of names at `topLeft` in the shape the pages' lists share. It is as wide
/// as a name as long as a unit keeps in its font, so a name of wider letters is cut short
/// with "..." rather than given a sideways scroll bar; as tall as the most whole rows that
/// fit in `height`, so no row shows cut in half; and it wears the focus frame of the tabs
/// and panes while it has the focus.
void fitNameList(QListWidget *list, QPoint topLeft, int height);

} // namespace kez
