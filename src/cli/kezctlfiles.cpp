// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezctlfiles.h"

#include "commandparser.h"
#include "kezctljson.h"
#include "kezctloutput.h"

#include "config/commandreader.h"
#include "config/configurationreader.h"
#include "config/configwriter.h"
#include "config/dspmode.h"
#include "config/eqfit.h"
#include "config/eqpresetfile.h"
#include "config/eqresponse.h"
#include "config/measuredcurve.h"
#include "config/namescsv.h"
#include "config/quotedinput.h"
#include "config/templates.h"
#include "config/valueranges.h"
#include "config/wholefile.h"
#include "config/zoneloudness.h"
#include "config/zonesound.h"
#include "report/configurationreport.h"
#include "report/reportfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kezctl {

namespace {

/// "checked unit.kez: no problems", or what check found: "checked unit.kez: 2 lines not
/// handled, 1 value out of range, 1 warning"; the writer's block markers, which are no
/// problem, apart: "checked unit.kez: no problems; 2 markers".
QString checkedLine(const QString &name, qint64 notHandled, qsizetype outOfRange,
                    qsizetype warnings, qint64 markers)
{
    // Each part goes in only when its count is above zero, so an empty list is what stands for a
    // file without problems. Markers stay out of the list, or a file holding nothing worse than
    // markers could not read "no problems".
    QStringList found;
    if (notHandled > 0)
        found << linesCount(notHandled) + QStringLiteral(" not handled");
    if (outOfRange > 0)
        found << kez::counted(outOfRange, QStringLiteral("value"), QStringLiteral("values")) +
                     QStringLiteral(" out of range");
    if (warnings > 0)
        found << kez::counted(warnings, QStringLiteral("warning"), QStringLiteral("warnings"));
    // Both texts go into a single arg() call, which fills the two places in one pass. With chained
    // calls a file name containing "%2" would itself be filled in.
    QString line = QStringLiteral("checked %1: %2")
                       .arg(name, found.isEmpty() ? QStringLiteral("no problems") : found.join(u", "));
    if (markers > 0)
        line += QStringLiteral("; ") +
                kez::counted(markers, QStringLiteral("marker"), QStringLiteral("markers"));
    return line;
}

} // namespace

