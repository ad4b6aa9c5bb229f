/*
 * Searches the files of a folder tree for a text, with one thread walking the tree and others
 * reading and scanning. searchFolder sets up Shared, starts the workers, runs walk on the calling
 * thread, then closes the file list and joins. A Worker takes a path, reads the whole file,
 * settles its encoding, scans it with the finder for that form and hands the matches to the
 * caller's function. The match limit and the caller's stop flag both end the work early, and
 * workers then empty the list without searching. Files are reported as they are finished, not
 * necessarily in walking order.
 */
#include "core/folder_search.h"

#include "core/byte_scan.h"
#include "core/cp1251.h"
#include "core/recognition.h"
#include "core/search_engine.h"
#include "core/to_windows1251.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cyrillic::Encoding;

constexpr qsizetype kBinaryProbe = 8 * 1024;   // a NUL byte here makes a file binary
constexpr qint64 kReadPiece = 8 << 20;          // read and scan in pieces, checking for stop
constexpr qint64 kShownBytes = 240;             // a longer line is shown cut around its match
constexpr qint64 kShownBefore = 60;
constexpr int kShownMarks = 32;

// Text of the kind searched most, for choosing which byte of the search text to scan
// for: letters missing here are the rare ones.
constexpr char16_t kTypicalText[] =
    u"Съешь же ещё этих мягких французских булок, да выпей чаю. В чащах юга жил бы цитрус? "
    u"Да, но фальшивый экземпляр! Широкая электрификация южных губерний даст мощный толчок "
    u"подъёму сельского хозяйства. Он сказал, что они уже говорили о том, как это было, и "
    u"что в этом году все работы по плану будут сделаны вовремя, если только не помешает погода. "
    u"The quick brown fox jumps over the lazy dog; int main(void) { return 0; } "
    u"the file of the text is in the line and it is for that with on as";

// A queue without a size limit between walk and the workers. pop waits for a path and returns
// false once the list is closed and empty, so paths pushed before close are still handed out.
class FileList {
public:
    void push(std::string path)
    {
        {
            std::lock_guard lock(m_mutex);
            m_paths.push_back(std::move(path));
        }
        // Done after the lock is released, so that the woken worker need not wait for it.
        m_ready.notify_one();
    }
    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        // Every waiting worker has to see the closing; one left asleep would make the join in
        // searchFolder hang.
        m_ready.notify_all();
    }
    bool pop(std::string &path)
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested under the lock before sleeping, so a push or close that came
        // earlier is not missed.
        m_ready.wait(lock, [this] { return m_closed || !m_paths.empty(); });
        if (m_paths.empty())
            return false;
        path = std::move(m_paths.front());
        m_paths.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::string> m_paths;
    bool m_closed = false;
};

// File name wildcards parted by semicolons, as in "*.cpp; *.h". A list with nothing in it but
// blanks and semicolons fits every name.
class Masks {
public:
    explicit Masks(const QString &list)
    {
        for (const QString &item : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString mask = item.trimmed();
            // "*.*" means every file here; fnmatch would insist on a dot and leave out a name such
            // as Makefile.
            if (mask == QLatin1String("*.*") || mask == QLatin1String("*")) {
                m_all = true;
                return;
            }
            if (!mask.isEmpty())
                m_patterns.push_back(QFile::encodeName(mask).toStdString());
        }
        m_all = m_patterns.empty();
    }
    bool fits(const char *name) const
    {
        if (m_all)
            return true;
        return std::any_of(m_patterns.begin(), m_patterns.end(),
                           [name](const std::string &p) { return fnmatch(p.c_str(), name, FNM_CASEFOLD) == 0; });
    }

private:
    std::vector<std::string> m_patterns;
    bool m_all = false;
};

// What every thread of one search shares.
struct Shared {
    // These three belong to the caller of searchFolder and are only referred to, which holds
    // because the workers are joined before it returns.
    const FolderSearchQuery &query;
    const std::function<void(FileMatches &&)> &found;
    const std::atomic<bool> &stop;
    std::string root;
    TextFinder bytesFinder;
    TextFinder utf8Finder;
    FileList files;
    std::atomic<bool> halt{false};
    std::atomic<qint64> matches{0};
    std::atomic<qint64> filesMatched{0};
    std::atomic<qint64> filesSearched{0};
    std::atomic<qint64> skipped{0};
    std::atomic<bool> limitReached{false};
    std::mutex foundMutex;

