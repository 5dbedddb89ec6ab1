// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/eqpresetfile.h"
#include "config/eqresponse.h"
#include "config/templates.h"
#include "config/wholefile.h"
#include "common/filecontents.h"
#include "kezctlrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kez;
using namespace kez::test;

namespace {

// The expected output of format, made inside the test: the text is read into a model and the model
// written out again by the library's own functions. Comparing with it shows that the program does
// what the library does; fixed properties of the text need checks of their own, as format() makes
// them.
QByteArray formatted(const QByteArray &text)
{
    ConfigModel model = readConfiguration(text);
    return joinKezLines(writeConfiguration(model));
}

// Returned by value and built anew on each call, so a caller may change the result in place, as
// kez16().replace(...) does further down, without touching what the next caller gets.
QByteArray kez16()
{
    return joinKezLines(templateLines(UnitModel::Kez16));
}

/// Runs names --set with `csv` on `kez`, both written to `folder`; the result goes to
/// out.kez there.
Run setNames(const QTemporaryDir &folder, const QByteArray &kez, const QByteArray &csv)
{
    const QString file = folder.filePath("site.kez");
    const QString names = folder.filePath("names.csv");
    QString error;
    // QVERIFY cannot be used here: on failure it returns without a value, and this function has to
    // return a Run. A failure to write therefore ends the whole test program.
    if (!kez::writeWholeFile(file, kez, error) || !kez::writeWholeFile(names, csv, error))
        qFatal("cannot write the test's files: %s", qPrintable(error));
    return runKezctl({"names", "--set", names, file, "-o", folder.filePath("out.kez")});
}

// Input that a reader may stumble over: very long lines, control bytes, and numbers beyond any
// integer type. Nothing in it needs to be meaningful; format only has to get through it with exit
// code 0 and give output that stays the same when formatted again.
QByteArray hostileText()
{
    // Holds the bytes 0 to 255 in order, so a line feed and a carriage return are among them: each
    // repetition also breaks the text into further lines. The zero byte survives because a
    // QByteArray carries its length.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    // The n's alone are 1048576 bytes. The volume has twenty digits, more than 64 bits can hold,
    // and the number of the [NI line has five thousand. The text ends in the byte 255 with no line
    // end, so an unfinished last line is covered too.
    return "[NO1\"" + QByteArray(1 << 20, 'n') + "\"]\r\n" + // a megabyte line
           "[" + everyByte.repeated(16) + "\n" +             // every byte value
           "[VO1R99999999999999999999]\n"                    // a number too big
           "[NI" +
           QByteArray(5000, '9') + "\"x\"]\n" + everyByte.repeated(4);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot with a partner named _data
// runs once for each row that the partner adds, and reads the row's columns by name with QFETCH,
// so column names and types must agree between the two. The class has no fields: each test starts
// kezctl through runKezctl() and judges it by exit code, standard output and standard error, with
// files in a temporary folder of its own where it needs some.
class TestKezctl : public QObject
{
    Q_OBJECT

private slots:
    void wrongCallsAndMissingFiles_data();
    void wrongCallsAndMissingFiles();
    void informationOptions();
    void check_data();
    void check();
    void checkPassesWhatToolsWrite();
    void format_data();
    void format();
    void templates();
    void namesRoundTripEveryGoldenFile();
    void namesFromSpreadsheets_data();
    void namesFromSpreadsheets();
    void namesRefused_data();
    void namesRefused();
    void namesSetWhereTheFileCannotCarryThem_data();
    void namesSetWhereTheFileCannotCarryThem();
    void copyZoneSound();
    void showEveryGoldenFile();
    void showNamesOfAnyBytes();
    void response_data();
    void response();
    void fitPrintsAndWrites();
    void fitRefusesBadMeasurements_data();
    void fitRefusesBadMeasurements();
    void fitReadsMeasurementFiles_data();
    void fitReadsMeasurementFiles();
    void fitRefusesMeasurementsOver64MiB();
};

// Each row is a command line that has to fail, with a part of the message it has to give. The
// checks common to all of them, such as the exit code, are in the test itself.
void TestKezctl::wrongCallsAndMissingFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("inMessage");

    QTest::newRow("no command") << QStringList{} << QByteArray("no command");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--frob")} << QByteArray("unknown option --frob");
    QTest::newRow("unknown option of a command")
        << QStringList{QStringLiteral("check"), QStringLiteral("--frob"), QStringLiteral("f")}
        << QByteArray("check: unknown option --frob");
    QTest::newRow("unknown command")
        << QStringList{QStringLiteral("frobnicate")} << QByteArray("frobnicate");
    QTest::newRow("check without a file")
        << QStringList{QStringLiteral("check")} << QByteArray("check");
    QTest::newRow("format with two files")
        << QStringList{QStringLiteral("format"), QStringLiteral("a"), QStringLiteral("b")}
        << QByteArray("format");
    QTest::newRow("template of another size")
        << QStringList{QStringLiteral("template"), QStringLiteral("12")} << QByteArray("12");
    QTest::newRow("missing file") << QStringList{QStringLiteral("check"),
                                                 QStringLiteral("/nonexistent/unit.kez")}
                                  << QByteArray("/nonexistent/unit.kez");
    // The message is long and explains what to do, yet it has to stay on one line like the others,
    // since the test counts line ends.
    QTest::newRow("backup without its inventory")
        << QStringList{"backup", "--dir", "/nonexistent/b", "--units", "/nonexistent/units"}
        << QByteArray("backup: /nonexistent/units: no inventory there: list the units to back "
                      "up in it, one a line, as in \"kitchen telnet:10.0.0.5\"");
    QTest::newRow("folder") << QStringList{QStringLiteral("format"), QStringLiteral("/")}
                            << QByteArray("/: ");
    // An endless input is refused once it passes 64 MiB instead of taking all memory.
    QTest::newRow("check endless input")
        << QStringList{QStringLiteral("check"), QStringLiteral("/dev/zero")}
        << QByteArray("longer than 64 MiB");
    QTest::newRow("format endless input")
        << QStringList{QStringLiteral("format"), QStringLiteral("/dev/zero")}
        << QByteArray("longer than 64 MiB");
    // /dev/null reads as an empty file, so the input gives no reason of its own to stop and the
    // complaint has to be about zone 17.
    QTest::newRow("response of no zone") << QStringList{"response", "--zone", "17", "/dev/null"}
                                         << QByteArray("--zone takes a number from 1 to 16");
    QTest::newRow("response of two things")
        << QStringList{"response", "--zone", "1", "--eq", "x.eq"} << QByteArray("give one of");
    QTest::newRow("response of an .eq file that is none")
        << QStringList{"response", "--eq", "/dev/null"} << QByteArray("not a quick EQ preset");
}

void TestKezctl::wrongCallsAndMissingFiles()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, inMessage);

    const Run run = runKezctl(args);
    QCOMPARE(run.exitCode, 2);
    // Standard output has to stay empty on failure, so that a script reading it does not take a
    // message for a configuration.
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("kezctl: ") && run.err.endsWith('\n'), run.err.constData());
    // Together with the check above that the text ends in a line feed, a count of one means that
    // the message is exactly one line.
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains(inMessage), run.err.constData());
}

