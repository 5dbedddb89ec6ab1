// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/configurations.h"
#include "common/quicktimings.h"

#include "config/commandreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "link/transfer.h"
#include "link/transferreport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace kez::test {

/// What a transfer reported.
struct Report
{
    QByteArray shown;    ///< received under the character rule (ReceiveFilter)
    QByteArray appended; ///< unit replies, as sent
    QByteArrayList logged;
    QStringList statuses;
    qint64 progress = 0;

    void attach(Transfer &transfer)
    {
        QObject::connect(&transfer, &Transfer::received, &transfer,
                         [this](const QByteArray &text, qsizetype) { shown += text; });
        QObject::connect(&transfer, &Transfer::appended, &transfer,
                         [this](const QByteArray &bytes) { appended += bytes; });
        QObject::connect(&transfer, &Transfer::lineLogged, &transfer,
                         [this](const QByteArray &line) { logged << line; });
        QObject::connect(&transfer, &Transfer::statusChanged, &transfer,
                         [this](const QString &text) { statuses << text; });
        QObject::connect(&transfer, &Transfer::progressed, &transfer,
                         [this](qint64 done, qint64) { progress = done; });
    }
};

/// The ends of a dump that both links find alike: what the unit sends after the request,
/// whether the line echoes the request first, the outcome, and the configuration that the
/// shown text must load whole (empty: not checked).
inline void dumpEndRows()
{
    QTest::addColumn<QByteArray>("dump");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<Transfer::Outcome>("outcome");
    QTest::addColumn<QByteArray>("loads");

    ConfigModel named = templateModel(UnitModel::Kez16);
    named.favoriteNames[0] = "[QXSB] room";
    const QByteArray namedText = writeConfigurationText(named);
    const QByteArray template8 = writeConfigurationText(templateModel(UnitModel::Kez8));
    const auto completed = Transfer::Outcome::Completed;
    const auto noConfiguration = Transfer::Outcome::NoConfiguration;

    // The settings after the name used to be lost: the dump ended inside it.
    QTest::newRow("name holding the marker")
        << namedText + "[QXSB]\r\n" << false << completed << namedText;
    // Each dump begins with a line end: a "()" glued to a line makes it one the reader skips.
    QTest::newRow("marker after noise bytes")
        << QByteArray("\r\n[SD0]\r\n\x07\x00[QXSB]\r\n", 17) << false << completed << QByteArray();
    QTest::newRow("marker after a broken one on its line")
        << QByteArray("\r\n[SD0]\r\n[QX [QXSB]\r\n") << false << completed << QByteArray();
    QTest::newRow("echoing line, the unit answers")
        << template8 + "[QXSB]\r\n" << true << completed << template8;
    QTest::newRow("echoing line, nobody behind it")
        << QByteArray() << true << noConfiguration << QByteArray();
    QTest::newRow("only the marker") << QByteArray("[QXSB]\r\n") << false << noConfiguration
                                     << QByteArray();
    // Bracketed, but nothing the reader stores: the marker after it is no end.
    QTest::newRow("a terminal server's banner, echoing, nobody behind it")
        << QByteArray("Terminal server [port 3] ready\r\n") << true << noConfiguration
        << QByteArray();
    QTest::newRow("an empty answer, then the marker")
        << QByteArray("\r\n[x]\r\n[QXSB]\r\n") << false << noConfiguration << QByteArray();

    // Texts that hold quotes, brackets and the marker end nothing.
    ConfigModel quoted = templateModel(UnitModel::Kez16);
    quoted.favoriteNames[0] = "Night \"[QXSB]";
    quoted.zoneNames[0] = "K\xfc" "che"; // Latin-1, as a file holds it
    const QByteArray quotedText = writeConfigurationText(quoted);
    QTest::newRow("names holding a quote and the marker, and an accent")
        << quotedText + "[QXSB]\r\n" << false << completed << quotedText;
    const QByteArray address = "\r\n[SD0]\r\n[IP[QXSB]]\r\n[NM255.255.255.0]\r\n";
    QTest::newRow("an address holding the marker")
        << address + "[QXSB]\r\n" << false << completed
        << writeConfigurationText(readConfiguration(address));
    // No line end after a name line: the marker ends the dump when the unit falls silent,
    // and what came after it on the line is no part of the name.
    const QByteArray glued = "\r\n[SD0]\r\n[NF1\"Night\"]";
    QTest::newRow("the marker on a name's line, then silence")
        << glued + "[QXSB]x\"]" << false << completed
        << writeConfigurationText(readConfiguration(glued));
}

