// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandreader.h"

#include "commandtable.h"
#include "configurationreader.h"
#include "linesplitter.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <span>

namespace kez {

namespace {

// Matches command lines against an ordered table and stores their fields in a ConfigModel. Whole
// texts go through a ConfigurationReader, while readCommandLine handles a single line: it finds
// the entry, settles the three fields, logs them and then calls the entry's store. The yes-or-no
// checks on a line run that same path against a scratch model, so their answer agrees with a real
// read.
constexpr char FieldSeparator = char(0xFF);

bool containsSeparator(QByteArrayView text)
{
    // An empty view may hold a null pointer, which memchr must not be given even for a length of
    // zero.
    return !text.isEmpty() && std::memchr(text.data(), FieldSeparator, size_t(text.size()));
}

/// The pieces joined, built with one allocation: log lines are made for every command line.
QByteArray concatenated(std::span<const QByteArrayView> pieces)
{
    qsizetype size = 0;
    for (QByteArrayView piece : pieces)
        size += piece.size();
    // Left uninitialized because the loop below writes exactly the `size` bytes just summed.
    QByteArray text(size, Qt::Uninitialized);
    char *out = text.data();
    for (QByteArrayView piece : pieces) {
        if (!piece.isEmpty())
            std::memcpy(out, piece.data(), size_t(piece.size()));
        out += piece.size();
    }
    return text;
}

void appendLogLine(QByteArrayList *log, const CommandPattern &pattern, const CommandFields &fields)
{
    if (!log || !pattern.logLabels[0])
        return;
    // Room for three fields, each with its label in front.
    std::array<QByteArrayView, 6> pieces;
    size_t count = 0;
    // The first unset label ends the log line, so fields after it are not logged.
    for (size_t i = 0; i < fields.size() && pattern.logLabels[i]; ++i) {
        pieces[count++] = pattern.logLabels[i];
        pieces[count++] = fields[i];
    }
    log->append(concatenated({pieces.data(), count}));
}

void appendPrefixed(QByteArrayList *log, const char *prefix, QByteArrayView line)
{
    if (!log)
        return;
    const QByteArrayView pieces[] = {prefix, line};
    log->append(concatenated(pieces));
}

} // namespace

CommandFields splitFields(QByteArrayView joined)
{
    CommandFields fields;
    size_t piece = 0;
    qsizetype start = 0;
    // The text is treated as if one more separator followed it, so its last piece counts.
    for (qsizetype at = 0; at <= joined.size() && piece < fields.size(); ++at) {
        // The end test comes first, so `joined[joined.size()]` is never read. For "a", 0xFF, "b"
        // the pieces close at 1 and 3, and the third field stays empty.
        if (at == joined.size() || joined[at] == FieldSeparator) {
            fields[piece++] = joined.sliced(start, at - start);
            start = at + 1;
        }
    }
    return fields;
}

LineOutcome readCommandLine(ConfigModel &model, QByteArrayView line, QByteArrayList *log)
{
    MatchGroups groups;
    const int entry = compiledCommandTable().findEntry(line, groups);
    if (entry < 0) {
        appendPrefixed(log, "Didn't Handle: ", line);
        return LineOutcome::NotHandled;
    }

    // The fields are the groups joined by 0xFF and split again: the same as the groups
    // themselves unless one holds a 0xFF byte.
    CommandFields fields = groups;
    // Declared outside the `if` because `fields` may point into it until the store has run.
    QVarLengthArray<char, 256> joined;
    if (std::any_of(groups.begin(), groups.end(), containsSeparator)) {
        for (size_t g = 0; g < groups.size(); ++g) {
            if (g > 0)
                joined.append(FieldSeparator);
            joined.append(groups[g].data(), groups[g].size());
        }
        // A separator inside a group shifts the later fields: groups "a 0xFF b", "c", "d" become
        // "a", "b", "c", and "d" is dropped.
        fields = splitFields(QByteArrayView(joined.data(), joined.size()));
    }

    const CommandPattern &pattern = commandPatterns()[size_t(entry)];
    // Logged before the store runs, so a failing line shows its fields first and the two error
    // lines after them.
    appendLogLine(log, pattern, fields);
    if (!pattern.store)
        return LineOutcome::Ignored;
    if (!pattern.store(model, fields)) {
        appendPrefixed(log, "Error parsing: ", line);
        appendPrefixed(log, "Didn't Handle: ", line);
        return LineOutcome::Failed;
    }
    return LineOutcome::Handled;
}

bool isBlockMarker(QByteArrayView line)
{
    return line == "[GAR]" || line == "[FAR]";
}

bool storesSetting(QByteArrayView line)
{
    if (!line.startsWith('['))
        return false;
    // What a line stores into does not matter, only whether it stores.
    thread_local ConfigModel scratch = programStartModel();
    return readCommandLine(scratch, line, nullptr) == LineOutcome::Handled;
}

bool isWholeCommand(QByteArrayView line)
{
    MatchGroups groups;
    const CompiledCommandTable &table = compiledCommandTable();
    const int entry = table.findEntry(line, groups);
    // `entry >= 0` must stay first, as it guards the index. The whole-line match alone is not
    // enough: an entry may store nothing, or its store may fail.
    return entry >= 0 && table.matchers[size_t(entry)].matchesWhole(line) && storesSetting(line);
}

ReadSummary readConfigurationText(ConfigModel &model, QByteArrayView text, QByteArrayList *log)
{
    // The empty function is spelled out to select the other overload; a bare nullptr would select
    // this one again and recurse without end.
    if (!log)
        return readConfigurationText(model, text, std::function<void(const QByteArray &)>());
    return readConfigurationText(model, text, [log](const QByteArray &line) { log->append(line); });
}

ReadSummary readConfigurationText(ConfigModel &model, QByteArrayView text,
                                  const std::function<void(const QByteArray &)> &logLine)
{
    ConfigurationReader reader(model, logLine);
    reader.feed(text);
    reader.finish();
    return reader.summary();
}

ConfigModel readConfiguration(QByteArrayView text)
{
    // Settings the text doesn't mention keep their program-start values.
    ConfigModel model = programStartModel();
    readConfigurationText(model, text, nullptr);
    return model;
}

QByteArrayList splitTextLines(QByteArrayView text)
{
    QByteArrayList lines;
    // Each line is copied, so the result stays valid after the buffer behind `text` is gone.
    forEachLine(text, [&](QByteArrayView line) { lines.append(line.toByteArray()); });
    return lines;
}

} // namespace kez
