/*
 * Checks what assistive tools are told about a TextEditor through Qt's accessibility interfaces:
 * role and state, text, caret, selection, and the character, word or line around an offset. The
 * editor takes and returns Windows-1251 bytes, while the accessible side speaks QString and counts
 * offsets in its characters, CR and LF separately. Expected values are therefore worked out on
 * kText itself. Each test builds its own editor, so no edit carries over.
 */
#include "platform/cp1251.h"
#include "platform/editor.h"

#include <QAccessible>
#include <QtTest>

namespace {

// The 53 characters include a line with a dash and quotation marks, an empty line and a last line
// without a break. The offsets in boundaries_data depend on this exact text.
const QString kText = QStringLiteral("Первая строка, слово\r\nsecond line — «ёж»\r\n\r\nпоследняя");

} // namespace

class TestEditorAccessible : public QObject {
    Q_OBJECT
private slots:
    void editorHasTextInterface();
    void textAndCountFollowEdits();
    void caretAndSelection();
    void boundaries_data();
    void boundaries();
};

void TestEditorAccessible::editorHasTextInterface()
{
    TextEditor editor;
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
    QCOMPARE(text->characterCount(), int(kText.size()));
    QCOMPARE(text->text(0, text->characterCount()), kText);
    // Windows of five characters at steps of three overlap and can start between a CR and its LF,
    // as at 21. The last asks for 51 to 56 and must be cut at 53, as mid() does.
    for (int from = 0; from <= kText.size(); from += 3)
        QCOMPARE(text->text(from, from + 5), kText.mid(from, 5));

    // An edit in the first line moves every later offset.
    text->setCursorPosition(6);
    // With nothing selected the six characters go in at the caret, which moves from 6 to 12.
    editor.replaceSelection(cp1251::encode(u"новая "));
    const QString edited = QString(kText).insert(6, u"новая ");
    QCOMPARE(text->characterCount(), int(edited.size()));
    // These offsets fall in the second line, whose start the edit moved from 22 to 28, so text
    // remembered from before the edit would show up here.
    QCOMPARE(text->text(30, 45), edited.mid(30, 15));
    QCOMPARE(text->cursorPosition(), 12);
}

void TestEditorAccessible::caretAndSelection()
{
    TextEditor editor;
    editor.setTextBytes(cp1251::encode(kText));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&editor)->textInterface();
    const int yo = int(kText.indexOf(u"ёж"));
    text->setCursorPosition(yo);
    QCOMPARE(text->cursorPosition(), yo);
    // yo is 37, in the second line, so caretLine counts from 1.
    QCOMPARE(editor.caretLine(), 2);
    QCOMPARE(text->selectionCount(), 0);

    // The end offset is exclusive: 37 to 39 selects the two letters.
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

    const int chars = QAccessible::CharBoundary;
    const int words = QAccessible::WordBoundary;
    const int lines = QAccessible::LineBoundary;
    // "Первая строка, слово\r\n" 0-22, "second line — «ёж»\r\n" 22-42, "\r\n" 42-44,
    // "последняя" 44-53.
    QTest::newRow("character") << "at" << chars << 0 << "П" << 0 << 1;
    // Offset 21 is the LF; the range goes back to the CR at 20, so the break is not split.
    QTest::newRow("CR LF is one character") << "at" << chars << 21 << "\r\n" << 20 << 22;
    QTest::newRow("character after, a break") << "after" << chars << 19 << "\r\n" << 20 << 22;
    QTest::newRow("character before, a break") << "before" << chars << 22 << "\r\n" << 20 << 22;
    QTest::newRow("word") << "at" << words << 3 << "Первая" << 0 << 6;
    QTest::newRow("word: spaces") << "at" << words << 6 << " " << 6 << 7;
    QTest::newRow("word: punctuation alone") << "at" << words << 13 << "," << 13 << 14;
    // Spaces and punctuation are units of their own: after the comma comes the space at 14, not
    // the word at 15.
    QTest::newRow("word after punctuation") << "after" << words << 13 << " " << 14 << 15;
    QTest::newRow("word before") << "before" << words << 15 << " " << 14 << 15;
    QTest::newRow("word of two letters") << "at" << words << 38 << "ёж" << 37 << 39;
    QTest::newRow("word after, punctuation") << "after" << words << 38 << "»" << 39 << 40;
    QTest::newRow("word after, the break") << "after" << words << 39 << "\r\n" << 40 << 42;
    // Two breaks in a row stay separate units: the one at 40 is followed by the empty line's own
    // at 42.
    QTest::newRow("word after a break, an empty line") << "after" << words << 40 << "\r\n" << 42 << 44;
    QTest::newRow("word after an empty line") << "after" << words << 42 << "последняя" << 44 << 53;
    QTest::newRow("word before, an empty line") << "before" << words << 44 << "\r\n" << 42 << 44;
    // With no unit to return, the range is empty at the edge of the text, here 0 and 0, not -1.
    QTest::newRow("word before the first") << "before" << words << 0 << "" << 0 << 0;
    QTest::newRow("last word") << "at" << words << 52 << "последняя" << 44 << 53;
    QTest::newRow("line with its break") << "at" << lines << 25 << "second line — «ёж»\r\n" << 22 << 42;
    QTest::newRow("line before") << "before" << lines << 25 << "Первая строка, слово\r\n" << 0 << 22;
    QTest::newRow("line after, empty") << "after" << lines << 25 << "\r\n" << 42 << 44;
    QTest::newRow("at the end") << "at" << lines << 53 << "" << 53 << 53;
    QTest::newRow("after the last line") << "after" << lines << 44 << "" << 53 << 53;
    // Offset 53 lies past the last line, so the line before it is that last line and not the empty
    // one.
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
    // Starting at -1 makes an output that was never written fail the comparison.
    int gotStart = -1, gotEnd = -1;
    const QString got = request == "at"       ? text->textAtOffset(offset, type, &gotStart, &gotEnd)
                        : request == "before" ? text->textBeforeOffset(offset, type, &gotStart, &gotEnd)
                                              : text->textAfterOffset(offset, type, &gotStart, &gotEnd);
    QCOMPARE(got, expected);
    QCOMPARE(gotStart, start);
    QCOMPARE(gotEnd, end);
}

QTEST_MAIN(TestEditorAccessible)
#include "tst_editor_accessible.moc"
