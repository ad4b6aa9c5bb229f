/*
 * Checks search, replacement and the long text conversions of the editor. In small cases
 * setMarkedText sets text and selection from one marked string, runSearch calls the editor with
 * CP1251 bytes, and markedText reads the state back in the same notation. Large cases compare the
 * document with a result worked out separately on the bytes. Three ways of counting meet here:
 * documents go in and out as CP1251 bytes, the engine's positions count UTF-8 bytes, and marked
 * strings count characters, so positions are converted between them. Long operations get a
 * substitute clock, which decides when the progress window appears without real waiting.
 */
#include "core/cp1251.h"
#include "editor/editor.h"

#include <Qsci/qscilexercpp.h>
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Texts in these tests mark the caret with "|" and a selection with "{...}": "a {cat|}"
// selects "cat" with the caret at its end, "a {|cat}" with the caret at its start.
namespace {

using Sci = QsciScintillaBase;

long positionOf(const TextEditor &editor, const QString &plain, qsizetype offset)
{
    const QStringView before = QStringView(plain).first(offset);
    const int line = int(before.count(u'\n'));
    return editor.positionFromLineChar(line, int(offset - before.lastIndexOf(u'\n') - 1));
}

// Each mark is recorded as the length of the plain text so far and left out of the text, so a test
// text cannot contain these three characters themselves. The modified mark is cleared at the end,
// so a later change to it comes from the tested call.
void setMarkedText(TextEditor &editor, const QString &marked)
{
    QString plain;
    qsizetype caret = -1, open = -1, close = -1;
    for (const QChar ch : marked) {
        if (ch == u'|')
            caret = plain.size();
        else if (ch == u'{')
            open = plain.size();
        else if (ch == u'}')
            close = plain.size();
        else
            plain.append(ch);
    }
    // A failure here returns from this helper only; the calling test is marked as failed but runs
    // on.
    QVERIFY2(caret >= 0, "the text needs a caret");
    editor.setTextBytes(cp1251::encode(plain));
    editor.setModified(false);
    // The anchor is the end of the selection where the caret is not. For "a {|cat}" the caret and
    // "{" are both at 2, so the anchor is "}" at 5; for "a {cat|}" it is "{" at 2. Without braces
    // it equals the caret and nothing is selected.
    const qsizetype anchor = open < 0 ? caret : (caret == open ? close : open);
    editor.SendScintilla(Sci::SCI_SETSEL, positionOf(editor, plain, anchor), positionOf(editor, plain, caret));
}

// Offset of an engine position in the text with lines joined by "\n".
qsizetype offsetOf(const TextEditor &editor, long pos)
{
    const int line = int(editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, pos));
    qsizetype offset = 0;
    // A CP1251 byte is one character, so the byte count of an earlier line is its length in
    // characters, and 1 is added for the joining "\n". In the last line the engine has to count,
    // because its positions are UTF-8 bytes.
    for (int i = 0; i < line; ++i)
        offset += editor.lineBytes(i).size() + 1;
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    return offset + editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, lineStart, pos);
}

// The text with lines joined by "\n", whatever the document's line breaks.
QString plainText(const TextEditor &editor)
{
    QStringList lines;
    const int count = int(editor.SendScintilla(Sci::SCI_GETLINECOUNT));
    for (int i = 0; i < count; ++i)
        lines.append(cp1251::decode(editor.lineBytes(i)));
    return lines.join(u'\n');
}

// The inverse of setMarkedText. The mark with the larger offset is inserted first, so the smaller
// offset still fits: with the anchor at 2 and the caret at 5 in "a cat", "|}" goes in at 5 and
// then "{" at 2.
QString markedText(const TextEditor &editor)
{
    QString text = plainText(editor);
    const qsizetype caret = offsetOf(editor, editor.SendScintilla(Sci::SCI_GETCURRENTPOS));
    const qsizetype anchor = offsetOf(editor, editor.SendScintilla(Sci::SCI_GETANCHOR));
    if (caret == anchor)
        return text.insert(caret, u'|');
    if (caret > anchor)
        return text.insert(caret, u"|}").insert(anchor, u'{');
    return text.insert(anchor, u'}').insert(caret, u"{|");
}

// The result is the number of matches selected or replaced, 0 when there are none, and -1 when the
// user cancels.
int runSearch(TextEditor &editor, const QString &find, const QString &replacement, SearchFlags flags)
{
    return editor.searchReplace(cp1251::encode(find), cp1251::encode(replacement), flags);
}

