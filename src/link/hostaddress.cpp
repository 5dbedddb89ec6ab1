#include "hostaddress.h"

namespace kez {

HostAddress parseHostAddress(const QString &text)
{
    const auto portOf = [](const QString &portText) {
        bool isNumber = !portText.isEmpty() && portText.size() <= 5;
        for (QChar c : portText)
            isNumber = isNumber && c >= u'0' && c <= u'9';
        return isNumber ? portText.toInt() : 0;
    };
    // "[v6-address]" or "[v6-address]:port"
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 1) {
            const QString host = text.mid(1, close - 1);
            if (close == text.size() - 1)
                return {host, 23, text};
            const int port = text.at(close + 1) == u':' ? portOf(text.mid(close + 2)) : 0;
            if (port >= 1 && port <= 65535)
                return {host, quint16(port), text};
        }
        return {text, 23, text};
    }
    const qsizetype colon = text.indexOf(u':');
    if (colon > 0 && text.indexOf(u':', colon + 1) < 0) {
        const int port = portOf(text.mid(colon + 1));
        if (port >= 1 && port <= 65535)
            return {text.left(colon), quint16(port), text};
    }
    return {text, 23, text};
}

} // namespace kez
