/*
 * Closing a step moves it out; reset drops it unrecorded but keeps group depth and typing mark.
 */
#include "editor/change_recorder.h"

std::optional<EditStep> ChangeRecorder::closeStep()
{
    if (m_open.ops.empty())
        return std::nullopt;
    EditStep step = std::exchange(m_open, EditStep());
    // A step of two ops, such as a deletion and an insertion, is not typing even when one key made
    // it.
    step.typing = m_typing && step.ops.size() == 1;
    return step;
}

void ChangeRecorder::reset()
{
    m_pending.reset();
    m_open = EditStep();
}
