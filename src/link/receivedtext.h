// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace kez {

/// What a batch of received bytes gives under the character rule (ReceiveFilter).
struct ReceivedText
{
    QByteArray shown;           ///< what the pane gains: shown bytes (isShownByte), CR LF for each line end
    qsizetype lastBracket = -1; ///< offset in `shown` of the last "[", or -1
    bool echoSeen = false;      ///< a ")" or "]" was among the bytes
    bool endMarker = false;     ///< the bytes ended the dump (DumpEndRecognizer)
    qsizetype consumed = 0;     ///< bytes taken; fewer than given only after the marker
};

} // namespace kez
