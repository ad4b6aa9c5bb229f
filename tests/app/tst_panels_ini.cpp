// Panels.ini: the places of the tool bar and the tools panel, written when the main
// window closes and read when it is created.
#include "app/main_window.h"
#include "app/panels_ini.h"
#include "tools/tools_panel.h"
#include "../common/application_fixture.h"

#include <QDockWidget>
#include <QToolBar>
#include <QtTest>

// Starts the real application on a Panels.ini in the fixture's directory and checks both
// directions: the bytes found after the main window closes, and the areas, visibility and geometry
// its two movable parts have after a start. The file is read while the window is being created, so
// a test that supplies its own content writes it between init() and start(). The restart tests
// join both directions by changing the layout, closing, starting again and comparing the new
// window with what was there before.
class TestPanelsIni : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void designedLayoutWrittenAtClose();
    void otherContentKept();
    void sectionLoaded_data();
    void sectionLoaded();
    void floatingSurvivesRestart_data();
    void floatingSurvivesRestart();
    void dockedElsewhereSurvivesRestart();

private:
    QString iniPath() const { return m_dir->filePath(kPanelsFileName); }
    void restart();
    // Looked up on each call because restart() replaces the main window and its panel; a pointer
    // kept across it would refer to a destroyed widget.
    QDockWidget *panel() const { return m_window->toolsPanel().dock; }
};

void TestPanelsIni::initTestCase()
{
    // Tests close the only main window and then go on in the same process. By default Qt quits the
    // application when its last visible window closes.
    qApp->setQuitOnLastWindowClosed(false);
}

void TestPanelsIni::init()
{
    // The application is not started here, so that each test can first put a Panels.ini in place.
    initFixture();
}

void TestPanelsIni::cleanup()
{
    cleanupFixture();
}

