/*
 * Checks TextFinder against expected character indexes, over UTF-8 text and, in several tests,
 * over the same text as Windows-1251 bytes. Rows give ranges and results in characters; Utf8Text
 * turns them into byte positions and back. findIn and findInBytes repeat a search with the text
 * split into two runs at each possible byte, so a match that crosses the split must be found like
 * any other. Longer texts are compared with plainMatches, a simple byte by byte search, while
 * chooseAnchor is steered to different letters, which must not change the matches.
 */
#include "core/cp1251.h"
#include "core/search_engine.h"

#include <QtTest>

namespace {

// Windows-1251 bytes of a text written in the source as Unicode.
QByteArray w(QStringView text) { return cp1251::encode(text); }

QByteArray byte(int b) { return QByteArray(1, char(b)); }

// A Windows-1251 text as the editor holds it, UTF-8, which the finder can see split
// into two runs at any byte; character indexes and byte positions convert both ways.
class Utf8Text {
public:
    // Converts one character at a time to learn where each begins. For "aж" the offsets are 0, 1
    // and 3: the last one is the end of the text, so an index just past the last character
    // converts too.
    explicit Utf8Text(const QByteArray &bytes)
    {
        for (const char c : bytes) {
            m_offsets.append(m_utf8.size());
            m_utf8 += cp1251::toUtf8(QByteArrayView(&c, 1));
        }
        m_offsets.append(m_utf8.size());
    }

    qsizetype byteSize() const { return m_utf8.size(); }
    // The runs point into m_utf8, so this object must outlive them. A split of 0 or byteSize()
    // leaves one run empty, and one between them may cut a two-byte letter in half.
    TextRuns runs(qsizetype split) const
    {
        return {m_utf8.constData(), split, m_utf8.constData() + split, m_utf8.size() - split};
    }
    // Indexes outside the text stay outside it by as much.
    qint64 position(qsizetype index) const
    {
        const qsizetype last = m_offsets.size() - 1;
        // In a text of three two-byte letters, index 2 gives byte 4, index 3 gives the end, 6, and
        // index 5 gives 6 + 2 = 8.
        return index < 0 ? index : index > last ? m_utf8.size() + (index - last) : m_offsets[index];
    }
    // A position inside a character is not among the offsets, so it gives -1 too, the same as no
    // match.
    qsizetype index(qint64 position) const { return position < 0 ? -1 : m_offsets.indexOf(position); }

private:
    QByteArray m_utf8;
    QList<qsizetype> m_offsets;
};

// First or last match as a character index, the same wherever the runs split; -2 when
// two splits disagree.
qsizetype findIn(const QByteArray &line, const TextFinder &finder, bool backwards, qsizetype from, qsizetype to)
{
    const Utf8Text text(line);
    // -3 means that no split has been tried yet; it differs from -1 for no match and from -2 for a
    // disagreement.
    qsizetype result = -3;
    // The end is included so that the second run is empty once, and so that an empty line is still
    // searched one time.
    for (qsizetype split = 0; split <= text.byteSize(); ++split) {
        const TextRuns runs = text.runs(split);
        const qint64 at = backwards ? finder.findLast(runs, text.position(from), text.position(to))
                                    : finder.findFirst(runs, text.position(from), text.position(to));
        const qsizetype found = text.index(at);
        if (result != -3 && found != result)
            return -2;
        result = found;
    }
    return result;
}

// The same search over the Windows-1251 bytes themselves, split at every byte.
qsizetype findInBytes(const QByteArray &line, const TextFinder &finder, bool backwards, qsizetype from, qsizetype to)
{
    qsizetype result = -3;
    for (qsizetype split = 0; split <= line.size(); ++split) {
        // One byte is one character here, so from, to and the result need no conversion.
        const TextRuns runs{line.constData(), split, line.constData() + split, line.size() - split};
        const qsizetype found = backwards ? finder.findLast(runs, from, to) : finder.findFirst(runs, from, to);
        if (result != -3 && found != result)
            return -2;
        result = found;
    }
    return result;
}

// Starts of the non-overlapping matches of pattern in text, compared byte by byte through
// the code page's lower case.
QList<qsizetype> plainMatches(const QByteArray &text, const QByteArray &pattern, bool matchCase)
{
    // The pattern must not be empty, since a match moves on by its length. With "aa" in "aaaa" the
    // starts are 0 and 2; the match at 1 overlaps the first and is passed over.
    QList<qsizetype> found;
    const auto fold = [matchCase](char c) { return matchCase ? std::uint8_t(c) : cp1251::toLower(std::uint8_t(c)); };
    for (qsizetype at = 0; at + pattern.size() <= text.size();) {
        qsizetype i = 0;
        while (i < pattern.size() && fold(text[at + i]) == fold(pattern[i]))
            ++i;
        if (i == pattern.size()) {
            found.append(at);
            at += pattern.size();
        } else {
            ++at;
        }
    }
    return found;
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot named without it, which Qt Test
// then runs once for each row.
class TestSearchEngine : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void findAll_data();
    void findAll();
    void caseFoldPairs_data();
    void caseFoldPairs();
    void wordDelimiters_data();
    void wordDelimiters();
    void lineBreakNeverMatches_data();
    void lineBreakNeverMatches();
    void anchorChoiceKeepsResults();
    void longTextsAgreeWithPlainSearch_data();
    void longTextsAgreeWithPlainSearch();
};

void TestSearchEngine::find_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");  // -1: end of the line
    QTest::addColumn<int>("expected");

