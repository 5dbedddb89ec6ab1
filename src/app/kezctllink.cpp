#include "kezctllink.h"

#include "interruptwatcher.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/kezfile.h"
#include "link/seriallink.h"
#include "link/serialtransfers.h"
#include "link/telnettransfers.h"
#include "link/transferreport.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace kezctl {

namespace {

using kez::Transfer;

constexpr int Success = 0;
constexpr int UnitFailed = 1;
constexpr int UsageOrLinkError = 2;

int fail(int exitCode, const QString &message)
{
    std::fprintf(stderr, "kezctl: %s\n", message.toLocal8Bit().constData());
    return exitCode;
}

/// The options shared by both commands.
struct LinkOptions
{
    QString telnet;
    QString serial;
    QString output;
    bool outputGiven = false; ///< -o was given, even with an empty name
    bool raw = false;
    kez::LinkTimings timings;
    QStringList positional;
};

bool parseOptions(const QString &command, QStringList args, bool forDownload, LinkOptions &options,
                  QString &error)
{
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        const auto value = [&](QString &target) {
            if (args.isEmpty()) {
                error = command + QStringLiteral(": ") + arg + QStringLiteral(" needs a value");
                return false;
            }
            target = args.takeFirst();
            return true;
        };
        if (arg == QLatin1String("--telnet")) {
            if (!value(options.telnet))
                return false;
        } else if (arg == QLatin1String("--serial")) {
            if (!value(options.serial))
                return false;
        } else if (forDownload &&
                   (arg == QLatin1String("-o") || arg == QLatin1String("--output"))) {
            if (!value(options.output))
                return false;
            options.outputGiven = true;
        } else if (forDownload && arg == QLatin1String("--raw")) {
            options.raw = true;
        } else if (arg == QLatin1String("--timeout")) {
            QString text;
            if (!value(text))
                return false;
            bool isNumber = false;
            const int seconds = text.toInt(&isNumber);
            if (!isNumber || seconds < 1 || seconds > 86400) {
                error = command + QStringLiteral(": --timeout takes whole seconds from 1 to 86400");
                return false;
            }
            options.timings.responseMs = seconds * 1000;
            options.timings.handshakeMs = seconds * 1000;
            options.timings.serialQuietMs = seconds * 1000;
        } else if (arg.startsWith(u'-') && arg != QLatin1String("-")) {
            error = command + QStringLiteral(": unknown option ") + arg;
            return false;
        } else {
            options.positional << arg;
        }
    }
    if (options.outputGiven && options.output.isEmpty()) {
        error = command + QStringLiteral(": -o needs a file name (- for standard output)");
        return false;
    }
    if (options.telnet.isEmpty() == options.serial.isEmpty()) {
        error = command + QStringLiteral(": give either --telnet HOST[:PORT] or --serial DEVICE");
        return false;
    }
    if (options.positional.size() != (forDownload ? 0 : 1)) {
        error = command + (forDownload ? QStringLiteral(": takes no file (use -o FILE)")
                                       : QStringLiteral(": expects exactly one FILE"));
        return false;
    }
    return true;
}

/// Runs a transfer to its end, telling its progress on standard error when that is a
/// terminal. SIGINT and SIGTERM cancel it; returns the number of the signal that did, or 0.
int runToEnd(Transfer &transfer)
{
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
    InterruptWatcher interrupts;
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &transfer, &Transfer::cancel);
    QEventLoop loop;
    QObject::connect(&transfer, &Transfer::finished, &loop, &QEventLoop::quit);
    transfer.start();
    if (transfer.outcome() == Transfer::Outcome::Running)
        loop.exec();
    if (terminal)
        std::fprintf(stderr, "\n");
    return interrupts.signalNumber();
}

/// The exit status and message for a transfer that did not complete.
int transferFailed(const Transfer &transfer, int signalNumber)
{
    using Outcome = Transfer::Outcome;
    if (transfer.outcome() == Outcome::Cancelled && signalNumber > 0)
        return fail(128 + signalNumber, failureSummary(transfer));
    QString message = failureSummary(transfer);
    if (transfer.direction() == Transfer::Direction::Upload && transfer.currentLine() > 0)
        message += QStringLiteral(" (") + QString::fromLatin1(transfer.currentText()) + u')';
    // A link that could not be opened, as opposed to a unit that failed on the way.
    const bool linkFailed = transfer.outcome() == Outcome::Failed && transfer.currentLine() == 0;
    return fail(linkFailed ? UsageOrLinkError : UnitFailed, message);
}

} // namespace

int download(const QStringList &arguments)
{
    LinkOptions options;
    QString error;
    if (!parseOptions(QStringLiteral("download"), arguments, true, options, error))
        return fail(UsageOrLinkError, error);

    int argc = 1;
    char name[] = "kezctl";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    QByteArray text;
    std::unique_ptr<Transfer> transfer;
    kez::SerialLink serial;
    if (!options.telnet.isEmpty()) {
        transfer = std::make_unique<kez::TelnetDownload>(kez::parseHostAddress(options.telnet),
                                                         options.timings);
    } else {
        if (!serial.open(options.serial, error))
            return fail(UsageOrLinkError, options.serial + QStringLiteral(": ") + error);
        transfer = std::make_unique<kez::SerialDownload>(serial, options.timings);
    }
    QObject::connect(transfer.get(), &Transfer::received, transfer.get(),
                     [&text](const QByteArray &shown, qsizetype) { text += shown; });
    const int signalNumber = runToEnd(*transfer);
    if (transfer->outcome() != Transfer::Outcome::Completed)
        return transferFailed(*transfer, signalNumber);

    QByteArray out = text;
    if (!options.raw) {
        kez::ConfigModel model = kez::programStartModel();
        kez::readConfigurationText(model, text, nullptr);
        out = kez::writeConfigurationText(model);
    }
    if (options.outputGiven) {
        if (!kez::writeWholeFile(options.output, out, error))
            return fail(UsageOrLinkError, (options.output.isEmpty() ? QStringLiteral("-o ''")
                                                                    : options.output) +
                                              QStringLiteral(": ") + error);
        return Success;
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (std::fflush(stdout) != 0)
        return fail(UsageOrLinkError, QStringLiteral("standard output: write error"));
    return Success;
}

int upload(const QStringList &arguments)
{
    LinkOptions options;
    QString error;
    if (!parseOptions(QStringLiteral("upload"), arguments, false, options, error))
        return fail(UsageOrLinkError, error);
    const QString path = options.positional.front();
    QByteArray text;
    if (!kez::readWholeFile(path, text, error))
        return fail(UsageOrLinkError, path + QStringLiteral(": ") + error);
    kez::ConfigModel model = kez::programStartModel();
    kez::readConfigurationText(model, text, nullptr);
    const QByteArrayList lines = kez::WriteConfiguration(model);

    int argc = 1;
    char name[] = "kezctl";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    std::unique_ptr<Transfer> transfer;
    kez::SerialLink serial;
    if (!options.telnet.isEmpty()) {
        transfer = std::make_unique<kez::TelnetUpload>(kez::parseHostAddress(options.telnet), lines,
                                                       options.timings);
    } else {
        if (!serial.open(options.serial, error))
            return fail(UsageOrLinkError, options.serial + QStringLiteral(": ") + error);
        transfer = std::make_unique<kez::SerialUpload>(serial, lines, options.timings);
    }
    const int signalNumber = runToEnd(*transfer);
    if (transfer->outcome() != Transfer::Outcome::Completed)
        return transferFailed(*transfer, signalNumber);
    return Success;
}

} // namespace kezctl
