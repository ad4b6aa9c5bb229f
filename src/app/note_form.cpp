/*
 * Runs the main window and keeps three things in step: the tabs, the Docs slots with the same
 * indexes, and the editors stacked in Panel2. A file is opened in two steps, N7Click appending an
 * empty document and LoadFiles filling the last one; the command line and the hand-off field both
 * go this way. Tab changes and editor signals then refresh the status panels and the shared
 * actions. Editing commands look for their target at the moment they run. The first showing, not
 * the constructor, opens the initial documents.
 */
#include "app/note_form.h"

#include "app/app_setup.h"
#include "app/handoff.h"
#include "app/image_list.h"
#include "app/menu_style.h"
#include "documents/doc_tab_bar.h"
#include "documents/tab_caption.h"
#include "platform/editor.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "schemes/data_module.h"
#include "schemes/form2.h"
#include "schemes/lexer_adapter.h"
#include "schemes/new_page.h"
#include "settings/form3.h"
#include "settings/panels_ini.h"
#include "tools/text_commands.h"
#include "tools/tools_panel.h"
#include "ui/about_form.h"
#include "ui/splash_form.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleFactory>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <limits>
#include <utility>

namespace {

const QString kDefaultText = QStringLiteral(" Default");
const QString kModifiedText = QStringLiteral(" Изменен");
const QString kTooManyDocs = QStringLiteral("Открыто максимальное число документов (%1)");
constexpr int kPanelWidths[3] = {230, 70, 100};
constexpr int kDocImage = 19;
// A fixed allowance added to the client size in place of the real frame measurements. Reading and
// setting the bounds use the same value, so a stored size comes back unchanged whatever frame the
// window manager draws.
constexpr QSize kFrameExtra(8, 34);
constexpr QSize kMinimumOuterSize(550, 435);

} // namespace

TNoteForm::TNoteForm(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
    , m_prompts(std::make_unique<DialogPrompts>())
    , m_menuStyle(std::make_unique<MenuStyle>(QStyleFactory::create(QStringLiteral("Fusion"))))
{
    initResources();
    // The order matters: the menus and the tool bar show the actions, the popup borrows the main
    // menu's submenus, and updateEditActions asks for the current document, which needs the Tab
    // made by buildLayout.
    buildActions();
    buildMainMenu();
    buildToolbar();
    buildPopupMenu();
    buildLayout();
    Text = std::make_unique<TextCommands>(*this);
    Tools = std::make_unique<ToolsPanel>(*this);
    updateEditActions();
    FormCreate();
}

TNoteForm::~TNoteForm()
{
    // Children going with the window must not reach the half-destroyed form.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Non-null only if the window was never shown, because FormShow takes the pointer out.
    // Otherwise this deletes null, which does nothing.
    delete m_dialogs.splash;
}

// The previous object is destroyed here, so a reference to it obtained earlier must not be used
// afterwards.
void TNoteForm::setPrompts(std::unique_ptr<Prompts> prompts)
{
    m_prompts = std::move(prompts);
}

// The splash screen has to be set before the first showing, which is the one time FormShow looks
// at it.
void TNoteForm::setDialogs(const MainWindowDialogs &dialogs)
{
    m_dialogs = dialogs;
}

const TSettingsRecord &TNoteForm::settings() const
{
    // Static because the method returns a reference. With an options dialog the caller gets the
    // dialog's own record instead, so each call sees its present values.
    static const TSettingsRecord defaults = defaultSettingsRecord();
    return m_dialogs.options ? m_dialogs.options->Settings : defaults;
}

void TNoteForm::buildLayout()
{
    setWindowTitle(QStringLiteral("Tavrilex 1.5"));
    // Qt's minimum is for the client area: 550 x 435 less 8 x 34 gives 542 x 401.
    setMinimumSize(kMinimumOuterSize - kFrameExtra);
    const TSettingsRecord designed = defaultSettingsRecord();
    setOuterBounds(QRect(designed.WindowLeft, designed.WindowTop, designed.WindowWidth, designed.WindowHeight));

    auto *work = new QWidget(this); // Panel4
    auto *layout = new QVBoxLayout(work);
    // The 6-pixel spacer below the tool bar.
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(0);
    Tab = new TDocTabBar(work);
    Panel2 = new QStackedWidget(work);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    // Without this the palette's grey would not be painted. It is what shows when the stack holds
    // no editor.
    Panel2->setAutoFillBackground(true);
    QPalette grey = Panel2->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Panel2->setPalette(grey);
    layout->addWidget(Tab);
    layout->addWidget(Panel2, 1);
    setCentralWidget(work);

    // Panel 0 shows the caret position and selection, panel 1 the size in bytes, panel 2 the
    // modified state; the refresh methods rely on these indexes.
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setFixedWidth(kPanelWidths[i]);
        // A screen reader reads the panel's text as its name.
        StatusPanels[i]->setAccessibleDescription(QStringLiteral("Панель состояния %1").arg(i + 1));
        statusBar()->addWidget(StatusPanels[i]);
    }

    // The hand-off channel lies outside the client area and never takes the focus.
    buf = new QLineEdit(this);
    buf->setGeometry(-50, 72, 20, 21);
    buf->setFocusPolicy(Qt::NoFocus);
    // A line edit holds 32767 characters by default, which would cut off a long list of files.
    buf->setMaxLength(std::numeric_limits<int>::max());
    connect(buf, &QLineEdit::textChanged, this, &TNoteForm::bufChange);

    // The index is -1 once the last tab is gone, and TabChange uses it to index Docs directly.
    connect(Tab, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            TabChange(index);
    });
    // The answer goes back through the reference, so the slot has to run directly, before the
    // signal call returns.
    connect(Tab, &TDocTabBar::canClose, this, [this](int index, bool &canClose) { canClose = TabCanClose(index); });
    connect(Tab, &TDocTabBar::tabClose, this, &TNoteForm::TabTabClose);
}

