#pragma once

#include "mainwindow.h"

#include "link/seriallink.h"
#include "link/transfer.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace kez {

/// The link side of the main window: the three link modes, Import and Export. A transfer
/// runs on the event loop while the window stays usable; the commands that would start
/// another one are disabled until it ends.
class LinkCommands : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        None,
        File,
        Serial,
        Telnet,
    };

    explicit LinkCommands(MainWindow &window);
    ~LinkCommands() override;

    Mode mode() const;
    /// The host text entered in the last accepted prompt.
    QString host() const { return m_host; }
    SerialLink &serialLink() { return m_serial; }
    Transfer *currentTransfer() const { return m_transfer; }
    bool busy() const { return m_transfer != nullptr; }
    void setTimings(const LinkTimings &timings) { m_timings = timings; }

    void selectFileMode();
    void selectSerialMode();
    void selectTelnetMode();
    void importConfiguration();
    void exportConfiguration();
    /// Drops a running transfer and the telnet connection, as the window closes.
    void shutdown();

signals:
    /// An Import or Export ended, whatever its outcome.
    void commandFinished();

private:
    bool openSerialPort();
    void importFile(const std::optional<OpenConfiguration> &previous);
    void abandonImport(const std::optional<OpenConfiguration> &previous, const QString &message);
    void exportFile(const QByteArrayList &lines);
    void showReceived(const QByteArray &shown, qsizetype lastBracket, const QString &source);
    void run(Transfer *transfer, std::function<void(Transfer &)> whenDone);
    void setBusy(bool busy);

    MainWindow &m_window;
    SerialLink m_serial;
    LinkTimings m_timings;
    QString m_host;
    QString m_lastImportFile;
    QPointer<Transfer> m_transfer;
};

} // namespace kez
