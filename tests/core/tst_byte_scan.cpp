// The vector and the word-at-a-time scans against a plain byte loop, and the loader's
// conversion through either against the codec's own byte-by-byte table.
#include "core/byte_convert.h"
#include "core/byte_scan.h"
#include "core/cp1251.h"
#include "core/line_break.h"

#include <QRandomGenerator>
#include <QTest>
#include <optional>

namespace {

// The cast matters where char is signed: 0x80 would be -128 there, and a comparison with 0x80
// would fail for the very bytes it looks for.
bool isHigh(char c) { return std::uint8_t(c) >= 0x80; }
bool isBreakOrHigh(char c) { return c == '\r' || c == '\n' || isHigh(c); }

// The reference for the find scans. It returns n when no byte is marked, and 0 for n = 0 without
// reading p, so the scans under test must give the length, not -1, for a text with nothing to
// find.
qsizetype firstWhere(const char *p, qsizetype n, bool (*marked)(char))
{
    qsizetype i = 0;
    while (i < n && !marked(p[i]))
        ++i;
    return i;
}

// The reference for the break counts over the half-open range [from, to). A pair belongs to the
// position of its CR, so neighbouring ranges add up without counting a pair twice: for "\r\n", [0,
// 1) gives CR 1, LF 0, pairs 1 and [1, 2) gives CR 0, LF 1, pairs 0.
byteScan::BreakCounts countByBytes(const QByteArray &text, qint64 from, qint64 to)
{
    byteScan::BreakCounts counts;
    for (qint64 i = from; i < to; ++i) {
        counts.cr += text[i] == '\r';
        counts.lf += text[i] == '\n';
        // The look ahead is bounded by the end of the text, not by to: a CR that is the last byte
        // of the range still forms a pair with the LF just outside it.
        counts.pairs += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    }
    return counts;
}

// Bytes drawn from alphabet.
QByteArray randomBytes(quint32 seed, qsizetype size, const QByteArray &alphabet = {})
{
    // A fixed seed gives the same bytes on each run, so a failing row can be repeated.
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // An empty alphabet means all 256 byte values. A byte listed twice in the alphabet is drawn
    // twice as often, which is how callers make CR or LF more frequent.
    for (char &c : bytes)
        c = alphabet.isEmpty() ? char(random.bounded(256)) : alphabet[random.bounded(int(alphabet.size()))];
    return bytes;
}

// ASCII runs of every length from 1 to 40 between runs of letters from 1 to 20 long, so
// that runs start and end at every place of a 16-byte block.
QByteArray crossingRuns()
{
    QByteArray bytes;
    for (int ascii = 1; ascii <= 40; ++ascii) {
        for (int letters = 1; letters <= 20; letters += 3) {
            // The letter changes with the run's length but stays within a to z, so the run is
            // plain ASCII without breaks.
            bytes += QByteArray(ascii, 'a' + ascii % 26);
            bytes += QByteArray(letters, char(0xC0 + letters));
            // A break goes in where the two lengths add up to a multiple of 7, for instance 3
            // ASCII bytes and 4 letters. The other runs touch directly, so both kinds of border
            // occur.
            if ((ascii + letters) % 7 == 0)
                bytes += "\r\n";
        }
    }
    return bytes;
}

// The run of ASCII and whole two-byte UTF-8 sequences at the start of bytes, by decoding
// one character at a time.
byteScan::TwoByteUtf8Run twoByteRunByCharacters(const QByteArray &bytes)
{
    // Works on the decoded text and keeps at as the matching byte offset, advancing it by the
    // number of bytes each character takes in UTF-8. The first character that is neither ASCII nor
    // two bytes long ends the run.
    byteScan::TwoByteUtf8Run run;
    const QString text = QString::fromUtf8(bytes);
    qsizetype at = 0;
    for (const QChar c : text) {
        // Malformed input decodes to U+FFFD, and characters past U+FFFF to surrogates. Both lie
        // above 0x7FF and get length 0, as three-byte characters do.
        const int length = c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 && c != QChar::ReplacementCharacter ? 2 : 0;
        // Decoding the bytes at this offset again confirms that they are the ones the character
        // came from, and a mismatch ends the run. The qMin keeps sliced inside the array when
        // fewer bytes are left than the character would need.
        if (length == 0 || QString::fromUtf8(bytes.sliced(at, qMin<qsizetype>(length, bytes.size() - at))) != QString(c))
            break;
        run.sequences += length == 2;
        // Counts a subset of the sequences, those for U+0400 to U+04FF, whose lead bytes are D0 to
        // D3. "я" raises both counters, "é" raises sequences alone.
        run.cyrillic += c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
        at += length;
    }
    // The length is in bytes, so "aя" gives 3 with one sequence.
    run.length = at;
    return run;
}

// The size of the result is used too: it is the number of characters one break adds to a
// normalised text, 2 for CR LF and 1 for the others.
QByteArray breakBytes(LineBreak style)
{
    return style == LineBreak::CR ? "\r" : style == LineBreak::LF ? "\n" : "\r\n";
}

// The bytes with every break (CR LF, CR, LF) written in style.
QByteArray normalised(const QByteArray &bytes, LineBreak style)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += breakBytes(style);
            // Steps over the LF of a pair, so that the pair yields one break. "\r\r\n" gives two
            // breaks, the lone CR and the pair, and "\n\r" also gives two.
            i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        } else {
            out += bytes[i];
        }
    }
    return out;
}

