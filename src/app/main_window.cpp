/*
 * Builds the main window and joins the command table to the objects that do the work. The
 * constructor creates the commands first, then the documents, then the tools that hold a reference
 * to them, and binds handlers last. Documents are opened on the first show, not during
 * construction, so the slots that new editors are connected to exist by then. Afterwards signals
 * from the document table keep Redo, the Save button and the word wrap marks in step with the
 * current editor. Window bounds are passed around as outer sizes, with a fixed allowance standing
 * in for the frame.
 */
#include "app/main_window.h"

#include "app/commands.h"
#include "app/edit_commands.h"
#include "app/menu_style.h"
#include "app/panels_ini.h"
#include "core/settings_record.h"
#include "core/window_bounds.h"
#include "documents/document_tab_bar.h"
#include "documents/document_table.h"
#include "documents/notice_bar.h"
#include "documents/recode_bar.h"
#include "documents/recovery.h"
#include "documents/status_bar.h"
#include "editor/editor.h"
#include "tools/document_spelling.h"
#include "tools/print_document.h"
#include "tools/text_commands.h"
#include "tools/tools_panel.h"
#include "ui/pictures.h"
#include "ui/prompts.h"
#include "ui/splash_screen.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Outer size minus client size, as used for the bounds taken and given by this class. It is a
// constant, not the real frame, so sizes convert the same way under every window manager.
constexpr QSize kFrameExtra(8, 34);
constexpr QSize kMinimumOuterSize(550, 435);

// Translates the settings record into what an editor needs; the record's numeric switches become
// bool, with any non-zero value meaning on.
DocumentLook documentLook(const SettingsRecord &s)
{
    DocumentLook look;
    look.activeLineColor = s.ActiveLineColor;
    look.editorColor = s.EditorColor;
    look.selectionForeground = s.SelectionForeground;
    look.selectionBackground = s.SelectionBackground;
    look.rightEdge = s.RightEdge;
    look.maxUndo = s.MaxUndo;
    look.gutter.showLineNumbers = s.ShowLineNumbers != 0;
    look.gutter.visible = s.GutterVisible != 0;
    look.gutter.gradient = s.GutterGradient != 0;
    look.gutter.gradientStartColor = s.GradientStartColor;
    look.gutter.gradientEndColor = s.GradientEndColor;
    look.showExtension = s.ShowExtension != 0;
    return look;
}

} // namespace

