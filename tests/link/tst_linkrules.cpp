// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/linkrules.h"
#include "link/endmarkerrecognizer.h"
#include "link/hostaddress.h"
#include "link/linecount.h"
#include "link/linkendpoint.h"
#include "link/receivefilter.h"
#include "link/telnetreply.h"

#include "config/configurationreader.h"
#include "config/configwriter.h"
#include "config/templates.h"
#include "config/modeldump.h"
#include "unitsettings.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kez;

// Checks the rules by which bytes from a unit are cut, shown and judged, on tables and random
// streams in memory, with no socket or serial port opened. A stream goes through a ReceiveFilter,
// which evens out line ends, drops control bytes and finds the marker that ends a dump; in some
// tests the text it shows goes on to the configuration reader, which shows that both agree on
// whose text a line is. The remaining tests cover line counts, echoes, telnet verdicts, addresses
// and status lines. Qt Test runs a slot ending in _data first, and the slot it is named after then
// fetches one row at a time. The tests share no state, since each builds its own filter, reader or
// unit.
class TestLinkRules : public QObject
{
    Q_OBJECT

private slots:
    void endMarker_data();
    void endMarker();
    void dumpEnd_data();
    void dumpEnd();
    void dumpEndProperty();
    void lineStart_data();
    void lineStart();
    void namesSurviveAUnit();
    void characterRule_data();
    void characterRule();
    void bytesAfterTheMarkerAreLeft();
    void lineEndsAcrossBatches();
    void lineCount_data();
    void lineCount();
    void importingStatusHalvesTheLines();
    void noResponseLineNamesTheSilence_data();
    void noResponseLineNamesTheSilence();
    void commandLinesAndEchoes_data();
    void commandLinesAndEchoes();
    void telnetReply_data();
    void telnetReply();
    void hostAddress_data();
    void hostAddress();
    void unitNames_data();
    void unitNames();
};

// The bare recognizer, with no notion of lines or names. It sees raw bytes, so a tab or line feed
// inside the marker breaks it, although a ReceiveFilter would drop that tab before showing the
// text.
void TestLinkRules::endMarker_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("matches"); // offsets of the bytes that complete the marker

    QTest::newRow("marker") << QByteArray("[QXSB]") << QList<int>{5};
    QTest::newRow("after text") << QByteArray("[SD0]\r\n[QXSB]") << QList<int>{12};
    // A "[" that breaks a match under way does not open a new one: in "[[QXSB]" the second bracket
    // is spent on breaking the first. The next row shows that the recognizer recovers, as the
    // marker begun at offset 7 is complete at 12.
    QTest::newRow("two brackets") << QByteArray("[[QXSB]") << QList<int>{};
    QTest::newRow("two brackets, then the marker") << QByteArray("[[QXSB][QXSB]") << QList<int>{12};
    QTest::newRow("dropped byte inside") << QByteArray("[QX\tSB]") << QList<int>{};
    QTest::newRow("line feed inside") << QByteArray("[QXS\nB]") << QList<int>{};
    QTest::newRow("broken by a bracket") << QByteArray("[QXS[QXSB]") << QList<int>{};
    QTest::newRow("lower case") << QByteArray("[qxsb]") << QList<int>{};
    // After a match the recognizer still stands before its last byte, so another "]" at offset 6
    // completes the marker again. In the next row the "x" at 6 breaks that state, and the "]" at 7
    // matches nothing.
    QTest::newRow("a second ] matches again") << QByteArray("[QXSB]]") << QList<int>{5, 6};
    QTest::newRow("state kept after a match") << QByteArray("[QXSB]x]") << QList<int>{5};
}

void TestLinkRules::endMarker()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, matches);
    EndMarkerRecognizer marker;
    QList<int> found;
    for (int i = 0; i < stream.size(); ++i) {
        if (marker.step(stream[i]))
            found << i;
    }
    QCOMPARE(found, matches);
}

