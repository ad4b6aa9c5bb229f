#include "app/application.h"

#include "app/app_setup.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "app/recovery_offer.h"
#include "app/window_state.h"
#include "core/handoff.h"
#include "documents/document_table.h"
#include "documents/recovery.h"
#include "schemes/new_document.h"
#include "schemes/scheme_choice_dialog.h"
#include "schemes/scheme_registry.h"
#include "schemes/syntax_page.h"
#include "settings/options_dialog.h"
#include "ui/about_box.h"
#include "ui/dialogs_over_owners.h"
#include "ui/splash_screen.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace {

QStringList setUpAndMakeAbsolute(const QStringList &paths)
{
    setUpApplication(*qApp);
    // Relative paths are made absolute at once, so that the document's file name and the
    // recent-files list name the same file from any folder later.
    return absolutePaths(paths, QDir::currentPath());
}

} // namespace

Application::Application(const QStringList &paths, const ProgramDirChoice &programDir, std::unique_ptr<Prompts> prompts)
    : m_programDir(programDir)
    , m_mainWindow(std::make_unique<MainWindow>(setUpAndMakeAbsolute(paths), programDir.dir))
{
    if (prompts)
        m_mainWindow->setPrompts(std::move(prompts));
    m_dialogsOverOwners = std::make_unique<DialogsOverOwners>(m_mainWindow.get());
    qApp->installEventFilter(m_dialogsOverOwners.get());
    DocumentTable &documents = m_mainWindow->documents();
    m_schemeDialog = std::make_unique<SchemeChoiceDialog>(documents);
    m_windowState = std::make_unique<MainWindowState>(*m_mainWindow);
    m_optionsDialog = std::make_unique<OptionsDialog>(&documents, m_windowState.get(), programDir.dir, m_mainWindow.get());
    m_mainWindow->setSettings(&m_optionsDialog->settings);
    m_aboutBox = std::make_unique<AboutBox>(programDir, m_mainWindow.get());
    m_schemes = std::make_unique<SchemeRegistry>(programDir.dir + QStringLiteral("Highlighters/"));
    documents.setSchemes(m_schemes.get());
    m_optionsDialog->setSyntaxPageMaker([this](QWidget *parent) {
        return new SyntaxPage(*m_schemes, [this]() -> Prompts * { return &m_mainWindow->prompts(); }, parent);
    });
    // The splash screen is destroyed at the end of the main window's first showing.
    m_mainWindow->setSplash(new SplashScreen(m_mainWindow.get()));
    bindCommands();
}

Application::~Application()
{
    // Reverse order of creation: the options dialog stores the window state while the
    // main window still exists.
    m_mainWindow->documents().setSchemes(nullptr);
    m_schemes.reset();
    m_aboutBox.reset();
    m_mainWindow->setSettings(nullptr);
    m_optionsDialog.reset();
    m_schemeDialog.reset();
    m_mainWindow.reset();
    m_dialogsOverOwners.reset();
}

// The commands that open the dialogs and the scheme list's new documents.
void Application::bindCommands()
{
    CommandSet &commands = m_mainWindow->commands();
    DocumentTable *documents = &m_mainWindow->documents();
    const QPointer<SchemeChoiceDialog> schemeDialog = m_schemeDialog.get();
    const QPointer<OptionsDialog> options = m_optionsDialog.get();
    const QPointer<AboutBox> about = m_aboutBox.get();
    commands.bind(Command::Syntax, [schemeDialog] {
        if (schemeDialog)
            schemeDialog->execute();
    });
    commands.bind(Command::Options, [documents, options] {
        if (options)
            documents->showCentered(options);
    });
    commands.bind(Command::About, [documents, about] {
        if (about)
            documents->showCentered(about);
    });
    const Command schemeItems[] = {Command::NewPascal, Command::NewCpp, Command::NewHtml, Command::NewCss,
                                   Command::NewIni, Command::NewJavaScript, Command::NewVbScript,
                                   Command::NewXml, Command::NewPhp, Command::NewPerl};
    for (int k = 1; k <= 10; ++k) {
        commands.bind(schemeItems[k - 1], [documents, k] {
            if (DocumentSchemes *schemes = documents->schemes())
                newSchemeDocument(*documents, *schemes, k);
        });
    }
    // Every item of the tables has its handler; a missing one is a fault of this build.
    const QStringList problems = commands.problems();
    if (!problems.isEmpty())
        qFatal("Command table: %s", qPrintable(problems.join(QStringLiteral("; "))));
}

void Application::show()
{
    m_mainWindow->show();
    // After the splash screen, over the main window: the unsaved work of an earlier run.
    offerRecovery(m_mainWindow->documents(), recovery::folder(m_programDir.dir));
}

void Application::openHandedFiles(const QStringList &paths)
{
    if (!m_mainWindow->documents().openFiles(paths))
        return;
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}