/// The answers to an upload's "[]" that both links judge alike: what the unit answers
/// (nothing when empty), whether the line echoes every byte first, the outcome of an upload
/// of "[SD0]" that the unit acknowledges "(SD0)", and its failure summary (empty: none).
inline void helloRows()
{
    QTest::addColumn<QByteArray>("hello");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<Transfer::Outcome>("outcome");
    QTest::addColumn<QString>("summary");

    const auto completed = Transfer::Outcome::Completed;
    QTest::newRow("a unit's answer") << QByteArray("()") << false << completed << QString();
    QTest::newRow("a unit's answer after other bytes")
        << QByteArray("\r\nready ()") << false << completed << QString();
    QTest::newRow("echoing line, the unit answers")
        << QByteArray("()") << true << completed << QString();
    // The request back as it was sent, and nothing more: no unit took it.
    QTest::newRow("echoing line, nobody behind it")
        << QByteArray() << true << Transfer::Outcome::Echoed
        << QStringLiteral("Export stopped before the first line: \"[]\" came back as it was "
                          "sent and nothing answered it (is the line looped back or echoing?)");
    QTest::newRow("a bracket that opens nothing")
        << QByteArray("]") << false << Transfer::Outcome::TimedOut
        << QStringLiteral("Export stopped before the first line: the unit did not answer \"[]\" "
                          "within 1 second");
    QTest::newRow("silence") << QByteArray() << false << Transfer::Outcome::TimedOut
                             << QStringLiteral("Export stopped before the first line: the unit "
                                               "did not answer \"[]\" within 1 second");
}

/// Checks a finished upload of "[SD0]" against the row of helloRows() that runs.
inline void checkHello(const Transfer &upload)
{
    QFETCH(Transfer::Outcome, outcome);
    QFETCH(QString, summary);
    QCOMPARE(upload.outcome(), outcome);
    QCOMPARE(upload.acknowledgedLine(), outcome == Transfer::Outcome::Completed ? 1 : 0);
    if (!summary.isEmpty())
        QCOMPARE(failureSummary(upload), summary);
}

/// Checks an upload to a unit that answers each line after 200 ms, ended by a deadline of
/// one second `elapsedMs` after it started: well before its 274 lines, and at once.
inline void checkUploadDeadline(const Transfer &upload, qint64 elapsedMs)
{
    QVERIFY2(elapsedMs < 1900, QByteArray::number(elapsedMs).constData());
    QCOMPARE(upload.outcome(), Transfer::Outcome::TooSlow);
    const int count = upload.acknowledgedCount();
    QVERIFY2(count >= 1 && count <= 4, QByteArray::number(count).constData());
    QCOMPARE(failureReason(upload), QStringLiteral("the unit acknowledged too slowly: %1 in 1 s")
                                        .arg(count == 1 ? QStringLiteral("1 line")
                                                        : QStringLiteral("%1 lines").arg(count)));
    QVERIFY(upload.currentLine() > upload.acknowledgedLine());
}

/// Checks a finished download, and the text it showed, against the row of dumpEndRows()
/// that runs.
inline void checkDumpEnd(const Transfer &download, const QByteArray &shown)
{
    QFETCH(Transfer::Outcome, outcome);
    QFETCH(QByteArray, loads);
    QCOMPARE(download.outcome(), outcome);
    if (!loads.isEmpty())
        QCOMPARE(writeConfigurationText(readConfiguration(shown)), loads);
    if (outcome == Transfer::Outcome::NoConfiguration) {
        QCOMPARE(failureSummary(download),
                 "Import from " + download.target() +
                     " failed: the unit sent no configuration (is the line looped back or "
                     "echoing?)");
    }
}

/// Starts a transfer and runs the event loop until it has finished.
inline bool runToEnd(Transfer &transfer, int milliseconds = 20000)
{
    QSignalSpy finished(&transfer, &Transfer::finished);
    transfer.start();
    return !finished.isEmpty() || finished.wait(milliseconds);
}

/// A unit that says exactly what a test scripts: `dump` after "[QXSB]" (then it hangs up
/// if `closeAfterDump`), `hello` after "[]" unless `silentToHello`, and reply k after the
/// k-th line that ends with a line feed; past the last reply it hangs up if
/// `closeAfterReplies`. With `echo` every byte comes back first, as on an echoing line.
class ScriptedUnit : public QObject
{
    Q_OBJECT

public:
    QByteArray dump;
    bool closeAfterDump = false;
    bool silentToHello = false;
    QByteArray hello = "()";
    QByteArrayList replies;
    bool closeAfterReplies = false;
    bool echo = false;
    QByteArray received;

    explicit ScriptedUnit(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
    {
        m_server.listen(address);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray bytes = socket->readAll();
        if (echo)
            socket->write(bytes);
        received += bytes;
        m_unread += bytes;
        while (true) {
            if (m_unread.startsWith("[QXSB]")) {
                m_unread.remove(0, 6);
                socket->write(dump);
                if (closeAfterDump)
                    socket->disconnectFromHost();
            } else if (m_unread.startsWith("[]")) {
                m_unread.remove(0, 2);
                if (!silentToHello)
                    socket->write(hello);
            } else if (const qsizetype end = m_unread.indexOf('\n'); end >= 0) {
                m_unread.remove(0, end + 1);
                if (m_replyIndex < replies.size())
                    socket->write(replies[m_replyIndex++]);
                else if (closeAfterReplies)
                    socket->disconnectFromHost();
            } else {
                break;
            }
        }
    }

    QTcpServer m_server;
    QByteArray m_unread;
    int m_replyIndex = 0;
};

} // namespace kez::test
