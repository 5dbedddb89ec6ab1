// SPDX-License-Identifier: GPL-3.0-or-later
#include "responseview.h"

#include "latin1.h"

#include "config/dspmode.h"
#include "report/responsedrawing.h"

#include <QPainter>

namespace kez {

ResponseView::ResponseView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(tr("Nominal EQ response"));
    setMinimumSize(300, 120);
}

// Stores what paintEvent() draws and asks for a repaint. Equal input returns early, so callers may
// repeat the call without causing one.
void ResponseView::showResponse(const QString &caption, const BandLevels &gains, bool eqInUse)
{
    if (caption == m_caption && gains == m_gains && eqInUse == m_eqInUse)
        return;
    m_caption = caption;
    m_gains = gains;
    m_eqInUse = eqInUse;
    update();
}

// Zones count from 1, as the index into zoneNames shows: zone 3 reads zoneNames[2], and 0 would
// read before the start.
void ResponseView::showZone(const ConfigModel &model, int zone)
{
    const ZoneAudio &audio = model.zone(zone);
    const QString caption = tr("zone %1: %2").arg(zone).arg(fromBytes(model.zoneNames[zone - 1]));
    const int played = audio.systemEq;
    // A preset number outside 1 to PresetCount falls through to the last call. There the mode is
    // not ZqMode, so the EQ is shown as not in use.
    if (audio.dspMode == int(DspMode::PresetMode) && played >= 1 && played <= PresetCount) {
        // The zone plays its system EQ preset: that is the curve, and its peak the headroom.
        const EqPreset &preset = model.preset(played);
        showResponse(caption + tr(" (preset %1: %2)").arg(played).arg(fromBytes(preset.name)),
                     preset.bands, true);
        return;
    }
    showResponse(caption, audio.bands, audio.dspMode == int(DspMode::ZqMode));
}

void ResponseView::showPreset(const ConfigModel &model, int preset)
{
    showResponse(tr("preset %1: %2").arg(preset).arg(fromBytes(model.preset(preset).name)),
                 model.preset(preset).bands, true);
}

// Uses the same rectangle as paintEvent(), so the point agrees with the drawn curve and moves when
// the widget is resized.
QPointF ResponseView::pointFor(double frequency, double gain) const
{
    return ResponseDrawing(rect()).pointFor(frequency, gain);
}

void ResponseView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Read from the palette at each paint, so a changed colour scheme is followed.
    ResponseDrawing::Colors colors;
    colors.background = palette().color(QPalette::Base);
    colors.grid = palette().color(QPalette::Mid);
    colors.text = palette().color(QPalette::Text);
    if (m_eqInUse)
        ResponseDrawing(rect()).draw(painter, m_gains, m_caption, colors);
    else
        ResponseDrawing(rect()).drawUnused(painter, m_caption, tr("EQ not in use in this mode"),
                                           colors);
}

} // namespace kez
