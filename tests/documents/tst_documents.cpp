// Opening, saving and closing documents through the main window's handlers, with the
// dialogs and questions answered by a script and real files in a temporary folder.
#include "app/commands.h"
#include "app/main_window.h"
#include "core/program_dir.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "schemes/lexer_adapter.h"
#include "schemes/scheme_choice_dialog.h"
#include "schemes/scheme_registry.h"
#include "settings/options_dialog.h"
#include "../common/application_fixture.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

// Runs the program's document handling from the outside: a test starts the application with
// start(), optionally with paths as on a command line, queues answers for the coming dialogs and
// questions, triggers a command and compares tabs, document slots, status bar and bytes on disk.
// The answers sit in m_prompts and have to be queued before the action that consumes them, because
// the action returns after its dialogs are done. Qt Test calls init() and cleanup() around the
// tests, so they share little more than the configuration folder. Tests that show a real
// QFileDialog instead queue a zero timer first, which then works the dialog from inside its own
// modal loop.
class TestDocuments : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openCommandUsesFilterAndRemembersName();
    void allFilesFilterListsEveryFile();
    void fileDialogsKeepTheirSize();
    void fileDialogColumnsFit();
    void droppedFilesOpenInOrder();
    void savedBytes_data();
    void savedBytes();
    void saveUntitledAsksForName();
    void saveAsOverwriteQuestion();
    void saveAsDialogStaysUnderItsQuestion();
    void failedSaveKeepsState();
    void closingModifiedUntitledTabCancelled();
    void exitAsksInTabOrderAndStopsAtCancel();
    void exitSavesUntitledDocumentUnderItsOwnName();
    void exitWithoutChangesAsksNothing();
    void historyKeepsFiveNewestFirst();
    void historyReopensAndIgnoresMissingFiles();
    void historySwitchHidesButKeepsGrowing();
    void historyStoredAndRestored();
    void relativeCommandLinePathMadeAbsolute();
    void schemeChosenByExtension_data();
    void schemeChosenByExtension();
    void newDocumentWithScheme();
    void syntaxCommandNeedsADocument();
    void statusTexts();
    void undoToSavedStateClearsModified();

private:
    // Looks the editor up by slot at the moment of the call, so a test can open and close tabs
    // without holding a pointer that may have become stale.
    TextEditor *editor(int slot) const { return m_window->documents().slot(slot).editor; }
    void type(int slot, const QString &text);

    // Qt's file dialog keeps its column widths under the user's configuration folder.
    QTemporaryDir m_configHome;
};

// Qt Test runs this once, before the first init(). The variable belongs to the whole process, so
// one folder serves all the tests, and the user's own dialog state neither influences the results
// nor gets changed by them.
void TestDocuments::initTestCase()
{
    // Before the first file dialog reads its state from there.
    qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
}

// Leaves out start(), because many tests have to write files or change the current folder before
// the program starts.
void TestDocuments::init()
{
    initFixture();
}

// Besides Qt Test, historyStoredAndRestored() calls this by hand to end the first run of the
// program. So it must leave m_dir usable, allow another start() without init(), and bear being
// called again when that test ends.
void TestDocuments::cleanup()
{
    cleanupFixture();
}




// Sends real key clicks, so the text takes the same path as a user's typing. The tab is made
// current first and stays current afterwards, which later commands such as Save rely on. Text goes
// in at the caret: in a freshly opened file that is the start, so typing "+" into "a" gives "+a".
void TestDocuments::type(int slot, const QString &text)
{
    m_window->documents().tabBar()->setCurrentIndex(slot);
    editor(slot)->setFocus();
    QTest::keyClicks(editor(slot), text);
}

void TestDocuments::openCommandUsesFilterAndRemembersName()
{
    start();
    const QString a = writeFile("a.txt", "alpha");
    // Two answers for the two Open commands below; the null string plays the user cancelling the
    // second dialog.
    m_prompts->openAnswers = {a, QString()};
    m_window->commands().action(Command::Open)->trigger();
    // start() without paths leaves one untitled document in slot 0, so the opened file lands in
    // slot 1.
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    QCOMPARE(m_window->documents().slot(1).fileName, a);
    QCOMPARE(editor(1)->textBytes(), QByteArray("alpha"));

    m_window->commands().action(Command::Open)->trigger(); // cancelled
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    QCOMPARE(m_prompts->dialogs.size(), 2);
    // The filter is a flat list of caption|patterns pairs. "Все файлы" comes first, so it is the
    // pair at index 0, and the Pascal pair is index 1.
    QCOMPARE(m_prompts->dialogs[0].filter,
             QStringLiteral("Все файлы (*.*)|*.*|Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc|"
                            "C/C++ Files (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|HTML Document (*.htm,*.html)|*.html;*.htm|"
                            "Cascading Stylesheets (*.css)|*.css|Configuration files (*.ini)|*.ini|JavaScript files (*.js)|*.js|"
                            "VBScript Files (*.vbs)|*.vbs|XML Files (*.xml;*.xsd;*.xsl;*.xslt;*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd|"
                            "PHP Files (*.php;*.php3;*.phtml;*.inc)|*.php;*.php3;*.phtml;*.inc|Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi"));
    // The first dialog has no earlier name to propose. The second is given the path opened just
    // before, although it is then cancelled.
    QVERIFY(m_prompts->dialogs[0].initialName.isEmpty());
    QCOMPARE(m_prompts->dialogs[1].initialName, a);
    // Eleven caption and pattern pairs become eleven Qt filters. The caption keeps its own
    // parentheses, and the patterns follow in a second pair with spaces in place of semicolons,
    // the form in which Qt reads them.
    QCOMPARE(qtNameFilters(m_prompts->dialogs[0].filter).size(), 11);
    QCOMPARE(qtNameFilters(m_prompts->dialogs[0].filter).value(1),
             QStringLiteral("Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc) (*.pas *.pp *.dpr *.dpk *.inc)"));
}

