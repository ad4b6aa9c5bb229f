// The "Поиск в файлах" page driven through the main window: what Ctrl+Shift+F proposes,
// the results as they are shown, and a result opened at its match in a document that
// shows the file as it is, converted, or already open.
#include "app/main_window.h"
#include "core/cp1251.h"
#include "documents/document.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "tools/folder_search_page.h"
#include "tools/text_commands.h"
#include "tools/tool_pages.h"
#include "tools/tools_panel.h"
#include "../common/application_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

// Drives the folder search page of a real main window and checks what a user would see. Before a
// test runs, init() shows a window; put() writes files under m_tree, search() fills the page's
// fields, clicks the button and waits for the end, and rows() reads the result tree back as text.
// The tests then compare those rows, or open a result and look at the selection and caret of the
// current document. cleanup() empties m_tree, so a search doesn't meet files left by an earlier
// data row.
class TestFolderSearchPage : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commandProposesTextAndFolder_data();
    void commandProposesTextAndFolder();
    void resultsInPathOrderWithTotals();
    void missingFolderIsReported();
    void resultOpensAtMatch_data();
    void resultOpensAtMatch();
    void resultOfOpenFileSelectsItsTab();

private:
    FolderSearchPage *page() const { return m_window->toolsPanel().pages->folderSearchPage; }
    QString put(const QString &name, const QByteArray &bytes);
    void search(const QString &text);
    QStringList rows() const;

    // One folder for the life of the test object: its contents change from test to test, its path
    // doesn't.
    QTemporaryDir m_tree;
};

