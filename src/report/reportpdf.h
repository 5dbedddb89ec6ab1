// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "configurationreport.h"

#include <QString>

namespace kez {

/// Writes the report as an A4 PDF with "Page i of n" at the foot of every page. Needs a
/// QGuiApplication (the offscreen platform will do). Returns false and sets `error` when the
/// file cannot be written; an existing file is replaced only once the whole PDF is written.
bool writeReportPdf(const ConfigurationReport &report, const QString &path, QString &error);

} // namespace kez