// The Open dialog as the program shows it: "Все файлы" lists names without a dot too,
// the Pascal filter only its own.
void TestDocuments::allFilesFilterListsEveryFile()
{
    // A folder of its own, so that the exact number of entries is known: four in all, one of them
    // Pascal.
    const QString folder = m_dir->filePath("list");
    QDir(m_dir->path()).mkdir("list");
    for (const char *name : {"README", "notes.txt", "unit.pas", "Makefile"})
        QFile(folder + u'/' + QLatin1String(name)).open(QIODevice::WriteOnly);
    QStringList allFiles, pascalFiles;
    // Has to be queued before openFileName(), which blocks until the dialog closes. The timer then
    // fires in the dialog's event loop, where the dialog is the active modal widget, and the
    // captured locals are still alive because the call has not returned.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Found by its object name inside Qt's own widget dialog, since the sidebar there is a
        // QListView as well. A native system dialog would have no such child.
        auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(view);
        // The folder is read in the background: waits until count names are listed.
        const auto listed = [&](int count) {
            (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == count; }, 5000);
            // The result of the wait is ignored on purpose: after a timeout the names present at
            // that moment are returned, and the comparison at the end of the test shows what was
            // listed instead.
            QStringList names;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
            // The plain sort compares character codes, so capitals come before small letters:
            // "Makefile", "README", "notes.txt", "unit.pas".
            names.sort();
            return names;
        };
        // The first filter is in force when the dialog opens, so all four names are expected.
        // After switching to index 1 the same view has to shrink to one.
        allFiles = listed(4);
        dialog->selectNameFilter(qtNameFilters(kOpenFilter).value(1));
        pascalFiles = listed(1);
        dialog->reject();
    });
    // The name gives the dialog its starting folder. The call returns when the timer's code
    // rejects the dialog, and by then both lists are filled.
    DialogPrompts().openFileName(m_window, kOpenFilter, folder + QStringLiteral("/notes.txt"));
    QCOMPARE(allFiles, (QStringList{"Makefile", "README", "notes.txt", "unit.pas"}));
    QCOMPARE(pascalFiles, QStringList{"unit.pas"});
}

// The file dialogs open no smaller than the least size, and then at the size the user
// last gave any of them.
void TestDocuments::fileDialogsKeepTheirSize()
{
    // The remembered size belongs to this object, so the three calls below must share it. A
    // temporary DialogPrompts for each call would start from the least size again.
    DialogPrompts prompts;
    QSize least;
    // Each step: the size to give the dialog that opens; what it opened at is recorded.
    const QList<QSize> givenSizes{{1000, 700}, {500, 300}, {800, 500}};
    QList<QSize> opened;
    const auto resizeAndClose = [&](const QSize &given) {
        // The size is copied into the timer's lambda because the lambda runs after
        // resizeAndClose() has returned, when its parameter is gone. The lists and the least size
        // are locals of the test and may be captured by reference.
        QTimer::singleShot(0, this, [&, given] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The constant is meant for 96 dots per inch and grows with the screen: at 144 the
            // factor is 1.5. Computing it from the dialog itself keeps the expected value right
            // for the screen the test runs on.
            least = kFileDialogLeastSize * (dialog->logicalDpiX() / 96.0);
            // Recorded before the resize, so the list holds the sizes at opening. The dialog is
            // then rejected, which shows that a size given to a cancelled dialog is remembered
            // too.
            opened.append(dialog->size());
            dialog->resize(given);
            dialog->reject();
        });
    };
    resizeAndClose(givenSizes[0]);
    prompts.openFileName(m_window, kOpenFilter, m_dir->path() + u'/');
    resizeAndClose(givenSizes[1]);
    prompts.saveFileName(m_window, kOpenFilter, QString(), [](QWidget *, const QString &) { return true; });
    resizeAndClose(givenSizes[2]);
    prompts.openFileName(m_window, kOpenFilter, QString());
    // Until a dialog has been seen, least is an invalid size of -1 by -1, so this also fails if
    // the timers never reached one.
    QVERIFY(least.width() >= 760 && least.height() >= 480);
    // Once at the least size, then the Save dialog as large as the Open dialog was made,
    // then back to the least size after the user had made one smaller.
    QCOMPARE(opened, (QList<QSize>{least, givenSizes[0], least}));
    // A second set of prompts (another run) starts from the least size again.
    DialogPrompts fresh;
    resizeAndClose(givenSizes[0]);
    fresh.openFileName(m_window, kOpenFilter, QString());
    QCOMPARE(opened.last(), least);
}

