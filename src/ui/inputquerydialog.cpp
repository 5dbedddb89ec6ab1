// SPDX-License-Identifier: GPL-3.0-or-later
#include "inputquerydialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace kez {

// Asks for one line of text in a fixed-size dialog whose measures follow the font. The average
// letter size found here, the width of A to Z and a to z divided by 52, is the unit for every
// position, so the layout grows with the font. inputQuery() runs the dialog modally and hands back
// the text when the user accepts.
QSize averageCharSize(const QFontMetrics &metrics)
{
    QString letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += QLatin1Char(c);
    for (char c = 'a'; c <= 'z'; ++c)
        letters += QLatin1Char(c);
    const QSize measured = metrics.size(Qt::TextSingleLine, letters);
    return {measured.width() / 52, measured.height()};
}

InputQueryDialog::InputQueryDialog(const QString &caption, const QString &prompt,
                                   const QString &value, const QString &example, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    const QSize unit = averageCharSize(fontMetrics());
    // Horizontal measures are quarters of the average width, vertical ones eighths of
    // the height.
    const auto across = [&unit](int n) { return qRound(n * unit.width() / 4.0); };
    // At an average letter of 6 by 16 pixels, across(50) is 75 and down(14) is 28, the size of a
    // button.
    const auto down = [&unit](int n) { return qRound(n * unit.height() / 8.0); };

    auto *label = new QLabel(prompt, this);
    label->move(across(13), down(5));
    label->adjustSize();

    m_field = new QLineEdit(this);
    // Set before the text, so a longer value passed in is cut to MaxLength too.
    m_field->setMaxLength(MaxLength);
    m_field->setGeometry(label->x(), down(15), across(164), m_field->sizeHint().height());
    m_field->setText(value);
    // Selected after the text is set, so that typing replaces the old value at once.
    m_field->selectAll();
    m_field->setPlaceholderText(example);
    m_field->setToolTip(example);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setGeometry(across(38), down(31), across(50), down(14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setGeometry(across(102), down(31), across(50), down(14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(across(190), down(53));
    // Needs the final size from the line above, as half of it is taken off the screen's centre.
    // The dialog opens in the middle of the primary screen, wherever its parent is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool InputQueryDialog::inputQuery(QWidget *parent, const QString &caption, const QString &prompt,
                                  QString &value, const QString &example)
{
    InputQueryDialog dialog(caption, prompt, value, example, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's value alone. The text comes
    // back as typed and may be empty.
    value = dialog.field()->text();
    return true;
}

} // namespace kez
