#include "editor/editor.h"

#include "core/wide_position.h"
#include "editor/editor_accessible.h"
#include "editor/editor_gutter.h"

#include <QAccessible>
#include <limits>

// The editor's own undo history. The engine collects no undo; every insertion and
// deletion it reports is recorded here, grouped into steps by our rules.

// The engine reports each change before it happens (the notifications after it make the
// engine count characters from the start of the text, which grows with the document). A
// change is taken into the history when the next one begins, when a group ends, when the
// state is asked for, or, for a lone change made by an engine message, once control
// returns to the event loop.
void TextEditor::onModified(int notifiedPosition, int type, int notifiedLength)
{
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
        return;
    settleNow();
    const qint64 position = changePosition(notifiedPosition);
    const qint64 length = widenLength(notifiedLength);
    const bool insert = type & SC_MOD_BEFOREINSERT;
    // A deletion's text must be read while it is still there.
    m_changes.expect({insert, m_replaying > 0, position, length,
                      insert ? QByteArray() : rangeUtf8(position, position + length)});
    if (!m_changes.grouping() && m_replaying == 0 && !m_settleQueued) {
        m_settleQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_settleQueued = false;
            settleNow();
        }, Qt::QueuedConnection);
    }
}

// The notification gives the position as int; past 2 GB it is widened again next to
// where changes happen: the target (our own edits set it), the selection and the caret.
qint64 TextEditor::changePosition(int notified) const
{
    if (documentLength() <= std::numeric_limits<int>::max())
        return notified;
    qint64 best = 0;
    qint64 bestDistance = -1;
    for (const qint64 near : {qint64(call(SCI_GETTARGETSTART)), qint64(call(SCI_GETSELECTIONSTART)),
                              qint64(call(SCI_GETSELECTIONEND))}) {
        const qint64 candidate = widenPosition(notified, near);
        if (bestDistance < 0 || qAbs(candidate - near) < bestDistance) {
            best = candidate;
            bestDistance = qAbs(candidate - near);
        }
    }
    return best;
}

void TextEditor::settle() const { const_cast<TextEditor *>(this)->settleNow(); }

void TextEditor::settleNow()
{
    std::optional<ChangeRecorder::Change> pending = m_changes.takePending();
    if (!pending)
        return;
    ChangeRecorder::Change &change = *pending;
    QByteArray text = change.insert ? rangeUtf8(change.pos, change.pos + change.length) : std::move(change.text);
    countText(text.constData(), text.size(), change.insert ? 1 : -1);
    if (QAccessible::isActive()) {
        // The text before the change is as it was, so its offset is the same now.
        const int offset = EditorAccessible::offsetOf(*this, change.pos);
        if (change.insert) {
            QAccessibleTextInsertEvent inserted(this, offset, QString::fromUtf8(text));
            QAccessible::updateAccessibility(&inserted);
        } else {
            QAccessibleTextRemoveEvent removed(this, offset, QString::fromUtf8(text));
            QAccessible::updateAccessibility(&removed);
        }
    }
    if (!change.replayed)
        recordOp({change.pos, std::move(text), change.insert});
}

// Keeps the character and break counts behind byteSize() current.
void TextEditor::countText(const char *text, qint64 length, int sign)
{
    qint64 chars = 0;
    qint64 breaks = 0;
    for (qint64 i = 0; i < length; ++i) {
        const auto b = std::uint8_t(text[i]);
        chars += (b & 0xC0) != 0x80;
        breaks += b == '\r' || b == '\n';
    }
    m_charCount += sign * chars;
    m_eolCharCount += sign * breaks;
}

void TextEditor::recordOp(EditOp op)
{
    m_changes.add(std::move(op));
    if (!m_changes.grouping())
        finishStep();
}

void TextEditor::finishStep()
{
    std::optional<EditStep> step = m_changes.closeStep();
    if (!step)
        return;
    m_history.push(std::move(*step), m_options.testFlag(EditorOption::GroupUndo));
    notifyEdited();
}

