/*
 * Drives a shown TextEditor with key presses, clipboard contents, drag events and raw Scintilla
 * messages, then checks text, caret, selection, undo history and signals. init() builds a new
 * editor before each test function and each data row and cleanup() deletes it, so no text or
 * history carries over. Two ways of counting meet here: textBytes(), setTextBytes() and byteSize()
 * use cp1251 with one byte per character, while positions sent to the engine count its own bytes,
 * two for a Cyrillic letter. Lines and columns reported by the editor start at 1.
 */
#include "editor/editor.h"

#include <Qsci/qscilexercpp.h>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

// Editing as the user does it: keys, clipboard and drops on a shown editor.
class TestEditorEditing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typingChangesTextSizeAndModified();
    void eachTypedCharacterIsOneUndoStep();
    void groupedUndoJoinsTypedRun();
    void undoToSavePointClearsModified_data();
    void undoToSavePointClearsModified();
    void maxUndoBoundsHistory_data();
    void maxUndoBoundsHistory();
    void changeEventOnlyForRecordedEdits();
    void editGroupIsOneStep();
    void engineMessagesAreRecorded();
    void unrepresentableTypingBecomesQuestionMark();
    void pasteIsFilteredAndOneStep();
    void copyGivesCharactersAndColumns();
    void selectAllTakesWholeTextCaretAtStart();
    void selectToDocumentEndKeepsAnchor_data();
    void selectToDocumentEndKeepsAnchor();
    void replaceSelection_data();
    void replaceSelection();
    void replaceSelectionInVirtualSpacePads();
    void setTextBytesResetsHistoryKeepsModified();
    void caretClamping_data();
    void caretClamping();
    void arrowKeysStopAtMaxColumn();
    void statusValues();
    void selectionLengthCountsBreaksAsTwo_data();
    void selectionLengthCountsBreaksAsTwo();
    void byteSizeFollowsEdits();
    void autoIndentCopiesIndentation();
    void sampleEditorOptions();
    void droppedFilesRaiseEvent();
    void textDropIsRefusedWithoutDragDropEditing();
    void schemeGetsStyleMemoryKeepingTextAndHistory();

private:
    // Owned by the test object without a parent: set in init(), deleted and cleared in cleanup(),
    // and valid only between the two.
    TextEditor *m_editor = nullptr;
    // One key press per character, carrying the character as its text (any alphabet).
    void type(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A character outside the basic plane is two QString units. Both go into one key
            // event, since half a pair is not a character.
            const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            // The loop's own ++i covers one unit; this skips the second one of a pair.
            i += n - 1;
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(m_editor, k, mods); }
};

void TestEditorEditing::init()
{
    m_editor = new TextEditor;
    m_editor->resize(600, 400);
    m_editor->show();
    // Keys, focus and painting depend on a window that is really on screen, so the tests start
    // only after it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    m_editor->setFocus();
}

void TestEditorEditing::cleanup()
{
    delete m_editor;
    m_editor = nullptr;
}

// The signal comes once per typed character, and the column is one more than the number of
// characters before the caret: 4 after "abc".
void TestEditorEditing::typingChangesTextSizeAndModified()
{
    QSignalSpy changed(m_editor, &TextEditor::changed);
    type(QStringLiteral("abc"));
    QCOMPARE(m_editor->textBytes(), QByteArray("abc"));
    QCOMPARE(m_editor->byteSize(), 3);
    QVERIFY(m_editor->isModified());
    QCOMPARE(m_editor->caretLine(), 1);
    QCOMPARE(m_editor->caretColumn(), 4);
    QCOMPARE(m_editor->lineCountForStatus(), 1);
    QCOMPARE(changed.count(), 3);
}

// Undo and redo go through the keyboard shortcuts here, not through the methods. Three undos reach
// the empty text the editor started with, which counts as unmodified, and one redo brings back
// only the first letter.
void TestEditorEditing::eachTypedCharacterIsOneUndoStep()
{
    type(QStringLiteral("abc"));
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_editor->textBytes(), QByteArray("ab"));
    QVERIFY(m_editor->canRedo());
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_editor->textBytes(), QByteArray());
    QVERIFY(!m_editor->canUndo());
    QVERIFY(!m_editor->isModified());
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_editor->textBytes(), QByteArray("a"));
    QCOMPARE(m_editor->caretColumn(), 2);
}

