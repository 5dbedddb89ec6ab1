// SPDX-License-Identifier: GPL-3.0-or-later
#include "uitesthelpers.h"

#include "config/eqpresetfile.h"
#include "config/eqresponse.h"
#include "ui/bandsliders.h"
#include "ui/eqpresetpage.h"
#include "ui/responseview.h"
#include "ui/selectionlist.h"
#include "ui/zoneaudiopage.h"

#include "report/responsedrawing.h"

#include <QComboBox>
#include <QSettings>

using namespace kez;
using namespace kez::test;

class TestResponsePanel : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void viewMenuShowsItAndItIsRemembered();
    void followsABandSliderWhileItIsDragged();
    void showsThePresetOnThePresetsPage();
    void showsThePresetAZonePlays();
    void marksAPeakAboveWhatABandOffers();
    void saysWhenTheEqIsNotInUse();
    void axisLabelsStayApart();
};

// Hidden at first; "View" / "EQ Response" shows it below the pages, and the next window
// remembers it.
void TestResponsePanel::viewMenuShowsItAndItIsRemembered()
{
    auto window = loadedWindow(kez8With());
    QVERIFY(!window->responseView()->isVisible());
    const int pagesBottom =
        window->pages()->mapTo(window.get(), QPoint(0, 0)).y() + window->pages()->height();
    window->action("EQ Response")->trigger();
    QVERIFY(window->responseView()->isVisible());
    QVERIFY(window->responseView()->mapTo(window.get(), QPoint(0, 0)).y() >= pagesBottom);

    MainWindow next;
    next.show();
    QVERIFY(next.action("EQ Response")->isChecked());
    QVERIFY(next.responseView()->isVisible());
    next.action("EQ Response")->trigger();
    QVERIFY(!next.responseView()->isVisible());
}

// The curve moves with the slider before it is let go, and is drawn where the response is.
void TestResponsePanel::followsABandSliderWhileItIsDragged()
{
    QSettings().setValue("view/eqResponse", true);
    auto window = loadedWindow(kez8With({"[EO1M1]"}));
    clickTab(*window, MainWindow::ZoneAudioControls);
    QSlider *band = window->zoneAudioPage()->bands()->slider(5);
    const QPoint handle = sliderHandle(band);
    QTest::mousePress(band, Qt::LeftButton, {}, handle);
    QTest::mouseMove(band, handle + QPoint(0, -30));

    ResponseView *view = window->responseView();
    const BandLevels shown = view->gains();
    QVERIFY(shown[4] > 2);
    QCOMPARE(shown, gainsOfCurve(window->zoneAudioPage()->bands()->positions()));
    QCOMPARE(view->caption(), "zone 1: Zone Name 1");
    const QImage picture = view->grab().toImage();
    const QPoint peak =
        view->pointFor(bandCentre(5), nominalResponse(shown, bandCentre(5))).toPoint();
    bool curveThere = false;
    for (int dy = -2; dy <= 2; ++dy)
        curveThere = curveThere || picture.pixelColor(peak + QPoint(0, dy)).blue() > 150;
    QVERIFY2(curveThere, "the curve is not drawn at the band's peak");
    QTest::mouseRelease(band, Qt::LeftButton, {}, handle + QPoint(0, -30));
}

void TestResponsePanel::showsThePresetOnThePresetsPage()
{
    QSettings().setValue("view/eqResponse", true);
    auto window = loadedWindow(kez8With({"[EP2B3L-5]"}));
    clickTab(*window, MainWindow::EqPresets);
    clickRow(window->eqPresetPage()->presetList(), 1);
    QCOMPARE(window->responseView()->caption(), "preset 2: Preset Name 2");
    QCOMPARE(window->responseView()->gains()[2], -5);
    clickTab(*window, MainWindow::ZoneAudioControls);
    QCOMPARE(window->responseView()->caption(), "zone 1: Zone Name 1");
}

// A zone in "Preset Mode" plays its system EQ preset: the panel draws that preset's curve,
// and follows the preset and the mode the user picks.
void TestResponsePanel::showsThePresetAZonePlays()
{
    QSettings().setValue("view/eqResponse", true);
    auto window = loadedWindow(kez8With({"[EP2B3L-5]", "[EO1M2]", "[EO1P2]"}));
    clickTab(*window, MainWindow::ZoneAudioControls);
    ResponseView *view = window->responseView();
    QCOMPARE(view->caption(), "zone 1: Zone Name 1 (preset 2: Preset Name 2)");
    QVERIFY(view->eqInUse());
    QCOMPARE(view->gains()[2], -5);

    pickFromPopup(window->zoneAudioPage()->systemEqList(), 2);
    QCOMPARE(view->caption(), "zone 1: Zone Name 1 (preset 3: Preset Name 3)");
    QCOMPARE(view->gains(), BandLevels{});

    pickFromPopup(window->zoneAudioPage()->modeList(), int(DspMode::ZqMode));
    QCOMPARE(view->caption(), "zone 1: Zone Name 1");
    QVERIFY(view->eqInUse());
}

