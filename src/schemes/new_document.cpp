/*
 * Supplies the fixed list of new-document menu items and creates a document that opens with a
 * chosen scheme.
 */
#include "schemes/new_document.h"

#include "documents/document.h"
#include "documents/workspace.h"

namespace {

// Kept in scheme list order: position k creates a document with scheme k.
constexpr std::array<NewDocumentItem, 11> kItems = {{
    {"Текстовый файл", 0},
    {"Pascal Source Code", 1},
    {"C++ Source Code", 1},
    {"HTML Document", 2},
    {"CSS style", 3},
    {"Configuration Files", 3},
    {"JavaScript", 4},
    {"VBScript", 5},
    {"XML Document", 6},
    {"PHP Script", 1},
    {"Perl/CGI Script", 1},
}};

} // namespace

const std::array<NewDocumentItem, 11> &newDocumentItems() { return kItems; }

bool newSchemeDocument(Workspace &workspace, DocumentSchemes &schemes, int k)
{
    if (!workspace.newDocument())
        return false;
    Document *doc = workspace.currentDocument();
    // The scheme goes to whichever document is current after newDocument(), so creation must come
    // first; having no current document also counts as failure.
    if (!doc)
        return false;
    schemes.apply(*doc, k);
    return true;
}
