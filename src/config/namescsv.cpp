// SPDX-License-Identifier: GPL-3.0-or-later
#include "namescsv.h"

#include "commandreader.h"
#include "commandtable.h"
#include "quotedinput.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <array>

namespace kez {

namespace {

using Kind = NameEntry::Kind;

// Exports a configuration's names as CSV, reads such a CSV back under strict checks, and sets the
// names in a ConfigModel or straight in the configuration's text. A table of kinds ties each enum
// value to its CSV word and its command keyword, and nameIn finds the stored name. For a text
// edit, readNamesCsv yields checked entries, setNamesInText narrows them to those that differ,
// rewriteNameLines edits the lines, and the result is parsed again before it is returned. Number
// ranges are checked in readNamesCsv and not later, so entries should come from there.
struct KindInfo
{
    Kind kind;
    const char *word;    ///< as the CSV names it
    const char *keyword; ///< the name command's
};

// The order must follow the declaration of NameEntry::Kind, since infoOf indexes by enum value; it
// also sets the order of kinds in the exported CSV.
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

// The highest number a name of this kind may have: namesCsv loops up to it and readNamesCsv
// refuses anything above it. A negative source count becomes 0, so it gives no rows.
int countOf(const ConfigModel &model, Kind kind)
{
    switch (kind) {
    case Kind::Source:
        return std::clamp(model.sourceCount, 0, MaxSources);
    case Kind::Zone:
        return model.zonesInUse();
    case Kind::Favorite:
        return FavoriteCount;
    case Kind::Group:
        return GroupCount;
    case Kind::Preset:
        return PresetCount;
    }
    return 0;
}

// Returns a reference into the model, so applyNames can assign through it. The number counts from
// 1 and is not checked here; 0 would wrap the unsigned index to its largest value.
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

// Shares the lookup above with read-only callers. The cast holds only while that lookup itself
// changes nothing in the model; the result is const again, so callers cannot write through it.
const QByteArray &nameIn(const ConfigModel &model, Kind kind, int number)
{
    return nameIn(const_cast<ConfigModel &>(model), kind, number);
}

// Quotes a field only when it holds a character that would otherwise split or end it, and doubles
// the quotes inside: Den "A" becomes "Den ""A""", which records() turns back into the same text.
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
    // Counts records and blank lines, not physical lines: a line end inside a quoted field does
    // not raise it.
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
        // A line end that closes the text leaves nothing gathered, so no empty record follows it,
        // while a row of a single comma counts as two empty fields. The row number goes up even
        // for a blank line.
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
            // Two quotes in a row inside a quoted field stand for one; the second is skipped, or
            // it would be taken as the closing quote.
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
            // CR LF is one line end; taking the LF by itself would raise the row number twice.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRecord();
        } else if (afterQuote) {
            error = QStringLiteral("row %1, column %2: text after a closing quote")
                        .arg(row)
                        .arg(fields.size() + 1);
            return std::nullopt;
        } else if (c == u'"' && field.isEmpty()) {
            // Marking the record as holding something makes a row of just "" count as a record
            // with one empty field.
            quoted = any = true;
        } else {
            field += c;
            any = true;
        }
    }
    // The text ran out inside quotes, so everything since the opening quote, line ends included,
    // went into this one field; the row named is that of the record where the quote opened.
    if (quoted) {
        error = QStringLiteral("row %1, column %2: a quote that is never closed")
                    .arg(row)
                    .arg(fields.size() + 1);
        return std::nullopt;
    }
    endRecord();
    return out;
}

/// A name as its line carries it: an empty one is written as a single space.
QByteArray nameAsWritten(const QByteArray &name)
{
    return name.isEmpty() ? QByteArray(" ") : name;
}

/// A line of a text with the bytes that end it (CR LF, CR, LF, LF CR or none), as the
/// reader splits lines.
struct TextLine
{
    QByteArrayView body;
    QByteArrayView end;
};

// Cuts the text without losing a byte: bodies and ends joined give the text again, which lets
// rewriteNameLines copy untouched lines exactly. The views point into the text, so it must outlive
// the list.
QList<TextLine> linesWithEnds(QByteArrayView text)
{
    QList<TextLine> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype at = start;
        while (at < text.size() && text[at] != '\r' && text[at] != '\n')
            ++at;
        qsizetype after = at;
        if (after < text.size()) {
            const char first = text[after++];
            // A second line-end byte joins the first only when it differs: CR LF is one end, while
            // LF LF is two, the second closing an empty line.
            if (after < text.size() && (text[after] == '\r' || text[after] == '\n') &&
                text[after] != first)
                ++after;
        }
        lines.append({text.sliced(start, at - start), text.sliced(at, after - at)});
        start = after;
    }
    return lines;
}

