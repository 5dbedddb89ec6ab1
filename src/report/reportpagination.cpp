// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpagination.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace kez {

namespace {

/// Where each row of a table begins in the document's coordinates, and last, when `withEnd`,
/// where the table ends. (The layout places a row's first line where the row begins; the
/// lines of a row cut by a page break are not reported where they are drawn, so a row's end
/// is taken from the document laid out without pages.) A table's end is read from the
/// layout of the whole document, its rows' tops from the layout as far as they are.
QList<double> rowTops(const QTextDocument &document, QTextTable &table, bool withEnd)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    QList<double> tops;
    for (int row = 0; row < table.rows(); ++row)
        tops << layout->blockBoundingRect(table.cellAt(row, 0).firstCursorPosition().block()).top();
    if (withEnd)
        tops << layout->frameBoundingRect(&table).bottom();
    return tops;
}

/// How many of a table's first body rows stay on the page where it begins, with its heading:
/// two under a header row, which repeats on the pages the table runs onto; one that begins
/// with a heading of its own; else all, as nothing would say what rows on a page of their
/// own are.
int rowsKeptTogether(QTextTable &table, int header)
{
    const int body = table.rows() - header;
    if (header > 0)
        return std::min(2, body);
    if (body > 0 &&
        table.cellAt(header, 0).firstCursorPosition().block().blockFormat().headingLevel() > 0)
        return 1;
    return body;
}

QList<QTextTable *> tablesOf(const QTextDocument &document)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    }
    return tables;
}

} // namespace

QHash<int, double> rowHeights(const QTextDocument &unpaged, const QList<int> &tables)
{
    QHash<int, double> heights;
    const QList<QTextTable *> unpagedTables = tablesOf(unpaged);
    if (unpagedTables.size() != tables.size())
        return heights; // not the document the tables describe
    for (qsizetype index = 0; index < tables.size(); ++index) {
        QTextTable &table = *unpagedTables[index];
        const QList<double> tops = rowTops(unpaged, table, true);
        const int header = table.format().headerRowCount();
        for (int row = header; row < table.rows(); ++row)
            heights.insert(tables[index] + row - header, tops[row + 1] - tops[row]);
    }
    return heights;
}

bool addMissingBreak(const QTextDocument &paged, const QHash<int, double> &rowHeights,
                     const QList<int> &tables, ReportBreaks &breaks)
{
    const double pageHeight = paged.pageSize().height();
    const auto pageOf = [pageHeight](double y) { return int(std::floor(y / pageHeight)); };
    if (tablesOf(paged).size() != tables.size())
        return false; // not the document the tables describe

    // A break that is there already does not mend what it is for (a row taller than a page)
    // and is not added again; those after a new one were made for a layout without it.
    const auto breakBefore = [&breaks](int item) {
        if (breaks.before.contains(item))
            return false;
        breaks.before.erase(breaks.before.upper_bound(item), breaks.before.end());
        breaks.before.insert(item);
        return true;
    };
    // A heading, or a run of them, waiting for what follows it: the first one's item and
    // page. (Two plain numbers: GCC takes an optional pair for one read uninitialized.)
    struct WaitingHeading
    {
        bool waiting = false;
        int item = 0;
        int page = 0;
    } heading;
    int item = 0;
    int index = 0;
    for (auto it = paged.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            const QList<double> tops = rowTops(paged, *table, false);
            const int header = table->format().headerRowCount();
            const int firstItem = tables[index++];
            const int kept = header + rowsKeptTogether(*table, header);
            // The table begins with its heading, or else with its header row or first row.
            const int startItem = heading.waiting ? heading.item : firstItem;
            const int startPage = heading.waiting ? heading.page : pageOf(tops[0]);
            for (int row = header; row < table->rows(); ++row) {
                const int page = pageOf(tops[row]);
                const int rowItem = firstItem + row - header;
                const bool cut = pageOf(tops[row] + rowHeights.value(rowItem) - 1) != page;
                if (row < kept && (cut || page != startPage) && breakBefore(startItem))
                    return true;
                // Kept together but taller than a page: broken where a row begins a page.
                if (row == header) {
                    if (cut && !heading.waiting && breakBefore(rowItem))
                        return true;
                } else if ((cut || page != pageOf(tops[row - 1])) && breakBefore(rowItem)) {
                    return true;
                }
            }
            item = firstItem + table->rows() - header;
            heading.waiting = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid() || block.length() <= 1)
            continue;
        const QRectF box = paged.documentLayout()->blockBoundingRect(block);
        if (block.blockFormat().headingLevel() > 0) {
            if (!heading.waiting)
                heading = {true, item, pageOf(box.top())};
            ++item;
            continue;
        }
        const QTextLayout *lines = block.layout();
        const double firstLineEnd =
            lines->lineCount() > 0 ? box.top() + lines->lineAt(0).rect().bottom() : box.bottom();
        if (heading.waiting && pageOf(firstLineEnd - 1) != heading.page &&
            breakBefore(heading.item))
            return true;
        heading.waiting = false;
    }
    return false;
}

} // namespace kez