// With GroupUndo a run of typing is one step, but moving the caret ends the run. That is why "xy"
// typed at the start and "abc" typed before it are undone separately.
void TestEditorEditing::groupedUndoJoinsTypedRun()
{
    m_editor->setOptions(m_editor->options() | EditorOption::GroupUndo);
    type(QStringLiteral("abc"));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    type(QStringLiteral("xy"));
    QCOMPARE(m_editor->textBytes(), QByteArray("xyabc"));
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray("abc"));
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray());
    m_editor->redo();
    QCOMPARE(m_editor->textBytes(), QByteArray("abc"));
}

// The counts are applied after the body has returned to the save point at "ab", with the typed "c"
// still waiting to be redone. Two undos and two redos therefore land on "ab" again.
void TestEditorEditing::undoToSavePointClearsModified_data()
{
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("redos");
    QTest::addColumn<bool>("modified");
    QTest::newRow("at save point") << 0 << 0 << false;
    QTest::newRow("one undo past it") << 1 << 0 << true;
    QTest::newRow("undo and redo back") << 2 << 2 << false;
    // Only two steps lie before the save point, so the third undo has nothing left to take back
    // and must do no harm.
    QTest::newRow("all undone") << 3 << 0 << true;
}

void TestEditorEditing::undoToSavePointClearsModified()
{
    QFETCH(int, undos);
    QFETCH(int, redos);
    QFETCH(bool, modified);
    type(QStringLiteral("ab"));
    // Marks the current text, "ab", as the save point. From here the modified state depends on the
    // place in the history, not on whether edits were made.
    m_editor->setModified(false);
    type(QStringLiteral("c"));
    m_editor->undo();
    QVERIFY(!m_editor->isModified());
    m_editor->redo();
    QVERIFY(m_editor->isModified());
    m_editor->undo();
    for (int i = 0; i < undos; ++i)
        m_editor->undo();
    for (int i = 0; i < redos; ++i)
        m_editor->redo();
    QCOMPARE(m_editor->isModified(), modified);
}

void TestEditorEditing::maxUndoBoundsHistory_data()
{
    QTest::addColumn<int>("maxUndo");
    QTest::addColumn<QByteArray>("afterUndoingAll");
    QTest::newRow("unlimited with 0") << 0 << QByteArray();
    QTest::newRow("unlimited when negative") << -1 << QByteArray();
    // Five letters are typed and only the last two steps are kept, so undoing all of them stops at
    // "abc".
    QTest::newRow("two steps") << 2 << QByteArray("abc");
}

void TestEditorEditing::maxUndoBoundsHistory()
{
    QFETCH(int, maxUndo);
    QFETCH(QByteArray, afterUndoingAll);
    m_editor->setMaxUndo(maxUndo);
    type(QStringLiteral("abcde"));
    // Ends only because each undo uses up a step; canUndo() has to turn false at the oldest one
    // kept.
    while (m_editor->canUndo())
        m_editor->undo();
    QCOMPARE(m_editor->textBytes(), afterUndoingAll);
    // The save point at the empty text was dropped with the oldest steps.
    QCOMPARE(m_editor->isModified(), !afterUndoingAll.isEmpty());
}

// Loading text and moving the caret must not raise changed(), while typing, undo and redo each
// raise it once. Loading still raises statusChanged(), as line count and size are new.
void TestEditorEditing::changeEventOnlyForRecordedEdits()
{
    QSignalSpy changed(m_editor, &TextEditor::changed);
    QSignalSpy status(m_editor, &TextEditor::statusChanged);
    m_editor->setTextBytes("one\r\ntwo");
    QCOMPARE(changed.count(), 0);
    QVERIFY(status.count() > 0);
    key(Qt::Key_End);
    QCOMPARE(changed.count(), 0);
    type(QStringLiteral("!"));
    QCOMPARE(changed.count(), 1);
    m_editor->undo();
    QCOMPARE(changed.count(), 2);
    m_editor->redo();
    QCOMPARE(changed.count(), 3);
}

