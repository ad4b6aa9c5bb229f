/*
 * Runs the application window and checks that the document table keeps its parts in step: slots,
 * tabs, editor stack, captions and status bar. Documents come in as start arguments, through
 * newDocument with loadIntoNewest, through openFile, or as a handed-over file list. They leave
 * through clicks on the tab strip's close button. Questions and file dialogs go to the fixture's
 * scripted prompts, which supply the queued answers and record what was asked. Each test calls
 * start first, since the window is used only after it, and settings are changed through m_options.
 */
#include "app/main_window.h"
#include "core/handoff.h"
#include "core/program_dir.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "settings/options_dialog.h"
#include "../common/application_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestDocumentTable : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithOneUntitledTab();
    void startupOpensArguments();
    void startupStopsAtFailingFile();
    void saveAfterAFailedOpenAsksForAName();
    void tableHoldsThirtyOneDocuments();
    void closingTab_data();
    void closingTab();
    void closingOnlyTab();
    void captions_data();
    void captions();
    void tabOptionsRecaptions();
    void failedLoadKeepsTab();
    void handOffOpensInOrder();
    void handOffStopsAtFailure();
    void editorsAreNamedAfterDocuments();
    void switchingDocumentsByKey_data();
    void switchingDocumentsByKey();

private:
    QStringList fileNames() const;
    void clickClose();

};

void TestDocumentTable::init()
{
    initFixture();
}

void TestDocumentTable::cleanup()
{
    cleanupFixture();
}



// Reads all kMaxDocs slots and cuts off the empty names at the end. With a and b open the result
// is just {a, b}. A gap between two documents would stay in the list as an empty string and fail
// the comparison, so the tests also prove that the slots are filled without holes.
QStringList TestDocumentTable::fileNames() const
{
    QStringList names;
    for (int i = 0; i < kMaxDocs; ++i)
        names.append(m_window->documents().slot(i).fileName);
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

void TestDocumentTable::clickClose()
{
    // The button closes the selected tab, so a test selects the tab it wants to close first.
    QTest::mouseClick(m_window->documents().tabBar(), Qt::LeftButton, {}, m_window->documents().tabBar()->closeButtonRect().center());
}

void TestDocumentTable::startsWithOneUntitledTab()
{
    start();
    QCOMPARE(m_window->documents().tabBar()->count(), 1);
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 0);
    // The caption is the document's name after one space; the name in the slot below has no space.
    QCOMPARE(m_window->documents().tabBar()->tabText(0), QStringLiteral(" Безымянный"));
    QVERIFY(m_window->documents().tabBar()->tabShowClose(0));
    QVERIFY(!m_window->documents().tabBar()->tabIcon(0).isNull());
    const Document &doc = m_window->documents().slot(0);
    QVERIFY(doc.editor);
    QCOMPARE(doc.fileName, QStringLiteral("Безымянный"));
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.schemeIndex, 0);
    QCOMPARE(m_window->documents().editorStack()->currentWidget(), doc.editor);
    QVERIFY(!m_window->documents().slot(1).isLive());
    // A document that is unmodified and empty: line and position count from 1, and the third panel
    // shows the scheme's name. The same panel says " Изменен" once there are unsaved changes.
    QCOMPARE(m_window->documentStatusBar()->panel(0)->text(), QStringLiteral(" Строк  1 : 0  Позиция  1  Выделено  0"));
    QCOMPARE(m_window->documentStatusBar()->panel(1)->text(), QStringLiteral(" 0 байт"));
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Default"));
}

void TestDocumentTable::startupOpensArguments()
{
    const QString a = writeFile("a.txt", "alpha");
    const QString b = writeFile("b.pas", "beta");
    start({a, b});
    QCOMPARE(fileNames(), (QStringList{a, b}));
    // The file opened last is the selected one, so the status bar shows the 4 bytes of "beta" and
    // not the 5 of "alpha".
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 1);
    QCOMPARE(m_window->documents().slot(1).editor->textBytes(), QByteArray("beta"));
    QCOMPARE(m_window->documentStatusBar()->panel(1)->text(), QStringLiteral(" 4 байт"));
}