// The order of the steps matters: buildLayout() asks the command set for the history menu, the
// text commands, panel and printer are constructed from *m_documents, and bindCommands() takes
// pointers to all of them.
MainWindow::MainWindow(const QStringList &arguments, const QString &programDir, QWidget *parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
    , m_programDir(programDir)
    , m_prompts(std::make_unique<DialogPrompts>())
    , m_menuStyle(std::make_unique<MenuStyle>(QStyleFactory::create(QStringLiteral("Fusion"))))
{
    initResources();
    m_commands = std::make_unique<CommandSet>(this);
    m_commands->buildMainMenu(menuBar());
    buildToolBar();
    m_editorMenu = new QMenu(this);
    m_commands->buildEditorMenu(m_editorMenu);
    const QStringList dictionaryFolders = systemDictionaryFolders();
    m_spelling = new DocumentSpelling(m_programDir, findDictionary(QStringLiteral("ru_RU"), dictionaryFolders),
                                      findDictionary(QStringLiteral("en_US"), dictionaryFolders), this);
    buildLayout();
    m_textCommands = std::make_unique<TextCommands>(*m_documents);
    m_toolsPanel = std::make_unique<ToolsPanel>(*m_documents, this);
    m_printer = std::make_unique<DocumentPrinter>(*m_documents);
    addDockWidget(Qt::LeftDockWidgetArea, m_toolsPanel->dock);
    // This has to exist before the first editor is created, because the editorCreated handler
    // connects each editor to it.
    m_editCommands = new EditCommands(*m_commands, *m_documents, this);
    connect(m_editorMenu, &QMenu::aboutToShow, m_editCommands, &EditCommands::updateActions);
    bindCommands();
    setUpSpelling();
    // Sets the first state of the items; until a focus or clipboard change nothing else would
    // compute it.
    m_editCommands->updateActions();

    // Every menu of the window draws its items with pictures and the taller rows.
    for (QMenu *menu : findChildren<QMenu *>())
        menu->setStyle(m_menuStyle.get());
    setUpSwitches();
    m_panelsLayout = new PanelsLayout(*this);
    // The path is joined by plain concatenation, here and in closeEvent(), so the separator has to
    // come from one of the two parts.
    m_panelsLayout->load(m_programDir + kPanelsFileName);
}

MainWindow::~MainWindow()
{
    // Children going with the window must not reach the half-destroyed window.
    delete m_editCommands;
    // Null once openCommandLineFiles() has passed the splash screen on, so this deletes only one
    // that was never run.
    delete m_splash;
}

// The new object must not be null: the document table reaches the prompts through a function that
// dereferences m_prompts, which also lets it follow a replacement made here.
void MainWindow::setPrompts(std::unique_ptr<Prompts> prompts)
{
    m_prompts = std::move(prompts);
}

// Usable before any settings have been set. The defaults are static because the caller receives a
// reference that must outlive the call.
const SettingsRecord &MainWindow::settings() const
{
    static const SettingsRecord defaults = defaultSettingsRecord();
    return m_settings ? *m_settings : defaults;
}

// Takes ownership; a splash screen set earlier and not yet run is deleted.
void MainWindow::setSplash(SplashScreen *splash)
{
    delete m_splash;
    m_splash = splash;
}

void MainWindow::buildLayout()
{
    setWindowTitle(QStringLiteral("Tavrilex 1.5"));
    // Qt's minimum applies to the client area, so the allowance comes off: 550 x 435 outside gives
    // 542 x 401 inside.
    setMinimumSize(kMinimumOuterSize - kFrameExtra);
    const SettingsRecord designed = defaultSettingsRecord();
    setOuterBounds(QRect(designed.WindowLeft, designed.WindowTop, designed.WindowWidth, designed.WindowHeight));

    m_statusBar = new DocumentStatusBar(this);
    setStatusBar(m_statusBar);
    m_documents = new DocumentTable(this, [this]() -> Prompts & { return *m_prompts; }, m_statusBar);
    m_documents->setJournalFolder(recovery::folder(m_programDir));
    // A function is passed instead of a finished look, so each call reads the settings in force at
    // that moment.
    m_documents->setLook([this] { return documentLook(settings()); });
    m_documents->setHistoryMenu(m_commands->menu(Command::HistoryMenu));
    m_commands->menu(Command::HistoryMenu)->setProperty(kMenuItemHeightProperty, 18);

    auto *work = new QWidget(this);
    auto *layout = new QVBoxLayout(work);
    // The 6-pixel spacer below the tool bar.
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(0);
    m_documents->tabBar()->setParent(work);
    m_documents->editorStack()->setParent(work);
    m_documents->recodeBar()->setParent(work);
    m_documents->diskBar()->setParent(work);
    m_documents->journalBar()->setParent(work);
    layout->addWidget(m_documents->tabBar());
    layout->addWidget(m_documents->journalBar());
    layout->addWidget(m_documents->diskBar());
    layout->addWidget(m_documents->recodeBar());
    // The stretch factor of 1 gives the editors all the spare height; the tab bar and the three
    // notice bars above keep their own.
    layout->addWidget(m_documents->editorStack(), 1);
    setCentralWidget(work);

    // Everything an editor needs from the window is attached here, once per editor. The members
    // are read when the signal arrives, so m_editCommands and m_spelling must be set before the
    // first document is created.
    connect(m_documents, &DocumentTable::editorCreated, this, [this](TextEditor *editor) {
        connect(editor, &TextEditor::statusChanged, m_editCommands, &EditCommands::updateActions);
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor, &QWidget::customContextMenuRequested, this,
                [this, editor](const QPoint &pos) { showEditorMenu(editor, pos); });
        m_spelling->attach(editor);
    });
    connect(m_documents, &DocumentTable::currentShown, this, &MainWindow::followCurrentDocument);
    // EditCommands does not handle these two, so they are refreshed on each edit here and on each
    // change of document in followCurrentDocument().
    connect(m_documents, &DocumentTable::currentEdited, this, [this](TextEditor *editor) {
        m_commands->action(Command::Redo)->setEnabled(editor->canRedo());
        m_commands->toolButton(Command::Save)->setEnabled(editor->isModified());
    });
}

