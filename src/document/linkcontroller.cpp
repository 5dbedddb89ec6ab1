// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkcontroller.h"

#include "sendingquestions.h"

#include "config/commandreader.h"
#include "config/configdiff.h"
#include "config/configwriter.h"
#include "config/counted.h"
#include "config/loudnessramp.h"
#include "config/rangelimits.h"
#include "config/wholefile.h"
#include "link/roundfeeder.h"
#include "link/transferreport.h"

#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace kez {

namespace {

/// What the window remembers between runs.
namespace SettingsKeys {
const QString LastHost = QStringLiteral("link/lastHost");
const QString LastSerialPort = QStringLiteral("link/lastSerialPort");
const QString VerifyAfterExport = QStringLiteral("link/verifyAfterExport");
} // namespace SettingsKeys

} // namespace

LinkController::LinkController(ConfigDocument &document, LinkFrontEnd &frontEnd, QObject *parent)
    : QObject(parent), m_document(document), m_frontEnd(frontEnd), m_files(document, frontEnd)
{
    connect(&m_files, &FileCommands::statusChanged, this, &LinkController::statusChanged);
    connect(&m_files, &FileCommands::done, this, &LinkController::commandDone);
    connect(&m_files, &FileCommands::outputReplaced, this, &LinkController::outputReplaced);
    // The receive handler: while the port is open, whatever the unit sends is shown. A
    // download passes the same bytes on itself, with its own progress.
    connect(&m_serial, &SerialLink::received, this,
            [this](const QByteArray &shown, qsizetype lastBracket) {
                if (!m_transfer || m_transfer->direction() != Transfer::Direction::Download)
                    showReceived(shown, lastBracket, serialSource());
            });
    // A device that goes away between transfers is told when it happens; a transfer that
    // runs tells it itself.
    connect(&m_serial, &SerialLink::lost, this, [this] {
        if (!m_transfer)
            emit statusChanged(u' ' + serialDeviceGone());
    });
}

QString LinkController::serialDeviceGone() const
{
    return tr("The serial device %1 went away").arg(m_serial.device());
}

// Import and Export on a device that went away say so before they ask anything.
bool LinkController::serialDeviceIsGone()
{
    if (mode() != Mode::Serial || !m_serial.wasLost())
        return false;
    m_frontEnd.showError(serialDeviceGone() +
                         tr(".\nChoose \"Serial Mode\" again once it is back."));
    emit commandFinished();
    return true;
}

// What Import and Export check first: no transfer running, live tuning ended (the user may
// keep it), and a serial device that is still there.
bool LinkController::beginCommand()
{
    if (busy())
        return false;
    if (!endLive()) {
        emit commandFinished();
        return false;
    }
    return !serialDeviceIsGone();
}

// What a template checks first: no transfer running, live tuning ended (the user may keep
// it) and unsaved edits given up; it needs no link.
bool LinkController::beginReplacing()
{
    if (busy())
        return false;
    if (!endLive() || !m_files.settleUnsavedChanges(FileCommands::Closing::Template)) {
        emit commandFinished();
        return false;
    }
    return true;
}

void LinkController::newConfiguration(UnitModel unit)
{
    if (!beginReplacing())
        return;
    emit importStarted();
    m_files.loadTemplate(unit);
    emit commandFinished();
}

void LinkController::saveReport()
{
    if (busy())
        return;
    m_files.saveReport();
    emit commandFinished();
}

LinkController::~LinkController()
{
    shutdown();
}

std::optional<LinkEndpoint> LinkController::unit() const
{
    switch (mode()) {
    case Mode::Telnet:
        return LinkEndpoint::telnet(m_host);
    case Mode::Serial:
        return LinkEndpoint::serial(m_serial.device());
    case Mode::File:
    case Mode::None:
        break;
    }
    return std::nullopt;
}

QString LinkController::serialSource() const
{
    return QStringLiteral(" lines from serial port: ") + m_serial.portName();
}

void LinkController::setMode(Mode mode)
{
    m_mode = mode;
    m_unitLastRead.reset(); // the mode may reach another unit now
    emit modeChanged(mode);
}

void LinkController::selectFileMode()
{
    if (!endLive()) {
        setMode(m_mode);
        return;
    }
    setMode(Mode::File);
    m_serial.close();
}

void LinkController::selectSerialMode()
{
    if (!endLive()) {
        setMode(m_mode);
        return;
    }
    setMode(Mode::Serial);
    m_serial.close();
    if (openSerialPort())
        m_serial.flush();
}

