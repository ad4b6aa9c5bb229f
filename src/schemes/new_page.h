#pragma once

#include <array>

class TNoteForm;

// An item of the submenu "Создать": position 0 makes a plain text document, position k
// (1..10) a document with scheme k. The pictures are those of schemeImageIcon().
struct NewDocumentItem {
    const char *caption;
    int image;
};
const std::array<NewDocumentItem, 11> &newDocumentItems();

// The work of NewPage for the item at position k (1..10): a new untitled document
// (N7Click) that shows scheme k and records it as its SchemeIndex. False when no
// document could be created.
bool newSchemeDocument(TNoteForm &form, int k);
