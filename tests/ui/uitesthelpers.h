// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configwriter.h"
#include "config/templates.h"
#include "ui/cellgrid.h"
#include "ui/eqpresetpage.h"
#include "ui/favoritespage.h"
#include "ui/mainwindow.h"
#include "ui/selectionlist.h"
#include "ui/zoneaudiopage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace kez::test {

/// A shown main window that has loaded `lines` the way an import does.
inline std::unique_ptr<MainWindow> loadedWindow(const QByteArrayList &lines)
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    window->document().loadText(joinKezLines(lines));
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("main window not exposed");
    return window;
}

/// The KEZ-8 template with `extra` lines after it.
inline QByteArrayList kez8With(const QByteArrayList &extra = {})
{
    return templateLines(UnitModel::Kez8) + extra;
}

inline QPoint cellCenter(CellGrid *grid, QPoint cell)
{
    grid->scrollToRow(cell.y());
    return grid->cellRect(cell).center();
}

inline void clickCell(CellGrid *grid, QPoint cell, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(grid->viewport(), button, {}, cellCenter(grid, cell));
}

inline void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// A double-click as the window system delivers it: press, release, double-click, release.
inline void doubleClickAt(CellGrid *grid, QPoint pos)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        sendMouse(grid->viewport(), type, pos);
}

inline void doubleClickCell(CellGrid *grid, QPoint cell)
{
    doubleClickAt(grid, cellCenter(grid, cell));
}

/// What the grid paints, as an image of its viewport.
inline QImage paintedGrid(CellGrid *grid)
{
    return grid->viewport()->grab().toImage();
}

/// The background a cell is painted with (a pixel near its left edge, inside the frame that
/// marks the current cell and left of its centred text).
inline QColor cellBackground(CellGrid *grid, QPoint cell)
{
    grid->scrollToRow(cell.y());
    const QRect rect = grid->cellRect(cell);
    return paintedGrid(grid).pixelColor(rect.left() + 4, rect.center().y());
}

