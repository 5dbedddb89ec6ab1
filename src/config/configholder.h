// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kez {

/// What holds a configuration as it was last loaded, saved or sent.
enum class ConfigHolder
{
    Other, ///< nothing, or a template
    File,
    Unit,
};

} // namespace kez
