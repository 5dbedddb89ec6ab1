// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configmodel.h"
#include "document/settingedit.h"

#include <QObject>

#include <optional>

class QWidget;

namespace kez {

class ConfigDocument;
class LinkController;

/// The window's commands that change the configuration through a dialog of their own: Fit
/// EQ, Copy to Zones, Import Names and Export Names. Each change is one step of the
/// document's history; none runs while a transfer does.
class ToolCommands : public QObject
{
    Q_OBJECT

public:
    /// The dialogs open over `window`.
    ToolCommands(ConfigDocument &document, const LinkController &link, QWidget *window);

    /// "Fit EQ to Measurement...": the bands of the preset shown when `preset`, else of the
    /// zone shown.
    void fitEq(bool preset);
    /// "Copy to Zones": the sound of the zone shown to the zones the user picks.
    void copyZoneAudio();
    /// Names from a spreadsheet; a CSV with a wrong row changes nothing.
    void importNames();
    void exportNames();

signals:
    void statusChanged(const QString &text);

private:
    /// Whether a command may change the configuration now.
    bool mayChange() const;
    /// Makes `changed` the configuration as one undo step, and says so in the status line;
    /// undoing and redoing it show `changedItem`.
    void adoptAsOneStep(const ConfigModel &changed, const QString &caption,
                        const std::optional<SettingEdit> &changedItem = std::nullopt);
    /// Says why a command failed, in the status line and in a message.
    void showFailure(const QString &message);

    ConfigDocument &m_document;
    const LinkController &m_link;
    QWidget *m_window;
};

} // namespace kez
