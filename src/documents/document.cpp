/*
 * An empty slot has no editor and counts as unmodified.
 */
#include "documents/document.h"

#include "editor/editor.h"

bool Document::isModified() const
{
    return editor && editor->isModified();
}
