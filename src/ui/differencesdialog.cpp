// SPDX-License-Identifier: GPL-3.0-or-later
#include "differencesdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kez {

namespace {

/// A text to wrap with its arrows whole: "this window -> 10.0.0.5" breaks before or after
/// "this window ->", never between "-" and ">", and no line starts with the arrow.
QString keepArrowsWhole(QString text)
{
    const QChar noBreakSpace(0xA0);
    const QChar wordJoiner(0x2060);
    // The four characters become five: a no-break space ties the hyphen to the word before it, the
    // word joiner ties the hyphen to ">", and the plain space at the end is the one place left to
    // break.
    return text.replace(QStringLiteral(" -> "),
                        QString(noBreakSpace) + u'-' + wordJoiner + u'>' + u' ');
}

} // namespace

// The order of the addWidget calls is the order on screen. The second list, its heading and the
// note are created hidden, so they take no room until setApart or setNote shows them.
DifferencesDialog::DifferencesDialog(const QString &heading,
                                     const QList<SettingDifference> &differences, QWidget *parent)
    : QDialog(parent), m_heading(new QLabel(keepArrowsWhole(heading), this)),
      m_list(new QListWidget(this))
{
    setWindowTitle(tr("Differences"));
    auto *layout = new QVBoxLayout(this);
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);
    for (const SettingDifference &difference : differences)
        m_list->addItem(difference.text());
    m_list->setAccessibleName(tr("Differences"));
    m_list->setMinimumSize(460, 280);
    layout->addWidget(m_list);
    m_apartHeading = new QLabel(this);
    m_apartHeading->setWordWrap(true);
    m_apartHeading->hide();
    layout->addWidget(m_apartHeading);
    m_apart = new QListWidget(this);
    m_apart->hide();
    layout->addWidget(m_apart);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Just the accept role closes the dialog here; a button with another role that a caller adds
    // needs its own connection.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(m_buttons);
}

void DifferencesDialog::setApart(const QString &heading,
                                 const QList<SettingDifference> &differences)
{
    m_apartHeading->setText(keepArrowsWhole(heading));
    // Emptied first, so that a repeated call replaces the entries instead of adding to them.
    m_apart->clear();
    for (const SettingDifference &difference : differences)
        m_apart->addItem(difference.text());
    m_apart->setAccessibleName(heading);
    // Room for one row more than there are entries: three differences in rows 17 pixels high allow
    // 68 pixels. The items must be in the list by now, because row 0 is measured.
    m_apart->setMaximumHeight(m_apart->sizeHintForRow(0) * (int(differences.size()) + 1));
    m_apartHeading->setVisible(!differences.isEmpty());
    m_apart->setVisible(!differences.isEmpty());
}

void DifferencesDialog::setNote(const QString &text)
{
    m_note->setText(keepArrowsWhole(text));
    // An empty text hides the note again.
    m_note->setVisible(!text.isEmpty());
}

} // namespace kez
