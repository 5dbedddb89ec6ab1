// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezversion.h"

#include <QProcess>
#include <QTest>

/// The window program and the simulator answer the options every Linux program answers,
/// without a display.
class TestProgramOptions : public QObject
{
    Q_OBJECT

private slots:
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

    const QString editor = QStringLiteral(KEZ_CONFIG_PATH);
    const QString simulator = QStringLiteral(SIMULATOR_PATH);
    const QByteArray version = QByteArray(kez::Version) + '\n';
    QTest::newRow("kez-config --version")
        << editor << QStringList{"--version"} << 0 << "kez-config " + version << QByteArray();
    QTest::newRow("kez-config --help")
        << editor << QStringList{"--help"} << 0 << QByteArray("[FILE.kez]") << QByteArray();
    QTest::newRow("kez-config, two files")
        << editor << QStringList{"a.kez", "b.kez"} << 2 << QByteArray()
        << QByteArray("kez-config: only one file can be opened\n");
    QTest::newRow("kez-unit-sim --version")
        << simulator << QStringList{"--version"} << 0 << "kez-unit-sim " + version << QByteArray();
    QTest::newRow("kez-unit-sim names the wrong number")
        << simulator << QStringList{"--no-tcp", "--close-after", "many"} << 2 << QByteArray()
        << QByteArray("--close-after takes a whole number");
}

void TestProgramOptions::options()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display is needed for these
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(program, args);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray stdOut = process.readAllStandardOutput();
    const QByteArray stdErr = process.readAllStandardError();
    QVERIFY2(stdOut.contains(out) || stdErr.contains(out), stdOut.constData());
    QVERIFY2(stdErr.contains(err), stdErr.constData());
}

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
