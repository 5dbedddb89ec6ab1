// SPDX-License-Identifier: GPL-3.0-or-later
#include "transferreport.h"

#include "receivefilter.h"
#include "transfer.h"

namespace kez {

namespace {

bool isUpload(const Transfer &transfer)
{
    return transfer.direction() == Transfer::Direction::Upload;
}

// The division drops fractions, so 1500 ms reads "1 second" and 30000 ms "30 seconds".
QString seconds(int milliseconds)
{
    const int count = milliseconds / 1000;
    return count == 1 ? QObject::tr("1 second") : QObject::tr("%1 seconds").arg(count);
}

QString whereTheUploadStopped(const Transfer &transfer)
{
    if (transfer.currentLine() == 0)
        return QObject::tr("before the first line");
    return QObject::tr("at line %1 of %2").arg(transfer.currentLine()).arg(transfer.lineCount());
}

} // namespace

// Gives a clause without a capital or full stop, because failureSummary() sets it after a colon. A
// transfer that is running or completed has no reason and gives an empty string.
QString failureReason(const Transfer &transfer)
{
    using Outcome = Transfer::Outcome;
    const bool upload = isUpload(transfer);
    switch (transfer.outcome()) {
    case Outcome::Running:
    case Outcome::Completed:
        return {};
    case Outcome::Refused:
        // The line refused, as the unit got it: "the unit refused [IPIPAddress]".
        if (upload && !transfer.currentText().isEmpty())
            return QObject::tr("the unit refused %1")
                .arg(QString::fromLatin1(transfer.currentText()));
        return QObject::tr("the unit refused it");
    case Outcome::TimedOut:
        // Before the first line the upload was still waiting for the answer to "[]", so
        // silenceMs() holds the handshake's limit, not that of a command line.
        if (upload && transfer.currentLine() == 0)
            return QObject::tr("the unit did not answer \"[]\" within %1")
                .arg(seconds(transfer.silenceMs()));
        if (upload)
            return QObject::tr("the unit did not answer within %1")
                .arg(seconds(transfer.silenceMs()));
        // Over a serial line nothing answers for a unit that is off or on another port.
        if (transfer.overSerial() && transfer.receivedBytes() == 0)
            return QObject::tr("the unit did not answer (is it switched on and on this port?)");
        return QObject::tr("the unit stopped answering before the end of its configuration");
    case Outcome::NoConfiguration:
        return QObject::tr("the unit sent no configuration (is the line looped back or "
                           "echoing?)");
    // Only the download mentions the configuration's end, since it was the side waiting for one.
    case Outcome::Closed:
        return upload ? QObject::tr("the unit closed the connection")
                      : QObject::tr("the unit closed the connection before the end of its "
                                    "configuration");
    case Outcome::TooLong:
        return QObject::tr("the unit sent %1 KiB without the end of a configuration")
            .arg(MaxDumpBytes / 1024);
    case Outcome::Echoed:
        return QObject::tr("\"[]\" came back as it was sent and nothing answered it (is the "
                           "line looped back or echoing?)");
    // For TooSlow, silenceMs() carries the whole deadline. An upload is measured in acknowledged
    // lines, which leaves skipped lines out: 130 of them with a deadline of 60000 ms gives "130
    // lines in 60 s". A download is measured in bytes.
    case Outcome::TooSlow:
        if (upload)
            return QObject::tr("the unit acknowledged too slowly: %1 in %2 s")
                .arg(transfer.acknowledgedCount() == 1
                         ? QObject::tr("1 line")
                         : QObject::tr("%1 lines").arg(transfer.acknowledgedCount()))
                .arg(transfer.silenceMs() / 1000);
        return QObject::tr("the unit sent too slowly: %1 bytes in %2 s")
            .arg(transfer.receivedBytes())
            .arg(transfer.silenceMs() / 1000);
    case Outcome::DeviceLost:
        return QObject::tr("the serial device %1 stopped responding").arg(transfer.errorText());
    case Outcome::Cancelled:
        return QObject::tr("cancelled");
    case Outcome::Failed:
        return transfer.errorText();
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return {};
}

// The cases with their own sentence come first: a cancelled upload needs no reason, and a lost
// device already is one. Whatever is left joins the place or target to failureReason().
QString failureSummary(const Transfer &transfer)
{
    if (isUpload(transfer) && transfer.outcome() == Transfer::Outcome::Cancelled) {
        const int held = transfer.acknowledgedLine();
        if (held > 0) {
            return QObject::tr("Export cancelled after line %1 of %2; the unit holds lines 1 "
                               "to %1")
                .arg(held)
                .arg(transfer.lineCount());
        }
        return QObject::tr("Export cancelled %1").arg(whereTheUploadStopped(transfer));
    }
    if (transfer.outcome() == Transfer::Outcome::DeviceLost) {
        return QObject::tr("The serial device %1 stopped responding %2")
            .arg(transfer.errorText(), isUpload(transfer) ? whereTheUploadStopped(transfer)
                                                          : QObject::tr("during the download"));
    }
    if (isUpload(transfer)) {
        return QObject::tr("Export stopped %1: %2")
            .arg(whereTheUploadStopped(transfer), failureReason(transfer));
    }
    return QObject::tr("Import from %1 failed: %2").arg(transfer.target(), failureReason(transfer));
}

QString uploadAftermath(const Transfer &transfer)
{
    if (transfer.currentLine() == 0)
        return QObject::tr("Nothing was sent to the unit.");
    if (transfer.acknowledgedLine() == 0)
        return QObject::tr("The unit acknowledged no line.");
    return QObject::tr("The unit now holds lines 1 to %1.").arg(transfer.acknowledgedLine());
}

} // namespace kez
