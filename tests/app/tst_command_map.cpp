/*
 * Runs the main window and compares its commands with lists written out here: menu items, tool bar
 * buttons, access keys, sizes, shortcuts and what a screen reader is told. init() starts the
 * application through the fixture before each test function and each data row, so a case relies on
 * the starting state and not on the case before it. The _data functions run ahead of init() and
 * therefore touch no window. Tests reach an item by its Command through commands(), which hands
 * out a menu action and a tool bar button; for some commands these are one QAction, for others
 * two.
 */
#include "app/commands.h"
#include "app/main_window.h"
#include "core/program_dir.h"
#include "documents/document_tab_bar.h"
#include "editor/editor.h"
#include "settings/options_dialog.h"
#include "ui/menu_captions.h"
#include "ui/pictures.h"
#include "../common/application_fixture.h"

#include <QAccessible>
#include <QActionGroup>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolTip>
#include <QtTest>

// QObject has to be the first base for moc. The fixture is a private base and supplies m_window,
// start() and the set-up and clean-up calls. Qt Test runs the private slots as tests, apart from
// init(), cleanup() and the _data functions that feed them.
class TestCommandMap : public QObject, ApplicationFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuItems_data();
    void menuItems();
    void toolBarOrder();
    void toolTips_data();
    void toolTips();
    void commandTableIsComplete();
    void commandTableFaults_data();
    void commandTableFaults();
    void accessKeysAreDistinctAndHidden();
    void menuItemHeights();
    void escActionsAreRadioItems();
    void settingsItemIsBold();
    void centredPosition_data();
    void centredPosition();
    void menuShortcutsWinOverEditorKeys();
    void newDocumentCommands();
    void editActionsFollowFocusedEditor();
    void menuItemDescriptions_data();
    void menuItemDescriptions();
    void contextMenuItemsAreOnShow();
    void f10OpensTheFirstMenu();
    void escapeFromTheMenuBarReturnsToTheText();
};

namespace {

// A negative picture number asks for no icon at all. Otherwise both icons are drawn at 16 pixels
// and compared as images, since two QIcon objects cannot be compared for equal content directly.
bool sameImage(const QIcon &icon, int picture)
{
    if (picture < 0)
        return icon.isNull();
    return !icon.isNull() && icon.pixmap(16).toImage() == pictureIcon(Picture(picture)).pixmap(16).toImage();
}

} // namespace

