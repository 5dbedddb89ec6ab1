// SPDX-License-Identifier: GPL-3.0-or-later
#include "eqpresetfile.h"

#include "commandreader.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace kez {

namespace {

// Converts quick EQ presets between band gains, slider positions and ".eq" text, and lists the
// preset files of a folder. Reading runs from readEqPositions through parseEqLine; a caller must
// check that ten positions came back before treating them as a curve.
const QLatin1StringView EqSuffix(".eq");

} // namespace

EqCurve curveOfGains(const BandLevels &gains)
{
    EqCurve positions{};
    // Negation happens in int, so even a gain of -128 becomes 128 without overflow.
    for (int band = 0; band < BandCount; ++band)
        positions[size_t(band)] = -gains[size_t(band)];
    return positions;
}

BandLevels gainsOfCurve(const EqCurve &positions)
{
    BandLevels gains{};
    // Positions aren't clamped: 300 becomes -300, whose low 8 bits give -44.
    for (int band = 0; band < BandCount; ++band)
        gains[size_t(band)] = low8(-positions[size_t(band)]);
    return gains;
}

QByteArray eqFileText(const EqCurve &positions)
{
    QByteArray text;
    for (int position : positions)
        text += QByteArray::number(position) + "\r\n";
    return text;
}

bool parseEqLine(QByteArrayView line, int &value)
{
    qsizetype at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '-' || line[at] == '+')) {
        negative = line[at] == '-';
        ++at;
    }
    if (at == line.size())
        return false;
    // Accumulated as a negative number, whose range reaches the smallest int.
    long long magnitude = 0;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // Checked at each digit, so a long row of digits can't overflow the long long. A magnitude
        // of 2147483648 passes here because it is valid with a minus sign; the test after the loop
        // refuses it without one.
        if (magnitude > -static_cast<long long>(std::numeric_limits<int>::min()))
            return false;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    // Written only on success; on false the caller's value is untouched.
    value = static_cast<int>(signedValue);
    return true;
}

QList<int> readEqPositions(QByteArrayView text)
{
    QList<int> positions;
    for (const QByteArray &line : splitTextLines(text)) {
        int value = 0;
        // The count is tested first, so lines after the tenth are not even parsed. An empty line
        // ends the reading too.
        if (positions.size() == BandCount || !parseEqLine(line, value))
            break;
        positions.append(value);
    }
    return positions;
}

QList<EqFileEntry> listEqFiles(const QString &folder)
{
    QList<EqFileEntry> entries;
    const QDir dir(folder);
    for (const QString &fileName : dir.entryList(QDir::Files)) {
        // A file named just ".eq" would have an empty name and is left out. Only the last suffix
        // goes: "a.eq.eq" is listed as "a.eq".
        if (fileName.size() > EqSuffix.size() && fileName.endsWith(EqSuffix, Qt::CaseInsensitive))
            entries.append({fileName.chopped(EqSuffix.size()), fileName});
    }
    // As people read names: "Élan" next to "Elan", not after "Zed".
    // The C locale collates by code point, so it stands in for no locale at all.
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(entries.begin(), entries.end(), [&](const EqFileEntry &a, const EqFileEntry &b) {
        const int order = collator.compare(a.name, b.name);
        // Names the collator finds equal, such as "Rock" and "rock", fall back to a plain
        // comparison, so their order doesn't vary.
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return entries;
}

} // namespace kez
