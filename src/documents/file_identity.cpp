/*
 * Tells whether a file still holds what an earlier snapshot describes, reading it only when its
 * status cannot settle that. fileUnchanged compares a fresh stat first; if only the time, device
 * or inode differs and the snapshot has a hash, it calls read, which chains contentHash over the
 * file's pieces. It then stores the new snapshot in known.
 */
#include "documents/file_identity.h"

#include <QFile>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;

quint64 mix(quint64 h, quint64 word)
{
    h ^= word * kMultiplier;
    h = (h << 27) | (h >> 37);
    return h * 0xBF58476D1CE4E5B9ull + 0x94D049BB133111EBull;
}

} // namespace

quint64 contentHash(const char *data, qint64 size, quint64 seed)
{
    quint64 h = seed ^ quint64(size) * kMultiplier;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        // Copied because data + i need not be aligned for a quint64.
        std::memcpy(&word, data + i, 8);
        h = mix(h, word);
    }
    quint64 tail = 0;
    std::memcpy(&tail, data + i, size_t(size - i));
    // The 0 to 7 leftover bytes are zero-padded and their count goes into the top byte: 13 bytes
    // make one word, then a tail of 5 with 5 << 56.
    h = mix(h, tail ^ quint64(size - i) << 56);
    return h ^ (h >> 31);
}

FileIdentity FileIdentity::stat(const QString &path)
{
    FileIdentity id;
    struct stat st;
    // Follows symbolic links; a directory or a failed stat leaves exists false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return id;
    id.exists = true;
    id.size = st.st_size;
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return id;
}

FileIdentity FileIdentity::read(const QString &path)
{
    FileIdentity id = stat(path);
    if (!id.exists || id.size > kHashLimit)
        return id;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return id;
    // Hashed as it is read, in pieces; a file that changes meanwhile gets a hash that
    // matches nothing, which only costs a later reload.
    constexpr qint64 kPiece = 1 << 20;
    QByteArray piece(kPiece, Qt::Uninitialized);
    quint64 h = 0;
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), kPiece);
        // The partial hash is dropped and hashed stays false.
        if (n < 0)
            return id;
        if (n == 0)
            break;
        // Whole 8-byte words per piece keep the hash independent of how reads split.
        h = contentHash(piece.constData(), n, h);
        total += n;
    }
    // The bytes actually read replace stat's size, so size and hash describe the same data.
    id.size = total;
    id.hashed = true;
    id.hash = h;
    return id;
}

bool fileUnchanged(const QString &path, FileIdentity &known)
{
    const FileIdentity now = FileIdentity::stat(path);
    if (now.sameStatus(known))
        return true;
    if (!now.exists || !known.exists || now.size != known.size || !known.hashed)
        return false;
    const FileIdentity read = FileIdentity::read(path);
    if (!read.hashed || read.hash != known.hash)
        return false;
    // Lets the next call stop at sameStatus instead of reading the file again.
    known = read;
    return true;
}
