/*
 * Lets the user give the current document a scheme by picking a row in a flat tree. The row number
 * is the scheme index in both directions, so no lookup stands between the tree and the document.
 * execute needs an open document before it shows the dialog; each showing passes through showEvent
 * to selectCurrentScheme, and OK goes to applyChoice, which hands the row to the workspace's
 * DocumentSchemes. The document is looked up anew at each step and not stored here.
 */
#include "schemes/scheme_choice_dialog.h"

#include "documents/document.h"
#include "documents/workspace.h"
#include "ui/fit_text.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// image is a picture number for schemePictureIcon and not the scheme index: "PHP Script" is row 9
// but shares picture 1 with the Pascal and C++ rows.
struct TreeItem {
    const char *caption;
    int image;
};

// Item i is scheme index i.
constexpr TreeItem kTreeItems[] = {
    {"Default Text", 0},       {"Pascal Source Code", 1}, {"C++ Source Code", 1}, {"HTML Source Code", 2},
    {"CSS Style", 3},          {"Configuration Files", 3}, {"JavaScript", 4},     {"VBScript", 5},
    {"XML Document", 6},       {"PHP Script", 1},          {"Perl/CGI Script", 1},
};

// The parent owns the button. QDialog makes its push buttons auto-default, so both properties have
// to be cleared.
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

SchemeChoiceDialog::SchemeChoiceDialog(Workspace &workspace)
    : QDialog(workspace.window())
    , m_workspace(workspace)
{
    setWindowTitle(QStringLiteral("Выбор схемы"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(233, 175);
    // The tree is created before the buttons, which also puts it first in the tab order.
    buildTree();

    byExtensionBox = new QCheckBox(QStringLiteral("Выбор по расширению файла"), this);
    byExtensionBox->setGeometry(16, 120, 177, 17);
    byExtensionBox->setChecked(true);
    byExtensionBox->setEnabled(false);

    okButton = makeButton(QStringLiteral("OK"), QRect(72, 144, 75, 25), this);
    cancelButton = makeButton(QStringLiteral("Отмена"), QRect(152, 144, 75, 25), this);
    // applyChoice closes the dialog itself through accept; Cancel goes straight to reject and
    // leaves the document alone.
    connect(okButton, &QPushButton::clicked, this, &SchemeChoiceDialog::applyChoice);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    widenToFitText(this);
}

void SchemeChoiceDialog::buildTree()
{
    schemeTree = new QTreeWidget(this);
    schemeTree->setGeometry(8, 8, 217, 105);
    schemeTree->setHeaderHidden(true);
    schemeTree->setRootIsDecorated(false);
    schemeTree->setItemsExpandable(false);
    schemeTree->setIndentation(19);
    schemeTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    schemeTree->setSelectionMode(QAbstractItemView::SingleSelection);
    schemeTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    schemeTree->setAllColumnsShowFocus(true);
    // The selection keeps its colours when the tree loses the focus.
    QPalette palette = schemeTree->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    schemeTree->setPalette(palette);
    for (const TreeItem &entry : kTreeItems) {
        // Passing the tree as parent appends the item and gives the tree its ownership, so the
        // table order becomes the row order.
        auto *item = new QTreeWidgetItem(schemeTree, {QString::fromLatin1(entry.caption)});
        item->setIcon(0, schemePictureIcon(entry.image));
    }
}

void SchemeChoiceDialog::execute()
{
    if (!m_workspace.currentDocument())
        return;
    m_workspace.showCentered(this);
}

void SchemeChoiceDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    selectCurrentScheme();
}

void SchemeChoiceDialog::selectCurrentScheme()
{
    schemeTree->setFocus();
    const Document *doc = m_workspace.currentDocument();
    // Without a document, row 0 "Default Text" is chosen. topLevelItem gives nullptr for an index
    // outside the list, and the selection then stays as it was.
    if (QTreeWidgetItem *item = schemeTree->topLevelItem(doc ? doc->schemeIndex : 0))
        schemeTree->setCurrentItem(item);
}

void SchemeChoiceDialog::applyChoice()
{
    // Gives -1 when no item is current. The "C++ Source Code" row gives 2, which is passed on
    // unchanged as scheme index 2; row 0 removes the scheme.
    const int n = schemeTree->indexOfTopLevelItem(schemeTree->currentItem());
    Document *doc = m_workspace.currentDocument();
    DocumentSchemes *schemes = m_workspace.schemes();
    if (n >= 0 && doc && schemes)
        schemes->apply(*doc, n);
    // The dialog closes even when there was nothing to apply.
    accept();
}

void SchemeChoiceDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting the event without calling the base class keeps QDialog from rejecting on Esc
        // or pressing a button on Enter, and stops the key from travelling on to the parent.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
