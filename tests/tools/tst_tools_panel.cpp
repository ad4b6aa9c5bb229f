// The tools panel: page switching, the find page's commands and messages, the
// character table and the file browser, driven through the main window.
#include "app/main_window.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "tools/char_table.h"
#include "tools/file_browser.h"
#include "tools/find_page.h"
#include "tools/folder_search_page.h"
#include "tools/tool_pages.h"
#include "tools/tools_panel.h"
#include "../common/application_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

// Drives a live main window through mouse clicks, triggered actions and direct widget calls, then
// reads back the state of the panel, its pages and the editor. Qt Test runs init() and cleanup()
// around each slot and each row of its _data() partner, so every case starts a window of its own.
// Messages the program shows are read from the m_prompts->asked list, which tests use both to
// expect a message and to prove silence. Document text is given as Windows-1251 bytes while the
// find page's fields hold Unicode, so the Cyrillic cases also exercise the conversion between the
// two.
class TestToolsPanel : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsDockedOnBrowserPage();
    void tabsSwitchPagesWithoutShowingPanel();
    void commandsShowPageAndPanel_data();
    void commandsShowPageAndPanel();
    void findCommandTakesSelection_data();
    void findCommandTakesSelection();
    void twoLineSelectionNeverMatches();
    void findCommandWithoutDocumentKeepsField();
    void findNextWithEmptyFieldDoesNothing();
    void findForwardsAndBackwards();
    void findNextWorksWithPanelHidden();
    void findOptionsReachEditor_data();
    void findOptionsReachEditor();
    void replaceRefusesEmptyFields_data();
    void replaceRefusesEmptyFields();
    void replaceOneStartsAfterFoundMatch();
    void replaceAllIsOneUndoStep();
    void replaceWithoutMatchLeavesDocument();
    void noDocumentOpenAsksNothing();
    void charTableCodes_data();
    void charTableCodes();
    void charTableTopRowsGrey();
    void charTableDoubleClickInserts();
    void charTableWithoutDocument();
    void browserStartsInDocuments_data();
    void browserStartsInDocuments();
    void browserRootIsTopItem();
    void enterInFieldsDoesNotSearch();
    void browserDoubleClickOpensFiles();

private:
    ToolPages *frame() const { return m_window->toolsPanel().pages; }
    FindPage *page() const { return frame()->findPage; }
    // Looks up the current document on each call, so it follows tab changes. It dereferences that
    // document without a check: a document must be open, which rules it out after
    // closeAllDocuments().
    TextEditor *editor() const { return m_window->documents().currentDocument()->editor; }
    void setDocument(const QByteArray &bytes, int line = 1, int column = 1);
    void closeAllDocuments();
    void expectMessage(const QString &text, QMessageBox::Icon icon);
    void doubleClickCell(int row, int column);
};

