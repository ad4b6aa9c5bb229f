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
class GoToDialog;
class RecodeDialog;
class Workspace;
class TextEditor;

// What the font dialog edits: the face, size and style, and the text's colour.
struct FontChoice {
    QFont font;
    QColor color;
};

// The commands that act on the text of the current document: case conversion,
// insertion of date, time and file name, code page conversion, go to, and the view
// commands (font, zoom, word wrap).
class TextCommands : public QObject {
    Q_OBJECT
public:
    explicit TextCommands(Workspace &workspace);
    ~TextCommands() override;

    // Case of the selection.
    void toUpperCase();
    void toLowerCase();
    // Date, time and a picked file's path at the caret.
    void insertDate();
    void insertTime();
    void insertFileName();
    // Whole-text code page conversion.
    void dosToWindows();
    void windowsToDos();
    void koi8ToWindows();
    // "Перекодировать из...": the dialog, then the whole text from the chosen encoding.
    void recodeWithDialog();
    RecodeDialog *recodeDialog() const { return m_recode; }
    // The current document's bytes read as encoding (a cyrillic::Encoding) and turned
    // into Windows-1251 with the full tables: one undo step, marked modified.
    void recodeFrom(int encoding);
    // The go-to dialog.
    void goTo();
    GoToDialog *goToDialog() const { return m_goTo; }
    // View: font dialog, one point larger or smaller, word wrap.
    void editFont();
    void zoomIn();
    void zoomOut();
    void toggleWordWrap();

    // The clock of the date and time commands; tests give a fixed time.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // The font dialog: edits the choice and returns true when the user confirms.
    std::function<bool(QWidget *owner, FontChoice &choice)> chooseFont;

signals:
    // The current document's word wrap after the command, or that the marks stay.
    void wordWrapShown(bool on);
    void wordWrapUnchanged();

private:
    TextEditor *currentEditor() const;
    void insertText(const QByteArray &bytes);
    void recode(std::uint8_t (*map)(std::uint8_t));
    void zoom(int points);
    void refreshStyles(TextEditor *editor);

    Workspace &m_workspace;
    GoToDialog *m_goTo = nullptr;
    RecodeDialog *m_recode = nullptr;
    bool runFontDialog(QWidget *owner, FontChoice &choice);

    FontChoice m_dialogChoice;
};
