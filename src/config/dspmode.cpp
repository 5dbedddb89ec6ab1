// SPDX-License-Identifier: GPL-3.0-or-later
#include "dspmode.h"

namespace kez {

// Turns DSP mode numbers into display words, a name's place in the list being its number.
QStringList dspModeNames()
{
    return {QStringLiteral("EQ/Tone Disabled"), QStringLiteral("ZQ Mode"),
            QStringLiteral("Preset Mode"), QStringLiteral("Tone Controls")};
}

QString dspModeText(int mode)
{
    // The range check keeps at() within the list.
    if (mode >= 0 && mode < DspModeCount)
        return dspModeNames().at(mode);
    return mode < 0 ? QStringLiteral("none") : QString::number(mode);
}

} // namespace kez