QRect TNoteForm::outerBounds() const
{
    // A minimized window gives no useful current bounds, so the normal ones are taken. In the
    // other case the position is that of the frame but the size that of the client: a client of
    // 792 x 566 is reported as 800 x 600.
    if (windowState() & Qt::WindowMinimized)
        return QRect(normalGeometry().topLeft(), normalGeometry().size() + kFrameExtra);
    return QRect(frameGeometry().topLeft(), geometry().size() + kFrameExtra);
}

void TNoteForm::setOuterBounds(const QRect &bounds)
{
    // move places the frame while resize sets the client area, which is why only the size is
    // reduced: 800 x 600 becomes a client of 792 x 566.
    move(bounds.topLeft());
    resize(bounds.size() - kFrameExtra);
}

QSize TNoteForm::minimumOuterSize() const
{
    return minimumSize() + kFrameExtra;
}

// findChildren searches the whole tree, but only menus that exist by now get the style, so this
// follows all the builders. setStyle takes no ownership; m_menuStyle keeps the style alive.
void TNoteForm::FormCreate()
{
    // Every menu of the window draws its items with pictures and the taller rows.
    for (QMenu *menu : findChildren<QMenu *>())
        menu->setStyle(m_menuStyle.get());
    setUpServiceMenu();
    Panels = new PanelsLayout(*this);
    // The folder and the file name are joined as they are, with no separator put between them.
    Panels->load(programDir() + kPanelsFileName);
}

void TNoteForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and shown. The flag is set before the
    // call, so a show event raised while files are loading cannot start FormShow a second time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TNoteForm::FormShow()
{
    // Stays true when there are no arguments, so a start with one empty document still counts as
    // successful. Otherwise the first failure ends the loop: of three paths with a bad second one,
    // the third is not tried.
    bool opened = true;
    if (m_arguments.isEmpty())
        N7Click();
    for (const QString &path : std::as_const(m_arguments)) {
        opened = N7Click() && LoadFiles(path);
        if (!opened)
            break;
    }
    // After a file that failed to open the splash screen is not shown.
    runSplash(std::exchange(m_dialogs.splash, nullptr), opened && settings().ShowSplash != 0);
}

void TNoteForm::ToolButton18Click()
{
    if (m_dialogs.schemeChoice)
        m_dialogs.schemeChoice->execute();
}

void TNoteForm::NewPage(int k)
{
    newSchemeDocument(*this, k);
}

