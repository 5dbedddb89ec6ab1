/*
 * Carries out kezctl's download and upload over telnet or a serial line. Each command first has
 * its arguments checked, then builds the transfer that fits the chosen link and drives it on a
 * local event loop until it finishes or a signal cancels it. A download gathers the received text
 * in memory and writes it only once the transfer has completed; an upload reads and normalises its
 * file before any link is opened. Every step that fails returns at once with an exit status for
 * the process.
 */
#include "kezctllink.h"

#include "interruptwatcher.h"
#include "kezctloutput.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/kezfile.h"
#include "link/seriallink.h"
#include "link/serialtransfers.h"
#include "link/telnettransfers.h"
#include "link/transferreport.h"

#include <QCommandLineParser>
#include <QEventLoop>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace kezctl {

namespace {

using kez::Transfer;

/// The options shared by both commands.
struct LinkOptions
{
    // Once parseOptions has returned true, exactly one of telnet and serial is non-empty, so
    // callers test telnet alone to choose the link.
    QString telnet;
    QString serial;
    QString output;
    bool outputGiven = false; ///< -o was given, even with an empty name
    bool raw = false;
    // Keeps its built-in defaults, which differ by link, unless --timeout is given.
    kez::LinkTimings timings;
    // Empty for a download and exactly one file name for an upload, once parsing has succeeded.
    QStringList positional;
};

/// Parses a link command's arguments. Returns false with an exit status in `exitCode`
/// when the command is done: its help was printed, or the call is wrong.
bool parseOptions(const QString &command, const QStringList &arguments, bool forDownload,
                  LinkOptions &options, int &exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(forDownload
                                         ? QStringLiteral("Reads the configuration from a unit.")
                                         : QStringLiteral("Sends the configuration in FILE to a "
                                                          "unit, line by line."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption telnet(QStringLiteral("telnet"),
                                    QStringLiteral("The unit's address, with :PORT when it is "
                                                   "not 23 ([ADDRESS]:PORT for IPv6)."),
                                    QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    QStringLiteral("The serial device the unit is on."),
                                    QStringLiteral("DEVICE"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Give up after this much silence (default "
                                                    "30 over telnet, 5 for a serial download)."),
                                     QStringLiteral("SECONDS"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Save to FILE instead of standard output; - "
                                                   "is standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption raw(QStringLiteral("raw"),
                                 QStringLiteral("Write the text as the unit sent it."));
    parser.addOptions({help, telnet, serial, timeout});
    // Registering these for downloads only makes "upload --raw" fail in the parser as an unknown
    // option.
    if (forDownload)
        parser.addOptions({output, raw});
    else
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A configuration file, or - for standard "
                                                    "input."));
    // Returns false so that each check below can report and leave in one statement; the status
    // handed to the caller is 2.
    const auto wrongCall = [&](const QString &message) {
        exitCode = fail(UsageError, command + QStringLiteral(": ") + message);
        return false;
    };
    // parse() reports an error to its caller, where process() would end the program itself. It
    // takes the first list element as the program name, so the command name fills that place and
    // is not counted as a positional argument.
    if (!parser.parse(QStringList{command} + arguments))
        return wrongCall(parser.errorText());
    // Tested before the checks on link and file, so "download --help" works with nothing else
    // given.
    if (parser.isSet(help)) {
        exitCode = printCommandHelp(parser, command);
        return false;
    }
    options.telnet = parser.value(telnet);
    options.serial = parser.value(serial);
    options.outputGiven = parser.isSet(output);
    options.output = parser.value(output);
    options.raw = parser.isSet(raw);
    options.positional = parser.positionalArguments();
    if (parser.isSet(timeout)) {
        bool isNumber = false;
        const int seconds = parser.value(timeout).toInt(&isNumber);
        // toInt fails on text such as "1.5" or "10s". The upper bound also keeps the conversion to
        // milliseconds within an int: 86400 * 1000 is 86,400,000, far below 2,147,483,647.
        if (!isNumber || seconds < 1 || seconds > 86400)
            return wrongCall(QStringLiteral("--timeout takes whole seconds from 1 to 86400"));
        // One value replaces all three limits, so it applies whichever link is used: --timeout 10
        // sets each of them to 10000 ms.
        options.timings.responseMs = seconds * 1000;
        options.timings.handshakeMs = seconds * 1000;
        options.timings.serialQuietMs = seconds * 1000;
    }
    if (options.outputGiven && options.output.isEmpty())
        return wrongCall(QStringLiteral("-o needs a file name (- for standard output)"));
    // The two sides are equal when both links are missing and when both are given, so one
    // comparison rejects both cases. An empty value, as in --telnet "", counts as missing.
    if (options.telnet.isEmpty() == options.serial.isEmpty())
        return wrongCall(QStringLiteral("give either --telnet HOST[:PORT] or --serial DEVICE"));
    if (options.positional.size() != (forDownload ? 0 : 1))
        return wrongCall(forDownload ? QStringLiteral("takes no file (use -o FILE)")
                                     : QStringLiteral("expects exactly one FILE"));
    return true;
}

/// Runs a transfer to its end, telling its progress on standard error when that is a
/// terminal. SIGINT and SIGTERM cancel it; returns the number of the signal that did, or 0.
int runToEnd(Transfer &transfer)
{
    // With standard error redirected to a file or a pipe no progress is written, which keeps
    // carriage returns out of logs.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    if (terminal) {
        QObject::connect(&transfer, &Transfer::progressed, &transfer,
                         [](qint64 done, qint64 total) {
                             if (total > 0)
                                 std::fprintf(stderr, "\rkezctl: line %lld of %lld", done, total);
                             else
                                 std::fprintf(stderr, "\rkezctl: %lld bytes", done);
                         });
    }
    // Created before the transfer starts, so that a signal arriving early is already caught; it is
    // handed on once the event loop runs.
    InterruptWatcher interrupts;
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &transfer, &Transfer::cancel);
    QEventLoop loop;
    QObject::connect(&transfer, &Transfer::finished, &loop, &QEventLoop::quit);
    transfer.start();
    // start() may finish the transfer before it returns. The quit() sent by finished would then
    // reach a loop that is not running and be lost, and exec() would wait forever.
    if (transfer.outcome() == Transfer::Outcome::Running)
        loop.exec();
    // Ends the progress line, so that a message printed next starts on a line of its own.
    if (terminal)
        std::fprintf(stderr, "\n");
    // Can be non-zero even when the transfer completed, if the signal came too late; callers
    // therefore look at the outcome first.
    return interrupts.signalNumber();
}

/// The exit status and message for a transfer that did not complete.
int transferFailed(const Transfer &transfer, int signalNumber)
{
    using Outcome = Transfer::Outcome;
    // Follows the shell convention for a process ended by a signal: SIGINT (2) gives 130 and
    // SIGTERM (15) gives 143.
    if (transfer.outcome() == Outcome::Cancelled && signalNumber > 0)
        return fail(128 + signalNumber, failureSummary(transfer));
    QString message = failureSummary(transfer);
    if (transfer.direction() == Transfer::Direction::Upload && transfer.currentLine() > 0)
        message += QStringLiteral(" (") + QString::fromLatin1(transfer.currentText()) + u')';
    // A link that could not be opened, as opposed to a unit that failed on the way.
    const bool linkFailed = transfer.outcome() == Outcome::Failed && transfer.currentLine() == 0;
    return fail(linkFailed ? UsageError : Failed, message);
}

} // namespace

