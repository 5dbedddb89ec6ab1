// SPDX-License-Identifier: GPL-3.0-or-later
#include "measuredcurve.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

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
        return m_curve;
    }

private:
    bool refuse(const QString &error)
    {
        m_error = error;
        return false;
    }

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

} // namespace

std::optional<MeasuredCurve> readMeasuredCurve(const QByteArray &text, QString &error)
{
    CurveBuilder curve(error);
    const QList<QByteArray> lines = text.split('\n');
    int frequencyColumn = 0;
    int levelColumn = 1;
    bool headerSeen = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const qsizetype number = index + 1;
        const QString line = QString::fromLatin1(lines[index]).trimmed();
        if (line.isEmpty() || line.startsWith(u'*'))
            continue;
        if (line.startsWith(QLatin1String("GraphicEQ:"), Qt::CaseInsensitive)) {
            for (const QString &pair : line.mid(10).split(u';', Qt::SkipEmptyParts)) {
                const QStringList parts = pair.trimmed().split(u' ', Qt::SkipEmptyParts);
                if (!curve.add(number, parts.value(0), parts.value(1)))
                    return std::nullopt;
            }
            continue;
        }
        const QStringList fields = line.split(separators(), Qt::SkipEmptyParts);
        if (!headerSeen && startsWithLetter(line)) {
            headerSeen = true;
            frequencyColumn = -1;
            levelColumn = -1;
            for (int column = 0; column < fields.size(); ++column) {
                const QString name = fields[column].toLower().remove(u'"');
                if (frequencyColumn < 0 &&
                    (name.startsWith(QLatin1String("freq")) || name == QLatin1String("hz")))
                    frequencyColumn = column;
                else if (levelColumn < 0 &&
                         (name == QLatin1String("raw") || name == QLatin1String("spl") ||
                          name == QLatin1String("db") || name == QLatin1String("level") ||
                          name == QLatin1String("magnitude")))
                    levelColumn = column;
            }
            if (frequencyColumn < 0) {
                error = QStringLiteral("line %1: the header names no frequency column").arg(number);
                return std::nullopt;
            }
            if (levelColumn < 0)
                levelColumn = frequencyColumn == 1 ? 0 : 1;
            continue;
        }
        if (!curve.add(number, fields.value(frequencyColumn), fields.value(levelColumn)))
            return std::nullopt;
    }
    return curve.finish();
}

} // namespace kez
