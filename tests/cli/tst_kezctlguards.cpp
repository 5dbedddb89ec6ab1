// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configurations.h"
#include "common/filecontents.h"
#include "common/misbehavingpeers.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "config/wholefile.h"
#include "kezctlrun.h"
#include "simulatorprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace kez;
using namespace kez::test;

namespace {

/// The file a positional UNIT is backed up to: every character but letters, digits, "."
/// and "-" becomes "_".
QString backupFileOf(const QString &unit)
{
    QString name = unit;
    for (QChar &c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-')
            c = u'_';
    }
    return name + ".kez";
}

/// A small tmpfs of its own, so that a test can fill a disk. Needs root; a test skips
/// without it.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &kilobytes)
    {
        if (!m_folder.isValid() || geteuid() != 0)
            return;
        const QByteArray options = "size=" + kilobytes.toLatin1() + "k";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_folder.path(); }

    /// Fills the disk, then frees `sparePages` pages of it.
    void fill(int sparePages)
    {
        QFile filler(m_folder.filePath("filler"));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(PageSize, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        const qint64 whole = filler.size() / PageSize * PageSize;
        filler.resize(std::max<qint64>(0, whole - sparePages * PageSize));
    }
    void empty() { QFile::remove(m_folder.filePath("filler")); }

    static constexpr qint64 PageSize = 4096;

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

/// Waits until another process holds the backup lock of `backups` (flock on its lock
/// file); false after ten seconds.
bool waitForLockHolder(const QString &backups)
{
    const QByteArray path = QFile::encodeName(backups + "/.git/kezctl-backup.lock");
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int descriptor = ::open(path.constData(), O_RDWR);
        if (descriptor >= 0) {
            const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
            ::close(descriptor); // releases it when it was free
            if (!free)
                return true;
        }
        QTest::qWait(20);
    }
    return false;
}

} // namespace

/// kezctl against units and disks that misbehave as real ones do: what it had stays.
class TestKezctlGuards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void misbehavingPeersLoseNothing_data();
    void misbehavingPeersLoseNothing();
    void deadlineBoundsTheSending_data();
    void deadlineBoundsTheSending();
    void accentedNamesRoundTrip();
    void applyRefusesAnotherModel();
    void applyRefusesZonesTheUnitDidNotReport_data();
    void applyRefusesZonesTheUnitDidNotReport();
    void backupsOfOneFolderRunOneAtATime();
    void backupRefusals();
    void fullDisk();
    void failedCommitIsNotLost();
    void controlBytesAreEscaped();
    void reportRefusesAFileWithoutConfiguration();
    void valuesOutsideTheirRangesAreNotSent();
    void headroomIsAWarningNotAProblem();

private:
    QTemporaryDir m_folder;
    QString m_template8;
    QString m_template16;
};

void TestKezctlGuards::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_template8 = m_folder.filePath("template8.kez");
    m_template16 = m_folder.filePath("template16.kez");
    QString error;
    QVERIFY(writeKezFile(m_template8, templateLines(UnitModel::Kez8), error));
    QVERIFY(writeKezFile(m_template16, templateLines(UnitModel::Kez16), error));
}

void TestKezctlGuards::misbehavingPeersLoseNothing_data()
{
    QTest::addColumn<QString>("peer");          // "banner" or "trickle"
    QTest::addColumn<QStringList>("arguments"); // %UNIT%, %FILE% and %DIR% stand for theirs
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    const QByteArray none("the unit sent no configuration (is the line looped back or echoing?)");
    const QByteArray slow("the unit sent too slowly: ");
    const QStringList quick{"--timeout", "1"};
    QTest::newRow("banner: download")
        << "banner" << QStringList{"download", "%UNIT%", "-o", "%FILE%"} + quick << 1 << none;
    QTest::newRow("banner: backup")
        << "banner" << QStringList{"backup", "--dir", "%DIR%", "%UNIT%"} + quick << 1 << none;
    QTest::newRow("banner: diff") << "banner" << QStringList{"diff", "%FILE%", "%UNIT%"} + quick
                                  << 2 << none;
    QTest::newRow("banner: apply")
        << "banner" << QStringList{"apply", "%FILE%", "%UNIT%"} + quick << 1 << none;
    const QStringList deadline{"--timeout", "5", "--deadline", "1"};
    QTest::newRow("trickle: download")
        << "trickle" << QStringList{"download", "%UNIT%", "-o", "%FILE%"} + deadline << 1 << slow;
    QTest::newRow("trickle: backup")
        << "trickle" << QStringList{"backup", "--dir", "%DIR%", "%UNIT%"} + deadline << 1 << slow;
    QTest::newRow("trickle: apply")
        << "trickle" << QStringList{"apply", "%FILE%", "%UNIT%"} + deadline << 1 << slow;
}

