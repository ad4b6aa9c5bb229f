/*
 * Describes the commands in constant tables and turns them into menus, a tool bar and the editor's
 * context menu. The CommandSet constructor makes one action per command row, plus a separate
 * action for each tool button marked as its own; the build methods then only place these, so a
 * shared action looks the same wherever it appears. Triggering looks the handler up by command
 * number at that moment, so bind() may come after the menus are built. buildEditorMenu() copies
 * the contents of submenus and so needs buildMainMenu() to have run first. problems() compares the
 * tables with the bound handlers and is meaningful once binding is done.
 */
#include "app/commands.h"

#include "schemes/new_document.h"
#include "ui/menu_accessible.h"
#include "ui/menu_captions.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace {

using C = Command;
using P = Picture;
namespace F = CommandFlag;
// One value with two uses: as a row's id it means a separator line, as a row's parent it means
// that the row belongs to no menu.
constexpr C kNone = C::Separator;

// The main menu in order: each row after the rows before it in the same parent.
constexpr CommandRow kCommands[] = {
    {C::FileMenu, kNone, "Файл", nullptr, P::None, F::Submenu},
    {C::NewMenu, C::FileMenu, "Создать", nullptr, P::NewDocument, F::Submenu},
    {C::NewText, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 0},
    {C::NewPascal, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 1},
    {C::NewCpp, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 2},
    {C::NewHtml, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 3},
    {C::NewCss, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 4},
    {C::NewIni, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 5},
    {C::NewJavaScript, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 6},
    {C::NewVbScript, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 7},
    {C::NewXml, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 8},
    {C::NewPhp, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 9},
    {C::NewPerl, C::NewMenu, nullptr, nullptr, P::None, 0, nullptr, 10},
    {C::Open, C::FileMenu, "Открыть...", "Ctrl+O", P::Open, 0, "Open|Opens an existing file"},
    {C::Save, C::FileMenu, "Сохранить", "Ctrl+S", P::None, 0},
    {C::SaveAs, C::FileMenu, "Сохранить Как...", "Ctrl+Shift+S", P::SaveAs, 0,
     "Save As|Saves the active file with a new name"},
    {kNone, C::FileMenu, nullptr, nullptr, P::None, 0},
    {C::CodePageMenu, C::FileMenu, "Кодировка", nullptr, P::None, F::Submenu},
    {C::DosToWindows, C::CodePageMenu, "Dos => Windows", "Ctrl+Shift+W", P::None, 0},
    {C::WindowsToDos, C::CodePageMenu, "Windows => Dos", "Ctrl+Shift+D", P::None, 0},
    {kNone, C::CodePageMenu, nullptr, nullptr, P::None, 0},
    {C::Koi8ToWindows, C::CodePageMenu, "KOI8 => WIN", nullptr, P::None, 0},
    {kNone, C::CodePageMenu, nullptr, nullptr, P::None, 0},
    {C::RecodeFrom, C::CodePageMenu, "Перекодировать из...", nullptr, P::None, 0},
    {C::SaveUtf8Copy, C::CodePageMenu, "Сохранить копию в UTF-8...", nullptr, P::None, 0},
    {kNone, C::FileMenu, nullptr, nullptr, P::None, 0},
    {C::Print, C::FileMenu, "Печать", "Ctrl+P", P::Print, 0},
    {C::PrintSetup, C::FileMenu, "Настройки печати", "Ctrl+Shift+P", P::None, 0},
    {kNone, C::FileMenu, nullptr, nullptr, P::None, 0},
    {C::HistoryMenu, C::FileMenu, "История", nullptr, P::None, F::Submenu},
    {kNone, C::FileMenu, nullptr, nullptr, P::None, 0},
    {C::Exit, C::FileMenu, "Выход", "Alt+F4", P::Exit, 0},

    {C::EditMenu, kNone, "Правка", nullptr, P::None, F::Submenu},
    {C::Undo, C::EditMenu, "Отменить", "Ctrl+Z", P::Undo, 0, "Undo|Reverts the last action"},
    {C::Redo, C::EditMenu, "Повторить", "Ctrl+Shift+Z", P::Redo, F::Disabled},
    {kNone, C::EditMenu, nullptr, nullptr, P::None, 0},
    {C::Cut, C::EditMenu, "Вырезать", "Ctrl+X", P::Cut, 0, "Cut|Cuts the selection and puts it on the Clipboard"},
    {C::Copy, C::EditMenu, "Копировать", "Ctrl+C", P::Copy, 0,
     "Copy|Copies the selection and puts it on the Clipboard"},
    {C::Paste, C::EditMenu, "Вставить", "Ctrl+V", P::Paste, 0, "Paste|Inserts Clipboard contents"},
    {C::Delete, C::EditMenu, "Удалить", "Del", P::Delete, 0, "Delete|Erases the selection"},
    {kNone, C::EditMenu, nullptr, nullptr, P::None, 0},
    {C::ConvertMenu, C::EditMenu, "Преобразовать", nullptr, P::None, F::Submenu},
    {C::ToUpperCase, C::ConvertMenu, "В верхний регистр", "Ctrl+U", P::UpperCase, 0},
    {C::ToLowerCase, C::ConvertMenu, "В нижний регистр", "Ctrl+L", P::LowerCase, 0},
    {C::InsertMenu, C::EditMenu, "Вставить", nullptr, P::None, F::Submenu},
    {C::InsertDate, C::InsertMenu, "Дату", "Ctrl+D", P::Date, 0},
    {C::InsertTime, C::InsertMenu, "Время", "Ctrl+T", P::Time, 0},
    {kNone, C::InsertMenu, nullptr, nullptr, P::None, 0},
    {C::InsertFileName, C::InsertMenu, "Имя файла", "Ctrl+Ins", P::Open, 0},
    {kNone, C::EditMenu, nullptr, nullptr, P::None, 0},
    {C::Find, C::EditMenu, "Найти...", "Ctrl+F", P::Find, 0},
    {C::FindNext, C::EditMenu, "Найти далее", "F3", P::None, 0},
    {C::Replace, C::EditMenu, "Заменить", "Ctrl+H", P::Replace, 0},
    {C::FindInFiles, C::EditMenu, "Поиск в файлах...", "Ctrl+Shift+F", P::FindInFiles, 0},
    {C::GoTo, C::EditMenu, "Перейти", "Ctrl+G", P::None, 0},
    {kNone, C::EditMenu, nullptr, nullptr, P::None, 0},
    // No command: the shortcut only keeps the key from reaching the editor.
    {C::FreeSelection, C::EditMenu, "Произвольное выделение", "Ctrl+Shift+C", P::None, F::NoHandler},
    {C::SelectAll, C::EditMenu, "Выделить Все", "Ctrl+A", P::None, 0, "Select All|Selects the entire document"},

    {C::ViewMenu, kNone, "Вид", nullptr, P::None, F::Submenu},
    {C::Font, C::ViewMenu, "Шрифт...", nullptr, P::Font, 0, "Font Select"},
    {kNone, C::ViewMenu, nullptr, nullptr, P::None, 0},
    {C::ZoomIn, C::ViewMenu, "Увеличить", nullptr, P::ZoomIn, 0},
    {C::ZoomOut, C::ViewMenu, "Уменьшить", nullptr, P::ZoomOut, 0},
    {kNone, C::ViewMenu, nullptr, nullptr, P::None, 0},
    {C::WordWrap, C::ViewMenu, "Перенос по словам", "Ctrl+W", P::None, F::Checkable},
    {kNone, C::ViewMenu, nullptr, nullptr, P::None, 0},
    {C::Syntax, C::ViewMenu, "Синтаксис", "F12", P::Syntax, 0},
    {C::SelectionBar, C::ViewMenu, "Полоса выделения", nullptr, P::None, F::Hidden | F::NoHandler},

    {C::ServiceMenu, kNone, "Сервис", nullptr, P::None, F::Submenu},
    {C::ShowToolBar, C::ServiceMenu, "Панель инструментов", nullptr, P::None, F::Checkable | F::Checked},
    {C::ShowStatusBar, C::ServiceMenu, "Панель состояния", nullptr, P::None, F::Checkable | F::Checked},
    {kNone, C::ServiceMenu, nullptr, nullptr, P::None, 0},
    {C::StayOnTop, C::ServiceMenu, "Поверх остальных окон", nullptr, P::None, F::Checkable},
    {C::Transparency, C::ServiceMenu, "Режим прозрачности", nullptr, P::None, F::Checkable},
    {C::RememberFiles, C::ServiceMenu, "Помнить последнии файлы", nullptr, P::None, F::Checkable | F::Checked},
    {C::Spelling, C::ServiceMenu, "Проверка орфографии", "F7", P::None, F::Checkable},
    {kNone, C::ServiceMenu, nullptr, nullptr, P::None, 0},
    {C::Options, C::ServiceMenu, "Настройки", nullptr, P::None, F::Bold},
    {kNone, C::ServiceMenu, nullptr, nullptr, P::None, 0},
    {C::EscMenu, C::ServiceMenu, "Действие кнопки Esc", nullptr, P::None, F::Submenu},
    {C::EscExits, C::EscMenu, "Выйти", nullptr, P::None, F::Radio | F::NoHandler},
    {C::EscMinimizes, C::EscMenu, "Свернуть", nullptr, P::None, F::Radio | F::NoHandler},
    {C::EscDoesNothing, C::EscMenu, "Без действия", nullptr, P::None, F::Radio | F::Checked | F::NoHandler},

    {C::HelpMenu, kNone, "Справка", nullptr, P::None, F::Submenu},
    {C::About, C::HelpMenu, "О программе", "F1", P::About, 0},

    {C::ShowBrowser, kNone, "Обзор", nullptr, P::FileBrowser, 0},
    {C::ShowCharTable, kNone, "Таблица символов", nullptr, P::Replace, 0},
};

