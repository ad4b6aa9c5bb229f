#include "tools/tools_panel.h"

#include "app/note_form.h"

ToolsPanel::ToolsPanel(TNoteForm &form)
    : QObject(&form)
    , m_form(form)
{
}