void TestCommandMap::init()
{
    initFixture();
    // Paste is expected to be disabled at the start, and text left in the clipboard by an earlier
    // case or another program could enable it.
    QApplication::clipboard()->clear();
    start();
    m_window->activateWindow();
    // Keyboard focus goes to the active window, so the tests that type or wait for focus need this
    // first. A failure here makes Qt Test skip the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestCommandMap::cleanup()
{
    // Runs after a failed case too: a failing QVERIFY or QCOMPARE returns from the test at once,
    // so anything that must be undone belongs here and not at the end of a test.
    cleanupFixture();
}

void TestCommandMap::menuItems_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("toolButton");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");

    using C = Command;
    using P = Picture;
    // Marks a row whose icon is not compared. It differs from -1, which demands that there be no
    // icon, and menuItems() tests for the same number.
    constexpr int kSchemePicture = -2;
    // The flags stand last, with defaults for an ordinary item: visible, unchecked, enabled, in a
    // menu. A row spells them out up to the last one that differs, so the disabled Undo needs
    // "true, false, false".
    struct Row {
        const char *name;
        Command command;
        const char *caption, *shortcut;
        int picture;
        bool visible = true, checked = false, enabled = true;
        bool toolButton = false;
    };
    // The first field names the row in the test output and is kept unique, hence the two forms of
    // "Вставить". A command may have two rows, one for its menu item and one for its button: at
    // the start Save is enabled in the menu but disabled on the tool bar.
    const Row rows[] = {
        {"Создать", C::NewMenu, "Создать", "", int(P::NewDocument)},
        {"Открыть", C::Open, "Открыть...", "Ctrl+O", int(P::Open)},
        {"Сохранить", C::Save, "Сохранить", "Ctrl+S", -1},
        {"Сохранить как", C::SaveAs, "Сохранить Как...", "Ctrl+Shift+S", int(P::SaveAs)},
        {"Кодировка", C::CodePageMenu, "Кодировка", "", -1},
        {"Dos => Windows", C::DosToWindows, "Dos => Windows", "Ctrl+Shift+W", -1},
        {"Windows => Dos", C::WindowsToDos, "Windows => Dos", "Ctrl+Shift+D", -1},
        {"KOI8 => WIN", C::Koi8ToWindows, "KOI8 => WIN", "", -1},
        {"Перекодировать из", C::RecodeFrom, "Перекодировать из...", "", -1},
        {"Сохранить копию в UTF-8", C::SaveUtf8Copy, "Сохранить копию в UTF-8...", "", -1},
        {"Печать", C::Print, "Печать", "Ctrl+P", int(P::Print)},
        {"Настройки печати", C::PrintSetup, "Настройки печати", "Ctrl+Shift+P", -1},
        {"История", C::HistoryMenu, "История", "", -1},
        {"Выход", C::Exit, "Выход", "Alt+F4", int(P::Exit)},
        {"Отменить", C::Undo, "Отменить", "Ctrl+Z", int(P::Undo), true, false, false},
        {"Повторить", C::Redo, "Повторить", "Ctrl+Shift+Z", int(P::Redo), true, false, false},
        {"Вырезать", C::Cut, "Вырезать", "Ctrl+X", int(P::Cut), true, false, false},
        {"Копировать", C::Copy, "Копировать", "Ctrl+C", int(P::Copy), true, false, false},
        {"Вставить (правка)", C::Paste, "Вставить", "Ctrl+V", int(P::Paste), true, false, false},
        {"Удалить", C::Delete, "Удалить", "Del", int(P::Delete), true, false, false},
        {"Преобразовать", C::ConvertMenu, "Преобразовать", "", -1},
        {"В верхний регистр", C::ToUpperCase, "В верхний регистр", "Ctrl+U", int(P::UpperCase)},
        {"В нижний регистр", C::ToLowerCase, "В нижний регистр", "Ctrl+L", int(P::LowerCase)},
        {"Вставить (подменю)", C::InsertMenu, "Вставить", "", -1},
        {"Дату", C::InsertDate, "Дату", "Ctrl+D", int(P::Date)},
        {"Время", C::InsertTime, "Время", "Ctrl+T", int(P::Time)},
        {"Имя файла", C::InsertFileName, "Имя файла", "Ctrl+Ins", int(P::Open)},
        {"Найти", C::Find, "Найти...", "Ctrl+F", int(P::Find)},
        {"Найти далее", C::FindNext, "Найти далее", "F3", -1},
        {"Заменить", C::Replace, "Заменить", "Ctrl+H", int(P::Replace)},
        {"Перейти", C::GoTo, "Перейти", "Ctrl+G", -1},
        {"Произвольное выделение", C::FreeSelection, "Произвольное выделение", "Ctrl+Shift+C", -1},
        {"Выделить все", C::SelectAll, "Выделить Все", "Ctrl+A", -1, true, false, false},
        {"Шрифт", C::Font, "Шрифт...", "", int(P::Font)},
        {"Увеличить", C::ZoomIn, "Увеличить", "", int(P::ZoomIn)},
        {"Уменьшить", C::ZoomOut, "Уменьшить", "", int(P::ZoomOut)},
        {"Перенос по словам", C::WordWrap, "Перенос по словам", "Ctrl+W", -1},
        {"Синтаксис", C::Syntax, "Синтаксис", "F12", int(P::Syntax)},
        {"Полоса выделения", C::SelectionBar, "Полоса выделения", "", -1, false, false, false},
        {"Панель инструментов", C::ShowToolBar, "Панель инструментов", "", -1, true, true},
        {"Панель состояния", C::ShowStatusBar, "Панель состояния", "", -1, true, true},
        {"Поверх остальных окон", C::StayOnTop, "Поверх остальных окон", "", -1},
        {"Режим прозрачности", C::Transparency, "Режим прозрачности", "", -1},
        {"Помнить последнии файлы", C::RememberFiles, "Помнить последнии файлы", "", -1, true, true},
        {"Проверка орфографии", C::Spelling, "Проверка орфографии", "F7", -1},
        {"Настройки", C::Options, "Настройки", "", -1},
        {"Действие кнопки Esc", C::EscMenu, "Действие кнопки Esc", "", -1},
        {"Выйти", C::EscExits, "Выйти", "", -1},
        {"Свернуть", C::EscMinimizes, "Свернуть", "", -1},
        {"Без действия", C::EscDoesNothing, "Без действия", "", -1, true, true},
        {"О программе", C::About, "О программе", "F1", int(P::About)},
        {"Текстовый файл", C::NewText, "Текстовый файл", "", kSchemePicture},
        {"Pascal Source Code", C::NewPascal, "Pascal Source Code", "", kSchemePicture},
        {"Perl/CGI Script", C::NewPerl, "Perl/CGI Script", "", kSchemePicture},
        // Tool bar buttons of their own: a picture only.
        {"кнопка Создать", C::NewText, "", "", int(P::NewDocument), true, false, true, true},
        {"кнопка Сохранить", C::Save, "", "", int(P::SaveAs), true, false, false, true},
        {"кнопка Обзор", C::ShowBrowser, "", "", int(P::FileBrowser), true, false, true, true},
        {"кнопка Поиск и замена", C::Find, "", "", int(P::Find), true, false, true, true},
        {"кнопка Таблица символов", C::ShowCharTable, "", "", int(P::Replace), true, false, true, true},
        {"кнопка Перенос по словам", C::WordWrap, "", "", int(P::WordWrap), true, false, true, true},
        {"кнопка Увеличить", C::ZoomIn, "", "", int(P::ZoomIn), true, false, true, true},
        {"кнопка Уменьшить", C::ZoomOut, "", "", int(P::ZoomOut), true, false, true, true},
        {"кнопка Синтаксис", C::Syntax, "", "", int(P::Syntax), true, false, true, true},
    };
    for (const Row &row : rows) {
        // Captions hold Cyrillic letters and are read as UTF-8; the shortcuts are plain ASCII key
        // names, for which Latin-1 is enough.
        QTest::newRow(row.name) << row.command << row.toolButton << QString::fromUtf8(row.caption)
                                << QKeySequence(QString::fromLatin1(row.shortcut)) << row.picture << row.visible
                                << row.checked << row.enabled;
    }
}

