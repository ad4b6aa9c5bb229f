// The options dialog object reads settings.cfg at start and writes the window block at exit.
#include "app/application.h"
#include "app/main_window.h"
#include "core/program_dir.h"
#include "settings/options_dialog.h"

#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

// Starts whole Application objects on a temporary program directory and checks settings.cfg in
// both directions. Bytes put there before construction must show up in the window bounds and in
// options.settings, and bytes read after destruction show what the exit stored. Tests that check
// the stored file therefore keep the Application in an inner block, so that its destructor has run
// before fileBytes() is called. init() replaces the directory before each test, so no settings
// file carries over to the next one.
class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void noFileGivesDesignedValuesAndWritesWindowBlock();
    void windowBlockAppliedAndStoredBack();
    void shortFileKeepsDesignedEditorBlock();
    void randomFileKeepsWindowOnDesktop_data();
    void randomFileKeepsWindowOnDesktop();

private:
    QByteArray fileBytes() const;
    void writeSettings(const QByteArray &bytes);
    QString path() const { return m_dir->filePath("settings.cfg"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Overwrites four bytes in place and does not grow the array, so offset + 4 must lie within its
// size. The byte order is fixed, whatever the host: 0x0000FF goes in as FF 00 00 00.
void putInt(QByteArray &bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

qint32 intAt(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

} // namespace

void TestSettingsFile::init()
{
    // Assigning a new directory deletes the previous one with its files, which the test without a
    // settings file depends on.
    m_dir = std::make_unique<QTemporaryDir>();
}

QByteArray TestSettingsFile::fileBytes() const
{
    QFile file(path());
    // A file that cannot be opened reads as empty, so callers compare the size before they use
    // intAt() on the result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSettingsFile::writeSettings(const QByteArray &bytes)
{
    QFile file(path());
    // A failed check here returns from this helper only; the calling test is marked failed but
    // carries on. The file is closed on return, before an Application reads it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestSettingsFile::noFileGivesDesignedValuesAndWritesWindowBlock()
{
    {
        Application app({}, programDirAt(m_dir->path()));
        MainWindow &window = app.mainWindow();
        const OptionsDialog &options = app.optionsDialog();
        QCOMPARE(options.settings.MaxUndo, 1024);
        QCOMPARE(options.settings.EditorColor, clWhite);
        QCOMPARE(options.settings.EscAction, 2);
        // Starting up writes nothing; the file appears only once the block below is left.
        QVERIFY(!QFile::exists(path()));
        QCOMPARE(window.outerBounds(), QRect(226, 162, 573, 455));
    }
    const QByteArray bytes = fileBytes();
    // Only the window block is written when there was no file. MaxUndo, at offset 544, lies past
    // these 536 bytes.
    QCOMPARE(bytes.size(), 536);
    QCOMPARE(intAt(bytes, 0), 226);
    QCOMPARE(intAt(bytes, 4), 162);
    QCOMPARE(intAt(bytes, 8), 573);
    QCOMPARE(intAt(bytes, 12), 455);
    QCOMPARE(bytes.mid(20, 4), QByteArray(4, '\0'));
    QCOMPARE(bytes.mid(533, 3), QByteArray(3, '\0'));
}

void TestSettingsFile::windowBlockAppliedAndStoredBack()
{
    // Longer than the record, so that the test can also see what happens to bytes the program does
    // not know. Fields not set below are read as zero.
    QByteArray bytes(600, '\0');
    putInt(bytes, 0, 100);
    putInt(bytes, 4, 120);
    putInt(bytes, 8, 700);
    putInt(bytes, 12, 500);
    bytes[20] = 'R'; // reserved bytes survive
    putInt(bytes, 544, 77);       // MaxUndo
    // Red is the low byte of a stored colour, so FF 00 00 00 must come back as rgbColor(255, 0,
    // 0).
    putInt(bytes, 572, 0x0000FF); // TabColor red
    bytes[588] = 1;               // ShowExtension
    bytes[595] = 'Z';             // beyond the record
    writeSettings(bytes);
    {
        Application app({}, programDirAt(m_dir->path()));
        MainWindow &window = app.mainWindow();
        const OptionsDialog &options = app.optionsDialog();
        QCOMPARE(window.outerBounds(), QRect(100, 120, 700, 500));
        QCOMPARE(options.settings.MaxUndo, 77);
        QCOMPARE(options.settings.TabColor, rgbColor(255, 0, 0));
        QCOMPARE(options.settings.ShowExtension, 1);
        // New bounds that differ from the loaded ones in all four numbers, so values merely left
        // in the file cannot pass the checks below.
        window.setOuterBounds(QRect(50, 60, 800, 600));
    }
    const QByteArray after = fileBytes();
    // The exit rewrites the head of the file and must not cut it to 536 bytes.
    QCOMPARE(after.size(), 600);
    QCOMPARE(intAt(after, 0), 50);
    QCOMPARE(intAt(after, 4), 60);
    QCOMPARE(intAt(after, 8), 800);
    QCOMPARE(intAt(after, 12), 600);
    QCOMPARE(after[20], 'R');
    // MaxUndo 77, the tab colour and the 'Z' at 595 all lie in this tail, which stays as it was.
    QCOMPARE(after.mid(536), bytes.mid(536));
}

void TestSettingsFile::shortFileKeepsDesignedEditorBlock()
{
    // Exactly the window block: the bounds are taken from the file, while the editor options have
    // no bytes and keep their defaults instead of becoming zero.
    QByteArray bytes(536, '\0');
    putInt(bytes, 0, 10);
    putInt(bytes, 4, 20);
    putInt(bytes, 8, 700);
    putInt(bytes, 12, 600);
    writeSettings(bytes);
    Application app({}, programDirAt(m_dir->path()));
    MainWindow &window = app.mainWindow();
    const OptionsDialog &options = app.optionsDialog();
    QCOMPARE(window.outerBounds(), QRect(10, 20, 700, 600));
    QCOMPARE(options.settings.MaxUndo, 1024);
    QCOMPARE(options.settings.RightEdge, 80);
    QCOMPARE(options.settings.SelectionBackground, clHighlight);
}

void TestSettingsFile::randomFileKeepsWindowOnDesktop_data()
{
    // Fixed seeds make the same bytes on each run, so a failing row can be repeated.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::addRow("seed %u", seed) << seed;
}

// A settings.cfg of random bytes: the window opens whole on the desktop.
void TestSettingsFile::randomFileKeepsWindowOnDesktop()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QByteArray bytes(592, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    writeSettings(bytes);
    Application app({}, programDirAt(m_dir->path()));
    const MainWindow &window = app.mainWindow();
    const QRect bounds = window.outerBounds();
    // The area covers all screens of the virtual desktop, less panels and the like, so a window on
    // a second screen also passes.
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    QVERIFY2(bounds.width() >= 100 && bounds.height() >= 100, qPrintable(QString::number(bounds.width())));
    // All of it within reach, title bar and close button included.
    QVERIFY2(desktop.contains(bounds), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(bounds.x()).arg(bounds.y())
                                                      .arg(bounds.width()).arg(bounds.height())));
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
