// SPDX-License-Identifier: GPL-3.0-or-later
#include "remoterig.h"

#include "config/eqresponse.h"
#include "config/loudnessramp.h"

#include <QRegularExpression>

using namespace kez;
using namespace kez::test;

namespace {

/// How a request or a WebSocket shows its token.
enum class Shown
{
    // Adds nothing to the request or the connection, so the server must refuse for want of a
    // token.
    Nothing,
    Bearer,
    Cookie,
    Query,       ///< ?token=, which only the WebSocket takes
    WrongToken,  ///< a bearer token no device holds
    Forgotten,   ///< the bearer token of a device the owner forgot
    PairingJar,  ///< the cookie the pairing's answer set, kept by the client
};

/// A pairing attempt of a table's row.
enum class Attempt
{
    // The code current when the attempt is made, not when the row starts: after a pairing it is
    // the new one.
    Right,
    Wrong,
    Previous,          ///< the code before the last pairing, used up
    RightWhenExpired,  ///< the code at hand, once it has expired
    RightWithNewCode,  ///< the code at hand, after the owner made a new one
};

// Builds the message a phone sends to change one field of a zone. The "held" key is written even
// when it is false; true marks an edit that more of the same drag will follow.
QJsonObject setMessage(int zone, const QString &field, const QJsonValue &value, bool held = false)
{
    return {{"type", "set"}, {"zone", zone}, {"field", field}, {"value", value}, {"held", held}};
}

// Bands are numbered from 1 while the array counts from 0, so bandsWith(3, -4) puts -4 at index 2
// and 0 everywhere else. A band outside 1..BandCount would give an array of zeros only.
QJsonArray bandsWith(int band, int gain)
{
    QJsonArray bands;
    for (int b = 1; b <= BandCount; ++b)
        bands.append(b == band ? gain : 0);
    return bands;
}

// One line of JSON without spaces, used both as a message to send and as readable text when a
// check fails.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

/// The volumes of zone `zone` among the lines, in order.
QList<int> volumesOf(const QByteArrayList &lines, int zone)
{
    // The anchors and the R right after the zone's number keep other lines out: for zone 1,
    // [VO1R-30] gives -30, while [VO10R-30] and [TO1B4T0] do not match and are skipped.
    const QRegularExpression volume(QStringLiteral(R"(^\[VO%1R(-?\d+)\]$)").arg(zone));
    QList<int> volumes;
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = volume.match(QString::fromLatin1(line));
        if (match.hasMatch())
            volumes << match.captured(1).toInt();
    }
    return volumes;
}

} // namespace

// Lets the test tables carry these types as columns. The macro has to stand outside the unnamed
// namespace and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(QList<Attempt>)

class TestRemoteServer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first and then its partner once for each row. Each run
    // builds its own RemoteRig, so no row depends on what an earlier one paired, edited or sent.
    void plainRequests_data();
    void plainRequests();
    void pairing_data();
    void pairing();
    void state_data();
    void state();
    void connections_data();
    void connections();
    void refusedMessages_data();
    void refusedMessages();
    void setsReachTheUnit_data();
    void setsReachTheUnit();
    void aDragIsOneStepOfTheHistory();
    void aBigRaiseReachesTheUnitInSteps();
    void phonesFollowEveryView_data();
    void phonesFollowEveryView();
    void responseIsTheNominalCurve_data();
    void responseIsTheNominalCurve();
    void forgettingADeviceClosesItsConnections();
    void atMostSixteenPhones();
    void anOversizedMessageClosesTheConnection();
};

void TestRemoteServer::plainRequests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("the page") << QByteArray("GET") << "/" << QByteArray() << 200
                              << QByteArray("text/html; charset=utf-8");
    // The path exists, so the answer is 426, upgrade required, and not the 404 of an unknown path.
    QTest::newRow("the WebSocket's path without an upgrade")
        << QByteArray("GET") << "/api/live" << QByteArray() << 426
        << QByteArray("application/json");
    QTest::newRow("an unknown path") << QByteArray("GET") << "/api/zones" << QByteArray() << 404
                                     << QByteArray("application/json");
    QTest::newRow("pairing with a body that is not JSON")
        << QByteArray("POST") << "/api/pair" << QByteArray("123456") << 400
        << QByteArray("application/json");
    // The body is well-formed JSON, MaxBodyBytes digits plus the 11 bytes around them, so the size
    // alone can be the reason for the refusal: 413 and not the 400 of a body that does not parse.
    QTest::newRow("pairing with a body over 4 KiB")
        << QByteArray("POST") << "/api/pair"
        << QByteArray(R"({"code":")") + QByteArray(RemoteServer::MaxBodyBytes, '1') + "\"}"
        << 413 << QByteArray("application/json");
}

// The page is one self-contained file for a phone's screen; a refused request is told why.
void TestRemoteServer::plainRequests()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    RemoteRig rig;
    QVERIFY(rig.start());

    QNetworkAccessManager network;
    QNetworkRequest request(rig.url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // The same call serves GET and POST; the GET rows pass an empty body.
    const HttpReply reply = httpRequest(network, method, request, body);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.contentType, contentType);
    if (status == 200) {
        QVERIFY(reply.body.contains("<meta name=\"viewport\""));
        QVERIFY(reply.body.contains("name=\"code\""));
        QVERIFY(reply.body.contains("role=\"status\""));
        // Searches the whole text for absolute URLs, so even a link or a comment in the page that
        // holds one fails the test.
        QVERIFY2(!reply.body.contains("http://") && !reply.body.contains("https://"),
                 "the page loads nothing from other hosts");
    } else {
        QVERIFY2(!reply.json().value("error").toString().isEmpty(), reply.body.constData());
    }
    // None of these requests may pair a device, the two malformed pairing attempts included.
    QVERIFY(rig.server.pairing().devices().isEmpty());
}