// What the converter wrote and what it reported, gathered so that one comparison covers a whole
// conversion.
struct Converted {
    QByteArray utf8;
    qint64 characters = 0;
    qint64 breakCharacters = 0;
    LineBreak style = LineBreak::CRLF;
    bool mixed = false;
};

// Converts bytes fed in pieces of the given size, normalising to style when given.
Converted convertInPieces(const QByteArray &bytes, qsizetype piece, bool portable, std::optional<LineBreak> style)
{
    // Without a style the converter leaves breaks as they are. The portable scan is chosen before
    // the first piece, so that the whole text goes through it.
    BytesToUtf8 converter = style ? BytesToUtf8(*style) : BytesToUtf8();
    if (portable)
        converter.usePortableScan();
    Converted result;
    // The output grows across the pieces in one array. A piece must be at least 1 byte, or at
    // would not advance; empty input skips the loop and goes straight to finish.
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        converter.convert(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at)), result.utf8);
    // The counts are read after finish, because a CR at the end of the last piece is held until it
    // is known whether an LF follows.
    converter.finish(result.utf8);
    result.characters = converter.characters();
    result.breakCharacters = converter.breakCharacters();
    result.style = converter.detectedStyle();
    result.mixed = converter.mixedBreaks();
    return result;
}

} // namespace

// Qt Test calls each slot ending in _data first to fill a table, then runs the slot of the same
// name once per row. A column's name and type must match the QFETCH that reads it.
class TestByteScan : public QObject {
    Q_OBJECT
private slots:
    void scansStopAtTheFirstMarkedByte_data();
    void scansStopAtTheFirstMarkedByte();
    void breakCountsAgree_data();
    void breakCountsAgree();
    void twoByteUtf8RunsAgree_data();
    void twoByteUtf8RunsAgree();
    void conversionPathsAgree_data();
    void conversionPathsAgree();
    void asciiIsPassedOnUnchanged();
};

void TestByteScan::scansStopAtTheFirstMarkedByte_data()
{
    QTest::addColumn<char>("marker");
    QTest::newRow("CR") << '\r';
    QTest::newRow("LF") << '\n';
    QTest::newRow("0x80") << char(0x80);
    QTest::newRow("0x8D, a CR with the high bit") << char(0x8D);
    QTest::newRow("0x98") << char(0x98);
    QTest::newRow("0xFF") << char(0xFF);
    // NUL, 0x0C and 0x7F are marked by neither predicate. For these rows both scans must pass over
    // the marker and return the full length.
    QTest::newRow("NUL is no break") << char(0);
    QTest::newRow("0x0C, one bit from CR") << char(0x0C);
    QTest::newRow("0x7F") << char(0x7F);
}