void TestFolderSearchPage::init()
{
    initFixture();
    start();
    // Mouse clicks, key presses and the hasFocus() checks need a window that is really on show.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestFolderSearchPage::cleanup()
{
    cleanupFixture();
    // The folder goes together with its contents, so it is made again for the next put() or
    // search().
    QDir(m_tree.path()).removeRecursively();
    QDir().mkpath(m_tree.path());
}

// Makes the subfolders that name mentions and replaces a file that is already there. QVERIFY can't
// be used in a function that returns a value, as it leaves with a bare return, so a failed write
// ends the whole run.
QString TestFolderSearchPage::put(const QString &name, const QByteArray &bytes)
{
    const QString path = m_tree.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestFolderSearchPage::search(const QString &text)
{
    trigger({Command::FindInFiles});
    // Filled in after the command, which proposes a text and a folder of its own and would
    // overwrite them.
    page()->findField->setText(text);
    page()->folderField->setText(m_tree.path());
    QSignalSpy finished(page(), &FolderSearchPage::finished);
    QTest::mouseClick(page()->searchButton, Qt::LeftButton);
    // The same button stops a running search. Reading its caption straight after the click shows
    // that the search is still going, so the signal comes later, while wait() runs the event loop.
    QCOMPARE(page()->searchButton->text(), QStringLiteral("Остановить"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(page()->searchButton->text(), QStringLiteral("Найти"));
}

// Every row as a screen reader reads it, files and their lines in order.
QStringList TestFolderSearchPage::rows() const
{
    QStringList out;
    const QAbstractItemModel *model = page()->resultsView->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex file = model->index(row, 0);
        out << file.data(Qt::AccessibleTextRole).toString();
        // A top-level row without children adds just its own text.
        for (int line = 0; line < model->rowCount(file); ++line)
            out << model->index(line, 0, file).data(Qt::AccessibleTextRole).toString();
    }
    return out;
}

void TestFolderSearchPage::commandProposesTextAndFolder_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selectFrom");  // -1: no selection, -2: all
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("field");
    // Offsets 5 to 12 hold the seven characters of the expected text; the caret is the end of the
    // selection.
    QTest::newRow("selection") << cp1251::encode(u"один два три") << 5 << 12 << QStringLiteral("два три");
    // Offset 7 lies inside the word, after its second letter. The underscore and the digit belong
    // to the word.
    QTest::newRow("word at the caret") << cp1251::encode(u"один ёжик_2 три") << -1 << 7 << QStringLiteral("ёжик_2");
    QTest::newRow("caret after a word") << cp1251::encode(u"один два") << -1 << 8 << QStringLiteral("два");
    // Offset 2 has a space on both sides, so no word touches the caret.
    QTest::newRow("caret between spaces keeps the field") << QByteArray("a   b") << -1 << 2 << QStringLiteral("прежний");
    QTest::newRow("two lines keep the field") << QByteArray("ab\r\ncd") << -2 << 0 << QStringLiteral("прежний");
}

void TestFolderSearchPage::commandProposesTextAndFolder()
{
    QFETCH(QByteArray, text);
    QFETCH(int, selectFrom);
    QFETCH(int, caret);
    QFETCH(QString, field);
    const QString path = put(QStringLiteral("sub/doc.txt"), text);
    QVERIFY(m_window->documents().openFile(path));
    TextEditor *editor = m_window->documents().currentDocument()->editor;
    // This call counts lines and columns from 1 and selectInLine() counts from 0: caret 7 in a row
    // means column 8 here.
    editor->setCaretLineColumn(1, caret + 1);
    if (selectFrom >= 0)
        editor->selectInLine(0, selectFrom, caret - selectFrom);
    else if (selectFrom == -2)
        editor->selectAll();
    // No row's document contains this text, so a field left alone can be told from one that was
    // filled or emptied.
    page()->findField->setText(QStringLiteral("прежний"));
    trigger({Command::FindInFiles});
    QCOMPARE(m_window->toolsPanel().pageIndex(), 3);
    QVERIFY(page()->isVisible());
    QCOMPARE(page()->findField->text(), field);
    QVERIFY(page()->findField->hasFocus());
    // The folder proposed is the document's own, "sub", not the root of the tree. The field may
    // show it with the platform's separators.
    QCOMPARE(QDir::fromNativeSeparators(page()->folderField->text()), QFileInfo(path).absolutePath());
    QCOMPARE(page()->masksField->text(), QStringLiteral("*.*"));
    QVERIFY(page()->subfoldersBox->isChecked());
}

void TestFolderSearchPage::resultsInPathOrderWithTotals()
{
    // Written first but expected after a/c.txt, so the order of the rows can't come from the order
    // of creation.
    put(QStringLiteral("b.txt"), cp1251::encode(u"x\r\nПривет и привет\r\n"));
    put(QStringLiteral("a/c.txt"), QStringLiteral("привет из UTF-8\n").toUtf8());
    // Six letters of two bytes each and the zero byte make 13; without the length the array would
    // end before the zero. The file contains the word, yet it must count as skipped, not as
    // searched.
    put(QStringLiteral("a/skip.bin"), QByteArray("привет\0", 13));
    search(QStringLiteral("ПРИВЕТ"));
    const QStringList shown = rows();
    QCOMPARE(shown.mid(0, 4), (QStringList{
                                  QStringLiteral("a/c.txt (UTF-8)"),
                                  QStringLiteral("a/c.txt, строка 1: привет из UTF-8"),
                                  QStringLiteral("b.txt"),
                                  QStringLiteral("b.txt, строка 2: Привет и привет"),
                                  }));
    QCOMPARE(shown.size(), 5);
    // One match in a/c.txt and two in b.txt make 3. The time in the middle differs from run to
    // run, so only the text around it is compared.
    QVERIFY2(shown[4].startsWith(QStringLiteral("Найдено: 3 совпадений в 2 файлах (просмотрено 2 файлов за ")) &&
                 shown[4].endsWith(QStringLiteral(" с; пропущено 1)")),
             qPrintable(shown[4]));
    // Both matches of the line are marked, after the "2: " before the text.
    const QModelIndex line = page()->resultsView->model()->index(0, 0, page()->resultsView->model()->index(1, 0));
    const auto marks = line.data(FolderSearchResults::kMarksRole).value<QList<QPair<int, int>>>();
    // The prefix takes 3 characters, the first word 3 to 8, and " и " 9 to 11, so the second match
    // starts at 12. Each pair is a start and a length.
    QCOMPARE(marks, (QList<QPair<int, int>>{{3, 6}, {12, 6}}));
}

void TestFolderSearchPage::missingFolderIsReported()
{
    trigger({Command::FindInFiles});
    page()->findField->setText(QStringLiteral("x"));
    page()->folderField->setText(m_tree.filePath(QStringLiteral("нет такой")));
    QTest::mouseClick(page()->searchButton, Qt::LeftButton);
    QCOMPARE(prompts()->asked.size(), 1);
    QCOMPARE(prompts()->asked.first().text,
             QStringLiteral("Папка «%1» не найдена.").arg(m_tree.filePath(QStringLiteral("нет такой"))));
    QVERIFY(!page()->isSearching());
}

void TestFolderSearchPage::resultOpensAtMatch_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QByteArray>("selected");
    // The second line has two matches that differ in case, so the selected bytes tell which of
    // them was opened.
    const QString text = QStringLiteral("первая\r\nпривет, ещё Привет\r\n");
    QTest::newRow("Windows-1251") << cp1251::encode(text) << false << cp1251::encode(u"привет");
    // Unconverted, the editor holds the file's UTF-8 bytes: the six letters are twelve selected
    // bytes, against six in the other rows.
    QTest::newRow("UTF-8 as its bytes") << text.toUtf8() << false << QStringLiteral("привет").toUtf8();
    QTest::newRow("UTF-8 converted") << text.toUtf8() << true << cp1251::encode(u"привет");
}

// Enter on the first line row opens the file with the line's first match selected.
void TestFolderSearchPage::resultOpensAtMatch()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, convert);
    QFETCH(QByteArray, selected);
    const QString path = put(QStringLiteral("doc.txt"), bytes);
    // The document is converted before the search, so its bytes no longer agree with the file's,
    // and a match must still be found at the right place in it.
    if (convert) {
        QVERIFY(m_window->documents().openFile(path));
        m_window->textCommands().recodeFrom(int(cyrillic::Encoding::Utf8));
    }
    search(QStringLiteral("привет"));
    QTreeView *view = page()->resultsView;
    view->setFocus();
    // The inner index is the file's row, the outer one the first line row below it.
    view->setCurrentIndex(view->model()->index(0, 0, view->model()->index(0, 0)));
    QTest::keyClick(view, Qt::Key_Return);
    Document *doc = m_window->documents().currentDocument();
    QVERIFY(doc);
    QCOMPARE(QFileInfo(doc->fileName).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    QCOMPARE(doc->editor->selectedTextBytes(), selected);
    QCOMPARE(doc->editor->caretLine(), 2);
    QVERIFY(doc->editor->hasFocus());
}

void TestFolderSearchPage::resultOfOpenFileSelectsItsTab()
{
    const QString path = put(QStringLiteral("doc.txt"), "one\r\ntwo word\r\n");
    QVERIFY(m_window->documents().openFile(path));
    // Another tab becomes current, so opening the result has to switch back to the first one
    // without adding a tab.
    m_window->documents().newDocument();
    const int tabs = m_window->documents().tabBar()->count();
    search(QStringLiteral("word"));
    page()->openResult(page()->resultsView->model()->index(0, 0));  // the file row: its first match
    QCOMPARE(m_window->documents().tabBar()->count(), tabs);
    QCOMPARE(m_window->documents().currentDocument()->fileName, path);
    QCOMPARE(m_window->documents().currentDocument()->editor->selectedTextBytes(), QByteArray("word"));
}

QTEST_MAIN(TestFolderSearchPage)
#include "tst_folder_search_page.moc"
