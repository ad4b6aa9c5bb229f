#include "tools/tools_panel.h"

#include "app/image_list.h"
#include "app/note_form.h"
#include "platform/cp1251.h"
#include "platform/editor.h"
#include "tools/find_page.h"
#include "tools/fl_panel.h"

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
constexpr int kTabImages[ToolsPanel::kPageCount] = {10, 11, 12};
const QString kTabNames[ToolsPanel::kPageCount] = {
    QStringLiteral("Обзор"), QStringLiteral("Поиск и замена"), QStringLiteral("Таблица символов")};

enum Page { BrowserPage = 0, FindPageIndex = 1, TablePage = 2 };

} // namespace

ToolsPanel::ToolsPanel(TNoteForm &form)
    : QObject(&form)
    , m_form(form)
{
    buildPanel();
    connectCommands();
}

void ToolsPanel::buildPanel()
{
    Tool_Panel = new QDockWidget(QStringLiteral("Tools"), &m_form);
    Tool_Panel->setObjectName(QStringLiteral("Tool_Panel"));
    Tool_Panel->setAccessibleName(QStringLiteral("Tools"));
    Tool_Panel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                            QDockWidget::DockWidgetFloatable);
    Tool_Panel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto *client = new QWidget(Tool_Panel);
    client->setFixedWidth(kPanelWidth);
    client->setMinimumHeight(kMinimumClientHeight);
    client->setAutoFillBackground(true);
    QPalette colors = client->palette();
    colors.setColor(QPalette::Window, kPanelColor);
    client->setPalette(colors);

    FL_Panel = new TFL_Panel(m_form, client);
    buildTabs();
    Tool_Tab->setParent(client);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FL_Panel, 1);
    layout->addWidget(Tool_Tab);

    Tool_Panel->setWidget(client);
    m_form.addDockWidget(Qt::LeftDockWidgetArea, Tool_Panel);
}

void ToolsPanel::buildTabs()
{
    Tool_Tab = new QTabBar;
    Tool_Tab->setAccessibleName(QStringLiteral("Страницы панели инструментов"));
    Tool_Tab->setShape(QTabBar::RoundedSouth);
    Tool_Tab->setDocumentMode(true);
    Tool_Tab->setDrawBase(false);
    Tool_Tab->setExpanding(false);
    Tool_Tab->setTabsClosable(false);
    Tool_Tab->setFixedHeight(kTabHeight);
    for (int page = 0; page < kPageCount; ++page) {
        Tool_Tab->addTab(imageListIcon(kTabImages[page]), QStringLiteral(" "));
        Tool_Tab->setTabToolTip(page, kTabNames[page]);
        Tool_Tab->setAccessibleTabName(page, kTabNames[page]);
    }
    Tool_Tab->setCurrentIndex(BrowserPage);
    connect(Tool_Tab, &QTabBar::currentChanged, this, &ToolsPanel::Tool_TabChange);
}

void ToolsPanel::connectCommands()
{
    const std::pair<const char *, void (ToolsPanel::*)()> commands[] = {
        {"TBXItem2", &ToolsPanel::TBXItem2Click},     {"N67", &ToolsPanel::ToolButton12Click},
        {"N68", &ToolsPanel::ToolButton12Click},      {"TBXItem10", &ToolsPanel::ToolButton12Click},
        {"TBXItem9", &ToolsPanel::TBXItem9Click},     {"N86", &ToolsPanel::N86Click},
    };
    for (const auto &[name, handler] : commands) {
        if (QAction *item = m_form.commandItem(QLatin1String(name)))
            connect(item, &QAction::triggered, this, handler);
    }
}

int ToolsPanel::pageIndex() const
{
    return Tool_Tab->currentIndex();
}

void ToolsPanel::selectPage(int page)
{
    if (page >= 0 && page < kPageCount)
        Tool_Tab->setCurrentIndex(page);
}

void ToolsPanel::Tool_TabChange(int newTab)
{
    if (newTab >= 0 && newTab < kPageCount)
        FL_Panel->setCurrentIndex(newTab);
}

void ToolsPanel::showPage(int page)
{
    selectPage(page);
    Tool_Panel->show();
}

void ToolsPanel::TBXItem2Click()
{
    showPage(BrowserPage);
}

void ToolsPanel::TBXItem9Click()
{
    showPage(TablePage);
}

void ToolsPanel::ToolButton12Click()
{
    showPage(FindPageIndex);
    QLineEdit *field = FL_Panel->TBX_Panel2->E_Find;
    field->setFocus();
    // With no document open the field keeps its text.
    if (TDocSlot *doc = m_form.currentDoc()) {
        field->setText(cp1251::decode(doc->Editor->selectedTextBytes()));
        field->selectAll();
    }
}

void ToolsPanel::N86Click()
{
    FL_Panel->B_FindClick();
}