// The marker at every place of texts up to 80 bytes long, read from every alignment; the
// other bytes are every byte below 0x80 that is no break, so that bytes one bit apart
// from a break sit next to the marker.
void TestByteScan::scansStopAtTheFirstMarkedByte()
{
    // The filler has 126 bytes, the 128 ASCII values without CR and LF.
    QFETCH(char, marker);
    QByteArray filler;
    for (int b = 0; b < 0x80; ++b) {
        if (b != '\r' && b != '\n')
            filler += char(b);
    }
    for (int align = 0; align < 16; ++align) {
        for (qsizetype length = 0; length <= 80; ++length) {
            // The last value, at == length, leaves the marker out, so each length is also tried
            // with nothing to find.
            for (qsizetype at = 0; at <= length; ++at) {
                QByteArray buffer(align, 'x');
                for (qsizetype i = 0; i < length; ++i)
                    buffer += filler[(i * 7 + at) % filler.size()];
                if (at < length)
                    buffer[align + at] = marker;
                // The prefix moves p through 16 consecutive offsets from the start of the array,
                // so the scan begins at different places of a 16-byte block. The prefix itself is
                // not part of the scanned text.
                const char *p = buffer.constData() + align;
                const qsizetype high = firstWhere(p, length, isHigh);
                const qsizetype breakOrHigh = firstWhere(p, length, isBreakOrHigh);
                if (byteScan::findHigh(p, length) != high || byteScan::portable::findHigh(p, length) != high
                    || byteScan::findBreakOrHigh(p, length) != breakOrHigh
                    || byteScan::portable::findBreakOrHigh(p, length) != breakOrHigh) {
                    QFAIL(qPrintable(QStringLiteral("align %1, length %2, marker at %3: vector %4 %5, "
                                                    "portable %6 %7, expected %8 %9")
                                         .arg(align)
                                         .arg(length)
                                         .arg(at)
                                         .arg(byteScan::findHigh(p, length))
                                         .arg(byteScan::findBreakOrHigh(p, length))
                                         .arg(byteScan::portable::findHigh(p, length))
                                         .arg(byteScan::portable::findBreakOrHigh(p, length))
                                         .arg(high)
                                         .arg(breakOrHigh)));
                }
            }
        }
    }
}

// The flag says whether each possible range is tried. For 90 bytes that is 91 * 92 / 2 = 4186
// ranges, but for 20000 bytes it would be about 200 million, so the long texts use a few chosen
// ones.
void TestByteScan::breakCountsAgree_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("everyRange");
    QTest::newRow("breaks and letters") << randomBytes(1, 90, QByteArray("\r\n\ra\xe0")) << true;
    QTest::newRow("random bytes") << randomBytes(2, 90) << true;
    QTest::newRow("CR LF only") << QByteArray("\r\n").repeated(45) << true;
    // Past the 255 rounds after which the vector counters are added up.
    QTest::newRow("20000 CR LF") << QByteArray("\r\n").repeated(10000) << false;
    QTest::newRow("long random breaks") << randomBytes(3, 50000, QByteArray("\r\n\n\rz")) << false;
}

void TestByteScan::breakCountsAgree()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, everyRange);
    const qint64 n = text.size();
    QList<std::pair<qint64, qint64>> ranges;
    if (everyRange) {
        for (qint64 from = 0; from <= n; ++from) {
            for (qint64 to = from; to <= n; ++to)
                ranges.append({from, to});
        }
    } else {
        // The ranges cut pairs at either end and surround the point where counters are added up:
        // 255 rounds of 16 bytes make 4080, between 4079 and 4081. For the 20000 bytes of CR LF,
        // {0, n - 1} gives CR 10000, LF 9999 and pairs 10000, as the last CR still sees its LF;
        // {1, n} gives 9999, 10000 and 9999.
        ranges = {{0, n}, {1, n}, {0, n - 1}, {17, n - 17}, {0, 4081}, {4079, n}};
    }
    for (const auto &[from, to] : ranges) {
        const byteScan::BreakCounts expected = countByBytes(text, from, to);
        // The scans receive the size of the whole text besides the range, which lets them look at
        // the byte after to without passing the end of the text.
        const byteScan::BreakCounts vector = byteScan::countBreaks(text.constData(), n, from, to);
        const byteScan::BreakCounts portable = byteScan::portable::countBreaks(text.constData(), n, from, to);
#if defined(__SSE2__)
        // Where the processor has AVX2 the count above took thirty-two bytes at a time.
        const byteScan::BreakCounts sixteen = byteScan::sse2::countBreaks(text.constData(), n, from, to);
        QVERIFY2(sixteen == expected, qPrintable(QStringLiteral("[%1, %2): SSE2 count differs").arg(from).arg(to)));
#endif
        if (!(vector == expected) || !(portable == expected)) {
            QFAIL(qPrintable(QStringLiteral("[%1, %2): expected CR %3 LF %4 pairs %5, vector %6 %7 %8, "
                                            "portable %9 %10 %11")
                                 .arg(from)
                                 .arg(to)
                                 .arg(expected.cr)
                                 .arg(expected.lf)
                                 .arg(expected.pairs)
                                 .arg(vector.cr)
                                 .arg(vector.lf)
                                 .arg(vector.pairs)
                                 .arg(portable.cr)
                                 .arg(portable.lf)
                                 .arg(portable.pairs)));
        }
    }
}