void LinkController::selectTelnetMode()
{
    if (!endLive()) {
        setMode(m_mode);
        return;
    }
    m_serial.close();
    setMode(Mode::Telnet);
    // The last host is offered again, selected, so Enter reuses it and typing replaces it.
    QString host = QSettings().value(SettingsKeys::LastHost).toString();
    std::optional<HostAddress> address;
    // A port that is not one is said at once, and the text is offered again to mend.
    while (m_frontEnd.askHost(host)) {
        address = parseHostAddress(host);
        if (address || host.isEmpty())
            break;
        m_frontEnd.showError(invalidPortError(host));
    }
    if (address && !host.isEmpty()) {
        QSettings().setValue(SettingsKeys::LastHost, host);
        m_host = *address;
        emit outputLineAppended(tr("Using host: ") + host);
    } else {
        setMode(Mode::None);
        emit outputLineAppended(tr("No host entered.  Telnet disabled."));
    }
}

/// Asks for the port and opens it; a refusal is shown and leaves the port closed.
bool LinkController::openSerialPort()
{
    QString device;
    QString error;
    device = QSettings().value(SettingsKeys::LastSerialPort).toString();
    if (!m_frontEnd.chooseSerialPort(device)) {
        error = tr("No serial port was chosen.");
    } else {
        QSettings().setValue(SettingsKeys::LastSerialPort, device);
        if (m_serial.open(device, error))
            return true;
        error = tr("Cannot open %1: %2").arg(device, error);
    }
    m_frontEnd.showError(error);
    return false;
}

// An import that does not bring a whole configuration puts back the one that was open:
// a mistyped address, a cancelled dialog or a unit that stops answering must not cost the
// installer the configuration being edited. What the unit did send stays in the pane.
void LinkController::importConfiguration()
{
    if (!beginCommand())
        return;
    if (!m_files.settleUnsavedChanges(FileCommands::Closing::Import)) {
        emit commandFinished();
        return;
    }
    const std::optional<ConfigDocument::State> previous = beginImport();

    const auto finishDownload = [this, previous](Transfer &transfer) {
        if (transfer.outcome() == Transfer::Outcome::Completed) {
            m_document.load();
            m_document.markUnitHolds(unitName());
            m_unitLastRead = readConfiguration(m_document.text());
            return;
        }
        const QString summary = failureSummary(transfer);
        emit statusChanged(u' ' + summary);
        // The user who cancelled knows why; only the status says so.
        abandonImport(previous, transfer.outcome() == Transfer::Outcome::Cancelled
                                    ? QString()
                                    : summary + u'.');
    };
    switch (mode()) {
    case Mode::Serial:
        if (!m_serial.isOpen() && !openSerialPort()) {
            abandonImport(previous, {});
            emit commandFinished();
            return;
        }
        [[fallthrough]];
    case Mode::Telnet: {
        Transfer *download = unit()->makeDownload(m_serial, m_timings).release();
        const QString source = QStringLiteral(" lines from ") + download->target();
        connect(download, &Transfer::received, this,
                [this, source](const QByteArray &shown, qsizetype lastBracket) {
                    showReceived(shown, lastBracket, source);
                });
        run(download, finishDownload);
        return;
    }
    case Mode::File:
        importFile(previous);
        emit commandFinished();
        return;
    case Mode::None:
        break;
    }
    m_document.load();
    emit commandFinished();
}

/// The first steps of every Import: the open configuration is kept aside (to be put back if
/// the import fails), then the document is reset.
std::optional<ConfigDocument::State> LinkController::beginImport()
{
    std::optional<ConfigDocument::State> previous;
    if (m_document.isLoaded())
        previous = m_document.state();
    m_document.reset();
    emit importStarted();
    return previous;
}

void LinkController::importFile(const std::optional<ConfigDocument::State> &previous)
{
    const QString path = m_files.chooseFileToRead();
    if (path.isEmpty()) {
        abandonImport(previous, {});
        return;
    }
    readFile(path, previous);
}

void LinkController::importFile(const QString &path)
{
    if (busy())
        return;
    selectFileMode();
    const std::optional<ConfigDocument::State> previous = beginImport();
    readFile(path, previous);
    emit commandFinished();
}

void LinkController::readFile(const QString &path,
                              const std::optional<ConfigDocument::State> &previous)
{
    if (const QString failure = m_files.readIntoDocument(path); !failure.isEmpty())
        abandonImport(previous, failure);
}