void TNoteForm::N17Click()
{
    if (m_dialogs.about)
        ShowCentered(m_dialogs.about);
}

int TNoteForm::docCount() const
{
    return Tab->count();
}

// Points into the Docs array. Closing a tab moves later slots down, so the pointer must not be
// kept across a close.
TDocSlot *TNoteForm::currentDoc()
{
    const int index = Tab->currentIndex();
    return index >= 0 ? &Docs[index] : nullptr;
}

bool TNoteForm::N7Click()
{
    const int n = Tab->count();
    // At the limit nothing is created and the caller gets false; callers check it before
    // LoadFiles, which would otherwise overwrite the last existing document.
    if (n >= kMaxDocs) {
        m_prompts->message(this, kAppTitle, kTooManyDocs.arg(kMaxDocs), QMessageBox::Information,
                           QMessageBox::Ok);
        return false;
    }
    auto *editor = new TextEditor(Panel2);
    // The slot and the stack entry must be complete before the tab is added. Adding the first tab,
    // or selecting a later one, raises currentChanged, and TabChange at once reads Docs[n] and
    // shows its editor.
    Docs[n] = TDocSlot{editor, kUntitled, false, 0};
    setUpEditor(editor);
    Panel2->addWidget(editor);

    Tab->addTab(imageListIcon(kDocImage), u' ' + kUntitled);
    Tab->setCurrentIndex(n);
    Tab->setTabShowClose(n, true);
    return true;
}

void TNoteForm::setUpEditor(TextEditor *editor)
{
    // The values are copied into the editor as it is created; nothing here links it to the
    // settings afterwards.
    const TSettingsRecord &s = settings();
    editor->setFrameShape(QFrame::NoFrame);
    editor->setOptions(EditorOption::AutoIndent | EditorOption::DragDropEditing | EditorOption::DropFiles |
                       EditorOption::ScrollPastEol);
    editor->setActiveLineColor(s.ActiveLineColor);
    editor->setEditorColor(s.EditorColor);
    editor->setRightEdgeColumn(s.RightEdge);
    editor->setMaxUndo(s.MaxUndo);
    editor->setSelectedColors(s.SelectionForeground, s.SelectionBackground);
    GutterSettings gutter;
    gutter.showLineNumbers = s.ShowLineNumbers != 0;
    gutter.visible = s.GutterVisible != 0;
    gutter.gradient = s.GutterGradient != 0;
    gutter.gradientStartColor = s.GradientStartColor;
    gutter.gradientEndColor = s.GradientEndColor;
    editor->setGutter(gutter);

    // These handlers work on the current document, not on the editor that sent the signal.
    connect(editor, &TextEditor::changed, this, &TNoteForm::SynEdit1Change);
    connect(editor, &TextEditor::statusChanged, this, &TNoteForm::SynEdit1StatusChange);
    connect(editor, &TextEditor::statusChanged, this, &TNoteForm::updateEditActions);
    connect(editor, &TextEditor::filesDropped, this, &TNoteForm::SynEdit1DropFiles);
    // With this policy Qt emits a signal instead of opening the editor's own menu. The position is
    // relative to the editor, so the handler captures it for the mapping to the screen.
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint &pos) { showEditorMenu(editor, pos); });
}

bool TNoteForm::LoadFiles(const QString &path)
{
    // Fills the last tab, not the current one, so the caller must have appended a fresh document
    // with N7Click first.
    const int last = Tab->count() - 1;
    if (last < 0)
        return false;
    TDocSlot &doc = Docs[last];
    doc.FileName = path;
    Tab->setTabText(last, tabCaptionForPath(path, settings().ShowExtension != 0));

    // The scheme goes on before the text comes in, so that a large file is read once
    // into a document that keeps styles, instead of being copied into one afterwards.
    const int scheme = schemeIndexForPath(path);
    // Index 0 stands for no scheme, so there is nothing to attach.
    if (scheme != 0)
        attachScheme(doc.Editor, scheme);
    QString error;
    const bool ok = doc.Editor->loadFromFile(path, &error);
    // Set after loading, since a change signal raised by the incoming text can mark the slot as
    // modified.
    doc.Modified = false;
    // After a failed load the scheme attached above no longer applies, so 0 is passed instead.
    applyScheme(doc, ok ? scheme : 0);
    // The status panels describe the current document only.
    if (last == Tab->currentIndex()) {
        refreshSizeAndModified(doc.Editor);
        refreshPosition(doc.Editor);
    }
    if (!ok) {
        m_prompts->error(this, error);
        return false;
    }
    // Reached only after a successful load, so a path that could not be read is not passed on.
    AddMenu(path, true);
    return true;
}