void TestEditorEditing::editGroupIsOneStep()
{
    QSignalSpy changed(m_editor, &TextEditor::changed);
    m_editor->setTextBytes("hello world");
    m_editor->beginEditGroup();
    // Replaces "hello", positions 0 to 5. The text becomes "bye world", so the second range, 4 to
    // 9, is counted in that new text and covers "world".
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 0UL, 5L);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(3), "bye");
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 4UL, 9L);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(2), "mo");
    m_editor->endEditGroup();
    QCOMPARE(m_editor->textBytes(), QByteArray("bye mo"));
    // Two replacements but one signal: the group is reported as a whole, and the single undo below
    // takes both back.
    QCOMPARE(changed.count(), 1);
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray("hello world"));
    QVERIFY(!m_editor->canUndo());
}

void TestEditorEditing::engineMessagesAreRecorded()
{
    QSignalSpy changed(m_editor, &TextEditor::changed);
    // The length is passed explicitly, so the NUL in the middle is inserted like any other byte.
    // The same holds for the QByteArray built with size 3 below.
    m_editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, uintptr_t(3), "a\0b");
    // QTRY_COMPARE runs the event loop while it waits, so the signal may also arrive after the
    // message has returned.
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(m_editor->textBytes(), QByteArray("a\0b", 3));
    QCOMPARE(m_editor->byteSize(), 3);
    QVERIFY(m_editor->isModified());
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray());
    QCOMPARE(m_editor->byteSize(), 0);
}

void TestEditorEditing::unrepresentableTypingBecomesQuestionMark()
{
    // Ж has the cp1251 code C6. The accented e and the Chinese character have none, and each
    // becomes one question mark instead of being dropped.
    type(QStringLiteral("Ж\u00e9\u4e2d."));
    QCOMPARE(m_editor->textBytes(), QByteArray("\xc6??."));
}

void TestEditorEditing::pasteIsFilteredAndOneStep()
{
    type(QStringLiteral("x"));
    // The ü has no cp1251 code, so it arrives as a question mark; the Cyrillic letters and the
    // break come through unchanged.
    QApplication::clipboard()->setText(QStringLiteral("Ёлка \u00fc\r\nдва"));
    key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_editor->textBytes(), QByteArray("x\xa8\xeb\xea\xe0 ?\r\n\xe4\xe2\xe0"));
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray("x"));
    // The method must act like the shortcut: the whole two-line paste is again a single undo step.
    m_editor->paste();
    QCOMPARE(m_editor->lineCountForStatus(), 2);
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray("x"));
}

void TestEditorEditing::copyGivesCharactersAndColumns()
{
    m_editor->setTextBytes(QByteArray("\xa8\xeb\xea\xe0 b\r\n\xa8\xeb\xea\xe0 d\r\n"));
    // Positions are engine bytes: four Cyrillic letters take 0 to 8.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0, 8);
    key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Ёлка"));
    // The plain text format must hold UTF-8, not the editor's cp1251 bytes, so that other programs
    // can read it.
    QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
             QStringLiteral("Ёлка").toUtf8());

    // A column copied from two lines pastes back as a column.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, 9);
    // Position 9 is before the "b". The second line starts at 12, its "d" is at 21, and 22 is just
    // behind it, so the rectangle holds one column with "b" and "d".
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, 22);
    key(Qt::Key_C, Qt::ControlModifier);
    m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
    key(Qt::Key_V, Qt::ControlModifier);
    // Each row of the column goes to its own line, "b" to the first and "d" to the second. Pasted
    // as ordinary text, both would end up at the start of the first line.
    QCOMPARE(m_editor->textBytes(), QByteArray("b\xa8\xeb\xea\xe0 b\r\nd\xa8\xeb\xea\xe0 d\r\n"));
}