    // Direction and range bounds.
    QTest::newRow("forwards first") << QByteArray("abc abc") << QByteArray("abc") << false << false << false << 0 << -1 << 0;
    QTest::newRow("forwards skips before from") << QByteArray("abc abc") << QByteArray("abc") << false << false << false << 1 << -1 << 4;
    QTest::newRow("forwards match at from") << QByteArray("abc abc") << QByteArray("abc") << false << false << false << 4 << -1 << 4;
    // The bound to limits the end of a match, not its start: the second "abc" starts at 4 but ends
    // at 7, past 6.
    QTest::newRow("forwards match past to") << QByteArray("abc abc") << QByteArray("abc") << false << false << false << 1 << 6 << -1;
    QTest::newRow("forwards from at end") << QByteArray("abc") << QByteArray("abc") << false << false << false << 3 << -1 << -1;
    QTest::newRow("backwards last") << QByteArray("abc abc") << QByteArray("abc") << false << false << true << 0 << -1 << 4;
    // The bound to is exclusive, so a match that covers 4 to 6 still fits when to is 7.
    QTest::newRow("backwards ending at to") << QByteArray("abc abc x") << QByteArray("abc") << false << false << true << 0 << 7 << 4;
    QTest::newRow("backwards match past to") << QByteArray("abc abc") << QByteArray("abc") << false << false << true << 0 << 6 << 0;
    QTest::newRow("backwards nothing before") << QByteArray("abc abc") << QByteArray("abc") << false << false << true << 0 << 2 << -1;
    // Neither match fits in 1 to 6: the first starts at 0, before the range, and the second ends
    // at 7, after it.
    QTest::newRow("backwards match before from") << QByteArray("abc abc") << QByteArray("abc") << false << false << true << 1 << 6 << -1;
    QTest::newRow("backwards overlapping") << QByteArray("aaaa") << QByteArray("aa") << false << false << true << 0 << -1 << 2;
    QTest::newRow("one byte forwards") << QByteArray("xyzy") << QByteArray("y") << false << false << false << 2 << -1 << 3;
    QTest::newRow("one byte backwards") << QByteArray("xyzy") << QByteArray("y") << false << false << true << 0 << 3 << 1;
    QTest::newRow("pattern longer than line") << QByteArray("ab") << QByteArray("abc") << false << false << false << 0 << -1 << -1;
    QTest::newRow("empty pattern") << QByteArray("abc") << QByteArray() << false << false << false << 0 << -1 << -1;
    QTest::newRow("empty line") << QByteArray() << QByteArray("a") << false << false << false << 0 << -1 << -1;
    // The lengths are given because the texts hold a nul, where a plain C string would end.
    QTest::newRow("nul and 0x98 bytes") << QByteArray("a\0\x98z", 4) << QByteArray("\0\x98", 2) << true << false << false << 0 << -1 << 1;