void TestCommandMap::menuItems()
{
    QFETCH(Command, command);
    QFETCH(bool, toolButton);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(int, picture);
    QFETCH(bool, visible);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);

    // The editor of the untitled document has the focus, empty and unchanged.
    QAction *item = toolButton ? m_window->commands().toolButton(command) : m_window->commands().action(command);
    QVERIFY(item);
    // A button row is meant for an action separate from the menu's. Were the two the same object,
    // the row would test the menu item a second time.
    if (toolButton)
        QVERIFY(item != m_window->commands().action(command));
    // The action's own text carries an "&" for the access key, so the caption is compared through
    // designedCaption(), which gives it without the mark.
    QCOMPARE(designedCaption(item), caption);
    QCOMPARE(item->shortcut(), shortcut);
    if (picture != -2)
        QVERIFY(sameImage(item->icon(), picture));
    QCOMPARE(item->isVisible(), visible);
    QCOMPARE(item->isChecked(), checked);
    QCOMPARE(item->isEnabled(), enabled);
}

void TestCommandMap::toolBarOrder()
{
    using C = Command;
    // Written from left to right, separators included, so a button that is moved, added or dropped
    // fails the comparison.
    const QList<Command> expected = {C::NewText, C::Open, C::Save, C::Separator, C::Undo, C::Redo, C::Separator,
                                     C::Cut, C::Copy, C::Paste, C::Separator, C::ShowBrowser, C::Find,
                                     C::ShowCharTable, C::Separator, C::WordWrap, C::Separator, C::ZoomIn,
                                     C::ZoomOut, C::Separator, C::Syntax};
    QList<Command> actual;
    for (QAction *action : m_window->toolBar()->actions()) {
        if (action->isSeparator()) {
            actual.append(C::Separator);
            continue;
        }
        // Finds the command of an action by trying each number below kCommandCount. An action that
        // belongs to no command adds nothing, and one that answers for two adds both, so either
        // case leaves a list that differs from the expected one.
        for (int i = 0; i < kCommandCount; ++i) {
            if (m_window->commands().toolButton(Command(i)) == action)
                actual.append(Command(i));
        }
    }
    QCOMPARE(actual, expected);
    QCOMPARE(m_window->toolBar()->windowTitle(), QStringLiteral("Инструменты"));
    // Bound buttons take the action's tool tip, the short part of its hint.
    QCOMPARE(m_window->commands().toolButton(Command::Cut), m_window->commands().action(Command::Cut));
    QCOMPARE(m_window->commands().action(Command::Cut)->toolTip(), QStringLiteral("Cut"));
    QCOMPARE(m_window->commands().action(Command::Open)->toolTip(), QStringLiteral("Open"));
}