constexpr SearchFlag Up = SearchFlag::Backwards;
constexpr SearchFlag Case = SearchFlag::MatchCase;
constexpr SearchFlag Word = SearchFlag::WholeWord;
constexpr SearchFlag One = SearchFlag::ReplaceOne;
constexpr SearchFlag All = SearchFlag::ReplaceAll;

} // namespace

class TestEditorSearch : public QObject {
    Q_OBJECT
private slots:
    void searchReplace_data();
    void searchReplace();
    void replaceAllIsOneUndoStep_data();
    void replaceAllIsOneUndoStep();
    void replaceAllAroundCharacterOutsideCodePage();
    void manyReplacementsUndoAndRedo_data();
    void manyReplacementsUndoAndRedo();
    void manyReplacementsBeyondUndoLimit();
    void manyReplacementsInStyledDocument();
    void replacementsCountAsChanges_data();
    void replacementsCountAsChanges();
    void noMatchLeavesDocumentUnchanged_data();
    void noMatchLeavesDocumentUnchanged();
    void longOperationCancelled_data();
    void longOperationCancelled();
    void tableMapsInPlaceOverBlocks();
    void quickOperationShowsNoProgress();
    void foundLineScrolledToMiddle();
    void visibleMatchDoesNotScroll();
};

// A forward search covers the text from the caret to the end, a backward one from the start to the
// caret. The selection sets no limits, and neither direction wraps around. "after" gives the text
// together with the selection or caret that the call has to leave.
void TestEditorSearch::searchReplace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<SearchFlags>("flags");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("after");

    const SearchFlags none;
    // Find forwards and backwards.
    QTest::newRow("forwards selects, caret at end") << "|a cat and a cat" << "cat" << "" << none << 1 << "a {cat|} and a cat";
    // The caret stands behind the first match, so searching on from there finds the second one
    // with no extra step.
    QTest::newRow("forwards again moves on") << "a {cat|} and a cat" << "cat" << "" << none << 1 << "a cat and a {cat|}";
    QTest::newRow("forwards on a later line") << "cat|\nx cat" << "cat" << "" << none << 1 << "cat\nx {cat|}";
    QTest::newRow("forwards from caret, not selection") << "{|ab c} ab" << "ab" << "" << none << 1 << "{ab|} c ab";
    // The match has to lie wholly on one side of the caret. "cat" with the caret inside it is
    // found in neither direction.
    QTest::newRow("forwards match must end in range") << "ca|t" << "cat" << "" << none << 0 << "ca|t";
    QTest::newRow("backwards selects, caret at start") << "a cat and a cat|" << "cat" << "" << SearchFlags(Up) << 1 << "a cat and a {|cat}";
    // After a forward search the match just found lies before the caret, so searching backwards
    // returns it again, now with the caret at its start.
    QTest::newRow("backwards after forwards: same match") << "a {cat|} b" << "cat" << "" << SearchFlags(Up) << 1 << "a {|cat} b";
    QTest::newRow("backwards again moves back") << "cat a {|cat} b" << "cat" << "" << SearchFlags(Up) << 1 << "{|cat} a cat b";
    QTest::newRow("backwards on an earlier line") << "x cat\ny |cat" << "cat" << "" << SearchFlags(Up) << 1 << "x {|cat}\ny cat";
    QTest::newRow("backwards match must start in range") << "c|at" << "cat" << "" << SearchFlags(Up) << 0 << "c|at";
    QTest::newRow("caret at end, forwards") << "cat cat|" << "cat" << "" << none << 0 << "cat cat|";
    QTest::newRow("caret at start, backwards") << "|cat cat" << "cat" << "" << SearchFlags(Up) << 0 << "|cat cat";
    QTest::newRow("no match keeps selection") << "{ab|}c ab" << "zz" << "" << none << 0 << "{ab|}c ab";
    QTest::newRow("empty search text") << "|ab" << "" << "" << none << 0 << "|ab";
    QTest::newRow("line break never matches") << "|ab\ncd" << "b\nc" << "" << none << 0 << "|ab\ncd";
    QTest::newRow("CR LF never matches") << "|ab\ncd" << "b\r\nc" << "" << none << 0 << "|ab\ncd";
    // Letters, digits and the underscore continue a word, so "cats", "cat_" and "cat1" are passed
    // over; the parentheses end it.
    QTest::newRow("whole word") << "|cats cat_ cat1 (cat)" << "cat" << "" << SearchFlags(Word) << 1 << "cats cat_ cat1 ({cat|})";
    QTest::newRow("capitals find small Cyrillic") << "|Привет ПРИВЕТ" << "ПРИВЕТ" << "" << none << 1 << "{Привет|} ПРИВЕТ";
    QTest::newRow("match case Cyrillic") << "|Привет ПРИВЕТ" << "ПРИВЕТ" << "" << SearchFlags(Case) << 1 << "Привет {ПРИВЕТ|}";
    // The characters before the match take two or three bytes each in the engine, so a mix-up of
    // characters and bytes would select the wrong place.
    QTest::newRow("after multi-byte characters") << "— «ёж» |— «ёж»" << "ЁЖ" << "" << none << 1 << "— «ёж» — «{ёж|}»";
    QTest::newRow("backwards after multi-byte characters") << "«ёж» ёж|" << "ёж" << "" << SearchFlags(Up) << 1 << "«ёж» {|ёж}";

    // Replace one.
    QTest::newRow("replace one from caret") << "|a cat cat" << "cat" << "dog" << SearchFlags(One) << 1 << "a dog| cat";
    // Replacing starts at the caret and not at the selected match, so the "cat" just found stays
    // and the next one is replaced.
    QTest::newRow("replace after find takes the next") << "a {cat|} cat" << "cat" << "dog" << SearchFlags(One) << 1 << "a cat dog|";
    QTest::newRow("replace one, caret at end") << "cat|" << "cat" << "dog" << SearchFlags(One) << 0 << "cat|";
    QTest::newRow("replace one ignores direction") << "cat |cat" << "cat" << "dog" << (One | Up) << 1 << "cat dog|";
    QTest::newRow("replace one Cyrillic") << "|x ЁЖ ёж" << "ёж" << "ёжик" << SearchFlags(One) << 1 << "x ёжик| ёж";
    QTest::newRow("replace one whole word") << "|cats cat" << "cat" << "dog" << (One | Word) << 1 << "cats dog|";

    // Replace all.
    QTest::newRow("doubled letter") << "|aaa" << "a" << "aa" << SearchFlags(All) << 3 << "aaaaaa|";
    // Replacing runs from the caret to the end of the text, so the two matches before it stay. The
    // caret ends up behind the last replacement.
    QTest::newRow("before caret untouched") << "cat cat| cat\ncat" << "cat" << "dog" << SearchFlags(All) << 2 << "cat cat dog\ndog|";
    QTest::newRow("partial match at caret untouched") << "ca|t cat" << "cat" << "dog" << SearchFlags(All) << 1 << "cat dog|";
    QTest::newRow("all whole words") << "|cat cats cat" << "cat" << "dog" << (All | Word) << 2 << "dog cats dog|";
    QTest::newRow("all Cyrillic any case") << "|Да да ДА\nдА" << "да" << "нет" << SearchFlags(All) << 4 << "нет нет нет\nнет|";
    QTest::newRow("all Cyrillic match case") << "|Да да ДА" << "да" << "нет" << (All | Case) << 1 << "Да нет| ДА";
    QTest::newRow("all multi-byte replacement") << "|a-a\nb\na" << "a" << "—" << SearchFlags(All) << 3 << "—-—\nb\n—|";
    QTest::newRow("all, multi-byte text between") << "x|ёж — ёж\nЖ «x»\nёж ё" << "ёж" << "a" << SearchFlags(All) << 3 << "xa — a\nЖ «x»\na| ё";
    QTest::newRow("all shorter replacement") << "|abcabc x abc" << "abc" << "y" << SearchFlags(All) << 3 << "yy x y|";
    QTest::newRow("all from caret at end") << "cat|" << "cat" << "dog" << SearchFlags(All) << 0 << "cat|";
    // With nothing to replace the selection stays as it was and does not shrink to a caret.
    QTest::newRow("all none, selection kept") << "{a|}bc" << "x" << "y" << SearchFlags(All) << 0 << "{a|}bc";
}

