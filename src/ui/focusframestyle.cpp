// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusframestyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace kez {

namespace {

// Draws a highlight frame just inside a control's rectangle, as the focus mark of a style laid
// over the application's own. For a tab bar the frame replaces the usual focus mark; for a shaped
// frame it is added on top once the base style has drawn. Widgets share one style object through
// instance().
void drawFrame(QPainter *painter, const QStyleOption *option)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight),
                         FocusFrameStyle::FrameWidth));
    painter->setBrush(Qt::NoBrush);
    const int inset = FocusFrameStyle::FrameWidth / 2;
    painter->drawRect(option->rect.adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

} // namespace

// Creates a second style of the same name, because a proxy style takes ownership of its base and
// must not take the application's own.
FocusFrameStyle::FocusFrameStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameFocusRect && qobject_cast<const QTabBar *>(widget)) {
        drawFrame(painter, option);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_ShapedFrame && option->state.testFlag(State_HasFocus))
        drawFrame(painter, option);
}

FocusFrameStyle *FocusFrameStyle::instance()
{
    // Owned by the application, so that it outlives every widget that uses it.
    static QPointer<FocusFrameStyle> style;
    // The pointer clears itself when the application deletes the style, so a later application
    // object would get a new one.
    if (!style) {
        style = new FocusFrameStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace kez