void TestKezctl::informationOptions()
{
    const Run help = runKezctl({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage: kezctl"));
    QCOMPARE(help.err, QByteArray());

    const Run version = runKezctl({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("kezctl "));

    // -h at the top, and --help per command, as the conventions have it.
    const Run shortHelp = runKezctl({QStringLiteral("-h")});
    QCOMPARE(shortHelp.exitCode, 0);
    QCOMPARE(shortHelp.out, help.out);
    // Each command's usage line is the one the program's help gives it.
    for (const char *command : {"check", "format", "template", "download", "upload"}) {
        const Run commandHelp = runKezctl({QString::fromLatin1(command), QStringLiteral("--help")});
        QCOMPARE(commandHelp.exitCode, 0);
        // Only the first line of a command's help is compared; what follows it is free to differ
        // from the general help.
        const QByteArray usage = commandHelp.out.left(commandHelp.out.indexOf('\n'));
        // The blank after the command's name means that something has to follow it on the usage
        // line: "Usage: kezctl check" alone would fail.
        QVERIFY2(usage.startsWith("Usage: kezctl " + QByteArray(command) + ' '), usage.constData());
        // The prefix "Usage: kezctl " is 14 characters long. Cutting it off leaves the text from
        // the command's name on, which has to stand in the general help after two blanks. Changing
        // one of the two texts without the other fails here.
        QVERIFY2(help.out.contains("  " + usage.mid(int(qstrlen("Usage: kezctl ")))),
                 usage.constData());
        QCOMPARE(commandHelp.err, QByteArray());
    }
}

void TestKezctl::check_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("strictExitCode");
    // The whole of standard output, compared byte for byte. The log is the same with or without an
    // error, and the line numbers in it count every input line, also one that prints nothing, like
    // [QXSB] in the first row.
    QTest::addColumn<QByteArray>("log");

    // A value outside its range is told after its line, and fails only --strict.
    QTest::newRow("clean") << QByteArray("[VO1R-12]\r\n[QXSB]\r\n[SD9]") << 0 << 1
                           << QByteArray("Zone: 1 Volume: -12\nDisplay: 9\n"
                                         "line 3: Display level 9 is outside 0..4\n");
    // The mode is listed as it was read, 200, and the remark about the range comes after it. The
    // value is not cut to the range, and the exit code is 1 only with --strict.
    QTest::newRow("a mode outside the list")
        << QByteArray("[EO1M200]\n") << 0 << 1
        << QByteArray("Zone: 1 Mode: 200\nline 1: Zone 1 DSP mode 200 is outside 0..3\n");
    QTest::newRow("not handled is no error")
        << QByteArray("[XYZ]\n") << 0 << 1 << QByteArray("Didn't Handle: [XYZ]\n");
    // The markers an export writes are listed, but are no problem.
    QTest::newRow("markers") << QByteArray("[GAR]\n[FAR]\n") << 0 << 0
                             << QByteArray("Didn't Handle: [GAR]\nDidn't Handle: [FAR]\n");
    // The number has twelve digits, more than 32 bits can hold. The zone and the number are still
    // listed first, then the error and the line as not handled, and the exit code is 1 even
    // without --strict.
    QTest::newRow("a failed line") << QByteArray("[VO2R123456789012]\n") << 1 << 1
                                   << QByteArray("Zone: 2 Volume: 123456789012\n"
                                                 "Error parsing: [VO2R123456789012]\n"
                                                 "Didn't Handle: [VO2R123456789012]\n");
    // No input at all is a valid configuration to check: nothing is printed, and --strict passes
    // as well.
    QTest::newRow("empty") << QByteArray() << 0 << 0 << QByteArray();
}

void TestKezctl::check()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, log);

    // A file name of "-" stands for standard input. The same input is given as a file below, and
    // the two logs have to be equal, so the log may not name where its input came from.
    const Run fromStdin = runKezctl({QStringLiteral("check"), QStringLiteral("-")}, input);
    QCOMPARE(fromStdin.exitCode, exitCode);
    QCOMPARE(fromStdin.out, log);
    QCOMPARE(fromStdin.err, QByteArray());

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("in.kez")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    // The file has to be closed before kezctl is started: until then the bytes may still be in
    // this process's buffer, and the program would read a shorter file.
    file.close();
    const Run fromFile = runKezctl({QStringLiteral("check"), file.fileName()});
    QCOMPARE(fromFile.exitCode, exitCode);
    QCOMPARE(fromFile.out, log);

    QFETCH(int, strictExitCode);
    // Fetched late because only this last run uses it. The log was compared twice already, so
    // --strict is judged by its exit code alone.
    QCOMPARE(runKezctl({"check", "--strict", file.fileName()}).exitCode, strictExitCode);
}

// What the tools write passes --strict: the markers are counted apart.
void TestKezctl::checkPassesWhatToolsWrite()
{
    // The inner call runs first, and the template it prints becomes the standard input of format.
    // What is checked below is therefore a text that has passed through two of the program's own
    // writers.
    const Run written = runKezctl({"format", "-"}, runKezctl({"template", "16"}).out);
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(runKezctl({"check", "--strict", "-"}, written.out).exitCode, 0);

    const Run json = runKezctl({"check", "--strict", "--json", "-"}, written.out);
    QCOMPARE(json.exitCode, 0);
    const QJsonObject found = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(found.value("not_handled").toArray().size(), 0);
    const QJsonArray markers = found.value("markers").toArray();
    // The markers are listed in the order of the file, [GAR] before [FAR], and appear in an array
    // apart from the lines that were not handled.
    QCOMPARE(markers.size(), 2);
    QCOMPARE(markers.at(0).toObject().value("text").toString(), QStringLiteral("[GAR]"));
    QCOMPARE(markers.at(1).toObject().value("text").toString(), QStringLiteral("[FAR]"));
}