void TestToolsPanel::init()
{
    initFixture();
    start();
    // Mouse events, focus changes and grabbed pixels need a window that is really on screen, so
    // wait here before the test body runs.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestToolsPanel::cleanup()
{
    cleanupFixture();
}

// Replaces the current document's text and then places the caret, in that order because the
// position refers to the new text. Line and column count from 1, whereas setSelection() counts
// from 0: column 2 here and index 1 there are both the place after the first character. The
// default position is the start, so a forward search sees the whole text.
void TestToolsPanel::setDocument(const QByteArray &bytes, int line, int column)
{
    editor()->setTextBytes(bytes);
    editor()->setCaretLineColumn(line, column);
}

// Closes tabs the way a user does, by clicking the tab bar's close button. The loop ends only when
// each click removes a tab, and the button's rectangle is read afresh each round because the bar
// changes as tabs go.
void TestToolsPanel::closeAllDocuments()
{
    while (m_window->documents().tabBar()->count() > 0)
        QTest::mouseClick(m_window->documents().tabBar(), Qt::LeftButton, {}, m_window->documents().tabBar()->closeButtonRect().center());
    QCOMPARE(m_window->documents().currentDocument(), nullptr);
}

// Expects exactly one message since the test began, not merely a matching latest one, so it cannot
// be used for a second message in the same test. A failed check returns from this helper alone;
// the test is marked failed, but the caller carries on.
void TestToolsPanel::expectMessage(const QString &text, QMessageBox::Icon icon)
{
    QCOMPARE(m_prompts->asked.size(), 1);
    const auto &asked = m_prompts->asked.first();
    QCOMPARE(asked.caption, QStringLiteral("Tavrilex"));
    QCOMPARE(asked.text, text);
    QCOMPARE(asked.icon, icon);
    QCOMPARE(asked.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestToolsPanel::startsDockedOnBrowserPage()
{
    ToolsPanel &tools = m_window->toolsPanel();
    QCOMPARE(tools.dock->windowTitle(), QStringLiteral("Tools"));
    QCOMPARE(m_window->dockWidgetArea(tools.dock), Qt::LeftDockWidgetArea);
    QVERIFY(tools.dock->isVisible());
    QVERIFY(tools.dock->features() & QDockWidget::DockWidgetClosable);
    QCOMPARE(tools.dock->widget()->width(), 193);
    QCOMPARE(tools.dock->widget()->palette().color(QPalette::Window), QColor(243, 242, 240));
    QCOMPARE(tools.pageTabs->count(), 4);
    QCOMPARE(tools.pageIndex(), 0);
    QCOMPARE(frame()->currentWidget(), frame()->browserPage);
    QVERIFY(!tools.pageTabs->tabIcon(2).isNull());
    QVERIFY(!tools.pageTabs->tabIcon(3).isNull());
    // The accessible name is what a screen reader announces for the tab, so it is checked apart
    // from the icon.
    QCOMPARE(tools.pageTabs->accessibleTabName(3), QStringLiteral("Поиск в файлах"));
    QVERIFY(!tools.pageTabs->tabsClosable());
}

void TestToolsPanel::tabsSwitchPagesWithoutShowingPanel()
{
    ToolsPanel &tools = m_window->toolsPanel();
    // Ordered by tab index, so pages[tab] is the page that tab must bring up.
    const QWidget *pages[] = {frame()->browserPage, frame()->findPage, frame()->tablePage, frame()->folderSearchPage};
    // The panel starts on page 0, and no two neighbours in this list are equal, so each click has
    // to cause a real change. All four tabs are visited, and page 2 is reached from two different
    // pages.
    for (int tab : {2, 1, 3, 0, 2}) {
        QTest::mouseClick(tools.pageTabs, Qt::LeftButton, {}, tools.pageTabs->tabRect(tab).center());
        QCOMPARE(tools.pageIndex(), tab);
        QCOMPARE(frame()->currentWidget(), pages[tab]);
    }
    tools.dock->close();
    // Selecting a page from code must switch it inside the closed dock without bringing the dock
    // back; showing the panel is left to the commands.
    tools.selectPage(1);
    QCOMPARE(frame()->currentWidget(), pages[1]);
    QVERIFY(tools.dock->isHidden());
    // With four pages the valid indexes are 0 to 3. An index outside them is ignored, so page 1
    // stays selected.
    tools.selectPage(7);
    QCOMPARE(tools.pageIndex(), 1);
}

// Each row gives a command, the page to start from and the page it must lead to. Start and target
// differ in all rows but one, so a command that merely showed the panel would fail.
void TestToolsPanel::commandsShowPageAndPanel_data()
{
    QTest::addColumn<Trigger>("item");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("page");
    QTest::newRow("browser button") << Trigger{Command::ShowBrowser, true} << 2 << 0;
    QTest::newRow("find menu item") << Trigger{Command::Find} << 0 << 1;
    QTest::newRow("replace menu item") << Trigger{Command::Replace} << 2 << 1;
    QTest::newRow("find button") << Trigger{Command::Find, true} << 0 << 1;
    QTest::newRow("table button") << Trigger{Command::ShowCharTable, true} << 0 << 2;
    // Here the page does not change, which shows that the panel is reopened even when there is no
    // page to switch.
    QTest::newRow("page already shown") << Trigger{Command::ShowCharTable, true} << 2 << 2;
    QTest::newRow("search in files menu item") << Trigger{Command::FindInFiles} << 1 << 3;
}

void TestToolsPanel::commandsShowPageAndPanel()
{
    QFETCH(Trigger, item);
    QFETCH(int, startPage);
    QFETCH(int, page);
    ToolsPanel &tools = m_window->toolsPanel();
    tools.selectPage(startPage);
    // Closed after the page is chosen, so the command has both jobs to do: open the dock and pick
    // the page.
    tools.dock->close();
    QVERIFY(tools.dock->isHidden());
    actionOf(item)->trigger();
    QVERIFY(!tools.dock->isHidden());
    // The panel's own index and the page stack's index are compared separately, because the
    // selected tab and the visible page must agree.
    QCOMPARE(tools.pageIndex(), page);
    QCOMPARE(frame()->currentIndex(), page);
}

void TestToolsPanel::findCommandTakesSelection_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("field");
    // With nothing selected the field is emptied rather than left alone; the test puts "old" in it
    // beforehand to tell the two apart.
    QTest::newRow("no selection") << QByteArray("alpha beta") << 0 << QString();
    QTest::newRow("word") << QByteArray("alpha beta") << 5 << QStringLiteral("alpha");
    QTest::newRow("cyrillic") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 x") << 6 << QStringLiteral("Привет");
}

void TestToolsPanel::findCommandTakesSelection()
{
    QFETCH(QByteArray, text);
    QFETCH(int, selectionEnd);
    QFETCH(QString, field);
    setDocument(text);
    if (selectionEnd > 0)
        editor()->setSelection(0, 0, 0, selectionEnd);
    page()->findField->setText(QStringLiteral("old"));
    // Keyboard focus goes to a widget only in an active window. Activation can take a few event
    // loop rounds, hence the polling QTRY_COMPARE at the end.
    m_window->activateWindow();
    trigger(Trigger{Command::Find});
    QCOMPARE(page()->findField->text(), field);
    // The whole field is selected as well, so typing replaces the text taken from the document.
    QCOMPARE(page()->findField->selectedText(), field);
    QTRY_COMPARE(QApplication::focusWidget(), page()->findField);
}

// A selection across a line break is copied to the field unchanged, line break included, but the
// search does not match across lines. The document holds "ne\r\ntw" twice, so the end-of-document
// message cannot come from the text being absent.
void TestToolsPanel::twoLineSelectionNeverMatches()
{
    setDocument("one\r\ntwo\r\none\r\ntwo");
    editor()->setSelection(0, 1, 1, 2);
    trigger(Trigger{Command::Find});
    QCOMPARE(page()->findField->text(), QStringLiteral("ne\r\ntw"));
    // Back to the start, so that both occurrences lie ahead of the search.
    editor()->setCaretLineColumn(1, 1);
    page()->findButton->click();
    expectMessage(kEndOfDocumentText, QMessageBox::Information);
}

// With no document there is no selection to take, so the field keeps its text, unlike the case of
// an open document with nothing selected, where it is cleared. Focus still moves to the field.
void TestToolsPanel::findCommandWithoutDocumentKeepsField()
{
    closeAllDocuments();
    page()->findField->setText(QStringLiteral("kept"));
    m_window->activateWindow();
    trigger(Trigger{Command::Replace});
    QCOMPARE(page()->findField->text(), QStringLiteral("kept"));
    QTRY_COMPARE(QApplication::focusWidget(), page()->findField);
    QVERIFY(m_prompts->asked.isEmpty());
}

// An empty search text makes Find Next a silent no-op. The caret starts inside a word, at column
// 3, so any movement or selection would show up.
void TestToolsPanel::findNextWithEmptyFieldDoesNothing()
{
    setDocument("word word", 1, 3);
    trigger(Trigger{Command::Find}); // nothing selected: the field is emptied
    QCOMPARE(page()->findField->text(), QString());
    trigger(Trigger{Command::FindNext});
    QVERIFY(m_prompts->asked.isEmpty());
    QCOMPARE(editor()->caretColumn(), 3);
    QVERIFY(!editor()->hasSelectedText());
}

// Both fields are filled and the text has matches, so a search or replacement set off by Return
// would leave a selection, a changed text or a message.
void TestToolsPanel::enterInFieldsDoesNotSearch()
{
    setDocument("abc abc");
    page()->findField->setText(QStringLiteral("abc"));
    page()->replaceField->setText(QStringLiteral("x"));
    for (QLineEdit *field : {page()->findField, page()->replaceField})
        QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!editor()->hasSelectedText());
    QCOMPARE(editor()->textBytes(), QByteArray("abc abc"));
    QVERIFY(m_prompts->asked.isEmpty());
}

// Trace for "ab ab ab": the first search selects columns 1 to 3 and the second 4 to 6, leaving the
// caret at 6. A forward search leaves the caret after the match and a backward one before it,
// which is why turning round gives 4 and then 1.
void TestToolsPanel::findForwardsAndBackwards()
{
    setDocument("ab ab ab");
    page()->findField->setText(QStringLiteral("ab"));
    page()->findButton->click();
    page()->findButton->click();
    QCOMPARE(editor()->caretColumn(), 6);
    QCOMPARE(editor()->selectedTextBytes(), QByteArray("ab"));
    // Backwards first finds the same match again (it ends at the caret), then the one before.
    QTest::mouseClick(page()->upButton, Qt::LeftButton);
    QVERIFY(page()->upButton->isChecked() && !page()->downButton->isChecked());
    page()->findButton->click();
    QCOMPARE(editor()->caretColumn(), 4);
    page()->findButton->click();
    QCOMPARE(editor()->caretColumn(), 1);
    // Checked before the last search, so the message expected below can only come from that search
    // running out of text.
    QVERIFY(m_prompts->asked.isEmpty());
    page()->findButton->click();
    expectMessage(kEndOfDocumentText, QMessageBox::Information);
}

// Find Next reads the field even while the dock is closed, and must not open it. The field is in
// lower case and the document's word begins with a capital, so the match also relies on case being
// ignored for Cyrillic.
void TestToolsPanel::findNextWorksWithPanelHidden()
{
    setDocument("x \xdf\xed\xe2\xe0\xf0\xfc");
    m_window->toolsPanel().dock->close();
    page()->findField->setText(QStringLiteral("январь"));
    trigger(Trigger{Command::FindNext});
    QCOMPARE(editor()->selectedTextBytes(), QByteArray("\xdf\xed\xe2\xe0\xf0\xfc"));
    QVERIFY(m_window->toolsPanel().dock->isHidden());
    QVERIFY(m_prompts->asked.isEmpty());
}

void TestToolsPanel::findOptionsReachEditor_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("found");
    // The bytes spell "мир" in lower case. This row and the next differ only in the match case
    // option, so the option alone decides the result.
    QTest::newRow("case folded") << QByteArray("\xec\xe8\xf0") << QStringLiteral("МИР") << false << false << true;
    QTest::newRow("case matched") << QByteArray("\xec\xe8\xf0") << QStringLiteral("МИР") << false << true << false;
    QTest::newRow("part of a word") << QByteArray("words") << QStringLiteral("word") << false << false << true;
    QTest::newRow("whole word only") << QByteArray("words") << QStringLiteral("word") << true << false << false;
    // A comma ends a word, whereas the "s" in "words" in the row above does not.
    QTest::newRow("whole word by comma") << QByteArray("word,") << QStringLiteral("word") << true << false << true;
}