// A terminal server's banner with echo on, or a unit that trickles a byte at a time: no
// command ends in success, and no file is replaced.
void TestKezctlGuards::misbehavingPeersLoseNothing()
{
    QFETCH(QString, peer);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);

    BannerPeer banner;
    TricklingPeer trickle(writeConfigurationText(templateModel(UnitModel::Kez8)), 100);
    const QString unit = QStringLiteral("telnet:127.0.0.1:%1")
                             .arg(peer == "banner" ? banner.port() : trickle.port());
    QTemporaryDir dir;
    const QString file =
        dir.filePath(arguments.contains("backup") ? backupFileOf(unit) : "site.kez");
    QVERIFY(QFile::copy(m_template16, file));
    arguments.replaceInStrings("%UNIT%", unit);
    arguments.replaceInStrings("%FILE%", file);
    arguments.replaceInStrings("%DIR%", dir.path());

    const Run run = runKezctlServing(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(contentsOf(file), contentsOf(m_template16));
}

void TestKezctlGuards::deadlineBoundsTheSending_data()
{
    QTest::addColumn<QStringList>("faults");    // of the unit; %HELD% the KEZ-8 template at -50 dB
    QTest::addColumn<QStringList>("arguments"); // %FILE%, %LOUD% (at 0 dB), %UNIT%, %PTY%
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("withinMs"); // from the start to the end of kezctl

    // Each line is acknowledged well within --timeout, but all of them take longer.
    const QStringList slow{"--template", "8", "--delay", "300"};
    QStringList lines;
    for (int volume = -30; volume < -20; ++volume)
        lines << QStringLiteral("[VO1R%1]").arg(volume);
    const QStringList quick{"--timeout", "5", "--deadline", "2"};
    QTest::newRow("upload, telnet")
        << slow << QStringList{"upload", "%FILE%", "%UNIT%"} + quick << 1 << 6000;
    QTest::newRow("upload, serial")
        << slow << QStringList{"upload", "%FILE%", "serial:%PTY%"} + quick << 1 << 6000;
    QTest::newRow("send, telnet") << slow << QStringList{"send", "%UNIT%"} + lines + quick << 1
                                  << 6000;
    QTest::newRow("send, serial") << slow << QStringList{"send", "serial:%PTY%"} + lines + quick
                                  << 1 << 6000;
    // A ramp of 17 rounds, 100 ms apart.
    QTest::newRow("apply, a ramp")
        << QStringList{"--config", "%HELD%"}
        << QStringList{"apply", "%LOUD%", "%UNIT%", "--deadline", "1"} << 1 << 5000;
    // Met, the deadline changes nothing.
    QTest::newRow("upload within the deadline")
        << QStringList{"--template", "8"}
        << QStringList{"upload", "%FILE%", "%UNIT%", "--deadline", "30", "--verify"} << 0 << 30000;
    QTest::newRow("apply within the deadline")
        << QStringList{"--config", "%HELD%"}
        << QStringList{"apply", "%LOUD%", "%UNIT%", "--deadline", "30"} << 0 << 30000;
}

