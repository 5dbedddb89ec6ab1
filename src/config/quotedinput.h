// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kez {

/// Input that a message shows (a field of a spreadsheet, a word from the command line) cut
/// to its first 80 characters, with "..." after a cut: a name of 50 MB is not echoed whole.
inline QString cutInput(const QString &text)
{
    constexpr qsizetype Shown = 80;
    return text.size() <= Shown ? text : text.first(Shown) + QStringLiteral("...");
}

/// The same in double quotes: "Kitchen".
inline QString quotedInput(const QString &text)
{
    return u'"' + cutInput(text) + u'"';
}

/// A character by its code point, "U+1F600", so that one no terminal shows is still named.
inline QString codePointName(char32_t codePoint)
{
    return QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace kez
