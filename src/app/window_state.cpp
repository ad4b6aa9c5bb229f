/*
 * Moves the stored settings into the main window and takes them back. Applying pushes the record's
 * values through the window, its commands, tools panel and document table; refreshing reads the
 * current state from the same places into the record. The two sides depend on each other's value
 * ranges, so a change to how one stores a field must be matched in the other. The class at the end
 * only forwards to the two functions, and holds the window by reference, so the window must
 * outlive it.
 */
#include "app/window_state.h"

#include "app/commands.h"
#include "app/main_window.h"
#include "app/panels_ini.h"
#include "core/settings_record.h"
#include "core/window_bounds.h"
#include "documents/document_table.h"
#include "tools/tools_panel.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

constexpr int kDesignedEscAction = 2;
constexpr int kDesignedToolPage = 0;
constexpr int kRecentSlots = 5;

// With designed 2, a stored 1 stays 1 and a stored 7 becomes 2.
int withinDesignedRange(int value, int designed)
{
    return value <= 2 ? value : designed;
}

} // namespace

void applyWindowState(MainWindow &window, const SettingsRecord &record)
{
    // primaryScreen() is null when there is no screen; an empty rectangle then stands for the
    // available area.
    const QScreen *screen = QGuiApplication::primaryScreen();
    window.setOuterBounds(saneWindowBounds(record.WindowLeft, record.WindowTop, record.WindowWidth,
                                         record.WindowHeight,
                                         screen ? screen->availableVirtualGeometry() : QRect(),
                                         window.minimumOuterSize()));
    window.setToolBarShown(record.ToolbarVisible != 0);
    window.setStatusBarShown(record.StatusBarVisible != 0);
    window.setStayOnTop(record.StayOnTop != 0);
    window.setTransparency(record.TransparencyMode != 0);
    // The item flips its own mark, and the history follows it.
    if (window.commands().action(Command::RememberFiles)->isChecked() != (record.RememberFiles != 0))
        window.commands().action(Command::RememberFiles)->trigger();
    // A stored visible panel changes nothing here; the dock is left as it already is.
    if (!record.ToolPanelVisible)
        window.toolsPanel().dock->hide();
    window.toolsPanel().selectPage(withinDesignedRange(record.ToolTabIndex, kDesignedToolPage));
    window.setEscAction(withinDesignedRange(record.EscAction, kDesignedEscAction));
    for (const TRecentSlot &slot : record.RecentFiles) {
        // An empty slot is skipped rather than ending the loop, so a filled slot after it is still
        // added.
        if (slot.Length != 0)
            window.documents().addRecentFile(recentSlotText(slot), false);
    }
}

void refreshWindowState(const MainWindow &window, SettingsRecord &record)
{
    const QRect bounds = window.outerBounds();
    record.WindowLeft = bounds.left();
    record.WindowTop = bounds.top();
    record.WindowWidth = bounds.width();
    record.WindowHeight = bounds.height();
    record.ToolbarVisible = window.commands().action(Command::ShowToolBar)->isChecked();
    record.StatusBarVisible = window.commands().action(Command::ShowStatusBar)->isChecked();
    record.StayOnTop = window.commands().action(Command::StayOnTop)->isChecked();
    record.TransparencyMode = window.commands().action(Command::Transparency)->isChecked();
    record.RememberFiles = window.commands().action(Command::RememberFiles)->isChecked();
    record.ToolPanelVisible = window.panelsLayout().panelShown();
    // Only the low byte is kept: an index of -1 would be stored as 255, which applyWindowState
    // turns into page 0.
    record.ToolTabIndex = std::uint8_t(window.toolsPanel().pageIndex() & 0xFF);
    const QStringList history = window.documents().recentFiles();
    // Both limits matter: a short history leaves later slots alone, and a sixth entry is not
    // stored.
    for (int i = 0; i < history.size() && i < kRecentSlots; ++i)
        setRecentSlotText(record.RecentFiles[i], history[i]);
    const int esc = window.escAction();
    if (esc >= 0)
        record.EscAction = std::uint8_t(esc);
}

MainWindowState::MainWindowState(MainWindow &window)
    : m_window(window)
{
}

void MainWindowState::apply(const SettingsRecord &record)
{
    applyWindowState(m_window, record);
}

void MainWindowState::refresh(SettingsRecord &record) const
{
    refreshWindowState(m_window, record);
}
