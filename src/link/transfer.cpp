#include "transfer.h"

namespace kez {

void Transfer::finish(Outcome outcome, const QString &errorText)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_errorText = errorText;
    emit finished();
}

} // namespace kez