/// The name a line sets, as the reader reads it once blanks before it are gone.
struct NameLine
{
    Kind kind;
    int number;
    bool blankLed; ///< the reader skips the line as it stands
};

// Recognises a name command through the compiled command table, not a pattern of its own, and
// yields nothing for other lines. Leading blanks are stripped and reported in blankLed, because
// such a line is still the place where the name gets rewritten.
std::optional<NameLine> nameLineOf(QByteArrayView line)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    const QByteArrayView command = line.sliced(start);
    MatchGroups groups;
    const CompiledCommandTable &table = compiledCommandTable();
    const int entry = table.textEntryAtStart(command);
    if (entry < 0 || table.findEntry(command, groups) != entry)
        return std::nullopt;
    for (const KindInfo &info : Kinds) {
        // The entry's whole literal prefix must equal the keyword's, letter case aside, so one
        // keyword being the start of another cannot confuse two kinds.
        if (table.matchers[size_t(entry)].requiredPrefix().compare(
                QByteArray('[' + QByteArray(info.keyword)), Qt::CaseInsensitive) != 0)
            continue;
        bool isNumber = false;
        const int number = groups[0].toInt(&isNumber);
        // A number too large for an int ends here, and the line is then copied unchanged.
        if (!isNumber)
            return std::nullopt;
        return NameLine{info.kind, number, start > 0};
    }
    return std::nullopt;
}

// Gives "two" for 2 and "6" for 6; the count indexes the array, so it must not be negative.
QString lineCountWords(int count)
{
    static const char *const words[] = {"no", "one", "two", "three", "four", "five"};
    return count < 6 ? QLatin1String(words[count]) : QString::number(count);
}

/// `text` with the lines of the `changed` names rewritten: the first line of each name
/// carries it, later lines of the same name are dropped, and a name without a line gets
/// one at the end.
NamedText rewriteNameLines(const QByteArray &text, const QList<NameEntry> &changed)
{
    // Finds the first change for a line's name, or the end iterator. A name listed twice would
    // have its second entry treated as lacking a line; readNamesCsv rules that out by refusing
    // repeats.
    const auto changeFor = [&changed](const NameLine &line) {
        return std::find_if(changed.cbegin(), changed.cend(), [&line](const NameEntry &entry) {
            return entry.kind == line.kind && entry.number == line.number;
        });
    };
    // Source 3 named Tuner becomes [NI3"Tuner"]. A quote in the name goes in as it is; the
    // read-back in setNamesInText decides whether the name still reads as set.
    const auto commandFor = [](const NameEntry &entry) {
        return '[' + QByteArray(infoOf(entry.kind).keyword) + QByteArray::number(entry.number) +
               '"' + nameAsWritten(entry.name) + "\"]";
    };
    NamedText result;
    QList<int> linesOf(changed.size(), 0);
    QList<bool> blankLed(changed.size(), false);
    for (const TextLine &line : linesWithEnds(text)) {
        const std::optional<NameLine> name = nameLineOf(line.body);
        const auto entry = name ? changeFor(*name) : changed.cend();
        if (entry == changed.cend()) {
            result.text += line.body;
            result.text += line.end;
            continue;
        }
        const auto index = entry - changed.cbegin();
        // The count goes up for dropped lines too, so the note below can give the total.
        if (linesOf[index]++ > 0)
            continue; // a later line would take the name back
        blankLed[index] = name->blankLed;
        result.text += commandFor(*entry);
        // The line keeps its own end, so mixed line ends stay mixed and a last line without one
        // stays so.
        result.text += line.end;
    }
    // Added lines end in LF when the text has an LF but no CR LF, otherwise in CR LF, which also
    // covers an empty text.
    const QByteArray lineEnd = text.contains("\r\n") || !text.contains('\n') ? "\r\n" : "\n";
    for (qsizetype i = 0; i < changed.size(); ++i) {
        const NameEntry &entry = changed[i];
        const QString item =
            QStringLiteral("%1 %2").arg(QLatin1String(infoOf(entry.kind).word)).arg(entry.number);
        if (linesOf[i] == 0) {
            // Without this an added command would run on from a last line that has no end.
            if (!result.text.isEmpty() && !result.text.endsWith('\n') && !result.text.endsWith('\r'))
                result.text += lineEnd;
            result.text += commandFor(entry) + lineEnd;
        }
        if (linesOf[i] > 1)
            result.notes << QStringLiteral("%1: the file's %2 lines for this name made one")
                                .arg(item, lineCountWords(linesOf[i]));
        if (blankLed[i])
            result.notes << QStringLiteral("%1: the file's line for this name began with a "
                                           "blank, so it was not read; it is now")
                                .arg(item);
    }
    return result;
}

} // namespace

