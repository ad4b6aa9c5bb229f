#pragma once

#include "settings/settings_record.h"

#include <QDialog>

class ProgramPage;
class QStackedWidget;
class QTreeWidget;
class SyntaxPage;
class TabPage;
class TNoteForm;

// The options dialog object. It owns the settings record for the whole run: reads
// settings.cfg when it is created and writes the window block when it is destroyed.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(TNoteForm *noteForm, QWidget *parent = nullptr);
    ~TForm3() override;

    // Applies the tab colours and the caption rule to the main window's tab strip.
    void TabOptions();
    // Writes the editor block of the record to settings.cfg.
    void storeEditorBlock();

    QString settingsPath() const;

    TSettingsRecord Settings;

    // The dialog: page tree, pages and their handlers (form3_pages.cpp).
    void FormShow();
    void TreeView1Change();
    // OK of the program page and of the tab page.
    void Button1Click();
    // Every closing: the syntax page's duties.
    void FormClose();
    // 1 once the controls have been filled from the record.
    int Tag = 0;
    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *Pages = nullptr;
    ProgramPage *Panel2 = nullptr;
    SyntaxPage *Panel1 = nullptr;
    TabPage *Panel4 = nullptr;

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void setUpWindow();
    void buildPages();
    void fillControls();
    void storeControls();

    void FormCreate();
    void FormDestroy();
    void applyWindowBlock();
    void refreshWindowBlock();

    TNoteForm *m_noteForm;
};