void TestRemoteServer::pairing_data()
{
    // The two lists run in parallel: attempts[i] is expected to be answered with statuses[i], so a
    // row needs both of the same length.
    QTest::addColumn<QList<Attempt>>("attempts");
    QTest::addColumn<QList<int>>("statuses");

    const QList<Attempt> fiveWrong(PairingCodes::WrongCodesInARow, Attempt::Wrong);
    const QList<int> fiveRefused(PairingCodes::WrongCodesInARow, 403);
    QTest::newRow("the right code") << QList<Attempt>{Attempt::Right} << QList<int>{200};
    QTest::newRow("a wrong code") << QList<Attempt>{Attempt::Wrong} << QList<int>{403};
    QTest::newRow("a code used up")
        << QList<Attempt>{Attempt::Right, Attempt::Previous} << QList<int>{200, 403};
    QTest::newRow("a code pairs a second device after the first")
        << QList<Attempt>{Attempt::Right, Attempt::Right} << QList<int>{200, 200};
    QTest::newRow("an expired code")
        << QList<Attempt>{Attempt::RightWhenExpired} << QList<int>{403};
    // The sixth attempt brings the right code and still gets 429: while pairing is locked out, a
    // right code does not help.
    QTest::newRow("five wrong codes lock pairing out")
        << fiveWrong + QList<Attempt>{Attempt::Right} << fiveRefused + QList<int>{429};
    // Traced: five times 403, then 429 for the right code, then the owner makes a new code and
    // that one is answered 200.
    QTest::newRow("a new code ends the lockout")
        << fiveWrong + QList<Attempt>{Attempt::Right, Attempt::RightWithNewCode}
        << fiveRefused + QList<int>{429, 200};
    // Eight wrong codes in all, but never more than four in a row, because the pairing between
    // them starts the count afresh. Were the count not reset, the fifth wrong code would lock
    // pairing out and the last attempt would get 429.
    QTest::newRow("a pairing between wrong codes counts them again")
        << QList<Attempt>(4, Attempt::Wrong) + QList<Attempt>{Attempt::Right} +
               QList<Attempt>(4, Attempt::Wrong) + QList<Attempt>{Attempt::Right}
        << QList<int>(4, 403) + QList<int>{200} + QList<int>(4, 403) + QList<int>{200};
}

