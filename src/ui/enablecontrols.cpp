// SPDX-License-Identifier: GPL-3.0-or-later
#include "enablecontrols.h"

#include <QWidget>

namespace kez {

// Walks the widget tree depth first and sets each descendant's own state, leaving the widget it
// was given untouched.
void enableControls(QWidget *container, bool enabled)
{
    const auto children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->setEnabled(enabled);
        enableControls(child, enabled);
    }
}

} // namespace kez
