#include "app/command_map.h"
#include "app/image_list.h"
#include "app/note_form.h"
#include "documents/doc_tab_bar.h"
#include "platform/editor.h"
#include "platform/program_dir.h"
#include "settings/form3.h"
#include "../common/form_fixture.h"

#include <QActionGroup>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

class TestCommandMap : public QObject, FormFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuItems_data();
    void menuItems();
    void toolBarOrder();
    void accessKeysAreDistinctAndHidden();
    void menuItemHeights();
    void escActionsAreRadioItems();
    void settingsItemIsBold();
    void centredPosition_data();
    void centredPosition();
    void menuShortcutsWinOverEditorKeys();
    void newDocumentCommands();
    void editActionsFollowFocusedEditor();
};

namespace {

bool sameImage(const QIcon &icon, int image)
{
    if (image < 0)
        return icon.isNull();
    return !icon.isNull() && icon.pixmap(16).toImage() == imageListIcon(image).pixmap(16).toImage();
}

} // namespace

void TestCommandMap::init()
{
    initFixture();
    QApplication::clipboard()->clear();
    start();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestCommandMap::cleanup()
{
    cleanupFixture();
}

void TestCommandMap::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");

    struct Row {
        const char *name, *caption, *shortcut;
        int image;
        bool visible = true, checked = false, enabled = true;
    };
    const Row rows[] = {
        {"N7", "Создать", "", 9},
        {"N8", "Открыть...", "Ctrl+O", 10},
        {"N9", "Сохранить", "Ctrl+S", -1},
        {"N10", "Сохранить Как...", "Ctrl+Shift+S", 6},
        {"N84", "Кодировка", "", -1},
        {"DosWindows1", "Dos => Windows", "Ctrl+Shift+W", -1},
        {"WindowsDos1", "Windows => Dos", "Ctrl+Shift+D", -1},
        {"Koi81", "KOI8 => WIN", "", -1},
        // Hidden items never answer their keys.
        {"N79", "Печать", "Ctrl+P", 7, false, false, false},
        {"N80", "Настройки печати", "Ctrl+Shift+P", -1, false, false, false},
        {"N41", "История", "", -1},
        {"N12", "Выход", "Alt+F4", 18},
        {"N37", "Отменить", "Ctrl+Z", 3, true, false, false},
        {"N38", "Повторить", "Ctrl+Shift+Z", 4, true, false, false},
        {"N20", "Вырезать", "Ctrl+X", 0, true, false, false},
        {"N19", "Копировать", "Ctrl+C", 1, true, false, false},
        {"N18", "Вставить", "Ctrl+V", 2, true, false, false},
        {"N21", "Удалить", "Del", 5, true, false, false},
        {"N58", "Преобразовать", "", -1},
        {"N60", "В верхний регистр", "Ctrl+U", 24},
        {"N59", "В нижний регистр", "Ctrl+L", 25},
        {"N61", "Вставить", "", -1},
        {"N65", "Дату", "Ctrl+D", 22},
        {"N64", "Время", "Ctrl+T", 23},
        {"N62", "Имя файла", "Ctrl+Ins", 10},
        {"N67", "Найти...", "Ctrl+F", 11},
        {"N86", "Найти далее", "F3", -1},
        {"N68", "Заменить", "Ctrl+H", 12},
        {"N70", "Перейти", "Ctrl+G", -1},
        {"N87", "Произвольное выделение", "Ctrl+Shift+C", -1},
        {"N40", "Выделить Все", "Ctrl+A", -1, true, false, false},
        {"N28", "Шрифт...", "", 17},
        {"N30", "Увеличить", "", 14},
        {"N31", "Уменьшить", "", 15},
        {"N33", "Перенос по словам", "Ctrl+W", -1},
        {"N34", "Синтаксис", "F12", 16},
        {"N35", "Полоса выделения", "", -1, false, false, false},
        {"N25", "Панель инструментов", "", -1, true, true},
        {"N26", "Панель состояния", "", -1, true, true},
        {"N46", "Поверх остальных окон", "", -1},
        {"N48", "Режим прозрачности", "", -1},
        {"N49", "Помнить последнии файлы", "", -1, true, true},
        {"N44", "Настройки", "", -1},
        {"Esc1", "Действие кнопки Esc", "", -1},
        {"NShow", "Выйти", "", -1},
        {"NMinimize", "Свернуть", "", -1},
        {"N1231", "Без действия", "", -1, true, true},
        {"N17", "О программе", "F1", 8},
        {"N7.0", "Текстовый файл", "", -1},
        {"N7.1", "Pascal Source Code", "", -1},
        {"N7.10", "Perl/CGI Script", "", -1},
        // Tool bar buttons not bound to an action: a picture only.
        {"TBXItem18", "", "", 9},
        {"TBXItem16", "", "", 6, true, false, false},
        {"TBXItem2", "", "", 29},
        {"TBXItem10", "", "", 11},
        {"TBXItem9", "", "", 12},
        {"ToolButton19", "", "", 13},
        {"TBXItem7", "", "", 14},
        {"TBXItem6", "", "", 15},
        {"TBXItem5", "", "", 16},
    };
    for (const Row &row : rows) {
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromUtf8(row.caption)
                                << QKeySequence(QString::fromLatin1(row.shortcut)) << row.image << row.visible
                                << row.checked << row.enabled;
    }
}

