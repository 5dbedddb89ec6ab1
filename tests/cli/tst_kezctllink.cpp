// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/filecontents.h"
#include "common/loudnessguard.h"
#include "config/changelines.h"
#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "config/wholefile.h"
#include "kezctlrun.h"
#include "simulatorprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace kez;
using namespace kez::test;

namespace {

/// Every key of a JSON value as a path: "units[].name"; an array's elements share one.
QSet<QString> keyPaths(const QJsonValue &value, const QString &prefix = {})
{
    // The set is the union over the whole value. {"units": [{"name": "a"}, {"name": "b", "error":
    // null}]} gives "units", "units[].name" and "units[].error", so one element with an extra key
    // is enough to show it. An empty array gives its own key and nothing below it, and a null
    // still counts as a key.
    QSet<QString> paths;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // The prefix is empty only at the top, where a joining dot would make ".units" and
            // match no path written without it.
            const QString path = prefix.isEmpty() ? it.key() : prefix + u'.' + it.key();
            paths << path;
            paths += keyPaths(it.value(), path);
        }
    } else if (value.isArray()) {
        // The index is left out of the path on purpose: a list of two units and a list of twenty
        // have the same paths, so an output can be held against a shorter example.
        for (const QJsonValue &element : value.toArray())
            paths += keyPaths(element, prefix + QStringLiteral("[]"));
    }
    return paths;
}

/// The values at a key path in `value`: "units[].name" is the name of each unit.
QList<QJsonValue> valuesAt(const QJsonValue &value, const QString &path)
{
    // An empty path is the end of the walk. section() returns an empty rest after the last key, so
    // "name" looks up its value and then comes back here to wrap it in a list.
    if (path.isEmpty())
        return {value};
    // "differences[].section" splits into the key "differences[]" and the rest "section"; the "[]"
    // stays on the key and tells an array from a plain member. "commands[]" has an empty rest, so
    // each element is itself a result.
    const QString key = path.section(u'.', 0, 0);
    const QString rest = path.section(u'.', 1);
    // The contains() test keeps a missing key apart from a key whose value is null. The first
    // gives no result, so the caller can say that it is missing; the second gives one null, whose
    // type the caller then compares.
    if (!key.endsWith(QStringLiteral("[]")))
        return value.toObject().contains(key) ? valuesAt(value.toObject().value(key), rest)
                                              : QList<QJsonValue>();
    // Elements without the rest of the path add nothing, and an absent or empty array gives an
    // empty list. A caller that takes an empty list for a missing key must therefore run kezctl on
    // input that fills the array.
    QList<QJsonValue> values;
    for (const QJsonValue &element : value.toObject().value(key.chopped(2)).toArray())
        values += valuesAt(element, rest);
    return values;
}

/// The README's JSON examples, in order: diff, backup, history, check.
QList<QJsonObject> readmeExamples()
{
    // README_PATH has to be defined by the build. A README that cannot be opened gives an empty
    // list, which jsonOutputs() notices by its count of four before it uses an index.
    QFile readme(QStringLiteral(README_PATH));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> examples;
    QByteArray block;
    bool inside = false;
    // The file is read without text translation and the fences are compared as whole lines, so an
    // indented fence, or one followed by a carriage return or a space, does not start or end an
    // example.
    for (const QByteArray &line : readme.readAll().split('\n')) {
        if (line == "```json") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            // A block that is not valid JSON still takes its place in the list, as an empty
            // object. The positions of the later examples hold, and the comparison of top-level
            // keys then fails for the broken one.
            examples << QJsonDocument::fromJson(block).object();
        } else if (inside) {
            // split() took the line ends away, so each is put back. A block with no closing fence
            // is not added to the list.
            block += line + '\n';
        }
    }
    return examples;
}

/// Whether `output` has the keys of the README's `example`: the same at the top, and none
/// below that the example does not show.
bool keysAsDocumented(const QByteArray &output, const QJsonObject &example)
{
    // Output that is not a JSON object becomes an empty object here, and fails against an example
    // that has any key.
    const QJsonObject printed = QJsonDocument::fromJson(output).object();
    const QSet<QString> shown = keyPaths(example);
    const QSet<QString> keys = keyPaths(printed);
    // The two levels differ because lists may be empty: a run without differences has no
    // "differences[].field", so below the top a documented key may be absent. At the top both
    // lists must be equal; keys() is sorted, so the order in which they were printed does not
    // count. The warning gives both sets, since the caller's QVERIFY would only say that the
    // result was false.
    if (!shown.contains(keys) || printed.keys() != example.keys())
        qWarning("printed %s, documented %s", qPrintable(QStringList(keys.values()).join(u' ')),
                 qPrintable(QStringList(shown.values()).join(u' ')));
    return shown.contains(keys) && printed.keys() == example.keys();
}

/// How a test's "link" names the unit: "--telnet" or "--serial" and its value, "--telnet="
/// with it, or "telnet:" or "serial:" as a UNIT.
QStringList linkArguments(const QString &link, const SimulatorProcess &unit)
{
    // Anything without "telnet" in it is taken as serial, so a misspelt link in a data row would
    // run over the serial line instead of failing here.
    const bool telnet = link.contains("telnet");
    const QString where = telnet ? unit.telnet() : unit.pty();
    if (link.endsWith(':') || link.endsWith('='))
        return {link + where};
    return {link, where};
}

// Reads a text and writes it again in the writer's order and layout, so that two texts can be
// compared by what they set. A raw dump that starts with "()" and ends with "[QXSB]" comes out
// equal to the template it was made from.
QByteArray formatted(const QByteArray &text)
{
    ConfigModel model = readConfiguration(text);
    return writeConfigurationText(model);
}

} // namespace

// Runs the kezctl program against simulated units over TCP and pseudo-terminals and checks its
// exit code, its two output streams, the lines the unit received and what the unit holds at the
// end. Qt Test calls each slot once for each row of the "_data" slot of the same name. The rows
// share the files in m_folder, so a test removes the log or saved file of an earlier row before it
// starts its own simulator. Exit code 2 mostly stands for a wrong call or unusable input, 1 for a
// failed transfer or a difference found.
class TestKezctlLink : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the others and skips them all if it fails, so they can rely on
    // the files it writes.
    void initTestCase();
    void download_data();
    void download();
    void upload_data();
    void upload();
    void wrongCalls_data();
    void wrongCalls();
    void nameHoldingErrorUploads();
    void diffAgainstUnits();
    void uploadVerify();
    void apply_data();
    void apply();
    void applyGuardsLoudness_data();
    void applyGuardsLoudness();
    void applyFromAReading_data();
    void applyFromAReading();
    void send_data();
    void send();
    void sendRaisesInSteps_data();
    void sendRaisesInSteps();
    void backupOfSeveralUnits();
    void backupKeepsEveryVersion();
    void backupDryRunContactsNoUnit();
    void jsonOutputs();
    void keysTheAnsibleModuleReads_data();
    void keysTheAnsibleModuleReads();
    void inventoryRefusals_data();
    void inventoryRefusals();
    void echoingLineSavesNothing();
    void downloadToAFullDisk();
    void report_data();
    void report();
    void signalsEndATransfer_data();
    void signalsEndATransfer();
    void terminalShowsHowItEnded_data();
    void terminalShowsHowItEnded();

private:
    bool writeHeldAndWanted(const QByteArrayList &held, const QByteArrayList &wanted);

    // The folder and all in it are deleted with the test object. The names in it are fixed, so two
    // tests that use the same name see each other's file unless they remove or rewrite it.
    QTemporaryDir m_folder;
    QString m_edited;   ///< the KEZ-8 template with a renamed zone
    QString m_unitFile; ///< where the simulator saves what it holds
    QString m_held;     ///< what a simulator starts from
    QString m_wanted;   ///< a file to apply
    QString m_log;      ///< every line a simulator received
};

// Prepares the files that the tests only read. The paths of the held, wanted, log and saved files
// are just set here; writeHeldAndWanted() and the simulators fill them later.
void TestKezctlLink::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_edited = m_folder.filePath("edited.kez");
    m_unitFile = m_folder.filePath("unit.kez");
    m_held = m_folder.filePath("held.kez");
    m_wanted = m_folder.filePath("wanted.kez");
    m_log = m_folder.filePath("unit.log");
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    // The template has to hold this line exactly: indexOf() gives -1 for a line that is not there,
    // and replace() needs a valid index. This one name is the whole difference between m_edited
    // and a unit started from the template, and many expected texts below count on that.
    lines.replace(lines.indexOf("[NO2\"Zone Name 2\"]"), "[NO2\"Kitchen\"]");
    QString error;
    QVERIFY(writeKezFile(m_edited, lines, error));
    // Files that hold no configuration line: read, each would be the program-start one.
    QVERIFY(writeWholeFile(m_folder.filePath("empty.kez"), {}, error));
    // Brackets alone do not make a configuration. The file has three bracketed texts, among them
    // the dump request [QXSB], and kezctl has to refuse it just as it refuses the empty file.
    QVERIFY(writeWholeFile(m_folder.filePath("notes.txt"),
                           "<html><body>[see the manual]</body></html>\n[QXSB]\n[CO1]\n",
                           error));
}

/// Writes what the unit starts from and the file to apply, each the KEZ-8 template and
/// lines, and clears what an earlier run left of the unit.
bool TestKezctlLink::writeHeldAndWanted(const QByteArrayList &held, const QByteArrayList &wanted)
{
    QString error;
    // The tests compare the whole log, so lines from an earlier row would count as sent by this
    // one. The saved file goes too, so that a comparison cannot pass on what an earlier unit left.
    QFile::remove(m_log);
    QFile::remove(m_unitFile);
    // Lines placed after the template override its own: with "[VO1R-50]" in held, zone 1 starts at
    // -50 instead of the template's -12. If the first file cannot be written the second is not
    // tried, and the caller's QVERIFY fails.
    return writeKezFile(m_held, templateLines(UnitModel::Kez8) + held, error) &&
           writeKezFile(m_wanted, templateLines(UnitModel::Kez8) + wanted, error);
}

