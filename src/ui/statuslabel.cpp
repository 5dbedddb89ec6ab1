// SPDX-License-Identifier: GPL-3.0-or-later
#include "statuslabel.h"

namespace kez {

// Keeps the whole text apart from the text shown, and cuts it afresh whenever the text is set or
// the label's size changes.
StatusLabel::StatusLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void StatusLabel::setFullText(const QString &text)
{
    m_fullText = text;
    showFullTextOrCut();
}

QSize StatusLabel::minimumSizeHint() const
{
    // A width of 0 lets the layout squeeze the label below its text's width.
    return {0, QLabel::minimumSizeHint().height()};
}

void StatusLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showFullTextOrCut();
}

void StatusLabel::showFullTextOrCut()
{
    const QString shown =
        fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText.trimmed());
}

} // namespace kez