// Every column of the file list shows its caption and contents whole, in a dialog of
// the size it opens at.
void TestDocuments::fileDialogColumnsFit()
{
    const QString folder = m_dir->filePath("list");
    QDir(m_dir->path()).mkdir("list");
    for (const char *name : {"длинное имя файла для проверки колонок.txt", "unit.pas", "README"})
        QFile(folder + u'/' + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    // The starting text makes the final comparison fail if the timer's code stops before it has
    // measured anything; an empty list would look like success.
    QStringList clipped{QStringLiteral("not looked at")};
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->viewMode(), QFileDialog::Detail);
        // Held as the base class because sizeHintForColumn() is public in QAbstractItemView but
        // protected in QTreeView. The cast back is needed only for header().
        QAbstractItemView *view = dialog->findChild<QTreeView *>();
        QVERIFY(view);
        QHeaderView *header = static_cast<QTreeView *>(view)->header();
        // Returns the captions of the columns that are too narrow, so an empty list means success.
        // While fewer than the three files are listed it returns a placeholder text, which keeps
        // the wait below going instead of passing on an empty view.
        const auto clippedColumns = [&] {
            if (view->model()->rowCount(view->rootIndex()) < 3)
                return QStringList{QStringLiteral("folder not read")};
            QStringList found;
            int total = 0;
            for (int column = 0; column < header->count(); ++column) {
                const int width = header->sectionSize(column);
                total += width;
                // The column has to hold both its contents and its caption. With a width of 90,
                // contents needing 120 and a caption needing 60, the column is reported.
                if (width < view->sizeHintForColumn(column) || width < header->sectionSizeHint(column))
                    found.append(view->model()->headerData(column, Qt::Horizontal).toString());
            }
            // Wide columns alone would not do: their sum must also fit the view, or the user would
            // have to scroll sideways.
            if (total > view->viewport()->width())
                found.append(QStringLiteral("wider than the view"));
            return found;
        };
        (void)QTest::qWaitFor([&] { return clippedColumns().isEmpty(); }, 5000);
        // Measured once more after the wait, so that a timeout leaves the names of the offending
        // columns for the failure message.
        clipped = clippedColumns();
        dialog->reject();
    });
    DialogPrompts().openFileName(m_window, kOpenFilter, folder + u'/');
    QCOMPARE(clipped, QStringList());
}

void TestDocuments::droppedFilesOpenInOrder()
{
    start();
    const QString a = writeFile("a.txt"), b = writeFile("b.txt"), c = writeFile("c.txt");
    // The signal is emitted directly, which avoids simulating a drag from outside. The receiving
    // editor belongs to slot 0, but the files are expected in new tabs, with the last one current
    // and nothing inserted into that editor.
    emit editor(0)->filesDropped(5, 5, {a, b, c});
    QCOMPARE(m_window->documents().tabBar()->count(), 4);
    QCOMPARE(m_window->documents().slot(1).fileName, a);
    QCOMPARE(m_window->documents().slot(3).fileName, c);
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 3);
    QVERIFY(editor(0)->textBytes().isEmpty());

    // A file that cannot be read stops the rest of the list.
    emit editor(0)->filesDropped(5, 5, {a, m_dir->filePath("missing"), c});
    // Four tabs were open; "a.txt" and the unreadable file add two, and the second "c.txt" is not
    // reached. The unreadable file still gets a tab carrying its name, which is why the count is 6
    // and not 5.
    QCOMPARE(m_window->documents().tabBar()->count(), 6);
    QCOMPARE(m_window->documents().slot(5).fileName, m_dir->filePath("missing"));
}