void TestToolsPanel::findOptionsReachEditor()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, find);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(bool, found);
    setDocument(text);
    page()->findField->setText(find);
    page()->wholeWordBox->setChecked(wholeWord);
    page()->matchCaseBox->setChecked(matchCase);
    page()->findButton->click();
    QCOMPARE(editor()->hasSelectedText(), found);
    // A failed search gives one message and a successful one gives none.
    QCOMPARE(m_prompts->asked.size(), found ? 0 : 1);
}

// An empty replacement is refused just like an empty search text, so replacing cannot be used to
// delete matches.
void TestToolsPanel::replaceRefusesEmptyFields_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("all");
    QTest::newRow("no search text") << QString() << QStringLiteral("b") << false;
    QTest::newRow("no replacement") << QStringLiteral("a") << QString() << false;
    QTest::newRow("no replacement, all") << QStringLiteral("a") << QString() << true;
}

void TestToolsPanel::replaceRefusesEmptyFields()
{
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(bool, all);
    // The text contains the search text "a", so an unchanged document shows that the replacement
    // was refused, not that nothing matched.
    setDocument("aaa");
    page()->findField->setText(find);
    page()->replaceField->setText(replacement);
    (all ? page()->replaceAllButton : page()->replaceButton)->click();
    // The comparison is exact, so the tab and carriage return inside the message count too.
    expectMessage(QStringLiteral("Одно из полей не заполнено\t\rВведите текст"), QMessageBox::Warning);
    QCOMPARE(editor()->textBytes(), QByteArray("aaa"));
    QVERIFY(!editor()->isModified());
}

