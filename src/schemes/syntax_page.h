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

    void ComboBox1Change(int index);
    void LBAttrClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void ColorBox1Change();
    void ColorBox2Change();
    void SETestChange();
    // OK of this page: saves the schemes when the picker was used, then asks to close.
    void Button3Click();

    // The dialog's first showing: the sample from Test.txt when that file exists.
    void loadSample();
    void firstShown() override { loadSample(); }
    bool commit() override { return saveSchemesIfTouched(); }
    void dialogClosed() override { FormClose(); }
    // Saves the scheme files when the picker was used; false (after the error box) when
    // a file could not be written.
    bool saveSchemesIfTouched();
    // Every closing of the dialog: undoes unsaved scheme edits by reloading the scheme
    // files, writes an edited sample to Test.txt and resets both flags.
    void FormClose();

    static QString samplePath();

    // The schemes-touched flag (set by the picker) and the sample-edited flag.
    bool SchemesTouched = false;
    bool SampleEdited = false;
    Scheme *EditedScheme = nullptr;

    QLabel *Label4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *LBAttr = nullptr;
    QLabel *Label1 = nullptr;
    ColorBox *ColorBox1 = nullptr;
    QLabel *Label3 = nullptr;
    ColorBox *ColorBox2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    TextEditor *SETest = nullptr;


private:
    // The selected attribute's index in EditedScheme, or -1 when there is none.
    int selectedAttribute() const;
    void styleClick(QCheckBox *box, int style);
    void setStyleControlsEnabled(bool enabled);
    void showAttribute(int index);

    SchemeRegistry &m_schemes;
    std::function<Prompts *()> m_prompts;
};
