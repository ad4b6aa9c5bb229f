/*
 * Drives the main form through its document table: start-up with file arguments, new tabs,
 * closing, captions, failed loads and lists of files handed over while it runs. The tests act
 * through the form's own entry points and the tab's close button, then compare the views that must
 * agree: the tab bar, the Docs slots, the editor shown in Panel2 and the status panels. Tab i and
 * Docs[i] belong together, so live slots have to stay packed at the front. Message boxes are
 * recorded by prompts(), which also supplies prepared answers.
 */
#include "app/note_form.h"
#include "documents/doc_tab_bar.h"
#include "platform/editor.h"
#include "platform/program_dir.h"
#include "settings/form3.h"
#include "../common/form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

// The fixture is rebuilt around each test and each data row, so no tab, setting or recorded prompt
// carries over. Nothing opens until a test calls start(), which lets it prepare files first.
class TestDocTable : public QObject, private FormFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithOneUntitledTab();
    void startupOpensArguments();
    void startupStopsAtFailingFile();
    void tableHoldsThirtyOneDocuments();
    void closingTab_data();
    void closingTab();
    void closingOnlyTab();
    void captions_data();
    void captions();
    void tabOptionsRecaptions();
    void failedLoadKeepsTab();
    void handOffOpensInOrderAndEmptiesBuf();
    void handOffStopsAtFailure();

private:
    QStringList fileNames() const;
    void clickClose();

};

void TestDocTable::init()
{
    initFixture();
}

void TestDocTable::cleanup()
{
    cleanupFixture();
}



QStringList TestDocTable::fileNames() const
{
    QStringList names;
    for (const TDocSlot &slot : m_form->Docs)
        names.append(slot.FileName);
    // Only the empty names at the end are dropped. A hole between two documents stays in the list
    // and makes the comparison fail, so the callers also check that the table is packed.
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

void TestDocTable::clickClose()
{
    // A real click at the button's centre goes through the tab bar's own mouse handling. It closes
    // the selected tab, so a test selects its target first.
    QTest::mouseClick(m_form->Tab, Qt::LeftButton, {}, m_form->Tab->closeButtonRect().center());
}

void TestDocTable::startsWithOneUntitledTab()
{
    start();
    QCOMPARE(m_form->Tab->count(), 1);
    QCOMPARE(m_form->Tab->currentIndex(), 0);
    QCOMPARE(m_form->Tab->tabText(0), QStringLiteral(" Безымянный"));
    QVERIFY(m_form->Tab->tabShowClose(0));
    QVERIFY(!m_form->Tab->tabIcon(0).isNull());
    const TDocSlot &doc = m_form->Docs[0];
    QVERIFY(doc.Editor);
    QCOMPARE(doc.FileName, QStringLiteral("Безымянный"));
    QVERIFY(!doc.Modified);
    QCOMPARE(doc.SchemeIndex, 0);
    QCOMPARE(m_form->Panel2->currentWidget(), doc.Editor);
    QVERIFY(!m_form->Docs[1].isLive());
    QCOMPARE(m_form->StatusPanels[0]->text(), QStringLiteral(" Строк  1 : 0  Позиция  1  Выделено  0"));
    QCOMPARE(m_form->StatusPanels[1]->text(), QStringLiteral(" 0 байт"));
    QCOMPARE(m_form->StatusPanels[2]->text(), QStringLiteral(" Default"));
}

void TestDocTable::startupOpensArguments()
{
    const QString a = writeFile("a.txt", "alpha");
    const QString b = writeFile("b.pas", "beta");
    start({a, b});
    // The list holds just the two files, so no untitled tab is left beside documents opened from
    // arguments.
    QCOMPARE(fileNames(), (QStringList{a, b}));
    QCOMPARE(m_form->Tab->currentIndex(), 1);
    QCOMPARE(m_form->Docs[1].Editor->textBytes(), QByteArray("beta"));
    QCOMPARE(m_form->StatusPanels[1]->text(), QStringLiteral(" 4 байт"));
}

void TestDocTable::startupStopsAtFailingFile()
{
    const QString a = writeFile("a.txt");
    const QString missing = m_dir->filePath("missing.txt");
    const QString c = writeFile("c.txt");
    start({a, missing, c});
    // The missing file keeps its slot and name, but the list is abandoned there: c.txt exists and
    // still is not opened.
    QCOMPARE(fileNames(), (QStringList{a, missing}));
    QCOMPARE(prompts()->asked.size(), 1);
}

void TestDocTable::tableHoldsThirtyOneDocuments()
{
    start();
    // start() has already made one document, so 30 more fill the table and the last gets index 30.
    for (int i = 1; i < 31; ++i)
        QVERIFY(m_form->N7Click());
    QCOMPARE(m_form->Tab->count(), 31);
    QVERIFY(m_form->Docs[30].isLive());
    QCOMPARE(m_form->Tab->currentIndex(), 30);

    // The 32nd document is refused with a false result and one message, and the tab count stays as
    // it was.
    QVERIFY(!m_form->N7Click());
    QCOMPARE(m_form->Tab->count(), 31);
    QCOMPARE(prompts()->asked.size(), 1);
    QCOMPARE(prompts()->asked[0].text, QStringLiteral("Открыто максимальное число документов (31)"));
    QCOMPARE(prompts()->asked[0].caption, QStringLiteral("Tavrilex"));

    // A hand-off into a full table opens nothing and keeps its list.
    const QString a = writeFile("a.txt");
    m_form->receiveHandOff(a + ';');
    QCOMPARE(m_form->Tab->count(), 31);
    QCOMPARE(m_form->buf->text(), a + ';');
}

void TestDocTable::closingTab_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("shownAfter");
    // True only for the row that closes the first tab: the position and size panels are then blank
    // although "c" is selected. In the other rows they are filled.
    QTest::addColumn<bool>("panelsEmpty");

    // Closing the first tab selects the last one; any other selects its left neighbour.
    QTest::newRow("first") << 0 << QStringList{"b", "c"} << 1 << "c" << true;
    QTest::newRow("middle") << 1 << QStringList{"a", "c"} << 0 << "a" << false;
    // Indexes are those after the close. With "c" gone from index 2, its left neighbour "b" is
    // still at 1.
    QTest::newRow("last") << 2 << QStringList{"a", "b"} << 1 << "b" << false;
}

