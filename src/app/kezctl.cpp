// kezctl: checks, formats and prints configuration texts from the command line.

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/kezfile.h"
#include "config/templates.h"
#include "kezctllink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

enum ExitCode
{
    Success = 0,
    LineFailed = 1,
    UsageOrIoError = 2
};

const char usage[] =
    "Usage: kezctl COMMAND [ARGUMENTS]\n"
    "Checks, formats and prints KEZ-8 and KEZ-16 configuration texts.\n"
    "\n"
    "Commands:\n"
    "  check FILE      print the reader's log for FILE, one line per log line;\n"
    "                  exit 1 if any line could not be parsed\n"
    "  format FILE     print the configuration read from FILE as an export writes it\n"
    "  template 8|16   print the built-in KEZ-8 or KEZ-16 template\n"
    "  download (--telnet HOST[:PORT] | --serial DEVICE) [-o FILE] [--raw]\n"
    "                  [--timeout SECONDS]\n"
    "                  read the configuration from a unit and print it as an export\n"
    "                  writes it, or with --raw as the unit sent it (line ends as\n"
    "                  CR LF, control bytes dropped); -o saves it to FILE instead\n"
    "  upload FILE (--telnet HOST[:PORT] | --serial DEVICE) [--timeout SECONDS]\n"
    "                  send the configuration in FILE to a unit, line by line\n"
    "\n"
    "FILE may be - for standard input. HOST without a port uses the telnet port 23.\n"
    "A unit that stays silent for --timeout seconds (default 30) fails the transfer.\n"
    "Exit status: 0 success, 1 a line failed or the unit refused, went silent or\n"
    "closed the connection, 2 a wrong call, an unreadable file or a link that\n"
    "cannot be opened.\n"
    "\n"
    "Options:\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n";

/// Thousands of times the largest configuration; a longer input is no configuration.
constexpr qint64 MaxInputBytes = qint64(64) << 20;

int fail(const QString &message)
{
    std::fprintf(stderr, "kezctl: %s\n", message.toLocal8Bit().constData());
    return UsageOrIoError;
}

/// Writes all of `bytes` to standard output and reports a failed write.
int writeOut(const QByteArray &bytes, int exitCode)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(QStringLiteral("standard output: write error"));
    return exitCode;
}

bool readInput(const QString &path, QByteArray &text, int &exitCode)
{
    QString error;
    if (kez::readWholeFile(path, text, error, MaxInputBytes))
        return true;
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard input") : path;
    exitCode = fail(name + QLatin1String(": ") + error);
    return false;
}

int check(const QString &path)
{
    QByteArray text;
    int exitCode = Success;
    if (!readInput(path, text, exitCode))
        return exitCode;
    kez::ConfigModel model = kez::programStartModel();
    // The log goes out as it is produced, in pieces, rather than being kept whole.
    QByteArray out;
    const kez::ReadSummary summary =
        kez::readConfigurationText(model, text, [&out](const QByteArray &line) {
            out.append(line).append('\n');
            if (out.size() >= (1 << 16)) {
                std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
                out.clear();
            }
        });
    return writeOut(out, summary.failed > 0 ? LineFailed : Success);
}

int format(const QString &path)
{
    QByteArray text;
    int exitCode = Success;
    if (!readInput(path, text, exitCode))
        return exitCode;
    kez::ConfigModel model = kez::programStartModel();
    kez::readConfigurationText(model, text, nullptr);
    return writeOut(kez::writeConfigurationText(model), Success);
}

int printTemplate(const QString &size)
{
    if (size == QLatin1String("8"))
        return writeOut(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez8)), Success);
    if (size == QLatin1String("16"))
        return writeOut(kez::joinKezLines(kez::templateLines(kez::UnitModel::Kez16)), Success);
    return fail(QLatin1String("template: unknown unit size \"") + size +
                QLatin1String("\" (use 8 or 16)"));
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (args.size() == 1 && args[0] == QLatin1String("--help"))
        return writeOut(usage, Success);
    if (args.size() == 1 && args[0] == QLatin1String("--version"))
        return writeOut("kezctl " KEZ_VERSION "\n", Success);
    if (args.isEmpty())
        return fail(QStringLiteral("no command given (try kezctl --help)"));

    const QString command = args.takeFirst();
    if (command == QLatin1String("download"))
        return kezctl::download(args);
    if (command == QLatin1String("upload"))
        return kezctl::upload(args);
    const bool known = command == QLatin1String("check") || command == QLatin1String("format") ||
                       command == QLatin1String("template");
    if (!known)
        return fail(QLatin1String("unknown command \"") + command +
                    QLatin1String("\" (try kezctl --help)"));
    if (args.size() != 1)
        return fail(command + QLatin1String(": expects exactly one argument (try kezctl --help)"));

    if (command == QLatin1String("check"))
        return check(args[0]);
    if (command == QLatin1String("format"))
        return format(args[0]);
    return printTemplate(args[0]);
}
