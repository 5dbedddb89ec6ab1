// kezctl: checks, formats and prints configuration texts, and reads and writes units, from
// the command line.

#include "commandparser.h"
#include "kezctllink.h"
#include "kezctloutput.h"

#include "config/commandreader.h"
#include "config/configurationreader.h"
#include "config/configwriter.h"
#include "config/eqpresetfile.h"
#include "config/eqresponse.h"
#include "config/templates.h"
#include "config/wholefile.h"
#include "report/configurationreport.h"
#include "report/reportpdf.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace kezctl;

namespace {

// Printed by main() for kezctl --help. The help of a single command is built from its
// CommandParser instead, so an option, default or exit status changed there has to be changed here
// by hand as well.
const char Usage[] =
    "Usage: kezctl COMMAND [ARGUMENTS]\n"
    "Checks, formats and prints KEZ-8 and KEZ-16 configuration texts, and reads and writes\n"
    "units over telnet or a serial port.\n"
    "\n"
    "Commands:\n"
    "  check FILE [--json] [--strict]\n"
    "                  print the reader's log for FILE, one line per log line;\n"
    "                  exit 1 if any line could not be parsed (--strict: or was\n"
    "                  not handled); --json lists those lines with their numbers\n"
    "  format FILE     print the configuration read from FILE as an export writes it\n"
    "  template 8|16   print the built-in KEZ-8 or KEZ-16 template\n"
    "  download (UNIT | --telnet HOST[:PORT] | --serial DEVICE) [-o FILE] [--raw]\n"
    "                  [--timeout SECONDS]\n"
    "                  read the configuration from a unit and print it as an export\n"
    "                  writes it, or with --raw as the unit sent it (line ends as\n"
    "                  CR LF, control bytes dropped); -o saves it to FILE instead\n"
    "  upload FILE (UNIT | --telnet HOST[:PORT] | --serial DEVICE)\n"
    "                  [--timeout SECONDS] [--verify]\n"
    "                  send the configuration in FILE to a unit, line by line; --verify\n"
    "                  reads it back and fails unless the unit holds what was sent\n"
    "  apply FILE (UNIT | --telnet HOST[:PORT] | --serial DEVICE)\n"
    "                  [--timeout SECONDS] [--verify] [--dry-run]\n"
    "                  read the unit, then send only the lines that make it hold\n"
    "                  FILE (\"already up to date\" when none); --dry-run prints\n"
    "                  them and sends nothing\n"
    "  send UNIT LINE... [--timeout SECONDS]\n"
    "                  send command lines one by one, each acknowledged; a line\n"
    "                  that is not a command a unit takes is refused first\n"
    "  diff A B [--json]\n"
    "                  compare two configurations setting by setting, each a FILE,\n"
    "                  telnet:HOST[:PORT] or serial:DEVICE; exit 1 when they differ\n"
    "  backup --dir DIR [--units FILE] [--json] [UNIT...]\n"
    "                  download every UNIT (telnet:... or serial:...), and those\n"
    "                  the inventory FILE lists as \"NAME UNIT\" a line, at once\n"
    "                  into DIR/NAME.kez; DIR keeps every version in git\n"
    "  history DIR NAME [--show REV]\n"
    "                  list the versions of a unit's backup, or print one\n"
    "  report FILE [-o OUT] [--site TEXT] [--customer TEXT] [--by TEXT]\n"
    "                  a handover document of FILE: HTML, or PDF when OUT ends in .pdf\n"
    "  response (--zone N FILE | --preset N FILE | --eq FILE.eq)\n"
    "                  the nominal EQ response, \"frequency gain\" per line from 20 Hz\n"
    "                  to 20 kHz, for room-measurement programs\n"
    "\n"
    "A UNIT is telnet:HOST[:PORT] or serial:DEVICE; --telnet HOST and --serial DEVICE\n"
    "say the same. FILE may be - for standard input, and -o - is standard output.\n"
    "HOST without a port uses the telnet port 23; an IPv6 address with a port is\n"
    "written [ADDRESS]:PORT.\n"
    "A unit that stays silent for --timeout seconds (default 30 over telnet, 5 for a\n"
    "serial download) fails the transfer. Ctrl+C ends a transfer (exit status 130).\n"
    "Exit status: 0 success, 1 a line failed or the unit refused, went silent or\n"
    "closed the connection, 2 a wrong call, an unreadable file or a link that\n"
    "cannot be opened.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help, or a command's with COMMAND --help, and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Run kezctl COMMAND --help for a command's own options.\n";

// The text is read and checked in pieces and the log goes out as it is made, so memory
// stays flat however long the input is.
int check(const QString &path, bool json, bool strict)
{
    // The name used in front of error messages. The path itself is still what gets opened.
    const QString name = inputName(path);
    QFile file;
    QString error;
    if (!kez::openForReading(file, path, error))
        return fail(UsageError, name + QStringLiteral(": ") + error);
    // Works only where the size is known up front. Input from a pipe has no such size, so the
    // running total in the read loop enforces the same limit there.
    if (file.size() > kez::MaxInputBytes) // refused before anything is printed
        return fail(UsageError, name + QStringLiteral(": ") + kez::inputTooLongError());

    QByteArray out;
    // Writes out what has gathered and empties the buffer. It is called when the log reaches 64
    // KiB and before the error for an overlong input, while the remainder goes out through
    // writeOut() at the end.
    const auto flush = [&out] {
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        out.clear();
    };
    // The reader needs a model to apply the lines to, but nothing here looks at the result: the
    // answer comes from the log, the line outcomes and the summary.
    kez::ConfigModel model = kez::programStartModel();
    // The reader calls this with log lines as it makes them. With --json they are dropped, because
    // standard output must then hold one JSON document and nothing else.
    kez::ConfigurationReader reader(model, [&](const QByteArray &line) {
        if (json)
            return;
        out.append(line).append('\n');
        if (out.size() >= (1 << 16))
            flush();
    });
    // For --json: the lines the reader did not handle and those that failed, by number.
    QJsonArray notHandled;
    // Both arrays are captured by reference in the listener below and filled while feed() and
    // finish() run, so they have to outlive the last call to the reader.
    QJsonArray failed;
    if (json) {
        // Set before the first feed(), or the outcomes of the earliest lines would be missed.
        // Lines with an outcome other than NotHandled or Failed leave no entry.
        reader.setLineListener([&](qint64 number, QByteArrayView line, kez::LineOutcome outcome) {
            // Latin-1 turns each byte into exactly one character, so a line with bytes that are
            // not valid UTF-8 still gets an entry with none of them replaced.
            const QJsonObject entry{{QStringLiteral("line"), number},
                                    {QStringLiteral("text"), QString::fromLatin1(line)}};
            if (outcome == kez::LineOutcome::NotHandled)
                notHandled.append(entry);
            else if (outcome == kez::LineOutcome::Failed)
                failed.append(entry);
        });
    }
    qint64 total = 0;
    while (true) {
        // Reads up to 1 MiB at a time. A piece may end in the middle of a line, so the reader has
        // to carry the beginning over to the next feed(). An empty piece means either the end of
        // the input or a read error.
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty())
            break;
        total += piece.size();
        // Checked before the piece is fed, so the reader never sees more than MaxInputBytes in
        // total. An input of exactly that size is still accepted.
        if (total > kez::MaxInputBytes) {
            // The log of the pieces already read is handed over first, so the lines gathered
            // before the limit was passed are not lost.
            flush();
            return fail(UsageError, name + QStringLiteral(": ") + kez::inputTooLongError());
        }
        reader.feed(piece);
    }
    // The loop ends in the same way on a read error as at the end of the input. Without this test
    // a file that broke off halfway would be judged as if it were whole.
    if (file.error() != QFileDevice::NoError)
        return fail(UsageError, name + QStringLiteral(": ") + file.errorString());
    // Tells the reader that no more pieces follow. The summary is judged only after this, so that
    // it covers the whole input.
    reader.finish();
    const kez::ReadSummary &summary = reader.summary();
    // A failed line decides the status by itself, while lines not handled count only with
    // --strict. With 0 failed and 3 not handled the status is Success without --strict and Failed
    // with it.
    const int exitCode = summary.failed > 0 || (strict && summary.notHandled > 0) ? Failed
                                                                                  : Success;
    // Both arrays are printed even when they are empty, so a program reading the output finds the
    // same two keys each time. The exit status is the same as for the plain log.
    if (json)
        return writeOut(QJsonDocument(QJsonObject{{QStringLiteral("notHandled"), notHandled},
                                                  {QStringLiteral("failed"), failed}})
                                .toJson(),
                        exitCode);
    return writeOut(out, exitCode);
}