// A marker ends the dump only once a line that the reader stores has come before it, and only
// where it is no part of a name, an address or a comment. Offsets count the bytes of the stream as
// sent, not of the shown text, which differs where bytes are dropped or line ends are filled out.
void TestLinkRules::dumpEnd_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("end");             // offset of the byte that ends the dump, -1: none
    QTest::addColumn<bool>("markerPassedOver"); // a marker came before any stored line
    QTest::addColumn<bool>("endsAtSilence");  // a silence now would end the dump
    QTest::addColumn<QByteArray>("shown");    // what the pane gets; null: the whole stream

    // Left null on purpose: dumpEnd() puts the whole stream in its place. An empty but non-null
    // array would instead mean that nothing is shown.
    const QByteArray all;
    QTest::newRow("marker after a line") << QByteArray("[SD0]\r\n[QXSB]\r\n") << 12 << false
                                         << false << QByteArray("[SD0]\r\n[QXSB]");
    QTest::newRow("marker alone, as an echo") << QByteArray("[QXSB]") << -1 << true << false << all;
    QTest::newRow("echo of both requests") << QByteArray("[][QXSB]") << -1 << true << false << all;
    // The echoed marker at offsets 2 to 7 comes before any stored line and is passed over. "[SD0]"
    // at 12 to 16 is stored, so the marker that is complete at 24 ends the dump.
    QTest::newRow("echo, then the dump")
        << QByteArray("[][QXSB]()\r\n[SD0]\r\n[QXSB]\r\n") << 24 << true << false
        << QByteArray("[][QXSB]()\r\n[SD0]\r\n[QXSB]");
    QTest::newRow("answer to [] is no configuration")
        << QByteArray("()\r\n[]\r\n[QXSB]") << -1 << true << false << all;
    QTest::newRow("a terminal server's banner, then the echo")
        << QByteArray("Terminal server [port 3] ready\r\n[][QXSB]") << -1 << true << false << all;
    QTest::newRow("an empty answer is no configuration")
        << QByteArray("[x]\r\n[QXSB]\r\n") << -1 << true << false << all;
    // A well-formed command is not enough: zone 99 cannot be stored, so the marker after it still
    // counts as coming before any configuration.
    QTest::newRow("a line the reader cannot store") << QByteArray("[VO99R-3]\r\n[QXSB]") << -1
                                                    << true << false << all;
    // The line end settles that the marker belongs to the name, so it does not count as passed
    // over either, and the dump goes on.
    QTest::newRow("name holding the marker") << QByteArray("[NF1\"[QXSB] room\"]\r\n") << -1
                                             << false << false << all;
    QTest::newRow("name holding the marker, then the end")
        << QByteArray("[NF1\"[QXSB] room\"]\r\n[QXSB]\r\n") << 25 << false << false
        << QByteArray("[NF1\"[QXSB] room\"]\r\n[QXSB]");
    QTest::newRow("name holding a quote and the marker")
        << QByteArray("[SD0]\r\n[NF1\"Night \"[QXSB]\"]\r\n[NG1\"a\"]\r\n[QXSB]") << 44 << false
        << false << all;
    // Each bare line feed is shown as CR LF, so the end at offset 34 of the stream is offset 37 of
    // the shown text. The commands count in lower case too.
    QTest::newRow("name of one quote, lower case")
        << QByteArray("[SD0]\n[nf1\"\"\"]\n[no2\"[QXSB]\"]\n[QXSB]") << 34 << false << false
        << QByteArray("[SD0]\r\n[nf1\"\"\"]\r\n[no2\"[QXSB]\"]\r\n[QXSB]");
    // An address has no quotes around it, so its text runs to the line end. The gateway line,
    // closed by the marker's own bracket and ended by a lone CR, still keeps its marker to itself.
    QTest::newRow("address holding the marker")
        << QByteArray("[SD0]\r\n[IP[QXSB]]\r\n[GW[QXSB]\r[QXSB]") << 34 << false << false
        << QByteArray("[SD0]\r\n[IP[QXSB]]\r\n[GW[QXSB]\r\n[QXSB]");
    // A comment is not stored, yet its line still owns the marker inside it. It is "[SD0]" that
    // lets the later marker end the dump.
    QTest::newRow("comment holding the marker")
        << QByteArray("[SD0]\r\n[CO [QXSB] x]\r\n[QXSB]") << 27 << false << false << all;
    // With no line end yet, and nothing stored before this line, the marker counts as passed over
    // and a silence ends nothing. The next rows put "[SD0]" first, and there a silence does end
    // the dump.
    QTest::newRow("name as the only configuration, marker inside")
        << QByteArray("[NF1\"a[QXSB]\"]") << -1 << true << false << all;
    // A unit that puts no line end between a name line and its marker.
    QTest::newRow("marker on a name's line")
        << QByteArray("[SD0]\r\n[NF1\"a\"][QXSB]") << -1 << false << true << all;
    // Until the line ends or the unit falls silent, nobody can tell whether the marker is part of
    // the name. The bytes after it are therefore kept out of the shown text.
    QTest::newRow("marker on a name's line, bytes after it held back")
        << QByteArray("[SD0]\r\n[NF1\"a\"][QXSB]b\"") << -1 << false << true
        << QByteArray("[SD0]\r\n[NF1\"a\"][QXSB]");
    QTest::newRow("a later marker on the line is the one")
        << QByteArray("[SD0]\r\n[NF1\"a[QXSB]b\"][QXSB][x") << -1 << false << true
        << QByteArray("[SD0]\r\n[NF1\"a[QXSB]b\"][QXSB]");
    // The same bytes as two rows above, now with a line end: the marker turns out to be text, the
    // held bytes are shown after all, and a silence no longer ends the dump.
    QTest::newRow("a line end makes it part of the text")
        << QByteArray("[SD0]\r\n[NF1\"a\"][QXSB]b\"]\r\n") << -1 << false << false << all;
    // "[SD0]" carries no text that could hold a marker, so the marker right behind it ends the
    // dump at once, without waiting for a line end or a silence.
    QTest::newRow("the marker after a stored command on its line")
        << QByteArray("[SD0][QXSB]") << 10 << false << false << all;
    QTest::newRow("quote left open ends with its line")
        << QByteArray("[SD0]\r\n\"[QX\r\n[QXSB]") << 18 << false << false
        << QByteArray("[SD0]\r\n\"[QX\r\n[QXSB]");
    // The length is given because the zero byte would otherwise end the literal. The bytes 07, 00
    // and 7f are dropped and do not disturb the marker; fe is shown, and the marker after it still
    // counts.
    QTest::newRow("after noise bytes")
        << QByteArray("[SD0]\r\n\x07\x00\x7f\xfe[QXSB]", 17) << 16 << false << false
        << QByteArray("[SD0]\r\n\xfe[QXSB]");
    // The literal is split after \xfc because a hexadecimal escape takes in every hex digit that
    // follows, and the "c" of "che" is one.
    QTest::newRow("accented name") << QByteArray("[NO1\"K\xfc" "che\"]\r\n[QXSB]") << 19 << false
                                   << false << all;
    // The blank breaks the half marker, so the next "[" starts a fresh one. Without the blank that
    // bracket would itself be spent on the break, as in "[QXS[QXSB]" of endMarker_data().
    QTest::newRow("after a broken marker on the same line")
        << QByteArray("[SD0]\r\n[QXS [QXSB]") << 17 << false << false << all;
    // No marker is recognized here at all, which is why none is reported as passed over.
    QTest::newRow("two brackets, no configuration") << QByteArray("[[QXSB]") << -1 << false
                                                    << false << all;
    QTest::newRow("two brackets after configuration")
        << QByteArray("[SD0][[QXSB][QXSB]") << 17 << false << false << all;
}

