#pragma once

#include "core/journal_format.h"
#include "editor/edit_journal.h"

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
    Q_OBJECT
public:
    static constexpr int kFlushMs = 200;
    // How often an open journal is checked for having been written, and how often one
    // that could not be written is tried again.
    static constexpr int kCheckMs = 1000;
    static constexpr int kRetryMs = 3000;

    // folder: where journals are kept; scheme: the document's scheme when a journal opens;
    // tab: the document's place among the tabs, recorded whenever it changes.
    DocumentJournal(TextEditor *editor, std::shared_ptr<JournalWriter> writer, QString folder,
                    std::function<int()> scheme, std::function<int()> tab);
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
    // Why the journal could not be written (the system's words), empty while it is.
    QString failure() const { return m_failure; }
    // Checks that what was handed to the writer got written; one that did not is
    // started again, the whole text first, every kRetryMs until it works.
    void checkWritten();

    void stepDone(const EditStep &step) override;
    void stepReplayed(const EditStep &step, bool undone) override;
    void textMapped(const std::array<std::uint8_t, 256> &table) override;
    void textReplaced() override;

signals:
    // failure() changed.
    void protectionChanged();

private:
    void open();
    void restart();
    void drop();
    void add(const QByteArray &framed);
    void writeOps(const std::vector<EditOp> &ops, bool inverse);
    void writeSnapshot();

    TextEditor *m_editor;
    std::shared_ptr<JournalWriter> m_writer;
    QString m_folder;
    std::function<int()> m_scheme;
    std::function<int()> m_tab;
    int m_lastTab = -1;
    quint64 m_sequence = 0;
    journal::Base m_base;
    bool m_open = false;
    quint64 m_id = 0;
    QString m_file;
    QByteArray m_pending;
    qint64 m_lastChangeMs = 0;
    qint64 m_lastCaret = -1;
    QTimer m_timer;
    QTimer m_checkTimer;
    QString m_failure;
    qint64 m_retryAtMs = 0;
    // The text differs from the base although the editor has no unsaved changes (a
    // conversion by table keeps the modified state): the journal stays until the next
    // save or load.
    bool m_baseDiffers = false;
    // The steps the journal can take back and do again as the editor does: the ids of
    // the steps a replay of the journal would have on its undo and redo stacks (0 for a
    // step the editor does not know).
    std::vector<quint64> m_undoIds;
    std::vector<quint64> m_redoIds;
};
