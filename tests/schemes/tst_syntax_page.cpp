// The syntax page of the options dialog: editing the shared schemes, saving or undoing
// the edits when the dialog closes, and the sample text in Test.txt.
#include "editor/editor.h"
#include "schemes/lexer_adapter.h"
#include "schemes/scheme.h"
#include "schemes/scheme_files.h"
#include "schemes/scheme_registry.h"
#include "schemes/syntax_page.h"
#include "settings/program_page.h"
#include "settings/tab_page.h"
#include "ui/color_box.h"
#include "../common/application_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

// Drives the syntax page inside a running program: init() prepares the fixture, startWith()
// launches it, and each test then shows the options dialog and works its widgets. An edit travels
// from a page control into the shared Scheme held by m_app->schemes(), from there to the editors
// using that scheme, and into the Highlighters folder at OK. Cancel reloads the schemes, yet an
// edited sample is written even then. page() depends on the dialog having been shown once, and
// files wanted at startup must exist before start().
class TestSyntaxPage : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstShowing_data();
    void firstShowing();
    void sampleReadOnlyAtFirstShowing();
    void pickPascalWithoutPasIni();
    void uncheckBoldRepaintsEveryPascalDocument();
    void colourBoxesSetAttributeColours();
    void cancelReloadsSchemeFiles_data();
    void cancelReloadsSchemeFiles();
    void okAfterPickWritesAllSchemeFiles_data();
    void okAfterPickWritesAllSchemeFiles();
    void closingWithoutPickWritesNoSchemeFile();
    void editWithoutPickSavedByOk_data();
    void editWithoutPickSavedByOk();
    void failedSchemeSaveKeepsDialogOpen_data();
    void failedSchemeSaveKeepsDialogOpen();
    void noneKeepsAttribute();
    void editedSampleWrittenAtCancel_data();
    void editedSampleWrittenAtCancel();
    void sampleNotEditedNotWritten();
    void sampleWriteFailureStillCloses();

private:
    // Starts the program; the Highlighters folder exists when withFolder.
    void startWith(bool withFolder);
    QString highlighters() const { return m_dir->filePath("Highlighters"); }
    // The dialog builds its pages at the first show(), so calling this earlier would dereference a
    // page that does not exist yet.
    SyntaxPage &page() { return *static_cast<SyntaxPage *>(m_options->syntaxPage()); }
    void pick(int item);
    void selectAttribute(const QString &name);
    // Types at the start of the sample.
    void editSample(const QByteArray &typed);
    static int weight(TextEditor *editor, int attribute);

};

void TestSyntaxPage::init()
{
    initFixture();
}

void TestSyntaxPage::cleanup()
{
    cleanupFixture();
}

void TestSyntaxPage::startWith(bool withFolder)
{
    // With false, saving into Highlighters fails unless the test made the folder itself, as
    // cancelReloadsSchemeFiles does. mkdir() also returns false for a folder that already exists,
    // so such a test must not pass true.
    if (withFolder)
        QVERIFY(QDir(m_dir->path()).mkdir("Highlighters"));
    start();
}

void TestSyntaxPage::pick(int item)
{
    // setCurrentIndex() called from code does not emit activated(), which Qt keeps for a choice by
    // the user. The signal is emitted by hand so that the page reacts as it would to a real pick.
    page().schemePicker->setCurrentIndex(item);
    emit page().schemePicker->activated(item);
}

void TestSyntaxPage::selectAttribute(const QString &name)
{
    const QList<QListWidgetItem *> rows = page().attributeList->findItems(name, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);
    page().attributeList->setCurrentItem(rows.first());
}

void TestSyntaxPage::editSample(const QByteArray &typed)
{
    page().sample->setCaretLineColumn(1, 1);
    QTest::keyClicks(page().sample, QString::fromLatin1(typed));
}

int TestSyntaxPage::weight(TextEditor *editor, int attribute)
{
    // Scheme attributes count from 0 while their Scintilla styles count from 1, so attribute 3 is
    // style 4. The sign is dropped, leaving a value that compares with QFont::Bold or
    // QFont::Normal.
    return std::abs(int(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, attribute + 1)));
}

void TestSyntaxPage::firstShowing_data()
{
    QTest::addColumn<QByteArray>("testTxt");
    QTest::addColumn<QByteArray>("sample");
    // An empty testTxt stands for no file at all, and the built-in text is expected. In the second
    // row the lone LF of the file appears as CR LF in the sample.
    QTest::newRow("no Test.txt") << QByteArray() << builtInSampleText();
    QTest::newRow("Test.txt") << QByteArray("one\ntwo") << QByteArray("one\r\ntwo");
}