// The second field tells whether the button has an action of its own. If it is false, the menu's
// action goes on the bar and the picture and spoken name here are not used. Save has its own
// because its menu row has no picture while its button shows one.
constexpr ToolButtonRow kToolBar[] = {
    {C::NewText, true, P::NewDocument, "Создать"},
    {C::Open, false, P::None, nullptr},
    {C::Save, true, P::SaveAs, "Сохранить"},
    {kNone, false, P::None, nullptr},
    {C::Undo, false, P::None, nullptr},
    {C::Redo, false, P::None, nullptr},
    {kNone, false, P::None, nullptr},
    {C::Cut, false, P::None, nullptr},
    {C::Copy, false, P::None, nullptr},
    {C::Paste, false, P::None, nullptr},
    {kNone, false, P::None, nullptr},
    {C::ShowBrowser, true, P::FileBrowser, "Обзор"},
    {C::Find, true, P::Find, "Поиск и замена"},
    {C::ShowCharTable, true, P::Replace, "Таблица символов"},
    {kNone, false, P::None, nullptr},
    {C::WordWrap, true, P::WordWrap, "Перенос по словам"},
    {kNone, false, P::None, nullptr},
    {C::ZoomIn, true, P::ZoomIn, "Увеличить"},
    {C::ZoomOut, true, P::ZoomOut, "Уменьшить"},
    {kNone, false, P::None, nullptr},
    {C::Syntax, true, P::Syntax, "Синтаксис"},
};

