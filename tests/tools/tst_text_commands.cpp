// The text commands on a real main window, driven through their menu items, and the
// byte maps and text formats behind them.
#include "app/commands.h"
#include "app/main_window.h"
#include "core/codepage_tables.h"
#include "core/cp1251.h"
#include "core/text_format.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "tools/goto_dialog.h"
#include "tools/text_commands.h"
#include "../common/application_fixture.h"

#include <QAction>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {

// The editor and the byte maps work on Windows-1251 bytes, while the literals here are Unicode, so
// expected texts go through this before a byte comparison.
QByteArray win(const QString &text)
{
    return cp1251::encode(text);
}

// Bytes first..last in order.
QByteArray byteRange(int first, int last)
{
    // The bounds are inclusive: 0x80 and 0xFF give 128 bytes. A first above last gives an empty
    // array.
    QByteArray bytes;
    // The counter is an int on purpose of range: an eight-bit one would wrap from 0xFF to 0 and
    // the test against a last of 0xFF would never fail.
    for (int b = first; b <= last; ++b)
        bytes.append(char(b));
    return bytes;
}

// The maps by name, for the data tables.
codepage::ByteMap mapNamed(const QString &name)
{
    // Built once, on the first call. A name that is not a key gives a default-constructed ByteMap
    // and no error, so the map column of a data table must hold exactly one of these three keys.
    static const QHash<QString, codepage::ByteMap> maps = {
        {QStringLiteral("dos"), codepage::dosToWindows},
        {QStringLiteral("win"), codepage::windowsToDos},
        {QStringLiteral("koi8"), codepage::koi8ToWindows},
    };
    return maps.value(name);
}

} // namespace

// QtTest calls init before and cleanup after every data row, so each row starts on its own freshly
// started window and no row sees the documents, caret or prompts left by another. The fixture
// supplies m_window, m_prompts, m_app and m_dir as well as the helpers that write files and find
// the action of a Trigger.
class TestTextCommands : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void codePageBytes_data();
    void codePageBytes();
    void codePageLetters_data();
    void codePageLetters();
    void lettersSurviveDosWindowsRoundTrip();
    void codePageCommand_data();
    void codePageCommand();
    void codePageKeepsBreakStyle_data();
    void codePageKeepsBreakStyle();

    void caseCommand_data();
    void caseCommand();
    void caseWithoutSelectionChangesNothing();
    void caseOfALargeSelection();

    void timeFormat_data();
    void timeFormat();
    void insertCommand_data();
    void insertCommand();
    void insertFileName();

    void goTo_data();
    void goTo();
    void goToKeepsValuesAndEscStaysOpen();
    void goToKeepsTypedText_data();
    void goToKeepsTypedText();
    void goToTyping_data();
    void goToTyping();

    void zoom_data();
    void zoom();
    void fontDialog();
    void realFontDialog_data();
    void realFontDialog();
    void wordWrapMarksFollowTabs();

    void commandsWithoutDocument_data();
    void commandsWithoutDocument();

private:
    // The slot is looked up again at each call, so after tabs are closed or opened the result is
    // the editor now in that slot. The slot must exist; callers use it only while a document is
    // open there.
    TextEditor *editor(int slot = 0) const { return m_window->documents().slot(slot).editor; }
    void closeAllTabs();
};

// A failed check here makes QtTest skip the test row, so the tests may use editor() without
// testing it for null.
void TestTextCommands::init()
{
    initFixture();
    start();
    QVERIFY(editor());
}

void TestTextCommands::cleanup()
{
    cleanupFixture();
}

// The loop ends only because each call takes one tab away. A QVERIFY that fails in this helper
// returns from the helper, not from its caller, though the row is still marked as failed.
void TestTextCommands::closeAllTabs()
{
    while (m_window->documents().tabBar()->count() > 0)
        m_window->documents().tabBar()->closeSelectedTab();
    QVERIFY(!m_window->documents().currentDocument());
}

