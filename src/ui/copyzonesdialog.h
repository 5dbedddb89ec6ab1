// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QDialogButtonBox;

namespace kez {

/// "Copy to Zones...": which zones get the shown zone's sound, and whether its volume and
/// balance go with it.
class CopyZonesDialog : public QDialog
{
    Q_OBJECT

public:
    /// `zoneNames` names zones 1 .. n; `from` is the zone copied, which has no box.
    CopyZonesDialog(int from, const QStringList &zoneNames, QWidget *parent = nullptr);

    /// The box of zone `zone` (1 .. n); none for the zone copied.
    QCheckBox *zoneBox(int zone) const;
    QCheckBox *levelBox() const { return m_withLevel; }
    QDialogButtonBox *buttons() const { return m_buttons; }

    /// The zones ticked, in order.
    QList<int> targets() const;
    bool withLevel() const;

private:
    QList<QCheckBox *> m_zoneBoxes; ///< by zone, nullptr for the zone copied
    QCheckBox *m_withLevel;
    QDialogButtonBox *m_buttons;
};

} // namespace kez
