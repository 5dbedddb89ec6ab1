#pragma once

#include "dumpendrecognizer.h"
#include "linklineends.h"
#include "receivedtext.h"

#include <QByteArrayView>

namespace kez {

/// The character rule over a stream that arrives in batches, followed by the dump's end
/// step (DumpEndRecognizer) for every byte. Printable bytes are shown; a line end
/// (LinkLineEnds) is shown as CR LF; every other byte is dropped.
class ReceiveFilter
{
public:
    /// Takes `bytes` in order. With `stopAtMarker` the bytes after the end of the dump are
    /// not taken.
    ReceivedText take(QByteArrayView bytes, bool stopAtMarker);
    /// Starts looking for the end of a dump afresh, as a new download does.
    void resetMarker() { m_dumpEnd = {}; }
    /// An end marker came before any configuration line and was passed over.
    bool markerPassedOver() const { return m_dumpEnd.markerPassedOver(); }

private:
    DumpEndRecognizer m_dumpEnd;
    LinkLineEnds m_lineEnds;
};

/// A download that has not seen the end marker in this many bytes is given up: the largest
/// configuration is about 12 KiB, so a unit still sending past this is not sending one.
inline constexpr qint64 MaxDumpBytes = 256 * 1024;

} // namespace kez