// Every byte of the upper half through each map, against the maps written out in full.
void TestTextCommands::codePageBytes_data()
{
    // Each line of hex below stands for 32 source bytes, so the four lines start at 0x80, 0xA0,
    // 0xC0 and 0xE0. To find a value, take the offset in its line: in the DOS map 0xF0 is offset
    // 16 of the fourth line, which holds a8.
    QTest::addColumn<QString>("map");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray upper = byteRange(0x80, 0xFF);
    // Two sources can share a result: 0x80 becomes 0xC0, and 0xC0 stays 0xC0. The map as a whole
    // therefore cannot be reversed; only the letters can, as lettersSurviveDosWindowsRoundTrip
    // checks.
    QTest::newRow("DOS to Windows, 0x80..0xFF") << "dos" << upper
        << QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf"
                               "e0e1e2e3e4e5e6e7e8e9eaebecedeeefb0b1b2b3b4b5b6b7b8b9babbbcbdbebf"
                               "c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf"
                               "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeffa8b8f2f3f4f5f6f7f8f9fafbfcfdfeff");
    // The letters 0xC0..0xEF move down by 0x40 and 0xF0..0xFF by 0x10, while 0xA8 and 0xB8 go to
    // 0xF0 and 0xF1. The remaining bytes of the upper half keep their value.
    QTest::newRow("Windows to DOS, 0x80..0xFF") << "win" << upper
        << QByteArray::fromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"
                               "a0a1a2a3a4a5a6a7f0a9aaabacadaeafb0b1b2b3b4b5b6b7f1b9babbbcbdbebf"
                               "808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f"
                               "a0a1a2a3a4a5a6a7a8a9aaabacadaeafe0e1e2e3e4e5e6e7e8e9eaebecedeeef");
    QTest::newRow("KOI8 to Windows, 0x80..0xFF") << "koi8" << upper
        << QByteArray::fromHex("808182838485868788898a8b8c8d8e8f90919293949596979899da9bb09db79f"
                               "a0a1a2b8baa5a6bfa8a9aaabacadaeaf9cb1b2a8aab5b6afb8b9babbbcbdbeb9"
                               "fee0e1f6e4e5f4e3f5e8e9eaebecedeeeffff0f1f2f3e6e2fcfbe7f8fdf9f7fa"
                               "dec0c1d6c4c5d4c3d5c8c9cacbcccdcecfdfd0d1d2d3c6c2dcdbc7d8ddd9d7da");
    // The lower half must pass through untouched, line breaks included, because codePageCommand
    // and codePageKeepsBreakStyle expect the breaks of a converted text to stay where they were.
    for (const char *name : {"dos", "win", "koi8"}) {
        const QByteArray lower = byteRange(0x00, 0x7F);
        QTest::newRow(qPrintable(QStringLiteral("%1, 0x00..0x7F unchanged").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << lower << lower;
    }
    QTest::newRow("DOS word") << "dos" << QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2")
                              << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2");
    QTest::newRow("Windows word") << "win" << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")
                                  << QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2");
    QTest::newRow("KOI8 word") << "koi8" << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4")
                               << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2");
    // This row and the next belong together: 0xAB has no letter to become on the way to DOS and
    // stays, but coming back it lies in 0xA0..0xAF and turns into 0xEB. A sign may thus be lost in
    // a round trip where a letter is not.
    QTest::newRow("guillemet kept on the way to DOS") << "win" << QByteArray("\xab")
                                                      << QByteArray("\xab");
    QTest::newRow("then read as a DOS letter") << "dos" << QByteArray("\xab")
                                               << QByteArray("\xeb");
}

// Both sides are compared as hex, so a failure names the differing byte values even where they are
// not printable.
void TestTextCommands::codePageBytes()
{
    QFETCH(QString, map);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(codepage::convert(input, mapNamed(map)).toHex(), expected.toHex());
}

// The letters of each source code page, in that code page's order, come out as the
// same letters in Windows-1251.
void TestTextCommands::codePageLetters_data()
{
    // codePageBytes compares bytes with bytes; these rows name the letters themselves, so a slip
    // in the hex tables that was repeated in the maps would still show up here.
    QTest::addColumn<QString>("map");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("letters");

    QTest::newRow("DOS 0x80..0xAF") << "dos" << byteRange(0x80, 0xAF)
                                    << QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп");
    QTest::newRow("DOS 0xE0..0xF1") << "dos" << byteRange(0xE0, 0xF1)
                                    << QStringLiteral("рстуфхцчшщъыьэюяЁё");
    // KOI8 does not keep the letters in alphabetical order, and its small letters come before the
    // capitals. The first byte, 0xC0, maps to 0xFE, which decodes to ю, the first letter of the
    // expected text.
    QTest::newRow("KOI8 0xC0..0xFF") << "koi8" << byteRange(0xC0, 0xFF)
                                     << QStringLiteral("юабцдефгхийклмнопярстужвьызшэщчъ"
                                                       "ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ");
    // These letters lie outside 0xC0..0xFF, so they need a row of their own: 0xB3 becomes 0xA8 and
    // 0xA3 becomes 0xB8, then the Є and Ї pairs follow, capital first.
    QTest::newRow("KOI8 Ё ё and Ukrainian letters") << "koi8"
                                                     << QByteArray("\xb3\xa3\xb4\xa4\xb7\xa7")
                                                     << QStringLiteral("ЁёЄєЇї");
}

// The input passes through the map first and is decoded as Windows-1251 afterwards, so a correct
// result needs both the map and the decoder to agree on the letter.
void TestTextCommands::codePageLetters()
{
    QFETCH(QString, map);
    QFETCH(QByteArray, input);
    QFETCH(QString, letters);
    QCOMPARE(cp1251::decode(codepage::convert(input, mapNamed(map))), letters);
}

void TestTextCommands::lettersSurviveDosWindowsRoundTrip()
{
    // Ё and ё are added by hand because Windows-1251 keeps them at 0xA8 and 0xB8, apart from the
    // run 0xC0..0xFF. For instance 0xA8 goes to 0xF0 in DOS and comes back as 0xA8, while 0xF0
    // goes to 0xE0 and comes back as 0xF0.
    const QByteArray windowsLetters = byteRange(0xC0, 0xFF) + "\xa8\xb8";
    QCOMPARE(codepage::convert(codepage::convert(windowsLetters, codepage::windowsToDos), codepage::dosToWindows),
             windowsLetters);
    // The DOS letters lie in two runs with 0xB0..0xDF between them. That middle part is left out
    // because it does not return: 0xC0 stays 0xC0 on the way to Windows and then becomes 0x80.
    const QByteArray dosLetters = byteRange(0x80, 0xAF) + byteRange(0xE0, 0xF1);
    QCOMPARE(codepage::convert(codepage::convert(dosLetters, codepage::dosToWindows), codepage::windowsToDos),
             dosLetters);
}

// The whole text is replaced: no undo step, no change mark, caret to 1,1; line breaks
// and a final empty line stay.
void TestTextCommands::codePageCommand_data()
{
    // The expected column leaves out the Z that the test puts in front of the text. Being ASCII,
    // it passes through each map unchanged and is added to the expectation there.
    QTest::addColumn<Trigger>("item");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // The second line holds 0xB0 and 0xDF, the two ends of the DOS range that has no letters, so
    // it must come out as it went in.
    QTest::newRow("Dos => Windows") << Trigger{Command::DosToWindows} << QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2\r\n\xb0\xdf")
                                    << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xb0\xdf");
    QTest::newRow("Windows => Dos") << Trigger{Command::WindowsToDos} << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 ok")
                                    << QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2 ok");
    QTest::newRow("KOI8 => WIN") << Trigger{Command::Koi8ToWindows} << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4")
                                 << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2");
    QTest::newRow("final empty line kept") << Trigger{Command::DosToWindows} << QByteArray("\x8f\r\n\xa8\r\n")
                                           << QByteArray("\xcf\r\n\xe8\r\n");
    // An empty row still converts the one Z, so the command is run on a single character here and
    // not on an empty document.
    QTest::newRow("empty text") << Trigger{Command::Koi8ToWindows} << QByteArray() << QByteArray();
}

// The row first builds a state that differs from the expected one in undo history and caret, so
// that the checks after the command cannot pass merely because nothing happened.
void TestTextCommands::codePageCommand()
{
    QFETCH(Trigger, item);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);

    // An edit to undo, then saved: the document is unmodified with history behind it.
    editor()->setTextBytes(text);
    editor()->replaceSelection("Z");
    editor()->setModified(false);
    m_window->documents().slot(0).editor->setModified(false);
    // Without history at this point, the later check that undo is impossible would hold even if
    // the command had left the history alone.
    QVERIFY(editor()->canUndo());
    // Column 2 lies after the Z, so the 1,1 found afterwards is a move made by the command.
    editor()->setCaretLineColumn(1, 2);

    actionOf(item)->trigger();
    const QByteArray converted = "Z" + expected;
    QCOMPARE(editor()->textBytes().toHex(), converted.toHex());
    QVERIFY(!editor()->canUndo());
    // Undo is called although it is reported as impossible: the text must not change back even
    // then.
    editor()->undo();
    QCOMPARE(editor()->textBytes(), converted);
    QCOMPARE(editor()->caretLine(), 1);
    QCOMPARE(editor()->caretColumn(), 1);
    // The editor keeps one modified flag and the document reports one too; both must stay clear
    // after the conversion.
    QVERIFY(!editor()->isModified());
    QVERIFY(!m_window->documents().slot(0).isModified());
}

