// The recovery journal: every kind of change journalled and replayed gives the editor's
// text, a journal cut short restores what it holds whole, and the start question.
#include "../common/application_fixture.h"

#include "core/cp1251.h"
#include "core/cyrillic_tables.h"
#include "core/journal_format.h"
#include "documents/document_journal.h"
#include "documents/journal_writer.h"
#include "documents/notice_bar.h"
#include "documents/recovery.h"
#include "editor/editor.h"
#include "tools/text_commands.h"

#include <QDir>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTest>

class TestRecovery : public QObject, private ApplicationFixture {
    Q_OBJECT

private slots:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void journalReplaysEdits_data();
    void journalReplaysEdits();
    void closedWithoutSavingLeavesNoJournal();
    void cutJournalRestoresWholeRecords();
    void damagedJournalSaysWhatIsLost();
    void stepOnAnotherTextStopsTheReplay();
    void unwritableJournalIsShownAndCatchesUp();
    void startQuestion_data();
    void startQuestion();
    void changedFileRestoresAsUntitled();

private:
    DocumentTable &documents() const { return m_window->documents(); }
    TextEditor *editor(int slot) const { return documents().slot(slot).editor; }
    void run(TextEditor *editor, const QString &script);
    QList<recovery::Entry> journals() const { return recovery::find(recovery::folder(programDir())); }
    // Copies the journals (with their base copies) to a folder of their own.
    QString copyJournals(const QString &name) const;
    // Leaves a journal for a typed file and one for a typed untitled document, as a run
    // that was killed would; returns the file.
    QString leaveJournals();

    QList<QByteArray> m_expected;
};

// Types as a keyboard does, one key event per character (Cyrillic included).
void typeText(QWidget *editor, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
    }
}

// Steps of a script, separated by "|": tTEXT types, B Backspace, D Delete, E Return, H
// caret to the start, Z to the end, U undo, R redo, Afind/repl replace-all from the caret, K the text
// from KOI8-R, M DOS to Windows, S save, Y select all, W select to the end of the line,
// C upper case, c lower case.
void TestRecovery::run(TextEditor *editor, const QString &script)
{
    for (const QString &step : script.split(u'|')) {
        const QChar kind = step.at(0);
        const QString arg = step.mid(1);
        if (kind == u't')
            typeText(editor, arg);
        else if (kind == u'B')
            QTest::keyClick(editor, Qt::Key_Backspace);
        else if (kind == u'D')
            QTest::keyClick(editor, Qt::Key_Delete);
        else if (kind == u'E')
            QTest::keyClick(editor, Qt::Key_Return);
        else if (kind == u'H')
            QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        else if (kind == u'Z')
            QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        else if (kind == u'U')
            editor->undo();
        else if (kind == u'R')
            editor->redo();
        else if (kind == u'A')
            editor->searchReplace(cp1251::encode(arg.section(u'/', 0, 0)), cp1251::encode(arg.section(u'/', 1)),
                                  SearchFlag::ReplaceAll);
        else if (kind == u'K')
            m_window->textCommands().recodeFrom(int(cyrillic::Encoding::Koi8R));
        else if (kind == u'M')
            m_window->textCommands().dosToWindows();
        else if (kind == u'S')
            documents().saveCurrent();
        else if (kind == u'Y')
            editor->selectAll();
        else if (kind == u'W')
            QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
        else if (kind == u'C')
            m_window->textCommands().toUpperCase();
        else if (kind == u'c')
            m_window->textCommands().toLowerCase();
        QCoreApplication::processEvents();
    }
}

QString TestRecovery::copyJournals(const QString &name) const
{
    const QString to = m_dir->filePath(name);
    QDir().mkpath(to);
    const QDir from(recovery::folder(programDir()));
    for (const QString &file : from.entryList(QDir::Files))
        QFile::copy(from.filePath(file), to + u'/' + file);
    return to;
}