int format(const QString &path)
{
    QByteArray text;
    int exitCode = Success;
    // On failure readInput() leaves the status in exitCode, and it is passed on as it is.
    if (!readInput(path, text, exitCode))
        return exitCode;
    // The text goes through the model and is written anew from it, so the output shows what the
    // reader understood and not the wording of the input.
    kez::ConfigModel model = kez::readConfiguration(text);
    return writeOut(kez::writeConfigurationText(model), Success);
}

int printTemplate(const QString &size)
{
    // Compared as text and not as a number, so "08" or "16 " is refused like any other unknown
    // size.
    if (size == QLatin1String("8"))
        return writeOut(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez8)), Success);
    if (size == QLatin1String("16"))
        return writeOut(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez16)), Success);
    return fail(UsageError, QLatin1String("template: unknown unit size \"") + size +
                                QLatin1String("\" (use 8 or 16)"));
}

int report(const QStringList &arguments)
{
    CommandParser command(QStringLiteral("report"),
                          QStringLiteral("Writes a handover document of FILE: HTML, or PDF when "
                                         "OUT ends in .pdf; HTML on\nstandard output without -o."));
    QCommandLineParser &parser = command.parser();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Where the report goes."),
                                    QStringLiteral("OUT"));
    const QCommandLineOption site(QStringLiteral("site"), QStringLiteral("The site, for the top."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption customer(QStringLiteral("customer"),
                                      QStringLiteral("The customer, for the top."),
                                      QStringLiteral("TEXT"));
    const QCommandLineOption by(QStringLiteral("by"),
                                QStringLiteral("The technician, for the top."),
                                QStringLiteral("TEXT"));
    // The options must be added before command.parse(), which would otherwise refuse them as
    // unknown.
    parser.addOptions({output, site, customer, by});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A configuration file, or - for standard input."));
    int parsed = Success;
    // False also covers --help, where parsed holds the status of the help printed. The FILE count
    // is tested only afterwards, so that report --help works without a FILE.
    if (!command.parse(arguments, parsed))
        return parsed;
    if (parser.positionalArguments().size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one FILE"));
    const QString path = parser.positionalArguments().front();
    QByteArray text;
    int exitCode = Success;
    if (!readInput(path, text, exitCode))
        return exitCode;
    const kez::ConfigModel model = kez::readConfiguration(text);
    // The report carries the file's name without its folders: jobs/site.kez appears as site.kez.
    // Standard input has no file name, so it gets the name the error messages use. Options that
    // were not given arrive as empty strings.
    const kez::ConfigurationReport document(
        model, {path == QLatin1String("-") ? inputName(path) : QFileInfo(path).fileName(),
                QDateTime::currentDateTime(), parser.value(site), parser.value(customer),
                parser.value(by)});

    const QString out = parser.value(output);
    // The test is for the option being absent, not for an empty value: -o '' goes on to the file
    // writers instead of falling back to standard output.
    if (!parser.isSet(output) || out == QLatin1String("-"))
        return writeOut(document.html(), Success);
    QString error;
    // The ending alone chooses the format, in either case: site.PDF gives a PDF, and any other
    // name gets HTML. Both writers report through the same error string.
    const bool written = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                             ? kez::writeReportPdf(document, out, error)
                             : kez::writeWholeFile(out, document.html(), error);
    // An empty name would leave the message starting with a bare colon, so it is shown as -o ''
    // instead.
    if (!written)
        return fail(UsageError,
                    (out.isEmpty() ? QStringLiteral("-o ''") : out) + QStringLiteral(": ") + error);
    return Success;
}

// A text that room-measurement programs import as a target or overlay curve: "frequency
// gain" per line.
int response(const QStringList &arguments)
{
    CommandParser command(QStringLiteral("response"),
                          QStringLiteral("Prints the nominal response of a zone's or preset's "
                                         "EQ, or of a quick preset file,\none line per point: "
                                         "frequency (Hz) and gain (dB), at 20 x 2^(i/12) Hz up "
                                         "to 20 kHz."));
    QCommandLineParser &parser = command.parser();
    const QCommandLineOption zone(QStringLiteral("zone"), QStringLiteral("A zone of FILE."),
                                  QStringLiteral("N"));
    const QCommandLineOption preset(QStringLiteral("preset"),
                                    QStringLiteral("An EQ preset of FILE."), QStringLiteral("N"));
    const QCommandLineOption eq(QStringLiteral("eq"), QStringLiteral("A quick preset file."),
                                QStringLiteral("FILE.eq"));
    parser.addOptions({zone, preset, eq});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A configuration file, or - for standard input "
                                                "(with --zone or --preset)."),
                                 QStringLiteral("[FILE]"));
    int exitCode = Success;
    if (!command.parse(arguments, exitCode))
        return exitCode;
    const QStringList files = parser.positionalArguments();
    // Counts the options given. None makes 0 and --zone 1 with --preset 2 makes 2, and both are
    // refused, so below exactly one is set and the else branch only has to tell zone from preset.
    if (int(parser.isSet(zone)) + int(parser.isSet(preset)) + int(parser.isSet(eq)) != 1)
        return command.wrongCall(QStringLiteral("give one of --zone N FILE, --preset N FILE or "
                                                "--eq FILE.eq"));
    kez::BandLevels gains{};
    if (parser.isSet(eq)) {
        if (!files.isEmpty())
            return command.wrongCall(QStringLiteral("--eq takes no other FILE"));
        QByteArray text;
        if (!readInput(parser.value(eq), text, exitCode))
            return exitCode;
        const QList<int> positions = kez::readEqPositions(text);
        // Has to stand before the copy below, which writes as many values as were read into a
        // curve of fixed size: an eleventh number would land past its end.
        if (positions.size() != kez::BandCount)
            return fail(UsageError, parser.value(eq) +
                                        QStringLiteral(": not a quick EQ preset (ten numbers, "
                                                       "one a line)"));
        // The file holds positions and not gains. gainsOfCurve() converts them, so that both
        // branches leave band levels in gains for the output loop.
        kez::EqCurve curve{};
        std::copy(positions.cbegin(), positions.cend(), curve.begin());
        gains = kez::gainsOfCurve(curve);
    } else {
        if (files.size() != 1)
            return command.wrongCall(QStringLiteral("expects exactly one FILE"));
        // From here on one flag picks the option, the upper limit, the wording of the error and
        // the part of the model that is read, so these four stay in step.
        const bool forZone = parser.isSet(zone);
        bool isNumber = false;
        const int number = parser.value(forZone ? zone : preset).toInt(&isNumber);
        const int last = forZone ? kez::MaxZones : kez::PresetCount;
        // Zones and presets are numbered from 1, so 0 is refused along with negative numbers and
        // text. The check stands before the file is read, and it keeps the model's lookups below
        // within range.
        if (!isNumber || number < 1 || number > last)
            return command.wrongCall(
                QStringLiteral("%1 takes a number from 1 to %2")
                    .arg(forZone ? QStringLiteral("--zone") : QStringLiteral("--preset"))
                    .arg(last));
        kez::ConfigModel model;
        if (!readConfigurationInput(files.front(), model, exitCode))
            return exitCode;
        // Only the band levels are taken. Other settings of the zone or preset have no part in the
        // curve printed.
        gains = forZone ? model.zone(number).bands : model.preset(number).bands;
    }
    QByteArray out;
    // One line per frequency, both numbers with two decimals and a point whatever the locale, as
    // in "1000.00 -3.50". Adding 0.0 turns a negative zero into a plain one, so a flat response
    // carries no stray minus sign.
    for (const double frequency : kez::responseFrequencies())
        out += QByteArray::number(frequency, 'f', 2) + ' ' +
               QByteArray::number(kez::nominalResponse(gains, frequency) + 0.0, 'f', 2) + '\n';
    return writeOut(out, Success);
}

