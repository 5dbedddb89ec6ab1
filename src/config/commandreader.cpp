#include "commandreader.h"

#include "commandtable.h"

#include <QVarLengthArray>

namespace kez {

namespace {

constexpr char FieldSeparator = char(0xFF);

void appendLogLine(QByteArrayList *log, const CommandPattern &pattern, const CommandFields &fields)
{
    if (!log || !pattern.logLabels[0])
        return;
    QByteArray line;
    for (size_t i = 0; i < fields.size() && pattern.logLabels[i]; ++i) {
        line.append(pattern.logLabels[i]);
        line.append(fields[i]);
    }
    log->append(line);
}

void appendPrefixed(QByteArrayList *log, const char *prefix, QByteArrayView line)
{
    if (log)
        log->append(QByteArray(prefix).append(line));
}

/// Calls `handleLine` for each line of `text`; CR LF, CR, LF and LF CR each end a line.
template<typename Handler> void forEachLine(QByteArrayView text, Handler &&handleLine)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < size) {
        const char c = data[at];
        if (c != '\r' && c != '\n') {
            ++at;
            continue;
        }
        handleLine(text.sliced(start, at - start));
        const char pair = c == '\r' ? '\n' : '\r';
        at += (at + 1 < size && data[at + 1] == pair) ? 2 : 1;
        start = at;
    }
    if (start < size)
        handleLine(text.sliced(start));
}

} // namespace

CommandFields SplitFields(QByteArrayView joined)
{
    CommandFields fields;
    size_t piece = 0;
    qsizetype start = 0;
    // The text is treated as if one more separator followed it, so its last piece counts.
    for (qsizetype at = 0; at <= joined.size() && piece < fields.size(); ++at) {
        if (at == joined.size() || joined[at] == FieldSeparator) {
            fields[piece++] = joined.sliced(start, at - start);
            start = at + 1;
        }
    }
    return fields;
}

LineOutcome ReadCommandLine(ConfigModel &model, QByteArrayView line, QByteArrayList *log)
{
    const auto &patterns = commandPatterns();
    const auto &matchers = commandMatchers();
    MatchGroups groups;
    for (size_t entry = 0; entry < patterns.size(); ++entry) {
        if (!matchers[entry].search(line, groups))
            continue;
        QVarLengthArray<char, 256> joined;
        joined.append(groups[0].data(), groups[0].size());
        joined.append(FieldSeparator);
        joined.append(groups[1].data(), groups[1].size());
        joined.append(FieldSeparator);
        joined.append(groups[2].data(), groups[2].size());
        const CommandFields fields = SplitFields(QByteArrayView(joined.data(), joined.size()));

        const CommandPattern &pattern = patterns[entry];
        appendLogLine(log, pattern, fields);
        if (!pattern.store(model, fields)) {
            appendPrefixed(log, "Error parsing: ", line);
            appendPrefixed(log, "Didn't Handle: ", line);
            return LineOutcome::Failed;
        }
        return LineOutcome::Handled;
    }
    appendPrefixed(log, "Didn't Handle: ", line);
    return LineOutcome::NotHandled;
}

ReadSummary readConfigurationText(ConfigModel &model, QByteArrayView text, QByteArrayList *log)
{
    ReadSummary summary;
    forEachLine(text, [&](QByteArrayView line) {
        if (line.isEmpty() || line.front() != '[')
            return;
        ++summary.commandLines;
        switch (ReadCommandLine(model, line, log)) {
        case LineOutcome::Handled:
            break;
        case LineOutcome::Failed:
            ++summary.failed;
            ++summary.notHandled;
            break;
        case LineOutcome::NotHandled:
            ++summary.notHandled;
            break;
        }
    });
    return summary;
}

QByteArrayList splitTextLines(QByteArrayView text)
{
    QByteArrayList lines;
    forEachLine(text, [&](QByteArrayView line) { lines.append(line.toByteArray()); });
    return lines;
}

} // namespace kez
