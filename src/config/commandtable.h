// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commandreader.h"
#include "patternmatcher.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kez {

/// Whether a command carries a text (a name, an address, a comment) that may hold any
/// printable byte, other commands and the end marker included.
enum class CommandText : bool
{
    NoText,
    CarriesText,
};

/// One entry of the reader's ordered table: the expression that recognises a command, the
/// labels of its log line and the action that stores its fields into the model.
struct CommandPattern
{
    const char *expression;
    /// The log line is label 1, f1, label 2, f2, label 3, f3, up to the first null label;
    /// an entry whose first label is null writes no log line.
    std::array<const char *, 3> logLabels;
    /// Returns false when the store fails (a number that does not fit 32 bits, an index
    /// outside its table); what it stored before failing stays stored. Null for a line
    /// that is read and ignored (the end marker, a comment, a restriction).
    bool (*store)(ConfigModel &model, const CommandFields &fields);
    CommandText text;
};

/// The entries in the order that decides which one handles a line.
const std::array<CommandPattern, 25> &commandPatterns();

/// The table compiled once: its matchers in table order, and which entries can match at
/// all given the bytes that follow a "[" in a line, so most entries need no search.
struct CompiledCommandTable
{
    using EntrySet = std::uint32_t; ///< bit i stands for entry i

    std::vector<PatternMatcher> matchers;
    /// Indexed by the byte after a "[": the entries that can match where that "[" is.
    std::array<EntrySet, 256> entriesAfterBracket{};
    /// Entries that do not begin with "[" and a literal: always searched.
    EntrySet entriesAnywhere = 0;
    /// The entries of the commands that carry a text.
    EntrySet textEntries = 0;

    /// The entries that can match somewhere in `line`.
    EntrySet candidatesFor(QByteArrayView line) const;

    /// The entry of the command carrying a text with which `line` begins ("[NO", "[IP", in
    /// either case); -1 when it begins with no such command.
    int textEntryAtStart(QByteArrayView line) const;

    /// The entry that handles `line`, with its groups; -1 when none does. A line that begins
    /// with a command carrying a text is that command's alone, so a name that holds a
    /// command stays a name; any other line goes to the first entry, in table order, that
    /// matches somewhere in it.
    int findEntry(QByteArrayView line, MatchGroups &groups) const;
};

const CompiledCommandTable &compiledCommandTable();

} // namespace kez