int download(const QStringList &arguments)
{
    LinkOptions options;
    int exitCode = Success;
    if (!parseOptions(QStringLiteral("download"), arguments, true, options, exitCode))
        return exitCode;
    QString error;

    // Declared before the transfer so that it is destroyed after it: the slot connected below
    // holds a reference to this buffer.
    QByteArray text;
    std::unique_ptr<Transfer> transfer;
    kez::SerialLink serial;
    if (!options.telnet.isEmpty()) {
        transfer = std::make_unique<kez::TelnetDownload>(kez::parseHostAddress(options.telnet),
                                                         options.timings);
    } else {
        if (!serial.open(options.serial, error))
            return fail(UsageError, options.serial + QStringLiteral(": ") + error);
        transfer = std::make_unique<kez::SerialDownload>(serial, options.timings);
    }
    // Connected before runToEnd, as text that arrives during start() would otherwise be missed.
    // Pieces are appended in the order they come.
    QObject::connect(transfer.get(), &Transfer::received, transfer.get(),
                     [&text](const QByteArray &shown, qsizetype) { text += shown; });
    const int signalNumber = runToEnd(*transfer);
    // Returning here drops a partial text, so an existing output file is not overwritten by half a
    // configuration.
    if (transfer->outcome() != Transfer::Outcome::Completed)
        return transferFailed(*transfer, signalNumber);

    QByteArray out = text;
    // Without --raw the text is read into a model and written out again, so the result has the
    // writer's layout and not the unit's. With --raw the received bytes go out untouched.
    if (!options.raw) {
        kez::ConfigModel model = kez::programStartModel();
        kez::readConfigurationText(model, text, nullptr);
        out = kez::writeConfigurationText(model);
    }
    if (options.outputGiven) {
        if (!kez::writeWholeFile(options.output, out, error))
            return fail(UsageError, options.output + QStringLiteral(": ") + error);
        return Success;
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // Standard output is buffered, so an error such as a full disk may show only when the buffer
    // is flushed.
    if (std::fflush(stdout) != 0)
        return fail(UsageError, QStringLiteral("standard output: write error"));
    return Success;
}

int upload(const QStringList &arguments)
{
    LinkOptions options;
    int exitCode = Success;
    if (!parseOptions(QStringLiteral("upload"), arguments, false, options, exitCode))
        return exitCode;
    QString error;
    // front() needs a non-empty list; parseOptions has made sure there is exactly one name.
    const QString path = options.positional.front();
    QByteArray text;
    // Read before the link is opened, so an unreadable file ends the command without contacting
    // the unit.
    if (!kez::readWholeFile(path, text, error))
        return fail(UsageError, path + QStringLiteral(": ") + error);
    kez::ConfigModel model = kez::programStartModel();
    kez::readConfigurationText(model, text, nullptr);
    // What is sent is the list the writer makes from the model, not the lines of the file as they
    // stand.
    const QByteArrayList lines = kez::WriteConfiguration(model);

    std::unique_ptr<Transfer> transfer;
    kez::SerialLink serial;
    if (!options.telnet.isEmpty()) {
        transfer = std::make_unique<kez::TelnetUpload>(kez::parseHostAddress(options.telnet), lines,
                                                       options.timings);
    } else {
        if (!serial.open(options.serial, error))
            return fail(UsageError, options.serial + QStringLiteral(": ") + error);
        transfer = std::make_unique<kez::SerialUpload>(serial, lines, options.timings);
    }
    const int signalNumber = runToEnd(*transfer);
    if (transfer->outcome() != Transfer::Outcome::Completed)
        return transferFailed(*transfer, signalNumber);
    return Success;
}

} // namespace kezctl