void TestDocumentTable::startupStopsAtFailingFile()
{
    const QString a = writeFile("a.txt");
    const QString missing = m_dir->filePath("missing.txt");
    const QString c = writeFile("c.txt");
    start({a, missing, c});
    // The missing file keeps its tab and name, but the list ends there: c.txt is not opened, and
    // only one message appears.
    QCOMPARE(fileNames(), (QStringList{a, missing}));
    QCOMPARE(prompts()->asked.size(), 1);
}

// The tab of a file that could not be read stays, empty, under the file's name; Save
// then asks for a name instead of putting the empty text in the file's place.
void TestDocumentTable::saveAfterAFailedOpenAsksForAName()
{
    // A folder: there, but no text can be read from it.
    const QString unreadable = m_dir->filePath("notes.txt");
    QVERIFY(QDir().mkpath(unreadable));
    const QString other = m_dir->filePath("other.txt");
    start({unreadable});
    QCOMPARE(fileNames(), QStringList{unreadable});
    DocumentTable &documents = m_window->documents();
    // Typing makes the document modified, so there is something to lose if Save put this text
    // under the name that could not be read.
    documents.slot(0).editor->replaceSelection("new");

    // An empty name stands for a dialog that was cancelled. The document then has to stay modified
    // and keep its old name.
    prompts()->saveAnswers = {QString()};
    documents.saveCurrent();
    QCOMPARE(prompts()->dialogs.size(), 1);
    QCOMPARE(prompts()->dialogs[0].kind, QStringLiteral("save"));
    QVERIFY(documents.slot(0).isModified());
    QCOMPARE(documents.slot(0).fileName, unreadable);

    // Saved under another name, it saves there from then on without asking.
    prompts()->saveAnswers = {other};
    documents.saveCurrent();
    QCOMPARE(readFile(other), QByteArray("new"));
    documents.slot(0).editor->replaceSelection("!");
    documents.saveCurrent();
    // The dialogs add up over the whole test: one cancelled, one accepted. The save after "!" must
    // not add a third.
    QCOMPARE(prompts()->dialogs.size(), 2);
    QCOMPARE(readFile(other), QByteArray("new!"));

    // A file that is not there is written under its name, as before.
    const QString fresh = m_dir->filePath("fresh.txt");
    // Opening a path that does not exist differs from failing to read one that does: here Save
    // writes straight to the name, and the number of dialogs stays at 2. The document lands in
    // slot 1 and becomes the current one.
    documents.openFile(fresh);
    documents.slot(1).editor->replaceSelection("x");
    documents.saveCurrent();
    QCOMPARE(prompts()->dialogs.size(), 2);
    QCOMPARE(readFile(fresh), QByteArray("x"));
}

void TestDocumentTable::tableHoldsThirtyOneDocuments()
{
    start();
    // start has already made one document, so 30 more fill the table to 31, with the last one in
    // slot 30.
    for (int i = 1; i < 31; ++i)
        QVERIFY(m_window->documents().newDocument());
    QCOMPARE(m_window->documents().tabBar()->count(), 31);
    QVERIFY(m_window->documents().slot(30).isLive());
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 30);

    // On a full table newDocument returns false and tells the user once, without adding a tab.
    QVERIFY(!m_window->documents().newDocument());
    QCOMPARE(m_window->documents().tabBar()->count(), 31);
    QCOMPARE(prompts()->asked.size(), 1);
    QCOMPARE(prompts()->asked[0].text, QStringLiteral("Открыто максимальное число документов (31)"));
    QCOMPARE(prompts()->asked[0].caption, QStringLiteral("Tavrilex"));

    // A hand-off into a full table opens nothing.
    const QString a = writeFile("a.txt");
    // In a handed-over list each path ends with a semicolon, the last one too.
    m_app->openHandedFiles(cutHandOffList(a + ';'));
    QCOMPARE(m_window->documents().tabBar()->count(), 31);
}