void MainWindow::setUpSpelling()
{
    QAction *toggle = m_commands->action(Command::Spelling);
    m_commands->bind(Command::Spelling, [this, toggle] { m_spelling->setOn(toggle->isChecked()); });
    if (!m_spelling->isAvailable())
        toggle->setEnabled(false);
    toggle->setToolTip(m_spelling->missingText());
    // Qt menus do not show the tool tips of their items by default, and the text set above would
    // stay unseen in the menu.
    m_commands->menu(Command::ServiceMenu)->setToolTipsVisible(true);
    if (m_spelling->storedOn() && m_spelling->isAvailable()) {
        toggle->setChecked(true);
        // setChecked() does not emit triggered(), so restoring the stored state has to switch the
        // spelling on explicitly as well.
        m_spelling->setOn(true);
    }
    connect(m_spelling, &DocumentSpelling::dictionaryNotWritten, this, [this](const QString &path, const QString &reason) {
        m_prompts->error(this, QStringLiteral("Не удаётся записать словарь «%1»: %2. Слово пропускается до конца работы.")
                                   .arg(QDir::toNativeSeparators(path), reason));
    });
}

// The text's context menu, with the corrections of a misspelt word at the top. A click
// asks about the word under the mouse, the menu key about the one at the caret.
void MainWindow::showEditorMenu(TextEditor *editor, const QPoint &pos)
{
    // The request carries only a position, so the source is told by whether the right button is
    // down at this moment.
    const bool byMouse = QGuiApplication::mouseButtons() & Qt::RightButton;
    m_spelling->prepareMenu(m_editorMenu, editor, byMouse ? std::optional<QPoint>(pos) : std::nullopt);
    QPoint at = pos;
    if (!byMouse) {
        // Below the caret, as far as it is in view.
        const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
        // Scintilla gives the top of the caret's line, and adding the line height puts the menu
        // under the text: a line at y 40 that is 16 high gives y 56. The 0UL fills a parameter
        // these messages do not use.
        const QPoint caretPoint(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret)),
                                int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret) +
                                    editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line)));
        // With the caret scrolled out of view the menu stays at the position that came with the
        // request.
        if (editor->viewport()->rect().contains(caretPoint))
            at = caretPoint;
    }
    m_editorMenu->popup(editor->viewport()->mapToGlobal(at));
}

// Called when another document comes to the front. Without it these items would keep showing the
// previous document's state until the next edit.
void MainWindow::followCurrentDocument(TextEditor *editor)
{
    m_commands->action(Command::Redo)->setEnabled(editor->canRedo());
    m_commands->toolButton(Command::Save)->setEnabled(editor->isModified());
    showWordWrap(editor->wordWrap());
}

// Sets both actions because the tool bar may have a button of its own beside the menu item.
// setChecked() does not emit triggered(), so no toggle starts from here. The value is remembered
// so that the marks can be put back when a toggle has no effect.
void MainWindow::showWordWrap(bool on)
{
    m_wrapShown = on;
    m_commands->action(Command::WordWrap)->setChecked(on);
    m_commands->toolButton(Command::WordWrap)->setChecked(on);
}