// Replace searches forward from the caret instead of replacing the current selection. Find selects
// the first "cat" and leaves the caret behind it, so the second "cat" is the one that becomes
// "кот", and nothing is selected afterwards.
void TestToolsPanel::replaceOneStartsAfterFoundMatch()
{
    setDocument("cat cat cat");
    page()->findField->setText(QStringLiteral("cat"));
    page()->replaceField->setText(QStringLiteral("кот"));
    page()->upButton->setChecked(false); // direction does not matter to replacing
    page()->findButton->click();
    page()->replaceButton->click();
    QCOMPARE(editor()->textBytes(), QByteArray("cat \xea\xee\xf2 cat"));
    QVERIFY(!editor()->hasSelectedText());
    QVERIFY(editor()->isModified());
    QVERIFY(m_prompts->asked.isEmpty());
}

// Replace All works from the caret to the end of the document across lines. The replacement
// contains the search text, so inserted text must not be searched again: three letters become six
// on the first line and one becomes two on the second. A single undo must restore both lines and
// the unmodified state.
void TestToolsPanel::replaceAllIsOneUndoStep()
{
    setDocument("x aaa\r\na");
    editor()->setCaretLineColumn(1, 2);
    page()->findField->setText(QStringLiteral("a"));
    page()->replaceField->setText(QStringLiteral("aa"));
    // Backwards is never used for replacing, even when chosen.
    page()->upButton->setChecked(true);
    page()->replaceAllButton->click();
    QCOMPARE(editor()->textBytes(), QByteArray("x aaaaaa\r\naa"));
    QVERIFY(m_prompts->asked.isEmpty());
    editor()->undo();
    QCOMPARE(editor()->textBytes(), QByteArray("x aaa\r\na"));
    QVERIFY(!editor()->isModified());
}

