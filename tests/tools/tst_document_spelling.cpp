// Spelling in the documents, driven through the main window: the switch and its state,
// the words underlined in plain text and in the prose of each language, the corrections
// of the context menu, and the personal dictionary across a restart.
#include "app/main_window.h"
#include "core/cp1251.h"
#include "documents/document.h"
#include "editor/editor.h"
#include "editor/spelling_marks.h"
#include "tools/document_spelling.h"
#include "../common/application_fixture.h"

#include <QMenu>
#include <QtTest>

namespace {

// The texts of the stretches the spelling indicator covers, in order.
QStringList markedWords(TextEditor *editor)
{
    // Walks the text from one stretch to the next. Marked and unmarked stretches alternate, and
    // only the marked ones are kept. Positions are UTF-8 bytes: in "Тут превет всем" the walk goes
    // 0 to 7, then 7 to 19, which is the marked word, then 19 to 28.
    QStringList words;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long at = 0;
    while (at < length) {
        const long end = editor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, SpellingMarks::kIndicator, at);
        // An end that does not lie past the start would keep the loop in place for good.
        if (end <= at)
            break;
        if (editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, SpellingMarks::kIndicator, at)) {
            // The pointer leads into the editor's own buffer and holds only until the next change,
            // so the text is copied into a string at once.
            const auto *text = reinterpret_cast<const char *>(
                editor->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(at), end - at));
            words << QString::fromUtf8(text, end - at);
        }
        at = end;
    }
    return words;
}

// Both languages are required, because the tests mix Russian and English words and compare the
// whole list of marks.
bool haveDictionaries()
{
    const QStringList folders = systemDictionaryFolders();
    return findDictionary(QStringLiteral("ru_RU"), folders).found() && findDictionary(QStringLiteral("en_US"), folders).found();
}

} // namespace

// Drives spelling through a shown main window and reads the result back from the editor's
// indicator. openChecked() writes and opens a file, turns spelling on, and checks at once, so the
// marks can be read as soon as it returns. restart() ends the application and starts another on
// the same directory, which separates what is stored in files from what lasts for one run.
class TestDocumentSpelling : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void switchKeepsItsStateInItsOwnFile();
    void wordsUnderlined_data();
    void wordsUnderlined();
    void correctionReplacesWord();
    void personalDictionarySurvivesRestart();
    void skippedWordOnlyForTheRun();
    void missingDictionaryDisablesSwitch();

private:
    // Opens a file of the given name and bytes with spelling on; returns its editor once
    // the lines in view are checked.
    TextEditor *openChecked(const QString &name, const QByteArray &bytes);
    // Fetched anew on each use, since restart() replaces the window and its actions.
    QAction *toggle() const { return m_window->commands().action(Command::Spelling); }
    void turnOn();
    void restart();
};

