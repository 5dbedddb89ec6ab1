// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace kez {

/// The welcome window shown at start: on top, not modal; "OK" hides it for good.
class WelcomeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeWindow(QWidget *parent = nullptr);

    /// The lines of the welcome text.
    static QStringList welcomeLines();

    QPlainTextEdit *textView() const { return m_text; }
    QPushButton *okButton() const { return m_ok; }

private:
    QPlainTextEdit *m_text;
    QPushButton *m_ok;
};

} // namespace kez