// The text has seven characters, so column 8 is its very end. Both matches lie before the caret,
// and the search does not wrap round to them.
void TestToolsPanel::replaceWithoutMatchLeavesDocument()
{
    setDocument("abc abc", 1, 8);
    page()->findField->setText(QStringLiteral("abc"));
    page()->replaceField->setText(QStringLiteral("z"));
    page()->replaceAllButton->click();
    expectMessage(kEndOfDocumentText, QMessageBox::Information);
    QCOMPARE(editor()->textBytes(), QByteArray("abc abc"));
    QVERIFY(!editor()->isModified());
}

// With both fields filled, every search and replace command is silent when no document is open.
// The warning about an empty field still appears, because the fields are checked before the
// document.
void TestToolsPanel::noDocumentOpenAsksNothing()
{
    closeAllDocuments();
    page()->findField->setText(QStringLiteral("a"));
    page()->replaceField->setText(QStringLiteral("b"));
    page()->findButton->click();
    page()->replaceButton->click();
    page()->replaceAllButton->click();
    trigger(Trigger{Command::FindNext});
    QVERIFY(m_prompts->asked.isEmpty());
    // The field check still comes first.
    page()->replaceField->clear();
    page()->replaceButton->click();
    QCOMPARE(m_prompts->asked.size(), 1);
}

// Codes run along the rows starting from 4: code = 4 + 9 * row + column. Row 24, column 3 gives 4
// + 216 + 3 = 223, and the last cell, row 27, column 8, gives 4 + 243 + 8 = 255.
void TestToolsPanel::charTableCodes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("first cell") << 0 << 0 << 4 << QString(QChar(4));
    QTest::newRow("end of first row") << 0 << 8 << 12 << QString(QChar(12));
    QTest::newRow("space") << 3 << 1 << 32 << QStringLiteral(" ");
    // Windows-1251 assigns no character to 0x98, so the cell shows the control character with the
    // same number.
    QTest::newRow("unassigned byte") << 16 << 4 << 0x98 << QString(QChar(0x98));
    QTest::newRow("Я") << 24 << 3 << 223 << QStringLiteral("Я");
    QTest::newRow("last cell") << 27 << 8 << 255 << QStringLiteral("я");
}

