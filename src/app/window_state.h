#pragma once

#include "settings/options_dialog.h"

struct SettingsRecord;
class MainWindow;

// The window block of the settings record meets the main window twice: applied once at
// start, right after it is read, and taken back once at program end, before it is written.

// Bounds (within the minimum size), tool bar, status bar, stay on top, transparency,
// remembered files, tools panel and its page, the Esc action and the recent files.
// Each switch is set to its stored state, which equals one use of its command where
// that differs from the designed state. An Esc action or page above 2 counts as the
// designed one ("Без действия", page 0).
void applyWindowState(MainWindow &window, const SettingsRecord &record);

// The reverse: restored bounds for a minimized window, the maximized bounds without the
// maximized state, the check marks, the panel and its page, the history captions (cut to
// 100 characters, the rest of each slot and the slots after the last item untouched)
// and the Esc action (kept when no item is checked).
void refreshWindowState(const MainWindow &window, SettingsRecord &record);

// The same for the options dialog, which reads and writes the record.
class MainWindowState : public WindowStateStore {
public:
    explicit MainWindowState(MainWindow &window);
    void apply(const SettingsRecord &record) override;
    void refresh(SettingsRecord &record) const override;

private:
    MainWindow &m_window;
};