void TestSyntaxPage::firstShowing()
{
    QFETCH(QByteArray, testTxt);
    QFETCH(QByteArray, sample);
    startWith(true);
    // Writing the file after the program has started is early enough, since the sample is read
    // when the page is first shown.
    if (!testTxt.isEmpty())
        writeFile("Highlighters/Test.txt", testTxt);
    m_options->show();

    QComboBox *picker = page().schemePicker;
    QCOMPARE(picker->count(), 11);
    QCOMPARE(picker->itemText(1), QStringLiteral("Pascal Code"));
    QCOMPARE(picker->itemText(10), QStringLiteral("Perl/CGI Script"));
    // Index -1 is not the same as item 0: nothing has been picked yet, so the box shows its
    // placeholder.
    QCOMPARE(picker->currentIndex(), -1);
    QCOMPARE(picker->placeholderText(), QStringLiteral("(none)"));
    QCOMPARE(page().attributeList->count(), 0);
    for (QWidget *control : std::initializer_list<QWidget *>{page().boldBox, page().italicBox, page().underlineBox,
                                                             page().strikeOutBox, page().foregroundBox, page().backgroundBox})
        QVERIFY(!control->isEnabled());
    QCOMPARE(page().foregroundBox->color(), clNone);
    QCOMPARE(page().backgroundBox->currentText(), QStringLiteral("clNone"));
    QCOMPARE(attachedScheme(page().sample), nullptr);
    QCOMPARE(page().sample->textBytes(), sample);
    // Filling the sample must not count as an edit, or merely closing the dialog would write
    // Test.txt.
    QVERIFY(!page().sampleEdited);
}

void TestSyntaxPage::sampleReadOnlyAtFirstShowing()
{
    startWith(true);
    const QString path = writeFile("Highlighters/Test.txt", "first");
    m_options->show();
    m_options->reject();
    writeFile("Highlighters/Test.txt", "second");
    m_options->show();
    QCOMPARE(page().sample->textBytes(), QByteArray("first"));
    m_options->reject();
    // Closing with an unedited sample leaves the newer file alone; writing "first" back here would
    // lose it.
    QCOMPARE(readFile(path), QByteArray("second"));
}

void TestSyntaxPage::pickPascalWithoutPasIni()
{
    startWith(true);
    m_options->show();
    pick(1);
    // A pick alone marks the schemes as touched, before any value changes. OK after this writes
    // the scheme files even without an edit.
    QVERIFY(page().schemesTouched);
    QListWidget *list = page().attributeList;
    QCOMPARE(list->count(), 12);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Assembler"));
    QCOMPARE(list->item(11)->text(), QStringLiteral("Symbol"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(page().editedScheme, m_app->schemes().scheme(1));
    QCOMPARE(page().foregroundBox->color(), 33023);
    QCOMPARE(page().foregroundBox->currentIndex(), 0);
    QCOMPARE(page().backgroundBox->color(), clNone);
    for (QCheckBox *box : {page().boldBox, page().italicBox, page().underlineBox, page().strikeOutBox}) {
        QVERIFY(box->isEnabled());
        QVERIFY(!box->isChecked());
    }
    QVERIFY(page().foregroundBox->isEnabled());
    QCOMPARE(attachedScheme(page().sample), m_app->schemes().scheme(1));

    // Another row shows that attribute's values.
    selectAttribute("Comment");
    QVERIFY(page().italicBox->isChecked());
    QCOMPARE(page().foregroundBox->color(), 32768);
    QCOMPARE(page().foregroundBox->currentText(), QStringLiteral("clGreen"));
}

void TestSyntaxPage::uncheckBoldRepaintsEveryPascalDocument()
{
    startWith(true);
    Scheme &pas = *m_app->schemes().scheme(1);
    const int reserved = pas.attributeIndex("Reserved Word");
    // Bold and underline are set together so that clearing bold can be seen to leave the other
    // flag alone. This happens before the documents are created, so they start with both.
    pas.setStyle(reserved, fsBold | fsUnderline);
    newSchemeDocument(m_window->documents(), m_app->schemes(), 1);
    TextEditor *first = m_window->documents().currentDocument()->editor;
    // With a second document open, first is no longer the current one; the repaint has to reach it
    // all the same.
    newSchemeDocument(m_window->documents(), m_app->schemes(), 1);
    TextEditor *second = m_window->documents().currentDocument()->editor;
    m_options->show();
    pick(1);
    selectAttribute("Reserved Word");
    QVERIFY(page().boldBox->isChecked());
    QVERIFY(page().underlineBox->isChecked());
    QCOMPARE(weight(first, reserved), int(QFont::Bold));

    // click() both toggles the box and emits its signals, so no extra emit is needed as with the
    // combo boxes. The style goes from bold plus underline to underline.
    page().boldBox->click();
    QCOMPARE(pas.attribute(reserved)->Style, int(fsUnderline));
    for (TextEditor *editor : {first, second, page().sample})
        QCOMPARE(weight(editor, reserved), int(QFont::Normal));

    page().strikeOutBox->click();
    QCOMPARE(pas.attribute(reserved)->Style, fsUnderline | fsStrikeOut);
}

void TestSyntaxPage::colourBoxesSetAttributeColours()
{
    startWith(true);
    newSchemeDocument(m_window->documents(), m_app->schemes(), 1);
    TextEditor *doc = m_window->documents().currentDocument()->editor;
    Scheme &pas = *m_app->schemes().scheme(1);
    const int comment = pas.attributeIndex("Comment");
    m_options->show();
    pick(1);
    selectAttribute("Comment");

    // The list position is looked up by name. clRed is stored as 255, with red in the low byte;
    // Scintilla uses the same byte order, so the style returns the same number.
    const int red = page().foregroundBox->findText("clRed");
    page().foregroundBox->setCurrentIndex(red);
    emit page().foregroundBox->activated(red);
    QCOMPARE(pas.attribute(comment)->Foreground, 255);
    QCOMPARE(doc->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, comment + 1), 255L);

    // The scripted answer has to be queued before entry 0 is activated, because that activation
    // opens the colour dialog at once.
    prompts()->colorAnswers = {QColor(1, 2, 3)};
    page().backgroundBox->setCurrentIndex(0);
    emit page().backgroundBox->activated(0);
    QCOMPARE(prompts()->colorDialogs.size(), 1);
    QCOMPARE(pas.attribute(comment)->Background, rgbColor(1, 2, 3));
    QCOMPARE(doc->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, comment + 1), long(rgbColor(1, 2, 3)));
}

