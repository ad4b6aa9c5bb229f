// The main window's command map: actions, main menu, tool bar and editor context menu.
#include "app/command_map.h"
#include "ui/pictures.h"
#include "app/menu_style.h"
#include "app/main_window.h"
#include "schemes/new_document.h"
#include "platform/editor.h"
#include "settings/options_dialog.h"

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
    // The owner is the Qt parent, so the action lives as long as the window. The caption goes
    // through setDesignedCaption rather than setText, and buildPopupMenu later reads captions back
    // with designedCaption.
    auto *action = new QAction(owner);
    action->setObjectName(name);
    action->setProperty("category", category);
    setDesignedCaption(action, caption);
    action->setShortcut(shortcut);
    action->setIcon(pictureIcon(image));
    // A hint has the form "short|long", and section 0 keeps the part before the bar: "Cut|Cuts the
    // selection..." gives the tool tip "Cut". With an empty hint no tool tip is set, and QAction
    // then falls back to its text, which is why buildToolbar filters the tool tip of the Redo
    // button.
    if (!hint.isEmpty())
        action->setToolTip(hint.section(u'|', 0, 0));
    return action;
}

// Keeps the tool tip of the widget it filters from showing.
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    // True means the event is consumed, so a ToolTip event stops here, while other events go on to
    // the widget.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::ToolTip; }
};

// kEdit is both the category of the editing actions and the caption of the second menu, so a
// change to it shows in both places.
const QString kEdit = QStringLiteral("Правка");
const QString kFile = QStringLiteral("Файл");

} // namespace

// Makes the actions that the main menu, the tool bar and the editor menu share, so that one
// setEnabled call reaches each place that shows the action. It has to run before the other build
// methods, which use these pointers without checking them.
void MainWindow::buildActions()
{
    EditCut1 = makeAction(this, "EditCut1", kEdit, "Вырезать", QKeySequence("Ctrl+X"), 0,
                          "Cut|Cuts the selection and puts it on the Clipboard");
    EditCopy1 = makeAction(this, "EditCopy1", kEdit, "Копировать", QKeySequence("Ctrl+C"), 1,
                           "Copy|Copies the selection and puts it on the Clipboard");
    EditPaste1 = makeAction(this, "EditPaste1", kEdit, "Вставить", QKeySequence("Ctrl+V"), 2,
                            "Paste|Inserts Clipboard contents");
    EditSelectAll1 = makeAction(this, "EditSelectAll1", kEdit, "Выделить Все", QKeySequence("Ctrl+A"), -1,
                                "Select All|Selects the entire document");
    EditUndo = makeAction(this, "EditUndo", kEdit, "Отменить", QKeySequence("Ctrl+Z"), 3, "Undo|Reverts the last action");
    // Redo gets neither a shortcut nor a hint here. The menu builder adds Ctrl+Shift+Z for it, as
    // it adds Ctrl+Shift+S for Save As.
    EditRedo = makeAction(this, "EditRedo", kEdit, "Повторить", {}, 4, {});
    EditDelete1 = makeAction(this, "EditDelete1", kEdit, "Удалить", QKeySequence(Qt::Key_Delete), 5,
                             "Delete|Erases the selection");
    FileOpen1 = makeAction(this, "FileOpen1", kFile, "Открыть...", QKeySequence("Ctrl+O"), 10,
                           "Open|Opens an existing file");
    FileSaveAs1 = makeAction(this, "FileSaveAs1", kFile, "Сохранить Как...", {}, 6,
                             "Save As|Saves the active file with a new name");
    FontEdit1 = makeAction(this, "FontEdit1", "Dialog", "Шрифт...", {}, -1, "Font Select");
    // No document is open yet. updateEditActions does not touch Redo; its state comes from the
    // editor's canRedo when the tab or the text changes.
    EditRedo->setEnabled(false);

    // The handlers pass only the command. editCommand finds the target when the action fires, so
    // the same action serves an editor or an edit field, whichever has the focus then.
    connect(EditCut1, &QAction::triggered, this, [this] { editCommand(EditCommand::Cut); });
    connect(EditCopy1, &QAction::triggered, this, [this] { editCommand(EditCommand::Copy); });
    connect(EditPaste1, &QAction::triggered, this, [this] { editCommand(EditCommand::Paste); });
    connect(EditSelectAll1, &QAction::triggered, this, [this] { editCommand(EditCommand::SelectAll); });
    connect(EditUndo, &QAction::triggered, this, [this] { editCommand(EditCommand::Undo); });
    connect(EditDelete1, &QAction::triggered, this, [this] { editCommand(EditCommand::Delete); });
    connect(EditRedo, &QAction::triggered, this, &MainWindow::redo);
    connect(FileOpen1, &QAction::triggered, this, &MainWindow::openFile);
    connect(FileSaveAs1, &QAction::triggered, this, &MainWindow::saveCurrentAs);

    // What can be cut, copied or pasted depends on the focused control and on the clipboard, and
    // both change without a command of this window. qApp outlives the window, so the destructor
    // has to cut the focus connection before the children go.
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateEditActions);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::updateEditActions);
}

