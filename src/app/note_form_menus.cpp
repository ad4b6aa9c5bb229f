// The main window's command map: actions, main menu, tool bar and editor context menu.
#include "app/command_map.h"
#include "app/image_list.h"
#include "app/menu_style.h"
#include "app/note_form.h"
#include "schemes/new_page.h"
#include "platform/editor.h"
#include "settings/form3.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A standard action: caption, shortcut, picture and the short part of its hint as
// the tool tip of a tool bar button bound to it.
QAction *makeAction(QObject *owner, const QString &name, const QString &category, const QString &caption,
                    const QKeySequence &shortcut, int image, const QString &hint)
{
    // The owner is the parent and deletes the action; menus and tool bars that show it only refer
    // to it.
    auto *action = new QAction(owner);
    action->setObjectName(name);
    action->setProperty("category", category);
    setDesignedCaption(action, caption);
    action->setShortcut(shortcut);
    action->setIcon(imageListIcon(image));
    // "Cut|Cuts the selection and puts it on the Clipboard" gives the tip "Cut"; a hint without
    // '|' is used whole. With an empty hint no tip is set, and Qt falls back to the caption.
    if (!hint.isEmpty())
        action->setToolTip(hint.section(u'|', 0, 0));
    return action;
}

// Serves both as the action category and as the caption of the main menu's edit menu, so a change
// here shows in both.
const QString kEdit = QStringLiteral("Правка");
const QString kFile = QStringLiteral("Файл");

} // namespace

void TNoteForm::buildActions()
{
    // These actions are shared: the main menu, the tool bar and the context menu refer to the same
    // objects, so enabling or disabling one shows everywhere it appears. They have to exist before
    // buildMainMenu, buildToolbar and buildPopupMenu run.
    EditCut1 = makeAction(this, "EditCut1", kEdit, "Вырезать", QKeySequence("Ctrl+X"), 0,
                          "Cut|Cuts the selection and puts it on the Clipboard");
    EditCopy1 = makeAction(this, "EditCopy1", kEdit, "Копировать", QKeySequence("Ctrl+C"), 1,
                           "Copy|Copies the selection and puts it on the Clipboard");
    EditPaste1 = makeAction(this, "EditPaste1", kEdit, "Вставить", QKeySequence("Ctrl+V"), 2,
                            "Paste|Inserts Clipboard contents");
    EditSelectAll1 = makeAction(this, "EditSelectAll1", kEdit, "Выделить Все", QKeySequence("Ctrl+A"), -1,
                                "Select All|Selects the entire document");
    EditUndo = makeAction(this, "EditUndo", kEdit, "Отменить", QKeySequence("Ctrl+Z"), 3, "Undo|Reverts the last action");
    // Has no shortcut of its own; the menu entry N38 brings Ctrl+Shift+Z. FileSaveAs1 likewise
    // gets Ctrl+Shift+S from N10.
    EditRedo = makeAction(this, "EditRedo", kEdit, "Повторить", {}, 4, {});
    EditDelete1 = makeAction(this, "EditDelete1", kEdit, "Удалить", QKeySequence(Qt::Key_Delete), 5,
                             "Delete|Erases the selection");
    FileOpen1 = makeAction(this, "FileOpen1", kFile, "Открыть...", QKeySequence("Ctrl+O"), 10,
                           "Open|Opens an existing file");
    FileSaveAs1 = makeAction(this, "FileSaveAs1", kFile, "Сохранить Как...", {}, 6,
                             "Save As|Saves the active file with a new name");
    FontEdit1 = makeAction(this, "FontEdit1", "Dialog", "Шрифт...", {}, -1, "Font Select");
    EditRedo->setEnabled(false);

    // Six commands share editCommand, which is told the command by its enum value. Redo has a
    // handler of its own.
    connect(EditCut1, &QAction::triggered, this, [this] { editCommand(EditCommand::Cut); });
    connect(EditCopy1, &QAction::triggered, this, [this] { editCommand(EditCommand::Copy); });
    connect(EditPaste1, &QAction::triggered, this, [this] { editCommand(EditCommand::Paste); });
    connect(EditSelectAll1, &QAction::triggered, this, [this] { editCommand(EditCommand::SelectAll); });
    connect(EditUndo, &QAction::triggered, this, [this] { editCommand(EditCommand::Undo); });
    connect(EditDelete1, &QAction::triggered, this, [this] { editCommand(EditCommand::Delete); });
    connect(EditRedo, &QAction::triggered, this, &TNoteForm::EditRedoExecute);
    connect(FileOpen1, &QAction::triggered, this, &TNoteForm::FileOpen1Execute);
    connect(FileSaveAs1, &QAction::triggered, this, &TNoteForm::FileSaveAs1Execute);

    // What can be cut, copied or pasted depends on the focused control and on the clipboard, so a
    // change in either refreshes the actions. The application and the clipboard outlive the
    // window; naming this as receiver ends the connections with it.
    connect(qApp, &QApplication::focusChanged, this, &TNoteForm::updateEditActions);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TNoteForm::updateEditActions);
}

