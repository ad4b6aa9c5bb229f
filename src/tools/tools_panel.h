#pragma once

#include <QObject>

class QDockWidget;
class QWidget;
class QTabBar;
class ToolPages;
class Workspace;

// The tools panel docked at the left of the main window: file browser, find and
// replace page, character table, search in files. The window places the dock.
class ToolsPanel : public QObject {
    Q_OBJECT
public:
    ToolsPanel(Workspace &workspace, QWidget *window);

    static constexpr int kPageCount = 4;

    // The selected page of the strip, 0 to 3.
    int pageIndex() const;
    // Selects a page on the strip, which brings it to the front; other values do nothing.
    void selectPage(int page);

    // Brings page newTab to the front.
    void bringPageToFront(int newTab);
    // The commands that show a page and then the panel.
    void showBrowser();
    void showFindPage();
    void showCharTable();
    // "Поиск в файлах...": the page with the focus in its first field, the current
    // selection or the word at the caret as its text, the document's folder proposed.
    void showFolderSearch();
    // "Найти далее": one find step with the find page's contents, shown or not.
    void findNext();

    QDockWidget *dock = nullptr;
    QTabBar *pageTabs = nullptr;
    ToolPages *pages = nullptr;

private:
    void buildPanel(QWidget *window);
    void buildTabs();
    void showPage(int page);

    Workspace &m_workspace;
};
