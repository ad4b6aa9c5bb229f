#pragma once

#include "core/program_dir.h"
#include "ui/prompts.h"

#include <QStringList>
#include <memory>

class AboutBox;
class DialogsOverOwners;
class MainWindow;
class MainWindowState;
class OptionsDialog;
class SchemeChoiceDialog;
class SchemeRegistry;

// The program's windows and dialogs, created in the start order and destroyed in the
// reverse one, after the application-wide set-up (translations, fonts, pictures).
// main() builds exactly one; tests build theirs the same way, so that every window is
// wired as the running program wires it.
class Application {
public:
    // paths: the files of the command line, in order, relative to the current folder
    // or absolute. programDir: the folder of the program's files, handed to each part
    // that keeps some. prompts: the questions and messages of the main window (the real
    // dialogs when null).
    Application(const QStringList &paths, const ProgramDirChoice &programDir, std::unique_ptr<Prompts> prompts = nullptr);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    MainWindow &mainWindow() const { return *m_mainWindow; }
    SchemeChoiceDialog &schemeDialog() const { return *m_schemeDialog; }
    OptionsDialog &optionsDialog() const { return *m_optionsDialog; }
    AboutBox &aboutBox() const { return *m_aboutBox; }
    SchemeRegistry &schemes() const { return *m_schemes; }

    // Shows the main window; its first showing opens the command-line files. Then asks
    // about unsaved work an earlier run left in recovery journals.
    void show();
    // Opens the files a later start handed over; when all opened, the main window comes
    // to the front.
    void openHandedFiles(const QStringList &paths);

private:
    void bindCommands();

    ProgramDirChoice m_programDir;

    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<DialogsOverOwners> m_dialogsOverOwners;
    std::unique_ptr<MainWindowState> m_windowState;
    std::unique_ptr<SchemeChoiceDialog> m_schemeDialog;
    std::unique_ptr<OptionsDialog> m_optionsDialog;
    std::unique_ptr<AboutBox> m_aboutBox;
    std::unique_ptr<SchemeRegistry> m_schemes;
};