void TNoteForm::buildMainMenu()
{
    // QMainWindow creates the bar on the first call and owns it.
    QMenuBar *bar = menuBar();
    MainMenu1 = bar;

    // Each top menu is added without a title and captioned right after through the bar's last
    // action. The caption has to be set before the next addMenu, or it would land on the wrong
    // menu. Names given to the builder end up in m_items, where commandItem and buildPopupMenu
    // look them up.
    MenuBuilder file(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), QStringLiteral("Файл"));
    QMenu *create = file.submenu("N7", "Создать", 9);
    // Entry 0 is the plain text file and calls N7Click directly, since NewPage takes schemes 1 to
    // 10 only.
    auto *textFile = create->addAction(schemeImageIcon(newDocumentItems()[0].image), QString());
    setDesignedCaption(textFile, QString::fromUtf8(newDocumentItems()[0].caption));
    connect(textFile, &QAction::triggered, this, [this] { N7Click(); });
    m_items.insert(QStringLiteral("N7.0"), textFile);
    // The table needs at least 11 entries, 0 to 10. Here k is both the table index and the scheme
    // number, and the lambda copies it, so the item "N7.3" calls NewPage(3) long after the loop
    // has ended.
    for (int k = 1; k <= 10; ++k) {
        const NewDocumentItem &entry = newDocumentItems()[k];
        auto *item = create->addAction(schemeImageIcon(entry.image), QString());
        setDesignedCaption(item, QString::fromUtf8(entry.caption));
        connect(item, &QAction::triggered, this, [this, k] { NewPage(k); });
        m_items.insert(QStringLiteral("N7.%1").arg(k), item);
    }
    file.action("N8", FileOpen1);
    // Runs the same handler as the tool bar button TBXItem16 but is a separate action, so
    // disabling the button leaves this item and Ctrl+S working.
    file.item("N9", "Сохранить", QKeySequence("Ctrl+S"), -1, [this] { ToolButton3Click(); });
    file.action("N10", FileSaveAs1, QKeySequence("Ctrl+Shift+S"));
    file.separator();
    QMenu *codePage = file.submenu("N84", "Кодировка");
    MenuBuilder codes(codePage, m_items);
    // No handler is passed for these items; commandItem gives them out by name. The same holds for
    // the other items built without one.
    codes.item("DosWindows1", "Dos => Windows", QKeySequence("Ctrl+Shift+W"));
    codes.item("WindowsDos1", "Windows => Dos", QKeySequence("Ctrl+Shift+D"));
    codes.separator();
    codes.item("Koi81", "KOI8 => WIN");
    file.separator();
    file.item("N79", "Печать", QKeySequence("Ctrl+P"), 7)->setVisible(false);
    file.item("N80", "Настройки печати", QKeySequence("Ctrl+Shift+P"))->setVisible(false);
    // Hidden along with the two print items, because it only divides them from what follows.
    file.separator()->setVisible(false);
    // Starts empty; AddMenu fills it and relies on it holding nothing but history entries, as it
    // counts all its actions against the limit.
    N41 = file.submenu("N41", "История");
    N41->setProperty(kMenuItemHeightProperty, 18);
    file.separator();
    file.item("N12", "Выход", QKeySequence("Alt+F4"), 18, [this] { N12Click(); });

    MenuBuilder edit(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), kEdit);
    edit.action("N37", EditUndo);
    edit.action("N38", EditRedo, QKeySequence("Ctrl+Shift+Z"));
    edit.separator();
    edit.action("N20", EditCut1);
    edit.action("N19", EditCopy1);
    edit.action("N18", EditPaste1);
    edit.action("N21", EditDelete1);
    edit.separator();
    buildTextSubmenus(edit);
    edit.separator();
    edit.item("N67", "Найти...", QKeySequence("Ctrl+F"), 11);
    edit.item("N86", "Найти далее", QKeySequence(Qt::Key_F3));
    edit.item("N68", "Заменить", QKeySequence("Ctrl+H"), 12);
    edit.item("N70", "Перейти", QKeySequence("Ctrl+G"));
    edit.separator();
    // No command: the shortcut only keeps the key from reaching the editor.
    edit.item("N87", "Произвольное выделение", QKeySequence("Ctrl+Shift+C"));
    edit.action("N40", EditSelectAll1);

    MenuBuilder view(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), QStringLiteral("Вид"));
    // FontEdit1 was created with image number -1, so the picture is set here.
    view.action("N28", FontEdit1)->setIcon(imageListIcon(17));
    view.separator();
    view.item("N30", "Увеличить", {}, 14);
    view.item("N31", "Уменьшить", {}, 15);
    view.separator();
    // This item and the tool bar's ToolButton19 are two separate actions, each with its own check
    // mark. Setting one does not move the other by itself.
    N33 = view.item("N33", "Перенос по словам", QKeySequence("Ctrl+W"));
    N33->setCheckable(true);
    view.separator();
    view.item("N34", "Синтаксис", QKeySequence(Qt::Key_F12), 16, [this] { ToolButton18Click(); });
    view.item("N35", "Полоса выделения")->setVisible(false);

    MenuBuilder service(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), QStringLiteral("Сервис"));
    N25 = service.item("N25", "Панель инструментов");
    N26 = service.item("N26", "Панель состояния");
    service.separator();
    N46 = service.item("N46", "Поверх остальных окон");
    N48 = service.item("N48", "Режим прозрачности");
    N49 = service.item("N49", "Помнить последнии файлы");
    // A checkable action flips its own mark before it emits triggered, so a handler that reads
    // isChecked sees the new state.
    for (QAction *toggle : {N25, N26, N46, N48, N49})
        toggle->setCheckable(true);
    // The starting state: tool bar, status bar and history on, stay-on-top and transparency off.
    // setChecked emits toggled but not triggered, so no command runs here.
    for (QAction *on : {N25, N26, N49})
        on->setChecked(true);
    // The item toggles its own check mark; the history follows it.
    connect(N49, &QAction::triggered, this, [this] { N41->menuAction()->setVisible(N49->isChecked()); });
    service.separator();
    N44 = service.item("N44", "Настройки", {}, -1, [this] {
        // Tested on every use because the dialog is handed over after the menu is built and goes
        // before the window does; the pointer is null at both ends.
        if (m_dialogs.options)
            ShowCentered(m_dialogs.options);
    });
    // font() returns a copy, so the bold version has to be set back on the item.
    QFont bold = N44->font();
    bold.setBold(true);
    N44->setFont(bold);
    service.separator();
    Esc1 = service.submenu("Esc1", "Действие кнопки Esc");
    MenuBuilder esc(Esc1, m_items);
    // The group is exclusive by default, so checking one choice clears the others.
    EscGroup = new QActionGroup(this);
    // The order in this list is the order in EscGroup, which gives escAction and setEscAction
    // their numbers: 0 "Выйти", 1 "Свернуть", 2 "Без действия". Moving an entry changes what a
    // stored number means.
    for (const auto &[name, caption] : {std::pair{"NShow", "Выйти"}, {"NMinimize", "Свернуть"}, {"N1231", "Без действия"}}) {
        QAction *choice = esc.item(name, caption);
        choice->setCheckable(true);
        EscGroup->addAction(choice);
    }
    // The last choice, number 2, is the starting one: Esc does nothing.
    EscGroup->actions().last()->setChecked(true);

    MenuBuilder help(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), QStringLiteral("Справка"));
    help.item("N17", "О программе", QKeySequence(Qt::Key_F1), 8, [this] { N17Click(); });

    // Comes last because it needs every top menu in place with its caption; only the bar's own
    // entries are passed.
    assignAccessKeys(bar->actions());
}