// Plays a row's attempts in order against one server and keeps its own count of pairings and
// refusals, which the server's lockout and device list must match.
void TestRemoteServer::pairing()
{
    QFETCH(QList<Attempt>, attempts);
    QFETCH(QList<int>, statuses);
    RemoteRig rig;
    QVERIFY(rig.start());
    PairingCodes &codes = rig.server.pairing();
    QSignalSpy newCodes(&codes, &PairingCodes::codeChanged);
    QSignalSpy expired(&codes, &PairingCodes::codeExpired);
    // Filled only by a pairing that succeeds, so Attempt::Previous makes sense only after a Right
    // in the same row; before that it would be empty and fail the length check below.
    QString previous;
    int paired = 0;
    int refusedInARow = 0;

    for (qsizetype i = 0; i < attempts.size(); ++i) {
        // Read anew for each attempt, because a pairing replaces the code. This is why two Right
        // attempts in a row both succeed, each with a different code.
        QString code = codes.code();
        switch (attempts[i]) {
        case Attempt::Right:
            break;
        case Attempt::Wrong:
            // Guards against the rare run in which the server's own code is 000000: the wrong code
            // is then 000001, so a Wrong attempt cannot pair by chance.
            code = code == "000000" ? "000001" : "000000";
            break;
        case Attempt::Previous:
            code = previous;
            break;
        case Attempt::RightWhenExpired:
            // The code was read above, before it expires, so what is sent is the code that was
            // valid a moment ago. The lifetime is cut to 300 ms to keep the wait short.
            codes.setLifetime(std::chrono::milliseconds(300));
            QTRY_VERIFY_WITH_TIMEOUT(codes.isExpired(), 10000);
            // Waits for the signal separately, since isExpired() may turn true before codeExpired
            // is delivered; it must have come exactly once.
            QTRY_COMPARE_WITH_TIMEOUT(expired.size(), 1, 10000);
            break;
        case Attempt::RightWithNewCode:
            codes.newCode();
            code = codes.code();
            break;
        }
        QCOMPARE(code.size(), PairingCodes::CodeDigits);
        // A new manager for each attempt has an empty cookie jar, so the cookie of an earlier
        // pairing does not travel with the next request.
        QNetworkAccessManager network;
        QNetworkRequest request(rig.url("/api/pair"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Taken after the switch, so the change made by newCode() is already counted and only a
        // change caused by the request shows in the check below.
        const int codesBefore = int(newCodes.size());
        const HttpReply reply = httpRequest(network, "POST", request,
                                            compact(QJsonObject{{"code", code}}));
        const QByteArray row = QByteArray::number(i) + ": " + reply.body;
        QVERIFY2(reply.status == statuses[i], row.constData());
        // 403 adds one, 200 goes back to zero and 429 leaves the count as it is. After five wrong
        // codes it is 5 and the lockout must hold; the 429 that follows keeps it at 5, so the
        // lockout must still hold; the 200 with a new code brings 0 and must end it.
        refusedInARow = reply.status == 403 ? refusedInARow + 1
                        : reply.status == 200 ? 0
                                              : refusedInARow;
        QCOMPARE(codes.isLockedOut(), refusedInARow >= PairingCodes::WrongCodesInARow);
        if (reply.status == 200) {
            ++paired;
            const QByteArray token = reply.json().value("token").toString().toLatin1();
            // At least 32 lower-case hex digits, which is 128 bits or more. The upper length is
            // left open.
            QVERIFY2(QRegularExpression("^[0-9a-f]{32,}$").match(QString::fromLatin1(token)).hasMatch(),
                     token.constData());
            // The cookie carries the same token as the JSON body. HttpOnly keeps it from the
            // page's scripts, and SameSite=Strict keeps a browser from sending it with requests
            // that other sites start. The comparison is exact, so the order of the attributes
            // counts too.
            QCOMPARE(reply.setCookie, "kez_token=" + token + "; HttpOnly; SameSite=Strict; Path=/");
            QVERIFY2(newCodes.size() == codesBefore + 1, "a code pairs one device");
            previous = code;
        } else {
            QVERIFY2(!reply.json().value("error").toString().isEmpty(), row.constData());
            // A refusal must not hand out a cookie, not even an empty one.
            QVERIFY(reply.setCookie.isEmpty());
        }
    }
    // Each 200 added one device and the refused attempts added none.
    QCOMPARE(codes.devices().size(), paired);
}

// The query row expects 401 here, while the same token in the query is accepted by
// connections_data(): the state is served only for a token in a header.
void TestRemoteServer::state_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<int>("status");

    QTest::newRow("no token") << Shown::Nothing << 401;
    QTest::newRow("a wrong token") << Shown::WrongToken << 401;
    QTest::newRow("a forgotten device's token") << Shown::Forgotten << 401;
    QTest::newRow("a token in the query, which only the WebSocket takes") << Shown::Query << 401;
    QTest::newRow("a bearer token") << Shown::Bearer << 200;
    QTest::newRow("the cookie") << Shown::Cookie << 200;
    QTest::newRow("the cookie the pairing set") << Shown::PairingJar << 200;
}

void TestRemoteServer::state()
{
    QFETCH(Shown, shown);
    QFETCH(int, status);
    RemoteRig rig;
    QVERIFY(rig.start());

    QNetworkAccessManager network;
    // For PairingJar the pairing goes through the manager that later asks for the state, so its
    // jar keeps the cookie. In the other rows that manager takes no part in the pairing, so a
    // request with no token really carries none.
    const QByteArray token = shown == Shown::PairingJar ? rig.pair(network) : rig.pair();
    QVERIFY(!token.isEmpty());
    QUrl url = rig.url("/api/state");
    QNetworkRequest request(url);
    switch (shown) {
    case Shown::Nothing:
    case Shown::PairingJar:
        break;
    case Shown::Bearer:
        request.setRawHeader("Authorization", "Bearer " + token);
        break;
    case Shown::Cookie:
        // Another cookie stands in front, so the server has to pick its own out of several instead
        // of reading the header as a whole.
        request.setRawHeader("Cookie", "theme=dark; kez_token=" + token);
        break;
    case Shown::Query:
        request.setUrl(QUrl(url.toString() + "?token=" + token));
        break;
    case Shown::WrongToken:
        // As long as a real token and made of hex digits, so it is refused for being unknown and
        // not for its form.
        request.setRawHeader("Authorization", "Bearer " + QByteArray(token.size(), 'a'));
        break;
    case Shown::Forgotten:
        // The rig has paired one device, so first() is the one that holds the token; it was valid
        // until this call.
        rig.server.forgetDevice(rig.server.pairing().devices().first().id);
        request.setRawHeader("Authorization", "Bearer " + token);
        break;
    }
    const HttpReply reply = httpRequest(network, "GET", request);
    QCOMPARE(reply.status, status);
    // Refusals are JSON as well, so the page can read the reason the same way it reads the state.
    QCOMPARE(reply.contentType, "application/json");
    const QJsonObject state = reply.json();
    if (status != 200) {
        QVERIFY(!state.value("error").toString().isEmpty());
        // A refused request must not leak the configuration beside its error.
        QVERIFY(!state.contains("zones"));
        return;
    }
    QCOMPARE(state.value("model").toString(), "KEZ-8");
    QCOMPARE(state.value("zones").toArray().size(), 8);
    // -12 dB is the volume the rig's template starts with. Other tests use it as the value that
    // undo goes back to.
    QCOMPARE(zoneOf(state, 1).value("volume").toInt(), -12);
    QCOMPARE(state.value("unit").toString(), "KEZ-8 at " + rig.simulator->telnet());
    QCOMPARE(state.value("live").toBool(), true);
    QVERIFY2(state.value("status").toString().endsWith("up to date"), reply.body.constData());
}

void TestRemoteServer::connections_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QString>("origin"); // PORT stands for the server's port
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");

    const QString live = "/api/live";
    QTest::newRow("a bearer token") << Shown::Bearer << "" << live << true;
    QTest::newRow("the cookie") << Shown::Cookie << "" << live << true;
    QTest::newRow("a token in the query") << Shown::Query << "" << live << true;
    // The origin rows show that scheme, host and port must all be the server's own. The rows
    // without an origin are judged by the token and the path alone.
    QTest::newRow("the page's own origin")
        << Shown::Cookie << "http://127.0.0.1:PORT" << live << true;
    QTest::newRow("no token") << Shown::Nothing << "" << live << false;
    QTest::newRow("a wrong token") << Shown::WrongToken << "" << live << false;
    QTest::newRow("a forgotten device") << Shown::Forgotten << "" << live << false;
    // The cookie is valid here, and the connection is still refused: a browser would attach it
    // whichever page opened the socket, so the origin has to be checked as well.
    QTest::newRow("another site's origin")
        << Shown::Cookie << "http://evil.example" << live << false;
    QTest::newRow("an origin on another port")
        << Shown::Bearer << "http://127.0.0.1:1" << live << false;
    QTest::newRow("an origin of another scheme")
        << Shown::Bearer << "https://127.0.0.1:PORT" << live << false;
    // A valid token does not help on a path other than the live one, even where plain HTTP serves
    // something there.
    QTest::newRow("another path") << Shown::Bearer << "" << "/" << false;
    QTest::newRow("the state's path") << Shown::Bearer << "" << "/api/state" << false;
}

