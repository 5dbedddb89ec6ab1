// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace kez {

/// Who may use the phone remote. The owner shows a six-digit code; a phone that gives it
/// is paired and gets a token, which it shows with every request from then on. A code pairs
/// one device and is then used up, and it expires after lifetime(). After
/// WrongCodesInARow wrong codes every pairing is refused until the owner makes a new code.
/// Tokens live as long as the object, unless the owner forgets their device.
class PairingCodes : public QObject
{
    Q_OBJECT

public:
    static constexpr int CodeDigits = 6;
    static constexpr int WrongCodesInARow = 5;
    static constexpr std::chrono::milliseconds DefaultLifetime = std::chrono::minutes(10);
    /// Random bytes in a token; it is given as twice as many hex digits.
    static constexpr int TokenBytes = 16;

    /// A paired phone, as the owner lists them.
    struct Device
    {
        int id; ///< from 1, in the order they paired
        QHostAddress address; ///< where it paired from
        QDateTime pairedAt;
        QDateTime lastSeen; ///< its last request or message
    };

    enum class Outcome
    {
        Paired,
        Wrong,     ///< not the code, or one used up
        Expired,   ///< the code, but too old
        LockedOut, ///< too many wrong codes: no code is taken until a new one is made
    };

    /// Starts with a code.
    explicit PairingCodes(QObject *parent = nullptr);

    /// The code a phone is to give, six digits.
    QString code() const { return m_code; }
    bool isExpired() const;
    /// How long the code at hand is still taken; 0 once it has expired.
    std::chrono::milliseconds timeLeft() const;
    bool isLockedOut() const { return m_wrongInARow >= WrongCodesInARow; }
    std::chrono::milliseconds lifetime() const { return m_lifetime; }
    /// How long a code is taken from when it was made; the code at hand too.
    void setLifetime(std::chrono::milliseconds lifetime);
    /// Replaces the code with a fresh one, which also ends a lockout.
    void newCode();

    /// Pairs the device at `from` if `code` is the code: `token` is then its token, and a
    /// new code is made.
    Outcome pair(QByteArrayView code, const QHostAddress &from, QByteArray &token);
    /// The device that holds `token`, which is now seen; 0 when no device does. The token
    /// is compared with each device's in the same time whether or where it matches.
    int identify(QByteArrayView token);
    /// Notes that `device` was seen now; false when no such device is paired.
    bool markSeen(int device);
    QList<Device> devices() const;
    /// Forgets a device: its token no longer identifies it. False when there is none.
    bool forget(int device);

signals:
    /// A new code was made: after a pairing or by newCode().
    void codeChanged(const QString &code);
    /// The code at hand has expired; a new one is made by newCode() only.
    void codeExpired();
    /// The last wrong code locked pairing out.
    void lockedOut();

private:
    struct Paired
    {
        Device device;
        QByteArray token;
    };

    void armExpiry();

    QString m_code;
    QElapsedTimer m_made;
    std::chrono::milliseconds m_lifetime = DefaultLifetime;
    QTimer m_expiry;
    int m_wrongInARow = 0;
    QList<Paired> m_paired;
    int m_lastId = 0;
};

} // namespace kez
