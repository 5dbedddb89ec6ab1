#include "linkrules.h"

namespace kez {

QString importingStatus(int paneLines, const QString &source)
{
    return QStringLiteral(" Importing %1%2").arg(paneLines / 2).arg(source);
}

bool isCommandLine(QByteArrayView line)
{
    return line.contains('[') && line.contains(']');
}

QByteArray expectedEcho(QByteArrayView line)
{
    const QByteArrayView inner =
        line.size() >= 2 ? line.sliced(1, line.size() - 2) : QByteArrayView();
    return '(' + inner.toByteArray() + ')';
}

} // namespace kez
