// SPDX-License-Identifier: GPL-3.0-or-later
// kezctl serve as a site host runs it: a real kezctl process, the simulated unit on loopback
// TCP behind it, and a phone (a QWebSocket) paired with the code it prints.
#include "kezctlrun.h"
#include "remote/remoterig.h"

#include <QProcess>
#include <QRegularExpression>

#include <csignal>

using namespace kez::test;

namespace {

/// A running `kezctl serve`, with what it printed so far.
class ServeProcess
{
public:
    // Output is gathered only while the test's event loop runs, so a value read from `out` is
    // current only after one of the waits below. Standard error is left in the process for the
    // tests to read.
    explicit ServeProcess(const QStringList &args)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [this] { out += process.readAllStandardOutput(); });
        process.start(QStringLiteral(KEZCTL_PATH), QStringList{"serve"} + args);
    }
    ~ServeProcess()
    {
        // A failed check returns from the test early, with kezctl still running. Killing and
        // waiting here, while `out` still exists, lets the last output arrive before the members
        // go.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    /// The lines printed that begin with `prefix`, less it.
    QStringList printed(const QString &prefix) const
    {
        QStringList found;
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith(prefix.toLatin1()))
                found << QString::fromLatin1(line.mid(prefix.size()));
        }
        return found;
    }
    QString code() const
    {
        const QStringList codes = printed("Pairing code: ");
        // Each pairing prints a further code, so the last one is the one still unused. Only its
        // six characters are kept, whatever follows on the line.
        return codes.isEmpty() ? QString() : codes.last().left(6);
    }
    quint16 port() const
    {
        const QStringList urls = printed("Remote control: ");
        const QRegularExpressionMatch match =
            QRegularExpression(":(\\d+)/$").match(urls.value(0));
        return match.hasMatch() ? match.captured(1).toUShort() : 0;
    }
    bool ready() const
    {
        // qWaitFor() runs the event loop between checks, which is what lets the constructor's slot
        // fill `out`.
        return QTest::qWaitFor([this] { return !code().isEmpty(); }, 20000);
    }
    bool finished()
    {
        return QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; },
                               20000);
    }
    // Sends a chosen signal, which QProcess::terminate() cannot. Call it only while the process
    // runs: processId() is 0 otherwise, and kill() takes 0 as the caller's whole process group.
    void interrupt(int signalNumber) { ::kill(pid_t(process.processId()), signalNumber); }

    QProcess process;
    QByteArray out;
};

// Trades a printed code for the token a phone connects with. A reply that carries no token string
// gives an empty array.
QByteArray pairWith(quint16 port, const QString &code)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/pair").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const HttpReply reply =
        httpRequest(network, "POST", request, QJsonDocument(QJsonObject{{"code", code}}).toJson());
    return reply.json().value("token").toString().toLatin1();
}

// A log that cannot be opened gives an empty list, so a caller can poll until the line appears.
// Splitting makes contains() match whole lines, not parts of them.
QByteArrayList logOf(const QString &path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return log.readAll().split('\n');
}

} // namespace

class TestKezctlServe : public QObject
{
    Q_OBJECT

private slots:
    void phoneTunesUntilStopped_data();
    void phoneTunesUntilStopped();
    void lostLinkEndsWithItsReason();
    void wrongCalls_data();
    void wrongCalls();
};