void TestKezctlLink::download_data()
{
    // These options go to the simulator, not to kezctl, and decide how the unit or its line
    // misbehaves.
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("link");
    // "%OUT%" stands for a file in the test folder, whose path is not known while the table is
    // built.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    // This text is looked for in standard error. An empty one is found in any text, so the rows
    // that succeed check no message.
    QTest::addColumn<QByteArray>("message");

    const QStringList none;
    QTest::newRow("telnet") << none << "--telnet" << none << 0 << QByteArray();
    QTest::newRow("serial") << none << "--serial" << none << 0 << QByteArray();
    QTest::newRow("raw") << none << "--telnet" << QStringList{"--raw"} << 0 << QByteArray();
    QTest::newRow("to a file") << none << "--telnet" << QStringList{"-o", "%OUT%"} << 0
                               << QByteArray();
    // A lone "-" must reach standard output and not make a file of that name; the row goes through
    // the same comparison as a download without -o.
    QTest::newRow("-o - is standard output")
        << none << "--telnet" << QStringList{"-o", "-"} << 0 << QByteArray();
    QTest::newRow("--telnet=HOST, -o -")
        << none << "--telnet=" << QStringList{"-o", "-"} << 0 << QByteArray();
    QTest::newRow("telnet:HOST as the unit") << none << "telnet:" << none << 0 << QByteArray();
    QTest::newRow("serial:DEVICE as the unit") << none << "serial:" << none << 0 << QByteArray();
    // The expected text is the same as for a perfect line, so noise between the lines must leave
    // no trace in what is saved.
    QTest::newRow("noise and a slow unit") << QStringList{"--noise", "2", "--baud", "38400"}
                                           << "--serial" << none << 0 << QByteArray();
    // By then part of the dump has arrived. It must not be printed as if it were a configuration,
    // so the row expects exit code 1 and no output at all.
    QTest::newRow("closed mid-dump") << QStringList{"--close-after", "20"} << "--telnet" << none
                                     << 1 << QByteArray("closed the connection");
    // The time-out of 1 second only keeps the row short; the reason given has to be that the unit
    // stopped on the way, not that it did not answer.
    QTest::newRow("silent mid-dump")
        << QStringList{"--silent-after", "20"} << "--telnet" << QStringList{"--timeout", "1"} << 1
        << QByteArray("stopped answering before the end");
    // The next three rows change how the unit ends its lines. What is written must not depend on
    // it, so they expect the same text as the plain rows.
    QTest::newRow("LF line ends, telnet")
        << QStringList{"--line-end", "lf"} << "--telnet" << none << 0 << QByteArray();
    QTest::newRow("LF line ends, serial")
        << QStringList{"--line-end", "lf"} << "--serial" << none << 0 << QByteArray();
    QTest::newRow("CR line ends, serial")
        << QStringList{"--line-end", "cr"} << "--serial" << none << 0 << QByteArray();
    // The unit keeps sending and is never silent, so no time-out ends this download; kezctl has to
    // give up by itself. With -o the row also shows that no part of it is left in a file.
    QTest::newRow("endless dump") << QStringList{"--endless-dump"} << "--telnet"
                                  << QStringList{"-o", "%OUT%"} << 1
                                  << QByteArray("without the end of a configuration");
    // --timeout is the silence that fails a serial download too.
    QTest::newRow("slow serial unit within --timeout")
        << QStringList{"--delay", "7000"} << "--serial" << QStringList{"--timeout", "15"} << 0
        << QByteArray();
    // A line that echoes the request: the unit behind it still answers, or nothing does.
    QTest::newRow("echoing line, telnet") << QStringList{"--echo"} << "--telnet" << none << 0
                                          << QByteArray();
    QTest::newRow("echoing line, serial") << QStringList{"--echo"} << "--serial" << none << 0
                                          << QByteArray();
    // With --echo and --silent-after 0 the line returns what was sent and the unit behind it says
    // nothing. The message has to point at the line, since bytes did arrive.
    const QByteArray echoOnly("the unit sent no configuration (is the line looped back or "
                              "echoing?)");
    QTest::newRow("echo and nothing else, telnet")
        << QStringList{"--echo", "--silent-after", "0"} << "--telnet"
        << QStringList{"-o", "%OUT%", "--timeout", "1"} << 1 << echoOnly;
    QTest::newRow("echo and nothing else, serial")
        << QStringList{"--echo", "--silent-after", "0"} << "--serial"
        << QStringList{"--timeout", "1"} << 1 << echoOnly;
    // Nothing at all from a serial line is a unit switched off or on another port; a unit
    // that sent part of its configuration stopped on the way.
    const QByteArray noAnswer("download from serial port %PTY% failed: the unit did not answer "
                              "(is it switched on and on this port?)");
    // The first answer takes 3 seconds and the limit is 1, so this unit looks just like one that
    // is switched off. The row above with 7 seconds against 15 is the other side of the same
    // limit.
    QTest::newRow("serial unit slower than --timeout")
        << QStringList{"--delay", "3000"} << "--serial" << QStringList{"--timeout", "1"} << 1
        << noAnswer;
    QTest::newRow("silent serial unit")
        << QStringList{"--silent-after", "0"} << "serial:" << QStringList{"--timeout", "1"} << 1
        << noAnswer;
    // Some lines did arrive here, so the advice about the power switch and the port would mislead;
    // the message is the one for a dump that broke off.
    QTest::newRow("silent mid-dump, serial")
        << QStringList{"--silent-after", "20"} << "--serial" << QStringList{"--timeout", "1"} << 1
        << QByteArray("stopped answering before the end");
}

// Downloads from a simulator that holds the KEZ-8 template. A failed download must leave standard
// output empty and make no file; a good one must give the template in the writer's form, wherever
// it was sent.
void TestKezctlLink::download()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, link);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);

    SimulatorProcess unit(QStringList{"--template", "8"} + faults);
    QVERIFY(unit.ready());
    const QString out = m_folder.filePath("download.kez");
    // A file left by an earlier row would make the failing rows report that kezctl wrote one.
    QFile::remove(out);
    options.replaceInStrings("%OUT%", out);
    // The system names the pseudo-terminal when the simulator starts, so the message can be
    // completed only now.
    message.replace("%PTY%", unit.pty().toLocal8Bit());
    const Run run = runKezctl(QStringList{"download"} + linkArguments(link, unit) + options);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    // This holds also for the rows in which a part of the dump had arrived: a partial
    // configuration must not be mistaken for a whole one.
    if (exitCode != 0) {
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(out));
        return;
    }
    const QByteArray expected = formatted(joinKezLines(templateLines(UnitModel::Kez8)));
    // --raw passes on what the unit sent: the "()" that answers the handshake, the lines in the
    // unit's own form and the marker at the end, without a line end after it. Read and written
    // again, it must still be the same configuration.
    if (options.contains("--raw")) {
        QVERIFY(run.out.startsWith("()\r\n[SD0]\r\n"));
        QVERIFY(run.out.endsWith("\r\n[QXSB]"));
        QCOMPARE(formatted(run.out), expected);
    } else if (options.contains("-o") && !options.contains("-")) {
        // This branch is for -o with a file name. contains("-") compares whole arguments, so it is
        // true for "-o -" and not for an option that merely begins with a dash.
        QVERIFY(run.out.isEmpty());
        QCOMPARE(contentsOf(out), expected);
    } else {
        QCOMPARE(run.out, expected);
    }
}

void TestKezctlLink::upload_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    const QStringList none;
    QTest::newRow("telnet") << none << "--telnet" << 0 << QByteArray();
    QTest::newRow("serial") << none << "--serial" << 0 << QByteArray();
    // The message has to give the position, the total and the refused line itself, so that the
    // user can find it in the file. The edited file makes 274 lines in all.
    QTest::newRow("refused") << QStringList{"--error-on", "NEP2"} << "--telnet" << 1
                             << QByteArray(
                                    "line 16 of 274: the unit refused [NEP2\"Preset Name 2\"]");
    QTest::newRow("silent")
        << QStringList{"--silent-after", "3"} << "--telnet" << 1
        << QByteArray("line 3 of 274: the unit did not answer within 1 second ([FPL0])");
    QTest::newRow("serial:DEVICE as the unit") << none << "serial:" << 0 << QByteArray();
    QTest::newRow("silent serial")
        << QStringList{"--silent-after", "3"} << "--serial" << 1
        << QByteArray("line 3 of 274: the unit did not answer within 1 second ([FPL0])");
    // With no answer to the handshake no line of the file has been sent, so the message names "[]"
    // and no line number.
    QTest::newRow("silent to the handshake") << QStringList{"--silent-after", "0"} << "--telnet"
                                             << 1 << QByteArray("did not answer \"[]\"");
    // The count is the same as for the silent unit, but a closed connection is known at once and
    // has its own words.
    QTest::newRow("closed") << QStringList{"--close-after", "3"} << "--telnet" << 1
                            << QByteArray("line 3 of 274: the unit closed the connection ([FPL0])");
    // "[]" coming back is no answer to it: a unit answers "()".
    const QByteArray echoOnly("failed before the first line: \"[]\" came back as it was sent "
                              "and nothing answered it (is the line looped back or echoing?)");
    QTest::newRow("echo and nothing else, telnet")
        << QStringList{"--echo", "--silent-after", "0"} << "--telnet" << 1 << echoOnly;
    QTest::newRow("echo and nothing else, serial")
        << QStringList{"--echo", "--silent-after", "0"} << "--serial" << 1 << echoOnly;
    // The line returns each text before the unit's answer comes. The echo must be passed over
    // without being taken for the answer, and the upload must still succeed.
    QTest::newRow("echoing line, the unit answers, telnet")
        << QStringList{"--echo"} << "--telnet" << 0 << QByteArray();
}

// Uploads the edited file to a unit that holds the plain template. Only a successful upload is
// compared with what the unit saved; a failed one is judged by its exit code and message.
void TestKezctlLink::upload()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, link);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);

    // Without this, a unit that saved nothing could pass on the file of the row before.
    QFile::remove(m_unitFile);
    SimulatorProcess unit(QStringList{"--template", "8", "--save", m_unitFile} + faults);
    QVERIFY(unit.ready());
    // Each row gets 1 second, which the expected messages quote as "within 1 second".
    const Run run = runKezctl(QStringList{"upload", m_edited} + linkArguments(link, unit) +
                              QStringList{"--timeout", "1"});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    if (exitCode == 0) {
        // The unit holds each line sent, in its own order (which is the writer's); with DHCP
        // on no line sets the address, so it keeps its own.
        QByteArray expected = formatted(contentsOf(m_edited));
        // The writer puts blank lines into its text and the simulator saves none, so each doubled
        // line end becomes a single one before the comparison.
        expected.replace("\r\n\r\n", "\r\n");
        expected.replace("[DHCP1]\r\n", "[DHCP1]\r\n[IP0.0.0.0]\r\n[NM0.0.0.0]\r\n[GW0.0.0.0]\r\n");
        QCOMPARE(contentsOf(m_unitFile), expected);
    }
}