// --deadline bounds the sending of upload, send and apply as a whole, over both links: a
// unit that acknowledges every line in time but all of them too slowly fails the command
// at the deadline, in the words of a download that trickles.
void TestKezctlGuards::deadlineBoundsTheSending()
{
    QFETCH(QStringList, faults);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(int, withinMs);

    QString error;
    const QString held = m_folder.filePath("held.kez");
    const QString loud = m_folder.filePath("loud-volume.kez");
    QVERIFY(writeKezFile(held, templateLines(UnitModel::Kez8) << "[VO1R-50]", error));
    QVERIFY(writeKezFile(loud, templateLines(UnitModel::Kez8) << "[VO1R0]", error));
    faults.replaceInStrings("%HELD%", held);
    SimulatorProcess unit(faults);
    QVERIFY(unit.ready());
    arguments.replaceInStrings("%FILE%", m_template8);
    arguments.replaceInStrings("%LOUD%", loud);
    arguments.replaceInStrings("%UNIT%", "telnet:" + unit.telnet());
    arguments.replaceInStrings("%PTY%", unit.pty());

    QElapsedTimer clock;
    clock.start();
    const Run run = runKezctl(arguments);
    QVERIFY2(clock.elapsed() < withinMs, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0)
        return;
    static const QRegularExpression words(
        R"(^kezctl: sending to (?:serial port )?\S+ stopped at line (\d+) of (\d+): the unit acknowledged too )"
        R"(slowly: (\d+) lines? in (\d) s \(\[)");
    const QRegularExpressionMatch match = words.match(QString::fromLocal8Bit(run.err));
    QVERIFY2(match.hasMatch(), run.err.constData());
    QCOMPARE(match.captured(4), arguments.last());
    QVERIFY(match.captured(3).toInt() >= 1);
    // Out of every line the command sends: a ramp's later rounds too.
    QVERIFY(match.captured(1).toInt() < match.captured(2).toInt());
}

// A zone named in Latin-1 ("K\xfcche") comes back from the unit as it was sent.
void TestKezctlGuards::accentedNamesRoundTrip()
{
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    lines.replace(lines.indexOf("[NO2\"Zone Name 2\"]"), "[NO2\"K\xfc"
                                                         "che\"]");
    const QString file = m_folder.filePath("accented.kez");
    QString error;
    QVERIFY(writeKezFile(file, lines, error));
    SimulatorProcess unit({"--template", "8"});
    QVERIFY(unit.ready());
    const QString where = "telnet:" + unit.telnet();

    Run run = runKezctl({"upload", file, where, "--verify"});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    run = runKezctl({"apply", file, where});
    QCOMPARE(run.out, QByteArray("already up to date\n"));
    run = runKezctl({"apply", file, "serial:" + unit.pty()});
    QCOMPARE(run.out, QByteArray("already up to date\n"));

    QTemporaryDir dir;
    run = runKezctl({"backup", "--dir", dir.path(), where});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(contentsOf(dir.filePath(backupFileOf(where)))
                .contains("[NO2\"K\xfc"
                          "che\"]"));
}

void TestKezctlGuards::applyRefusesAnotherModel()
{
    const QString log = m_folder.filePath("model.log");
    SimulatorProcess unit({"--template", "16", "--log", log});
    QVERIFY(unit.ready());
    const QString where = "telnet:" + unit.telnet();
    const QByteArray refusal =
        m_template8.toLocal8Bit() + " is a KEZ-8 configuration; the unit is a KEZ-16";
    for (const QStringList &extra : {QStringList(), QStringList{"--dry-run"}}) {
        const Run run = runKezctl(QStringList{"apply", m_template8, where} + extra);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(refusal), run.err.constData());
        QVERIFY(run.out.isEmpty());
    }
    QVERIFY(!contentsOf(log).contains("[GAR]"));

    const Run forced = runKezctl({"apply", m_template8, where, "--dry-run", "--force"});
    QCOMPARE(forced.exitCode, 0);
    QVERIFY(!forced.out.isEmpty());
}

