/*
 * Checks the editor's typing rules as plain functions: how many blanks a smart tab inserts, how a
 * line divides into indentation, text and trailing blanks, and which key presses mean undo or
 * redo. Qt Test calls a data slot first and then runs the slot of the same name once for each row,
 * so the rows are independent. Lengths and key results are cast to int to match the table columns,
 * since QCOMPARE needs both sides alike.
 */
#include "editor/input_rules.h"

#include <QKeyEvent>
#include <QtTest>

class TestInputRules : public QObject {
    Q_OBJECT
private slots:
    void smartTab_data();
    void smartTab();
    void lineBreak_data();
    void lineBreak();
    void historyKeys_data();
    void historyKeys();
};

void TestInputRules::smartTab_data()
{
    QTest::addColumn<QByteArray>("above");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("blanks");
    // The next word starts at column 7, so the caret at 0 needs 7 blanks, at 2 needs 5 and at 5
    // needs 2, whether it stands in a word or between words.
    QTest::newRow("to the next word") << QByteArray("begin  ShowMessage(S);") << 0 << 7;
    QTest::newRow("from inside a word") << QByteArray("begin  ShowMessage(S);") << 2 << 5;
    QTest::newRow("from the blanks between words") << QByteArray("begin  ShowMessage(S);") << 5 << 2;
    QTest::newRow("to the indentation") << QByteArray("    x := 1;") << 0 << 4;
    QTest::newRow("tabs count as blanks") << QByteArray("a\t\tb") << 0 << 3;
    // Column 7 is already where the last word starts; a word has to begin after the caret, so the
    // answer is 0.
    QTest::newRow("no word after the caret's column") << QByteArray("begin  end") << 7 << 0;
    QTest::newRow("trailing blanks only") << QByteArray("end   ") << 0 << 0;
    QTest::newRow("past the line's end") << QByteArray("ab cd") << 9 << 0;
}

void TestInputRules::smartTab()
{
    QFETCH(QByteArray, above);
    QFETCH(int, column);
    QFETCH(int, blanks);
    QCOMPARE(int(inputRules::smartTabBlanks(above, column)), blanks);
}

void TestInputRules::lineBreak_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("indentation");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("blank");
    // The kept length counts from the start of the line: 3 bytes of indentation plus 4 of code
    // make 7.
    QTest::newRow("tab and blanks") << QByteArray("\t  code  \t") << QByteArray("\t  ") << 7 << false;
    QTest::newRow("no indentation") << QByteArray("code") << QByteArray() << 4 << false;
    // Such a line is both all indentation and all trailing blanks, so the indentation comes back
    // whole while the kept length is 0.
    QTest::newRow("blanks only") << QByteArray("  \t ") << QByteArray("  \t ") << 0 << true;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 0 << true;
}

void TestInputRules::lineBreak()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, indentation);
    QFETCH(int, kept);
    QFETCH(bool, blank);
    QCOMPARE(inputRules::indentation(line).toByteArray(), indentation);
    QCOMPARE(int(inputRules::lengthWithoutTrailingBlanks(line)), kept);
    QCOMPARE(inputRules::isBlank(line), blank);
}

void TestInputRules::historyKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    using H = inputRules::HistoryKey;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << int(H::Undo);
    QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace) << int(Qt::AltModifier) << int(H::Undo);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << int(H::Redo);
    QTest::newRow("Alt+Shift+Backspace") << int(Qt::Key_Backspace) << int(Qt::AltModifier | Qt::ShiftModifier)
                                         << int(H::Redo);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << int(H::None);
    // The modifiers must match as a set: Alt+Backspace undoes, but adding Ctrl gives None.
    QTest::newRow("Ctrl+Alt+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier | Qt::AltModifier)
                                        << int(H::None);
}

void TestInputRules::historyKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(inputRules::historyKey(event)), expected);
}

QTEST_MAIN(TestInputRules)
#include "tst_input_rules.moc"