// An id whose row is a submenu becomes a submenu here too; the others share the main menu's
// action.
constexpr Command kEditorMenu[] = {
    C::Undo, C::Redo, kNone, C::Cut, C::Copy, C::Paste, C::Delete, kNone,
    C::ConvertMenu, C::InsertMenu, kNone, C::SelectAll,
};

const CommandRow *findRow(Command id)
{
    // Separator rows all have the same id, so asking for kNone gives the first of them and not
    // null.
    for (const CommandRow &row : kCommands) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Keeps the tool tip of the widget it filters from showing.
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    // True stops the event before the widget sees it; every other event passes through.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

} // namespace

// The spans point at constant tables that last as long as the program, so callers may keep them.
std::span<const CommandRow> commandTable() { return kCommands; }
std::span<const ToolButtonRow> toolBarTable() { return kToolBar; }

QString commandName(Command id)
{
    const CommandRow *row = findRow(id);
    // Rows that take their caption from the new-document list have none here, so they are named by
    // number, as is a command without a row.
    return row && row->caption ? QString::fromUtf8(row->caption) : QStringLiteral("Command %1").arg(int(id));
}

// The actions belong to owner, and the connections end with it, but their lambdas hold this set;
// it must stay alive as long as those actions can fire.
CommandSet::CommandSet(QWidget *owner)
    : m_owner(owner)
{
    installMenuItemAccessibility();
    for (const CommandRow &row : kCommands) {
        if (row.id == kNone)
            continue;
        const std::size_t index = std::size_t(row.id);
        if (row.flags & F::Submenu) {
            auto *menu = new QMenu(owner);
            // A submenu is represented by the action of its menu, which is how menu() gets back
            // from a command to its QMenu.
            m_actions[index] = menu->menuAction();
        } else {
            m_actions[index] = new QAction(owner);
        }
        QAction *action = m_actions[index];
        // The number is an index into newDocumentItems(), which supplies both caption and picture;
        // NewCpp, with 2, takes item 2. The list therefore needs an entry for each number used in
        // the table, 0 to 10.
        if (row.scheme >= 0) {
            const NewDocumentItem &item = newDocumentItems()[row.scheme];
            setDesignedCaption(action, QString::fromUtf8(item.caption));
            action->setIcon(schemePictureIcon(item.image));
        } else {
            setDesignedCaption(action, QString::fromUtf8(row.caption));
            action->setIcon(pictureIcon(row.picture));
        }
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        // Only the part before the bar becomes the tool tip: "Open|Opens an existing file" gives
        // "Open". Without a hint Qt derives the tip from the action's text, which buildToolBar()
        // takes into account.
        if (row.hint)
            action->setToolTip(QString::fromLatin1(row.hint).section(u'|', 0, 0));
        action->setCheckable(row.flags & (F::Checkable | F::Radio));
        // setChecked() emits toggled() and not triggered(), and only triggered() is connected
        // below, so ticking an item from code does not run its command.
        action->setChecked(row.flags & F::Checked);
        action->setEnabled(!(row.flags & F::Disabled));
        if (row.flags & F::Bold) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
        }
        if (row.flags & F::Radio) {
            // All radio rows go into this one group, and a QActionGroup lets one member be ticked
            // at a time. A second, independent set of choices in the table would need a group of
            // its own.
            if (!m_radioGroup)
                m_radioGroup = new QActionGroup(owner);
            m_radioGroup->addAction(action);
        }
        // The title of a submenu only opens it, so it is not connected and needs no handler.
        if (!(row.flags & F::Submenu))
            QObject::connect(action, &QAction::triggered, owner, [this, id = row.id] { trigger(id); });
    }
    for (const ToolButtonRow &button : kToolBar) {
        if (!button.ownButton)
            continue;
        const CommandRow *row = findRow(button.id);
        // The action has no text, so the menu caption does not turn into a tool tip. It shares the
        // command's handler but not its state: only the checkable flag is taken from the row, and
        // the tick of WordWrap's button is separate from that of its menu item.
        auto *action = new QAction(pictureIcon(button.picture), QString(), owner);
        action->setCheckable(row && (row->flags & F::Checkable));
        QObject::connect(action, &QAction::triggered, owner, [this, id = button.id] { trigger(id); });
        m_ownButtons[std::size_t(button.id)] = action;
    }
}

