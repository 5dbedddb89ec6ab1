// SPDX-License-Identifier: GPL-3.0-or-later
#include "kezctlcommands.h"

#include "kezctlbackup.h"
#include "kezctlfiles.h"
#include "kezctllink.h"
#include "kezctlserve.h"

#include "config/eqfit.h"

namespace kezctl {

namespace {

// Keeps kezctl's command table and builds the program's help from it. A row ties a command name to
// its usage and help texts, its options and arguments, and the function that carries it out.
// kezctlCommands() builds the table on its first call and returns the same one afterwards;
// findCommand() searches it by name, and programHelp() walks it in row order, laying out usage and
// summary with wrapText() and closing with the text below. The rows copy the shared option
// constants, so the first call must come after this file's constants are initialised, not from
// another file's static initialiser.
const char CommonText[] =
    "A UNIT is telnet:HOST[:PORT] or serial:DEVICE; --telnet HOST and --serial DEVICE\n"
    "say the same. FILE may be - for standard input, and -o - is standard output.\n"
    "HOST without a port uses the telnet port 23; an IPv6 address with a port is\n"
    "written [ADDRESS]:PORT.\n"
    "A unit that stays silent for --timeout seconds (default 30 over telnet, 5 for a\n"
    "serial download) fails the transfer, and so does a unit that has not sent its\n"
    "whole configuration after --deadline seconds (default 120), however steadily\n"
    "it trickles. For upload, apply and send --deadline bounds the sending too: a\n"
    "unit that has not acknowledged every line by then fails it (no limit without).\n"
    "Ctrl+C ends a transfer (exit status 130).\n"
    "Exit status: 0 success, 1 a line failed or the unit refused, went silent or\n"
    "closed the connection, 2 a wrong call, an unreadable file or a link that\n"
    "cannot be opened.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help, or a command's with COMMAND --help, and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "Run kezctl COMMAND --help for a command's own options.\n";

// Builds an entry for an option that takes a value and has a single long name. An option with a
// short form as well, such as -o and --output, needs two names in the list, so the rows write
// those entries out in braces instead of calling this.
OptionEntry option(const QString &name, const QString &valueName, const QString &description)
{
    // The inner braces make a list holding one name. The fields are filled by position, and the
    // value name and description are both QString, so swapping them would still compile and show
    // up only in the help.
    return {{name}, valueName, description};
}

// Builds an entry for a switch, such as --json, that is either given or not. It is the same
// OptionEntry that option() makes; a null value name in the second place is the one difference
// between them, so an option that needs a value must go through option().
OptionEntry toggle(const QString &name, const QString &description)
{
    return {{name}, QString(), description};
}

// Seven rows share this wording: check, format, names, copy-zone, upload, apply and report. The
// rows for response and fit word their FILE argument themselves, because there it belongs to
// --zone or --preset, so a change here does not reach them.
const QString FileDescription = QStringLiteral("A configuration file, or - for standard input.");

// The options several commands share, described once.
const OptionEntry Telnet =
    option(QStringLiteral("telnet"), QStringLiteral("HOST[:PORT]"),
           QStringLiteral("The unit's address, with :PORT when it is not 23 ([ADDRESS]:PORT for "
                          "IPv6)."));
// Telnet and Serial go together with UnitInsteadOfOption: download, upload and apply list all
// three, so a unit can be named by an option or by an argument. The commands that can take more
// than one unit or file, and send and serve, have no such options and name their units by argument
// alone.
const OptionEntry Serial = option(QStringLiteral("serial"), QStringLiteral("DEVICE"),
                                  QStringLiteral("The serial device the unit is on."));
// This bounds silence, while the deadline options below bound the whole transfer. The defaults 30
// and 5 are typed into this text and again into CommonText, so a changed default has to be edited
// in both places.
const OptionEntry Timeout =
    option(QStringLiteral("timeout"), QStringLiteral("SECONDS"),
           QStringLiteral("Give up after this much silence from a unit (default 30 over telnet, "
                          "5 for a serial download)."));
// Needed beside --timeout because silence alone does not end a slow transfer. A telnet unit that
// sends something every 10 seconds never reaches the 30 seconds of silence, yet is given up after
// 120 seconds in all. This entry is for commands that just read a unit; SendDeadline below has the
// same option name, so a row lists one or the other, never both.
const OptionEntry Deadline =
    option(QStringLiteral("deadline"), QStringLiteral("SECONDS"),
           QStringLiteral("Give up reading a unit that has not sent its whole configuration "
                          "after this long (default 120)."));
/// For the commands that send lines: the same bound on the sending, and on each read.
const OptionEntry SendDeadline =
    option(QStringLiteral("deadline"), QStringLiteral("SECONDS"),
           QStringLiteral("Give up sending when the unit has not acknowledged every line after "
                          "this long (no limit without it), and reading the unit when it has "
                          "not sent its whole configuration after this long (default 120)."));
// Shared by upload and apply, which compare the whole configuration. The send command defines its
// own --verify with other words, since it checks that the unit holds each line it was given, so an
// edit here leaves the help of send as it is.
const OptionEntry Verify =
    toggle(QStringLiteral("verify"), QStringLiteral("Read the unit back afterwards and compare."));
// The third field is the argument's form in brackets, given because the argument may be left out
// when --telnet or --serial names the unit. Arguments that are required leave that field empty, as
// FILE does in the check row; backup's UNIT... and the FILE of response and fit fill it in the
// same way.
const ArgumentEntry UnitInsteadOfOption{
    QStringLiteral("UNIT"),
    QStringLiteral("telnet:HOST[:PORT] or serial:DEVICE, in place of --telnet or --serial."),
    QStringLiteral("[UNIT]")};
// Goes into the usage texts of download, upload and apply, so that the three offer the same choice
// of unit. wrapText() keeps just square brackets whole, so a line may break at a space inside
// these parentheses.
const QString UnitChoice = QStringLiteral("(UNIT | --telnet HOST[:PORT] | --serial DEVICE)");

// Returns the rows in the order the help lists them. To add a command, declare a function that
// takes a CommandParser & and returns int, as backup() and history() do, and add a row here. The
// usage text is written by hand and is not derived from the option list, so a new option has to go
// into both: check, for instance, names --json and --strict in its usage and again as toggles.
QList<CommandEntry> makeTable()
{
    // The fields go by position: name, usage after the name, summary for the program's help,
    // longer description, options, arguments, function. The first four are all QString, so the
    // compiler does not notice two of them in the wrong order. The dip limit and the octave
    // fractions in the fit row come from config/eqfit.h through arg(), so that help follows a
    // change there, unlike the numbers typed into the other texts.
    return {
        {QStringLiteral("check"),
         QStringLiteral("FILE [--json] [--strict]"),
         QStringLiteral("print the reader's log for FILE, one line per log line, and each value "
                        "outside its range; exit 1 if any line could not be parsed (--strict: or "
                        "was not handled, or holds such a value); the writer's markers [GAR] "
                        "and [FAR] are counted apart and are no problem; --json lists those "
                        "lines with their numbers"),
         QStringLiteral("Prints the reader's log for FILE; exits 1 if a line could not be "
                        "parsed."),
         {toggle(QStringLiteral("json"), QStringLiteral("Print the lines not handled, the "
                                                        "markers and the lines that failed, "
                                                        "with their numbers, as JSON.")),
          toggle(QStringLiteral("strict"), QStringLiteral("Exit 1 when a line was not handled, or "
                                                          "holds a value outside its range, "
                                                          "too."))},
         {{QStringLiteral("FILE"), FileDescription, {}}},
         &check},
        {QStringLiteral("format"),
         QStringLiteral("FILE"),
         QStringLiteral("print the configuration read from FILE as an export writes it"),
         QStringLiteral("Prints the configuration in FILE as an export writes it."),
         {},
         {{QStringLiteral("FILE"), FileDescription, {}}},
         &format},
        {QStringLiteral("names"),
         QStringLiteral("FILE [-o OUT.csv] | --set NAMES.csv FILE -o OUT.kez"),
         QStringLiteral("print the names of sources, zones, favorites, groups and presets as "
                        "CSV (kind,number,name); --set puts the names a CSV lists into FILE"),
         QStringLiteral("Prints the names in FILE as CSV for spreadsheets: a header "
                        "kind,number,name, then a row for each source, zone, favorite, group "
                        "and preset; -o writes it with a UTF-8 byte-order mark. With --set, "
                        "writes FILE to OUT.kez with the names NAMES.csv lists (any order, any "
                        "subset) and every other byte as FILE has it; a CSV with a wrong row "
                        "is refused whole, naming the row and column (exit 2)."),
         {{{QStringLiteral("o"), QStringLiteral("output")},
           QStringLiteral("OUT"),
           QStringLiteral("Where the CSV, or with --set the configuration, goes; - is standard "
                          "output.")},
          option(QStringLiteral("set"), QStringLiteral("NAMES.csv"),
                 QStringLiteral("Set the names this CSV lists."))},
         {{QStringLiteral("FILE"), FileDescription, {}}},
         &names},
        {QStringLiteral("copy-zone"),
         QStringLiteral("FILE FROM TO[,TO...] [--with-level] -o OUT.kez"),
         QStringLiteral("give zones TO the sound of zone FROM: EQ bands, bass, treble, DSP "
                        "mode and system EQ preset, and with --with-level volume and balance"),
         QStringLiteral("Writes FILE to OUT.kez with each zone TO given the sound of zone "
                        "FROM: its ten EQ bands, bass, treble, DSP mode and system EQ preset, "
                        "and with --with-level its volume and balance too. A zone without "
                        "audio settings takes FROM's level as well."),
         {toggle(QStringLiteral("with-level"), QStringLiteral("Copy the volume and balance too.")),
          {{QStringLiteral("o"), QStringLiteral("output")},
           QStringLiteral("OUT.kez"),
           QStringLiteral("Where the configuration goes; - is standard output.")}},
         {{QStringLiteral("FILE"), FileDescription, {}},
          {QStringLiteral("FROM"), QStringLiteral("The zone whose sound is copied."), {}},
          {QStringLiteral("TO[,TO...]"), QStringLiteral("The zones that get it, by comma."), {}}},
         &copyZone},
        {QStringLiteral("template"),
         QStringLiteral("8|16"),
         QStringLiteral("print the built-in KEZ-8 or KEZ-16 template"),
         QStringLiteral("Prints the built-in KEZ-8 or KEZ-16 template."),
         {},
         {{QStringLiteral("8|16"), QStringLiteral("The unit size."), {}}},
         &printTemplate},
        {QStringLiteral("download"),
         UnitChoice + QStringLiteral(" [-o FILE] [--raw] [--timeout SECONDS] [--deadline SECONDS]"),
         QStringLiteral("read the configuration from a unit and print it as an export writes "
                        "it, or with --raw as the unit sent it (line ends as CR LF, control "
                        "bytes dropped); -o saves it to FILE instead"),
         QStringLiteral("Reads the configuration from a unit."),
         {Telnet,
          Serial,
          Timeout,
          Deadline,
          {{QStringLiteral("o"), QStringLiteral("output")},
           QStringLiteral("FILE"),
           QStringLiteral("Save to FILE instead of standard output; - is standard output.")},
          toggle(QStringLiteral("raw"), QStringLiteral("Write the text as the unit sent it."))},
         {UnitInsteadOfOption},
         &download},
        {QStringLiteral("upload"),
         QStringLiteral("FILE ") + UnitChoice +
             QStringLiteral(" [--timeout SECONDS] [--deadline SECONDS] [--verify]"),
         QStringLiteral("send the configuration in FILE to a unit, line by line, replacing every "
                        "setting at once without raising levels in steps (for a unit that is "
                        "playing, use apply); --verify reads it back and fails unless the unit "
                        "holds what was sent"),
         QStringLiteral("Sends the configuration in FILE to a unit, line by line. It replaces "
                        "every setting at once and does not raise levels in steps: for a unit "
                        "that is playing, use apply, which reads the unit first."),
         {Telnet, Serial, Timeout, SendDeadline, Verify},
         {{QStringLiteral("FILE"), FileDescription, {}}, UnitInsteadOfOption},
         &upload},
        {QStringLiteral("apply"),
         QStringLiteral("FILE ") + UnitChoice +
             QStringLiteral(" [--timeout SECONDS] [--deadline SECONDS] [--verify] [--dry-run] "
                            "[--no-ramp] [--force] [--json] [--held HELD]"),
         QStringLiteral("read the unit, then send only the lines that make it hold FILE "
                        "(\"already up to date\" when none); a zone made more than 6 dB "
                        "louder gets there in steps of 3 dB, one round every 100 ms, unless "
                        "--no-ramp; "
                        "--dry-run prints the lines and sends nothing; a FILE for the other "
                        "model is refused unless --force; --json prints what changed as JSON; "
                        "--held HELD takes the unit's configuration from a reading made just "
                        "before instead of reading it again"),
         QStringLiteral("Reads the unit, then sends only the lines that make it hold the "
                        "configuration in FILE, line by line; prints \"already up to date\" "
                        "when none differ. A volume, bass, treble or EQ band that rises by "
                        "more than 6 dB goes up in steps of at most 3 dB, all rising settings "
                        "together, one round every 100 ms; a cut goes at once. A change that "
                        "switches sound in (a DSP mode, a system EQ preset, a preset's bands, "
                        "a balance swing) and makes a zone more than 6 dB louder first lowers "
                        "the zone's volume, then makes the change and brings the volume back "
                        "in steps."),
         {Telnet, Serial, Timeout, SendDeadline, Verify,
          toggle(QStringLiteral("dry-run"), QStringLiteral("Print the lines that would be sent, "
                                                           "every step of a ramp; send nothing.")),
          toggle(QStringLiteral("no-ramp"), QStringLiteral("Send each value at once, however "
                                                           "far it rises.")),
          toggle(QStringLiteral("force"), QStringLiteral("Apply a KEZ-8 file to a KEZ-16 unit, or "
                                                         "the other way round.")),
          toggle(QStringLiteral("json"),
                 QStringLiteral("Print {\"unit\", \"changed\", \"commands\", \"dry_run\", "
                                "\"before\", \"after\"} as JSON: the lines sent (or that would "
                                "be), and the unit's configuration before and the file's.")),
          option(QStringLiteral("held"), QStringLiteral("HELD"),
                 QStringLiteral("Take the unit's configuration from HELD, as kezctl download "
                                "saved it just before, instead of reading the unit: one reading "
                                "serves a dry run and the change. The unit must not have "
                                "changed since."))},
         {{QStringLiteral("FILE"), FileDescription, {}}, UnitInsteadOfOption},
         &apply},
        {QStringLiteral("send"),
         QStringLiteral("UNIT LINE... [--timeout SECONDS] [--deadline SECONDS] [--verify] "
                        "[--no-ramp]"),
         QStringLiteral("send command lines one by one, each acknowledged; each LINE must be "
                        "exactly one command a unit takes, else nothing is sent; lines that set "
                        "a zone's sound read the unit first, and a zone they make more than 6 dB "
                        "louder gets there in steps as with apply, unless --no-ramp; --verify "
                        "reads the unit back and fails unless it holds each line"),
         QStringLiteral("Sends command lines to a unit, each acknowledged before the next. Each "
                        "LINE must be exactly one command the unit takes, the whole of it; "
                        "otherwise nothing is sent. Lines that set a zone's volume, balance, DSP "
                        "mode, EQ, tone or system EQ, or a preset's bands, read the unit's "
                        "configuration first; where they would make a zone more than 6 dB "
                        "louder, the unit gets there in rounds as apply sends them."),
         {Timeout, SendDeadline,
          toggle(QStringLiteral("verify"), QStringLiteral("Read the unit back afterwards and "
                                                          "fail unless it holds each line.")),
          toggle(QStringLiteral("no-ramp"), QStringLiteral("Send the lines as given, without "
                                                           "reading the unit first."))},
         {{QStringLiteral("UNIT"), QStringLiteral("telnet:HOST[:PORT] or serial:DEVICE."), {}},
          {QStringLiteral("LINE..."), QStringLiteral("Command lines, such as '[VO3R-20]'."), {}}},
         &send},
        {QStringLiteral("diff"),
         QStringLiteral("A B [--json] [--timeout SECONDS] [--deadline SECONDS]"),
         QStringLiteral("compare two configurations setting by setting, each a FILE, "
                        "telnet:HOST[:PORT] or serial:DEVICE; exit 1 when they differ"),
         QStringLiteral("Compares two configurations setting by setting; prints one line per "
                        "difference. Exit status 0 when they are the same, 1 when they differ, "
                        "2 when one cannot be read."),
         {toggle(QStringLiteral("json"),
                 QStringLiteral("Print {\"differences\": [...]}, each {\"section\", \"number\", "
                                "\"field\", \"before\", \"after\"}.")),
          Timeout, Deadline},
         {{QStringLiteral("A"),
           QStringLiteral("A .kez file, - (standard input), "
                          "telnet:HOST[:PORT] or serial:DEVICE."),
           {}},
          {QStringLiteral("B"), QStringLiteral("The same for the other side."), {}}},
         &diff},
        {QStringLiteral("show"),
         QStringLiteral("SOURCE [--json] [--timeout SECONDS] [--deadline SECONDS]"),
         QStringLiteral("print a summary of the configuration in SOURCE, a FILE, "
                        "telnet:HOST[:PORT] or serial:DEVICE; --json prints the whole "
                        "configuration as JSON"),
         QStringLiteral("Prints a summary of a configuration: the unit, where it came from, "
                        "the zones with audio settings, favorites with routes, groups with "
                        "members, the network address and the lockouts. With --json, the whole "
                        "configuration as one JSON object, keys in snake_case, gains in dB as "
                        "the window shows them."),
         {toggle(QStringLiteral("json"), QStringLiteral("Print the whole configuration as "
                                                        "JSON.")),
          Timeout, Deadline},
         {{QStringLiteral("SOURCE"),
           QStringLiteral("A .kez file, - (standard input), "
                          "telnet:HOST[:PORT] or serial:DEVICE."),
           {}}},
         &show},
        {QStringLiteral("backup"),
         QStringLiteral("--dir DIR [--units FILE] [--dry-run] [--json] [--timeout SECONDS] "
                        "[--deadline SECONDS] [UNIT...]"),
         QStringLiteral("download every UNIT (telnet:... or serial:...), and those the "
                        "inventory FILE lists as \"NAME UNIT\" a line, at once into "
                        "DIR/NAME.kez; DIR keeps every version in git; --dry-run checks the "
                        "inventory and DIR and prints what a run would do, contacting no unit"),
         QStringLiteral("Downloads every unit at once and saves each as DIR/NAME.kez; DIR keeps "
                        "the history of every file in git. Exit status 0 when every unit was "
                        "read, else 1. With --dry-run, checks the inventory, the units' "
                        "addresses and DIR, and prints the file each unit would be saved as, "
                        "contacting no unit and writing nothing: exit status 2 for a wrong "
                        "inventory or a DIR that cannot be made, 1 for a file that cannot be "
                        "written."),
         {option(QStringLiteral("dir"), QStringLiteral("DIR"),
                 QStringLiteral("Where the files "
                                "go.")),
          option(QStringLiteral("units"), QStringLiteral("FILE"),
                 QStringLiteral("Units to back up, \"NAME UNIT\" a line.")),
          toggle(QStringLiteral("dry-run"),
                 QStringLiteral("Check the inventory and DIR, and print what a run would do; "
                                "contact no unit, write nothing.")),
          toggle(QStringLiteral("json"),
                 QStringLiteral("Print {\"units\": [...], \"commit\"}, each unit {\"name\", "
                                "\"unit\", \"result\", \"settings_changed\", \"error\"}.")),
          Timeout, Deadline},
         {{QStringLiteral("UNIT..."),
           QStringLiteral("telnet:HOST[:PORT] or serial:DEVICE, one or more."),
           QStringLiteral("[UNIT...]")}},
         &backup},
        {QStringLiteral("history"),
         QStringLiteral("DIR NAME [--show REV] [--json]"),
         QStringLiteral("list the versions of a unit's backup, or print one"),
         QStringLiteral("Lists the versions of a unit's file in a backup folder, newest first "
                        "(date, commit, what the run did), or prints one of them with --show."),
         {option(QStringLiteral("show"), QStringLiteral("REV"),
                 QStringLiteral("Print the file as version REV holds it (HEAD~1, a commit).")),
          toggle(QStringLiteral("json"),
                 QStringLiteral("Print {\"versions\": [...]}, each {\"date\" (ISO 8601), "
                                "\"commit\", \"summary\"}."))},
         {{QStringLiteral("DIR"), QStringLiteral("A folder kezctl backup writes to."), {}},
          {QStringLiteral("NAME"), QStringLiteral("The unit's name: its file less .kez."), {}}},
         &history},
        {QStringLiteral("report"),
         QStringLiteral("FILE [-o OUT] [--site TEXT] [--customer TEXT] [--by TEXT]"),
         QStringLiteral("a handover document of FILE: HTML, or PDF when OUT ends in .pdf"),
         QStringLiteral("Writes a handover document of FILE: HTML, or PDF when OUT ends in "
                        ".pdf; HTML on standard output without -o."),
         {{{QStringLiteral("o"), QStringLiteral("output")},
           QStringLiteral("OUT"),
           QStringLiteral("Where the report goes.")},
          option(QStringLiteral("site"), QStringLiteral("TEXT"),
                 QStringLiteral("The site, for the top.")),
          option(QStringLiteral("customer"), QStringLiteral("TEXT"),
                 QStringLiteral("The customer, for the top.")),
          option(QStringLiteral("by"), QStringLiteral("TEXT"),
                 QStringLiteral("The technician, for the top."))},
         {{QStringLiteral("FILE"), FileDescription, {}}},
         &report},
        {QStringLiteral("response"),
         QStringLiteral("(--zone N FILE | --preset N FILE | --eq FILE.eq)"),
         QStringLiteral("the nominal EQ response, \"frequency gain\" per line from 20 Hz to "
                        "20 kHz, for room-measurement programs"),
         QStringLiteral("Prints the nominal response of a zone's or preset's EQ, or of a quick "
                        "preset file, one line per point: frequency (Hz) and gain (dB), at "
                        "20 x 2^(i/12) Hz up to 20 kHz."),
         {option(QStringLiteral("zone"), QStringLiteral("N"), QStringLiteral("A zone of FILE.")),
          option(QStringLiteral("preset"), QStringLiteral("N"),
                 QStringLiteral("An EQ preset of FILE.")),
          option(QStringLiteral("eq"), QStringLiteral("FILE.eq"),
                 QStringLiteral("A quick preset file."))},
         {{QStringLiteral("FILE"),
           QStringLiteral("A configuration file, or - for standard input (with --zone or "
                          "--preset)."),
           QStringLiteral("[FILE]")}},
         &response},
        {QStringLiteral("fit"),
         QStringLiteral("MEASUREMENT... [--target FILE] [--from HZ] [--to HZ] [--dip-limit DB] "
                        "[--smooth N] [--json] [-o OUT.eq | --zone N FILE -o OUT | --preset N "
                        "FILE -o OUT]"),
         QStringLiteral("fit the ten EQ bands, in whole dB, to a room measurement; prints the "
                        "gains and the error before and after"),
         QStringLiteral("Fits the ten EQ bands, in whole dB from -10 to +10, to a room "
                        "measurement (a measurement program's text export, a CSV with a "
                        "frequency column, or a GraphicEQ line) so that the room plus the EQ "
                        "comes closest to the target (flat without --target), and prints the "
                        "gains and the RMS error before and after, with the largest error left, "
                        "in dB. With -o OUT.eq it writes a quick preset file; with --zone N or "
                        "--preset N it writes FILE with that zone's or preset's bands set."),
         {option(QStringLiteral("target"), QStringLiteral("FILE"),
                 QStringLiteral("The curve to aim for, in any form a measurement takes.")),
          option(QStringLiteral("from"), QStringLiteral("HZ"),
                 QStringLiteral("Use no grid point below this frequency (at least two octaves "
                                "below --to).")),
          option(QStringLiteral("to"), QStringLiteral("HZ"),
                 QStringLiteral("Use no grid point above this frequency.")),
          option(QStringLiteral("dip-limit"), QStringLiteral("DB"),
                 QStringLiteral("Count a point more than DB below the target as DB below "
                                "(default %1; 0 leaves every dip alone).")
                     .arg(kez::DefaultDipLimit)),
          option(QStringLiteral("smooth"), QStringLiteral("N"),
                 QStringLiteral("Smooth the measurement by 1/N octave first: N is %1.")
                     .arg(kez::octaveFractionsText())),
          toggle(QStringLiteral("json"), QStringLiteral("Print the result as JSON.")),
          {{QStringLiteral("o"), QStringLiteral("output")},
           QStringLiteral("OUT"),
           QStringLiteral("Where the quick preset file or the configuration goes.")},
          option(QStringLiteral("zone"), QStringLiteral("N"),
                 QStringLiteral("Set this zone's bands in FILE (and its DSP mode to ZQ Mode).")),
          option(QStringLiteral("preset"), QStringLiteral("N"),
                 QStringLiteral("Set this EQ preset's bands in FILE."))},
         {{QStringLiteral("MEASUREMENT"),
           QStringLiteral("The room measurement, or - for standard input; several (from "
                          "positions in the room) are averaged."),
           {}},
          {QStringLiteral("FILE"),
           QStringLiteral("With --zone or --preset: the configuration to change."),
           QStringLiteral("[FILE]")}},
         &fit},
        {QStringLiteral("serve"),
         QStringLiteral("UNIT [--listen ADDRESS:PORT] [--timeout SECONDS] [--deadline SECONDS]"),
         QStringLiteral("read a unit, go live on it and serve the remote page, so that a phone "
                        "on the site's network tunes it by ear; until Ctrl+C"),
         QStringLiteral("Reads the unit, goes live on it and serves the remote page on the "
                        "site's network: a phone paired with the code printed tunes the zones "
                        "from where they are heard, every edit sent to the unit at once, a big "
                        "raise in steps. Prints \"Remote control: http://ADDRESS:PORT/\" for "
                        "each address the page can be reached on and \"Pairing code: NNNNNN\", "
                        "again whenever a new code is made (a code pairs one device and lasts "
                        "10 minutes). The page is plain HTTP, guarded by the pairing code. "
                        "Ctrl+C or SIGTERM stops it once the unit holds every edit (exit 0); a "
                        "lost link ends it with exit 1."),
         {option(QStringLiteral("listen"), QStringLiteral("ADDRESS:PORT"),
                 QStringLiteral("Where to serve (default every address, port 8765; port 0 "
                                "picks a free one), such as 192.168.1.20:8765 or [::1]:0.")),
          Timeout, Deadline},
         {{QStringLiteral("UNIT"), QStringLiteral("telnet:HOST[:PORT] or serial:DEVICE."), {}}},
         &serve},
    };
}

} // namespace

// Returns a reference to the one table, not a copy, which lets findCommand() hand out pointers
// into it. Callers may keep references to rows for as long as the program runs, up to the
// destruction of static objects at exit.
const QList<CommandEntry> &kezctlCommands()
{
    // Built on the first call rather than at program start, by when the constants above have been
    // initialised if that call comes from main() or later. C++ guarantees that a local static is
    // initialised once even if several threads arrive together. Being const, the list is never
    // changed or reallocated afterwards, so the addresses of its rows stay the same.
    static const QList<CommandEntry> table = makeTable();
    return table;
}

// Finds a row by walking the table from the top. The result points into the static table: the
// caller does not own it and must not delete it, and has to test it for null before use.
const CommandEntry *findCommand(const QString &name)
{
    // The loop variable must stay a reference. With a copy, the address returned below would
    // belong to a local object that is gone once the function returns.
    for (const CommandEntry &entry : kezctlCommands()) {
        // The whole name must match, with the same case: "Backup" or "back" does not find backup.
        // The first match wins, so a second row with the same name would be listed in the help but
        // could not be reached from here.
        if (entry.name == name)
            return &entry;
    }
    // An unknown name, or an empty one, ends here, because no row has an empty name. Telling the
    // user about it is left to the caller.
    return nullptr;
}

// Appends the words of text to first, starting a new line, indented by indent spaces, before a
// word that would pass the width. Words are never split: one that is too long even for a fresh
// line stands there and runs over. Empty text gives first back unchanged, and no line end is added
// after the last word.
QString wrapText(const QString &first, const QString &text, int indent)
{
    // The limit includes the last column, so a line of exactly 80 characters is kept. The count is
    // in QString's UTF-16 units, which equals columns on the screen for the plain ASCII texts of
    // the table.
    constexpr qsizetype Width = 80;
    // An option in brackets stays whole: "[--timeout SECONDS]".
    QStringList words;
    // Counts the square brackets open after the pieces read so far. It can be above zero only once
    // a piece has been added, so words.last() below always has an element to extend.
    int depth = 0;
    // Splits at spaces and drops empty parts, so a run of spaces in the text counts as one. "[-o
    // FILE]" arrives as "[-o" and "FILE]" and is joined again: the first piece leaves the depth at
    // 1, the second is added to it and brings the depth back to 0.
    for (const QString &piece : text.split(u' ', Qt::SkipEmptyParts)) {
        if (depth > 0)
            words.last() += u' ' + piece;
        else
            words << piece;
        // A piece with both brackets, such as "HOST[:PORT]", adds 1 and takes 1 away, so the next
        // piece starts a new word. The texts must keep their brackets balanced: a "[" left open
        // would glue all that follows into one word, and a stray "]" would take the depth below
        // zero, so that the next bracketed group was broken apart.
        depth += int(piece.count(u'[')) - int(piece.count(u']'));
    }
    // The line first ends on counts towards the width. That is how programHelp() can pass in a
    // command name, or a block already padded to the summary column, and have the wrapping go on
    // from there.
    QString out = first;
    for (const QString &word : std::as_const(words)) {
        // lastIndexOf() gives -1 when there is no line end yet, so the start comes out as 0, the
        // beginning of the text.
        const qsizetype lineStart = out.lastIndexOf(u'\n') + 1;
        // A line that holds nothing but its indent counts as empty. Its first word then goes
        // straight after the indent, without another space, and even a word that is too long does
        // not leave a blank line behind.
        const bool lineHasText = !QStringView(out).mid(lineStart).trimmed().isEmpty();
        // True when a space has to go before the word. After the padding programHelp() puts beside
        // a short usage the line already ends in a space, and one more would push the summary off
        // its column.
        const bool separate = lineHasText && !out.endsWith(u' ');
        // The space is counted along with the word. In the help for download the first line
        // reaches 76 characters with "[--raw]"; one space and the 19 characters of "[--timeout
        // SECONDS]" would make 96, so that option moves to the next line and ends at 18 + 19 = 37.
        if (lineHasText && out.size() - lineStart + int(separate) + word.size() > Width)
            out += u'\n' + QString(indent, u' ');
        else if (separate)
            out += u' ';
        out += word;
    }
    return out;
}

// Returns the help as bytes ready for output in the local encoding, built afresh from the table on
// each call. It covers the summaries of the commands, not their option lists or longer
// descriptions.
QByteArray programHelp()
{
    // Serves both as the indent of continued lines and as the column where summaries start, so the
    // two line up. It also leaves room for the longest bracketed group, the 59 characters that end
    // the usage of fit: 18 + 59 = 77, within the width of 80.
    constexpr int SummaryColumn = 18;
    // This heading does not pass through wrapText(), so its line breaks are set by hand, as they
    // are in CommonText.
    QString text = QStringLiteral("Usage: kezctl COMMAND [ARGUMENTS]\n"
                                  "Checks, formats and prints KEZ-8 and KEZ-16 configuration "
                                  "texts, and reads and writes\nunits over telnet or a serial "
                                  "port.\n\nCommands:\n");
    for (const CommandEntry &entry : kezctlCommands()) {
        // The name, set in by two spaces, is the start of the line, and the usage wraps after it.
        // A usage that needs several lines has its last one start at column 18, so it is always
        // treated as long below.
        QString block = wrapText(QStringLiteral("  ") + entry.name, entry.usage, SummaryColumn);
        // A short usage has its summary beside it, a long one below.
        const qsizetype lastLineWidth = block.size() - (block.lastIndexOf(u'\n') + 1);
        // A last line of up to 16 characters is padded to column 18, which leaves at least two
        // spaces before the summary; 17 would leave one, so it counts as long. "  template 8|16"
        // is 15 characters and gets 3 spaces, while "  check FILE [--json] [--strict]" is 32 and
        // has its summary start on the next line.
        if (lastLineWidth < SummaryColumn - 1)
            block += QString(SummaryColumn - lastLineWidth, u' ');
        else
            block += u'\n' + QString(SummaryColumn, u' ');
        // The block goes in as the start of the text, so the summary's first word lands at column
        // 18 in both cases, and its further lines are indented to match. wrapText() adds no line
        // end, so it is added here to close the entry.
        text += wrapText(block, entry.summary, SummaryColumn) + u'\n';
    }
    // The last entry already ends its line, so this extra line end makes the blank line before the
    // common text. CommonText is joined on as raw bytes after the conversion to the local
    // encoding, which suits it as long as it stays plain ASCII; other characters would have to go
    // through the QString first.
    return text.toLocal8Bit() + "\n" + CommonText;
}

} // namespace kezctl