// A refused connection is told nothing and closed as a policy kept (1008); the set it sends
// as soon as it is connected reaches neither the document nor the unit.
void TestRemoteServer::connections()
{
    QFETCH(Shown, shown);
    QFETCH(QString, origin);
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    RemoteRig rig;
    QVERIFY(rig.start());
    // A copy taken before pairing and connecting, so the comparison at the end covers everything
    // the refused phone might have changed.
    const ConfigModel before = rig.document.model();

    const QByteArray token = rig.pair();
    QVERIFY(!token.isEmpty());
    Phone phone(QString(origin).replace("PORT", QString::number(rig.port)));
    // Hooked up before open(), so the signal cannot be missed. The client sees itself connected
    // before the refusal reaches it, and its set goes out in that gap; the checks at the end prove
    // that it was dropped.
    QObject::connect(&phone.socket, &QWebSocket::connected, &phone.socket, [&phone, accepted] {
        if (!accepted)
            phone.send(setMessage(1, "volume", -30));
    });
    QList<std::pair<QByteArray, QByteArray>> headers;
    QString query;
    switch (shown) {
    case Shown::Nothing:
    case Shown::PairingJar:
        break;
    case Shown::Bearer:
        headers = {{"Authorization", "Bearer " + token}};
        break;
    case Shown::Cookie:
        headers = {{"Cookie", "kez_token=" + token}};
        break;
    case Shown::Query:
        query = "?token=" + QString::fromLatin1(token);
        break;
    case Shown::WrongToken:
        headers = {{"Authorization", "Bearer " + QByteArray(token.size(), 'a')}};
        break;
    case Shown::Forgotten:
        rig.server.forgetDevice(rig.server.pairing().devices().first().id);
        headers = {{"Authorization", "Bearer " + token}};
        break;
    }
    // Path and query go in with one arg() call, which fills both places in a single pass, so a
    // percent sign in either is not taken for a place marker.
    phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2%3").arg(rig.port).arg(path, query)),
               headers);

    if (accepted) {
        // The test has sent nothing up to here: the server sends the state on its own once it
        // accepts a phone.
        QVERIFY(phone.waitForState());
        QCOMPARE(zoneOf(phone.state(), 1).value("volume").toInt(), -12);
        QCOMPARE(phone.state().value("live").toBool(), true);
        QCOMPARE(rig.server.phoneCount(), 1);
        QVERIFY(!phone.closed);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(phone.closed, 10000);
    QCOMPARE(phone.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    // value(0) gives an empty object when the list is empty, as it should be here, where first()
    // would not be allowed.
    QVERIFY2(phone.messages.isEmpty(), compact(phone.messages.value(0)).constData());
    QCOMPARE(rig.server.phoneCount(), 0);
    QVERIFY(rig.document.model() == before);
    QCOMPARE(rig.document.undoStack()->count(), 0);
    // Asked before the log is read, so that an empty log means nothing was sent and not that a
    // line was still on its way.
    QVERIFY(rig.upToDate());
    QCOMPARE(rig.unitLogSinceStart(), QByteArrayList());
}

// Each row names the part of the error that matters to the phone's user: the zone or preset, the
// value given and the range allowed. Where a row gives only a fragment, the rest of the wording is
// free to change.
void TestRemoteServer::refusedMessages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("error"); // a part of the error message

    const auto set = [](int zone, const char *field, const QJsonValue &value) {
        return compact(setMessage(zone, field, value));
    };
    // The closing brace is missing, so the text fails to parse although its start looks like a
    // proper set.
    QTest::newRow("not JSON") << QByteArray(R"({"type":"set","zone":1)") << "not JSON";
    QTest::newRow("not an object") << QByteArray("[1,2]") << "a message is a JSON object";
    QTest::newRow("an unknown type") << QByteArray(R"({"type":"mute"})") << "no message type \"mute\"";
    QTest::newRow("no type") << QByteArray(R"({"zone":1})") << "no message type";
    QTest::newRow("a volume above its range")
        << set(1, "volume", 5) << "Zone 1 volume 5 is outside -80..0";
    QTest::newRow("a volume not a whole number")
        << set(1, "volume", -20.5) << "Zone 1 volume takes a whole number, not -20.5";
    QTest::newRow("a volume as text") << set(1, "volume", "-20") << "whole number";
    QTest::newRow("a balance beyond its range")
        << set(2, "balance", -81) << "Zone 2 balance -81 is outside -80..80";
    QTest::newRow("bass below its range") << set(1, "bass", -13) << "Zone 1 bass -13 is outside -12..12";
    QTest::newRow("treble above its range") << set(1, "treble", 13) << "Zone 1 treble 13 is outside -12..12";
    // One bad band refuses the whole array, and the error names it: index 2 is reported as band 3.
    QTest::newRow("a band above its range")
        << set(1, "bands", bandsWith(3, 11)) << "Zone 1 band 3 11 is outside -10..10";
    QTest::newRow("nine bands") << set(1, "bands", QJsonArray{0, 0, 0, 0, 0, 0, 0, 0, 0})
                                << "Zone 1 bands take 10 numbers";
    QTest::newRow("a preset's band below its range")
        << compact({{"type", "set"}, {"preset", 2}, {"field", "bands"}, {"value", bandsWith(10, -11)}})
        << "EQ preset 2 band 10 -11 is outside -10..10";
    QTest::newRow("an unknown DSP mode") << set(1, "dsp_mode", "Loud") << "Zone 1 DSP mode \"Loud\" is none of";
    // Modes are set by the name the phone shows; the number the unit's command uses is not
    // accepted.
    QTest::newRow("a DSP mode by number") << set(1, "dsp_mode", 1) << "is none of";
    QTest::newRow("a system EQ preset past the presets")
        << set(1, "system_eq", 11) << "Zone 1 system EQ preset 11 is outside 1..10";
    QTest::newRow("an unknown zone") << set(9, "volume", -20) << "no zone 9: this configuration has zones 1 to 8";
    QTest::newRow("zone 0") << set(0, "volume", -20) << "no zone 0";
    // Volume is a field phones may set, so the missing target is what gets reported.
    QTest::newRow("no zone") << compact({{"type", "set"}, {"field", "volume"}, {"value", -20}})
                             << "give either \"zone\" or \"preset\"";
    QTest::newRow("an unknown preset")
        << compact({{"type", "set"}, {"preset", 11}, {"field", "bands"}, {"value", bandsWith(1, 1)}})
        << "no EQ preset 11";
    QTest::newRow("a preset's volume")
        << compact({{"type", "set"}, {"preset", 1}, {"field", "volume"}, {"value", -20}})
        << "an EQ preset sets only its bands";
    QTest::newRow("an unknown field") << set(1, "loudness", 3) << "no field \"loudness\": a phone sets volume";
    QTest::newRow("DHCP") << set(1, "dhcp", true) << "network and lockout settings are not set from a phone";
    // Has neither zone nor preset and is still answered about its field, so a forbidden field is
    // reported ahead of a missing target. The favorite's routes below rely on the same order.
    QTest::newRow("an address") << compact({{"type", "set"}, {"field", "address"}, {"value", "10.0.0.9"}})
                                << "network and lockout settings are not set from a phone";
    QTest::newRow("the display level")
        << set(1, "display_level", 2) << "network and lockout settings are not set from a phone";
    QTest::newRow("a zone's name") << set(1, "name", "Kitchen") << "names are not set from a phone";
    QTest::newRow("a favorite's routes") << compact({{"type", "set"}, {"favorite", 1}, {"field", "routes"},
                                                     {"value", QJsonArray{}}})
                                         << "favorite routes and groups are not set from a phone";
    QTest::newRow("a group's zones") << set(1, "zones", QJsonArray{1, 2})
                                     << "favorite routes and groups are not set from a phone";
    QTest::newRow("held not a truth value")
        << compact({{"type", "set"}, {"zone", 1}, {"field", "volume"}, {"value", -20}, {"held", "yes"}})
        << "\"held\" is true or false";
    // Pairing and connecting leave the history empty, so a freshly connected phone has nothing to
    // undo or redo.
    QTest::newRow("undo with nothing to undo") << QByteArray(R"({"type":"undo"})") << "nothing to undo";
    QTest::newRow("redo with nothing to redo") << QByteArray(R"({"type":"redo"})") << "nothing to redo";
    QTest::newRow("the response of an unknown zone")
        << QByteArray(R"({"type":"response","zone":12})") << "no zone 12";
}

