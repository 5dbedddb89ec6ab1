// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reportbreaks.h"

#include <QHash>
#include <QList>

class QTextDocument;

namespace kez {

/// Looks through a report laid out on pages, in its order, for the first place where a page
/// breaks badly: a heading at a page's foot without the first line that follows it, or a
/// table's heading or header row without its first rows (two under a header row; all of a
/// table with no header row nor headings of its own to say what its rows are), a table row
/// cut across two pages, or a table that runs onto the next page (its rows then begin that
/// page, under their header, in a table of their own). Adds the break that mends
/// it to `breaks` and returns true; false when there is none to add. `rowHeights` are the
/// rows' heights by item (see rowHeights()); `tables` the item of each top-level table's
/// first body row, as the report's HTML gives them.
bool addMissingBreak(const QTextDocument &paged, const QHash<int, double> &rowHeights,
                     const QList<int> &tables, ReportBreaks &breaks);

/// The height of each top-level table row of a report laid out without pages, by its item;
/// `tables` as for addMissingBreak(). (Where a page cuts a row, the layout does not say
/// where the row's lines are drawn.)
QHash<int, double> rowHeights(const QTextDocument &unpaged, const QList<int> &tables);

} // namespace kez
