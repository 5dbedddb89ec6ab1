/*
 * Runs kezctl against a simulated unit in a second process, over TCP or a pseudo-terminal, and
 * checks exit code, error text and the configuration that arrives. initTestCase() first writes the
 * file that the upload rows send. The download and upload rows supply simulator switches that make
 * the link fail at a chosen point, and each row gets a fresh simulator. Configurations are
 * compared in the writer's own form, which formatted() produces. The wrongCalls rows need no
 * simulator.
 */
#include "common/filecontents.h"
#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/kezfile.h"
#include "config/templates.h"
#include "kezctlrun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kez;
using namespace kez::test;

namespace {

/// A kez-unit-sim process, started with the given switches, listening on a free port and
/// serving a pseudo-terminal.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(const QStringList &switches)
    {
        // Port 0 lets the system pick a free port, so the number is known only from what the
        // process prints.
        m_process.start(QStringLiteral(SIMULATOR_PATH),
                        QStringList{"--port", "0", "--pty"} + switches);
        // Leaves both strings empty, so ready() is false and the test fails there rather than in
        // kezctl.
        if (!m_process.waitForStarted())
            return;
        // Ends once the pty line is read, so the port line has to come before it or in the same
        // batch of output. It also ends when 10 seconds pass without new output or the process
        // exits, and ready() then tells whether both were found.
        while (m_pty.isEmpty() && m_process.waitForReadyRead(10000)) {
            while (m_process.canReadLine()) {
                // trimmed() drops the line end. "port 40123" then gives "40123", and "pty
                // /dev/pts/3" gives "/dev/pts/3".
                const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
                if (line.startsWith("port "))
                    m_port = line.mid(5);
                else if (line.startsWith("pty "))
                    m_pty = line.mid(4);
            }
        }
    }
    ~SimulatorProcess()
    {
        // The simulator is not expected to end by itself. Waiting after the kill reaps it before
        // the QProcess member is destroyed.
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return !m_port.isEmpty() && !m_pty.isEmpty(); }
    QString telnet() const { return "127.0.0.1:" + m_port; }
    QString pty() const { return m_pty; }

private:
    QProcess m_process;
    QString m_port;
    QString m_pty;
};

// Reads the text into a program-start model and writes it out again, so two texts that lead to the
// same configuration compare equal whatever their layout.
QByteArray formatted(const QByteArray &text)
{
    ConfigModel model = programStartModel();
    readConfigurationText(model, text, nullptr);
    return writeConfigurationText(model);
}

} // namespace

class TestKezctlLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void download_data();
    void download();
    void upload_data();
    void upload();
    void wrongCalls_data();
    void wrongCalls();

private:
    QTemporaryDir m_folder;
    QString m_edited;   ///< the KEZ-8 template with a renamed zone
    QString m_unitFile; ///< where the simulator saves what it holds
};

void TestKezctlLink::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_edited = m_folder.filePath("edited.kez");
    m_unitFile = m_folder.filePath("unit.kez");
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    // The text must match the template's line exactly, as indexOf() gives -1 otherwise and
    // replace() needs a valid index. The new name makes the file differ from the template the
    // simulator starts with, so an upload that changes nothing cannot pass.
    lines.replace(lines.indexOf("[NO2\"Zone Name 2\"]"), "[NO2\"Kitchen\"]");
    QString error;
    QVERIFY(writeKezFile(m_edited, lines, error));
}

void TestKezctlLink::download_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    // Typed, because a row's values must match the column types exactly and in order.
    const QStringList none;
    QTest::newRow("telnet") << none << "--telnet" << none << 0 << QByteArray();
    QTest::newRow("serial") << none << "--serial" << none << 0 << QByteArray();
    QTest::newRow("raw") << none << "--telnet" << QStringList{"--raw"} << 0 << QByteArray();
    // %OUT% stands for a path in the temporary folder, which download() puts in.
    QTest::newRow("to a file") << none << "--telnet" << QStringList{"-o", "%OUT%"} << 0
                               << QByteArray();
    QTest::newRow("noise and a slow unit") << QStringList{"--noise", "2", "--baud", "38400"}
                                           << "--serial" << none << 0 << QByteArray();
    QTest::newRow("closed mid-dump") << QStringList{"--close-after", "20"} << "--telnet" << none
                                     << 1 << QByteArray("closed the connection");
    QTest::newRow("silent mid-dump")
        << QStringList{"--silent-after", "20"} << "--telnet" << QStringList{"--timeout", "1"} << 1
        << QByteArray("went silent");
}