// Each is answered with an error that says why; nothing is applied, nothing reaches the
// unit, and the phone's next edit goes through on the same connection.
void TestRemoteServer::refusedMessages()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, error);
    RemoteRig rig;
    QVERIFY(rig.start());
    const ConfigModel before = rig.document.model();
    const auto phone = rig.connectPhone();
    QVERIFY(phone);

    // Sent as raw text, since several rows are not JSON objects and could not be built as one.
    phone->socket.sendTextMessage(QString::fromUtf8(message));
    QTRY_COMPARE_WITH_TIMEOUT(phone->received("error").size(), 1, 10000);
    const QString said = phone->received("error").first().value("message").toString();
    QVERIFY2(said.contains(error), qPrintable(said));
    QVERIFY(rig.document.model() == before);
    QCOMPARE(rig.document.undoStack()->count(), 0);
    // A refused message must not mark the document as changed, or the owner would be asked to save
    // nothing.
    QVERIFY(!rig.document.isModified());

    // The follow-up lowers the volume from -12 to -30, which goes to the unit as one line. A raise
    // could be split into steps and make the exact log below hard to state.
    phone->send(setMessage(1, "volume", -30));
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitLogSinceStart().contains("[VO1R-30]"), 10000);
    QVERIFY(rig.upToDate());
    // Compares the whole log, so a line caused by the refused message would show up here even if
    // it came first.
    QCOMPARE(rig.unitLogSinceStart(), QByteArrayList{"[VO1R-30]"});
    QCOMPARE(phone->received("error").size(), 1);
    QVERIFY(!phone->closed);
}