// Closes the window as the user does, destroys everything and starts again.
void TestPanelsIni::restart()
{
    // Closing comes before the teardown because it is the close that writes the file. A failed
    // check returns from this helper only; the calling test runs on.
    QVERIFY(m_window->close());
    cleanupFixture();
    // Started without another initFixture(): the new window has to find the Panels.ini written by
    // the close above.
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestPanelsIni::designedLayoutWrittenAtClose()
{
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(m_window->close());
    // The whole file is compared, so the order of sections and keys and the CR LF breaks count as
    // well as the values. The test supplies no file of its own, so these are the values of an
    // untouched layout.
    QCOMPARE(readFile(iniPath()), QByteArray("[Tool_Panel]\r\n"
                                             "Rev=2000\r\n"
                                             "Visible=1\r\n"
                                             "DockedTo=MultiDock_Left\r\n"
                                             "LastDock=MultiDock_Left\r\n"
                                             "DockRow=0\r\n"
                                             "DockPos=0\r\n"
                                             "FloatLeft=0\r\n"
                                             "FloatTop=0\r\n"
                                             "DPDockedWidth=193\r\n"
                                             "DPDockedHeight=300\r\n"
                                             "DPFloatingWidth=193\r\n"
                                             "DPFloatingHeight=0\r\n"
                                             "DPSplitWidth=193\r\n"
                                             "DPSplitHeight=300\r\n"
                                             "[Toolbar]\r\n"
                                             "Rev=2000\r\n"
                                             "Visible=1\r\n"
                                             "DockedTo=Dock_Top\r\n"
                                             "LastDock=Dock_Top\r\n"
                                             "DockRow=0\r\n"
                                             "DockPos=0\r\n"
                                             "FloatLeft=0\r\n"
                                             "FloatTop=0\r\n"
                                             "FloatRightX=0\r\n"));
}

// Keys of ours are rewritten where they stand; foreign lines and sections stay.
void TestPanelsIni::otherContentKept()
{
    // Visible stands before Rev here, the reverse of the order used for a fresh section, so a
    // section written anew instead of edited in place would show.
    writeFile(kPanelsFileName, "; layout\r\n"
                               "[Toolbar]\r\n"
                               "Custom=5\r\n"
                               "Visible=1\r\n"
                               "Rev=2000\r\n"
                               "[Other]\r\n"
                               "Visible=7\r\n");
    start();
    // Makes the stored Visible=1 out of date, so the line has to change to Visible=0 where it
    // stands.
    m_window->toolBar()->hide();
    QVERIFY(m_window->close());
    const QByteArray bytes = readFile(iniPath());
    QVERIFY2(bytes.startsWith("; layout\r\n"
                              "[Toolbar]\r\n"
                              "Custom=5\r\n"
                              "Visible=0\r\n"
                              "Rev=2000\r\n"
                              "DockedTo=Dock_Top\r\n"),
             bytes.constData());
    // Keys the section lacked are added at its end, before [Other]. The Visible=7 there shares a
    // key name with ours and must stay, and the absent [Tool_Panel] goes after everything else.
    QVERIFY2(bytes.contains("FloatRightX=0\r\n[Other]\r\nVisible=7\r\n[Tool_Panel]\r\nRev=2000\r\n"), bytes.constData());
}

void TestPanelsIni::sectionLoaded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("panelArea");
    QTest::addColumn<bool>("panelVisible");
    QTest::addColumn<int>("toolbarArea");
    QTest::addColumn<bool>("toolbarVisible");
    const int left = Qt::LeftDockWidgetArea, right = Qt::RightDockWidgetArea;
    const int top = Qt::TopToolBarArea;
    // Lines end in a bare LF here, which the reader has to accept too. The tool bar has no Visible
    // key and stays shown.
    QTest::newRow("Rev 2000") << QByteArray("[Tool_Panel]\nRev=2000\nVisible=0\nDockedTo=MultiDock_Right\n"
                                            "[Toolbar]\nRev=2000\nDockedTo=Dock_Left\n")
                              << right << false << int(Qt::LeftToolBarArea) << true;
    // A section with this Rev is ignored as a whole: neither Visible=0 nor the other dock takes
    // effect.
    QTest::newRow("Rev 1999") << QByteArray("[Tool_Panel]\nRev=1999\nVisible=0\nDockedTo=MultiDock_Right\n"
                                            "[Toolbar]\nRev=1999\nVisible=0\nDockedTo=Dock_Left\n")
                              << left << true << top << true;
    // A missing Rev is treated like the rejected one above, and a missing [Toolbar] section leaves
    // the tool bar as designed.
    QTest::newRow("no Rev") << QByteArray("[Tool_Panel]\nDockedTo=MultiDock_Right\n") << left << true << top << true;
    QTest::newRow("names in any case") << QByteArray("[tool_panel]\nRev=2000\nDockedTo=multidock_right\n"
                                                     "[TOOLBAR]\nRev=2000\nDockedTo=DOCK_RIGHT\n")
                                       << right << true << int(Qt::RightToolBarArea) << true;
    // The panel takes only MultiDock_ names and the tool bar only Dock_ names; with the two
    // swapped, both stay in their designed docks.
    QTest::newRow("dock of the other kind") << QByteArray("[Tool_Panel]\nRev=2000\nDockedTo=Dock_Top\n"
                                                          "[Toolbar]\nRev=2000\nDockedTo=MultiDock_Right\n")
                                            << left << true << top << true;
    // A dock name that cannot be used costs only the dock. The rest of the section still counts,
    // so the tool bar stays at the top but is hidden by Visible=0.
    QTest::newRow("unknown dock, visibility taken") << QByteArray("[Tool_Panel]\nRev=2000\nDockedTo=Dock_Bottom\n"
                                                                  "[Toolbar]\nRev=2000\nVisible=0\nDockedTo=\n")
                                                    << left << true << top << false;
}

void TestPanelsIni::sectionLoaded()
{
    QFETCH(QByteArray, file);
    QFETCH(int, panelArea);
    QFETCH(bool, panelVisible);
    QFETCH(int, toolbarArea);
    QFETCH(bool, toolbarVisible);
    writeFile(kPanelsFileName, file);
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(int(m_window->dockWidgetArea(panel())), panelArea);
    // Checked apart from the area, because a floating dock widget still reports the area it
    // belongs to.
    QVERIFY(!panel()->isFloating());
    QCOMPARE(panel()->isVisible(), panelVisible);
    QCOMPARE(int(m_window->toolBarArea(m_window->toolBar())), toolbarArea);
    QVERIFY(!m_window->toolBar()->isFloating());
    QCOMPARE(m_window->toolBar()->isVisible(), toolbarVisible);
}

