#pragma once

#include "core/settings_record.h"

#include <QDialog>
#include <functional>

class Workspace;
class OptionsPage;
class ProgramPage;
class QStackedWidget;
class QTreeWidget;
class TabPage;

// What the settings record's window block describes: the main window's bounds, bars,
// switches, tools panel and recent files. The window's owner provides it.
class WindowStateStore {
public:
    virtual ~WindowStateStore() = default;
    virtual void apply(const SettingsRecord &record) = 0;
    virtual void refresh(SettingsRecord &record) const = 0;
};

// The options dialog object. It owns the settings record for the whole run: reads
// settings.cfg when it is created and writes the window block when it is destroyed.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // workspace: its tab strip follows the tab options, and its prompts ask for colours.
    // windowState: applied from settings.cfg at once, and read back at the end.
    // Either may be null. programDir: the folder of settings.cfg.
    OptionsDialog(Workspace *workspace, WindowStateStore *windowState, const QString &programDir,
                  QWidget *parent = nullptr);
    ~OptionsDialog() override;

    // The page "Синтаксис", made at the dialog's first showing.
    void setSyntaxPageMaker(std::function<OptionsPage *(QWidget *parent)> maker) { m_makeSyntaxPage = std::move(maker); }

    // The tab colours and the caption rule to the tab strip.
    void applyTabOptions();
    // Writes the editor block of the record to settings.cfg.
    void storeEditorBlock();
    QString settingsPath() const;

    SettingsRecord settings;

    // The dialog's parts, built at its first showing (options_dialog_pages.cpp).
    QTreeWidget *pageTree() const { return m_pageTree; }
    QStackedWidget *pages() const { return m_pages; }
    ProgramPage *programPage() const { return m_programPage; }
    OptionsPage *syntaxPage() const { return m_syntaxPage; }
    TabPage *tabPage() const { return m_tabPage; }

    // OK of the program page and of the tab page: stores the controls, applies and
    // writes them; the dialog closes unless a page keeps it open.
    void acceptChanges();

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void setUpWindow();
    void buildPages();
    void showSelectedPage();
    void fillControls();
    void storeControls();

    Workspace *m_workspace;
    WindowStateStore *m_windowState;
    QString m_programDir;
    std::function<OptionsPage *(QWidget *parent)> m_makeSyntaxPage;
    bool m_filled = false;
    QTreeWidget *m_pageTree = nullptr;
    QStackedWidget *m_pages = nullptr;
    ProgramPage *m_programPage = nullptr;
    OptionsPage *m_syntaxPage = nullptr;
    TabPage *m_tabPage = nullptr;
};