namespace {

/// The dark pixels in the right half of the drawing's top line, where a peak is noted.
int darkPixelsTopRight(ResponseView *view)
{
    const QImage picture = view->grab().toImage();
    int dark = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = picture.width() / 2; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100;
    }
    return dark;
}

} // namespace

// Three neighbouring bands at +10 dB peak at +14 dB: the panel says so at its top right; two
// that stay below +10 dB get no note.
void TestResponsePanel::marksAPeakAboveWhatABandOffers()
{
    QSettings().setValue("view/eqResponse", true);
    auto boomy = loadedWindow(kez8With({"[EO1M1]", "[EO1B1L10]", "[EO1B2L10]", "[EO1B3L10]"}));
    clickTab(*boomy, MainWindow::ZoneAudioControls);
    auto tame = loadedWindow(kez8With({"[EO1M1]", "[EO1B1L5]", "[EO1B3L5]"}));
    clickTab(*tame, MainWindow::ZoneAudioControls);
    QVERIFY(darkPixelsTopRight(boomy->responseView()) > 20);
    QCOMPARE(darkPixelsTopRight(tame->responseView()), 0);
}

namespace {

/// The pixels of the drawing in the curve's blue.
int curvePixels(ResponseView *view)
{
    const QImage picture = view->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            count += colour.blue() > 150 && colour.red() < 60;
        }
    }
    return count;
}

/// The dark pixels in the plot's upper half, between 50 Hz and 5 kHz, where the note goes.
int darkPixelsInThePlot(ResponseView *view)
{
    const QImage picture = view->grab().toImage();
    const QPoint topLeft = view->pointFor(50, 15).toPoint();
    const QPoint bottomRight = view->pointFor(5000, 3).toPoint();
    int dark = 0;
    for (int y = topLeft.y(); y < bottomRight.y(); ++y) {
        for (int x = topLeft.x(); x < bottomRight.x(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100;
    }
    return dark;
}

} // namespace

// In a DSP mode that does not use the bands, the panel shows a flat grey line and a note
// instead of the curve; back in ZQ Mode the curve returns. The mode is changed with keys.
void TestResponsePanel::saysWhenTheEqIsNotInUse()
{
    QSettings().setValue("view/eqResponse", true);
    auto window = loadedWindow(kez8With({"[EO1M1]", "[EO1B5L10]"}));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    clickTab(*window, MainWindow::ZoneAudioControls);
    ResponseView *view = window->responseView();
    QVERIFY(view->eqInUse());
    QVERIFY(curvePixels(view) > 100);
    const int darkWithCurve = darkPixelsInThePlot(view);

    QComboBox *modes = window->zoneAudioPage()->modeList();
    window->pages()->tabBar()->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 30 && !modes->hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(modes->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // past ZQ Mode
    QVERIFY(!view->eqInUse());
    QCOMPARE(curvePixels(view), 0);
    QVERIFY(darkPixelsInThePlot(view) > darkWithCurve + 50); // the note's letters
    const QImage picture = view->grab().toImage();
    // Over the black 0 dB line: grey, give or take the smoothing of its edges.
    const int grey = qGray(view->palette().color(QPalette::Mid).rgb());
    bool flatLine = false;
    for (int dy = -1; dy <= 1; ++dy) {
        const QRgb shown = picture.pixel(view->pointFor(700, 0).toPoint() + QPoint(0, dy));
        flatLine = flatLine || std::abs(qGray(shown) - grey) < 30;
    }
    QVERIFY2(flatLine, "no grey line at 0 dB");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(view->eqInUse());
    QVERIFY(curvePixels(view) > 100);
}

// No two axis labels of the panel touch ("-15 dB" and "20" once did), and each lies
// inside the drawing.
void TestResponsePanel::axisLabelsStayApart()
{
    QSettings().setValue("view/eqResponse", true);
    auto window = loadedWindow(kez8With());
    ResponseView *view = window->responseView();
    const QList<ResponseDrawing::Label> labels =
        ResponseDrawing(view->rect()).axisLabels(QFontMetricsF(view->font()));
    QCOMPARE(labels.size(), 12);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        QVERIFY2(QRectF(view->rect()).contains(labels[i].rect), qPrintable(labels[i].text));
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY2(!labels[i].rect.intersects(labels[j].rect),
                     qPrintable(labels[i].text + " touches " + labels[j].text));
    }
}

QTEST_MAIN(TestResponsePanel)
#include "tst_responsepanel.moc"