void TestDocTable::closingTab()
{
    QFETCH(int, selected);
    QFETCH(QStringList, remaining);
    QFETCH(int, selectedAfter);
    QFETCH(QString, shownAfter);
    QFETCH(bool, panelsEmpty);

    QStringList paths;
    // Each file contains its own name, so the text in an editor later shows which document it
    // belongs to.
    for (const char *name : {"a", "b", "c"})
        paths.append(writeFile(name, name));
    start(paths);
    m_form->Tab->setCurrentIndex(selected);
    clickClose();

    QStringList expected;
    for (const QString &name : remaining)
        expected.append(m_dir->filePath(name));
    QCOMPARE(fileNames(), expected);
    QCOMPARE(m_form->Tab->count(), 2);
    QCOMPARE(m_form->Tab->currentIndex(), selectedAfter);
    QCOMPARE(m_form->Docs[selectedAfter].FileName, m_dir->filePath(shownAfter));
    QCOMPARE(m_form->Panel2->currentWidget(), m_form->Docs[selectedAfter].Editor);
    // The closed document's page must leave the stack too, not merely be hidden.
    QCOMPARE(m_form->Panel2->count(), 2);
    // Names and editors have to move down together. After "a" is closed, slot 0 must hold both the
    // name and the text of "b".
    for (int i = 0; i < 2; ++i)
        QCOMPARE(m_form->Docs[i].Editor->textBytes(), remaining[i].toLatin1());
    // The slot freed at the end is cleared, so no stale name remains behind the live ones.
    QVERIFY(!m_form->Docs[2].isLive());
    QVERIFY(m_form->Docs[2].FileName.isEmpty());
    QCOMPARE(m_form->StatusPanels[0]->text().isEmpty(), panelsEmpty);
    QCOMPARE(m_form->StatusPanels[1]->text().isEmpty(), panelsEmpty);
}

void TestDocTable::closingOnlyTab()
{
    start();
    // The edit makes closing ask about unsaved changes, which the answer prepared below settles.
    // The scheme is set to 3 so that a value left over in the slot would show in the new document.
    m_form->Docs[0].Editor->replaceSelection("typed");
    m_form->Docs[0].SchemeIndex = 3;
    prompts()->answers = {QMessageBox::No}; // drop the changes
    clickClose();
    QCOMPARE(m_form->Tab->count(), 0);
    QCOMPARE(m_form->Tab->currentIndex(), -1);
    // With no tab selected there is no current document, so code that calls currentDoc() has to
    // expect null.
    QVERIFY(!m_form->currentDoc());
    for (QLabel *panel : m_form->StatusPanels)
        QVERIFY(panel->text().isEmpty());
    QVERIFY(!m_form->Docs[0].isLive());

    // A new document starts clean whatever the closed one held.
    QVERIFY(m_form->N7Click());
    QCOMPARE(m_form->Tab->currentIndex(), 0);
    QVERIFY(!m_form->Docs[0].Modified);
    QCOMPARE(m_form->Docs[0].SchemeIndex, 0);
    QVERIFY(m_form->Docs[0].Editor->textBytes().isEmpty());
}

