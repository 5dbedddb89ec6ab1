// SPDX-License-Identifier: GPL-3.0-or-later
#include "namescsv.h"

#include "commandreader.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <array>

namespace kez {

namespace {

using Kind = NameEntry::Kind;

struct KindInfo
{
    Kind kind;
    const char *word;    ///< as the CSV names it
    const char *keyword; ///< the name command's
};

constexpr std::array<KindInfo, 5> Kinds{{
    {Kind::Source, "source", "NI"},
    {Kind::Zone, "zone", "NO"},
    {Kind::Favorite, "favorite", "NF"},
    {Kind::Group, "group", "NG"},
    {Kind::Preset, "preset", "NEP"},
}};

const KindInfo &infoOf(Kind kind)
{
    return Kinds[size_t(kind)];
}

int countOf(const ConfigModel &model, Kind kind)
{
    switch (kind) {
    case Kind::Source:
        return std::clamp(model.sourceCount, 0, MaxSources);
    case Kind::Zone:
        return std::clamp(model.zoneCount, 0, MaxZones);
    case Kind::Favorite:
        return FavoriteCount;
    case Kind::Group:
        return GroupCount;
    case Kind::Preset:
        return PresetCount;
    }
    return 0;
}

QByteArray &nameIn(ConfigModel &model, Kind kind, int number)
{
    const auto index = size_t(number - 1);
    switch (kind) {
    case Kind::Source:
        return model.sourceNames[index];
    case Kind::Zone:
        return model.zoneNames[index];
    case Kind::Favorite:
        return model.favoriteNames[index];
    case Kind::Group:
        return model.groupNames[index];
    case Kind::Preset:
        break;
    }
    return model.preset(number).name;
}

const QByteArray &nameIn(const ConfigModel &model, Kind kind, int number)
{
    return nameIn(const_cast<ConfigModel &>(model), kind, number);
}

QByteArray csvField(const QByteArray &utf8)
{
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\r') && !utf8.contains('\n'))
        return utf8;
    QByteArray quoted = utf8;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

/// The records of a CSV text: fields, and the record's row from 1.
struct Record
{
    QStringList fields;
    int row;
};

/// Splits RFC 4180 text into records; a blank line is no record. On a quote where it cannot
/// stand, says where in `error` and returns nothing.
std::optional<QList<Record>> records(const QString &text, QString &error)
{
    QList<Record> out;
    QStringList fields;
    QString field;
    bool quoted = false;     ///< inside a quoted field
    bool afterQuote = false; ///< a quoted field has closed
    bool any = false;        ///< the record holds something
    int row = 1;
    const auto endRecord = [&] {
        if (any || fields.size() > 0)
            out.append({fields << field, row});
        fields.clear();
        field.clear();
        any = afterQuote = false;
        ++row;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
                afterQuote = true;
            } else {
                field += c;
            }
        } else if (c == u',') {
            fields << field;
            field.clear();
            any = true;
            afterQuote = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRecord();
        } else if (afterQuote) {
            error = QStringLiteral("row %1, column %2: text after a closing quote")
                        .arg(row)
                        .arg(fields.size() + 1);
            return std::nullopt;
        } else if (c == u'"' && field.isEmpty()) {
            quoted = any = true;
        } else {
            field += c;
            any = true;
        }
    }
    if (quoted) {
        error = QStringLiteral("row %1, column %2: a quote that is never closed")
                    .arg(row)
                    .arg(fields.size() + 1);
        return std::nullopt;
    }
    endRecord();
    return out;
}

} // namespace

QByteArray namesCsv(const ConfigModel &model)
{
    QByteArray csv = "kind,number,name\r\n";
    for (const KindInfo &info : Kinds) {
        for (int n = 1; n <= countOf(model, info.kind); ++n)
            csv += QByteArray(info.word) + ',' + QByteArray::number(n) + ',' +
                   csvField(QString::fromLatin1(nameIn(model, info.kind, n)).toUtf8()) + "\r\n";
    }
    return csv;
}