// The text is read and checked in pieces and the log goes out as it is made, so memory
// stays flat however long the input is.
int check(CommandParser &command)
{
    const QStringList files = command.positional();
    if (files.size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one argument (try kezctl check "
                                                "--help)"));
    const QString &path = files.front();
    const bool json = command.isSet(QStringLiteral("json"));
    const bool strict = command.isSet(QStringLiteral("strict"));
    const QString name = inputName(path);
    QFile file;
    QString error;
    if (!kez::openForReading(file, path, error))
        return fail(UsageError, name + QStringLiteral(": ") + error);
    if (file.size() > kez::MaxInputBytes) // refused before anything is printed
        return fail(UsageError, name + QStringLiteral(": ") + kez::inputTooLongError());

    // Bytes waiting for standard output. The log lines and the "line N" messages share this
    // buffer, so they come out in the order they arose. With --json it stays empty until the
    // report replaces it at the end.
    QByteArray out;
    // Clearing after the write keeps the same bytes from going out again with the next flush or
    // with the final writeOut.
    const auto flush = [&out] {
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        out.clear();
    };
    // The reader works on this model while the input is fed, and the headroom warnings read it
    // afterwards. It must therefore outlive the reader's work and is not looked at before
    // finish().
    kez::ConfigModel model = kez::programStartModel();
    kez::ConfigurationReader reader(model, [&](const QByteArray &line) {
        if (json)
            return;
        out.append(escapeControlBytes(line)).append('\n');
        // At 65536 waiting bytes the buffer is written out. The size is looked at only when a log
        // line is added, so the buffer can pass the mark by the length of that line and of
        // messages added since the last look.
        if (out.size() >= (1 << 16))
            flush();
    });
    // For --json: the lines the reader did not handle and those that failed, by number, and
    // those with a value no page offers and no unit takes: "line 12: Zone 1 volume 20 is
    // outside -80..0".
    CheckLog log;
    // Runs for a line with its number and outcome. Lines not handled and failed lines are kept
    // only for --json, because the text form takes their counts from the reader's summary. Values
    // out of range are kept in both forms, since the strict test and the closing line both use the
    // size of that list.
    reader.setLineListener([&](qint64 number, QByteArrayView line, kez::LineOutcome outcome) {
        if (outcome == kez::LineOutcome::NotHandled && json)
            (kez::isBlockMarker(line) ? log.markers : log.notHandled)
                .append(checkLineJson(number, line));
        else if (outcome == kez::LineOutcome::Failed && json)
            log.failed.append(checkLineJson(number, line));
        // Only a handled line has its values checked, so a line is not reported both as not
        // handled and as out of range.
        if (outcome != kez::LineOutcome::Handled)
            return;
        // One line can bring several problems and each gets its own entry. A line with two values
        // out of range therefore counts as "2 values out of range", not as one line.
        for (const QString &problem : kez::valuesOutOfRange(line)) {
            log.outOfRange.append(checkLineJson(number, line, problem));
            if (!json)
                out.append(QStringLiteral("line %1: %2\n").arg(number).arg(problem).toLatin1());
        }
    });
    qint64 total = 0;
    // An empty piece ends the loop both at the end of the input and after a read error, which is
    // why file.error() is asked right after it.
    while (true) {
        // A piece is at most 1 MiB and may stop in the middle of a line, so the reader has to
        // carry the rest over to the next feed().
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty())
            break;
        // Counted again although file.size() was tested above: a pipe does not tell its full
        // length beforehand, and a file can grow while it is read.
        total += piece.size();
        // Tested before feed(), so the piece that crosses the limit is not parsed. The log made so
        // far is flushed first and then the error is told; with --json there is nothing to flush.
        if (total > kez::MaxInputBytes) {
            flush();
            return fail(UsageError, name + QStringLiteral(": ") + kez::inputTooLongError());
        }
        reader.feed(piece);
    }
    if (file.error() != QFileDevice::NoError)
        return fail(UsageError, name + QStringLiteral(": ") + file.errorString());
    // Tells the reader that no more pieces follow. It has to come before the model and the summary
    // are used below.
    reader.finish();
    // Warnings, not problems: a curve above +10 dB may be meant, but it eats headroom.
    const auto warnAbout = [&](const QString &item, const kez::BandLevels &bands) {
        // An empty note means the bands need no warning. Otherwise the warning is kept in both
        // forms, because its count goes into the closing line, but it is printed here only without
        // --json.
        const QString note = kez::headroomNote(bands);
        if (note.isEmpty())
            return;
        const QString warning = QStringLiteral("warning: %1 EQ: %2").arg(item, note);
        log.warnings.append(warning);
        if (!json)
            out.append(warning.toLatin1()).append('\n');
    };
    // The smaller of the two counts bounds the loop, so a zone count above MaxZones does not lead
    // to a zone past the last one. Zones that are not present are passed over.
    for (int zone = 1; zone <= std::min(model.zoneCount, kez::MaxZones); ++zone) {
        if (!model.zone(zone).present)
            continue;
        warnAbout(QStringLiteral("zone %1").arg(zone), model.zone(zone).bands);
        // What the zone plays in "Preset Mode": a boosted preset is its headroom too.
        if (const int preset = kez::ZoneLoudness::presetInUse(model, zone); preset > 0)
            warnAbout(QStringLiteral("zone %1 (preset %2)").arg(zone).arg(preset),
                      model.preset(preset).bands);
    }
    // All presets are looked at, whether a zone plays them or not. A boosted preset 3 played by
    // zone 2 is thus warned about twice, as "zone 2 (preset 3)" and as "preset 3", and adds two to
    // the count.
    for (int preset = 1; preset <= kez::PresetCount; ++preset)
        warnAbout(QStringLiteral("preset %1").arg(preset), model.preset(preset).bands);
    const kez::ReadSummary &summary = reader.summary();
    // Warnings and block markers are left out on purpose: neither makes --strict fail.
    const bool problems = summary.notHandled > 0 || !log.outOfRange.isEmpty();
    // The || binds tighter than the ?:, so a failed line gives Failed with or without --strict.
    // Two lines not handled and nothing else give Success without --strict, and the closing line
    // mentions them; with --strict they give Failed.
    const int exitCode = summary.failed > 0 || (strict && problems) ? Failed : Success;
    if (json)
        out = printedJson(checkJson(log));
    // The exit code is passed through writeOut and expected back unchanged. A different result
    // counts as output that did not get out, and becomes UsageError whatever the check found.
    if (writeOut(out, exitCode) != exitCode)
        return UsageError;
    // Told after the output is written, and only on success. It can still list problems here,
    // since without --strict they do not change the exit code.
    if (exitCode == Success)
        tellDone(checkedLine(name, summary.notHandled, log.outOfRange.size(), log.warnings.size(),
                             summary.markers));
    return exitCode;
}

