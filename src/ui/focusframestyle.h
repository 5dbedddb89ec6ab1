// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace kez {

/// The style of the controls whose focus the platform style marks too faintly to find at
/// a glance: a tab bar, a text pane and a list get a frame in the highlight colour while they
/// have the focus. Everything else is drawn as the application's style draws it.
class FocusFrameStyle : public QProxyStyle
{
public:
    /// The width of the frame, in pixels.
    static constexpr int FrameWidth = 2;

    /// Over the style the application uses.
    FocusFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

    /// The style shared by every widget that uses it, made on first use.
    static FocusFrameStyle *instance();
};

} // namespace kez