void TestEditorSearch::searchReplace()
{
    QFETCH(QString, before);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(SearchFlags, flags);
    QFETCH(int, count);
    QFETCH(QString, after);

    TextEditor editor;
    setMarkedText(editor, before);
    // Reading the marks back before the search shows that the helpers agree, so a later difference
    // comes from the search.
    QCOMPARE(markedText(editor), before);
    QCOMPARE(runSearch(editor, find, replacement, flags), count);
    QCOMPARE(markedText(editor), after);
}

void TestEditorSearch::replaceAllIsOneUndoStep_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("after");

    // 300 letters keep the matches well apart, so an undo step has to put several distant places
    // back, with replacements both longer and shorter than "cat".
    const QString far = QString(300, u'x');
    QTest::newRow("doubled letter") << "|aaa" << "a" << "aa" << 3 << "aaaaaa|";
    QTest::newRow("over two lines") << "|aaa\nb a" << "a" << "aa" << 4 << "aaaaaa\nb aa|";
    QTest::newRow("far apart, longer") << "|cat " + far + " cat\n" + far + "\nёж cat" << "cat" << "mouse" << 3
                                       << "mouse " + far + " mouse\n" + far + "\nёж mouse|";
    QTest::newRow("far apart, shorter") << "|cat " + far + " cat\n" + far + "\nёж cat" << "cat" << "o" << 3
                                        << "o " + far + " o\n" + far + "\nёж o|";
}