void TestSyntaxPage::cancelReloadsSchemeFiles_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Отмена") << false;
    QTest::newRow("close box") << true;
}

void TestSyntaxPage::cancelReloadsSchemeFiles()
{
    QFETCH(bool, closeBox);
    // Pas.ini has to be in place before the program starts, so the folder is made here and
    // startWith() is told not to make it again.
    QVERIFY(QDir(m_dir->path()).mkdir("Highlighters"));
    QVERIFY(QFile::copy(TAVRILEX_FIXTURES "/Pas.ini", highlighters() + "/Pas.ini"));
    const QByteArray pasIni = readFile(highlighters() + "/Pas.ini");
    startWith(false);
    newSchemeDocument(m_window->documents(), m_app->schemes(), 1);
    TextEditor *doc = m_window->documents().currentDocument()->editor;
    const int reserved = m_app->schemes().scheme(1)->attributeIndex("Reserved Word");
    m_options->show();
    pick(1);
    selectAttribute("Reserved Word");
    page().boldBox->click();
    QCOMPARE(weight(doc, reserved), int(QFont::Normal));

    if (closeBox)
        m_options->close();
    else
        page().cancelButton()->click();
    QVERIFY(!m_options->isVisible());
    // The reload replaces the value in the shared scheme, repaints the open document and refreshes
    // the control, without the dialog being shown again.
    QCOMPARE(m_app->schemes().scheme(1)->attribute(reserved)->Style, int(fsBold));
    QCOMPARE(weight(doc, reserved), int(QFont::Bold));
    QVERIFY(page().boldBox->isChecked());
    QVERIFY(!page().schemesTouched);
    QCOMPARE(readFile(highlighters() + "/Pas.ini"), pasIni);
    // Just one scheme had a file; Cancel must not create files for the others.
    QCOMPARE(QDir(highlighters()).entryList(QDir::Files), QStringList{"Pas.ini"});
}

void TestSyntaxPage::okAfterPickWritesAllSchemeFiles_data()
{
    QTest::addColumn<int>("okPage");
    QTest::newRow("OK of the syntax page") << 1;
    QTest::newRow("OK of the program page") << 0;
}

