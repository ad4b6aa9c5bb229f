/*
 * Checks what assistive technology gets from a TextEditor through Qt's accessibility interfaces.
 * The tests build their own editor, load text as cp1251 bytes where text is needed, ask
 * QAccessible for the interface and compare its answers with known ones. Offsets count QString
 * units of the decoded text, so a CR LF break takes two of them although it reads as one
 * character. The sample kText fixes the numbers in the boundary and attribute tables, and the last
 * test sizes its text from the limits that EditorAccessible declares, to show that answers stay
 * bounded.
 */
#include "core/cp1251.h"
#include "editor/editor.h"
#include "editor/editor_accessible.h"

#include <QAccessible>
#include <QtTest>

namespace {

// Every character here has a cp1251 code, so encoding gives the same string back and offsets can
// be compared with QString indexes. Changing the length of any part shifts the offsets written in
// the data tables below.
const QString kText = QStringLiteral("Первая строка, слово\r\nsecond line — «ёж»\r\n\r\nпоследняя");

} // namespace

// Qt Test runs a function once per row of the function with the same name ending in _data. Rows
// are matched to QFETCH by column name and type, so the two must change together.
class TestEditorAccessible : public QObject {
    Q_OBJECT
private slots:
    void editorHasTextInterface();
    void textAndCountFollowEdits();
    void caretAndSelection();
    void boundaries_data();
    void boundaries();
    void wordItemsTileTheLine_data();
    void wordItemsTileTheLine();
    void attributeRunIsTheLine_data();
    void attributeRunIsTheLine();
    void longRangesAreBounded();
};

void TestEditorAccessible::editorHasTextInterface()
{
    TextEditor editor;
    // The interface is owned by Qt's accessibility cache and goes away with the editor, so the
    // test must neither delete it nor keep it after the editor is gone.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->object(), &editor);
    QVERIFY(accessible->textInterface());
    QVERIFY(accessible->state().multiLine);
    QVERIFY(accessible->state().editable);
}

void TestEditorAccessible::textAndCountFollowEdits()
{
    TextEditor editor;
    editor.setTextBytes(cp1251::encode(kText));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&editor)->textInterface();
    // 53 for kText: both units of every break are counted, as the next comparison of the whole
    // text also requires.
    QCOMPARE(text->characterCount(), int(kText.size()));
    QCOMPARE(text->text(0, text->characterCount()), kText);
    // Starts run 0, 3 and so on to 51, so some ranges begin or end between a CR and its LF. The
    // last asks for 51 to 56 and must stop at 53, giving two letters as QString::mid does.
    for (int from = 0; from <= kText.size(); from += 3)
        QCOMPARE(text->text(from, from + 5), kText.mid(from, 5));

    // An edit in the first line moves every later offset.
    text->setCursorPosition(6);
    // The caret stands right behind the first word, so six characters go in at offset 6. The
    // second line then starts at 28 instead of 22, and line offsets remembered from before the
    // edit would give wrong text.
    editor.replaceSelection(cp1251::encode(u"новая "));
    const QString edited = QString(kText).insert(6, u"новая ");
    QCOMPARE(text->characterCount(), int(edited.size()));
    QCOMPARE(text->text(30, 45), edited.mid(30, 15));
    // The caret ends behind the inserted text: 6 + 6.
    QCOMPARE(text->cursorPosition(), 12);
}

void TestEditorAccessible::caretAndSelection()
{
    TextEditor editor;
    editor.setTextBytes(cp1251::encode(kText));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&editor)->textInterface();
    // This is offset 37, just inside the opening quote and past one break, so both the letters and
    // the CR LF before it must be counted right.
    const int yo = int(kText.indexOf(u"ёж"));
    text->setCursorPosition(yo);
    QCOMPARE(text->cursorPosition(), yo);
    QCOMPARE(editor.caretLine(), 2);
    QCOMPARE(text->selectionCount(), 0);

    // The end offset is exclusive: 37 to 39 selects exactly the two letters.
    text->setSelection(0, yo, yo + 2);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, yo);
    QCOMPARE(end, yo + 2);
    QCOMPARE(cp1251::decode(editor.selectedTextBytes()), QStringLiteral("ёж"));
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
}

