// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/linkfrontend.h"

#include <QCoreApplication>

namespace kez {

// A declaration is enough here, as the class keeps no more than a reference to the window.
class MainWindow;

/// The window's answers to the link commands' questions: modal dialogs over the window.
class LinkDialogs : public LinkFrontEnd
{
    // Gives tr() and a translation context to a class that has no Q_OBJECT.
    Q_DECLARE_TR_FUNCTIONS(LinkDialogs)

public:
    explicit LinkDialogs(MainWindow &window) : m_window(window) {}

    SaveChoice askToSave(const QString &question, bool saveByDefault) override;
    bool confirm(const QString &question) override;
    bool confirmLimitAndSend(const QString &question) override;
    // An empty path means the user chose no file; the other file choosers answer the same way.
    QString chooseFileToOpen(const QString &folder, const QString &file) override;
    QString chooseFileToSave(const QString &folder, const QString &file) override;
    bool askHost(QString &host) override;
    bool chooseSerialPort(QString &device) override;
    void showError(const QString &message) override;
    void showInformation(const QString &title, const QString &message) override;
    void showDifferences(const QString &heading,
                         const QList<SettingDifference> &differences) override;
    LiveChoice chooseLiveSide(const LiveQuestion &question) override;
    std::optional<ReportPeople> askReportPeople() override;
    QString chooseReportFile(const QString &file) override;

private:
    // Parent of every dialog shown here, which keeps them over the window; it has to outlive this
    // object.
    MainWindow &m_window;
};

} // namespace kez