void TestKezctlLink::wrongCalls_data()
{
    // "%DIR%" stands for the test folder. No row has an exit code of its own, because wrongCalls()
    // expects 2 for them all.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("no link") << QStringList{"download"} << QByteArray("either --telnet");
    QTest::newRow("two links") << QStringList{"download", "--telnet", "a", "--serial", "b"}
                               << QByteArray("either --telnet");
    // The file "f" need not exist: the complaint must be about the two links, so the arguments are
    // judged before the file matters.
    QTest::newRow("a link and a unit") << QStringList{"upload", "f", "telnet:a", "--serial", "b"}
                                       << QByteArray("either --telnet");
    QTest::newRow("download of a file") << QStringList{"download", "unit.kez"}
                                        << QByteArray("takes no file (use -o FILE)");
    QTest::newRow("a unit of no kind") << QStringList{"upload", "f", "ftp:a"}
                                       << QByteArray("ftp:a is not telnet:HOST[:PORT] or serial:DEVICE");
    QTest::newRow("no value") << QStringList{"download", "--telnet"}
                              << QByteArray("missing value after '--telnet'");
    // Zero would leave the unit no time to answer, so it is refused as a value.
    QTest::newRow("bad time-out") << QStringList{"download", "--telnet", "a", "--timeout", "0"}
                                  << QByteArray("--timeout");
    // --raw is an option of download. It must not be passed over in silence where it has no
    // effect.
    QTest::newRow("unknown option") << QStringList{"upload", "f", "--telnet", "a", "--raw"}
                                    << QByteArray("unknown option --raw");
    QTest::newRow("empty output name")
        << QStringList{"download", "--telnet", "a", "-o", ""} << QByteArray("-o needs a file name");
    QTest::newRow("upload without a file")
        << QStringList{"upload", "--telnet", "a"} << QByteArray("exactly one FILE");
    QTest::newRow("missing file") << QStringList{"upload", "/nonexistent.kez", "--telnet", "a"}
                                  << QByteArray("/nonexistent.kez");
    QTest::newRow("no such serial port")
        << QStringList{"download", "--serial", "/dev/kez-no-such-port"}
        << QByteArray("/dev/kez-no-such-port");
    // The message is the address as given followed by ": invalid port". The address ends in a
    // colon here, which makes two in a row.
    QTest::newRow("port without a number")
        << QStringList{"download", "--telnet", "127.0.0.1:"} << QByteArray("127.0.0.1:: invalid port");
    // A port has 16 bits, so 65535 is the largest. 99999 must be refused and not cut down to some
    // other port.
    QTest::newRow("port too large")
        << QStringList{"upload", "%DIR%/edited.kez", "--telnet", "127.0.0.1:99999"}
        << QByteArray("127.0.0.1:99999: invalid port");
    // The digits before the letter would make a valid port 23; the whole text has to be a number.
    QTest::newRow("port with a letter") << QStringList{"diff", "%DIR%/edited.kez", "telnet:127.0.0.1:23x"}
                                        << QByteArray("127.0.0.1:23x: invalid port");
    QTest::newRow("port 0 in a backup")
        << QStringList{"backup", "--dir", "%DIR%", "telnet:unit:0"} << QByteArray("unit:0: invalid port");
    // Refused before connecting, so "a" is never looked up.
    QTest::newRow("upload of an empty file")
        << QStringList{"upload", "%DIR%/empty.kez", "--telnet", "a"}
        << QByteArray("empty.kez holds no configuration lines");
    QTest::newRow("upload of notes") << QStringList{"upload", "%DIR%/notes.txt", "--telnet", "a"}
                                     << QByteArray("notes.txt holds no configuration lines");
    // The message has to say "standard input", as "-" would tell the user little.
    QTest::newRow("upload of empty standard input") << QStringList{"upload", "-", "--telnet", "a"}
                                                    << QByteArray("standard input holds no configuration lines");
    QTest::newRow("diff with an empty file")
        << QStringList{"diff", "%DIR%/edited.kez", "%DIR%/empty.kez"}
        << QByteArray("empty.kez holds no configuration lines");
    // /dev/zero never ends, so the file has to be read up to a limit and then refused. Waiting for
    // its end would hang kezctl and fill the memory.
    QTest::newRow("upload of an endless input") << QStringList{"upload", "/dev/zero", "--telnet", "a"}
                                                << QByteArray("/dev/zero: longer than 64 MiB");
    // /dev/null can be opened like a port and would then only seem silent. Calling it no serial
    // port gives the real reason at once.
    QTest::newRow("not a serial port") << QStringList{"download", "--serial", "/dev/null"}
                                       << QByteArray("/dev/null: not a serial port");
    // The three rows on --held fail on the reading and not on the host "a", so the reading is
    // checked before kezctl connects. A wrong reading would make it work out the wrong lines to
    // send.
    QTest::newRow("apply from a missing reading")
        << QStringList{"apply", "%DIR%/edited.kez", "--telnet", "a", "--held", "/nonexistent.kez"}
        << QByteArray("/nonexistent.kez");
    QTest::newRow("apply from an empty reading")
        << QStringList{"apply", "%DIR%/edited.kez", "--telnet", "a", "--held", "%DIR%/empty.kez"}
        << QByteArray("empty.kez holds no configuration lines");
    QTest::newRow("apply from a reading without a name")
        << QStringList{"apply", "%DIR%/edited.kez", "--telnet", "a", "--held", ""}
        << QByteArray("--held needs a file name");
    // Nothing is expected to listen on port 1 of the test machine. A connection that could not be
    // made gives exit code 2, while a transfer that fails after the link is open gives 1 in the
    // download and upload tables.
    QTest::newRow("nothing listening")
        << QStringList{"download", "--telnet", "127.0.0.1:1"}
        << QByteArray("cannot connect to 127.0.0.1:1: Connection refused");
}

// Each call must end with exit code 2 and a message that names the culprit. Standard output stays
// empty, so a script that reads it never gets half a result.
void TestKezctlLink::wrongCalls()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    args.replaceInStrings("%DIR%", m_folder.path());
    const Run run = runKezctl(args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

// A name holding "ERROR" is echoed by the unit, which is an acknowledgement, not a refusal.
void TestKezctlLink::nameHoldingErrorUploads()
{
    QFile::remove(m_unitFile);
    SimulatorProcess unit({"--template", "8", "--save", m_unitFile});
    QVERIFY(unit.ready());
    const QString file = m_folder.filePath("error-room.kez");
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    lines.replace(lines.indexOf("[NO3\"Zone Name 3\"]"), "[NO3\"ERROR ROOM\"]");
    QString error;
    QVERIFY(writeKezFile(file, lines, error));
    const Run run = runKezctl({"upload", file, "--telnet", unit.telnet(), "--timeout", "2"});
    // The exit code shows that the echoed name was not taken for a refusal; the saved file then
    // shows that the unit took the name whole.
    QCOMPARE(run.exitCode, 0);
    QVERIFY(contentsOf(m_unitFile).contains("[NO3\"ERROR ROOM\"]"));
}

void TestKezctlLink::diffAgainstUnits()
{
    SimulatorProcess unit({"--template", "8"});
    QVERIFY(unit.ready());
    // Brings the unit to the contents of m_edited first, so that the comparisons below start from
    // no difference.
    QVERIFY(runKezctl({"upload", m_edited, "--telnet", unit.telnet()}).exitCode == 0);
    const QString telnet = "telnet:" + unit.telnet();
    const QString serial = "serial:" + unit.pty();

    // The exit codes follow the diff program: 0 for no difference, 1 for differences, 2 if the two
    // could not be compared.
    Run same = runKezctl({"diff", m_edited, telnet});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.out, QByteArray());
    // The unit is now the first argument, over the serial line, and the file comes through
    // standard input; a unit, a file and "-" may stand on either side.
    same = runKezctl({"diff", serial, "-"}, contentsOf(m_edited));
    QCOMPARE(same.exitCode, 0);

    const QString changed = m_folder.filePath("changed.kez");
    QByteArray text = contentsOf(m_edited);
    // The added volume line comes after the one already in the text and overrides it, so zone 1
    // goes from -12 to -19. The last line puts zone 6 into group 5, where it was not before.
    text.replace("[NO2\"Kitchen\"]", "[NO2\"Study\"]").append("[VO1R-19]\r\n[G5AO6]\r\n");
    QFile file(changed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // kezctl is another process and reads the file from the disk, so the buffered text must be
    // written out before it starts.
    file.close();
    // The order of the arguments is the direction of the report: what the unit holds stands before
    // the arrow, what the file holds after it. The list goes by zone and then by group, although
    // the volume line was added to the file last.
    const Run different = runKezctl({"diff", telnet, changed});
    QCOMPARE(different.exitCode, 1);
    QCOMPARE(different.out, QByteArray("zone 1 volume: -12 -> -19\n"
                                       "zone 2 name: \"Kitchen\" -> \"Study\"\n"
                                       "group 5: zone 6 added\n"));

    const Run unreadable = runKezctl({"diff", m_edited, "telnet:127.0.0.1:1"});
    QCOMPARE(unreadable.exitCode, 2);
    QVERIFY(unreadable.err.contains("cannot connect to 127.0.0.1:1"));
}

// A unit that acknowledges a line without applying it fails the verification.
void TestKezctlLink::uploadVerify()
{
    SimulatorProcess honest({"--template", "8"});
    QVERIFY(honest.ready());
    // The counterpart of the case below: a unit that really took the lines passes, so a
    // verification that failed for everyone would be noticed.
    QCOMPARE(runKezctl({"upload", m_edited, "--telnet", honest.telnet(), "--verify"}).exitCode, 0);

    // This unit answers the line for zone 2's name as usual and keeps the old name. The upload
    // alone would succeed; only reading the unit back shows the loss.
    SimulatorProcess forgetful({"--template", "8", "--ignore", "NO2"});
    QVERIFY(forgetful.ready());
    const Run run = runKezctl({"upload", m_edited, "--serial", forgetful.pty(), "--verify"});
    QCOMPARE(run.exitCode, 1);
    // What was sent stands before the arrow and what the unit holds after it. The whole of
    // standard error is compared, so nothing else may be reported.
    QCOMPARE(run.err, QByteArray("kezctl: the unit does not hold what was sent:\n"
                                 "zone 2 name: \"Kitchen\" -> \"Zone Name 2\"\n"));

    // A file without zone 2's audio cannot take the unit's away: a note, and a pass; diff
    // still names the difference.
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    // Taking out the lines that begin with "[EO2M" is enough for the reader to see no audio
    // settings for zone 2, as the output of diff at the end shows.
    lines.removeIf([](const QByteArray &line) { return line.startsWith("[EO2M"); });
    const QString noAudio = m_folder.filePath("no-zone-2-audio.kez");
    QString error;
    QVERIFY(writeKezFile(noAudio, lines, error));
    SimulatorProcess unit({"--template", "8"});
    QVERIFY(unit.ready());
    // An upload can only set what it has lines for. The unit still has zone 2's settings
    // afterwards, which is no failure of the transfer, so the exit code is 0 and the user is told
    // in a note.
    const Run kept = runKezctl({"upload", noAudio, "--telnet", unit.telnet(), "--verify"});
    QCOMPARE(kept.exitCode, 0);
    QCOMPARE(kept.err, QByteArray("kezctl: note: the unit keeps zone 2's audio settings, which "
                                  "this configuration does not set\n"));
    const Run diff = runKezctl({"diff", noAudio, "telnet:" + unit.telnet()});
    QCOMPARE(diff.exitCode, 1);
    QCOMPARE(diff.out, QByteArray("zone 2 audio settings: none -> present\n"));
}

namespace {

/// Every line a simulated unit logged, in order.
QByteArrayList linesLogged(const QString &log)
{
    QByteArrayList lines;
    // The log ends with a line end, after which split() gives one more, empty part; it is not a
    // line received.
    for (const QByteArray &line : contentsOf(log).split('\n')) {
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

/// The command lines a simulated unit logged, without the handshakes and dump requests
/// that every transfer makes.
QByteArrayList settingLinesLogged(const QString &log)
{
    QByteArrayList lines = linesLogged(log);
    // Whole lines are compared, so a name that merely contains [QXSB] stays in the list. A test
    // that has to see handshakes and dumps uses linesLogged() instead.
    lines.removeIf([](const QByteArray &line) { return line == "[]" || line == "[QXSB]"; });
    return lines;
}

} // namespace

void TestKezctlLink::apply_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArrayList>("held");   // lines after the template, on the unit
    QTest::addColumn<QByteArrayList>("wanted"); // and in the file
    // apply() takes --error-on and --ignore out of this list for the simulator and gives the rest
    // to kezctl.
    QTest::addColumn<QStringList>("options");   // faults of the unit and options of apply
    QTest::addColumn<int>("exitCode");
    // Compared with the whole of standard output, while message need only occur in standard error.
    QTest::addColumn<QByteArray>("out");
    // The lines the unit must have received, in order. A refused or ignored line is among them,
    // since the unit logs what arrives and not what it accepts.
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QByteArray>("message");

    const QByteArrayList none;
    const QStringList noOptions;
    QTest::newRow("one changed volume, telnet")
        << "telnet:" << none << QByteArrayList{"[VO1R-20]"} << noOptions << 0 << QByteArray()
        << QByteArrayList{"[VO1R-20]"} << QByteArray();
    QTest::newRow("one changed volume, serial")
        << "serial:" << none << QByteArrayList{"[VO1R-20]"} << noOptions << 0 << QByteArray()
        << QByteArrayList{"[VO1R-20]"} << QByteArray();
    // Zone 6 leaves group 5 by way of [GAR], which clears every membership, so the ones still
    // wanted have to follow it. [G1AO2] is sent again although the unit held it before.
    QTest::newRow("membership removed")
        << "telnet:" << QByteArrayList{"[G1AO2]", "[G5AO6]"} << QByteArrayList{"[G1AO2]"}
        << noOptions << 0 << QByteArray() << QByteArrayList{"[GAR]", "[G1AO2]"} << QByteArray();
    // Here a message goes to standard output, and the unit gets no setting line at all.
    QTest::newRow("nothing changed") << "telnet:" << QByteArrayList{"[VO1R-20]"}
                                     << QByteArrayList{"[VO1R-20]"} << noOptions << 0
                                     << QByteArray("already up to date\n") << none << QByteArray();
    // The lines are printed as they would be sent, one to a line. The unit is still read to find
    // them, but the log must show no setting.
    QTest::newRow("dry run") << "serial:" << none << QByteArrayList{"[VO1R-20]", "[NO2\"Den\"]"}
                             << QStringList{"--dry-run"} << 0
                             << QByteArray("[VO1R-20]\n[NO2\"Den\"]\n") << none << QByteArray();
    // From -47 the loop runs in threes to -2, which makes 16 lines, and [VO1R0] is the 17th. The
    // last step is 2 dB, so that the ramp ends on the value asked for and not past it.
    QByteArrayList ramp; // -50 dB to 0 dB, 3 dB at a time
    for (int volume = -47; volume < 0; volume += 3)
        ramp << "[VO1R" + QByteArray::number(volume) + "]";
    ramp << "[VO1R0]";
    QTest::newRow("a 50 dB raise goes up in steps, telnet")
        << "telnet:" << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R0]"} << noOptions
        << 0 << QByteArray() << ramp << QByteArray();
    QTest::newRow("a 50 dB raise goes up in steps, serial")
        << "serial:" << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R0]"} << noOptions
        << 0 << QByteArray() << ramp << QByteArray();
    // With --no-ramp the change is the one line that the difference needs, and the zone jumps 50
    // dB.
    QTest::newRow("a 50 dB raise at once") << "telnet:" << QByteArrayList{"[VO1R-50]"}
                                           << QByteArrayList{"[VO1R0]"} << QStringList{"--no-ramp"}
                                           << 0 << QByteArray() << QByteArrayList{"[VO1R0]"}
                                           << QByteArray();
    // A dry run shows all 17 steps, so what it prints is what a real run would send and not just
    // the final value.
    QTest::newRow("dry run of a ramp")
        << "telnet:" << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R0]"}
        << QStringList{"--dry-run"} << 0 << ramp.join('\n') + '\n' << none << QByteArray();
    // Counted out of every line the ramp sends, not of those sent so far.
    QTest::newRow("refused during a ramp")
        << "telnet:" << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R0]"}
        << QStringList{"--error-on", "VO1R-8]"} << 1 << QByteArray() << ramp.mid(0, 14)
        << QByteArray("stopped at line 14 of 17: the unit refused [VO1R-8]");
    // From the template's -12 down to -20 is no raise, so it goes as one line. The refusal is
    // explained in words, because the bare command says little to a user.
    QTest::newRow("refusing unit")
        << "telnet:" << none << QByteArrayList{"[VO1R-20]"} << QStringList{"--error-on", "VO1"} << 1
        << QByteArray() << QByteArrayList{"[VO1R-20]"}
        << QByteArray("the unit refused [VO1R-20], which sets Zone: 1 Volume: -20");
    // The unit acknowledges the line but stays at the template's -12. The verification reports the
    // wanted value first and the held one after it.
    QTest::newRow("verify finds a line not applied")
        << "telnet:" << none << QByteArrayList{"[VO1R-20]"}
        << QStringList{"--ignore", "VO1", "--verify"} << 1 << QByteArray()
        << QByteArrayList{"[VO1R-20]"} << QByteArray("zone 1 volume: -20 -> -12");
}