    Shared(const FolderSearchQuery &q, const std::function<void(FileMatches &&)> &f, const std::atomic<bool> &s)
        : query(q)
        , found(f)
        , stop(s)
        , bytesFinder(q.text, q.matchCase, q.wholeWord, TextFinder::TextForm::Windows1251)
        , utf8Finder(q.text, q.matchCase, q.wholeWord)
    {
        const QByteArray typical = cp1251::encode(QStringView(kTypicalText));
        // Both anchors are chosen before a thread starts. Later the workers share these finders
        // read-only, and one that wants another anchor sets it in its own copy.
        bytesFinder.chooseAnchor({typical.constData(), typical.size(), nullptr, 0}, 0);
        const QByteArray typicalUtf8 = cp1251::toUtf8(typical);
        utf8Finder.chooseAnchor({typicalUtf8.constData(), typicalUtf8.size(), nullptr, 0}, 0);
    }

    // halt is raised inside the search by the match limit, stop by the caller. Relaxed loads do,
    // since no other data is passed along with the flags.
    bool halted() const { return halt.load(std::memory_order_relaxed) || stop.load(std::memory_order_relaxed); }
};

// Walks the tree depth first, names in byte order, handing each file that fits the
// masks to the workers. A folder reached a second time (a link back up the tree) is
// skipped and counted.
void walk(Shared &shared)
{
    const Masks masks(shared.query.masks);
    std::set<std::pair<dev_t, ino_t>> seen;
    struct stat rootInfo {};
    // A root that is missing or no folder counts as one skipped item, and the search ends with
    // nothing found.
    if (stat(shared.root.c_str(), &rootInfo) != 0 || !S_ISDIR(rootInfo.st_mode)) {
        ++shared.skipped;
        return;
    }
    seen.insert({rootInfo.st_dev, rootInfo.st_ino});
    std::vector<std::string> folders{shared.root};
    std::vector<std::string> names;
    std::vector<std::string> subfolders;
    while (!folders.empty() && !shared.halted()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        DIR *dir = opendir(folder.c_str());
        if (!dir) {
            ++shared.skipped;
            continue;
        }
        names.clear();
        subfolders.clear();
        while (const dirent *entry = readdir(dir)) {
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            std::string path = folder;
            if (path.back() != '/')
                path += '/';
            path += name;
            bool isFolder = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            // Links have to be followed to learn what they lead to, and some file systems give no
            // type at all. stat answers both.
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                if (stat(path.c_str(), &info) != 0) {
                    ++shared.skipped;  // a link to nothing, or no access
                    continue;
                }
                isFolder = S_ISDIR(info.st_mode);
                isFile = S_ISREG(info.st_mode);
            }
            // What is neither a folder nor a regular file, such as a socket or device, is dropped
            // here without being counted.
            if (isFolder && shared.query.subfolders)
                subfolders.push_back(std::move(path));
            else if (isFile && masks.fits(name))
                names.push_back(std::move(path));
        }
        // Closed before going deeper, so one folder is open at a time however deep the tree is.
        closedir(dir);
        std::sort(names.begin(), names.end());
        for (std::string &path : names)
            shared.files.push(std::move(path));
        // Sorted backwards because the stack gives out the last one first: pushed as c, b, a, they
        // are visited as a, b, c.
        std::sort(subfolders.begin(), subfolders.end(), std::greater<>());
        for (std::string &path : subfolders) {
            struct stat info {};
            // Device and inode identify a folder whatever path leads to it. It is noted when put
            // on the stack, so a second path to it is refused even before it has been read.
            if (stat(path.c_str(), &info) != 0 || !seen.insert({info.st_dev, info.st_ino}).second) {
                ++shared.skipped;
                continue;
            }
            folders.push_back(std::move(path));
        }
    }
}

bool isBreak(std::uint8_t b) { return b == '\n' || b == '\r'; }

// Characters (UTF-16 units) of UTF-8 bytes: every byte but continuation bytes, and two
// for four-byte sequences.
qint64 utf16Length(const char *p, qint64 n)
{
    qint64 units = 0;
    for (qint64 i = 0; i < n; ++i) {
        const auto b = std::uint8_t(p[i]);
        units += (b & 0xC0) != 0x80;
        // A four-byte sequence such as F0 9F 98 80 is a surrogate pair: its lead byte counts twice
        // and the other three not at all, giving 2.
        units += b >= 0xF0;
    }
    return units;
}

