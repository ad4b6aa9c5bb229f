// The window block of settings.cfg applied to the main window at start and taken back
// from it at exit.
#include "app/commands.h"
#include "app/main_window.h"
#include "core/settings_record.h"
#include "tools/tool_pages.h"
#include "tools/tools_panel.h"
#include "../common/application_fixture.h"

#include <QDockWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtEndian>
#include <QScreen>
#include <QtTest>

// Checks the window settings in both directions. A test either writes a prepared settings.cfg and
// starts the program, or changes the window and calls restart, then compares the bytes of the file
// and the state of the new window. init only makes the folder, so a test can put a file there
// before calling start. The helpers build and cut up the block by fixed offsets, which have to
// match the layout the program stores.
class TestWindowState : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everySwitchChangedSurvivesRestart();
    void boundsKeepMinimumSize();
    void storedValuesApplied_data();
    void storedValuesApplied();
    void threeEntriesLeaveLaterSlots();
    void longPathStoredAsFirst100Characters();
    void maximizedComesBackNormal();
    void toolbarClosedByItsButtonStaysHidden();

private:
    QString cfgPath() const { return m_dir->filePath(QStringLiteral("settings.cfg")); }
    void restart();
};

namespace {

// Four 32-bit bounds take bytes 0 to 15, twelve one-byte switches take 16 to 27, and the recent
// files follow. A slot is a length byte and 100 text bytes, so slot 2 starts at 28 + 2 x 101 =
// 230.
constexpr int kSwitchesOffset = 16;
constexpr int kSlotsOffset = 28;
constexpr int kSlotSize = 101;

QByteArray slotBytes(const QByteArray &file, int slot)
{
    return file.mid(kSlotsOffset + kSlotSize * slot, kSlotSize);
}

// A window block as the designed window would store it, with every recent slot empty
// but filled with marker bytes.
QByteArray designedWindowBlock()
{
    QByteArray block(kWindowBlockSize, '\0');
    // Left, top, width and height, in this order.
    qToLittleEndian<qint32>(226, block.data());
    qToLittleEndian<qint32>(162, block.data() + 4);
    qToLittleEndian<qint32>(573, block.data() + 8);
    qToLittleEndian<qint32>(455, block.data() + 12);
    const char switches[] = {1, 1, 0, 0, 0, 0, 0, 0, 2, 0, 1, 1};
    block.replace(kSwitchesOffset, sizeof switches, QByteArray(switches, sizeof switches));
    // Slots 0 to 4 are filled with the letters P to T. The length byte stays 0, so each slot
    // counts as empty, yet any byte the program overwrites shows up.
    for (int slot = 0; slot < 5; ++slot)
        block.replace(kSlotsOffset + kSlotSize * slot + 1, 100, QByteArray(100, char('P' + slot)));
    return block;
}

} // namespace

void TestWindowState::initTestCase()
{
    // restart closes the main window while the test goes on, so closing it must not end the
    // application.
    qApp->setQuitOnLastWindowClosed(false);
}

void TestWindowState::init()
{
    initFixture();
}

void TestWindowState::cleanup()
{
    cleanupFixture();
}

