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

    bool isLive() const { return editor != nullptr; }
};

using DocumentSlots = std::array<DocumentSlot, kMaxDocs>;
