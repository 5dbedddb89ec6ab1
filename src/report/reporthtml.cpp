// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporthtml.h"

namespace kez {

// Builds the HTML in one string while a running counter numbers headings and body rows as they are
// written. Each number is looked up in the breaks before its item goes out, so the breaks fit only
// a report that writes the same items in the same order.
void ReportHtml::heading(int level, const QString &text)
{
    const bool newPage = m_breaks.before.contains(m_items++);
    m_html += QStringLiteral("<h%1%2>%3</h%1>\n")
                  .arg(level)
                  .arg(newPage ? QStringLiteral(" style=\"page-break-before: always\"") : QString(),
                       text);
}

void ReportHtml::append(const QString &html)
{
    m_html += html;
}

void ReportHtml::beginTable(const QStringList &columns, const QString &cssClass)
{
    m_columns = columns;
    m_class = cssClass;
    m_rows = 0;
    openTable(m_breaks.before.contains(m_items));
}

// Records the item of the row about to be written, so a table reopened before item 7 adds 7 to the
// list and counts as a table of its own.
void ReportHtml::openTable(bool newPage)
{
    m_tables.append(m_items);
    m_html += QStringLiteral("<table");
    if (!m_class.isEmpty())
        m_html += QStringLiteral(" class=\"%1\"").arg(m_class);
    if (newPage)
        m_html += QStringLiteral(" style=\"page-break-before: always\"");
    m_html += u'>';
    if (!m_columns.isEmpty()) {
        // In a <thead>, so that it repeats on every page the table runs onto.
        m_html += QStringLiteral("<thead><tr>");
        for (const QString &column : std::as_const(m_columns))
            m_html += QStringLiteral("<th>") + column + QStringLiteral("</th>");
        m_html += QStringLiteral("</tr></thead>");
    }
    m_html += u'\n';
}

void ReportHtml::row(const QString &cells)
{
    // The first row is exempt, as beginTable() has already put its break on the table.
    if (m_rows > 0 && m_breaks.before.contains(m_items)) {
        m_html += QStringLiteral("</table>\n");
        openTable(true);
    }
    m_html += QStringLiteral("<tr>") + cells + QStringLiteral("</tr>\n");
    ++m_rows;
    ++m_items;
}

void ReportHtml::endTable()
{
    m_html += QStringLiteral("</table>\n");
}

} // namespace kez
