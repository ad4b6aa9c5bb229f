/*
 * Builds the dock, with the page stack above a strip of tabs, and keeps the two in step. The strip
 * holds the selection: selectPage and showPage only move the strip, whose currentChanged signal
 * reaches bringPageToFront, which switches the stack. The show commands select a page first and
 * then show the dock; the two search commands go on to fill and focus a text field.
 */
#include "tools/tools_panel.h"

#include "core/cp1251.h"
#include "documents/document.h"
#include "documents/workspace.h"
#include "editor/editor.h"
#include "tools/find_page.h"
#include "tools/folder_search_page.h"
#include "tools/tool_pages.h"
#include "ui/pictures.h"
#include "ui/prompts.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 193;
constexpr int kMinimumClientHeight = 300;
constexpr int kTabHeight = 25;
const QColor kPanelColor(243, 242, 240);

// The picture of each page's tab.
constexpr Picture kTabImages[ToolsPanel::kPageCount] = {Picture::Open, Picture::Find, Picture::Replace,
                                                         Picture::FindInFiles};
const QString kTabNames[ToolsPanel::kPageCount] = {QStringLiteral("Обзор"), QStringLiteral("Поиск и замена"),
                                                   QStringLiteral("Таблица символов"), kFolderSearchTitle};

// Each value is a tab index and a stack index at once, so a change of order has to be made here,
// in both tables above and in the addPage calls of ToolPages.
enum Page { BrowserPage = 0, FindPageIndex = 1, TablePage = 2, FolderSearchIndex = 3 };

} // namespace

ToolsPanel::ToolsPanel(Workspace &workspace, QWidget *window)
    : m_workspace(workspace)
{
    buildPanel(window);
}

void ToolsPanel::buildPanel(QWidget *window)
{
    dock = new QDockWidget(QStringLiteral("Tools"), window);
    dock->setObjectName(QStringLiteral("Tool_Panel"));
    dock->setAccessibleName(QStringLiteral("Tools"));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                            QDockWidget::DockWidgetFloatable);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto *client = new QWidget(dock);
    // The pages place their controls at fixed coordinates, so the width is fixed as well: the
    // browser spans 8 to 185 of the 193 pixels.
    client->setFixedWidth(kPanelWidth);
    client->setMinimumHeight(kMinimumClientHeight);
    client->setAutoFillBackground(true);
    QPalette colors = client->palette();
    colors.setColor(QPalette::Window, kPanelColor);
    client->setPalette(colors);

    pages = new ToolPages(m_workspace, client);
    // Comes after pages is set, because the strip's signal handler uses it. The strip is made
    // without a parent and belongs to client from the next line on.
    buildTabs();
    pageTabs->setParent(client);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages, 1);
    layout->addWidget(pageTabs);

    dock->setWidget(client);
}

void ToolsPanel::buildTabs()
{
    pageTabs = new QTabBar;
    pageTabs->setAccessibleName(QStringLiteral("Страницы панели инструментов"));
    pageTabs->setShape(QTabBar::RoundedSouth);
    pageTabs->setDocumentMode(true);
    pageTabs->setDrawBase(false);
    pageTabs->setExpanding(false);
    pageTabs->setTabsClosable(false);
    pageTabs->setFixedHeight(kTabHeight);
    for (int page = 0; page < kPageCount; ++page) {
        // The blank caption leaves just the picture on the tab; the name is given as tool tip and
        // accessible name.
        pageTabs->addTab(pictureIcon(kTabImages[page]), QStringLiteral(" "));
        pageTabs->setTabToolTip(page, kTabNames[page]);
        pageTabs->setAccessibleTabName(page, kTabNames[page]);
    }
    pageTabs->setCurrentIndex(BrowserPage);
    // Connected last, so that the currentChanged sent when the first tab is added does not reach
    // the stack, which already starts at page 0.
    connect(pageTabs, &QTabBar::currentChanged, this, &ToolsPanel::bringPageToFront);
}

int ToolsPanel::pageIndex() const
{
    return pageTabs->currentIndex();
}

void ToolsPanel::selectPage(int page)
{
    if (page >= 0 && page < kPageCount)
        pageTabs->setCurrentIndex(page);
}

void ToolsPanel::bringPageToFront(int newTab)
{
    // QTabBar reports -1 when no tab is current.
    if (newTab >= 0 && newTab < kPageCount)
        pages->setCurrentIndex(newTab);
}

void ToolsPanel::showPage(int page)
{
    selectPage(page);
    dock->show();
}

void ToolsPanel::showBrowser()
{
    showPage(BrowserPage);
}

void ToolsPanel::showCharTable()
{
    showPage(TablePage);
}

void ToolsPanel::showFindPage()
{
    showPage(FindPageIndex);
    QLineEdit *field = pages->findPage->findField;
    field->setFocus();
    // With no document open the field keeps its text.
    if (Document *doc = m_workspace.currentDocument()) {
        // Whatever the editor returns replaces the field's text, with no test for empty as in
        // showFolderSearch.
        field->setText(cp1251::decode(doc->editor->selectedTextBytes()));
        field->selectAll();
    }
}

void ToolsPanel::showFolderSearch()
{
    showPage(FolderSearchIndex);
    FolderSearchPage *page = pages->folderSearchPage;
    // While a search is running the folder is left as it is.
    if (!page->isSearching())
        page->proposeFolder();
    // An empty proposal keeps the earlier search text, which selectAll then marks so that typing
    // replaces it.
    const QByteArray text = page->proposedText();
    if (!text.isEmpty())
        page->findField->setText(cp1251::decode(text));
    page->findField->setFocus();
    page->findField->selectAll();
}

void ToolsPanel::findNext()
{
    pages->findNext();
}
