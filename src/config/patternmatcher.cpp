// SPDX-License-Identifier: GPL-3.0-or-later
#include "patternmatcher.h"

#include <cstring>
#include <stdexcept>

namespace kez {

namespace {

// Compiles an expression from a small subset into tokens and matches it against lines without
// backtracking. The constructor parses, has validate refuse whatever would leave a choice open,
// and then derives the literal prefix and the suffix after ".*", which both rely on that check.
// search tries the places where the prefix fits, matchesWhole just the line's start, and both hand
// matchAt the suffix position found by lastSuffixAt. Letters are lowered on both sides, ASCII
// only.
constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void reject(std::string_view expression, const char *why)
{
    throw std::invalid_argument(
        std::string("unsupported expression \"").append(expression).append("\": ").append(why));
}

} // namespace

PatternMatcher::PatternMatcher(std::string_view expression)
{
    for (size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        // At the end of the expression this is a null byte, so a final backslash or dot falls into
        // its reject branch.
        const char next = i + 1 < expression.size() ? expression[i + 1] : '\0';
        switch (c) {
        case '\\':
            if (next == 'd') {
                if (i + 2 >= expression.size() || expression[i + 2] != '+')
                    reject(expression, "\\d must be followed by +");
                m_tokens.push_back({Op::Digits});
                i += 2;
            } else if (next == '[' || next == ']' || next == '\\' || next == '.') {
                m_tokens.push_back({Op::Literal, next});
                i += 1;
            } else {
                reject(expression, "unknown escape");
            }
            break;
        case '(':
            m_tokens.push_back({Op::GroupOpen});
            break;
        case ')':
            m_tokens.push_back({Op::GroupClose});
            break;
        case '.':
            if (next != '*')
                reject(expression, ". must be followed by *");
            m_tokens.push_back({Op::AnyRun});
            ++i;
            break;
        case '?':
            if (m_tokens.empty() || m_tokens.back().op != Op::Literal)
                reject(expression, "? must follow a literal");
            m_tokens.back().op = Op::OptionalLiteral;
            break;
        case '*':
        case '+':
        case '|':
        case '{':
        case '}':
        case '^':
        case '$':
        case '[':
        case ']':
            reject(expression, "operator outside the supported subset");
        default:
            m_tokens.push_back({Op::Literal, asciiLower(c)});
        }
    }
    validate(expression);

    // The prefix's own length is the index of the next token. validate has made sure that the
    // first token is a literal, so the prefix is never empty.
    while (m_prefix.size() < m_tokens.size() && m_tokens[m_prefix.size()].op == Op::Literal)
        m_prefix.push_back(m_tokens[m_prefix.size()].ch);

    // validate allows just literals and group closes after ".*", so the literals gathered here
    // form one unbroken run of bytes.
    bool afterAnyRun = false;
    for (const Token &token : m_tokens) {
        if (token.op == Op::AnyRun)
            afterAnyRun = m_hasAnyRun = true;
        else if (afterAnyRun && token.op == Op::Literal)
            m_suffix.push_back(token.ch);
    }
}

// Checks the conditions under which the linear search below equals a backtracking search.
void PatternMatcher::validate(std::string_view expression) const
{
    if (m_tokens.empty() || m_tokens.front().op != Op::Literal)
        reject(expression, "must begin with a literal");

    int groups = 0;
    bool inGroup = false;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        // The next token that consumes input, skipping group marks.
        const Token *consumer = nullptr;
        for (size_t j = i + 1; j < m_tokens.size(); ++j) {
            if (m_tokens[j].op != Op::GroupOpen && m_tokens[j].op != Op::GroupClose) {
                consumer = &m_tokens[j];
                break;
            }
        }
        switch (m_tokens[i].op) {
        case Op::GroupOpen:
            // The limit is the size of MatchGroups, which keeps the group index in matchAt within
            // the array.
            if (inGroup || ++groups > int(MatchGroups().size()))
                reject(expression, "groups must not nest and at most three are allowed");
            inGroup = true;
            break;
        case Op::GroupClose:
            if (!inGroup)
                reject(expression, "unbalanced )");
            inGroup = false;
            break;
        case Op::Digits:
            // Greedy digits never give any back when the next thing cannot be a digit.
            if (consumer && !(consumer->op == Op::Literal && !isDigit(consumer->ch)))
                reject(expression, "\\d+ must be followed by a non-digit literal");
            break;
        case Op::OptionalLiteral:
            // Taking the optional byte is the only choice when skipping it cannot match it.
            if (isDigit(m_tokens[i].ch) || !consumer || consumer->op != Op::Digits)
                reject(expression, "x? must be a non-digit followed by \\d+");
            break;
        case Op::AnyRun:
            // Digits, an optional literal or a second ".*" here would make the suffix more than
            // fixed bytes, and its last occurrence could not be looked up in advance.
            for (size_t j = i + 1; j < m_tokens.size(); ++j) {
                if (m_tokens[j].op != Op::Literal && m_tokens[j].op != Op::GroupClose)
                    reject(expression, ".* must be followed by literals only");
            }
            break;
        case Op::Literal:
            break;
        }
    }
    if (inGroup)
        reject(expression, "unbalanced (");
}

