#pragma once

#include "app/note_form.h"
#include "platform/program_dir.h"
#include "settings/form3.h"
#include "scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The main window and the options dialog object as the program creates them, with a
// fresh temporary folder as program directory and scripted questions.
class FormFixture {
protected:
    void initFixture()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        setProgramDir(m_dir->path());
    }

    // Destroys in the program's order: the options dialog first.
    void cleanupFixture()
    {
        m_form3.reset();
        m_form.reset();
    }

    void start(const QStringList &args = {})
    {
        m_form = std::make_unique<TNoteForm>(args);
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        m_form->setPrompts(std::move(prompts));
        m_form3 = std::make_unique<TForm3>(m_form.get());
        m_form->show();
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
    std::unique_ptr<TNoteForm> m_form;
    std::unique_ptr<TForm3> m_form3;
    ScriptedPrompts *m_prompts = nullptr;
};
