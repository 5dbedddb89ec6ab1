#include "welcomewindow.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace kez {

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
    resize(527, 376);

    QFont font(QStringLiteral("Tahoma"), 9);
    font.setStyleHint(QFont::SansSerif);
    m_text->setFont(font);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setPlainText(welcomeLines().join(u'\n'));
    m_text->setGeometry(8, 8, 511, 329);
    m_ok->setGeometry(194, 343, 123, 25);

    connect(m_ok, &QPushButton::clicked, this, &QWidget::hide);
}

} // namespace kez
