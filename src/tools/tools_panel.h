#pragma once

#include <QObject>

class QDockWidget;
class QTabBar;
class TFL_Panel;
class TNoteForm;

// The tools panel docked at the left of the main window: file browser, find and
// replace page, character table. Connects itself to the main window's items.
class ToolsPanel : public QObject {
    Q_OBJECT
public:
    explicit ToolsPanel(TNoteForm &form);

    static constexpr int kPageCount = 3;

    // The selected page of the strip, 0 to 2.
    int pageIndex() const;
    // Selects a page on the strip, which brings it to the front; other values do nothing.
    void selectPage(int page);

    // Brings page newTab to the front.
    void Tool_TabChange(int newTab);
    // The commands that show a page and then the panel.
    void TBXItem2Click();
    void ToolButton12Click();
    void TBXItem9Click();
    // "Найти далее": one find step with the find page's contents, shown or not.
    void N86Click();

    QDockWidget *Tool_Panel = nullptr;
    QTabBar *Tool_Tab = nullptr;
    TFL_Panel *FL_Panel = nullptr;

private:
    void buildPanel();
    void buildTabs();
    void connectCommands();
    void showPage(int page);

    TNoteForm &m_form;
};
