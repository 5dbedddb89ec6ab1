// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezctlbackup.h"

#include "commandparser.h"
#include "interruptwatcher.h"
#include "kezctljson.h"
#include "kezctllink.h"
#include "kezctloutput.h"

#include "config/commandreader.h"
#include "config/configdiff.h"
#include "config/configwriter.h"
#include "config/counted.h"
#include "config/wholefile.h"
#include "history/backuphistory.h"
#include "history/backuplock.h"
#include "link/linkendpoint.h"
#include "link/transferreport.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace kezctl {

namespace {

using kez::Transfer;

/// The name a unit's backup file gets, less ".kez": every character but letters, digits,
/// "." and "-" becomes "_".
QString backupName(const QString &unit)
{
    QString name = unit;
    for (QChar &c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-')
            c = u'_';
    }
    return name;
}

/// One unit of a backup: the name its file takes, what the output calls it (the name, or
/// the unit as given), and where it is, as given and parsed.
struct BackupUnit
{
    QString name;
    QString label;
    QString where;
    kez::LinkEndpoint unit;
};

/// Reads an inventory: one unit a line, "NAME UNIT", "#" comments and blank lines. A line
/// that is none of these, or a name given twice, is told with its line number.
bool readInventory(const QString &path, QList<BackupUnit> &units, QString &error)
{
    if (!QFileInfo::exists(path)) { // as a timer finds it before anyone wrote one
        error = path + QStringLiteral(": no inventory there: list the units to back up in it, "
                                      "one a line, as in \"kitchen telnet:10.0.0.5\"");
        return false;
    }
    QByteArray text;
    if (!kez::readWholeFile(path, text, error)) {
        error = path + QStringLiteral(": ") + error;
        return false;
    }
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = QString::fromLocal8Bit(lines[index]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(index + 1);
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        static const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
        if (fields.size() != 2 || !fileName.match(fields[0]).hasMatch()) {
            error = where + QStringLiteral("expected a name (letters, digits, \".\", \"_\", "
                                           "\"-\") and a unit, as in \"kitchen telnet:10.0.0.5\"");
            return false;
        }
        QString unitError;
        const std::optional<kez::LinkEndpoint> unit =
            kez::LinkEndpoint::parse(fields[1], unitError);
        if (!unit) {
            error = where + unitError;
            return false;
        }
        for (const BackupUnit &earlier : units) {
            if (earlier.name == fields[0]) {
                error = where + QStringLiteral("the name %1 is given twice").arg(fields[0]);
                return false;
            }
        }
        units.append({fields[0], fields[0], fields[1], *unit});
    }
    return true;
}

/// The nearest folder of `path` that exists: where it would be made.
QFileInfo nearestExisting(const QString &path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    while (!info.exists() && !info.isRoot())
        info = QFileInfo(info.path());
    return info;
}

/// What a run would do, found without contacting a unit or writing anything: whether the
/// folder can be made or written and keep its history, and each unit's file. A problem a
/// run would meet exits as that run would.
int planBackup(const QString &folderName, const QList<BackupUnit> &units)
{
    QByteArray plan; // each line escaped for the terminal
    const auto planned = [&plan](const QString &line) { plan += terminalText(line) + '\n'; };
    const QFileInfo folderInfo(folderName);
    if (!folderInfo.exists()) {
        const QFileInfo parent = nearestExisting(folderName);
        if (!parent.isDir() || !parent.isWritable())
            return fail(UsageError, QStringLiteral("%1: cannot make the folder (%2 is not a "
                                                   "folder that can be written)")
                                        .arg(folderName, parent.filePath()));
        planned(QStringLiteral("would make %1 and keep its history in git").arg(folderName));
    } else {
        QString error;
        const std::optional<bool> existing = kez::BackupHistory::probe(folderName, error);
        if (!existing)
            return fail(UsageError, error);
        if (!folderInfo.isWritable())
            return fail(UsageError, QStringLiteral("%1: cannot write there").arg(folderName));
        planned((*existing ? QStringLiteral("would add to the history of %1")
                           : QStringLiteral("would keep the history of %1 in git, from this "
                                            "run on"))
                    .arg(folderName));
    }
    const QDir folder(folderName);
    bool everyFileWritable = true;
    for (const BackupUnit &unit : units) {
        const QString path = folder.filePath(unit.name + QStringLiteral(".kez"));
        const QFileInfo file(path);
        if (file.exists() && (!file.isFile() || !file.isWritable())) {
            everyFileWritable = false;
            fail(Failed, QStringLiteral("%1: cannot save %2 there (%3)")
                             .arg(path, unit.where,
                                  file.isFile() ? QStringLiteral("not writable")
                                                : QStringLiteral("not a file")));
            continue;
        }
        planned(QStringLiteral("would save %1 as %2%3")
                    .arg(unit.where, path,
                         file.exists() ? QStringLiteral(", where its last version is")
                                       : QStringLiteral(", a new file")));
    }
    const int written = writeOut(plan, Success);
    if (written != Success)
        return written;
    if (!everyFileWritable)
        return Failed;
    tellDone(QStringLiteral("dry run: %1 checked, none contacted, nothing written")
                 .arg(kez::counted(units.size(), QStringLiteral("unit"), QStringLiteral("units"))));
    return Success;
}

} // namespace