void TestToolsPanel::charTableCodes()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, code);
    QFETCH(QString, text);
    CharTable *table = frame()->charTable;
    QCOMPARE(table->rowCount(), 28);
    QCOMPARE(table->columnCount(), 9);
    QCOMPARE(CharTable::cellCode(row, column), code);
    QCOMPARE(table->item(row, column)->text(), text);
    table->setCurrentCell(row, column);
    // The table hands out the raw byte, not the Unicode text in the cell. For 223 that is the
    // single byte 0xDF, while the cell shows "Я".
    QCOMPARE(table->currentCharacter(), QByteArray(1, char(code)));
}

// Rows 0 to 2, codes 4 to 30, have a grey background. Row 3 begins with code 31 and already has
// the normal one, so the boundary follows whole rows, not the space character at 32.
void TestToolsPanel::charTableTopRowsGrey()
{
    m_window->toolsPanel().showCharTable();
    CharTable *table = frame()->charTable;
    // Makes a cell far from the other samples current, so the highlight can be checked without
    // covering their colours.
    table->setCurrentCell(6, 0);
    const QImage shot = table->viewport()->grab().toImage();
    // Sample near each cell's bottom-right corner, away from the character and the lines.
    auto cellColour = [&](int row, int column) {
        const QRect cell = table->visualItemRect(table->item(row, column));
        return QColor(shot.pixel(cell.right() - 2, cell.bottom() - 2));
    };
    QCOMPARE(table->visualItemRect(table->item(0, 0)).size(), QSize(16, 16));
    QCOMPARE(cellColour(0, 0), QColor(163, 163, 166));
    QCOMPARE(cellColour(2, 8), QColor(163, 163, 166));
    QCOMPARE(cellColour(3, 0), table->palette().color(QPalette::Base));
    QCOMPARE(cellColour(6, 0), table->palette().color(QPalette::Highlight));
}

