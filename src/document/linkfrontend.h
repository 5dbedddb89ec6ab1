// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configdiff.h"

#include <QList>
#include <QString>

#include <optional>

namespace kez {

/// What the link commands need from the window: its questions and its messages. The
/// window answers with dialogs; a test answers from a script.
class LinkFrontEnd
{
public:
    /// How going live settles a configuration that differs from the unit's.
    enum class LiveChoice
    {
        SendMine,
        TakeUnits,
        Cancel,
    };

    /// What to do with unsaved changes before the configuration is closed.
    enum class SaveChoice
    {
        Save,
        DontSave,
        Cancel,
    };

    virtual ~LinkFrontEnd() = default;

    /// Asks `question` with Save, Don't Save and Cancel; Save is the default answer when
    /// `saveByDefault`, else Cancel.
    virtual SaveChoice askToSave(const QString &question, bool saveByDefault) = 0;
    /// A question answered with OK (true) or Cancel; Cancel is the default answer.
    virtual bool confirm(const QString &question) = 0;
    /// A question about values outside their ranges, answered with "Limit and Send" (true)
    /// or Cancel; Cancel is the default answer.
    virtual bool confirmLimitAndSend(const QString &question) = 0;
    /// An existing .kez file to read, starting in `folder` at `file`; empty when cancelled.
    virtual QString chooseFileToOpen(const QString &folder, const QString &file) = 0;
    /// A .kez file to write; empty when cancelled. An existing file is returned only when
    /// the user agreed to replace it.
    virtual QString chooseFileToSave(const QString &folder, const QString &file) = 0;
    /// Asks for the unit's address, offering `host`; false when cancelled.
    virtual bool askHost(QString &host) = 0;
    /// Asks for the serial device, offering `device`; false when cancelled.
    virtual bool chooseSerialPort(QString &device) = 0;
    virtual void showError(const QString &message) = 0;
    virtual void showInformation(const QString &title, const QString &message) = 0;
    /// Lists settings that differ under a heading, each as this side -> the other.
    virtual void showDifferences(const QString &heading,
                                 const QList<SettingDifference> &differences) = 0;
    /// What going live asks when the window and the unit differ.
    struct LiveQuestion
    {
        QString heading;
        /// This window -> the unit: the differences live tuning sends...
        QList<SettingDifference> differences;
        /// ...and those it leaves as the unit holds them (DHCP and the addresses), which
        /// Export sends.
        QList<SettingDifference> notSentLive;
        /// Each gain that "Send Mine" raises by more than 6 dB, which goes in steps:
        /// "Zone 3 volume: -50 dB -> 0 dB, sent in steps".
        QStringList raises;
        /// Why "Send Mine" is not offered; empty when it is.
        QString cannotSendMine;
    };
    /// Lists the differences between this window and the unit and asks which side wins;
    /// Cancel is the default answer.
    virtual LiveChoice chooseLiveSide(const LiveQuestion &question) = 0;

    /// Who a report names at its top.
    struct ReportPeople
    {
        QString site;
        QString customer;
        QString technician;
    };
    /// Asks who the report names; nothing when cancelled.
    virtual std::optional<ReportPeople> askReportPeople() = 0;
    /// A report file (HTML or PDF) to write, proposing `file`; empty when cancelled. An
    /// existing file is returned only when the user agreed to replace it.
    virtual QString chooseReportFile(const QString &file) = 0;
};

} // namespace kez
