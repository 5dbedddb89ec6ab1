// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once


namespace kez {

/// Recognises the end marker "[QXSB]" in a received stream, one byte at a time.
struct EndMarkerRecognizer
{
    /// How many bytes of the marker have been seen, 0 to 5. Not reset after a match.
    int state = 0;

    /// Takes the next byte; true when it completes the marker.
    bool step(char c);
};

} // namespace kez