void CommandSet::bind(Command id, std::function<void()> handler)
{
    // A second bind() for the same command replaces the first. The id is used as an index without
    // a check, so it must be a real command and not kNone.
    m_handlers[std::size_t(id)] = std::move(handler);
}

void CommandSet::trigger(Command id) const
{
    // A command without a handler does nothing, which FreeSelection relies on: its action exists
    // only to take the key. The handler runs in place in the array, so it must not bind its own
    // command anew while running.
    if (const auto &handler = m_handlers[std::size_t(id)])
        handler();
}

QMenu *CommandSet::menu(Command id) const
{
    QAction *item = action(id);
    // Null for a command that is not a submenu, since its action has no menu.
    return item ? item->menu() : nullptr;
}

QAction *CommandSet::toolButton(Command id) const
{
    // Save gives its own button, Open the action shared with the menu, and Print null, as it is
    // not on the bar.
    if (QAction *own = m_ownButtons[std::size_t(id)])
        return own;
    for (const ToolButtonRow &button : kToolBar) {
        if (button.id == id)
            return action(id);
    }
    return nullptr;
}

void CommandSet::buildMainMenu(QMenuBar *bar)
{
    for (const CommandRow &row : kCommands) {
        // Only submenus go on the bar. ShowBrowser and ShowCharTable have no parent either, but
        // they are plain commands reached from the tool bar, so they are passed over.
        if (row.parent == kNone) {
            if (row.flags & F::Submenu)
                bar->addAction(action(row.id));
            continue;
        }
        // The result is used unchecked, so a row's parent must be a submenu row; tableProblems()
        // reports one that is not. Items are appended, so the order of rows is the order in the
        // menu.
        QMenu *parent = menu(row.parent);
        if (row.id == kNone)
            parent->addSeparator()->setVisible(!(row.flags & F::Hidden));
        else
            parent->addAction(action(row.id));
        // Hidden after it joins the menu, so that the menu keeps its place.
        if (row.id != kNone && (row.flags & F::Hidden))
            action(row.id)->setVisible(false);
    }
    // Runs last because letters are given out in menu order over the whole bar: "Сервис" takes "с"
    // and "Правка" takes "п", so "Справка" is left with "р".
    assignAccessKeys(bar->actions());
}