/// check, format and template: one argument each, and --help.
int runFileCommand(const QString &name, const QStringList &arguments)
{
    // Template differs from the other two in taking a unit size where they take a file.
    const bool isTemplate = name == QLatin1String("template");
    CommandParser command(
        name, isTemplate ? QStringLiteral("Prints the built-in KEZ-8 or KEZ-16 template.")
              : name == QLatin1String("check")
                  ? QStringLiteral("Prints the reader's log for FILE; exits 1 if a line could "
                                   "not be parsed.")
                  : QStringLiteral("Prints the configuration in FILE as an export writes it."));
    QCommandLineParser &parser = command.parser();
    // Both options are constructed for each of the three commands but added to the parser for
    // check alone, so format --json is refused as an unknown option.
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print the lines not handled and those that "
                                                 "failed, with their numbers, as JSON."));
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("Exit 1 when a line was not handled, too."));
    if (name == QLatin1String("check"))
        parser.addOptions({json, strict});
    if (isTemplate)
        parser.addPositionalArgument(QStringLiteral("8|16"), QStringLiteral("The unit size."));
    else
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A configuration file, or - for standard "
                                                    "input."));
    int parsed = Success;
    if (!command.parse(arguments, parsed))
        return parsed;
    const QStringList positional = parser.positionalArguments();
    // Comes after parse(), so that --help is answered without an argument. An argument too many is
    // refused instead of being silently left out.
    if (positional.size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one argument (try kezctl ") +
                                 name + QStringLiteral(" --help)"));
    // The two options may be asked about only in this branch, since the parser knows them only for
    // check.
    if (name == QLatin1String("check"))
        return check(positional[0], parser.isSet(json), parser.isSet(strict));
    if (name == QLatin1String("format"))
        return format(positional[0]);
    // What is left must be template, because main() passes on no names but check, format and
    // template. A fourth command sent here would need a branch of its own above.
    return printTemplate(positional[0]);
}

} // namespace

