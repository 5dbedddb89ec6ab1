// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezctllink.h"

#include "commandparser.h"
#include "interruptwatcher.h"
#include "kezctljson.h"
#include "kezctloutput.h"

#include "config/changelines.h"
#include "config/commandreader.h"
#include "config/configdiff.h"
#include "config/configsummary.h"
#include "config/configwriter.h"
#include "config/counted.h"
#include "config/loudnessramp.h"
#include "config/valueranges.h"
#include "config/wholefile.h"
#include "link/linkendpoint.h"
#include "link/roundfeeder.h"
#include "link/seriallink.h"
#include "link/transferreport.h"

#include <QCommandLineParser>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace kezctl {

/// The link waits as --timeout says (the silence that fails a transfer); --deadline bounds
/// each transfer as a whole: a read of a unit, and the sending of lines to it, which
/// without --deadline has no bound but the silence.
kez::LinkTimings linkTimings(const CommandParser &command)
{
    kez::LinkTimings timings;
    if (const int seconds = command.timeoutSeconds(); seconds > 0) {
        timings.responseMs = seconds * 1000;
        timings.handshakeMs = seconds * 1000;
        timings.serialQuietMs = seconds * 1000;
    }
    if (const int seconds = command.deadlineSeconds(); seconds > 0) {
        timings.deadlineMs = seconds * 1000;
        timings.uploadDeadlineMs = seconds * 1000;
    }
    return timings;
}

