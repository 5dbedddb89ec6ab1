// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configdocument.h"
#include "filecommands.h"
#include "linkfrontend.h"
#include "livesession.h"

#include "config/templates.h"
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

/// The link commands of the window, without the window: the three link modes, Import,
/// Export, Compare, Verify and live tuning. In File Mode they read and write files through
/// the file commands. A transfer runs on the event loop; the controller changes the
/// document, asks the user through a LinkFrontEnd and tells what to show through its
/// signals.
class LinkController : public QObject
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
    Q_ENUM(Mode)

    LinkController(ConfigDocument &document, LinkFrontEnd &frontEnd, QObject *parent = nullptr);
    ~LinkController() override;

    Mode mode() const { return m_mode; }
    /// The host text entered in the last accepted prompt.
    QString host() const { return m_host.typed; }
    SerialLink &serialLink() { return m_serial; }
    Transfer *currentTransfer() const { return m_transfer; }
    bool busy() const { return m_transfer != nullptr; }
    void setTimings(const LinkTimings &timings) { m_timings = timings; }
    /// The commands that use no link: the save question, for one.
    FileCommands &files() { return m_files; }

    void selectFileMode();
    void selectSerialMode();
    void selectTelnetMode();
    void importConfiguration();
    /// Imports `path` in File Mode as Import does with that file chosen.
    void importFile(const QString &path);
    void exportConfiguration();
    /// Writes the open file in place; when no file is open, exports.
    void save();
    /// "New KEZ-8" and "New KEZ-16": the built-in template in place of the open
    /// configuration, once live tuning has ended and unsaved edits may go.
    void newConfiguration(UnitModel unit);
    /// "Save Report...": the handover document of the open configuration, HTML or PDF.
    void saveReport();
    /// Reads the unit of the current mode (or a file in File Mode) into a configuration of
    /// its own and shows how it differs from the open one ("this window"); the document
    /// stays as it is.
    void compareWithUnit();
    /// Whether an Export to a unit is followed by reading the unit back and comparing.
    bool verifiesAfterExport() const;
    void setVerifiesAfterExport(bool verify);
    /// Live tuning: going live reads the unit first and settles any difference with the
    /// user; then every change of the document is sent as it is made.
    void setLive(bool live);
    bool isLive() const { return m_live != nullptr; }
    /// Ends live tuning before a command that uses the link or replaces the document
    /// (Import, Export, Compare, a mode, a template),
    /// asking first while changes are still being sent; false when the user keeps it.
    bool endLive();
    /// Ends the running transfer as a failure would, keeping what a failure keeps.
    void cancelTransfer();
    /// Drops a running transfer and the telnet connection, as the window closes.
    void shutdown();

signals:
    void modeChanged(Mode mode);
    /// An Import begins: the configuration text is about to arrive.
    void importStarted();
    void statusChanged(const QString &text);
    /// What a command did, until the next edit makes it old: "Saved to /home/site.kez".
    void commandDone(const QString &what);
    /// `done` of `total`; a total of 0 means unknown (a download's bytes).
    void progressed(qint64 done, qint64 total);
    void outputLineAppended(const QString &line);
    /// The lines an Export writes, to be shown in place of the output.
    void outputReplaced(const QByteArrayList &lines);
    /// A transfer started or ended.
    void busyChanged(bool busy);
    /// A command ended, whatever its outcome.
    void commandFinished();
    /// Live tuning began or ended.
    void liveChanged(bool live);
    /// What live tuning is doing: "Live: 127.0.0.1:2323, up to date".
    void liveStatusChanged(const QString &status);

private:
    void setMode(Mode mode);
    bool beginCommand();
    bool beginReplacing();
    /// The unit that Telnet Mode or Serial Mode reaches; none in the other modes.
    std::optional<LinkEndpoint> unit() const;
    QString serialSource() const;
    /// "The serial device /dev/ttyUSB0 went away".
    QString serialDeviceGone() const;
    bool serialDeviceIsGone();
    /// The unit of the current mode as the user named it: the host as typed, or the port.
    QString unitName() const;
    /// Asks `question` before a unit's configuration is replaced; with values `outOfRange`,
    /// the answer is "Limit and Send".
    bool confirmSending(const QString &question, const QStringList &outOfRange);
    /// Where the open configuration holds values outside their ranges, asks whether to limit
    /// them, as one step, before "Send Mine" sends it; false when nothing may be sent.
    bool limitBeforeSending();
    bool openSerialPort();
    std::optional<ConfigDocument::State> beginImport();
    void importFile(const std::optional<ConfigDocument::State> &previous);
    void readFile(const QString &path, const std::optional<ConfigDocument::State> &previous);
    void abandonImport(const std::optional<ConfigDocument::State> &previous,
                       const QString &message);
    void exportFile(const QByteArrayList &lines);
    void showReceived(const QByteArray &shown, qsizetype lastBracket, const QString &source);
    void run(Transfer *transfer, std::function<void(Transfer &)> whenDone, bool intoText = true);
    /// Reads the unit of the current mode without touching the document, then hands its
    /// text to `whenRead`; a failure is told in the status and a message, which begins with
    /// `failing` ("Going live failed") when given.
    void readUnitAside(std::function<void(const QByteArray &text)> whenRead,
                       std::function<void()> whenFailed = {}, const QString &failing = {});
    void goLive();
    void startLive(const ConfigModel &unitHolds);
    void onLiveEnded(const QString &failure);
    void compareWithFile(const ConfigModel &open);
    void showDifferences(const ConfigModel &open, const ConfigModel &other,
                         const QString &otherName);
    void verifyExport(const ConfigModel &sent);

    ConfigDocument &m_document;
    LinkFrontEnd &m_frontEnd;
    Mode m_mode = Mode::File;
    SerialLink m_serial;
    LinkTimings m_timings;
    HostAddress m_host;
    FileCommands m_files;
    QPointer<Transfer> m_transfer;
    LiveSession *m_live = nullptr;
    /// What the unit of the current mode held when the window last read it (or live tuning
    /// ended), as long as the window has not written to it since.
    std::optional<ConfigModel> m_unitLastRead;
};

} // namespace kez
