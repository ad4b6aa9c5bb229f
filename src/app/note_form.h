#pragma once

#include "documents/doc_slot.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class MenuBuilder;
class PanelsLayout;
class QAction;
class QActionGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QStyle;
class QToolBar;
class TDocTabBar;
class TextCommands;
class ToolsPanel;
class TextEditor;
class Prompts;
class TAboutForm;
class TForm2;
class TForm3;
class TForm6;
struct TSettingsRecord;

// The dialogs the main window's commands show; the application object creates them
// after the main window and hands them over. They go before the main window at the
// end, and the pointers then read as null.
struct MainWindowDialogs {
    QPointer<TForm2> schemeChoice;
    QPointer<TForm3> options;
    QPointer<TAboutForm> about;
    // Destroyed by the main window at the end of its first showing.
    TForm6 *splash = nullptr;
};

// The main window: the document table behind the tab strip, the hand-off channel and
// the handlers that open, create and close documents.
class TNoteForm : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the file paths of the command line, in order.
    explicit TNoteForm(const QStringList &arguments, QWidget *parent = nullptr);
    ~TNoteForm() override;

    // Questions and messages go through prompts; tests install a scripted one.
    Prompts &prompts() const { return *m_prompts; }
    void setPrompts(std::unique_ptr<Prompts> prompts);
    void setDialogs(const MainWindowDialogs &dialogs);
    // The settings record the options dialog owns (the designed values before it exists).
    const TSettingsRecord &settings() const;

    // Creates an untitled document in the next free slot and selects its tab; false
    // (after telling the user) when all slots are in use.
    bool N7Click();
    // Loads path into the newest document; false when the file could not be read.
    bool LoadFiles(const QString &path);
    // The hand-off channel's change handler: opens every entry of buf's list.
    void bufChange();
    // Puts a hand-off list into buf, which opens its entries.
    void receiveHandOff(const QString &list);

    // Open, drop, save and close (files of documents).
    void FileOpen1Execute();
    // The name last chosen in the Open dialog, which "Имя файла" shows too.
    QString &lastOpenName() { return m_lastOpenName; }
    void FileOpen1Accept(const QString &fileName);
    void SynEdit1DropFiles(int x, int y, const QStringList &files);
    void ToolButton3Click();
    void FileSaveAs1Execute();
    // Save As for document slot; true when it was saved.
    bool saveAs(int slot);
    // Runs before the Save As dialog closes on path; the dialog owns the overwrite question.
    bool FileSaveAs1SaveDialogCanClose(QWidget *dialog, int slot, const QString &path, bool *saved);
    // The close question for tab k; false keeps the tab (and the program) open.
    bool TabCanClose(int k);
    bool FormCloseQuery();

    // Recent files: "История".
    void AddMenu(const QString &path, bool atTop);
    void History(QAction *item);
    void N49Click();
    QStringList historyPaths() const;

    // Places dialog at the centre of the main window and shows it modally.
    int ShowCentered(QDialog *dialog);
    void N12Click();
    void N17Click();
    // "Синтаксис": the scheme choice dialog for the current document.
    void ToolButton18Click();
    // "Создать" with scheme k (1..10).
    void NewPage(int k);
    void EditRedoExecute();

    // Сервис switches (note_form_service.cpp): each command flips its state; the
    // setters put a state as one use of the command would.
    void N25Click();
    void ToolbarClose();
    void N26Click();
    void N46Click();
    void N48Click();
    void setToolbarShown(bool shown);
    void setStatusBarShown(bool shown);
    void setStayOnTop(bool on);
    void setTransparency(bool on);
    // The checked item of "Действие кнопки Esc": 0 "Выйти", 1 "Свернуть", 2 "Без
    // действия"; -1 when none is checked.
    int escAction() const;
    void setEscAction(int index);
    // Every key for the window arrives here before the focused control, which still
    // receives it.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);

    void TabChange(int newTab);
    void TabTabClose(int tabIndex);
    void SynEdit1Change();
    void SynEdit1StatusChange();

    // Outer window bounds as the settings store them: frame position, and the client
    // size plus a fixed allowance for frame, caption and menu bar. A minimized window
    // gives its restored bounds.
    QRect outerBounds() const;
    void setOuterBounds(const QRect &bounds);
    // The smallest outer size the window takes.
    QSize minimumOuterSize() const;

    // The slot of the selected tab, or nullptr with no tab open.
    TDocSlot *currentDoc();
    int docCount() const;

    // A menu item or tool bar button by its designed name ("N8", "TBXItem16"); the
    // items of "Создать" are "N7.0" to "N7.10".
    QAction *commandItem(const QString &name) const;

    TDocTable Docs;
    TDocTabBar *Tab = nullptr;
    QStackedWidget *Panel2 = nullptr;
    QLineEdit *buf = nullptr;
    QLabel *StatusPanels[3] = {};

    QMenuBar *MainMenu1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QToolBar *Toolbar = nullptr;
    QAction *EditCut1 = nullptr;
    QAction *EditCopy1 = nullptr;
    QAction *EditPaste1 = nullptr;
    QAction *EditSelectAll1 = nullptr;
    QAction *EditUndo = nullptr;
    QAction *EditRedo = nullptr;
    QAction *EditDelete1 = nullptr;
    QAction *FileOpen1 = nullptr;
    QAction *FileSaveAs1 = nullptr;
    QAction *FontEdit1 = nullptr;
    QAction *N25 = nullptr;
    QAction *N26 = nullptr;
    QAction *N33 = nullptr;
    QAction *N44 = nullptr;
    QAction *N46 = nullptr;
    QAction *N48 = nullptr;
    QAction *N49 = nullptr;
    QMenu *N41 = nullptr;
    QMenu *Esc1 = nullptr;
    QActionGroup *EscGroup = nullptr;
    QAction *TBXItem16 = nullptr;
    QAction *ToolButton19 = nullptr;

    // Case, insertion, code pages, go to and view commands (src/tools/text_commands).
    std::unique_ptr<TextCommands> Text;
    // The tools panel with its file browser, find page and character table
    // (src/tools/tools_panel).
    std::unique_ptr<ToolsPanel> Tools;
    // Places of the tool bar and the tools panel, kept in Panels.ini.
    PanelsLayout *Panels = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void setUpServiceMenu();
    enum class EditCommand { Cut, Copy, Paste, SelectAll, Undo, Delete };

    void buildLayout();
    void buildActions();
    void buildMainMenu();
    void buildTextSubmenus(MenuBuilder &menu);
    void buildToolbar();
    void buildPopupMenu();
    QWidget *editTarget();
    void editCommand(EditCommand command);
    void updateEditActions();
    void showEditorMenu(TextEditor *editor, const QPoint &pos);
    void setUpEditor(TextEditor *editor);
    void clearStatusPanels();
    bool writeDocument(int slot, const QString &path);
    void markSaved(int slot);
    void refreshSizeAndModified(TextEditor *editor);
    void refreshPosition(TextEditor *editor);

    QStringList m_arguments;
    std::unique_ptr<Prompts> m_prompts;
    std::unique_ptr<QStyle> m_menuStyle;
    QHash<QString, QAction *> m_items;
    QHash<QString, QAction *> m_toolButtons;
    QString m_lastOpenName;
    QString m_lastSaveName;
    MainWindowDialogs m_dialogs;
    bool m_shown = false;
    bool m_clearingBuf = false;
};

// The Open and Save As dialogs' filter.
extern const QString kOpenFilter;

// Top-left corner that centres a window of size inner over outer; halves truncate
// toward zero, so a larger window starts before outer's corner.
QPoint centeredPosition(const QRect &outer, const QSize &inner);
