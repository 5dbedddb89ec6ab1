// SPDX-License-Identifier: GPL-3.0-or-later
#include "pairingcodes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

namespace kez {

namespace {

/// Whether the two hold the same bytes, found in a time that depends on their length
/// only, so that a guess learns nothing from how soon it is refused.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    // The loop indexes b by a's length, so unequal sizes must leave here first.
    if (a.size() != b.size())
        return false;
    // Differing bits pile up over the whole length instead of ending the loop: '1' against '3' is
    // 0x31 ^ 0x33 = 0x02, which no later byte can clear.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray randomToken()
{
    std::array<quint32, PairingCodes::TokenBytes / sizeof(quint32)> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), PairingCodes::TokenBytes)
        .toHex();
}

} // namespace

PairingCodes::PairingCodes(QObject *parent) : QObject(parent)
{
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &PairingCodes::codeExpired);
    // Connected first, as newCode() arms the timer. Its codeChanged() reaches no listener this
    // early, so the creator reads the first code from code().
    newCode();
}

bool PairingCodes::isExpired() const
{
    return timeLeft() == std::chrono::milliseconds(0);
}

std::chrono::milliseconds PairingCodes::timeLeft() const
{
    // Held at zero, since isExpired() tests for exactly zero and armExpiry() hands the result to a
    // timer.
    return std::max(m_lifetime - std::chrono::milliseconds(m_made.elapsed()),
                    std::chrono::milliseconds(0));
}

void PairingCodes::setLifetime(std::chrono::milliseconds lifetime)
{
    m_lifetime = lifetime;
    // The code's age still counts from m_made: with the lifetime cut to 5 minutes, a code 7
    // minutes old has 0 left and codeExpired() follows from the event loop.
    armExpiry();
}

void PairingCodes::newCode()
{
    constexpr quint32 Codes = 1000000; // 10^CodeDigits
    // Padded with zeros, so a draw of 42 gives 000042.
    m_code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(Codes), CodeDigits, 10,
                                      QLatin1Char('0'));
    // timeLeft() reads m_made, so the clock restarts before armExpiry(); the signal comes last,
    // when listeners find the new state complete.
    m_made.start();
    m_wrongInARow = 0;
    armExpiry();
    emit codeChanged(m_code);
}

void PairingCodes::armExpiry()
{
    m_expiry.start(timeLeft());
}

PairingCodes::Outcome PairingCodes::pair(QByteArrayView code, const QHostAddress &from,
                                         QByteArray &token)
{
    if (isLockedOut())
        return Outcome::LockedOut;
    const bool right = sameBytes(code, m_code.toLatin1());
    if (!right || isExpired()) {
        // An expired right code counts as a miss too. Equality makes the signal fire once, at the
        // fifth, since isLockedOut() turns later tries away above.
        if (++m_wrongInARow == WrongCodesInARow)
            emit lockedOut();
        return right ? Outcome::Expired : Outcome::Wrong;
    }
    token = randomToken();
    const QDateTime now = QDateTime::currentDateTime();
    // Ids only grow, so a forgotten device's id is not given to a later phone.
    m_paired.append({{++m_lastId, from, now, now}, token});
    newCode();
    return Outcome::Paired;
}

int PairingCodes::identify(QByteArrayView token)
{
    Paired *found = nullptr;
    for (Paired &paired : m_paired) {
        if (sameBytes(paired.token, token))
            found = &paired;
    }
    if (!found)
        return 0;
    found->device.lastSeen = QDateTime::currentDateTime();
    return found->device.id;
}

bool PairingCodes::markSeen(int device)
{
    for (Paired &paired : m_paired) {
        if (paired.device.id == device) {
            paired.device.lastSeen = QDateTime::currentDateTime();
            return true;
        }
    }
    return false;
}

QList<PairingCodes::Device> PairingCodes::devices() const
{
    QList<Device> list;
    for (const Paired &paired : m_paired)
        list.append(paired.device);
    return list;
}

bool PairingCodes::forget(int device)
{
    return m_paired.removeIf([device](const Paired &paired) { return paired.device.id == device; }) >
           0;
}

} // namespace kez
