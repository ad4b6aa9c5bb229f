#include "app/application.h"

#include "app/app_setup.h"
#include "app/handoff.h"
#include "app/note_form.h"
#include "platform/prompts.h"
#include "schemes/data_module.h"
#include "schemes/form2.h"
#include "settings/form3.h"
#include "ui/about_form.h"
#include "ui/splash_form.h"

#include <QApplication>
#include <QDir>

namespace {

QStringList setUpAndMakeAbsolute(const QStringList &paths)
{
    setUpApplication(*qApp);
    // Relative paths are made absolute at once, so that the document's file name and the
    // recent-files list name the same file from any folder later.
    return absolutePaths(paths, QDir::currentPath());
}

} // namespace

Application::Application(const QStringList &paths, std::unique_ptr<Prompts> prompts)
    : m_mainWindow(std::make_unique<TNoteForm>(setUpAndMakeAbsolute(paths)))
{
    if (prompts)
        m_mainWindow->setPrompts(std::move(prompts));
    m_schemeDialog = std::make_unique<TForm2>(m_mainWindow.get());
    m_optionsDialog = std::make_unique<TForm3>(m_mainWindow.get());
    m_aboutBox = std::make_unique<TAboutForm>(m_mainWindow.get());
    m_schemes = std::make_unique<TData>();
    // The splash screen is destroyed at the end of the main window's first showing.
    m_mainWindow->setDialogs({m_schemeDialog.get(), m_optionsDialog.get(), m_aboutBox.get(), new TForm6});
}

Application::~Application()
{
    // Reverse order of creation: the options dialog stores the window state while the
    // main window still exists.
    m_schemes.reset();
    m_aboutBox.reset();
    m_optionsDialog.reset();
    m_schemeDialog.reset();
    m_mainWindow.reset();
}

void Application::show()
{
    m_mainWindow->show();
}

void Application::receiveHandOff(const QString &list)
{
    m_mainWindow->receiveHandOff(list);
}
