// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kez {

/// The link's rule for line ends, byte by byte: a CR, an LF or a CR LF pair ends one line
/// (so an LF CR pair ends two). The pane's line count and the receive filter both follow it.
class LinkLineEnds
{
public:
    enum class Byte
    {
        Text,
        LineEnd,     ///< ends a line
        SecondOfPair ///< the LF of a CR LF pair, which ends nothing more
    };

    Byte take(char c)
    {
        const bool afterCr = m_afterCr;
        m_afterCr = c == '\r';
        if (c == '\n' && afterCr)
            return Byte::SecondOfPair;
        return c == '\r' || c == '\n' ? Byte::LineEnd : Byte::Text;
    }

private:
    bool m_afterCr = false;
};

} // namespace kez