void TestDocuments::savedBytes_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("saved");

    // The test types "X" and Enter in front of the original, so the new break reveals which line
    // ending the editor took over from the file. Here the file uses LF, and Enter has to add "\n"
    // too.
    QTest::newRow("LF kept") << QByteArray("one\ntwo\n") << QByteArray("X\none\ntwo\n");
    QTest::newRow("no final break") << QByteArray("one\r\ntwo") << QByteArray("X\r\none\r\ntwo");
    QTest::newRow("CR only") << QByteArray("one\rtwo") << QByteArray("X\rone\rtwo");
    // With several endings in one file, all of them are turned into CR LF, including those on
    // lines that were not edited.
    QTest::newRow("mixed becomes CR LF") << QByteArray("a\nb\r\nc\rd") << QByteArray("X\r\na\r\nb\r\nc\r\nd");
    // A file without any break gets CR LF for the new one, and bytes outside ASCII come back
    // exactly as they were read.
    QTest::newRow("Cyrillic bytes") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << QByteArray("X\r\n\xcf\xf0\xe8\xe2\xe5\xf2");
}

void TestDocuments::savedBytes()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, saved);
    const QString path = writeFile("file.txt", original);
    start({path});
    type(0, "X");
    QTest::keyClick(editor(0), Qt::Key_Return);
    // The edit must register before the save, otherwise the checks for a cleared modified state
    // below would prove nothing.
    QVERIFY(m_window->documents().slot(0).isModified());
    m_window->commands().action(Command::Save)->trigger();
    QCOMPARE(readFile(path), saved);
    QVERIFY(!m_window->documents().slot(0).isModified());
    QVERIFY(!editor(0)->isModified());
    QVERIFY(!m_window->commands().toolButton(Command::Save)->isEnabled());
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Default"));

    // Save works without changes too.
    QFile::remove(path);
    // Called directly because the Save button is now disabled. The file was removed first, so it
    // can be there again only if the bytes were really written.
    m_window->documents().saveCurrent();
    QCOMPARE(readFile(path), saved);
}

void TestDocuments::saveUntitledAsksForName()
{
    start();
    type(0, "hello");
    // A null name is a cancelled Save dialog: the document keeps its untitled name and its
    // changes, and the second attempt below starts from the same state.
    m_prompts->saveAnswers = {QString()};
    m_window->documents().saveCurrent();
    QCOMPARE(m_prompts->dialogs.size(), 1);
    QCOMPARE(m_prompts->dialogs[0].kind, QStringLiteral("save"));
    QCOMPARE(m_window->documents().slot(0).fileName, QStringLiteral("Безымянный"));
    QVERIFY(m_window->documents().slot(0).isModified());

    const QString target = m_dir->filePath("new.txt");
    m_prompts->saveAnswers = {target};
    m_window->documents().saveCurrent();
    QCOMPARE(readFile(target), QByteArray("hello"));
    QCOMPARE(m_window->documents().slot(0).fileName, target);
    // The tab shows a space and the file name without folder and extension: "new.txt" becomes "
    // new".
    QCOMPARE(m_window->documents().tabBar()->tabText(0), QStringLiteral(" new"));
    QVERIFY(!m_window->documents().slot(0).isModified());
    // Save As changes neither the scheme nor the history.
    QVERIFY(m_window->documents().recentFiles().isEmpty());
}

