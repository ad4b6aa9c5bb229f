/*
 * Keeps the record in step with settings.cfg and passes it on to the window state store and the
 * workspace. At construction the window block is read and applied first, then the editor block and
 * the tab options; without a file the defaults stay and nothing is applied. Destruction refreshes
 * the window block and writes it.
 */
#include "settings/options_dialog.h"

#include "documents/workspace.h"

OptionsDialog::OptionsDialog(Workspace *workspace, WindowStateStore *windowState, const QString &programDir,
                             QWidget *parent)
    : QDialog(parent)
    , settings(defaultSettingsRecord())
    , m_workspace(workspace)
    , m_windowState(windowState)
    , m_programDir(programDir)
{
    setWindowTitle(QStringLiteral("Настройки"));
    setUpWindow();
    const QString path = settingsPath();
    if (!settingsFileExists(path))
        return;
    readWindowBlock(path, settings);
    if (m_windowState)
        m_windowState->apply(settings);
    readEditorBlock(path, settings);
    applyTabOptions();
}

OptionsDialog::~OptionsDialog()
{
    if (m_windowState)
        m_windowState->refresh(settings);
    writeWindowBlock(settingsPath(), settings);
}

QString OptionsDialog::settingsPath() const
{
    // Joined without a separator, so the folder must end in one: "C:/Notes/" gives
    // "C:/Notes/settings.cfg".
    return m_programDir + QStringLiteral("settings.cfg");
}

void OptionsDialog::storeEditorBlock()
{
    writeEditorBlock(settingsPath(), settings);
}

void OptionsDialog::applyTabOptions()
{
    if (m_workspace)
        m_workspace->applyTabOptions(settings.TabColor, settings.TabColorTo, settings.TabHoverColor,
                                     settings.TabHoverColorTo, settings.ShowExtension != 0);
}