int main(int argc, char *argv[])
{
    // A PDF report lays out text with QtGui, which needs a platform; the offscreen one serves
    // without a display. Every other command is QtCore alone.
    const bool needsGui = argc > 1 && QByteArrayView(argv[1]) == "report";
    // Under cron, ssh or root there may be no runtime folder, which the platform would
    // warn about on every report: it gets a private one for the run.
    std::unique_ptr<QTemporaryDir> runtimeFolder;
    // Both variables have to be set before the application object is constructed, as the platform
    // is loaded then.
    if (needsGui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A runtime folder the environment already names, as in a desktop session, is left alone.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeFolder = std::make_unique<QTemporaryDir>();
            // If the temporary folder could not be made, the variable stays unset and the report
            // is still attempted.
            if (runtimeFolder->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
        }
    }
    // Declared after runtimeFolder, so it is destroyed first: the private folder is removed only
    // once the application that may use it is gone.
    const std::unique_ptr<QCoreApplication> application =
        needsGui ? std::make_unique<QGuiApplication>(argc, argv)
                 : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kezctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEZ_VERSION));

    // Leaves out the program's own name, so the first entry is the command.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return fail(UsageError, QStringLiteral("no command given (try kezctl --help)"));
    // Taken out of the list, so the commands receive only what follows their name.
    // CommandParser::parse() puts a name back in front for Qt's parser.
    const QString first = args.takeFirst();
    // Only the first argument is looked at: kezctl --help prints the whole usage, while kezctl
    // check --help goes to that command's parser.
    if (first == QLatin1String("-h") || first == QLatin1String("--help"))
        return writeOut(Usage, Success);
    if (first == QLatin1String("--version") || first == QLatin1String("-v"))
        return writeOut("kezctl " KEZ_VERSION "\n", Success);
    // Has to follow the tests for the known options, which begin with a dash too. Whatever gets
    // here is reported as an option and not as an unknown command.
    if (first.startsWith(u'-'))
        return fail(UsageError, QStringLiteral("unknown option ") + first +
                                    QStringLiteral(" (try kezctl --help)"));

    // Each command returns its own exit status, which becomes that of the process. No event loop
    // is started here.
    if (first == QLatin1String("download"))
        return download(args);
    if (first == QLatin1String("upload"))
        return upload(args);
    if (first == QLatin1String("apply"))
        return apply(args);
    if (first == QLatin1String("send"))
        return send(args);
    if (first == QLatin1String("diff"))
        return diff(args);
    if (first == QLatin1String("backup"))
        return backup(args);
    if (first == QLatin1String("history"))
        return history(args);
    if (first == QLatin1String("report"))
        return report(args);
    if (first == QLatin1String("response"))
        return response(args);
    // These three share one function, so the name goes along to tell them apart.
    if (first == QLatin1String("check") || first == QLatin1String("format") ||
        first == QLatin1String("template"))
        return runFileCommand(first, args);
    return fail(UsageError, QLatin1String("unknown command \"") + first +
                                QLatin1String("\" (try kezctl --help)"));
}
