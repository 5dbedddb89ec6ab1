#pragma once

#include "endmarkerrecognizer.h"

#include <QByteArray>

namespace kez {

/// Recognises where a unit's dump ends, one byte at a time: at an end marker that stands
/// outside a quoted name and comes after at least one configuration line.
///
/// A name may hold the marker ([NF1"[QXSB] room"]), so between a line's opening double
/// quote and the one that closes it the marker does not count. And a line that echoes the
/// request sends the marker back before the unit says anything, so a marker with no
/// configuration line before it is passed over: the unit may still answer.
class DumpEndRecognizer
{
public:
    /// Takes the next byte; true when it ends the dump.
    bool step(char c);
    /// An end marker came before any configuration line and was passed over.
    bool markerPassedOver() const { return m_markerPassedOver; }

private:
    void addToBody(char c);

    EndMarkerRecognizer m_marker;
    bool m_inQuotes = false;
    bool m_inCommand = false;
    QByteArray m_body; ///< the command's text after its "[", up to a few bytes
    bool m_configurationSeen = false;
    bool m_markerPassedOver = false;
};

} // namespace kez
