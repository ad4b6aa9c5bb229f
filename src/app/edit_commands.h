#pragma once

#include <QObject>

class CommandSet;
class QWidget;
class Workspace;

// Cut, copy, paste, delete, select all and undo act on the focused editor or edit
// field, else on the current document's editor; their items follow what it allows.
class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(CommandSet &commands, Workspace &documents, QObject *parent);

    enum class Edit { Cut, Copy, Paste, SelectAll, Undo, Delete };
    void run(Edit edit);
    void redo();
    void updateActions();

private:
    QWidget *target();

    CommandSet &m_commands;
    Workspace &m_documents;
};
