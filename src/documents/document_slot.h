#pragma once

#include <QString>
#include <array>
#include <cstdint>

class TextEditor;

// The untitled marker: the file name of a document that has no file yet.
inline const QString kUntitled = QStringLiteral("Безымянный");
inline constexpr int kMaxDocs = 31;

// One entry of the document table; slot i belongs to tab i.
struct DocumentSlot {
    TextEditor *editor = nullptr;
    QString fileName;
    bool modified = false;
    std::uint8_t schemeIndex = 0;
    // The encoding (cyrillic::Encoding) the text was recognised in when opened, offered
    // for conversion until the user acts on the offer; -1 for none.
    int recodeOffer = -1;
    // The file named could not be read into the document: saving under that name asks
    // for a name first while the file is there, so that it is never replaced unawares
    // by a text that never held it.
    bool unread = false;

    bool isLive() const { return editor != nullptr; }
};

using DocumentSlots = std::array<DocumentSlot, kMaxDocs>;
