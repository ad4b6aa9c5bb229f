#pragma once

#include "platform/edit_journal.h"
#include "platform/journal_format.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class JournalWriter;
class TextEditor;

// The recovery journal of one document, owned by its editor. Nothing is kept while the
// document is unmodified; the first change opens a journal, every change adds a record
// (its cost follows the change, not the size of the text), and going back to the saved
// state, saving or closing removes it. Records go to the writer in batches, at most
// kFlushMs after the change.
class DocumentJournal : public QObject, public EditJournal {
public:
    static constexpr int kFlushMs = 200;

    // folder: where journals are kept; scheme: the document's scheme when a journal opens.
    DocumentJournal(TextEditor *editor, std::shared_ptr<JournalWriter> writer, QString folder,
                    std::function<int()> scheme);
    ~DocumentJournal() override;

    // The file the text now equals (after a load or a save), empty for an untitled text;
    // drops the journal.
    void setBase(const QString &path);
    // Goes on writing an existing journal (a restored document), cut to goodLength bytes.
    void continueJournal(const QString &file, const journal::Base &base, qint64 goodLength);
    // Hands the records collected so far to the writer.
    void flush();
    // The journal's file, empty while none is open.
    QString file() const { return m_open ? m_file : QString(); }

    void stepDone(const EditStep &step) override;
    void stepReplayed(const EditStep &step, bool undone) override;
    void textMapped(const std::array<std::uint8_t, 256> &table) override;
    void textReplaced() override;

private:
    void open();
    void drop();
    void add(const QByteArray &framed);
    void writeOps(const std::vector<EditOp> &ops, bool inverse);
    void writeSnapshot();

    TextEditor *m_editor;
    std::shared_ptr<JournalWriter> m_writer;
    QString m_folder;
    std::function<int()> m_scheme;
    journal::Base m_base;
    bool m_open = false;
    quint64 m_id = 0;
    QString m_file;
    QByteArray m_pending;
    qint64 m_lastChangeMs = 0;
    qint64 m_lastCaret = -1;
    QTimer m_timer;
    // The steps the journal can take back and do again as the editor does: the ids of
    // the steps a replay of the journal would have on its undo and redo stacks (0 for a
    // step the editor does not know).
    std::vector<quint64> m_undoIds;
    std::vector<quint64> m_redoIds;
};