// "Преобразовать" and "Вставить" of the main menu; the editor context menu shows the
// same items, so both answer the same keys with the same handlers.
void TNoteForm::buildTextSubmenus(MenuBuilder &menu)
{
    // The names N58 and N61 are also how buildPopupMenu finds these two submenus; renaming one
    // here means changing it there too.
    QMenu *convert = menu.submenu("N58", "Преобразовать");
    MenuBuilder conv(convert, m_items);
    conv.item("N60", "В верхний регистр", QKeySequence("Ctrl+U"), 24);
    conv.item("N59", "В нижний регистр", QKeySequence("Ctrl+L"), 25);
    QMenu *insert = menu.submenu("N61", "Вставить");
    MenuBuilder ins(insert, m_items);
    ins.item("N65", "Дату", QKeySequence("Ctrl+D"), 22);
    ins.item("N64", "Время", QKeySequence("Ctrl+T"), 23);
    ins.separator();
    ins.item("N62", "Имя файла", QKeySequence("Ctrl+Insert"), 10);
}

void TNoteForm::buildToolbar()
{
    Toolbar = new QToolBar(QStringLiteral("Инструменты"), this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(true);
    Toolbar->setFloatable(true);
    // The docks a tool bar can go to: the top one and the two at the sides.
    Toolbar->setAllowedAreas(Qt::TopToolBarArea | Qt::LeftToolBarArea | Qt::RightToolBarArea);
    Toolbar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, Toolbar);

    // These buttons show only a picture; a screen reader gets the command's name.
    auto button = [this](const QString &name, int image, const QString &spoken,
                         std::function<void()> handler = {}) {
        // The text stays empty so that the button shows the picture alone. The action belongs to
        // the tool bar and is deleted with it.
        auto *action = new QAction(imageListIcon(image), QString(), Toolbar);
        action->setObjectName(name);
        // Calling an empty std::function throws, so a button without a handler is left
        // unconnected.
        if (handler)
            connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
        Toolbar->addAction(action);
        // The button widget exists only once the action has been added to the bar, so this cannot
        // move above addAction.
        Toolbar->widgetForAction(action)->setAccessibleName(spoken);
        m_items.insert(name, action);
        return action;
    };
    // For actions that already exist: the button takes picture, tip and enabled state from the
    // shared action. Its name goes into m_toolButtons, apart from m_items, because the action can
    // also be reached under a menu name.
    auto bound = [this](const QString &name, QAction *action) {
        Toolbar->addAction(action);
        m_toolButtons.insert(name, action);
    };
    button("TBXItem18", 9, QStringLiteral("Создать"), [this] { N7Click(); });
    bound("TBXItem17", FileOpen1);
    TBXItem16 = button("TBXItem16", 6, QStringLiteral("Сохранить"), [this] { ToolButton3Click(); });
    // Nothing is unsaved at the start; markSaved puts the button back into this state after each
    // save of the current document.
    TBXItem16->setEnabled(false);
    Toolbar->addSeparator();
    bound("TBXItem15", EditUndo);
    bound("TBXItem14", EditRedo);
    Toolbar->addSeparator();
    bound("TBXItem13", EditCut1);
    bound("TBXItem12", EditCopy1);
    bound("TBXItem11", EditPaste1);
    Toolbar->addSeparator();
    // These three are created without a handler and are reached by name through commandItem.
    button("TBXItem2", 29, QStringLiteral("Обзор"));
    button("TBXItem10", 11, QStringLiteral("Поиск и замена"));
    button("TBXItem9", 12, QStringLiteral("Таблица символов"));
    Toolbar->addSeparator();
    ToolButton19 = button("ToolButton19", 13, QStringLiteral("Перенос по словам"));
    ToolButton19->setCheckable(true);
    Toolbar->addSeparator();
    button("TBXItem7", 14, QStringLiteral("Увеличить"));
    button("TBXItem6", 15, QStringLiteral("Уменьшить"));
    Toolbar->addSeparator();
    button("TBXItem5", 16, QStringLiteral("Синтаксис"), [this] { ToolButton18Click(); });

    // The tool bar's own close button.
    auto *spacer = new QWidget(Toolbar);
    // The spacer takes up the free width and so pushes the close button to the far end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar->addWidget(spacer);
    auto *close = new QToolButton(Toolbar);
    close->setObjectName(QStringLiteral("ToolbarCloseButton"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Закрыть"));
    close->setAccessibleName(QStringLiteral("Закрыть панель инструментов"));
    Toolbar->addWidget(close);
    // The bar is hidden first, so ToolbarClose already finds it hidden.
    connect(close, &QToolButton::clicked, this, [this] {
        Toolbar->hide();
        ToolbarClose();
    });
}

void TNoteForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The entries here are nameless, so the builder gets a throwaway hash and m_items stays as the
    // main menu filled it. It is declared before the builder and so outlives it.
    QHash<QString, QAction *> unnamed;
    MenuBuilder popup(PopupMenu1, unnamed);
    popup.action({}, EditUndo);
    popup.action({}, EditRedo);
    popup.separator();
    popup.action({}, EditCut1);
    popup.action({}, EditCopy1);
    popup.action({}, EditPaste1);
    popup.action({}, EditDelete1);
    popup.separator();
    // buildMainMenu must have run before this: the lookups are used without a null test, and a
    // missing name would crash here.
    for (const char *name : {"N58", "N61"}) {
        QMenu *sub = PopupMenu1->addMenu(m_items.value(QString::fromLatin1(name))->icon(), QString());
        setDesignedCaption(sub->menuAction(), designedCaption(m_items.value(QString::fromLatin1(name))));
        // The new submenu shows the very same action objects, so handlers, shortcuts and enabled
        // state are shared and N58 and N61 keep their items. Only the submenu's own picture and
        // caption are copied, once, at this point.
        sub->addActions(m_items.value(QString::fromLatin1(name))->menu()->actions());
    }
    popup.separator();
    popup.action({}, EditSelectAll1);
    // Runs after the last entry so that all captions of this menu are considered together.
    assignAccessKeys(PopupMenu1->actions());
    // Refreshes the shared actions just before the menu appears, so changes that moved neither
    // focus nor clipboard, such as a new selection, are caught too.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TNoteForm::updateEditActions);
}

QAction *TNoteForm::commandItem(const QString &name) const
{
    // Menu items and plain buttons are tried first, then the buttons bound to shared actions.
    // "TBXItem16" is found here, while "TBXItem17" falls through to m_toolButtons and yields
    // FileOpen1. An unknown name gives nullptr, so callers have to test the result.
    if (QAction *item = m_items.value(name))
        return item;
    return m_toolButtons.value(name);
}