void TestKezctl::format_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("KEZ-16 template") << kez16() << formatted(kez16());
    // Only the input has its line ends changed. The expected output is that of the CR LF text, so
    // both kinds of line end have to lead to the same model, and the output has CR LF either way.
    QTest::newRow("LF line ends") << QByteArray(kez16()).replace("\r\n", "\n")
                                  << formatted(kez16());
    QTest::newRow("hostile") << hostileText() << formatted(hostileText());
    // The modes 200 and 255 are beyond the 127 of a signed byte but fit an unsigned one. The text
    // also has no [SD line and names few zones, so the writer has to fill in whatever else the
    // output needs.
    const QByteArray modes = "[NO2\"a\"]\r\n[VO1R-40]\r\n[EO1M200]\r\n[TO2B3T3]\r\n[EO2M255]\r\n";
    QTest::newRow("modes beyond 127") << modes << formatted(modes);
}

void TestKezctl::format()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);

    const Run run = runKezctl({QStringLiteral("format"), QStringLiteral("-")}, input);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    // This holds for every row, also for those whose input has no [SD line: the display level is
    // then written as 0, at the very beginning.
    QVERIFY(run.out.startsWith("[SD0]\r\n"));
    QCOMPARE(run.out, output);
    // What format writes, formatted again, stays the same: nothing is lost on the way.
    QCOMPARE(runKezctl({QStringLiteral("format"), QStringLiteral("-")}, run.out).out, run.out);
}

void TestKezctl::templates()
{
    const Run kez8 = runKezctl({QStringLiteral("template"), QStringLiteral("8")});
    QCOMPARE(kez8.exitCode, 0);
    QCOMPARE(kez8.out, joinKezLines(templateLines(UnitModel::Kez8)));

    const Run sixteen = runKezctl({QStringLiteral("template"), QStringLiteral("16")});
    QCOMPARE(sixteen.exitCode, 0);
    QCOMPARE(sixteen.out, kez16());
    // The comparisons above have templateLines() on both sides, so a line lost from the template
    // itself would pass them. The fixed count of line ends is what notices it.
    QCOMPARE(sixteen.out.count("\r\n"), 233);
}

// Names out to a CSV and set back give the file byte for byte; the CSV on standard output
// has no byte-order mark, the one in a file has.
void TestKezctl::namesRoundTripEveryGoldenFile()
{
    // The folder and everything in it are removed when this object goes out of scope, also when a
    // check returns early. Both paths are used again for each golden file, so -o has to replace
    // the file left by the one before.
    QTemporaryDir folder;
    const QString csv = folder.filePath("names.csv");
    const QString out = folder.filePath("out.kez");
    for (const QFileInfo &file : QDir(QStringLiteral(KEZ_TEST_DATA)).entryInfoList({"*.kez"})) {
        QCOMPARE(runKezctl({"names", file.filePath(), "-o", csv}).exitCode, 0);
        // The three bytes EF BB BF are the UTF-8 byte-order mark. They have to come directly
        // before the header, which is spelled and ordered exactly like this.
        QVERIFY(contentsOf(csv).startsWith("\xEF\xBB\xBFkind,number,name\r\n"));
        const Run run = runKezctl({"names", "--set", csv, file.filePath(), "-o", out});
        QCOMPARE(run.exitCode, 0);
        // QVERIFY2 instead of QCOMPARE, so that a failure names the golden file concerned rather
        // than showing the beginning of two long texts.
        QVERIFY2(contentsOf(out) == contentsOf(file.filePath()), qPrintable(file.fileName()));
    }
    const Run printed = runKezctl({"names", "-"}, kez16());
    QVERIFY(printed.out.startsWith("kind,number,name\r\nsource,1,Source Name 1\r\n"));
    // One header, 16 sources, 16 zones and three kinds with 10 names each: 63 lines, each with its
    // line end, the last one included.
    QCOMPARE(printed.out.count("\r\n"), 1 + 16 + 16 + 10 + 10 + 10);
}

// A CSV as spreadsheet programs save it sets exactly the names it lists: the lines of
// those names change, in place, and nothing else.
void TestKezctl::namesFromSpreadsheets_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArrayList>("lines"); // the lines that change, as they become

    QTest::newRow("CR LF") << QByteArray("kind,number,name\r\nzone,3,Patio\r\n")
                           << QByteArrayList{"[NO3\"Patio\"]"};
    // The lines are expected in the order of the configuration, not of the CSV: the source's [NI2
    // line stands before the zone's [NO3 line although the CSV lists the zone first. The CSV's
    // last row needs no line end.
    QTest::newRow("LF, no end") << QByteArray("kind,number,name\nzone,3,Patio\nsource,2,Tuner")
                                << QByteArrayList{"[NI2\"Tuner\"]", "[NO3\"Patio\"]"};
    // The name changes its encoding on the way: the two bytes C3 A9 of UTF-8 become the single
    // Latin-1 byte E9 in the configuration.
    QTest::newRow("byte-order mark, accents")
        << QByteArray("\xEF\xBB\xBFkind,number,name\r\ngroup,1,Caf\xC3\xA9\r\n")
        << QByteArrayList{"[NG1\"Caf\xE9\"]"};
    // Capitals in the header make no difference, and the number may be quoted with a blank before
    // it. A doubled quote inside a quoted field is one quote of the name, and the configuration
    // then carries it as it is, with no doubling: [NO4"Bar, "Grill""].
    QTest::newRow("quotes and commas")
        << QByteArray("Kind,Number,Name\r\n\"zone\",\" 4\",\"Bar, \"\"Grill\"\"\"\r\n")
        << QByteArrayList{"[NO4\"Bar, \"Grill\"\"]"};
    // The blank line is passed over. An empty name is written as a single blank between the
    // quotes, not as nothing.
    QTest::newRow("an empty name, a blank line")
        << QByteArray("kind,number,name\r\n\r\npreset,10,\r\n") << QByteArrayList{"[NEP10\" \"]"};
    // Setting a name to what it already is succeeds, and the output equals the input.
    QTest::newRow("the same names") << QByteArray("kind,number,name\r\nzone,1,Zone Name 1\r\n")
                                    << QByteArrayList{};
}

void TestKezctl::namesFromSpreadsheets()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArrayList, lines);
    QTemporaryDir folder;
    const Run run = setNames(folder, kez16(), csv);
    QCOMPARE(run.exitCode, 0);
    // Splitting at the line feed leaves the CR at the end of each piece, so a line whose end was
    // altered counts as changed as well.
    const QByteArrayList before = kez16().split('\n');
    const QByteArrayList after = contentsOf(folder.filePath("out.kez")).split('\n');
    // Equal sizes mean that no line was added or removed. Only then can the loop pair the lines by
    // their index, and only then is it within bounds for both lists.
    QCOMPARE(after.size(), before.size());
    QByteArrayList changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] != before[i])
            changed << after[i].chopped(1); // less the CR: every line keeps its end
    }
    QCOMPARE(changed, lines);
}

