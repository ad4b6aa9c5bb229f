#pragma once

#include <QObject>

class TNoteForm;

// The tools panel docked at the left of the main window: file browser, find and
// replace page, character table. Connects itself to the main window's items.
class ToolsPanel : public QObject {
    Q_OBJECT
public:
    explicit ToolsPanel(TNoteForm &form);

private:
    TNoteForm &m_form;
};
