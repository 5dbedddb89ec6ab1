// SPDX-License-Identifier: GPL-3.0-or-later
#include "endmarkerrecognizer.h"

#include "linkrules.h"

namespace kez {

bool EndMarkerRecognizer::step(char c)
{
    if (state == 0) {
        if (c == '[')
            state = 1;
        return false;
    }
    if (state == 5) {
        if (c == ']')
            return true;
        state = 0;
        return false;
    }
    // A byte that breaks the match is not looked at again as the start of a new one.
    if (c == DumpRequest[state])
        ++state;
    else
        state = 0;
    return false;
}

} // namespace kez