// A wrong row refuses the whole CSV, naming where it is; nothing is written.
void TestKezctl::namesRefused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("no header") << QByteArray("zone,3,Patio\r\n")
                               << QByteArray("row 1: expected the header kind,number,name");
    // Rows are counted from 1 with the header as the first, so "zone,3,A" is row 2 and the room is
    // row 3. The good row before it is not applied either.
    QTest::newRow("an unknown kind") << QByteArray("kind,number,name\r\nzone,3,A\r\nroom,2,B\r\n")
                                     << QByteArray("row 3, column 1: unknown kind \"room\"");
    QTest::newRow("outside the counts")
        << QByteArray("kind,number,name\r\nsource,17,B\r\n")
        << QByteArray("row 2, column 2: source 17 is not one of the file's sources 1 to 16");
    QTest::newRow("not a number") << QByteArray("kind,number,name\r\ngroup,two,B\r\n")
                                  << QByteArray("row 2, column 2: group two is not one");
    // "Seventeen chars!!" has 9 + 1 + 5 + 2 = 17 characters, one more than a name may have, so the
    // row sits right at the limit.
    QTest::newRow("too long") << QByteArray("kind,number,name\r\nzone,1,Seventeen chars!!\r\n")
                              << QByteArray("row 2, column 3: \"Seventeen chars!!\" is longer "
                                            "than 16 characters");
    // The first two accented letters, U+00DF and U+00E9, exist in Latin-1 and are accepted; the
    // euro sign, U+20AC, does not. The message quotes the whole name and then points out only the
    // character that cannot be stored.
    QTest::newRow("outside Latin-1")
        << QByteArray("kind,number,name\r\nzone,1,Stra\xC3\x9F\xC3\xA9 \xE2\x82\xAC\r\n")
        << QByteArray("row 2, column 3: \"Stra\xC3\x9F\xC3\xA9 \xE2\x82\xAC\" holds \xE2\x82\xAC");
    // A quoted field may run over a line end as far as the CSV goes, so this is one row with three
    // fields. It is the name that may not hold one, hence the complaint about column 3.
    QTest::newRow("a line end in a name")
        << QByteArray("kind,number,name\r\nzone,1,\"Two\r\nlines\"\r\n")
        << QByteArray("row 2, column 3: \"Two");
    // "Zone" with "01" is the same target as "zone" with "1", so names are compared by what they
    // refer to and not by their spelling. The message gives both rows, 3 and 2.
    QTest::newRow("a name twice") << QByteArray("kind,number,name\r\nzone,1,A\r\nZone,01,B\r\n")
                                  << QByteArray("row 3: zone 1 is set again (row 2)");
    QTest::newRow("a field too many") << QByteArray("kind,number,name\r\nzone,1,A,B\r\n")
                                      << QByteArray("row 2: expected 3 fields");
    // Here the E9 of Latin-1 stands alone. In UTF-8 that byte begins a sequence of three, and a CR
    // cannot continue it, so the file as a whole is refused and no row is named.
    QTest::newRow("not UTF-8") << QByteArray("kind,number,name\r\nzone,1,Caf\xE9\r\n")
                               << QByteArray("not UTF-8 text");
    // U+1F600 lies above U+FFFF and takes two units in a QString. The message has to show it as
    // one character with its full code, not one half of the pair.
    QTest::newRow("beyond the first plane")
        << QByteArray("kind,number,name\r\nzone,1,Smile \xF0\x9F\x98\x80\r\n")
        << QByteArray("holds \xF0\x9F\x98\x80 (U+1F600)");
    // Of the 100000 characters the message quotes 80 and three dots, which keeps it within the 400
    // bytes that the test allows for every row.
    QTest::newRow("a long name, cut in the message")
        << "kind,number,name\r\nzone,1," + QByteArray(100000, 'x') + "\r\n"
        << "row 2, column 3: \"" + QByteArray(80, 'x') + "...\" is longer than 16 characters";
    // A unit's name ends at the byte 0xFF: such a name cannot be read back.
    QTest::newRow("a name that would not read back")
        << QByteArray("kind,number,name\r\nsource,2,ok\r\nzone,1,Caf\xC3\xBF au lait\r\n")
        << QByteArray("row 3: zone 1 would read back as \"Caf\", not as set");
}

void TestKezctl::namesRefused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, message);
    QTemporaryDir folder;
    const Run run = setNames(folder, kez16(), csv);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.err.contains("nothing was written"));
    QVERIFY(run.err.size() < 400);
    // setNames() itself writes only site.kez and names.csv. If out.kez exists, kezctl has written
    // it although it refused the CSV.
    QVERIFY(!QFile::exists(folder.filePath("out.kez")));
}

// Where the file's own line cannot carry a name, that line is made one that can, and said
// so; the names then read back as set.
void TestKezctl::namesSetWhereTheFileCannotCarryThem_data()
{
    QTest::addColumn<QByteArray>("from"); // in the KEZ-16 template
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("note");

    // The zone's own line is replaced by one with two blanks before the bracket and an older name
    // in it.
    QTest::newRow("a line led by blanks")
        << QByteArray("[NO3\"Zone Name 3\"]") << QByteArray("  [NO3\"Old\"]")
        << QByteArray("kezctl: note: zone 3: the file's line for this name began with a blank");
    // Here the file gets a second line for zone 3, in small letters and placed after the line of
    // zone 4. The name has to end up in one line, not in two that contradict each other.
    QTest::newRow("a later line in small letters")
        << QByteArray("[NO4\"Zone Name 4\"]") << QByteArray("[NO4\"Zone Name 4\"]\r\n[no3\"Old\"]")
        << QByteArray("kezctl: note: zone 3: the file's two lines for this name made one");
}

void TestKezctl::namesSetWhereTheFileCannotCarryThem()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, note);
    QTemporaryDir folder;
    // The CSV sets zone 4 as well as zone 3, so that a repair of zone 3's line that harms its
    // neighbour is noticed.
    const Run run = setNames(folder, kez16().replace(from, to),
                             "kind,number,name\r\nzone,3,Patio\r\nzone,4,Hall\r\n");
    const QString out = folder.filePath("out.kez");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(note), run.err.constData());
    const ConfigModel model = readConfiguration(contentsOf(out));
    // The names are indexed from 0, so zone 3 is at 2 and zone 4 at 3.
    QCOMPARE(model.zoneNames[2], QByteArray("Patio"));
    QCOMPARE(model.zoneNames[3], QByteArray("Hall"));
    QCOMPARE(contentsOf(out).count("[NO3\"Patio\"]\r\n"), 1);
    // The count above sees only the exact new line. This one ignores case, so a remaining [no3
    // line would make it 2.
    QCOMPARE(contentsOf(out).toUpper().count("[NO3"), 1);
}

