// SPDX-License-Identifier: GPL-3.0-or-later
#include "versionoption.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace kez {

namespace {
const QString Shown = QStringLiteral("version");
const QString Hidden = QStringLiteral("v");
} // namespace

// Has to run before the parser parses the arguments, and answer() after it: isSet() knows only
// options that were added and then parsed.
void VersionOption::addTo(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption({QStringLiteral("V"), Shown},
                                        QStringLiteral("Show the version and exit.")));
    // A separate option because HiddenFromHelp covers all names of one option; sharing it would
    // hide -V and --version too.
    QCommandLineOption earlier(Hidden, QStringLiteral("The same as -V."));
    earlier.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(earlier);
}

void VersionOption::answer(QCommandLineParser &parser)
{
    if (parser.isSet(Shown) || parser.isSet(Hidden))
        parser.showVersion();
}

bool VersionOption::names(QStringView argument)
{
    return argument == QLatin1String("-V") || argument == QLatin1String("--version") ||
           argument == QLatin1String("-v");
}

} // namespace kez