// Starts from a rectangular selection to show that Ctrl+A replaces it with one ordinary selection
// instead of adding to it.
void TestEditorEditing::selectAllTakesWholeTextCaretAtStart()
{
    m_editor->setTextBytes(QByteArray("ab\r\n\xe0"));
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, 0);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, 5);
    QSignalSpy status(m_editor, &TextEditor::statusChanged);
    key(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!status.isEmpty());
    QCOMPARE(m_editor->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE), 0L);
    QCOMPARE(m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS), 1L);
    // The caret goes to the start of the text and the anchor to its end. The length of 5 counts
    // two letters, the break as two, and one Cyrillic letter.
    QCOMPARE(m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 0L);
    QCOMPARE(m_editor->selectionLength(), 5);
    QVERIFY(m_editor->hasSelectedText());
    // Typing replaces what is selected, so a single "x" left over proves that the whole text was
    // covered.
    type(QStringLiteral("x"));
    QCOMPARE(m_editor->textBytes(), QByteArray("x"));
}

void TestEditorEditing::selectToDocumentEndKeepsAnchor_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("newCaret");
    QTest::addColumn<int>("length");
    // Text "ab\r\n\xe0\xe1\r\nc": 11 engine bytes, 9 characters with breaks as two.
    QTest::newRow("to end from inside a line") << 1 << 1 << int(Qt::Key_End) << 11 << 8;
    QTest::newRow("to start from the end") << 11 << 11 << int(Qt::Key_Home) << 0 << 9;
    QTest::newRow("extends a selection") << 4 << 6 << int(Qt::Key_End) << 11 << 5;
    // The anchor at 4 is the start of the second line. Moving the caret from 6 to 0 turns the
    // selection round, so it now holds "ab" and its break: 4 characters.
    QTest::newRow("reverses a selection") << 4 << 6 << int(Qt::Key_Home) << 0 << 4;
}

void TestEditorEditing::selectToDocumentEndKeepsAnchor()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, newCaret);
    QFETCH(int, length);
    m_editor->setTextBytes(QByteArray("ab\r\n\xe0\xe1\r\nc"));
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), long(caret));
    // The fetched variable key hides the member function of the same name, hence this->.
    this->key(Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), long(anchor));
    QCOMPARE(m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(newCaret));
    QCOMPARE(m_editor->selectionLength(), length);
    QCOMPARE(m_editor->selectedText().size(), length);
}

void TestEditorEditing::replaceSelection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("insert");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("caretColumn");
    QTest::newRow("insert at caret") << QByteArray("abc") << 1 << 1 << QByteArray("XY") << QByteArray("aXYbc") << 4;
    // The anchor lies behind the caret, so a selection made backwards is covered too. The expected
    // literal is split because a hex escape takes every hex digit after it, and "ef" would become
    // part of the number.
    QTest::newRow("replace selection") << QByteArray("abcdef") << 4 << 1 << QByteArray("\xc6") << QByteArray("a\xc6"
                                                                                                   "ef") << 3;
    // The inserted text holds a break, so the caret ends on the second line behind one letter, at
    // column 2.
    QTest::newRow("cyrillic and breaks") << QByteArray("ab") << 2 << 2 << QByteArray("\xe0\r\n\xe1") << QByteArray("ab\xe0\r\n\xe1") << 2;
    // The sizes are given because a QByteArray made from a plain literal would end at the NUL.
    QTest::newRow("NUL byte") << QByteArray("ab") << 1 << 1 << QByteArray("\0", 1) << QByteArray("a\0b", 3) << 3;
}

void TestEditorEditing::replaceSelection()
{
    QFETCH(QByteArray, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QByteArray, insert);
    QFETCH(QByteArray, result);
    QFETCH(int, caretColumn);
    m_editor->setTextBytes(text);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), long(caret));
    QSignalSpy changed(m_editor, &TextEditor::changed);
    m_editor->replaceSelection(insert);
    QCOMPARE(m_editor->textBytes(), result);
    QCOMPARE(m_editor->caretColumn(), caretColumn);
    QCOMPARE(m_editor->selectionLength(), 0);
    // Removing the selection and inserting the new bytes count as one edit: one signal, and one
    // undo restores the old text.
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_editor->isModified());
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), text);
}