void TestRecovery::journalReplaysEdits_data()
{
    QTest::addColumn<QByteArray>("file");  // empty: an untitled document
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("records");  // record types the journal must hold
    QTest::addColumn<bool>("journalled");

    const QByteArray many = QByteArray("ab ").repeated(3000);
    QTest::newRow("typing, untitled") << QByteArray() << "tПривет|E|tмир" << "S" << true;
    QTest::newRow("deletes") << QByteArray("abc\r\ndef") << "H|D|D|tX|B|B" << "S" << true;
    QTest::newRow("undo and redo") << QByteArray() << "tabc|U|U|R|tz|U" << "SUR" << true;
    QTest::newRow("undo past a save") << QByteArray("base") << "tab|S|U|U|R" << "S" << true;
    QTest::newRow("back to the saved text") << QByteArray("base") << "tab|U|U" << "" << false;
    QTest::newRow("saved") << QByteArray("base") << "tab|S" << "" << false;
    QTest::newRow("save in between") << QByteArray("base") << "tab|S|tcd" << "S" << true;
    QTest::newRow("LF breaks") << QByteArray("a\nb\n") << "tX|E|tY" << "S" << true;
    QTest::newRow("replace-all, rebuilt") << many << "H|Aa/xyz|tQ" << "AS" << true;
    QTest::newRow("replace-all undone and redone") << many << "tQ|H|Aa/xyz|U|R|U" << "SAUR" << true;
    QTest::newRow("replace-all undone past a save") << many << "H|Aa/xyz|S|U|tQ" << "T" << true;
    QTest::newRow("conversion from KOI8-R") << QByteArray("\xF0\xD2\xC9\xD7\xC5\xD4") << "tx|K|tz" << "CS" << true;
    QTest::newRow("conversion undone") << QByteArray("\xF0\xD2\xC9\xD7\xC5\xD4") << "tx|K|U" << "CU" << true;
    const QByteArray russian = cp1251::encode(u"Привет, мир\r\nВторая строка ё");
    QTest::newRow("upper case of a line") << russian << "H|W|C|tq" << "KS" << true;
    QTest::newRow("lower case undone and redone") << russian << "tq|Y|c|U|R|U|tz" << "SKUR" << true;
    QTest::newRow("DOS to Windows") << QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2") << "tx|M|tz" << "M" << true;
    // A table conversion keeps the document unmodified, yet what is typed after it
    // applies to the converted text.
    const QByteArray dos = QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0\r\n\xB0\xB1\xB2\xDB");
    QTest::newRow("DOS to Windows, then typing") << dos << "M|Z|tX1" << "MS" << true;
    QTest::newRow("DOS to Windows alone") << dos << "M" << "M" << true;
    QTest::newRow("DOS to Windows, typing undone") << dos << "M|tab|U|U" << "MSUU" << true;
}

void TestRecovery::journalReplaysEdits()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, script);
    QFETCH(QString, records);
    QFETCH(bool, journalled);

    const QString path = file.isEmpty() ? QString() : writeFile(QStringLiteral("doc.txt"), file);
    start(path.isEmpty() ? QStringList() : QStringList{path});
    TextEditor *original = editor(0);
    run(original, script);
    documents().syncJournals();

    QList<recovery::Entry> entries = journals();
    if (!journalled) {
        QVERIFY(entries.isEmpty());
        QVERIFY(QDir(recovery::folder(programDir())).entryList(QDir::Files).isEmpty());
        return;
    }
    QCOMPARE(entries.size(), 1);
    QString types;
    for (const journal::Record &record : entries[0].contents.records)
        types += QChar(char(record.type));
    for (const QChar type : records)
        QVERIFY2(types.contains(type), qPrintable(types));
    // A replace-all or conversion is an operation, never the whole text again.
    if (!records.contains(u'T'))
        QVERIFY2(!types.contains(u'T'), qPrintable(types));

    // Restored from a copy, so that the original's journal stays as it is.
    entries = recovery::find(copyJournals(QStringLiteral("copy")));
    QStringList notes;
    QVERIFY(documents().restoreJournal(entries[0], notes));
    QCOMPARE(notes, QStringList());
    const Document &restored = documents().slot(documents().count() - 1);
    QCOMPARE(restored.editor->textBytes(), original->textBytes());
    QCOMPARE(int(restored.editor->lineBreak()), int(original->lineBreak()));
    QCOMPARE(restored.editor->caretLine(), original->caretLine());
    QCOMPARE(restored.editor->caretColumn(), original->caretColumn());
    QCOMPARE(restored.fileName, documents().slot(0).fileName);
    QVERIFY(restored.isModified());
    QVERIFY(restored.editor->isModified());
    if (!path.isEmpty() && !script.contains(u'S'))
        QCOMPARE(readFile(path), file);
}