namespace {

using kez::Transfer;

/// The commands that read a unit or send it a FILE, with the options they share.
enum class LinkCommand
{
    Download,
    Upload,
    Apply,
};

struct LinkOptions
{
    std::optional<kez::LinkEndpoint> unit;
    QString unitText; ///< the unit as given: telnet:HOST[:PORT] or serial:DEVICE
    QString output;
    bool outputGiven = false; ///< -o was given, even with an empty name
    bool raw = false;
    bool verify = false; ///< upload and apply: read the unit back and compare
    bool dryRun = false; ///< apply: print the lines, send nothing
    bool noRamp = false; ///< apply: send each value at once
    bool force = false;  ///< apply: a file for the other model too
    bool json = false;   ///< apply: print the result as JSON
    QString held;        ///< apply: the unit's configuration as read before, or empty
    kez::LinkTimings timings;
    QStringList positional;
};

/// Reads a link command's arguments. Returns false with an exit status in `exitCode`
/// when the call is wrong.
bool readOptions(LinkCommand which, CommandParser &command, LinkOptions &options, int &exitCode)
{
    const bool forDownload = which == LinkCommand::Download;
    const QString telnet = QStringLiteral("telnet");
    const QString serial = QStringLiteral("serial");
    const auto wrongCall = [&](const QString &message) {
        exitCode = command.wrongCall(message);
        return false;
    };
    if (forDownload) {
        options.outputGiven = command.isSet(QStringLiteral("output"));
        options.output = command.value(QStringLiteral("output"));
        options.raw = command.isSet(QStringLiteral("raw"));
    } else {
        options.verify = command.isSet(QStringLiteral("verify"));
        options.dryRun = which == LinkCommand::Apply && command.isSet(QStringLiteral("dry-run"));
        options.noRamp = which == LinkCommand::Apply && command.isSet(QStringLiteral("no-ramp"));
        options.force = which == LinkCommand::Apply && command.isSet(QStringLiteral("force"));
        options.json = which == LinkCommand::Apply && command.isSet(QStringLiteral("json"));
        if (which == LinkCommand::Apply && command.isSet(QStringLiteral("held"))) {
            options.held = command.value(QStringLiteral("held"));
            if (options.held.isEmpty())
                return wrongCall(QStringLiteral("--held needs a file name"));
        }
    }
    options.positional = command.positional();
    options.timings = linkTimings(command);
    if (options.outputGiven && options.output.isEmpty())
        return wrongCall(QStringLiteral("-o needs a file name (- for standard output)"));
    // The unit: --telnet, --serial or a UNIT after the file.
    const qsizetype files = forDownload ? 0 : 1;
    if (options.positional.size() < files)
        return wrongCall(QStringLiteral("expects exactly one FILE"));
    QString unitText;
    if (command.isSet(telnet))
        unitText = QStringLiteral("telnet:") + command.value(telnet);
    if (command.isSet(serial))
        unitText = QStringLiteral("serial:") + command.value(serial);
    const bool unitGiven = options.positional.size() > files;
    if (unitGiven)
        unitText = options.positional.takeLast();
    if (int(command.isSet(telnet)) + int(command.isSet(serial)) + int(unitGiven) != 1)
        return wrongCall(QStringLiteral("give either --telnet HOST[:PORT], --serial DEVICE or "
                                        "one UNIT"));
    if (options.positional.size() != files) {
        return wrongCall(forDownload ? QStringLiteral("takes no file (use -o FILE)")
                                     : QStringLiteral("expects exactly one FILE"));
    }
    QString error;
    options.unitText = unitText;
    options.unit = kez::LinkEndpoint::parse(unitText, error);
    if (!options.unit) {
        if (forDownload && unitGiven && !kez::LinkEndpoint::namesUnit(unitText))
            return wrongCall(QStringLiteral("takes no file (use -o FILE)"));
        return wrongCall(error);
    }
    return true;
}

/// "verified: the unit holds unit.kez".
QString verifiedLine(const QString &file)
{
    return QStringLiteral("verified: the unit holds ") + file;
}

/// Runs a transfer to its end, telling its progress on standard error when that is a
/// terminal, each line over the one before, out of `lineCount` lines when it is given (an
/// upload that gets more lines on the way); a transfer that completes leaves no progress
/// behind, one that fails leaves its last line above the reason. SIGINT and SIGTERM cancel
/// it; returns the number of the signal that did, or 0.
int runToEnd(Transfer &transfer, qint64 lineCount = 0)
{
    int shownWidth = 0; // of the progress line on the terminal
    if (errorsOnTerminal()) {
        QObject::connect(
            &transfer, &Transfer::progressed, &transfer,
            [&shownWidth, lineCount](qint64 done, qint64 total) {
                if (total > 0 && lineCount > 0)
                    total = lineCount;
                const int width =
                    total > 0 ? std::fprintf(stderr, "\rkezctl: line %lld of %lld", done, total)
                              : std::fprintf(stderr, "\rkezctl: %lld bytes", done);
                shownWidth = std::max(shownWidth, width - 1);
            });
    }
    InterruptWatcher interrupts;
    QObject::connect(&interrupts, &InterruptWatcher::interrupted, &transfer, &Transfer::cancel);
    QEventLoop loop;
    QObject::connect(&transfer, &Transfer::finished, &loop, &QEventLoop::quit);
    transfer.start();
    if (transfer.outcome() == Transfer::Outcome::Running)
        loop.exec();
    if (shownWidth > 0 && transfer.outcome() == Transfer::Outcome::Completed)
        std::fprintf(stderr, "\r%*s\r", shownWidth, "");
    else if (shownWidth > 0)
        std::fprintf(stderr, "\n");
    return interrupts.signalNumber();
}

/// The exit status and message for a transfer to or from `unit` that did not complete. An
/// upload's lines are counted out of `lineCount` when it is given: every line the command
/// sends, where the transfer got more lines on the way.
int transferFailed(const kez::LinkEndpoint &unit, const Transfer &transfer, int signalNumber,
                   int lineCount = 0)
{
    using Outcome = Transfer::Outcome;
    const int lines = lineCount > 0 ? lineCount : transfer.lineCount();
    if (transfer.outcome() == Outcome::Cancelled && signalNumber > 0) {
        if (transfer.direction() == Transfer::Direction::Download)
            return fail(128 + signalNumber,
                        QStringLiteral("download from %1 cancelled").arg(unit.label()));
        // In kezctl's words, not the window's ("Export cancelled ...").
        QString message = QStringLiteral("upload to %1 cancelled ").arg(unit.label());
        if (const int held = transfer.acknowledgedLine(); held > 0)
            message += QStringLiteral("after line %1 of %2; the unit holds %3")
                           .arg(held)
                           .arg(lines)
                           .arg(held == 1 ? QStringLiteral("line 1")
                                          : QStringLiteral("lines 1 to %1").arg(held));
        else if (transfer.currentLine() > 0)
            message += QStringLiteral("at line %1 of %2; the unit acknowledged no line")
                           .arg(transfer.currentLine())
                           .arg(lines);
        else
            message += QStringLiteral("before the first line");
        return fail(128 + signalNumber, message);
    }
    // In kezctl's own words, not the window's ("Import from ...", "Export stopped ..."):
    // "download from 10.0.0.5:23 failed: ...".
    QString message;
    if (transfer.direction() == Transfer::Direction::Download)
        message = QStringLiteral("download from %1 failed: ").arg(unit.label());
    else if (transfer.currentLine() == 0)
        message = QStringLiteral("sending to %1 failed before the first line: ").arg(unit.label());
    else
        message = QStringLiteral("sending to %1 stopped at line %2 of %3: ")
                      .arg(unit.label())
                      .arg(transfer.currentLine())
                      .arg(lines);
    message += kez::failureReason(transfer);
    if (transfer.direction() == Transfer::Direction::Upload && transfer.currentLine() > 0) {
        if (transfer.outcome() != Outcome::Refused) // a refusal names its line already
            message += QStringLiteral(" (") + QString::fromLatin1(transfer.currentText()) + u')';
        // The setting in the reader's words, for a script's reader who does not know the
        // command language: "which sets Zone: 1 Volume: -20".
        kez::ConfigModel scratch = kez::programStartModel();
        QByteArrayList log;
        if (kez::readCommandLine(scratch, transfer.currentText(), &log) ==
                kez::LineOutcome::Handled &&
            !log.isEmpty())
            message += QStringLiteral(", which sets ") + QString::fromLatin1(log.front());
    }
    // A link that could not be opened, as opposed to a unit that failed on the way.
    const bool linkFailed = transfer.outcome() == Outcome::Failed && transfer.currentLine() == 0;
    return fail(linkFailed ? UsageError : Failed, message);
}

} // namespace