void TestDocuments::saveAsOverwriteQuestion()
{
    start();
    const QString existing = writeFile("old.txt", "old");
    const QString other = m_dir->filePath("other.txt");
    type(0, "new");
    // Both names are used by a single Save As command. The first exists and draws the question;
    // the No sends the user back to choose again, and the second name is free, so no further
    // question is asked.
    m_prompts->saveAnswers = {existing, other};
    m_prompts->answers = {QMessageBox::No};
    m_window->commands().action(Command::SaveAs)->trigger();

    QCOMPARE(m_prompts->asked.size(), 1);
    QCOMPARE(m_prompts->asked[0].caption, QStringLiteral("Сохранить как"));
    QCOMPARE(m_prompts->asked[0].text, existing + QStringLiteral(" уже существует.\rЗаменить ?"));
    QCOMPARE(m_prompts->asked[0].icon, QMessageBox::Warning);
    QCOMPARE(m_prompts->asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // A refused overwrite must leave the old file untouched, and the text goes to the second name
    // alone.
    QCOMPARE(readFile(existing), QByteArray("old"));
    QCOMPARE(readFile(other), QByteArray("new"));
    QCOMPARE(m_window->documents().slot(0).fileName, other);

    // The caret still stands behind "new", so the document now reads "new2". This makes the second
    // save distinguishable from the first.
    type(0, "2");
    m_prompts->saveAnswers = {existing};
    m_prompts->answers = {QMessageBox::Yes};
    m_window->commands().action(Command::SaveAs)->trigger();
    QCOMPARE(readFile(existing), QByteArray("new2"));
    QCOMPARE(m_window->documents().tabBar()->tabText(0), QStringLiteral(" old"));
    QVERIFY(!m_window->documents().slot(0).isModified());
    // Save As proposes the document's current path, which was still the one from the first save
    // when this dialog opened.
    QCOMPARE(m_prompts->dialogs.last().initialName, other);
}

// The real Save As dialog stays on screen while the overwrite question is asked, as
// the question's owner; No keeps it open for another name.
void TestDocuments::saveAsDialogStaysUnderItsQuestion()
{
    // Joins a real file dialog with scripted answers. The dialog's check for an existing file
    // leads back to message() of this object, which notes the state of the owner and then takes
    // the next queued answer.
    struct RealSaveDialog : ScriptedPrompts {
        QList<bool> ownerShown;
        QMessageBox::StandardButton message(QWidget *owner, const QString &caption, const QString &text,
                                            QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override
        {
            // True only if the owner is a file dialog and is still on screen at the moment of the
            // question.
            ownerShown.append(qobject_cast<QFileDialog *>(owner) && owner->isVisible());
            return ScriptedPrompts::message(owner, caption, text, icon, buttons);
        }
        QString saveFileName(QWidget *owner, const QString &filter, const QString &initialName,
                             const SaveCanClose &canClose, int *filterIndex = nullptr,
                             const QString &title = QStringLiteral("Сохранить как")) override
        {
            return DialogPrompts().saveFileName(owner, filter, initialName, canClose, filterIndex, title);
        }
    };
    start();
    auto prompts = std::make_unique<RealSaveDialog>();
    // The raw pointer is taken before ownership moves to the window. From here on the answers are
    // queued through it, not through m_prompts.
    RealSaveDialog *real = prompts.get();
    m_window->setPrompts(std::move(prompts));
    type(0, "new");
    const QString existing = writeFile("old.txt", "old");
    real->answers = {QMessageBox::No, QMessageBox::Yes};
    bool openAfterNo = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->selectFile(existing);
        QDialog *asDialog = dialog; // accept() is public there
        // The scripted question is answered inside accept(), so its effect can be read right after
        // the call. The first accept() gets No and must leave the dialog open; the second gets
        // Yes, which closes it and lets the Save As command finish.
        asDialog->accept();
        openAfterNo = dialog->isVisible();
        asDialog->accept();
    });
    m_window->commands().action(Command::SaveAs)->trigger();
    QCOMPARE(real->ownerShown, (QList<bool>{true, true}));
    QVERIFY(openAfterNo);
    QCOMPARE(readFile(existing), QByteArray("new"));
    QCOMPARE(m_window->documents().slot(0).fileName, existing);
}

void TestDocuments::failedSaveKeepsState()
{
    const QString path = writeFile("keep.txt", "disk");
    start({path});
    type(0, "Z");
    // Pointing the document at a folder that does not exist makes the write fail.
    const QString bad = m_dir->filePath("no/such/folder/x.txt");
    // Changes the document's own record, since slot() gives access to it and not to a copy. The
    // editor's text and the real file are not affected.
    m_window->documents().slot(0).fileName = bad;
    m_window->documents().saveCurrent();
    QCOMPARE(m_prompts->asked.size(), 1);
    // Compares only the beginning of the message, up to the path; what follows it is left open.
    QVERIFY2(m_prompts->asked[0].text.startsWith("Cannot create file \"" + bad + "\"."), qPrintable(m_prompts->asked[0].text));
    QCOMPARE(m_prompts->asked[0].icon, QMessageBox::Critical);
    // The document and the editor keep separate modified states, and both must survive the
    // failure, together with an enabled Save button, so that the user can try again.
    QVERIFY(m_window->documents().slot(0).isModified());
    QVERIFY(editor(0)->isModified());
    QVERIFY(m_window->commands().toolButton(Command::Save)->isEnabled());
    QCOMPARE(readFile(path), QByteArray("disk"));
}