void TestRecovery::closedWithoutSavingLeavesNoJournal()
{
    start();
    documents().newDocument();
    run(editor(1), QStringLiteral("tdraft"));
    documents().syncJournals();
    QCOMPARE(journals().size(), 1);
    // "Сохранить изменения в ...": No.
    m_prompts->answers = {QMessageBox::No};
    documents().tabBar()->closeSelectedTab();
    documents().syncJournals();
    QCOMPARE(documents().count(), 1);
    QCOMPARE(m_prompts->asked.size(), 1);
    QVERIFY(QDir(recovery::folder(programDir())).entryList(QDir::Files).isEmpty());
}

void TestRecovery::cutJournalRestoresWholeRecords()
{
    start();
    run(editor(0), QStringLiteral("thello"));
    documents().syncJournals();
    run(editor(0), QStringLiteral("tX"));
    documents().syncJournals();
    QFile file(journals().at(0).file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const journal::Contents whole = journal::read(bytes);
    QCOMPARE(whole.damagedBytes, 0);
    // The last step record: the one that typed X.
    qint64 stepStart = -1;
    qint64 stepEnd = -1;
    qint64 previousEnd = whole.baseEnd;
    for (const journal::Record &record : whole.records) {
        if (record.type == journal::RecordType::Step) {
            stepStart = previousEnd;
            stepEnd = record.end;
        }
        previousEnd = record.end;
    }
    QVERIFY(stepStart > whole.baseEnd);
    for (qint64 cut = stepStart; cut <= stepEnd; ++cut) {
        const journal::Contents contents = journal::read(bytes.left(cut));
        QVERIFY(contents.valid);
        QCOMPARE(contents.goodLength, cut == stepEnd ? stepEnd : stepStart);
        QCOMPARE(contents.damagedBytes, cut - contents.goodLength);
        TextEditor replayed;
        const recovery::ReplayResult result = recovery::replay(replayed, contents.records);
        QCOMPARE(result.failed, 0);
        QCOMPARE(replayed.textBytes(), cut == stepEnd ? QByteArray("helloX") : QByteArray("hello"));
    }
    // A flipped byte inside the record fails its checksum the same way.
    QByteArray flipped = bytes;
    flipped[stepStart + 12] = char(flipped[stepStart + 12] ^ 0x20);
    QCOMPARE(journal::read(flipped).goodLength, stepStart);
}

void TestRecovery::damagedJournalSaysWhatIsLost()
{
    start();
    run(editor(0), QStringLiteral("thello|E|tworld"));
    documents().syncJournals();
    const QString copy = copyJournals(QStringLiteral("copy"));
    const QString journalFile = recovery::find(copy).at(0).file;
    QFile file(journalFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    QVERIFY(file.resize(size - 3));
    file.close();

    QStringList notes;
    QVERIFY(documents().restoreJournal(recovery::find(copy).at(0), notes));
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].contains(QStringLiteral("конец журнала повреждён")), qPrintable(notes[0]));
    QVERIFY2(notes[0].contains(QStringLiteral("около 1 знаков")), qPrintable(notes[0]));
    // The caret record at the end was cut: the text is whole.
    QCOMPARE(documents().slot(1).editor->textBytes(), editor(0)->textBytes());
    // The restored document goes on in the same journal, cut back to its good part.
    run(documents().slot(1).editor, QStringLiteral("t!"));
    documents().syncJournals();
    const journal::Contents contents = journal::read([&] {
        QFile again(journalFile);
        return again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray();
    }());
    QCOMPARE(contents.damagedBytes, 0);
    TextEditor replayed;
    recovery::replay(replayed, contents.records);
    QCOMPARE(replayed.textBytes(), documents().slot(1).editor->textBytes());
}

// A journal whose conversion record is lost: the typing after it was made on the
// converted text and must not land in the unconverted one at another place.
void TestRecovery::stepOnAnotherTextStopsTheReplay()
{
    const QByteArray dos("\x8F\xE0\xA8\xA2\xA5\xE2 \xB0\xB1\xB2\xDB\xDC");
    const QString path = writeFile(QStringLiteral("dos.txt"), dos);
    start({path});
    run(editor(0), QStringLiteral("M|Z|tX1|tY"));
    documents().syncJournals();
    const QString copy = copyJournals(QStringLiteral("copy"));
    recovery::Entry entry = recovery::find(copy).at(0);
    const auto mapping = std::find_if(entry.contents.records.begin(), entry.contents.records.end(),
                                      [](const journal::Record &r) { return r.type == journal::RecordType::Mapping; });
    QVERIFY(mapping != entry.contents.records.end());
    entry.contents.records.erase(mapping);

    QStringList notes;
    QVERIFY(documents().restoreJournal(entry, notes));
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].contains(QStringLiteral("не подходит к тексту")), qPrintable(notes[0]));
    QVERIFY2(notes[0].contains(QStringLiteral("около 3 знаков")), qPrintable(notes[0]));
    // Nothing typed is placed anywhere: the text is the file's.
    QCOMPARE(documents().slot(1).editor->textBytes(), dos);
}

