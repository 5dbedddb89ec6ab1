// SPDX-License-Identifier: GPL-3.0-or-later
#include "phonemessage.h"

#include "config/configjson.h"
#include "config/dspmode.h"
#include "config/valueranges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace kez {

namespace {

using Setting = SettingEdit::Setting;

// Leaves kind at its default, Refused, so the reason is all there is to fill in.
PhoneMessage refused(const QString &why)
{
    PhoneMessage message;
    message.error = why;
    return message;
}

QString key(const char *text)
{
    return QString::fromLatin1(text);
}

/// A value as the message gave it, for a refusal: 12, "Loud", [1,2].
QString shown(const QJsonValue &value)
{
    // A JSON document takes an array or object at its top, so the value is wrapped in a list and
    // the brackets are cut off again: "Loud" becomes ["Loud"], then "Loud".
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(list.mid(1, list.size() - 2));
}

std::optional<int> wholeNumber(const QJsonValue &value)
{
    // Anything but a number turns into NaN, which equals nothing and so fails the trunc test as
    // well. The 1e9 bound keeps the cast inside int; 3.0 is taken as 3, while 2.5 is refused.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > 1e9)
        return std::nullopt;
    return int(number);
}

/// The zone or preset a message is about: "zone" or "preset", a whole number within the
/// configuration's.
struct Item
{
    bool isPreset = false;
    int number = 0;
    QString name; ///< "Zone 3", "EQ preset 2", as a refused range names them
    QString error;
};

Item itemOf(const QJsonObject &object, const ConfigModel &model)
{
    const QString zoneKey = key("zone");
    const QString presetKey = key("preset");
    Item item;
    // Equal means both keys are there or neither is; a message must name exactly one.
    if (object.contains(zoneKey) == object.contains(presetKey)) {
        item.error = key("give either \"zone\" or \"preset\"");
        return item;
    }
    item.isPreset = object.contains(presetKey);
    const QJsonValue value = object.value(item.isPreset ? presetKey : zoneKey);
    const std::optional<int> number = wholeNumber(value);
    // Presets are a fixed number, while zones depend on the model, so the same message can pass
    // for one configuration and be refused for another.
    const int last = item.isPreset ? PresetCount : model.zonesInUse();
    if (!number || *number < 1 || *number > last) {
        item.error = item.isPreset
                         ? QStringLiteral("no EQ preset %1: the presets are 1 to %2")
                               .arg(shown(value))
                               .arg(last)
                         : QStringLiteral("no zone %1: this configuration has zones 1 to %2")
                               .arg(shown(value))
                               .arg(last);
        return item;
    }
    item.number = *number;
    item.name = (item.isPreset ? QStringLiteral("EQ preset %1") : QStringLiteral("Zone %1"))
                    .arg(item.number);
    return item;
}

/// The value of `setting` as a whole number within `range`, or why it is not.
std::optional<int> numberIn(const QJsonValue &value, ValueRange range, const QString &setting,
                            QString &error)
{
    // Fills error on failure and leaves it alone otherwise, so bandsOf() can pass one string
    // through all its calls.
    const std::optional<int> number = wholeNumber(value);
    if (!number)
        error = QStringLiteral("%1 takes a whole number, not %2").arg(setting, shown(value));
    else if (!range.contains(*number))
        error = QStringLiteral("%1 %2 is outside %3").arg(setting).arg(*number).arg(range.text());
    else
        return number;
    return std::nullopt;
}

std::optional<BandLevels> bandsOf(const QJsonValue &value, const QString &item, QString &error)
{
    const QJsonArray list = value.toArray();
    if (!value.isArray() || list.size() != BandCount) {
        error = QStringLiteral("%1 bands take %2 numbers, one for each band").arg(item).arg(BandCount);
        return std::nullopt;
    }
    BandLevels bands{};
    for (int band = 1; band <= BandCount; ++band) {
        // Bands count from 1 in the refusals and from 0 in the arrays. The first bad one ends the
        // reading, so a phone hears of one fault at a time, and the cast to 8 bits comes after the
        // range check.
        const std::optional<int> gain =
            numberIn(list.at(band - 1), Ranges::Band, QStringLiteral("%1 band %2").arg(item).arg(band),
                     error);
        if (!gain)
            return std::nullopt;
        bands[size_t(band - 1)] = std::int8_t(*gain);
    }
    return bands;
}

/// Why a field of configurationJson that a phone does not set is refused; empty for the
/// fields it sets and for unknown ones.
QString notFromPhone(const QString &field)
{
    for (const SettingField network :
         {SettingField::Dhcp, SettingField::Address, SettingField::Netmask, SettingField::Gateway,
          SettingField::FrontPanelLocked, SettingField::IrLocked, SettingField::DisplayLevel}) {
        if (field == fieldKey(network))
            return QStringLiteral("the network and lockout settings are not set from a phone");
    }
    if (field == sectionKey(SettingSection::Network))
        return QStringLiteral("the network and lockout settings are not set from a phone");
    if (field == fieldKey(SettingField::Name))
        return QStringLiteral("names are not set from a phone");
    if (field == fieldKey(SettingField::Routes) || field == fieldKey(SettingField::Members))
        return QStringLiteral("favorite routes and groups are not set from a phone");
    return {};
}

// Checks in order the field, the item, whether the two go together, the held flag and last the
// value, and returns at the first that fails. The edit is built along the way but leaves only with
// a message that passed them all.
PhoneMessage readSet(const QJsonObject &object, const ConfigModel &model)
{
    const QJsonValue fieldValue = object.value(key("field"));
    const QString field = fieldValue.toString();
    // Asked before the table below, so that a real setting such as a name gets its own reason
    // instead of being called an unknown field.
    const QString notSet = notFromPhone(field);
    if (!notSet.isEmpty())
        return refused(notSet);

    struct Settable
    {
        SettingField field;
        Setting zoneSetting;
        bool sliding; ///< a slider, which a finger holds while it drags
    };
    static constexpr Settable Fields[] = {
        {SettingField::Volume, Setting::ZoneVolume, true},
        {SettingField::Balance, Setting::ZoneBalance, true},
        {SettingField::Bass, Setting::ZoneBass, true},
        {SettingField::Treble, Setting::ZoneTreble, true},
        {SettingField::DspMode, Setting::ZoneDspMode, false},
        {SettingField::SystemEq, Setting::ZoneSystemEq, false},
        {SettingField::Bands, Setting::ZoneBands, true},
    };
    const Settable *settable = nullptr;
    // Names are gathered even after a match, for the list in the refusal.
    QStringList known;
    for (const Settable &candidate : Fields) {
        known << fieldKey(candidate.field);
        if (field == fieldKey(candidate.field))
            settable = &candidate;
    }
    if (!settable)
        return refused(QStringLiteral("no field %1: a phone sets %2")
                           .arg(shown(fieldValue), known.join(QStringLiteral(", "))));

    const Item item = itemOf(object, model);
    if (!item.error.isEmpty())
        return refused(item.error);
    if (item.isPreset && settable->field != SettingField::Bands)
        return refused(QStringLiteral("an EQ preset sets only its bands"));
    // A number within zonesInUse() is not enough: the model may have no audio settings for that
    // zone.
    if (!item.isPreset && !model.zone(item.number).present)
        return refused(QStringLiteral("%1 has no audio settings").arg(item.name));

    // A missing flag is let through and toBool() then makes it false, so the edit counts as
    // released. A flag that is given but not true or false is refused even for fields that do not
    // slide, such as the DSP mode.
    const QJsonValue heldValue = object.value(key("held"));
    if (!heldValue.isUndefined() && !heldValue.isBool())
        return refused(QStringLiteral("\"held\" is true or false, not %1").arg(shown(heldValue)));

    PhoneMessage message;
    message.kind = PhoneMessage::Kind::Set;
    SettingEdit &edit = message.edit;
    edit.item = item.number;
    edit.setting = item.isPreset ? Setting::PresetBands : settable->zoneSetting;
    edit.hold = settable->sliding && heldValue.toBool() ? SettingEdit::Hold::Held
                                                        : SettingEdit::Hold::Released;

    const QJsonValue value = object.value(key("value"));
    const QString setting = item.name + QLatin1Char(' ') +
                            (settable->field == SettingField::DspMode    ? QStringLiteral("DSP mode")
                             : settable->field == SettingField::SystemEq ? QStringLiteral("system EQ preset")
                                                                         : field);
    QString error;
    // Stays empty for bands and the DSP mode, which fill edit.value themselves; the other fields
    // pass through it to the assignment at the end.
    std::optional<int> number;
    switch (settable->field) {
    case SettingField::Bands:
        if (const std::optional<BandLevels> bands = bandsOf(value, item.name, error))
            edit.value = *bands;
        break;
    case SettingField::DspMode: {
        // The edit holds the mode as its place in dspModeNames(), and indexOf() gives -1 for an
        // unknown name. toString() turns a non-string into an empty string, hence the isString()
        // test.
        const qsizetype mode = dspModeNames().indexOf(value.toString());
        if (!value.isString() || mode < 0)
            error = QStringLiteral("%1 %2 is none of %3")
                        .arg(setting, shown(value), dspModeNames().join(QStringLiteral(", ")));
        else
            edit.value = int(mode);
        break;
    }
    case SettingField::Volume:
        number = numberIn(value, Ranges::Volume, setting, error);
        break;
    case SettingField::Balance:
        number = numberIn(value, Ranges::Balance, setting, error);
        break;
    case SettingField::SystemEq:
        number = numberIn(value, Ranges::SystemEq, setting, error);
        break;
    default: // bass and treble, held negated as the tone command's figures are
        number = numberIn(value, Ranges::Tone, setting, error);
        // Negated after the range check, so a refusal quotes the figure the phone sent: 4, if in
        // range, is stored as -4.
        if (number)
            number = -*number;
        break;
    }
    if (!error.isEmpty())
        return refused(error);
    if (number)
        edit.value = *number;
    return message;
}

} // namespace