    // Whole word.
    QTest::newRow("word start of longer word") << QByteArray("foobar foo") << QByteArray("foo") << false << true << false << 0 << -1 << 7;
    QTest::newRow("word followed by underscore") << QByteArray("foo_ x") << QByteArray("foo") << false << true << false << 0 << -1 << -1;
    QTest::newRow("word followed by digit") << QByteArray("foo1 x") << QByteArray("foo") << false << true << false << 0 << -1 << -1;
    QTest::newRow("word preceded by digit") << QByteArray("1foo") << QByteArray("foo") << false << true << false << 0 << -1 << -1;
    QTest::newRow("word preceded by underscore") << QByteArray("_foo") << QByteArray("foo") << false << true << false << 0 << -1 << -1;
    QTest::newRow("word followed by comma") << QByteArray("foobar foo, x") << QByteArray("foo") << false << true << false << 0 << -1 << 7;
    QTest::newRow("word in brackets") << QByteArray("f(foo)") << QByteArray("foo") << false << true << false << 0 << -1 << 2;
    QTest::newRow("word fills the line") << QByteArray("foo") << QByteArray("foo") << false << true << false << 0 << -1 << 0;
    // The range starts right at "bar", but the letter before it, at index 2, still makes it part
    // of a longer word. Neighbours are looked up in the whole line, not just in the range.
    QTest::newRow("word neighbour outside range") << QByteArray("foobar") << QByteArray("bar") << false << true << false << 3 << -1 << -1;
    QTest::newRow("word neighbour outside range backwards") << QByteArray("foo barx") << QByteArray("bar") << false << true << true << 0 << 7 << -1;
    QTest::newRow("word backwards skips non-word") << QByteArray("foo foox") << QByteArray("foo") << false << true << true << 0 << -1 << 0;
    // The candidates at 0 and 1 each touch another "a", so the first match that stands alone is at
    // 4.
    QTest::newRow("word after overlapping candidate") << QByteArray("aaa aa") << QByteArray("aa") << false << true << false << 0 << -1 << 4;
    QTest::newRow("word Cyrillic letter after") << w(u"словарь слово") << w(u"слово") << false << true << false << 0 << -1 << 8;
    // The і after the first "мир" is a letter, although it lies outside the Russian alphabet, so
    // only the word at 5 stands alone.
    QTest::newRow("word Ukrainian letter after") << w(u"мирі мир") << w(u"мир") << false << true << false << 0 << -1 << 5;
    QTest::newRow("word guillemet after") << w(u"«мир»") << w(u"мир") << false << true << false << 0 << -1 << 1;

    // Case.
    QTest::newRow("capitals find small") << QByteArray("say hello") << QByteArray("HELLO") << false << false << false << 0 << -1 << 4;
    QTest::newRow("match case skips other case") << QByteArray("Hello hello") << QByteArray("hello") << true << false << false << 0 << -1 << 6;
    QTest::newRow("match case no match") << QByteArray("HELLO") << QByteArray("hello") << true << false << false << 0 << -1 << -1;
    QTest::newRow("Cyrillic capitals find small") << w(u"Скажи привет") << w(u"ПРИВЕТ") << false << false << false << 0 << -1 << 6;
    QTest::newRow("Cyrillic small find capitals") << w(u"МИР") << w(u"мир") << false << false << false << 0 << -1 << 0;
    QTest::newRow("Cyrillic match case") << w(u"МИР мир") << w(u"мир") << true << false << false << 0 << -1 << 4;
    QTest::newRow("Yo folds") << w(u"ЁЛКА") << w(u"ёлка") << false << false << false << 0 << -1 << 0;
    QTest::newRow("Yo match case") << w(u"ЁЛКА") << w(u"ёлка") << true << false << false << 0 << -1 << -1;
    // The match starts at 5, after the four letters and the space of the first word. Its three
    // capitals lie outside the code page's regular block of letters, so they check the folding of
    // the separate pairs.
    QTest::newRow("Ukrainian folds") << w(u"ЇЖАК Ґанок Євген Іван") << w(u"ґанок євген іван") << false << false << false << 0 << -1 << 5;
    QTest::newRow("Serbian folds") << w(u"Љубав Ђак") << w(u"љубав ђак") << false << false << false << 0 << -1 << 0;
    QTest::newRow("Belarusian folds") << w(u"ЎСЁ") << w(u"ўсё") << false << false << false << 0 << -1 << 0;
    // Letters that look alike but belong to different alphabets have different codes, and ignoring
    // case must not bring them together.
    QTest::newRow("Cyrillic and Latin lookalikes differ") << w(u"CAT") << w(u"сат") << false << false << false << 0 << -1 << -1;
}

