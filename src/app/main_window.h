#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>

class CommandSet;
class DocumentPrinter;
class DocumentStatusBar;
class DocumentSpelling;
class DocumentTable;
class EditCommands;
class PanelsLayout;
class Prompts;
class QMenu;
class QStyle;
class QToolBar;
class SplashScreen;
class TextCommands;
class TextEditor;
class ToolsPanel;
struct SettingsRecord;

// The main window: puts together the menus, the tool bar, the tab strip with the
// editors, the tools panel and the status bar, and hands each command to the part that
// does it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the file paths of the command line, in order; programDir: the folder of
    // the program's files (settings, Panels.ini, recovery journals, spelling).
    MainWindow(const QStringList &arguments, const QString &programDir, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Questions and messages go through prompts; tests install a scripted one.
    Prompts &prompts() const { return *m_prompts; }
    void setPrompts(std::unique_ptr<Prompts> prompts);
    // The settings record the options dialog owns (the designed values until it is set).
    const SettingsRecord &settings() const;
    void setSettings(const SettingsRecord *settings) { m_settings = settings; }
    // Shown after the command-line files are open, and destroyed, at the first showing.
    void setSplash(SplashScreen *splash);

    DocumentTable &documents() const { return *m_documents; }
    CommandSet &commands() const { return *m_commands; }
    DocumentStatusBar *documentStatusBar() const { return m_statusBar; }
    TextCommands &textCommands() const { return *m_textCommands; }
    ToolsPanel &toolsPanel() const { return *m_toolsPanel; }
    DocumentPrinter &printing() const { return *m_printer; }
    PanelsLayout &panelsLayout() const { return *m_panelsLayout; }
    DocumentSpelling &spelling() const { return *m_spelling; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *editorMenu() const { return m_editorMenu; }

    // The Сервис switches (main_window_switches.cpp): each command flips its state; the
    // setters put a state as one use of the command would.
    void toggleToolBar();
    void toggleStatusBar();
    void toggleStayOnTop();
    void toggleTransparency();
    void setToolBarShown(bool shown);
    void setStatusBarShown(bool shown);
    void setStayOnTop(bool on);
    void setTransparency(bool on);
    // The checked item of "Действие кнопки Esc": 0 "Выйти", 1 "Свернуть", 2 "Без
    // действия"; -1 when none is checked.
    int escAction() const;
    void setEscAction(int index);
    // Every key for the window arrives here before the focused control, which still
    // receives it.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

    // Outer window bounds as the settings store them: frame position, and the client
    // size plus a fixed allowance for frame, caption and menu bar. A minimized window
    // gives its restored bounds.
    QRect outerBounds() const;
    void setOuterBounds(const QRect &bounds);
    // The smallest outer size the window takes.
    QSize minimumOuterSize() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildToolBar();
    void bindCommands();
    void setUpSwitches();
    void followCurrentDocument(TextEditor *editor);
    void showWordWrap(bool on);
    void setUpSpelling();
    void showEditorMenu(TextEditor *editor, const QPoint &pos);
    void openCommandLineFiles();
    void fitFrameWhenKnown();

    QStringList m_arguments;
    QString m_programDir;
    std::unique_ptr<Prompts> m_prompts;
    std::unique_ptr<QStyle> m_menuStyle;
    const SettingsRecord *m_settings = nullptr;
    SplashScreen *m_splash = nullptr;
    DocumentStatusBar *m_statusBar = nullptr;
    DocumentTable *m_documents = nullptr;
    std::unique_ptr<CommandSet> m_commands;
    EditCommands *m_editCommands = nullptr;
    std::unique_ptr<TextCommands> m_textCommands;
    std::unique_ptr<ToolsPanel> m_toolsPanel;
    std::unique_ptr<DocumentPrinter> m_printer;
    PanelsLayout *m_panelsLayout = nullptr;
    DocumentSpelling *m_spelling = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_editorMenu = nullptr;
    bool m_shown = false;
    bool m_wrapShown = false;
};
