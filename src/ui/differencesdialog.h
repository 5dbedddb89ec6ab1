// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configdiff.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace kez {

/// Shows the settings in which two configurations differ, one per line, with a heading that
/// says what was compared.
class DifferencesDialog : public QDialog
{
    Q_OBJECT

public:
    DifferencesDialog(const QString &heading, const QList<SettingDifference> &differences,
                      QWidget *parent = nullptr);

    QLabel *heading() const { return m_heading; }
    QListWidget *list() const { return m_list; }
    /// A note between the list and the buttons; hidden until set.
    QLabel *note() const { return m_note; }
    void setNote(const QString &text);
    /// A second list under the first, with a heading of its own; hidden until set.
    QListWidget *apartList() const { return m_apart; }
    void setApart(const QString &heading, const QList<SettingDifference> &differences);
    /// OK, which closes it; a caller that asks a question puts its own answers there.
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    QLabel *m_heading;
    QListWidget *m_list;
    QLabel *m_note;
    QLabel *m_apartHeading;
    QListWidget *m_apart;
    QDialogButtonBox *m_buttons;
};

} // namespace kez