void TestCommandMap::toolTips_data()
{
    QTest::addColumn<Command>("button");
    QTest::addColumn<QString>("tip");
    QTest::newRow("cut, bound to its action") << Command::Cut << "Cut";
    QTest::newRow("open, bound to its action") << Command::Open << "Open";
    // Qt offers an action's text as its tool tip when none was set. This row expects nothing to
    // show for Redo, so that fallback must not reach the user.
    QTest::newRow("redo, an action without a hint") << Command::Redo << QString();
    QTest::newRow("new, a picture only") << Command::NewText << QString();
}

// What hovering a tool bar button shows.
void TestCommandMap::toolTips()
{
    QFETCH(Command, button);
    QFETCH(QString, tip);
    // The tool tip is shared by the whole application, so one left from an earlier row is told to
    // go before this row looks at it.
    QToolTip::hideText();
    QWidget *widget = m_window->toolBar()->widgetForAction(m_window->commands().toolButton(button));
    QVERIFY(widget);
    // The event is built by hand and sent directly, which avoids the wait that a resting mouse
    // pointer needs. sendEvent() returns after the widget has handled it, so the tip can be read
    // on the next line. The event needs the same point in widget and in screen coordinates.
    QHelpEvent hover(QEvent::ToolTip, widget->rect().center(), widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &hover);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tip);
    QToolTip::hideText();
}

// Every command of the window is in the tables, shown somewhere and handled; a table
// with a fault is reported.
void TestCommandMap::commandTableIsComplete()
{
    QCOMPARE(m_window->commands().problems(), QStringList());
}

void TestCommandMap::commandTableFaults_data()
{
    // The number selects the case in the switch of commandTableFaults(); the text is the exact
    // report that fault must produce, beginning with the caption of the command at fault.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a command without a row") << 0 << "О программе: 0 rows";
    QTest::newRow("a command in two rows") << 1 << "Выход: 2 rows";
    QTest::newRow("a row no menu shows") << 2 << "Выход: in no menu and not on the tool bar";
    QTest::newRow("a command without a handler") << 3 << "Выход: no handler";
    QTest::newRow("a handler for an item without one") << 4 << "Полоса выделения: a handler, though it has none";
    QTest::newRow("a parent that is not a menu") << 5 << "Выход: its parent is not a menu";
    QTest::newRow("a tool bar button without a row") << 6 << "О программе: on the tool bar without a row";
}

