// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>

namespace kez {

/// Where a report's pages break besides where they fill, so that no heading is left at a
/// page's foot and no table row is cut. The report's headings and table rows are its items,
/// numbered in its order from 0.
struct ReportBreaks
{
    /// The items that begin a new page.
    std::set<int> before;
};

} // namespace kez