// Reads the whole input into a model and writes the text anew from that model, so anything the
// model does not hold is not in the output. Unlike check, the exit status does not depend on lines
// that were not handled.
int format(CommandParser &command)
{
    const QStringList files = command.positional();
    if (files.size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one argument (try kezctl format "
                                                "--help)"));
    const QString &path = files.front();
    QByteArray text;
    int exitCode = Success;
    if (!readInput(path, text, exitCode))
        return exitCode;
    kez::ConfigModel model = kez::readConfiguration(text);
    return writeOut(kez::writeConfigurationText(model), Success);
}

// Names in and out of spreadsheets: the CSV that spreadsheet programs read, with a
// byte-order mark in a file so that they read accents right.
int names(CommandParser &command)
{
    const QStringList files = command.positional();
    if (files.size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one FILE"));
    const QString &path = files.front();
    QByteArray text;
    int exitCode = Success;
    if (!readInput(path, text, exitCode))
        return exitCode;
    // Needed in both directions: it supplies the names for the CSV, and with --set the CSV is read
    // against it.
    const kez::ConfigModel model = kez::readConfiguration(text);
    const QString out = command.value(QStringLiteral("output"));
    // No -o and "-o -" both mean standard output. Only a real file name counts as a file, and that
    // also decides on the byte-order mark below.
    const bool toFile = command.isSet(QStringLiteral("output")) && out != QLatin1String("-");
    // Without this an empty name would pass as a file, because it is not "-".
    if (command.isSet(QStringLiteral("output")) && out.isEmpty())
        return command.wrongCall(QStringLiteral("-o needs a file name (- for standard output)"));
    QByteArray result;
    if (command.isSet(QStringLiteral("set"))) {
        // --set insists on -o, so that a changed configuration goes where the caller said. "-o -"
        // is enough and sends it to standard output.
        if (!command.isSet(QStringLiteral("output")))
            return command.wrongCall(QStringLiteral("--set needs -o OUT.kez"));
        const QString csvPath = command.value(QStringLiteral("set"));
        QByteArray csv;
        if (!readInput(csvPath, csv, exitCode))
            return exitCode;
        QString error;
        const std::optional<QList<kez::NameEntry>> entries = kez::readNamesCsv(csv, model, error);
        if (!entries)
            return fail(UsageError, csvPath + QStringLiteral(": ") + error +
                                        QStringLiteral("; nothing was written"));
        // The names are put into the text as it was read, not into the model, so the configuration
        // is not written anew as format and copyZone do. A failure returns before writeOutput,
        // which is what lets the message say that nothing was written.
        const std::optional<kez::NamedText> named = kez::setNamesInText(text, *entries, error);
        if (!named)
            return fail(UsageError, csvPath + QStringLiteral(": ") + error +
                                        QStringLiteral("; nothing was written"));
        for (const QString &line : named->notes)
            note(line);
        result = named->text;
    } else {
        result = (toFile ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + kez::namesCsv(model);
    }
    return writeOutput(toFile ? out : QStringLiteral("-"), result);
}

// FROM and all of TO are checked against the zones of the file itself, so the file is read before
// they are parsed. The model is changed only after the last target has passed, and one bad target
// means no output at all.
int copyZone(CommandParser &command)
{
    const QStringList arguments = command.positional();
    if (arguments.size() != 3)
        return command.wrongCall(QStringLiteral("expects FILE, FROM and TO[,TO...]"));
    if (!command.isSet(QStringLiteral("output")) ||
        command.value(QStringLiteral("output")).isEmpty())
        return command.wrongCall(QStringLiteral("needs -o OUT.kez (- for standard output)"));
    int exitCode = Success;
    kez::ConfigModel model;
    if (!readConfigurationInput(arguments[0], model, exitCode))
        return exitCode;
    // The clamp keeps the zone numbers inside the model whatever count the file gives. With 0
    // zones, zoneOf turns every number down.
    const int zones = std::clamp(model.zoneCount, 0, kez::MaxZones);
    // Gives 0 for anything that is not a zone of this file, which works because zones count from
    // 1. With 8 zones " 3" gives 3, while "0", "9" and "x" give 0.
    const auto zoneOf = [zones](const QString &text) {
        bool isNumber = false;
        const int zone = text.trimmed().toInt(&isNumber);
        return isNumber && zone >= 1 && zone <= zones ? zone : 0;
    };
    const int from = zoneOf(arguments[1]);
    if (from == 0)
        return command.wrongCall(QStringLiteral("FROM %1 is not one of the file's zones 1 to %2")
                                     .arg(arguments[1])
                                     .arg(zones));
    // The call itself is well formed here and the file is what lacks the settings, so this goes
    // through fail and not wrongCall. Only FROM has to be present; the targets are not tested for
    // it.
    if (!model.zone(from).present)
        return fail(UsageError, QStringLiteral("zone %1 has no audio settings to copy").arg(from));
    QList<int> targets;
    // The split keeps empty parts, so "2,,3" and "2," are refused through zoneOf, as are a
    // repeated zone and FROM itself. Spaces after a comma are accepted, as in "2, 3".
    for (const QString &text : arguments[2].split(u',')) {
        const int zone = zoneOf(text);
        if (zone == 0 || zone == from || targets.contains(zone))
            return command.wrongCall(
                QStringLiteral("TO %1 is not another of the file's zones 1 to %2, once")
                    .arg(text)
                    .arg(zones));
        targets << zone;
    }
    kez::copyZoneSound(model, from, targets, command.isSet(QStringLiteral("with-level")));
    return writeOutput(command.value(QStringLiteral("output")), kez::writeConfigurationText(model));
}

int printTemplate(CommandParser &command)
{
    const QStringList sizes = command.positional();
    if (sizes.size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one argument (try kezctl "
                                                "template --help)"));
    const QString &size = sizes.front();
    // The size is compared as text, not as a number, so "08" is refused like any other unknown
    // size.
    if (size == QLatin1String("8"))
        return writeOut(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez8)), Success);
    if (size == QLatin1String("16"))
        return writeOut(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez16)), Success);
    return fail(UsageError, QStringLiteral("template: unknown unit size %1 (use 8 or 16)")
                                .arg(kez::quotedInput(size)));
}

