/*
 * Builds a stack of four tool pages and carries the user's double-clicks on to the workspace. The
 * constructor creates each page's controls, then addPage gives each page a header and a picture
 * and appends it, so the order of those four calls fixes the page numbers the tools panel switches
 * by. A double-click in the browser opens a file, and one in the character table goes into the
 * current document's editor.
 */
#include "tools/tool_pages.h"

#include "documents/document.h"
#include "documents/workspace.h"
#include "editor/editor.h"
#include "tools/char_table.h"
#include "tools/file_browser.h"
#include "tools/find_page.h"
#include "tools/folder_search_page.h"
#include "ui/page_header.h"
#include "ui/pictures.h"
#include "ui/prompts.h"

#include <QFileInfo>
#include <QLabel>

namespace {
constexpr QRect kPictureBounds(7, 3, 33, 33);
constexpr QRect kBrowserBounds(8, 40, 177, 233);
constexpr QRect kTableBounds(9, 40, 175, 224);
} // namespace

ToolPages::ToolPages(Workspace &workspace, QWidget *parent)
    : QStackedWidget(parent)
    , m_workspace(workspace)
{
    // The pages' controls are laid out for the 8-point dialog font.
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    // Pixels, not points, keep the text in step with the fixed geometry: 8 points at 96 dpi are 8
    // * 96 / 72 = 10.67, rounded to 11.
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setAccessibleName(QStringLiteral("Страницы панели инструментов"));
    browserPage = new QWidget(this);
    browser = new FileBrowser(browserPage);
    browser->setGeometry(kBrowserBounds);
    browser->setRootFolder(documentsFolder());
    findPage = new FindPage(workspace, this);
    tablePage = new QWidget(this);
    charTable = new CharTable(tablePage);
    charTable->setGeometry(kTableBounds);
    charTable->fill();
    folderSearchPage = new FolderSearchPage(workspace, this);

    addPage(browserPage, QStringLiteral("Обзор"), Picture::Open);
    addPage(findPage, QStringLiteral("Поиск и замена"), Picture::Find);
    addPage(tablePage, QStringLiteral("Таблица символов"), Picture::Replace);
    addPage(folderSearchPage, kFolderSearchTitle, Picture::FindInFiles);
    setCurrentIndex(0);

    connect(browser, &FileBrowser::doubleClicked, this, &ToolPages::openBrowsedFile);
    connect(charTable, &CharTable::cellDoubleClicked, this, &ToolPages::insertTableCharacter);
}

void ToolPages::addPage(QWidget *page, const QString &title, Picture picture)
{
    page->setAccessibleName(title);
    auto *header = new PageHeader(title, page);
    // The header is created after the page's controls and would lie over them; lowering it puts it
    // beneath its siblings.
    header->lower();
    // The picture is taller than the title bar and reaches into the page.
    auto *image = new QLabel(page);
    image->setGeometry(kPictureBounds);
    image->setPixmap(pictureIcon(picture).pixmap(kPictureBounds.size()));
    image->setScaledContents(true);
    image->setAccessibleName(title);
    addWidget(page);
}

void ToolPages::openBrowsedFile()
{
    const QString path = browser->filePath(browser->currentIndex());
    // isFile() is also false for a path that has vanished since it was listed.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_workspace.openFile(path);
}

void ToolPages::insertTableCharacter()
{
    Document *doc = m_workspace.currentDocument();
    const QByteArray character = charTable->currentCharacter();
    if (!doc || character.isEmpty())
        return;
    doc->editor->replaceSelection(character);
    // The double-click left the focus in the table; the editor takes it back so that typing goes
    // on there.
    doc->editor->setFocus();
}

void ToolPages::findNext()
{
    findPage->findNext();
}