namespace {

/// What a receive filter made of a stream given in pieces.
struct Fed
{
    // Offset in the stream of the byte that ended the dump, -1 when nothing ended it, -2 when the
    // filter stopped inside a piece without reporting an end. No row expects -2, so such a stop
    // fails the comparison.
    int end = -1;
    QByteArray shown;
    bool markerPassedOver = false;
    bool endsAtSilence = false;
};

/// Feeds `stream` in pieces of the sizes `nextSize` gives, as a download takes them: a piece
/// that ends the dump leaves the rest unread.
template<typename NextSize> Fed feed(const QByteArray &stream, NextSize nextSize)
{
    // One filter takes the whole stream, since a marker, a CR LF pair or a name may be split
    // between two pieces and its state must carry over.
    ReceiveFilter filter;
    Fed fed;
    for (qsizetype at = 0; at < stream.size();) {
        // The last piece is cut to what is left. nextSize must give at least 1, because a size of
        // 0 would never move the loop forward.
        const qsizetype size = std::min(qsizetype(nextSize()), stream.size() - at);
        // With true the filter stops right behind the marker and says through consumed how far it
        // got. For "[SD0]\r\n[QXSB]\r\n" given whole, consumed is 13 and the end is 0 + 13 - 1 =
        // 12.
        const ReceivedText text = filter.take(QByteArrayView(stream).sliced(at, size), true);
        fed.shown += text.shown;
        if (text.endMarker) {
            fed.end = int(at + text.consumed - 1);
            break;
        }
        if (text.consumed != size) { // a piece cut short without an end
            fed.end = -2;
            break;
        }
        at += size;
    }
    // Asked after the last piece, whether or not an end was found, so endsAtSilence tells what a
    // silence at this very point would do.
    fed.markerPassedOver = filter.markerPassedOver();
    fed.endsAtSilence = filter.endsAtSilence();
    return fed;
}

} // namespace

// Each stream is given whole, a byte at a time and in random pieces: the end, what is shown
// and what a silence would do come out the same.
void TestLinkRules::dumpEnd()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, end);
    QFETCH(bool, markerPassedOver);
    QFETCH(bool, endsAtSilence);
    QFETCH(QByteArray, shown);
    // Tests for null, not for empty, so that a row could still expect that nothing is shown.
    if (shown.isNull())
        shown = stream;

    // The fixed seed cuts the stream alike in each run of the program, so a failure can be
    // repeated. Both random feeds draw on the same generator, one after the other, and so get
    // different cuts of 1 to 7 bytes.
    QRandomGenerator random(7);
    const QList<Fed> runs{feed(stream, [&] { return stream.size(); }), feed(stream, [] { return 1; }),
                          feed(stream, [&] { return random.bounded(1, 8); }),
                          feed(stream, [&] { return random.bounded(1, 8); })};
    for (const Fed &fed : runs) {
        QCOMPARE(fed.end, end);
        QCOMPARE(fed.shown, shown);
        QCOMPARE(fed.markerPassedOver, markerPassedOver);
        QCOMPARE(fed.endsAtSilence, endsAtSilence);
    }
}