UnitDownload::UnitDownload(const kez::LinkEndpoint &unit, const kez::LinkTimings &timings,
                           kez::SerialLink *openPort)
{
    kez::SerialLink &port = openPort ? *openPort : serial;
    if (!unit.open(port, error))
        return;
    transfer = unit.makeDownload(port, timings);
    QObject::connect(transfer.get(), &Transfer::received, transfer.get(),
                     [this](const QByteArray &shown, qsizetype) { text += shown; });
}


/// Prints the differences, one per line.
void printDifferences(std::FILE *stream, const QList<kez::SettingDifference> &differences)
{
    for (const kez::SettingDifference &difference : differences)
        std::fprintf(stream, "%s\n", terminalText(difference.text()).constData());
    std::fflush(stream);
}

int fetchUnit(const kez::LinkEndpoint &unit, const kez::LinkTimings &timings, QByteArray &text,
              kez::SerialLink *openPort)
{
    UnitDownload download(unit, timings, openPort);
    if (!download.transfer)
        return fail(UsageError, download.error);
    const int signalNumber = runToEnd(*download.transfer);
    if (download.transfer->outcome() != Transfer::Outcome::Completed)
        return transferFailed(unit, *download.transfer, signalNumber);
    text = download.text;
    return Success;
}

int download(CommandParser &command)
{
    LinkOptions options;
    int exitCode = Success;
    if (!readOptions(LinkCommand::Download, command, options, exitCode))
        return exitCode;
    QString error;

    QByteArray text;
    exitCode = fetchUnit(*options.unit, options.timings, text);
    if (exitCode != Success)
        return exitCode;

    const QByteArray out =
        options.raw ? text : kez::writeConfigurationText(kez::readConfiguration(text));
    if (options.outputGiven) {
        if (!kez::writeWholeFile(options.output, out, error))
            return fail(UsageError, options.output + QStringLiteral(": ") + error);
        if (options.output != QLatin1String("-"))
            tellDone(savedLine(options.output, out));
        return Success;
    }
    return writeOut(out, Success);
}

/// Refuses lines that would send a unit a value outside its range (a file edited by hand)
/// before anything is sent, by the rule the window's Export and "Send Mine" check with too.
/// On refusal says which line and range, sets `exitCode` and returns false.
bool valuesInRange(const QByteArrayList &lines, int &exitCode)
{
    for (const QByteArray &line : lines) {
        const QStringList problems = kez::valuesOutOfRange(line);
        if (!problems.isEmpty()) {
            exitCode = fail(UsageError, QStringLiteral("%1: %2; nothing was sent")
                                            .arg(QString::fromLatin1(line), problems.join(u"; ")));
            return false;
        }
    }
    return true;
}

