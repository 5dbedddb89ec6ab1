#include "enablecontrols.h"

#include <QWidget>

namespace kez {

void EnableControls(QWidget *container, bool enabled)
{
    const auto children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->setEnabled(enabled);
        EnableControls(child, enabled);
    }
}

} // namespace kez