int report(CommandParser &command)
{
    if (command.positional().size() != 1)
        return command.wrongCall(QStringLiteral("expects exactly one FILE"));
    const QString path = command.positional().front();
    int exitCode = Success;
    kez::ConfigModel model;
    if (!readConfigurationInput(path, model, exitCode))
        return exitCode;
    kez::ReportDetails details;
    // The report names the file without its directories: "units/hall.kez" becomes "hall.kez".
    // Standard input has no file name, so it gets the same name as in the messages.
    details.source = path == QLatin1String("-") ? inputName(path) : QFileInfo(path).fileName();
    details.made = QDateTime::currentDateTime();
    details.site = command.value(QStringLiteral("site"));
    details.customer = command.value(QStringLiteral("customer"));
    details.technician = command.value(QStringLiteral("by"));
    const kez::ConfigurationReport document(model, details);

    const QString out = command.value(QStringLiteral("output"));
    if (!command.isSet(QStringLiteral("output")) || out == QLatin1String("-"))
        return writeOut(document.html(), Success);
    QString error;
    // An empty -o name would leave nothing in front of the colon, so the message shows the option
    // itself in its place.
    if (!kez::writeReportFile(document, out, error))
        return fail(UsageError,
                    (out.isEmpty() ? QStringLiteral("-o ''") : out) + QStringLiteral(": ") + error);
    tellDone(QStringLiteral("saved ") + out);
    return Success;
}