void TestEditorSearch::replaceAllIsOneUndoStep()
{
    QFETCH(QString, before);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(int, count);
    QFETCH(QString, after);

    TextEditor editor;
    setMarkedText(editor, before);
    QCOMPARE(runSearch(editor, find, replacement, All), count);
    QCOMPARE(markedText(editor), after);
    editor.undo();
    QCOMPARE(plainText(editor), QString(before).remove(u'|'));
    // One undo has to restore the text, return to the unmodified point set by setMarkedText and
    // use up the history. A replacement recorded as several steps would leave more to undo.
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.canUndo());
}

// A character the code page lacks can reach the engine past the entry filter; text
// around it must still be replaced in the right place.
void TestEditorSearch::replaceAllAroundCharacterOutsideCodePage()
{
    TextEditor editor;
    setMarkedText(editor, "|cat ");
    // These bytes go straight to the engine as UTF-8, since encoding to CP1251 could not carry the
    // check mark.
    const QByteArray outside = QString("✓").toUtf8();
    const QByteArray tail = QString(" ёж cat").toUtf8();
    editor.SendScintilla(Sci::SCI_APPENDTEXT, outside.size(), outside.constData());
    editor.SendScintilla(Sci::SCI_APPENDTEXT, tail.size(), tail.constData());
    QCOMPARE(runSearch(editor, "cat", "dog", All), 2);
    // The comparison uses text() and not textBytes(), because CP1251 has no byte for the check
    // mark.
    QCOMPARE(editor.text(), QString("dog ✓ ёж dog"));
}

// Thousands of matches: the replacement is made in place in blocks, and its undo step
// keeps only the matches' places and old texts; the history around it must keep working.
namespace {

// 3000 lines with "cat" in several cases and multi-byte characters around it.
QByteArray manyCats()
{
    // A third of the lines hold three matches and the rest two: 1000 * 3 + 2000 * 2 = 7000 in any
    // case. In lower case alone it is 1000 * 2 + 2000 = 4000. The text is 45000 bytes long.
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += cp1251::encode(i % 3 == 0 ? u"ёж cat — CAT, cat\r\n" : u"«Cat» x cat\r\n");
    return text;
}

// Lines of 300 letters with "cat" between them: every match an edit of its own.
QByteArray farCats()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += QByteArray(300, i % 2 ? 'x' : 'y') + (i % 3 ? " cat" : " CAT") + "\r\n";
    return text;
}

// The bytes with every "cat" (any case unless matchCase) from from replaced, and the count.
QByteArray replacedCats(const QByteArray &text, qsizetype from, const QByteArray &replacement, int *count,
                        bool matchCase = false)
{
    // Text before the start index is copied as it is. After a match the index jumps by 3, so
    // matches do not overlap and replacements are not looked at again, the same rules as the
    // editor follows. Near the end mid returns fewer than 3 bytes, which cannot equal "cat".
    QByteArray out = text.first(from);
    *count = 0;
    for (qsizetype at = from; at < text.size();) {
        if ((matchCase ? text.mid(at, 3) : cp1251::toLower(text.mid(at, 3))) == "cat") {
            out += replacement;
            at += 3;
            ++*count;
        } else {
            out += text[at++];
        }
    }
    return out;
}

// The engine holds UTF-8, so the position is the UTF-8 length of the text before the index. For
// "ёж cat" index 3 gives 5: two bytes for each Cyrillic letter and one for the space.
qint64 enginePosition(const QByteArray &bytes, qsizetype index)
{
    return cp1251::toUtf8(bytes.first(index)).size();
}

} // namespace

