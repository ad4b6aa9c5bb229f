#pragma once

#include "documents/file_identity.h"

#include <QString>
#include <array>
#include <cstdint>

class DocumentJournal;
class TextEditor;

// The untitled marker: the file name of a document that has no file yet.
inline const QString kUntitled = QStringLiteral("Безымянный");
inline constexpr int kMaxDocs = 31;

// What the document's bar above the text says about its file on disk.
enum class DiskNotice {
    None,
    Reloaded,  // changed by another program and read again
    Changed,   // changed by another program while the document has unsaved changes
    Deleted,   // deleted or renamed away
};

// One open document: its editor and what it knows of its file. Whether it has unsaved
// changes is the editor's save point alone (TextEditor::isModified, followed through
// TextEditor::modificationChanged). Slot i of the document table belongs to tab i.
struct Document {
    TextEditor *editor = nullptr;
    // The recovery journal the editor reports to (the editor owns it).
    DocumentJournal *journal = nullptr;
    QString fileName;
    std::uint8_t schemeIndex = 0;
    // The encoding (cyrillic::Encoding) the text was recognised in when opened, offered
    // for conversion until the user acts on the offer or converts the text; -1 for none.
    int recodeOffer = -1;
    // The file named could not be read into the document: saving under that name asks
    // for a name first while the file is there, so that it is never replaced unawares
    // by a text that never held it.
    bool unread = false;
    // The file as the document last read or wrote it; nothing for an untitled document.
    FileIdentity disk;
    // The file as last looked at: a change is told once, not at every look.
    FileIdentity seen;
    DiskNotice notice = DiskNotice::None;

    bool isLive() const { return editor != nullptr; }
    bool isModified() const;
    // Has a file that it was read from or written to.
    bool hasFile() const { return isLive() && fileName != kUntitled && !unread; }
};

using DocumentList = std::array<Document, kMaxDocs>;
