// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kez {

/// A QR code as its modules: a square of dark and light ones, to be drawn with a light
/// margin of four modules around it, as readers expect.
class QrCode
{
public:
    /// The code of `text`, taken byte for byte, with medium error correction; a null code
    /// when the text is too long for one.
    static QrCode encode(QByteArrayView text);

    bool isNull() const { return m_size == 0; }
    /// Modules along a side.
    int size() const { return m_size; }
    /// Whether the module in column `x`, row `y` (from 0) is dark.
    bool isDark(int x, int y) const { return m_dark.at(y * m_size + x) != 0; }

private:
    int m_size = 0;
    QByteArray m_dark; ///< row after row, one byte a module, 1 for dark
};

} // namespace kez