void TestCommandMap::commandTableFaults()
{
    QFETCH(int, fault);
    QFETCH(QString, problem);
    // Copies, so that a row can be removed or altered without touching the tables the window is
    // built from.
    std::vector<CommandRow> rows(commandTable().begin(), commandTable().end());
    std::vector<ToolButtonRow> buttons(toolBarTable().begin(), toolBarTable().end());
    // Searches rows as they are at the time of the call, since the vector is captured by
    // reference. The result is used without a check for end(), so the command asked for must have
    // a row.
    auto find = [&rows](Command id) {
        return std::find_if(rows.begin(), rows.end(), [id](const CommandRow &row) { return row.id == id; });
    };
    std::function<bool(Command)> bound = [](Command) { return true; };
    // Handlers for just the commands that have them.
    const auto realBound = [](const std::vector<CommandRow> &table) {
        // The table is captured by value. When a case below erases the row of About, the command
        // still counts as having a handler, and the planted fault stays the one difference.
        return [table](Command id) {
            for (const CommandRow &row : table) {
                if (row.id == id)
                    return !(row.flags & (CommandFlag::Submenu | CommandFlag::NoHandler));
            }
            return false;
        };
    };
    bound = realBound(rows);
    // The unaltered tables must give no report; a problem found after the switch then comes from
    // the planted fault and was not there before.
    QCOMPARE(CommandSet::tableProblems(rows, buttons, bound), QStringList());
    switch (fault) {
    case 0: rows.erase(find(Command::About)); break;
    // Appends a copy of an element of the same vector. push_back() allows this even when it has to
    // move the elements to new storage.
    case 1: rows.push_back(*find(Command::Exit)); break;
    // With Separator as its parent the row belongs to no menu, and Exit has no tool bar button
    // that could show it instead.
    case 2: find(Command::Exit)->parent = Command::Separator; break;
    // inner receives a copy of the old function before bound is assigned, so the new one calls the
    // former rule and not itself. Exit alone loses its handler.
    case 3: bound = [inner = bound](Command id) { return id != Command::Exit && inner(id); }; break;
    case 4: bound = [inner = bound](Command id) { return id == Command::SelectionBar || inner(id); }; break;
    // Open is an ordinary command, so it cannot hold other items.
    case 5: find(Command::Exit)->parent = Command::Open; break;
    case 6:
        // The row has to go as well, since the fault is a button whose command the table does not
        // know.
        rows.erase(find(Command::About));
        buttons.push_back({Command::About, true, Picture::About, "О программе"});
        break;
    }
    // Looks for the expected report among the others instead of comparing the whole list, as one
    // fault can cause several: erasing the row of About in case 6 is also the fault of case 0. A
    // failure prints what was reported.
    QVERIFY2(CommandSet::tableProblems(rows, buttons, bound).contains(problem),
             qPrintable(CommandSet::tableProblems(rows, buttons, bound).join("; ")));
}

void TestCommandMap::accessKeysAreDistinctAndHidden()
{
    QStringList topCaptions;
    for (QAction *top : m_window->menuBar()->actions())
        topCaptions.append(top->text());
    // The marked letters must differ within the bar. "Справка" uses its third letter, р, because С
    // already opens "Сервис" and п opens "Правка".
    QCOMPARE(topCaptions, (QStringList{"&Файл", "&Правка", "&Вид", "&Сервис", "Сп&равка"}));

    // findChildren() searches at any depth, so submenus and context menus owned by the window are
    // checked along with those of the menu bar.
    for (QMenu *menu : m_window->findChildren<QMenu *>()) {
        // A fresh set for each menu: a letter has to be unique among the items shown together, and
        // may come back in another menu.
        QSet<QChar> keys;
        for (QAction *action : menu->actions()) {
            // Separators have no caption, and a hidden item such as "Полоса выделения" cannot
            // clash with a letter on the screen.
            if (action->isSeparator() || !action->isVisible())
                continue;
            const qsizetype amp = action->text().indexOf(u'&');
            QVERIFY2(amp >= 0, qPrintable(action->text()));
            // Lower case on both sides makes "С" and "с" count as one key, as they are for the
            // user.
            const QChar key = action->text().at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(action->text()));
            keys.insert(key);
            QVERIFY(!designedCaption(action).contains(u'&'));
        }
    }
}

