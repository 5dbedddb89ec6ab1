#pragma once

#include "configurationreport.h"

#include <QString>

namespace kez {

/// Writes the report as a PDF, the curves drawn with the painter. Needs a QGuiApplication
/// (the offscreen platform will do). Returns false and sets `error` when the file cannot be
/// written; an existing file is replaced only once the whole PDF is written.
bool writeReportPdf(const ConfigurationReport &report, const ConfigModel &model,
                    const QString &path, QString &error);

} // namespace kez
