// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kez {

/// The capture groups of one match, in the order their "(" appear; absent groups are empty.
using MatchGroups = std::array<QByteArrayView, 3>;

/// A small regular-expression matcher for the subset the command table is written in:
/// literal characters, "\[" and "\]", "\d+", a literal followed by "?", "(" and ")" (not
/// nested), and ".*" followed only by literals to the end of the expression.
///
/// Matching ignores ASCII letter case, searches the whole line (the leftmost match wins),
/// "." takes any byte and ".*" takes as many as it can. Within this subset every choice a
/// backtracking engine would make is decided by the next byte, except ".*", whose greedy
/// choice is the last place where the literal suffix occurs; so a search is linear and
/// gives the same groups as a general engine. The constructor rejects any expression
/// outside the subset (throws std::invalid_argument), so the guarantee cannot rot silently.
class PatternMatcher
{
public:
    explicit PatternMatcher(std::string_view expression);

    /// Returns whether the expression matches somewhere in `line`; on success `groups`
    /// holds views into `line`.
    bool search(QByteArrayView line, MatchGroups &groups) const;
    /// Returns whether the expression matches all of `line`, from its first byte to its
    /// last.
    bool matchesWhole(QByteArrayView line) const;

    /// The literal bytes every match begins with, lower-case ("[vo" for "\\[VO(\\d+)...").
    QByteArrayView requiredPrefix() const { return m_prefix; }

private:
    enum class Op
    {
        Literal,
        OptionalLiteral,
        Digits,
        AnyRun,
        GroupOpen,
        GroupClose
    };
    struct Token
    {
        Op op;
        char ch = 0; ///< lower-case, for Literal and OptionalLiteral
    };

    bool prefixAt(QByteArrayView line, qsizetype start) const;
    /// Returns where the match that begins at `start` ends, or -1 when none does.
    qsizetype matchAt(QByteArrayView line, qsizetype start, qsizetype suffixAt,
                      MatchGroups &groups) const;
    qsizetype lastSuffixAt(QByteArrayView line) const;
    void validate(std::string_view expression) const;

    std::vector<Token> m_tokens;
    bool m_hasAnyRun = false;
    std::string m_suffix; ///< the literals after ".*", lower-case
    std::string m_prefix; ///< the literals every match begins with, lower-case
};

} // namespace kez
