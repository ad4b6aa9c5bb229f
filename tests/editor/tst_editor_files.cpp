/*
 * Drives the editor's loading and saving against real files in a temporary folder and checks the
 * bytes in the editor, the bytes on disk and the error text. Qt Test runs init before and cleanup
 * after each test function and each data row, so a test starts with an empty folder and a new
 * editor. The write helper makes a fixture, the test loads, edits or saves it, and read fetches
 * the result for comparison. Tests that change folder permissions or the process's file size limit
 * put them back before checking the save, because a failed check returns at once.
 */
#include "editor/editor.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

// Loading and saving through the editor, compared byte for byte.
class TestEditorFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineBreakStyles_data();
    void lineBreakStyles();
    void everyByteValueRoundTrips();
    void binaryFileRoundTrips();
    void breaksAcrossReadPiecesStayWhole_data();
    void breaksAcrossReadPiecesStayWhole();
    void loadLeavesNothingToUndo();
    void editThenSaveWritesStyle();
    void openErrors_data();
    void openErrors();
    void unreadableFile();
    void failedWriteKeepsOldFile();
    void saveIntoMissingFolderReportsError();
    void saveKeepsPermissions();
    void saveThroughSymlinkKeepsLink();
    void saveIntoReadOnlyFolderKeepsOldFile();
    void saveOverFileHeldOpenElsewhere();
    void fileChangingWhileRead_data();
    void fileChangingWhileRead();
    void tenMegabyteLineLoadsAndPaints();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QByteArray read(const QString &path);
    QTemporaryDir *m_dir = nullptr;
    TextEditor *m_editor = nullptr;
};

void TestEditorFiles::init()
{
    // Both objects are owned through plain pointers from here until cleanup deletes them. Deleting
    // the QTemporaryDir also removes the folder with its files.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_editor = new TextEditor;
}

void TestEditorFiles::cleanup()
{
    delete m_editor;
    delete m_dir;
}

// Returns the full path of the new file. The QFile is closed when the function returns, so the
// bytes are flushed before a test uses the path. Failure aborts the run through qFatal, since
// QVERIFY contains a bare return and cannot be used in a function that returns a value.
QString TestEditorFiles::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    return path;
}

QByteArray TestEditorFiles::read(const QString &path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one. Without it the
    // "empty file" row would also pass if nothing had been saved.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A file with one kind of break keeps it, a file with several kinds is saved with CR LF
// throughout, and a file without breaks counts as CR LF. The line count is one more than the
// number of breaks, so "a\r\nb\r\n" has 3 lines, but an empty file counts as 0.
void TestEditorFiles::lineBreakStyles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("saved");
    const int crlf = int(LineBreak::CRLF), lf = int(LineBreak::LF), cr = int(LineBreak::CR);
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << crlf << 3 << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF") << QByteArray("a\nb\n\nc") << lf << 4 << QByteArray("a\nb\n\nc");
    QTest::newRow("CR") << QByteArray("a\rb") << cr << 2 << QByteArray("a\rb");
    QTest::newRow("no break at all") << QByteArray("abc") << crlf << 1 << QByteArray("abc");
    QTest::newRow("empty file") << QByteArray() << crlf << 0 << QByteArray();
    QTest::newRow("only a break") << QByteArray("\n") << lf << 2 << QByteArray("\n");
    QTest::newRow("mixed written as CR LF") << QByteArray("a\nb\r\nc\rd") << crlf << 4
                                            << QByteArray("a\r\nb\r\nc\r\nd");
    // LF followed by CR is not a pair: it makes two breaks of different kinds, so three lines, the
    // middle one empty, and CR LF for both on saving.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << crlf << 3 << QByteArray("a\r\n\r\nb");
    QTest::newRow("trailing lone CR in mixed") << QByteArray("a\r\nb\r") << crlf << 3
                                               << QByteArray("a\r\nb\r\n");
}

void TestEditorFiles::lineBreakStyles()
{
    QFETCH(QByteArray, file);
    QFETCH(int, style);
    QFETCH(int, lines);
    QFETCH(QByteArray, saved);
    const QString path = write(QStringLiteral("in.txt"), file);
    QString error;
    QVERIFY2(m_editor->loadFromFile(path, &error), qPrintable(error));
    QCOMPARE(int(m_editor->lineBreak()), style);
    QCOMPARE(m_editor->lineCountForStatus(), lines);
    // The reported size has to agree with the text handed out, whose breaks take one or two bytes
    // depending on the style.
    QCOMPARE(m_editor->byteSize(), qint64(m_editor->textBytes().size()));
    // Saving under a second name leaves in.txt out of the comparison: the folder is new for this
    // row, so out.txt can hold nothing but what this save wrote.
    const QString out = m_dir->filePath(QStringLiteral("out.txt"));
    QVERIFY2(m_editor->saveToFile(out, &error), qPrintable(error));
    QCOMPARE(read(out), saved);
}

