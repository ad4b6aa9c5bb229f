// A document and its file on disk: changes by other programs are read again or told, a
// save never overwrites them without a question, and saving keeps what the file was.
#include "../common/application_fixture.h"

#include "documents/notice_bar.h"
#include "editor/editor.h"

#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs init and cleanup around each data row, so each row gets its own initFixture and
// cleanupFixture pair. The tests write their file first, pass its path to start, and only then use
// the window, because documents() and editor() go through m_window.
class TestDocumentFiles : public QObject, private ApplicationFixture {
    Q_OBJECT

private slots:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void changedOnDisk_data();
    void changedOnDisk();
    void watchSeesAnAppend();
    void savingKeepsTheFile_data();
    void savingKeepsTheFile();
    void fullDiskKeepsTheOldFile();
    void saveAsOpensBesideTheDocument();

private:
    DocumentTable &documents() const { return m_window->documents(); }
    // Looks the editor up in slot 0 on each call instead of keeping a pointer. The tests here
    // start with a single file, so slot 0 is the document under test.
    TextEditor *editor() const { return documents().slot(0).editor; }
};

// Steps separated by "|": tTEXT types at the caret, a another program appends "more\n",
// w it writes the same bytes again, r it writes "new\n" to another file and renames that
// over the file, d it deletes the file, c the files are looked at, s Save, u undo,
// 0 and 1 the disk bar's buttons, m DOS to Windows.
void TestDocumentFiles::changedOnDisk_data()
{
    // The rows below must stream their values in this order and with exactly these types; Qt Test
    // checks that when the rows are built, not when the file is compiled.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("answers");   // to the questions asked
    QTest::addColumn<QByteArray>("text");      // the document's text at the end
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("bar");          // the disk bar's text, NAME for the file name
    QTest::addColumn<QByteArray>("disk");      // the file at the end; empty: gone
    QTest::addColumn<int>("questions");        // "…изменён на диске после открытия…" asked

    const QString reloaded = QStringLiteral("Файл «NAME» изменён другой программой и перечитан.");
    const QString changed = QStringLiteral("Файл «NAME» изменён на диске другой программой.");
    const QString deleted = QStringLiteral("Файл «NAME» удалён с диска.");
    // Named lists, because the stream operator needs a value whose type is exactly the column's
    // QList<int>. The buttons travel as int and are cast back to StandardButton in changedOnDisk.
    const QList<int> none;
    const QList<int> no{QMessageBox::No};
    const QList<int> yes{QMessageBox::Yes};
    // The typed X lands before "base", so the caret stands at the start of a freshly loaded
    // document. The later rows count on that too.
    QTest::newRow("load, edit, save") << "tX|s" << none << QByteArray("Xbase\n") << false << QString()
                                      << QByteArray("Xbase\n") << 0;
    QTest::newRow("unmodified, appended") << "a|c" << none << QByteArray("base\nmore\n") << false << reloaded
                                          << QByteArray("base\nmore\n") << 0;
    // The reload is itself a step that undo takes back. The old text then differs from the file,
    // so the document counts as modified, and the bar still tells of the reload.
    QTest::newRow("reload undone") << "a|c|u" << none << QByteArray("base\n") << true << reloaded
                                   << QByteArray("base\nmore\n") << 0;
    // The reload also took note of the file's new state: saving the undone text over
    // "base\nmore\n" asks nothing and empties the bar.
    QTest::newRow("reload undone, saved") << "a|c|u|s" << none << QByteArray("base\n") << false << QString()
                                          << QByteArray("base\n") << 0;
    // An unsaved edit rules out the silent reload. The typed text stays, the file stays, and the
    // bar only reports the change.
    QTest::newRow("modified, appended") << "tX|a|c" << none << QByteArray("Xbase\n") << true << changed
                                        << QByteArray("base\nmore\n") << 0;
    QTest::newRow("modified, save refused") << "tX|a|c|s" << no << QByteArray("Xbase\n") << true << changed
                                            << QByteArray("base\nmore\n") << 1;
    // With no look before it, the save itself has to find the change. The question comes although
    // the bar was never filled, and the answer No leaves both the file and the modified state as
    // they were.
    QTest::newRow("save without a look first") << "tX|a|s" << no << QByteArray("Xbase\n") << true << QString()
                                               << QByteArray("base\nmore\n") << 1;
    QTest::newRow("overwrite accepted") << "tX|a|s" << yes << QByteArray("Xbase\n") << false << QString()
                                        << QByteArray("Xbase\n") << 1;
    QTest::newRow("Перечитать") << "tX|a|c|0" << none << QByteArray("base\nmore\n") << false << QString()
                                << QByteArray("base\nmore\n") << 0;
    // Rereading through the bar throws the typed X away, but as an undoable step: one undo brings
    // "Xbase\n" back, modified again.
    QTest::newRow("Перечитать undone") << "tX|a|c|0|u" << none << QByteArray("Xbase\n") << true << QString()
                                       << QByteArray("base\nmore\n") << 0;
    // Keeping the text silences the bar, and a second look at the unchanged file must not raise it
    // again. It is no leave to overwrite, so the save still asks.
    QTest::newRow("Оставить мой текст, save asks") << "tX|a|c|1|c|s" << no << QByteArray("Xbase\n") << true
                                                   << QString() << QByteArray("base\nmore\n") << 1;
    // The text survives the deletion and becomes modified, since no file holds it any more. The
    // empty last byte array stands for a file that is gone.
    QTest::newRow("deleted") << "d|c" << none << QByteArray("base\n") << true << deleted << QByteArray() << 0;
    // There is nothing on disk to overwrite, so the save writes the file anew without a question.
    QTest::newRow("deleted, saved again") << "d|c|s" << none << QByteArray("base\n") << false << QString()
                                          << QByteArray("base\n") << 0;
    // The file gets a later time but the same bytes. A check that went by the time alone would
    // show the reload bar here.
    QTest::newRow("written alike") << "w|c" << none << QByteArray("base\n") << false << QString()
                                   << QByteArray("base\n") << 0;
    QTest::newRow("replaced by rename") << "r|c" << none << QByteArray("new\n") << false << reloaded
                                        << QByteArray("new\n") << 0;
    QTest::newRow("modified, replaced by rename, saved")
        << "tX|r|s" << yes << QByteArray("Xbase\n") << false << QString() << QByteArray("Xbase\n") << 1;
    // The file goes through "base\nmore\n", "base\nmore\nmore\n", "new\n" and "new\nmore\n".
    // Whatever is noticed on the way, the text must end up as the last of these.
    QTest::newRow("a burst of changes") << "a|a|r|a|c" << none << QByteArray("new\nmore\n") << false << reloaded
                                        << QByteArray("new\nmore\n") << 0;
}

