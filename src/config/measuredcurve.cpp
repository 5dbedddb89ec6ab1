// SPDX-License-Identifier: GPL-3.0-or-later
#include "measuredcurve.h"

#include "quotedinput.h"
#include "wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kez {

// Interpolates linearly over the logarithm of the frequency and holds the end levels outside the
// points. Needs at least one point and rising, positive frequencies. With 60 dB at 100 Hz and 66
// dB at 400 Hz, 200 Hz lies halfway on the log scale: t is 0.5 and the level 63 dB.
double MeasuredCurve::levelAt(double frequency) const
{
    const auto above = std::upper_bound(frequencies.cbegin(), frequencies.cend(), frequency);
    if (above == frequencies.cbegin())
        return levels.front();
    if (above == frequencies.cend())
        return levels.back();
    // Neither end was hit, so i is at least 1 and both neighbours exist. A frequency equal to a
    // point's lands on i - 1, where t is 0.
    const qsizetype i = above - frequencies.cbegin();
    const double f0 = std::log(frequencies[i - 1]);
    const double f1 = std::log(frequencies[i]);
    const double t = (std::log(frequency) - f0) / (f1 - f0);
    return levels[i - 1] + t * (levels[i] - levels[i - 1]);
}

namespace {

QString tooLongError()
{
    return QStringLiteral("longer than %1 MiB, which no measurement is")
        .arg(MaxMeasurementBytes >> 20);
}

/// A byte as QString::trimmed() takes it, read as Latin-1: blanks, line ends, NEL and NBSP.
bool isSpace(char c)
{
    return QChar::fromLatin1(c).isSpace();
}

// Returns a view into the same bytes, so it is valid only as long as they are.
QByteArrayView trimmed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && isSpace(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && isSpace(bytes.back()))
        bytes.chop(1);
    return bytes;
}

/// The parts of `bytes` between runs of bytes that `isSeparator` takes, empty ones left out.
using Parts = QVarLengthArray<QByteArrayView, 8>;
// The parts are views into `bytes`. The loop runs one step past the last byte so that the end
// closes the last part as a separator would: "20,,70" split at commas gives "20" and "70".
template<typename Separator> Parts split(QByteArrayView bytes, Separator isSeparator)
{
    Parts parts;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= bytes.size(); ++at) {
        if (at < bytes.size() && !isSeparator(bytes[at]))
            continue;
        if (at > start)
            parts.append(bytes.sliced(start, at - start));
        start = at + 1;
    }
    return parts;
}

// The comma separates fields here, so it cannot be a decimal mark: "63,5 70" gives the three
// fields "63", "5" and "70".
bool isFieldSeparator(char c)
{
    return c == ',' || c == ';' || c == '\t' || c == ' ';
}

// An index out of range gives an empty view, which add() then refuses as not a number, so a line
// with too few fields needs no check of its own.
QByteArrayView part(const Parts &parts, qsizetype index)
{
    return index >= 0 && index < parts.size() ? parts[index] : QByteArrayView();
}

/// Collects points in order and refuses what no curve may hold.
class CurveBuilder
{
public:
    explicit CurveBuilder(QString &error) : m_error(error) {}

    // Adds one point, or sets the error and leaves the curve as it was.
    bool add(qsizetype lineNumber, QByteArrayView frequencyText, QByteArrayView levelText)
    {
        frequencyText = trimmed(frequencyText);
        levelText = trimmed(levelText);
        bool frequencyIsNumber = false;
        bool levelIsNumber = false;
        const double frequency = frequencyText.toDouble(&frequencyIsNumber);
        const double level = levelText.toDouble(&levelIsNumber);
        const auto where = [lineNumber] { return QStringLiteral("line %1: ").arg(lineNumber); };
        if (!frequencyIsNumber || !std::isfinite(frequency))
            return refuse(where() + QStringLiteral("the frequency %1 is not a number")
                                        .arg(quotedInput(QString::fromLatin1(frequencyText))));
        if (!levelIsNumber || !std::isfinite(level))
            return refuse(where() + QStringLiteral("the level %1 is not a number")
                                        .arg(quotedInput(QString::fromLatin1(levelText))));
        // A level no room or target has (1e308) would fit to gains of no meaning.
        if (std::abs(level) > MaxMeasuredLevel)
            return refuse(where() + QStringLiteral("the level %1 is outside -%2..%2 dB")
                                        .arg(quotedInput(QString::fromLatin1(levelText)))
                                        .arg(MaxMeasuredLevel));
        // levelAt() takes the logarithm of each frequency it interpolates between, so zero and
        // below are refused.
        if (frequency <= 0)
            return refuse(where() +
                          QStringLiteral("the frequency %1 is not positive").arg(frequency));
        // The binary search in levelAt() relies on rising order; an equal frequency is refused
        // too, so that each has one level.
        if (!m_curve.frequencies.isEmpty() && frequency <= m_curve.frequencies.back())
            return refuse(where() + QStringLiteral("the frequency %1 is not above %2")
                                        .arg(frequency)
                                        .arg(m_curve.frequencies.back()));
        m_curve.frequencies << frequency;
        m_curve.levels << level;
        return true;
    }