void CommandSet::buildToolBar(QToolBar *bar)
{
    for (const ToolButtonRow &button : kToolBar) {
        if (button.id == kNone) {
            bar->addSeparator();
            continue;
        }
        QAction *item = toolButton(button.id);
        bar->addAction(item);
        // These buttons show only a picture; a screen reader gets the command's name.
        if (button.ownButton) {
            // The bar creates the button in addAction(), so widgetForAction() has something to
            // return only after that call.
            bar->widgetForAction(item)->setAccessibleName(QString::fromUtf8(button.spokenName));
        } else if (!findRow(button.id)->hint) {
            // A shared action without a hint: its button shows no tool tip, though the
            // action has a caption.
            QWidget *widget = bar->widgetForAction(item);
            // The filter is a child of the button and goes away with it. Redo is the one shared
            // button in the table without a hint.
            widget->installEventFilter(new NoToolTip(widget));
        }
    }
}

void CommandSet::buildEditorMenu(QMenu *menu)
{
    for (const Command id : kEditorMenu) {
        if (id == kNone) {
            menu->addSeparator();
        } else if (QMenu *shared = this->menu(id)) {
            // The submenus show the main menu's items: both answer the same keys.
            QMenu *sub = menu->addMenu(action(id)->icon(), QString());
            // The submenu has a title action of its own, so caption and picture are copied as they
            // are now; a later change to the main menu's title does not reach it.
            setDesignedCaption(sub->menuAction(), designedCaption(action(id)));
            sub->addActions(shared->actions());
        } else {
            menu->addAction(action(id));
        }
    }
    // The shared actions get their texts written again here, so the last menu built decides their
    // access keys. With the present captions both menus arrive at the same letters, for example
    // "с" for Paste; a new item in either menu can change that for the other.
    assignAccessKeys(menu->actions());
}

QStringList CommandSet::problems() const
{
    // The check asks only whether a handler is set and calls none of them.
    return tableProblems(kCommands, kToolBar, [this](Command id) { return bool(m_handlers[std::size_t(id)]); });
}

QStringList CommandSet::tableProblems(std::span<const CommandRow> rows, std::span<const ToolButtonRow> buttons,
                                      const std::function<bool(Command)> &bound)
{
    // Works on the tables passed in, though the names in the messages still come from the built-in
    // table through commandName(). An empty list means that nothing was found.
    QStringList problems;
    std::array<int, kCommandCount> rowCount{};
    std::array<bool, kCommandCount> shown{};
    std::array<bool, kCommandCount> isMenu{};
    // This pass must finish before parents are checked, because a row may come before the row of
    // its parent.
    for (const CommandRow &row : rows) {
        if (row.id == kNone)
            continue;
        ++rowCount[std::size_t(row.id)];
        isMenu[std::size_t(row.id)] = row.flags & F::Submenu;
    }
    for (const CommandRow &row : rows) {
        // Separators are checked as well, since they too need a menu to stand in. The comparison
        // with kNone comes first so that a value outside the commands is not used as an index.
        if (row.parent != kNone && (row.parent >= kNone || !isMenu[std::size_t(row.parent)]))
            problems << QStringLiteral("%1: its parent is not a menu").arg(commandName(row.id));
        if (row.id == kNone)
            continue;
        // A hidden row such as SelectionBar counts as shown, because it has a place in a menu.
        // ShowBrowser has no parent and passes only through its tool button.
        if (row.parent != kNone || (row.flags & F::Submenu))
            shown[std::size_t(row.id)] = true;
    }
    for (const ToolButtonRow &button : buttons) {
        if (button.id == kNone)
            continue;
        if (rowCount[std::size_t(button.id)] == 0)
            problems << QStringLiteral("%1: on the tool bar without a row").arg(commandName(button.id));
        shown[std::size_t(button.id)] = true;
    }
    for (int i = 0; i < kCommandCount; ++i) {
        const auto id = Command(i);
        // The checks below need exactly one row: with none, row would stay null, and with two it
        // would be unclear whose flags count.
        if (rowCount[i] != 1) {
            problems << QStringLiteral("%1: %2 rows").arg(commandName(id)).arg(rowCount[i]);
            continue;
        }
        const CommandRow *row = nullptr;
        for (const CommandRow &candidate : rows) {
            if (candidate.id == id)
                row = &candidate;
        }
        if (!shown[i])
            problems << QStringLiteral("%1: in no menu and not on the tool bar").arg(commandName(id));
        const bool needsHandler = !(row->flags & (F::Submenu | F::NoHandler));
        if (needsHandler && !bound(id))
            problems << QStringLiteral("%1: no handler").arg(commandName(id));
        // The opposite mismatch is reported too: a handler bound to a submenu or to a row marked
        // NoHandler means that table and binding disagree.
        if (!needsHandler && bound(id))
            problems << QStringLiteral("%1: a handler, though it has none").arg(commandName(id));
    }
    return problems;
}