void TestTextCommands::caseCommand_data()
{
    // The texts are written as Unicode and turned into bytes by the test. Digits, punctuation and
    // line breaks are mixed in to show that only letters change.
    QTest::addColumn<Trigger>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper, Latin and Cyrillic") << Trigger{Command::ToUpperCase} << QStringLiteral("abc абв, 12!\r\nxyz эюя;")
                                               << QStringLiteral("ABC АБВ, 12!\r\nXYZ ЭЮЯ;");
    QTest::newRow("lower, Latin and Cyrillic") << Trigger{Command::ToLowerCase} << QStringLiteral("ABC АБВ, 12!\r\nXYZ ЭЮЯ;")
                                               << QStringLiteral("abc абв, 12!\r\nxyz эюя;");
    QTest::newRow("upper Ё") << Trigger{Command::ToUpperCase} << QStringLiteral("ёлка Ёж") << QStringLiteral("ЁЛКА ЁЖ");
    QTest::newRow("lower Ё") << Trigger{Command::ToLowerCase} << QStringLiteral("ЁЛКА ёж") << QStringLiteral("ёлка ёж");
    // These letters lie outside the main alphabet run of the code page, so shifting that run by a
    // fixed distance would not cover them.
    QTest::newRow("upper Ukrainian and Belarusian") << Trigger{Command::ToUpperCase} << QStringLiteral("іїєґў")
                                                    << QStringLiteral("ІЇЄҐЎ");
    QTest::newRow("lower Ukrainian and Belarusian") << Trigger{Command::ToLowerCase} << QStringLiteral("ІЇЄҐЎ")
                                                    << QStringLiteral("іїєґў");
    // None of these signs has another case, so the command must leave them alone although they
    // share the upper half of the code page with the letters.
    QTest::newRow("signs stay") << Trigger{Command::ToUpperCase} << QStringLiteral("«№—€»") << QStringLiteral("«№—€»");
    // Every character of the code page but the line breaks: undo must give each one back.
    QByteArray all;
    // Counting starts at 1, so the zero byte is left out as well.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all += char(b);
    }
    // The expectation comes from cp1251::toUpper itself, so this row does not prove which letter
    // becomes which; the rows above do that. It proves that the editor, with its own text storage,
    // gives the same result as the byte function and can undo and redo it for every byte used.
    QTest::newRow("upper, every byte") << Trigger{Command::ToUpperCase} << cp1251::decode(all)
                                       << cp1251::decode(cp1251::toUpper(all));
    QTest::newRow("lower, every byte") << Trigger{Command::ToLowerCase} << cp1251::decode(all)
                                       << cp1251::decode(cp1251::toLower(all));
}

// One undo must bring back the bytes as they were, and one redo the changed text. Applying the
// opposite command would not do: for ёлка Ёж in capitals, the lower case is ёлка ёж.
void TestTextCommands::caseCommand()
{
    QFETCH(Trigger, item);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const QByteArray before = win(text);
    editor()->setTextBytes(before);
    editor()->selectAll();
    // The commands work on the selection, so this makes sure the whole text is selected before the
    // result is judged as a whole.
    QCOMPARE(editor()->selectedTextBytes(), before);

    actionOf(item)->trigger();
    QCOMPARE(cp1251::decode(editor()->textBytes()), expected);
    QVERIFY(!editor()->hasSelectedText());
    QVERIFY(m_window->documents().slot(0).isModified());
    editor()->undo();
    QCOMPARE(editor()->textBytes(), before);
    editor()->redo();
    QCOMPARE(cp1251::decode(editor()->textBytes()), expected);
}

// The caret stands between a and b with nothing selected. The command must neither take the word
// at the caret nor leave an empty undo step or a change mark behind.
void TestTextCommands::caseWithoutSelectionChangesNothing()
{
    editor()->setTextBytes("abc");
    editor()->setCaretLineColumn(1, 2);
    for (const Trigger &item : {Trigger{Command::ToUpperCase}, Trigger{Command::ToLowerCase}}) {
        trigger(item);
        QCOMPARE(editor()->textBytes(), QByteArray("abc"));
        QVERIFY(!editor()->isModified());
        QVERIFY(!editor()->canUndo());
    }
}

// Megabytes of Russian and Latin text, changed a block at a time in place: blocks end
// between the two bytes of a letter, and what lies outside the selection stays.
void TestTextCommands::caseOfALargeSelection()
{
    // Each repeated piece is 22 bytes in Windows-1251 and the q adds one, so the text has
    // 3,300,001 bytes. The q is also one byte in the engine, which puts the first letters at odd
    // positions there.
    const QByteArray text = "q" + win(QStringLiteral("абвгд ЁЖИК xyz, ёлка\r\n")).repeated(150000);
    editor()->setTextBytes(text);
    // Both bounds count Windows-1251 bytes. The first three, q and two letters, stay outside; so
    // do the last seven, which are a space, ёлка and the line break. An error at either edge would
    // change a letter that must stay as it was.
    const qint64 from = 3;
    const qint64 to = text.size() - 7;
    // Engine positions: every Cyrillic letter takes two bytes there.
    const auto enginePos = [&](qint64 bytes) { return long(cp1251::toUtf8(text.left(bytes)).size()); };
    // The undo at the end of the first pass restores the text, so the second pass can use the same
    // bounds and expectation.
    for (const bool upper : {true, false}) {
        editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, enginePos(from), enginePos(to));
        trigger(upper ? Trigger{Command::ToUpperCase} : Trigger{Command::ToLowerCase});
        const QByteArray middle = text.mid(from, to - from);
        // Only the middle goes through the case function. The two outer parts are taken from the
        // source text, so a change outside the selection fails the comparison.
        const QByteArray expected = text.left(from) + (upper ? cp1251::toUpper(middle) : cp1251::toLower(middle)) + text.mid(to);
        QVERIFY(editor()->textBytes() == expected);
        // The caret must end at the end of the range. The position computed from the old text is
        // still right because the letters used here take two bytes in either case, so the length
        // does not change.
        QCOMPARE(editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), enginePos(to));
        // A single undo has to bring back the whole text, so the blocks must be joined in one undo
        // step.
        editor()->undo();
        QVERIFY(editor()->textBytes() == text);
    }
}