void TestDocumentTable::closingTab_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<bool>("panelsEmpty");

    // Closing the first tab selects the last one; any other selects its left neighbour.
    QTest::newRow("first") << 0 << QStringList{"b", "c"} << 1 << "c" << true;
    QTest::newRow("middle") << 1 << QStringList{"a", "c"} << 0 << "a" << false;
    QTest::newRow("last") << 2 << QStringList{"a", "b"} << 1 << "b" << false;
}

void TestDocumentTable::closingTab()
{
    QFETCH(int, selected);
    QFETCH(QStringList, remaining);
    QFETCH(int, selectedAfter);
    QFETCH(QString, shownAfter);
    QFETCH(bool, panelsEmpty);

    QStringList paths;
    // Each file holds its own name as text, so comparing the contents later shows that every
    // editor moved together with its slot.
    for (const char *name : {"a", "b", "c"})
        paths.append(writeFile(name, name));
    start(paths);
    m_window->documents().tabBar()->setCurrentIndex(selected);
    clickClose();

    QStringList expected;
    for (const QString &name : remaining)
        expected.append(m_dir->filePath(name));
    QCOMPARE(fileNames(), expected);
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), selectedAfter);
    QCOMPARE(m_window->documents().slot(selectedAfter).fileName, m_dir->filePath(shownAfter));
    QCOMPARE(m_window->documents().editorStack()->currentWidget(), m_window->documents().slot(selectedAfter).editor);
    // The closed document's editor must leave the stack too, not merely be hidden behind the
    // others.
    QCOMPARE(m_window->documents().editorStack()->count(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(m_window->documents().slot(i).editor->textBytes(), remaining[i].toLatin1());
    // The slots after the closed one move up, so the third is the one set free. It has to be
    // emptied, name included, or fileNames would still list it.
    QVERIFY(!m_window->documents().slot(2).isLive());
    QVERIFY(m_window->documents().slot(2).fileName.isEmpty());
    QCOMPARE(m_window->documentStatusBar()->panel(0)->text().isEmpty(), panelsEmpty);
    QCOMPARE(m_window->documentStatusBar()->panel(1)->text().isEmpty(), panelsEmpty);
}

void TestDocumentTable::closingOnlyTab()
{
    start();
    // The typed text makes the close ask, and the scheme index is moved off 0. Both are traces
    // that a new document in the same slot must not inherit.
    m_window->documents().slot(0).editor->replaceSelection("typed");
    m_window->documents().slot(0).schemeIndex = 3;
    prompts()->answers = {QMessageBox::No}; // drop the changes
    clickClose();
    QCOMPARE(m_window->documents().tabBar()->count(), 0);
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), -1);
    // With no tab left there is no current document, so callers have to expect a null pointer
    // here.
    QVERIFY(!m_window->documents().currentDocument());
    for (int i = 0; i < DocumentStatusBar::kPanelCount; ++i)
        QVERIFY(m_window->documentStatusBar()->panel(i)->text().isEmpty());
    QVERIFY(!m_window->documents().slot(0).isLive());

    // A new document starts clean whatever the closed one held.
    QVERIFY(m_window->documents().newDocument());
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 0);
    QVERIFY(!m_window->documents().slot(0).isModified());
    QCOMPARE(m_window->documents().slot(0).schemeIndex, 0);
    QVERIFY(m_window->documents().slot(0).editor->textBytes().isEmpty());
}

void TestDocumentTable::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("showExtension");
    QTest::addColumn<QString>("caption");

    QTest::newRow("plain") << "Notes.TXT" << false << " Notes";
    QTest::newRow("with extension") << "Notes.TXT" << true << " Notes.TXT";
    QTest::newRow("no dot, plain") << "README" << false << " README";
    QTest::newRow("no dot, extension") << "README" << true << " README";
    // Only the part after the last dot is dropped, so "arch.tar.gz" becomes " arch.tar".
    QTest::newRow("two dots") << "arch.tar.gz" << false << " arch.tar";
}