void TestCommandMap::menuItemHeights()
{
    QMenu *file = m_window->menuBar()->actions().first()->menu();
    // popup() returns at once, where exec() would block the test. The wait lets the menu be laid
    // out and shown before its item sizes are read.
    file->popup(m_window->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QVERIFY(file->actionGeometry(m_window->commands().action(Command::Open)).height() >= 20);
    QAction *separator = nullptr;
    for (QAction *action : file->actions()) {
        // A separator that is hidden takes no room in the menu, so the first visible one is
        // measured.
        if (action->isSeparator() && action->isVisible()) {
            separator = action;
            break;
        }
    }
    QVERIFY(separator);
    QCOMPARE(file->actionGeometry(separator).height(), 5);
    file->hide();
    // Read by name as a dynamic property. If the menu lacked it, toInt() would give 0 and the
    // check would fail.
    QVERIFY(m_window->commands().menu(Command::HistoryMenu)->property("minimumItemHeight").toInt() == 18);
}

void TestCommandMap::escActionsAreRadioItems()
{
    QVERIFY(m_window->commands().escGroup()->isExclusive());
    // A fresh start has "Без действия" checked. Triggering another option must therefore both
    // check that one and clear the old choice, which the exclusive group does.
    m_window->commands().action(Command::EscMinimizes)->trigger();
    QVERIFY(m_window->commands().action(Command::EscMinimizes)->isChecked());
    QVERIFY(!m_window->commands().action(Command::EscDoesNothing)->isChecked());
    QVERIFY(!m_window->commands().action(Command::EscExits)->isChecked());
}

void TestCommandMap::settingsItemIsBold()
{
    QVERIFY(m_window->commands().action(Command::Options)->font().bold());
    // The second item shows that bold type marks the settings item and is not simply the font of
    // the whole menu.
    QVERIFY(!m_window->commands().action(Command::ShowToolBar)->font().bold());
}

void TestCommandMap::centredPosition_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");

    // Half of 573 - 298 is 137.5, which gives 137, and half of 455 - 177 is 139; both are added to
    // the window's corner at 226, 162.
    QTest::newRow("smaller") << QRect(226, 162, 573, 455) << QSize(298, 177) << QPoint(226 + 137, 162 + 139);
    // Odd differences truncate toward zero, also when the dialog is larger.
    QTest::newRow("larger") << QRect(100, 100, 550, 435) << QSize(701, 500) << QPoint(100 - 75, 100 - 32);
    QTest::newRow("equal") << QRect(10, 20, 300, 200) << QSize(300, 200) << QPoint(10, 20);
}

// A dialog larger than the window reaches beyond it on both sides. For the widths 550 and 701 the
// difference is -151, and integer division gives -75 where rounding down would give -76.
void TestCommandMap::centredPosition()
{
    QFETCH(QRect, main);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    QCOMPARE(centeredPosition(main, dialog), expected);
}

void TestCommandMap::menuShortcutsWinOverEditorKeys()
{
    TextEditor *editor = m_window->documents().slot(0).editor;
    editor->setFocus();
    // Focus can arrive some time after setFocus(), so the check is repeated until it holds or
    // times out. Keys sent earlier could miss the editor's normal state.
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, "ab");
    QCOMPARE(editor->textBytes(), QByteArray("ab"));

    // Counts how often the menu command fires, which shows that the key reached the action whether
    // or not the command alters the text.
    QSignalSpy fileName(m_window->commands().action(Command::InsertFileName), &QAction::triggered);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(fileName.count(), 1);

    // Ctrl+Shift+C belongs to an item without a command: the editor never sees it.
    editor->selectAll();
    // All the text is selected first: had the editor taken the key as input, it would have
    // replaced the selection, and the two checks below would notice.
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // This also requires that Ctrl+Ins above left the text of the untitled document as it was.
    QCOMPARE(editor->textBytes(), QByteArray("ab"));
    QVERIFY(editor->hasSelectedText());

    // Ctrl+L is "В нижний регистр" here, not the editor's own line command.
    QSignalSpy lower(m_window->commands().action(Command::ToLowerCase), &QAction::triggered);
    QTest::keyClick(editor, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(lower.count(), 1);
    // "ab" is in lower case already, so the conversion leaves it unchanged; any difference would
    // come from another command having run.
    QCOMPARE(editor->textBytes(), QByteArray("ab"));
}

