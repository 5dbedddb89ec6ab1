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

    /// What is drawn: the response of `gains`, under `caption` ("zone 3: Kitchen").
    void showResponse(const QString &caption, const BandLevels &gains);
    const BandLevels &gains() const { return m_gains; }
    QString caption() const { return m_caption; }
    /// Where a frequency and gain are drawn, in the widget's coordinates.
    QPointF pointFor(double frequency, double gain) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BandLevels m_gains{};
    QString m_caption;
};

} // namespace kez