void TestSearchEngine::find()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, backwards);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);

    // Each row runs twice with the same expected index: first over UTF-8, which is what the finder
    // takes when no text form is given, then over Windows-1251 bytes.
    const TextFinder finder(pattern, matchCase, wholeWord);
    const qsizetype end = to < 0 ? line.size() : to;
    QCOMPARE(findIn(line, finder, backwards, from, end), qsizetype(expected));
    const TextFinder bytesFinder(pattern, matchCase, wholeWord, TextFinder::TextForm::Windows1251);
    // The range is held within the line for the raw bytes, as no Utf8Text stands between to
    // convert the bounds.
    QCOMPARE(findInBytes(line, bytesFinder, backwards, qMax(from, 0), qMin(end, line.size())), qsizetype(expected));
}

void TestSearchEngine::findAll_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<qsizetype>>("expected");

    using L = QList<qsizetype>;
    QTest::newRow("every letter") << QByteArray("a a a") << QByteArray("a") << false << false << 0 << L{0, 2, 4};
    QTest::newRow("from the middle") << QByteArray("a a a") << QByteArray("a") << false << false << 1 << L{2, 4};
    // The search goes on after the end of a match, at 2, where only one "a" is left; the
    // overlapping match at 1 is not reported.
    QTest::newRow("non-overlapping odd") << QByteArray("aaa") << QByteArray("aa") << false << false << 0 << L{0};
    QTest::newRow("non-overlapping even") << QByteArray("aaaa") << QByteArray("aa") << false << false << 0 << L{0, 2};
    // The letters at 2 and 3 touch each other and the one at 5 touches an underscore, which leaves
    // 0 and 8.
    QTest::newRow("whole words only") << QByteArray("a aa a_ a") << QByteArray("a") << false << true << 0 << L{0, 8};
    // The starts are counted in characters. In UTF-8 each word takes four bytes and a space one,
    // so the finder reports 0, 5, 10 and 15, which are converted back before the comparison.
    QTest::newRow("Cyrillic any case") << w(u"Да да ДА дА") << w(u"да") << false << false << 0 << L{0, 3, 6, 9};
    QTest::newRow("Cyrillic match case") << w(u"Да да ДА дА") << w(u"да") << true << false << 0 << L{3};
    QTest::newRow("none") << QByteArray("abc") << QByteArray("x") << false << false << 0 << L{};
}

void TestSearchEngine::findAll()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, from);
    QFETCH(QList<qsizetype>, expected);

    const TextFinder finder(pattern, matchCase, wholeWord);
    const Utf8Text text(line);
    for (qsizetype split = 0; split <= text.byteSize(); ++split) {
        std::vector<qint64> starts{99};  // stale contents must be cleared
        finder.findAll(text.runs(split), text.position(from), text.byteSize(), starts);
        QList<qsizetype> found;
        for (const qint64 start : starts)
            found.append(text.index(start));
        QCOMPARE(found, expected);
    }
    const TextFinder bytesFinder(pattern, matchCase, wholeWord, TextFinder::TextForm::Windows1251);
    std::vector<qint64> starts;
    // The whole line is passed as the first run and the second is empty. The bytes are not split
    // here, unlike the UTF-8 text above.
    bytesFinder.findAll({line.constData(), line.size(), nullptr, 0}, from, line.size(), starts);
    QCOMPARE(QList<qsizetype>(starts.begin(), starts.end()), expected);
}