// Names are held as Latin-1 and leave as UTF-8: the byte 0xE9 becomes 0xC3 0xA9. An empty name
// still gets its row.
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

// The first failure ends the read with `error` set, so a caller gets all the names or none. A CSV
// with just the header succeeds with an empty list.
std::optional<QList<NameEntry>> readNamesCsv(QByteArrayView csv, const ConfigModel &model,
                                             QString &error)
{
    if (csv.startsWith("\xEF\xBB\xBF"))
        csv = csv.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(csv);
    // The conversion runs when the decoder's result is stored in the string, so errors are known
    // only from here on.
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
        // Column 0 stands for the row as a whole, and the message then names no column.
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
            return refuse(1, QStringLiteral("unknown kind %1 (source, zone, favorite, group or "
                                            "preset)")
                                 .arg(quotedInput(record.fields[0])));
        bool isNumber = false;
        const int number = record.fields[1].trimmed().toInt(&isNumber);
        const int count = countOf(model, info->kind);
        if (!isNumber || number < 1 || number > count)
            return refuse(2, QStringLiteral("%1 %2 is not one of the file's %1s 1 to %3")
                                 .arg(QLatin1String(info->word), cutInput(record.fields[1].trimmed()))
                                 .arg(count));
        // Unlike the kind and the number, the name is not trimmed: blanks around it belong to it.
        // An empty name passes.
        const QString &name = record.fields[2];
        if (name.size() > NameLength)
            return refuse(3, QStringLiteral("%1 is longer than %2 characters")
                                 .arg(quotedInput(name))
                                 .arg(NameLength));
        // Going by code points keeps a character beyond 16 bits whole in the message. What passes
        // fits one byte, so toLatin1 below loses nothing.
        for (const char32_t c : name.toUcs4()) {
            if (c > 0xFF)
                return refuse(3, QStringLiteral("%1 holds %2 (%3), which a unit cannot show "
                                                "(outside Latin-1)")
                                     .arg(quotedInput(name),
                                          QString::fromUcs4(&c, 1), codePointName(c)));
            if (c < 0x20 || c == 0x7F)
                return refuse(3, QStringLiteral("%1 holds a control character (%2)")
                                     .arg(quotedInput(name), codePointName(c)));
        }
        // Built from the parsed number, so zone rows with "3" and "03" share a key and the second
        // is refused.
        const QString key = QStringLiteral("%1 %2").arg(QLatin1String(info->word)).arg(number);
        if (const auto earlier = seen.constFind(key); earlier != seen.cend())
            return refuse(0, QStringLiteral("%1 is set again (row %2)").arg(key).arg(*earlier));
        seen.insert(key, record.row);
        entries.append({info->kind, number, name.toLatin1(), record.row});
    }
    return entries;
}

// Assigns without range checks; the entries should have been read for a model with the same
// counts.
void applyNames(ConfigModel &model, const QList<NameEntry> &names)
{
    for (const NameEntry &entry : names)
        nameIn(model, entry.kind, entry.number) = entry.name;
}

std::optional<NamedText> setNamesInText(const QByteArray &text, const QList<NameEntry> &names,
                                        QString &error)
{
    // Only the names that change: what the file already holds keeps its bytes.
    const ConfigModel held = readConfiguration(text);
    QList<NameEntry> changed;
    for (const NameEntry &entry : names) {
        if (nameIn(held, entry.kind, entry.number) != entry.name)
            changed << entry;
    }
    NamedText result{text, {}};
    // With nothing to change the text goes back as it came, repeated or blank-led name lines
    // included.
    if (!changed.isEmpty())
        result = rewriteNameLines(text, changed);

    const ConfigModel readBack = readConfiguration(result.text);
    // Covers all requested names, not just the changed ones, so an edit that upsets another of
    // them is caught too.
    for (const NameEntry &entry : names) {
        const QByteArray &read = nameIn(readBack, entry.kind, entry.number);
        // An empty name is written as a single space, so either form is accepted.
        if (read != entry.name && read != nameAsWritten(entry.name)) {
            error = QStringLiteral("row %1: %2 %3 would read back as %4, not as set")
                        .arg(entry.row)
                        .arg(QLatin1String(infoOf(entry.kind).word))
                        .arg(entry.number)
                        .arg(quotedInput(QString::fromLatin1(read)));
            return std::nullopt;
        }
    }
    return result;
}

} // namespace kez