void TestRemoteServer::setsReachTheUnit_data()
{
    // A row lists lines here when the template's value would not do as a starting point, for
    // instance the preset 2 that undo has to go back to.
    QTest::addColumn<QByteArrayList>("unitHolds"); // beside the KEZ-8 template
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("line");     // what the unit is sent
    QTest::addColumn<QByteArray>("undoLine"); // the last line undo sends, a raise in rounds

    const auto set = [](int zone, const char *field, const QJsonValue &value) {
        return compact(setMessage(zone, field, value));
    };
    // The set lowers by 18 dB and is one line; undo raises by the same 18 dB and may take several,
    // so only its last line is fixed.
    QTest::newRow("volume") << QByteArrayList{} << set(2, "volume", -30) << QByteArray("[VO2R-30]")
                            << QByteArray("[VO2R-12]");
    // The message has a sign, the unit's line a side: -10 becomes L10. The centre is written as
    // R0, which is what undo sends.
    QTest::newRow("balance to the left") << QByteArrayList{} << set(1, "balance", -10)
                                         << QByteArray("[BO1L10]") << QByteArray("[BO1R0]");
    // The tone command carries the figures the state shows, the model their negation.
    QTest::newRow("bass") << QByteArrayList{} << set(1, "bass", 4) << QByteArray("[TO1B4T0]")
                          << QByteArray("[TO1B0T0]");
    // One command carries both tones, so setting the treble sends the zone's bass along unchanged,
    // here as B0.
    QTest::newRow("treble") << QByteArrayList{} << set(3, "treble", -6)
                            << QByteArray("[TO3B0T-6]") << QByteArray("[TO3B0T0]");
    QTest::newRow("DSP mode") << QByteArrayList{} << set(1, "dsp_mode", "Tone Controls")
                              << QByteArray("[EO1M3]") << QByteArray("[EO1M0]");
    QTest::newRow("system EQ preset") << QByteArrayList{"[EO1P2]"} << set(1, "system_eq", 3)
                                      << QByteArray("[EO1P3]") << QByteArray("[EO1P2]");
    // The message holds all ten bands, but only band 3 differs from what the unit has, so a single
    // line goes out. The preset row below works the same way.
    QTest::newRow("a zone's bands") << QByteArrayList{"[EO1M1]"} << set(1, "bands", bandsWith(3, -4))
                                    << QByteArray("[EO1B3L-4]") << QByteArray("[EO1B3L0]");
    QTest::newRow("a preset's bands")
        << QByteArrayList{}
        << compact({{"type", "set"}, {"preset", 2}, {"field", "bands"}, {"value", bandsWith(1, 4)}})
        << QByteArray("[EP2B1L4]") << QByteArray("[EP2B1L0]");
}

// A phone's set is an edit of the document: a step of its history, the title's mark, and a
// line to the unit, which a phone's undo takes back.
void TestRemoteServer::setsReachTheUnit()
{
    QFETCH(QByteArrayList, unitHolds);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, undoLine);
    RemoteRig rig(unitHolds);
    QVERIFY(rig.start());
    const ConfigModel before = rig.document.model();
    const auto phone = rig.connectPhone();
    QVERIFY(phone);

    phone->socket.sendTextMessage(QString::fromLatin1(message));
    // Waits for the line first and then for the unit to be up to date; only after that does
    // comparing the whole log prove that no second line followed.
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitLogSinceStart().contains(line), 10000);
    QVERIFY(rig.upToDate());
    QCOMPARE(rig.unitLogSinceStart(), QByteArrayList{line});
    QCOMPARE(rig.document.undoStack()->count(), 1);
    QVERIFY(phone->received("error").isEmpty());
    // The phone is told the value it set, in its own words.
    const QJsonObject sent = QJsonDocument::fromJson(message).object();
    // Finds the field in the newest state for a zone or a preset. Presets are numbered from 1 and
    // the array from 0, so preset 2 is read at index 1. It is a lambda because the check below
    // calls it again until the server's update has arrived.
    const auto shownValue = [&phone, &sent] {
        const QJsonObject item =
            sent.contains("zone") ? zoneOf(phone->state(), sent.value("zone").toInt())
                                  : phone->state().value("presets").toArray()
                                        .at(sent.value("preset").toInt() - 1).toObject();
        return item.value(sent.value("field").toString());
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownValue(), sent.value("value"), 10000);

    // The settings are back; the zone or preset the phone set stays the one shown.
    phone->send({{"type", "undo"}});
    // Compares the written configurations and not the models, because the models may differ in
    // which zone or preset is shown, and that is no setting.
    QTRY_COMPARE_WITH_TIMEOUT(writeConfigurationText(rig.document.model()),
                              writeConfigurationText(before), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitLogSinceStart().endsWith(undoLine), 10000);
    QVERIFY(rig.upToDate());
    // The log is only added to, so the line of the set must still be first, with the undo's lines
    // behind it.
    QCOMPARE(rig.unitLogSinceStart().first(), line);
    QVERIFY(phone->received("error").isEmpty());
}

// The edits of one drag, held until the last, are one step; the unit gets the newest value.
void TestRemoteServer::aDragIsOneStepOfTheHistory()
{
    RemoteRig rig;
    QVERIFY(rig.start());
    const auto phone = rig.connectPhone();
    QVERIFY(phone);

    // Sends eight messages, -13 to -20. held is true for the first seven and false for -20, which
    // ends the drag and closes the step.
    for (int db = -13; db >= -20; --db)
        phone->send(setMessage(1, "volume", db, db > -20));
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitLogSinceStart().endsWith("[VO1R-20]"), 10000);
    QVERIFY(rig.upToDate());
    QCOMPARE(rig.document.undoStack()->count(), 1);
    QVERIFY(rig.document.isModified());
    // The unit may get fewer than eight lines, since values overtaken by newer ones can be left
    // out. Whichever do arrive must be values of the drag. This has to come before the undo, whose
    // lines lie outside that range.
    for (const int volume : volumesOf(rig.unitLogSinceStart(), 1))
        QVERIFY2(volume <= -13 && volume >= -20, QByteArray::number(volume).constData());

    // One undo goes back to -12, the value before the drag, and not to -19, the value before its
    // last message.
    phone->send({{"type", "undo"}});
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitLogSinceStart().endsWith("[VO1R-12]"), 10000);
    QCOMPARE(rig.document.model().zone(1).volume, -12);
    QTRY_COMPARE_WITH_TIMEOUT(zoneOf(phone->state(), 1).value("volume").toInt(), -12, 10000);
    phone->send({{"type", "redo"}});
    // The log ended with -12 before the redo, so this waits for a new line and cannot be met by
    // the -20 of the drag.
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitLogSinceStart().endsWith("[VO1R-20]"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(zoneOf(phone->state(), 1).value("volume").toInt(), -20, 10000);
    QVERIFY(phone->received("error").isEmpty());
}

