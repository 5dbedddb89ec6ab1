#include "dumpendrecognizer.h"

#include "linkrules.h"

namespace kez {

namespace {

/// The marker's text between its brackets.
constexpr QByteArrayView MarkerBody = DumpRequest.sliced(1, DumpRequest.size() - 2);

} // namespace

// Enough of the body is kept to tell the marker's from any other.
void DumpEndRecognizer::addToBody(char c)
{
    if (m_inCommand && m_body.size() <= MarkerBody.size())
        m_body += c;
}

bool DumpEndRecognizer::step(char c)
{
    if (c == '\r' || c == '\n') {
        m_inQuotes = false;
        m_inCommand = false;
    } else if (c == '"') {
        m_inQuotes = !m_inQuotes;
    }
    if (m_inQuotes || c == '"') {
        m_marker = {};
        addToBody(c);
        return false;
    }

    const bool marker = m_marker.step(c);
    if (c == '[') {
        m_inCommand = true;
        m_body.clear();
    } else if (c == ']' && m_inCommand) {
        m_inCommand = false;
        // "[]" and the marker itself are no configuration.
        if (!m_body.isEmpty() && m_body != MarkerBody)
            m_configurationSeen = true;
    } else {
        addToBody(c);
    }
    if (!marker)
        return false;
    if (m_configurationSeen)
        return true;
    m_markerPassedOver = true;
    m_marker = {};
    return false;
}

} // namespace kez