void TestCommandMap::newDocumentCommands()
{
    // The window starts with one document, so the button makes the second and the menu item the
    // third. Both are triggered because New has a separate QAction in each place.
    m_window->commands().toolButton(Command::NewText)->trigger();
    QCOMPARE(m_window->documents().tabBar()->count(), 2);
    m_window->commands().action(Command::NewText)->trigger();
    QCOMPARE(m_window->documents().tabBar()->count(), 3);
    // Tab positions count from 0, so 2 is the third tab: the newest document becomes the current
    // one.
    QCOMPARE(m_window->documents().tabBar()->currentIndex(), 2);
}

void TestCommandMap::editActionsFollowFocusedEditor()
{
    TextEditor *editor = m_window->documents().slot(0).editor;
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, "abc");
    // Typing alone gives something to undo but selects nothing, so Undo is enabled while Copy is
    // not.
    QVERIFY(m_window->commands().action(Command::Undo)->isEnabled());
    QVERIFY(!m_window->commands().action(Command::Copy)->isEnabled());
    QVERIFY(m_window->commands().action(Command::SelectAll)->isEnabled());

    // The steps build on each other: selecting enables Cut and Delete, deleting empties the text,
    // and one Undo must bring back "abc" without also undoing the typing.
    m_window->commands().action(Command::SelectAll)->trigger();
    QVERIFY(m_window->commands().action(Command::Cut)->isEnabled());
    QVERIFY(m_window->commands().action(Command::Delete)->isEnabled());
    m_window->commands().action(Command::Delete)->trigger();
    QVERIFY(editor->textBytes().isEmpty());

    m_window->commands().action(Command::Undo)->trigger();
    QCOMPARE(editor->textBytes(), QByteArray("abc"));
    QVERIFY(m_window->commands().action(Command::Redo)->isEnabled());
    // The text now differs from the empty document the window began with. The Save button,
    // disabled at the start, follows that.
    QVERIFY(m_window->commands().toolButton(Command::Save)->isEnabled());
    m_window->commands().action(Command::Redo)->trigger();
    QVERIFY(editor->textBytes().isEmpty());
    // The deletion was the one step that had been undone, so after repeating it nothing is left
    // for Redo.
    QVERIFY(!m_window->commands().action(Command::Redo)->isEnabled());
}

void TestCommandMap::menuItemDescriptions_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // The switch and option rows rest on the starting state listed in menuItems_data(): the tool
    // bar and "Без действия" are checked, "Поверх остальных окон" and "Выйти" are not.
    QTest::newRow("shortcut") << int(Command::Open) << "Открыть..." << "Ctrl+O";
    QTest::newRow("switch, checked") << int(Command::ShowToolBar) << "Панель инструментов" << "";
    QTest::newRow("switch, unchecked") << int(Command::StayOnTop) << "Поверх остальных окон" << "не отмечено";
    QTest::newRow("option, unchecked") << int(Command::EscExits) << "Выйти" << "не выбрано";
    QTest::newRow("option, checked") << int(Command::EscDoesNothing) << "Без действия" << "";
    QTest::newRow("submenu") << int(Command::NewMenu) << "Создать" << "подменю";
}

