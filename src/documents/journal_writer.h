#pragma once

#include "core/journal_format.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// Writes the recovery journals on a thread of its own: creates them (with the base
// file's identity), appends records, makes each batch durable with fsync and removes
// journals. Tasks of one journal run in the order given. The base file's hash (and the
// copy of a small base file beside the journal) is made in pieces between the tasks, so
// that the first change of a huge file is on disk as soon as any other, and a base hash
// record follows when it is done.
class JournalWriter {
public:
    // Base files up to this size are copied beside their journal, so that a document
    // whose file changed on disk can still be rebuilt.
    static constexpr qint64 kCopyLimit = 64 * 1024 * 1024;

    JournalWriter();
    // Finishes every task given so far.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // For the owner's thread: a number for a new journal, unique among this writer's;
    // and its sequence, which grows across runs and within one (the time the journal
    // opened, in microseconds, made unique).
    quint64 newJournalId() { return ++m_lastId; }
    quint64 newSequence();

    // A new journal at file for base (its hash and copy are made here); or, with
    // continueAt >= 0, an existing journal kept up to continueAt bytes and appended to.
    void create(quint64 id, const QString &file, const journal::Base &base, qint64 continueAt = -1);
    void append(quint64 id, QByteArray records);
    // Removes the journal and its base copy.
    void remove(quint64 id);
    // Returns when every task given so far is done and durable, and, with hashes, every
    // base hash record is written too.
    void waitIdle(bool hashes = true);

    // Why journal id could not be created or written (the system's words); empty while
    // every task given for it so far succeeded.
    QString failure(quint64 id) const;

    // The copy of a journal's base file.
    static QString copyPath(const QString &journalFile) { return journalFile + QStringLiteral(".base"); }

private:
    quint64 m_lastId = 0;
    quint64 m_lastSequence = 0;
    // The writer thread's piece of a base file being hashed and copied.
    QByteArray m_hashBuffer;

    struct Task {
        enum Kind { Create, Append, Remove } kind;
        quint64 id;
        QString file;
        journal::Base base;
        qint64 continueAt = -1;
        QByteArray bytes;
    };
    struct Hashing {
        QFile source;
        QCryptographicHash hash{QCryptographicHash::Sha1};
        int copyFd = -1;
        bool copying = false;
    };
    struct Open {
        int fd = -1;
        QString file;
        bool dirty = false;
        std::unique_ptr<Hashing> hashing;
    };
    void push(Task task);
    void run();
    void perform(Task &task);
    void createJournal(Task &task);
    void startHashing(Open &open, const QString &base);
    // One piece of a base file; true while there is more.
    bool hashPiece(Open &open);
    void closeJournal(Open &open);
    void fail(quint64 id, Open &open, int error);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    bool m_busy = false;
    int m_hashing = 0;  // journals whose base hash is not done
    bool m_stop = false;
    std::map<quint64, Open> m_open;  // the writer thread's own
    mutable std::mutex m_failuresMutex;
    std::map<quint64, QString> m_failures;
    std::thread m_thread;
};