    // Moves the points out, so it is to be called once, after the last add().
    std::optional<MeasuredCurve> finish()
    {
        if (m_curve.frequencies.size() < 2) {
            refuse(QStringLiteral("no curve: fewer than two points of frequency and level"));
            return std::nullopt;
        }
        return std::move(m_curve);
    }

    // Returns false so that a check can set the error and leave in one statement.
    bool refuse(const QString &error)
    {
        m_error = error;
        return false;
    }

private:
    QString &m_error;
    MeasuredCurve m_curve;
};

/// Reads a curve one line at a time, in the forms readMeasuredCurve() names. Points are
/// taken from the bytes as they are; only a header is made a text.
class CurveReader
{
public:
    explicit CurveReader(QString &error) : m_curve(error) {}

    /// Takes line `number` (without its LF); false once the text is refused.
    bool line(qsizetype number, QByteArrayView bytes)
    {
        // Without this the mark's first byte, a letter in Latin-1, would make the first line look
        // like a header.
        if (number == 1 && bytes.startsWith("\xEF\xBB\xBF")) // a UTF-8 byte-order mark
            bytes = bytes.sliced(3);
        // This also takes off the CR of a CR LF line end, as the lines are split at LF alone.
        bytes = trimmed(bytes);
        if (bytes.isEmpty() || bytes.front() == '*')
            return true;
        // The size is tested first because first(10) needs ten bytes to be there.
        if (bytes.size() >= 10 &&
            QLatin1String(bytes.first(10))
                    .compare(QLatin1String("GraphicEQ:"), Qt::CaseInsensitive) == 0) {
            // One line holds the whole curve: "GraphicEQ: 20 -1.5; 25 0" adds -1.5 dB at 20 Hz and
            // 0 dB at 25 Hz, both reported under the same line number. A closing ';' adds nothing,
            // as split() drops empty parts.
            for (const QByteArrayView pair :
                 split(bytes.sliced(10), [](char c) { return c == ';'; })) {
                const Parts values = split(trimmed(pair), [](char c) { return c == ' '; });
                if (!m_curve.add(number, part(values, 0), part(values, 1)))
                    return false;
            }
            return true;
        }
        const Parts fields = split(bytes, isFieldSeparator);
        // Until a header has been seen, a line that starts with a letter is tried as one, even
        // after points. Later ones go on to add() as points.
        if (!m_headerSeen && QChar::fromLatin1(bytes.front()).isLetter())
            return header(number, fields);
        return m_curve.add(number, part(fields, m_frequencyColumn), part(fields, m_levelColumn));
    }

    bool refuse(const QString &error) { return m_curve.refuse(error); }
    std::optional<MeasuredCurve> finish() { return m_curve.finish(); }

private:
    /// Takes the columns a header names.
    bool header(qsizetype number, const Parts &fields)
    {
        m_headerSeen = true;
        m_frequencyColumn = -1;
        m_levelColumn = -1;
        // The first match wins for each column: "hz,phase,spl" gives frequency column 0 and level
        // column 2.
        for (int column = 0; column < fields.size(); ++column) {
            const QString name = QString::fromLatin1(fields[column]).toLower().remove(u'"');
            if (m_frequencyColumn < 0 &&
                (name.startsWith(QLatin1String("freq")) || name == QLatin1String("hz")))
                m_frequencyColumn = column;
            else if (m_levelColumn < 0 &&
                     (name == QLatin1String("raw") || name == QLatin1String("spl") ||
                      name == QLatin1String("db") || name == QLatin1String("level") ||
                      name == QLatin1String("magnitude")))
                m_levelColumn = column;
        }
        if (m_frequencyColumn < 0) {
            // "abc 70" is a point whose frequency is not a number, not a header.
            bool levelIsNumber = false;
            (void)part(fields, 1).toDouble(&levelIsNumber);
            if (levelIsNumber)
                return m_curve.add(number, part(fields, 0), part(fields, 1));
            return m_curve.refuse(
                QStringLiteral("line %1: the header names no frequency column").arg(number));
        }
        // With no known level name, the level is taken from the second column, or from the first
        // if the frequency is in the second.
        if (m_levelColumn < 0)
            m_levelColumn = m_frequencyColumn == 1 ? 0 : 1;
        return true;
    }