std::optional<QList<NameEntry>> readNamesCsv(QByteArrayView csv, const ConfigModel &model,
                                             QString &error)
{
    if (csv.startsWith("\xEF\xBB\xBF"))
        csv = csv.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(csv);
    if (utf8.hasError()) {
        error = QStringLiteral("not UTF-8 text");
        return std::nullopt;
    }
    const std::optional<QList<Record>> rows = records(text, error);
    if (!rows)
        return std::nullopt;
    const auto header = [](const Record &record) {
        QStringList fields;
        for (const QString &field : record.fields)
            fields << field.trimmed().toLower();
        return fields == QStringList{QStringLiteral("kind"), QStringLiteral("number"),
                                     QStringLiteral("name")};
    };
    if (rows->isEmpty() || !header(rows->front())) {
        error = QStringLiteral("row 1: expected the header kind,number,name");
        return std::nullopt;
    }
    QList<NameEntry> entries;
    QHash<QString, int> seen; ///< "zone 3" and the row that set it
    for (const Record &record : rows->sliced(1)) {
        const auto refuse = [&](int column, const QString &why) {
            error =
                column > 0
                    ? QStringLiteral("row %1, column %2: %3").arg(record.row).arg(column).arg(why)
                    : QStringLiteral("row %1: %2").arg(record.row).arg(why);
            return std::nullopt;
        };
        if (record.fields.size() != 3)
            return refuse(0, QStringLiteral("expected 3 fields, kind,number,name; found %1")
                                 .arg(record.fields.size()));
        const QString word = record.fields[0].trimmed().toLower();
        const auto info = std::find_if(Kinds.cbegin(), Kinds.cend(), [&word](const KindInfo &k) {
            return word == QLatin1String(k.word);
        });
        if (info == Kinds.cend())
            return refuse(1, QStringLiteral("unknown kind \"%1\" (source, zone, favorite, group "
                                            "or preset)")
                                 .arg(record.fields[0]));
        bool isNumber = false;
        const int number = record.fields[1].trimmed().toInt(&isNumber);
        const int count = countOf(model, info->kind);
        if (!isNumber || number < 1 || number > count)
            return refuse(2, QStringLiteral("%1 %2 is not one of the file's %1s 1 to %3")
                                 .arg(QLatin1String(info->word), record.fields[1].trimmed())
                                 .arg(count));
        const QString &name = record.fields[2];
        if (name.size() > NameLength)
            return refuse(
                3, QStringLiteral("\"%1\" is longer than %2 characters").arg(name).arg(NameLength));
        for (const QChar c : name) {
            if (c.unicode() > 0xFF)
                return refuse(3, QStringLiteral("\"%1\" holds %2, which a unit cannot show "
                                                "(outside Latin-1)")
                                     .arg(name, c));
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return refuse(3, QStringLiteral("\"%1\" holds a control character").arg(name));
        }
        const QString key = QStringLiteral("%1 %2").arg(QLatin1String(info->word)).arg(number);
        if (const auto earlier = seen.constFind(key); earlier != seen.cend())
            return refuse(0, QStringLiteral("%1 is set again (row %2)").arg(key).arg(*earlier));
        seen.insert(key, record.row);
        entries.append({info->kind, number, name.toLatin1()});
    }
    return entries;
}

void applyNames(ConfigModel &model, const QList<NameEntry> &names)
{
    for (const NameEntry &entry : names)
        nameIn(model, entry.kind, entry.number) = entry.name;
}

QByteArray setNamesInText(const QByteArray &text, const QList<NameEntry> &names)
{
    // Only the names that change: what the file already holds keeps its bytes.
    const ConfigModel held = readConfiguration(text);
    QHash<QString, QByteArray> changed; ///< "NO3" and its new name
    QStringList order;
    for (const NameEntry &entry : names) {
        if (nameIn(held, entry.kind, entry.number) == entry.name)
            continue;
        const QString key =
            QStringLiteral("%1%2").arg(QLatin1String(infoOf(entry.kind).keyword)).arg(entry.number);
        if (!changed.contains(key))
            order << key;
        changed.insert(key, entry.name);
    }
    if (changed.isEmpty())
        return text;
    const auto line = [&changed](const QString &key) {
        const QByteArray name = changed.value(key);
        return '[' + key.toLatin1() + '"' + (name.isEmpty() ? QByteArray(" ") : name) + "\"]";
    };
    static const QRegularExpression nameLine(
        QStringLiteral(R"re(^(\s*)\[(NEP|NI|NO|NF|NG)(\d+)"(.*)"\](\s*)$)re"));
    QByteArray out;
    QStringList written;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        QByteArray current = text.mid(start, end - start);
        qsizetype bodyEnd = current.size();
        while (bodyEnd > 0 && (current[bodyEnd - 1] == '\n' || current[bodyEnd - 1] == '\r'))
            --bodyEnd;
        const QRegularExpressionMatch match =
            nameLine.match(QString::fromLatin1(current.first(bodyEnd)));
        if (match.hasMatch()) {
            const QString key = match.captured(2) + QString::number(match.captured(3).toInt());
            if (changed.contains(key)) {
                current = match.captured(1).toLatin1() + line(key) + match.captured(5).toLatin1() +
                          current.sliced(bodyEnd);
                written << key;
            }
        }
        out += current;
        start = end;
    }
    const QByteArray lineEnd = text.contains("\r\n") || !text.contains('\n') ? "\r\n" : "\n";
    for (const QString &key : std::as_const(order)) {
        if (written.contains(key))
            continue;
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += lineEnd;
        out += line(key) + lineEnd;
    }
    return out;
}

} // namespace kez
