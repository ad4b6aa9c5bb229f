// The Сервис switches of the main window and the Esc key.
#include "app/commands.h"
#include "app/main_window.h"
#include "editor/editor.h"
#include "../common/application_fixture.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

// Works the main window through its command actions, a tool bar button and key events, then
// compares the check marks with what the widgets and the native window report. For the switches, a
// data row names one value, item() turns it into the menu action and state() reads the matching
// property of the window, so one test body serves all four. The Esc test picks a behaviour by its
// action, sends a key to the window and looks at visibility, minimizing and the questions asked.
enum Switch { ToolbarSwitch, StatusBarSwitch, StayOnTopSwitch, TransparencySwitch };

// Counts the Esc presses a widget receives.
class EscCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A key click sends a press and a release; only the press is counted, so one click gives
        // one.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++count;
        // Letting the event through keeps the count from changing what the widget does with it.
        return false;
    }
};

} // namespace

class TestServiceMenu : public QObject, private ApplicationFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void switchTwice_data();
    void switchTwice();
    void toolbarCloseButtonClearsItem();
    void escKey_data();
    void escKey();

private:
    QAction *item(Switch which) const;
    bool state(Switch which) const;
};

void TestServiceMenu::initTestCase()
{
    // Closing the window in a test must not end the test run.
    qApp->setQuitOnLastWindowClosed(false);
}

void TestServiceMenu::init()
{
    initFixture();
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestServiceMenu::cleanup()
{
    cleanupFixture();
}

QAction *TestServiceMenu::item(Switch which) const
{
    // Indexed by the enum value, so the order here must follow the order of Switch.
    QAction *items[] = {m_window->commands().action(Command::ShowToolBar), m_window->commands().action(Command::ShowStatusBar), m_window->commands().action(Command::StayOnTop), m_window->commands().action(Command::Transparency)};
    return items[which];
}

bool TestServiceMenu::state(Switch which) const
{
    switch (which) {
    case ToolbarSwitch: return m_window->toolBar()->isVisible();
    case StatusBarSwitch: return m_window->statusBar()->isVisible();
    case StayOnTopSwitch:
        // The widget's flag alone would not prove that the native window got it, so both are
        // asked.
        return m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
               m_window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    // Opacity is a fraction from 0 to 1, so it is scaled and rounded before comparing: 200 / 255
    // is about 0.784, and 0.784 * 255 = 199.9 rounds to 200.
    case TransparencySwitch: return qRound(m_window->windowOpacity() * 255) == 200;
    }
    return false;
}

void TestServiceMenu::switchTwice_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("designed");
    QTest::newRow("Панель инструментов") << int(ToolbarSwitch) << true;
    QTest::newRow("Панель состояния") << int(StatusBarSwitch) << true;
    QTest::newRow("Поверх остальных окон") << int(StayOnTopSwitch) << false;
    QTest::newRow("Режим прозрачности") << int(TransparencySwitch) << false;
}

// Each use flips the state and the check mark follows; the window stays shown, in its
// place and at its size.
void TestServiceMenu::switchTwice()
{
    QFETCH(int, which);
    QFETCH(bool, designed);
    const auto s = Switch(which);
    m_window->setOuterBounds(QRect(120, 90, 700, 520));
    // Read back instead of reusing the requested rectangle, since the window system may adjust it.
    const QRect bounds = m_window->outerBounds();
    QCOMPARE(state(s), designed);
    QCOMPARE(item(s)->isChecked(), designed);
    // Two triggers, there and back: a switch designed as on goes to false, then to true.
    for (bool expected : {!designed, designed}) {
        item(s)->trigger();
        QCOMPARE(state(s), expected);
        QCOMPARE(item(s)->isChecked(), expected);
        // Qt hides a window when its flags change, so stay-on-top has to show it again.
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->outerBounds(), bounds);
    }
}

void TestServiceMenu::toolbarCloseButtonClearsItem()
{
    auto *close = m_window->toolBar()->findChild<QToolButton *>(QStringLiteral("ToolbarCloseButton"));
    QVERIFY(close);
    // Hides the tool bar without going through the menu action, whose check mark must still
    // follow.
    close->click();
    QVERIFY(m_window->toolBar()->isHidden());
    QVERIFY(!m_window->commands().action(Command::ShowToolBar)->isChecked());
    // One trigger has to be enough to show it; a stale check mark would make this use switch it
    // off instead.
    m_window->commands().action(Command::ShowToolBar)->trigger();
    QVERIFY(m_window->toolBar()->isVisible());
    QVERIFY(m_window->commands().action(Command::ShowToolBar)->isChecked());
}

void TestServiceMenu::escKey_data()
{
    QTest::addColumn<Trigger>("choice");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<int>("questions");
    QTest::newRow("Без действия") << Trigger{Command::EscDoesNothing} << int(Qt::Key_Escape) << true << true << false << 0;
    // A minimized window still counts as visible in Qt, so both open and minimized are true.
    QTest::newRow("Свернуть") << Trigger{Command::EscMinimizes} << int(Qt::Key_Escape) << false << true << true << 0;
    QTest::newRow("Выйти") << Trigger{Command::EscExits} << int(Qt::Key_Escape) << false << false << false << 0;
    // The unsaved change brings up one question, and Cancel keeps the window open.
    QTest::newRow("Выйти, changed, Cancel") << Trigger{Command::EscExits} << int(Qt::Key_Escape) << true << true << false << 1;
    QTest::newRow("Выйти, another key") << Trigger{Command::EscExits} << int(Qt::Key_F2) << false << true << false << 0;
}

// Esc reaches the window before the focused editor, which still receives it.
void TestServiceMenu::escKey()
{
    QFETCH(Trigger, choice);
    QFETCH(int, key);
    QFETCH(bool, modified);
    QFETCH(bool, open);
    QFETCH(bool, minimized);
    QFETCH(int, questions);
    actionOf(choice)->trigger();
    QVERIFY(actionOf(choice)->isChecked());
    TextEditor *editor = m_window->documents().currentDocument()->editor;
    if (modified)
        QTest::keyClicks(editor, "x");
    QCOMPARE(m_window->documents().slot(0).isModified(), modified);
    // Queued for every row, but only the changed document under the exit choice uses it up.
    prompts()->answers = {QMessageBox::Cancel};

    // Keys go to the focused widget, which may be a child of the editor, so the counter is
    // installed there.
    QWidget *focused = m_window->focusWidget();
    QVERIFY(focused);
    QVERIFY(editor == focused || editor->isAncestorOf(focused));
    EscCounter counter;
    focused->installEventFilter(&counter);
    // Sent to the native window rather than to the editor, so the key takes the usual route
    // through the main window to the focus.
    QTest::keyClick(m_window->windowHandle(), Qt::Key(key));

    // A count of 0 for Esc would mean the window had swallowed the key; F2 is not counted at all.
    QCOMPARE(counter.count, key == Qt::Key_Escape ? 1 : 0);
    QCOMPARE(m_window->isVisible(), open);
    QCOMPARE(m_window->windowState().testFlag(Qt::WindowMinimized), minimized);
    QCOMPARE(prompts()->asked.size(), questions);
    if (questions)
        QCOMPARE(prompts()->asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

QTEST_MAIN(TestServiceMenu)
#include "tst_service_menu.moc"
