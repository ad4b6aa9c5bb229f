// A second start of the real program hands its paths to a running instance, played
// here by the test process holding the lock and listening as the program does.
#include "app/note_form.h"
#include "app/single_instance.h"
#include "documents/doc_tab_bar.h"
#include "platform/program_dir.h"
#include "settings/form3.h"
#include "../common/scripted_prompts.h"

#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondStartHandsOverAndExits();
    void secondStartWithoutPaths();
    void secondStartWaitsForSlowFirst();
    void garbageIsDropped();

private:
    QProcess *startSecond(const QStringList &args, const QString &workDir);
    QString writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<TNoteForm> m_form;
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<HandOffServer> m_server;
    InstanceNames m_names;
};

void TestSingleInstance::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
    setProgramDir(m_files->path());

    m_names = InstanceNames::forIdentifier(QStringLiteral("_Tavri_Lex"));
    QVERIFY(m_names.socketPath.startsWith(m_runtime->path()));
    m_lock = std::make_unique<InstanceLock>();
    QVERIFY(m_lock->tryAcquire(m_names.lockPath));

    m_form = std::make_unique<TNoteForm>(QStringList{});
    m_form->setPrompts(std::make_unique<ScriptedPrompts>());
    m_form3 = std::make_unique<TForm3>(m_form.get());
    m_form->show();
    QCOMPARE(m_form->Tab->count(), 1);
    m_server = std::make_unique<HandOffServer>([this](const QString &list) { m_form->receiveHandOff(list); });
}

void TestSingleInstance::cleanup()
{
    m_server.reset();
    m_form3.reset();
    m_form.reset();
    m_lock.reset();
}

QProcess *TestSingleInstance::startSecond(const QStringList &args, const QString &workDir)
{
    auto *process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", m_runtime->path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(workDir);
    process->start(QStringLiteral(TAVRILEX_BINARY), args);
    return process;
}

QString TestSingleInstance::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files->filePath(name);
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
    QProcess *second = startSecond({a, "b b.txt"}, m_files->path());
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);

    QCOMPARE(m_form->Tab->count(), 3);
    QCOMPARE(m_form->Docs[1].FileName, a);
    QCOMPARE(m_form->Docs[2].FileName, m_files->filePath("b b.txt"));
    QCOMPARE(m_form->Tab->currentIndex(), 2);
    QCOMPARE(m_form->Tab->tabText(2), QStringLiteral(" b b"));
    QVERIFY(m_form->buf->text().isEmpty());
}

void TestSingleInstance::secondStartWithoutPaths()
{
    QVERIFY(m_server->listen(m_names.socketPath));
    QProcess *second = startSecond({}, m_files->path());
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(m_form->Tab->count(), 1);
}

void TestSingleInstance::secondStartWaitsForSlowFirst()
{
    const QString a = writeFile("late.txt", "x");
    QProcess *second = startSecond({a}, m_files->path());
    // The first instance holds the lock but starts listening only a little later.
    QTimer::singleShot(700, this, [this] { QVERIFY(m_server->listen(m_names.socketPath)); });
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, 10000);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(m_form->Tab->count(), 2);
    QCOMPARE(m_form->Docs[1].FileName, a);
}

void TestSingleInstance::garbageIsDropped()
{
    QVERIFY(m_server->listen(m_names.socketPath));
    QLocalSocket socket;
    socket.connectToServer(m_names.socketPath);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(QByteArray("NOT A HAND-OFF \x00\xff;", 18));
    socket.flush();
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(m_form->Tab->count(), 1);
    QVERIFY(m_form->buf->text().isEmpty());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
