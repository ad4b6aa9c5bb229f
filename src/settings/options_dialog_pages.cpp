// The options dialog's window: the page tree, the three pages, filling the controls from
// the settings record at the first showing and storing them back at OK.
#include "settings/options_dialog.h"

#include "documents/workspace.h"
#include "settings/program_page.h"
#include "settings/tab_page.h"
#include "ui/color_box.h"
#include "ui/fit_text.h"
#include "ui/pictures.h"
#include "ui/prompts.h"
#include "ui/spin_edit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>
#include <variant>

namespace {

constexpr QSize kDialogSize(522, 399);
constexpr QRect kTreeBounds(8, 8, 129, 337);
// The stack starts 7 pixels after the tree's end at 8 + 129 = 137 and ends at x = 144 + 377 = 521
// and y = 8 + 385 = 393, inside the 522 by 399 dialog.
constexpr QRect kPagesBounds(144, 8, 377, 385);

struct TreeNode {
    const char *caption;
    Picture picture;
};
// Node i shows page i of the stack.
constexpr TreeNode kNodes[] = {{"Настройки", Picture::Options}, {"Синтаксис", Picture::Syntax},
                               {"Вкладки", Picture::TabOptions}};

// One control and the record field it edits, the control's value read and written as a
// whole number: a colour box holds a stored colour, a number field a number, a check box
// a flag. Made by bind() for each kind of control.
using ControlField = std::variant<std::int32_t SettingsRecord::*, std::uint8_t SettingsRecord::*>;
// The two functions hold a bare pointer to the control, so a binding must not outlive its page.
// The 64-bit value between them has room for either field type.
struct ControlBinding {
    std::function<std::int64_t()> read;
    std::function<void(std::int64_t)> write;
    ControlField field;
};

// The box's colour passes through as a plain number and is cast back to StoredColor on writing,
// with no conversion between colour formats here.
ControlBinding bind(ColorBox *box, ControlField field)
{
    return {[box] { return std::int64_t(box->color()); }, [box](std::int64_t v) { box->setColor(StoredColor(v)); },
            field};
}

ControlBinding bind(SpinEdit *number, ControlField field)
{
    return {[number] { return std::int64_t(number->value()); }, [number](std::int64_t v) { number->setValue(int(v)); },
            field};
}

// Any number but 0 checks the box, while reading gives just 0 or 1: a flag of 2 in the record
// shows as checked and is stored back as 1.
ControlBinding bind(QCheckBox *check, ControlField field)
{
    return {[check] { return std::int64_t(check->isChecked()); }, [check](std::int64_t v) { check->setChecked(v != 0); },
            field};
}

// The single list of what the dialog edits, used both to fill and to store, so a new setting needs
// one line here to work in both directions. The pages come in as const, yet their controls can
// still be changed, since only the pointers are const.
std::vector<ControlBinding> bindings(const ProgramPage &program, const TabPage &tab)
{
    using S = SettingsRecord;
    return {
        bind(program.activeLineBox, &S::ActiveLineColor),
        bind(program.rightEdgeField, &S::RightEdge),
        bind(program.maxUndoField, &S::MaxUndo),
        bind(program.gutterBox, &S::GutterVisible),
        bind(program.lineNumbersBox, &S::ShowLineNumbers),
        bind(program.gradientBox, &S::GutterGradient),
        bind(program.gradientStartBox, &S::GradientStartColor),
        bind(program.gradientEndBox, &S::GradientEndColor),
        bind(program.selectionBackgroundBox, &S::SelectionBackground),
        bind(program.selectionTextBox, &S::SelectionForeground),
        bind(program.editorColorBox, &S::EditorColor),
        bind(tab.tabColorBox, &S::TabColor),
        bind(tab.tabColorToBox, &S::TabColorTo),
        bind(tab.hoverColorBox, &S::TabHoverColor),
        bind(tab.hoverColorToBox, &S::TabHoverColorTo),
        bind(tab.extensionBox, &S::ShowExtension),
        bind(program.soundsBox, &S::UseSounds),
        bind(program.splashBox, &S::ShowSplash),
    };
}

void fill(const ControlBinding &binding, const SettingsRecord &record)
{
    // The visitor is compiled once for each field type, and the variant picks the one that matches
    // the member pointer it holds.
    std::visit(
        [&](auto field) {
            binding.write(std::int64_t(record.*field));
        },
        binding.field);
}

void store(const ControlBinding &binding, SettingsRecord &record)
{
    std::visit(
        [&](auto field) {
            using Value = std::remove_reference_t<decltype(record.*field)>;
            // record.*field has a reference type, so the reference is stripped to get a type to
            // cast to. The cast narrows to the field's own width: a checked box reads as a 64-bit
            // 1 and lands in a byte field as 1.
            record.*field = Value(binding.read());
        },
        binding.field);
}

} // namespace

void OptionsDialog::setUpWindow()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kDialogSize);
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    // Sized in pixels, like the bounds of the tree and the pages, so that the text keeps its
    // proportion to them.
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
}