void TestSyntaxPage::okAfterPickWritesAllSchemeFiles()
{
    QFETCH(int, okPage);
    startWith(true);
    m_options->show();
    pick(2);
    qobject_cast<OptionsPage *>(m_options->pages()->widget(okPage))->okButton()->click();
    QCOMPARE(QFile::exists(m_dir->filePath("settings.cfg")), okPage == 0);
    QVERIFY(!m_options->isVisible());
    QVERIFY(!page().schemesTouched);
    for (int i = 0; i < m_app->schemes().componentCount(); ++i)
        QVERIFY2(QFile::exists(m_app->schemes().schemeFilePath(i)), qPrintable(m_app->schemes().schemeFilePath(i)));
    // Unchanged values are written as they are.
    SchemeRegistry reread(highlighters() + "/");
    // The second registry loads from the folder, so these checks see what was written and not the
    // values in memory.
    const Scheme &pas = *reread.scheme(1);
    QCOMPARE(pas.attribute(pas.attributeIndex("Reserved Word"))->Style, int(fsBold));
    QCOMPARE(pas.attribute(pas.attributeIndex("Assembler"))->Foreground, 33023);
}

void TestSyntaxPage::closingWithoutPickWritesNoSchemeFile()
{
    startWith(true);
    m_options->show();
    m_options->programPage()->okButton()->click();
    m_options->show();
    page().okButton()->click();
    QVERIFY(QFile::exists(m_dir->filePath("settings.cfg")));
    QCOMPARE(QDir(highlighters()).entryList(QDir::Files), QStringList());
}

void TestSyntaxPage::editWithoutPickSavedByOk_data()
{
    QTest::addColumn<int>("control");
    QTest::newRow("bold") << 0;
    QTest::newRow("foreground") << 1;
    QTest::newRow("background") << 2;
}

// After a Cancel the page still shows its scheme; an edit made without using the
// picker again is written by OK like any other.
void TestSyntaxPage::editWithoutPickSavedByOk()
{
    QFETCH(int, control);
    startWith(true);
    m_options->show();
    pick(1);
    // Cancel clears schemesTouched, so the edit that follows must set it again by itself or OK
    // would skip the files.
    page().cancelButton()->click();
    m_options->show();
    selectAttribute("Reserved Word");
    const int red = page().foregroundBox->findText("clRed");
    switch (control) {
    case 0: page().boldBox->click(); break;
    case 1:
        page().foregroundBox->setCurrentIndex(red);
        emit page().foregroundBox->activated(red);
        break;
    case 2:
        page().backgroundBox->setCurrentIndex(red);
        emit page().backgroundBox->activated(red);
        break;
    }
    page().okButton()->click();
    QVERIFY(!m_options->isVisible());

    SchemeRegistry reread(highlighters() + "/");
    const SchemeAttribute &word = *reread.scheme(1)->attribute(reread.scheme(1)->attributeIndex("Reserved Word"));
    // Bold starts out set, so one click leaves style 0. The colour checks work both ways: in the
    // foreground row Foreground must be 255 and Background must not.
    QCOMPARE(word.Style, control == 0 ? 0 : int(fsBold));
    QCOMPARE(word.Foreground == 255, control == 1);
    QCOMPARE(word.Background == 255, control == 2);
}

void TestSyntaxPage::failedSchemeSaveKeepsDialogOpen_data()
{
    QTest::addColumn<int>("okPage");
    QTest::newRow("OK of the syntax page") << 1;
    QTest::newRow("OK of the program page") << 0;
    QTest::newRow("OK of the tab page") << 2;
}

void TestSyntaxPage::failedSchemeSaveKeepsDialogOpen()
{
    QFETCH(int, okPage);
    // Without the Highlighters folder the scheme files cannot be created, which makes the save at
    // OK fail.
    startWith(false);
    const int reserved = m_app->schemes().scheme(1)->attributeIndex("Reserved Word");
    m_options->show();
    pick(1);
    selectAttribute("Reserved Word");
    page().boldBox->click();
    auto *ok = qobject_cast<OptionsPage *>(m_options->pages()->widget(okPage))->okButton();
    ok->click();

    QVERIFY(m_options->isVisible());
    // One message covers the whole save, even though OK writes a file for each scheme.
    QCOMPARE(prompts()->asked.size(), 1);
    const ScriptedPrompts::Asked &asked = prompts()->asked.first();
    QCOMPARE(asked.caption, QStringLiteral("Tavrilex"));
    QCOMPARE(asked.text, QStringLiteral("Unable to write to ") + highlighters() + "/Pas.ini");
    QCOMPARE(asked.icon, QMessageBox::Critical);
    QVERIFY(page().schemesTouched);
    QCOMPARE(m_app->schemes().scheme(1)->attribute(reserved)->Style, 0);
    // The settings file is written before the schemes.
    QCOMPARE(QFile::exists(m_dir->filePath("settings.cfg")), okPage != 1);

    // Nothing to reload from: the edit stays for the rest of the run.
    page().cancelButton()->click();
    QVERIFY(!m_options->isVisible());
    QCOMPARE(m_app->schemes().scheme(1)->attribute(reserved)->Style, 0);
    // Missing files are no error on reload: the count is still the one prompt from OK.
    QCOMPARE(prompts()->asked.size(), 1);
}