// The journal folder cannot be written: the user is told within 2 s; once it can be
// written again the journal holds the whole text, what was typed meanwhile included.
void TestRecovery::unwritableJournalIsShownAndCatchesUp()
{
    start();
    const QString folder = recovery::folder(programDir());
    QDir(folder).removeRecursively();
    // A file where the folder should be: no journal can be made, whoever runs the test.
    writeFile(QFileInfo(folder).fileName(), "in the way");
    NoticeBar *bar = documents().journalBar();
    run(editor(0), QStringLiteral("tfirst words"));
    QTRY_VERIFY_WITH_TIMEOUT(!bar->text().isEmpty(), 2000);
    QVERIFY2(bar->text().startsWith(QStringLiteral("Несохранённые изменения не защищены: не удаётся записать "
                                                   "журнал восстановления (")),
             qPrintable(bar->text()));
    run(editor(0), QStringLiteral("E|tmore"));
    QVERIFY(QFile::remove(folder));
    QTRY_VERIFY_WITH_TIMEOUT(bar->text().isEmpty(), DocumentJournal::kRetryMs + 3000);
    run(editor(0), QStringLiteral("t!"));
    documents().syncJournals();
    const QList<recovery::Entry> entries = journals();
    QCOMPARE(entries.size(), 1);
    TextEditor replayed;
    const recovery::ReplayResult result = recovery::replay(replayed, entries[0].contents.records);
    QCOMPARE(result.failed, 0);
    QCOMPARE(replayed.textBytes(), QByteArray("first words\r\nmore!"));
}

QString TestRecovery::leaveJournals()
{
    const QString path = writeFile(QStringLiteral("notes.txt"), "first line\r\nsecond");
    start({path});
    run(editor(0), QStringLiteral("tПравка "));
    documents().newDocument();
    run(editor(1), QStringLiteral("tновый текст|E|tещё"));
    documents().syncJournals();
    const QString kept = copyJournals(QStringLiteral("kept"));
    m_expected = {editor(0)->textBytes(), editor(1)->textBytes()};
    // A normal end removes the journals of documents left unsaved...
    cleanupFixture();
    [&] { QVERIFY(QDir(recovery::folder(programDir())).entryList(QDir::Files).isEmpty()); }();
    // ...so put back what a killed run would have left.
    const QDir from(kept);
    for (const QString &name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), recovery::folder(programDir()) + u'/' + name);
    return path;
}

void TestRecovery::startQuestion_data()
{
    // The buttons chosen in the question, in turn, and the answers to the confirmation
    // that "Удалить" asks.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("confirmations");
    QTest::addColumn<int>("restored");
    QTest::addColumn<int>("journalsLeft");
    // The file times of the journals: as written, equal, or the later tab's older.
    QTest::addColumn<int>("times");
    // A file named on the command line, open before the question.
    QTest::addColumn<bool>("withFile");
    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    QTest::newRow("Восстановить") << QList{0} << QList<int>{} << 2 << 2 << 0 << false;
    QTest::newRow("Восстановить, same file time") << QList{0} << QList<int>{} << 2 << 2 << 1 << false;
    QTest::newRow("Восстановить, later tab older") << QList{0} << QList<int>{} << 2 << 2 << 2 << false;
    QTest::newRow("Восстановить, started with a file") << QList{0} << QList<int>{} << 2 << 2 << 0 << true;
    QTest::newRow("Удалить, confirmed") << QList{1} << QList{yes} << 0 << 0 << 0 << false;
    QTest::newRow("Удалить, not confirmed, Позже") << QList{1, 2} << QList{no} << 0 << 2 << 0 << false;
    QTest::newRow("Удалить, not confirmed, Восстановить") << QList{1, 0} << QList{no} << 2 << 2 << 0 << false;
    QTest::newRow("Удалить, not confirmed, Удалить again") << QList{1, 1} << QList{no, yes} << 0 << 0 << 0 << false;
    QTest::newRow("Позже") << QList{2} << QList<int>{} << 0 << 2 << 0 << false;
    QTest::newRow("closed") << QList{-1} << QList<int>{} << 0 << 2 << 0 << false;
}