void TestDocumentFiles::changedOnDisk()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, answers);
    QFETCH(QByteArray, text);
    QFETCH(bool, modified);
    QFETCH(QString, bar);
    QFETCH(QByteArray, disk);
    QFETCH(int, questions);

    const QString path = writeFile(QStringLiteral("f.txt"), "base\n");
    start({path});
    // The answers are queued before the script runs, because a question comes up inside
    // saveCurrent and needs its answer there and then.
    for (const int answer : answers)
        m_prompts->answers.append(QMessageBox::StandardButton(answer));
    // Another program's write lands in a later second than the load, as it would.
    const auto later = [&](const QString &file) {
        // ReadWrite opens the file without cutting it, so only its time changes. setFileTime works
        // on an open file only.
        QFile f(file);
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    };
    // "tX|a|c" becomes the steps "tX", "a" and "c". The first character picks the action and the
    // rest is the text to type, so a script must not hold an empty step.
    for (const QString &step : script.split(u'|')) {
        const QChar kind = step.at(0);
        if (kind == u't') {
            editor()->replaceSelection(step.mid(1).toLatin1());
        } else if (kind == u'a') {
            // The file is closed before its time is set. Otherwise the buffered bytes would reach
            // the disk afterwards and put the time back to now.
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("more\n");
            f.close();
            later(path);
        } else if (kind == u'w') {
            const QByteArray same = readFile(path);
            writeFile(QStringLiteral("f.txt"), same);
            later(path);
        } else if (kind == u'r') {
            // The time is set on the new file before the rename, which carries it along. The C
            // function is used because QFile::rename refuses to replace a file that exists.
            // Afterwards the path leads to a different inode.
            const QString other = writeFile(QStringLiteral("f.txt.new"), "new\n");
            later(other);
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        } else if (kind == u'd') {
            QVERIFY(QFile::remove(path));
        } else if (kind == u'c') {
            // An explicit look keeps the row from depending on when the file watch happens to
            // fire; watchSeesAnAppend covers the watch.
            documents().checkFiles();
        } else if (kind == u's') {
            documents().saveCurrent();
        } else if (kind == u'u') {
            editor()->undo();
        } else if (kind == u'0' || kind == u'1') {
            // The digit in the script is the button's index. The check for a hidden button matters
            // because click() works on a hidden button as well, and the step would pass without
            // the bar being shown.
            QPushButton *button = documents().diskBar()->button(kind.digitValue());
            QVERIFY(button && !button->isHidden());
            button->click();
        }
        // Lets queued signals and events arrive before the next step, so each step starts from a
        // settled window.
        QCoreApplication::processEvents();
    }
    // The editor gives its text with CR LF breaks.
    QCOMPARE(editor()->textBytes(), QByteArray(text).replace("\n", "\r\n"));
    QCOMPARE(documents().slot(0).isModified(), modified);
    QCOMPARE(editor()->isModified(), modified);
    // The status bar and the Save button follow the editor.
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text() == QStringLiteral(" Изменен"), modified);
    QCOMPARE(m_window->commands().toolButton(Command::Save)->isEnabled(), modified);
    QCOMPARE(documents().diskBar()->text(), QString(bar).replace(QStringLiteral("NAME"), QStringLiteral("f.txt")));
    // A missing file is read as empty bytes to match the rows that delete it. No row expects a
    // file that exists and is empty, so the two cannot be confused.
    QCOMPARE(QFileInfo::exists(path) ? readFile(path) : QByteArray(), disk);
    int asked = 0;
    // Goes through all boxes shown, not just the expected ones: an error message or any other
    // question fails the row with its text.
    for (const ScriptedPrompts::Asked &box : m_prompts->asked) {
        if (box.text == QStringLiteral("Файл «f.txt» изменён на диске после открытия. Перезаписать его?"))
            ++asked;
        else
            QFAIL(qPrintable(box.text));
    }
    QCOMPARE(asked, questions);
}

