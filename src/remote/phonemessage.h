// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/settingedit.h"

#include "config/configmodel.h"

#include <QByteArrayView>
#include <QString>

namespace kez {

/// One message a phone sends over the remote's WebSocket, read and checked against the
/// configuration it is to edit. Values are in the words of configurationJson (dB as the
/// pages show them, a DSP mode by its name), and each is held to the range its page offers.
/// Only a zone's audio and a preset's bands are set from a phone; names, routes, groups and
/// the network are not. Reading applies nothing.
///
///   {"type":"set","zone":N,"field":F,"value":V,"held":B}   F: volume, balance, bass,
///        treble, dsp_mode, system_eq or bands (ten values); held while a finger drags
///   {"type":"set","preset":N,"field":"bands","value":[...]}
///   {"type":"undo"}, {"type":"redo"}
///   {"type":"response","zone":N} or {"type":"response","preset":N}
struct PhoneMessage
{
    enum class Kind
    {
        Set,
        Undo,
        Redo,
        Response,
        Refused, ///< not a message that can be applied; `error` says why
    };

    Kind kind = Kind::Refused;
    SettingEdit edit{};    ///< Set: the edit, as a page would make it
    bool ofPreset = false; ///< Response: of an EQ preset rather than a zone
    int number = 0;        ///< Response: the zone or preset
    QString error;         ///< Refused: why, in words for the phone's user

    /// Reads the text of a message (JSON) for `model`.
    static PhoneMessage read(QByteArrayView text, const ConfigModel &model);
};

} // namespace kez