// Random names and address texts holding quotes, brackets and the marker: the download gives
// back exactly the lines sent, in whatever pieces they come.
void TestLinkRules::dumpEndProperty()
{
    // Seeded with a constant, so that a failing stream comes up again in the next run.
    QRandomGenerator random(2026);
    const QByteArray alphabet = QByteArray("\"[]QXSB ab") + "\xfc\xe9";
    // Makes up to `longest` draws, each one a single byte or a whole marker.
    const auto text = [&](int longest) {
        QByteArray bytes;
        for (int n = random.bounded(longest + 1); n > 0; --n) {
            // Single bytes would hardly ever spell the marker by chance, so about one draw in six
            // adds it whole.
            if (random.bounded(6) == 0)
                bytes += "[QXSB]";
            else
                bytes += alphabet[random.bounded(int(alphabet.size()))];
        }
        // Markers can carry the text past its limit, and the cut then leaves a broken one: three
        // markers cut to 15 bytes give "[QXSB][QXSB][QX".
        return bytes.left(longest);
    };
    const QList<QByteArray> nameCommands{"NO", "NI", "NF", "NG", "NEP"};
    for (int run = 0; run < 20000; ++run) {
        // About half of the dumps have no "[SD0]", so there a name or address line must itself
        // count as the configuration that lets the marker end the dump.
        QByteArray dump = random.bounded(2) ? "[SD0]\r\n" : "";
        for (int n = random.bounded(1, 6); n > 0; --n) {
            if (random.bounded(3) == 0)
                dump += "[IP" + text(15) + "]\r\n";
            else
                dump += '[' + nameCommands[random.bounded(int(nameCommands.size()))] +
                        QByteArray::number(random.bounded(1, 11)) + '"' + text(16) + "\"]\r\n";
        }
        dump += "[QXSB]";
        // The line after the marker must stay unread; if the filter ran on, its text would turn up
        // in what is shown.
        const QByteArray stream = dump + "\r\n[NF1\"after\"]\r\n";
        // The runs take turns: the stream whole, then a byte at a time, then in pieces of 1 to 11
        // bytes.
        const int mode = run % 3;
        const Fed fed = feed(stream, [&]() -> qsizetype {
            return mode == 0 ? stream.size() : mode == 1 ? 1 : random.bounded(1, 12);
        });
        // The dump's last byte is the "]" of its closing marker. An earlier end means that a
        // marker inside a text was taken for the real one.
        QVERIFY2(fed.end == dump.size() - 1, stream.constData());
        // The stream holds no control bytes and no lone CR or LF, so the filter has nothing to
        // drop or fill out and must show the dump byte for byte.
        QCOMPARE(fed.shown, dump);
    }
}

// How a line's start decides what it is, for the reader and for the end of a dump alike: a
// line that begins with a command carrying a text is that command's, whatever the text
// holds; a line that begins otherwise is read as before, and one led by a blank is skipped.
void TestLinkRules::lineStart_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("read"); // the reader's log for the line
    QTest::addColumn<bool>("endsInLine");    // the marker in the line ends the dump

    // Most rows hold a marker that ends nothing or no marker at all, so `ends` is false unless a
    // row says otherwise.
    const auto row = [](const char *name, QByteArray line, QByteArrayList read, bool ends = false) {
        QTest::newRow(name) << line << read << ends;
    };
    row("a name that is a volume", "[NO2\"[VO1R0]\"]", {"Zone: 2 Name: [VO1R0]"});
    row("a mode inside a name", "[NO2\"Kitche[EO1M0]n\"]", {"Zone: 2 Name: Kitche[EO1M0]n"});
    row("lower case", "[no2\"[vo1r0]\"]", {"Zone: 2 Name: [vo1r0]"});
    row("source", "[NI3\"[EO1B1L10]\"]", {"Source: 3 Name: [EO1B1L10]"});
    row("favorite", "[NF1\"[SD4]\"]", {"Favorite: 1 Name: [SD4]"});
    row("group", "[Ng1\"[DHCP1]\"]", {"Group: 1 Name: [DHCP1]"});
    row("preset", "[NEP1\"[EP1B1L10]\"]", {"EQ Preset: 1 Name: [EP1B1L10]"});
    row("address", "[IP[BO1R80]]", {"IP: [BO1R80]"});
    row("netmask", "[nm[TO1B-12T-12]]", {"Netmask: [TO1B-12T-12]"});
    row("gateway", "[GW[FPL1]]", {"Gateway: [FPL1]"});
    row("comment", "[CO[VO1R0]]", {});
    // The line belongs to the name command up to its end, so the volume command behind the name is
    // not carried out.
    row("a command after the name", "[NO2\"a\"] [VO1R0]", {"Zone: 2 Name: a"});
    // Without a zone number the name command fails, but it still owns the line: the reader reports
    // the line whole and does not go on to run "[VO1R0]".
    row("a name command that is not one", "[NOx\"a\"][VO1R0]",
        {"Didn't Handle: [NOx\"a\"][VO1R0]"});
    row("the marker in a name", "[NO2\"Bar [QXSB] 2\"]", {"Zone: 2 Name: Bar [QXSB] 2"});
    // The reader skips the line, so its log is empty, and the filter must not take the marker in
    // it for the end either.
    row("the marker in a name after a blank", " [NO2\"Bar [QXSB] 2\"]", {});
    row("the marker in a name after control bytes", "\x07\x01[NO2\"Bar [QXSB] 2\"]",
        {"Zone: 2 Name: Bar [QXSB] 2"}); // they are never shown, so the line begins with "["
    // Unlike a control byte, a high byte is shown. The line then begins with it and not with "[",
    // and the reader skips it.
    row("the marker in a name after a high byte", "\x80[NO2\"Bar [QXSB] 2\"]", {});
    row("the marker in a name after a blank and noise", " \x01\xfe[NG3\"[QXSB]\"]", {});
    row("the marker in a name after text", "x[NO2\"Bar [QXSB] 2\"]", {});
    // This line begins with a command that carries no text, so the name behind it gets no
    // protection and the marker there ends the dump.
    row("the marker after a command", "[VO1R-20] [NO2\"[QXSB]\"]", {"Zone: 1 Volume: -20"}, true);
}