void TestEditorSearch::manyReplacementsUndoAndRedo_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<int>("caretIndex");
    QTest::addColumn<bool>("matchCase");
    QTest::newRow("longer, Cyrillic") << manyCats() << cp1251::encode(u"мышь") << 0 << false;
    QTest::newRow("shorter") << manyCats() << QByteArray("c") << 0 << false;
    QTest::newRow("empty") << manyCats() << QByteArray() << 0 << false;
    // Index 4 falls between "c" and "a" of the first "cat", so that match stays and the first one
    // replaced is "CAT" at index 9.
    QTest::newRow("caret inside the first match") << manyCats() << cp1251::encode(u"ёжик") << 4 << false;
    QTest::newRow("matching case: one old text kept") << manyCats() << cp1251::encode(u"мышь") << 0 << true;
    // Over 2 MB of text: the rewriting goes in several blocks.
    QTest::newRow("several blocks, longer") << manyCats().repeated(45) << cp1251::encode(u"мышка") << 0 << false;
    QTest::newRow("several blocks, shorter") << manyCats().repeated(45) << QByteArray("k") << 5 << false;
    QTest::newRow("matches far apart") << farCats() << cp1251::encode(u"ёжик") << 0 << false;
}

// Walks the history in both directions around one large replacement: original, replaced, then a
// typed character on top. The text is compared with separately computed bytes at each stop, and
// the modified mark has to be off at the replaced text alone, where the save point is set.
void TestEditorSearch::manyReplacementsUndoAndRedo()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, replacement);
    QFETCH(int, caretIndex);
    QFETCH(bool, matchCase);

    int count = 0;
    const QByteArray replaced = replacedCats(original, caretIndex, replacement, &count, matchCase);
    // Guards the test itself: with few matches it would no longer exercise a large replacement.
    QVERIFY(count > 1000);

    TextEditor editor;
    editor.setTextBytes(original);
    // Turning the mark off here lets the later check show that the replacement turned it on.
    editor.setModified(false);
    editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(enginePosition(original, caretIndex)));
    QSignalSpy changed(&editor, &TextEditor::changed);
    QCOMPARE(runSearch(editor, matchCase ? "cat" : "CAT", cp1251::decode(replacement),
                       matchCase ? All | Case : SearchFlags(All)),
             count);
    QCOMPARE(editor.textBytes(), replaced);
    QCOMPARE(editor.byteSize(), qint64(replaced.size()));
    QVERIFY(changed.count() > 0);
    QVERIFY(editor.isModified());
    // The caret after the last replacement, which ends the last line.
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), long(enginePosition(replaced, replaced.size() - 2)));

    // A save point on the replaced text, then a typed character on top.
    editor.setModified(false);
    editor.replaceSelection("Z");
    const QByteArray typed = editor.textBytes();

    editor.undo();
    QCOMPARE(editor.textBytes(), replaced);
    QVERIFY(!editor.isModified());
    editor.undo();
    QCOMPARE(editor.textBytes(), original);
    QCOMPARE(editor.byteSize(), qint64(original.size()));
    // The save point now lies one step ahead in the redo direction, so the original text counts as
    // modified although it was the starting text.
    QVERIFY(editor.isModified());
    // Two undos have used up the history: the replacement was one step, and setting the text left
    // none before it.
    QVERIFY(!editor.canUndo());
    // The caret back at the end of the first match.
    const qsizetype first = (matchCase ? original : cp1251::toLower(original)).indexOf("cat", caretIndex);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), long(enginePosition(original, first + 3)));

    editor.redo();
    QCOMPARE(editor.textBytes(), replaced);
    QVERIFY(!editor.isModified());
    editor.redo();
    QCOMPARE(editor.textBytes(), typed);
    QVERIFY(!editor.canRedo());

    // A new edit after undoing the replacement drops it for good.
    editor.undo();
    // The second undo takes back the replacement itself, so two redo steps are waiting when "Y" is
    // typed.
    editor.undo();
    editor.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    editor.replaceSelection("Y");
    QVERIFY(!editor.canRedo());
    QCOMPARE(editor.textBytes(), "Y" + original);
}

void TestEditorSearch::manyReplacementsBeyondUndoLimit()
{
    const QByteArray original = manyCats();
    int count = 0;
    const QByteArray replaced = replacedCats(original, 0, "dog", &count);
    TextEditor editor;
    // With room for one step, typing "Y" pushes the replacement out of the history. Undo then
    // removes "Y" only, and redo brings it back on top of the replaced text.
    editor.setMaxUndo(1);
    editor.setTextBytes(original);
    QCOMPARE(runSearch(editor, "cat", "dog", All), count);
    editor.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    editor.replaceSelection("Y");
    // The replacement left the history; the text stays as it is.
    editor.undo();
    QVERIFY(!editor.canUndo());
    QCOMPARE(editor.textBytes(), replaced);
    editor.redo();
    QCOMPARE(editor.textBytes(), "Y" + replaced);
}

