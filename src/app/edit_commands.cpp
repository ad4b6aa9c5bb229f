/*
 * Routes the editing commands to one text widget and keeps their menu items enabled to match it.
 * The widget is chosen in one place for both running and enabling, so an item reflects the state
 * of the widget a click would act on. Items are recomputed after each routed command and on focus
 * and clipboard changes; a change of selection or text inside an editor has to be reported from
 * outside. Redo stands apart: it goes to the current document, and its item is not updated here.
 */
#include "app/edit_commands.h"

#include "app/commands.h"
#include "documents/document.h"
#include "documents/workspace.h"
#include "editor/editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

EditCommands::EditCommands(CommandSet &commands, Workspace &documents, QObject *parent)
    : QObject(parent)
    , m_commands(commands)
    , m_documents(documents)
{
    const std::pair<Command, Edit> edits[] = {{Command::Cut, Edit::Cut},           {Command::Copy, Edit::Copy},
                                              {Command::Paste, Edit::Paste},       {Command::SelectAll, Edit::SelectAll},
                                              {Command::Undo, Edit::Undo},         {Command::Delete, Edit::Delete}};
    // Each handler keeps its own copy of the enum value, because the array is gone once the
    // constructor returns.
    for (const auto &[command, edit] : edits)
        commands.bind(command, [this, edit = edit] { run(edit); });
    commands.bind(Command::Redo, this, &EditCommands::redo);
    connect(qApp, &QApplication::focusChanged, this, &EditCommands::updateActions);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::updateActions);
}

// Returns null when no text widget has the focus and no document is open. Callers need no check
// for that, since qobject_cast of null gives null and both of their branches are then skipped.
QWidget *EditCommands::target()
{
    QWidget *focused = QApplication::focusWidget();
    if (qobject_cast<TextEditor *>(focused) || qobject_cast<QLineEdit *>(focused))
        return focused;
    Document *doc = m_documents.currentDocument();
    return doc ? doc->editor : nullptr;
}

void EditCommands::run(Edit edit)
{
    QWidget *widget = target();
    if (auto *editor = qobject_cast<TextEditor *>(widget)) {
        switch (edit) {
        case Edit::Cut: editor->cut(); break;
        case Edit::Copy: editor->copy(); break;
        case Edit::Paste: editor->paste(); break;
        case Edit::SelectAll: editor->selectAll(); break;
        case Edit::Undo: editor->undo(); break;
        case Edit::Delete: editor->removeSelectedText(); break;
        }
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        switch (edit) {
        case Edit::Cut: line->cut(); break;
        case Edit::Copy: line->copy(); break;
        case Edit::Paste: line->paste(); break;
        case Edit::SelectAll: line->selectAll(); break;
        case Edit::Undo: line->undo(); break;
        case Edit::Delete: line->del(); break;
        }
    }
    // An edit can change what is possible next without any focus or clipboard signal: after
    // SelectAll, for example, Copy has to become enabled.
    updateActions();
}

// Redo acts on the current document alone.
void EditCommands::redo()
{
    if (Document *doc = m_documents.currentDocument())
        doc->editor->redo();
}

void EditCommands::updateActions()
{
    QWidget *widget = target();
    const auto *editor = qobject_cast<TextEditor *>(widget);
    const auto *line = qobject_cast<QLineEdit *>(widget);
    const bool any = editor || line;
    // Having no target counts as read-only, which turns off the items that change text.
    const bool readOnly = editor ? editor->isReadOnly() : line ? line->isReadOnly() : true;
    const bool selection = editor ? editor->hasSelectedText() : line && line->hasSelectedText();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    m_commands.action(Command::Cut)->setEnabled(selection && !readOnly);
    m_commands.action(Command::Copy)->setEnabled(selection);
    m_commands.action(Command::Delete)->setEnabled(selection && !readOnly);
    m_commands.action(Command::Paste)->setEnabled(any && !readOnly && clip && clip->hasText());
    m_commands.action(Command::Undo)->setEnabled(editor ? editor->canUndo() : line && line->isUndoAvailable());
    m_commands.action(Command::SelectAll)->setEnabled(editor ? editor->length() > 0 : line && !line->text().isEmpty());
}
