// SPDX-License-Identifier: GPL-3.0-or-later
#include "copyzonesdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kez {

namespace {

// Builds a dialog that asks which zones should receive another zone's audio settings, and whether
// volume and balance go along. It only collects the choice: the caller reads targets() and
// withLevel(), and nothing is copied here. The list of boxes has one entry per zone, so an index
// plus 1 is the zone number.
constexpr int RowsPerColumn = 8;

} // namespace

CopyZonesDialog::CopyZonesDialog(int from, const QStringList &zoneNames, QWidget *parent)
    : QDialog(parent), m_withLevel(new QCheckBox(tr("Also copy &volume and balance"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Copy Zone %1 Audio").arg(from));
    auto *explanation = new QLabel(
        tr("Give the zones ticked the EQ bands, bass, treble, DSP mode and system EQ preset "
           "of zone %1: %2.")
            .arg(from)
            .arg(zoneNames.value(from - 1)),
        this);
    explanation->setWordWrap(true);

    auto *zones = new QGroupBox(tr("Zones"), this);
    auto *grid = new QGridLayout(zones);
    for (int zone = 1; zone <= zoneNames.size(); ++zone) {
        const int place = zone - 1;
        if (zone == from) {
            // The source zone gets no box but still takes up an entry, otherwise every later
            // zone's index would be off by one.
            m_zoneBoxes << nullptr;
            continue;
        }
        // Not a mnemonic: a name's ampersand shows as it is.
        QString name = zoneNames[place];
        auto *box = new QCheckBox(
            tr("%1: %2").arg(zone).arg(name.replace(u'&', QStringLiteral("&&"))), zones);
        // Fills downwards, then across: zone 12 has place 11 and goes to row 3 of the second
        // column. The source zone's place stays blank.
        grid->addWidget(box, place % RowsPerColumn, place / RowsPerColumn);
        m_zoneBoxes << box;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(zones);
    layout->addWidget(m_withLevel);
    layout->addWidget(m_buttons);

    QPushButton *copy = m_buttons->button(QDialogButtonBox::Ok);
    copy->setText(tr("&Copy"));
    copy->setDefault(true);
    // No zone is ticked at first; each toggle below enables the button again only while targets()
    // has an entry.
    copy->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QCheckBox *box : std::as_const(m_zoneBoxes)) {
        if (box)
            connect(box, &QCheckBox::toggled, this,
                    [this, copy] { copy->setEnabled(!targets().isEmpty()); });
    }
}

QCheckBox *CopyZonesDialog::zoneBox(int zone) const
{
    // Returns null for the source zone, and also for a number outside the list, since value() then
    // gives a default pointer.
    return m_zoneBoxes.value(zone - 1);
}

QList<int> CopyZonesDialog::targets() const
{
    // Zone numbers come out in ascending order, and the source zone can't be among them because
    // its entry is null.
    QList<int> ticked;
    for (int place = 0; place < m_zoneBoxes.size(); ++place) {
        if (m_zoneBoxes[place] && m_zoneBoxes[place]->isChecked())
            ticked << place + 1;
    }
    return ticked;
}

bool CopyZonesDialog::withLevel() const
{
    return m_withLevel->isChecked();
}

} // namespace kez