// A document with a scheme keeps its style memory through the swaps, and the text is
// coloured again where shown.
void TestEditorSearch::manyReplacementsInStyledDocument()
{
    // The lexer is declared before the editor so that it is destroyed after it; setLexer does not
    // take ownership.
    QsciLexerCPP lexer;
    TextEditor editor;
    editor.setLexer(&lexer);
    const QByteArray original = QByteArray("int cat;\r\n").repeated(2000);
    editor.setTextBytes(original);
    QCOMPARE(runSearch(editor, "cat", "dog", All), 2000);
    // This bit would mean that the document holds no style bytes, so it has to stay off both after
    // the replacement and after its undo.
    QVERIFY(!(editor.SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE));
    // The editor is not shown here, so nothing asks for colouring. The call styles the first 20
    // bytes, and position 0 is the "i" of the keyword "int".
    editor.SendScintilla(Sci::SCI_COLOURISE, 0, 20);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0), long(QsciLexerCPP::Keyword));
    editor.undo();
    QCOMPARE(editor.textBytes(), original);
    QVERIFY(!(editor.SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE));
    editor.SendScintilla(Sci::SCI_COLOURISE, 0, 20);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 0), long(QsciLexerCPP::Keyword));
}

void TestEditorSearch::replacementsCountAsChanges_data()
{
    QTest::addColumn<SearchFlags>("flags");
    QTest::newRow("replace one") << SearchFlags(One);
    QTest::newRow("replace all") << SearchFlags(All);
}

void TestEditorSearch::replacementsCountAsChanges()
{
    QFETCH(SearchFlags, flags);

    TextEditor editor;
    setMarkedText(editor, "|x cat");
    // The spy is created after the text is set, so the signals it counts come from the
    // replacement.
    QSignalSpy changed(&editor, &TextEditor::changed);
    QCOMPARE(runSearch(editor, "cat", "dog", flags), 1);
    QVERIFY(changed.count() > 0);
    QVERIFY(editor.isModified());
    QVERIFY(editor.canUndo());
}

void TestEditorSearch::noMatchLeavesDocumentUnchanged_data()
{
    QTest::addColumn<SearchFlags>("flags");
    QTest::addColumn<bool>("modified");
    QTest::newRow("replace one, saved") << SearchFlags(One) << false;
    QTest::newRow("replace all, saved") << SearchFlags(All) << false;
    QTest::newRow("replace all, modified") << SearchFlags(All) << true;
    QTest::newRow("find, modified") << SearchFlags() << true;
}

void TestEditorSearch::noMatchLeavesDocumentUnchanged()
{
    QFETCH(SearchFlags, flags);
    QFETCH(bool, modified);

    TextEditor editor;
    // A "cat" does exist, but before the caret, so all of these searches find nothing. Typing "t"
    // in the modified rows completes a second one that also ends at the caret.
    setMarkedText(editor, "cat ca|");
    if (modified)
        editor.replaceSelection("t");
    // The rows differ in whether there is anything to undo, so the earlier answer is kept and
    // compared: a search without a match may not add an empty step.
    const bool couldUndo = editor.canUndo();
    QSignalSpy changed(&editor, &TextEditor::changed);
    QCOMPARE(runSearch(editor, "cat", "dog", flags), 0);
    QCOMPARE(markedText(editor), QString(modified ? "cat cat|" : "cat ca|"));
    QCOMPARE(editor.isModified(), modified);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(editor.canUndo(), couldUndo);
}