void TestEditorAccessible::boundaries_data()
{
    QTest::addColumn<QString>("request");  // at, before or after
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // The enum values travel as int columns, and boundaries() casts them back to TextBoundaryType.
    const int chars = QAccessible::CharBoundary;
    const int words = QAccessible::WordBoundary;
    const int lines = QAccessible::LineBoundary;
    // "Первая строка, слово\r\n" 0-22, "second line — «ёж»\r\n" 22-42, "\r\n" 42-44,
    // "последняя" 44-53.
    QTest::newRow("character") << "at" << chars << 0 << "П" << 0 << 1;
    // Offset 21 is the LF. The item reaches back to the CR at 20, so a reader never gets half a
    // break.
    QTest::newRow("CR LF is one character") << "at" << chars << 21 << "\r\n" << 20 << 22;
    QTest::newRow("character after, a break") << "after" << chars << 19 << "\r\n" << 20 << 22;
    QTest::newRow("character before, a break") << "before" << chars << 22 << "\r\n" << 20 << 22;
    // A word item takes the blanks behind it, so the space at offset 6 gives the same item as the
    // letter at 3.
    QTest::newRow("word with the space after it") << "at" << words << 3 << "Первая " << 0 << 7;
    QTest::newRow("word: its spaces") << "at" << words << 6 << "Первая " << 0 << 7;
    QTest::newRow("word: first after the caret's start") << "after" << words << 0 << "строка" << 7 << 13;
    // Punctuation is an item apart from the letters around it, but takes its blanks in the same
    // way: the comma at 13 and the space at 14 give 13 to 15.
    QTest::newRow("word: punctuation alone, with its space") << "at" << words << 13 << ", " << 13 << 15;
    QTest::newRow("word after punctuation") << "after" << words << 13 << "слово" << 15 << 20;
    QTest::newRow("word before") << "before" << words << 15 << ", " << 13 << 15;
    QTest::newRow("word of two letters") << "at" << words << 38 << "ёж" << 37 << 39;
    QTest::newRow("word after, punctuation") << "after" << words << 38 << "»" << 39 << 40;
    // A break is a word item of its own. Stepping on from the one at 40 gives the empty line's
    // break at 42, not the last word, so a reader moving by words still notices the empty line.
    QTest::newRow("word after, the break") << "after" << words << 39 << "\r\n" << 40 << 42;
    QTest::newRow("word after a break, an empty line") << "after" << words << 40 << "\r\n" << 42 << 44;
    QTest::newRow("word after an empty line") << "after" << words << 42 << "последняя" << 44 << 53;
    QTest::newRow("word before, an empty line") << "before" << words << 44 << "\r\n" << 42 << 44;
    // With nothing before the first item the answer is empty and both offsets are 0.
    QTest::newRow("word before the first") << "before" << words << 0 << "" << 0 << 0;
    QTest::newRow("last word") << "at" << words << 52 << "последняя" << 44 << 53;
    QTest::newRow("line with its break") << "at" << lines << 25 << "second line — «ёж»\r\n" << 22 << 42;
    QTest::newRow("line before") << "before" << lines << 25 << "Первая строка, слово\r\n" << 0 << 22;
    QTest::newRow("line after, empty") << "after" << lines << 25 << "\r\n" << 42 << 44;
    // Offset 53 lies behind the last character, where a caret may still stand. The item there is
    // empty, while asking for the line before it gives the last line, 44 to 53.
    QTest::newRow("at the end") << "at" << lines << 53 << "" << 53 << 53;
    QTest::newRow("after the last line") << "after" << lines << 44 << "" << 53 << 53;
    QTest::newRow("line before the end") << "before" << lines << 53 << "последняя" << 44 << 53;
}