void TestSearchEngine::longTextsAgreeWithPlainSearch_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QList<int>>("anchors");  // the letters to scan for and to check, by index
    // Letters whose two cases differ in one bit, in both forms of the text.
    QTest::newRow("Russian, any case") << w(u"привет") << false << QList<int>{0, 5};
    // Here the letter to check comes before the letter to scan for, so the distance between them
    // is negative.
    QTest::newRow("Russian, any case, other letters") << w(u"привет") << false << QList<int>{3, 1};
    QTest::newRow("Latin, any case") << QByteArray("Hello") << false << QList<int>{4, 0};
    QTest::newRow("yo, any case") << w(u"ёж") << false << QList<int>{0, 1};
    // Ґ and ґ differ in two bits: compared one by one.
    QTest::newRow("ghe with upturn, any case") << w(u"ґа") << false << QList<int>{0, 1};
    // In Windows-1251 Ў is 0xA1 and ў is 0xA2, which also differ in two bits. The letter scanned
    // for is the ordinary "а" after it.
    QTest::newRow("short u, any case") << w(u"ўа") << false << QList<int>{1, 0};
    // Signs and digits, and any letter with match case, are one byte each.
    QTest::newRow("digits and a sign") << QByteArray("1-2") << false << QList<int>{2, 1};
    QTest::newRow("Russian, match case") << w(u"Привет") << true << QList<int>{0, 5};
    // This row and the next pair a sign, which has one form, with a letter that has two, in both
    // orders, so each kind is scanned for once and checked once.
    QTest::newRow("a sign and a letter") << w(u"-ґ") << false << QList<int>{0, 1};
    QTest::newRow("a letter and a sign") << w(u"ґ-") << false << QList<int>{0, 1};
}

// A text of some hundred bytes where the pattern, in changing cases, and near misses come
// at every distance from the start of a sixteen- and thirty-two-byte block: every match
// the plain comparison finds, in both forms of the text, whichever letters are scanned for.
void TestSearchEngine::longTextsAgreeWithPlainSearch()
{
    QFETCH(QByteArray, pattern);
    QFETCH(bool, matchCase);
    QFETCH(QList<int>, anchors);
    const QByteArray lower = cp1251::toLower(pattern);
    QByteArray upper = pattern;
    for (char &c : upper) {
        for (int b = 0; b < 256; ++b) {
            if (b != std::uint8_t(c) && cp1251::toLower(std::uint8_t(b)) == cp1251::toLower(std::uint8_t(c)))
                c = char(b);
        }
    }
    // Differs from the pattern in the last character only. With the letters 3 and 1 of "привет"
    // the near miss agrees in both, so only the comparison of the whole pattern can reject it;
    // with 0 and 5 the second letter already does.
    const QByteArray nearMiss = pattern.first(pattern.size() - 1) + 'x';
    // The first copy starts at byte gap in both forms of the text, as spaces take one byte in
    // each. Gaps of 0 to 39 therefore cover every offset in a thirty-two-byte block.
    for (int gap = 0; gap < 40; ++gap) {
        QByteArray text;
        for (int round = 0; round < 6; ++round) {
            // The spaces grow by one each round, so the later copies are spaced unevenly rather
            // than at one fixed distance.
            text += QByteArray(gap + round, ' ');
            text += round % 3 == 0 ? pattern : round % 3 == 1 ? lower : upper;
            text += nearMiss;
        }
        const QList<qsizetype> expected = plainMatches(text, pattern, matchCase);
        std::array<quint32, 256> counts{};
        // A low count marks a byte as rare. With 0 and 1 against 1000 for all others, the two
        // chosen letters are the rarest, in that order.
        counts.fill(1000);
        counts[std::uint8_t(pattern[anchors[0]])] = 0;
        counts[std::uint8_t(pattern[anchors[1]])] = 1;
        TextFinder bytes(pattern, matchCase, false, TextFinder::TextForm::Windows1251);
        // The choice has to come before the search it is meant to steer.
        bytes.chooseAnchor(counts);
        std::vector<qint64> starts;
        bytes.findAll({text.constData(), text.size(), nullptr, 0}, 0, text.size(), starts);
        QCOMPARE(QList<qsizetype>(starts.begin(), starts.end()), expected);

        TextFinder utf8(pattern, matchCase, false);
        const QByteArray utf8Pattern = cp1251::toUtf8(pattern);
        std::array<quint32, 256> utf8Counts{};
        utf8Counts.fill(1000);
        for (const int i : anchors) {
            const QByteArray letter = cp1251::toUtf8(pattern.sliced(i, 1));
            // The count goes to the last byte of the letter, since the first byte of a Cyrillic
            // letter in UTF-8 is shared by many others and tells little. For a sign or a Latin
            // letter, the last byte is the only one.
            utf8Counts[std::uint8_t(letter.back())] = i == anchors[0] ? 0 : 1;
        }
        utf8.chooseAnchor(utf8Counts);
        const Utf8Text converted(text);
        // Splitting at the very end puts the whole text into the first run, so a long stretch is
        // searched without a break.
        const TextRuns whole = converted.runs(converted.byteSize());
        // starts still holds the matches of the byte search; findAll replaces them.
        utf8.findAll(whole, 0, converted.byteSize(), starts);
        QList<qsizetype> found;
        for (const qint64 start : starts)
            found.append(converted.index(start));
        QCOMPARE(found, expected);
    }
}