// One thread's share of the work. The buffers live as long as the worker and are reused from file
// to file, so a Worker must not serve two threads.
class Worker {
public:
    explicit Worker(Shared &shared)
        : m_shared(shared)
    {
    }

    void run()
    {
        std::string path;
        while (m_shared.files.pop(path)) {
            if (m_shared.halted())
                continue;  // drain the list
            searchFile(path);
        }
    }

private:
    // The file's bytes into the buffer, which grows to the largest file read.
    bool read(const std::string &path, qint64 &size)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return false;
        struct stat info {};
        // Checked again on the open file, because the path may lead to something else by now than
        // when walk saw it.
        bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        size = ok ? qint64(info.st_size) : 0;
        // The extra byte gives even an empty file a real buffer. The old buffer is freed before
        // the new one is requested, so the two never take memory together, and the zero capacity
        // makes the next file try again if this request fails.
        if (ok && size + 1 > m_capacity) {
            m_buffer.reset();
            m_capacity = 0;
            // A file too big for memory is skipped.
            m_buffer.reset(new (std::nothrow) char[size_t(size + 1)]);
            ok = m_buffer != nullptr;
            if (ok)
                m_capacity = size + 1;
        }
        qint64 done = 0;
        while (ok && done < size && !m_shared.halted()) {
            const ssize_t n = ::read(fd, m_buffer.get() + done, size_t(qMin(size - done, kReadPiece)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;  // a file that shrank meanwhile is searched as far as it went
                break;
            }
            done += n;
        }
        ::close(fd);
        // May be less than the file's size after a halt; searchFile checks for that before using
        // the bytes.
        size = done;
        return ok;
    }

    void searchFile(const std::string &path)
    {
        qint64 size = 0;
        if (!read(path, size)) {
            if (!m_shared.halted())
                ++m_shared.skipped;
            return;
        }
        if (m_shared.halted())
            return;
        const char *data = m_buffer.get();
        // The recognition looks at kSampleSize bytes; a few more tell it that the file goes
        // on, so that a character cut off at the sample's end does not count as malformed.
        const qsizetype sampleSize = qsizetype(qMin<qint64>(size, cyrillic::kSampleSize + 4));
        std::optional<Encoding> encoding;
        bool counted = false;
        // A plain ASCII start needs no guess and is searched as Windows-1251. UTF-16 with a
        // byte-order mark does not slip through, as the mark's bytes FE and FF are high.
        if (byteScan::findHigh(data, sampleSize) < sampleSize)
            encoding = cyrillic::recognise(QByteArrayView(data, sampleSize), &m_byteCounts, &counted);
        const bool utf16 = encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
        // UTF-16 is exempt because its Latin letters and digits contain NUL bytes themselves.
        if (!utf16 && std::memchr(data, 0, size_t(qMin<qint64>(size, kBinaryProbe)))) {
            ++m_shared.skipped;
            return;
        }

        FileMatches result;
        result.encoding = encoding;
        if (!encoding || encoding == Encoding::Windows1251) {
            // The letter to scan for: the rarest in this file's start, when counted.
            m_finder = m_shared.bytesFinder;
            // Set in this worker's copy, as other threads are reading the shared finder. Without
            // counts the anchor chosen from the typical text stays.
            if (counted)
                m_finder.chooseAnchor(m_byteCounts);
            scan(data, size, m_finder, false, true, 0, result);
        } else if (encoding == Encoding::Utf8) {
            // The byte-order mark is no part of the text.
            const qint64 mark = QByteArrayView(data, size).startsWith("\xEF\xBB\xBF") ? 3 : 0;
            // The mark's length goes along as the shift, so that raw columns on the first line
            // count from the file's first byte.
            scan(data + mark, size - mark, m_shared.utf8Finder, true, true, mark, result);
        } else {
            m_converted.resize(0);
            cyrillic::ToWindows1251 converter(*encoding);
            // The converter carries a character split between two pieces over to the next call,
            // and finish deals with what is left at the end.
            for (qint64 at = 0; at < size && !m_shared.halted(); at += kReadPiece)
                converter.convert(QByteArrayView(data + at, qMin(kReadPiece, size - at)), m_converted);
            converter.finish(m_converted);
            // Single-byte encodings give one byte for one, so lines and columns also hold in the
            // unconverted file. In UTF-16 they do not, and raw positions are marked unknown.
            scan(m_converted.constData(), m_converted.size(), m_shared.bytesFinder, false, !utf16, 0, result);
        }
        ++m_shared.filesSearched;
        if (result.lines.empty())
            return;
        const QByteArray local = QByteArray::fromStdString(path);
        result.path = QFile::decodeName(local);
        const std::string &root = m_shared.root;
        // Root "/home/a" and path "/home/a/b.txt" cut 7 + 1 bytes and leave "b.txt". The root "/"
        // already ends in the slash.
        result.relativePath = QFile::decodeName(local.mid(qsizetype(root.size()) + (root.back() == '/' ? 0 : 1)));
        ++m_shared.filesMatched;
        // Calls to found come one at a time, from worker threads; a slow one holds up other
        // workers that have matches to report.
        std::lock_guard lock(m_shared.foundMutex);
        m_shared.found(std::move(result));
    }