void LinkController::abandonImport(const std::optional<ConfigDocument::State> &previous,
                                   const QString &message)
{
    if (!message.isEmpty()) {
        m_frontEnd.showError(message + u'\n' +
                             (previous ? tr("The configuration that was open is kept.")
                                       : tr("Nothing was loaded.")));
    }
    if (previous) {
        const bool nothingArrived = m_document.textLines().lines() == 0;
        m_document.restore(*previous, nothingArrived);
    }
}

void LinkController::showReceived(const QByteArray &shown, qsizetype lastBracket,
                                  const QString &source)
{
    if (lastBracket >= 0) {
        LineCount lines = m_document.textLines();
        lines.add(QByteArrayView(shown).first(lastBracket));
        emit statusChanged(importingStatus(lines.lines(), source));
    }
    m_document.appendText(shown);
}

void LinkController::exportConfiguration()
{
    if (!beginCommand())
        return;
    // A unit is sent nothing outside what it takes; a file holds the configuration as it is.
    const bool toUnit = mode() == Mode::Telnet || mode() == Mode::Serial;
    const QStringList outOfRange = toUnit ? valuesOutOfRange(m_document.model()) : QStringList();
    const ConfigModel sent =
        outOfRange.isEmpty() ? m_document.model() : limitedToRanges(m_document.model());
    const QByteArrayList lines = writeConfiguration(sent);
    emit outputReplaced(lines);

    const auto reportFailure = [this, sent](Transfer &transfer) {
        if (transfer.outcome() == Transfer::Outcome::Completed) {
            m_document.markUnitHolds(unitName(), sent);
            // After the Export's own end, so that it finishes as any Export does.
            if (verifiesAfterExport())
                QTimer::singleShot(0, this, [this, sent] { verifyExport(sent); });
            return;
        }
        const QString summary = failureSummary(transfer);
        emit statusChanged(u' ' + summary);
        if (transfer.outcome() != Transfer::Outcome::Cancelled)
            m_frontEnd.showError(summary + QStringLiteral(".\n") + uploadAftermath(transfer));
    };
    switch (mode()) {
    case Mode::File:
        exportFile(lines);
        break;
    case Mode::Telnet:
    case Mode::Serial: {
        const QList<QByteArrayList> rounds = exportRounds(m_unitLastRead, sent, lines);
        if (!confirmSending(exportQuestion(m_document, rounds, m_unitLastRead.has_value(),
                                           unitName()),
                            outOfRange))
            break;
        if (!outOfRange.isEmpty())
            m_document.adoptModel(sent, tr("Limit values to their ranges"));
        m_unitLastRead.reset(); // what it holds is what the Export leaves, read or not
        Transfer *upload = unit()->makeUpload(m_serial, rounds.front(), m_timings).release();
        RoundFeeder::feed(*upload, rounds.mid(1), LoudnessRamp::IntervalMs);
        run(upload, reportFailure);
        return;
    }
    case Mode::None:
        break;
    }
    emit commandFinished();
}

void LinkController::exportFile(const QByteArrayList &lines)
{
    const QString path = m_files.chooseFileToWrite();
    if (!path.isEmpty())
        m_files.writeFile(path, lines);
}

// A file open is written in place, as editors save; anything else is an Export, with its
// dialog or its question. Saving a file uses no link, so live tuning goes on.
void LinkController::save()
{
    if (busy())
        return;
    const QString path = m_document.filePath();
    if (path.isEmpty()) {
        exportConfiguration();
        return;
    }
    m_files.saveInPlace();
    emit commandFinished();
}

QString LinkController::unitName() const
{
    if (mode() == Mode::Telnet)
        return m_host.label();
    return m_serial.isOpen() ? m_serial.portName() : tr("the serial port");
}

// The user confirms first, with Cancel as the default answer: a stray Enter sends nothing.
bool LinkController::confirmSending(const QString &question, const QStringList &outOfRange)
{
    if (outOfRange.isEmpty())
        return m_frontEnd.confirm(question);
    return m_frontEnd.confirmLimitAndSend(outOfRangeText(outOfRange) + QStringLiteral("\n\n") +
                                          question);
}

bool LinkController::limitBeforeSending()
{
    const QStringList outOfRange = valuesOutOfRange(m_document.model());
    if (outOfRange.isEmpty())
        return true;
    if (!m_frontEnd.confirmLimitAndSend(outOfRangeText(outOfRange)))
        return false;
    m_document.adoptModel(limitedToRanges(m_document.model()), tr("Limit values to their ranges"));
    return true;
}