namespace {

/// The reader's log of a text given in pieces of the sizes `nextSize` gives.
template<typename NextSize> QByteArrayList readInPieces(const QByteArray &text, NextSize nextSize)
{
    ConfigModel model = programStartModel();
    QByteArrayList log;
    ConfigurationReader reader(model, [&log](const QByteArray &line) { log << line; });
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype size = std::min(qsizetype(nextSize()), text.size() - at);
        reader.feed(QByteArrayView(text).sliced(at, size));
        at += size;
    }
    // The shown text stops at the marker's "]" with no line end behind it, so the reader has to be
    // told that nothing more comes.
    reader.finish();
    return log;
}

} // namespace

void TestLinkRules::lineStart()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, read);
    QFETCH(bool, endsInLine);

    // A stored line must come first, or a marker in the tested line would be passed over whatever
    // the line's start says.
    const QByteArray head = "[SD0]\r\n";
    const QByteArray tail = "\r\n[NO1\"after\"]\r\n";
    const QByteArray stream = head + line + tail + "[QXSB]\r\n";
    QRandomGenerator random(44);
    // std::function lets lambdas of different types stand in one list. Each serves twice below,
    // first to cut the stream for the filter and then to cut the shown text for the reader.
    const QList<std::function<qsizetype()>> pieces{[&] { return stream.size(); }, [] { return 1; },
                                                   [&] { return random.bounded(1, 8); },
                                                   [&] { return random.bounded(1, 8); }};
    for (const auto &nextSize : pieces) {
        const Fed fed = feed(stream, nextSize);
        // If the line ends the dump, the end is the last byte of its marker: for the volume row 7
        // + 15 + 5 = 27. Otherwise it is the closing marker's "]", which only CR and LF follow,
        // hence the size less 3.
        const int markerEnd = int(endsInLine ? head.size() + line.indexOf("[QXSB]") + 5
                                             : stream.size() - 3);
        QCOMPARE(fed.end, markerEnd);
        QVERIFY(!fed.endsAtSilence);
        QByteArrayList log = readInPieces(fed.shown, nextSize);
        // Takes away the entry of the "[SD0]" in front, so that in the end only what the tested
        // line caused is left.
        QCOMPARE(log.takeFirst(), QByteArray("Display: 0"));
        // The name line after the tested one must still be read, which shows that the line's text
        // did not run on into it. When the dump ends inside the line, that later name is never
        // shown.
        if (!endsInLine)
            QCOMPARE(log.takeLast(), QByteArray("Zone: 1 Name: after"));
        QCOMPARE(log, read);
    }
}

// Names full of commands, quotes and the marker go to a unit, come back in its dump in
// whatever pieces, and read as they were, every other setting with them.
void TestLinkRules::namesSurviveAUnit()
{
    QRandomGenerator random(4401);
    // Whole commands, quotes and brackets, so that a joined name often looks like the end of its
    // own line or the start of another command.
    const QList<QByteArray> pieces{"[VO1R0]", "[EO1M2]", "[QXSB]", "\"", "\"]", "[", "]", "a",
                                   " ",       "[GAR]",   "[SD4]",  "\xe9", "[NO3\"x\"]"};
    const auto randomName = [&](int longest) {
        QByteArray name;
        while (name.size() < longest && random.bounded(5) > 0)
            name += pieces[random.bounded(int(pieces.size()))];
        // The last piece may go past the limit; the cut can leave a command or marker without its
        // end.
        name = name.left(longest);
        return name.isEmpty() ? QByteArray("n") : name; // an empty name is written as " "
    };
    for (int run = 0; run < 300; ++run) {
        ConfigModel model = readConfiguration(joinKezLines(templateLines(UnitModel::Kez16)));
        model.network.dhcpEnabled = false;
        model.network.ipText = randomName(20);
        model.network.netmaskText = randomName(20);
        model.network.gatewayText = randomName(20);
        // The name lists count from 0, while zone() and preset() below take the unit's own numbers
        // from 1.
        for (int n = 1; n <= MaxZones; ++n) {
            model.zoneNames[n - 1] = randomName(NameLength);
            model.sourceNames[n - 1] = randomName(NameLength);
            // Gives 0 down to -80 dB, so that the volumes differ and a name read as a volume
            // command is likely to show in the comparison.
            model.zone(n).volume = std::int8_t(-random.bounded(81));
        }
        for (int n = 1; n <= GroupCount; ++n) {
            model.favoriteNames[n - 1] = randomName(NameLength);
            model.groupNames[n - 1] = randomName(NameLength);
            model.preset(n).name = randomName(40);
        }
        sim::UnitSettings unit;
        unit.applyText(writeConfigurationText(model));
        // The late name behind the marker would replace that of zone 1 if the filter read past the
        // end.
        const QByteArray dump = joinKezLines(unit.lines() << "[QXSB]") + "[NO1\"late\"]\r\n";
        const Fed fed = feed(dump, [&] { return random.bounded(1, 64); });
        // The marker's "]" stands three bytes before the late line, with CR and LF between them.
        // The random pieces cannot spell that line, so indexOf() finds the real one.
        QCOMPARE(fed.end, int(dump.indexOf("[NO1\"late\"]") - 3));
        // Compares text dumps of both models, so a name that leaked out as a command shows up as a
        // changed setting elsewhere.
        QCOMPARE(dumpModel(readConfiguration(fed.shown)), dumpModel(model));
    }
}