void TestTextCommands::timeFormat_data()
{
    // In a pattern the letters Y, M, W, D, h, m and s stand for fields; other characters are
    // copied. Capital M is the month and small m the minute, so case matters.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("expected");

    const QDateTime march(QDate(2025, 3, 14), QTime(9, 5, 7)); // a Friday
    QTest::newRow("date") << textformat::kDatePattern << march << "14:03:2025";
    QTest::newRow("time morning") << textformat::kTimePattern << march << "09:05:07";
    QTest::newRow("time evening") << textformat::kTimePattern << QDateTime(QDate(2025, 3, 14), QTime(21, 5, 7))
                                  << "21:05:07";
    // The pieces are 2025, 03, 05, 14, 09, 05 and 07. The first 05 is the weekday, counted with
    // Friday as 5, and also padded to two digits; the second is the minute.
    QTest::newRow("all fields") << "YMWDhms" << march << "2025030514090507";
    // QDate numbers Sunday as 7, so the format has to turn it into 0.
    QTest::newRow("Sunday is 0") << "W" << QDateTime(QDate(2025, 3, 16), QTime(0, 0)) << "00";
    // The second D stays a letter because each field is replaced once, while M and m are different
    // fields and are both filled.
    QTest::newRow("first occurrence only") << "D-D M/m" << march << "14-D 03/05";
    QTest::newRow("two-digit fields") << "D.M h" << QDateTime(QDate(2025, 11, 30), QTime(23, 59, 59))
                                      << "30.11 23";
    QTest::newRow("no letters") << "--" << march << "--";
}

void TestTextCommands::timeFormat()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, time);
    QFETCH(QString, expected);
    QCOMPARE(textformat::formatTime(pattern, time), expected);
}

void TestTextCommands::insertCommand_data()
{
    // The caret column counts from 1 and lies just after the inserted text: four characters of
    // "one ", ten of the date, so 4 + 10 + 1 = 15. A time has eight characters and gives 13.
    QTest::addColumn<Trigger>("item");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<bool>("wordSelected");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caretColumn");

    QTest::newRow("date") << Trigger{Command::InsertDate} << QDateTime(QDate(2025, 1, 1), QTime(12, 0)) << false
                          << QByteArray("one 01:01:2025two") << 15;
    QTest::newRow("time") << Trigger{Command::InsertTime} << QDateTime(QDate(2025, 1, 1), QTime(0, 30)) << false
                          << QByteArray("one 00:30:00two") << 13;
    QTest::newRow("time over a word") << Trigger{Command::InsertTime} << QDateTime(QDate(2025, 3, 14), QTime(21, 5, 7)) << true
                                      << QByteArray("one 21:05:07") << 13;
    QTest::newRow("date over a word") << Trigger{Command::InsertDate} << QDateTime(QDate(2025, 3, 14), QTime(21, 5, 7)) << true
                                      << QByteArray("one 14:03:2025") << 15;
}

void TestTextCommands::insertCommand()
{
    QFETCH(Trigger, item);
    QFETCH(QDateTime, time);
    QFETCH(bool, wordSelected);
    QFETCH(QByteArray, expected);
    QFETCH(int, caretColumn);

    // The commands ask this function for the time, so the inserted text does not depend on the
    // moment of the run. The time is captured by value.
    m_window->textCommands().clock = [time] { return time; };
    editor()->setTextBytes("one two");
    // The two calls count differently: setSelection starts at 0, so 4 to 7 covers "two", while
    // setCaretLineColumn starts at 1, so column 5 is the same place, just before "two".
    if (wordSelected)
        editor()->setSelection(0, 4, 0, 7);
    else
        editor()->setCaretLineColumn(1, 5);

    actionOf(item)->trigger();
    QCOMPARE(editor()->textBytes(), expected);
    QVERIFY(!editor()->hasSelectedText());
    QCOMPARE(editor()->caretColumn(), caretColumn);
    QVERIFY(m_window->documents().slot(0).isModified());
    // Where a word was selected, its removal and the insertion must form one undo step, or a
    // single undo would not give back "one two".
    editor()->undo();
    QCOMPARE(editor()->textBytes(), QByteArray("one two"));
}

void TestTextCommands::insertFileName()
{
    // The file is really created because its path is later given to the Open command as well.
    const QString path = writeFile(QStringLiteral("pick.txt"));
    editor()->setTextBytes("ab");
    editor()->setCaretLineColumn(1, 2);

    // No answer has been set at this point, which the prompts treat as a cancelled dialog. It is
    // still recorded and counts as the first of the three checked below.
    trigger(Trigger{Command::InsertFileName}); // cancelled
    QCOMPARE(editor()->textBytes(), QByteArray("ab"));
    QVERIFY(!editor()->isModified());

    m_prompts->openAnswers = {path};
    trigger(Trigger{Command::InsertFileName});
    QCOMPARE(editor()->textBytes(), "a" + win(path) + "b");
    // The insertion started at column 2 and the path takes one byte per character in Windows-1251,
    // so the caret moves on by the length of the path.
    QCOMPARE(editor()->caretColumn(), 2 + int(path.size()));
    editor()->undo();
    QCOMPARE(editor()->textBytes(), QByteArray("ab"));

    // This call is made for the name it is offered: the undo took the path out of the text, but
    // the dialog still starts from it.
    trigger(Trigger{Command::InsertFileName});
    QCOMPARE(m_prompts->dialogs.size(), 3);
    QCOMPARE(m_prompts->dialogs[0].kind, QStringLiteral("open"));
    QCOMPARE(m_prompts->dialogs[0].filter, kOpenFilter);
    QCOMPARE(m_prompts->dialogs[2].initialName, path);

    // It is the Open dialog: each starts from the name last chosen in the other.
    m_prompts->openAnswers = {path};
    m_window->commands().action(Command::Open)->trigger();
    const QString other = writeFile(QStringLiteral("other.txt"));
    m_prompts->openAnswers = {other};
    // The order matters here. The new name is chosen through the insert command first, and the
    // Open command after it must then be offered that name.
    m_window->commands().action(Command::InsertFileName)->trigger();
    m_window->commands().action(Command::Open)->trigger();
    QCOMPARE(m_prompts->dialogs.last().initialName, other);
}