// Builds 256 bytes holding each value once, in rising order except that LF is moved to directly
// after CR. The pair is then the sole line break, so the file is not mixed and has to come back
// unchanged, the zero byte included.
void TestEditorFiles::everyByteValueRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        if (b == '\r')
            all += "\r\n";
        else if (b != '\n')
            all += char(b);
    }
    const QString path = write(QStringLiteral("all.bin"), all);
    QVERIFY(m_editor->loadFromFile(path));
    QCOMPARE(m_editor->byteSize(), qint64(all.size()));
    QCOMPARE(m_editor->textBytes(), all);
    // The first line is the 12 values below CR without LF (0 to 9, 11 and 12), returned without
    // its break.
    QCOMPARE(m_editor->lineBytes(0), all.left(all.indexOf('\r')));
    QVERIFY(m_editor->saveToFile(path));
    QCOMPARE(read(path), all);
}

// CRs are removed before each LF is widened to CR LF. In the opposite order the second step would
// strip the CRs just added and leave bare LFs.
void TestEditorFiles::binaryFileRoundTrips()
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(1251);
    QByteArray bytes(300000, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    // Lone CRs and LFs would be rewritten as CR LF, as every mixed file is.
    bytes.replace("\r", "").replace("\n", "\r\n");
    const QString path = write(QStringLiteral("random.bin"), bytes);
    QVERIFY(m_editor->loadFromFile(path));
    QVERIFY(m_editor->saveToFile(path));
    QCOMPARE(read(path), bytes);
}

void TestEditorFiles::breaksAcrossReadPiecesStayWhole_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("savedTail");
    // The head has no break, so one whole CR LF gives 2 lines. Taking its halves as separate
    // breaks would give 3.
    QTest::newRow("CR LF split") << QByteArray("\r\nb") << 2 << QByteArray("\r\nb");
    // The later lone LF makes the file mixed, so the split pair has to be recognised while the
    // breaks are also being rewritten.
    QTest::newRow("mixed, CR LF split") << QByteArray("\r\nb\nc") << 3 << QByteArray("\r\nb\r\nc");
}

void TestEditorFiles::breaksAcrossReadPiecesStayWhole()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, lines);
    QFETCH(QByteArray, savedTail);
    // Files are read in pieces of 4 MB; the CR ends the first piece.
    const QByteArray head((4 << 20) - 1, '\xe0');
    const QString path = write(QStringLiteral("split.txt"), head + tail);
    QVERIFY(m_editor->loadFromFile(path));
    QCOMPARE(m_editor->lineCountForStatus(), lines);
    QVERIFY(m_editor->saveToFile(path));
    QCOMPARE(read(path), head + savedTail);
}

void TestEditorFiles::loadLeavesNothingToUndo()
{
    // Typing first gives the load a modified mark and an undo step to clear. The spy is created
    // afterwards, so it counts signals from the load alone.
    m_editor->replaceSelection("typed");
    QVERIFY(m_editor->isModified());
    QSignalSpy changed(m_editor, &TextEditor::changed);
    QVERIFY(m_editor->loadFromFile(write(QStringLiteral("a.txt"), "x\r\ny")));
    QVERIFY(!m_editor->isModified());
    QVERIFY(!m_editor->canUndo());
    QCOMPARE(changed.count(), 0);
    // Caret lines count from 1, so this is the first line. The size of 4 below is x, CR, LF and y.
    QCOMPARE(m_editor->caretLine(), 1);
    QCOMPARE(m_editor->byteSize(), 4);
}

void TestEditorFiles::editThenSaveWritesStyle()
{
    const QString path = write(QStringLiteral("lf.txt"), "one\ntwo");
    QVERIFY(m_editor->loadFromFile(path));
    // Line and column both count from 1, so column 4 is the place just after "one".
    m_editor->setCaretLineColumn(1, 4);
    // The inserted break is CR LF although the file uses LF. The saved bytes below show that it
    // takes the document's style, while the byte 0xFF passes through as it is.
    m_editor->replaceSelection("\r\nmid\xff");
    QVERIFY(m_editor->isModified());
    QVERIFY(m_editor->saveToFile(path));
    QVERIFY(!m_editor->isModified());
    QCOMPARE(read(path), QByteArray("one\nmid\xff\ntwo"));
    // Saving marks this point of the history as unmodified. Undo moves away from it, so the text
    // counts as modified, and redo arrives back at it.
    m_editor->undo();
    QVERIFY(m_editor->isModified());
    m_editor->redo();
    QVERIFY(!m_editor->isModified());
}