void TestDocuments::closingModifiedUntitledTabCancelled()
{
    start();
    type(0, "text");
    // Yes asks for a save, but an untitled document needs a name, and the null string cancels that
    // dialog. Cancelling the name has to cancel the closing as well, or the text would be lost.
    m_prompts->answers = {QMessageBox::Yes};
    m_prompts->saveAnswers = {QString()};
    QTest::mouseClick(m_window->documents().tabBar(), Qt::LeftButton, {}, m_window->documents().tabBar()->closeButtonRect().center());
    QCOMPARE(m_prompts->asked.size(), 1);
    QCOMPARE(m_prompts->asked[0].caption, QStringLiteral("Tavrilex"));
    QCOMPARE(m_prompts->asked[0].text, QStringLiteral("Сохранить изменения в \"Безымянный\""));
    QCOMPARE(m_prompts->asked[0].icon, QMessageBox::Question);
    QCOMPARE(m_prompts->asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(m_window->documents().tabBar()->count(), 1);

    // No drops the changes and the tab closes.
    m_prompts->answers = {QMessageBox::No};
    QTest::mouseClick(m_window->documents().tabBar(), Qt::LeftButton, {}, m_window->documents().tabBar()->closeButtonRect().center());
    // Closing the last tab leaves the window with no document at all; no new untitled one takes
    // its place.
    QCOMPARE(m_window->documents().tabBar()->count(), 0);
}

void TestDocuments::exitAsksInTabOrderAndStopsAtCancel()
{
    const QString a = writeFile("a.txt", "a"), b = writeFile("b.txt", "b"), c = writeFile("c.txt", "c");
    start({a, b, c});
    // The loop ends with the third tab current, so the questions below prove that closing goes
    // from the first tab on and not from the one in view.
    for (int i = 0; i < 3; ++i)
        type(i, "+");
    // Yes saves the first file, Cancel stops at the second, and the third is not asked about. What
    // was saved before the Cancel stays saved.
    m_prompts->answers = {QMessageBox::Yes, QMessageBox::Cancel};
    QVERIFY(!m_window->close());
    QCOMPARE(m_prompts->asked.size(), 2);
    QCOMPARE(m_prompts->asked[0].text, "Сохранить изменения в \"" + a + '"');
    QCOMPARE(m_prompts->asked[1].text, "Сохранить изменения в \"" + b + '"');
    QCOMPARE(readFile(a), QByteArray("+a"));
    QCOMPARE(readFile(b), QByteArray("b"));
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->documents().slot(0).isModified());
    // A saved text is not shown as changed, whichever way it was saved.
    QVERIFY(!editor(0)->isModified());

    // Emptied so that the next count covers the second attempt alone. The first document is now
    // unmodified, which leaves two questions for the other two.
    m_prompts->asked.clear();
    m_prompts->answers = {QMessageBox::No, QMessageBox::No};
    QVERIFY(m_window->close());
    QCOMPARE(m_prompts->asked.size(), 2);
}

void TestDocuments::exitSavesUntitledDocumentUnderItsOwnName()
{
    const QString a = writeFile("a.txt", "a");
    start({a});
    QVERIFY(m_window->documents().newDocument());
    type(1, "untitled text");
    // Makes the other document current, so saving on exit has to use the document being asked
    // about. If it used the current one, the text and name of "a.txt" would be written instead.
    m_window->documents().tabBar()->setCurrentIndex(0);
    const QString target = m_dir->filePath("saved.txt");
    m_prompts->answers = {QMessageBox::Yes};
    m_prompts->saveAnswers = {target};
    QVERIFY(m_window->close());
    QCOMPARE(readFile(target), QByteArray("untitled text"));
    // The slots can still be read here because closing the window does not destroy its documents.
    QCOMPARE(m_window->documents().slot(1).fileName, target);
    QCOMPARE(m_window->documents().tabBar()->tabText(1), QStringLiteral(" saved"));
    QCOMPARE(m_window->documents().slot(0).fileName, a);
}

void TestDocuments::exitWithoutChangesAsksNothing()
{
    start({writeFile("a.txt")});
    // An untitled document without text counts as unmodified, although it has never been saved.
    QVERIFY(m_window->documents().newDocument());
    QVERIFY(m_window->close());
    QVERIFY(m_prompts->asked.isEmpty());
}

void TestDocuments::historyKeepsFiveNewestFirst()
{
    start();
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        // Prepending gives the order the history should have: f6 down to f1. The first five are f6
        // to f2, so f1 is the one that drops out.
        paths.prepend(writeFile(QStringLiteral("f%1.txt").arg(i)));
        m_window->documents().openFile(paths.first());
    }
    QCOMPARE(m_window->documents().recentFiles(), paths.mid(0, 5));

    m_window->documents().openFile(paths.first());
    // Opening a listed file again adds another entry at the front; the older entry is not moved or
    // removed.
    QCOMPARE(m_window->documents().recentFiles().mid(0, 2), (QStringList{paths.first(), paths.first()}));
}

void TestDocuments::historyReopensAndIgnoresMissingFiles()
{
    start();
    const QString a = writeFile("a&b.txt", "amp");
    const QString gone = writeFile("gone.txt");
    m_window->documents().openFile(a);
    m_window->documents().openFile(gone);
    QFile::remove(gone);
    // Taken before the history is used, and also the index of the next slot: with three tabs open,
    // the next document goes into slot 3.
    const int tabs = m_window->documents().tabBar()->count();

    // The menu runs newest first, so item 0 is the removed file and item 1 the other. The failed
    // first item must leave the list unchanged, otherwise the second would no longer match.
    QList<QAction *> items = m_window->commands().menu(Command::HistoryMenu)->actions();
    items[0]->trigger(); // gone.txt
    QCOMPARE(m_window->documents().tabBar()->count(), tabs);
    QCOMPARE(m_window->documents().recentFiles(), (QStringList{gone, a}));

    items[1]->trigger(); // a&b.txt: a path with "&" opens as itself
    QCOMPARE(m_window->documents().tabBar()->count(), tabs + 1);
    QCOMPARE(m_window->documents().slot(tabs).fileName, a);
    QCOMPARE(editor(tabs)->textBytes(), QByteArray("amp"));
    QCOMPARE(m_window->documents().recentFiles(), (QStringList{a, gone, a}));

    // A folder in the list does nothing either.
    m_window->documents().addRecentFile(m_dir->path(), true);
    m_window->commands().menu(Command::HistoryMenu)->actions().first()->trigger();
    QCOMPARE(m_window->documents().tabBar()->count(), tabs + 1);
}

