#pragma once

#include "ui/options_page.h"

#include <functional>

class ColorBox;
class Prompts;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class Scheme;
class SchemeRegistry;
class TextEditor;

// "Настроки синтаксиса": edits the colours and font styles of the shared scheme objects
// directly, so every document of a scheme repaints at once, with a sample editor that
// shows the picked scheme. Saving or undoing the edits happens when the dialog closes.
class SyntaxPage : public OptionsPage {
    Q_OBJECT
public:
    // prompts gives the message boxes and the colour dialog at the moment they are needed.
    SyntaxPage(SchemeRegistry &schemes, std::function<Prompts *()> prompts, QWidget *parent = nullptr);

    void showScheme(int index);
    void showSelectedAttribute();
    void boldClicked();
    void italicClicked();
    void underlineClicked();
    void strikeOutClicked();
    void foregroundChanged();
    void backgroundChanged();
    void sampleChanged();
    // OK of this page: saves the schemes when the picker was used, then asks to close.
    void saveAndClose();

    // The dialog's first showing: the sample from Test.txt when that file exists.
    void loadSample();
    void firstShown() override { loadSample(); }
    bool commit() override { return saveSchemesIfTouched(); }
    // Saves the scheme files when the picker was used; false (after the error box) when
    // a file could not be written.
    bool saveSchemesIfTouched();
    // Every closing of the dialog: undoes unsaved scheme edits by reloading the scheme
    // files, writes an edited sample to Test.txt and resets both flags.
    void dialogClosed() override;

    QString samplePath() const;

    // The schemes-touched flag (set by the picker) and the sample-edited flag.
    bool schemesTouched = false;
    bool sampleEdited = false;
    Scheme *editedScheme = nullptr;

    QLabel *schemeLabel = nullptr;
    QComboBox *schemePicker = nullptr;
    QLabel *attributeLabel = nullptr;
    QListWidget *attributeList = nullptr;
    QLabel *foregroundLabel = nullptr;
    ColorBox *foregroundBox = nullptr;
    QLabel *backgroundLabel = nullptr;
    ColorBox *backgroundBox = nullptr;
    QGroupBox *styleGroup = nullptr;
    QCheckBox *boldBox = nullptr;
    QCheckBox *italicBox = nullptr;
    QCheckBox *underlineBox = nullptr;
    QCheckBox *strikeOutBox = nullptr;
    TextEditor *sample = nullptr;


private:
    // The selected attribute's index in editedScheme, or -1 when there is none.
    int selectedAttribute() const;
    void styleClick(QCheckBox *box, int style);
    void setStyleControlsEnabled(bool enabled);
    void showAttribute(int index);

    SchemeRegistry &m_schemes;
    std::function<Prompts *()> m_prompts;
};
