// SPDX-License-Identifier: GPL-3.0-or-later
#include "dumpendrecognizer.h"

#include "linkrules.h"

#include "config/commandreader.h"

#include <array>

namespace kez {

namespace {

/// Longer lines are no command a unit sends, so only this much of a line is kept.
constexpr qsizetype MaxKeptLine = 256;

/// The commands whose text (a name, an address, a comment) may hold any printable byte.
constexpr std::array<QByteArrayView, 9> TextCommands = {"[NO", "[NI", "[NF", "[NG", "[NEP",
                                                        "[IP", "[NM", "[GW", "[CO"};

bool beginsWithTextCommand(QByteArrayView line)
{
    for (QByteArrayView command : TextCommands) {
        if (line.size() >= command.size() &&
            line.first(command.size()).compare(command, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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
