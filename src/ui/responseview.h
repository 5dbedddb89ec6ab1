// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"

#include <QPointF>
#include <QWidget>

namespace kez {

/// The nominal EQ response of a zone or preset, drawn as the report draws it.
class ResponseView : public QWidget
{
    Q_OBJECT

public:
    explicit ResponseView(QWidget *parent = nullptr);

    /// What is drawn: the response of `gains`, under `caption` ("zone 3: Kitchen"); with
    /// `eqInUse` false, a flat line and a note that the DSP mode does not use the EQ.
    void showResponse(const QString &caption, const BandLevels &gains, bool eqInUse);
    /// The response a zone of `model` plays: its own bands in ZQ Mode, its system EQ
    /// preset's bands in Preset Mode, else none.
    void showZone(const ConfigModel &model, int zone);
    void showPreset(const ConfigModel &model, int preset);
    const BandLevels &gains() const { return m_gains; }
    bool eqInUse() const { return m_eqInUse; }
    QString caption() const { return m_caption; }
    /// Where a frequency and gain are drawn, in the widget's coordinates.
    QPointF pointFor(double frequency, double gain) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BandLevels m_gains{};
    QString m_caption;
    bool m_eqInUse = true;
};

} // namespace kez