void TestCommandMap::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(int, image);
    QFETCH(bool, visible);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);

    // The editor of the untitled document has the focus, empty and unchanged.
    QAction *item = m_form->commandItem(name);
    QVERIFY(item);
    QCOMPARE(designedCaption(item), caption);
    QCOMPARE(item->shortcuts().value(item->shortcuts().size() - 1), shortcut);
    if (!name.startsWith("N7."))
        QVERIFY(sameImage(item->icon(), image));
    QCOMPARE(item->isVisible(), visible);
    QCOMPARE(item->isChecked(), checked);
    QCOMPARE(item->isEnabled(), enabled);
}

void TestCommandMap::toolBarOrder()
{
    const QStringList expected = {"TBXItem18", "TBXItem17", "TBXItem16", "|", "TBXItem15", "TBXItem14", "|",
                                  "TBXItem13", "TBXItem12", "TBXItem11", "|", "TBXItem2", "TBXItem10", "TBXItem9",
                                  "|", "ToolButton19", "|", "TBXItem7", "TBXItem6", "|", "TBXItem5"};
    QStringList actual;
    for (QAction *action : m_form->Toolbar->actions()) {
        if (action->isSeparator()) {
            actual.append("|");
            continue;
        }
        for (const QString &name : expected) {
            if (name != "|" && m_form->commandItem(name) == action)
                actual.append(name);
        }
    }
    QCOMPARE(actual, expected);
    QCOMPARE(m_form->Toolbar->windowTitle(), QStringLiteral("Инструменты"));
    // Bound buttons take the action's tool tip, the short part of its hint.
    QCOMPARE(m_form->commandItem("TBXItem13"), m_form->EditCut1);
    QCOMPARE(m_form->EditCut1->toolTip(), QStringLiteral("Cut"));
    QCOMPARE(m_form->FileOpen1->toolTip(), QStringLiteral("Open"));
}

void TestCommandMap::accessKeysAreDistinctAndHidden()
{
    QStringList topCaptions;
    for (QAction *top : m_form->MainMenu1->actions())
        topCaptions.append(top->text());
    QCOMPARE(topCaptions, (QStringList{"&Файл", "&Правка", "&Вид", "&Сервис", "Сп&равка"}));

    for (QMenu *menu : m_form->MainMenu1->findChildren<QMenu *>()) {
        QSet<QChar> keys;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const qsizetype amp = action->text().indexOf(u'&');
            QVERIFY2(amp >= 0, qPrintable(action->text()));
            const QChar key = action->text().at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(action->text()));
            keys.insert(key);
            QVERIFY(!designedCaption(action).contains(u'&'));
        }
    }
}