/// Sends `rounds` of lines to the unit on one link, each line acknowledged before the next
/// and each round begun at least a ramp's interval after the one before; with `verify`,
/// reads the unit back and fails unless it holds `wanted`.
int sendRounds(const kez::LinkEndpoint &unit, kez::SerialLink &serial,
               const QList<QByteArrayList> &rounds, const kez::LinkTimings &timings, bool verify,
               const kez::ConfigModel &wanted)
{
    const std::unique_ptr<Transfer> transfer = unit.makeUpload(serial, rounds.front(), timings);
    kez::RoundFeeder::feed(*transfer, rounds.mid(1), kez::LoudnessRamp::IntervalMs);
    // Counted as sent: a ramp's later rounds join the transfer on the way.
    qsizetype lineCount = 0;
    for (const QByteArrayList &round : rounds)
        lineCount += round.size();
    const int signalNumber = runToEnd(*transfer, lineCount);
    if (transfer->outcome() != Transfer::Outcome::Completed)
        return transferFailed(unit, *transfer, signalNumber, int(lineCount));
    if (!verify)
        return Success;

    // Proof that the unit holds what was sent: read it back and compare, setting by setting.
    QByteArray held;
    const int exitCode = fetchUnit(unit, timings, held, &serial);
    if (exitCode != Success)
        return exitCode;
    const kez::SentAndHeld result = kez::compareSentWithHeld(wanted, kez::readConfiguration(held));
    for (const QString &line : result.notes)
        note(line);
    if (result.differences.isEmpty())
        return Success;
    std::fprintf(stderr, "kezctl: the unit does not hold what was sent:\n");
    printDifferences(stderr, result.differences);
    return Failed;
}

/// Sends `lines` to the unit on its own link, each acknowledged before the next; with
/// `verify`, reads the unit back and fails unless it holds `wanted`.
int sendLines(const kez::LinkEndpoint &unit, kez::SerialLink &serial, const QByteArrayList &lines,
              const kez::LinkTimings &timings, bool verify, const kez::ConfigModel &wanted)
{
    return sendRounds(unit, serial, {lines}, timings, verify, wanted);
}

int upload(CommandParser &command)
{
    LinkOptions options;
    int exitCode = Success;
    if (!readOptions(LinkCommand::Upload, command, options, exitCode))
        return exitCode;
    QString error;
    kez::ConfigModel model;
    if (!readConfigurationInput(options.positional.front(), model, exitCode))
        return exitCode;

    const QByteArrayList lines = kez::writeConfiguration(model);
    if (!valuesInRange(lines, exitCode))
        return exitCode;
    kez::SerialLink serial;
    if (!options.unit->open(serial, error))
        return fail(UsageError, error);
    exitCode = sendLines(*options.unit, serial, lines, options.timings, options.verify, model);
    const QString file = inputName(options.positional.front());
    if (exitCode == Success)
        tellDone(options.verify ? verifiedLine(file)
                                : QStringLiteral("sent %1 to %2 (%3)")
                                      .arg(file, options.unit->label(), linesCount(lines.size())));
    return exitCode;
}

