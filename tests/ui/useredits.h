// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "uitesthelpers.h"

#include "config/dspmode.h"
#include "config/eqresponse.h"
#include "ui/bandsliders.h"
#include "ui/favoritesmatrix.h"
#include "ui/favoritespage.h"
#include "ui/groupsmatrix.h"
#include "ui/groupspage.h"
#include "ui/namegrid.h"
#include "ui/namingpages.h"
#include "ui/networkpage.h"
#include "ui/quickeqfiles.h"
#include "ui/quickpresetgroup.h"
#include "ui/selectionlist.h"
#include "ui/zoneaudiopage.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace kez::test {

/// The KEZ-8 template with zone 1's EQ bands and zone 2's system EQ in use, and a fixed
/// address: every control that the edits below use can be used.
inline QByteArrayList editableKez8()
{
    return kez8With({"[EO1M1]", "[EO2M2]", "[DHCP0]"});
}

/// Writes a room that `gains` cancel exactly, as a measurement program exports it, into
/// `folder`; returns its path.
inline QString writeExactRoom(const QTemporaryDir &folder, const BandLevels &gains)
{
    const QString path = folder.filePath("room.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("* Measurement data\r\n");
    for (const double frequency : responseFrequencies())
        file.write(QByteArray::number(frequency, 'f', 4) + ' ' +
                   QByteArray::number(70 - nominalResponse(gains, frequency), 'f', 6) + "\r\n");
    return path;
}

/// Makes one edit of a kind as a user does, with the mouse or keys, on a window showing
/// editableKez8(); nothing is waited for after the last event of the edit.
///   band: a band slider dragged | volume: the volume slider's Left key | mode: the DSP mode
///   list's Down key | mode-popup: a DSP mode clicked in the list's drop-down |
///   system-eq-popup: zone 2's system EQ preset clicked in its drop-down | quick-popup: a
///   quick EQ preset clicked in its drop-down | name: a zone name typed | dhcp: DHCP clicked
///   | favorite: a route double-clicked | route-menu: a route chosen from the matrix's
///   context menu | group: a membership double-clicked | address-tab: an address typed and
///   left with Tab
inline void makeEdit(MainWindow *window, const QString &edit)
{
    ZoneAudioPage *zone = window->zoneAudioPage();
    if (edit == "band") {
        clickTab(*window, MainWindow::ZoneAudioControls);
        QSlider *band = zone->bands()->slider(3);
        const QPoint handle = sliderHandle(band);
        QTest::mousePress(band, Qt::LeftButton, {}, handle);
        QTest::mouseMove(band, handle + QPoint(0, 25));
        QTest::mouseRelease(band, Qt::LeftButton, {}, handle + QPoint(0, 25));
        QVERIFY(band->value() != 0);
    } else if (edit == "volume") {
        clickTab(*window, MainWindow::ZoneAudioControls);
        QTest::keyClick(zone->volumeSlider(), Qt::Key_Left);
    } else if (edit == "mode") {
        clickTab(*window, MainWindow::ZoneAudioControls);
        QTest::keyClick(zone->modeList(), Qt::Key_Down);
    } else if (edit == "mode-popup") {
        clickTab(*window, MainWindow::ZoneAudioControls);
        pickFromPopup(zone->modeList(), int(DspMode::ToneControls));
    } else if (edit == "system-eq-popup") {
        clickTab(*window, MainWindow::ZoneAudioControls);
        clickRow(zone->zoneList(), 1);
        pickFromPopup(zone->systemEqList(), 4);
    } else if (edit == "quick-popup") {
        QTemporaryDir folder;
        QFile file(folder.filePath("Jazz.eq"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("-6\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n3\r\n");
        file.close();
        window->quickEqFiles()->setFolder(folder.path());
        clickTab(*window, MainWindow::ZoneAudioControls);
        pickFromPopup(zone->quickPresets()->list(), 0);
    } else if (edit == "name") {
        clickTab(*window, MainWindow::SourceZoneNaming);
        NameGrid *zones = window->sourceZoneNamingPage()->zoneGrid();
        zones->setFocus();
        QTest::keyClick(zones, 'P');
    } else if (edit == "dhcp") {
        clickTab(*window, MainWindow::Network);
        QCheckBox *dhcp = window->networkPage()->dhcpBox();
        QTest::mouseClick(dhcp, Qt::LeftButton, {}, QPoint(8, dhcp->height() / 2));
    } else if (edit == "address-tab") {
        clickTab(*window, MainWindow::Network);
        QLineEdit *address = window->networkPage()->ipField();
        QTest::mouseClick(address, Qt::LeftButton);
        QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(address, "10.0.0.9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!address->hasFocus());
    } else if (edit == "favorite") {
        clickTab(*window, MainWindow::Favorites);
        doubleClickCell(window->favoritesPage()->matrix(), {2, 3});
    } else if (edit == "route-menu") {
        clickTab(*window, MainWindow::Favorites);
        FavoritesPage *page = window->favoritesPage();
        const QPoint cell = cellCenter(page->matrix(), {2, 3});
        QTest::mousePress(page->matrix()->viewport(), Qt::RightButton, {}, cell);
        QTest::mouseRelease(page->matrix()->viewport(), Qt::RightButton, {}, cell);
        openContextMenu(page->matrix(), QContextMenuEvent::Mouse, cell);
        chooseFromMenu(page->contextMenu(), page->audioOnlyAction());
    } else if (edit == "group") {
        clickTab(*window, MainWindow::Groups);
        doubleClickCell(window->groupsPage()->matrix(), {2, 3});
    } else {
        QFAIL(qPrintable("unknown edit " + edit));
    }
}

} // namespace kez::test