// One zone's sound given to others: its EQ, tone, mode and preset always, its level only
// when asked, or when the zone had none.
void TestKezctl::copyZoneSound()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("site.kez");
    QString error;
    // The five lines come after the template's, and the later line for a value is the one that
    // counts. Zone 3 thus gets mode 1, band 4 at +5, bass 2, treble -3, volume -20 and a balance
    // of 4 to the left, while the other zones keep the template's values.
    QVERIFY(kez::writeWholeFile(file,
                                joinKezLines(templateLines(UnitModel::Kez8) +
                                             QByteArrayList{"[EO3M1]", "[EO3B4L5]", "[TO3B2T-3]",
                                                            "[VO3R-20]", "[BO3L4]"}),
                                error));
    // With "-o -" the result comes on standard output and is read back into a model. The lambda
    // returns a value, so the Qt Test macros cannot be used in it; a failed run gives a default
    // model for the comparisons outside to judge.
    const auto zonesAfter = [&](const QStringList &arguments) {
        const Run run = runKezctl(QStringList{"copy-zone", file} + arguments + QStringList{"-o", "-"});
        return run.exitCode == 0 ? readConfiguration(run.out) : ConfigModel();
    };
    // The targets need not be in ascending order, and zone 2 is left out on purpose: the check
    // after the loop shows that a zone not listed stays flat.
    ConfigModel model = zonesAfter({"3", "5,1"});
    for (const int zone : {1, 5}) {
        QCOMPARE(model.zone(zone).bands, model.zone(3).bands);
        QCOMPARE(model.zone(zone).bass, model.zone(3).bass);
        QCOMPARE(model.zone(zone).treble, model.zone(3).treble);
        QCOMPARE(model.zone(zone).dspMode, 1);
        QCOMPARE(model.zone(zone).volume, -12); // its own
        QCOMPARE(model.zone(zone).balance, 0);
    }
    QCOMPARE(model.zone(2).bands, BandLevels{});
    model = zonesAfter({"3", "2", "--with-level"});
    QCOMPARE(model.zone(2).volume, -20);
    // The source line is [BO3L4]: four steps to the left are -4 in the model, where negative
    // values mean left.
    QCOMPARE(model.zone(2).balance, -4);

    // Four ways to be wrong: a zone copied to itself, a target beyond the 8 zones of the KEZ-8,
    // zone 0 as the source, and a target given twice. In "2,9" the first target is good, yet
    // nothing is output for it either.
    for (const QStringList &wrong : {QStringList{"3", "3"}, QStringList{"3", "2,9"},
                                     QStringList{"0", "2"}, QStringList{"3", "2,2"}}) {
        const Run run = runKezctl(QStringList{"copy-zone", file} + wrong + QStringList{"-o", "-"});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
    }
}

// The configuration as programs read it: JSON for every golden file, and the summary.
void TestKezctl::showEveryGoldenFile()
{
    const QFileInfoList files = QDir(QStringLiteral(KEZ_TEST_DATA)).entryInfoList({"*.kez"});
    // Without a minimum, a wrong or empty data folder would give an empty list, and the loop would
    // pass without checking anything.
    QVERIFY(files.size() >= 7);
    for (const QFileInfo &file : files) {
        const Run run = runKezctl({"show", "--json", file.filePath()});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonObject shown = QJsonDocument::fromJson(run.out, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(file.fileName()));
        for (const char *key : {"model", "sources", "zones", "favorites", "groups", "presets",
                                "network", "front_panel_locked", "ir_locked", "display_level"})
            QVERIFY2(shown.contains(QLatin1String(key)), key);
        // Presets and bands are checked to be complete for each golden file, whatever the file
        // itself sets.
        QCOMPARE(shown.value("presets").toArray().size(), 10);
        QCOMPARE(shown.value("presets").toArray()[0].toObject().value("bands").toArray().size(),
                 10);
    }
    const Run text = runKezctl({"show", "-"}, kez16());
    QCOMPARE(text.exitCode, 0);
    // The complete summary is compared, so a change of wording has to be made here too. Input from
    // "-" is called "standard input" where a file's path would otherwise stand.
    QCOMPARE(text.out, "Unit: KEZ-16\nConfiguration from: standard input\n"
                       "16 of 16 zones with audio settings\n0 of 10 favorites with routes\n"
                       "0 of 10 groups with members\nnetwork address by DHCP\nlockouts: none\n");
}

// A name's bytes are Latin-1 characters, a control byte included; the gains are shown as
// the window shows them.
void TestKezctl::showNamesOfAnyBytes()
{
    // The lines after the template set zone 2, favorite 3 and group 4. The two [G4 lines add up,
    // zone 2 and then zone 7, and do not replace each other; the name ends with the control byte
    // 01.
    const QByteArray lines = kez16() + "[NO2\"Caf\xe9\x01\"]\r\n[TO2B-4T6]\r\n[F3AO2I5]\r\n"
                                       "[G4AO2]\r\n[G4AO7]\r\n[VO2R-30]\r\n";
    const Run run = runKezctl({"show", "--json", "-"}, lines);
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonObject shown = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // JSON arrays count from 0, so zone 2 is at index 1. For the same reason favorite 3 is at 2
    // and group 4 at 3 below.
    const QJsonObject zone = shown.value("zones").toArray()[1].toObject();
    // The byte E9 has to arrive as U+00E9 and the byte 01 as U+0001, which JSON can only carry
    // escaped.
    QCOMPARE(zone.value("name").toString(), QString::fromUtf8("Caf\u00e9\u0001"));
    QCOMPARE(zone.value("volume").toInt(), -30);
    QCOMPARE(zone.value("bass").toInt(), -4);
    QCOMPARE(zone.value("treble").toInt(), 6);
    QCOMPARE(zone.value("dsp_mode").toString(), "EQ/Tone Disabled");
    const QJsonObject favorite = shown.value("favorites").toArray()[2].toObject();
    // [F3AO2I5] sends source 5 to zone 2. Routes are grouped by source, each with the list of its
    // zones.
    QCOMPARE(favorite.value("routes").toArray(),
             QJsonArray({QJsonObject{{"source", 5}, {"zones", QJsonArray{2}}}}));
    QCOMPARE(shown.value("groups").toArray()[3].toObject().value("zones").toArray(),
             QJsonArray({2, 7}));
}