void TestDocumentSpelling::init()
{
    // Without the dictionaries the marks cannot be predicted, so the tests are skipped and not
    // failed.
    if (!haveDictionaries())
        QSKIP("the Hunspell dictionaries are not installed (Debian hunspell-ru and hunspell-en-us)");
    initFixture();
    start();
    // Checking covers the lines in view, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestDocumentSpelling::cleanup()
{
    cleanupFixture();
    // Done here and not in the test that sets it, because cleanup() also runs after a failed check
    // and the next test must find the usual dictionaries.
    qunsetenv("DICPATH");
}

void TestDocumentSpelling::turnOn()
{
    // The switch keeps its state across restarts, so triggering it without looking could turn
    // spelling off.
    if (!toggle()->isChecked())
        toggle()->trigger();
    QVERIFY(toggle()->isChecked());
    // Spelling becomes ready some time after the switch is turned on; the macro keeps events
    // running while it waits.
    QTRY_VERIFY(m_window->spelling().isReady());
}

// Leaves out initFixture(), so the temporary directory and its files stay for the next run.
// Editors and other pointers taken before the call belong to the old window and must be fetched
// again.
void TestDocumentSpelling::restart()
{
    cleanupFixture();
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

TextEditor *TestDocumentSpelling::openChecked(const QString &name, const QByteArray &bytes)
{
    const QString path = writeFile(name, bytes);
    // Callers have to check for null before they use the editor.
    if (!m_window->documents().openFile(path))
        return nullptr;
    turnOn();
    TextEditor *editor = m_window->documents().currentDocument()->editor;
    // Checks right away, so the marks are there when the editor is returned.
    m_window->spelling().checkNow(editor);
    return editor;
}

void TestDocumentSpelling::switchKeepsItsStateInItsOwnFile()
{
    const QString state = m_dir->filePath(DocumentSpelling::kStateFileName);
    QVERIFY(toggle()->isEnabled());
    QVERIFY(toggle()->isCheckable());
    QVERIFY(!toggle()->isChecked());
    QCOMPARE(toggle()->shortcut(), QKeySequence(Qt::Key_F7));
    // No state file is made until the switch is first used.
    QVERIFY(!QFile::exists(state));

    toggle()->trigger();
    QVERIFY(m_window->spelling().isOn());
    // Written as soon as the switch changes, without waiting for the exit.
    QCOMPARE(readFile(state), QByteArray("[Spelling]\r\nEnabled=1\r\n"));
    restart();
    QVERIFY(toggle()->isChecked());
    QVERIFY(m_window->spelling().isOn());

    toggle()->trigger();
    QVERIFY(!m_window->spelling().isOn());
    QCOMPARE(readFile(state), QByteArray("[Spelling]\r\nEnabled=0\r\n"));
    // The switch is not in the settings record: a run that ends with it on writes the
    // same record as one that ends with it off.
    const QString settings = m_dir->filePath(QStringLiteral("settings.cfg"));
    // Ends a run with spelling off, and that exit writes the settings record kept in whenOff. The
    // next restart ends a run with spelling on, and its record must be equal byte for byte.
    restart();
    QVERIFY(QFile::exists(settings));
    const QByteArray whenOff = readFile(settings);
    toggle()->trigger();
    restart();
    QVERIFY(toggle()->isChecked());
    QCOMPARE(readFile(settings), whenOff);
}

void TestDocumentSpelling::wordsUnderlined_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");

    // The misspelt word also stands in a web address, a file path and an identifier with an
    // underscore, and is not marked there. Only the five words in plain prose count, the English
    // one among them.
    QTest::newRow("letter") << "letter.txt"
                            << "Превет, Иван!\r\nСдесь всё хорошо, сабака здорова, а малако кончилось.\r\n"
                               "См. http://example.org/превет и файл C:\\превет.txt, версия 2.0, id_превет.\r\n"
                               "Thanks for the lettre.\r\n"
                            << QStringList{"Превет", "Сдесь", "сабака", "малако", "lettre"};
    // Comments and strings are checked but the variable name is not. getValue stays unmarked even
    // inside a comment, although it is no dictionary word.
    QTest::newRow("C") << "main.cpp"
                       << "// превет from C\r\nint превет = 0; /* сабака getValue */\r\nconst char *s = \"карова\";\r\n"
                       << QStringList{"превет", "сабака", "карова"};
    // Both comment styles and the quoted string are prose; the misspelt variable name is code.
    QTest::newRow("Pascal") << "unit1.pas"
                            << "{ превет }\r\nvar сабака: Integer; // карова\r\ns := 'малако';\r\n"
                            << QStringList{"превет", "карова", "малако"};
    // Text between tags and comments are checked, attribute values are not.
    QTest::newRow("HTML") << "page.html"
                          << "<p class=\"превет\">сабака <b>карова</b></p><!-- малако -->\r\n"
                          << QStringList{"сабака", "карова", "малако"};
    // The misspelt tag name is left alone, at both its opening and its closing.
    QTest::newRow("XML") << "data.xml"
                         << "<превет attr=\"x\">сабака</превет><!-- карова -->\r\n"
                         << QStringList{"сабака", "карова"};
    QTest::newRow("CSS") << "site.css"
                         << "/* превет */ p { font-family: \"сабака\"; color: red; }\r\n"
                         << QStringList{"превет", "сабака"};
    // Only the comment is checked: section names and values are data.
    QTest::newRow("INI") << "setup.ini"
                         << "; превет\r\n[сабака]\r\nkey=карова\r\n"
                         << QStringList{"превет"};
    QTest::newRow("JavaScript") << "app.js"
                                << "// превет\r\nvar сабака = 'карова';\r\n"
                                << QStringList{"превет", "карова"};
    // The apostrophe starts a comment here, where JavaScript and Perl use it for strings.
    QTest::newRow("VBScript") << "run.vbs"
                              << "' превет\r\nDim сабака: сабака = \"карова\"\r\n"
                              << QStringList{"превет", "карова"};
    // The same word would be marked in a comment or string; after the dollar sign it is a variable
    // name.
    QTest::newRow("PHP") << "index.php"
                         << "<?php // превет\r\n$сабака = \"карова\"; ?>\r\n"
                         << QStringList{"превет", "карова"};
    QTest::newRow("Perl") << "run.pl"
                          << "# превет\r\nmy $сабака = 'карова';\r\n"
                          << QStringList{"превет", "карова"};
}

void TestDocumentSpelling::wordsUnderlined()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    const QByteArray bytes = cp1251::encode(text);
    TextEditor *editor = openChecked(name, bytes);
    QVERIFY(editor);
    QCOMPARE(markedWords(editor), marked);
    // Marks are no edit: the text is the file's and unmodified.
    QVERIFY(!editor->isModified());
    // The rows use CR LF ends, so loading has no line ends to change and the bytes can be compared
    // directly.
    QCOMPARE(editor->textBytes(), bytes);
}