int apply(CommandParser &command)
{
    LinkOptions options;
    int exitCode = Success;
    if (!readOptions(LinkCommand::Apply, command, options, exitCode))
        return exitCode;
    kez::ConfigModel wanted;
    if (!readConfigurationInput(options.positional.front(), wanted, exitCode))
        return exitCode;
    if (!valuesInRange(kez::writeConfiguration(wanted), exitCode))
        return exitCode;

    kez::SerialLink serial;
    kez::ConfigModel held;
    if (!options.held.isEmpty()) {
        // A reading the caller made moments ago (a dry run, a backup): the unit is not
        // read a second time.
        if (options.held == QLatin1String("-") && options.positional.front() == options.held)
            return command.wrongCall(QStringLiteral("FILE and --held cannot both be standard "
                                                    "input"));
        if (!readConfigurationInput(options.held, held, exitCode))
            return exitCode;
    } else {
        QByteArray text;
        exitCode = fetchUnit(*options.unit, options.timings, text, &serial);
        if (exitCode != Success)
            return exitCode;
        held = kez::readConfiguration(text);
    }
    // "[GAR]" and "[FAR]" clear the whole block, zones the file does not know included.
    const QString fileModel = kez::unitModelName(wanted);
    const QString unitModel = kez::unitModelName(held);
    if (fileModel != unitModel && !options.force)
        return fail(UsageError,
                    QStringLiteral("%1 is a %2 configuration; the unit is a %3 (--force "
                                   "applies it all the same)")
                        .arg(inputName(options.positional.front()), fileModel, unitModel));
    if (const QString lacking = kez::zoneAudioTheUnitLacks(held, wanted); !lacking.isEmpty())
        return fail(Failed, lacking);
    const QByteArrayList lines = kez::changeLines(held, wanted);
    const QList<QByteArrayList> rounds = lines.isEmpty() || options.noRamp
                                             ? QList<QByteArrayList>{lines}
                                             : kez::LoudnessRamp::rounds(held, wanted);
    // For programs: what was (or would be) sent, the unit before and after as the writer
    // writes them, and the settings that change.
    const auto json = [&] {
        return printedJson(
            applyJson(options.unitText, !lines.isEmpty(), rounds, options.dryRun, held, wanted));
    };
    if (lines.isEmpty())
        return writeOut(options.json ? json() : QByteArray("already up to date\n"), Success);
    if (options.dryRun) {
        if (options.json)
            return writeOut(json(), Success);
        QByteArray out;
        for (const QByteArrayList &round : rounds) {
            for (const QByteArray &line : round)
                out += escapeControlBytes(line) + '\n';
        }
        return writeOut(out, Success);
    }
    // Open already when the unit was read; with --held, not yet.
    if (QString error; !options.unit->open(serial, error))
        return fail(UsageError, error);
    exitCode = sendRounds(*options.unit, serial, rounds, options.timings, options.verify, wanted);
    if (exitCode != Success)
        return exitCode;
    if (options.json && writeOut(json(), Success) != Success)
        return UsageError;
    // The settings the unit took, not the lines: "[GAR]" and the members again are one.
    const qsizetype changes = kez::changesBySending(held, wanted).size();
    QString done =
        QStringLiteral("applied %1 to %2")
            .arg(kez::counted(changes, QStringLiteral("change"), QStringLiteral("changes")),
                 options.unit->label());
    if (options.verify)
        done += QStringLiteral("; ") + verifiedLine(inputName(options.positional.front()));
    tellDone(done);
    return Success;
}

/// Reads the unit back after `lines` were sent and fails unless it holds each of them:
/// over a serial line an echo acknowledges a line the unit may not have taken.
int verifyLinesHeld(const kez::LinkEndpoint &unit, kez::SerialLink &serial,
                    const QByteArrayList &lines, const kez::LinkTimings &timings)
{
    QByteArray text;
    const int exitCode = fetchUnit(unit, timings, text, &serial);
    if (exitCode != Success)
        return exitCode;
    const kez::ConfigModel held = kez::readConfiguration(text);
    kez::ConfigModel wanted = held;
    for (const QByteArray &line : lines)
        kez::applyUnitCommand(wanted, line);
    const QList<kez::SettingDifference> differences = kez::compareConfigurations(wanted, held);
    if (differences.isEmpty())
        return Success;
    std::fprintf(stderr, "kezctl: the unit does not hold what was sent:\n");
    printDifferences(stderr, differences);
    return Failed;
}

