#pragma once

#include "core/stored_color.h"

#include <QString>

class DocumentSchemes;
class Prompts;
class QDialog;
class QWidget;
class TextEditor;
struct Document;

// What the tools, the scheme dialogs and the options dialog may ask of the open
// documents and of the window that shows them.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The slot of the selected tab, or nullptr with no tab open.
    virtual Document *currentDocument() = 0;
    // An untitled document in the next free slot, selected; false (after telling the
    // user) when all slots are in use.
    virtual bool newDocument() = 0;
    // A new document with the file at path; false when it could not be created or read.
    virtual bool openFile(const QString &path) = 0;
    // Selects the tab of the document holding the file at path, or opens the file in a
    // new tab; nullptr when it could not be opened.
    virtual Document *showFile(const QString &path) = 0;

    // Questions and messages; tests install scripted ones.
    virtual Prompts &prompts() = 0;
    // The window the documents are shown in: the owner of dialogs.
    virtual QWidget *window() = 0;
    // Places dialog at the centre of the window and shows it modally.
    virtual int showCentered(QDialog *dialog) = 0;
    // The name last chosen in the Open dialog, which "Имя файла" shares.
    virtual QString &lastOpenName() = 0;
    // How documents take their schemes; nullptr before the scheme list exists.
    virtual DocumentSchemes *schemes() = 0;
    // Tab colours and captions after the options change.
    virtual void applyTabOptions(StoredColor color, StoredColor colorTo, StoredColor hover, StoredColor hoverTo,
                                 bool showExtension) = 0;
};

// How documents take their syntax schemes; the scheme list provides it.
class DocumentSchemes {
public:
    virtual ~DocumentSchemes() = default;

    // The scheme a file opens with (1..10), 0 for none.
    virtual int schemeForPath(const QString &path) const = 0;
    // Puts scheme k on the editor before its text comes in (0: plain text).
    virtual void attach(TextEditor *editor, int k) = 0;
    // The document shows scheme k and records it (anything outside 1..10: none).
    virtual void apply(Document &doc, int k) = 0;
    // Styles follow a change of the editor's font or colour.
    virtual void refreshStyles(TextEditor *editor) = 0;
};