void TestDocumentSpelling::correctionReplacesWord()
{
    const QByteArray bytes = cp1251::encode(QStringLiteral("Пишу тебе из дома. Тут превет всем.\r\n"));
    const QString path = m_dir->filePath(QStringLiteral("letter.txt"));
    TextEditor *editor = openChecked(QStringLiteral("letter.txt"), bytes);
    QVERIFY(editor);
    QCOMPARE(markedWords(editor), QStringList{"превет"});

    // The menu key asks about the word at the caret.
    editor->setCaretLineColumn(1, 25);
    QMenu *menu = m_window->editorMenu();
    // Taken before anything is added, to tell the usual entries from the new ones.
    const QList<QAction *> standard = menu->actions();
    QVERIFY(m_window->spelling().prepareMenu(menu, editor, std::nullopt));
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.first()->text(), QStringLiteral("привет"));
    // Three of the added entries are fixed: the dictionary entry, the skip entry and the
    // separator. A count of 4 to 10 therefore means one to seven corrections.
    const qsizetype added = items.size() - standard.size();
    QVERIFY(added >= 4 && added <= 10);
    // Counted back from the end of the added part. With one correction, added is 4 and the fixed
    // entries are at 1, 2 and 3.
    QCOMPARE(items[added - 3]->text(), QStringLiteral("Добавить в словарь"));
    QCOMPARE(items[added - 2]->text(), QStringLiteral("Пропустить"));
    QVERIFY(items[added - 1]->isSeparator());
    // The usual entries follow the added ones, complete and in their old order.
    QCOMPARE(items.mid(added), standard);

    items.first()->trigger();
    QCOMPARE(editor->textBytes(), cp1251::encode(QStringLiteral("Пишу тебе из дома. Тут привет всем.\r\n")));
    QVERIFY(editor->isModified());
    // A correction is an ordinary edit: the file waits for a save, and one undo brings back the
    // text and the unmodified state.
    QCOMPARE(readFile(path), bytes);
    editor->undo();
    QCOMPARE(editor->textBytes(), bytes);
    QVERIFY(!editor->isModified());

    // A word that is spelt right gives no corrections, and the menu is the usual one.
    editor->setCaretLineColumn(1, 3);
    QVERIFY(!m_window->spelling().prepareMenu(menu, editor, std::nullopt));
    // The menu object is the same as before, so this also shows that the entries added for the
    // other word are gone.
    QCOMPARE(menu->actions(), standard);
}