void TestKezctlServe::phoneTunesUntilStopped_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void TestKezctlServe::phoneTunesUntilStopped()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    // The simulator comes first because its address is known only once it is ready. Being declared
    // before `serve`, it also outlives it.
    SimulatorProcess unit({"--template", "8", "--log", dir.filePath("unit.log")});
    QVERIFY(unit.ready());
    // Port 0 lets the system pick a free port, which port() then reads from the printed URL.
    ServeProcess serve({"telnet:" + unit.telnet(), "--listen", "127.0.0.1:0"});
    QVERIFY2(serve.ready(), serve.process.readAllStandardError().constData());
    QCOMPARE(serve.printed("Remote control: "),
             QStringList{QStringLiteral("http://127.0.0.1:%1/").arg(serve.port())});
    QVERIFY(serve.out.contains("(pairs one device, valid 10 minutes)\n"));

    // Pairing uses the code up; a new one is printed at once.
    const QString firstCode = serve.code();
    const QByteArray token = pairWith(serve.port(), firstCode);
    QCOMPARE(token.size(), 32);
    QTRY_VERIFY_WITH_TIMEOUT(serve.printed("Pairing code: ").size() == 2, 10000);
    QVERIFY(serve.code() != firstCode);

    Phone phone;
    // The token goes in the query here; the lost link test sends it as an Authorization header, so
    // both ways are covered.
    phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/live?token=%2")
                        .arg(serve.port())
                        .arg(QString::fromLatin1(token))));
    QVERIFY(phone.waitForState());
    QTRY_VERIFY_WITH_TIMEOUT(phone.state().value("live").toBool(), 10000);
    QCOMPARE(phone.state().value("unit").toString(), unit.telnet());
    phone.send({{"type", "set"}, {"zone", 2}, {"field", "volume"}, {"value", -20},
                {"held", false}});
    // The unit's own log shows that the edit went all the way: zone 2 at -20 arrives as
    // `[VO2R-20]`.
    QTRY_VERIFY_WITH_TIMEOUT(logOf(dir.filePath("unit.log")).contains("[VO2R-20]"), 10000);

    serve.interrupt(signalNumber);
    QVERIFY(serve.finished());
    QCOMPARE(serve.process.exitCode(), 0);
    QVERIFY(serve.out.endsWith("stopped: the unit holds every edit\n"));
    QTRY_VERIFY_WITH_TIMEOUT(phone.closed, 10000);
}

// The phones are told before the process goes, and the exit status says the link failed.
void TestKezctlServe::lostLinkEndsWithItsReason()
{
    // Held by pointer so that the test can end the simulator midway; the address is copied because
    // the error text is checked after that.
    auto unit = std::make_unique<SimulatorProcess>(QStringList{"--template", "8"});
    QVERIFY(unit->ready());
    const QString address = unit->telnet();
    ServeProcess serve({"telnet:" + address, "--listen", "127.0.0.1:0"});
    QVERIFY(serve.ready());
    Phone phone;
    phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/live").arg(serve.port())),
               {{"Authorization", "Bearer " + pairWith(serve.port(), serve.code())}});
    QVERIFY(phone.waitForState());

    unit.reset(); // the unit goes away
    phone.send({{"type", "set"}, {"zone", 1}, {"field", "volume"}, {"value", -30},
                {"held", false}});
    QVERIFY(serve.finished());
    QCOMPARE(serve.process.exitCode(), 1);
    const QByteArray err = serve.process.readAllStandardError();
    QVERIFY2(err.startsWith("kezctl: ") && err.contains(address.toLatin1()), err.constData());
    // The closing line says that the unit holds every edit, which cannot be true of the volume
    // sent after the unit went.
    QVERIFY(!serve.out.contains("stopped:"));
    // The process may be gone before the test has read its last message from the socket, so the
    // state is polled.
    QTRY_COMPARE_WITH_TIMEOUT(phone.state().value("status").toString(), QString("Link lost"),
                              10000);
    QCOMPARE(phone.state().value("live").toBool(), false);
}

void TestKezctlServe::wrongCalls_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("no unit") << QStringList{"serve"} << QByteArray("expects exactly one UNIT");
    QTest::newRow("two units") << QStringList{"serve", "telnet:127.0.0.1:1", "telnet:127.0.0.1:2"}
                               << QByteArray("expects exactly one UNIT");
    QTest::newRow("not a unit") << QStringList{"serve", "kitchen.kez"} << QByteArray("kitchen");
    // In turn: no address, a name instead of an address, a port above 65535, and an empty port.
    // The unit argument is well formed, so only --listen can be at fault.
    for (const char *listen : {"8765", "somewhere:8765", "127.0.0.1:70000", "127.0.0.1:"})
        QTest::addRow("--listen %s", listen)
            << QStringList{"serve", "telnet:127.0.0.1:1", "--listen", listen}
            << QByteArray("--listen takes ADDRESS:PORT");
}

// A wrong call is told before any unit is read or any port opened.
void TestKezctlServe::wrongCalls()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const Run run = runKezctl(args);
    // Status 2 sets a wrong call apart from a lost link, which gives 1, and a requested stop,
    // which gives 0.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestKezctlServe)
#include "tst_kezctlserve.moc"
