/*
 * Runs Import and Export over a file, a serial port or telnet, chosen by the checked item of the
 * window's link mode group. Import sets the open configuration aside and clears the window, then
 * loads what arrived or puts the old configuration back; Export turns the model into lines and
 * hands them to the link. A unit is reached through run(), which ties a Transfer to the window and
 * returns while it still runs, whereas a file is dealt with before the command returns. m_transfer
 * is also the busy flag, so a command that finds it set does nothing.
 */
#include "linkcommands.h"

#include "dialogs.h"
#include "inputquerydialog.h"
#include "mainwindow.h"
#include "serialportdialog.h"

#include "config/configwriter.h"
#include "config/kezfile.h"
#include "link/serialtransfers.h"
#include "link/telnettransfers.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QProgressBar>

namespace kez {

namespace {

// Qt's dialog syntax: two filters parted by ";;", the first one preselected. Import and Export
// share it.
const QString KezFilter = QStringLiteral("KEZ files (*.kez);;All Files (*)");

} // namespace

// The window is both parent and plain reference, and has to outlive this object: shutdown(), run
// from the destructor, may still reset its progress bar and menu items.
LinkCommands::LinkCommands(MainWindow &window) : QObject(&window), m_window(window)
{
    // The receive handler: while the port is open, whatever the unit sends is shown.
    connect(&m_serial, &SerialLink::received, this,
            [this](const QByteArray &shown, qsizetype lastBracket) {
                // The port's name is read as bytes arrive, so the status names the port open at
                // that moment even after another was chosen.
                showReceived(shown, lastBracket,
                             QStringLiteral(" lines from serial port: ") + m_serial.portName());
            });
}

LinkCommands::~LinkCommands()
{
    // A running transfer is a child of this object, and QObject's destructor would delete it after
    // m_serial, which a serial transfer was handed, is gone. Here it goes while the members still
    // exist.
    shutdown();
}

// The mode is not stored: it is read from the checked item's text each time. No checked item gives
// None, and a checked item with any other text counts as File.
LinkCommands::Mode LinkCommands::mode() const
{
    const QAction *checked = m_window.linkModeGroup()->checkedAction();
    if (!checked)
        return Mode::None;
    if (checked->text() == tr("Serial Mode"))
        return Mode::Serial;
    if (checked->text() == tr("Telnet Mode"))
        return Mode::Telnet;
    return Mode::File;
}

void LinkCommands::selectFileMode()
{
    m_window.action(tr("File Mode"))->setChecked(true);
    // Leaving Serial Mode this way releases the port.
    m_serial.close();
}

void LinkCommands::selectSerialMode()
{
    m_window.action(tr("Serial Mode"))->setChecked(true);
    // Closing first lets the user choose Serial Mode again to pick another port. If the choice is
    // cancelled or the port refuses, the item stays checked and the next Import asks again,
    // because the port is not open.
    m_serial.close();
    if (openSerialPort())
        m_serial.flush();
}

void LinkCommands::selectTelnetMode()
{
    m_serial.close();
    QAction *telnet = m_window.action(tr("Telnet Mode"));
    telnet->setChecked(true);
    QString host;
    // Nothing connects here: the host is kept for the transfers to come. A cancelled prompt leaves
    // `host` empty, so it ends like an empty answer, with no mode checked and m_host as it was.
    InputQueryDialog::InputQuery(&m_window, tr("Enter the address for the KEZ"),
                                 tr("Hostname or IP Address: "), host);
    if (!host.isEmpty()) {
        m_host = host;
        m_window.appendOutputLine(tr("Using host: ") + host);
    } else {
        telnet->setChecked(false);
        m_window.appendOutputLine(tr("No host entered.  Telnet disabled."));
    }
}

/// Asks for the port and opens it; a refusal is shown and leaves the port closed.
bool LinkCommands::openSerialPort()
{
    QString device;
    QString error;
    if (!SerialPortDialog::choose(&m_window, device))
        error = tr("No serial port was chosen.");
    else if (!m_serial.open(device, error))
        error = tr("Cannot open %1: %2").arg(device, error);
    else
        return true;
    // A cancelled choice and a port that will not open both end in this message, so callers add
    // none of their own.
    showError(&m_window, error);
    return false;
}

// An import that does not bring a whole configuration puts back the one that was open:
// a mistyped address, a cancelled dialog or a unit that stops answering must not cost the
// installer the configuration being edited. What the unit did send stays in the pane.
void LinkCommands::importConfiguration()
{
    if (busy())
        return;
    // Taken before resetConfiguration() clears the window; it is empty when no configuration was
    // open.
    const std::optional<OpenConfiguration> previous = m_window.openConfiguration();
    m_window.resetConfiguration();
    m_window.showPage(MainWindow::ConfigurationFilePage);
    m_window.setConfigText({});

    // Runs after this method has returned, hence the copy of `previous`. Completed is the one
    // outcome that loads what arrived; each of the others restores.
    const auto finishDownload = [this, previous](Transfer &transfer) {
        switch (transfer.outcome()) {
        case Transfer::Outcome::Completed:
            m_window.loadConfiguration();
            return;
        case Transfer::Outcome::Closed:
            abandonImport(previous, tr("The unit closed the connection before the end of its "
                                       "configuration."));
            return;
        case Transfer::Outcome::Failed:
            abandonImport(previous, transfer.errorText());
            return;
        default:
            abandonImport(previous, tr("The unit stopped answering before the end of its "
                                       "configuration."));
            return;
        }
    };
    switch (mode()) {
    case Mode::Serial:
        if (!m_serial.isOpen() && !openSerialPort()) {
            // The empty message keeps this quiet, as openSerialPort() has already told the user.
            // No transfer will finish, so commandFinished is emitted by hand.
            abandonImport(previous, {});
            emit commandFinished();
            return;
        }
        run(new SerialDownload(m_serial, m_timings), finishDownload);
        return;
    case Mode::Telnet: {
        // A telnet download reports its own bytes, so it is connected here, before run() starts
        // it. Serial bytes arrive through the handler made in the constructor.
        auto *download = new TelnetDownload(parseHostAddress(m_host), m_timings);
        const QString source = download->sourceLabel();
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
    m_window.loadConfiguration();
    emit commandFinished();
}

void LinkCommands::importFile(const std::optional<OpenConfiguration> &previous)
{
    const QString path =
        askOpenFileName(&m_window, {QFileInfo(m_lastImportFile).path(), m_lastImportFile, KezFilter,
                                    QStringLiteral("kez")});
    if (path.isEmpty()) {
        // Cancelling shows no message, but the window was already cleared, so the earlier
        // configuration still has to be put back.
        abandonImport(previous, {});
        return;
    }
    // Remembered before reading: even a file that cannot be read decides where the next Import or
    // Export dialog opens.
    m_lastImportFile = path;
    QByteArray text;
    QString error;
    if (!readWholeFile(path, text, error)) {
        abandonImport(previous, tr("Cannot read %1: %2").arg(path, error));
        return;
    }
    m_window.setConfigText(text);
    m_window.setStatusText(tr(" Imported complete from file: ") +
                           QFileInfo(path).absoluteFilePath());
    m_window.loadConfiguration();
}

void LinkCommands::abandonImport(const std::optional<OpenConfiguration> &previous,
                                 const QString &message)
{
    if (!message.isEmpty()) {
        showError(&m_window, message + u'\n' +
                                 (previous ? tr("The configuration that was open is kept.")
                                           : tr("Nothing was loaded.")));
    }
    if (previous) {
        // Counted before the restore, while the pane still holds what the unit sent.
        const bool nothingArrived = m_window.configLineCount().lines() == 0;
        m_window.restoreConfiguration(*previous, nothingArrived);
    }
}

void LinkCommands::showReceived(const QByteArray &shown, qsizetype lastBracket,
                                const QString &source)
{
    // A negative lastBracket means the chunk holds no bracket, and the status stays as it is.
    if (lastBracket >= 0) {
        LineCount lines = m_window.configLineCount();
        // The pane's count is extended by the chunk up to the bracket: with lastBracket 25, bytes
        // 0 to 24 are added. The chunk joins the pane afterwards, or it would be counted twice.
        lines.add(QByteArrayView(shown).first(lastBracket));
        m_window.setStatusText(importingStatus(lines.lines(), source));
    }
    m_window.appendConfigText(shown);
}

void LinkCommands::exportConfiguration()
{
    if (busy())
        return;
    // An edit still open on a page has to reach the model before the model is written out.
    m_window.commitPages();
    const QByteArrayList lines = WriteConfiguration(m_window.model());
    m_window.showOutputLines(lines);

    const auto reportFailure = [this](Transfer &transfer) {
        const Transfer::Outcome outcome = transfer.outcome();
        if (outcome == Transfer::Outcome::Failed || outcome == Transfer::Outcome::Closed)
            showError(&m_window, transfer.errorText());
    };
    // File and None fall through to commandFinished below; the uploads return, because run() emits
    // it when they finish.
    switch (mode()) {
    case Mode::File:
        exportFile(lines);
        break;
    case Mode::Telnet:
        run(new TelnetUpload(parseHostAddress(m_host), lines, m_timings), reportFailure);
        return;
    case Mode::Serial:
        run(new SerialUpload(m_serial, lines, m_timings), reportFailure);
        return;
    case Mode::None:
        break;
    }
    emit commandFinished();
}

void LinkCommands::exportFile(const QByteArrayList &lines)
{
    const QString path = askSaveFileName(&m_window, {QFileInfo(m_lastImportFile).path(),
                                                     QFileInfo(m_lastImportFile).fileName(),
                                                     KezFilter, QStringLiteral("kez")});
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !confirmOverwrite(&m_window, path))
        return;
    QString error;
    if (!writeKezFile(path, lines, error))
        showError(&m_window, tr("Cannot save %1: %2").arg(path, error));
}

// Takes ownership of `transfer`. Signals are connected and the window set busy before start(), so
// a transfer that ends inside start() is still handled and leaves the window usable.
void LinkCommands::run(Transfer *transfer, std::function<void(Transfer &)> whenDone)
{
    m_transfer = transfer;
    transfer->setParent(this);
    connect(transfer, &Transfer::appended, &m_window, &MainWindow::appendConfigText);
    connect(transfer, &Transfer::lineLogged, &m_window, &MainWindow::appendConfigLine);
    connect(transfer, &Transfer::statusChanged, &m_window, &MainWindow::setStatusText);
    connect(transfer, &Transfer::progressed, this, [this](qint64 done, qint64 total) {
        QProgressBar *bar = m_window.progressBar();
        if (total > 0) {
            bar->setFormat(tr("line %v of %m"));
            bar->setRange(0, int(total));
        } else {
            bar->setFormat(tr("%v bytes"));
            // With the total unknown the range doubles to keep up: from 8192, 20000 bytes take it
            // to 16384 and then 32768. It relies on setBusy() having set a maximum above zero, as
            // doubling zero would loop forever.
            while (bar->maximum() < done)
                bar->setMaximum(bar->maximum() * 2);
        }
        bar->setValue(int(done));
    });
    connect(transfer, &Transfer::finished, this, [this, transfer, whenDone] {
        // Cleared first, so busy() is already false for whenDone and for whoever hears
        // commandFinished. deleteLater() keeps the transfer alive while whenDone reads it, even if
        // that shows a modal message.
        m_transfer = nullptr;
        setBusy(false);
        transfer->deleteLater();
        whenDone(*transfer);
        emit commandFinished();
    });
    setBusy(true);
    transfer->start();
}

void LinkCommands::setBusy(bool busy)
{
    for (const QString &caption : {tr("Import"), tr("Export"), tr("New KEZ-8"), tr("New KEZ-16")})
        m_window.action(caption)->setEnabled(!busy);
    m_window.linkModeGroup()->setEnabled(!busy);
    QProgressBar *bar = m_window.progressBar();
    bar->setRange(0, 8192);
    bar->setValue(0);
    bar->setVisible(busy);
}

void LinkCommands::shutdown()
{
    if (m_transfer) {
        // Nothing it says while it is torn down can reach a window that is closing.
        m_transfer->blockSignals(true);
        delete m_transfer;
        // With its signals blocked the transfer's finished handler does not run, so the busy state
        // is undone here. The port closes last, once nothing is using it.
        setBusy(false);
    }
    m_serial.close();
}

} // namespace kez