// A completed hand-off clears the field, so a non-empty text equal to the new list is left over
// from one that stopped early. Sending the same list again then repeats the attempt.
void TNoteForm::receiveHandOff(const QString &list)
{
    // Setting the same text again raises no change, yet it is a new hand-off.
    if (buf->text() == list)
        bufChange();
    else
        buf->setText(list);
}

void TNoteForm::bufChange()
{
    // Clearing the field below raises textChanged again; the flag ends that nested call at once.
    if (m_clearingBuf)
        return;
    const QStringList entries = cutHandOffList(buf->text());
    // The first entry that cannot be opened ends the hand-off. The entries before it stay open,
    // while the clearing and the raising of the window below are skipped.
    for (const QString &entry : entries) {
        if (!N7Click() || !LoadFiles(entry))
            return;
    }
    m_clearingBuf = true;
    buf->clear();
    m_clearingBuf = false;

    // Removes only the minimized bit, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TNoteForm::TabChange(int newTab)
{
    TextEditor *editor = Docs[newTab].Editor;
    if (!editor)
        return;
    Panel2->setCurrentWidget(editor);
    // When this moves the focus, focusChanged leads to updateEditActions, which covers the
    // standard editing actions. Redo, Save and word wrap are not among them and are set below.
    editor->setFocus();
    refreshSizeAndModified(editor);
    refreshPosition(editor);
    EditRedo->setEnabled(editor->canRedo());
    TBXItem16->setEnabled(editor->isModified());
    N33->setChecked(editor->wordWrap());
    ToolButton19->setChecked(editor->wordWrap());
}

void TNoteForm::TabTabClose(int tabIndex)
{
    if (tabIndex == 0)
        clearStatusPanels();
    // Saved first, because the shift below overwrites this slot.
    TextEditor *closing = Docs[tabIndex].Editor;
    int i = tabIndex;
    // Closes the gap so that slot numbers match tab numbers again: closing 1 of A, B, C, D gives
    // A, C, D, and slot 3 is emptied after the loop. The bound is tested first, so a full array is
    // not read past its end.
    while (i + 1 < kMaxDocs && Docs[i + 1].isLive()) {
        Docs[i] = Docs[i + 1];
        ++i;
    }
    Docs[i] = TDocSlot{};
    // Removing a widget from the stack does not delete it, hence the explicit delete.
    Panel2->removeWidget(closing);
    delete closing;
}

void TNoteForm::SynEdit1Change()
{
    TDocSlot *doc = currentDoc();
    if (!doc)
        return;
    refreshSizeAndModified(doc->Editor);
    EditRedo->setEnabled(doc->Editor->canRedo());
    // The editor is the source of the modified state and the slot holds a copy, so undoing back to
    // the saved text can clear it as well.
    doc->Modified = doc->Editor->isModified();
    TBXItem16->setEnabled(doc->Modified);
}

void TNoteForm::EditRedoExecute()
{
    // Goes straight to the current document, unlike the other editing commands, which may act on a
    // focused edit field.
    if (TDocSlot *doc = currentDoc())
        doc->Editor->redo();
}

void TNoteForm::N12Click()
{
    close();
}

QPoint centeredPosition(const QRect &outer, const QSize &inner)
{
    // Half of the spare space goes to each side: an 800 x 600 window at (100, 100) and a 400 x 300
    // dialog give (300, 250). A dialog larger than the window gets a negative offset and overlaps
    // it on both sides.
    return {outer.left() + (outer.width() - inner.width()) / 2, outer.top() + (outer.height() - inner.height()) / 2};
}

int TNoteForm::ShowCentered(QDialog *dialog)
{
    dialog->move(centeredPosition(frameGeometry(), dialog->frameGeometry().size()));
    return dialog->exec();
}

void TNoteForm::showEditorMenu(TextEditor *editor, const QPoint &pos)
{
    PopupMenu1->popup(editor->mapToGlobal(pos));
}

// The control the standard editing commands act on: the focused editor or edit field,
// else the current document's editor.
QWidget *TNoteForm::editTarget()
{
    // The cast of a null pointer is null, so having no focused widget simply leads to the current
    // document. The hand-off field is a line edit too and is excluded by name.
    QWidget *focused = QApplication::focusWidget();
    if (qobject_cast<TextEditor *>(focused) || (qobject_cast<QLineEdit *>(focused) && focused != buf))
        return focused;
    TDocSlot *doc = currentDoc();
    return doc ? doc->Editor : nullptr;
}

void TNoteForm::editCommand(EditCommand command)
{
    QWidget *target = editTarget();
    // With no target both casts give null and no command runs.
    if (auto *editor = qobject_cast<TextEditor *>(target)) {
        switch (command) {
        case EditCommand::Cut: editor->cut(); break;
        case EditCommand::Copy: editor->copy(); break;
        case EditCommand::Paste: editor->paste(); break;
        case EditCommand::SelectAll: editor->selectAll(); break;
        case EditCommand::Undo: editor->undo(); break;
        case EditCommand::Delete: editor->removeSelectedText(); break;
        }
    } else if (auto *line = qobject_cast<QLineEdit *>(target)) {
        switch (command) {
        case EditCommand::Cut: line->cut(); break;
        case EditCommand::Copy: line->copy(); break;
        case EditCommand::Paste: line->paste(); break;
        case EditCommand::SelectAll: line->selectAll(); break;
        case EditCommand::Undo: line->undo(); break;
        // del removes the selection, or the character after the cursor when nothing is selected;
        // the action is enabled only with a selection.
        case EditCommand::Delete: line->del(); break;
        }
    }
    // Needed for edit fields above all: only the editors have their status signal connected to the
    // update.
    updateEditActions();
}

// The standard editing commands follow what the focused editor or edit field allows.
void TNoteForm::updateEditActions()
{
    QWidget *target = editTarget();
    const auto *editor = qobject_cast<TextEditor *>(target);
    const auto *line = qobject_cast<QLineEdit *>(target);
    const bool any = editor || line;
    // No target counts as read-only, which keeps the changing commands disabled.
    const bool readOnly = editor ? editor->isReadOnly() : line ? line->isReadOnly() : true;
    const bool selection = editor ? editor->hasSelectedText() : line && line->hasSelectedText();
    // The clipboard may have no data object, so the pointer is tested before Paste asks it for
    // text.
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    EditCut1->setEnabled(selection && !readOnly);
    // Copying changes nothing, so it is also allowed in a read-only control, unlike Cut and
    // Delete.
    EditCopy1->setEnabled(selection);
    EditDelete1->setEnabled(selection && !readOnly);
    EditPaste1->setEnabled(any && !readOnly && clip && clip->hasText());
    EditUndo->setEnabled(editor ? editor->canUndo() : line && line->isUndoAvailable());
    EditSelectAll1->setEnabled(editor ? editor->length() > 0 : line && !line->text().isEmpty());
}

void TNoteForm::SynEdit1StatusChange()
{
    if (TDocSlot *doc = currentDoc())
        refreshPosition(doc->Editor);
}

void TNoteForm::refreshSizeAndModified(TextEditor *editor)
{
    StatusPanels[1]->setText(QStringLiteral(" %1 байт").arg(editor->byteSize()));
    StatusPanels[2]->setText(editor->isModified() ? kModifiedText : kDefaultText);
}

void TNoteForm::refreshPosition(TextEditor *editor)
{
    StatusPanels[0]->setText(QString::asprintf(" Строк %2d : %1d  Позиция %2d  Выделено %2d", editor->caretLine(),
                                               editor->lineCountForStatus(), editor->caretColumn(),
                                               editor->selectionLength()));
}

void TNoteForm::clearStatusPanels()
{
    for (QLabel *panel : StatusPanels)
        panel->clear();
}
