#include "documents/document.h"

#include "platform/editor.h"

bool Document::isModified() const
{
    return editor && editor->isModified();
}
