// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "endmarkerrecognizer.h"

#include <QByteArray>

namespace kez {

/// Recognises where a unit's dump ends, one byte at a time: at an end marker that comes
/// after at least one line that stores a setting.
///
/// A line that echoes the request, a terminal server's bracketed banner or a "[x]" answer
/// send the marker back before the unit says anything; with no stored line before it, the
/// marker is passed over: the unit may still answer.
///
/// A name or an address may hold the marker ([NF1"Night "[QXSB]"]), quotes and brackets
/// included, so on a line whose first "[" begins a command that carries text the marker
/// does not end the dump while the line goes on: a line end means it was part of the text. A
/// unit puts its marker on a line of its own; should one send no line end after the text
/// line, the marker in that open line ends the dump when the unit falls silent (see
/// endsAtSilence()).
class DumpEndRecognizer
{
public:
    enum class Verdict
    {
        GoOn,
        End,        ///< the byte ends the dump
        EndIfSilent ///< the byte completes a marker in the open text line (endsAtSilence())
    };

    /// Takes the next byte.
    Verdict step(char c);
    /// An end marker came before any line that stores a setting and was passed over (or
    /// stands so in the open text line that a silence would end).
    bool markerPassedOver() const
    {
        return m_markerPassedOver || (m_markerInOpenLine && !m_openMarkerEnds);
    }
    /// A marker came inside the open text line, after a stored line: should the unit fall
    /// silent now, that marker was the end, and the bytes after it are no part of the dump.
    bool endsAtSilence() const { return m_markerInOpenLine && m_openMarkerEnds; }

private:
    void keep(char c);
    void endLine();
    bool markerEnds() const;

    EndMarkerRecognizer m_marker;
    QByteArray m_line; ///< the open line's shown bytes, up to MaxKeptLine
    bool m_lineTooLong = false;
    bool m_settingSeen = false;
    bool m_markerPassedOver = false;
    bool m_markerInOpenLine = false;
    bool m_openMarkerEnds = false; ///< that marker came after a stored line
};

} // namespace kez