// The live session's guard holds a phone's raise as it holds the window's: 40 dB up goes
// to the unit a few dB a round, ending on the value set.
void TestRemoteServer::aBigRaiseReachesTheUnitInSteps()
{
    // The unit starts at -52, so the set to -12 below is a raise of 40 dB.
    RemoteRig rig({"[VO1R-52]"});
    QVERIFY(rig.start());
    const auto phone = rig.connectPhone();
    QVERIFY(phone);

    phone->send(setMessage(1, "volume", -12));
    QTRY_VERIFY_WITH_TIMEOUT(rig.unitLogSinceStart().endsWith("[VO1R-12]"), 10000);
    QVERIFY(rig.upToDate());
    const QList<int> volumes = volumesOf(rig.unitLogSinceStart(), 1);
    QByteArray shown;
    for (const int volume : volumes)
        shown += QByteArray::number(volume) + ' ';
    // The division rounds down, which makes this a lower bound. With a step of 4 dB at least 10
    // lines would be needed; with 3 dB the check asks for 13, though 14 are needed to cover 40 dB.
    QVERIFY2(volumes.size() >= 40 / LoudnessRamp::StepDb, shown.constData());
    // Starts from the volume the unit holds, so the first line sent is held to the step limit like
    // the others.
    int previous = -52;
    for (const int volume : volumes) {
        // Each line must be louder than the one before, by no more than one step: no repeats, no
        // dips and no jump at the end.
        QVERIFY2(volume > previous && volume - previous <= LoudnessRamp::StepDb, shown.constData());
        previous = volume;
    }
    QCOMPARE(previous, -12);
}

void TestRemoteServer::phonesFollowEveryView_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("volume"); // zone 3's, as the watching phone is to show it

    QTest::newRow("another phone") << "phone" << -40;
    QTest::newRow("the window") << "window" << -40;
    // Expects -12 because the test first sets -40 and then takes it back.
    QTest::newRow("undo in the window") << "undo" << -12;
    QTest::newRow("a new configuration loaded") << "load" << -33;
}

void TestRemoteServer::phonesFollowEveryView()
{
    QFETCH(QString, view);
    QFETCH(int, volume);
    RemoteRig rig;
    QVERIFY(rig.start());
    const auto editing = rig.connectPhone();
    const auto watching = rig.connectPhone();
    QVERIFY(editing && watching);
    QCOMPARE(rig.server.phoneCount(), 2);

    if (view == "phone") {
        editing->send(setMessage(3, "volume", -40));
    } else if (view == "window") {
        // Edits the document directly, as the window does, without passing through the server.
        rig.document.edit({SettingEdit::Setting::ZoneVolume, 3, 0, -40});
    } else if (view == "undo") {
        rig.document.edit({SettingEdit::Setting::ZoneVolume, 3, 0, -40});
        // Waits until the watching phone shows -40 before undoing. The expected -12 is also what
        // the phone showed at the start, so without this wait the check below could pass before
        // any update had arrived.
        QTRY_COMPARE_WITH_TIMEOUT(zoneOf(watching->state(), 3).value("volume").toInt(), -40, 10000);
        rig.document.undoStack()->undo();
    } else {
        // Loads the text of a whole configuration that differs from the template in the volume of
        // zone 3, so both phones must take over a replaced document and not just a single edit.
        rig.document.loadText(writeConfigurationText(
            modelOf(templateLines(UnitModel::Kez8) + QByteArrayList{"[VO3R-33]"})));
    }
    QTRY_COMPARE_WITH_TIMEOUT(zoneOf(watching->state(), 3).value("volume").toInt(), volume, 10000);
    // The phone that made the edit is told as well, so its display follows the document and not
    // its own guess.
    QTRY_COMPARE_WITH_TIMEOUT(zoneOf(editing->state(), 3).value("volume").toInt(), volume, 10000);

    // As the owner says when live tuning ends; the session says no more.
    QObject::disconnect(rig.session.get(), &LiveSession::statusChanged, nullptr, nullptr);
    // With the session's signal cut off first, a late status from it cannot overwrite this text
    // before the phones are checked.
    rig.server.setLive(false, "Live tuning ended");
    QTRY_COMPARE_WITH_TIMEOUT(watching->state().value("live").toBool(), false, 10000);
    QCOMPARE(watching->state().value("status").toString(), "Live tuning ended");
}

void TestRemoteServer::responseIsTheNominalCurve_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArrayList>("unitHolds");
    QTest::addColumn<QString>("itemKey");

    // Sets two separate bands, one up and one down, so a curve with its sign or its band order
    // reversed would not match.
    QTest::newRow("a zone") << QByteArray(R"({"type":"response","zone":2})")
                            << QByteArrayList{"[EO2M1]", "[EO2B3L6]", "[EO2B8L-4]"} << "zone";
    // Bands 1 and 2 are neighbours at the top of the range and band 10 sits at the bottom, so
    // overlapping bands and both limits are covered.
    QTest::newRow("a preset") << QByteArray(R"({"type":"response","preset":4})")
                              << QByteArrayList{"[EP4B1L10]", "[EP4B2L10]", "[EP4B10L-10]"}
                              << "preset";
}

