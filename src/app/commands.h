#pragma once

#include "ui/pictures.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <span>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// Every command of the main window. Menus and submenus are commands too, so that the
// table can say where each item goes.
enum class Command {
    FileMenu, NewMenu, NewText, NewPascal, NewCpp, NewHtml, NewCss, NewIni, NewJavaScript, NewVbScript,
    NewXml, NewPhp, NewPerl, Open, Save, SaveAs, CodePageMenu, DosToWindows, WindowsToDos, Koi8ToWindows,
    Print, PrintSetup, HistoryMenu, Exit,
    EditMenu, Undo, Redo, Cut, Copy, Paste, Delete, ConvertMenu, ToUpperCase, ToLowerCase, InsertMenu,
    InsertDate, InsertTime, InsertFileName, Find, FindNext, Replace, GoTo, FreeSelection, SelectAll,
    ViewMenu, Font, ZoomIn, ZoomOut, WordWrap, Syntax, SelectionBar,
    ServiceMenu, ShowToolBar, ShowStatusBar, StayOnTop, Transparency, RememberFiles, Options, EscMenu,
    EscExits, EscMinimizes, EscDoesNothing,
    HelpMenu, About,
    // Tool bar only.
    ShowBrowser, ShowCharTable,
    RecodeFrom, SaveUtf8Copy, FindInFiles, Spelling,
    Separator,  // a separator line in a menu or the tool bar, not a command
};
inline constexpr int kCommandCount = int(Command::Separator);

namespace CommandFlag {
enum : unsigned {
    Submenu = 1 << 0,     // a menu of the items whose parent it is
    Checkable = 1 << 1,
    Checked = 1 << 2,
    Hidden = 1 << 3,      // hidden items never answer their keys
    Disabled = 1 << 4,
    Bold = 1 << 5,
    Radio = 1 << 6,       // one of the exclusive choices of its submenu
    NoHandler = 1 << 7,   // the item does nothing of its own
};
}

// One row of the command table. Rows of one parent appear in the parent's menu in
// table order; rows without a parent and without Submenu appear in no menu.
struct CommandRow {
    Command id;
    Command parent;           // Command::Separator: no menu (top-level menus, tool bar only)
    const char *caption;      // as designed, without the access-key mark
    const char *shortcut;     // QKeySequence text, or nullptr
    Picture picture;
    unsigned flags;
    const char *hint = nullptr;  // the short part is the tool tip of a tool bar button
    int scheme = -1;             // "Создать" items: their entry in the scheme list's new-document items
};

// One place on the tool bar: a button of its own (a picture only, spoken name given) or
// the command's menu action itself.
struct ToolButtonRow {
    Command id;
    bool ownButton;
    Picture picture;
    const char *spokenName;
};

std::span<const CommandRow> commandTable();
std::span<const ToolButtonRow> toolBarTable();

// The actions built from the tables, their handlers and their menus.
class CommandSet {
public:
    // owner: the parent of the actions (the main window).
    explicit CommandSet(QWidget *owner);

    // Handlers may be bound before or after the menus are built.
    void bind(Command id, std::function<void()> handler);
    template <class T> void bind(Command id, T *object, void (T::*method)())
    {
        bind(id, [object, method] { (object->*method)(); });
    }

    // The main-menu item of a command (its action in every menu); the submenu's action for
    // a submenu.
    QAction *action(Command id) const { return m_actions[std::size_t(id)]; }
    QMenu *menu(Command id) const;
    // The tool bar button of a command: its own action, or the menu action it shows.
    QAction *toolButton(Command id) const;
    QActionGroup *escGroup() const { return m_radioGroup; }

    void buildMainMenu(QMenuBar *bar);
    void buildToolBar(QToolBar *bar);
    void buildEditorMenu(QMenu *menu);

    // What is wrong with the tables and the bound handlers: a command in no row, a row
    // that no menu or tool bar shows, a command without a handler and not marked as
    // having none, a handler for a command marked as having none. Empty when all is well.
    QStringList problems() const;
    static QStringList tableProblems(std::span<const CommandRow> rows, std::span<const ToolButtonRow> buttons,
                                     const std::function<bool(Command)> &bound);

private:
    void trigger(Command id) const;

    QWidget *m_owner;
    std::array<QAction *, kCommandCount> m_actions{};
    std::array<QAction *, kCommandCount> m_ownButtons{};
    std::array<std::function<void()>, kCommandCount> m_handlers;
    QActionGroup *m_radioGroup = nullptr;
};

// The name of a command for messages ("Command 12").
QString commandName(Command id);
