#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// One change of the text: text (UTF-8 as the engine holds it) inserted at or deleted
// from pos.
struct EditOp {
    qint64 pos = 0;
    QByteArray text;
    bool insert = true;
};

// A step that put a whole new engine document in place of the old one: undo shows the
// old document again, redo the new one. Each is held (one reference) while the step
// is in the history; the counts and caret places go with them.
struct DocumentSwap {
    std::shared_ptr<void> before;
    std::shared_ptr<void> after;
    qint64 beforeChars = 0;
    qint64 beforeBreaks = 0;
    qint64 afterChars = 0;
    qint64 afterBreaks = 0;
    qint64 caretBefore = 0;  // where undo leaves the caret
    qint64 caretAfter = 0;   // where redo leaves it
};

// What one undo or redo takes back or does again: its ops in order, or a document swap.
struct EditStep {
    std::vector<EditOp> ops;
    std::shared_ptr<const DocumentSwap> swap;
    quint64 id = 0;
    // A single typed character or key deletion, which grouped undo may join to the
    // step before it.
    bool typing = false;
    // For a swap: how to make it again from the text before it (a journal operation),
    // empty when not known.
    QByteArray operation;
};

// Undo and redo stacks bounded by a depth, with a save point. Every state of the text
// the history can reach has its own id, so the text is unmodified exactly when the
// current state is the saved one.
class UndoHistory {
public:
    // 0 or less: unlimited.
    void setLimit(int depth);
    int limit() const { return m_limit; }

    // Records a new step; the redo stack is dropped. With grouping, a typing step that
    // continues the previous one joins it.
    void push(EditStep step, bool grouping);
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // Moves the top step to the other stack and returns it for replaying.
    const EditStep &undo();
    const EditStep &redo();
    // Empties both stacks; the text stays modified when keepModified and it was.
    void clear(bool keepModified);

    bool isModified() const { return currentState() != m_savedState; }
    void markSaved() { m_savedState = currentState(); }
    void markModified() { m_savedState = kNoState; }

    int undoCount() const { return int(m_undo.size()); }
    // Told of each step pushed as a step of its own (not joined to the one before).
    void setPushObserver(std::function<void(const EditStep &)> observer) { m_pushed = std::move(observer); }
    int redoCount() const { return int(m_redo.size()); }

private:
    static constexpr quint64 kNoState = ~quint64(0);
    quint64 currentState() const { return m_undo.empty() ? m_baseState : m_undo.back().id; }
    bool joins(const EditStep &previous, const EditStep &next) const;
    void trim();

    std::deque<EditStep> m_undo;
    std::vector<EditStep> m_redo;
    quint64 m_nextId = 1;
    quint64 m_baseState = 0;
    quint64 m_savedState = 0;
    int m_limit = 0;
    std::function<void(const EditStep &)> m_pushed;
};