void TestKezctlGuards::applyRefusesZonesTheUnitDidNotReport_data()
{
    QTest::addColumn<QString>("link");         // "telnet:" or "serial:"
    QTest::addColumn<QList<int>>("unitLacks"); // zones without audio lines in the unit's dump
    QTest::addColumn<QList<int>>("fileLacks"); // and in the file, which sets zone 1 to -20 dB
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArrayList>("sent");

    const QByteArray zone2("kezctl: the unit's configuration lacks zone 2's audio settings; "
                           "read it again\n");
    QTest::newRow("zone 2") << "telnet:" << QList<int>{2} << QList<int>{} << QStringList() << 1
                            << zone2 << QByteArrayList();
    QTest::newRow("zone 2, dry run") << "telnet:" << QList<int>{2} << QList<int>{}
                                     << QStringList{"--dry-run"} << 1 << zone2 << QByteArrayList();
    QTest::newRow("zone 2, no ramp, serial")
        << "serial:" << QList<int>{2} << QList<int>{} << QStringList{"--no-ramp"} << 1 << zone2
        << QByteArrayList();
    QTest::newRow("zones 2, 3 and 8")
        << "telnet:" << QList<int>{2, 3, 8} << QList<int>{} << QStringList() << 1
        << QByteArray("kezctl: the unit's configuration lacks the audio settings of zones 2, 3 "
                      "and 8; read it again\n")
        << QByteArrayList();
    QTest::newRow("the file sets none for zone 2 either")
        << "telnet:" << QList<int>{2} << QList<int>{2} << QStringList() << 0 << QByteArray()
        << QByteArrayList{"[VO1R-20]"};
}

// A zone the unit's dump holds no audio settings for would count as 0 dB on the unit, which
// it may be far below: apply sends nothing, the zone 1 change it could send included.
void TestKezctlGuards::applyRefusesZonesTheUnitDidNotReport()
{
    QFETCH(QString, link);
    QFETCH(QList<int>, unitLacks);
    QFETCH(QList<int>, fileLacks);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QFETCH(QByteArrayList, sent);

    const auto without = [](QByteArrayList lines, const QList<int> &zones) {
        for (const int zone : zones) {
            const QByteArray number = QByteArray::number(zone);
            lines.removeIf([&number](const QByteArray &line) {
                return line == "[EO" + number + "M0]" || line == "[BO" + number + "L0]" ||
                       line == "[VO" + number + "R-12]";
            });
        }
        return lines;
    };
    QTemporaryDir dir;
    const QString held = dir.filePath("held.kez");
    const QString file = dir.filePath("wanted.kez");
    const QString log = dir.filePath("unit.log");
    QString error;
    QVERIFY(writeKezFile(held, without(templateLines(UnitModel::Kez8), unitLacks), error));
    QVERIFY(writeKezFile(file, without(templateLines(UnitModel::Kez8) << "[VO1R-20]", fileLacks),
                         error));
    SimulatorProcess unit({"--config", held, "--log", log});
    QVERIFY(unit.ready());

    const Run run = runKezctl(
        QStringList{"apply", file, link + (link == "telnet:" ? unit.telnet() : unit.pty())} +
        options);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0)
        QCOMPARE(run.err, message);
    QVERIFY(run.out.isEmpty());
    QByteArrayList logged; // without the handshakes and the dump request
    for (const QByteArray &line : contentsOf(log).split('\n')) {
        if (!line.isEmpty() && line != "[]" && line != "[QXSB]")
            logged << line;
    }
    QCOMPARE(logged, sent);
}

