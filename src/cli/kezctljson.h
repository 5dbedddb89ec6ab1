// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "config/configdiff.h"
#include "config/configmodel.h"
#include "config/eqfit.h"
#include "history/backuphistory.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace kezctl {

/// What --json prints: one object, indented, each key on a line of its own, as every
/// command prints it.
QByteArray printedJson(const QJsonObject &document);

/// show: the whole configuration.
QJsonObject showJson(const kez::ConfigModel &model);

/// diff: {"differences"}, each in the words show uses.
QJsonObject diffJson(const QList<kez::SettingDifference> &differences);

/// apply: the unit as given, whether lines were (or would be) sent and which, whether it
/// was a dry run, the unit's configuration before and the file's as the writer writes
/// them, and the settings that change from the unit's values to the file's.
QJsonObject applyJson(const QString &unit, bool changed, const QList<QByteArrayList> &rounds,
                      bool dryRun, const kez::ConfigModel &held, const kez::ConfigModel &wanted);

/// backup: one unit's result ("saved", "unchanged", "changed", "failed"), the settings that
/// changed (0 for none) and why it failed (null for none).
QJsonObject backupUnitJson(const QString &name, const QString &unit, const QString &result,
                           qsizetype settingsChanged, const QString &error);
/// backup: {"units", "commit"}, the commit null when the run made none.
QJsonObject backupJson(const QJsonArray &units, const QString &commit);

/// history: {"versions"}, newest first, each dated in ISO 8601 with its offset.
QJsonObject historyJson(const QList<kez::BackupHistory::Version> &versions);

/// check: one line of the input, and with a value outside its range the problem.
QJsonObject checkLineJson(qint64 line, QByteArrayView text, const QString &problem = {});
/// check: the lines by what the reader made of them, and the warnings.
struct CheckLog
{
    QJsonArray notHandled;
    QJsonArray markers; ///< the writer's "[GAR]" and "[FAR]": no problem
    QJsonArray failed;
    QJsonArray outOfRange;
    QJsonArray warnings;
};
QJsonObject checkJson(const CheckLog &log);

/// fit: the gains and how good the fit is, and how it was made.
QJsonObject fitJson(const kez::EqFit &fit, int measurements, const kez::FitOptions &options);

} // namespace kezctl
