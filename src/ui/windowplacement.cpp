// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplacement.h"

#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>

namespace kez {

void fitOnScreen(QMainWindow &window, const QRect &available)
{
    QSize frame = window.frameGeometry().size();
    // Before the window is first shown its frame is not known yet; allow for a title bar
    // and borders so that they fit too.
    if (!window.isVisible() && frame == window.size() &&
        !(window.windowFlags() & Qt::FramelessWindowHint))
        frame += QSize(2 * 4, 32 + 4);
    if (frame.width() <= available.width() && frame.height() <= available.height()) {
        window.move(available.center() - QPoint(frame.width() / 2, frame.height() / 2));
        return;
    }
    // Larger than the screen (a high scale on a small screen): the pages scroll inside a
    // window that fits, so the menu bar and every page stay within reach.
    const QSize decoration = frame - window.size();
    QWidget *client = window.takeCentralWidget();
    auto *scroller = new QScrollArea(&window);
    scroller->setWidget(client);
    scroller->setFrameShape(QFrame::NoFrame);
    window.setCentralWidget(scroller);
    window.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize wanted = window.sizeHint();
    window.resize(std::min(wanted.width(), available.width() - decoration.width()),
                  std::min(wanted.height(), available.height() - decoration.height()));
    frame = window.size() + decoration;
    window.move(available.topLeft() +
                QPoint(std::max(0, (available.width() - frame.width()) / 2),
                       std::max(0, (available.height() - frame.height()) / 2)));
}

} // namespace kez
