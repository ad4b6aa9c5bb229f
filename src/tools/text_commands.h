#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QWidget;
class TFPos;
class TNoteForm;
class TextEditor;

// What the font dialog edits: the face, size and style, and the text's colour.
struct FontChoice {
    QFont font;
    QColor color;
};

// The commands that act on the text of the current document: case conversion,
// insertion of date, time and file name, code page conversion, go to, and the view
// commands (font, zoom, word wrap). Connects itself to the main window's items.
class TextCommands : public QObject {
    Q_OBJECT
public:
    explicit TextCommands(TNoteForm &form);
    ~TextCommands() override;

    // Case of the selection.
    void N60Click();
    void N59Click();
    // Date, time and a picked file's path at the caret.
    void N111Click();
    void N54Click();
    void N56Click();
    // Whole-text code page conversion.
    void DosWindows1Click();
    void WindowsDos1Click();
    void Koi81Click();
    // The go-to dialog.
    void N70Click();
    TFPos *goToDialog() const { return m_goTo; }
    // View: font dialog, one point larger or smaller, word wrap.
    void FontEdit1Execute();
    void ToolButton15Click();
    void ToolButton16Click();
    void ToolButton19Click();

    // The clock of the date and time commands; tests give a fixed time.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // The font dialog: edits the choice and returns true when the user confirms.
    std::function<bool(QWidget *owner, FontChoice &choice)> chooseFont;

private:
    TextEditor *currentEditor() const;
    void connectItem(const char *name, void (TextCommands::*handler)());
    void convertSelection(QByteArray (*convert)(QByteArrayView));
    void insertText(const QByteArray &bytes);
    void recode(std::uint8_t (*map)(std::uint8_t));
    void zoom(int points);
    void showWrap(bool on);

    TNoteForm &m_form;
    TFPos *m_goTo = nullptr;
    bool runFontDialog(QWidget *owner, FontChoice &choice);

    FontChoice m_dialogChoice;
};