// What the dialog shows after OK or Enter, with the caret where it ended.
void TestTextCommands::goTo_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("caretColumn");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("errors");
    QTest::addColumn<bool>("clickOk");

    QTest::newRow("inside") << "3" << "2" << 3 << 2 << true << 0 << false;
    // A line number outside the text is brought to the nearest line: 100 becomes 10, and 0 or -5
    // becomes 1. None of these counts as an error.
    QTest::newRow("line beyond the end") << "100" << "1" << 10 << 1 << true << 0 << false;
    QTest::newRow("line 0") << "0" << "0" << 1 << 1 << true << 0 << false;
    QTest::newRow("negative line") << "-5" << "-3" << 1 << 1 << true << 0 << false;
    QTest::newRow("position past the end of the line") << "2" << "500" << 2 << 500 << true << 0 << false;
    QTest::newRow("empty position: moved to the line, stays open") << "4" << "" << 4 << 3 << false << 0 << false;
    QTest::newRow("empty line: nothing moves") << "" << "7" << 5 << 3 << false << 0 << false;
    QTest::newRow("position not a number") << "6" << "-" << 6 << 3 << false << 1 << false;
    QTest::newRow("OK clicked, empty line") << "" << "7" << 5 << 3 << false << 0 << true;
    QTest::newRow("OK clicked, line not a number") << "-" << "7" << 5 << 3 << false << 1 << true;
    QTest::newRow("OK clicked") << "8" << "2" << 8 << 2 << true << 0 << true;
}

void TestTextCommands::goTo()
{
    QFETCH(QString, line);
    QFETCH(QString, position);
    QFETCH(int, caretLine);
    QFETCH(int, caretColumn);
    QFETCH(bool, closed);
    QFETCH(int, errors);
    QFETCH(bool, clickOk);

    m_window->activateWindow();
    editor()->setTextBytes("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nl9\r\nline10");
    editor()->setCaretLineColumn(5, 3);
    GoToDialog *dialog = m_window->textCommands().goToDialog();
    QVERIFY(dialog);
    bool stayedOpen = false;
    QWidget *focused = nullptr;
    // The command runs the dialog modally and returns only once it closes, so the steps inside it
    // are queued beforehand and run from the dialog's own event loop. The captured locals stay
    // alive because this function is still waiting in the trigger call.
    QTimer::singleShot(0, dialog, [&] {
        // Setting the text of the inner line edit skips the check made on typed keys, so a field
        // can be left empty or hold a lone minus sign.
        dialog->lineField->findChild<QLineEdit *>()->setText(line);
        dialog->positionField->findChild<QLineEdit *>()->setText(position);
        // A real click moves the focus out of the field first.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        if (clickOk)
            QTest::mouseClick(dialog->okButton, Qt::LeftButton);
        else
            QTest::keyClick(dialog->lineField, Qt::Key_Return);
        // Visibility and focus are read before the reject below, which would change both. A dialog
        // still open has to be rejected, or the trigger call would never return.
        stayedOpen = dialog->isVisible();
        focused = dialog->focusWidget();
        if (stayedOpen)
            dialog->reject();
    });
    trigger(Trigger{Command::GoTo});
    QCOMPARE(!stayedOpen, closed);
    QCOMPARE(editor()->caretLine(), caretLine);
    QCOMPARE(editor()->caretColumn(), caretColumn);
    QCOMPARE(m_prompts->asked.size(), errors);
    // Only an empty field leaves the dialog open without an error, and the focus must then be in
    // that field. The spin box and its inner line edit both count as the field, since either may
    // be reported as holding the focus.
    if (!closed && errors == 0) {
        QSpinBox *empty = line.isEmpty() ? dialog->lineField : dialog->positionField;
        QVERIFY(focused == empty || focused == empty->findChild<QLineEdit *>());
    }
    if (errors)
        QCOMPARE(m_prompts->asked[0].icon, QMessageBox::Critical);
}

void TestTextCommands::goToKeepsTypedText_data()
{
    // A row either leaves the field with Tab or presses Enter and meets the error box.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tabAway");
    QTest::newRow("not a number, refused by a real error box") << "-" << false;
    QTest::newRow("emptied field left with Tab") << "" << true;
    QTest::newRow("unfinished number left with Tab") << "+" << true;
}

// What was typed stays in the line field when the focus leaves it; after an error the
// focus comes back to the field.
void TestTextCommands::goToKeepsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(bool, tabAway);
    // The recording prompts are replaced by the real ones, so an error opens an actual
    // QMessageBox. The test then has to find and close it itself, and m_prompts->asked is of no
    // use here.
    m_window->setPrompts(std::make_unique<DialogPrompts>());
    editor()->setTextBytes("a\r\nb\r\nc");
    GoToDialog *dialog = m_window->textCommands().goToDialog();
    QString shownWithError;
    QString afterwards;
    bool focusBack = false;
    QLineEdit *field = dialog->lineField->findChild<QLineEdit *>();
    QTimer::singleShot(0, dialog, [&] {
        // The field gets a valid number first. A plain QSpinBox that loses the focus with
        // unfinished text goes back to its last value, so a 2 in the result would show that what
        // was typed had been replaced.
        dialog->lineField->setValue(2);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->lineField->setFocus();
        QApplication::setActiveWindow(dialog);
        field->setFocus();
        // Typed as a user does: the old number is selected and replaced.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // With an empty text this sends no keys, and the field stays as the Backspace left it.
        QTest::keyClicks(field, typed);
        if (tabAway) {
            QTest::keyClick(field, Qt::Key_Tab);
            QVERIFY(!field->hasFocus());
        } else {
            // Queued before Enter is pressed, because the key click does not return until the
            // error box is closed. If no box appears, shownWithError stays empty and the
            // comparison with the typed sign fails.
            QTimer::singleShot(0, dialog, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box)
                    return;
                // The box takes the focus, as it does on a desktop.
                QApplication::setActiveWindow(box);
                QCoreApplication::processEvents();
                // Read while the box is open: the field has already lost the focus, and this is
                // when its text could be put back to the old number.
                shownWithError = dialog->lineField->text();
                box->accept();
            });
            QTest::keyClick(field, Qt::Key_Return);
            QApplication::setActiveWindow(dialog);
            QCoreApplication::processEvents();
            // Checked only after the box is gone and the waiting events have been handled, since
            // the focus may come back through one of them. On the Tab rows the flag stays false,
            // as the last check expects.
            focusBack = dialog->focusWidget() == field || dialog->focusWidget() == dialog->lineField;
            QCOMPARE(shownWithError, typed);
        }
        // The text is taken before the dialog closes, so the result covers the loss of focus and
        // not the closing.
        afterwards = dialog->lineField->text();
        dialog->reject();
    });
    trigger(Trigger{Command::GoTo});
    QCOMPARE(afterwards, typed);
    QCOMPARE(focusBack, !tabAway);
}