void TestEditorFiles::openErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("vanished") << QStringLiteral("gone.txt") << QStringLiteral("No such file or directory");
    QTest::newRow("folder") << QStringLiteral("sub") << QStringLiteral("Is a directory");
}

void TestEditorFiles::openErrors()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // The folder is made for both rows. It matters to the "folder" row, whose name exists but
    // cannot be opened as a file.
    QDir(m_dir->path()).mkdir(QStringLiteral("sub"));
    // Earlier text is needed to show what a failed load does to it: the checks below expect an
    // empty, unmodified document with no history, not the old text.
    m_editor->replaceSelection("old text");
    const QString path = m_dir->filePath(name);
    QString error;
    QVERIFY(!m_editor->loadFromFile(path, &error));
    // Passing both values in one call of arg fills the places in a single pass, so a percent sign
    // in the path is not taken for a place marker.
    QCOMPARE(error, QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    QCOMPARE(m_editor->textBytes(), QByteArray());
    QVERIFY(!m_editor->isModified());
    QVERIFY(!m_editor->canUndo());
}

void TestEditorFiles::unreadableFile()
{
    if (geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    const QString path = write(QStringLiteral("secret.txt"), "x");
    // The file exists but its owner may only write it, so opening it for reading fails on
    // permissions and not on a missing name. The folder stays writable, so cleanup can still
    // delete the file.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QString error;
    QVERIFY(!m_editor->loadFromFile(path, &error));
    QCOMPARE(error, QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path));
}

// Saves 256 KB while the process may write no file beyond 64 KB. SIGXFSZ would by default end the
// process at that point; with the signal ignored, the write call returns an error that the editor
// can report.
void TestEditorFiles::failedWriteKeepsOldFile()
{
    const QByteArray old("old contents\r\n");
    const QString path = write(QStringLiteral("keep.txt"), old);
    m_editor->setTextBytes(QByteArray(256 * 1024, 'x'));
    m_editor->setModified(true);
    // A file size limit makes the write fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
    // but could not raise a lowered hard limit.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const bool ok = m_editor->saveToFile(path, &error);
    // Restored before the first check: a failing QVERIFY returns from the function, and the low
    // limit would then break later tests that write files of many megabytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(!ok);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)), qPrintable(error));
    // The prefix check alone would accept a message with no reason after it, so the message also
    // has to be longer than the prefix.
    QVERIFY(error.size() > QStringLiteral("Cannot create file \"%1\". ").arg(path).size());
    QCOMPARE(read(path), old);
    // The failed save may leave no other listed file beside the old one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    QVERIFY(m_editor->isModified());
}

void TestEditorFiles::saveIntoMissingFolderReportsError()
{
    // None of the three folders exists, and saving is expected to report that, not to create them.
    const QString path = m_dir->filePath(QStringLiteral("no/such/folder/x.txt"));
    QString error;
    QVERIFY(!m_editor->saveToFile(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)), qPrintable(error));
}

void TestEditorFiles::saveKeepsPermissions()
{
    const QString path = write(QStringLiteral("perm.txt"), "x");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    QVERIFY(m_editor->loadFromFile(path));
    m_editor->replaceSelection("y");
    QVERIFY(m_editor->saveToFile(path));
    // Loading leaves the caret at the start, so "y" goes in front of "x".
    QCOMPARE(read(path), QByteArray("yx"));
    // On Unix, Qt reports the current user's rights (0x0700) beside the owner's (0x7000). The mask
    // drops them: 0x6640 becomes 0x6040, which is what was set.
    QCOMPARE(QFile::permissions(path) & 0x7077, permissions);
}

// If the save put a new file in place of the path it was given, the link would become a plain file
// and the target would still say "old". Both are checked.
void TestEditorFiles::saveThroughSymlinkKeepsLink()
{
    const QString target = write(QStringLiteral("target.txt"), "old");
    const QString link = m_dir->filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(m_editor->loadFromFile(link));
    m_editor->setTextBytes("new");
    QVERIFY(m_editor->saveToFile(link));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(read(target), QByteArray("new"));
}

void TestEditorFiles::saveIntoReadOnlyFolderKeepsOldFile()
{
    if (geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    const QString path = write(QStringLiteral("old.txt"), "old");
    QVERIFY(m_editor->loadFromFile(path));
    m_editor->replaceSelection("new ");
    // Without write permission on the folder no file can be created or renamed in it, though
    // old.txt itself stays writable. The save has to fail here and not fall back on overwriting
    // the file directly.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QString error;
    const bool ok = m_editor->saveToFile(path, &error);
    // Write permission comes back before the checks, since after an early return cleanup could not
    // empty the folder.
    QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!ok);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)), qPrintable(error));
    QCOMPARE(read(path), QByteArray("old"));
    // The edit stays in the editor and stays marked as modified, so it can still be saved
    // elsewhere.
    QCOMPARE(m_editor->textBytes(), QByteArray("new old"));
    QVERIFY(m_editor->isModified());
}