void TestKezctl::response_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("lines"); // lines that the output holds

    // Band 5 is raised by 6 in mode 1. At 320 Hz, below the middle of that band, 2.25 dB of it are
    // left, and 0.01 dB still reaches down to 20 Hz.
    QTest::newRow("a zone") << QStringList{"response", "--zone", "2", "-"}
                            << QByteArray("[EO2M1]\r\n[EO2B5L6]\r\n")
                            << QByteArrayList{"20.00 0.01", "320.00 2.25"};
    QTest::newRow("a preset, flat") << QStringList{"response", "--preset", "3", "-"}
                                    << joinKezLines(templateLines(UnitModel::Kez8))
                                    << QByteArrayList{"20.00 0.00", "1015.94 0.00"};
    // The fifth line is -6, which means band 5 at +6. That is the same curve as in the zone row,
    // so the same 2.25 dB are expected at 320 Hz.
    QTest::newRow("a quick preset file: a position is minus the gain")
        << QStringList{"response", "--eq", "-"} << QByteArray("0\n0\n0\n0\n-6\n0\n0\n0\n0\n0\n")
        << QByteArrayList{"320.00 2.25"};
}

// One "frequency gain" line for each point from 20 Hz to 20 kHz, twelve an octave.
void TestKezctl::response()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArrayList, lines);

    const Run run = runKezctl(args, input);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QByteArrayList out = run.out.split('\n');
    // Ten octaves of twelve points make 120 lines; splitting after the last line feed adds one
    // empty piece.
    QCOMPARE(out.size(), 121); // and the end of the last line
    QVERIFY(out.last().isEmpty());
    // Point 119 is 20 x 2^(119/12) = 19330.55 Hz. The next one would be 20 x 2^10 = 20480 Hz,
    // beyond 20 kHz, so the list ends here.
    QVERIFY(out[119].startsWith("19330.55 "));
    for (const QByteArray &line : lines)
        QVERIFY2(out.contains(line), line.constData());
}

namespace {

/// A room that is exactly minus the response of `gains`, as a measurement program exports it.
QByteArray exactRoomExport(const BandLevels &gains)
{
    // Lines that begin with an asterisk are remarks. The third column, the phase, is 0 throughout
    // and has no part in the fit.
    QByteArray text = "* Measurement data measured by a program\r\n* Freq(Hz) SPL(dB) Phase\r\n";
    // Each level is 75 dB minus the response of the gains at that frequency, so applying the gains
    // gives a flat 75 dB. Six decimals keep the rounding far below the two that fit prints. With
    // all gains at 0 the room is simply flat.
    for (const double frequency : responseFrequencies())
        text += QByteArray::number(frequency, 'f', 4) + ' ' +
                QByteArray::number(75 - nominalResponse(gains, frequency), 'f', 6) + " 0\r\n";
    return text;
}

/// The same room as a spreadsheet saves it: a header naming the columns, commas.
QByteArray exactRoomCsv(const BandLevels &gains)
{
    QByteArray text = "Frequency,SPL,Phase\r\n";
    // The values are those of exactRoomExport(), only separated by commas, so both files have to
    // give the same fit.
    for (const double frequency : responseFrequencies())
        text += QByteArray::number(frequency, 'f', 4) + ',' +
                QByteArray::number(75 - nominalResponse(gains, frequency), 'f', 6) + ",0\r\n";
    return text;
}

} // namespace

// The fit of a room that some gains cancel exactly gives those gains, whichever way it is
// asked for: printed, as JSON, as a quick preset file or in a zone of a configuration.
void TestKezctl::fitPrintsAndWrites()
{
    QTemporaryDir dir;
    // One gain for each of the ten bands, from 32 Hz upwards. They differ in sign and size so that
    // a band shifted by one or a gain of the wrong sign shows.
    const BandLevels gains{3, -2, 0, 5, -7, 1, 0, 0, -4, 2};
    const QString room = dir.filePath("room.txt");
    QFile file(room);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(exactRoomExport(gains));
    // Closing writes the buffered text out; the runs below read the file from another process.
    file.close();

    Run run = runKezctl({"fit", room});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("32: +3 dB\n64: -2 dB\n125: 0 dB\n250: +5 dB\n"),
             run.out.constData());
    QVERIFY2(run.out.contains("error after: 0.00 dB\nlargest error after: 0.00 dB\n"),
             run.out.constData());
    QVERIFY2(run.out.contains("\ndips limited to 6 dB\nerror before: "), run.out.constData());
    run = runKezctl({"fit", room, "--dip-limit", "2.5"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("\ndips limited to 2.5 dB\nerror before: "), run.out.constData());
    // Smoothing changes the measured curve, so the exact gains are not to be expected any more.
    // These runs only show that the three widths are accepted.
    for (const char *smooth : {"3", "6", "12"})
        QCOMPARE(runKezctl({"fit", room, "--smooth", smooth}).exitCode, 0);

    run = runKezctl({"fit", room, "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(json.value("gains").toArray().size(), 10);
    // Index 4 is the fifth band, whose gain above is -7.
    QCOMPARE(json.value("gains").toArray().at(4).toInt(), -7);
    QCOMPARE(json.value("rms_after").toDouble(), 0.0);
    QVERIFY(json.value("rms_before").toDouble() > 2);
    QCOMPARE(json.value("points").toInt(), 120);
    QCOMPARE(json.value("measurements").toInt(), 1);
    QCOMPARE(json.value("smooth").toInt(), 0);
    QCOMPARE(json.value("dip_limit").toDouble(), 6.0);
    QCOMPARE(json.value("from").toDouble(), 20.0);
    QCOMPARE(json.value("to").toDouble(), 19330.55); // 20 x 2^(119/12) Hz

    // Two positions measuring the same room, one as a CSV 4 dB louder, average to it.
    const QString louder = dir.filePath("louder.csv");
    QString written;
    QByteArray csv = "Frequency,SPL\n";
    // At each frequency the level is 79 dB minus the response instead of 75. A constant difference
    // does not alter the shape of the curve, and the shape is what decides the gains.
    for (const double frequency : responseFrequencies())
        csv += QByteArray::number(frequency, 'f', 4) + ',' +
               QByteArray::number(79 - nominalResponse(gains, frequency), 'f', 6) + '\n';
    QVERIFY2(kez::writeWholeFile(louder, csv, written), qPrintable(written));
    run = runKezctl({"fit", room, louder});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("32: +3 dB\n64: -2 dB\n125: 0 dB\n250: +5 dB\n"),
             run.out.constData());
    QVERIFY2(run.out.contains("error after: 0.00 dB\n"), run.out.constData());

    // Positions that share less than two octaves are refused, and nothing is written.
    const QString low = dir.filePath("low.txt");
    const QString high = dir.filePath("high.txt");
    // The first position covers 20 to 200 Hz and the second 100 to 20000 Hz. Each is wide enough
    // by itself, but together they share only 100 to 200 Hz, which is one octave.
    QVERIFY2(kez::writeWholeFile(low, "20 70\n200 71\n", written), qPrintable(written));
    QVERIFY2(kez::writeWholeFile(high, "100 70\n20000 71\n", written), qPrintable(written));
    const QString unwritten = dir.filePath("unwritten.eq");
    run = runKezctl({"fit", room, low, high, "-o", unwritten});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, "kezctl: " + room.toUtf8() + ", " + low.toUtf8() + ", " + high.toUtf8() +
                          ": the measurements and the target share less than two octaves of 20 "
                          "Hz to 20 kHz\n");
    QVERIFY(!QFile::exists(unwritten));

    // A range leaves the bands outside it flat and the rest as they were.
    run = runKezctl({"fit", room, "--from", "100", "--to", "10000", "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject narrowed = QJsonDocument::fromJson(run.out).object();
    // Point 27 is at 95.14 Hz, below the range, and point 108 at 10240 Hz, above it. Points 28 to
    // 107 remain, which is 80.
    QCOMPARE(narrowed.value("points").toInt(), 80);
    QCOMPARE(narrowed.value("from").toDouble(), 100.79); // 20 x 2^(28/12) Hz
    QCOMPARE(narrowed.value("to").toDouble(), 9665.27);  // 20 x 2^(107/12) Hz
    const QJsonArray narrowedGains = narrowed.value("gains").toArray();
    // In the fit of the whole range these bands have +3, -2 and +2, so the zeros can only come
    // from the narrower range.
    for (const int band : {1, 2, 10})
        QCOMPARE(narrowedGains.at(band - 1).toInt(), 0);

    const QString eq = dir.filePath("room.eq");
    QCOMPARE(runKezctl({"fit", room, "-o", eq}).exitCode, 0);
    // The file has to equal the library's own text for these gains, byte for byte; curveOfGains()
    // turns the gains into what such a file stores.
    QCOMPARE(contentsOf(eq), eqFileText(curveOfGains(gains)));

    const QString site = dir.filePath("site.kez");
    QFile kez(site);
    QVERIFY(kez.open(QIODevice::WriteOnly));
    // Zone 3 starts in mode 3. The mode 1 checked below is therefore set by the fit, which also
    // has to report the change on standard output.
    kez.write(joinKezLines(templateLines(UnitModel::Kez8) << "[EO3M3]"));
    kez.close();
    const QString fitted = dir.filePath("fitted.kez");
    run = runKezctl({"fit", room, "--zone", "3", site, "-o", fitted});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("zone 3 set to ZQ Mode\n"), run.out.constData());
    const ConfigModel model = readConfiguration(contentsOf(fitted));
    QCOMPARE(model.zone(3).bands, gains);
    QCOMPARE(model.zone(3).dspMode, 1);
    // The neighbouring zone has to stay flat: only the zone asked for may change.
    QCOMPARE(model.zone(2).bands, BandLevels{});

    // The same file may be given twice and counts each time, which makes three measurements. The
    // options have to come back in the JSON as they were given.
    run = runKezctl({"fit", room, louder, room, "--smooth", "6", "--dip-limit", "2.5", "--json"});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject averaged = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(averaged.value("measurements").toInt(), 3);
    QCOMPARE(averaged.value("smooth").toInt(), 6);
    QCOMPARE(averaged.value("dip_limit").toDouble(), 2.5);

    // With several measurements the last argument is still the configuration.
    run = runKezctl({"fit", room, louder, "--zone", "3", site, "-o", fitted});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readConfiguration(contentsOf(fitted)).zone(3).bands, gains);
}

