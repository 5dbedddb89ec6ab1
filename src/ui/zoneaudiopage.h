// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"
#include "document/settingedit.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace kez {

class BandSliderBank;
class MarkedSlider;
class QuickEqFiles;
class QuickPresetGroup;
class SelectionList;

/// "Zone Audio Controls": one zone's EQ bands, bass and treble, volume, balance, DSP mode
/// and system EQ preset. Each edit is told as it is made; the DSP mode decides which
/// controls can be used.
class ZoneAudioPage : public QWidget
{
    Q_OBJECT

public:
    ZoneAudioPage(const ConfigModel &model, QuickEqFiles &quickPresets,
                  QWidget *parent = nullptr);

    SelectionList *zoneList() const { return m_zoneList; }
    BandSliderBank *bands() const { return m_bands; }
    QSlider *bassSlider() const { return m_bass; }
    QSlider *trebleSlider() const { return m_treble; }
    QSlider *volumeSlider() const { return m_volume; }
    MarkedSlider *balanceSlider() const { return m_balance; }
    QLabel *bassText() const { return m_bassText; }
    QLabel *trebleText() const { return m_trebleText; }
    QLabel *volumeText() const { return m_volumeText; }
    QLabel *balanceText() const { return m_balanceText; }
    QComboBox *modeList() const { return m_modeList; }
    QComboBox *systemEqList() const { return m_systemEqList; }
    QuickPresetGroup *quickPresets() const { return m_quickPresets; }
    QPushButton *copyButton() const { return m_copyButton; }

    /// Shows a zone's record (zone 1 .. 16) and enables its controls (applyEnablingRule);
    /// the zone list takes the focus when the page is shown.
    void loadZoneControls(int zone);
    /// Shows the current zone's record again, as it now stands, leaving the focus where it
    /// is: an edit made elsewhere shows while the user works on the page.
    void refreshZone();

    /// Numbers the zone list " Zone 1" .. " Zone 16", as after a reset.
    void showNumberedZones();
    /// Shows the given names in the zone list, keeping its selected position.
    void showZoneNames(const QStringList &names);
    /// Shows the preset names in the system EQ list, keeping its selected position.
    void showPresetNames(const QStringList &names);

signals:
    /// The user edited a setting of the zone shown.
    void settingEdited(const kez::SettingEdit &edit);
    /// The user chose zone `zone` to show; the document makes it the current one.
    void zoneShown(int zone);
    /// The user asked to copy the shown zone's sound to other zones.
    void copyRequested();

private:
    void createEqFrame();
    void reportSlider(QSlider *slider, SettingEdit::Setting setting);
    void createLevelFrame(QuickEqFiles &quickPresets);
    void createSelectors();
    void onZoneSelected(int row);
    void showZoneValues(int zone);
    /// The enabling rule: the zone list always; volume, balance and the DSP mode list when
    /// the selected zone has audio settings; then the EQ, system EQ or tone controls that
    /// the chosen DSP mode uses.
    void applyEnablingRule();
    void refreshValueTexts();

    const ConfigModel &m_model;
    SelectionList *m_zoneList;
    BandSliderBank *m_bands;
    QSlider *m_bass;
    QSlider *m_treble;
    QSlider *m_volume;
    MarkedSlider *m_balance;
    QLabel *m_bassText;
    QLabel *m_trebleText;
    QLabel *m_volumeText;
    QLabel *m_balanceText;
    QComboBox *m_modeList;
    QComboBox *m_systemEqList;
    QuickPresetGroup *m_quickPresets;
    QPushButton *m_copyButton;

    // The controls that applyEnablingRule switches together.
    QList<QWidget *> m_zoneGroup;
    QList<QWidget *> m_levelGroup;
    QList<QWidget *> m_eqGroup;
    QList<QWidget *> m_systemEqGroup;
    QList<QWidget *> m_toneGroup;
};

} // namespace kez