void TestKezctlLink::download()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, link);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);

    // The same template as the expected text below is built from.
    SimulatorProcess unit(QStringList{"--template", "8"} + faults);
    QVERIFY(unit.ready());
    const QString out = m_folder.filePath("download.kez");
    options.replaceInStrings("%OUT%", out);
    const Run run = runKezctl(
        QStringList{"download", link, link == "--telnet" ? unit.telnet() : unit.pty()} + options);
    QCOMPARE(run.exitCode, exitCode);
    // The rows that succeed have an empty message, which every text contains, so for them this
    // checks nothing.
    QVERIFY2(run.err.contains(message), run.err.constData());
    if (exitCode != 0) {
        // A dump that broke off must leave standard output empty, so that part of a configuration
        // is not taken for a whole one.
        QVERIFY(run.out.isEmpty());
        return;
    }
    const QByteArray expected = formatted(joinKezLines(templateLines(UnitModel::Kez8)));
    if (options.contains("--raw")) {
        // Raw output is checked before any formatting: "\r\n" line ends, and nothing after the
        // last line. Only then is its content compared through formatted().
        QVERIFY(run.out.startsWith("()\r\n[SD0]\r\n"));
        QVERIFY(run.out.endsWith("\r\n[QXSB]"));
        QCOMPARE(formatted(run.out), expected);
    } else if (options.contains("-o")) {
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
    QTest::newRow("refused") << QStringList{"--error-on", "NEP2"} << "--telnet" << 1
                             << QByteArray("the unit refused line 16: [NEP2\"Preset Name 2\"]");
    QTest::newRow("silent") << QStringList{"--silent-after", "3"} << "--telnet" << 1
                            << QByteArray("no answer to line 3: [FPL0]");
    QTest::newRow("silent serial") << QStringList{"--silent-after", "2"} << "--serial" << 1
                                   << QByteArray("no answer to line 3: [FPL0]");
    QTest::newRow("silent to the handshake") << QStringList{"--silent-after", "0"} << "--telnet"
                                             << 1 << QByteArray("did not answer \"[]\"");
    QTest::newRow("closed") << QStringList{"--close-after", "3"} << "--telnet" << 1
                            << QByteArray("closed the connection at line 3: [FPL0]");
}

void TestKezctlLink::upload()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, link);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);

    // All rows share this path; a file left by an earlier row could otherwise satisfy the
    // comparison.
    QFile::remove(m_unitFile);
    SimulatorProcess unit(QStringList{"--template", "8", "--save", m_unitFile} + faults);
    QVERIFY(unit.ready());
    const Run run = runKezctl({"upload", m_edited, link,
                               link == "--telnet" ? unit.telnet() : unit.pty(), "--timeout", "1"});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    // `unit` is still running here, so the file is read as saved during the upload, not at exit.
    // It is compared as it stands, while the edited file is formatted first.
    if (exitCode == 0)
        QCOMPARE(contentsOf(m_unitFile), formatted(contentsOf(m_edited)));
}

void TestKezctlLink::wrongCalls_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("no link") << QStringList{"download"} << QByteArray("either --telnet");
    // "a" and "b" are mere placeholders: the call has to be refused for its arguments before
    // either is opened.
    QTest::newRow("two links") << QStringList{"download", "--telnet", "a", "--serial", "b"}
                               << QByteArray("either --telnet");
    QTest::newRow("no value") << QStringList{"download", "--telnet"} << QByteArray("needs a value");
    QTest::newRow("bad time-out") << QStringList{"download", "--telnet", "a", "--timeout", "0"}
                                  << QByteArray("--timeout");
    QTest::newRow("unknown option") << QStringList{"upload", "f", "--telnet", "a", "--raw"}
                                    << QByteArray("unknown option --raw");
    QTest::newRow("upload without a file")
        << QStringList{"upload", "--telnet", "a"} << QByteArray("exactly one FILE");
    // From here on the arguments are well formed, and it is the file, port or address they name
    // that fails. These count as wrong calls too.
    QTest::newRow("missing file") << QStringList{"upload", "/nonexistent.kez", "--telnet", "a"}
                                  << QByteArray("/nonexistent.kez");
    QTest::newRow("no such serial port")
        << QStringList{"download", "--serial", "/dev/kez-no-such-port"}
        << QByteArray("/dev/kez-no-such-port");
    // Port 1 is expected to have no listener. Only the program's prefix is checked, not the reason
    // given after it.
    QTest::newRow("nothing listening")
        << QStringList{"download", "--telnet", "127.0.0.1:1"} << QByteArray("kezctl: ");
}

void TestKezctlLink::wrongCalls()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const Run run = runKezctl(args);
    // 2 tells a call that never got going from a transfer that broke off, for which the rows above
    // expect 1.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

// Needs no display, as it creates a QCoreApplication. The .moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKezctlLink)
#include "tst_kezctllink.moc"
