// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezversion.h"

#include <QProcess>
#include <QTest>

/// The three programs answer the options every Linux program answers, the window program
/// without a display.
class TestProgramOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with options() by its name and runs that once for each row added here.
    void options_data();
    void options();
};

void TestProgramOptions::options_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("absent"); // from both outputs; empty: no such check

    const QString editor = QStringLiteral(KEZ_CONFIG_PATH);
    const QString simulator = QStringLiteral(SIMULATOR_PATH);
    const QString kezctl = QStringLiteral(KEZCTL_PATH);
    // With the line end included, a row also fails when anything follows the version on its line.
    const QByteArray version = QByteArray(kez::Version) + '\n';
    // Each program answers -V and --version, and -v as earlier versions did; the help
    // shows -V and --version only.
    for (const auto &[name, path] :
         {std::pair{"kez-config", editor}, std::pair{"kez-unit-sim", simulator},
          std::pair{"kezctl", kezctl}}) {
        for (const char *spelling : {"-V", "--version", "-v"}) {
            // The inner parentheses make ' ' + version a QByteArray first; name + ' ' alone would
            // be pointer arithmetic on a const char *. For kezctl the result is "kezctl ", the
            // version and a line end.
            QTest::addRow("%s %s", name, spelling)
                << path << QStringList{spelling} << 0 << name + (' ' + version) << QByteArray()
                << QByteArray();
        }
        // The comma matters: a plain "-v" is also found inside "--version", so the check would
        // fail on correct help.
        QTest::addRow("%s --help shows -V, not -v", name)
            << path << QStringList{"--help"} << 0 << QByteArray("-V, --version") << QByteArray()
            << QByteArray("-v,");
    }
    QTest::newRow("kez-config --help") << editor << QStringList{"--help"} << 0
                                       << QByteArray("[FILE.kez]") << QByteArray() << QByteArray();
    QTest::newRow("kez-config, two files")
        << editor << QStringList{"a.kez", "b.kez"} << 2 << QByteArray()
        << QByteArray("kez-config: only one file can be opened\n") << QByteArray();
    QTest::newRow("kez-unit-sim names the wrong number")
        << simulator << QStringList{"--no-tcp", "--close-after", "many"} << 2 << QByteArray()
        << QByteArray("--close-after takes a whole number") << QByteArray();
    // A wrong call is 2, as its manual page says, not the 1 of Qt's own handling.
    QTest::newRow("kez-unit-sim, an unknown option")
        << simulator << QStringList{"--no-tcp", "--frob"} << 2 << QByteArray()
        << QByteArray("kez-unit-sim: Unknown option 'frob'") << QByteArray();
}

void TestProgramOptions::options()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, absent);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform set for the test run, such as offscreen, would hide a program that needs a
    // display before it answers.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display is needed for these
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // False as well when the program did not start; one that stays open instead of answering fails
    // here after 10 seconds.
    QVERIFY(process.waitForFinished(10000));
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray stdOut = process.readAllStandardOutput();
    const QByteArray stdErr = process.readAllStandardError();
    // `out` may be in either output, `err` only in standard error. An empty value is found in any
    // text, so a row leaves empty what it does not check.
    QVERIFY2(stdOut.contains(out) || stdErr.contains(out), stdOut.constData());
    QVERIFY2(stdErr.contains(err), stdErr.constData());
    // The guard is needed because contains() is true for an empty value, which would fail each row
    // that names nothing absent.
    if (!absent.isEmpty())
        QVERIFY2(!stdOut.contains(absent) && !stdErr.contains(absent), stdOut.constData());
}

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