// Scrolls first, because the item's rectangle is in viewport coordinates and a low row such as 24
// may be out of view. The single click comes before the double-click, as with a real mouse, so the
// view already has this cell as the pressed one.
void TestToolsPanel::doubleClickCell(int row, int column)
{
    CharTable *table = frame()->charTable;
    table->scrollToItem(table->item(row, column));
    const QPoint centre = table->visualItemRect(table->item(row, column)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
}

void TestToolsPanel::charTableDoubleClickInserts()
{
    m_window->activateWindow();
    m_window->toolsPanel().showCharTable();
    setDocument("ab", 1, 2);
    doubleClickCell(24, 3);
    // The literal is split because "b" is also a hexadecimal digit: written together, it would be
    // read as part of the \xdf escape.
    QCOMPARE(editor()->textBytes(), QByteArray("a\xdf" "b"));
    QCOMPARE(editor()->caretColumn(), 3);
    QVERIFY(editor()->isModified());
    // Focus returns to the editor after an insertion, so typing can go on at once. The change may
    // arrive late, so it is polled.
    QTRY_COMPARE(QApplication::focusWidget(), editor());
    // A selection is replaced; each insertion undoes in one step.
    editor()->setSelection(0, 0, 0, 1);
    // Row 3, column 1 is code 32, so the selected "a" becomes a space. The two undo steps below
    // then take back the replacement and the first insertion in turn.
    doubleClickCell(3, 1);
    QCOMPARE(editor()->textBytes(), QByteArray(" \xdf" "b"));
    editor()->undo();
    QCOMPARE(editor()->textBytes(), QByteArray("a\xdf" "b"));
    editor()->undo();
    QCOMPARE(editor()->textBytes(), QByteArray("ab"));
}

// Double-clicking a character with no document open must neither create a document nor show a
// message.
void TestToolsPanel::charTableWithoutDocument()
{
    closeAllDocuments();
    m_window->toolsPanel().showCharTable();
    doubleClickCell(24, 3);
    QCOMPARE(m_window->documents().tabBar()->count(), 0);
    QVERIFY(m_prompts->asked.isEmpty());
}

void TestToolsPanel::browserStartsInDocuments_data()
{
    QTest::addColumn<bool>("haveDocuments");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder: home") << false;
}

// The starting folder is chosen when the window starts, so the window made by init() is taken down
// and another started under a changed home folder. The usual cleanup() then serves this second
// window.
void TestToolsPanel::browserStartsInDocuments()
{
    QFETCH(bool, haveDocuments);
    cleanupFixture();
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Qt looks in the configuration folder for user-dirs.dirs, which can place the documents
    // folder elsewhere. Pointing it into the temporary home keeps the real user's settings out of
    // the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    if (haveDocuments)
        QDir(home.path()).mkdir(QStringLiteral("Documents"));
    start();
    // Restored before the first check, because a failing check returns at once and would leave the
    // changed environment to the tests that follow.
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    const QString expected = haveDocuments ? home.filePath(QStringLiteral("Documents")) : home.path();
    FileBrowser *browser = frame()->browser;
    QCOMPARE(browser->rootFolder(), expected);
    QTRY_COMPARE(browser->model()->rowCount(browser->rootIndex()), 1);
    QCOMPARE(browser->filePath(browser->currentIndex()), expected);
}

// The chosen folder is itself shown as the one top-level item, current and expanded, rather than
// just its contents. The view's root index is therefore the parent of that item.
void TestToolsPanel::browserRootIsTopItem()
{
    FileBrowser *browser = frame()->browser;

    QDir(m_dir->path()).mkdir(QStringLiteral("top"));
    const QString top = m_dir->filePath(QStringLiteral("top"));
    browser->setRootFolder(top);
    // The model may fill in later, so wait for the row before asking for its index.
    QTRY_COMPARE(browser->model()->rowCount(browser->rootIndex()), 1);
    const QModelIndex item = browser->model()->index(0, 0, browser->rootIndex());
    QCOMPARE(browser->filePath(item), top);
    QCOMPARE(browser->currentIndex(), item);
    QVERIFY(browser->isExpanded(item));
}

void TestToolsPanel::browserDoubleClickOpensFiles()
{
    QDir(m_dir->path()).mkpath(QStringLiteral("top/sub"));
    const QString path = writeFile(QStringLiteral("top/note.txt"), "\xcd\xee\xf2\xe0");
    FileBrowser *browser = frame()->browser;
    browser->setRootFolder(m_dir->filePath(QStringLiteral("top")));
    // Both entries must be in the model before any click, since the clicks are aimed at the
    // rectangles of their items.
    QTRY_VERIFY(browser->indexOf(path).isValid());
    QTRY_VERIFY(browser->indexOf(m_dir->filePath(QStringLiteral("top/sub"))).isValid());
    const int before = m_window->documents().tabBar()->count();
    // Index and rectangle are looked up on every call, because double-clicking a folder can expand
    // it and move the rows below. An item that is not shown has an empty rectangle whose centre is
    // the null point, which the check catches before a click lands elsewhere.
    auto doubleClick = [&](const QString &target) {
        const QModelIndex index = browser->indexOf(target);
        const QPoint centre = browser->visualRect(index).center();
        QVERIFY(!centre.isNull());
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(browser->viewport(), Qt::LeftButton, {}, centre);
    };
    // A folder opens no document, so the tab count stays the same.
    doubleClick(m_dir->filePath(QStringLiteral("top/sub")));
    QCOMPARE(m_window->documents().tabBar()->count(), before);
    // Opening the same file twice gives two tabs; an already open document is not reused. New tabs
    // go at the end, so they take the slots before and before + 1.
    doubleClick(path);
    doubleClick(path);
    QCOMPARE(m_window->documents().tabBar()->count(), before + 2);
    QCOMPARE(m_window->documents().slot(before).fileName, path);
    QCOMPARE(m_window->documents().slot(before + 1).fileName, path);
    QCOMPARE(editor()->textBytes(), QByteArray("\xcd\xee\xf2\xe0"));
    QVERIFY(m_prompts->asked.isEmpty());
}

QTEST_MAIN(TestToolsPanel)
#include "tst_tools_panel.moc"
