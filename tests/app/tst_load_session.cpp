// A long session in one process: 31 documents opened and closed again and again, a
// long stretch of typing undone, replace-all on a large document, and one hand-off
// message carrying hundreds of paths. Heap memory in use must come back to where it
// was after the first round, and every text must read as it was written.
// Under AddressSanitizer its leak check at exit covers what the heap figure cannot.
#include "app/single_instance.h"
#include "core/cp1251.h"
#include "core/handoff.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "tools/find_page.h"
#include "tools/tool_pages.h"
#include "tools/tools_panel.h"
#include "../common/application_fixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <atomic>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

constexpr int kRounds = 200;
constexpr int kTypedChars = 100000;
constexpr qint64 kBigBytes = 50 << 20;
constexpr int kHandOffPaths = 500;

#if defined(__SANITIZE_ADDRESS__)
std::size_t heapInUse()
{
    return __sanitizer_get_current_allocated_bytes();
}
#else
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif

// Caches that fill once (fonts, glyphs, styles) settle in the first round; growth
// beyond this after it is memory the session failed to give back.
constexpr std::size_t kSlack = 2 << 20;

// Windows-1251 text with Cyrillic and Latin words and CR LF breaks.
QByteArray sampleText(int seed, int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        text += cp1251::encode(QStringLiteral("Строка %1 файла %2: текст и code(%1);").arg(i).arg(seed));
        text += "\r\n";
    }
    return text;
}

} // namespace

class TestLoadSession : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void longSession();

private:
    void openAndCloseAll(const QStringList &paths, const QList<QByteArray> &contents);
    void typeAndUndo();
    void replaceAllOnLargeDocument();
    void handOffManyPaths();
    void closeAll();
    // Lets deferred deletions and posted events run.
    void settle();
    std::size_t settledHeap();
    void expectHeapBack(std::size_t baseline, const char *phase);

    TextEditor *editor() const { return m_window->documents().currentDocument()->editor; }
};

