#pragma once

#include "app/application.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "core/program_dir.h"
#include "documents/document_tab_bar.h"
#include "documents/document_table.h"
#include "documents/status_bar.h"
#include "schemes/new_document.h"
#include "schemes/scheme_registry.h"
#include "scripted_prompts.h"
#include "settings/options_dialog.h"
#include "tools/text_commands.h"
#include "tools/tools_panel.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The program's windows as main() creates them, with a fresh temporary folder as
// program directory and scripted questions.
class ApplicationFixture {
protected:
    void initFixture()
    {
        m_dir = std::make_unique<QTemporaryDir>();
    }

    // Ends the program: its windows go in the reverse order of creation.
    void cleanupFixture()
    {
        m_window = nullptr;
        m_options = nullptr;
        m_app.reset();
    }

    // Builds the windows without showing them; show() then opens the files.
    void create(const QStringList &args = {})
    {
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        m_app = std::make_unique<Application>(args, programDirAt(m_dir->path()), std::move(prompts));
        m_window = &m_app->mainWindow();
        m_options = &m_app->optionsDialog();
    }

    void start(const QStringList &args = {})
    {
        create(args);
        m_app->show();
    }

    QString writeFile(const QString &name, const QByteArray &bytes = "text") const
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    QByteArray readFile(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    ScriptedPrompts *prompts() const { return m_prompts; }
    // The program's folder: settings, Panels.ini, Highlighters/, Recovery/.
    QString programDir() const { return programDirAt(m_dir->path()).dir; }

    // A command as the user gives it: its main-menu item, or its tool bar button.
    struct Trigger {
        Command command;
        bool toolButton = false;
    };
    QAction *actionOf(Trigger item) const
    {
        return item.toolButton ? m_window->commands().toolButton(item.command)
                               : m_window->commands().action(item.command);
    }
    void trigger(Trigger item) const { actionOf(item)->trigger(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;
    MainWindow *m_window = nullptr;
    OptionsDialog *m_options = nullptr;
    ScriptedPrompts *m_prompts = nullptr;
};