// Parses, then branches on the type: set goes through readSet(), undo and redo carry nothing but
// their kind, response names a zone or preset. A failure comes back as a Refused message, so the
// caller has one result to switch on.
PhoneMessage PhoneMessage::read(QByteArrayView text, const ConfigModel &model)
{
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), text.size()), &parseError);
    // The parser's offset counts from 0 and the reply from 1: a fault at the very start is at
    // character 1.
    if (parseError.error != QJsonParseError::NoError)
        return refused(QStringLiteral("not JSON: %1 at character %2")
                           .arg(parseError.errorString())
                           .arg(parseError.offset + 1));
    if (!document.isObject())
        return refused(QStringLiteral("a message is a JSON object"));
    const QJsonObject object = document.object();
    // A missing type is undefined, equals none of the strings below and ends in the last refusal.
    const QJsonValue type = object.value(key("type"));
    if (type == key("set"))
        return readSet(object, model);
    if (type == key("undo") || type == key("redo")) {
        PhoneMessage message;
        message.kind = type == key("undo") ? Kind::Undo : Kind::Redo;
        return message;
    }
    if (type == key("response")) {
        // Checks the number's range only; unlike readSet(), this does not ask whether the zone has
        // audio settings.
        const Item item = itemOf(object, model);
        if (!item.error.isEmpty())
            return refused(item.error);
        PhoneMessage message;
        message.kind = Kind::Response;
        message.ofPreset = item.isPreset;
        message.number = item.number;
        return message;
    }
    return refused(QStringLiteral("no message type %1: a phone sends set, undo, redo or response")
                       .arg(shown(type)));
}

} // namespace kez
