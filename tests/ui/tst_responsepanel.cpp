// SPDX-License-Identifier: GPL-3.0-or-later
#include "uitesthelpers.h"

#include "config/eqpresetfile.h"
#include "config/eqresponse.h"
#include "ui/bandsliders.h"
#include "ui/eqpresetpage.h"
#include "ui/responseview.h"
#include "ui/selectionlist.h"
#include "ui/zoneaudiopage.h"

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
    void marksAPeakAboveWhatABandOffers();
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

QTEST_MAIN(TestResponsePanel)
#include "tst_responsepanel.moc"