// Fills m_items with the menu's actions by name. It needs the actions of buildActions and must
// come before buildPopupMenu, which looks up "N58" and "N61" in m_items.
void MainWindow::buildMainMenu()
{
    QMenuBar *bar = menuBar();
    mainMenu = bar;

    // The menu is added with an empty title and captioned through its action. The next line finds
    // that action as the bar's last one, so no other menu may be added between the two lines. The
    // other top-level menus follow the same pattern.
    MenuBuilder file(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), QStringLiteral("Файл"));
    QMenu *create = file.submenu("N7", "Создать", 9);
    // Entry 0 of the table is the plain document and goes to newDocument; the entries after it
    // name a scheme and go to newSchemeDocument.
    auto *textFile = create->addAction(schemePictureIcon(newDocumentItems()[0].image), QString());
    setDesignedCaption(textFile, QString::fromUtf8(newDocumentItems()[0].caption));
    connect(textFile, &QAction::triggered, this, [this] { newDocument(); });
    m_items.insert(QStringLiteral("N7.0"), textFile);
    // The same k picks the table entry, the number passed to newSchemeDocument and the item name:
    // k = 3 gives entry 3 and "N7.3". The order of the table therefore matters, and it needs at
    // least 11 entries. The handler captures k by value because the loop variable is gone when the
    // item is chosen.
    for (int k = 1; k <= 10; ++k) {
        const NewDocumentItem &entry = newDocumentItems()[k];
        auto *item = create->addAction(schemePictureIcon(entry.image), QString());
        setDesignedCaption(item, QString::fromUtf8(entry.caption));
        connect(item, &QAction::triggered, this, [this, k] { newSchemeDocument(k); });
        m_items.insert(QStringLiteral("N7.%1").arg(k), item);
    }
    file.action("N8", FileOpen1);
    file.item("N9", "Сохранить", QKeySequence("Ctrl+S"), -1, [this] { saveCurrent(); });
    file.action("N10", FileSaveAs1, QKeySequence("Ctrl+Shift+S"));
    file.separator();
    QMenu *codePage = file.submenu("N84", "Кодировка");
    // A second builder on the same map, so the items of the submenu are named alongside those of
    // its parent. No handler is given for the three conversions.
    MenuBuilder codes(codePage, m_items);
    codes.item("DosWindows1", "Dos => Windows", QKeySequence("Ctrl+Shift+W"));
    codes.item("WindowsDos1", "Windows => Dos", QKeySequence("Ctrl+Shift+D"));
    codes.separator();
    codes.item("Koi81", "KOI8 => WIN");
    file.separator();
    // The two printing items and the separator after them are built but hidden together, so the
    // visible menu runs from the code pages straight to the history.
    file.item("N79", "Печать", QKeySequence("Ctrl+P"), 7)->setVisible(false);
    file.item("N80", "Настройки печати", QKeySequence("Ctrl+Shift+P"))->setVisible(false);
    file.separator()->setVisible(false);
    N41 = file.submenu("N41", "История");
    // MenuStyle reads this property and uses 18 instead of its usual 20 as the minimum row height
    // of this one menu.
    N41->setProperty(kMenuItemHeightProperty, 18);
    file.separator();
    file.item("N12", "Выход", QKeySequence("Alt+F4"), 18, [this] { exitProgram(); });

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
    // The two submenus are built here once; the editor menu later takes over their actions instead
    // of making its own.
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
    // FontEdit1 was made with image -1, so the picture is set here.
    view.action("N28", FontEdit1)->setIcon(pictureIcon(17));
    view.separator();
    view.item("N30", "Увеличить", {}, 14);
    view.item("N31", "Уменьшить", {}, 15);
    view.separator();
    // The check mark stands for the wrapping of the current editor, not for a setting of the
    // window. ToolButton19 shows the same state, so code that changes one must change the other,
    // as the tab change does.
    N33 = view.item("N33", "Перенос по словам", QKeySequence("Ctrl+W"));
    N33->setCheckable(true);
    view.separator();
    view.item("N34", "Синтаксис", QKeySequence(Qt::Key_F12), 16, [this] { chooseScheme(); });
    view.item("N35", "Полоса выделения")->setVisible(false);

    MenuBuilder service(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), QStringLiteral("Сервис"));
    N25 = service.item("N25", "Панель инструментов");
    N26 = service.item("N26", "Панель состояния");
    service.separator();
    N46 = service.item("N46", "Поверх остальных окон");
    N48 = service.item("N48", "Режим прозрачности");
    N49 = service.item("N49", "Помнить последнии файлы");
    // Checkable has to come before the check marks below, because QAction ignores setChecked on an
    // action that is not checkable.
    for (QAction *toggle : {N25, N26, N46, N48, N49})
        toggle->setCheckable(true);
    // The starting state is tool bar, status bar and recent files on, stay-on-top and transparency
    // off.
    for (QAction *on : {N25, N26, N49})
        on->setChecked(true);
    // The item toggles its own check mark; the history follows it.
    connect(N49, &QAction::triggered, this, [this] { N41->menuAction()->setVisible(N49->isChecked()); });
    service.separator();
    // The dialog pointer is read when the item is chosen, not when the menu is built, so dialogs
    // may be supplied after construction. Without one the item does nothing.
    N44 = service.item("N44", "Настройки", {}, -1, [this] {
        if (m_dialogs.options)
            showCentered(m_dialogs.options);
    });
    QFont bold = N44->font();
    bold.setBold(true);
    N44->setFont(bold);
    service.separator();
    Esc1 = service.submenu("Esc1", "Действие кнопки Esc");
    MenuBuilder esc(Esc1, m_items);
    // An action group is exclusive by default, so checking one choice clears the previous one.
    EscGroup = new QActionGroup(this);
    // The order is part of the meaning: escAction returns the position of the checked item in the
    // group, and keyPressed closes the window for 0, minimizes it for 1 and does nothing for 2. A
    // new choice belongs at the end, with its own case there.
    for (const auto &[name, caption] : {std::pair{"NShow", "Выйти"}, {"NMinimize", "Свернуть"}, {"N1231", "Без действия"}}) {
        QAction *choice = esc.item(name, caption);
        choice->setCheckable(true);
        EscGroup->addAction(choice);
    }
    // The last item has index 2, so Esc has no effect until another choice is made.
    EscGroup->actions().last()->setChecked(true);

    MenuBuilder help(bar->addMenu(QString()), m_items);
    setDesignedCaption(bar->actions().last(), QStringLiteral("Справка"));
    help.item("N17", "О программе", QKeySequence(Qt::Key_F1), 8, [this] { showAbout(); });

    // Runs last because it is given the finished list of top-level menus, captions included.
    assignAccessKeys(bar->actions());
}