void TestRecovery::startQuestion()
{
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, confirmations);
    QFETCH(int, restored);
    QFETCH(int, journalsLeft);
    QFETCH(int, times);
    QFETCH(bool, withFile);
    const QString path = leaveJournals();
    const QByteArray onDisk = readFile(path);
    const QList<recovery::Entry> left = journals();
    QCOMPARE(left.size(), 2);
    // Listed in the order their tabs had, whatever the file times say.
    QCOMPARE(left[0].order.tab, 0);
    QCOMPARE(left[0].name(), QStringLiteral("notes.txt"));
    QCOMPARE(left[1].order.tab, 1);
    if (times > 0) {
        const QDateTime base = QDateTime::currentDateTime().addSecs(-60);
        for (int k = 0; k < 2; ++k) {
            QFile file(left[k].file);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(times == 1 ? base : base.addSecs(-10 * k), QFileDevice::FileModificationTime));
        }
    }

    const QString other = writeFile(QStringLiteral("other.txt"), "other");
    create(withFile ? QStringList{other} : QStringList{});
    m_prompts->choiceAnswers = answers;
    for (const int confirmation : confirmations)
        m_prompts->answers.append(QMessageBox::StandardButton(confirmation));
    m_app->show();
    QCOMPARE(m_prompts->choices.size(), answers.size());
    for (const ScriptedPrompts::Choice &asked : std::as_const(m_prompts->choices)) {
        QCOMPARE(asked.caption, QStringLiteral("Tavrilex"));
        QCOMPARE(asked.owner, m_window);
        QVERIFY(asked.text.startsWith(QStringLiteral("Восстановить несохранённые изменения?\n\n")));
        // Each file with its folder; an untitled document has none.
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).path());
        QVERIFY2(asked.text.contains(QStringLiteral("\nnotes.txt (%1) — ").arg(folder)), qPrintable(asked.text));
        QVERIFY(asked.text.contains(QStringLiteral("\nБезымянный — ")));
        QCOMPARE(asked.buttons, (QStringList{QStringLiteral("Восстановить"), QStringLiteral("Удалить"),
                                             QStringLiteral("Позже")}));
    }
    // Every "Удалить" was asked to be confirmed, and nothing else was asked.
    QCOMPARE(m_prompts->asked.size(), confirmations.size());
    for (const ScriptedPrompts::Asked &asked : std::as_const(m_prompts->asked)) {
        QCOMPARE(asked.text, QStringLiteral("Удалить несохранённые изменения без возможности восстановления?"));
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.owner, m_window);
    }
    // The restored documents take the place of the start's empty one; a file named at
    // the start stays before them.
    const int first = withFile ? 1 : 0;
    QCOMPARE(documents().count(), restored ? first + restored : 1);
    if (withFile)
        QCOMPARE(documents().slot(0).fileName, other);
    if (restored) {
        QCOMPARE(documents().slot(first).fileName, path);
        QCOMPARE(documents().slot(first).editor->textBytes(), m_expected[0]);
        QVERIFY(documents().slot(first).isModified());
        QCOMPARE(documents().slot(first + 1).fileName, kUntitled);
        QCOMPARE(documents().slot(first + 1).editor->textBytes(), m_expected[1]);
        QCOMPARE(documents().tabBar()->currentIndex(), first + 1);
        QCOMPARE(documents().currentDocument()->editor, documents().editorStack()->currentWidget());
    }
    documents().syncJournals();
    QCOMPARE(journals().size(), journalsLeft);
    QCOMPARE(readFile(path), onDisk);
}

void TestRecovery::changedFileRestoresAsUntitled()
{
    const QString path = leaveJournals();
    writeFile(QStringLiteral("notes.txt"), "changed elsewhere");
    create();
    m_prompts->choiceAnswers = {0};
    m_app->show();
    QCOMPARE(documents().count(), 2);
    QCOMPARE(documents().slot(0).fileName, kUntitled);
    QCOMPARE(documents().slot(0).editor->textBytes(), m_expected[0]);
    QVERIFY(documents().slot(0).isModified());
    QCOMPARE(m_prompts->asked.size(), 1);
    QVERIFY(m_prompts->asked[0].text.contains(QStringLiteral("«notes.txt»: файл на диске изменился")));
    QCOMPARE(readFile(path), QByteArray("changed elsewhere"));
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
