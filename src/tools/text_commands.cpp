#include "tools/text_commands.h"

#include "app/note_form.h"

TextCommands::TextCommands(TNoteForm &form)
    : QObject(&form)
    , m_form(form)
{
}