void TestCommandMap::menuItemHeights()
{
    QMenu *file = m_form->MainMenu1->actions().first()->menu();
    file->popup(m_form->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QVERIFY(file->actionGeometry(m_form->commandItem("N8")).height() >= 20);
    QAction *separator = nullptr;
    for (QAction *action : file->actions()) {
        if (action->isSeparator() && action->isVisible()) {
            separator = action;
            break;
        }
    }
    QVERIFY(separator);
    QCOMPARE(file->actionGeometry(separator).height(), 5);
    file->hide();
    QVERIFY(m_form->N41->property("minimumItemHeight").toInt() == 18);
}

void TestCommandMap::escActionsAreRadioItems()
{
    QVERIFY(m_form->EscGroup->isExclusive());
    m_form->commandItem("NMinimize")->trigger();
    QVERIFY(m_form->commandItem("NMinimize")->isChecked());
    QVERIFY(!m_form->commandItem("N1231")->isChecked());
    QVERIFY(!m_form->commandItem("NShow")->isChecked());
}

void TestCommandMap::settingsItemIsBold()
{
    QVERIFY(m_form->N44->font().bold());
    QVERIFY(!m_form->N25->font().bold());
}

void TestCommandMap::centredPosition_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("smaller") << QRect(226, 162, 573, 455) << QSize(298, 177) << QPoint(226 + 137, 162 + 139);
    // Odd differences truncate toward zero, also when the dialog is larger.
    QTest::newRow("larger") << QRect(100, 100, 550, 435) << QSize(701, 500) << QPoint(100 - 75, 100 - 32);
    QTest::newRow("equal") << QRect(10, 20, 300, 200) << QSize(300, 200) << QPoint(10, 20);
}

void TestCommandMap::centredPosition()
{
    QFETCH(QRect, main);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    QCOMPARE(centeredPosition(main, dialog), expected);
}

void TestCommandMap::menuShortcutsWinOverEditorKeys()
{
    TextEditor *editor = m_form->Docs[0].Editor;
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, "ab");
    QCOMPARE(editor->textBytes(), QByteArray("ab"));

    QSignalSpy fileName(m_form->commandItem("N62"), &QAction::triggered);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(fileName.count(), 1);

    // Ctrl+Shift+C belongs to an item without a command: the editor never sees it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->textBytes(), QByteArray("ab"));
    QVERIFY(editor->hasSelectedText());

    // Ctrl+L is "В нижний регистр" here, not the editor's own line command.
    QSignalSpy lower(m_form->commandItem("N59"), &QAction::triggered);
    QTest::keyClick(editor, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(lower.count(), 1);
    QCOMPARE(editor->textBytes(), QByteArray("ab"));
}

void TestCommandMap::newDocumentCommands()
{
    m_form->commandItem("TBXItem18")->trigger();
    QCOMPARE(m_form->Tab->count(), 2);
    m_form->commandItem("N7.0")->trigger();
    QCOMPARE(m_form->Tab->count(), 3);
    QCOMPARE(m_form->Tab->currentIndex(), 2);
}

void TestCommandMap::editActionsFollowFocusedEditor()
{
    TextEditor *editor = m_form->Docs[0].Editor;
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, "abc");
    QVERIFY(m_form->EditUndo->isEnabled());
    QVERIFY(!m_form->EditCopy1->isEnabled());
    QVERIFY(m_form->EditSelectAll1->isEnabled());

    m_form->EditSelectAll1->trigger();
    QVERIFY(m_form->EditCut1->isEnabled());
    QVERIFY(m_form->EditDelete1->isEnabled());
    m_form->EditDelete1->trigger();
    QVERIFY(editor->textBytes().isEmpty());

    m_form->EditUndo->trigger();
    QCOMPARE(editor->textBytes(), QByteArray("abc"));
    QVERIFY(m_form->EditRedo->isEnabled());
    QVERIFY(m_form->commandItem("TBXItem16")->isEnabled());
    m_form->EditRedo->trigger();
    QVERIFY(editor->textBytes().isEmpty());
    QVERIFY(!m_form->EditRedo->isEnabled());
}

QTEST_MAIN(TestCommandMap)
#include "tst_command_map.moc"
