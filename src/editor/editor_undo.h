#pragma once

#include "core/journal_format.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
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

// A replace-all, kept as what it replaced rather than as a copy of the text: undo puts
// the old match texts back at the replacements, redo the replacement at the matches.
// All texts are UTF-8 as the engine holds it.
struct ReplaceAllRecord {
    std::vector<qint64> starts;  // ascending positions of the matches in the text before
    qint64 matchLength = 0;      // every match has the same length
    QByteArray replacement;
    // The old text of every match one after another, or only the first when all of
    // them were alike (a search matching case finds one text only).
    QByteArray matched;
    bool matchesAlike = true;
    qint64 caretBefore = 0;      // where undo leaves the caret

    qint64 count() const { return qint64(starts.size()); }
    // Where match i begins once the matches before it are replaced.
    qint64 replacedStart(qint64 i) const { return starts[size_t(i)] + i * (replacement.size() - matchLength); }
    QByteArrayView matchText(qint64 i) const
    {
        return QByteArrayView(matched).sliced(matchesAlike ? 0 : i * matchLength, matchLength);
    }
};

// A change of case over a range of the text, made in place: a Windows-1251 letter and its
// partner take as many UTF-8 bytes, so the text keeps its length and undo needs only to
// know which characters changed.
struct CaseChangeRecord {
    qint64 from = 0;
    qint64 to = 0;
    bool upper = true;
    // Bit k set: the character that starts at from + k changed.
    std::vector<quint64> changed;

    bool changedAt(qint64 offset) const { return changed[size_t(offset >> 6)] >> (offset & 63) & 1; }
};

// How a step that changed the whole text can be made again from the text before it: a
// replace-all by its search, a change of case, a conversion from a code page; monostate
// when not known. The recovery journal records it in its own form.
using WholeTextOperation = std::variant<std::monostate, journal::ReplaceAll, journal::CaseChange, journal::Conversion>;

inline bool isKnown(const WholeTextOperation &operation)
{
    return !std::holds_alternative<std::monostate>(operation);
}

// What one undo or redo takes back or does again: its ops in order, a document swap or
// a replace-all.
struct EditStep {
    std::vector<EditOp> ops;
    std::shared_ptr<const DocumentSwap> swap;
    std::shared_ptr<const ReplaceAllRecord> replaceAll;
    std::shared_ptr<const CaseChangeRecord> caseChange;
    // Not a list of ops: the text is changed as a whole (a swap, a replace-all or a
    // change of case).
    bool changesWholeText() const { return swap || replaceAll || caseChange; }
    quint64 id = 0;
    // The text was read again from its file: the journal starts anew from the file
    // rather than recording the new text.
    bool fromFile = false;
    // A single typed character or key deletion, which grouped undo may join to the
    // step before it.
    bool typing = false;
    // For a swap, a replace-all or a change of case: how to make it again from the text
    // before it.
    WholeTextOperation operation;
};

// Undo and redo stacks bounded by a depth, with a save point. Every state of the text
// the history can reach has its own id, so the text is unmodified exactly when the
// current state is the saved one.
class UndoHistory {
public:
    // 0 or less: unlimited.
    void setLimit(int depth);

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

    // Told of each step pushed as a step of its own (not joined to the one before).
    void setPushObserver(std::function<void(const EditStep &)> observer) { m_pushed = std::move(observer); }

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