void TestDocuments::historySwitchHidesButKeepsGrowing()
{
    start();
    // The switch starts checked, so one trigger turns it off. It hides the menu, while files
    // opened in the meantime are still recorded and appear once it is turned on again.
    m_window->commands().action(Command::RememberFiles)->trigger();
    QVERIFY(!m_window->commands().action(Command::RememberFiles)->isChecked());
    QVERIFY(!m_window->commands().menu(Command::HistoryMenu)->menuAction()->isVisible());
    const QString a = writeFile("a.txt");
    m_window->documents().openFile(a);
    QCOMPARE(m_window->documents().recentFiles(), QStringList{a});
    m_window->commands().action(Command::RememberFiles)->trigger();
    QVERIFY(m_window->commands().action(Command::RememberFiles)->isChecked());
    QVERIFY(m_window->commands().menu(Command::HistoryMenu)->menuAction()->isVisible());
}

void TestDocuments::historyStoredAndRestored()
{
    const QString a = writeFile("a.txt"), b = writeFile("b.txt"), c = writeFile("c.txt");
    // Makes a path of exactly 130 characters whatever the length of the temporary folder: with a
    // folder of 40 characters the name gets 89, and the separator makes up the rest.
    const QString longPath = m_dir->filePath(QString(130 - m_dir->path().size() - 1, u'x'));
    start();
    for (const QString &path : {a, b, c})
        m_window->documents().addRecentFile(path, true);
    // False appends at the end, where true puts a path in front. After the loop the list is c, b,
    // a, and this adds the long path behind them.
    m_window->documents().addRecentFile(longPath, false);
    m_window->commands().action(Command::RememberFiles)->trigger();
    cleanup(); // exit writes the window block

    const QString d = writeFile("d.txt");
    start({d});
    // The path given at the start goes in front of the four restored entries and fills the list to
    // five. The long path comes back cut to its first 100 characters.
    QCOMPARE(m_window->documents().recentFiles(), (QStringList{d, c, b, a, longPath.left(100)}));
    QVERIFY(!m_window->commands().action(Command::RememberFiles)->isChecked());
    QVERIFY(!m_window->commands().menu(Command::HistoryMenu)->menuAction()->isVisible());
}

// A file named relative to the start folder stays the same file after the folder
// changes: in its document and in the recent files.
void TestDocuments::relativeCommandLinePathMadeAbsolute()
{
    const QString path = writeFile("notes.txt");
    QDir(m_dir->path()).mkdir("elsewhere");
    const QString startFolder = QDir::currentPath();
    // Must happen before start(), because the relative paths are resolved against the folder that
    // is current at that moment.
    QDir::setCurrent(m_dir->path());
    // Two spellings of one file: the second goes through a subfolder and back, and has to be
    // reduced to the same plain path.
    start({"notes.txt", "./elsewhere/../notes.txt"});
    QDir::setCurrent(m_dir->filePath("elsewhere"));
    QCOMPARE(m_window->documents().slot(0).fileName, path);
    QCOMPARE(m_window->documents().slot(1).fileName, path);
    QCOMPARE(m_window->documents().recentFiles().value(0), path);
    QDir::setCurrent(startFolder);
}

void TestDocuments::schemeChosenByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("scheme");

    // The number is an index in the order of the Open filter, and 0 means no scheme.
    QTest::newRow("plain text") << "readme.txt" << 0;
    QTest::newRow("Pascal unit") << "unit1.pas" << 1;
    // The comparison respects letter case, so ".HTM" does not match the HTML patterns.
    QTest::newRow("letter case differs") << "page.HTM" << 0;
    // The extension is looked for as a piece of the pattern text: ".p" occurs within "*.pas", and
    // so the file counts as Pascal.
    QTest::newRow("inside a pattern") << "x.p" << 1;
    // Both the Pascal and the PHP patterns contain "*.inc"; the lower index is taken.
    QTest::newRow("first scheme wins") << "lib.inc" << 1;
    QTest::newRow("C header") << "a.h" << 2;
    QTest::newRow("Java as JavaScript") << "Main.java" << 6;
    QTest::newRow("dot only in the folder") << "my.dir/notes" << 0;
    // The extension alone would give 1, but a file that cannot be read gets no scheme.
    QTest::newRow("unreadable file") << "missing.pas" << 0;
}