// Two runs at once each commit their own unit; a run that cannot wait for the other fails.
void TestKezctlGuards::backupsOfOneFolderRunOneAtATime()
{
    SimulatorProcess kitchen({"--template", "8", "--delay", "3000"});
    SimulatorProcess office({"--template", "16"});
    QVERIFY(kitchen.ready() && office.ready());
    QTemporaryDir dir;
    QString error;
    QVERIFY(writeWholeFile(dir.filePath("kitchen.units"),
                           "kitchen telnet:" + kitchen.telnet().toLatin1() + '\n', error));
    QVERIFY(writeWholeFile(dir.filePath("office.units"),
                           "office telnet:" + office.telnet().toLatin1() + '\n', error));
    const QString backups = dir.filePath("backups");
    QVERIFY(
        runKezctl({"backup", "--dir", backups, "--units", dir.filePath("office.units")}).exitCode ==
        0); // the repository exists before the race

    QProcess first;
    first.start(KEZCTL_PATH,
                {"backup", "--dir", backups, "--units", dir.filePath("kitchen.units")});
    QVERIFY(first.waitForStarted());
    QVERIFY(waitForLockHolder(backups)); // the first holds it while its unit answers
    Run second = runKezctl(
        {"backup", "--dir", backups, "--units", dir.filePath("office.units"), "--timeout", "1"});
    QVERIFY2(second.exitCode == 1, (second.err + first.readAllStandardError()).constData());
    QVERIFY2(second.err.contains("another backup of " + backups.toLocal8Bit() + " is running"),
             second.err.constData());
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);

    // Both at once, with time to wait: each commit names the file it changes.
    QCOMPARE(runKezctl({"send", "telnet:" + kitchen.telnet(), "[VO1R-20]"}).exitCode, 0);
    QCOMPARE(runKezctl({"send", "telnet:" + office.telnet(), "[VO1R-20]"}).exitCode, 0);
    first.start(KEZCTL_PATH,
                {"backup", "--dir", backups, "--units", dir.filePath("kitchen.units")});
    QVERIFY(first.waitForStarted());
    QVERIFY(waitForLockHolder(backups));
    second = runKezctl({"backup", "--dir", backups, "--units", dir.filePath("office.units")});
    QCOMPARE(second.exitCode, 0);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    for (const char *name : {"kitchen", "office"}) {
        const Run history = runKezctl({"history", backups, name});
        const QList<QByteArray> versions = history.out.trimmed().split('\n');
        QCOMPARE(versions.size(), 2);
        for (const QByteArray &version : versions)
            QVERIFY2(version.contains(QByteArray(" ") + name + ": "), history.out.constData());
    }
}

void TestKezctlGuards::backupRefusals()
{
    QTemporaryDir dir;
    QString error;
    const QString unit = "telnet:127.0.0.1:2323";
    QVERIFY(writeWholeFile(dir.filePath("units"),
                           backupFileOf(unit).chopped(4).toLatin1() + " telnet:10.0.0.5\n", error));
    Run run =
        runKezctl({"backup", "--dir", dir.filePath("b"), "--units", dir.filePath("units"), unit});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("would both be saved as telnet_127.0.0.1_2323.kez"),
             run.err.constData());

    QVERIFY(QDir(dir.path()).mkdir("withfile"));
    QVERIFY(writeWholeFile(dir.filePath("withfile/.git"), "gitdir: /nowhere\n", error));
    // A dry run finds it as a run does.
    for (const QStringList &dryRun : {QStringList{}, QStringList{"--dry-run"}}) {
        run = runKezctl(QStringList{"backup", "--dir", dir.filePath("withfile"), unit} + dryRun);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QDir::cleanPath(dir.filePath("withfile/.git")).toLocal8Bit() +
                                  " is not a git repository"),
                 run.err.constData());
    }
}

// A disk that fills up: the write names the system's reason, and a commit that was not
// written fails the backup, the files staying as written.
void TestKezctlGuards::fullDisk()
{
    SmallDisk disk("256");
    if (!disk.mounted())
        QSKIP("needs root to mount a small tmpfs");
    SimulatorProcess unit({"--template", "8"});
    QVERIFY(unit.ready());
    const QString where = "telnet:" + unit.telnet();
    const QString backups = disk.path() + "/backups";
    QCOMPARE(runKezctl({"backup", "--dir", backups, where}).exitCode, 0);
    const QString saved = backups + '/' + backupFileOf(where);
    const QString name = backupFileOf(where).chopped(4);
    QCOMPARE(runKezctl({"history", backups, name}).out.count('\n'), 1);

    // Room for the new file and not a page more: a second link keeps the old one's pages
    // taken after the new one replaces it, so the history's objects find no room.
    QCOMPARE(
        ::link(QFile::encodeName(saved).constData(), QFile::encodeName(saved + ".old").constData()),
        0);
    QVERIFY(runKezctl({"send", where, "[VO1R-20]"}).exitCode == 0);
    disk.fill(int((contentsOf(saved).size() + SmallDisk::PageSize - 1) / SmallDisk::PageSize));
    Run run = runKezctl({"backup", "--dir", backups, where});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("history: the commit was not written ("), run.err.constData());
    QVERIFY(contentsOf(saved).contains("[VO1R-20]"));
    disk.empty();
    QCOMPARE(runKezctl({"history", backups, name}).out.count('\n'), 1);
    // With room again the change is told and committed, though the file already holds it.
    run = runKezctl({"backup", "--dir", backups, where});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(": changed, 1 setting\n"), run.out.constData());
    QCOMPARE(runKezctl({"history", backups, name}).out.count('\n'), 2);

    disk.fill(0);
    run = runKezctl({"download", where, "-o", disk.path() + "/unit.kez"});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("No space left on device"), run.err.constData());
}