void TestByteScan::twoByteUtf8RunsAgree_data()
{
    QTest::addColumn<QByteArray>("stop");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a continuation alone") << QByteArray("\x80");
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // letter a is one.
    QTest::newRow("a lead before ASCII") << QByteArray("\xd0" "a");
    // The run has to end at the first D0, although the second one starts a valid "п" (D0 BF).
    QTest::newRow("a lead before a lead") << QByteArray("\xd0\xd0\xbf");
    // Leads C0 and C1 could encode nothing above U+007F, which must be written in one byte. They
    // have the bit pattern of a two-byte lead, so a test of the top bits alone would accept them.
    QTest::newRow("overlong lead C0") << QByteArray("\xc0\x80");
    QTest::newRow("overlong lead C1") << QByteArray("\xc1\xbf");
    QTest::newRow("three bytes") << QString(QChar(0x20AC)).toUtf8();
    QTest::newRow("four bytes") << QString::fromUcs4(U"\U0001F600").toUtf8();
    QTest::newRow("byte F8") << QByteArray("\xf8");
    // This stop needs the text to end right after it, or the next filler byte would decide the
    // case; the test cuts the text off for this row.
    QTest::newRow("a lead at the end") << QByteArray("\xd1");
}

// Russian and Latin UTF-8 with the stop at every place of texts up to 70 bytes long, read
// from every alignment: the vector and the portable run end where decoding stops being
// ASCII and two-byte characters, and count the same sequences.
void TestByteScan::twoByteUtf8RunsAgree()
{
    QFETCH(QByteArray, stop);
    // One copy of the phrase takes 42 bytes, so four give 168, enough for first(70). It mixes
    // Cyrillic with "ß" and "é", which makes the sequence and Cyrillic counts differ.
    const QByteArray filler = QStringLiteral("Привет, мир ёжик Ґ ß é a1 ").toUtf8().repeated(4);
    for (int align = 0; align < 16; ++align) {
        for (qsizetype length = 0; length <= 70; ++length) {
            for (qsizetype at = 0; at <= length; ++at) {
                // The cut by bytes may fall inside a character. The text then ends in a lone lead,
                // and the run has to stop before it even where no stop was inserted.
                QByteArray text = filler.first(length);
                // The filler cut at a character's start, so that the stop follows whole characters.
                qsizetype cut = at;
                // Bytes of the form 10xxxxxx are continuations, so stepping back over them reaches
                // the character's lead. The check against size comes first because at may equal
                // the length, where there is no byte to read.
                while (cut > 0 && cut < text.size() && (std::uint8_t(text[cut]) & 0xC0) == 0x80)
                    --cut;
                if (cut < text.size())
                    text.insert(cut, stop);
                // Drops everything after the cut and puts the lead last. This also adds the lead
                // when the cut is at the end of the text, where the insertion above does nothing.
                if (stop == "\xd1")
                    text = text.first(cut) + stop;
                const byteScan::TwoByteUtf8Run expected = twoByteRunByCharacters(text);
                const QByteArray buffer = QByteArray(align, 'x') + text;
                const char *p = buffer.constData() + align;
                const byteScan::TwoByteUtf8Run vector = byteScan::twoByteUtf8Run(p, text.size());
                const byteScan::TwoByteUtf8Run portable = byteScan::portable::twoByteUtf8Run(p, text.size());
                if (!(vector == expected) || !(portable == expected)) {
                    QFAIL(qPrintable(QStringLiteral("align %1, text %2: expected %3 %4 %5, vector %6 %7 %8, "
                                                    "portable %9 %10 %11")
                                         .arg(align)
                                         .arg(QString::fromLatin1(text.toHex()))
                                         .arg(expected.length)
                                         .arg(expected.sequences)
                                         .arg(expected.cyrillic)
                                         .arg(vector.length)
                                         .arg(vector.sequences)
                                         .arg(vector.cyrillic)
                                         .arg(portable.length)
                                         .arg(portable.sequences)
                                         .arg(portable.cyrillic)));
                }
            }
        }
    }
}

void TestByteScan::conversionPathsAgree_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("runs across blocks") << crossingRuns();
    QTest::newRow("random bytes") << randomBytes(4, 20000);
    QTest::newRow("Russian text, CR LF")
        << cp1251::encode(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\r\n"))
               .repeated(50);
    QTest::newRow("ASCII, LF") << QByteArray("for (int i = 0; i < n; ++i)\n    total += i;\n").repeated(60);
    // One repetition has 5 CR, 5 LF and 2 pairs. CR and LF are equally many and yet the breaks are
    // mixed, so comparing just these two counts would not be enough.
    QTest::newRow("mixed breaks") << QByteArray("a\r\nb\rc\nd\n\re\r\r\n\n").repeated(30);
    // The size is given because the literal starts with NUL: without it the constructor would stop
    // there and make an empty array.
    QTest::newRow("NUL and 0x98") << QByteArray("\0\x98\0\x98 \r\n\x98", 8).repeated(40);
    // Holds one CR LF and a lone CR at the very end, so CR 2, LF 1, pairs 1: the style is CR LF
    // and the breaks are mixed. The last CR reaches the output through finish.
    QTest::newRow("ends in CR") << QByteArray("\xe0\xe1\r\n\xe2\r");
    QTest::newRow("empty") << QByteArray();
}