// What a screen reader says of a menu item beside its name: the shortcut, a switch or
// option that is off, a submenu.
void TestCommandMap::menuItemDescriptions()
{
    QFETCH(int, command);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QAction *action = m_window->commands().action(Command(command));
    // The interface is asked of the action itself, with no menu open, so it has to answer without
    // an item on the screen.
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(action);
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QCOMPARE(item->text(QAccessible::Name), name);
    QCOMPARE(item->text(QAccessible::Description), description);
    // The checked state is also reported as a flag of its own, apart from the wording of the
    // description.
    QCOMPARE(item->state().checked, action->isChecked());
}

// The context menu shares its actions with "Правка": its items, read through the
// context menu on show, must say they are on show there and lie inside it.
void TestCommandMap::contextMenuItemsAreOnShow()
{
    QMenu *context = m_window->editorMenu();
    context->popup(m_window->mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(context));
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(context);
    QAccessibleInterface *copy = nullptr;
    for (int i = 0; i < menu->childCount(); ++i) {
        // The item is recognised by the action behind it, because the same QAction also stands in
        // "Правка" and a caption would not tell the two places apart.
        if (menu->child(i)->object() == m_window->commands().action(Command::Copy))
            copy = menu->child(i);
    }
    QVERIFY(copy);
    QCOMPARE(copy->parent()->object(), context);
    QVERIFY(!copy->state().invisible);
    // Accessible rectangles are in screen coordinates, and so is the geometry of a popup, which is
    // a window of its own. actionGeometry() below counts from the menu's corner and has to be
    // moved there first.
    QVERIFY(context->geometry().contains(copy->rect()));
    QCOMPARE(copy->rect(), context->actionGeometry(m_window->commands().action(Command::Copy))
                               .translated(context->mapToGlobal(QPoint(0, 0))));
    context->hide();
    // Hidden again, the item answers for "Правка", where it is not on show either.
    QVERIFY(copy->state().invisible);
    // The same interface pointer named the context menu a moment ago, so its parent has to be
    // worked out at each call and not remembered.
    QCOMPARE(copy->parent()->object(), m_window->commands().menu(Command::EditMenu));
}

void TestCommandMap::f10OpensTheFirstMenu()
{
    TextEditor *editor = m_window->documents().currentDocument()->editor;
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // The key goes to the editor, as it would for a user who is typing, and must travel from there
    // to the menu bar.
    QTest::keyClick(editor, Qt::Key_F10);
    QMenu *file = m_window->commands().menu(Command::FileMenu);
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(m_window->menuBar()->activeAction(), file->menuAction());
    // Opening the menu must not leave a character in the text.
    QVERIFY(editor->textBytes().isEmpty());
    // Closed here so that no popup is still open when cleanup() runs.
    file->hide();
}

// Alt+В opens "Вид"; Esc closes it and leaves the menu bar with the focus, and the next
// Esc gives the focus back to the text.
void TestCommandMap::escapeFromTheMenuBarReturnsToTheText()
{
    TextEditor *editor = m_window->documents().currentDocument()->editor;
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // For letters outside Latin-1 Qt uses the Unicode value of the capital as the key code; 0x412
    // is the Cyrillic В.
    const auto cyrillicVe = Qt::Key(0x412);  // В, the key of "Вид"
    // The key code and the text it types are passed separately here: the capital as the key, the
    // small letter as the text.
    QTest::sendKeyEvent(QTest::Press, editor, cyrillicVe, QStringLiteral("в"), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, editor, cyrillicVe, QStringLiteral("в"), Qt::AltModifier);
    QMenu *view = m_window->commands().menu(Command::ViewMenu);
    QTRY_VERIFY(view->isVisible());
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Sent to whichever widget has the focus after the first Esc, since that is where a real key
    // press would go.
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // The second Esc is spent on leaving the menu bar and must not close the window.
    QVERIFY(m_window->isVisible());
}

// Supplies main(), which creates the application object and runs the slots. The class with
// Q_OBJECT is defined in a .cpp file, so the code moc generates for it is included after it.
QTEST_MAIN(TestCommandMap)
#include "tst_command_map.moc"
