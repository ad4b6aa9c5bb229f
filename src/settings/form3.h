#pragma once

#include "settings/settings_record.h"

#include <QDialog>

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

private:
    void FormCreate();
    void FormDestroy();
    void applyWindowBlock();
    void refreshWindowBlock();

    TNoteForm *m_noteForm;
};

extern TForm3 *Form3;
