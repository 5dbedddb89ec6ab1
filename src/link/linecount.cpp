#include "linecount.h"

namespace kez {

void LineCount::add(QByteArrayView text)
{
    for (char c : text) {
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            ++m_ended;
            m_open = false;
        } else {
            m_open = true;
        }
    }
}

} // namespace kez