// Whole and in pieces that split runs and CR LF pairs anywhere, keeping breaks or writing
// them in each style: the vector and the word scans give the same bytes and counts as the
// codec's table and a plain count of the breaks.
void TestByteScan::conversionPathsAgree()
{
    QFETCH(QByteArray, bytes);
    const byteScan::BreakCounts breaks = countByBytes(bytes, 0, bytes.size());
    // The style is CR or LF when the text has that byte alone; a text with both, or with no break
    // at all, counts as CR LF.
    const LineBreak detected = breaks.cr > 0 && breaks.lf == 0   ? LineBreak::CR
                               : breaks.lf > 0 && breaks.cr == 0 ? LineBreak::LF
                                                                 : LineBreak::CRLF;
    // Mixed needs both bytes present and at least one of them outside a pair. A text with lone CRs
    // alone or LFs alone is not mixed.
    const bool mixed = breaks.cr > 0 && breaks.lf > 0 && (breaks.cr != breaks.pairs || breaks.lf != breaks.pairs);
    const QList<std::optional<LineBreak>> styles = {std::nullopt, LineBreak::CRLF, LineBreak::LF, LineBreak::CR};
    for (const std::optional<LineBreak> &style : styles) {
        // The expected text and character count follow the normalised bytes, while detected and
        // mixed above come from the source: the converter reports the breaks it read, not those it
        // wrote.
        const QByteArray text = style ? normalised(bytes, *style) : bytes;
        // The "ends in CR" row has two breaks in three bytes: 3 break characters when kept, 4
        // written as CR LF, 2 written as LF or CR.
        const qint64 breakCharacters = style ? breaks.lines() * breakBytes(*style).size() : breaks.cr + breaks.lf;
        // Size 1 splits every pair, 15 to 17 put the seams around a 16-byte block, and the last
        // size feeds everything at once. The qMax keeps the step above zero for the empty row.
        for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(15), qsizetype(16), qsizetype(17),
                                      qsizetype(1000), qMax<qsizetype>(1, bytes.size())}) {
            for (const bool portable : {false, true}) {
                const QString where = QStringLiteral("style %1, pieces of %2, %3")
                                          .arg(style ? int(*style) : -1)
                                          .arg(piece)
                                          .arg(portable ? "portable" : "vector");
                const Converted converted = convertInPieces(bytes, piece, portable, style);
                QVERIFY2(converted.utf8 == cp1251::toUtf8(text), qPrintable(where));
                QVERIFY2(converted.characters == text.size(), qPrintable(where));
                QVERIFY2(converted.breakCharacters == breakCharacters, qPrintable(where));
                QVERIFY2(converted.style == detected, qPrintable(where));
                QVERIFY2(converted.mixed == mixed, qPrintable(where));
            }
        }
    }
}

void TestByteScan::asciiIsPassedOnUnchanged()
{
    BytesToUtf8 converter;
    QByteArray out("kept");
    // False tells the caller that the input can be used as it is, and out stays untouched. The
    // converter still remembers the breaks it saw, including the CR at the end.
    QVERIFY(!converter.convertUnlessSame("plain\r\ntext\r", out));
    QCOMPARE(out, QByteArray("kept"));
    // The CR held at the end of the last piece pairs with this LF.
    QVERIFY(converter.convertUnlessSame("\n\xe0", out));
    QCOMPARE(out, QByteArray("kept") + cp1251::toUtf8("\n\xe0"));
    // Across both pieces there are 2 CR, 2 LF and 2 pairs. Had the CR and the LF at the seam been
    // counted as separate breaks, the result would be mixed.
    QCOMPARE(converter.detectedStyle(), LineBreak::CRLF);
    QVERIFY(!converter.mixedBreaks());

    // With a style set, pure ASCII may still have to change: the CR LF becomes LF, so the call
    // returns true and writes the text.
    BytesToUtf8 normalising(LineBreak::LF);
    out.clear();
    QVERIFY(normalising.convertUnlessSame("plain\r\ntext", out));
    QCOMPARE(out, QByteArray("plain\ntext"));
}

// Creates a QCoreApplication rather than a GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestByteScan)
#include "tst_byte_scan.moc"
