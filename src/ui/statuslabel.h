// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace kez {

/// The status bar's text: one line, cut short with "..." where the bar ends, the whole
/// text then in its tooltip. The bar never grows to fit a long text.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLabel(QWidget *parent = nullptr);

    /// Shows `text`, whole or cut short.
    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    /// Whether the text shown is cut short.
    bool isCut() const { return text() != m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFullTextOrCut();

    QString m_fullText;
};

} // namespace kez