void TestLinkRules::characterRule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("shown");
    // Offset of the last "[" in the shown text, -1 for none. The row of CR lines tells it apart
    // from an offset in the input: there the bracket is byte 6 of the input but byte 7 of the
    // shown text.
    QTest::addColumn<qsizetype>("lastBracket");
    QTest::addColumn<bool>("echoSeen");

    QTest::newRow("CR LF lines") << QByteArray("[SD0]\r\n[FPL0]\r\n")
                                 << QByteArray("[SD0]\r\n[FPL0]\r\n") << qsizetype(7) << true;
    QTest::newRow("CR lines") << QByteArray("[SD0]\r[FPL0]\r") << QByteArray("[SD0]\r\n[FPL0]\r\n")
                              << qsizetype(7) << true;
    QTest::newRow("LF lines") << QByteArray("[SD0]\n[FPL0]\n") << QByteArray("[SD0]\r\n[FPL0]\r\n")
                              << qsizetype(7) << true;
    // Only a CR followed by LF makes one line end; in the other order each byte ends a line of its
    // own.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb") << qsizetype(-1) << false;
    // The literal is split because "A" is a hex digit and would join the escape before it.
    QTest::newRow("dropped bytes") << QByteArray("\t\x7f\x01\x1b"
                                                 "A",
                                                 5)
                                   << QByteArray("A") << qsizetype(-1) << false;
    QTest::newRow("Latin-1 bytes are shown")
        << QByteArray("K\xfc" "che \x80\xff") << QByteArray("K\xfc" "che \x80\xff") << qsizetype(-1)
        << false;
    // A parenthesis is enough for echoSeen, although lastBracket finds no square bracket.
    QTest::newRow("echo") << QByteArray("(SD0)") << QByteArray("(SD0)") << qsizetype(-1) << true;
    QTest::newRow("printable edges")
        << QByteArray(" ~") << QByteArray(" ~") << qsizetype(-1) << false;
}

void TestLinkRules::characterRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, shown);
    QFETCH(qsizetype, lastBracket);
    QFETCH(bool, echoSeen);
    ReceiveFilter filter;
    const ReceivedText text = filter.take(bytes, true);
    QCOMPARE(text.shown, shown);
    QCOMPARE(text.lastBracket, lastBracket);
    QCOMPARE(text.echoSeen, echoSeen);
    // Dropped bytes count as consumed too, since consumed measures the input and not the shown
    // text.
    QCOMPARE(text.consumed, bytes.size());
    QVERIFY(!text.endMarker);
}

void TestLinkRules::bytesAfterTheMarkerAreLeft()
{
    ReceiveFilter filter;
    const QByteArray bytes("[NF1\"x\"]\r\n[QXSB]\r\n[SD0]");
    ReceivedText text = filter.take(bytes, true);
    QVERIFY(text.endMarker);
    // The name line takes 8 bytes, its line end 2 and the marker 6. The bytes from offset 16 on
    // are left to the caller.
    QCOMPARE(text.consumed, 16);
    QCOMPARE(text.shown, QByteArray("[NF1\"x\"]\r\n[QXSB]"));

    filter = {};
    // With false the marker is still reported, but the filter takes the batch to its end, here 23
    // bytes. The filter is reset first, so nothing of the first pass carries over.
    text = filter.take(bytes, false);
    QVERIFY(text.endMarker);
    QCOMPARE(text.consumed, bytes.size());
}

// A CR at the end of one batch and its LF at the start of the next end one line.
void TestLinkRules::lineEndsAcrossBatches()
{
    ReceiveFilter filter;
    QByteArray shown;
    // The LF that opens the third batch follows an LF and not a CR, so it ends an empty line of
    // its own.
    for (const QByteArray &batch : {QByteArray("a\r"), QByteArray("\nb\n"), QByteArray("\nc")})
        shown += filter.take(batch, true).shown;
    QCOMPARE(shown, QByteArray("a\r\nb\r\n\r\nc"));
}

// A line counts as soon as it has a byte, even before its end arrives, and an empty line counts by
// its end alone.
void TestLinkRules::lineCount_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("lines");

    QTest::newRow("empty") << QByteArrayList{} << 0;
    QTest::newRow("open line") << QByteArrayList{"a"} << 1;
    QTest::newRow("ended line") << QByteArrayList{"a\r\n"} << 1;
    QTest::newRow("five lines") << QByteArrayList{"1\r\n2\r\n3\r\n4\r\n5\r\n"} << 5;
    QTest::newRow("CR and LF alone") << QByteArrayList{"a\rb\nc"} << 3;
    QTest::newRow("empty lines") << QByteArrayList{"\r\n\r\n"} << 2;
    // The count has to remember the CR from one add() to the next. Taken separately, the LF would
    // end an empty line and make the result 3.
    QTest::newRow("CR LF split between pieces") << QByteArrayList{"a\r", "\nb"} << 2;
}

