// SPDX-License-Identifier: GPL-3.0-or-later
#include "sendingquestions.h"

#include "config/changelines.h"
#include "config/counted.h"
#include "config/loudnessramp.h"
#include "config/networkaddress.h"
#include "livesession.h"

namespace kez {

// Only a unit of the same model can be made to hold the window's configuration, and only
// one that reported its level in every zone the window sets.
QString cannotRampFrom(const ConfigModel &mine, const ConfigModel &held)
{
    // The model name is compared before anything else, so the zones are looked at only between
    // configurations of one model. Note the order of the arguments below: `held` goes first there,
    // the reverse of this function's own.
    const QString mineName = unitModelName(mine);
    const QString units = unitModelName(held);
    if (mineName != units)
        return QStringLiteral("the open configuration is a %1, the unit a %2").arg(mineName, units);
    return zoneAudioTheUnitLacks(held, mine);
}

LinkFrontEnd::LiveQuestion liveQuestion(const ConfigModel &mine, const ConfigModel &held,
                                        const QList<SettingDifference> &differences,
                                        const QString &unitName)
{
    // The question is filled in from the top: the differences in any case, the raises only when
    // the window's side can be sent. An early return with `cannotSendMine` set therefore leaves
    // `raises` empty.
    LinkFrontEnd::LiveQuestion question;
    // Both texts go into one arg() call, which fills the places in a single pass: a "%2" inside
    // the unit's name stays as it is.
    question.heading = QStringLiteral("This window and %1 differ in %2, shown as this window -> "
                                      "%1. Which side does the unit follow from now on?")
                           .arg(unitName, settingsCount(differences.size()));
    for (const SettingDifference &difference : differences)
        (LiveSession::sendsLive(difference) ? question.differences : question.notSentLive)
            << difference;
    question.cannotSendMine = cannotRampFrom(mine, held);
    if (!question.cannotSendMine.isEmpty())
        return question;
    LoudnessRamp ramp;
    // The ramp goes from what the unit holds to what the window holds; swapping the two would list
    // the levels that fall. Nothing is sent here, the round only fills rising().
    ramp.nextRound(held, mine);
    for (const LoudnessRamp::Rising &raise : ramp.rising()) {
        question.raises << QStringLiteral("%1: %2 dB -> %3 dB, sent in steps")
                               .arg(raise.setting)
                               .arg(raise.fromDb)
                               .arg(raise.targetDb);
    }
    return question;
}

QList<QByteArrayList> exportRounds(const std::optional<ConfigModel> &unitLastRead,
                                   const ConfigModel &sent, const QByteArrayList &lines)
{
    // The optional is tested first, since the second half dereferences it. A unit never read, or
    // one that cannot be ramped, gets everything in one round.
    if (!unitLastRead || !cannotRampFrom(sent, *unitLastRead).isEmpty())
        return {lines};
    QList<QByteArrayList> rounds = LoudnessRamp::rounds(*unitLastRead, sent);
    // This also keeps last() below from being called on an empty list. The result always has at
    // least one round, which exportQuestion() relies on.
    if (rounds.size() <= 1)
        return {lines};
    // The last round of the ramp gives way to the full export, so the number of rounds stays the
    // same: of three rounds, two stay as steps and the third becomes `lines`.
    rounds.last() = lines;
    return rounds;
}

// A unit's configuration is replaced line by line and cannot be taken back; a configuration
// the unit could not use is pointed out.
QString exportQuestion(const ConfigDocument &document, const QList<QByteArrayList> &rounds,
                       bool unitWasRead, const QString &unitName)
{
    QStringList warnings;
    if (!document.isLoaded())
        warnings << QStringLiteral("No configuration was loaded: this sends the empty one the "
                                   "program starts with.");
    const QStringList unusable = unusableAddressFields(document.model().network);
    if (!unusable.isEmpty())
        warnings << QStringLiteral("DHCP is off and these settings hold no IPv4 address, so the "
                                   "unit may no longer be reachable on the network: %1.")
                        .arg(unusable.join(QStringLiteral(", ")));
    // The last round is the whole configuration and no step, hence the minus one: four rounds are
    // announced as 3 steps.
    if (rounds.size() > 1)
        warnings << QStringLiteral("Levels that rise by more than 6 dB from what the unit held "
                                   "when it was last read go up in %1 steps first, as with "
                                   "\"Send Mine\".")
                        .arg(rounds.size() - 1);
    else if (!unitWasRead)
        warnings << QStringLiteral("Every setting changes at once, levels included: for a unit "
                                   "that is playing, use live tuning's \"Send Mine\" instead.");
    // Only the last round is counted, so the lines of the steps before it are not in this number.
    QString question =
        QStringLiteral("Send %1 lines to %2? This replaces the unit's configuration.")
            .arg(rounds.last().size())
            .arg(unitName);
    if (!warnings.isEmpty())
        question = warnings.join(u'\n') + QStringLiteral("\n\n") + question;
    return question;
}

QString outOfRangeText(const QStringList &outOfRange)
{
    constexpr qsizetype Named = 10;
    // first() must not be asked for more than the list holds, hence the minimum. Twelve values
    // give ten names and "and 2 more"; exactly ten give the names alone.
    QStringList named = outOfRange.first(std::min(Named, outOfRange.size()));
    if (outOfRange.size() > Named)
        named << QStringLiteral("and %1 more").arg(outOfRange.size() - Named);
    return QStringLiteral("These values lie outside what a unit takes:\n%1\n\n\"Limit and "
                          "Send\" limits them to their ranges, as one step that Undo takes "
                          "back, and sends the configuration.")
        .arg(named.join(u'\n'));
}

} // namespace kez