// The caret may stand beyond the end of a line. Inserting there first fills the gap: "ab" ends
// before column 3, so three spaces go in, "X" lands in column 6 and the caret in 7.
void TestEditorEditing::replaceSelectionInVirtualSpacePads()
{
    m_editor->setTextBytes("ab");
    m_editor->setCaretLineColumn(1, 6);
    m_editor->replaceSelection("X");
    QCOMPARE(m_editor->textBytes(), QByteArray("ab   X"));
    QCOMPARE(m_editor->caretColumn(), 7);
}

void TestEditorEditing::setTextBytesResetsHistoryKeepsModified()
{
    type(QStringLiteral("abc"));
    // Leaves one step to undo and one to redo, so the checks below show that loading text clears
    // both directions.
    m_editor->undo();
    QSignalSpy changed(m_editor, &TextEditor::changed);
    m_editor->setCaretLineColumn(1, 2);
    // A lone CR, a lone LF and a CR LF each end a line, and all read back as CR LF.
    m_editor->setTextBytes("x\ry\nz\r\nw");
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_editor->canUndo());
    QVERIFY(!m_editor->canRedo());
    // The modified flag is carried over from before the load, whichever value it had. The end of
    // the test repeats this with the flag cleared.
    QVERIFY(m_editor->isModified());
    QCOMPARE(m_editor->caretLine(), 1);
    QCOMPARE(m_editor->caretColumn(), 1);
    QCOMPARE(m_editor->lineCountForStatus(), 4);
    QCOMPARE(m_editor->textBytes(), QByteArray("x\r\ny\r\nz\r\nw"));

    m_editor->setModified(false);
    m_editor->setTextBytes("q");
    QVERIFY(!m_editor->isModified());
}

void TestEditorEditing::caretClamping_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("expectedLine");
    QTest::addColumn<int>("expectedColumn");
    QTest::newRow("inside") << 2 << 3 << false << 2 << 3;
    QTest::newRow("line beyond last") << 100 << 1 << false << 10 << 1;
    QTest::newRow("line zero") << 0 << 2 << false << 1 << 2;
    QTest::newRow("negative line") << -5 << 1 << false << 1 << 1;
    QTest::newRow("column zero") << 3 << 0 << false << 3 << 1;
    // The first line has only two characters, but a column beyond the end is kept as it is, up to
    // the limit shown in the next row.
    QTest::newRow("past end of line") << 1 << 500 << false << 1 << 500;
    QTest::newRow("limited to scroll width") << 1 << 5000 << false << 1 << 1025;
    // The same request as above; only word wrap differs, and with it the limit of 1025 no longer
    // applies.
    QTest::newRow("no limit with wrap") << 1 << 5000 << true << 1 << 5000;
}

void TestEditorEditing::caretClamping()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, wrap);
    QFETCH(int, expectedLine);
    QFETCH(int, expectedColumn);
    m_editor->setTextBytes("l1\r\nline\tx2\r\nl3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    m_editor->setWordWrap(wrap);
    // Makes a selection first, so the zero length at the end shows that setting the caret drops
    // it.
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 3L);
    m_editor->setCaretLineColumn(line, column);
    QCOMPARE(m_editor->caretLine(), expectedLine);
    QCOMPARE(m_editor->caretColumn(), expectedColumn);
    QCOMPARE(m_editor->selectionLength(), 0);
}

// Five presses lead from column 1020 to 1025, and the other five must leave the caret there. Keys
// thus obey the same limit as setCaretLineColumn().
void TestEditorEditing::arrowKeysStopAtMaxColumn()
{
    m_editor->setTextBytes("ab");
    m_editor->setCaretLineColumn(1, 1020);
    for (int i = 0; i < 10; ++i)
        key(Qt::Key_Right);
    QCOMPARE(m_editor->caretColumn(), 1025);
}

void TestEditorEditing::statusValues()
{
    QCOMPARE(m_editor->lineCountForStatus(), 0);
    QCOMPARE(m_editor->caretLine(), 1);
    QCOMPARE(m_editor->caretColumn(), 1);
    QCOMPARE(m_editor->byteSize(), 0);
    QByteArray text;
    for (int i = 1; i <= 250; ++i)
        text += "\tline " + QByteArray::number(i) + "\r\n";
    m_editor->setTextBytes(text);
    m_editor->setCaretLineColumn(120, 7);
    QCOMPARE(m_editor->caretLine(), 120);
    QCOMPARE(m_editor->caretColumn(), 7);
    // Each of the 250 lines ends with a break, and the empty line behind the last one counts too.
    QCOMPARE(m_editor->lineCountForStatus(), 251);
    key(Qt::Key_Home);
    QCOMPARE(m_editor->caretColumn(), 1);
    // The first character of the line is a tab. Stepping over it moves from column 1 to 2, so a
    // tab is one column whatever width it is drawn with.
    key(Qt::Key_Right);
    QCOMPARE(m_editor->caretColumn(), 2);
}

