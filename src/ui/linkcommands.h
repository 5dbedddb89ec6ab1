#pragma once

#include "mainwindow.h"

#include "link/hostaddress.h"
#include "link/linkendpoint.h"
#include "link/seriallink.h"
#include "link/transfer.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace kez {

/// The link side of the main window: the three link modes, Import and Export. A transfer
/// runs on the event loop while the window stays usable; it tells the window what to show
/// through its signals, and the window keeps the commands that would start another one
/// disabled while it is busy.
class LinkCommands : public QObject
{
    Q_OBJECT

public:
    /// The link modes; each mode's menu item carries its value as its data.
    enum class Mode
    {
        None,
        File,
        Serial,
        Telnet,
    };
    Q_ENUM(Mode)

    explicit LinkCommands(MainWindow &window);
    ~LinkCommands() override;

    Mode mode() const;
    /// The host text entered in the last accepted prompt.
    QString host() const { return m_host.typed; }
    SerialLink &serialLink() { return m_serial; }
    Transfer *currentTransfer() const { return m_transfer; }
    bool busy() const { return m_transfer != nullptr; }
    void setTimings(const LinkTimings &timings) { m_timings = timings; }

    void selectFileMode();
    void selectSerialMode();
    void selectTelnetMode();
    void importConfiguration();
    /// Imports `path` in File Mode as File / Import does with that file chosen.
    void importFile(const QString &path);
    void exportConfiguration();
    /// Tools / "Compare with Unit...": reads the unit of the current mode (or a file in File
    /// Mode) into a configuration of its own and shows how it differs from the open one;
    /// the open configuration, its panes and its pages stay as they are.
    void compareWithUnit();
    /// Whether an Export to a unit is followed by reading the unit back and comparing.
    bool verifiesAfterExport() const;
    void setVerifiesAfterExport(bool verify);
    /// Ends the running transfer as a failure would, keeping what a failure keeps.
    void cancelTransfer();
    /// Drops a running transfer and the telnet connection, as the window closes.
    void shutdown();

signals:
    void statusChanged(const QString &text);
    /// `done` of `total`; a total of 0 means unknown (a download's bytes).
    void progressed(qint64 done, qint64 total);
    /// Bytes for the end of the configuration pane, as they are.
    void configTextAppended(const QByteArray &bytes);
    /// A line of the transfer's log for the configuration pane.
    void configLineAppended(const QByteArray &line);
    void outputLineAppended(const QString &line);
    /// A transfer started or ended.
    void busyChanged(bool busy);
    /// An Import or Export ended, whatever its outcome.
    void commandFinished();

private:
    void checkMode(Mode mode);
    /// The unit that Telnet Mode or Serial Mode reaches; none in the other modes.
    std::optional<LinkEndpoint> unit() const;
    QString serialSource() const;
    /// "The serial device /dev/ttyUSB0 went away".
    QString serialDeviceGone() const;
    bool serialDeviceIsGone();
    /// The unit of the current mode as the user named it: the host as typed, or the port.
    QString unitName() const;
    bool confirmSending(const QByteArrayList &lines);
    bool openSerialPort();
    std::optional<OpenConfiguration> beginImport();
    void importFile(const std::optional<OpenConfiguration> &previous);
    void readFile(const QString &path, const std::optional<OpenConfiguration> &previous);
    /// Where the .kez dialogs open: beside the last file, or in the folder remembered from
    /// an earlier run.
    QString dialogFolder() const;
    void rememberFolder(const QString &path);
    void abandonImport(const std::optional<OpenConfiguration> &previous, const QString &message);
    void exportFile(const QByteArrayList &lines);
    void showReceived(const QByteArray &shown, qsizetype lastBracket, const QString &source);
    void run(Transfer *transfer, std::function<void(Transfer &)> whenDone, bool intoPanes = true);
    /// Reads the unit of the current mode without touching the panes, then hands its text
    /// to `whenRead`; a failure is told in the status and a message.
    void readUnitAside(std::function<void(const QByteArray &text)> whenRead);
    void showDifferences(const ConfigModel &open, const ConfigModel &other,
                         const QString &otherName);
    void verifyExport(const ConfigModel &sent);

    MainWindow &m_window;
    SerialLink m_serial;
    LinkTimings m_timings;
    HostAddress m_host;
    QString m_lastImportFile;
    QPointer<Transfer> m_transfer;
};

} // namespace kez