// A text that room-measurement programs import as a target or overlay curve: "frequency
// gain" per line.
int response(CommandParser &command)
{
    const QString zone = QStringLiteral("zone");
    const QString preset = QStringLiteral("preset");
    const QString eq = QStringLiteral("eq");
    int exitCode = Success;
    const QStringList files = command.positional();
    // Each option set counts as 1, so both none of them (0) and two or three together are refused
    // by the one comparison.
    if (int(command.isSet(zone)) + int(command.isSet(preset)) + int(command.isSet(eq)) != 1)
        return command.wrongCall(QStringLiteral("give one of --zone N FILE, --preset N FILE or "
                                                "--eq FILE.eq"));
    kez::BandLevels gains{};
    if (command.isSet(eq)) {
        if (!files.isEmpty())
            return command.wrongCall(QStringLiteral("--eq takes no other FILE"));
        QByteArray text;
        if (!readInput(command.value(eq), text, exitCode))
            return exitCode;
        const QList<int> positions = kez::readEqPositions(text);
        // The count must be right before the copy below, because std::copy writes as many values
        // as it is given and does not look at the size of the curve.
        if (positions.size() != kez::BandCount)
            return fail(UsageError,
                        command.value(eq) + QStringLiteral(": not a quick EQ preset (ten numbers, "
                                                           "one a line)"));
        kez::EqCurve curve{};
        std::copy(positions.cbegin(), positions.cend(), curve.begin());
        gains = kez::gainsOfCurve(curve);
    } else {
        if (files.size() != 1)
            return command.wrongCall(QStringLiteral("expects exactly one FILE"));
        const bool forZone = command.isSet(zone);
        bool isNumber = false;
        const int number = command.value(forZone ? zone : preset).toInt(&isNumber);
        // The upper bound is the program's own limit, so the number can be refused before any
        // input is read. The zone count of the file plays no part, unlike in copyZone.
        const int last = forZone ? kez::MaxZones : kez::PresetCount;
        if (!isNumber || number < 1 || number > last)
            return command.wrongCall(
                QStringLiteral("%1 takes a number from 1 to %2")
                    .arg(forZone ? QStringLiteral("--zone") : QStringLiteral("--preset"))
                    .arg(last));
        kez::ConfigModel model;
        if (!readConfigurationInput(files.front(), model, exitCode))
            return exitCode;
        gains = forZone ? model.zone(number).bands : model.preset(number).bands;
    }
    QByteArray out;
    // One line for each frequency, both numbers with two decimals: 1000 Hz at 3 dB reads "1000.00
    // 3.00". Adding 0.0 turns a minus zero into plain zero, so it is not printed with a sign, and
    // leaves other gains as they are.
    for (const double frequency : kez::responseFrequencies())
        out += QByteArray::number(frequency, 'f', 2) + ' ' +
               QByteArray::number(kez::nominalResponse(gains, frequency) + 0.0, 'f', 2) + '\n';
    return writeOut(out, Success);
}

