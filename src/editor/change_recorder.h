#pragma once

#include "editor/editor_undo.h"

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// Gathers the engine's insertions and deletions into undo steps. The engine reports a
// change before it makes it; the change is noted here and taken once it is done (when
// the next one begins, a group ends or the state is asked for). Changes inside a group
// make one step; a lone change is a step of its own, marked as typing when one typed
// key made it, so that the history may join it to the step before.
class ChangeRecorder {
public:
    // A change the engine is about to make: text inserted at pos (read once it is
    // there), or the text deleted from pos (read before it goes). A replayed change
    // comes from undo, redo or a whole-text operation and is not recorded.
    struct Change {
        bool insert = true;
        bool replayed = false;
        qint64 pos = 0;
        qint64 length = 0;
        QByteArray text;
    };

    void expect(Change change) { m_pending = std::move(change); }
    bool hasPending() const { return m_pending.has_value(); }
    // The change noted last, now done; nothing when there is none.
    std::optional<Change> takePending() { return std::exchange(m_pending, std::nullopt); }

    // Groups nest; the outermost ones count. beginGroup is true for the outermost,
    // endGroup when the outermost ends.
    bool beginGroup() { return m_depth++ == 0; }
    bool endGroup() { return m_depth > 0 && --m_depth == 0; }
    bool grouping() const { return m_depth > 0; }

    // The changes that follow come from one typed key (or a key deletion).
    void setTyping(bool typing) { m_typing = typing; }

    // Adds op to the open step.
    void add(EditOp op) { m_open.ops.push_back(std::move(op)); }
    // The open step, closed; nothing when it holds no op.
    std::optional<EditStep> closeStep();

    // Forgets the pending change and the open step.
    void reset();

private:
    std::optional<Change> m_pending;
    EditStep m_open;
    int m_depth = 0;
    bool m_typing = false;
};