void TestPanelsIni::floatingSurvivesRestart_data()
{
    QTest::addColumn<bool>("isPanel");
    QTest::newRow("Tool_Panel") << true;
    QTest::newRow("Toolbar") << false;
}

// A window floated by the user comes back floating at the same place and size, and
// goes back to its dock when docked.
void TestPanelsIni::floatingSurvivesRestart()
{
    QFETCH(bool, isPanel);
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // A function rather than a stored pointer, since the widget before restart() and the one after
    // it are different objects.
    const auto window = [&]() -> QWidget * { return isPanel ? static_cast<QWidget *>(panel()) : m_window->toolBar(); };
    if (isPanel) {
        // Floated first: while docked, its place and size belong to the main window's layout. Only
        // the height is changed, to 430.
        panel()->setFloating(true);
        panel()->move(310, 240);
        panel()->resize(panel()->width(), 430);
    } else {
        (&m_window->panelsLayout())->floatToolbar(QPoint(330, 260), 0);
    }
    QVERIFY(window()->isWindow());
    // The window system may apply a move late, so the position is awaited before the geometry is
    // recorded for comparison.
    QTRY_COMPARE(window()->pos(), QPoint(isPanel ? 310 : 330, isPanel ? 240 : 260));
    const QRect floated = window()->geometry();

    restart();
    QVERIFY(window()->isWindow());
    QVERIFY(window()->isVisible());
    QTRY_COMPARE(window()->geometry(), floated);
    // This is the file written by the close inside restart(); the second window has not been
    // closed yet. DockedTo=+ stands for floating, while LastDock keeps the dock to return to.
    const QByteArray ini = readFile(iniPath());
    QVERIFY(ini.contains(isPanel ? "[Tool_Panel]\r\nRev=2000\r\nVisible=1\r\nDockedTo=+\r\nLastDock=MultiDock_Left\r\n"
                                 : "[Toolbar]\r\nRev=2000\r\nVisible=1\r\nDockedTo=+\r\nLastDock=Dock_Top\r\n"));
    if (isPanel) {
        // For a floated height of 430 the line reads DPFloatingHeight=430, where the untouched
        // layout has 0.
        QVERIFY(ini.contains(QStringLiteral("DPFloatingHeight=%1\r\n").arg(floated.height()).toLatin1()));
        // Docking after the restart must lead to the remembered left dock at the docked width of
        // 193, measured on the panel's content, not on its frame.
        panel()->setFloating(false);
        QCOMPARE(m_window->dockWidgetArea(panel()), Qt::LeftDockWidgetArea);
        QCOMPARE(panel()->widget()->width(), 193);
    } else {
        // Despite its name, FloatRightX holds the width of the floating tool bar, not the
        // coordinate of its right edge.
        QVERIFY(ini.contains(QStringLiteral("FloatRightX=%1\r\n").arg(floated.width()).toLatin1()));
        QCOMPARE(m_window->toolBarArea(m_window->toolBar()), Qt::TopToolBarArea);
    }
}

void TestPanelsIni::dockedElsewhereSurvivesRestart()
{
    start();
    // Adding a widget the main window already holds moves it, so these two calls stand in for
    // dragging to another dock.
    m_window->addDockWidget(Qt::RightDockWidgetArea, panel());
    m_window->addToolBar(Qt::LeftToolBarArea, m_window->toolBar());
    restart();
    QCOMPARE(m_window->dockWidgetArea(panel()), Qt::RightDockWidgetArea);
    QCOMPARE(m_window->toolBarArea(m_window->toolBar()), Qt::LeftToolBarArea);
    QVERIFY(panel()->isVisible());
    QVERIFY(m_window->toolBar()->isVisible());
    const QByteArray ini = readFile(iniPath());
    // While docked, LastDock repeats DockedTo; the two differ only when the part floats.
    QVERIFY(ini.contains("DockedTo=MultiDock_Right\r\nLastDock=MultiDock_Right\r\n"));
    QVERIFY(ini.contains("DockedTo=Dock_Left\r\nLastDock=Dock_Left\r\n"));
}

QTEST_MAIN(TestPanelsIni)
#include "tst_panels_ini.moc"
