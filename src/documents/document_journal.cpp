#include "documents/document_journal.h"

#include "core/cp1251.h"
#include "documents/journal_writer.h"
#include "editor/editor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace {

// The record of a step that changed the whole text: the command that made it.
QByteArray operationRecord(const WholeTextOperation &operation)
{
    if (const auto *replace = std::get_if<journal::ReplaceAll>(&operation))
        return journal::frame(journal::RecordType::ReplaceAll, journal::encodeReplaceAll(*replace));
    if (const auto *change = std::get_if<journal::CaseChange>(&operation))
        return journal::frame(journal::RecordType::CaseChange, journal::encodeCaseChange(*change));
    return journal::frame(journal::RecordType::Conversion,
                          journal::encodeConversion(std::get<journal::Conversion>(operation)));
}

} // namespace

DocumentJournal::DocumentJournal(TextEditor *editor, std::shared_ptr<JournalWriter> writer, QString folder,
                                 std::function<int()> scheme, std::function<int()> tab)
    : m_editor(editor)
    , m_writer(std::move(writer))
    , m_folder(std::move(folder))
    , m_scheme(std::move(scheme))
    , m_tab(std::move(tab))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kFlushMs);
    connect(&m_timer, &QTimer::timeout, this, &DocumentJournal::flush);
    m_checkTimer.setInterval(kCheckMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &DocumentJournal::checkWritten);
    // Undo or redo back to the saved text, or a save: nothing left to recover.
    connect(editor, &TextEditor::modificationChanged, this, [this](bool modified) {
        if (!modified && !m_baseDiffers)
            drop();
    });
}

DocumentJournal::~DocumentJournal()
{
    // Closed without saving, or the program ended normally: the changes are not wanted.
    blockSignals(true);
    drop();
}

void DocumentJournal::setBase(const QString &path)
{
    drop();
    m_baseDiffers = false;
    m_base = journal::Base();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    m_base.untitled = false;
    m_base.path = info.absoluteFilePath();
    m_base.size = info.size();
    m_base.modifiedMs = info.lastModified().toMSecsSinceEpoch();
}

void DocumentJournal::continueJournal(const QString &file, const journal::Base &base, qint64 goodLength)
{
    drop();
    m_base = base;
    m_id = m_writer->newJournalId();
    m_file = file;
    m_open = true;
    m_writer->create(m_id, m_file, m_base, goodLength);
    m_sequence = m_writer->newSequence();
    m_lastTab = -1;
    m_lastChangeMs = QDateTime::currentMSecsSinceEpoch();
    m_timer.start();
    m_checkTimer.start();
}

void DocumentJournal::open()
{
    if (m_open)
        return;
    m_id = m_writer->newJournalId();
    m_file = QStringLiteral("%1/%2-%3-%4.journal")
                 .arg(m_folder)
                 .arg(QDateTime::currentMSecsSinceEpoch())
                 .arg(QCoreApplication::applicationPid())
                 .arg(m_id);
    m_base.scheme = std::uint8_t(m_scheme ? m_scheme() : 0);
    m_open = true;
    m_undoIds.clear();
    m_redoIds.clear();
    m_writer->create(m_id, m_file, m_base);
    m_sequence = m_writer->newSequence();
    m_lastTab = -1;
    m_checkTimer.start();
}

void DocumentJournal::drop()
{
    m_timer.stop();
    m_checkTimer.stop();
    if (!m_failure.isEmpty()) {
        m_failure.clear();
        emit protectionChanged();
    }
    // Nothing is held for a document without unsaved changes.
    m_pending = QByteArray();
    m_undoIds = {};
    m_redoIds = {};
    m_lastCaret = -1;
    if (!m_open)
        return;
    m_open = false;
    m_writer->remove(m_id);
}

void DocumentJournal::checkWritten()
{
    if (!m_open)
        return;
    flush();
    const QString reason = m_writer->failure(m_id);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (reason.isEmpty()) {
        if (!m_failure.isEmpty()) {
            m_failure.clear();
            emit protectionChanged();
        }
        return;
    }
    if (m_failure.isEmpty()) {
        m_failure = reason;
        m_retryAtMs = now + kRetryMs;
        emit protectionChanged();
        return;
    }
    if (now < m_retryAtMs)
        return;
    m_retryAtMs = now + kRetryMs;
    if (m_failure != reason) {
        m_failure = reason;
        emit protectionChanged();
    }
    restart();
}

