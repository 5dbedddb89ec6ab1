// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrcode.h"

#include <qrencode.h>

#include <memory>

namespace kez {

QrCode QrCode::encode(QByteArrayView text)
{
    // The library takes a string ended by a zero; in 8-bit mode it reads no further than it.
    const QByteArray bytes = text.toByteArray();
    if (bytes.contains('\0'))
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrCode code;
    if (!encoded || encoded->width <= 0)
        return code;
    code.m_size = encoded->width;
    code.m_dark.resize(qsizetype(code.m_size) * code.m_size);
    // Bit 0 of each byte tells whether the module is dark; the others say what it is for.
    for (qsizetype i = 0; i < code.m_dark.size(); ++i)
        code.m_dark[i] = char(encoded->data[i] & 1);
    return code;
}

} // namespace kez