void TestSyntaxPage::noneKeepsAttribute()
{
    startWith(true);
    m_options->show();
    pick(1);
    selectAttribute("Reserved Word");
    QVERIFY(page().boldBox->isChecked());
    // Clearing the page unchecks the boxes from code. That must stay a display change; treated as
    // an edit, it would strip bold from the attribute shown before.
    pick(0);
    for (QCheckBox *box : {page().boldBox, page().italicBox, page().underlineBox, page().strikeOutBox}) {
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isEnabled());
    }
    for (ColorBox *box : {page().foregroundBox, page().backgroundBox}) {
        QCOMPARE(box->color(), clNone);
        QVERIFY(!box->isEnabled());
    }
    QCOMPARE(page().attributeList->count(), 0);
    QCOMPARE(attachedScheme(page().sample), nullptr);
    const Scheme &pas = *m_app->schemes().scheme(1);
    QCOMPARE(pas.attribute(pas.attributeIndex("Reserved Word"))->Style, int(fsBold));
}

void TestSyntaxPage::editedSampleWrittenAtCancel_data()
{
    QTest::addColumn<QByteArray>("testTxt");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("reread");  // the sample's text with CR LF breaks
    QTest::newRow("built-in sample") << QByteArray() << QByteArray("X") + builtInSampleText()
                                     << QByteArray("X") + builtInSampleText();
    // The editor holds a, CR LF, b, CR LF, but the file gets its own LF breaks back after the X is
    // typed.
    QTest::newRow("LF breaks kept") << QByteArray("a\nb\n") << QByteArray("Xa\nb\n") << QByteArray("Xa\r\nb\r\n");
    QTest::newRow("CR breaks kept") << QByteArray("a\rb") << QByteArray("Xa\rb") << QByteArray("Xa\r\nb");
}

void TestSyntaxPage::editedSampleWrittenAtCancel()
{
    QFETCH(QByteArray, testTxt);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, reread);
    startWith(true);
    if (!testTxt.isEmpty())
        writeFile("Highlighters/Test.txt", testTxt);
    m_options->show();
    editSample("X");
    QVERIFY(page().sampleEdited);
    // Cancel drops scheme edits but saves the sample, and the flag is cleared once the write has
    // worked.
    page().cancelButton()->click();
    QVERIFY(!page().sampleEdited);
    QCOMPARE(readFile(highlighters() + "/Test.txt"), written);

    // The next run shows the edited sample.
    cleanupFixture();
    // initFixture() is left out so that the new run uses the same directory and finds the Test.txt
    // just written.
    start();
    m_options->show();
    QCOMPARE(page().sample->textBytes(), reread);
}

void TestSyntaxPage::sampleNotEditedNotWritten()
{
    startWith(true);
    m_options->show();
    // Picking a scheme restyles the sample without changing its text, so neither the Cancel nor
    // the OK below may write it.
    pick(1);
    page().cancelButton()->click();
    m_options->show();
    page().okButton()->click();
    QVERIFY(!QFile::exists(highlighters() + "/Test.txt"));
}

void TestSyntaxPage::sampleWriteFailureStillCloses()
{
    startWith(false);
    m_options->show();
    editSample("X");
    page().cancelButton()->click();
    // Unlike a failed scheme save at OK, this failure must not hold the dialog open.
    QVERIFY(!m_options->isVisible());
    QCOMPARE(prompts()->asked.size(), 1);
    const QString text = prompts()->asked.first().text;
    QVERIFY2(text.startsWith("Cannot create file \"" + highlighters() + "/Test.txt\". "), qPrintable(text));
    QCOMPARE(prompts()->asked.first().icon, QMessageBox::Critical);

    // The edit is kept and written at the next closing once that can succeed.
    QVERIFY(page().sampleEdited);
    QVERIFY(QDir(m_dir->path()).mkdir("Highlighters"));
    m_options->show();
    // Nothing is typed this time: the flag left from the failed attempt is what triggers the
    // write.
    m_options->reject();
    QCOMPARE(readFile(highlighters() + "/Test.txt"), QByteArray("X") + builtInSampleText());
}

QTEST_MAIN(TestSyntaxPage)
#include "tst_syntax_page.moc"
