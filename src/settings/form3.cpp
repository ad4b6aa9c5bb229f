/*
 * Carries settings between settings.cfg, the record and the main window. Construction starts from
 * the defaults and, if the file exists, reads and applies the window block, then the editor block
 * with the tab options. Destruction goes the other way for the window block alone; the editor
 * block is written only through storeEditorBlock().
 */
#include "settings/form3.h"

#include "app/note_form.h"
#include "documents/doc_tab_bar.h"
#include "documents/tab_caption.h"
#include "platform/program_dir.h"
#include "settings/window_state.h"

#include <QAction>

TForm3::TForm3(TNoteForm *noteForm, QWidget *parent)
    : QDialog(parent)
    , Settings(defaultSettingsRecord())
    , m_noteForm(noteForm)
{
    setWindowTitle(QStringLiteral("Настройки"));
    setUpWindow();
    FormCreate();
}

TForm3::~TForm3()
{
    FormDestroy();
}

QString TForm3::settingsPath() const
{
    return programDir() + QStringLiteral("settings.cfg");
}

void TForm3::FormCreate()
{
    const QString path = settingsPath();
    // Without the file the defaults stay in the record and nothing is applied to the main window.
    if (!settingsFileExists(path))
        return;
    readWindowBlock(path, Settings);
    applyWindowBlock();
    readEditorBlock(path, Settings);
    TabOptions();
}

void TForm3::FormDestroy()
{
    // Refresh before the write, or the file would get the window state read at the start.
    refreshWindowBlock();
    writeWindowBlock(settingsPath(), Settings);
}

void TForm3::storeEditorBlock()
{
    writeEditorBlock(settingsPath(), Settings);
}

void TForm3::TabOptions()
{
    if (!m_noteForm)
        return;
    TDocTabBar *tab = m_noteForm->Tab;
    tab->setSelectedColors(Settings.TabColor, Settings.TabColorTo);
    tab->setHoverColors(Settings.TabHoverColor, Settings.TabHoverColorTo);
    // The tab index also indexes Docs, so both must keep the same order.
    for (int i = 0; i < tab->count(); ++i)
        tab->setTabText(i, tabCaptionForName(m_noteForm->Docs[i].FileName, Settings.ShowExtension != 0));
}

void TForm3::applyWindowBlock()
{
    if (m_noteForm)
        applyWindowState(*m_noteForm, Settings);
}

void TForm3::refreshWindowBlock()
{
    if (m_noteForm)
        refreshWindowState(*m_noteForm, Settings);
}