void TestDocumentTable::captions()
{
    QFETCH(QString, name);
    QFETCH(bool, showExtension);
    QFETCH(QString, caption);
    start();
    // Set before the file is loaded, because the load gives the tab its caption. The untitled
    // document from start holds slot 0, so the file goes to slot 1.
    m_options->settings.ShowExtension = showExtension;
    QVERIFY(m_window->documents().newDocument());
    QVERIFY(m_window->documents().loadIntoNewest(writeFile(name)));
    QCOMPARE(m_window->documents().tabBar()->tabText(1), caption);
    // The editor's accessible name is the caption without its leading space.
    QCOMPARE(m_window->documents().slot(1).editor->accessibleName(), caption.mid(1));
}

void TestDocumentTable::tabOptionsRecaptions()
{
    const QString a = writeFile("one.txt");
    start({a});
    QVERIFY(m_window->documents().newDocument());
    QCOMPARE(m_window->documents().tabBar()->tabText(0), QStringLiteral(" one"));
    m_options->settings.ShowExtension = 1;
    // Tabs that are already open get the new captions from this call. The untitled document has no
    // extension, so its caption stays the same.
    m_options->applyTabOptions();
    QCOMPARE(m_window->documents().tabBar()->tabText(0), QStringLiteral(" one.txt"));
    QCOMPARE(m_window->documents().tabBar()->tabText(1), QStringLiteral(" Безымянный"));
}

void TestDocumentTable::failedLoadKeepsTab()
{
    start();
    const QString missing = m_dir->filePath("gone.txt");
    QVERIFY(m_window->documents().newDocument());
    // The load reports failure, yet the tab takes the missing file's name. It stays empty and
    // unmodified, so closing it has no changes to ask about.
    QVERIFY(!m_window->documents().loadIntoNewest(missing));
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    QCOMPARE(m_window->documents().tabBar()->tabText(1), QStringLiteral(" gone"));
    QCOMPARE(m_window->documents().slot(1).fileName, missing);
    QVERIFY(!m_window->documents().slot(1).isModified());
    QVERIFY(m_window->documents().slot(1).editor->textBytes().isEmpty());
    QCOMPARE(prompts()->asked.size(), 1);
    QCOMPARE(prompts()->asked[0].icon, QMessageBox::Critical);
    QCOMPARE(prompts()->asked[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Only the beginning is compared, up to the file name; the words after it are left open.
    QVERIFY2(prompts()->asked[0].text.startsWith("Cannot open file \"" + missing + "\"."),
             qPrintable(prompts()->asked[0].text));
}

void TestDocumentTable::handOffOpensInOrder()
{
    start();
    const QString a = writeFile("a.txt");
    const QString b = writeFile("b.txt");
    m_app->openHandedFiles(cutHandOffList(a + ';' + b + ';'));
    // The files are added after the untitled document, which is not replaced even though it is
    // empty.
    QCOMPARE(fileNames(), (QStringList{"Безымянный", a, b}));
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 2);

    // The same list again is a new hand-off; an empty one opens nothing.
    m_app->openHandedFiles(cutHandOffList(a + ';'));
    // Three tabs and one more make four: a path that is already open gets a second tab.
    QCOMPARE(m_window->documents().tabBar()->count(), 4);
    m_app->openHandedFiles(cutHandOffList(QString()));
    QCOMPARE(m_window->documents().tabBar()->count(), 4);
}

void TestDocumentTable::handOffStopsAtFailure()
{
    start();
    const QString a = writeFile("a.txt");
    const QString missing = m_dir->filePath("missing");
    // The good file after the missing one shows where the list breaks off: it must not appear
    // among the names below.
    const QString list = a + ';' + missing + ';' + a + ';';
    m_app->openHandedFiles(cutHandOffList(list));
    QCOMPARE(fileNames(), (QStringList{"Безымянный", a, missing}));

    // The next hand-off is handled normally.
    m_app->openHandedFiles(cutHandOffList(a + ';'));
    QCOMPARE(m_window->documents().tabBar()->count(), 4);
}

// A screen reader names the focused editor after its document: new, opened, saved
// under another name, and after the captions change in the options.
void TestDocumentTable::editorsAreNamedAfterDocuments()
{
    const QString a = writeFile("one.txt");
    start({a});
    DocumentTable &documents = m_window->documents();
    QVERIFY(documents.newDocument());
    // Looks the slot up on each call, so after a close the same index gives the document that
    // moved into it.
    const auto nameOf = [&](int i) { return documents.slot(i).editor->accessibleName(); };
    QCOMPARE(nameOf(0), QStringLiteral("one"));
    QCOMPARE(nameOf(1), QStringLiteral("Безымянный"));
    // Asks through the accessibility interface as well, the way a screen reader does, and not only
    // through the widget's property.
    QCOMPARE(QAccessible::queryAccessibleInterface(documents.slot(1).editor)->text(QAccessible::Name),
             QStringLiteral("Безымянный"));

    prompts()->saveAnswers = {m_dir->filePath("Письмо.txt")};
    documents.saveCurrentAs();
    QCOMPARE(nameOf(1), QStringLiteral("Письмо"));

    m_options->settings.ShowExtension = 1;
    m_options->applyTabOptions();
    QCOMPARE(nameOf(0), QStringLiteral("one.txt"));
    QCOMPARE(nameOf(1), QStringLiteral("Письмо.txt"));

    // Closing the first document leaves each editor its own name.
    documents.tabBar()->setCurrentIndex(0);
    clickClose();
    QCOMPARE(documents.tabBar()->count(), 1);
    // The document has moved from slot 1 to slot 0 and must not take over the name of the one that
    // was closed there.
    QCOMPARE(nameOf(0), QStringLiteral("Письмо.txt"));
}

void TestDocumentTable::switchingDocumentsByKey_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");
    // Plain int values, because the columns are declared as int; the test casts them back to the
    // Qt types.
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab") << 0 << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("Ctrl+Tab from the last goes round") << 2 << int(Qt::Key_Tab) << ctrl << 0;
    // Qt reports Tab with Shift held as Key_Backtab, so the row sends that key together with both
    // modifiers.
    QTest::newRow("Ctrl+Shift+Tab") << 2 << int(Qt::Key_Backtab) << ctrlShift << 1;
    QTest::newRow("Ctrl+Shift+Tab from the first goes round") << 0 << int(Qt::Key_Backtab) << ctrlShift << 2;
    QTest::newRow("Ctrl+PageDown") << 1 << int(Qt::Key_PageDown) << ctrl << 2;
    QTest::newRow("Ctrl+PageDown from the last goes round") << 2 << int(Qt::Key_PageDown) << ctrl << 0;
    QTest::newRow("Ctrl+PageUp") << 1 << int(Qt::Key_PageUp) << ctrl << 0;
    QTest::newRow("Ctrl+PageUp from the first goes round") << 0 << int(Qt::Key_PageUp) << ctrl << 2;
    QTest::newRow("plain Tab stays and types") << 1 << int(Qt::Key_Tab) << 0 << 1;
}

