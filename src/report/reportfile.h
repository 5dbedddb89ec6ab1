// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configurationreport.h"

#include <QString>

namespace kez {

/// Writes the report to `path`: a PDF when the name ends in ".pdf" (in any case), HTML
/// otherwise. Returns false and sets `error` when the file cannot be written; an existing
/// file is replaced only once the whole report is written.
bool writeReportFile(const ConfigurationReport &report, const QString &path, QString &error);

} // namespace kez