// Esc does not close this dialog; the cancel button does. The test opens the same dialog object
// twice to see what it keeps between the two.
void TestTextCommands::goToKeepsValuesAndEscStaysOpen()
{
    editor()->setTextBytes("a\r\nb\r\nc");
    GoToDialog *dialog = m_window->textCommands().goToDialog();
    bool openAfterEsc = false;
    QTimer::singleShot(0, dialog, [&] {
        QCOMPARE(dialog->lineField->value(), 0); // the first OK without typing goes to 1,1
        QTest::keyClick(dialog->lineField, Qt::Key_Escape);
        openAfterEsc = dialog->isVisible();
        // The last line holds one character, so column 2 is its end and both values can be reached
        // exactly.
        dialog->lineField->setValue(3);
        dialog->positionField->setValue(2);
        dialog->okButton->click();
    });
    trigger(Trigger{Command::GoTo});
    QVERIFY(openAfterEsc);
    QCOMPARE(editor()->caretLine(), 3);
    QCOMPARE(editor()->caretColumn(), 2);

    QString shown;
    QString selected;
    QTimer::singleShot(0, dialog, [&] {
        shown = dialog->lineField->text() + "," + dialog->positionField->text();
        // The old line number is selected when the dialog opens, so the first key typed replaces
        // it. goToTyping depends on this.
        selected = dialog->lineField->findChild<QLineEdit *>()->selectedText();
        dialog->cancelButton->click();
    });
    trigger(Trigger{Command::GoTo});
    QCOMPARE(shown, QStringLiteral("3,2"));
    QCOMPARE(selected, QStringLiteral("3"));
}

// Every byte but the breaks, in lines of a file with each break style: the editor maps
// its text as the byte map does, and saving writes the file's own breaks back.
void TestTextCommands::codePageKeepsBreakStyle_data()
{
    // Four maps with three break styles give twelve rows. The fourth map is no code page: it shows
    // that the editor applies whatever table it is given.
    QTest::addColumn<QString>("map");
    QTest::addColumn<QByteArray>("lineBreak");

    for (const char *map : {"dos", "win", "koi8", "swap a and b"}) {
        for (const char *lineBreak : {"\r\n", "\n", "\r"}) {
            // A raw line break would be unreadable in a row name, so it is percent-encoded: CR LF
            // appears as %0D%0A.
            QTest::addRow("%s, %s", map, qPrintable(QByteArray(lineBreak).toPercentEncoding()))
                << QString::fromLatin1(map) << QByteArray(lineBreak);
        }
    }
}

void TestTextCommands::codePageKeepsBreakStyle()
{
    QFETCH(QString, map);
    QFETCH(QByteArray, lineBreak);

    std::array<std::uint8_t, 256> table;
    // Handled before the lookup because mapNamed does not know this name. Only 97 and 98 change
    // places; each other byte maps to itself.
    if (map == QLatin1String("swap a and b")) {
        for (int b = 0; b < 256; ++b)
            table[b] = std::uint8_t(b == 'a' ? 'b' : b == 'b' ? 'a' : b);
    } else {
        table = codepage::table(mapNamed(map));
    }
    QByteArray file;
    // A break follows every 16 values, so the file has 16 lines. The first has 14 bytes because CR
    // and LF are left out, and a break at the end of the file is part of the test. The zero byte
    // is included.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            file += char(b);
        if (b % 16 == 15)
            file += lineBreak;
    }
    // Mapping the whole file, breaks included, is right only because each of the four tables
    // leaves CR and LF as they are. Changing the copy does not touch the bytes written to the
    // source file.
    QByteArray expected = file;
    // The conversion to an unsigned byte is needed for the index: where char is signed, 0x80 would
    // become -128 and read outside the table.
    for (char &c : expected)
        c = char(table[std::uint8_t(c)]);

    // A separate editor with no window around it; the local name hides the member function
    // editor() for the rest of the test.
    TextEditor editor;
    QString error;
    QVERIFY(editor.loadFromFile(writeFile(QStringLiteral("all.txt"), file), &error));
    editor.mapTextBytes(table);
    const QString saved = m_dir->filePath(QStringLiteral("saved.txt"));
    QVERIFY(editor.saveToFile(saved, &error));
    // Compared with the bytes on disk, so loading, mapping and saving are all covered: a break
    // style changed at any of the three stages would show.
    QCOMPARE(readFile(saved).toHex(), expected.toHex());
}

// Typed into the line field: what the field keeps, and where OK leaves the caret.
void TestTextCommands::goToTyping_data()
{
    // Taken from the locale in use, since the separator that the field lets through differs
    // between locales.
    const QString separator = QLocale().decimalPoint();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("errors");

    QTest::newRow("digits") << "4" << "4" << 4 << 0;
    QTest::newRow("plus sign") << "+3" << "+3" << 3 << 0;
    QTest::newRow("letters refused") << "2x y" << "2" << 2 << 0;
    QTest::newRow("decimal separator taken, then refused by OK")
        << "1" + separator + "5" << "1" + separator + "5" << 5 << 1;
    QTest::newRow("sign alone") << "-" << "-" << 5 << 1;
}