// The keys go to the focused editor as a user types them; the next document's editor
// then has the focus.
void TestDocumentTable::switchingDocumentsByKey()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, to);

    start();
    DocumentTable &documents = m_window->documents();
    // With the document from start this makes three, so going round leads from index 2 to 0 and
    // back.
    QVERIFY(documents.newDocument());
    QVERIFY(documents.newDocument());
    documents.tabBar()->setCurrentIndex(from);
    m_window->activateWindow();
    // Only an active window gives its widgets the focus, so the test waits for that before it
    // looks at the focused editor.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Kept for the last check, which looks at the editor that received the key and not at the one
    // shown afterwards.
    TextEditor *editor = documents.slot(from).editor;
    QTRY_COMPARE(QApplication::focusWidget(), editor);

    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(documents.tabBar()->currentIndex(), to);
    QCOMPARE(documents.editorStack()->currentWidget(), documents.slot(to).editor);
    QCOMPARE(QApplication::focusWidget(), documents.slot(to).editor);
    // A key that switches documents must not type anything into the editor it leaves. Only the
    // plain Tab row has equal indexes, and there the tab character must arrive.
    QCOMPARE(editor->textBytes(), from == to ? QByteArray("\t") : QByteArray());
}

QTEST_MAIN(TestDocumentTable)
#include "tst_document_table.moc"