namespace {

// A byte table that folds the upper half onto 0x80..0x8F: several old bytes give one new
// byte, and two-byte characters of the text become three-byte ones (ё to €, « and » to ‹).
std::array<std::uint8_t, 256> foldingTable()
{
    std::array<std::uint8_t, 256> table;
    // Bytes below 0x80 stay as they are; above that only the low four bits survive, so 0xAB and
    // 0xBB both become 0x8B. No inverse table exists, so the old bytes cannot be worked out from
    // the new ones.
    for (int b = 0; b < 256; ++b)
        table[b] = std::uint8_t(b < 0x80 ? b : 0x80 | (b & 0x0F));
    return table;
}

enum class LongOperation { Find, FindBackwards, ReplaceOne, ReplaceAll, MapText, ConvertText, UpperCase };

// Runs the operation; the result of the search, or 0 / -1 for a conversion done / cancelled.
qint64 runOperation(TextEditor &editor, LongOperation operation)
{
    // Search results are returned directly and conversion outcomes are reduced to 0 or -1, so one
    // expected value, -1, fits each cancelled operation.
    switch (operation) {
    case LongOperation::Find:
        return runSearch(editor, "cat", "", {});
    case LongOperation::FindBackwards:
        return runSearch(editor, "cat", "", Up);
    case LongOperation::ReplaceOne:
        return runSearch(editor, "cat", "dog", One);
    case LongOperation::ReplaceAll:
        return runSearch(editor, "cat", "mouse", All);
    case LongOperation::MapText:
        return editor.mapTextBytes(foldingTable()) == TextEditor::Outcome::Cancelled ? -1 : 0;
    case LongOperation::UpperCase: {
        // From the end of the text back to the caret.
        const long caret = editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
        // The anchor is given first, so the selection reaches from the end back to the caret, and
        // the caret keeps the place that the test later compares.
        editor.SendScintilla(Sci::SCI_SETSEL, editor.SendScintilla(Sci::SCI_GETLENGTH), caret);
        return editor.changeCase(true) == TextEditor::Outcome::Cancelled ? -1 : 0;
    }
    case LongOperation::ConvertText: {
        // Upper case stands in for a real conversion: the first function appends the converted
        // bytes to the output, and the second has nothing to add.
        TextEditor::ByteConversion upper{[](QByteArrayView in, QByteArray &out) { out += cp1251::toUpper(in); },
                                         [](QByteArray &) {}, {}};
        return editor.convertText(LineBreak::CRLF, upper) == TextEditor::Outcome::Cancelled ? -1 : 0;
    }
    }
    return 0;
}

// Presses "Отмена" of the progress window as soon as it is shown, and keeps what it showed.
struct ProgressCanceller {
    QString title;
    QString label;
    QString button;
    ProgressCanceller()
    {
        // The timer fires the next time events are processed, which happens inside the long
        // operation once its window is up. The object therefore has to be made just before the
        // operation and outlive it. The timer fires once, so a window that is not visible by then
        // is not cancelled.
        QTimer::singleShot(0, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QProgressDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                // The texts are copied while the window is still up, before cancel is called on
                // it.
                title = dialog->windowTitle();
                label = dialog->labelText();
                if (auto *cancel = dialog->findChild<QPushButton *>())
                    button = cancel->text();
                dialog->cancel();
            }
        });
    }
};

} // namespace

void TestEditorSearch::longOperationCancelled_data()
{
    QTest::addColumn<LongOperation>("operation");
    QTest::addColumn<int>("quickCalls");  // calls of the clock that still answer "quick"
    QTest::addColumn<QString>("label");
    QTest::newRow("find") << LongOperation::Find << 0 << "Поиск...";
    QTest::newRow("find backwards") << LongOperation::FindBackwards << 0 << "Поиск...";
    QTest::newRow("replace one") << LongOperation::ReplaceOne << 0 << "Поиск...";
    QTest::newRow("replace all, while searching") << LongOperation::ReplaceAll << 0 << "Замена...";
    // The search and the first blocks pass; the blocks replaced by then are put back.
    QTest::newRow("replace all, while replacing") << LongOperation::ReplaceAll << 2 << "Замена...";
    QTest::newRow("code page table") << LongOperation::MapText << 0 << "Перекодировка текста...";
    // The first block is mapped in place; cancelling puts its old bytes back.
    QTest::newRow("code page table, after a block") << LongOperation::MapText << 1 << "Перекодировка текста...";
    QTest::newRow("code page conversion") << LongOperation::ConvertText << 0 << "Перекодировка текста...";
    QTest::newRow("upper case") << LongOperation::UpperCase << 0 << "Смена регистра...";
    // The first block passes; the letters changed by then are put back.
    QTest::newRow("upper case, after a block") << LongOperation::UpperCase << 1 << "Смена регистра...";
}

// A long operation shows a window with "Отмена"; cancelling leaves the text, the caret,
// the history and the modified state as they were.
void TestEditorSearch::longOperationCancelled()
{
    QFETCH(LongOperation, operation);
    QFETCH(int, quickCalls);
    QFETCH(QString, label);

    // Over 2 MB, so that a replace-all goes in several blocks.
    const QByteArray original = manyCats().repeated(45);
    TextEditor editor;
    editor.setTextBytes(original);
    editor.setModified(false);
    // A caret in the middle leaves plenty of text in both directions and makes any shift of the
    // caret visible.
    const long caret = long(enginePosition(original, original.size() / 2));
    editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    int calls = 0;
    // The clock is replaced by a counter. With quickCalls at 1 the first reading is 0 ms and the
    // later ones are the limit at which the window appears, so cancelling comes after a set amount
    // of work and does not depend on the machine's speed.
    editor.setProgressClock([&] { return ++calls > quickCalls ? OperationProgress::kShowAfterMs : 0; });
    ProgressCanceller canceller;
    QCOMPARE(runOperation(editor, operation), -1);
    QCOMPARE(canceller.title, QStringLiteral("Tavrilex"));
    QCOMPARE(canceller.label, label);
    QCOMPARE(canceller.button, QStringLiteral("Отмена"));
    QCOMPARE(editor.textBytes(), original);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), caret);
    // A cancelled operation may leave neither an undo step nor the modified mark, even if some
    // blocks had been changed and put back.
    QVERIFY(!editor.canUndo());
    QVERIFY(!editor.isModified());
}