void TestEditorAccessible::boundaries()
{
    QFETCH(QString, request);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    QFETCH(int, start);
    QFETCH(int, end);

    TextEditor editor;
    editor.setTextBytes(cp1251::encode(kText));
    const QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&editor)->textInterface();
    const auto type = QAccessible::TextBoundaryType(boundary);
    // Starting at -1 makes a call that leaves the offsets unset fail the comparisons below.
    int gotStart = -1, gotEnd = -1;
    const QString got = request == "at"       ? text->textAtOffset(offset, type, &gotStart, &gotEnd)
                        : request == "before" ? text->textBeforeOffset(offset, type, &gotStart, &gotEnd)
                                              : text->textAfterOffset(offset, type, &gotStart, &gotEnd);
    QCOMPARE(got, expected);
    QCOMPARE(gotStart, start);
    QCOMPARE(gotEnd, end);
}

void TestEditorAccessible::wordItemsTileTheLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    // Blanks at the start of a line have no item to join and stand alone. Later ones go with the
    // item before them, so the closing bracket keeps both of its spaces, and the break stays
    // separate.
    QTest::newRow("indented") << "  if (a,b)  x\r\n"
                              << QStringList{"  ", "if ", "(", "a", ",", "b", ")  ", "x", "\r\n"};
    QTest::newRow("tabs after a word") << "слово\t\tдва" << QStringList{"слово\t\t", "два"};
    QTest::newRow("spaces only") << "   \r\n" << QStringList{"   ", "\r\n"};
    QTest::newRow("spaces at the end") << "end  " << QStringList{"end  "};
}

// Walking forward word by word from the start gives every item once, no gaps, and each
// item read at any of its offsets, or backward from its end, is the same item.
void TestEditorAccessible::wordItemsTileTheLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);

    TextEditor editor;
    editor.setTextBytes(cp1251::encode(line));
    const QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&editor)->textInterface();
    QStringList walked;
    int start = -1, end = -1;
    walked << text->textAtOffset(0, QAccessible::WordBoundary, &start, &end);
    QCOMPARE(start, 0);
    while (end < line.size()) {
        const int previousEnd = end;
        // The old start is passed by value before the call writes the new one through the pointer,
        // so one variable can serve as both input and result.
        walked << text->textAfterOffset(start, QAccessible::WordBoundary, &start, &end);
        QCOMPARE(start, previousEnd);
        // An item without length would leave end in place and the loop would never finish; a
        // failed QVERIFY leaves the function.
        QVERIFY(end > start);
    }
    QCOMPARE(walked, words);

    int itemStart = 0;
    for (const QString &word : words) {
        for (int at = itemStart; at < itemStart + word.size(); ++at) {
            QCOMPARE(text->textAtOffset(at, QAccessible::WordBoundary, &start, &end), word);
            QCOMPARE(start, itemStart);
        }
        itemStart += int(word.size());
        // The backward read is made from where the next item starts, so the last item is not asked
        // for this way.
        if (itemStart < line.size())
            QCOMPARE(text->textBeforeOffset(itemStart, QAccessible::WordBoundary, &start, &end), word);
    }
}

void TestEditorAccessible::attributeRunIsTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // A break belongs to the line it ends: offset 41, an LF, gives 22 to 42. At 53 the run is
    // empty.
    QTest::newRow("first line") << kText << 3 << 0 << 22;
    QTest::newRow("at a line's start") << kText << 22 << 22 << 42;
    QTest::newRow("on a break") << kText << 41 << 22 << 42;
    QTest::newRow("empty line") << kText << 42 << 42 << 44;
    QTest::newRow("last line, its last character") << kText << 52 << 44 << 53;
    QTest::newRow("at the end") << kText << 53 << 53 << 53;
    // The run is measured in characters: 20000 letters and two for the break.
    QTest::newRow("long line") << QString(20000, u'ж') + "\r\nx" << 3 << 0 << 20002;
}

