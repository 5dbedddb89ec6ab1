// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linklineends.h"

#include <QByteArrayView>

namespace kez {

/// Counts the lines of a text as the configuration pane shows them: lines as LinkLineEnds
/// ends them, and text after the last line end is one more line.
class LineCount
{
public:
    void add(QByteArrayView text);
    void clear() { *this = {}; }
    int lines() const { return m_ended + (m_open ? 1 : 0); }
    /// Whether the text ends with a line end (or is empty).
    bool atLineStart() const { return !m_open; }

private:
    int m_ended = 0;
    bool m_open = false;
    LinkLineEnds m_lineEnds;
};

} // namespace kez
