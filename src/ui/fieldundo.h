// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QLineEdit;

namespace kez {

/// Lets Ctrl+Z and Ctrl+Shift+Z in a field that stays on its page reach the window's edit
/// history when the field has no typing of its own to take back or make again, as after the
/// user typed an address and left it with Tab.
class FieldUndo : public QObject
{
    Q_OBJECT

public:
    /// Watches `field`; the filter is the field's child.
    static void install(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace kez
