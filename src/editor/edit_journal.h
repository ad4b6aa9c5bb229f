#pragma once

#include "editor/editor_undo.h"

#include <array>
#include <cstdint>

// Told of every change an editor's history records, so that the changes can be kept
// outside the program (the recovery journal). Calls come on the editor's thread, after
// the text has changed; they must not call back into the editor's history.
class EditJournal {
public:
    virtual ~EditJournal() = default;
    // A new undo step: its ops, or a document swap with the operation that made it
    // (EditStep::operation, empty when unknown).
    virtual void stepDone(const EditStep &step) = 0;
    // step was taken back (undone) or done again.
    virtual void stepReplayed(const EditStep &step, bool undone) = 0;
    // Every byte of the text went through table; the history was emptied.
    virtual void textMapped(const std::array<std::uint8_t, 256> &table) = 0;
    // The whole text was replaced; the history was emptied.
    virtual void textReplaced() = 0;
};