void TestDocTable::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("showExtension");
    QTest::addColumn<QString>("caption");

    QTest::newRow("plain") << "Notes.TXT" << false << " Notes";
    QTest::newRow("with extension") << "Notes.TXT" << true << " Notes.TXT";
    QTest::newRow("no dot, plain") << "README" << false << " README";
    QTest::newRow("no dot, extension") << "README" << true << " README";
    // Only the part after the last dot is an extension, so "arch.tar.gz" loses just ".gz".
    QTest::newRow("two dots") << "arch.tar.gz" << false << " arch.tar";
}

void TestDocTable::captions()
{
    QFETCH(QString, name);
    QFETCH(bool, showExtension);
    QFETCH(QString, caption);
    start();
    // The option is set before the file is loaded, because the caption is built then and nothing
    // here calls TabOptions() to rebuild it.
    m_form3->Settings.ShowExtension = showExtension;
    // LoadFiles() reads into the current document, so a new tab is made first and the caption is
    // looked up at index 1.
    QVERIFY(m_form->N7Click());
    QVERIFY(m_form->LoadFiles(writeFile(name)));
    QCOMPARE(m_form->Tab->tabText(1), caption);
}

void TestDocTable::tabOptionsRecaptions()
{
    const QString a = writeFile("one.txt");
    start({a});
    QVERIFY(m_form->N7Click());
    QCOMPARE(m_form->Tab->tabText(0), QStringLiteral(" one"));
    m_form3->Settings.ShowExtension = 1;
    // Changing the setting alone leaves existing captions as they are; this call applies it to the
    // open tabs. The untitled tab has no extension and keeps its caption.
    m_form3->TabOptions();
    QCOMPARE(m_form->Tab->tabText(0), QStringLiteral(" one.txt"));
    QCOMPARE(m_form->Tab->tabText(1), QStringLiteral(" Безымянный"));
}

void TestDocTable::failedLoadKeepsTab()
{
    start();
    const QString missing = m_dir->filePath("gone.txt");
    QVERIFY(m_form->N7Click());
    // The load reports failure but does not undo the tab: it keeps the name and caption of the
    // missing file, with an empty, unmodified text.
    QVERIFY(!m_form->LoadFiles(missing));
    QCOMPARE(m_form->Tab->count(), 2);
    QCOMPARE(m_form->Tab->tabText(1), QStringLiteral(" gone"));
    QCOMPARE(m_form->Docs[1].FileName, missing);
    QVERIFY(!m_form->Docs[1].Modified);
    QVERIFY(m_form->Docs[1].Editor->textBytes().isEmpty());
    QCOMPARE(prompts()->asked.size(), 1);
    QCOMPARE(prompts()->asked[0].icon, QMessageBox::Critical);
    QCOMPARE(prompts()->asked[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Only the beginning of the message is compared, which leaves the wording after the file name
    // open.
    QVERIFY2(prompts()->asked[0].text.startsWith("Cannot open file \"" + missing + "\"."),
             qPrintable(prompts()->asked[0].text));
}

void TestDocTable::handOffOpensInOrderAndEmptiesBuf()
{
    start();
    const QString a = writeFile("a.txt");
    const QString b = writeFile("b.txt");
    // The list is one string in which a semicolon ends each path, the last one included.
    m_form->receiveHandOff(a + ';' + b + ';');
    QCOMPARE(fileNames(), (QStringList{"Безымянный", a, b}));
    QCOMPARE(m_form->Tab->currentIndex(), 2);
    QVERIFY(m_form->buf->text().isEmpty());

    // The same list again is a new hand-off; an empty one opens nothing.
    m_form->receiveHandOff(a + ';');
    // a.txt is already open, yet it gets another tab, taking the count from 3 to 4: a hand-off
    // does not look for documents with the same name.
    QCOMPARE(m_form->Tab->count(), 4);
    m_form->receiveHandOff(QString());
    QCOMPARE(m_form->Tab->count(), 4);
}

void TestDocTable::handOffStopsAtFailure()
{
    start();
    const QString a = writeFile("a.txt");
    const QString missing = m_dir->filePath("missing");
    // The failing path stands between two good ones, so the test can tell stopping from skipping:
    // the second a.txt must not be opened.
    const QString list = a + ';' + missing + ';' + a + ';';
    m_form->receiveHandOff(list);
    QCOMPARE(fileNames(), (QStringList{"Безымянный", a, missing}));
    // After a failure buf keeps the whole list, including the path that was opened, while a fully
    // handled list leaves it empty.
    QCOMPARE(m_form->buf->text(), list);

    // The next hand-off replaces the list and is handled normally.
    m_form->receiveHandOff(a + ';');
    // The three tabs from before, the failed one among them, plus the new one make 4. Nothing of
    // the old list is tried again.
    QCOMPARE(m_form->Tab->count(), 4);
    QVERIFY(m_form->buf->text().isEmpty());
}

QTEST_MAIN(TestDocTable)
#include "tst_doc_table.moc"