void TestEditorEditing::selectionLengthCountsBreaksAsTwo_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("length");
    QTest::newRow("end of line to start of next") << QByteArray("ab\r\nc") << 2 << 4 << 2;
    QTest::newRow("cyrillic characters") << QByteArray("\xe0\xe1\xe2") << 0 << 6 << 3;
    QTest::newRow("whole text") << QByteArray("ab\r\nc\r\nd") << 0 << 8 << 8;
    // Long selections are counted through the engine's line index instead of walked.
    QTest::newRow("long line of cyrillic") << QByteArray(40000, '\xe0') << 0 << 80000 << 40000;
    const QByteArray lines = QByteArray("\xe0\xe1\r\n").repeated(20000);
    // Each line is 6 engine bytes but 4 characters, so 120000 positions make 80000 characters.
    QTest::newRow("long, many lines") << lines << 0 << 120000 << 80000;
    // The start skips one letter. The end leaves out 8 engine bytes: the last line with 4
    // characters and the break before it with 2. That gives 80000 - 1 - 6 = 79993.
    QTest::newRow("long, from and to inside lines") << lines << 2 << 119992 << 79993;
}

void TestEditorEditing::selectionLengthCountsBreaksAsTwo()
{
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, length);
    m_editor->setTextBytes(text);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from), long(to));
    QCOMPARE(m_editor->selectionLength(), length);
}

// The size is what textBytes() would return, so Return adds two for CR LF and a Cyrillic letter
// adds one, not the two it takes in the engine. The final comparison ties both values together.
void TestEditorEditing::byteSizeFollowsEdits()
{
    m_editor->setTextBytes(QByteArray("ab\r\nc\0d", 7));
    QCOMPARE(m_editor->byteSize(), 7);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Return);
    QCOMPARE(m_editor->byteSize(), 9);
    type(QStringLiteral("Жж"));
    QCOMPARE(m_editor->byteSize(), 11);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    QCOMPARE(m_editor->byteSize(), 0);
    m_editor->undo();
    QCOMPARE(m_editor->byteSize(), 11);
    QCOMPARE(m_editor->byteSize(), m_editor->textBytes().size());
}

void TestEditorEditing::autoIndentCopiesIndentation()
{
    m_editor->setTextBytes("\t  code");
    key(Qt::Key_End);
    key(Qt::Key_Return);
    type(QStringLiteral("x"));
    QCOMPARE(m_editor->textBytes(), QByteArray("\t  code\r\n\t  x"));
    // Clears one flag and keeps the rest. The next Return then starts at the first column although
    // the line above is indented.
    m_editor->setOptions(m_editor->options() & ~EditorOptions(EditorOption::AutoIndent));
    key(Qt::Key_Return);
    type(QStringLiteral("y"));
    QCOMPARE(m_editor->textBytes(), QByteArray("\t  code\r\n\t  x\r\ny"));
}

void TestEditorEditing::sampleEditorOptions()
{
    m_editor->setOptions(EditorOption::AutoIndent | EditorOption::DragDropEditing | EditorOption::GroupUndo
                         | EditorOption::SmartTabs | EditorOption::TabsToSpaces
                         | EditorOption::TrimTrailingSpaces);
    m_editor->setTextBytes("begin  ShowMessage(S);");
    key(Qt::Key_End);
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    // The smart tab goes to where the next word of the line above starts: "begin" and two spaces
    // are 7 characters, so "ShowMessage" starts at column 8.
    QCOMPARE(m_editor->caretColumn(), 8);
    type(QStringLiteral("x   "));
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    // The three blanks typed after "x" are gone once Return has left that line, while the blanks
    // on the last line stay because the caret is still there.
    QCOMPARE(m_editor->textBytes(), QByteArray("begin  ShowMessage(S);\r\n       x\r\n        "));
    // Without smart tabs the Tab key gives blanks to the next tab stop.
    m_editor->setOptions(EditorOption::TabsToSpaces);
    m_editor->setTextBytes("ab");
    key(Qt::Key_End);
    key(Qt::Key_Tab);
    // Tab stops are 8 columns apart here, so "ab" is filled up with six blanks.
    QCOMPARE(m_editor->textBytes(), QByteArray("ab      "));
}

