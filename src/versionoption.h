// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

class QCommandLineParser;

namespace kez {

/// How every program is asked for its version: -V or --version, as the help shows it. -v,
/// which earlier versions answered, is taken too but left out of the help, so that scripts
/// written for them keep working while -v stays free of the meaning "verbose" elsewhere.
class VersionOption
{
public:
    /// Adds -V, --version and the hidden -v to `parser`, in place of Qt's
    /// addVersionOption(), which offers -v alone.
    static void addTo(QCommandLineParser &parser);
    /// Prints "PROGRAM VERSION" and ends the program when `parser` found one of them.
    static void answer(QCommandLineParser &parser);
    /// Whether `argument` is one of them, for a program that reads its arguments itself.
    static bool names(QStringView argument);
};

} // namespace kez