// The pages are built at the first showing: until then only the settings record is
// used, and the program starts faster without them.
void OptionsDialog::buildPages()
{
    // The tree is the first part made, and its pointer tells later showings that the pages are
    // already there.
    if (m_pageTree)
        return;
    m_pageTree = new QTreeWidget(this);
    m_pageTree->setGeometry(kTreeBounds);
    m_pageTree->setHeaderHidden(true);
    m_pageTree->setRootIsDecorated(false);
    m_pageTree->setIndentation(4);
    m_pageTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pageTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pageTree->setAccessibleName(QStringLiteral("Разделы настроек"));
    for (const TreeNode &node : kNodes) {
        auto *item = new QTreeWidgetItem(m_pageTree, {QString::fromUtf8(node.caption)});
        item->setIcon(0, pictureIcon(node.picture));
    }

    m_pages = new QStackedWidget(this);
    m_pages->setGeometry(kPagesBounds);
    m_programPage = new ProgramPage(m_pages);
    // The workspace is tested when a colour is asked for; without one the answer is an invalid
    // QColor.
    m_programPage->setColorChooser([this](const QColor &initial) {
        return m_workspace ? m_workspace->prompts().colorDialog(this, initial) : QColor();
    });
    // A maker has to be set before the first showing to have an effect, and must return a page,
    // since the pointer is used at once below. Without a maker a plain OptionsPage takes the
    // place, so index 1 of the stack stays filled and later calls on m_syntaxPage need no special
    // case.
    m_syntaxPage = m_makeSyntaxPage ? m_makeSyntaxPage(m_pages)
                                    : new OptionsPage(QStringLiteral("Настроки синтаксиса"), Picture::Syntax, m_pages);
    m_tabPage = new TabPage(m_pages);
    // The order of adding sets the stack indexes and must follow kNodes: program 0, syntax 1, tabs
    // 2.
    for (QWidget *page : std::initializer_list<QWidget *>{m_programPage, m_syntaxPage, m_tabPage})
        m_pages->addWidget(page);
    // Done before the signal is connected, so showSelectedPage() is not called halfway through the
    // building; the next line sets the matching page directly.
    m_pageTree->setCurrentItem(m_pageTree->topLevelItem(0));
    m_pages->setCurrentIndex(0);

    connect(m_pageTree, &QTreeWidget::currentItemChanged, this, &OptionsDialog::showSelectedPage);
    connect(m_programPage->okButton(), &QPushButton::clicked, this, &OptionsDialog::acceptChanges);
    connect(m_tabPage->okButton(), &QPushButton::clicked, this, &OptionsDialog::acceptChanges);
    // Goes straight to accept(), not to acceptChanges(): closing from the syntax page does not
    // store the controls of the other two pages.
    connect(m_syntaxPage, &OptionsPage::closeRequested, this, &QDialog::accept);
    for (OptionsPage *page : std::initializer_list<OptionsPage *>{m_programPage, m_syntaxPage, m_tabPage})
        connect(page->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    widenToFitText(this);
}

// Both show() and exec() call this virtual method, so building here makes sure that showEvent()
// finds the tree and the pages in place.
void OptionsDialog::setVisible(bool visible)
{
    if (visible)
        buildPages();
    QDialog::setVisible(visible);
}

void OptionsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_pageTree->setFocus();
    // The controls are filled from the record once. Later showings only move the focus to the tree
    // and keep the controls as they were left.
    if (m_filled)
        return;
    fillControls();
    m_filled = true;
    // The syntax page is told last, when the controls are filled and m_filled is set, so it hears
    // of the first showing once.
    m_syntaxPage->firstShown();
}

void OptionsDialog::showSelectedPage()
{
    // The index is -1 when the tree has no current item; the page on view then stays.
    const int index = m_pageTree->indexOfTopLevelItem(m_pageTree->currentItem());
    if (index >= 0)
        m_pages->setCurrentIndex(index);
}

void OptionsDialog::fillControls()
{
    // The bindings are made anew for each pass and dropped after it, so none is kept that could
    // point to a deleted control.
    for (const ControlBinding &binding : bindings(*m_programPage, *m_tabPage))
        fill(binding, settings);
}

// Needs the controls to have been filled before, or their initial values would overwrite the
// record. Only the record changes; writing the file is left to storeEditorBlock().
void OptionsDialog::storeControls()
{
    for (const ControlBinding &binding : bindings(*m_programPage, *m_tabPage))
        store(binding, settings);
}

void OptionsDialog::acceptChanges()
{
    // The record must be current before the tab strip and the file take their values from it. Both
    // have them by the time commit() is asked, so when it returns false the dialog stays open with
    // these settings already in force, and Cancel does not undo them.
    storeControls();
    applyTabOptions();
    storeEditorBlock();
    // A page that could not store its own part has told the user; the dialog stays
    // open with the edits.
    if (!m_syntaxPage->commit())
        return;
    accept();
}

// QDialog sends accept(), reject() and the title bar's close button through this method, so the
// syntax page hears of each such closing, before the dialog is hidden.
void OptionsDialog::done(int result)
{
    // Null as long as the dialog has not been shown.
    if (m_syntaxPage)
        m_syntaxPage->dialogClosed();
    QDialog::done(result);
}
