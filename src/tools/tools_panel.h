#pragma once

#include <QObject>

class QDockWidget;
class QWidget;
class QTabBar;
class ToolPages;
class Workspace;

// The tools panel docked at the left of the main window: file browser, find and
// replace page, character table. The window places the dock.
class ToolsPanel : public QObject {
    Q_OBJECT
public:
    ToolsPanel(Workspace &workspace, QWidget *window);

    static constexpr int kPageCount = 3;

    // The selected page of the strip, 0 to 2.
    int pageIndex() const;
    // Selects a page on the strip, which brings it to the front; other values do nothing.
    void selectPage(int page);

    // Brings page newTab to the front.
    void bringPageToFront(int newTab);
    // The commands that show a page and then the panel.
    void showBrowser();
    void showFindPage();
    void showCharTable();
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
