// A second start of the real program hands its paths to a running instance, played
// here by the test process holding the lock and listening as the program does.
#include "app/main_window.h"
#include "app/single_instance.h"
#include "core/program_dir.h"
#include "documents/document_tab_bar.h"
#include "settings/options_dialog.h"
#include "../common/application_fixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Plays the running instance inside the test process: init takes the lock and builds the window,
// and the HandOffServer passes received paths to the application. The tests then start the real
// binary as a child in the same runtime folder and judge the hand-off by its exit code and by the
// tabs of the window here. Each test decides when to listen, so the socket can appear before the
// child, after it or not at all. The QTRY waits keep the event loop turning, which the server
// callback and the timer need while the child runs.
class TestSingleInstance : public QObject, ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartHandsOverAndExits();
    void secondStartWithoutPaths();
    void secondStartWaitsForSlowFirst();
    void garbageIsDropped_data();
    void garbageIsDropped();
    void socketIsForTheUserOnly();
    void silentPeerDoesNotBlock();
    void killedInstanceLeavesNoObstacle();

private:
    QProcess *startSecond(const QStringList &args, const QString &workDir,
                          const QString &program = QStringLiteral(TAVRILEX_BINARY));
    QString writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<HandOffServer> m_server;
    InstanceNames m_names;
};

void TestSingleInstance::init()
{
    // A fresh folder per test gives a fresh lock and socket. cleanup leaves the old folder alone;
    // it goes when the next one is assigned here.
    m_runtime = std::make_unique<QTemporaryDir>();
    QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Has to come before the names are computed, since the socket path is expected below this
    // folder. The check after it keeps the test away from the runtime folder of the real session.
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
    initFixture();

    m_names = InstanceNames::forIdentifier(QStringLiteral("_Tavri_Lex"));
    QVERIFY(m_names.socketPath.startsWith(m_runtime->path()));
    m_lock = std::make_unique<InstanceLock>();
    QVERIFY(m_lock->tryAcquire(m_names.lockPath));

    start();
    QCOMPARE(m_window->documents().tabBar()->count(), 1);
    // The callback reads m_app when paths arrive, not now, so the application must outlive the
    // server.
    m_server = std::make_unique<HandOffServer>([this](const QStringList &paths) { m_app->openHandedFiles(paths); });
}

void TestSingleInstance::cleanup()
{
    // The server goes first because its callback uses m_app, which cleanupFixture destroys. The
    // lock goes last and is held as long as the windows exist. Both resets do nothing if a test
    // has already released them.
    m_server.reset();
    cleanupFixture();
    m_lock.reset();
}

QProcess *TestSingleInstance::startSecond(const QStringList &args, const QString &workDir, const QString &program)
{
    // Returns without waiting for the child to start or end. The test object owns the process, so
    // callers never delete it.
    auto *process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_runtime->path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(workDir);
    process->start(program, args);
    return process;
}

QString TestSingleInstance::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void TestSingleInstance::secondStartHandsOverAndExits()
{
    QVERIFY(m_server->listen(m_names.socketPath));
    const QString a = writeFile("a.txt", "first");
    writeFile("b b.txt", "second");

    // The second path is relative to the second process's own folder.
    QProcess *second = startSecond({a, "b b.txt"}, m_dir->path());
    // A blocking waitForFinished would stall the event loop here, and the hand-off could not be
    // taken while the child waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    // The tab from init plus two handed files. There is no further wait: the tabs must already
    // exist once the child has exited.
    QCOMPARE(m_window->documents().tabBar()->count(), 3);
    QCOMPARE(m_window->documents().slot(1).fileName, a);
    QCOMPARE(m_window->documents().slot(2).fileName, m_dir->filePath("b b.txt"));
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 2);
    // The caption is the file name without its extension, after one leading space.
    QCOMPARE(m_window->documents().tabBar()->tabText(2), QStringLiteral(" b b"));
}

void TestSingleInstance::secondStartWithoutPaths()
{
    QVERIFY(m_server->listen(m_names.socketPath));
    QProcess *second = startSecond({}, m_dir->path());
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    // A hand-off without paths adds no empty document.
    QCOMPARE(m_window->documents().tabBar()->count(), 1);
}

void TestSingleInstance::secondStartWaitsForSlowFirst()
{
    const QString a = writeFile("late.txt", "x");
    // Nothing listens yet, so the child finds the lock taken and no socket. It has to keep trying
    // for the 700 ms instead of giving up.
    QProcess *second = startSecond({a}, m_dir->path());
    // The first instance holds the lock but starts listening only a little later.
    QTimer::singleShot(700, this, [this] { QVERIFY(m_server->listen(m_names.socketPath)); });
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    QCOMPARE(m_window->documents().slot(1).fileName, a);
}

