// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace kez {

/// Enables or disables every control inside `container`, through all nested containers.
/// The container itself keeps its state, so a disabled page can still be brought to the top
/// and shows its controls greyed.
void enableControls(QWidget *container, bool enabled);

} // namespace kez