// Scans from the right, so the first hit is the last occurrence. An empty suffix matches at the
// line's end, letting ".*" take the rest; a suffix longer than the line gives -1.
qsizetype PatternMatcher::lastSuffixAt(QByteArrayView line) const
{
    const auto suffixLength = qsizetype(m_suffix.size());
    for (qsizetype at = line.size() - suffixLength; at >= 0; --at) {
        qsizetype k = 0;
        while (k < suffixLength && asciiLower(line[at + k]) == m_suffix[size_t(k)])
            ++k;
        if (k == suffixLength)
            return at;
    }
    return -1;
}

bool PatternMatcher::prefixAt(QByteArrayView line, qsizetype start) const
{
    if (line.size() - start < qsizetype(m_prefix.size()))
        return false;
    for (size_t k = 0; k < m_prefix.size(); ++k) {
        if (asciiLower(line[start + qsizetype(k)]) != m_prefix[k])
            return false;
    }
    return true;
}

// Walks the tokens after the prefix once, never giving a byte back. With \[NI(\d+)"(.*)"\] on
// [NI3"Tuner"], group one is "3", ".*" jumps from 5 to the suffix at 10, group two is "Tuner", and
// the end returned is 12.
qsizetype PatternMatcher::matchAt(QByteArrayView line, qsizetype start, qsizetype suffixAt,
                                  MatchGroups &groups) const
{
    // The caller has checked the leading literals.
    qsizetype at = start + qsizetype(m_prefix.size());
    qsizetype groupStart = 0;
    size_t group = 0;
    for (auto token = m_tokens.begin() + qsizetype(m_prefix.size()); token != m_tokens.end();
         ++token) {
        switch (token->op) {
        case Op::Literal:
            if (at >= line.size() || asciiLower(line[at]) != token->ch)
                return -1;
            ++at;
            break;
        case Op::OptionalLiteral:
            if (at < line.size() && asciiLower(line[at]) == token->ch)
                ++at;
            break;
        case Op::Digits: {
            const qsizetype first = at;
            while (at < line.size() && isDigit(line[at]))
                ++at;
            if (at == first)
                return -1;
            break;
        }
        case Op::AnyRun:
            // Covers a missing suffix (-1) as well as one whose last occurrence lies before the
            // bytes already matched.
            if (suffixAt < at)
                return -1;
            at = suffixAt;
            break;
        case Op::GroupOpen:
            groupStart = at;
            break;
        case Op::GroupClose:
            groups[group++] = line.sliced(groupStart, at - groupStart);
            break;
        }
    }
    return at;
}

bool PatternMatcher::search(QByteArrayView line, MatchGroups &groups) const
{
    // A failed attempt can leave views behind, so the groups count only when the result is true; a
    // success writes each of its groups anew.
    groups = {};
    const char first = m_tokens.front().ch;
    const bool letter = first >= 'a' && first <= 'z';
    const char *data = line.data();
    const qsizetype size = line.size();
    // Where ".*" ends does not depend on where the match starts: look for it once.
    qsizetype suffixAt = -2;
    for (qsizetype start = 0; start < size; ++start) {
        if (letter) {
            if (asciiLower(data[start]) != first)
                continue;
        } else {
            // A non-letter has a single form, so memchr can jump to it; a letter may stand in
            // either case and is compared byte by byte.
            const void *found = std::memchr(data + start, first, size_t(size - start));
            if (!found)
                return false;
            start = static_cast<const char *>(found) - data;
        }
        if (!prefixAt(line, start))
            continue;
        // -2 means not looked for yet, -1 looked for and absent. The scan waits until a prefix
        // fits, so lines without one skip it.
        if (m_hasAnyRun && suffixAt == -2)
            suffixAt = lastSuffixAt(line);
        if (matchAt(line, start, suffixAt, groups) >= 0)
            return true;
    }
    return false;
}

bool PatternMatcher::matchesWhole(QByteArrayView line) const
{
    if (!prefixAt(line, 0))
        return false;
    MatchGroups groups;
    // The last suffix is the right one here too: if the line ends with the suffix, that is its
    // last occurrence, and the match then ends at the line's length.
    const qsizetype suffixAt = m_hasAnyRun ? lastSuffixAt(line) : -2;
    return matchAt(line, 0, suffixAt, groups) == line.size();
}

} // namespace kez
