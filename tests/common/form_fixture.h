#pragma once

#include "app/application.h"
#include "app/note_form.h"
#include "platform/program_dir.h"
#include "settings/form3.h"
#include "scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The program's windows as main() creates them, with a fresh temporary folder as
// program directory and scripted questions.
class FormFixture {
protected:
    void initFixture()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setProgramDir(m_dir->path());
    }

    // Ends the program: its windows go in the reverse order of creation.
    void cleanupFixture()
    {
        m_form = nullptr;
        m_form3 = nullptr;
        m_app.reset();
    }

    // Builds the windows without showing them; show() then opens the files.
    void create(const QStringList &args = {})
    {
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        m_app = std::make_unique<Application>(args, std::move(prompts));
        m_form = &m_app->mainWindow();
        m_form3 = &m_app->optionsDialog();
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

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;
    TNoteForm *m_form = nullptr;
    TForm3 *m_form3 = nullptr;
    ScriptedPrompts *m_prompts = nullptr;
};