void TestDocuments::schemeChosenByExtension()
{
    QFETCH(QString, name);
    QFETCH(int, scheme);
    QDir(m_dir->path()).mkpath("my.dir");
    // One row needs a file that does not exist, so its path is built without writing anything. The
    // other rows get real files.
    const QString path = name == "missing.pas" ? m_dir->filePath(name) : writeFile(name, "begin end.");
    start();
    const SchemeRegistry &data = m_app->schemes();
    m_window->documents().openFile(path);
    QCOMPARE(int(m_window->documents().slot(1).schemeIndex), scheme);
    // For index 0 the editor must have no scheme attached at all, hence the null pointer rather
    // than an entry of the registry.
    QCOMPARE(attachedScheme(editor(1)), scheme ? data.scheme(scheme) : nullptr);
}

void TestDocuments::newDocumentWithScheme()
{
    start();
    const SchemeRegistry &data = m_app->schemes();
    trigger(Trigger{Command::NewHtml});
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    // The new document has no extension to go by, so the scheme comes from the command itself: 3
    // is HTML in the same numbering as for opened files.
    QCOMPARE(int(m_window->documents().slot(1).schemeIndex), 3);
    QCOMPARE(attachedScheme(editor(1)), data.scheme(3));
    QCOMPARE(m_window->documents().tabBar()->tabText(1), QStringLiteral(" Безымянный"));
}

void TestDocuments::syntaxCommandNeedsADocument()
{
    start();
    const SchemeChoiceDialog &form2 = m_app->schemeDialog();
    m_prompts->answers = {QMessageBox::No};
    QTest::mouseClick(m_window->documents().tabBar(), Qt::LeftButton, {}, m_window->documents().tabBar()->closeButtonRect().center());
    QCOMPARE(m_window->documents().tabBar()->count(), 0);
    // The menu action and the tool button are separate objects, so both are tried with no tab
    // open.
    m_window->commands().action(Command::Syntax)->trigger();
    m_window->commands().toolButton(Command::Syntax)->trigger();
    QVERIFY(!form2.isVisible());
}

void TestDocuments::statusTexts()
{
    start();
    type(0, "abc");
    // The position counts from 1: after three typed characters the caret stands at 4.
    QCOMPARE(m_window->documentStatusBar()->panel(0)->text(), QStringLiteral(" Строк  1 : 1  Позиция  4  Выделено  0"));
    QCOMPARE(m_window->documentStatusBar()->panel(1)->text(), QStringLiteral(" 3 байт"));
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Изменен"));
    QVERIFY(m_window->commands().toolButton(Command::Save)->isEnabled());

    editor(0)->setTextBytes("ab\r\nc");
    // Selects from behind "ab" to the start of the second line, which is just the CR LF: two bytes
    // selected, caret at position 1. The new text may reach the status bar only after some events,
    // so the next check waits for it.
    editor(0)->setSelection(0, 2, 1, 0);
    QTRY_COMPARE(m_window->documentStatusBar()->panel(0)->text(), QStringLiteral(" Строк  2 : 2  Позиция  1  Выделено  2"));
    type(0, "d");
    // The typed letter replaces the selected break: 5 bytes less 2 plus 1 gives 4.
    QCOMPARE(m_window->documentStatusBar()->panel(1)->text(), QStringLiteral(" 4 байт"));

    // Switching tabs shows the other document's own values at once.
    QVERIFY(m_window->documents().newDocument());
    QCOMPARE(m_window->documentStatusBar()->panel(1)->text(), QStringLiteral(" 0 байт"));
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Default"));
    m_window->documents().tabBar()->setCurrentIndex(0);
    QCOMPARE(m_window->documentStatusBar()->panel(1)->text(), QStringLiteral(" 4 байт"));
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Изменен"));
}

void TestDocuments::undoToSavedStateClearsModified()
{
    const QString path = writeFile("u.txt", "base");
    start({path});
    type(0, "12");
    QVERIFY(m_window->commands().toolButton(Command::Save)->isEnabled());
    m_window->commands().action(Command::Undo)->trigger();
    QVERIFY(m_window->commands().action(Command::Redo)->isEnabled());
    // Two undos for two typed characters, so the result is the opened text whether the editor
    // groups them into one step or keeps two. Modified depends on being back at the saved text,
    // not on whether editing took place.
    m_window->commands().action(Command::Undo)->trigger();
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Default"));
    QVERIFY(!m_window->commands().toolButton(Command::Save)->isEnabled());
    QVERIFY(!m_window->documents().slot(0).isModified());
    // Redo leaves the saved state again, and the document must count as modified without any new
    // typing.
    m_window->commands().action(Command::Redo)->trigger();
    m_window->commands().action(Command::Redo)->trigger();
    QVERIFY(!m_window->commands().action(Command::Redo)->isEnabled());
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Изменен"));
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The moc output is included below it because a class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