void TestTextCommands::goToTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, caretLine);
    QFETCH(int, errors);

    editor()->setTextBytes("l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6");
    editor()->setCaretLineColumn(5, 1);
    GoToDialog *dialog = m_window->textCommands().goToDialog();
    QString shown;
    bool stayedOpen = false;
    QTimer::singleShot(0, dialog, [&] {
        dialog->positionField->findChild<QLineEdit *>()->setText(QStringLiteral("1"));
        // Sent as keys, not set as text, so that each one passes the check of the field. The first
        // replaces the number selected when the dialog opened.
        QTest::keyClicks(dialog->lineField->findChild<QLineEdit *>(), typed);
        shown = dialog->lineField->text();
        dialog->okButton->click();
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            dialog->reject();
    });
    trigger(Trigger{Command::GoTo});
    QCOMPARE(shown, kept);
    QCOMPARE(editor()->caretLine(), caretLine);
    QCOMPARE(m_prompts->asked.size(), errors);
    // The dialog stays open exactly when there was an error, so the user can correct the text.
    QCOMPARE(stayedOpen, errors > 0);
    // The message must quote the refused text as the field kept it.
    if (errors)
        QVERIFY2(m_prompts->asked[0].text.contains(kept), qPrintable(m_prompts->asked[0].text));
}

void TestTextCommands::zoom_data()
{
    // The second value of a Trigger chooses the tool bar button instead of the menu item; both
    // must change the same size.
    QTest::addColumn<QList<Trigger>>("items");
    QTest::addColumn<int>("startSize");
    QTest::addColumn<int>("size");

    QTest::newRow("larger from menu") << QList<Trigger>{Trigger{Command::ZoomIn}} << 10 << 11;
    QTest::newRow("larger, then smaller twice") << QList<Trigger>{Trigger{Command::ZoomIn}, Trigger{Command::ZoomOut}, Trigger{Command::ZoomOut}} << 10 << 9;
    QTest::newRow("tool bar buttons") << QList<Trigger>{Trigger{Command::ZoomIn, true}, Trigger{Command::ZoomIn, true}, Trigger{Command::ZoomOut, true}} << 10 << 11;
    QTest::newRow("no upper bound") << QList<Trigger>{Trigger{Command::ZoomIn}} << 72 << 73;
    // Starting from 2, the first step gives 1 and the second must leave it there, since a font
    // size of 0 is not valid.
    QTest::newRow("kept at 1 point") << QList<Trigger>{Trigger{Command::ZoomOut}, Trigger{Command::ZoomOut, true}} << 2 << 1;
}

void TestTextCommands::zoom()
{
    QFETCH(QList<Trigger>, items);
    QFETCH(int, startSize);
    QFETCH(int, size);

    QCOMPARE(editor()->editorFont().pointSize(), 10);
    QFont font = editor()->editorFont();
    font.setPointSize(startSize);
    // The size is set before the second document is created, so the 10 expected there also shows
    // that a new document does not take over the font of the current one.
    editor()->setEditorFont(font);
    m_window->documents().newDocument();
    // The new document became the current one, and the zoom commands act on the current one, so
    // the first tab has to be chosen again.
    m_window->documents().tabBar()->setCurrentIndex(0);
    for (const Trigger &item : items)
        actionOf(item)->trigger();
    QCOMPARE(editor(0)->editorFont().pointSize(), size);
    QCOMPARE(editor(1)->editorFont().pointSize(), 10);
}

void TestTextCommands::fontDialog()
{
    FontChoice offered;
    FontChoice answer{QFont(QStringLiteral("DejaVu Sans"), 14), QColor(0, 0, 128)};
    bool confirm = false;
    // Takes the place of the dialog. It copies what was offered before changing it, and the
    // captures are by reference, so setting confirm or answer later changes what the next call
    // does.
    m_window->textCommands().chooseFont = [&](QWidget *, FontChoice &choice) {
        offered = choice;
        if (confirm)
            choice = answer;
        return confirm;
    };
    m_window->documents().newDocument();
    const QColor black = editor(1)->textColor();

    trigger(Trigger{Command::Font}); // cancelled
    // The face the designed one is drawn with.
    QCOMPARE(offered.font.family(), QFontInfo(QFont(QStringLiteral("Courier New"))).family());
    // Holds only where Courier New is not installed. With the font present, the check above could
    // not tell the requested name from the name of the face really drawn.
    QVERIFY(offered.font.family() != QStringLiteral("Courier New"));
    QCOMPARE(offered.font.pointSize(), 10);
    QCOMPARE(offered.color, black);
    QCOMPARE(editor(1)->editorFont().pointSize(), 10);

    confirm = true;
    // The second document is current, so only it takes the font and colour; the first keeps size
    // 10 and its old colour.
    trigger(Trigger{Command::Font});
    QCOMPARE(editor(1)->editorFont().family(), answer.font.family());
    QCOMPARE(editor(1)->editorFont().pointSize(), 14);
    QCOMPARE(editor(1)->textColor(), answer.color);
    QCOMPARE(editor(0)->editorFont().pointSize(), 10);
    QCOMPARE(editor(0)->textColor(), black);

    m_window->documents().newDocument();
    // The editor reports the font name it was given, not the face found for it, which is why
    // Courier New is expected here although the dialog offered another name.
    QCOMPARE(editor(2)->editorFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(editor(2)->editorFont().pointSize(), 10);

    // With no document the dialog shows the font it last held, and nothing changes.
    closeAllTabs();
    // Cleared so that the values checked below must come from this call. They are those confirmed
    // earlier for the second document, not those of the third, which was never shown in the
    // dialog.
    offered = {};
    answer = {QFont(QStringLiteral("DejaVu Serif"), 20), Qt::red};
    trigger(Trigger{Command::Font});
    QCOMPARE(offered.font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(offered.font.pointSize(), 14);
    QCOMPARE(offered.color, QColor(0, 0, 128));
    QVERIFY(!m_window->documents().currentDocument());
    // The font confirmed with no document open must not reach the next new document, which starts
    // at size 10 again.
    m_window->documents().newDocument();
    QCOMPARE(editor(0)->editorFont().pointSize(), 10);
}

// The real dialog: it shows the font in use, OK without a change keeps it exactly, and
// its colour button sets the colour of the text, with a scheme or without one.
void TestTextCommands::realFontDialog_data()
{
    // Scheme 0 means that the document from the start of the test is used as it is; another value
    // opens a new document with that scheme.
    QTest::addColumn<bool>("pickColor");
    QTest::addColumn<int>("scheme");
    QTest::newRow("OK without a change") << false << 0;
    QTest::newRow("colour of plain text") << true << 0;
    QTest::newRow("colour under a scheme") << true << 1;
}

void TestTextCommands::realFontDialog()
{
    QFETCH(bool, pickColor);
    QFETCH(int, scheme);
    if (scheme)
        newSchemeDocument(m_window->documents(), m_app->schemes(), scheme);
    // Taken after the scheme document is opened, since that one is then current and lies in
    // another slot.
    TextEditor *doc = m_window->documents().currentDocument()->editor;
    const QFont before = doc->editorFont();
    // The three parts differ, so a mix-up of red, green and blue could not go unnoticed in the
    // last check.
    const QColor picked(10, 120, 30);
    if (pickColor)
        prompts()->colorAnswers = {picked};
    QString family;
    int size = 0;
    bool sawColorButton = false;
    // Runs inside the modal loop of the dialog, which is why the dialog can be found as the active
    // modal widget. What it shows is copied out, because it is gone once the command returns.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        family = dialog->currentFont().family();
        size = dialog->currentFont().pointSize();
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The button is found by its caption among the buttons of the dialog. Clicking it asks
            // for a colour, and the prompts answer with the one queued above.
            if (button->text() == QStringLiteral("Цвет...")) {
                sawColorButton = true;
                if (pickColor)
                    button->click();
            }
        }
        dialog->accept();
    });
    trigger(Trigger{Command::Font});
    // The dialog shows the face really in use, so the expected name goes through QFontInfo; the
    // editor's own font must still equal the old one exactly, whether or not a colour was picked.
    QCOMPARE(family, QFontInfo(before).family());
    QCOMPARE(size, 10);
    QVERIFY(sawColorButton);
    QCOMPARE(doc->editorFont(), before);
    QCOMPARE(QFontInfo(doc->editorFont()).fixedPitch(), true);
    const QColor expected = pickColor ? picked : QColor(Qt::black);
    QCOMPARE(doc->textColor(), expected);
    // Scintilla packs a colour with red in the lowest byte, then green, then blue: 10, 120, 30 is
    // 0x1E780A, so the lowest byte gives back 10. Asking the engine shows that the colour reached
    // the drawn style and not only the value that textColor returns.
    const long fore = doc->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0);
    QCOMPARE(QColor(int(fore & 0xFF), int(fore >> 8 & 0xFF), int(fore >> 16 & 0xFF)), expected);
}