// Only what differs is sent, acknowledged line by line; the unit then holds the file.
void TestKezctlLink::apply()
{
    QFETCH(QString, link);
    QFETCH(QByteArrayList, held);
    QFETCH(QByteArrayList, wanted);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArrayList, sent);
    QFETCH(QByteArray, message);

    // The unit starts from the held file and kezctl gets the wanted one. Both begin with the same
    // template, so the extra lines of the row are all that can differ.
    QVERIFY(writeHeldAndWanted(held, wanted));
    QStringList faults;
    for (const QString fault : {"--error-on", "--ignore"}) {
        if (const qsizetype at = options.indexOf(fault); at >= 0) {
            // Removing the option moves its value to the same index, so the second takeAt() takes
            // the value. C++17 evaluates the operands of << from left to right, which keeps the
            // pair in order.
            faults << options.takeAt(at) << options.takeAt(at);
        }
    }
    SimulatorProcess unit(QStringList{"--config", m_held, "--log", m_log, "--save", m_unitFile} +
                          faults);
    QVERIFY(unit.ready());

    const Run run = runKezctl(QStringList{"apply", m_wanted} + linkArguments(link, unit) + options);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(settingLinesLogged(m_log), sent);
    // A dry run sends nothing, so its unit must still differ from the wanted file. The two are
    // compared only where lines were sent and the run succeeded.
    if (exitCode == 0 && !sent.isEmpty())
        QCOMPARE(formatted(contentsOf(m_unitFile)), formatted(contentsOf(m_wanted)));
}

void TestKezctlLink::applyGuardsLoudness_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArrayList>("held");   // lines after the template, on the unit
    QTest::addColumn<QByteArrayList>("wanted"); // and in the file

    // The changes come from a table in the shared header, and each is run over both links.
    for (const GuardedChange &change : guardedChanges()) {
        for (const QString link : {"telnet:", "serial:"}) {
            // The link without its colon becomes part of the row's name, so each pair of change
            // and link can be told apart in the results.
            QTest::addRow("%s, %s", change.name, qPrintable(link.chopped(1)))
                << link << change.held << change.wanted;
        }
    }
}

// What reaches the unit, line by line in the order it took them, never leaves a side of a
// zone more than 6 dB louder at a band centre than both the moment before and where the zone
// started; the unit ends holding the file.
void TestKezctlLink::applyGuardsLoudness()
{
    QFETCH(QString, link);
    QFETCH(QByteArrayList, held);
    QFETCH(QByteArrayList, wanted);

    QVERIFY(writeHeldAndWanted(held, wanted));
    SimulatorProcess unit({"--config", m_held, "--log", m_log, "--save", m_unitFile});
    QVERIFY(unit.ready());

    const Run run = runKezctl(QStringList{"apply", m_wanted} + linkArguments(link, unit));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QByteArrayList taken = settingLinesLogged(m_log);
    ConfigModel replayed = readConfiguration(contentsOf(m_held));
    // Counted before the replay below, which takes the model from what the unit held to what it
    // ends with. Afterwards there would be no change left to count.
    const qsizetype changed = changeLines(replayed, readConfiguration(contentsOf(m_wanted))).size();
    // Applies the logged lines to the model one after the other and returns the first that is too
    // loud, or an empty text. The replay uses what the unit received and not what kezctl says it
    // sent.
    const QString tooLoud = firstTooLoudLine(replayed, taken);
    QVERIFY2(tooLoud.isEmpty(), qPrintable(tooLoud));
    // The log does not show where a round ends, and each line of a round may add 6 dB: a
    // guard at work sends more lines than the change itself.
    QVERIFY(taken.size() > changed);
    // The same end is checked twice: by the lines replayed on a model, and then by what the
    // simulator itself saved.
    QCOMPARE(writeConfigurationText(replayed), formatted(contentsOf(m_wanted)));
    QCOMPARE(formatted(contentsOf(m_unitFile)), formatted(contentsOf(m_wanted)));
}

void TestKezctlLink::applyFromAReading_data()
{
    QTest::addColumn<QByteArrayList>("held");    // lines after the template, on the unit
    // The reading may differ from what the unit holds, which shows which of the two kezctl went
    // by.
    QTest::addColumn<QByteArrayList>("reading"); // in the --held file
    QTest::addColumn<QByteArrayList>("wanted");  // and in the file to apply
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("out");
    // Handshakes and dump requests are kept here, unlike in the table of apply(), because the
    // point is whether the unit was read.
    QTest::addColumn<QByteArrayList>("logged"); // every line the unit received, in order

    const QByteArrayList none;
    QByteArrayList ramp; // -50 dB to 0 dB, 3 dB at a time
    for (int volume = -47; volume < 0; volume += 3)
        ramp << "[VO1R" + QByteArray::number(volume) + "]";
    ramp << "[VO1R0]";
    // The unit holds -20 already; sent all the same, so the reading is what counted.
    QTest::newRow("the reading stands for the unit")
        << QByteArrayList{"[VO1R-20]"} << none << QByteArrayList{"[VO1R-20]"} << QStringList()
        << QByteArray() << QByteArrayList{"[]", "[VO1R-20]"};
    // All 17 steps follow a single handshake, and there is no [QXSB]: the starting level of -50
    // was taken from the file.
    QTest::newRow("a ramp from the reading")
        << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R-50]"} << QByteArrayList{"[VO1R0]"}
        << QStringList() << QByteArray() << QByteArrayList{"[]"} + ramp;
    // The reading and the wanted file are enough to work out the lines, so the log stays empty;
    // not even a handshake is made.
    QTest::newRow("a dry run reaches no unit")
        << none << none << QByteArrayList{"[VO1R-20]"} << QStringList{"--dry-run"}
        << QByteArray("[VO1R-20]\n") << none;
    // The only dump request comes after the change, behind a second handshake, and belongs to the
    // verification.
    QTest::newRow("verify reads the unit back")
        << none << none << QByteArrayList{"[VO1R-20]"} << QStringList{"--verify"} << QByteArray()
        << QByteArrayList{"[]", "[VO1R-20]", "[]", "[QXSB]"};
}

// With --held the reading given stands for the unit, which is read no more than --verify
// asks: a dry run and the change that follows it read a unit once between them.
void TestKezctlLink::applyFromAReading()
{
    QFETCH(QByteArrayList, held);
    QFETCH(QByteArrayList, reading);
    QFETCH(QByteArrayList, wanted);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, out);
    QFETCH(QByteArrayList, logged);

    const QString readingFile = m_folder.filePath("reading.kez");
    QString error;
    QVERIFY(writeHeldAndWanted(held, wanted));
    QVERIFY(writeKezFile(readingFile, templateLines(UnitModel::Kez8) + reading, error));
    SimulatorProcess unit({"--config", m_held, "--log", m_log});
    QVERIFY(unit.ready());

    const Run run = runKezctl(
        QStringList{"apply", m_wanted, "telnet:" + unit.telnet(), "--held", readingFile} + options);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out, out);
    // The unfiltered log is compared, so one dump request too many fails the row even if the
    // settings sent were right.
    QCOMPARE(linesLogged(m_log), logged);
}