void TestRemoteServer::responseIsTheNominalCurve()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArrayList, unitHolds);
    QFETCH(QString, itemKey);
    RemoteRig rig(unitHolds);
    QVERIFY(rig.start());
    const auto phone = rig.connectPhone();
    QVERIFY(phone);

    phone->socket.sendTextMessage(QString::fromLatin1(request));
    QTRY_COMPARE_WITH_TIMEOUT(phone->received("response").size(), 1, 10000);
    const QJsonObject response = phone->received("response").first();
    const int number = QJsonDocument::fromJson(request).object().value(itemKey).toInt();
    QCOMPARE(response.value(itemKey).toInt(), number);
    const BandLevels &gains = itemKey == "zone" ? rig.document.model().zone(number).bands
                                                : rig.document.model().preset(number).bands;
    // Makes sure the lines given to the unit have arrived in the model. With all gains at zero the
    // comparison below would say little about the curve.
    QVERIFY(gains != BandLevels{});
    const QList<double> frequencies = responseFrequencies();
    const QJsonArray points = response.value("points").toArray();
    // Checked before the loop, which uses the same index for the points and the frequencies.
    QCOMPARE(points.size(), frequencies.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonArray point = points.at(i).toArray();
        // A tolerance of 0.005 allows for figures rounded to two decimals, for the frequency as
        // well as for the level below.
        QVERIFY(qAbs(point.at(0).toDouble() - frequencies[i]) <= 0.005);
        QVERIFY2(qAbs(point.at(1).toDouble() - nominalResponse(gains, frequencies[i])) <= 0.005,
                 qPrintable(QString::number(frequencies[i])));
    }
}

void TestRemoteServer::forgettingADeviceClosesItsConnections()
{
    RemoteRig rig;
    QVERIFY(rig.start());
    const auto forgotten = rig.connectPhone();
    const auto kept = rig.connectPhone();
    QVERIFY(forgotten && kept);
    // A copy of the list, so that the ids can still be compared after one of the devices has been
    // removed from the server.
    const QList<PairingCodes::Device> devices = rig.server.pairing().devices();
    QCOMPARE(devices.size(), 2);
    for (const PairingCodes::Device &device : devices) {
        QCOMPARE(device.address, QHostAddress(QHostAddress::LocalHost));
        // Equal times are allowed, since a phone may connect in the same tick of the clock in
        // which it was paired.
        QVERIFY(device.lastSeen >= device.pairedAt);
    }

    // The devices are listed in the order they were paired, so the first one belongs to the phone
    // connected first.
    rig.server.forgetDevice(devices.first().id);
    QTRY_VERIFY_WITH_TIMEOUT(forgotten->closed, 10000);
    QCOMPARE(forgotten->socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QCOMPARE(rig.server.pairing().devices().size(), 1);
    QCOMPARE(rig.server.pairing().devices().first().id, devices.last().id);

    // The other phone must still be able to edit and be told of the result, not merely stay
    // connected.
    kept->send(setMessage(1, "volume", -30));
    QTRY_COMPARE_WITH_TIMEOUT(zoneOf(kept->state(), 1).value("volume").toInt(), -30, 10000);
    QVERIFY(!kept->closed);
    QCOMPARE(rig.server.phoneCount(), 1);
}

void TestRemoteServer::atMostSixteenPhones()
{
    RemoteRig rig;
    QVERIFY(rig.start());
    // Holds on to the phones: one that went out of scope would close its connection and free its
    // place, and the limit would not be reached.
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < RemoteServer::MaxPhones; ++i) {
        phones.push_back(rig.connectPhone());
        QVERIFY(phones.back());
    }
    Phone extra;
    // Pairs as usual and brings a valid token, so the number of connected phones is the only
    // reason left to refuse it. The limit is on connections, not on paired devices.
    extra.open(rig.liveUrl(), {{"Authorization", "Bearer " + rig.pair()}});
    QTRY_VERIFY_WITH_TIMEOUT(extra.closed, 10000);
    QCOMPARE(extra.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    QVERIFY(extra.messages.isEmpty());
    QCOMPARE(rig.server.phoneCount(), RemoteServer::MaxPhones);

    // A place that comes free is taken again.
    phones.front()->socket.close();
    // The server learns of the close a little later. Connecting before it has counted the phone
    // out could meet the limit again.
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.phoneCount(), RemoteServer::MaxPhones - 1, 10000);
    QVERIFY(rig.connectPhone());
}

void TestRemoteServer::anOversizedMessageClosesTheConnection()
{
    RemoteRig rig;
    QVERIFY(rig.start());
    const auto phone = rig.connectPhone();
    QVERIFY(phone);
    const ConfigModel before = rig.document.model();

    // Just within the bound, a message is read, and refused for what it says.
    QByteArray within = R"({"type":"set","zone":1,"field":"volume","value":5,"pad":")";
    // Fills up to the bound exactly, less the two characters that close the string and the object.
    // All of the text is ASCII, so characters and bytes are the same number.
    within += QByteArray(RemoteServer::MaxMessageBytes - within.size() - 2, 'x') + "\"}";
    QCOMPARE(within.size(), RemoteServer::MaxMessageBytes);
    phone->socket.sendTextMessage(QString::fromLatin1(within));
    // The volume of 5 is out of range on purpose: the error shows that the message was read and
    // parsed in full and not dropped for its length.
    QTRY_COMPARE_WITH_TIMEOUT(phone->received("error").size(), 1, 10000);

    QByteArray over = R"({"type":"set","zone":1,"field":"volume","value":-30,"pad":")";
    // The padding alone is as long as the bound, so the text around it takes the message past the
    // limit. Its volume of -30 is a valid one and would change the document if the message were
    // applied.
    over += QByteArray(RemoteServer::MaxMessageBytes, 'x') + "\"}";
    phone->socket.sendTextMessage(QString::fromLatin1(over));
    QTRY_VERIFY_WITH_TIMEOUT(phone->closed, 10000);
    QCOMPARE(phone->socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    QVERIFY(rig.document.model() == before);
    // The server may count the phone out only after the client has seen the close, so this waits
    // instead of comparing once.
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.phoneCount(), 0, 10000);
}

// Runs the tests with a QCoreApplication, which gives the sockets and timers an event loop without
// needing a display. The .moc file has to be included below because the class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRemoteServer)
#include "tst_remoteserver.moc"