// Sends the drag events straight to the viewport, in the order Qt delivers them. The files are not
// created, so the signal passes on paths and nothing is read; the text has to stay as it was.
void TestEditorEditing::droppedFilesRaiseEvent()
{
    m_editor->setTextBytes("keep");
    QSignalSpy dropped(m_editor, &TextEditor::filesDropped);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.pas"))});
    // The QMimeData stays with the test. The events only point to it, so it has to outlive both of
    // them.
    const QPoint at(30, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_editor->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_editor->viewport(), &drop);
    QCOMPARE(dropped.count(), 1);
    // The list of paths is the third argument of the signal, in the order of the URLs.
    QCOMPARE(dropped.at(0).at(2).toStringList(),
             QStringList({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.pas")}));
    QCOMPARE(m_editor->textBytes(), QByteArray("keep"));
    QVERIFY(!m_editor->isModified());
}

void TestEditorEditing::textDropIsRefusedWithoutDragDropEditing()
{
    m_editor->setTextBytes("keep");
    QMimeData mime;
    mime.setText(QStringLiteral("new"));
    // setOptions() replaces the whole set, so this turns DragDropEditing off.
    m_editor->setOptions(EditorOption::AutoIndent);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_editor->viewport(), &enter);
    QVERIFY(!enter.isAccepted());

    m_editor->setOptions(EditorOption::DragDropEditing);
    // A new event is needed because the first one already carries its refusal.
    QDragEnterEvent again(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_editor->viewport(), &again);
    QVERIFY(again.isAccepted());
    mime.setText(QStringLiteral("\u4e2d"));
    QDropEvent drop(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_editor->viewport(), &drop);
    // The dropped character has no cp1251 code and goes through the same replacement as typed
    // text. Only its presence is checked, as its place depends on font metrics.
    QVERIFY(m_editor->textBytes().contains('?'));
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray("keep"));
}

void TestEditorEditing::schemeGetsStyleMemoryKeepingTextAndHistory()
{
    m_editor->setTextBytes("int x; // \xea\xee\xec");
    m_editor->setCaretLineColumn(1, 4);
    type(QStringLiteral("y"));
    const auto options = [this] { return m_editor->SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS); };
    // Without a lexer the document keeps no style bytes. The option has to go once a lexer is set,
    // and text, caret and undo steps must survive that switch.
    QVERIFY(options() & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    QsciLexerCPP lexer;
    m_editor->setLexer(&lexer);
    QVERIFY(!(options() & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE));
    QCOMPARE(m_editor->textBytes(), QByteArray("inty x; // \xea\xee\xec"));
    QCOMPARE(m_editor->caretColumn(), 5);
    // The keyword is coloured, which needs per-character style memory.
    m_editor->grab();
    // grab() paints the editor, which gets the visible text styled first. Position 12 falls in the
    // first Cyrillic letter of the // comment, as that letter takes positions 11 and 12.
    QVERIFY(m_editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 12UL) != 0);
    // Takes back the "y" typed before the lexer was set, so the history from before the switch is
    // still usable.
    m_editor->undo();
    QCOMPARE(m_editor->textBytes(), QByteArray("int x; // \xea\xee\xec"));
    QCOMPARE(m_editor->editorFont().family(), QStringLiteral("Courier New"));
    // The lexer is a local variable and dies at the end of this function, before cleanup() deletes
    // the editor, so the editor has to let go of it here.
    m_editor->setLexer(nullptr);
}

QTEST_MAIN(TestEditorEditing)
#include "tst_editor_editing.moc"
