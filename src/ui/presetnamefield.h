// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace kez {

/// The preset name field: the user cannot type beyond 15 characters, yet a longer name
/// from a configuration is shown whole and kept until the user shortens it.
class PresetNameField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int TypedLength = 15;

    explicit PresetNameField(QWidget *parent = nullptr);

    void showName(const QString &name);

private:
    void keepToTheLimit(const QString &edited);

    QString m_shown; ///< the text before the user's edit now being handled
};

} // namespace kez
