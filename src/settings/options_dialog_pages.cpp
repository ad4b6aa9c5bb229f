// The options dialog's window: the page tree, the three pages, filling the controls from
// the settings record at the first showing and storing them back at OK.
#include "settings/options_dialog.h"

#include "documents/document_table.h"
#include "platform/prompts.h"
#include "settings/program_page.h"
#include "settings/tab_page.h"
#include "ui/color_box.h"
#include "ui/fit_text.h"
#include "ui/pictures.h"
#include "ui/spin_edit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <variant>

namespace {

constexpr QSize kDialogSize(522, 399);
constexpr QRect kTreeBounds(8, 8, 129, 337);
constexpr QRect kPagesBounds(144, 8, 377, 385);

struct TreeNode {
    const char *caption;
    Picture picture;
};
// Node i shows page i of the stack.
constexpr TreeNode kNodes[] = {{"Настройки", Picture::Options}, {"Синтаксис", Picture::Syntax},
                               {"Вкладки", Picture::TabOptions}};

// One control and the record field it edits. The control's kind gives the conversion:
// a colour box holds a stored colour, a number field a whole number, a check box a flag.
using ControlField = std::variant<std::int32_t SettingsRecord::*, std::uint8_t SettingsRecord::*>;
struct ControlBinding {
    QWidget *control;
    ControlField field;
};

std::vector<ControlBinding> bindings(const ProgramPage &program, const TabPage &tab)
{
    using S = SettingsRecord;
    return {
        {program.activeLineBox, &S::ActiveLineColor},
        {program.rightEdgeField, &S::RightEdge},
        {program.maxUndoField, &S::MaxUndo},
        {program.gutterBox, &S::GutterVisible},
        {program.lineNumbersBox, &S::ShowLineNumbers},
        {program.gradientBox, &S::GutterGradient},
        {program.gradientStartBox, &S::GradientStartColor},
        {program.gradientEndBox, &S::GradientEndColor},
        {program.selectionBackgroundBox, &S::SelectionBackground},
        {program.selectionTextBox, &S::SelectionForeground},
        {program.editorColorBox, &S::EditorColor},
        {tab.tabColorBox, &S::TabColor},
        {tab.tabColorToBox, &S::TabColorTo},
        {tab.hoverColorBox, &S::TabHoverColor},
        {tab.hoverColorToBox, &S::TabHoverColorTo},
        {tab.extensionBox, &S::ShowExtension},
        {program.soundsBox, &S::UseSounds},
        {program.splashBox, &S::ShowSplash},
    };
}

void fill(const ControlBinding &binding, const SettingsRecord &record)
{
    std::visit(
        [&](auto field) {
            const auto value = record.*field;
            if (auto *box = qobject_cast<ColorBox *>(binding.control))
                box->setColor(StoredColor(value));
            else if (auto *number = qobject_cast<SpinEdit *>(binding.control))
                number->setValue(int(value));
            else if (auto *check = qobject_cast<QCheckBox *>(binding.control))
                check->setChecked(value != 0);
        },
        binding.field);
}

void store(const ControlBinding &binding, SettingsRecord &record)
{
    std::visit(
        [&](auto field) {
            using Value = std::remove_reference_t<decltype(record.*field)>;
            if (const auto *box = qobject_cast<const ColorBox *>(binding.control))
                record.*field = Value(box->color());
            else if (const auto *number = qobject_cast<const SpinEdit *>(binding.control))
                record.*field = Value(number->value());
            else if (const auto *check = qobject_cast<const QCheckBox *>(binding.control))
                record.*field = Value(check->isChecked());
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
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
}

// The pages are built at the first showing: until then only the settings record is
// used, and the program starts faster without them.
void OptionsDialog::buildPages()
{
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
    m_programPage->setColorChooser([this](const QColor &initial) {
        return m_documents ? m_documents->prompts().colorDialog(this, initial) : QColor();
    });
    m_syntaxPage = m_makeSyntaxPage ? m_makeSyntaxPage(m_pages)
                                    : new OptionsPage(QStringLiteral("Настроки синтаксиса"), Picture::Syntax, m_pages);
    m_tabPage = new TabPage(m_pages);
    for (QWidget *page : std::initializer_list<QWidget *>{m_programPage, m_syntaxPage, m_tabPage})
        m_pages->addWidget(page);
    m_pageTree->setCurrentItem(m_pageTree->topLevelItem(0));
    m_pages->setCurrentIndex(0);

    connect(m_pageTree, &QTreeWidget::currentItemChanged, this, &OptionsDialog::showSelectedPage);
    connect(m_programPage->okButton(), &QPushButton::clicked, this, &OptionsDialog::acceptChanges);
    connect(m_tabPage->okButton(), &QPushButton::clicked, this, &OptionsDialog::acceptChanges);
    connect(m_syntaxPage, &OptionsPage::closeRequested, this, &QDialog::accept);
    for (OptionsPage *page : std::initializer_list<OptionsPage *>{m_programPage, m_syntaxPage, m_tabPage})
        connect(page->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    widenToFitText(this);
}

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
    if (m_filled)
        return;
    fillControls();
    m_filled = true;
    m_syntaxPage->firstShown();
}

void OptionsDialog::showSelectedPage()
{
    const int index = m_pageTree->indexOfTopLevelItem(m_pageTree->currentItem());
    if (index >= 0)
        m_pages->setCurrentIndex(index);
}

void OptionsDialog::fillControls()
{
    for (const ControlBinding &binding : bindings(*m_programPage, *m_tabPage))
        fill(binding, settings);
}

void OptionsDialog::storeControls()
{
    for (const ControlBinding &binding : bindings(*m_programPage, *m_tabPage))
        store(binding, settings);
}

void OptionsDialog::acceptChanges()
{
    storeControls();
    applyTabOptions();
    storeEditorBlock();
    // A page that could not store its own part has told the user; the dialog stays
    // open with the edits.
    if (!m_syntaxPage->commit())
        return;
    accept();
}

void OptionsDialog::done(int result)
{
    if (m_syntaxPage)
        m_syntaxPage->dialogClosed();
    QDialog::done(result);
}