void TextEditor::beginEditGroup()
{
    if (m_changes.beginGroup())
        settleNow();
}

void TextEditor::endEditGroup()
{
    if (m_changes.endGroup()) {
        settleNow();
        finishStep();
    }
}

void TextEditor::notifyEdited()
{
    emit changed();
    notifyModifiedChange();
    layoutGutter();
    emit statusChanged();
}

void TextEditor::notifyModifiedChange()
{
    const bool modified = isModified();
    if (modified == m_lastModified)
        return;
    m_lastModified = modified;
    emit modificationChanged(modified);
    emit statusChanged();
}

bool TextEditor::isModified() const
{
    settle();
    return m_history.isModified();
}

void TextEditor::setModified(bool modified)
{
    settleNow();
    if (modified)
        m_history.markModified();
    else
        m_history.markSaved();
    notifyModifiedChange();
}

bool TextEditor::canUndo() const
{
    settle();
    return !isReadOnly() && m_history.canUndo();
}

bool TextEditor::canRedo() const
{
    settle();
    return !isReadOnly() && m_history.canRedo();
}

void TextEditor::undo()
{
    if (!canUndo() || m_changes.grouping())
        return;
    const EditStep &step = m_history.undo();
    applyStep(step, true);
    if (m_journal)
        m_journal->stepReplayed(step, true);
    notifyEdited();
}

void TextEditor::redo()
{
    if (!canRedo() || m_changes.grouping())
        return;
    const EditStep &step = m_history.redo();
    applyStep(step, false);
    if (m_journal)
        m_journal->stepReplayed(step, false);
    notifyEdited();
}

// Replays a step forwards or backwards without recording it; the caret ends where the
// last change happened.
void TextEditor::applyStep(const EditStep &step, bool reverse)
{
    if (step.swap) {
        showSwapped(*step.swap, reverse);
        return;
    }
    if (step.replaceAll) {
        applyReplaceAll(*step.replaceAll, reverse);
        return;
    }
    if (step.caseChange) {
        applyCaseChange(*step.caseChange, reverse);
        return;
    }
    ++m_replaying;
    qint64 caret = 0;
    const auto apply = [&](const EditOp &op) {
        if (op.insert != reverse) {
            call(SCI_SETTARGETRANGE, static_cast<unsigned long>(op.pos), long(op.pos));
            SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(op.text.size()), op.text.constData());
            caret = op.pos + op.text.size();
        } else {
            call(SCI_SETTARGETRANGE, static_cast<unsigned long>(op.pos), long(op.pos + op.text.size()));
            SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(0), "");
            caret = op.pos;
        }
    };
    if (reverse)
        std::for_each(step.ops.rbegin(), step.ops.rend(), apply);
    else
        std::for_each(step.ops.begin(), step.ops.end(), apply);
    settleNow();
    --m_replaying;
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    call(SCI_SCROLLCARET);
}

std::shared_ptr<void> TextEditor::holdDocument(void *document)
{
    // The history outlives no editor: it goes with the editor's members, before the
    // engine itself.
    QsciScintillaBase *engine = this;
    return std::shared_ptr<void>(document, [engine](void *held) {
        engine->SendScintilla(SCI_RELEASEDOCUMENT, 0UL, held);
    });
}

void TextEditor::showSwapped(const DocumentSwap &swap, bool before)
{
    settleNow();
    ++m_replaying;
    call(SCI_SETDOCPOINTER, 0, reinterpret_cast<long>((before ? swap.before : swap.after).get()));
    --m_replaying;
    m_charCount = before ? swap.beforeChars : swap.afterChars;
    m_eolCharCount = before ? swap.beforeBreaks : swap.afterBreaks;
    applyDocumentSettings();
    if (QsciLexer *current = lexer())
        setLexer(current);
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(before ? swap.caretBefore : swap.caretAfter));
    call(SCI_SCROLLCARET);
    m_gutter->update();
    layoutGutter();
}

void TextEditor::resetHistory(bool keepModified)
{
    m_changes.reset();
    m_history.clear(keepModified);
    notifyModifiedChange();
}