void TestKezctlLink::send_data()
{
    // These are the arguments that follow the unit, so an option such as --verify can stand among
    // them.
    QTest::addColumn<QStringList>("lines");
    // The word "serial" is no option of the simulator; send() takes it out and uses it to choose
    // the link.
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("two lines") << QStringList{"[VO3R-20]", "[NO1\"Kitchen\"]"} << QStringList()
                               << 0 << QByteArrayList{"[VO3R-20]", "[NO1\"Kitchen\"]"}
                               << QByteArray();
    QTest::newRow("two lines, serial")
        << QStringList{"[VO3R-20]", "[NO1\"Kitchen\"]"} << QStringList{"serial"} << 0
        << QByteArrayList{"[VO3R-20]", "[NO1\"Kitchen\"]"} << QByteArray();
    QTest::newRow("a block marker") << QStringList{"[GAR]", "[G1AO2]"} << QStringList() << 0
                                    << QByteArrayList{"[GAR]", "[G1AO2]"} << QByteArray();
    // The first line is correct and must still not be sent. All the arguments are checked before
    // kezctl connects, so a slip in the second does not leave the unit half changed.
    QTest::newRow("a line the reader does not take, before anything is sent")
        << QStringList{"[VO3R-20]", "VO3R-20"} << QStringList() << 2 << QByteArrayList()
        << QByteArray("VO3R-20: not exactly one command a unit takes");
    // Sent as a line, it would ask for a dump instead of setting something, so it is refused like
    // any text that is no command.
    QTest::newRow("the dump request is no setting")
        << QStringList{"[QXSB]"} << QStringList() << 2 << QByteArrayList()
        << QByteArray("[QXSB]: not exactly one command a unit takes");
    // The unit would clear every group membership before the volume.
    QTest::newRow("two commands in one argument")
        << QStringList{"[VO3R-20]", "[GAR][VO1R-20]"} << QStringList() << 2 << QByteArrayList()
        << QByteArray("[GAR][VO1R-20]: not exactly one command a unit takes");
    // The volume line alone would be accepted, but the argument has more after it, and what the
    // unit would make of the rest is not what one command means.
    QTest::newRow("text after the command")
        << QStringList{"[VO1R-20] [SD0]"} << QStringList() << 2 << QByteArrayList()
        << QByteArray("[VO1R-20] [SD0]: not exactly one command");
    // Quotes, brackets and even the dump marker may stand inside a text. The end of a command can
    // therefore not be found at the first quote or bracket, and the marker counts only when it is
    // the whole line.
    QTest::newRow("texts holding quotes, brackets and the marker")
        << QStringList{"[NF1\"Night \"[QXSB]\"]", "[NO1\"6\" room\"]", "[IP[QXSB]]"}
        << QStringList() << 0
        << QByteArrayList{"[NF1\"Night \"[QXSB]\"]", "[NO1\"6\" room\"]", "[IP[QXSB]]"}
        << QByteArray();
    QTest::newRow("texts holding quotes, serial")
        << QStringList{"[NO1\"6\" room\"]", "[VO1R-20]"} << QStringList{"serial"} << 0
        << QByteArrayList{"[NO1\"6\" room\"]", "[VO1R-20]"} << QByteArray();
    QTest::newRow("verified") << QStringList{"[VO3R-20]", "--verify"} << QStringList() << 0
                              << QByteArrayList{"[VO3R-20]"} << QByteArray();
    // Acknowledged, as an echo acknowledges a line on a serial line, but never taken.
    QTest::newRow("verify finds a line the unit does not hold")
        << QStringList{"[VO3R-20]", "[VO4R-20]", "--verify"} << QStringList{"--ignore", "VO4"}
        << 1 << QByteArrayList{"[VO3R-20]", "[VO4R-20]"}
        << QByteArray("the unit does not hold what was sent:\nzone 4 volume: -20 -> ");
    // The second line is not sent after the first was refused, so the log holds just one.
    QTest::newRow("refused") << QStringList{"[VO3R-20]", "[VO4R-20]"}
                             << QStringList{"--error-on", "VO3"} << 1 << QByteArrayList{"[VO3R-20]"}
                             << QByteArray("the unit refused [VO3R-20]");
}

void TestKezctlLink::send()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, faults);
    QFETCH(int, exitCode);
    QFETCH(QByteArrayList, sent);
    QFETCH(QByteArray, message);

    const QString log = m_folder.filePath("unit.log");
    QFile::remove(log);
    // removeAll() says whether the word was there and takes it out in the same step, before the
    // rest goes to the simulator as its options.
    const bool serial = faults.removeAll("serial") > 0;
    SimulatorProcess unit(QStringList{"--template", "8", "--log", log} + faults);
    QVERIFY(unit.ready());
    const QString where = serial ? "serial:" + unit.pty() : "telnet:" + unit.telnet();
    const Run run = runKezctl(QStringList{"send", where} + lines);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(settingLinesLogged(log), sent);
    if (exitCode == 2)
        QVERIFY(!contentsOf(log).contains("[]")); // not even connected
}

void TestKezctlLink::sendRaisesInSteps_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QByteArrayList>("held");   // lines after the template, on the unit
    // Stands for a unit whose dump leaves out a zone, so that kezctl has no level to start a raise
    // from.
    QTest::addColumn<QList<int>>("unitLacks");  // zones without audio lines in its dump
    QTest::addColumn<QStringList>("arguments"); // the lines and options of send
    QTest::addColumn<int>("exitCode");
    // Whether a dump request must be in the log. Reading takes time, so it is to happen only for
    // lines that can make a zone louder.
    QTest::addColumn<bool>("readsUnit");
    // If this is empty, the exit code decides what is checked: after 0 the steps of a balance
    // swing are measured, after a failure the unit must have received no setting.
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QByteArray>("message");

    const QByteArrayList atMinus40{"[VO1R-40]"};
    // -37 to -1 in threes are 13 lines and [VO1R0] is the 14th, a last step of 1 dB.
    QByteArrayList ramp; // -40 dB to 0 dB, 3 dB at a time
    for (int volume = -37; volume < 0; volume += 3)
        ramp << "[VO1R" + QByteArray::number(volume) + "]";
    ramp << "[VO1R0]";
    QTest::newRow("a 40 dB raise goes in steps, telnet")
        << "telnet:" << atMinus40 << QList<int>() << QStringList{"[VO1R0]"} << 0 << true << ramp
        << QByteArray();
    QTest::newRow("a 40 dB raise goes in steps, serial")
        << "serial:" << atMinus40 << QList<int>() << QStringList{"[VO1R0]"} << 0 << true << ramp
        << QByteArray();
    // Without a ramp the starting level does not matter, so the unit is not read.
    QTest::newRow("--no-ramp sends it as given")
        << "telnet:" << atMinus40 << QList<int>() << QStringList{"[VO1R0]", "--no-ramp"} << 0
        << false << QByteArrayList{"[VO1R0]"} << QByteArray();
    // From -40 to -36 is 4 dB, little enough for one line. The unit still had to be read to know
    // that.
    QTest::newRow("a small raise goes as given")
        << "telnet:" << atMinus40 << QList<int>() << QStringList{"[VO1R-36]"} << 0 << true
        << QByteArrayList{"[VO1R-36]"} << QByteArray();
    // Each line alone is a small raise; together they are 12 dB.
    QTest::newRow("small raises that add up")
        << "telnet:" << atMinus40 << QList<int>() << QStringList{"[VO1R-34]", "[VO1R-28]"} << 0
        << true << QByteArrayList{"[VO1R-37]", "[VO1R-34]", "[VO1R-31]", "[VO1R-28]"}
        << QByteArray();
    // A name cannot change the sound, so the line goes out without the dump.
    QTest::newRow("a name does not read the unit")
        << "telnet:" << atMinus40 << QList<int>() << QStringList{"[NO1\"Den\"]"} << 0 << false
        << QByteArrayList{"[NO1\"Den\"]"} << QByteArray();
    // The steps are not listed; sendRaisesInSteps() works out from each line how much either side
    // rises.
    QTest::newRow("a balance swing")
        << "telnet:" << QByteArrayList{"[BO1L80]"} << QList<int>() << QStringList{"[BO1R80]"}
        << 0 << true << QByteArrayList() << QByteArray();
    // The unit's level in zone 1 is not known, so neither is the raise.
    QTest::newRow("a zone the unit did not report")
        << "serial:" << atMinus40 << QList<int>{1} << QStringList{"[VO1R0]"} << 1 << true
        << QByteArrayList()
        << QByteArray("kezctl: the unit's configuration lacks zone 1's audio settings; read it "
                      "again\n");
}

// send knows nothing of the unit's levels, so lines that set a zone's sound read them first
// and reach a loud value through the rounds apply sends.
void TestKezctlLink::sendRaisesInSteps()
{
    QFETCH(QString, link);
    QFETCH(QByteArrayList, held);
    QFETCH(QList<int>, unitLacks);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, readsUnit);
    QFETCH(QByteArrayList, sent);
    QFETCH(QByteArray, message);

    QByteArrayList lines = templateLines(UnitModel::Kez8) + held;
    for (const int zone : unitLacks) {
        const QByteArray number = QByteArray::number(zone);
        // The letter after the number closes it, so zone 1 does not match a number that merely
        // begins with 1. The volume line added by the row goes as well, and nothing in the dump
        // gives the zone's level.
        lines.removeIf([&number](const QByteArray &line) {
            return line.startsWith("[EO" + number + "M") || line.startsWith("[VO" + number + "R");
        });
    }
    const QString start = m_folder.filePath("held.kez");
    const QString log = m_folder.filePath("unit.log");
    QString error;
    QVERIFY(writeKezFile(start, lines, error));
    QFile::remove(log);
    SimulatorProcess unit({"--config", start, "--log", log});
    QVERIFY(unit.ready());

    const Run run = runKezctl(QStringList{"send"} + linkArguments(link, unit) + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    // The log is searched for the marker, which the lines of these rows do not contain, so it can
    // only come from a dump request.
    QCOMPARE(contentsOf(log).contains("[QXSB]"), readsUnit);
    const QByteArrayList logged = settingLinesLogged(log);
    // There are three ways to judge the log: the exact lines where the row gives them, the size of
    // each step for a balance swing, and no line at all after a failure.
    if (!sent.isEmpty()) {
        QCOMPARE(logged, sent);
    } else if (exitCode == 0) { // a balance swing: no side rises more than 3 dB a line
        QCOMPARE(logged.last(), arguments.first().toLatin1());
        // Left is negative here and right positive, so the unit's [BO1L80] is -80 and the way to
        // [BO1R80] is one scale from -80 to 80.
        int balance = -80;
        for (const QByteArray &line : logged) {
            // Each line in between has to be a balance of zone 1. A swing must not be softened by
            // changing some other setting on the way.
            const QRegularExpressionMatch match =
                QRegularExpression(R"(\[BO1([LR])(\d+)\])").match(QString::fromLatin1(line));
            QVERIFY2(match.hasMatch(), line.constData());
            const int next = (match.captured(1) == "L" ? -1 : 1) * match.captured(2).toInt();
            // A balance to the right takes its amount off the left side, and the other way.
            QVERIFY2(std::max(0, balance) - std::max(0, next) <= 3, line.constData());
            // The check before this is for the left side and this one for the right. At L80 the
            // right side is 80 down; a step to L77 leaves it 77 down, a rise of 3. From L1 to R2
            // the right side rises by 1, and the left falls by 2.
            QVERIFY2(std::max(0, -balance) - std::max(0, -next) <= 3, line.constData());
            balance = next;
        }
    } else {
        QVERIFY(logged.isEmpty());
    }
}