void TestLoadSession::init()
{
    initFixture();
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestLoadSession::cleanup()
{
    cleanupFixture();
}

void TestLoadSession::closeAll()
{
    while (m_window->documents().tabBar()->count() > 0)
        QTest::mouseClick(m_window->documents().tabBar(), Qt::LeftButton, {}, m_window->documents().tabBar()->closeButtonRect().center());
    QCOMPARE(m_window->documents().currentDocument(), nullptr);
}

void TestLoadSession::settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

std::size_t TestLoadSession::settledHeap()
{
    settle();
    return heapInUse();
}

void TestLoadSession::expectHeapBack(std::size_t baseline, const char *phase)
{
    const std::size_t now = settledHeap();
    qInfo("%s: heap in use %.1f MB (after the first round %.1f MB)", phase, now / 1048576.0,
          baseline / 1048576.0);
    QVERIFY2(now <= baseline + kSlack, phase);
}

void TestLoadSession::openAndCloseAll(const QStringList &paths, const QList<QByteArray> &contents)
{
    for (const QString &path : paths)
        m_window->documents().openFile(path);
    QCOMPARE(m_window->documents().tabBar()->count(), kMaxDocs);
    for (int i = 0; i < kMaxDocs; ++i) {
        QCOMPARE(m_window->documents().slot(i).fileName, paths[i]);
        QCOMPARE(m_window->documents().slot(i).editor->textBytes(), contents[i]);
    }
    // A few keys in the last one, so closing it asks and is answered "No".
    QTest::keyClicks(editor(), "xyz");
    m_prompts->answers = {QMessageBox::No};
    closeAll();
    QCOMPARE(m_prompts->asked.size(), 1);
    m_prompts->asked.clear();
    // Back to the event loop between commands, as in a real session.
    settle();
}

void TestLoadSession::typeAndUndo()
{
    // A user who raised the undo depth can take back every typed character.
    m_options->settings.MaxUndo = kTypedChars + 1000;
    QVERIFY(m_window->documents().newDocument());
    TextEditor *target = editor();
    QByteArray typed;
    const QString line = QStringLiteral("Печатаем строку: typed text, 0123456789.");
    int count = 0;
    while (count < kTypedChars) {
        for (QChar c : line) {
            if (count == kTypedChars)
                break;
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            typed += cp1251::encode(QString(c));
            ++count;
        }
        if (count < kTypedChars) {
            QTest::keyClick(target, Qt::Key_Return);
            typed += "\r\n";
            ++count;
        }
    }
    QCOMPARE(target->textBytes(), typed);
    QCOMPARE(m_window->documentStatusBar()->panel(2)->text(), QStringLiteral(" Изменен"));

    int undone = 0;
    while (target->canUndo()) {
        m_window->commands().action(Command::Undo)->trigger();
        ++undone;
    }
    QCOMPARE(undone, kTypedChars);
    QVERIFY(target->textBytes().isEmpty());
    QVERIFY(!target->isModified());
    closeAll();
}

void TestLoadSession::replaceAllOnLargeDocument()
{
    // Every line holds the word once; replacing it grows the text.
    const QByteArray line = cp1251::encode(QStringLiteral("Поиск слова ЗАМЕНА в длинной строке текста, abc xyz 0123456789\r\n"));
    QByteArray original;
    original.reserve(kBigBytes + line.size());
    while (original.size() < kBigBytes)
        original += line;
    const QString path = writeFile(QStringLiteral("big.txt"), original);
    const QByteArray from = cp1251::encode(QStringLiteral("ЗАМЕНА"));
    const QByteArray to = cp1251::encode(QStringLiteral("подстановка"));
    QByteArray expected = original;
    expected.replace(from, to);

    m_window->documents().openFile(path);
    QTRY_VERIFY_WITH_TIMEOUT(!editor()->isLoading(), 60000);
    QCOMPARE(m_window->documents().tabBar()->count(), 1);
    FindPage *page = m_window->toolsPanel().pages->findPage;
    page->findField->setText(QStringLiteral("ЗАМЕНА"));
    page->replaceField->setText(QStringLiteral("подстановка"));
    page->replaceAllButton->click();
    QVERIFY(m_prompts->asked.isEmpty());
    QVERIFY(editor()->textBytes() == expected);

    // One step takes it all back; the file on disk was never touched.
    m_window->commands().action(Command::Undo)->trigger();
    QVERIFY(editor()->textBytes() == original);
    QVERIFY(!editor()->isModified());
    QVERIFY(!editor()->canUndo());
    QVERIFY(readFile(path) == original);
    closeAll();
    QFile::remove(path);
}

void TestLoadSession::handOffManyPaths()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socketPath = runtime.filePath(QStringLiteral("handoff"));
    InstanceNames names{runtime.filePath(QStringLiteral("lock")), socketPath};
    InstanceLock firstLock;
    QVERIFY(firstLock.tryAcquire(names.lockPath));
    HandOffServer server([this](const QStringList &paths) { m_app->openHandedFiles(paths); });
    QVERIFY(server.listen(socketPath));

    QDir().mkpath(m_dir->filePath(QStringLiteral("many")));
    QStringList paths;
    for (int i = 0; i < kHandOffPaths; ++i)
        paths << writeFile(QStringLiteral("many/документ %1.txt").arg(i), sampleText(i, 3));

    // The second instance's side blocks until the running one has handled the list,
    // so it runs on a thread of its own while this one serves.
    std::atomic<int> result{-1};
    std::thread second([&] {
        InstanceLock secondLock;
        result = int(deliverHandOff(names, secondLock, buildHandOffList(paths)));
    });
    const auto joinSecond = qScopeGuard([&] { second.join(); });
    QTRY_VERIFY_WITH_TIMEOUT(result != -1, 60000);
    QCOMPARE(HandOffResult(result.load()), HandOffResult::Delivered);

    // The table fills; the rest of the list is refused with one message.
    QCOMPARE(m_window->documents().tabBar()->count(), kMaxDocs);
    for (int i = 0; i < kMaxDocs; ++i) {
        QCOMPARE(m_window->documents().slot(i).fileName, paths[i]);
        QCOMPARE(m_window->documents().slot(i).editor->textBytes(), sampleText(i, 3));
    }
    QCOMPARE(m_prompts->asked.size(), 1);
    QCOMPARE(m_prompts->asked.first().text, QStringLiteral("Открыто максимальное число документов (31)"));
    m_prompts->asked.clear();
    closeAll();
    for (const QString &path : std::as_const(paths))
        QFile::remove(path);
}

void TestLoadSession::longSession()
{
    closeAll();
    QStringList paths;
    QList<QByteArray> contents;
    for (int i = 0; i < kMaxDocs; ++i) {
        contents << sampleText(i, 200 + 10 * i);
        paths << writeFile(QStringLiteral("файл %1.txt").arg(i), contents.last());
    }

    // Two rounds before the baseline: what is set up once, also on other threads and
    // after a delay (seen missing from a single round on a loaded machine), is in place.
    openAndCloseAll(paths, contents);
    openAndCloseAll(paths, contents);
    const std::size_t baseline = settledHeap();
    // A failed check inside a phase ends the session there.
    for (int round = 2; round < kRounds && !QTest::currentTestFailed(); ++round)
        openAndCloseAll(paths, contents);
    expectHeapBack(baseline, "documents opened and closed");

    const struct {
        void (TestLoadSession::*run)();
        const char *name;
    } phases[] = {{&TestLoadSession::typeAndUndo, "typing undone"},
                  {&TestLoadSession::replaceAllOnLargeDocument, "replace-all"},
                  {&TestLoadSession::handOffManyPaths, "hand-off"}};
    for (const auto &phase : phases) {
        if (QTest::currentTestFailed())
            return;
        (this->*phase.run)();
        expectHeapBack(baseline, phase.name);
    }
    for (int i = 0; i < kMaxDocs; ++i)
        QVERIFY(readFile(paths[i]) == contents[i]);
}

QTEST_MAIN(TestLoadSession)
#include "tst_load_session.moc"
