#include "settings/form3.h"

#include "app/note_form.h"
#include "documents/doc_tab_bar.h"
#include "documents/tab_caption.h"
#include "platform/program_dir.h"
#include "settings/window_bounds.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

TForm3 *Form3 = nullptr;

TForm3::TForm3(TNoteForm *noteForm, QWidget *parent)
    : QDialog(parent)
    , Settings(defaultSettingsRecord())
    , m_noteForm(noteForm)
{
    Form3 = this;
    setWindowTitle(QStringLiteral("Настройки"));
    FormCreate();
}

TForm3::~TForm3()
{
    FormDestroy();
    if (Form3 == this)
        Form3 = nullptr;
}

QString TForm3::settingsPath() const
{
    return programDir() + QStringLiteral("settings.cfg");
}

void TForm3::FormCreate()
{
    const QString path = settingsPath();
    if (!settingsFileExists(path))
        return;
    readWindowBlock(path, Settings);
    applyWindowBlock();
    readEditorBlock(path, Settings);
    TabOptions();
}

void TForm3::FormDestroy()
{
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
    for (int i = 0; i < tab->count(); ++i)
        tab->setTabText(i, tabCaptionForName(m_noteForm->Docs[i].FileName, Settings.ShowExtension != 0));
}

void TForm3::applyWindowBlock()
{
    if (!m_noteForm)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    m_noteForm->setOuterBounds(saneWindowBounds(Settings.WindowLeft, Settings.WindowTop, Settings.WindowWidth,
                                                Settings.WindowHeight,
                                                screen ? screen->availableVirtualGeometry() : QRect()));
    if (!Settings.RememberFiles)
        m_noteForm->N49Click();
    for (const TRecentSlot &slot : Settings.RecentFiles) {
        if (slot.Length != 0)
            m_noteForm->AddMenu(recentSlotText(slot), false);
    }
}

void TForm3::refreshWindowBlock()
{
    if (!m_noteForm)
        return;
    const QRect bounds = m_noteForm->outerBounds();
    Settings.WindowLeft = bounds.left();
    Settings.WindowTop = bounds.top();
    Settings.WindowWidth = bounds.width();
    Settings.WindowHeight = bounds.height();
    Settings.RememberFiles = m_noteForm->N49->isChecked();
    const QStringList history = m_noteForm->historyPaths();
    for (int i = 0; i < history.size() && i < 5; ++i)
        setRecentSlotText(Settings.RecentFiles[i], history[i]);
}
