#include "core/cp1251.h"
#include "documents/status_bar.h"
#include "editor/editor.h"
#include "../common/application_fixture.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Large files are read from the event loop in steps: the window is there and answers
// while the text comes in, the progress shows with "Отмена", and a cancelled, closed or
// unfinished load never reaches the file on disk.
class TestBackgroundLoad : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsInStepsWhileTheEventLoopRuns();
    void startupShowsTheWindowBeforeTheText();
    void cancelLeavesAFailedOpen();
    void savingWhileLoadingWritesNothing_data();
    void savingWhileLoadingWritesNothing();
    void closingDuringLoad_data();
    void closingDuringLoad();
    void mixedBreaksAreReadAgain();
    void smallFilesAreReadAtOnce();

private:
    // A Windows-1251 text of about mb megabytes with CR LF breaks and Cyrillic letters.
    QString writeBigFile(const QString &name, int mb);
    TextEditor *editor(int index) { return m_window->documents().slot(index).editor; }
    // Every new editor's load counts as older than the half second after which it shows.
    void showProgressAtOnce();
    QByteArray m_bytes;
};

void TestBackgroundLoad::init()
{
    initFixture();
}

void TestBackgroundLoad::cleanup()
{
    cleanupFixture();
}

QString TestBackgroundLoad::writeBigFile(const QString &name, int mb)
{
    const QByteArray line = cp1251::encode(QStringLiteral("Строка текста: съешь же ещё этих мягких булок 0123456789\r\n"));
    m_bytes.clear();
    m_bytes.reserve(qsizetype(mb) << 20);
    for (qint64 n = 0; m_bytes.size() < (qint64(mb) << 20); ++n) {
        m_bytes += QByteArray::number(n);
        m_bytes += line;
    }
    return writeFile(name, m_bytes);
}

void TestBackgroundLoad::showProgressAtOnce()
{
    connect(&m_window->documents(), &DocumentTable::editorCreated, this, [](TextEditor *created) {
        created->setProgressClock([] { return DocumentTable::kShowLoadAfterMs; });
    });
}

void TestBackgroundLoad::loadsInStepsWhileTheEventLoopRuns()
{
    const QString path = writeBigFile(QStringLiteral("big.txt"), 64);
    start();
    DocumentTable &documents = m_window->documents();
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(1);

    QVERIFY(documents.openFile(path));
    TextEditor *loading = editor(1);
    QSignalSpy progress(loading, &TextEditor::loadProgress);
    QSignalSpy finished(loading, &TextEditor::loadFinished);
    // Nothing of the file yet, and nothing can be typed into the empty text.
    QVERIFY(loading->isLoading());
    QVERIFY(loading->isReadOnly());
    QCOMPARE(loading->byteSize(), qint64(0));
    QVERIFY(!documents.slot(1).hasFile());

    // Nothing typed goes in, also after a scheme chosen meanwhile put the empty text into
    // a document with style memory.
    documents.schemes()->apply(documents.slot(1), 2);
    QTest::keyClicks(loading, QStringLiteral("abc"));
    loading->replaceSelection("inserted");
    QCOMPARE(loading->byteSize(), qint64(0));
    QVERIFY(loading->isReadOnly());

    // Another tab can be selected meanwhile; the load goes on.
    documents.tabBar()->setCurrentIndex(0);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY2(progress.size() >= 2, qPrintable(QString::number(progress.size())));
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress[i].at(0).toLongLong() >= progress[i - 1].at(0).toLongLong());

    QVERIFY(loading->textBytes() == m_bytes);
    QVERIFY(!loading->isReadOnly());
    QVERIFY(documents.slot(1).hasFile());
    QCOMPARE(documents.tabBar()->tabText(1), QStringLiteral(" big"));
    // Reading is no edit: nothing to undo, not modified, no recovery journal.
    QVERIFY(!loading->canUndo());
    QVERIFY(!loading->isModified());
    documents.syncJournals();
    QVERIFY(QDir(programDir() + QStringLiteral("Recovery")).entryList(QDir::Files).isEmpty());
    QVERIFY(prompts()->asked.isEmpty());
    QCOMPARE(documents.recentFiles().value(0), path);
}

void TestBackgroundLoad::startupShowsTheWindowBeforeTheText()
{
    const QString path = writeBigFile(QStringLiteral("big.txt"), 48);
    start({path});
    // Shown, with the file's tab, before its text has been read.
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->documents().tabBar()->count(), 1);
    QCOMPARE(m_window->documents().slot(0).fileName, path);
    QVERIFY(editor(0)->isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!editor(0)->isLoading(), 60000);
    QVERIFY(editor(0)->textBytes() == m_bytes);
}