int backup(CommandParser &command)
{
    const QString inventory = QStringLiteral("units");
    const kez::LinkTimings timings = linkTimings(command);
    const bool json = command.isSet(QStringLiteral("json"));
    const bool dryRun = command.isSet(QStringLiteral("dry-run"));
    if (dryRun && json)
        return command.wrongCall(QStringLiteral("--dry-run prints its plan as text: leave out "
                                                "--json"));
    const QString folderName = command.value(QStringLiteral("dir"));
    if (folderName.isEmpty())
        return command.wrongCall(QStringLiteral("--dir DIR is needed"));
    const QFileInfo folderInfo(folderName);
    if (folderInfo.exists() && !folderInfo.isDir())
        return command.wrongCall(QStringLiteral("%1: not a folder").arg(folderName));
    QList<BackupUnit> units;
    if (command.isSet(inventory)) {
        QString error;
        if (!readInventory(command.value(inventory), units, error))
            return command.wrongCall(error);
    }
    for (const QString &name : command.positional()) {
        QString error;
        const std::optional<kez::LinkEndpoint> unit = kez::LinkEndpoint::parse(name, error);
        if (!unit)
            return command.wrongCall(error);
        units.append({backupName(name), name, name, *unit});
    }
    if (units.isEmpty())
        return command.wrongCall(QStringLiteral("name at least one unit"));
    // One file a unit: two units saved to one file would overwrite each other.
    for (qsizetype i = 0; i < units.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (units[j].name == units[i].name)
                return command.wrongCall(QStringLiteral("%1 and %2 would both be saved as %3.kez")
                                             .arg(units[j].label, units[i].label, units[i].name));
        }
    }
    if (dryRun)
        return planBackup(folderName, units);
    if (!QDir().mkpath(folderName))
        return fail(UsageError, QStringLiteral("%1: cannot make the folder").arg(folderName));
    const QDir folder(folderName);
    QString historyError;
    const std::unique_ptr<kez::BackupHistory> history =
        kez::BackupHistory::open(folderName, historyError);
    if (!history)
        return fail(UsageError, historyError);
    // Two runs at once would fold their files into each other's commits. The lock is held
    // until this function returns, or the process ends.
    std::unique_ptr<kez::BackupLock> lock;
    // A second run waits for the first as long as it would wait for a silent unit.
    switch (kez::BackupLock::take(history->gitFolder(), timings.responseMs, lock, historyError)) {
    case kez::BackupLock::Result::Taken:
        break;
    case kez::BackupLock::Result::Busy:
        return fail(Failed, QStringLiteral("another backup of %1 is running").arg(folderName));
    case kez::BackupLock::Result::Failed:
        return fail(UsageError, historyError);
    }

    // Every unit downloads at once, on one event loop.
    std::vector<std::unique_ptr<UnitDownload>> downloads;
    for (const BackupUnit &unit : units)
        downloads.push_back(std::make_unique<UnitDownload>(unit.unit, timings));
    QEventLoop loop;
    InterruptWatcher interrupts;
    int running = 0;
    for (const auto &download : downloads) {
        if (!download->transfer)
            continue;
        ++running;
        QObject::connect(&interrupts, &InterruptWatcher::interrupted, download->transfer.get(),
                         &Transfer::cancel);
        QObject::connect(download->transfer.get(), &Transfer::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
    }
    for (const auto &download : downloads) {
        if (download->transfer)
            download->transfer->start();
    }
    if (running > 0)
        loop.exec();
    if (interrupts.signalNumber() > 0)
        return fail(128 + interrupts.signalNumber(), QStringLiteral("backup: cancelled"));

    bool everyUnitRead = true;
    QStringList files;
    QStringList summary;
    QJsonArray report;
    for (size_t i = 0; i < downloads.size(); ++i) {
        const UnitDownload &download = *downloads[i];
        const BackupUnit &unit = units[qsizetype(i)];
        const QString fileName = unit.name + QStringLiteral(".kez");
        const QString path = folder.filePath(fileName);
        QString result; // saved, unchanged, changed or failed
        qsizetype changes = -1;
        QString error;
        if (!download.transfer) {
            error = download.error;
        } else if (download.transfer->outcome() != Transfer::Outcome::Completed) {
            error = kez::failureReason(*download.transfer);
        } else {
            // Measured against the last commit, not the file: a run whose commit failed
            // left the file ahead of the history, and what it changed is still to commit.
            const kez::ConfigModel held = kez::readConfiguration(download.text);
            QByteArray committed;
            QString noVersion;
            const bool hadVersion =
                history->show(QStringLiteral("HEAD"), fileName, committed, noVersion);
            if (hadVersion)
                changes =
                    kez::compareConfigurations(kez::readConfiguration(committed), held).size();
            // Unchanged, the file is the committed one again, so the commit holds nothing
            // the unit does not.
            const QByteArray wanted = changes == 0 ? committed : kez::writeConfigurationText(held);
            QByteArray onDisk;
            const bool current = QFileInfo::exists(path) &&
                                 kez::readWholeFile(path, onDisk, error) && onDisk == wanted;
            error.clear();
            if (!current && !kez::writeWholeFile(path, wanted, error))
                error = path + QStringLiteral(": ") + error;
            else
                result = changes == 0  ? QStringLiteral("unchanged")
                         : changes < 0 ? QStringLiteral("saved")
                                       : QStringLiteral("changed");
        }
        if (!error.isEmpty())
            result = QStringLiteral("failed");
        everyUnitRead = everyUnitRead && error.isEmpty();
        // A unit that failed keeps its last commit: its file may be one no run read from it.
        if (error.isEmpty())
            files << fileName;
        // "kitchen: changed, 1 setting" in the history and the output; failures on
        // standard error.
        QString told = result;
        if (result == QLatin1String("changed"))
            told += QStringLiteral(", ") + kez::settingsCount(changes);
        else if (!error.isEmpty())
            told += QStringLiteral(", ") + error;
        summary << unit.label + QStringLiteral(": ") + told;
        report.append(backupUnitJson(unit.name, unit.where, result, changes, error));
        if (!json)
            std::fprintf(error.isEmpty() ? stdout : stderr, "%s\n",
                         terminalText(summary.last()).constData());
    }
    std::fflush(stdout);
    // One commit a run that changed a file, saying what happened to each unit.
    QString commitId;
    if (!files.isEmpty() &&
        !history->commit(files, summary.join(QStringLiteral("; ")), commitId, historyError))
        return fail(Failed, historyError);
    if (json)
        std::fputs(printedJson(backupJson(report, commitId)).constData(), stdout);
    if (!everyUnitRead)
        return Failed;
    tellDone(QStringLiteral("backed up %1 into %2: %3")
                 .arg(kez::counted(units.size(), QStringLiteral("unit"), QStringLiteral("units")),
                      folderName,
                      commitId.isEmpty() ? QStringLiteral("nothing changed")
                                         : QStringLiteral("commit ") + commitId));
    return Success;
}

