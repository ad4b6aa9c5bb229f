#pragma once

#include <QObject>

class TNoteForm;

// The commands that act on the text of the current document: case conversion,
// insertion of date, time and file name, code page conversion, go to, and the view
// commands (font, zoom, word wrap). Connects itself to the main window's items.
class TextCommands : public QObject {
    Q_OBJECT
public:
    explicit TextCommands(TNoteForm &form);

private:
    TNoteForm &m_form;
};
