#pragma once

#include <array>

class DocumentSchemes;
class Workspace;

// An item of the submenu "Создать": position 0 makes a plain text document, position k
// (1..10) a document with scheme k. The pictures are those of schemePictureIcon().
struct NewDocumentItem {
    const char *caption;
    int image;
};
const std::array<NewDocumentItem, 11> &newDocumentItems();

// The item at position k (1..10): a new untitled document that shows scheme k and
// records it as its scheme index. False when no document could be created.
bool newSchemeDocument(Workspace &workspace, DocumentSchemes &schemes, int k);
