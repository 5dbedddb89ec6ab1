// SPDX-License-Identifier: GPL-3.0-or-later
// kez-unit-sim: a simulated unit for trying kez-config and kezctl without the hardware.
// It listens on TCP (the telnet link) and/or on a pseudo-terminal (the serial link).

#include "simulatedunit.h"

#include "kezversion.h"
#include "versionoption.h"

#include "config/configwriter.h"
#include "config/templates.h"
#include "config/wholefile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <limits>

using namespace kez;

namespace {

// Returns the exit code so that main can end with "return fail(...)". The message goes to stderr,
// apart from the port and pty lines that a script may read from stdout.
int fail(const QString &message)
{
    std::fprintf(stderr, "kez-unit-sim: %s\n", qPrintable(message));
    return 2;
}

/// The option's value as a number from 0 to `maximum`; the first option that has none is
/// named in `wrongOption`.
int number(const QCommandLineParser &parser, const QString &option, int fallback, int maximum,
           QString &wrongOption)
{
    // The fallback isn't checked against the range, so a caller can pass -1 to tell "not given"
    // from a given 0. A default declared in the parser doesn't count as set.
    if (!parser.isSet(option))
        return fallback;
    bool isNumber = false;
    const int value = parser.value(option).toInt(&isNumber);
    // Keeps the first complaint, in the order of the calls in main and not of the command line:
    // with a bad --delay and a bad --port, --delay is named. Text that is no number, or too large
    // for an int, fails toInt and is caught here too. The user's text is filled in last, so a "%1"
    // inside it stays as typed.
    if ((!isNumber || value < 0 || value > maximum) && wrongOption.isEmpty())
        wrongOption = QStringLiteral("--%1 takes a whole number from 0 to %2, not \"%3\"")
                          .arg(option)
                          .arg(maximum)
                          .arg(parser.value(option));
    // Comes back even when it is out of range, so callers must look at `wrongOption` before they
    // use it.
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kez-unit-sim"));
    QCoreApplication::setApplicationVersion(QLatin1StringView(kez::Version));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated KEZ unit."));
    parser.addHelpOption();
    VersionOption::addTo(parser);
    // An option with a value name takes a value; the others are plain switches. A fourth string is
    // the default that value() gives when the option is absent. The 2323 of --port is repeated in
    // the number() call below, and the two must agree.
    parser.addOptions({
        {QStringLiteral("config"), QStringLiteral("Start with the configuration in FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("template"),
         QStringLiteral("Start with the KEZ-8 or KEZ-16 template (8 or 16)."),
         QStringLiteral("ZONES"), QStringLiteral("16")},
        {QStringLiteral("port"),
         QStringLiteral("Listen on this TCP port; 0 picks a free one (default 2323)."),
         QStringLiteral("PORT"), QStringLiteral("2323")},
        {QStringLiteral("any-address"),
         QStringLiteral("Listen on every IPv4 address, not only the loopback.")},
        {QStringLiteral("no-tcp"), QStringLiteral("Do not listen on TCP.")},
        {QStringLiteral("pty"),
         QStringLiteral("Also serve a pseudo-terminal as the serial port; prints its path.")},
        {QStringLiteral("save"),
         QStringLiteral("Save the configuration to FILE after every change."),
         QStringLiteral("FILE")},
        {QStringLiteral("error-on"), QStringLiteral("Answer ERROR to a line holding TEXT."),
         QStringLiteral("TEXT")},
        {QStringLiteral("silent-after"), QStringLiteral("Send nothing after N lines."),
         QStringLiteral("N")},
        {QStringLiteral("close-after"), QStringLiteral("Close the connection after N lines."),
         QStringLiteral("N")},
        {QStringLiteral("delay"), QStringLiteral("Wait MS milliseconds before each answer."),
         QStringLiteral("MS")},
        {QStringLiteral("baud"), QStringLiteral("Send no faster than this serial speed."),
         QStringLiteral("RATE")},
        {QStringLiteral("noise"), QStringLiteral("Send N noise bytes before each line."),
         QStringLiteral("N")},
        {QStringLiteral("line-end"),
         QStringLiteral("End the lines it sends with lf, cr or crlf (default crlf)."),
         QStringLiteral("END"), QStringLiteral("crlf")},
        {QStringLiteral("endless-dump"),
         QStringLiteral("Answer [QXSB] with lines that never end, without the end marker.")},
        {QStringLiteral("ignore"),
         QStringLiteral("Acknowledge a line holding TEXT without applying it."),
         QStringLiteral("TEXT")},
        {QStringLiteral("echo"),
         QStringLiteral("Repeat every byte received before answering, as an echoing line does.")},
        {QStringLiteral("after-marker"),
         QStringLiteral("Send TEXT right after the dump's end marker."), QStringLiteral("TEXT")},
        {QStringLiteral("log"),
         QStringLiteral("Add every line received to FILE as it arrives (- for standard "
                        "output)."),
         QStringLiteral("FILE")},
    });
    // Not process(), which ends a wrong call with 1: here, as in kezctl, it is 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    // parse() merely records these options, whereas process() would act on them, so they are
    // answered by hand. showHelp() ends the program with the given code.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    VersionOption::answer(parser);

    // --config wins over --template, whose value isn't even checked then.
    QByteArray text;
    if (parser.isSet(QStringLiteral("config"))) {
        QString error;
        if (!readWholeFile(parser.value(QStringLiteral("config")), text, error))
            return fail(parser.value(QStringLiteral("config")) + QStringLiteral(": ") + error);
    } else {
        // Without the option this is the declared default, "16".
        const QString zones = parser.value(QStringLiteral("template"));
        if (zones != QLatin1String("8") && zones != QLatin1String("16"))
            return fail(QStringLiteral("--template takes 8 or 16"));
        text = joinKezLines(
            templateLines(zones == QLatin1String("8") ? UnitModel::Kez8 : UnitModel::Kez16));
    }

    QString wrongOption;
    constexpr int Big = std::numeric_limits<int>::max();
    // The counts and sizes below gather their complaints in `wrongOption`, which is checked once
    // after the last of them.
    sim::UnitFaults faults;
    faults.errorOn = parser.value(QStringLiteral("error-on")).toLatin1();
    // -1 stands for "not given", because 0 is a count that a user can ask for.
    faults.silentAfter = number(parser, QStringLiteral("silent-after"), -1, Big, wrongOption);
    faults.closeAfter = number(parser, QStringLiteral("close-after"), -1, Big, wrongOption);
    // At most one hour.
    faults.delayMs = number(parser, QStringLiteral("delay"), 0, 3600000, wrongOption);
    faults.baud = number(parser, QStringLiteral("baud"), 0, 4000000, wrongOption);
    faults.noiseBytes = number(parser, QStringLiteral("noise"), 0, 1000, wrongOption);
    const QString lineEnd = parser.value(QStringLiteral("line-end"));
    // For crlf nothing is assigned: the line end that UnitFaults starts with stays. Any other word
    // ends the program here, ahead of a complaint about a number.
    if (lineEnd == QLatin1String("lf"))
        faults.lineEnd = "\n";
    else if (lineEnd == QLatin1String("cr"))
        faults.lineEnd = "\r";
    else if (lineEnd != QLatin1String("crlf"))
        return fail(QStringLiteral("--line-end takes lf, cr or crlf"));
    faults.endlessDump = parser.isSet(QStringLiteral("endless-dump"));
    faults.afterMarker = parser.value(QStringLiteral("after-marker")).toLatin1();
    faults.ignoreOn = parser.value(QStringLiteral("ignore")).toLatin1();
    faults.echo = parser.isSet(QStringLiteral("echo"));
    // The limit of 65535 is what lets the cast to quint16 below keep the value whole.
    const int port = number(parser, QStringLiteral("port"), 2323, 65535, wrongOption);
    // Must stay after the last number() call and before the unit is made, or a value out of range
    // would reach it.
    if (!wrongOption.isEmpty())
        return fail(wrongOption);

    sim::SimulatedUnit unit(text, faults);
    unit.setSavePath(parser.value(QStringLiteral("save")));
    // So that an installer can watch what a program sends, line by line.
    QFile log;
    // `log` is declared after `unit` and so is destroyed first. As the context object of the
    // connection it takes the connection with it, and the lambda can't run on a dead file.
    if (parser.isSet(QStringLiteral("log"))) {
        const QString path = parser.value(QStringLiteral("log"));
        log.setFileName(path);
        // Append keeps the lines of earlier runs.
        const bool opened = path == QLatin1String("-") ? log.open(stdout, QIODevice::WriteOnly)
                                                       : log.open(QIODevice::Append);
        if (!opened)
            return fail(path + QStringLiteral(": ") + log.errorString());
        QObject::connect(&unit, &sim::SimulatedUnit::commandReceived, &log,
                         [&log](const QByteArray &command) {
                             log.write(command + '\n');
                             // Without the flush, lines would wait in the buffer: nobody could
                             // follow them live, and stopping the program with a signal would lose
                             // them.
                             log.flush();
                         });
    }
    // How to reach it, for the one line that tells the window and kezctl alike.
    QStringList windowWays;
    // Filled in step with `windowWays`, TCP first, so both halves of the printed line name the
    // same links in the same order.
    QStringList kezctlWays;
    if (!parser.isSet(QStringLiteral("no-tcp"))) {
        QString error;
        if (!unit.listen(quint16(port), error, parser.isSet(QStringLiteral("any-address"))))
            return fail(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(error));
        // The port asked from the unit, not the option: with --port 0 the system chooses, and this
        // line is how a caller learns the number.
        std::printf("port %u\n", unsigned(unit.port()));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(unit.port());
        windowWays << QStringLiteral("\"Telnet Mode\" with ") + address;
        kezctlWays << QStringLiteral("--telnet ") + address;
    }
    if (parser.isSet(QStringLiteral("pty"))) {
        QString error;
        const QString path = unit.openPty(error);
        if (path.isEmpty())
            return fail(QStringLiteral("cannot open a pseudo-terminal: ") + error);
        std::printf("pty %s\n", qPrintable(path));
        windowWays << QStringLiteral("\"Serial Mode\" with ") + path;
        kezctlWays << QStringLiteral("--serial ") + path;
    }
    if (!windowWays.isEmpty()) {
        std::printf("reach it from kez-config: %s; from a script: kezctl download %s\n",
                    qPrintable(windowWays.join(QStringLiteral(" or "))),
                    qPrintable(kezctlWays.join(QStringLiteral(" (or ")) +
                               (kezctlWays.size() > 1 ? QStringLiteral(")") : QString())));
    }
    // Into a pipe or a file stdout is buffered in blocks, and exec() keeps running, so a script
    // waiting for the port would otherwise see nothing.
    std::fflush(stdout);
    return application.exec();
}