int send(CommandParser &command)
{
    QStringList positional = command.positional();
    if (positional.size() < 2)
        return command.wrongCall(QStringLiteral("expects a UNIT and at least one LINE"));
    QString error;
    const std::optional<kez::LinkEndpoint> unit =
        kez::LinkEndpoint::parse(positional.takeFirst(), error);
    if (!unit)
        return command.wrongCall(error);
    QByteArrayList lines;
    for (const QString &argument : positional) {
        const QByteArray line = argument.toLocal8Bit();
        if (!kez::isUnitCommand(line))
            return command.wrongCall(argument + QStringLiteral(": not exactly one command a "
                                                               "unit takes"));
        lines << line;
    }
    int exitCode = Success;
    if (!valuesInRange(lines, exitCode))
        return exitCode;
    const kez::LinkTimings timings = linkTimings(command);

    kez::SerialLink serial;
    if (!unit->open(serial, error))
        return fail(UsageError, error);
    QList<QByteArrayList> rounds{lines};
    const bool setsSound = std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray &line) {
        return kez::soundSetBy(line).any();
    });
    if (setsSound && !command.isSet(QStringLiteral("no-ramp"))) {
        // How much louder the lines make a zone depends on what it plays now.
        QByteArray text;
        exitCode = fetchUnit(*unit, timings, text, &serial);
        if (exitCode != Success)
            return exitCode;
        const kez::ConfigModel held = kez::readConfiguration(text);
        if (const QString lacking = kez::zoneAudioTheUnitLacks(held, lines); !lacking.isEmpty())
            return fail(Failed, lacking);
        kez::ConfigModel wanted = held;
        for (const QByteArray &line : lines)
            kez::applyUnitCommand(wanted, line);
        if (QList<QByteArrayList> ramp = kez::LoudnessRamp::rounds(held, wanted); ramp.size() > 1)
            rounds = std::move(ramp);
    }
    exitCode = sendRounds(*unit, serial, rounds, timings, false, {});
    const bool verify = command.isSet(QStringLiteral("verify"));
    if (exitCode == Success && verify)
        exitCode = verifyLinesHeld(*unit, serial, lines, timings);
    if (exitCode != Success)
        return exitCode;
    QString done = QStringLiteral("sent %1 to %2").arg(linesCount(lines.size()), unit->label());
    if (rounds.size() > 1)
        done += QStringLiteral(", raised in %1 rounds").arg(rounds.size());
    if (verify)
        done += QStringLiteral("; verified: the unit holds them");
    tellDone(done);
    return Success;
}

/// Reads a configuration from `side`: a unit when it names one, else a file. On failure
/// says why and returns the exit status.
int readSide(const QString &side, const kez::LinkTimings &timings, kez::ConfigModel &model)
{
    int exitCode = Success;
    if (!kez::LinkEndpoint::namesUnit(side))
        return readConfigurationInput(side, model, exitCode) ? Success : exitCode;
    QString error;
    const std::optional<kez::LinkEndpoint> unit = kez::LinkEndpoint::parse(side, error);
    if (!unit)
        return fail(UsageError, error);
    QByteArray text;
    exitCode = fetchUnit(*unit, timings, text);
    if (exitCode == Success)
        model = kez::readConfiguration(text);
    return exitCode;
}

int diff(CommandParser &command)
{
    const QStringList sides = command.positional();
    if (sides.size() != 2)
        return command.wrongCall(QStringLiteral("expects two configurations, A and B"));
    const kez::LinkTimings timings = linkTimings(command);
    for (const QString &side : sides) {
        QString error;
        if (kez::LinkEndpoint::namesUnit(side) && !kez::LinkEndpoint::parse(side, error))
            return command.wrongCall(error);
    }

    std::array<kez::ConfigModel, 2> models;
    for (int i = 0; i < 2; ++i) {
        // 1 says that the two differ, so a unit that could not be read is a 2.
        if (const int exitCode = readSide(sides[i], timings, models[size_t(i)]);
            exitCode != Success)
            return exitCode == Failed ? UsageError : exitCode;
    }
    const QList<kez::SettingDifference> differences =
        kez::compareConfigurations(models[0], models[1]);
    if (command.isSet(QStringLiteral("json"))) {
        std::fputs(printedJson(diffJson(differences)).constData(), stdout);
    } else {
        printDifferences(stdout, differences);
    }
    tellDone(differences.isEmpty() ? QStringLiteral("no differences")
                                   : kez::counted(differences.size(), QStringLiteral("difference"),
                                                  QStringLiteral("differences")));
    return differences.isEmpty() ? Success : Failed;
}

int show(CommandParser &command)
{
    const QStringList positional = command.positional();
    if (positional.size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one FILE or UNIT"));
    const QString &source = positional.front();
    QString error;
    if (kez::LinkEndpoint::namesUnit(source) && !kez::LinkEndpoint::parse(source, error))
        return command.wrongCall(error);
    kez::ConfigModel model;
    if (const int exitCode = readSide(source, linkTimings(command), model); exitCode != Success)
        return exitCode;
    if (command.isSet(QStringLiteral("json")))
        return writeOut(printedJson(showJson(model)), Success);
    QStringList lines{QStringLiteral("Unit: ") + kez::unitModelName(model),
                      QStringLiteral("Configuration from: ") + inputName(source)};
    lines += kez::configurationSummary(model);
    QByteArray out;
    for (const QString &line : std::as_const(lines))
        out += terminalText(line) + '\n';
    return writeOut(out, Success);
}

} // namespace kezctl