// Over several blocks whose text grows, a table that several old bytes share a new byte
// of: the whole text mapped and counted, the caret at the start, no undo step, the
// modified mark kept; a second mapping cancelled after its first block leaves the first
// one's result.
void TestEditorSearch::tableMapsInPlaceOverBlocks()
{
    const QByteArray original = manyCats().repeated(45);
    const std::array<std::uint8_t, 256> table = foldingTable();
    // The expected text is mapped byte by byte in CP1251, where the length stays the same even
    // though the engine's UTF-8 text grows.
    QByteArray expected = original;
    for (char &c : expected)
        c = char(table[std::uint8_t(c)]);
    TextEditor editor;
    editor.setTextBytes(original);
    // The typed "x" leaves an undo step and the modified mark behind: mapping has to drop the
    // first and keep the second. Being below 0x80, the "x" itself maps to itself.
    editor.replaceSelection("x");
    QCOMPARE(editor.mapTextBytes(table), TextEditor::Outcome::Done);
    QCOMPARE(editor.textBytes(), "x" + expected);
    QCOMPARE(editor.byteSize(), qint64(expected.size()) + 1);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), 0L);
    QVERIFY(!editor.canUndo());
    QVERIFY(editor.isModified());

    std::array<std::uint8_t, 256> swap;
    // Exchanges 0x80..0x8F with 0xF0..0xFF: 0x85 becomes 0xF5 and 0xF5 becomes 0x85. After the
    // first mapping the bytes above 0x7F all lie in 0x80..0x8F, so each of them would change, and
    // an unrestored block would show.
    for (int b = 0; b < 256; ++b)
        swap[b] = std::uint8_t(b >= 0x80 && b < 0x90 ? b + 0x70 : b >= 0xF0 ? b - 0x70 : b);
    int calls = 0;
    // One quick reading lets the first block be mapped before the window appears.
    editor.setProgressClock([&] { return ++calls > 1 ? OperationProgress::kShowAfterMs : 0; });
    ProgressCanceller canceller;
    QCOMPARE(editor.mapTextBytes(swap), TextEditor::Outcome::Cancelled);
    QCOMPARE(canceller.label, QStringLiteral("Перекодировка текста..."));
    QCOMPARE(editor.textBytes(), "x" + expected);
}

void TestEditorSearch::quickOperationShowsNoProgress()
{
    TextEditor editor;
    setMarkedText(editor, "|a cat and a cat");
    // One millisecond below the limit is the longest time that still has to pass without a window.
    editor.setProgressClock([] { return OperationProgress::kShowAfterMs - 1; });
    QCOMPARE(runSearch(editor, "cat", "dog", All), 2);
    // Other top-level widgets are ignored, and a progress dialog that exists but stays hidden is
    // accepted.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog *>(widget) || !widget->isVisible());
    QCOMPARE(plainText(editor), QStringLiteral("a dog and a dog"));
}

void TestEditorSearch::foundLineScrolledToMiddle()
{
    TextEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QString text = "|";
    for (int i = 0; i < 300; ++i)
        text += i == 150 ? "needle\n" : "hay\n";
    setMarkedText(editor, text);

    QCOMPARE(runSearch(editor, "needle", "", {}), 1);
    const long first = editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = editor.SendScintilla(Sci::SCI_LINESONSCREEN);
    // With only a few lines on screen the middle could not be told from the edges, so the window
    // has to show more than 4.
    QVERIFY(onScreen > 4);
    // The match may be one line off the middle. With 20 lines on screen, the first visible line
    // has to be 139, 140 or 141.
    QVERIFY2(qAbs(first + onScreen / 2 - 150) <= 1, qPrintable(QString("first %1 of %2").arg(first).arg(onScreen)));
}

void TestEditorSearch::visibleMatchDoesNotScroll()
{
    TextEditor editor;
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    setMarkedText(editor, "|a\nb\nneedle\nc\n" + QString("x\n").repeated(200));

    QCOMPARE(runSearch(editor, "needle", "", {}), 1);
    QCOMPARE(editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), 0L);
}

QTEST_MAIN(TestEditorSearch)
#include "tst_editor_search.moc"
