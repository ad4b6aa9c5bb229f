/*
 * Shows a modal-style picker whose rows are the syntax schemes, and applies the chosen one to the
 * current document. The tree is filled once from a fixed table, so a row's position is the scheme
 * index. Each showing selects the row of the document's present scheme, and OK sends the selected
 * position to applyScheme; cancelling leaves the document untouched.
 */
#include "schemes/form2.h"

#include "app/image_list.h"
#include "app/note_form.h"
#include "documents/doc_tab_bar.h"
#include "schemes/lexer_adapter.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

struct TreeItem {
    const char *caption;
    // Passed to schemeImageIcon and separate from the scheme index, since rows share pictures:
    // JavaScript is row 6 but has image 4.
    int image;
};

// Item i is scheme index i.
constexpr TreeItem kTreeItems[] = {
    {"Default Text", 0},       {"Pascal Source Code", 1}, {"C++ Source Code", 1}, {"HTML Source Code", 2},
    {"CSS Style", 3},          {"Configuration Files", 3}, {"JavaScript", 4},     {"VBScript", 5},
    {"XML Document", 6},       {"PHP Script", 1},          {"Perl/CGI Script", 1},
};

// The parent owns the button. Buttons inside a QDialog are auto-default unless told otherwise,
// hence the explicit calls.
QPushButton *makeButton(const QString &caption, const QRect &bounds, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(bounds);
    // Neither Enter nor Esc stands for a button here.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TForm2::TForm2(TNoteForm *form)
    : QDialog(form)
    , m_form(form)
{
    setWindowTitle(QStringLiteral("Выбор схемы"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(233, 175);
    buildTree();

    CheckBox1 = new QCheckBox(QStringLiteral("Выбор по расширению файла"), this);
    CheckBox1->setGeometry(16, 120, 177, 17);
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);

    Button1 = makeButton(QStringLiteral("OK"), QRect(72, 144, 75, 25), this);
    Button2 = makeButton(QStringLiteral("Отмена"), QRect(152, 144, 75, 25), this);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm2::buildTree()
{
    TreeView1 = new QTreeWidget(this);
    TreeView1->setGeometry(8, 8, 217, 105);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setItemsExpandable(false);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setAllColumnsShowFocus(true);
    // The selection keeps its colours when the tree loses the focus.
    QPalette palette = TreeView1->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    TreeView1->setPalette(palette);
    for (const TreeItem &entry : kTreeItems) {
        // Constructing with the tree as parent appends a top-level row, so table order becomes the
        // index that FormShow and Button1Click use; sorting the tree would break that.
        auto *item = new QTreeWidgetItem(TreeView1, {QString::fromLatin1(entry.caption)});
        item->setIcon(0, schemeImageIcon(entry.image));
    }
}

void TForm2::execute()
{
    // Without a tab there is no document to choose a scheme for, so the dialog stays closed.
    if (m_form->Tab->count() == 0)
        return;
    m_form->ShowCentered(this);
}

void TForm2::showEvent(QShowEvent *event)
{
    // Runs on each showing rather than once at construction, so the selection follows whichever
    // document is current by then.
    QDialog::showEvent(event);
    FormShow();
}

void TForm2::FormShow()
{
    TreeView1->setFocus();
    const TDocSlot *doc = m_form->currentDoc();
    // With no document row 0, "Default Text", is selected; an index outside the table yields
    // nullptr and leaves the selection as it was.
    if (QTreeWidgetItem *item = TreeView1->topLevelItem(doc ? doc->SchemeIndex : 0))
        TreeView1->setCurrentItem(item);
}

void TForm2::Button1Click()
{
    // With no current row this gives -1, which the check below rejects; row 0 passes and applies
    // index 0, meaning no scheme.
    const int n = TreeView1->indexOfTopLevelItem(TreeView1->currentItem());
    TDocSlot *doc = m_form->currentDoc();
    if (n >= 0 && doc)
        applyScheme(*doc, n);
    accept();
}

// Accepting these keys here keeps them from QDialog, whose own handling would close the dialog on
// Esc.
void TForm2::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