    // Takes one match off the search's allowance; false once the limit is reached.
    bool takeMatch()
    {
        // fetch_add returns the count before this match: with a limit of 3 the values 0, 1 and 2
        // pass and the fourth match is refused. The limit thus counts as reached only when there
        // was a further match.
        if (m_shared.matches.fetch_add(1) < m_shared.query.matchLimit)
            return true;
        m_shared.limitReached = true;
        m_shared.halt = true;
        return false;
    }

    // rawKnown: the document opened from the file unconverted has the same lines, and
    // rawShift more bytes at the start of its first line.
    void scan(const char *data, qint64 size, const TextFinder &finder, bool utf8, bool rawKnown, qint64 rawShift,
              FileMatches &result)
    {
        // searchFolder asks just the UTF-8 finder before starting; the Windows-1251 one is asked
        // here.
        if (!finder.canMatch())
            return;
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(data);
        const TextRuns runs{data, size, nullptr, 0};
        const qint64 length = finder.matchLength();
        qint64 counted = 0;     // breaks are counted up to here
        qint64 line = 0;
        qint64 lineStart = 0;
        qint64 lineEnd = -1;    // end of the line of the last match
        LineMatch *current = nullptr;
        std::vector<qint64> starts;  // the current line's shown matches
        const auto finishLine = [&] {
            if (current)
                describeLine(data, lineStart, lineEnd, starts, length, utf8, *current);
        };
        for (qint64 from = 0; from < size && !m_shared.halted();) {
            const qint64 pieceEnd = qMin(size, from + kReadPiece);
            // The range reaches length - 1 bytes past the piece, so a match that begins in its
            // last bytes is still whole. With length 5 and a piece ending at 100, it runs to 104
            // and takes in a match at 99.
            const qint64 at = finder.findFirst(runs, from, qMin(size, pieceEnd + length - 1));
            if (at < 0) {
                from = pieceEnd;
                continue;
            }
            if (!takeMatch())
                break;
            // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2.
            from = at + length;
            // A further match on the same line needs no new break count. Past kShownMarks it is
            // still counted but gets no mark.
            if (current && at < lineEnd) {
                ++current->matchCount;
                if (starts.size() < size_t(kShownMarks))
                    starts.push_back(at);
                continue;
            }
            // The previous line must be described now: starts is about to be overwritten, and
            // adding to result.lines may move the entry that current points to.
            finishLine();
            // Counts on from the previous counted match, so the file is not gone over again from
            // its start for each line.
            const qint64 breaks = byteScan::countBreaks(data, size, counted, at).lines();
            if (breaks > 0) {
                line += breaks;
                lineStart = at;
                while (lineStart > counted && !isBreak(bytes[lineStart - 1]))
                    --lineStart;
            }
            counted = at;
            lineEnd = at + length;
            while (lineEnd < size && !isBreak(bytes[lineEnd]))
                ++lineEnd;
            result.lines.push_back({});
            current = &result.lines.back();
            current->line = line;
            current->matchCount = 1;
            starts.assign(1, at);
        }
        // The last line found is still waiting, also when the loop was left because of the limit
        // or a halt.
        finishLine();
        if (rawKnown) {
            for (LineMatch &found : result.lines) {
                found.rawColumn = found.rawColumn + (found.line == 0 ? rawShift : 0);
                found.rawLength = utf8 ? length : found.length;
            }
        } else {
            for (LineMatch &found : result.lines)
                found.rawColumn = -1;
        }
    }