// A commit that fails after the files were replaced (here the branch is locked, as a git
// that crashed leaves it; a full disk does the same) loses nothing: each run measures the
// unit against the last commit, not against the file, and commits only what it read.
void TestKezctlGuards::failedCommitIsNotLost()
{
    SimulatorProcess kitchen({"--template", "8"});
    SimulatorProcess office({"--template", "16"});
    QVERIFY(kitchen.ready() && office.ready());
    QTemporaryDir dir;
    const QString units = dir.filePath("units");
    const QString backups = dir.filePath("backups");
    const auto inventory = [&](const QString &kitchenUnit) {
        QString error;
        QVERIFY(writeWholeFile(units,
                               "kitchen " + kitchenUnit.toLatin1() +
                                   "\noffice telnet:" + office.telnet().toLatin1() + '\n',
                               error));
    };
    const auto versions = [&](const char *name) {
        return runKezctl({"history", backups, name}).out.trimmed().split('\n');
    };
    inventory("telnet:" + kitchen.telnet());
    const QStringList backup{"backup", "--dir", backups, "--units", units, "--timeout", "2"};
    QCOMPARE(runKezctl(backup).exitCode, 0);
    QCOMPARE(versions("kitchen").size(), 1);

    QCOMPARE(runKezctl({"send", "telnet:" + kitchen.telnet(), "[VO1R-20]"}).exitCode, 0);
    const QByteArray head = contentsOf(backups + "/.git/HEAD").trimmed();
    QVERIFY2(head.startsWith("ref: refs/heads/"), head.constData());
    const QString branchLock = backups + "/.git/" + QString::fromLatin1(head.mid(5)) + ".lock";
    QString error;
    QVERIFY(writeWholeFile(branchLock, "", error));
    Run run = runKezctl(backup);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("history: the commit was not written ("), run.err.constData());
    QVERIFY2(run.out.contains("kitchen: changed, 1 setting\n"), run.out.constData());
    QVERIFY(contentsOf(backups + "/kitchen.kez").contains("[VO1R-20]"));
    QVERIFY(QFile::remove(branchLock));
    QCOMPARE(versions("kitchen").size(), 1);

    // The kitchen out of reach: the office's run commits nothing of the kitchen's file.
    inventory("telnet:127.0.0.1:1");
    run = runKezctl(QStringList{"backup", "--json"} + backup.mid(1));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains("\"commit\": null"), run.out.constData());
    QCOMPARE(versions("kitchen").size(), 1);

    // Back again: its change is told and committed, though its file already held it.
    inventory("telnet:" + kitchen.telnet());
    run = runKezctl(backup);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("kitchen: changed, 1 setting\noffice: unchanged\n"),
             run.out.constData());
    const QByteArrayList kitchenVersions = versions("kitchen");
    QCOMPARE(kitchenVersions.size(), 2);
    QVERIFY2(kitchenVersions.front().endsWith(" kitchen: changed, 1 setting; office: unchanged"),
             kitchenVersions.front().constData());
    const QByteArray committed = runKezctl({"history", backups, "kitchen", "--show", "HEAD"}).out;
    QVERIFY(committed.contains("[VO1R-20]"));

    // A file edited by hand is not what the unit holds: it is put back, and nothing is
    // committed.
    QVERIFY(writeWholeFile(backups + "/kitchen.kez",
                           contentsOf(backups + "/kitchen.kez").replace("[VO1R-20]", "[VO1R-30]"),
                           error));
    run = runKezctl(QStringList{"backup", "--json"} + backup.mid(1));
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(result.value("commit"), QJsonValue(QJsonValue::Null));
    const QJsonObject first = result.value("units").toArray().at(0).toObject();
    QCOMPARE(first.value("name").toString(), "kitchen");
    QCOMPARE(first.value("result").toString(), "unchanged");
    QCOMPARE(contentsOf(backups + "/kitchen.kez"), committed);
    QCOMPARE(versions("kitchen").size(), 2);
}

