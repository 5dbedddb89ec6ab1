// SPDX-License-Identifier: GPL-3.0-or-later
#include "measuredcurve.h"

#include "wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kez {

double MeasuredCurve::levelAt(double frequency) const
{
    const auto above = std::upper_bound(frequencies.cbegin(), frequencies.cend(), frequency);
    if (above == frequencies.cbegin())
        return levels.front();
    if (above == frequencies.cend())
        return levels.back();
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

/// Collects points in order and refuses what no curve may hold.
class CurveBuilder
{
public:
    explicit CurveBuilder(QString &error) : m_error(error) {}

    bool add(qsizetype lineNumber, const QString &frequencyText, const QString &levelText)
    {
        bool frequencyIsNumber = false;
        bool levelIsNumber = false;
        const double frequency = frequencyText.trimmed().toDouble(&frequencyIsNumber);
        const double level = levelText.trimmed().toDouble(&levelIsNumber);
        const QString where = QStringLiteral("line %1: ").arg(lineNumber);
        if (!frequencyIsNumber || !std::isfinite(frequency))
            return refuse(
                where +
                QStringLiteral("the frequency \"%1\" is no number").arg(frequencyText.trimmed()));
        if (!levelIsNumber || !std::isfinite(level))
            return refuse(where +
                          QStringLiteral("the level \"%1\" is no number").arg(levelText.trimmed()));
        // A level no room or target has (1e308) would fit to gains of no meaning.
        if (std::abs(level) > MaxMeasuredLevel)
            return refuse(where + QStringLiteral("the level \"%1\" is outside -%2..%2 dB")
                                      .arg(levelText.trimmed())
                                      .arg(MaxMeasuredLevel));
        if (frequency <= 0)
            return refuse(where +
                          QStringLiteral("the frequency %1 is not positive").arg(frequency));
        if (!m_curve.frequencies.isEmpty() && frequency <= m_curve.frequencies.back())
            return refuse(where + QStringLiteral("the frequency %1 is not above %2")
                                      .arg(frequency)
                                      .arg(m_curve.frequencies.back()));
        m_curve.frequencies << frequency;
        m_curve.levels << level;
        return true;
    }

    std::optional<MeasuredCurve> finish()
    {
        if (m_curve.frequencies.size() < 2) {
            refuse(QStringLiteral("no curve: fewer than two points of frequency and level"));
            return std::nullopt;
        }
        return std::move(m_curve);
    }

    bool refuse(const QString &error)
    {
        m_error = error;
        return false;
    }

private:
    QString &m_error;
    MeasuredCurve m_curve;
};

const QRegularExpression &separators()
{
    static const QRegularExpression pattern(QStringLiteral("[,;\\t ]+"));
    return pattern;
}

bool startsWithLetter(const QString &line)
{
    return !line.isEmpty() && line.front().isLetter();
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

/// Reads a curve one line at a time, in the forms readMeasuredCurve() names.
class CurveReader
{
public:
    explicit CurveReader(QString &error) : m_curve(error) {}

    /// Takes line `number` (without its LF); false once the text is refused.
    bool line(qsizetype number, QByteArrayView bytes)
    {
        if (number == 1 && bytes.startsWith("\xEF\xBB\xBF")) // a UTF-8 byte-order mark
            bytes = bytes.sliced(3);
        // Blank lines and comments cost no conversion: a file of them is read quickly.
        while (!bytes.isEmpty() && isBlank(bytes.front()))
            bytes = bytes.sliced(1);
        if (bytes.isEmpty() || bytes.front() == '*')
            return true;
        const QString line = QString::fromLatin1(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(u'*'))
            return true;
        if (line.startsWith(QLatin1String("GraphicEQ:"), Qt::CaseInsensitive)) {
            for (const QString &pair : line.mid(10).split(u';', Qt::SkipEmptyParts)) {
                const QStringList parts = pair.trimmed().split(u' ', Qt::SkipEmptyParts);
                if (!m_curve.add(number, parts.value(0), parts.value(1)))
                    return false;
            }
            return true;
        }
        const QStringList fields = line.split(separators(), Qt::SkipEmptyParts);
        if (!m_headerSeen && startsWithLetter(line)) {
            m_headerSeen = true;
            m_frequencyColumn = -1;
            m_levelColumn = -1;
            for (int column = 0; column < fields.size(); ++column) {
                const QString name = fields[column].toLower().remove(u'"');
                if (m_frequencyColumn < 0 &&
                    (name.startsWith(QLatin1String("freq")) || name == QLatin1String("hz")))
                    m_frequencyColumn = column;
                else if (m_levelColumn < 0 &&
                         (name == QLatin1String("raw") || name == QLatin1String("spl") ||
                          name == QLatin1String("db") || name == QLatin1String("level") ||
                          name == QLatin1String("magnitude")))
                    m_levelColumn = column;
            }
            if (m_frequencyColumn < 0)
                return m_curve.refuse(
                    QStringLiteral("line %1: the header names no frequency column").arg(number));
            if (m_levelColumn < 0)
                m_levelColumn = m_frequencyColumn == 1 ? 0 : 1;
            return true;
        }
        return m_curve.add(number, fields.value(m_frequencyColumn), fields.value(m_levelColumn));
    }

    bool refuse(const QString &error) { return m_curve.refuse(error); }
    std::optional<MeasuredCurve> finish() { return m_curve.finish(); }

private:
    CurveBuilder m_curve;
    int m_frequencyColumn = 0;
    int m_levelColumn = 1;
    bool m_headerSeen = false;
};

} // namespace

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
            if (!unfinished.isEmpty()) {
                unfinished.append(line);
                line = unfinished;
            }
            if (line.size() > MaxMeasurementLineBytes)
                return lineTooLong(number);
            if (!reader.line(number, line))
                return std::nullopt;
            unfinished.clear();
            start = end + 1;
        }
        unfinished.append(data + start, read - start);
        if (unfinished.size() > MaxMeasurementLineBytes)
            return lineTooLong(number + 1);
    }
    if (!unfinished.isEmpty() && !reader.line(number + 1, unfinished))
        return std::nullopt;
    return reader.finish();
}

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
    if (!file.isSequential() && file.size() > MaxMeasurementBytes) {
        error = tooLongError(); // refused before a byte is read
        return std::nullopt;
    }
    return readMeasuredCurve(file, error);
}

} // namespace kez