// Every capital letter of the code page and its small letter.
void TestSearchEngine::caseFoldPairs_data()
{
    QTest::addColumn<int>("capital");
    QTest::addColumn<int>("small");

    // Pairs that do not keep the regular distance of 0x20 between the capital and the small
    // letter, so they have to be listed one by one.
    const QList<QPair<int, int>> extra = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
        {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
        {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    for (const auto &[capital, small] : extra)
        QTest::addRow("0x%02X", capital) << capital << small;
    // In this block the small letter is 0x20 above its capital: 0xC0 goes with 0xE0, and 0xDF with
    // 0xFF.
    for (int b = 0xC0; b <= 0xDF; ++b)
        QTest::addRow("0x%02X", b) << b << b + 0x20;
    QTest::newRow("A") << int('A') << int('a');
    QTest::newRow("Z") << int('Z') << int('z');
}

void TestSearchEngine::caseFoldPairs()
{
    QFETCH(int, capital);
    QFETCH(int, small);

    // The capital is at 1 and the small letter at 2. Ignoring case, each search starts from the
    // side of the other form and must stop there: the small letter finds 1 forwards, the capital
    // finds 2 backwards. With match case, each must pass over the other form and find its own.
    const QByteArray line = "x" + byte(capital) + byte(small);
    QCOMPARE(findIn(line, TextFinder(byte(small), false, false), false, 0, line.size()), 1);
    QCOMPARE(findIn(line, TextFinder(byte(capital), false, false), true, 0, line.size()), 2);
    QCOMPARE(findIn(line, TextFinder(byte(small), true, false), false, 0, line.size()), 2);
    QCOMPARE(findIn(line, TextFinder(byte(capital), true, false), true, 0, line.size()), 1);
}

void TestSearchEngine::wordDelimiters_data()
{
    QTest::addColumn<QByteArray>("neighbour");
    QTest::addColumn<bool>("delimiter");

    // The length of 1 is given for the sake of the last entry, a nul byte, which would otherwise
    // make an empty neighbour.
    for (const char *c : {" ", "\t", ",", "(", ")", "[", ".", "-", "\"", "\x00"})
        QTest::addRow("'%s'", c) << QByteArray(c, 1) << true;
    QTest::newRow("nbsp") << byte(0xA0) << true;
    QTest::newRow("guillemet") << byte(0xBB) << true;
    QTest::newRow("em dash") << byte(0x97) << true;
    QTest::newRow("numero") << byte(0xB9) << true;
    QTest::newRow("unassigned 0x98") << byte(0x98) << true;
    for (const char *c : {"a", "Z", "0", "9", "_"})
        QTest::addRow("'%s'", c) << QByteArray(c) << false;
    // Letters from the regular block and from outside it must both count as part of a word.
    QTest::newRow("zhe") << w(u"ж") << false;
    QTest::newRow("YO") << w(u"Ё") << false;
    QTest::newRow("yi") << w(u"ї") << false;
    QTest::newRow("short u") << w(u"Ў") << false;
    QTest::newRow("je") << w(u"ј") << false;
    QTest::newRow("dje") << w(u"Ђ") << false;
}

void TestSearchEngine::wordDelimiters()
{
    QFETCH(QByteArray, neighbour);
    QFETCH(bool, delimiter);

    // The neighbour stands on one side of the word and the edge of the line on the other. The edge
    // always ends a word, so the neighbour alone decides the result. It is one character long,
    // which puts the word at 1 when the neighbour comes first.
    const TextFinder finder("key", false, true);
    const QByteArray after = "key" + neighbour;
    QCOMPARE(findIn(after, finder, false, 0, after.size()), delimiter ? 0 : -1);
    const QByteArray before = neighbour + "key";
    QCOMPARE(findIn(before, finder, false, 0, before.size()), delimiter ? 1 : -1);
}

void TestSearchEngine::lineBreakNeverMatches_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::newRow("CR LF") << QByteArray("a\r\nb");
    QTest::newRow("LF") << QByteArray("a\nb");
    QTest::newRow("CR") << QByteArray("a\rb");
    QTest::newRow("only CR") << QByteArray("\r");
}

void TestSearchEngine::lineBreakNeverMatches()
{
    QFETCH(QByteArray, pattern);

    // Even a line holding the very bytes gives no match.
    const QByteArray line = "x" + pattern + "x";
    for (bool matchCase : {false, true}) {
        const TextFinder finder(pattern, matchCase, false);
        // The finder must report beforehand that such a pattern cannot match, and the searches
        // must still be harmless to call and give -1.
        QVERIFY(!finder.canMatch());
        QCOMPARE(findIn(line, finder, false, 0, line.size()), -1);
        QCOMPARE(findIn(line, finder, true, 0, line.size()), -1);
    }
}

// The scanned character is the rarest one near the given place; whichever it is, the
// matches are the same.
void TestSearchEngine::anchorChoiceKeepsResults()
{
    // Three long runs of different letters surround the three matches, so each place passed to
    // chooseAnchor lies among another letter of the pattern. The line breaks keep the runs from
    // touching the words.
    const QByteArray bytes = w(QString(70000, u'к') + QStringLiteral("\nКОТ кот\n") + QString(70000, u'о') + QStringLiteral("\nкОт\n")
                               + QString(70000, u'т'));
    const QByteArray utf8 = cp1251::toUtf8(bytes);
    const TextRuns runs{utf8.constData(), utf8.size(), nullptr, 0};
    std::vector<qint64> expected;
    // The middle, about byte 210000, falls within the run of "о", which begins at 140015. The last
    // place is the end of the text, one past its last byte.
    for (const qint64 near : {qint64(0), utf8.size() / 2, utf8.size()}) {
        TextFinder finder(w(u"кот"), false, false);
        finder.chooseAnchor(runs, near);
        std::vector<qint64> starts;
        finder.findAll(runs, 0, utf8.size(), starts);
        QCOMPARE(starts.size(), size_t(3));
        // matchLength counts bytes of the searched form: three Cyrillic letters take 6 in UTF-8.
        // The text cut out is in capitals, as it stands in the text, not as in the pattern.
        QCOMPARE(utf8.mid(starts[0], finder.matchLength()), cp1251::toUtf8(w(u"КОТ")));
        // The backward search must agree with the last start of the forward one under the same
        // choice of letter.
        QCOMPARE(finder.findLast(runs, 0, utf8.size()), starts[2]);
        // The first pass has nothing to compare with; each later one is compared with the pass
        // before it.
        if (!expected.empty())
            QCOMPARE(starts, expected);
        expected = starts;
    }
}

// No application object is created, as these tests use neither events nor windows.
QTEST_APPLESS_MAIN(TestSearchEngine)
#include "tst_search_engine.moc"