// Another process reading the file while it is saved sees the old contents whole; the
// file on disk afterwards holds the new contents whole.
void TestEditorFiles::saveOverFileHeldOpenElsewhere()
{
    const QByteArray old = QByteArray("old line\r\n").repeated(1000);
    const QString path = write(QStringLiteral("held.txt"), old);
    // The shell opens the file as descriptor 3, prints "open", waits for a line and only then
    // copies the descriptor to its output. The path is passed as $1, so it needs no quoting inside
    // the script; the second "sh" fills $0.
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo open; read go; cat <&3"),
                                        QStringLiteral("sh"), path});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(5000));
    // This line proves that the descriptor is open before the save starts. Otherwise the shell
    // might open the new file and the test would show nothing.
    QCOMPARE(holder.readLine(), QByteArray("open\n"));

    m_editor->setTextBytes("new text");
    QString error;
    QVERIFY2(m_editor->saveToFile(path, &error), qPrintable(error));
    holder.write("go\n");
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
    QCOMPARE(holder.readAllStandardOutput(), old);
    QCOMPARE(read(path), QByteArray("new text"));
}

void TestEditorFiles::fileChangingWhileRead_data()
{
    QTest::addColumn<bool>("grows");
    QTest::newRow("shrinks") << false;
    QTest::newRow("grows") << true;
}

// While the file is read in pieces another writer cuts it short or appends to it: the
// editor ends up with the bytes that were there when each piece was read, never more
// than the file held and never anything out of order.
void TestEditorFiles::fileChangingWhileRead()
{
    QFETCH(bool, grows);
    const QByteArray line("0123456789 line of a changing file\r\n");
    // The line is 36 bytes long, so 1165084 whole lines make 41943024 bytes, which takes ten reads
    // of up to 4 MB.
    const QByteArray original = line.repeated(40 * 1024 * 1024 / line.size());
    const QByteArray tail = QByteArray("appended line\r\n").repeated(64 * 1024);
    const QString path = write(QStringLiteral("changing.txt"), original);

    // Makes 20 changes with a pause of 5 ms after each, so they spread over at least 100 ms. A
    // growing file gains 983040 bytes a step; a shrinking one loses 100 whole lines, 3600 bytes.
    std::thread writer([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return;
        for (int i = 0; i < 20; ++i) {
            if (grows) {
                file.seek(file.size());
                file.write(tail);
            } else {
                file.resize(qMax<qint64>(0, file.size() - 100 * line.size()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QString error;
    const bool loaded = m_editor->loadFromFile(path, &error);
    // The thread uses local variables by reference, and destroying a std::thread that is not
    // joined ends the program, so the join comes before any check that can return.
    writer.join();
    QVERIFY2(loaded, qPrintable(error));
    const QByteArray text = m_editor->textBytes();
    const QByteArray final = read(path);
    // The file never held less than the original while growing and never less than the final text
    // while shrinking. These are the lower bounds; the startsWith checks rule out foreign or
    // misplaced bytes.
    if (grows) {
        QVERIFY(text.size() >= original.size());
        QVERIFY(final.startsWith(text));
    } else {
        QVERIFY(text.size() >= final.size());
        QVERIFY(original.startsWith(text));
    }
    QVERIFY(!m_editor->isModified());
}

void TestEditorFiles::tenMegabyteLineLoadsAndPaints()
{
    QByteArray line(10 << 20, 'w');
    // A space at every eighth place (7, 15, 23 and so on) gives the layout word boundaries inside
    // the single line of 10485760 bytes.
    for (qsizetype i = 7; i < line.size(); i += 8)
        line[i] = ' ';
    const QString path = write(QStringLiteral("long.txt"), "short\r\n" + line + "\r\nend");
    QVERIFY(m_editor->loadFromFile(path));
    // The 12 extra bytes are "short" (5), two CR LF pairs (4) and "end" (3).
    QCOMPARE(m_editor->byteSize(), qint64(line.size()) + 12);
    QCOMPARE(m_editor->lineBytes(1).size(), line.size());
    QCOMPARE(m_editor->lineBytes(2), QByteArray("end"));
    // The first painting lays the whole line out once; it must come to an end.
    m_editor->resize(400, 300);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    QVERIFY(!m_editor->grab().isNull());
}

// QTEST_MAIN creates the QApplication that the editor widget needs. The moc output is included
// below because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestEditorFiles)
#include "tst_editor_files.moc"