// A name may hold an escape byte; a terminal shows it as text, never obeys it.
void TestKezctlGuards::controlBytesAreEscaped()
{
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    lines.replace(lines.indexOf("[NO2\"Zone Name 2\"]"), "[NO2\"\x1b[31mRed\"]");
    const QString file = m_folder.filePath("escape.kez");
    QString error;
    QVERIFY(writeKezFile(file, lines, error));
    for (const QStringList &arguments :
         {QStringList{"diff", m_template8, file}, QStringList{"check", file}}) {
        const Run run = runKezctl(arguments);
        QVERIFY2(run.out.contains("\\x1b[31mRed"), run.out.constData());
        QVERIFY(!run.out.contains('\x1b'));
    }
}

void TestKezctlGuards::reportRefusesAFileWithoutConfiguration()
{
    const QString notes = m_folder.filePath("notes.txt");
    QString error;
    QVERIFY(writeWholeFile(notes, "<html>[see the manual]</html>\n", error));
    const Run run = runKezctl({"report", notes, "-o", m_folder.filePath("notes.pdf")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("holds no configuration lines"), run.err.constData());
    QVERIFY(!QFile::exists(m_folder.filePath("notes.pdf")));
}

// A file edited by hand may hold a value no page offers: check names it, and nothing that
// would send it to a unit connects.
void TestKezctlGuards::headroomIsAWarningNotAProblem()
{
    const QByteArrayList lines = templateLines(UnitModel::Kez8) << "[EO2B1L10]"
                                                                << "[EO2B2L10]"
                                                                << "[EO2B3L10]"
                                                                << "[EP4B2L10]"
                                                                << "[EP4B3L10]"
                                                                << "[EO3M2]" << "[EO3P4]";
    const QString file = m_folder.filePath("boomy.kez");
    QString error;
    QVERIFY(writeKezFile(file, lines, error));
    for (const QStringList &arguments :
         {QStringList{"check", file}, QStringList{"check", "--strict", file}}) {
        const Run run = runKezctl(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("warning: zone 2 EQ: peak +14.0 dB at 63 Hz\n"),
                 run.out.constData());
        QVERIFY2(run.out.contains("warning: preset 4 EQ: peak +12.1 dB at 63 Hz\n"),
                 run.out.constData());
        // Zone 3 plays preset 4.
        QVERIFY2(run.out.contains("warning: zone 3 (preset 4) EQ: peak +12.1 dB at 63 Hz\n"),
                 run.out.constData());
        QCOMPARE(run.out.count("warning:"), 3);
    }
}

void TestKezctlGuards::valuesOutsideTheirRangesAreNotSent()
{
    QByteArrayList lines = templateLines(UnitModel::Kez8);
    const qsizetype volume = lines.indexOf("[VO1R-12]");
    QVERIFY(volume >= 0);
    lines[volume] = "[VO1R20]";
    const QString file = m_folder.filePath("loud.kez");
    QString error;
    QVERIFY(writeKezFile(file, lines, error));

    Run run = runKezctl({"check", file});
    QCOMPARE(run.exitCode, 0);
    const QByteArray problem =
        "line " + QByteArray::number(volume + 1) + ": Zone 1 volume 20 is outside -80..0\n";
    QVERIFY2(run.out.contains(problem), run.out.constData());
    QCOMPARE(runKezctl({"check", "--strict", file}).exitCode, 1);

    const QString log = m_folder.filePath("loud.log");
    SimulatorProcess unit({"--template", "8", "--log", log});
    QVERIFY(unit.ready());
    const QString where = "telnet:" + unit.telnet();
    for (const QStringList &arguments :
         {QStringList{"upload", file, where}, QStringList{"apply", file, where},
          QStringList{"send", where, "[VO2R-20]", "[VO1R20]"}}) {
        run = runKezctl(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("[VO1R20]: Zone 1 volume 20 is outside -80..0; nothing was sent"),
                 run.err.constData());
    }
    QVERIFY(contentsOf(log).isEmpty()); // not even connected
}

QTEST_GUILESS_MAIN(TestKezctlGuards)
#include "tst_kezctlguards.moc"