void TestDocumentSpelling::personalDictionarySurvivesRestart()
{
    const QByteArray bytes = cp1251::encode(QStringLiteral("Квазислово и превет.\r\n"));
    TextEditor *editor = openChecked(QStringLiteral("words.txt"), bytes);
    QVERIFY(editor);
    QCOMPARE(markedWords(editor), (QStringList{"Квазислово", "превет"}));
    // The marks are read again with no checkNow() in between, so adding a word has to refresh the
    // open document itself.
    m_window->spelling().addToDictionary(QStringLiteral("Квазислово"));
    QCOMPARE(markedWords(editor), QStringList{"превет"});
    // The word is stored at once, in UTF-8 with an LF end, whatever the encoding of the document.
    QCOMPARE(readFile(m_dir->filePath(DocumentSpelling::kWordsFileName)), QStringLiteral("Квазислово\n").toUtf8());

    restart();
    editor = openChecked(QStringLiteral("words.txt"), bytes);
    QVERIFY(editor);
    QCOMPARE(markedWords(editor), QStringList{"превет"});
}

void TestDocumentSpelling::skippedWordOnlyForTheRun()
{
    const QByteArray bytes = cp1251::encode(QStringLiteral("Квазислово и превет.\r\n"));
    TextEditor *editor = openChecked(QStringLiteral("words.txt"), bytes);
    QVERIFY(editor);
    m_window->spelling().skip(QStringLiteral("превет"));
    QCOMPARE(markedWords(editor), QStringList{"Квазислово"});
    // A skipped word is kept in memory only; the words file must not even be created.
    QVERIFY(!QFile::exists(m_dir->filePath(DocumentSpelling::kWordsFileName)));

    restart();
    editor = openChecked(QStringLiteral("words.txt"), bytes);
    QVERIFY(editor);
    // After the restart both words are marked again, in the order of the text.
    QCOMPARE(markedWords(editor), (QStringList{"Квазислово", "превет"}));
}

void TestDocumentSpelling::missingDictionaryDisablesSwitch()
{
    // Looked up before DICPATH changes, because afterwards the installed files would no longer be
    // found.
    const DictionaryFiles russian = findDictionary(QStringLiteral("ru_RU"), systemDictionaryFolders());
    QTemporaryDir empty;
    qputenv("DICPATH", empty.path().toLocal8Bit());
    // The variable is set first, so that the new application looks for its dictionaries in the
    // empty folder.
    restart();
    QVERIFY(!toggle()->isEnabled());
    QCOMPARE(toggle()->toolTip(), QStringLiteral("Нет словарей: установите пакеты hunspell-ru и hunspell-en-us."));

    // A Russian dictionary without the English one: Russian words are still checked.
    QVERIFY(QFile::link(russian.dic, empty.filePath(QStringLiteral("ru_RU.dic"))));
    // A dictionary is a pair of files, the word list and the affix rules, and both must be in the
    // folder.
    QVERIFY(QFile::link(russian.aff, empty.filePath(QStringLiteral("ru_RU.aff"))));
    // The running application has already settled that there are no dictionaries, so a new one has
    // to look again.
    restart();
    QVERIFY(toggle()->isEnabled());
    QVERIFY(toggle()->toolTip().contains(QStringLiteral("hunspell-en-us")));
    TextEditor *editor = openChecked(QStringLiteral("mixed.txt"), cp1251::encode(QStringLiteral("превет lettre\r\n")));
    QVERIFY(editor);
    // "lettre" stays unmarked: without an English dictionary, English words are not judged, where
    // they could all have been taken as wrong.
    QCOMPARE(markedWords(editor), QStringList{"превет"});
}

QTEST_MAIN(TestDocumentSpelling)
#include "tst_document_spelling.moc"