void TestKezctlLink::backupOfSeveralUnits()
{
    // A folder of its own keeps the history of other tests out, so the first run finds nothing to
    // compare with.
    QTemporaryDir dir;
    SimulatorProcess first({"--template", "8", "--delay", "300"});
    SimulatorProcess second({"--template", "16", "--delay", "300"});
    QVERIFY(first.ready() && second.ready());
    // The third unit does not exist. It must not keep the others from being saved, though it makes
    // the run fail.
    const QStringList units{"telnet:" + first.telnet(), "serial:" + second.pty(),
                            "telnet:127.0.0.1:1"};
    Run run = runKezctl(QStringList{"backup", "--dir", dir.path()} + units);
    QCOMPARE(run.exitCode, 1);
    // Standard output has only the units that were saved, in the order of the arguments; the
    // failure goes to standard error. So two lines are expected for three units.
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], units[0].toLatin1() + ": saved");
    QCOMPARE(lines[1], units[1].toLatin1() + ": saved");
    QVERIFY2(run.err.startsWith("telnet:127.0.0.1:1: failed, cannot connect"), run.err.constData());
    // The file is named after the unit as it was given, with the colons turned into underscores.
    const QString firstFile =
        dir.filePath("telnet_127.0.0.1_" + first.telnet().section(':', 1) + ".kez");
    QCOMPARE(contentsOf(firstFile), formatted(joinKezLines(templateLines(UnitModel::Kez8))));
    QVERIFY(!QFile::exists(dir.filePath("telnet_127.0.0.1_1.kez")));

    // Leaves out the unit that cannot be reached, so the exit code now speaks for the two others
    // alone.
    run = runKezctl(QStringList{"backup", "--dir", dir.path()} + units.mid(0, 2));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             units[0].toLatin1() + ": unchanged\n" + units[1].toLatin1() + ": unchanged\n");

    // Both zones go down, so the lines are sent as given. Each changes one setting, which is the
    // count of 2 that the next backup reports.
    QCOMPARE(runKezctl({"send", units[0], "[VO1R-30]", "[VO2R-30]"}).exitCode, 0);
    run = runKezctl({"backup", "--dir", dir.path(), units[0]});
    QCOMPARE(run.out, units[0].toLatin1() + ": changed, 2 settings\n");
}

// Each run that changed a file is a commit naming what happened to each unit; a run that
// changed nothing makes none, and an older version can be printed and compared.
void TestKezctlLink::backupKeepsEveryVersion()
{
    QTemporaryDir root;
    // Only the path is made here. The folder must not exist, as the first backup has to create it.
    const QString dir = root.filePath("backups"); // made by the first run
    SimulatorProcess kitchen({"--template", "8"});
    SimulatorProcess office({"--template", "16"});
    QVERIFY(kitchen.ready() && office.ready());
    const QString inventory = root.filePath("units");
    QFile file(inventory);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The comment, the blank line, the run of spaces after "office" and those at the end of its
    // line must all be accepted. The shop has a port with nothing behind it, so each run of this
    // backup ends with 1.
    file.write("# the units of the site\n\nkitchen telnet:" + kitchen.telnet().toLatin1() +
               "\noffice   serial:" + office.pty().toLatin1() + "  \nshop telnet:127.0.0.1:1\n");
    file.close();
    const QStringList backup{"backup", "--dir", dir, "--units", inventory};

    Run run = runKezctl(backup);
    QCOMPARE(run.exitCode, 1); // the shop cannot be reached
    QCOMPARE(run.out, QByteArray("kitchen: saved\noffice: saved\n"));
    QVERIFY2(run.err.startsWith("shop: failed, cannot connect"), run.err.constData());
    // A unit's history has one line for each commit that touched its file, so counting the line
    // ends counts the versions.
    Run versions = runKezctl({"history", dir, "kitchen"});
    QCOMPARE(versions.exitCode, 0);
    QCOMPARE(versions.out.count('\n'), 1);
    // The commit sums up the whole run, with the unit that failed, and not just the files that it
    // changed.
    QVERIFY2(versions.out.contains(" kitchen: saved; office: saved; shop: failed, cannot connect"),
             versions.out.constData());

    // The exit code is still that of the missing shop, so it cannot show whether anything was
    // saved; the unchanged length of the history does.
    QCOMPARE(runKezctl(backup).exitCode, 1); // nothing changed: no commit
    QCOMPARE(runKezctl({"history", dir, "office"}).out.count('\n'), 1);

    QCOMPARE(runKezctl({"send", "telnet:" + kitchen.telnet(), "[VO1R-30]"}).exitCode, 0);
    run = runKezctl(backup);
    QCOMPARE(run.out, QByteArray("kitchen: changed, 1 setting\noffice: unchanged\n"));
    versions = runKezctl({"history", dir, "kitchen"});
    QCOMPARE(versions.out.count('\n'), 2);
    // The newest version comes first. The summary names office as unchanged, yet office's own
    // history below stays at one line, because its file was not part of the commit.
    QVERIFY2(versions.out.split('\n').first().contains("kitchen: changed, 1 setting; office: "
                                                      "unchanged"),
             versions.out.constData());
    QCOMPARE(runKezctl({"history", dir, "office"}).out.count('\n'), 1);

    // HEAD~1 is git's name for the commit before the last, which was made before the volume was
    // changed. The file must come back just as it was saved.
    const Run older = runKezctl({"history", dir, "kitchen", "--show", "HEAD~1"});
    QCOMPARE(older.exitCode, 0);
    QCOMPARE(older.out, formatted(joinKezLines(templateLines(UnitModel::Kez8))));
    // The old version goes in through standard input, so a version can be compared with the
    // current file without being written to the disk.
    const Run changed = runKezctl({"diff", "-", dir + "/kitchen.kez"}, older.out);
    QCOMPARE(changed.exitCode, 1);
    QCOMPARE(changed.out, QByteArray("zone 1 volume: -12 -> -30\n"));

    QCOMPARE(runKezctl({"history", dir, "shop"}).exitCode, 2); // never saved
    // There are only two commits, so this names none, and the answer is an error and not an empty
    // file.
    QCOMPARE(runKezctl({"history", dir, "kitchen", "--show", "HEAD~5"}).exitCode, 2);
}