void TestKezctl::fitRefusesBadMeasurements_data()
{
    QTest::addColumn<QByteArray>("measurement");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("out of order") << QByteArray("* x\n100 70\n50 71\n1000 69\n") << QStringList()
                                  << QByteArray(
                                         "room.txt: line 3: the frequency 50 is not above 100");
    QTest::newRow("a level that is not a number")
        << QByteArray("50 70\n100 -\n") << QStringList()
        << QByteArray("room.txt: line 2: the level \"-\" is not a number");
    QTest::newRow("one octave") << QByteArray("100 70\n200 71\n") << QStringList()
                                << QByteArray("room.txt: the measurement and the target share "
                                              "less than two octaves");
    // A flat room over the whole range, which fits without complaint. In the rows that use it, the
    // options alone are the reason to refuse.
    const QByteArray room = exactRoomExport(BandLevels{});
    QTest::newRow("a range upside down")
        << room << QStringList{"--from", "1000", "--to", "100"}
        << QByteArray("fit: --from and --to: the range 1000 to 100 Hz is upside down\n");
    // 100 to 390 Hz is a factor of 3.9, just under the 4 that makes two octaves.
    QTest::newRow("a range of less than two octaves")
        << room << QStringList{"--from", "100", "--to", "390"}
        << QByteArray("fit: --from and --to: the range 100 to 390 Hz spans less than two "
                      "octaves\n");
    // The end not given is taken as 20000 Hz, and 8000 to 20000 is a factor of 2.5. The message
    // names only the option that was used, as it does for --to in the next row.
    QTest::newRow("--from alone, too near 20 kHz")
        << room << QStringList{"--from", "8000"}
        << QByteArray("fit: --from: the range 8000 to 20000 Hz spans less than two octaves\n");
    QTest::newRow("--to alone, too near 20 Hz")
        << room << QStringList{"--to", "60"}
        << QByteArray("fit: --to: the range 20 to 60 Hz spans less than two octaves\n");
    QTest::newRow("a dip limit below 0") << room << QStringList{"--dip-limit", "-1"}
                                         << QByteArray("fit: --dip-limit takes dB, 0 or more\n");
    QTest::newRow("a dip limit that is not a number")
        << room << QStringList{"--dip-limit", "deep"}
        << QByteArray("fit: --dip-limit takes dB, 0 or more\n");
    for (const char *smooth : {"4", "0", "1/3"})
        QTest::addRow("--smooth %s", smooth)
            << room << QStringList{"--smooth", smooth}
            << QByteArray("fit: --smooth takes 3, 6 or 12 (1/N octave)\n");
    QTest::newRow("--from no frequency") << room << QStringList{"--from", "-5"}
                                         << QByteArray("fit: --from takes a frequency in Hz "
                                                       "above 0\n");
    // The measurement spans more than three octaves and the range almost four, so each is wide
    // enough. What they share, 1000 to 1500 Hz, is not.
    QTest::newRow("a range the measurement does not reach")
        << QByteArray("1000 70\n2000 70\n10000 70\n")
        << QStringList{"--from", "100", "--to", "1500"}
        << QByteArray("room.txt: the measurement and the target share less than two octaves of "
                      "100 to 1500 Hz\n");
}