// A new journal in place of one that could not be written: the whole text, so that
// nothing typed while it failed is missing.
void DocumentJournal::restart()
{
    m_writer->remove(m_id);
    m_open = false;
    m_pending = QByteArray();
    m_lastCaret = -1;
    open();
    writeSnapshot();
    flush();
}

void DocumentJournal::add(const QByteArray &framed)
{
    open();
    m_pending += framed;
    m_lastChangeMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_timer.isActive())
        m_timer.start();
}

void DocumentJournal::flush()
{
    if (!m_open)
        return;
    const int tab = m_tab ? m_tab() : 0;
    if (tab != m_lastTab && tab >= 0) {
        m_pending += journal::frame(journal::RecordType::Order, journal::encodeOrder({tab, m_sequence}));
        m_lastTab = tab;
    }
    const qint64 caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (!m_pending.isEmpty() || caret != m_lastCaret) {
        m_pending += journal::frame(journal::RecordType::Caret, journal::encodeCaret({caret, m_lastChangeMs}));
        m_lastCaret = caret;
    }
    if (!m_pending.isEmpty())
        m_writer->append(m_id, std::exchange(m_pending, QByteArray()));
}

void DocumentJournal::writeOps(const std::vector<EditOp> &ops, bool inverse)
{
    journal::Step step;
    step.ops.reserve(ops.size());
    for (const EditOp &op : ops)
        step.ops.push_back({op.insert != inverse, op.pos, cp1251::fromUtf8(op.text)});
    if (inverse)
        std::reverse(step.ops.begin(), step.ops.end());
    // The text after the step around where its last change ended, for the replay to check.
    if (!ops.empty()) {
        const EditOp &last = inverse ? ops.front() : ops.back();
        const bool inserted = last.insert != inverse;
        const qint64 end = last.pos + (inserted ? last.text.size() : 0);
        const qint64 from = qMax<qint64>(0, end - journal::StepCheck::kContextSize);
        journal::StepCheck check;
        check.length = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        if (end <= check.length && from < end) {
            const auto *text = reinterpret_cast<const char *>(m_editor->SendScintilla(
                QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), long(end - from)));
            check.context = QByteArray(text, end - from);
        }
        step.check = std::move(check);
    }
    add(journal::frame(journal::RecordType::Step, journal::encodeStep(step)));
}

void DocumentJournal::writeSnapshot()
{
    add(journal::frame(journal::RecordType::Snapshot,
                       journal::encodeSnapshot({std::uint8_t(m_editor->lineBreak()), m_editor->textBytes()})));
    m_undoIds.clear();
    m_redoIds.clear();
}

void DocumentJournal::stepDone(const EditStep &step)
{
    // Read again from its file: the document's owner sets the file as the new base.
    if (step.fromFile)
        return;
    if (step.changesWholeText() && !isKnown(step.operation)) {
        writeSnapshot();
        return;
    }
    if (step.changesWholeText())
        add(operationRecord(step.operation));
    else
        writeOps(step.ops, false);
    m_undoIds.push_back(step.id);
    m_redoIds.clear();
}

// A step the journal recorded is taken back or done again by a record of one byte; any
// other (from before the journal opened) is written out as its changes.
void DocumentJournal::stepReplayed(const EditStep &step, bool undone)
{
    std::vector<quint64> &from = undone ? m_undoIds : m_redoIds;
    std::vector<quint64> &to = undone ? m_redoIds : m_undoIds;
    if (m_open && !from.empty() && from.back() == step.id && step.id != 0) {
        add(journal::frame(undone ? journal::RecordType::Undo : journal::RecordType::Redo, {}));
        from.pop_back();
        to.push_back(step.id);
        return;
    }
    if (step.changesWholeText()) {
        writeSnapshot();
        return;
    }
    writeOps(step.ops, undone);
    m_undoIds.push_back(0);
    m_redoIds.clear();
}

// A conversion is journalled even when it leaves the document unmodified: the changes
// after it apply to the converted text, not to the file.
void DocumentJournal::textMapped(const std::array<std::uint8_t, 256> &table)
{
    m_baseDiffers = m_baseDiffers || !m_editor->isModified();
    add(journal::frame(journal::RecordType::Mapping, journal::encodeMapping(table)));
    m_undoIds.clear();
    m_redoIds.clear();
}

void DocumentJournal::textReplaced()
{
    if (!m_open && !m_editor->isModified())
        return;
    writeSnapshot();
}
