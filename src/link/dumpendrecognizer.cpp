// SPDX-License-Identifier: GPL-3.0-or-later
#include "dumpendrecognizer.h"

#include "linkrules.h"

#include "config/commandreader.h"
#include "config/commandtable.h"

namespace kez {

namespace {

/// Longer lines are no command a unit sends, so only this much of a line is kept.
constexpr qsizetype MaxKeptLine = 256;

/// Whether the line, from its first "[" on (blanks and noise bytes may come before it),
/// begins with a command that carries a text: a name, an address or a comment may hold
/// the marker.
bool beginsWithTextCommand(QByteArrayView line)
{
    const qsizetype bracket = line.indexOf('[');
    return bracket >= 0 && compiledCommandTable().textEntryAtStart(line.sliced(bracket)) >= 0;
}

} // namespace

void DumpEndRecognizer::keep(char c)
{
    if (!isShownByte(c))
        return;
    if (m_line.size() < MaxKeptLine)
        m_line += c;
    else
        m_lineTooLong = true;
}

void DumpEndRecognizer::endLine()
{
    if (!m_lineTooLong && storesSetting(m_line))
        m_settingSeen = true;
    m_line.clear();
    m_lineTooLong = false;
    m_markerInOpenLine = false;
    m_openMarkerEnds = false;
}

// Called with the whole marker at the end of the open line: the text before it on this
// line counts too ("[SD0][QXSB]").
bool DumpEndRecognizer::markerEnds() const
{
    if (m_settingSeen)
        return true;
    const qsizetype before = m_line.size() - DumpRequest.size();
    return !m_lineTooLong && before > 0 && storesSetting(QByteArrayView(m_line).first(before));
}

DumpEndRecognizer::Verdict DumpEndRecognizer::step(char c)
{
    const bool marker = m_marker.step(c);
    if (c == '\r' || c == '\n') {
        endLine();
        return Verdict::GoOn;
    }
    keep(c);
    if (!marker)
        return Verdict::GoOn;
    // A marker that does not end the dump is looked for afresh, as if never begun.
    m_marker = {};
    const bool ends = markerEnds();
    if (beginsWithTextCommand(m_line)) {
        m_markerInOpenLine = true;
        m_openMarkerEnds = ends;
        return ends ? Verdict::EndIfSilent : Verdict::GoOn;
    }
    if (ends)
        return Verdict::End;
    m_markerPassedOver = true;
    return Verdict::GoOn;
}

} // namespace kez