// No look is asked for: the watch sees the change.
void TestDocumentFiles::watchSeesAnAppend()
{
    const QString path = writeFile(QStringLiteral("watched.txt"), "one\n");
    start({path});
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    f.write("two\n");
    f.close();
    // The comparison is repeated while events run, for up to two seconds, since the notice from
    // the file system arrives at no fixed moment. checkFiles is not called, so the reload can come
    // only from the program's own watch.
    QTRY_COMPARE_WITH_TIMEOUT(editor()->textBytes(), QByteArray("one\r\ntwo\r\n"), 2000);
    QVERIFY(!editor()->isModified());
}

void TestDocumentFiles::savingKeepsTheFile_data()
{
    // The string picks the branches in savingKeepsTheFile. Of these rows only "readonly" expects
    // the save to fail.
    QTest::addColumn<QString>("kind");
    QTest::newRow("permissions") << "mode";
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("link to a link") << "chain";
    QTest::newRow("hard link") << "hardlink";
    QTest::newRow("no write permission") << "readonly";
}

void TestDocumentFiles::savingKeepsTheFile()
{
    QFETCH(QString, kind);
    if (kind == u"readonly" && ::geteuid() == 0)
        QSKIP("root may write any file: run as another user to see the refusal");
    const QString target = writeFile(QStringLiteral("target.txt"), "old\n");
    QString opened = target;
    const QString other = m_dir->filePath(QStringLiteral("other.txt"));
    // 0640 is a mode a newly created file does not usually get, so a save that put a fresh file in
    // place would show up. 0444 takes the write permission from the owner too.
    if (kind == u"mode" || kind == u"readonly")
        QVERIFY(::chmod(QFile::encodeName(target).constData(), kind == u"mode" ? 0640 : 0444) == 0);
    if (kind == u"symlink" || kind == u"chain") {
        opened = m_dir->filePath(QStringLiteral("link.txt"));
        // For "chain" the links run from link.txt to other.txt to target.txt. The first is made
        // while other.txt does not exist yet, which a symbolic link allows.
        QVERIFY(QFile::link(kind == u"chain" ? other : target, opened));
        if (kind == u"chain")
            QVERIFY(QFile::link(target, other));
    }
    // A second name for the same inode. If a save put a new file under target.txt, other.txt would
    // keep the old text.
    if (kind == u"hardlink")
        QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()) == 0);
    // stat follows symbolic links, and it is given the target's own path, so both calls describe
    // the file that holds the text and not a link.
    struct stat before;
    QVERIFY(::stat(QFile::encodeName(target).constData(), &before) == 0);

    start({opened});
    // Only the "readonly" row uses this answer; the others check that nothing was asked. Answering
    // No keeps the document under its name, still modified.
    m_prompts->answers = {QMessageBox::No};  // "Сохранить документ под другим именем?"
    editor()->replaceSelection("new ");
    documents().saveCurrent();

    struct stat after;
    QVERIFY(::stat(QFile::encodeName(target).constData(), &after) == 0);
    if (kind == u"readonly") {
        QCOMPARE(readFile(target), QByteArray("old\n"));
        QVERIFY(editor()->isModified());
        QCOMPARE(m_prompts->asked.size(), 1);
        QVERIFY2(m_prompts->asked[0].text.contains(QStringLiteral("Permission denied")), qPrintable(m_prompts->asked[0].text));
        QVERIFY(m_prompts->asked[0].text.endsWith(QStringLiteral("Сохранить документ под другим именем?")));
        return;
    }
    QCOMPARE(m_prompts->asked.size(), 0);
    QCOMPARE(readFile(target), QByteArray("new old\n"));
    // Mode, owner and group are compared together, because a save that swaps in a new file would
    // have to restore each of them.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    // The link the document was opened through must still be a link: the save has to follow it,
    // not replace it with a plain file.
    if (kind == u"symlink" || kind == u"chain")
        QVERIFY(QFileInfo(opened).isSymLink());
    if (kind == u"chain")
        QVERIFY(QFileInfo(other).isSymLink());
    if (kind == u"hardlink") {
        // The same inode number shows that the file was written in place, which is what lets the
        // other name see the new text.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(readFile(other), QByteArray("new old\n"));
    }
}