void TestLinkRules::lineCount()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, lines);
    LineCount count;
    for (const QByteArray &piece : pieces)
        count.add(piece);
    QCOMPARE(count.lines(), lines);
}

// The count is halved by whole-number division, so 5 gives 2.
void TestLinkRules::importingStatusHalvesTheLines()
{
    QCOMPARE(importingStatus(0, " lines from host: unit"), " Importing 0 lines from host: unit");
    QCOMPARE(importingStatus(5, " lines from serial port: ttyS0"),
             " Importing 2 lines from serial port: ttyS0");
}

// A command line needs both square brackets, in whatever place or order. The echo is the line with
// its first and last byte replaced by parentheses, whatever they were: "x]y[" gives "(]y)" and
// "[SD0" loses its 0.
void TestLinkRules::commandLinesAndEchoes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("command");
    QTest::addColumn<QByteArray>("echo");

    QTest::newRow("volume") << QByteArray("[VO1R-12]") << true << QByteArray("(VO1R-12)");
    QTest::newRow("hello") << QByteArray("[]") << true << QByteArray("()");
    QTest::newRow("name") << QByteArray("[NO1\"a]b\"]") << true << QByteArray("(NO1\"a]b\")");
    QTest::newRow("blank") << QByteArray() << false << QByteArray("()");
    QTest::newRow("no closing bracket") << QByteArray("[SD0") << false << QByteArray("(SD)");
    QTest::newRow("brackets anywhere") << QByteArray("x]y[") << true << QByteArray("(]y)");
}

void TestLinkRules::commandLinesAndEchoes()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, command);
    QFETCH(QByteArray, echo);
    QCOMPARE(isCommandLine(line), command);
    QCOMPARE(expectedEcho(line), echo);
}

// A reply is judged byte by byte: the full echo acknowledges and the word ERROR refuses, whichever
// is complete first. Text before the echo is passed over.
void TestLinkRules::telnetReply_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("pieces"); // the reply as it arrives
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("decidedAt"); // bytes taken when the verdict came, -1 for none

    const QByteArray sd0("[SD0]");
    const QByteArray errorRoom("[NO3\"ERROR ROOM\"]");
    QTest::newRow("echo") << sd0 << QByteArrayList{"(SD0)\r\n"} << int(TelnetReply::Acknowledged)
                          << 5;
    QTest::newRow("echo after other bytes")
        << sd0 << QByteArrayList{"xx(SD0)"} << int(TelnetReply::Acknowledged) << 7;
    QTest::newRow("echo split in pieces")
        << sd0 << QByteArrayList{"(S", "D", "0)"} << int(TelnetReply::Acknowledged) << 5;
    QTest::newRow("echo, then ERROR")
        << sd0 << QByteArrayList{"(SD0)ERROR"} << int(TelnetReply::Acknowledged) << 5;
    // The echo breaks off after "(SD", and ERROR is complete with byte 3 + 5 = 8.
    QTest::newRow("ERROR before the echo is whole")
        << sd0 << QByteArrayList{"(SDERROR0)"} << int(TelnetReply::Refused) << 8;
    QTest::newRow("ERROR alone") << sd0 << QByteArrayList{"ERROR\r\n"} << int(TelnetReply::Refused)
                                 << 5;
    QTest::newRow("ERROR in two pieces")
        << sd0 << QByteArrayList{"ER", "ROR"} << int(TelnetReply::Refused) << 5;
    QTest::newRow("lower-case error")
        << sd0 << QByteArrayList{"error"} << int(TelnetReply::Waiting) << -1;
    QTest::newRow("other echo") << sd0 << QByteArrayList{"(SD1)"} << int(TelnetReply::Waiting)
                                << -1;
    // The ERROR inside the name is complete at byte 10, but it is part of an echo that still
    // matches, so the verdict waits for the closing parenthesis at byte 17.
    QTest::newRow("name holding ERROR") << errorRoom << QByteArrayList{"(NO3\"ERROR ROOM\")\r\n"}
                                        << int(TelnetReply::Acknowledged) << 17;
    QTest::newRow("name holding ERROR, echo in pieces")
        << errorRoom << QByteArrayList{"(NO3\"ERR", "OR RO", "OM\")"}
        << int(TelnetReply::Acknowledged) << 17;
    QTest::newRow("ERROR alone to a name holding ERROR")
        << errorRoom << QByteArrayList{"ERROR\r\n"} << int(TelnetReply::Refused) << 5;
    // The CR breaks the echo, so the ERROR behind it is a real refusal, complete at byte 5 + 2 + 5
    // = 12.
    QTest::newRow("ERROR after part of an echo holding ERROR")
        << errorRoom << QByteArrayList{"(NO3\"", "\r\nERROR"} << int(TelnetReply::Refused) << 12;
    // The expected echo opens with three parentheses alike. Taking each one for a new start would
    // lose the count and miss the echo.
    QTest::newRow("echo restarting inside itself")
        << QByteArray("[((A]") << QByteArrayList{"(((A)"} << int(TelnetReply::Acknowledged) << 5;
}