// "Преобразовать" and "Вставить" of the main menu; the editor context menu shows the
// same items, so both answer the same keys with the same handlers.
void MainWindow::buildTextSubmenus(MenuBuilder &menu)
{
    // The names "N58" and "N61" are looked up by buildPopupMenu without a null check, so renaming
    // either submenu means changing that list too.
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

void MainWindow::buildToolbar()
{
    toolBar = new QToolBar(QStringLiteral("Инструменты"), this);
    toolBar->setObjectName(QStringLiteral("Toolbar"));
    toolBar->setMovable(true);
    toolBar->setFloatable(true);
    // The docks a tool bar can go to: the top one and the two at the sides.
    toolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::LeftToolBarArea | Qt::RightToolBarArea);
    toolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, toolBar);

    // These buttons show only a picture; a screen reader gets the command's name.
    auto button = [this](const QString &name, int image, const QString &spoken,
                         std::function<void()> handler = {}) {
        // The action has no text, so the button needs the accessible name set below.
        auto *action = new QAction(pictureIcon(image), QString(), toolBar);
        action->setObjectName(name);
        // Calling an empty std::function throws, so a button without a handler is left
        // unconnected.
        if (handler)
            connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
        // The tool bar creates the button widget while adding the action; widgetForAction would
        // return null before this line.
        toolBar->addAction(action);
        toolBar->widgetForAction(action)->setAccessibleName(spoken);
        m_items.insert(name, action);
        return action;
    };
    // Puts a shared action on the bar. The button's name goes into m_toolButtons rather than
    // m_items, since the action is not the button's own and already has another name.
    auto bound = [this](const QString &name, QAction *action) {
        toolBar->addAction(action);
        m_toolButtons.insert(name, action);
    };
    button("TBXItem18", 9, QStringLiteral("Создать"), [this] { newDocument(); });
    bound("TBXItem17", FileOpen1);
    // Save starts disabled and then follows the modified state of the current document on each tab
    // change and edit. The menu item N9 is a separate action and is not affected by this.
    TBXItem16 = button("TBXItem16", 6, QStringLiteral("Сохранить"), [this] { saveCurrent(); });
    TBXItem16->setEnabled(false);
    toolBar->addSeparator();
    bound("TBXItem15", EditUndo);
    bound("TBXItem14", EditRedo);
    // Redo has no hint: its button shows no tool tip, though the action has a caption.
    QWidget *redo = toolBar->widgetForAction(EditRedo);
    // The filter sits on the button, not on the shared action, and is the button's child, so it
    // goes when the button does.
    redo->installEventFilter(new NoToolTip(redo));
    toolBar->addSeparator();
    bound("TBXItem13", EditCut1);
    bound("TBXItem12", EditCopy1);
    bound("TBXItem11", EditPaste1);
    toolBar->addSeparator();
    button("TBXItem2", 29, QStringLiteral("Обзор"));
    button("TBXItem10", 11, QStringLiteral("Поиск и замена"));
    button("TBXItem9", 12, QStringLiteral("Таблица символов"));
    toolBar->addSeparator();
    // The counterpart of N33. They are two separate actions, so checking one does not check the
    // other.
    ToolButton19 = button("ToolButton19", 13, QStringLiteral("Перенос по словам"));
    ToolButton19->setCheckable(true);
    toolBar->addSeparator();
    button("TBXItem7", 14, QStringLiteral("Увеличить"));
    button("TBXItem6", 15, QStringLiteral("Уменьшить"));
    toolBar->addSeparator();
    button("TBXItem5", 16, QStringLiteral("Синтаксис"), [this] { chooseScheme(); });

    // The tool bar's own close button.
    auto *spacer = new QWidget(toolBar);
    // The expanding width takes up the free space and pushes the close button to the far end of a
    // horizontal bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spacer);
    auto *close = new QToolButton(toolBar);
    close->setObjectName(QStringLiteral("ToolbarCloseButton"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Закрыть"));
    close->setAccessibleName(QStringLiteral("Закрыть панель инструментов"));
    toolBar->addWidget(close);
    // The bar is hidden before toolbarClosed runs, so that method finds it already in its new
    // state.
    connect(close, &QToolButton::clicked, this, [this] {
        toolBar->hide();
        toolbarClosed();
    });
}

void MainWindow::buildPopupMenu()
{
    editorMenu = new QMenu(this);
    editorMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // The popup's entries are passed without names. A local map takes them, so m_items gets no
    // entries from this menu.
    QHash<QString, QAction *> unnamed;
    MenuBuilder popup(editorMenu, unnamed);
    popup.action({}, EditUndo);
    popup.action({}, EditRedo);
    popup.separator();
    popup.action({}, EditCut1);
    popup.action({}, EditCopy1);
    popup.action({}, EditPaste1);
    popup.action({}, EditDelete1);
    popup.separator();
    // Each submenu is a new QMenu holding the same actions as the main menu's one, so check marks,
    // enabling and handlers are shared. Actions added to the main submenu after this point do not
    // appear here.
    for (const char *name : {"N58", "N61"}) {
        QMenu *sub = editorMenu->addMenu(m_items.value(QString::fromLatin1(name))->icon(), QString());
        setDesignedCaption(sub->menuAction(), designedCaption(m_items.value(QString::fromLatin1(name))));
        sub->addActions(m_items.value(QString::fromLatin1(name))->menu()->actions());
    }
    popup.separator();
    popup.action({}, EditSelectAll1);
    // The popup gets its own pass because it puts the items together differently from the menu
    // bar.
    assignAccessKeys(editorMenu->actions());
    // Refreshes the shared actions just before the menu appears, so it opens with states that fit
    // the present selection and clipboard.
    connect(editorMenu, &QMenu::aboutToShow, this, &MainWindow::updateEditActions);
}

QAction *MainWindow::commandItem(const QString &name) const
{
    // Menu items and the bar's own buttons are tried first, then the buttons bound to shared
    // actions: "TBXItem17" is found only in the second map and gives FileOpen1. A name in neither
    // map gives null.
    if (QAction *item = m_items.value(name))
        return item;
    return m_toolButtons.value(name);
}