void LinkController::run(Transfer *transfer, std::function<void(Transfer &)> whenDone,
                         bool intoText)
{
    m_transfer = transfer;
    transfer->setParent(this);
    if (intoText) {
        connect(transfer, &Transfer::appended, &m_document, &ConfigDocument::appendText);
        connect(transfer, &Transfer::lineLogged, &m_document, &ConfigDocument::appendTextLine);
        connect(transfer, &Transfer::statusChanged, this, &LinkController::statusChanged);
    }
    connect(transfer, &Transfer::progressed, this, &LinkController::progressed);
    connect(transfer, &Transfer::finished, this, [this, transfer, whenDone] {
        m_transfer = nullptr;
        emit busyChanged(false);
        transfer->deleteLater();
        whenDone(*transfer);
        emit commandFinished();
    });
    emit busyChanged(true);
    transfer->start();
}

void LinkController::compareWithUnit()
{
    if (busy() || !endLive())
        return;
    const ConfigModel open = m_document.model();
    if (mode() == Mode::File) {
        compareWithFile(open);
        emit commandFinished();
        return;
    }
    readUnitAside([this, open](const QByteArray &text) {
        showDifferences(open, readConfiguration(text), unitName());
    });
}

void LinkController::compareWithFile(const ConfigModel &open)
{
    const QString path = m_files.chooseFileToRead();
    if (path.isEmpty())
        return;
    QByteArray text;
    QString error;
    if (!readWholeFile(path, text, error)) {
        m_frontEnd.showError(tr("Cannot read %1: %2").arg(path, error));
        return;
    }
    showDifferences(open, readConfiguration(text), QFileInfo(path).fileName());
}

void LinkController::readUnitAside(std::function<void(const QByteArray &text)> whenRead,
                                   std::function<void()> whenFailed, const QString &failing)
{
    const auto failed = [this, whenFailed] {
        if (whenFailed)
            whenFailed();
        emit commandFinished();
    };
    if (!unit()) {
        m_frontEnd.showError(tr("Choose Serial Mode, Telnet Mode or File Mode first."));
        failed();
        return;
    }
    if (mode() == Mode::Serial && !m_serial.isOpen() && !openSerialPort()) {
        failed();
        return;
    }
    Transfer *download = unit()->makeDownload(m_serial, m_timings).release();
    auto text = std::make_shared<QByteArray>();
    connect(download, &Transfer::received, this,
            [text](const QByteArray &shown, qsizetype) { *text += shown; });
    emit statusChanged(tr(" Reading %1").arg(download->target()));
    run(
        download,
        [this, text, whenRead, whenFailed, failing](Transfer &transfer) {
            if (transfer.outcome() == Transfer::Outcome::Completed) {
                m_unitLastRead = readConfiguration(*text);
                whenRead(*text);
                return;
            }
            if (whenFailed)
                whenFailed();
            QString summary = failureSummary(transfer);
            if (!failing.isEmpty()) {
                const bool silent = transfer.outcome() == Transfer::Outcome::TimedOut &&
                                    transfer.receivedBytes() == 0;
                summary =
                    failing + QStringLiteral(": ") +
                    (silent ? tr("%1 did not answer").arg(unitName()) : failureReason(transfer));
            }
            emit statusChanged(u' ' + summary);
            if (transfer.outcome() != Transfer::Outcome::Cancelled)
                m_frontEnd.showError(summary + u'.');
        },
        false);
}

// The open configuration is always "this window", whatever it was read from: after an
// import from a unit, the window and the unit may hold different things under one name.
void LinkController::showDifferences(const ConfigModel &open, const ConfigModel &other,
                                     const QString &otherName)
{
    const QList<SettingDifference> differences = compareConfigurations(open, other);
    if (differences.isEmpty()) {
        emit statusChanged(tr(" This window and %1 are identical").arg(otherName));
        m_frontEnd.showInformation(tr("Compare"),
                                   tr("This window and %1 are identical.").arg(otherName));
        return;
    }
    emit statusChanged(
        tr(" This window and %1 differ in %2").arg(otherName, settingsCount(differences.size())));
    m_frontEnd.showDifferences(tr("This window and %1 differ in %2, shown as this window -> %1:")
                                   .arg(otherName, settingsCount(differences.size())),
                               differences);
}

bool LinkController::verifiesAfterExport() const
{
    return QSettings().value(SettingsKeys::VerifyAfterExport, false).toBool();
}

void LinkController::setVerifiesAfterExport(bool verify)
{
    QSettings().setValue(SettingsKeys::VerifyAfterExport, verify);
}