// A measurement no fit can be made from is refused with its file and line; the file -o
// names is left as it was.
void TestKezctl::fitRefusesBadMeasurements()
{
    QFETCH(QByteArray, measurement);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString room = dir.filePath("room.txt");
    QFile file(room);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(measurement);
    file.close();
    const QString eq = dir.filePath("kept.eq");
    QFile kept(eq);
    QVERIFY(kept.open(QIODevice::WriteOnly));
    // Any bytes would do, as long as they can be told from what a fit would write.
    kept.write("1\n2\n");
    kept.close();

    // The output file is named before the options in question, so -o is known to the program and
    // could have been opened. That it still holds its old bytes at the end shows that the refusal
    // came first.
    const Run run = runKezctl(QStringList{"fit", room, "-o", eq} + options);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(contentsOf(eq), QByteArray("1\n2\n"));
}

void TestKezctl::fitReadsMeasurementFiles_data()
{
    QTest::addColumn<QByteArray>("measurement");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said"); // in standard error, or how standard output begins

    const BandLevels gains{3, -2, 0, 5, -7, 1, 0, 0, -4, 2};
    const QByteArray fitted = "32: +3 dB\n64: -2 dB\n125: 0 dB\n250: +5 dB\n";
    const QByteArray bom = "\xEF\xBB\xBF";
    // 1e308 is still within the range of a double, so it is read as a number and only the check of
    // the range can refuse it.
    QTest::newRow("a level of 1e308")
        << QByteArray("* x\n50 70 0\n1000 1e308 0\n10000 70 0\n") << 2
        << QByteArray("room.txt: line 3: the level \"1e308\" is outside -300..300 dB\n");
    QTest::newRow("a level of -1e300 in a CSV")
        << QByteArray("Frequency,SPL\n50,70\n1000,-1e300\n10000,70\n") << 2
        << QByteArray("room.txt: line 3: the level \"-1e300\" is outside -300..300 dB\n");
    QTest::newRow("a level of 301 dB in a GraphicEQ line")
        << QByteArray("GraphicEQ: 20 0; 1000 301; 20000 0\n") << 2
        << QByteArray("room.txt: line 1: the level \"301\" is outside -300..300 dB\n");
    // The limits themselves belong to the permitted range: 300 and -300 pass, while 301 in the row
    // before does not.
    QTest::newRow("300 dB either way is still a level")
        << QByteArray("50 300\n1000 -300\n10000 300\n") << 0 << QByteArray("32: ");
    QTest::newRow("a CSV after a byte-order mark") << bom + exactRoomCsv(gains) << 0 << fitted;
    QTest::newRow("a measurement export after a byte-order mark")
        << bom + exactRoomExport(gains) << 0 << fitted;
    QTest::newRow("bare points after a byte-order mark")
        << bom + "50 70\n100 70\n1000 70\n10000 70\n"
        << 0 << QByteArray("32: 0 dB\n");
    QTest::newRow("a level after a million blank lines names its line")
        << QByteArray(1000000, '\n') + "50 70\r\n1000 1e308\r\n"
        << 2 << QByteArray("room.txt: line 1000002: the level \"1e308\" is outside -300..300 dB\n");
    // The line has one byte more than 1048576, the smallest length that is too long.
    QTest::newRow("a line of more than 1 MiB")
        << "50 70\n" + QByteArray((1 << 20) + 1, '7') + "\n1000 70\n"
        << 2
        << QByteArray("room.txt: line 2: longer than 1 MiB, which no line of a measurement is\n");
}

// Measurement files as they arrive, read from a folder: levels no room has are refused with
// their line, a byte-order mark before the header is no obstacle, and a line is counted
// however many blank ones come before it.
void TestKezctl::fitReadsMeasurementFiles()
{
    QFETCH(QByteArray, measurement);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    QTemporaryDir dir;
    const QString room = dir.filePath("room.txt");
    QString error;
    QVERIFY2(kez::writeWholeFile(room, measurement, error), qPrintable(error));

    const Run run = runKezctl({"fit", room});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(run.out.startsWith(said), run.out.constData());
        QCOMPARE(run.err, QByteArray());
    } else {
        // The message begins with the path of the temporary folder, which differs from run to run.
        // Only its end, from the file's name on, can be compared.
        QVERIFY2(run.err.endsWith(said), run.err.constData());
        QCOMPARE(run.out, QByteArray());
        // A target is read by the same rules.
        const QString flat = dir.filePath("flat.txt");
        // The measurement is now a good one, flat from 20 Hz to 20 kHz, so the message, which
        // still names room.txt, has to be about the target.
        QVERIFY2(kez::writeWholeFile(flat, "20 0\n20000 0\n", error), qPrintable(error));
        const Run asTarget = runKezctl({"fit", flat, "--target", room});
        QCOMPARE(asTarget.exitCode, exitCode);
        QVERIFY2(asTarget.err.endsWith(said), asTarget.err.constData());
    }
}

// No measurement is longer than 64 MiB: a longer file is refused before it is read, a
// longer stream once 64 MiB have come; 64 MiB, blank lines and all, is still read. (How
// fast and in how little memory is bench_config's BM_ReadLargeMeasurement.)
void TestKezctl::fitRefusesMeasurementsOver64MiB()
{
    constexpr qint64 MiB64 = qint64(64) << 20;
    QTemporaryDir dir;
    const QString big = dir.filePath("big.txt");
    QFile sparse(big);
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    // One byte over the limit. The size alone has to be the reason to refuse it; if the zeros were
    // read, the message would be that of a line over 1 MiB, as with /dev/zero below.
    QVERIFY(sparse.resize(MiB64 + 1)); // a hole: nothing is written
    sparse.close();
    Run run = runKezctl({"fit", big});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err,
             "kezctl: " + big.toUtf8() + ": longer than 64 MiB, which no measurement is\n");

    const QByteArray room = exactRoomExport(BandLevels{});
    // Line feeds fill up what the room's text leaves, so the whole is exactly 64 MiB and the
    // points come at the very end. The fit can only succeed if everything is read.
    const QByteArray whole = QByteArray(MiB64 - room.size(), '\n') + room;
    run = runKezctl({"fit", "-"}, whole);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("32: 0 dB\n"), run.out.constData());

    // An endless input without a line end ends at its first long line.
    run = runKezctl({"fit", "/dev/zero"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("kezctl: /dev/zero: line 1: longer than 1 MiB, which no line "
                                 "of a measurement is\n"));

    // The same input with one byte more. Standard input has no size to ask for beforehand, so the
    // limit has to be noticed while reading.
    run = runKezctl({"fit", "-"}, whole + '\n');
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err,
             QByteArray("kezctl: standard input: longer than 64 MiB, which no measurement is\n"));
}

// Makes a main() with a QCoreApplication, so the tests need no display. The .moc file has to be
// included because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestKezctl)

#include "tst_kezctl.moc"