void MainWindow::buildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Инструменты"), this);
    m_toolBar->setObjectName(QStringLiteral("Toolbar"));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    // The docks a tool bar can go to: the top one and the two at the sides.
    m_toolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::LeftToolBarArea | Qt::RightToolBarArea);
    m_toolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_commands->buildToolBar(m_toolBar);
    // No document exists yet; followCurrentDocument() sets the real state once one is shown.
    m_commands->toolButton(Command::Save)->setEnabled(false);

    // The tool bar's own close button.
    auto *spacer = new QWidget(m_toolBar);
    // The expanding spacer takes up the free room and so pushes the close button to the far end of
    // the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    auto *close = new QToolButton(m_toolBar);
    close->setObjectName(QStringLiteral("ToolbarCloseButton"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Закрыть"));
    close->setAccessibleName(QStringLiteral("Закрыть панель инструментов"));
    m_toolBar->addWidget(close);
    connect(close, &QToolButton::clicked, this, [this] {
        m_toolBar->hide();
        // Hiding the bar does not touch the menu item, whose check mark would otherwise still say
        // the bar is visible.
        m_commands->action(Command::ShowToolBar)->setChecked(false);
    });
}

void MainWindow::bindCommands()
{
    // Lambdas below capture c by reference and are called long after this function returns. That
    // holds because c refers to the CommandSet owned by the window, not to a local object.
    CommandSet &c = *m_commands;
    DocumentTable *docs = m_documents;
    c.bind(Command::NewText, [docs] { docs->newDocument(); });
    c.bind(Command::Open, docs, &DocumentTable::openWithDialog);
    c.bind(Command::Save, docs, &DocumentTable::saveCurrent);
    c.bind(Command::SaveAs, docs, &DocumentTable::saveCurrentAs);
    // close() returns bool, so it does not fit the member form of bind() and needs a lambda. It
    // leads to closeEvent(), where the documents can still refuse to close.
    c.bind(Command::Exit, [this] { close(); });

    TextCommands *text = m_textCommands.get();
    c.bind(Command::DosToWindows, text, &TextCommands::dosToWindows);
    c.bind(Command::WindowsToDos, text, &TextCommands::windowsToDos);
    c.bind(Command::Koi8ToWindows, text, &TextCommands::koi8ToWindows);
    c.bind(Command::RecodeFrom, text, &TextCommands::recodeWithDialog);
    c.bind(Command::SaveUtf8Copy, docs, &DocumentTable::saveCopyAsUtf8);
    connect(docs, &DocumentTable::recodeRequested, text, &TextCommands::recodeFrom);
    c.bind(Command::ToUpperCase, text, &TextCommands::toUpperCase);
    c.bind(Command::ToLowerCase, text, &TextCommands::toLowerCase);
    c.bind(Command::InsertDate, text, &TextCommands::insertDate);
    c.bind(Command::InsertTime, text, &TextCommands::insertTime);
    c.bind(Command::InsertFileName, text, &TextCommands::insertFileName);
    c.bind(Command::GoTo, text, &TextCommands::goTo);
    c.bind(Command::Font, text, &TextCommands::editFont);
    c.bind(Command::ZoomIn, text, &TextCommands::zoomIn);
    c.bind(Command::ZoomOut, text, &TextCommands::zoomOut);
    c.bind(Command::WordWrap, text, &TextCommands::toggleWordWrap);
    connect(text, &TextCommands::wordWrapShown, this, &MainWindow::showWordWrap);
    // A checkable item flips its own mark on a click, before the command runs. If the wrap then
    // stays as it was, the marks are set back to the last value shown.
    connect(text, &TextCommands::wordWrapUnchanged, this, [this] { showWordWrap(m_wrapShown); });

    DocumentPrinter *printer = m_printer.get();
    c.bind(Command::Print, printer, &DocumentPrinter::print);
    c.bind(Command::PrintSetup, printer, &DocumentPrinter::pageSetup);
    // Printing needs a document.
    const auto showPrintable = [&c](int count) {
        c.action(Command::Print)->setEnabled(count > 0);
        c.action(Command::PrintSetup)->setEnabled(count > 0);
    };
    // The signal reports later changes only, so the present count is applied once by hand.
    showPrintable(docs->count());
    connect(docs, &DocumentTable::countChanged, this, showPrintable);

    ToolsPanel *tools = m_toolsPanel.get();
    c.bind(Command::Find, tools, &ToolsPanel::showFindPage);
    c.bind(Command::Replace, tools, &ToolsPanel::showFindPage);
    c.bind(Command::FindInFiles, tools, &ToolsPanel::showFolderSearch);
    c.bind(Command::FindNext, tools, &ToolsPanel::findNext);
    c.bind(Command::ShowBrowser, tools, &ToolsPanel::showBrowser);
    c.bind(Command::ShowCharTable, tools, &ToolsPanel::showCharTable);

    c.bind(Command::ShowToolBar, this, &MainWindow::toggleToolBar);
    c.bind(Command::ShowStatusBar, this, &MainWindow::toggleStatusBar);
    c.bind(Command::StayOnTop, this, &MainWindow::toggleStayOnTop);
    c.bind(Command::Transparency, this, &MainWindow::toggleTransparency);
    // The item toggles its own check mark; the history follows it.
    c.bind(Command::RememberFiles, [&c] {
        c.action(Command::HistoryMenu)->setVisible(c.action(Command::RememberFiles)->isChecked());
    });
}

// The size is always the client size plus the fixed allowance, 800 x 600 giving 808 x 634, so
// passing the result to setOuterBounds() restores the same client size whatever the real frame
// measures. A minimized window reports its normal geometry instead.
QRect MainWindow::outerBounds() const
{
    if (windowState() & Qt::WindowMinimized)
        return QRect(normalGeometry().topLeft(), normalGeometry().size() + kFrameExtra);
    return QRect(frameGeometry().topLeft(), geometry().size() + kFrameExtra);
}

void MainWindow::setOuterBounds(const QRect &bounds)
{
    // move() places the corner of the frame while resize() sets the client area, so only the size
    // needs the allowance taken off.
    move(bounds.topLeft());
    resize(bounds.size() - kFrameExtra);
}

QSize MainWindow::minimumOuterSize() const
{
    return minimumSize() + kFrameExtra;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can be shown many times, for instance after being hidden, but the files may be
    // opened only once. The flag is set before the work, so a show event arriving during it does
    // not start it again.
    if (!m_shown) {
        m_shown = true;
        openCommandLineFiles();
        fitFrameWhenKnown();
    }
}

// The stored bounds were fitted to the screen with a fixed allowance for the frame; the
// window manager's own frame is known only once it has framed the window (on X11 from
// _NET_FRAME_EXTENTS), and may be larger. Once it is known, the window is moved and
// shrunk as little as needed for all of the frame to lie on the screen.
void MainWindow::fitFrameWhenKnown()
{
    // Only an X11 window manager frames the window after it is shown.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *poll = new QTimer(this);
    // Checks every 50 ms and gives up at the 40th empty answer, after about two seconds. The
    // counter lives in the lambda, which is why that is mutable.
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [this, poll, tries = 0]() mutable {
        const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        if (margins.isNull() && ++tries < 40)
            return;
        // The timer is deleted later, not at once, because this code runs inside its own signal.
        // From here on each path ends the polling.
        poll->deleteLater();
        // Either no frame was ever reported, or the window's present size is not its normal one
        // and must not be replaced by a fitted one.
        if (margins.isNull() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        const QScreen *on = screen();
        const QRect desktop = on ? on->availableVirtualGeometry() : QRect();
        const QRect frame = frameGeometry();
        // The measured frame is used here, not kFrameExtra. Margins of 5 left, 5 right, 30 top and
        // 5 bottom give 10 x 35, which is added to the minimum size for the fitting and taken off
        // again for resize(): a fitted 800 x 600 becomes a client area of 790 x 565.
        const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());
        const QRect fitted = saneWindowBounds(frame.left(), frame.top(), frame.width(), frame.height(), desktop,
                                              minimumSize() + frameExtra);
        if (fitted == frame)
            return;
        move(fitted.topLeft());
        resize(fitted.size() - frameExtra);
    });
    poll->start();
}

void MainWindow::openCommandLineFiles()
{
    if (m_arguments.isEmpty())
        m_documents->newDocument();
    const bool opened = m_documents->openFiles(m_arguments);
    // After a file that failed to open the splash screen is not shown.
    runSplash(std::exchange(m_splash, nullptr), opened && settings().ShowSplash != 0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A refusal keeps the window open and skips the saving below, so the panel layout is written
    // only when the window really closes.
    if (!m_documents->canCloseAll()) {
        event->ignore();
        return;
    }
    event->accept();
    m_panelsLayout->save(m_programDir + kPanelsFileName);
}
