/*
 * Carries window state between a settings record and the form, in both directions.
 * applyWindowState pushes the record into the form, first correcting numbers outside their range;
 * refreshWindowState reads the form back into the same fields. The record belongs to the caller,
 * and no file is touched here.
 */
#include "settings/window_state.h"

#include "app/note_form.h"
#include "settings/panels_ini.h"
#include "settings/settings_record.h"
#include "settings/window_bounds.h"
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

// Brings a stored choice back into the range up to 2: 2 stays 2, while 3 or 255 becomes the
// designed default.
int withinDesignedRange(int value, int designed)
{
    return value <= 2 ? value : designed;
}

} // namespace

void applyWindowState(TNoteForm &form, const TSettingsRecord &record)
{
    // The area spans the whole virtual desktop, so a window left on a second monitor stays there.
    // Without a screen an empty rectangle stands in.
    const QScreen *screen = QGuiApplication::primaryScreen();
    form.setOuterBounds(saneWindowBounds(record.WindowLeft, record.WindowTop, record.WindowWidth,
                                         record.WindowHeight,
                                         screen ? screen->availableVirtualGeometry() : QRect(),
                                         form.minimumOuterSize()));
    form.setToolbarShown(record.ToolbarVisible != 0);
    form.setStatusBarShown(record.StatusBarVisible != 0);
    form.setStayOnTop(record.StayOnTop != 0);
    form.setTransparency(record.TransparencyMode != 0);
    // The item flips its own mark, and the history follows it.
    if (form.N49->isChecked() != (record.RememberFiles != 0))
        form.N49Click();
    // Only hiding is done here; a nonzero flag leaves the panel as the form made it.
    if (!record.ToolPanelVisible)
        form.Tools->Tool_Panel->hide();
    form.Tools->selectPage(withinDesignedRange(record.ToolTabIndex, kDesignedToolPage));
    form.setEscAction(withinDesignedRange(record.EscAction, kDesignedEscAction));
    for (const TRecentSlot &slot : record.RecentFiles) {
        if (slot.Length != 0)
            form.AddMenu(recentSlotText(slot), false);
    }
}

void refreshWindowState(const TNoteForm &form, TSettingsRecord &record)
{
    const QRect bounds = form.outerBounds();
    record.WindowLeft = bounds.left();
    record.WindowTop = bounds.top();
    record.WindowWidth = bounds.width();
    record.WindowHeight = bounds.height();
    record.ToolbarVisible = form.N25->isChecked();
    record.StatusBarVisible = form.N26->isChecked();
    record.StayOnTop = form.N46->isChecked();
    record.TransparencyMode = form.N48->isChecked();
    record.RememberFiles = form.N49->isChecked();
    record.ToolPanelVisible = form.Panels->panelShown();
    // The mask keeps the low byte, so an index of -1 is stored as 255, which applyWindowState
    // turns into page 0.
    record.ToolTabIndex = std::uint8_t(form.Tools->pageIndex() & 0xFF);
    const QStringList history = form.historyPaths();
    for (int i = 0; i < history.size() && i < kRecentSlots; ++i)
        setRecentSlotText(record.RecentFiles[i], history[i]);
    // A negative answer leaves the record's earlier choice as it was.
    const int esc = form.escAction();
    if (esc >= 0)
        record.EscAction = std::uint8_t(esc);
}
