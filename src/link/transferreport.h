// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kez {

class Transfer;

/// The words a user reads about a transfer that ended, shared by the window and kezctl.

/// Why a transfer that did not complete ended, to follow a colon: "the unit refused
/// [VO1R-20]".
QString failureReason(const Transfer &transfer);

/// Where and why a transfer stopped, as one sentence without a final stop: "Export stopped
/// at line 157 of 274: the unit refused [VO1R-20]", "Import from host: 10.0.0.5 failed: the unit
/// stopped answering before the end of its configuration", "The serial device /dev/ttyUSB0
/// stopped responding during the download". A cancelled upload names the last line the unit
/// acknowledged: "Export cancelled after line 414 of 417; the unit holds lines 1 to 414".
QString failureSummary(const Transfer &transfer);

/// What the unit holds after an upload that stopped, by the lines it acknowledged: "The unit
/// now holds lines 1 to 156.", "The unit acknowledged no line." or "Nothing was sent to the
/// unit."
QString uploadAftermath(const Transfer &transfer);

} // namespace kez
