// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportfile.h"

#include "reportpdf.h"

#include "config/wholefile.h"

namespace kez {

// Dispatches on the path's ending alone; the HTML branch takes html()'s defaults, so its drawings
// are inline SVG and no page breaks are forced.
bool writeReportFile(const ConfigurationReport &report, const QString &path, QString &error)
{
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return writeReportPdf(report, path, error);
    return writeWholeFile(path, report.html(), error);
}

} // namespace kez
