// The options dialog's window: the page tree, the three pages, filling the controls from
// the settings record at the first showing and storing them back at OK.
#include "settings/form3.h"
#include "ui/fit_text.h"

#include "app/image_list.h"
#include "app/note_form.h"
#include "platform/prompts.h"
#include "schemes/syntax_page.h"
#include "settings/program_page.h"
#include "settings/tab_page.h"
#include "ui/color_box.h"
#include "ui/spin_edit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

constexpr QSize kDialogSize(522, 399);
constexpr QRect kTreeBounds(8, 8, 129, 337);
// The tree ends at x = 8 + 129 = 137, which leaves 7 pixels before the stack; the stack ends at
// 144 + 377 = 521, just inside the 522 wide dialog.
constexpr QRect kPagesBounds(144, 8, 377, 385);

struct TreeNode {
    const char *caption;
    int picture;
};
// Node i shows page i of the stack.
constexpr TreeNode kNodes[] = {{"Настройки", 20}, {"Синтаксис", 16}, {"Вкладки", 26}};

} // namespace

void TForm3::setUpWindow()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kDialogSize);
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    // A pixel size, not a point size, keeps the text in step with the bounds, which are in pixels
    // too.
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
}

// The pages are built at the first showing: until then only the settings record is
// used, and the program starts faster without them.
void TForm3::buildPages()
{
    // A non-null tree marks the whole set of pages as built, so later showings return here instead
    // of making a second set.
    if (TreeView1)
        return;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setGeometry(kTreeBounds);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setIndentation(4);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAccessibleName(QStringLiteral("Разделы настроек"));
    for (const TreeNode &node : kNodes) {
        auto *item = new QTreeWidgetItem(TreeView1, {QString::fromUtf8(node.caption)});
        item->setIcon(0, imageListIcon(node.picture));
    }

    // The note form is asked at each call, not once here; without a note form the result is null
    // and the chooser below answers with an invalid QColor.
    const auto prompts = [this]() -> Prompts * { return m_noteForm ? &m_noteForm->prompts() : nullptr; };
    const auto chooser = [this, prompts](const QColor &initial) {
        Prompts *p = prompts();
        return p ? p->colorDialog(this, initial) : QColor();
    };
    Pages = new QStackedWidget(this);
    Pages->setGeometry(kPagesBounds);
    Panel2 = new ProgramPage(Pages);
    Panel2->setColorChooser(chooser);
    Panel1 = new SyntaxPage(prompts, Pages);
    Panel4 = new TabPage(Pages);
    // The adding order gives the stack its indexes, 0 program, 1 syntax, 2 tabs, and must match
    // the order of kNodes.
    for (QWidget *page : std::initializer_list<QWidget *>{Panel2, Panel1, Panel4})
        Pages->addWidget(page);
    // The first node is selected before currentItemChanged is connected, so the handler does not
    // run for it and the page is set by hand on the next line.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    Pages->setCurrentIndex(0);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TForm3::TreeView1Change);
    connect(Panel2->okButton(), &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Panel4->okButton(), &QPushButton::clicked, this, &TForm3::Button1Click);
    // The syntax page closes the dialog through accept() directly and does not pass through
    // Button1Click(), so the controls of the other two pages are not stored on this path.
    connect(Panel1, &SyntaxPage::closeRequested, this, &QDialog::accept);
    for (OptionsPage *page : std::initializer_list<OptionsPage *>{Panel2, Panel1, Panel4})
        connect(page->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
    widenToFitText(this);
}

// Qt's show() and exec() both come through here, so the pages exist before the base class shows
// the dialog and showEvent() can use them unchecked.
void TForm3::setVisible(bool visible)
{
    if (visible)
        buildPages();
    QDialog::setVisible(visible);
}

void TForm3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs at each show event, but past the Tag test only once: later showings keep the controls as
// they were left and do not read the record again.
void TForm3::FormShow()
{
    TreeView1->setFocus();
    if (Tag == 1)
        return;
    fillControls();
    Tag = 1;
    // Comes after the filling and the Tag change, and so once in the dialog's life.
    Panel1->loadSample();
}

void TForm3::TreeView1Change()
{
    // With no current item the index is -1, and the page on view stays.
    const int index = TreeView1->indexOfTopLevelItem(TreeView1->currentItem());
    if (index >= 0)
        Pages->setCurrentIndex(index);
}

// Copies record to controls. Flags are numbers in the record, so each is compared with 0.
// storeControls() is the mirror of this list: a new setting needs a line in both.
void TForm3::fillControls()
{
    const TSettingsRecord &s = Settings;
    Panel2->ColorBox7->setColor(s.ActiveLineColor);
    Panel2->SpinEdit1->setValue(s.RightEdge);
    Panel2->SpinEdit2->setValue(s.MaxUndo);
    Panel2->CbShowLine->setChecked(s.GutterVisible != 0);
    Panel2->CbLine->setChecked(s.ShowLineNumbers != 0);
    Panel2->CbGradient->setChecked(s.GutterGradient != 0);
    Panel2->ColorBox3->setColor(s.GradientStartColor);
    Panel2->ColorBox4->setColor(s.GradientEndColor);
    Panel2->ColorBox6->setColor(s.SelectionBackground);
    Panel2->ColorBox5->setColor(s.SelectionForeground);
    Panel2->ColorBox8->setColor(s.EditorColor);
    Panel4->ColorBox9->setColor(s.TabColor);
    Panel4->ColorBox11->setColor(s.TabColorTo);
    Panel4->ColorBox10->setColor(s.TabHoverColor);
    Panel4->ColorBox12->setColor(s.TabHoverColorTo);
    Panel4->CheckBox6->setChecked(s.ShowExtension != 0);
    Panel2->CheckBox5->setChecked(s.UseSounds != 0);
    Panel2->CheckBox7->setChecked(s.ShowSplash != 0);
}

// Copies controls to record without touching the file. It relies on fillControls() having run, or
// the controls' initial values would replace the settings. A check box gives 0 or 1, so a flag
// read as 2 shows as checked and is stored back as 1.
void TForm3::storeControls()
{
    TSettingsRecord &s = Settings;
    s.ActiveLineColor = Panel2->ColorBox7->color();
    s.RightEdge = Panel2->SpinEdit1->value();
    s.MaxUndo = Panel2->SpinEdit2->value();
    s.GutterVisible = Panel2->CbShowLine->isChecked();
    s.ShowLineNumbers = Panel2->CbLine->isChecked();
    s.GutterGradient = Panel2->CbGradient->isChecked();
    s.GradientStartColor = Panel2->ColorBox3->color();
    s.GradientEndColor = Panel2->ColorBox4->color();
    s.SelectionBackground = Panel2->ColorBox6->color();
    s.SelectionForeground = Panel2->ColorBox5->color();
    s.EditorColor = Panel2->ColorBox8->color();
    s.TabColor = Panel4->ColorBox9->color();
    s.TabColorTo = Panel4->ColorBox11->color();
    s.TabHoverColor = Panel4->ColorBox10->color();
    s.TabHoverColorTo = Panel4->ColorBox12->color();
    s.ShowExtension = Panel4->CheckBox6->isChecked();
    s.UseSounds = Panel2->CheckBox5->isChecked();
    s.ShowSplash = Panel2->CheckBox7->isChecked();
}

void TForm3::Button1Click()
{
    // The record is updated first because the next two calls read from it. Both finish before the
    // schemes are saved, so a failed scheme save leaves the other settings already applied and
    // written, and Cancel afterwards does not take them back.
    storeControls();
    TabOptions();
    storeEditorBlock();
    // A failed scheme save has told the user; the dialog stays open with the edits.
    if (!Panel1->saveSchemesIfTouched())
        return;
    accept();
}

// accept(), reject() and the title bar's close button all end here in QDialog, which makes it the
// one place for closing duties. They run before the base class hides the dialog.
void TForm3::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TForm3::FormClose()
{
    // The page is null until the first showing.
    if (Panel1)
        Panel1->FormClose();
}