namespace {

/// Reads a curve for fit, refused with its file name: "room.txt: line 3: ...".
bool readCurveInput(const QString &path, std::optional<kez::MeasuredCurve> &curve, int &exitCode)
{
    // Read line by line, not whole: a measurement is refused past 64 MiB, in its own words.
    QString error;
    curve = kez::readMeasuredCurveFile(path, error);
    // On failure the exit code is set and the caller returns it at once; on success exitCode is
    // left alone.
    if (!curve) {
        exitCode = fail(UsageError, inputName(path) + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

// Only the plus has to be added, since number() writes the minus itself: 3 gives "+3", 0 gives "0"
// and -2 gives "-2".
QByteArray signedGain(int gain)
{
    return (gain > 0 ? "+" : "") + QByteArray::number(gain);
}

} // namespace

// Works in a fixed order: all options are checked first, then the inputs are read, then the gains
// are fitted, the output file is written, and only then are the results printed. A wrong call or
// an unreadable input thus ends the command before any file is written.
int fit(CommandParser &command)
{
    const QString zoneOption = QStringLiteral("zone");
    const QString presetOption = QStringLiteral("preset");
    const QString outputOption = QStringLiteral("output");
    const QStringList arguments = command.positional();
    const bool forZone = command.isSet(zoneOption);
    const bool forPreset = command.isSet(presetOption);
    if (forZone && forPreset)
        return command.wrongCall(QStringLiteral("give --zone or --preset, not both"));
    const bool intoConfiguration = forZone || forPreset;
    if (arguments.size() < (intoConfiguration ? 2 : 1))
        return command.wrongCall(intoConfiguration
                                     ? QStringLiteral("expects a MEASUREMENT and a FILE")
                                     : QStringLiteral("expects a MEASUREMENT"));
    // With --zone or --preset the last argument is the configuration and all before it are
    // measurements: "a.txt b.txt unit.kez" gives two measurements. Without them every argument is
    // a measurement.
    const QStringList measurementPaths =
        intoConfiguration ? arguments.first(arguments.size() - 1) : arguments;
    if (intoConfiguration && !command.isSet(outputOption))
        return command.wrongCall(QStringLiteral("--zone and --preset write to -o OUT"));
    // Stays 0 when no configuration is written, and is used only when one is.
    int number = 0;
    if (intoConfiguration) {
        bool isNumber = false;
        number = command.value(forZone ? zoneOption : presetOption).toInt(&isNumber);
        const int last = forZone ? kez::MaxZones : kez::PresetCount;
        if (!isNumber || number < 1 || number > last)
            return command.wrongCall(
                QStringLiteral("%1 takes a number from 1 to %2")
                    .arg(forZone ? QStringLiteral("--zone") : QStringLiteral("--preset"))
                    .arg(last));
    }

    kez::FitOptions options;
    // The pointer lets one check serve both ends of the range. An option that was not given leaves
    // its end at the default of FitOptions.
    for (const auto &[name, bound] : {std::pair{QStringLiteral("from"), &options.from},
                                      std::pair{QStringLiteral("to"), &options.to}}) {
        if (!command.isSet(name))
            continue;
        bool isNumber = false;
        *bound = command.value(name).toDouble(&isNumber);
        if (!isNumber || !std::isfinite(*bound) || *bound <= 0)
            return command.wrongCall(
                QStringLiteral("--%1 takes a frequency in Hz above 0").arg(name));
    }
    // Set even when the option is missing, because the limit is dereferenced when the results are
    // printed.
    options.dipLimit = kez::DefaultDipLimit;
    if (command.isSet(QStringLiteral("dip-limit"))) {
        bool isNumber = false;
        const double limit = command.value(QStringLiteral("dip-limit")).toDouble(&isNumber);
        if (!isNumber || !std::isfinite(limit) || limit < 0)
            return command.wrongCall(QStringLiteral("--dip-limit takes dB, 0 or more"));
        options.dipLimit = limit;
    }
    if (command.isSet(QStringLiteral("smooth"))) {
        bool isNumber = false;
        options.smoothing = command.value(QStringLiteral("smooth")).toInt(&isNumber);
        if (!isNumber || !kez::isOctaveFraction(options.smoothing))
            return command.wrongCall(QStringLiteral("--smooth takes %1 (1/N octave)")
                                         .arg(kez::octaveFractionsText()));
    }
    // Looks at the range as a whole, after each end was checked alone, so a single option is
    // judged together with the default of the other end. The message starts with the options the
    // caller gave.
    if (const QString wrong = kez::rangeError(options); !wrong.isEmpty()) {
        const bool both =
            command.isSet(QStringLiteral("from")) && command.isSet(QStringLiteral("to"));
        return command.wrongCall((both ? QStringLiteral("--from and --to: ")
                                  : command.isSet(QStringLiteral("from"))
                                      ? QStringLiteral("--from: ")
                                      : QStringLiteral("--to: ")) +
                                 wrong);
    }

    int exitCode = Success;
    QList<kez::MeasuredCurve> measurements;
    for (const QString &path : measurementPaths) {
        std::optional<kez::MeasuredCurve> measured;
        if (!readCurveInput(path, measured, exitCode))
            return exitCode;
        measurements.append(std::move(*measured));
    }
    // Stays empty without --target, and fitEq is then called without a target curve. The && keeps
    // the file from being read when the option is missing.
    std::optional<kez::MeasuredCurve> target;
    if (command.isSet(QStringLiteral("target")) &&
        !readCurveInput(command.value(QStringLiteral("target")), target, exitCode))
        return exitCode;
    kez::ConfigModel model;
    // Read before the fit, so a configuration that cannot be read is refused before any
    // calculation.
    if (intoConfiguration && !readConfigurationInput(arguments.back(), model, exitCode))
        return exitCode;
    QString error;
    const std::optional<kez::EqFit> result = kez::fitEq(measurements, target, options, error);
    // The measurements were fitted together, so the message names all of them and not one as the
    // culprit.
    if (!result) {
        QStringList names;
        for (const QString &path : measurementPaths)
            names << inputName(path);
        return fail(UsageError, names.join(QStringLiteral(", ")) + QStringLiteral(": ") + error);
    }

    QByteArray out;
    QString saved; // "saved room.eq (10 lines)", told once the gains are printed
    // The file is written before anything is printed. If writing fails the command returns with
    // the text still in the buffer, so no gains appear for a file that was not saved.
    if (intoConfiguration) {
        if (!forZone)
            model.preset(number).bands = result->gains;
        else if (kez::setFittedZoneBands(model, number, result->gains))
            out += "zone " + QByteArray::number(number) + " set to ZQ Mode\n";
        // The same lines are written and then joined for the saved message, so the message
        // describes what went into the file.
        const QByteArrayList lines = kez::writeConfiguration(model);
        if (!kez::writeKezFile(command.value(outputOption), lines, error))
            return fail(UsageError, error);
        saved = savedLine(command.value(outputOption), kez::joinKezLines(lines));
    } else if (command.isSet(outputOption)) {
        // The fitted gains are turned into curve positions for the preset file, the opposite way
        // to gainsOfCurve in response.
        const QByteArray text = kez::eqFileText(kez::curveOfGains(result->gains));
        if (!kez::writeWholeFile(command.value(outputOption), text, error))
            return fail(UsageError, error);
        saved = savedLine(command.value(outputOption), text);
    }

    // The report replaces whatever is in the buffer, the line about ZQ Mode included, so standard
    // output carries nothing but the JSON.
    if (command.isSet(QStringLiteral("json"))) {
        out = printedJson(fitJson(*result, int(measurements.size()), options));
    } else {
        // Bands count from 1 while the captions and gains are indexed from 0, hence the - 1 in
        // both.
        for (int band = 1; band <= kez::BandCount; ++band)
            out += QByteArray(kez::BandCaptions[band - 1]) + ": " +
                   signedGain(result->gains[band - 1]) + " dB\n";
        out += "dips limited to " + QByteArray::number(*options.dipLimit) + " dB\n";
        out += "error before: " + QByteArray::number(result->rmsBefore, 'f', 2) + " dB\n";
        out += "error after: " + QByteArray::number(result->rmsAfter, 'f', 2) + " dB\n";
        out += "largest error after: " + QByteArray::number(result->maxAfter, 'f', 2) + " dB\n";
    }
    // The output file already exists at this point. If printing fails the command returns
    // UsageError without the saved message, but the file stays.
    if (writeOut(out, Success) != Success)
        return UsageError;
    // Empty when no output file was asked for, and then nothing is told.
    if (!saved.isEmpty())
        tellDone(saved);
    return Success;
}

} // namespace kezctl
