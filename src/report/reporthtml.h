// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reportbreaks.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kez {

/// Writes a report's HTML body: headings, text and tables whose header rows repeat on every
/// page. Headings and table rows are the report's items, numbered as they are written: one
/// named in the breaks begins a new page, and a table broken before a row is closed there and
/// opened again with its header.
class ReportHtml
{
public:
    explicit ReportHtml(const ReportBreaks &breaks) : m_breaks(breaks) {}

    /// A heading of `level` (1 to 3) whose text is already HTML.
    void heading(int level, const QString &text);
    /// HTML as it stands.
    void append(const QString &html);
    /// Opens a table with a header row of `columns` (none when empty); `cssClass` may be
    /// empty.
    void beginTable(const QStringList &columns, const QString &cssClass = {});
    /// A body row of the open table: its cells' HTML, "<td>...</td>" each.
    void row(const QString &cells);
    void endTable();

    const QString &html() const { return m_html; }
    /// The tables written, in their order: the item of each one's first body row.
    const QList<int> &tables() const { return m_tables; }

private:
    void openTable(bool newPage);

    const ReportBreaks &m_breaks;
    QString m_html;
    QList<int> m_tables;
    int m_items = 0;
    int m_rows = 0; ///< of the open table
    QStringList m_columns;
    QString m_class;
};

} // namespace kez
