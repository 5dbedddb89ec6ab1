// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dumpendrecognizer.h"
#include "linklineends.h"
#include "receivedtext.h"

#include <QByteArrayView>

namespace kez {

/// The character rule over a stream that arrives in batches, followed by the dump's end
/// step (DumpEndRecognizer) for every byte. Shown bytes (isShownByte) are shown; a line end
/// (LinkLineEnds) is shown as CR LF; every other byte is dropped.
class ReceiveFilter
{
public:
    /// Takes `bytes` in order. With `forDownload` the bytes after the end of the dump are
    /// not taken, and after a marker inside an open text line what follows is held back
    /// until the line ends (then shown) or the unit falls silent (then dropped: see
    /// endsAtSilence()).
    ReceivedText take(QByteArrayView bytes, bool forDownload);
    /// Starts looking for the end of a dump afresh, as a new download does.
    void resetMarker()
    {
        m_dumpEnd = {};
        m_heldBack.clear();
    }
    /// An end marker came before any configuration line and was passed over.
    bool markerPassedOver() const { return m_dumpEnd.markerPassedOver(); }
    /// Whether a silence now ends the dump at the marker in the open text line; the bytes
    /// held back after it are no part of the dump.
    bool endsAtSilence() const { return m_dumpEnd.endsAtSilence(); }

private:
    DumpEndRecognizer m_dumpEnd;
    LinkLineEnds m_lineEnds;
    QByteArray m_heldBack; ///< shown bytes after a marker in the open text line
};

/// A download that has not seen the end marker in this many bytes is given up: the largest
/// configuration is about 12 KiB, so a unit still sending past this is not sending one.
inline constexpr qint64 MaxDumpBytes = 256 * 1024;

} // namespace kez
