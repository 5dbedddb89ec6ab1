// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandsliders.h"

#include "slideredits.h"
#include "sliders.h"

#include "config/eqresponse.h"

#include <QLabel>
#include <QSlider>

#include <algorithm>

namespace kez {

namespace {

// Lays out a fixed-size row of vertical gain sliders, each with a caption above and a value text
// below, plus three scale captions at the left. Bands count from 1 in the interface and from 0 in
// the arrays. A slider's valueChanged rewrites its value text whether code or the user moved it,
// while edits that come through onSliderEdits() are also reported as a whole curve by curveEdited.
constexpr int ScaleWidth = 40;
constexpr int ColumnWidth = 44;
constexpr int SliderWidth = 30;
constexpr int SliderTop = 18;
constexpr int SliderHeight = 130;
constexpr int TextHeight = 16;

} // namespace

QString gainText(int position)
{
    // Position -6 gives "6", position 4 gives "-4".
    return QString::number(-position);
}

QList<QLabel *> scaleCaptions(const QString &top, const QString &bottom, int left, int sliderTop,
                              int sliderHeight, QWidget *parent)
{
    QList<QLabel *> captions;
    // The texts are set against the slider's ends and middle, not beyond them: with a slider top
    // of 18 and height of 130 the three tops are 18, 75 and 132.
    const int middle = sliderTop + sliderHeight / 2 - TextHeight / 2;
    const int tops[] = {sliderTop, middle, sliderTop + sliderHeight - TextHeight};
    const QString texts[] = {top, QStringLiteral("+0db"), bottom};
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(texts[i], parent);
        // A font a little wider than the layout's runs into the sliders' margin, not off.
        caption->setGeometry(left, tops[i], std::max(ScaleWidth, caption->sizeHint().width()),
                             TextHeight);
        captions << caption;
    }
    return captions;
}

BandSliderBank::BandSliderBank(QWidget *parent) : QWidget(parent)
{
    scaleCaptions(tr("+10db"), tr("-10db"), 0, SliderTop, SliderHeight, this);
    for (int band = 1; band <= BandCount; ++band) {
        const int left = ScaleWidth + (band - 1) * ColumnWidth;
        auto *caption = new QLabel(QLatin1StringView(BandCaptions[band - 1]), this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(left, 0, ColumnWidth, TextHeight);

        QSlider *slider = stepSlider(Qt::Vertical, Minimum, Maximum, this);
        // Centres the slider in its column, 7 pixels in from either side.
        slider->setGeometry(left + (ColumnWidth - SliderWidth) / 2, SliderTop, SliderWidth,
                            SliderHeight);
        slider->setAccessibleName(tr("%1 Hz band").arg(caption->text()));
        m_sliders[band - 1] = slider;

        auto *value = new QLabel(gainText(0), this);
        value->setAlignment(Qt::AlignCenter);
        value->setGeometry(left, SliderTop + SliderHeight + 2, ColumnWidth, TextHeight);
        m_valueTexts[band - 1] = value;

        connect(slider, &QSlider::valueChanged, this, [this, band] { refreshValueText(band); });
        onSliderEdits(slider, [this, band](int position, SettingEdit::Hold hold) {
            // The other bands are read from their sliders, but the moved band takes the position
            // handed in, so the report doesn't depend on what that slider's value reads at this
            // moment.
            EqCurve curve = positions();
            curve[band - 1] = position;
            emit curveEdited(curve, hold);
        });
    }
    // For ten bands this comes to 480 by 166 pixels.
    setFixedSize(ScaleWidth + BandCount * ColumnWidth, SliderTop + SliderHeight + 2 + TextHeight);
}

EqCurve BandSliderBank::positions() const
{
    EqCurve curve{};
    for (int band = 1; band <= BandCount; ++band)
        curve[band - 1] = slider(band)->value();
    return curve;
}

void BandSliderBank::setPositions(const QList<int> &positions)
{
    // Entries beyond the last band are ignored, and a short or empty list leaves the remaining
    // sliders alone.
    for (int band = 1; band <= std::min<int>(positions.size(), BandCount); ++band)
        slider(band)->setValue(positions[band - 1]);
}

void BandSliderBank::refreshValueTexts()
{
    for (int band = 1; band <= BandCount; ++band)
        refreshValueText(band);
}

void BandSliderBank::refreshValueText(int band)
{
    valueText(band)->setText(gainText(slider(band)->value()));
}

} // namespace kez