    CurveBuilder m_curve;
    // These columns hold for a text without a header: frequency first, level second.
    int m_frequencyColumn = 0;
    int m_levelColumn = 1;
    bool m_headerSeen = false;
};

} // namespace

// Cuts the stream at LF and hands each line to the reader, which has set `error` whenever this
// returns nothing. `number` counts the lines ended so far.
std::optional<MeasuredCurve> readMeasuredCurve(QIODevice &device, QString &error)
{
    CurveReader reader(error);
    const auto lineTooLong = [&](qsizetype number) {
        reader.refuse(QStringLiteral("line %1: longer than %2 MiB, which no line of a "
                                     "measurement is")
                          .arg(number)
                          .arg(MaxMeasurementLineBytes >> 20));
        return std::nullopt;
    };
    // Read in pieces and take each line as it ends: only the line being read is held, so a
    // file of millions of blank lines costs no more memory than one piece.
    constexpr qint64 PieceBytes = 1 << 16;
    QByteArray piece(PieceBytes, Qt::Uninitialized);
    QByteArray unfinished; // the start of a line that goes on in the next piece
    // Counted while reading, since a device such as a pipe cannot tell its size beforehand.
    qint64 total = 0;
    qsizetype number = 0;
    for (;;) {
        const qint64 read = device.read(piece.data(), PieceBytes);
        if (read < 0) {
            reader.refuse(device.errorString());
            return std::nullopt;
        }
        if (read == 0)
            break;
        total += read;
        if (total > MaxMeasurementBytes) {
            reader.refuse(tooLongError());
            return std::nullopt;
        }
        const char *data = piece.constData();
        qsizetype start = 0;
        for (;;) {
            if (unfinished.isEmpty()) { // a run of empty lines is only counted
                const qsizetype from = start;
                while (start < read && data[start] == '\n')
                    ++start;
                number += start - from;
            }
            const void *found = std::memchr(data + start, '\n', size_t(read - start));
            if (!found)
                break;
            const qsizetype end = static_cast<const char *>(found) - data;
            ++number;
            QByteArrayView line(data + start, end - start);
            // A line that began in an earlier piece is joined first, and `line` then points into
            // `unfinished`. That is why `unfinished` is cleared only after the reader has taken
            // the line.
            if (!unfinished.isEmpty()) {
                unfinished.append(line);
                line = unfinished;
            }
            // The held start was within the limit when its piece ended, but the rest of the line
            // may take it over.
            if (line.size() > MaxMeasurementLineBytes)
                return lineTooLong(number);
            if (!reader.line(number, line))
                return std::nullopt;
            unfinished.clear();
            start = end + 1;
        }
        unfinished.append(data + start, read - start);
        // Checked after each piece, so a text without line ends cannot grow the buffer much past
        // the limit. The open line is not counted yet, hence number + 1.
        if (unfinished.size() > MaxMeasurementLineBytes)
            return lineTooLong(number + 1);
    }
    // The last line needs no LF; after a text that ends with one, nothing is left here.
    if (!unfinished.isEmpty() && !reader.line(number + 1, unfinished))
        return std::nullopt;
    return reader.finish();
}

// Goes through the device overload, so a text in memory meets the same limits and errors as a
// file.
std::optional<MeasuredCurve> readMeasuredCurve(const QByteArray &text, QString &error)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return readMeasuredCurve(buffer, error);
}

std::optional<MeasuredCurve> readMeasuredCurveFile(const QString &path, QString &error)
{
    QFile file;
    if (!openForReading(file, path, error))
        return std::nullopt;
    // A sequential file has no size to go by and is left to the count made while reading.
    if (!file.isSequential() && file.size() > MaxMeasurementBytes) {
        error = tooLongError(); // refused before a byte is read
        return std::nullopt;
    }
    return readMeasuredCurve(file, error);
}

} // namespace kez