int history(CommandParser &command)
{
    const QString show = QStringLiteral("show");
    const QStringList positional = command.positional();
    if (positional.size() != 2)
        return command.wrongCall(QStringLiteral("expects a DIR and a NAME"));
    QString error;
    const std::unique_ptr<kez::BackupHistory> history =
        kez::BackupHistory::openExisting(positional[0], error);
    if (!history)
        return command.wrongCall(QStringLiteral("%1: no backup history").arg(positional[0]));
    const QString file = positional[1].endsWith(QLatin1String(".kez"))
                             ? positional[1]
                             : positional[1] + QStringLiteral(".kez");
    if (command.isSet(show)) {
        QByteArray contents;
        if (!history->show(command.value(show), file, contents, error))
            return fail(UsageError, error);
        return writeOut(contents, Success);
    }
    const QList<kez::BackupHistory::Version> versions = history->versions(file, error);
    if (versions.isEmpty())
        return fail(UsageError,
                    error.isEmpty() ? QStringLiteral("%1: no versions").arg(file) : error);
    if (command.isSet(QStringLiteral("json")))
        return writeOut(printedJson(historyJson(versions)), Success);
    QByteArray out;
    for (const kez::BackupHistory::Version &version : versions)
        out += terminalText(version.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' +
                            version.commit + u' ' + version.summary) +
               '\n';
    return writeOut(out, Success);
}

} // namespace kezctl
