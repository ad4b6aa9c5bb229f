#include "editor/editor_undo.h"

void UndoHistory::setLimit(int depth)
{
    m_limit = depth;
    trim();
}

// Typed characters join when each continues where the last one ended; key deletions
// join when they eat further into the same place (Backspace leftwards, Delete in place).
bool UndoHistory::joins(const EditStep &previous, const EditStep &next) const
{
    if (!previous.typing || !next.typing || previous.ops.size() != 1 || next.ops.size() != 1)
        return false;
    const EditOp &a = previous.ops.front();
    const EditOp &b = next.ops.front();
    if (a.insert != b.insert)
        return false;
    if (a.insert)
        return a.pos + a.text.size() == b.pos;
    return b.pos + b.text.size() == a.pos || b.pos == a.pos;
}

void UndoHistory::push(EditStep step, bool grouping)
{
    m_redo.clear();
    step.id = m_nextId++;
    if (grouping && !m_undo.empty() && joins(m_undo.back(), step)) {
        EditStep &top = m_undo.back();
        EditOp &a = top.ops.front();
        const EditOp &b = step.ops.front();
        if (a.insert)
            a.text += b.text;
        else if (b.pos == a.pos)
            a.text += b.text;
        else
            a = EditOp{b.pos, b.text + a.text, false};
        // The joined step is a new state: a save point on the old one no longer matches.
        top.id = step.id;
        return;
    }
    m_undo.push_back(std::move(step));
    if (m_pushed)
        m_pushed(m_undo.back());
    trim();
}

void UndoHistory::trim()
{
    while (m_limit > 0 && int(m_undo.size()) > m_limit) {
        m_baseState = m_undo.front().id;
        m_undo.pop_front();
    }
}

const EditStep &UndoHistory::undo()
{
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    return m_redo.back();
}

const EditStep &UndoHistory::redo()
{
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return m_undo.back();
}

void UndoHistory::clear(bool keepModified)
{
    const bool modified = keepModified && isModified();
    m_undo.clear();
    m_redo.clear();
    m_baseState = m_nextId++;
    m_savedState = modified ? kNoState : m_baseState;
}
