// SPDX-License-Identifier: GPL-3.0-or-later
#include "welcomewindow.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>

#include <algorithm>

namespace kez {

// Supplies the welcome text and lays out the window that shows it, a read-only box above an OK
// button. The constructor measures the same lines it displays, then derives the box, the button
// and the window size from that measurement, so they must be computed in this order. There is no
// layout object: positions are set once and do not follow a later resize.
QStringList WelcomeWindow::welcomeLines()
{
    return {
        tr("Welcome to the KEZ configuration utility.  "),
        QString(),
        tr("To begin, please select an import method From the FILE Menu:"),
        QString(),
        tr("1. File mode (import configuration from a file)"),
        tr("2. Serial mode (import configuration from a serial connection, 9600 baud required)"),
        tr("3. Telnet mode (import configuration from a Ethernet connection)"),
        QString(),
        tr("Then select FILE / IMPORT.  "),
        QString(),
        tr("Or:"),
        QString(),
        tr("Select FILE / NEW KEZ-8 or KEZ-16 to start configuring a fresh unit using a base "),
        tr("template."),
        QString(),
        tr("Edit the configuration to suit your setup."),
        QString(),
        tr("Then select FILE / EXPORT.  The export method will use the same transport as the "),
        tr("IMPORT method. "),
        QString(),
        tr("Note:  When exporting via telnet or serial a local copy is NOT stored.  If you want "
           "to save "),
        tr("a local copy please export using the FILE method."),
    };
}

WelcomeWindow::WelcomeWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      m_text(new QPlainTextEdit(this)), m_ok(new QPushButton(tr("OK"), this))
{
    setWindowTitle(tr("Welcome"));
    QFont font(QStringLiteral("Tahoma"), 9);
    font.setStyleHint(QFont::SansSerif);
    m_text->setFont(font);
    m_text->setReadOnly(true);
    // Without wrapping, each entry of welcomeLines stays one row, which the height calculation
    // below depends on.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setPlainText(welcomeLines().join(u'\n'));

    // The box fits the text in whatever font the system substitutes, so no line is cut and
    // no scroll bar appears; never smaller than the layout it was made for.
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : welcomeLines())
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Frame and document margin count on both sides, with 4 pixels to spare: a frame of 1 and a
    // margin of 4 give 2 * 5 + 4 = 14.
    const int margins = 2 * (m_text->frameWidth() + int(m_text->document()->documentMargin())) + 4;
    const int boxWidth = std::max(511, widest + margins);
    // One row more than the text has is allowed for. The 22 lines at a spacing of 15 with margins
    // of 14 need 23 * 15 + 14 = 359, which replaces the minimum of 329.
    const int boxHeight =
        std::max(329, int(welcomeLines().size() + 1) * metrics.lineSpacing() + margins);
    m_text->setGeometry(8, 8, boxWidth, boxHeight);
    // Centred under the box: at the minimum width of 511 the button starts at 8 + 194 = 202, and
    // it lies 6 pixels below the box.
    m_ok->setGeometry(8 + (boxWidth - 123) / 2, boxHeight + 14, 123, 25);
    resize(boxWidth + 16, boxHeight + 47);

    connect(m_ok, &QPushButton::clicked, this, &QWidget::hide);
    // OK has the focus and Return or Enter presses it, as in any message box.
    m_ok->setFocus();
    // Qt tells the main Return key from the keypad's Enter. As window shortcuts they also work
    // while the text box has the focus.
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, m_ok, &QPushButton::click);
}

} // namespace kez
