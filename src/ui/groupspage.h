// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"
#include "document/settingedit.h"

#include <QWidget>

namespace kez {

class GroupsMatrix;

/// The "Groups" page: all ten groups at once; a double-click toggles a membership.
class GroupsPage : public QWidget
{
    Q_OBJECT

public:
    GroupsPage(const ConfigModel &model, QWidget *parent = nullptr);

    GroupsMatrix *matrix() const { return m_matrix; }

    /// The empty state: no "X", headers "1" to "10", labels "Zone 1" to "Zone 16".
    void reset();
    /// Marks the zones above zoneCount with "X".
    void markUnavailable();
    /// Shows the memberships as the model holds them now.
    void refresh();

signals:
    /// The user added a zone to a group or took one out.
    void settingEdited(const kez::SettingEdit &edit);

private:
    void onMatrixClicked();
    void onMatrixActivated();

    const ConfigModel &m_model;
    GroupsMatrix *m_matrix;
};

} // namespace kez
