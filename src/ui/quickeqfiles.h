// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/eqpresetfile.h"

#include <QList>
#include <QObject>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace kez {

class BandSliderBank;

/// The quick EQ preset files of one folder and the commands on them. Every group shows the
/// same listing.
class QuickEqFiles : public QObject
{
    Q_OBJECT

public:
    explicit QuickEqFiles(QString folder, QObject *parent = nullptr);

    /// Where the presets live: the program's folder when it is writable and not an installed
    /// program's "bin" (a portable copy), otherwise ~/.local/share/kez-config/eq, made on the
    /// first save.
    static QString defaultFolder(const QString &programFolder);

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    const QList<EqFileEntry> &entries() const { return m_entries; }

    /// Lists the folder again; every group refills its list and loses its selection.
    void scanEqFiles();

    /// Moves the sliders to the curve of the file at `index` of the listing. A missing,
    /// unreadable, short or damaged file moves as many bands as it gives, quietly.
    void load(int index, BandSliderBank &bands) const;
    /// Asks where to save `curve`, asks before replacing a file, writes it and lists again.
    void save(const EqCurve &curve, QWidget *dialogParent);
    /// Asks before deleting the file at `index` of the listing, then lists again.
    void remove(int index, QWidget *dialogParent);

signals:
    void entriesChanged();

private:
    QString pathOf(const EqFileEntry &entry) const;

    QString m_folder;
    QList<EqFileEntry> m_entries;
};

} // namespace kez
