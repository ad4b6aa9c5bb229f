/*
 * Builds small folder trees and checks which folder chooseProgramDir picks for each. A program
 * folder that holds Highlighters and may be written is used as it is; otherwise the choice is a
 * folder under the config path, filled with a copy of the Highlighters files. The tests share
 * m_root and m_config, which init renews before each of them, so no test sees another's files.
 */
#include "core/program_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// Makes the parent folders first, so a test can name a deep path at once. An existing file is
// emptied before the write, which the test of edited schemes relies on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as a marker text, so a failed comparison tells it apart from
// an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestProgramDir : public QObject {
    Q_OBJECT
private slots:
    void init();
    void portableCopyKeepsFilesBesideIt();
    void installedCopyUsesConfigFolder();
    void userSchemesSurviveTheNextStart();
    void readOnlyFolderUsesConfigFolder();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_config;
};

void TestProgramDir::init()
{
    // Assigning the new object deletes the previous test's tree.
    m_root = std::make_unique<QTemporaryDir>();
    // Only the path is set; the folder is not created, so a test can tell whether chooseProgramDir
    // made it.
    m_config = m_root->filePath(QStringLiteral("config"));
}

void TestProgramDir::portableCopyKeepsFilesBesideIt()
{
    const QString exeDir = m_root->filePath(QStringLiteral("portable"));
    QVERIFY(writeFile(exeDir + "/Highlighters/Pas.ini", "[Comment]\r\n"));
    const ProgramDirChoice choice = chooseProgramDir(exeDir, m_config);
    QCOMPARE(choice.dir, exeDir + "/");
    QVERIFY(!choice.perUser);
    QVERIFY(!QFileInfo::exists(m_config));
}

// bin/tavrilex with share/tavrilex/Highlighters beside bin/: the user's folder gets a copy.
void TestProgramDir::installedCopyUsesConfigFolder()
{
    const QString prefix = m_root->filePath(QStringLiteral("usr"));
    QVERIFY(writeFile(prefix + "/share/tavrilex/Highlighters/Pas.ini", "[Comment]\r\nBold=1\r\n"));
    QVERIFY(writeFile(prefix + "/share/tavrilex/Highlighters/Test.txt", "sample\n"));
    QVERIFY(QDir().mkpath(prefix + "/bin"));

    const ProgramDirChoice choice = chooseProgramDir(prefix + "/bin", m_config);
    QCOMPARE(choice.dir, m_config + "/tavrilex/");
    QVERIFY(choice.perUser);
    QCOMPARE(readFile(choice.dir + "Highlighters/Pas.ini"), QByteArray("[Comment]\r\nBold=1\r\n"));
    QCOMPARE(readFile(choice.dir + "Highlighters/Test.txt"), QByteArray("sample\n"));
    QVERIFY(!QFileInfo::exists(prefix + "/bin/Highlighters"));
}

void TestProgramDir::userSchemesSurviveTheNextStart()
{
    const QString prefix = m_root->filePath(QStringLiteral("usr"));
    QVERIFY(writeFile(prefix + "/share/tavrilex/Highlighters/Pas.ini", "default"));
    QVERIFY(QDir().mkpath(prefix + "/bin"));
    // The first call fills the config folder; the second, below, must find the edited file there
    // and leave it alone.
    const QString dir = chooseProgramDir(prefix + "/bin", m_config).dir;
    QVERIFY(writeFile(dir + "Highlighters/Pas.ini", "edited by the user"));

    QCOMPARE(chooseProgramDir(prefix + "/bin", m_config).dir, dir);
    QCOMPARE(readFile(dir + "Highlighters/Pas.ini"), QByteArray("edited by the user"));
}

void TestProgramDir::readOnlyFolderUsesConfigFolder()
{
    const QString exeDir = m_root->filePath(QStringLiteral("readonly"));
    QVERIFY(writeFile(exeDir + "/Highlighters/Pas.ini", "beside the program"));
    QVERIFY(QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::ExeOwner));
    // The system is asked instead of trusting the mode just set, because a privileged user such as
    // root may write regardless, and then the case cannot be produced.
    const bool writable = access(QFile::encodeName(exeDir).constData(), W_OK) == 0;
    if (writable) {
        QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("this user may write to any folder");
    }
    const ProgramDirChoice choice = chooseProgramDir(exeDir, m_config);
    // Write permission comes back before the checks: a failed check returns at once, and the
    // temporary folder could not then be removed.
    QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(choice.dir, m_config + "/tavrilex/");
    QVERIFY(choice.perUser);
    QCOMPARE(readFile(choice.dir + "Highlighters/Pas.ini"), QByteArray("beside the program"));
}

QTEST_GUILESS_MAIN(TestProgramDir)
#include "tst_program_dir.moc"