    // Fills the shown text, the marks and the first match's columns of a line.
    static void describeLine(const char *data, qint64 lineStart, qint64 lineEnd, const std::vector<qint64> &starts,
                             qint64 length, bool utf8, LineMatch &out)
    {
        const qint64 first = starts.front();
        // Columns are in UTF-16 units, raw columns in bytes: after "Да " in UTF-8 the column is 3
        // and the raw column 5.
        out.column = utf8 ? utf16Length(data + lineStart, first - lineStart) : first - lineStart;
        out.length = utf8 ? utf16Length(data + first, length) : length;
        out.rawColumn = first - lineStart;
        // Leading blanks are not shown.
        qint64 from = lineStart;
        while (from < first && (data[from] == ' ' || data[from] == '\t'))
            ++from;
        qint64 to = lineEnd;
        // Both must hold: a match near the start needs no cut before it, nor does a line that
        // fits. In a line of 1000 bytes without leading blanks, a match of 10 bytes at 500 is
        // shown as bytes 440 to 680, cut on both sides.
        const bool cutBefore = first - from > kShownBefore && lineEnd - from > kShownBytes;
        if (cutBefore)
            from = first - kShownBefore;
        const bool cutAfter = to - from > kShownBytes;
        // Keeps the first match whole even when it is longer than the space for a line.
        if (cutAfter)
            to = qMax(from + kShownBytes, first + length);
        // A cut may fall inside a character. Both ends move outwards to a sequence boundary, so
        // that no broken character is decoded.
        if (utf8) {
            while (from > lineStart && (std::uint8_t(data[from]) & 0xC0) == 0x80)
                --from;
            while (to < lineEnd && (std::uint8_t(data[to]) & 0xC0) == 0x80)
                ++to;
        }
        const QByteArrayView shown(data + from, to - from);
        QString text = utf8 ? QString::fromUtf8(shown) : cp1251::decode(shown);
        for (QChar &c : text) {
            // One character for one, so the marks' columns stay right.
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        }
        // The ellipsis put in front moves the marks along by one.
        const int prefix = cutBefore ? 1 : 0;
        if (cutBefore)
            text.prepend(QChar(0x2026));
        if (cutAfter)
            text.append(QChar(0x2026));
        out.text = text;
        for (const qint64 start : starts) {
            if (start < from)
                continue;
            // starts is in rising order, so the matches after this one do not fit either.
            if (start + length > to)
                break;
            const qint64 column = utf8 ? utf16Length(data + from, start - from) : start - from;
            out.marks.append({int(column) + prefix, int(out.length)});
        }
    }

    Shared &m_shared;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_capacity = 0;
    QByteArray m_converted;
    std::array<quint32, 256> m_byteCounts{};
    TextFinder m_finder{QByteArray(), false, false};
};

} // namespace

FolderSearchTotals searchFolder(const FolderSearchQuery &query, const std::function<void(FileMatches &&)> &found,
                                const std::atomic<bool> &stop)
{
    QElapsedTimer clock;
    clock.start();
    Shared shared(query, found, stop);
    shared.root = QFile::encodeName(QDir::cleanPath(query.folder)).toStdString();
    // The lone "/" has to stay, or the root would become an empty path.
    if (shared.root.size() > 1 && shared.root.back() == '/')
        shared.root.pop_back();

    FolderSearchTotals totals;
    // A text that cannot match starts no threads, and the folder is not even looked at.
    if (shared.utf8Finder.canMatch()) {
        // hardware_concurrency may return 0 when the number is not known.
        const int count = query.threads > 0 ? query.threads : int(qMax(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> workers;
        // Held by pointer so that a worker's address stays the same when the vector grows, as
        // earlier threads are already running on theirs.
        std::vector<std::unique_ptr<Worker>> states;
        for (int i = 0; i < count; ++i) {
            states.push_back(std::make_unique<Worker>(shared));
            workers.emplace_back(&Worker::run, states.back().get());
        }
        walk(shared);
        // Has to come between walk and the joins: without it the workers would wait for more paths
        // for good. After the joins the counters are final.
        shared.files.close();
        for (std::thread &worker : workers)
            worker.join();
    }
    // The counter also takes in the refused matches, one or more per search, so it can stand above
    // the limit.
    totals.matches = qMin(shared.matches.load(), query.matchLimit);
    totals.filesMatched = shared.filesMatched;
    totals.filesSearched = shared.filesSearched;
    totals.skipped = shared.skipped;
    totals.limitReached = shared.limitReached;
    // Tells of the caller's flag alone; a search ended by the match limit shows in limitReached.
    totals.stopped = stop.load();
    totals.seconds = double(clock.nsecsElapsed()) / 1e9;
    return totals;
}