void TestTextCommands::wordWrapMarksFollowTabs()
{
    QAction *menuItem = m_window->commands().action(Command::WordWrap);
    QAction *button = m_window->commands().toolButton(Command::WordWrap);
    QVERIFY(!menuItem->isChecked());

    // Word wrap belongs to each document, while the menu item and the tool bar button are shared.
    // Both marks therefore have to be set again on every change of tab and after a toggle from the
    // other control.
    trigger(Trigger{Command::WordWrap});
    QVERIFY(editor(0)->wordWrap());
    QVERIFY(menuItem->isChecked());
    QVERIFY(button->isChecked());

    m_window->documents().newDocument();
    QVERIFY(!editor(1)->wordWrap());
    QVERIFY(!menuItem->isChecked());
    QVERIFY(!button->isChecked());

    m_window->documents().tabBar()->setCurrentIndex(0);
    QVERIFY(menuItem->isChecked());
    QVERIFY(button->isChecked());

    trigger(Trigger{Command::WordWrap, true});
    QVERIFY(!editor(0)->wordWrap());
    QVERIFY(!menuItem->isChecked());
    QVERIFY(!button->isChecked());

    m_window->activateWindow();
    // A keyboard shortcut works only in the active window, so the key is sent once the window has
    // become active.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClick(editor(0), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(editor(0)->wordWrap());
    QVERIFY(menuItem->isChecked());
    QVERIFY(!editor(1)->wordWrap());

    // With no document the marks stay as they were.
    closeAllTabs();
    // A checkable QAction flips its own mark when triggered, even if the command has nothing to
    // work on, so the mark has to be put back. Each control is triggered once: two triggers of one
    // would cancel out and hide a flipped mark.
    const bool mark = menuItem->isChecked();
    trigger(Trigger{Command::WordWrap});
    trigger(Trigger{Command::WordWrap, true});
    QCOMPARE(menuItem->isChecked(), mark);
    QCOMPARE(button->isChecked(), mark);
}

void TestTextCommands::commandsWithoutDocument_data()
{
    QTest::addColumn<Trigger>("item");
    // Font, word wrap and go-to are not in this list; fontDialog and wordWrapMarksFollowTabs cover
    // the first two with no document open.
    for (const Trigger &item : {Trigger{Command::ToUpperCase}, Trigger{Command::ToLowerCase}, Trigger{Command::InsertDate},
                                Trigger{Command::InsertTime}, Trigger{Command::InsertFileName},
                                Trigger{Command::DosToWindows}, Trigger{Command::WindowsToDos},
                                Trigger{Command::Koi8ToWindows}, Trigger{Command::ZoomIn}, Trigger{Command::ZoomOut},
                                Trigger{Command::ZoomIn, true}, Trigger{Command::ZoomOut, true}}) {
        // The added word keeps the button rows of the zoom commands apart from their menu rows,
        // which would otherwise have the same name.
        const QString name = commandName(item.command) + (item.toolButton ? QStringLiteral(" (кнопка)") : QString());
        QTest::newRow(qPrintable(name)) << item;
    }
}

void TestTextCommands::commandsWithoutDocument()
{
    QFETCH(Trigger, item);
    closeAllTabs();
    // A file is ready as an answer, so InsertFileName could go through if it asked. The empty list
    // of dialogs shows that it stops before asking.
    m_prompts->openAnswers = {writeFile(QStringLiteral("x.txt"))};
    actionOf(item)->trigger();
    // A command must not open a document in order to have something to work on.
    QVERIFY(!m_window->documents().currentDocument());
    QVERIFY(m_prompts->dialogs.isEmpty());
    QVERIFY(m_prompts->asked.isEmpty());
}

// Provides the main function and creates the QApplication that the widgets need before any of them
// is built.
QTEST_MAIN(TestTextCommands)
#include "tst_text_commands.moc"
