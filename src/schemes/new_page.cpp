/*
 * Holds the new-document menu table and carries out a choice from it by creating a page, then
 * giving it the scheme.
 */
#include "schemes/new_page.h"

#include "app/note_form.h"
#include "schemes/lexer_adapter.h"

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

bool newSchemeDocument(TNoteForm &form, int k)
{
    if (!form.N7Click())
        return false;
    // Fetched only after N7Click() has succeeded, because an earlier pointer would name the
    // previously current document and restyle that one.
    TDocSlot *doc = form.currentDoc();
    if (!doc)
        return false;
    applyScheme(*doc, k);
    return true;
}
