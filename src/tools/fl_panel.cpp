/*
 * Builds the three tool pages and links two of them to the form. A double click in the file
 * browser opens a file through the form, and one in the character table types into the current
 * document. Both handlers ask the page for its current item instead of using the signal's
 * arguments.
 */
#include "tools/fl_panel.h"

#include "app/image_list.h"
#include "app/note_form.h"
#include "platform/editor.h"
#include "tools/char_table.h"
#include "tools/file_browser.h"
#include "tools/find_page.h"
#include "tools/page_header.h"

#include <QFileInfo>
#include <QLabel>

namespace {
constexpr QRect kPictureBounds(7, 3, 33, 33);
constexpr QRect kBrowserBounds(8, 40, 177, 233);
// The table's 28 rows of 17 pixels need 476, so about 13 show at once and the rest scroll. Its 9
// columns take 153 of the 175, leaving room for the scroll bar.
constexpr QRect kTableBounds(9, 40, 175, 224);
} // namespace

TFL_Panel::TFL_Panel(TNoteForm &form, QWidget *parent)
    : QStackedWidget(parent)
    , m_form(form)
{
    // The pages' controls are laid out for the 8-point dialog font.
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(11);
    // Set before the pages are created, so that they inherit it as they are built.
    setFont(dialogFont);
    setAccessibleName(QStringLiteral("Страницы панели инструментов"));
    TBX_Panel1 = new QWidget(this);
    ShellTreeView1 = new FileBrowser(TBX_Panel1);
    ShellTreeView1->setGeometry(kBrowserBounds);
    ShellTreeView1->setRootFolder(documentsFolder());
    TBX_Panel2 = new FindPage(form, this);
    TBX_Panel3 = new QWidget(this);
    StringGrid1 = new CharTable(TBX_Panel3);
    StringGrid1->setGeometry(kTableBounds);
    StringGrid1->StringGrid1_Add();

    // The order of these calls sets the page indexes 0, 1 and 2.
    addPage(TBX_Panel1, QStringLiteral("Обзор"), 10);
    addPage(TBX_Panel2, QStringLiteral("Поиск и замена"), 11);
    addPage(TBX_Panel3, QStringLiteral("Таблица символов"), 12);
    setCurrentIndex(0);

    connect(ShellTreeView1, &FileBrowser::doubleClicked, this, &TFL_Panel::ShellTreeView1DblClick);
    connect(StringGrid1, &CharTable::cellDoubleClicked, this, &TFL_Panel::StringGrid1DblClick);
}

void TFL_Panel::addPage(QWidget *page, const QString &title, int picture)
{
    page->setAccessibleName(title);
    auto *header = new PageHeader(title, page);
    // The header is created after the page's controls and would otherwise cover them.
    header->lower();
    // The picture is taller than the title bar and reaches into the page.
    auto *image = new QLabel(page);
    image->setGeometry(kPictureBounds);
    image->setPixmap(imageListIcon(picture).pixmap(kPictureBounds.size()));
    // An icon may yield a smaller pixmap than asked for; the label stretches it to 33 × 33.
    image->setScaledContents(true);
    image->setAccessibleName(title);
    addWidget(page);
}

void TFL_Panel::ShellTreeView1DblClick()
{
    const QString path = ShellTreeView1->filePath(ShellTreeView1->currentIndex());
    // A folder stops here, and so does an empty path, which means no item is current.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (m_form.N7Click())
        m_form.LoadFiles(path);
}

void TFL_Panel::StringGrid1DblClick()
{
    TDocSlot *doc = m_form.currentDoc();
    const QByteArray character = StringGrid1->currentCharacter();
    if (!doc || character.isEmpty())
        return;
    doc->Editor->replaceSelection(character);
    // Focus returns to the text, so typing can go on after the inserted character.
    doc->Editor->setFocus();
}

void TFL_Panel::B_FindClick()
{
    TBX_Panel2->B_FindClick();
}