void TestBackgroundLoad::cancelLeavesAFailedOpen()
{
    const QString path = writeBigFile(QStringLiteral("big.txt"), 64);
    start();
    showProgressAtOnce();
    DocumentTable &documents = m_window->documents();
    auto *status = static_cast<DocumentStatusBar *>(m_window->statusBar());
    QVERIFY(!status->cancelLoadButton()->isVisible());
    QVERIFY(documents.openFile(path));
    TextEditor *loading = editor(1);

    // The user clicks "Отмена" as soon as the progress shows.
    QString tabWhileLoading;
    int percentWhileLoading = -1;
    connect(loading, &TextEditor::loadProgress, this, [&] {
        if (tabWhileLoading.isEmpty() && status->cancelLoadButton()->isVisible()) {
            tabWhileLoading = documents.tabBar()->tabText(1);
            percentWhileLoading = status->loadBar()->value();
            QCOMPARE(status->cancelLoadButton()->text(), QStringLiteral("Отмена"));
            QTest::mouseClick(status->cancelLoadButton(), Qt::LeftButton);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(!loading->isLoading(), 60000);
    QVERIFY2(tabWhileLoading.startsWith(QStringLiteral(" big (")) && tabWhileLoading.endsWith(QStringLiteral(" %)")),
             qPrintable(tabWhileLoading));
    QVERIFY(percentWhileLoading >= 0 && percentWhileLoading < 100);

    // As a file that could not be read: its name kept, no text, no message, nothing shown.
    const Document &doc = documents.slot(1);
    QCOMPARE(doc.fileName, path);
    QVERIFY(doc.unread);
    QCOMPARE(loading->byteSize(), qint64(0));
    QVERIFY(!loading->isReadOnly());
    QCOMPARE(documents.tabBar()->tabText(1), QStringLiteral(" big"));
    QVERIFY(!status->cancelLoadButton()->isVisible());
    QVERIFY(!status->loadBar()->isVisible());
    QVERIFY(prompts()->asked.isEmpty());

    // Save asks for a name; cancelling it leaves the file as it was.
    loading->replaceSelection("typed");
    prompts()->saveAnswers = {QString()};
    m_window->commands().action(Command::Save)->trigger();
    QCOMPARE(prompts()->dialogs.size(), 1);
    QCOMPARE(prompts()->dialogs[0].kind, QStringLiteral("save"));
    QVERIFY(readFile(path) == m_bytes);
}

void TestBackgroundLoad::savingWhileLoadingWritesNothing_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Save") << Command::Save;
    QTest::newRow("Save As") << Command::SaveAs;
}

void TestBackgroundLoad::savingWhileLoadingWritesNothing()
{
    QFETCH(Command, command);
    const QString path = writeBigFile(QStringLiteral("big.txt"), 64);
    start();
    DocumentTable &documents = m_window->documents();
    QVERIFY(documents.openFile(path));
    prompts()->saveAnswers = {path};
    prompts()->answers = {QMessageBox::Yes, QMessageBox::Yes};
    m_window->commands().action(command)->trigger();
    QVERIFY(editor(1)->isLoading());
    QVERIFY(prompts()->dialogs.isEmpty());
    QVERIFY(prompts()->asked.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!editor(1)->isLoading(), 60000);
    QVERIFY(readFile(path) == m_bytes);
    QVERIFY(editor(1)->textBytes() == m_bytes);
}

void TestBackgroundLoad::closingDuringLoad_data()
{
    QTest::addColumn<bool>("wholeWindow");
    QTest::newRow("the tab") << false;
    QTest::newRow("the window") << true;
}

void TestBackgroundLoad::closingDuringLoad()
{
    QFETCH(bool, wholeWindow);
    const QString path = writeBigFile(QStringLiteral("big.txt"), 64);
    start();
    DocumentTable &documents = m_window->documents();
    QVERIFY(documents.openFile(path));
    QSignalSpy progress(editor(1), &TextEditor::loadProgress);
    QVERIFY(progress.wait(10000));
    QVERIFY(editor(1)->isLoading());
    if (wholeWindow) {
        QVERIFY(m_window->close());
        cleanupFixture();
    } else {
        QTest::mouseClick(documents.tabBar(), Qt::LeftButton, {}, documents.tabBar()->closeButtonRect().center());
        QCOMPARE(documents.tabBar()->count(), 1);
        QVERIFY(!documents.slot(1).isLive());
        auto *status = static_cast<DocumentStatusBar *>(m_window->statusBar());
        QVERIFY(!status->cancelLoadButton()->isVisible());
        // The event loop runs on with nothing left of the load.
        QTest::qWait(200);
        QCOMPARE(documents.tabBar()->count(), 1);
        QVERIFY(!editor(0)->isLoading());
        QVERIFY(prompts()->asked.isEmpty());
    }
    QVERIFY(readFile(path) == m_bytes);
}

void TestBackgroundLoad::mixedBreaksAreReadAgain()
{
    // LF breaks throughout and one CR LF near the end: the second reading makes every
    // break CR LF, and the progress never passes the size in either reading.
    writeBigFile(QStringLiteral("unused.txt"), 40);
    QByteArray lf = m_bytes;
    lf.replace("\r\n", "\n");
    lf.insert(lf.size() - 10, "\r\n");
    const QString path = writeFile(QStringLiteral("mixed.txt"), lf);
    start();
    QVERIFY(m_window->documents().openFile(path));
    TextEditor *loading = editor(1);
    QSignalSpy progress(loading, &TextEditor::loadProgress);
    QSignalSpy finished(loading, &TextEditor::loadFinished);
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    for (const QList<QVariant> &at : std::as_const(progress))
        QVERIFY(at.at(0).toLongLong() <= lf.size() && at.at(1).toLongLong() == lf.size());
    QCOMPARE(loading->lineBreak(), LineBreak::CRLF);
    // The engine holds CR LF after the first line, where the file has LF.
    const long secondLine = loading->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1UL);
    QCOMPARE(secondLine - loading->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0UL), 2L);
    QByteArray expected = lf;
    expected.replace("\r\n", "\n").replace("\n", "\r\n");
    QVERIFY(loading->textBytes() == expected);
}

void TestBackgroundLoad::smallFilesAreReadAtOnce()
{
    const QString path = writeFile(QStringLiteral("small.txt"), "small");
    start();
    QVERIFY(m_window->documents().openFile(path));
    QVERIFY(!editor(1)->isLoading());
    QCOMPARE(editor(1)->textBytes(), QByteArray("small"));
}

QTEST_MAIN(TestBackgroundLoad)
#include "tst_background_load.moc"