// A small file system that fills up: the old file stays whole and the document modified.
void TestDocumentFiles::fullDiskKeepsTheOldFile()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root");
    const QString mount = m_dir->filePath(QStringLiteral("small"));
    QDir().mkpath(mount);
    // execute returns the exit code of mount, or a negative number if it could not be run.
    // Anything but 0 skips the test, for instance in a container without the right to mount.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                     QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mount})
        != 0)
        QSKIP("this system lets no tmpfs be mounted here");
    // The program goes first: its watch on the file keeps the file system busy.
    const auto unmount = qScopeGuard([&] {
        // The guard runs on each way out, a failed check included, so the mount does not outlive
        // the test. cleanup() calls cleanupFixture once more afterwards, which therefore has to
        // bear a second call.
        cleanupFixture();
        QProcess::execute(QStringLiteral("umount"), {mount});
    });
    const QString path = mount + QStringLiteral("/letter.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20000, 'a'));
    file.close();
    start({path});
    // The text grows to 60000 + 20000 = 80000 bytes, more than the 65536 the file system holds. It
    // would not fit even if the old file were cut to nothing first, so the save must fail.
    editor()->replaceSelection(QByteArray(60000, 'b'));
    documents().saveCurrent();
    QCOMPARE(readFile(path), QByteArray(20000, 'a'));
    QVERIFY(editor()->isModified());
    QCOMPARE(m_prompts->asked.size(), 1);
    QVERIFY2(m_prompts->asked[0].text.contains(QStringLiteral("No space left on device")),
             qPrintable(m_prompts->asked[0].text));
    // No temporary file is left behind.
    QCOMPARE(QDir(mount).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestDocumentFiles::saveAsOpensBesideTheDocument()
{
    const QString path = writeFile(QStringLiteral("letter.txt"), "text\n");
    start({path});
    documents().saveCurrentAs();
    documents().saveCopyAsUtf8();
    documents().newDocument();
    documents().saveCurrentAs();
    // The dialogs are recorded in the order of the calls above: Save As for letter.txt, the UTF-8
    // copy, then Save As for the new document. The checks read only what each dialog was opened
    // with.
    const QList<ScriptedPrompts::Dialog> &dialogs = m_prompts->dialogs;
    QCOMPARE(dialogs.size(), 3);
    QCOMPARE(dialogs[0].initialName, QFileInfo(path).absoluteFilePath());
    QCOMPARE(dialogs[0].title, QStringLiteral("Сохранить как"));
    QCOMPARE(dialogs[1].title, QStringLiteral("Сохранить копию в UTF-8"));
    // The copy is offered in the document's folder but under another name, so accepting the
    // suggestion does not put the copy over the document itself.
    QCOMPARE(QFileInfo(dialogs[1].initialName).absolutePath(), QFileInfo(path).absolutePath());
    QVERIFY(dialogs[1].initialName != QFileInfo(path).absoluteFilePath());
    // A new document, with no folder chosen in a dialog yet: the home folder, never the
    // program's.
    QCOMPARE(dialogs[2].initialName, QDir::homePath() + u'/');
}

QTEST_MAIN(TestDocumentFiles)
#include "tst_document_files.moc"
