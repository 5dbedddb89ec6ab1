// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezctljson.h"

#include "config/configjson.h"
#include "config/configwriter.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace kezctl {

namespace {

/// A text, or null when there is none.
QJsonValue textOrNull(const QString &text)
{
    // A default-constructed QJsonValue is JSON null, so a key with no text stays in its object
    // with the value null and isn't written as "".
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

} // namespace

// The indented form ends with a newline, so callers print the bytes as they are. QJsonObject keeps
// its keys sorted, so the order in which the functions below list them doesn't show in the output.
QByteArray printedJson(const QJsonObject &document)
{
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QJsonObject showJson(const kez::ConfigModel &model)
{
    return kez::configurationJson(model);
}

QJsonObject diffJson(const QList<kez::SettingDifference> &differences)
{
    return {{QStringLiteral("differences"), kez::differencesJson(differences)}};
}

QJsonObject applyJson(const QString &unit, bool changed, const QList<QByteArrayList> &rounds,
                      bool dryRun, const kez::ConfigModel &held, const kez::ConfigModel &wanted)
{
    // The rounds are flattened in sending order and their boundaries are lost: {a, b} and {c}
    // become ["a", "b", "c"]. A single empty round, which apply passes when nothing changes, gives
    // an empty array.
    QJsonArray commands;
    for (const QByteArrayList &round : rounds) {
        for (const QByteArray &line : round)
            commands.append(QString::fromLatin1(line));
    }
    // Both texts and the differences come from the two models, not from the lines or a later
    // reading, so a dry run and a real one differ only in "dry_run".
    return {
        {QStringLiteral("unit"), unit},
        {QStringLiteral("changed"), changed},
        {QStringLiteral("commands"), commands},
        {QStringLiteral("dry_run"), dryRun},
        {QStringLiteral("before"), QString::fromLatin1(kez::writeConfigurationText(held))},
        {QStringLiteral("after"), QString::fromLatin1(kez::writeConfigurationText(wanted))},
        {QStringLiteral("differences"), kez::differencesJson(kez::changesBySending(held, wanted))},
    };
}

QJsonObject backupUnitJson(const QString &name, const QString &unit, const QString &result,
                           qsizetype settingsChanged, const QString &error)
{
    // A negative count is written as 0, so -1 gives 0. The template argument is spelled out
    // because std::max can't deduce one type from a qsizetype and an int literal.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("unit"), unit},
            {QStringLiteral("result"), result},
            {QStringLiteral("settings_changed"), qint64(std::max<qsizetype>(settingsChanged, 0))},
            {QStringLiteral("error"), textOrNull(error)}};
}

QJsonObject backupJson(const QJsonArray &units, const QString &commit)
{
    return {{QStringLiteral("units"), units}, {QStringLiteral("commit"), textOrNull(commit)}};
}

QJsonObject historyJson(const QList<kez::BackupHistory::Version> &versions)
{
    QJsonArray list;
    // The list keeps the order it is given; nothing is sorted here.
    for (const kez::BackupHistory::Version &version : versions) {
        // ISO 8601 with the local offset, as "2026-12-16T09:30:00+01:00".
        const QDateTime when = version.when.toOffsetFromUtc(version.when.offsetFromUtc());
        // Qt::ISODate leaves the offset out for a plain local time, hence the conversion above.
        // The offset is taken per version, so summer and winter dates can carry different ones.
        list.append(QJsonObject{{QStringLiteral("date"), when.toString(Qt::ISODate)},
                                {QStringLiteral("commit"), version.commit},
                                {QStringLiteral("summary"), version.summary}});
    }
    return {{QStringLiteral("versions"), list}};
}

QJsonObject checkLineJson(qint64 line, QByteArrayView text, const QString &problem)
{
    QJsonObject entry{{QStringLiteral("line"), line},
                      {QStringLiteral("text"), QString::fromLatin1(text)}};
    // Without a problem the key is absent, not null as in the backup objects.
    if (!problem.isEmpty())
        entry.insert(QStringLiteral("problem"), problem);
    return entry;
}

QJsonObject checkJson(const CheckLog &log)
{
    // An empty list stays as [], so all five keys are present in every result.
    return {{QStringLiteral("not_handled"), log.notHandled},
            {QStringLiteral("markers"), log.markers},
            {QStringLiteral("failed"), log.failed},
            {QStringLiteral("out_of_range"), log.outOfRange},
            {QStringLiteral("warnings"), log.warnings}};
}

QJsonObject fitJson(const kez::EqFit &fit, int measurements, const kez::FitOptions &options)
{
    QJsonArray gains;
    for (const std::int8_t gain : fit.gains)
        gains.append(int(gain));
    // Two decimals, halves away from zero: 3.14159 becomes 314.159, then 314, then 3.14.
    const auto rounded = [](double value) { return std::round(value * 100) / 100; };
    // The dip limit must be set and the fit must hold at least one frequency, since both are read
    // unchecked. "from" and "to" are the first and last entries, not a computed minimum and
    // maximum.
    return {{QStringLiteral("gains"), gains},
            {QStringLiteral("rms_before"), rounded(fit.rmsBefore)},
            {QStringLiteral("rms_after"), rounded(fit.rmsAfter)},
            {QStringLiteral("max_after"), rounded(fit.maxAfter)},
            {QStringLiteral("points"), fit.points},
            {QStringLiteral("measurements"), measurements},
            {QStringLiteral("smooth"), options.smoothing},
            {QStringLiteral("dip_limit"), *options.dipLimit},
            {QStringLiteral("from"), rounded(fit.frequencies.front())},
            {QStringLiteral("to"), rounded(fit.frequencies.back())}};
}

} // namespace kezctl
