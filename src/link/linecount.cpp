// SPDX-License-Identifier: GPL-3.0-or-later
#include "linecount.h"

namespace kez {

// Counts line ends across calls: m_lineEnds remembers a trailing CR, so a CR LF pair split between
// two calls still ends one line.
void LineCount::add(QByteArrayView text)
{
    for (char c : text) {
        switch (m_lineEnds.take(c)) {
        case LinkLineEnds::Byte::LineEnd:
            ++m_ended;
            m_open = false;
            break;
        case LinkLineEnds::Byte::Text:
            m_open = true;
            break;
        case LinkLineEnds::Byte::SecondOfPair:
            break;
        }
    }
}

} // namespace kez