/// Whether some pixel inside a cell has `color`, give or take the blending of smoothed text
/// edges with the background.
inline bool cellHasPixel(CellGrid *grid, QPoint cell, const QColor &color)
{
    const auto near = [&color](const QColor &pixel) {
        const int tolerance = 48;
        return std::abs(pixel.red() - color.red()) <= tolerance &&
               std::abs(pixel.green() - color.green()) <= tolerance &&
               std::abs(pixel.blue() - color.blue()) <= tolerance;
    };
    grid->scrollToRow(cell.y());
    const QImage image = paintedGrid(grid);
    const QRect rect = grid->cellRect(cell);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (near(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

/// The texts of a list's items, in order.
inline QStringList itemsOf(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

inline QStringList itemsOf(QComboBox *list)
{
    QStringList texts;
    for (int index = 0; index < list->count(); ++index)
        texts << list->itemText(index);
    return texts;
}

/// Where a slider's handle is drawn, in the slider's coordinates: where a user presses to
/// drag it.
inline QPoint sliderHandle(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

/// Keys pressed as the user presses them: to the widget with the focus, so that the window's
/// shortcuts see them.
inline void pressKeys(MainWindow *window, QKeySequence keys)
{
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keySequence(focus, keys);
    QApplication::processEvents();
}

/// A label's text as it reads: no-break spaces as spaces, and no word joiners (which keep
/// "->" whole where the label wraps).
inline QString readText(const QLabel *label)
{
    return QString(label->text()).remove(QChar(0x2060)).replace(QChar(0xA0), u' ');
}

/// A menu item's caption as the menu shows it, without the "&" that marks its mnemonic.
inline QString caption(const QAction *item)
{
    return QString(item->text()).remove(u'&');
}

/// A page change by the user: a click on the page's tab.
inline void clickTab(MainWindow &window, MainWindow::Page page)
{
    QTabBar *tabs = window.pages()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

/// The list of names on `page`: the zones, the presets or the favorites.
inline QListWidget *nameListOn(MainWindow &window, MainWindow::Page page)
{
    switch (page) {
    case MainWindow::ZoneAudioControls:
        return window.zoneAudioPage()->zoneList();
    case MainWindow::EqPresets:
        return window.eqPresetPage()->presetList();
    case MainWindow::Favorites:
        return window.favoritesPage()->favoritesList();
    default:
        return nullptr;
    }
}

/// The row selected in a list, as it shows highlighted; -1 when none is.
inline int selectedRowOf(QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

/// A click on an item of a list, as the user selects it.
inline void clickRow(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

/// Chooses an item of a drop-down list with the keyboard, as the user does.
inline void pickItem(QComboBox *list, int index)
{
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

/// Makes `window` active again, as the desktop does when a popup closes; the offscreen
/// platform leaves no window active.
inline void reactivate(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window not active after its popup closed");
}

/// Chooses an item of a drop-down list with the mouse: a click opens the list, a click on
/// the item in the list's own window picks it.
inline void pickFromPopup(QComboBox *list, int index)
{
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
    QAbstractItemView *popup = list->view();
    QTRY_VERIFY(popup->isVisible());
    const QModelIndex item = list->model()->index(index, 0);
    popup->scrollTo(item);
    const QPoint at = popup->visualRect(item).center();
    QTest::mouseMove(popup->viewport(), at);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!popup->isVisible());
    reactivate(list->window());
}

/// Opens a grid's context menu as a right-click or the menu key does.
inline void openContextMenu(CellGrid *grid, QContextMenuEvent::Reason reason, QPoint pos)
{
    QContextMenuEvent event(reason, pos, grid->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(grid->viewport(), &event);
}

/// Clicks an action of a shown menu, in the menu's own window.
inline void chooseFromMenu(QMenu *menu, QAction *action)
{
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
    if (menu->parentWidget())
        reactivate(menu->parentWidget()->window());
}

/// Runs `handle` on the next modal window of type T (a file dialog, a question) once the
/// code under test shows it and waits for an answer.
template<typename T, typename Handler> void whenModalShows(Handler handle)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, tries = 0]() mutable {
        T *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal && ++tries < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal)
            handle(modal);
    });
    timer->start();
}

/// Answers the next file dialog with `path` (an empty one cancels it) and keeps the file
/// it proposed in `proposed`.
inline void answerFileDialog(const QString &path, QString *proposed = nullptr)
{
    whenModalShows<QFileDialog>([path, proposed](QFileDialog *dialog) {
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}

/// Answers the next file dialog with several files of one folder, chosen together.
inline void answerFileDialogWithFiles(const QStringList &paths)
{
    whenModalShows<QFileDialog>([paths](QFileDialog *dialog) {
        dialog->selectFile(paths.first()); // goes to their folder
        QStringList names;
        for (const QString &path : paths)
            names << '"' + QFileInfo(path).fileName() + '"';
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(names.join(' '));
        static_cast<QDialog *>(dialog)->accept();
    });
}

/// Answers the next question box with `button` and keeps its text in `text`.
inline void answerNextQuestion(QMessageBox::StandardButton button, QString *text = nullptr)
{
    whenModalShows<QMessageBox>([button, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

/// Answers the next question boxes in turn, one button each, and keeps their texts.
inline void answerQuestionsInTurn(const QList<QMessageBox::StandardButton> &buttons,
                                  QStringList *texts = nullptr)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(
        timer, &QTimer::timeout, timer,
        [timer, buttons, texts, answered = 0, last = QPointer<QMessageBox>(), tries = 0]() mutable {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box != last) {
                if (texts)
                    *texts << box->text();
                last = box;
                tries = 0;
                box->button(buttons[answered++])->click();
            } else if (++tries >= 4000) {
                answered = int(buttons.size());
            }
            if (answered >= buttons.size()) {
                timer->stop();
                timer->deleteLater();
            }
        });
    timer->start();
}

} // namespace kez::test
