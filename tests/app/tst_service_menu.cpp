// The Сервис switches of the main window and the Esc key.
#include "app/note_form.h"
#include "platform/editor.h"
#include "../common/form_fixture.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

enum Switch { ToolbarSwitch, StatusBarSwitch, StayOnTopSwitch, TransparencySwitch };

// Counts the Esc presses a widget receives.
class EscCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++count;
        return false;
    }
};

} // namespace

class TestServiceMenu : public QObject, private FormFixture {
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
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestServiceMenu::cleanup()
{
    cleanupFixture();
}

QAction *TestServiceMenu::item(Switch which) const
{
    QAction *items[] = {m_form->N25, m_form->N26, m_form->N46, m_form->N48};
    return items[which];
}

bool TestServiceMenu::state(Switch which) const
{
    switch (which) {
    case ToolbarSwitch: return m_form->Toolbar->isVisible();
    case StatusBarSwitch: return m_form->statusBar()->isVisible();
    case StayOnTopSwitch:
        return m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
               m_form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    case TransparencySwitch: return qRound(m_form->windowOpacity() * 255) == 200;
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
    m_form->setOuterBounds(QRect(120, 90, 700, 520));
    const QRect bounds = m_form->outerBounds();
    QCOMPARE(state(s), designed);
    QCOMPARE(item(s)->isChecked(), designed);
    for (bool expected : {!designed, designed}) {
        item(s)->trigger();
        QCOMPARE(state(s), expected);
        QCOMPARE(item(s)->isChecked(), expected);
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->outerBounds(), bounds);
    }
}

void TestServiceMenu::toolbarCloseButtonClearsItem()
{
    auto *close = m_form->Toolbar->findChild<QToolButton *>(QStringLiteral("ToolbarCloseButton"));
    QVERIFY(close);
    close->click();
    QVERIFY(m_form->Toolbar->isHidden());
    QVERIFY(!m_form->N25->isChecked());
    m_form->N25->trigger();
    QVERIFY(m_form->Toolbar->isVisible());
    QVERIFY(m_form->N25->isChecked());
}

void TestServiceMenu::escKey_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<int>("questions");
    QTest::newRow("Без действия") << "N1231" << int(Qt::Key_Escape) << true << true << false << 0;
    QTest::newRow("Свернуть") << "NMinimize" << int(Qt::Key_Escape) << false << true << true << 0;
    QTest::newRow("Выйти") << "NShow" << int(Qt::Key_Escape) << false << false << false << 0;
    QTest::newRow("Выйти, changed, Cancel") << "NShow" << int(Qt::Key_Escape) << true << true << false << 1;
    QTest::newRow("Выйти, another key") << "NShow" << int(Qt::Key_F2) << false << true << false << 0;
}

// Esc reaches the window before the focused editor, which still receives it.
void TestServiceMenu::escKey()
{
    QFETCH(QString, choice);
    QFETCH(int, key);
    QFETCH(bool, modified);
    QFETCH(bool, open);
    QFETCH(bool, minimized);
    QFETCH(int, questions);
    m_form->commandItem(choice)->trigger();
    QVERIFY(m_form->commandItem(choice)->isChecked());
    TextEditor *editor = m_form->currentDoc()->Editor;
    if (modified)
        QTest::keyClicks(editor, "x");
    QCOMPARE(m_form->Docs[0].Modified, modified);
    prompts()->answers = {QMessageBox::Cancel};

    QWidget *focused = m_form->focusWidget();
    QVERIFY(focused);
    QVERIFY(editor == focused || editor->isAncestorOf(focused));
    EscCounter counter;
    focused->installEventFilter(&counter);
    QTest::keyClick(m_form->windowHandle(), Qt::Key(key));

    QCOMPARE(counter.count, key == Qt::Key_Escape ? 1 : 0);
    QCOMPARE(m_form->isVisible(), open);
    QCOMPARE(m_form->windowState().testFlag(Qt::WindowMinimized), minimized);
    QCOMPARE(prompts()->asked.size(), questions);
    if (questions)
        QCOMPARE(prompts()->asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

QTEST_MAIN(TestServiceMenu)
#include "tst_service_menu.moc"