// A reader speaks a line in runs of equal attributes: the run must hold the offset and
// reach the line's ends, or the line is cut short and read one character at a time.
void TestEditorAccessible::attributeRunIsTheLine()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);

    TextEditor editor;
    editor.setTextBytes(cp1251::encode(text));
    const QAccessibleTextInterface *iface = QAccessible::queryAccessibleInterface(&editor)->textInterface();
    int gotStart = -1, gotEnd = -1;
    // The attribute string is empty throughout; what the reader needs from this call is the extent
    // of the run.
    QCOMPARE(iface->attributes(offset, &gotStart, &gotEnd), QString());
    QCOMPARE(gotStart, start);
    QCOMPARE(gotEnd, end);
}

// A whole large document selected, or a line of megabytes, is never answered whole:
// text requests stop after a bounded length, a long line is read in pieces that tile it,
// and a word inside a huge run of letters is found near its offset.
void TestEditorAccessible::longRangesAreBounded()
{
    // Three full pieces and 100 letters more, so the line cannot come back in fewer than four
    // pieces.
    constexpr int lineLength = 3 * EditorAccessible::kMaxLineLength + 100;
    QString line;
    // The letters cycle through the 32 from а to я, so a piece shifted by a few places differs
    // from the source. A line of one repeated letter would hide such a shift.
    for (int i = 0; i < lineLength; ++i)
        line.append(QChar(u'а' + i % 32));
    const QString big = line + "\r\n" + QString(EditorAccessible::kMaxTextLength, u'ж');

    TextEditor editor;
    editor.setTextBytes(cp1251::encode(big));
    const QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&editor)->textInterface();
    QCOMPARE(text->characterCount(), int(big.size()));
    // An end of -1 asks for everything up to the end. The second line alone is as long as the
    // limit, so the answer has to be cut.
    const QString all = text->text(0, -1);
    QCOMPARE(all.size(), EditorAccessible::kMaxTextLength);
    QVERIFY(all == big.left(EditorAccessible::kMaxTextLength));
    // Two letters, the break and two letters of the next line, read from beyond the long line's
    // pieces.
    QCOMPARE(text->text(lineLength - 2, lineLength + 4), big.mid(lineLength - 2, 6));

    // The first line in pieces: each read from one of its offsets, then the next after it.
    int start = -1, end = -1;
    QString piece = text->textAtOffset(5, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, 0);
    QString joined;
    // The loop ends once an item starts behind the letters, so the break has to come with the last
    // piece. A piece holding only CR LF would be left out and the joined text would not match.
    while (start < lineLength) {
        QVERIFY(end - start <= EditorAccessible::kMaxLineLength);
        QVERIFY(piece == big.mid(start, end - start));
        int runStart = -1, runEnd = -1;
        // An offset in the middle of the piece must give an attribute run with the same ends, or a
        // reader would cut the piece again.
        text->attributes((start + end) / 2, &runStart, &runEnd);
        QCOMPARE(runStart, start);
        QCOMPARE(runEnd, end);
        joined += piece;
        piece = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
    }
    QVERIFY(joined == line + "\r\n");

    // A word of a million letters: the item holds the offset and stays near it.
    const int inWord = lineLength + 2 + EditorAccessible::kMaxTextLength / 2;
    const QString word = text->textAtOffset(inWord, QAccessible::WordBoundary, &start, &end);
    QVERIFY(start <= inWord && inWord < end);
    QVERIFY(end - start <= 2 * EditorAccessible::kWordWindow);
    QCOMPARE(word, QString(end - start, u'ж'));
}

// The macro supplies main() with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestEditorAccessible)
#include "tst_editor_accessible.moc"