// Proof that the unit holds what was sent: read it back and compare, setting by setting.
void LinkController::verifyExport(const ConfigModel &sent)
{
    readUnitAside([this, sent](const QByteArray &text) {
        const SentAndHeld held = compareSentWithHeld(sent, readConfiguration(text));
        // What an export cannot change is a note, not a failure.
        for (const QString &note : held.notes)
            emit outputLineAppended(tr("Note: %1.").arg(note));
        if (held.differences.isEmpty()) {
            emit statusChanged(held.notes.isEmpty()
                                   ? tr(" Verified: %1 holds what was sent").arg(unitName())
                                   : tr(" Verified: %1 holds what was sent (notes in the output)")
                                         .arg(unitName()));
            return;
        }
        emit statusChanged(tr(" Verify failed: %1 differs in %2")
                               .arg(unitName(), settingsCount(held.differences.size())));
        m_frontEnd.showDifferences(tr("%1 does not hold what this window sent, shown as this "
                                      "window -> %1:")
                                       .arg(unitName()),
                                   held.differences);
    });
}

void LinkController::setLive(bool live)
{
    if (live == isLive()) {
        emit liveChanged(isLive());
        return;
    }
    if (live)
        goLive();
    else
        endLive();
}

// Going live starts from a unit and a window that agree: the unit is read, and where the two
// differ the user chooses which side wins, or nothing happens.
void LinkController::goLive()
{
    if (busy() || serialDeviceIsGone()) {
        emit liveChanged(false);
        return;
    }
    if (mode() != Mode::Telnet && mode() != Mode::Serial) {
        m_frontEnd.showError(tr("Choose Serial Mode or Telnet Mode first."));
        emit liveChanged(false);
        return;
    }
    readUnitAside(
        [this](const QByteArray &text) {
            const ConfigModel held = readConfiguration(text);
            if (!m_document.isLoaded()) {
                m_document.loadText(text);
                m_document.markUnitHolds(unitName());
                startLive(held);
                return;
            }
            const QList<SettingDifference> differences =
                compareConfigurations(m_document.model(), held);
            if (differences.isEmpty()) {
                startLive(held);
                return;
            }
            const LinkFrontEnd::LiveQuestion question =
                liveQuestion(m_document.model(), held, differences, unitName());
            const auto choice = m_frontEnd.chooseLiveSide(question);
            if (choice == LinkFrontEnd::LiveChoice::Cancel ||
                (choice == LinkFrontEnd::LiveChoice::SendMine &&
                 (!question.cannotSendMine.isEmpty() || !limitBeforeSending()))) {
                emit statusChanged(tr(" Live tuning not started"));
                emit liveChanged(false);
                return;
            }
            if (choice == LinkFrontEnd::LiveChoice::TakeUnits)
                m_document.adoptModel(held, tr("Take %1's configuration").arg(unitName()));
            startLive(held);
        },
        [this] { emit liveChanged(false); }, tr("Going live failed"));
}

void LinkController::startLive(const ConfigModel &unitHolds)
{
    // A person at a slider waits seconds, not the half minute an upload allows a line.
    LinkTimings timings = m_timings;
    timings.responseMs = std::min(timings.responseMs, LiveSession::AnswerMs);
    m_live = new LiveSession(m_document, unit()->makeUpload(m_serial, {}, timings), unitHolds,
                             unitName(), this);
    connect(m_live, &LiveSession::statusChanged, this, &LinkController::liveStatusChanged);
    connect(m_live, &LiveSession::ended, this, &LinkController::onLiveEnded);
    emit liveChanged(true);
    m_live->start();
}

bool LinkController::endLive()
{
    if (!m_live)
        return true;
    if (m_live->isSending() &&
        !m_frontEnd.confirm(tr("Changes are still being sent to %1. Stop live tuning now? The "
                               "unit may not hold the last of them.")
                                .arg(unitName()))) {
        emit liveChanged(true);
        return false;
    }
    m_live->stop();
    return true;
}

void LinkController::onLiveEnded(const QString &failure)
{
    if (failure.isEmpty())
        m_unitLastRead = m_live->unitModel();
    else
        m_unitLastRead.reset();
    m_live->deleteLater();
    m_live = nullptr;
    emit liveChanged(false);
    if (failure.isEmpty()) {
        emit statusChanged(tr(" Live tuning ended"));
        return;
    }
    emit statusChanged(u' ' + failure);
    m_frontEnd.showError(failure);
}

void LinkController::cancelTransfer()
{
    if (m_transfer)
        m_transfer->cancel();
}

void LinkController::shutdown()
{
    delete m_live;
    m_live = nullptr;
    if (m_transfer) {
        // Nothing it says while it is torn down can reach a window that is closing.
        m_transfer->blockSignals(true);
        delete m_transfer;
        emit busyChanged(false);
    }
    m_serial.close();
}

} // namespace kez