void TestLinkRules::telnetReply()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, verdict);
    QFETCH(int, decidedAt);
    TelnetReply judged(expectedEcho(line));
    int taken = 0;
    TelnetReply::Verdict result = TelnetReply::Waiting;
    for (const QByteArray &piece : pieces) {
        for (char c : piece) {
            // The first verdict stands. This leaves only the inner loop, but later pieces stop
            // here at their first byte, so `taken` stays at the deciding byte.
            if (result != TelnetReply::Waiting)
                break;
            result = judged.add(c);
            ++taken;
        }
    }
    QCOMPARE(int(result), verdict);
    // Rows with -1 never reach a verdict, so there is no deciding byte to compare.
    if (decidedAt >= 0)
        QCOMPARE(taken, decidedAt);
}

// Without a port the address gets 23, the standard telnet port. A port of -1 in a row means that
// the text must be refused.
void TestLinkRules::hostAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("name") << "unit"
                          << "unit" << 23;
    QTest::newRow("address") << "10.0.0.5"
                             << "10.0.0.5" << 23;
    QTest::newRow("name and port") << "unit:2323"
                                   << "unit" << 2323;
    QTest::newRow("address and port") << "10.0.0.5:65535"
                                      << "10.0.0.5" << 65535;
    // A port that is not one is refused, not taken as part of the host's name.
    QTest::newRow("port 0") << "unit:0" << QString() << -1;
    QTest::newRow("port too large") << "127.0.0.1:99999" << QString() << -1;
    QTest::newRow("no port") << "127.0.0.1:" << QString() << -1;
    QTest::newRow("letters") << "unit:abc" << QString() << -1;
    QTest::newRow("letter after the digits") << "127.0.0.1:23x" << QString() << -1;
    // More than one colon without square brackets is read as a bare host, as an IPv6 address
    // needs, so the "1" is not taken for a port.
    QTest::newRow("two colons") << "a:b:1"
                                << "a:b:1" << 23;
    // With nothing before the colon there is no host to split off, and the whole text is kept as
    // the host.
    QTest::newRow("no name") << ":80"
                             << ":80" << 23;
    QTest::newRow("IPv6 address") << "::1"
                                  << "::1" << 23;
    QTest::newRow("IPv6 in brackets") << "[::1]"
                                      << "::1" << 23;
    QTest::newRow("IPv6 and port") << "[fe80::1]:2323"
                                   << "fe80::1" << 2323;
    QTest::newRow("IPv6, bad port") << "[::1]:x" << QString() << -1;
    QTest::newRow("IPv6, no colon before the port") << "[::1]23" << QString() << -1;
    QTest::newRow("blanks kept") << " unit "
                                 << " unit " << 23;
}

void TestLinkRules::hostAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    const std::optional<HostAddress> address = parseHostAddress(text);
    // Host and port are compared only for an accepted text; for a refused one it is enough that no
    // address came back.
    QCOMPARE(address.has_value(), port > 0);
    if (address) {
        QCOMPARE(address->host, host);
        QCOMPARE(int(address->port), port);
    }
}

void TestLinkRules::unitNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // "telnet HOST PORT", "serial DEVICE" or the error

    QTest::newRow("telnet host") << "telnet:10.0.0.5" << "telnet 10.0.0.5 23";
    QTest::newRow("telnet host and port") << "telnet:unit:2323" << "telnet unit 2323";
    QTest::newRow("telnet IPv6 and port") << "telnet:[::1]:2323" << "telnet ::1 2323";
    QTest::newRow("serial device") << "serial:/dev/ttyUSB0" << "serial /dev/ttyUSB0";
    QTest::newRow("invalid port") << "telnet:unit:99999" << "unit:99999: invalid port";
    QTest::newRow("no host") << "telnet:" << "telnet: is not telnet:HOST[:PORT] or serial:DEVICE";
    QTest::newRow("no device") << "serial:" << "serial: is not telnet:HOST[:PORT] or serial:DEVICE";
    QTest::newRow("a file") << "unit.kez" << "unit.kez is not telnet:HOST[:PORT] or serial:DEVICE";
}

void TestLinkRules::unitNames()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    QString error;
    const std::optional<LinkEndpoint> unit = LinkEndpoint::parse(text, error);
    // Folds the three results into one string: the error stands unless an endpoint came back,
    // which then replaces it with its kind and parts.
    QString got = error;
    if (unit && unit->isTelnet())
        got = QStringLiteral("telnet %1 %2").arg(unit->host().host).arg(unit->host().port);
    else if (unit)
        got = "serial " + unit->device();
    QCOMPARE(got, named);
}

// The time is given in milliseconds and named in seconds, with the singular for exactly one.
void TestLinkRules::noResponseLineNamesTheSilence_data()
{
    QTest::addColumn<int>("silenceMs");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("the usual 30 s") << 30000 << QByteArray("Breaking; no response in 30 seconds");
    QTest::newRow("--timeout 5") << 5000 << QByteArray("Breaking; no response in 5 seconds");
    QTest::newRow("--timeout 1") << 1000 << QByteArray("Breaking; no response in 1 second");
}

void TestLinkRules::noResponseLineNamesTheSilence()
{
    QFETCH(int, silenceMs);
    QFETCH(QByteArray, line);
    QCOMPARE(noResponseLine(silenceMs), line);
}

// None of these tests needs a window, so they run on a core application without a display.
QTEST_GUILESS_MAIN(TestLinkRules)
#include "tst_linkrules.moc"
