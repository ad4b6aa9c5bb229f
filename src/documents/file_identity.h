#pragma once

#include <QString>
#include <QtGlobal>

// What a file on disk was when a document read or wrote it: enough to tell that another
// program changed it since, also by writing a new file in its place (a new inode) or by
// writing the same size within the file system's time granularity (the hash).
struct FileIdentity {
    // Files up to this size carry a hash of their bytes.
    static constexpr qint64 kHashLimit = 64 * 1024 * 1024;

    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // modification time, ns since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    bool hashed = false;
    quint64 hash = 0;

    // The file's status alone (no hash): one stat call, no reading.
    static FileIdentity stat(const QString &path);
    // The status and, for a file up to kHashLimit, the hash of its bytes.
    static FileIdentity read(const QString &path);

    // Same file, size and time: nothing to look into.
    bool sameStatus(const FileIdentity &other) const
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs &&
            device == other.device && inode == other.inode;
    }
};

// Whether the file at path still holds what known describes: same status, or (a file
// rewritten with the same bytes, a touched file) the same size and hash. Updates known to
// the new status when only that changed.
bool fileUnchanged(const QString &path, FileIdentity &known);

// A 64-bit hash of bytes, fast enough to run over every file up to the hash limit at load.
quint64 contentHash(const char *data, qint64 size, quint64 seed = 0);