void TestWindowState::restart()
{
    // Goes through a whole exit, closing the window and then destroying the application, before
    // building a new one. The folder stays, so the new program reads what the old one wrote.
    // Actions and widgets fetched earlier are gone afterwards and have to be fetched again through
    // m_window.
    QVERIFY(m_window->close());
    cleanupFixture();
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Every switch away from its designed state: the bytes of the block at exit, and the
// window as the next start sets it up.
void TestWindowState::everySwitchChangedSurvivesRestart()
{
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Each of these commands toggles, so one trigger leaves the designed state and a second one
    // returns to it.
    for (QAction *item : {m_window->commands().action(Command::ShowToolBar), m_window->commands().action(Command::ShowStatusBar), m_window->commands().action(Command::StayOnTop), m_window->commands().action(Command::Transparency), m_window->commands().action(Command::RememberFiles)})
        item->trigger();
    m_window->toolsPanel().dock->close();
    m_window->toolsPanel().pageTabs->setCurrentIndex(2);
    m_window->commands().action(Command::EscMinimizes)->trigger();
    m_window->setOuterBounds(QRect(40, 50, 760, 580));

    restart();
    const QByteArray file = readFile(cfgPath());
    // The file holds the window block and nothing else.
    QCOMPARE(file.size(), kWindowBlockSize);
    QCOMPARE(qFromLittleEndian<qint32>(file.constData()), 40);
    QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 4), 50);
    QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 8), 760);
    QCOMPARE(qFromLittleEndian<qint32>(file.constData() + 12), 580);
    // Tool bar, status bar, on top, translucent, 4 reserved, Esc, page, panel, remember.
    const char switches[] = {0, 0, 1, 1, 0, 0, 0, 0, 1, 2, 0, 0};
    QCOMPARE(file.mid(kSwitchesOffset, sizeof switches), QByteArray(switches, sizeof switches));

    QCOMPARE(m_window->outerBounds(), QRect(40, 50, 760, 580));
    QVERIFY(m_window->toolBar()->isHidden());
    QVERIFY(!m_window->commands().action(Command::ShowToolBar)->isChecked());
    QVERIFY(m_window->statusBar()->isHidden());
    QVERIFY(!m_window->commands().action(Command::ShowStatusBar)->isChecked());
    QVERIFY(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(m_window->commands().action(Command::StayOnTop)->isChecked());
    // Opacity is a fraction, so it is scaled and rounded to compare whole steps: 200 of 255 is
    // about 0.784.
    QCOMPARE(qRound(m_window->windowOpacity() * 255), 200);
    QVERIFY(m_window->commands().action(Command::Transparency)->isChecked());
    QVERIFY(!m_window->commands().action(Command::RememberFiles)->isChecked());
    QVERIFY(!m_window->commands().menu(Command::HistoryMenu)->menuAction()->isVisible());
    QVERIFY(m_window->toolsPanel().dock->isHidden());
    // The tab and the page shown under it are separate widgets and must agree.
    QCOMPARE(m_window->toolsPanel().pageIndex(), 2);
    QCOMPARE(m_window->toolsPanel().pages->currentIndex(), 2);
    QCOMPARE(m_window->escAction(), 1);

    // One more use of each command brings the designed window back.
    for (QAction *item : {m_window->commands().action(Command::ShowToolBar), m_window->commands().action(Command::ShowStatusBar), m_window->commands().action(Command::StayOnTop), m_window->commands().action(Command::Transparency), m_window->commands().action(Command::RememberFiles)})
        item->trigger();
    // The panel, its page and the Esc choice were not among the commands just triggered, so they
    // are not checked here.
    QVERIFY(m_window->toolBar()->isVisible());
    QVERIFY(m_window->statusBar()->isVisible());
    QVERIFY(!m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(m_window->windowOpacity(), 1.0);
    QVERIFY(m_window->commands().menu(Command::HistoryMenu)->menuAction()->isVisible());
}

void TestWindowState::boundsKeepMinimumSize()
{
    // The stored size of 100 x 40 is too small and is raised to 550 x 435, while the position 70,
    // 80 is kept as stored.
    QByteArray block = designedWindowBlock();
    qToLittleEndian<qint32>(70, block.data());
    qToLittleEndian<qint32>(80, block.data() + 4);
    qToLittleEndian<qint32>(100, block.data() + 8);
    qToLittleEndian<qint32>(40, block.data() + 12);
    writeFile(QStringLiteral("settings.cfg"), block);
    start();
    QCOMPARE(m_window->outerBounds(), QRect(70, 80, 550, 435));
}

void TestWindowState::storedValuesApplied_data()
{
    // The first two columns are the stored bytes, the last two what the window makes of them. Both
    // values run from 0 to 2; a stored 3 and 200 fall back to 2 and 0, the values in
    // designedWindowBlock.
    QTest::addColumn<int>("escAction");
    QTest::addColumn<int>("toolTabIndex");
    QTest::addColumn<int>("expectedEsc");
    QTest::addColumn<int>("expectedPage");
    QTest::newRow("Свернуть, page 1") << 1 << 1 << 1 << 1;
    QTest::newRow("Выйти, page 2") << 0 << 2 << 0 << 2;
    // Values a damaged file may hold count as the designed ones.
    QTest::newRow("above 2") << 3 << 200 << 2 << 0;
}

void TestWindowState::storedValuesApplied()
{
    QFETCH(int, escAction);
    QFETCH(int, toolTabIndex);
    QFETCH(int, expectedEsc);
    QFETCH(int, expectedPage);
    QByteArray block = designedWindowBlock();
    // Bytes 24 and 25 are switches 8 and 9, counted from offset 16. The value 200 may turn
    // negative as a char, but the byte written is still 0xC8.
    block[24] = char(escAction);
    block[25] = char(toolTabIndex);
    writeFile(QStringLiteral("settings.cfg"), block);
    start();
    QCOMPARE(m_window->escAction(), expectedEsc);
    // The order matters: the position in the array is the stored Esc value, 0 exits, 1 minimizes,
    // 2 does nothing. The loop also proves that exactly one item is checked.
    const Trigger names[] = {Trigger{Command::EscExits}, Trigger{Command::EscMinimizes}, Trigger{Command::EscDoesNothing}};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(actionOf(names[i])->isChecked(), i == expectedEsc);
    QCOMPARE(m_window->toolsPanel().pageIndex(), expectedPage);
    QCOMPARE(m_window->toolsPanel().pages->currentIndex(), expectedPage);
}

// Slots 0 to 2 take the three captions, keeping their bytes after the text; slots 3 and
// 4 keep all their bytes.
void TestWindowState::threeEntriesLeaveLaterSlots()
{
    const QByteArray before = designedWindowBlock();
    writeFile(QStringLiteral("settings.cfg"), before);
    start();
    const QStringList paths = {"/d/one.txt", "/d/second.txt", "/d/third-file.txt"};
    for (const QString &path : paths)
        m_window->documents().addRecentFile(path, true);
    restart();
    const QByteArray after = readFile(cfgPath());
    for (int slot = 0; slot < 3; ++slot) {
        // The newest file comes first, so slot 0 gets the last path added.
        const QByteArray text = paths[2 - slot].toLatin1();
        // Starts from the old bytes and changes only what the text covers. For "/d/third-file.txt"
        // the length byte becomes 17, the next 17 bytes are the path, and 83 letters P remain.
        QByteArray expected = slotBytes(before, slot);
        expected[0] = char(text.size());
        expected.replace(1, text.size(), text);
        QCOMPARE(slotBytes(after, slot), expected);
    }
    QCOMPARE(slotBytes(after, 3), slotBytes(before, 3));
    QCOMPARE(slotBytes(after, 4), slotBytes(before, 4));
    QCOMPARE(m_window->documents().recentFiles(), QStringList({paths[2], paths[1], paths[0]}));
}

void TestWindowState::longPathStoredAsFirst100Characters()
{
    const QString path = QStringLiteral("/") + QString(120, u'ж') + QStringLiteral("/file.txt");
    // One slash, 120 letters and the 9 characters of "/file.txt", which is 30 more than a slot
    // holds.
    QCOMPARE(path.size(), 130);
    start();
    m_window->documents().addRecentFile(path, true);
    restart();
    const QByteArray slot = slotBytes(readFile(cfgPath()), 0);
    QCOMPARE(int(quint8(slot[0])), 100);
    // Each letter takes one byte, 0xE6 in Windows-1251, so the cut at 100 bytes is also a cut at
    // 100 characters: the slash and 99 letters. The file name is lost, and the next start lists
    // the shortened path.
    QCOMPARE(slot.mid(1, 100), QByteArray("/") + QByteArray(99, char(0xE6)));
    QCOMPARE(m_window->documents().recentFiles(), QStringList{path.left(100)});
}

void TestWindowState::maximizedComesBackNormal()
{
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QRect normal = m_window->outerBounds();
    m_window->showMaximized();
    // The state flag and the new geometry can arrive separately, so both are awaited before the
    // bounds are taken.
    QTRY_VERIFY(m_window->windowState().testFlag(Qt::WindowMaximized));
    QTRY_VERIFY(m_window->outerBounds() != normal);
    const QRect maximized = m_window->outerBounds();
    restart();
    // Only the bounds survive the exit, not the maximized state.
    QVERIFY(!m_window->windowState().testFlag(Qt::WindowMaximized));
    // The stored outer size counts a frame around the whole screen; it comes back
    // within the screen.
    QCOMPARE(m_window->outerBounds(), maximized.intersected(QGuiApplication::primaryScreen()->availableVirtualGeometry()));
}

// Both files written at exit agree that the tool bar is hidden.
void TestWindowState::toolbarClosedByItsButtonStaysHidden()
{
    start();
    // Uses the bar's own button, found by its object name, instead of the menu command. The
    // command's check mark, settings.cfg and Panels.ini must all follow.
    m_window->toolBar()->findChild<QToolButton *>(QStringLiteral("ToolbarCloseButton"))->click();
    restart();
    QVERIFY(m_window->toolBar()->isHidden());
    QVERIFY(!m_window->commands().action(Command::ShowToolBar)->isChecked());
    QCOMPARE(readFile(cfgPath()).at(kSwitchesOffset), '\0');
    // Matches the start of the section as one run of bytes, so the order of the keys and the CRLF
    // line ends count too.
    QVERIFY(readFile(m_dir->filePath(QStringLiteral("Panels.ini"))).contains("[Toolbar]\r\nRev=2000\r\nVisible=0\r\n"));
}

QTEST_MAIN(TestWindowState)
#include "tst_window_state.moc"