// What scripts read parses as JSON and says what the text output says.
void TestKezctlLink::jsonOutputs()
{
    SimulatorProcess unit({"--template", "8"});
    QVERIFY(unit.ready());
    QTemporaryDir dir;

    const QList<QJsonObject> documented = readmeExamples();
    // The examples are used by position below: 0 for diff, 1 for backup, 2 for history, 3 for
    // check. An example added to or taken from the README fails here before a wrong one is
    // compared.
    QCOMPARE(documented.size(), 4);

    Run run = runKezctl({"diff", "--json", m_edited, "telnet:" + unit.telnet()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(keysAsDocumented(run.out, documented[0]));
    QJsonParseError error;
    const QJsonArray differences =
        QJsonDocument::fromJson(run.out, &error).object().value("differences").toArray();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(differences.size(), 1);
    // The zone number must be a JSON number and not a text. The parentheses keep the commas inside
    // the braces from being read as further arguments of the QCOMPARE macro.
    QCOMPARE(differences[0].toObject(), (QJsonObject{{"section", "zones"},
                                                     {"number", 2},
                                                     {"field", "name"},
                                                     {"before", "Kitchen"},
                                                     {"after", "Zone Name 2"}}));

    run = runKezctl(
        {"backup", "--json", "--dir", dir.path(), "telnet:" + unit.telnet(), "telnet:127.0.0.1:1"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(keysAsDocumented(run.out, documented[1]));
    const QJsonObject backup = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray units = backup.value("units").toArray();
    QCOMPARE(units.size(), 2);
    QCOMPARE(units[0].toObject().value("result").toString(), "saved");
    QCOMPARE(units[0].toObject().value("unit").toString(), "telnet:" + unit.telnet());
    // The first save has no earlier version, so it counts no changed settings although the whole
    // file is new.
    QCOMPARE(units[0].toObject().value("settings_changed"), QJsonValue(0));
    // isNull() is false for a key that is absent, so "error" has to be there with the value null
    // even for a unit that was saved.
    QVERIFY(units[0].toObject().value("error").isNull());
    QCOMPARE(units[1].toObject().value("result").toString(), "failed");
    QVERIFY(units[1].toObject().value("error").toString().startsWith("cannot connect"));
    const QString commit = backup.value("commit").toString();
    QVERIFY2(QRegularExpression("^[0-9a-f]{7}$").match(commit).hasMatch(), qPrintable(commit));

    // history: the commit just made, at a time with its offset.
    const QString name = units[0].toObject().value("name").toString();
    run = runKezctl({"history", "--json", dir.path(), name});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(keysAsDocumented(run.out, documented[2]));
    const QJsonArray versions =
        QJsonDocument::fromJson(run.out, &error).object().value("versions").toArray();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(versions.size(), 1);
    // The same commit must be given the same short hash by both commands, so that a script can
    // match them.
    QCOMPARE(versions[0].toObject().value("commit").toString(), commit);
    const QString date = versions[0].toObject().value("date").toString();
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$")
                 .match(date)
                 .hasMatch(),
             qPrintable(date));
    QVERIFY(versions[0].toObject().value("summary").toString().contains(": saved"));

    run = runKezctl({"check", "--json", "-"},
                    "[SD0]\r\n\r\n[XYZ]\r\n[VO1R99999999999]\r\n[VO1R5]\r\n");
    QCOMPARE(run.exitCode, 1);
    QVERIFY(keysAsDocumented(run.out, documented[3]));
    const QJsonObject lines = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(lines.value("not_handled").toArray()[0].toObject().value("line").toInt(), 3);
    QCOMPARE(lines.value("not_handled").toArray()[0].toObject().value("text").toString(), "[XYZ]");
    QCOMPARE(lines.value("failed").toArray()[0].toObject().value("line").toInt(), 4);

    // --strict: a line not handled fails the check too.
    QCOMPARE(runKezctl({"check", "-"}, "[SD0]\r\n[XYZ]\r\n").exitCode, 0);
    QCOMPARE(runKezctl({"check", "--strict", "-"}, "[SD0]\r\n[XYZ]\r\n").exitCode, 1);

    // show: the unit's configuration; apply: what it sent, and the unit before and after,
    // for a dry run, a run and a second run that has nothing to send.
    run = runKezctl({"show", "--json", "telnet:" + unit.telnet()});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject shown = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(shown.value("model").toString(), "KEZ-8");
    // The array counts from 0, so the second element is zone 2. It has the template's name, since
    // diff, backup and history changed nothing on the unit.
    QCOMPARE(shown.value("zones").toArray()[1].toObject().value("name").toString(), "Zone Name 2");
    struct Apply
    {
        QStringList options;
        bool changed;
        QJsonArray commands;
    };
    // The order matters, as all three runs use one unit. The dry run leaves it as it is, so the
    // second run still finds the change, and the third finds none because the second made it.
    for (const Apply &apply : {Apply{{"--dry-run"}, true, {"[NO2\"Kitchen\"]"}},
                               Apply{{}, true, {"[NO2\"Kitchen\"]"}}, Apply{{}, false, {}}}) {
        run = runKezctl(QStringList{"apply", "--json", m_edited, "telnet:" + unit.telnet()} +
                        apply.options);
        QCOMPARE(run.exitCode, 0);
        const QJsonObject result = QJsonDocument::fromJson(run.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(result.value("unit").toString(), "telnet:" + unit.telnet());
        QCOMPARE(result.value("changed").toBool(), apply.changed);
        QCOMPARE(result.value("commands").toArray(), apply.commands);
        QCOMPARE(result.value("dry_run").toBool(), !apply.options.isEmpty());
        // "after" is the configuration the unit has or would have. It is the wanted file in all
        // three runs, even in the dry run, where nothing was sent.
        QCOMPARE(result.value("after").toString().toLatin1(), formatted(contentsOf(m_edited)));
        // The old name stands in "before" as long as the unit still has it, which is in the first
        // two runs, the same ones that report a change.
        QCOMPARE(result.value("before").toString().contains("Zone Name 2"), apply.changed);
        const QJsonArray renamed{QJsonObject{{"section", "zones"},
                                             {"number", 2},
                                             {"field", "name"},
                                             {"before", "Zone Name 2"},
                                             {"after", "Kitchen"}}};
        QCOMPARE(result.value("differences").toArray(), apply.changed ? renamed : QJsonArray());
    }
}

void TestKezctlLink::keysTheAnsibleModuleReads_data()
{
    QTest::addColumn<QStringList>("arguments"); // %FILE%: the edited file; %UNIT%: a unit
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("keys"); // "path: type"

    // A dry run and a real run must offer the same keys, so both rows share this list.
    const QStringList applied{"changed: bool",
                              "commands[]: string",
                              "before: string",
                              "after: string",
                              "differences[].section: string",
                              "differences[].number: number",
                              "differences[].field: string",
                              "differences[].before: string",
                              "differences[].after: string"};
    QTest::newRow("apply, dry run")
        << QStringList{"apply", "--json", "--dry-run", "%FILE%", "%UNIT%"} << QByteArray()
        << applied;
    QTest::newRow("apply") << QStringList{"apply", "--json", "%FILE%", "%UNIT%"} << QByteArray()
                           << applied;
    QTest::newRow("diff") << QStringList{"diff", "--json", "%FILE%", "%UNIT%"} << QByteArray()
                          << QStringList{
                                 "differences[].section: string", "differences[].number: number",
                                 "differences[].field: string", "differences[].before: string",
                                 "differences[].after: string"};
    // The three lines fill one list each: unknown, unreadable and out of range. A list without an
    // entry would have no keys to look for.
    QTest::newRow("check") << QStringList{"check", "--json", "--strict", "-"}
                           << QByteArray("[XYZ]\r\n[VO1R99999999999]\r\n[VO1R5]\r\n")
                           << QStringList{"not_handled[].text: string", "failed[].text: string",
                                          "out_of_range[].text: string"};
}

// What the Ansible module reads of kezctl's JSON is there, of the type it takes.
void TestKezctlLink::keysTheAnsibleModuleReads()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, keys);
    // Each row gets a new unit with the template, so the edited file still differs from it and
    // "differences" is not empty. The exit code is not compared, as it is not the same for all
    // these commands.
    SimulatorProcess unit({"--template", "8"});
    QVERIFY(unit.ready());
    arguments.replaceInStrings("%FILE%", m_edited);
    arguments.replaceInStrings("%UNIT%", "telnet:" + unit.telnet());
    const Run run = runKezctl(arguments, input);
    QJsonParseError error;
    const QJsonDocument printed = QJsonDocument::fromJson(run.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // JSON has a single kind of number, which Qt gives as Double, also for a zone number.
    const QMap<QString, QJsonValue::Type> types{
        {"bool", QJsonValue::Bool}, {"string", QJsonValue::String}, {"number", QJsonValue::Double}};
    for (const QString &key : std::as_const(keys)) {
        // "differences[].number: number" splits at ": " into the path and the name of the type.
        const QString path = key.section(": ", 0, 0);
        const QList<QJsonValue> found = valuesAt(printed.object(), path);
        // Without this check an absent key would pass, because the loop below would have no value
        // to look at.
        QVERIFY2(!found.isEmpty(), qPrintable(path + " is missing"));
        for (const QJsonValue &value : found)
            QVERIFY2(value.type() == types.value(key.section(": ", 1)), qPrintable(key));
    }
}

void TestKezctlLink::inventoryRefusals_data()
{
    QTest::addColumn<QByteArray>("inventory"); // empty: --dir names a file instead
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("a name alone") << QByteArray("# units\nkitchen\n")
                                  << QByteArray("units:2: expected a name");
    // The second line is the one reported. Two units with one name would be saved to the same
    // file.
    QTest::newRow("a name twice")
        << QByteArray("kitchen telnet:10.0.0.5\nkitchen telnet:10.0.0.6\n")
        << QByteArray("units:2: the name kitchen is given twice");
    QTest::newRow("not a unit") << QByteArray("kitchen 10.0.0.5\n") << QByteArray("units:1: ");
    // The name becomes the name of a file in the backup folder, and this one would lead out of it.
    QTest::newRow("a name that is no file name")
        << QByteArray("../kitchen telnet:10.0.0.5\n") << QByteArray("units:1: expected a name");
    QTest::newRow("DIR is a file") << QByteArray() << QByteArray("not a folder");
}

// A wrong inventory or folder is named, and nothing runs.
void TestKezctlLink::inventoryRefusals()
{
    QFETCH(QByteArray, inventory);
    QFETCH(QByteArray, message);
    QTemporaryDir root;
    const QString units = root.filePath("units");
    QFile file(units);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // For the row about the folder a correct inventory is written, so that only the folder is left
    // to complain about.
    file.write(inventory.isEmpty() ? QByteArray("kitchen telnet:10.0.0.5\n") : inventory);
    file.close();
    // The inventory file serves as the folder that is none, as it exists and is a plain file.
    const QString dir = inventory.isEmpty() ? units : root.filePath("backups");

    // A dry run refuses it as a run does.
    for (const QStringList &dryRun : {QStringList{}, QStringList{"--dry-run"}}) {
        const Run run = runKezctl(QStringList{"backup", "--dir", dir, "--units", units} + dryRun);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(message), run.err.constData());
        // The folder is made only after the inventory has been accepted, so a refused run leaves
        // nothing behind.
        QVERIFY(!QFile::exists(root.filePath("backups")));
    }
}

// A dry run checks the inventory and prints the file each unit would be saved as, and
// contacts no unit: the simulators log no line, a port with nothing behind it fails nothing,
// and no folder is made. The same run for real reaches every one of them.
void TestKezctlLink::backupDryRunContactsNoUnit()
{
    QTemporaryDir root;
    const QString kitchenLog = root.filePath("kitchen.log");
    const QString cellarLog = root.filePath("cellar.log");
    SimulatorProcess kitchen({"--template", "8", "--log", kitchenLog});
    SimulatorProcess cellar({"--template", "16", "--log", cellarLog});
    QVERIFY(kitchen.ready() && cellar.ready());
    const QString units = root.filePath("units");
    const QByteArray kitchenUnit = "telnet:" + kitchen.telnet().toLatin1();
    const QByteArray cellarUnit = "serial:" + cellar.pty().toLatin1();
    QString error;
    QVERIFY(writeWholeFile(units,
                           "# the site\nkitchen " + kitchenUnit + "\nshop telnet:127.0.0.1:1\n"
                           "cellar " + cellarUnit + '\n',
                           error));
    const QString dir = root.filePath("backups");
    const QByteArray dirName = dir.toLocal8Bit();
    // One more unit is given beside the inventory. Both sources are used in one run, and this unit
    // comes last, under a file name made from its address.
    const QStringList dryRun{"backup", "--dry-run", "--dir", dir, "--units", units,
                             "telnet:127.0.0.1:2"};

    Run run = runKezctl(dryRun);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The whole text is compared, so the order is fixed too: the folder first, then the units as
    // the inventory lists them, then those from the command line. The two that cannot be reached
    // are planned like the others, because nobody asks them.
    QCOMPARE(run.out, "would make " + dirName + " and keep its history in git\n"
                      "would save " + kitchenUnit + " as " + dirName + "/kitchen.kez, a new file\n"
                      "would save telnet:127.0.0.1:1 as " + dirName + "/shop.kez, a new file\n"
                      "would save " + cellarUnit + " as " + dirName + "/cellar.kez, a new file\n"
                      "would save telnet:127.0.0.1:2 as " + dirName +
                      "/telnet_127.0.0.1_2.kez, a new file\n");
    QCOMPARE(run.err, QByteArray());
    QVERIFY(!QFile::exists(dir));
    // Not even the handshake is in the log. The simulators do run, so an empty log means that
    // nobody spoke to them.
    QCOMPARE(contentsOf(kitchenLog), QByteArray());
    QCOMPARE(contentsOf(cellarLog), QByteArray());

    // The counterpart that gives the empty logs their meaning: the same simulators do log lines
    // once a real run reaches them.
    run = runKezctl({"backup", "--dir", dir, "--units", units, "--timeout", "5"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("shop: failed, cannot connect"), run.err.constData());
    QVERIFY(!contentsOf(kitchenLog).isEmpty());
    QVERIFY(!contentsOf(cellarLog).isEmpty());

    // With the history there, it says so, and which files hold a last version.
    const QByteArray kitchenLogged = contentsOf(kitchenLog);
    // Keeps both logs as the real run left them. If they are the same after the next dry run, it
    // added no line.
    const QByteArray cellarLogged = contentsOf(cellarLog);
    run = runKezctl(dryRun);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.startsWith("would add to the history of " + dirName + '\n'),
             run.out.constData());
    QVERIFY2(run.out.contains("as " + dirName + "/kitchen.kez, where its last version is\n"),
             run.out.constData());
    // The shop failed in the real run and has no file yet, so it is still a new one, while the
    // kitchen has a version.
    QVERIFY2(run.out.contains("as " + dirName + "/shop.kez, a new file\n"), run.out.constData());
    QCOMPARE(contentsOf(kitchenLog), kitchenLogged);
    QCOMPARE(contentsOf(cellarLog), cellarLogged);

    // A file that a run could not write fails the dry run as it would fail that unit.
    QVERIFY(QDir(dir).mkdir("shop.kez"));
    run = runKezctl(dryRun);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(dirName + "/shop.kez: cannot save telnet:127.0.0.1:1 there (not a "
                                        "file)"),
             run.err.constData());
    // The unit that cannot be saved is missing from the plan and appears only among the errors.
    QVERIFY2(!run.out.contains("shop.kez"), run.out.constData());

    // Its plan is text only.
    run = runKezctl(dryRun + QStringList{"--json"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("leave out --json"), run.err.constData());
}

// Behind a line that only echoes, every command fails that unit and keeps what it had.
void TestKezctlLink::echoingLineSavesNothing()
{
    // The line returns each text and nothing answers behind it, as with a plug that joins the two
    // data wires.
    SimulatorProcess echo({"--template", "16", "--echo", "--silent-after", "0"});
    QVERIFY(echo.ready());
    const QString unit = "serial:" + echo.pty();
    QTemporaryDir dir;
    // Slashes and the colon become underscores in the name, so serial:/dev/pts/3 is kept as
    // serial__dev_pts_3.kez. The name must be right, or the check below would look at a file that
    // the backup does not touch.
    const QString backupFile = dir.filePath("serial_" + echo.pty().replace('/', '_') + ".kez");
    // Puts an earlier backup in place, so the test can see that the failed run does not replace
    // it.
    QVERIFY(QFile::copy(m_edited, backupFile));

    Run run = runKezctl({"backup", "--dir", dir.path(), "--timeout", "1", unit});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("failed, the unit sent no configuration"), run.err.constData());
    QCOMPARE(contentsOf(backupFile), contentsOf(m_edited));

    run = runKezctl({"diff", "--timeout", "1", m_edited, unit});
    // The same failure gives 2 here and 1 for the backup: for diff, 1 would mean that differences
    // were found.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("sent no configuration"), run.err.constData());

    // The echo of "[]" answers nothing, with --verify or without.
    for (const QStringList &verify : {QStringList(), QStringList{"--verify"}}) {
        run = runKezctl(QStringList{"upload", m_edited, "--serial", echo.pty(), "--timeout", "1"} +
                        verify);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("(is the line looped back or echoing?)"), run.err.constData());
    }
    // The time-out is short because the failure comes only after waiting for an answer, once in
    // each of these calls.
    run = runKezctl({"send", unit, "[VO1R-20]", "--timeout", "1"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("(is the line looped back or echoing?)"), run.err.constData());
}

void TestKezctlLink::downloadToAFullDisk()
{
    SimulatorProcess unit({"--template", "8"});
    QVERIFY(unit.ready());
    QProcess process;
    // Each write to this Linux device fails as on a full disk. It has to be the program's own
    // standard output, so the test starts kezctl itself and does not capture the text.
    process.setStandardOutputFile("/dev/full");
    process.start(KEZCTL_PATH, {"download", "--telnet", unit.telnet()});
    QVERIFY(process.waitForFinished(60000));
    // The transfer from the unit was fine and only the output was lost. The exit code must still
    // not be 0, or a script would keep a cut-off file.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("standard output: write error"));
}

void TestKezctlLink::report_data()
{
    QTest::addColumn<QString>("output"); // empty: standard output
    QTest::newRow("HTML on standard output") << QString();
    QTest::newRow("HTML file") << "site.html";
    QTest::newRow("PDF file") << "site.pdf";
}

void TestKezctlLink::report()
{
    QFETCH(QString, output);
    const QString source = m_folder.filePath("report.kez");
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    // The name comes after the template's and replaces "Source Name 3"; the two lines after it
    // give zone 1 sound settings, so that the report has a response to draw.
    lines << "[NI3\"Turntable\"]"
          << "[EO1M1]"
          << "[EO1B2L5]";
    QString error;
    QVERIFY(writeKezFile(source, lines, error));
    // The ending of the file name decides between HTML and PDF. Without -o the report goes to
    // standard output as HTML.
    const QString path = output.isEmpty() ? QString() : m_folder.filePath(output);
    const Run run = runKezctl(path.isEmpty() ? QStringList{"report", source}
                                             : QStringList{"report", source, "-o", path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray()); // no warning, with or without a runtime folder
    QByteArray text = path.isEmpty() ? run.out : contentsOf(path);
    if (output.endsWith(".pdf")) {
        QVERIFY(text.startsWith("%PDF"));
        // The text inside a PDF is usually compressed and cannot be searched directly. Without the
        // tool only the header is checked, and the row is then marked as skipped.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is needed to read the PDF back");
        QProcess pdftotext;
        pdftotext.start("pdftotext", {path, "-"});
        QVERIFY(pdftotext.waitForFinished());
        // simplified() turns each run of spaces and line ends into one space, so that "Zone Name
        // 1" is found even if the cell broke it over two lines.
        text = pdftotext.readAllStandardOutput().simplified(); // table cells wrap their words
    } else {
        QVERIFY(text.startsWith("<!DOCTYPE html>"));
        QVERIFY(text.contains("<title>Zone 1</title>")); // zone 1's response, drawn in SVG
    }
    for (int i = 1; i <= 8; ++i) {
        QVERIFY2(text.contains("Zone Name " + QByteArray::number(i)), "a zone is missing");
        // Source 3 was renamed above, so its template name is not expected. "Turntable" is looked
        // for after the loop instead.
        if (i != 3)
            QVERIFY2(text.contains("Source Name " + QByteArray::number(i)), "a source is missing");
    }
    QVERIFY(text.contains("Turntable"));
}

void TestKezctlLink::signalsEndATransfer_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signalNumber");
    // 2 is SIGINT, which a terminal sends for Ctrl+C, and 15 is SIGTERM.
    QTest::newRow("download, Ctrl+C") << "download" << 2;
    QTest::newRow("download, SIGTERM") << "download" << 15;
    QTest::newRow("upload, Ctrl+C") << "upload" << 2;
    QTest::newRow("send, SIGTERM") << "send" << 15;
}

// An interrupted download leaves the file it was to write as it was.
void TestKezctlLink::signalsEndATransfer()
{
    QFETCH(QString, command);
    QFETCH(int, signalNumber);
    // The handshake and one line get an answer and then nothing does, so each command is left
    // waiting in the middle of its transfer when the signal comes.
    SimulatorProcess unit({"--template", "8", "--silent-after", "2"});
    QVERIFY(unit.ready());
    const QString out = m_folder.filePath("kept.kez");
    QFile existing(out);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("as it was");
    existing.close();

    QProcess kezctl;
    // A minute is far more than the 5 seconds allowed below. If kezctl ends in time, it was the
    // signal that ended it and not its time-out.
    const QStringList link{"--telnet", unit.telnet(), "--timeout", "60"};
    // Sent as given: the unit falls silent before a dump could be read.
    QStringList args{"send", "telnet:" + unit.telnet(), "[VO1R-20]", "[VO2R-20]", "--timeout",
                     "60", "--no-ramp"};
    if (command == "download")
        args = QStringList{"download", "-o", out} + link;
    else if (command == "upload")
        args = QStringList{"upload", m_edited} + link;
    kezctl.start(QStringLiteral(KEZCTL_PATH), args);
    QVERIFY(kezctl.waitForStarted());
    QTest::qWait(700); // well into the transfer, with the unit silent
    // Makes sure that there is a transfer to interrupt. A program that had already failed would
    // otherwise be blamed on the signal.
    QCOMPARE(kezctl.state(), QProcess::Running);
    ::kill(pid_t(kezctl.processId()), signalNumber);
    QVERIFY(kezctl.waitForFinished(5000));
    // A process killed by a signal counts as crashed in Qt. A normal exit shows that kezctl took
    // the signal and ended by itself, with time to clean up and report.
    QCOMPARE(kezctl.exitStatus(), QProcess::NormalExit);
    // The value that shells give for a program ended by a signal: 130 for Ctrl+C and 143 for
    // SIGTERM.
    QCOMPARE(kezctl.exitCode(), 128 + signalNumber);
    const QByteArray told = kezctl.readAllStandardError();
    if (command == "download")
        QVERIFY2(told.endsWith("download from " + unit.telnet().toLatin1() + " cancelled\n"),
                 told.constData());
    else // in kezctl's words, not the window's "Export cancelled"
        QVERIFY2(told.endsWith("upload to " + unit.telnet().toLatin1() + " cancelled after line " +
                               (command == "upload" ? "1 of 274" : "1 of 2") +
                               "; the unit holds line 1\n"),
                 told.constData());
    // A download that wrote straight into the file would have emptied it by now. The other
    // commands do not touch the file, so for them this holds anyway.
    QCOMPARE(contentsOf(out), QByteArray("as it was"));
}

void TestKezctlLink::terminalShowsHowItEnded_data()
{
    QTest::addColumn<QStringList>("args"); // %FILE% the edited file, %UNIT% host:port
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("progress"); // shown while the command ran
    // A regular expression for all that is left on the terminal, so dots and parentheses that
    // stand for themselves need a backslash.
    QTest::addColumn<QString>("screen"); // a pattern of the terminal's lines at the end

    const QStringList none;
    QTest::newRow("download to a file")
        << QStringList{"download", "-o", "%DIR%/saved.kez", "telnet:%UNIT%"} << none << 0 << true
        << R"(saved %DIR%/saved\.kez \(274 lines\))";
    QTest::newRow("upload") << QStringList{"upload", "%FILE%", "telnet:%UNIT%"} << none << 0
                            << true << R"(sent %FILE% to %UNIT% \(274 lines\))";
    QTest::newRow("upload --verify, serial")
        << QStringList{"upload", "%FILE%", "serial:%PTY%", "--verify"} << none << 0 << true
        << "verified: the unit holds %FILE%";
    // The edited file differs from the template in one name, hence one change. Both results share
    // a line, since only one is to be left at the end.
    QTest::newRow("apply --verify")
        << QStringList{"apply", "%FILE%", "telnet:%UNIT%", "--verify"} << none << 0 << true
        << "applied 1 change to %UNIT%; verified: the unit holds %FILE%";
    QTest::newRow("send") << QStringList{"send", "telnet:%UNIT%", "[VO1R-20]", "[VO2R-20]"}
                          << none << 0 << true << "sent 2 lines to %UNIT%";
    // The template file is written by the test itself into the row's own folder, and is just what
    // the unit starts with.
    QTest::newRow("diff, the same")
        << QStringList{"diff", "%DIR%/template.kez", "telnet:%UNIT%"} << none << 0 << true
        << "no differences";
    // The differences themselves are the command's output; this line only counts them. Finding one
    // is still exit code 1.
    QTest::newRow("diff, one difference")
        << QStringList{"diff", "%FILE%", "telnet:%UNIT%"} << none << 1 << true << "1 difference";
    // No unit is asked and the file is short work, so there is no progress, just the closing line.
    QTest::newRow("check") << QStringList{"check", "%FILE%"} << none << 0 << false
                           << "checked %FILE%: no problems";
    QTest::newRow("names to a file")
        << QStringList{"names", "%FILE%", "-o", "%DIR%/rooms.csv"} << none << 0 << false
        << R"(saved %DIR%/rooms\.csv \(\d+ lines\))";
    // Units back up side by side, with no progress to show.
    QTest::newRow("backup") << QStringList{"backup", "--dir", "%DIR%/backups", "telnet:%UNIT%"}
                            << none << 0 << false
                            << "backed up 1 unit into %DIR%/backups: commit [0-9a-f]{7}";
    // A failure keeps its last progress line above the reason, and says nothing else.
    QTest::newRow("upload to a unit gone silent")
        << QStringList{"upload", "%FILE%", "telnet:%UNIT%", "--timeout", "1"}
        << QStringList{"--silent-after", "3"} << 1 << true
        << "kezctl: line [23] of 274\nkezctl: sending to %UNIT% stopped at line 3 of 274: .*";
}

// On a terminal, progress is written over itself and gone at the end, where one line says
// what the command did; a script that reads standard error through a pipe gets neither.
void TestKezctlLink::terminalShowsHowItEnded()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, faults);
    QFETCH(int, exitCode);
    QFETCH(bool, progress);
    QFETCH(QString, screen);

    QTemporaryDir dir;
    QString error;
    // Each row has a new folder, so a file or a backup history from another row cannot change what
    // is printed.
    QVERIFY(writeKezFile(dir.filePath("template.kez"), templateLines(UnitModel::Kez8), error));
    SimulatorProcess unit(QStringList{"--template", "8"} + faults);
    QVERIFY(unit.ready());
    const QList<std::pair<QString, QString>> placeholders{
        {"%FILE%", m_edited}, {"%UNIT%", unit.telnet()}, {"%PTY%", unit.pty()},
        {"%DIR%", dir.path()}};
    for (const auto &[placeholder, value] : placeholders) {
        args.replaceInStrings(placeholder, value);
        // The value goes into the arguments as it is but is escaped in the pattern, where the dots
        // of an address or a path would otherwise match any character.
        screen.replace(placeholder, QRegularExpression::escape(value));
    }

    const Run run = runKezctlOnTerminal(args);
    QCOMPARE(run.exitCode, exitCode);
    // Progress returns to the start of the line before it writes over itself, so the carriage
    // return in the raw bytes shows that it ran, even if nothing of it is left to see.
    QCOMPARE(run.err.contains("\rkezctl: "), progress);
    const QString shown = QString::fromLatin1(terminalScreen(run.err).join('\n'));
    // The pattern has to match the whole screen. A rest of a progress line, or a second closing
    // line, would fail the row.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(screen)).match(shown).hasMatch(),
             qPrintable(shown));

    // The same command again with the same unit, which has been changed by the first run where the
    // command changes it. The exit code must be the same with a pipe as on a terminal.
    const Run piped = runKezctl(args);
    QCOMPARE(piped.exitCode, exitCode);
    if (exitCode == 0)
        QVERIFY2(piped.err.isEmpty(), piped.err.constData());
    // Checked for failing commands as well: their reason may stand in standard error, but no
    // progress line before it.
    QVERIFY2(!piped.err.contains("kezctl: line"), piped.err.constData());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestKezctlLink)
#include "tst_kezctllink.moc"