void TestSingleInstance::garbageIsDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The sizes are given explicitly because the literals hold NUL bytes, at which a plain
    // conversion would stop.
    QTest::newRow("no hand-off at all") << QByteArray("NOT A HAND-OFF \x00\xff;", 18);
    // A length over the bound is refused from the header, before any payload comes.
    QTest::newRow("length over the bound") << QByteArray("TVX1\x01\x00\x00\x01", 8);
    // Four bytes of mark, four of length, then the payload. The length 4 covers "/a", the NUL and
    // the semicolon, so the message has 4 + 4 + 4 = 12 bytes and only its content is wrong.
    QTest::newRow("NUL in a path") << QByteArray("TVX1\x00\x00\x00\x04/a\x00;", 12);
    QTest::newRow("bad UTF-8") << QByteArray("TVX1\x00\x00\x00\x03\xff\xfe;", 11);
    QTest::newRow("bytes after the message") << QByteArray("TVX1\x00\x00\x00\x02/a;;", 11);
}

void TestSingleInstance::garbageIsDropped()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(m_server->listen(m_names.socketPath));
    QLocalSocket socket;
    socket.connectToServer(m_names.socketPath);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(bytes);
    socket.flush();
    // Dropped at once, well before the idle limit that ends a silent peer.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 2000);
    // The server closes without sending an answer.
    QVERIFY(!socket.bytesAvailable());
    QCOMPARE(m_window->documents().tabBar()->count(), 1);
}

void TestSingleInstance::socketIsForTheUserOnly()
{
    QVERIFY(m_server->listen(m_names.socketPath));
    // Only the group and other bits are compared; the owner's bits may be anything.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(m_names.socketPath).permissions() & others, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(m_names.lockPath).permissions() & others, QFileDevice::Permissions());
}

// A peer that connects and never writes holds nothing up: another start is served
// meanwhile, and the silent peer is let go after the idle limit.
void TestSingleInstance::silentPeerDoesNotBlock()
{
    QVERIFY(m_server->listen(m_names.socketPath));
    QLocalSocket silent;
    silent.connectToServer(m_names.socketPath);
    QVERIFY(silent.waitForConnected(2000));

    const QString a = writeFile("served.txt", "x");
    QProcess *second = startSecond({a}, m_dir->path());
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    QCOMPARE(m_window->documents().slot(1).fileName, a);
    // Still connected after the other start was served, so that start did not merely wait for this
    // peer to be dropped.
    QCOMPARE(silent.state(), QLocalSocket::ConnectedState);
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 10000);
}

// The lock and the socket file of an instance killed outright stay behind; the next
// start still becomes the first instance and serves later starts.
void TestSingleInstance::killedInstanceLeavesNoObstacle()
{
    // Frees the socket and the lock so that a child can become the first instance. The window of
    // the test stays open but takes no further part.
    m_server.reset();
    m_lock.reset();
    // A copy of the program, so that nothing is written beside the build's own.
    const QString program = m_dir->filePath(QStringLiteral("tavrilex"));
    QVERIFY(QFile::copy(QStringLiteral(TAVRILEX_BINARY), program));

    QProcess *killed = startSecond({}, m_dir->path(), program);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_names.socketPath), 10000);
    killed->kill();
    QVERIFY(killed->waitForFinished(5000));
    QVERIFY(QFileInfo::exists(m_names.socketPath));
    QVERIFY(QFileInfo::exists(m_names.lockPath));
    QLocalSocket probe;
    probe.connectToServer(m_names.socketPath);
    // The socket file is there but nobody accepts, which shows that it is a leftover.
    QVERIFY(!probe.waitForConnected(500));

    QProcess *next = startSecond({}, m_dir->path(), program);
    // The leftover file would satisfy an existence check at once, so only an accepted connection
    // proves that the new process has taken over.
    const auto listening = [this] {
        QLocalSocket socket;
        socket.connectToServer(m_names.socketPath);
        const bool connected = socket.waitForConnected(200);
        socket.abort();
        return connected;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listening(), 10000);
    QCOMPARE(next->state(), QProcess::Running);
    const QString a = writeFile("after.txt", "x");
    QProcess *later = startSecond({a}, m_dir->path(), program);
    QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, 10000);
    QCOMPARE(later->exitCode(), 0);
    // The paths went to this child and not to the test's window, so the evidence is that the later
    // start ended well and this one still runs.
    QCOMPARE(next->state(), QProcess::Running);
    next->kill();
    QVERIFY(next->waitForFinished(5000));
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
