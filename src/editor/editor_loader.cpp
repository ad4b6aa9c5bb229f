#include "editor/editor_loader.h"
#include "core/search_engine.h"

#include "core/byte_convert.h"
#include "core/wide_position.h"
#include "editor/editor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <Qsci/qsciscintillabase.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// The engine's document loader (SCI_CREATELOADER), declared as its documented interface.
// It must keep external linkage: inside an unnamed namespace the compiler may assume no
// class implements it and turn the calls into calls of the pure functions.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

// A piece of the file as UTF-8; the last one has got == 0 (end) or -1 (read error).
struct LoadPiece {
    QByteArray utf8;
    qint64 got = 0;
};

namespace {

using Piece = LoadPiece;

constexpr qint64 kChunk = 4 << 20;

// Memory the system can still hand out, in bytes; -1 when it does not say.
qint64 availableMemory()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The reason given when a document would not fit in memory.
QString tooLargeReason(qint64 needed, qint64 available)
{
    return QStringLiteral("Not enough memory: the text needs about %1 MB, %2 MB are free")
        .arg(needed >> 20)
        .arg(available >> 20);
}

// Owns a loader until it becomes a document; releases it on every early exit.
class DocumentLoader {
public:
    DocumentLoader(const QsciScintillaBase &engine, bool withStyles)
        : m_engine(engine)
        // Positions in 64 bits, so that a text may pass 2 GB.
        , m_options(QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE
                    | (withStyles ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                                  : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE))
    {
    }
    ~DocumentLoader()
    {
        if (m_loader)
            m_loader->Release();
    }
    DocumentLoader(const DocumentLoader &) = delete;
    DocumentLoader &operator=(const DocumentLoader &) = delete;

    // The first piece sizes the buffer: sizeHint is the expected length in bytes. The
    // engine moves its whole text into a larger buffer when an insert would fill it to
    // the last byte, so a text of exactly the hint gets one byte more.
    bool add(const QByteArray &utf8, qint64 sizeHint)
    {
        m_length += utf8.size();
        if (!m_loader && !create(qMax<qint64>(utf8.size(), sizeHint)))
            return false;
        return utf8.isEmpty()
            || m_loader->AddData(utf8.constData(), utf8.size()) == QsciScintillaBase::SC_STATUS_OK;
    }

    // Makes the engine's loader with room for sizeHint bytes. The engine clears the whole
    // buffer here, which takes seconds for gigabytes.
    bool create(qint64 sizeHint)
    {
        const long reserve = long(sizeHint) + 1;
        if (!documentFits(reserve, availableMemory()))
            return false;
        m_loader = reinterpret_cast<ILoader *>(m_engine.SendScintilla(
            QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(reserve), long(m_options)));
        return m_loader != nullptr;
    }

    void *finish()
    {
        if (!m_loader && !add(QByteArray(), 0))
            return nullptr;
        void *document = m_loader->ConvertToDocument();
        m_loader = nullptr;
        return document;
    }

private:
    const QsciScintillaBase &m_engine;
    long m_options;
    ILoader *m_loader = nullptr;
    qint64 m_length = 0;
};

std::optional<QString> refuseNonRegular(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return info.isDir() ? QStringLiteral("Is a directory") : QStringLiteral("Not a regular file");
}

// A bounded queue between the reading thread and the thread that fills the document.
template <typename T>
class Channel {
public:
    explicit Channel(std::size_t capacity)
        : m_capacity(capacity)
    {
    }

    // False once the channel is closed.
    bool push(T value)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || m_items.size() < m_capacity; });
        if (m_closed)
            return false;
        m_items.push_back(std::move(value));
        m_changed.notify_all();
        return true;
    }

    // Empty once the channel is closed, or when nothing came within wait.
    std::optional<T> pop(std::chrono::milliseconds wait = std::chrono::milliseconds::max())
    {
        std::unique_lock lock(m_mutex);
        const auto ready = [this] { return m_closed || !m_items.empty(); };
        if (wait == std::chrono::milliseconds::max())
            m_changed.wait(lock, ready);
        else
            m_changed.wait_for(lock, wait, ready);
        if (m_items.empty())
            return std::nullopt;
        T value = std::move(m_items.front());
        m_items.pop_front();
        m_changed.notify_all();
        return value;
    }

    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    std::size_t m_capacity;
    bool m_closed = false;
};

// Reads and converts the file on a thread of its own, piece by piece, so that the
// conversion of one piece overlaps the engine taking in the previous one. The buffers go
// round between the two threads instead of being allocated for each piece, and a piece
// whose bytes are their own UTF-8 goes to the engine in the buffer it was read into.
class PieceReader {
public:
    // prepare is called on the reading thread with the first piece that holds text,
    // before it is handed on; when it answers false the reading ends with got == -2.
    PieceReader(QFile &file, BytesToUtf8 &converter, std::function<bool(const Piece &)> prepare = {})
        : m_file(file)
        , m_converter(converter)
        , m_prepare(std::move(prepare))
    {
        for (int i = 0; i < kBuffers; ++i)
            m_free.push(QByteArray());
        m_thread = std::thread([this] { run(); });
    }
    ~PieceReader()
    {
        m_free.close();
        m_full.close();
        m_thread.join();
    }
    PieceReader(const PieceReader &) = delete;
    PieceReader &operator=(const PieceReader &) = delete;

    // Empty when the reader has stopped, or when no piece came within wait.
    std::optional<Piece> next(std::chrono::milliseconds wait = std::chrono::milliseconds::max())
    {
        return m_full.pop(wait);
    }
    bool stopped() const { return m_stopped; }
    void recycle(QByteArray buffer) { m_free.push(std::move(buffer)); }
    // Tells the thread to end at its next hand-over, without waiting for it.
    void stop()
    {
        m_free.close();
        m_full.close();
    }

private:
    static constexpr int kBuffers = 3;

    void run()
    {
        QByteArray chunk(kChunk, Qt::Uninitialized);
        for (;;) {
            const qint64 got = m_file.read(chunk.data(), kChunk);
            std::optional<QByteArray> buffer = m_free.pop();
            if (!buffer)
                break;
            Piece piece{std::move(*buffer), got};
            piece.utf8.resize(0);
            if (got > 0 && !m_converter.convertUnlessSame(QByteArrayView(chunk.constData(), got), piece.utf8)) {
                std::swap(piece.utf8, chunk);
                piece.utf8.resize(got);
                chunk.resize(kChunk);
            } else if (got == 0) {
                m_converter.finish(piece.utf8);
            }
            if (got > 0 && m_prepare && !std::exchange(m_prepared, true) && !m_prepare(piece))
                piece.got = -2;
            const bool last = piece.got <= 0;
            if (!m_full.push(std::move(piece)) || last)
                break;
        }
        m_stopped = true;
        m_full.close();
    }

    QFile &m_file;
    BytesToUtf8 &m_converter;
    std::function<bool(const Piece &)> m_prepare;
    bool m_prepared = false;
    Channel<QByteArray> m_free{kBuffers};
    Channel<Piece> m_full{kBuffers};
    std::atomic<bool> m_stopped = false;
    std::thread m_thread;
};

} // namespace

// One pass over the file: the reader thread and the engine's loader, fed as pieces come.
// The loader is made on the reading thread, through an engine of its own that nothing
// else uses (making one resets that engine's view of its lines), so that the engine
// clearing its buffer never holds up the event loop.
struct StreamedLoad::Pass {
    Pass(const QsciScintillaBase &creator, QFile &file, bool withStyles, BytesToUtf8 &converter)
        : loader(creator, withStyles)
        , reader(file, converter, [this, &file](const Piece &piece) { return prepare(file, piece); })
    {
    }

    // The first piece's ratio of UTF-8 to file bytes estimates the whole document; a
    // document the memory cannot hold is refused before the engine takes any.
    bool prepare(QFile &file, const Piece &piece)
    {
        const qint64 size = file.size();
        sizeHint = qint64(double(size) * double(piece.utf8.size()) / double(piece.got) * 1.02) + 4096;
        const qint64 needed = documentMemoryEstimate(size, piece.got, piece.utf8.size());
        const qint64 available = availableMemory();
        if (!documentFits(needed, available)) {
            refusal = tooLargeReason(needed, available);
            return false;
        }
        if (!loader.create(sizeHint)) {
            refusal = QStringLiteral("Out of memory");
            return false;
        }
        return true;
    }

    DocumentLoader loader;
    qint64 sizeHint = 0;
    QString refusal;
    // Last: its thread starts once the rest is there.
    PieceReader reader;
};

StreamedLoad::StreamedLoad(const QsciScintillaBase &engine, const QString &path, bool withStyles)
    : m_engine(engine)
    , m_creator(std::make_unique<QsciScintillaBase>())
    , m_withStyles(withStyles)
    , m_file(std::make_unique<QFile>(path))
    , m_converter(std::make_unique<BytesToUtf8>())
{
    if (const auto refusal = refuseNonRegular(path)) {
        fail(*refusal);
    } else if (!m_file->open(QIODevice::ReadOnly)) {
        fail(m_file->errorString());
    } else {
        m_total = m_file->size();
        m_pass = std::make_unique<Pass>(*m_creator, *m_file, m_withStyles, *m_converter);
    }
}

StreamedLoad::~StreamedLoad()
{
    // The reader thread stops before the file and the converter it uses go.
    m_pass.reset();
    if (m_result.document)
        m_engine.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, m_result.document);
}

void StreamedLoad::stop()
{
    if (m_pass)
        m_pass->reader.stop();
}

bool StreamedLoad::busy() const
{
    return m_pass && !m_pass->reader.stopped();
}

void StreamedLoad::fail(const QString &reason)
{
    m_pass.reset();
    m_reason = reason;
    m_state = State::Failed;
}

StreamedLoad::State StreamedLoad::step(qint64 budgetMs)
{
    QElapsedTimer timer;
    timer.start();
    // Unbounded: wait for every piece; bounded: give the event loop back rather than wait long.
    const auto wait = budgetMs < 0 ? std::chrono::milliseconds::max() : std::chrono::milliseconds(10);
    while (m_state == State::Running) {
        std::optional<Piece> piece = m_pass->reader.next(wait);
        // The reader stops after handing on its last piece: stopped with none left, it
        // ended early.
        if (!piece && m_pass->reader.stopped() && !(piece = m_pass->reader.next(std::chrono::milliseconds(0))))
            fail(m_file->errorString());
        if (!piece)
            break;
        if (!take(*piece) || m_state != State::Running)
            break;
        if (budgetMs >= 0 && timer.elapsed() >= budgetMs)
            break;
    }
    return m_state;
}

bool StreamedLoad::take(LoadPiece &piece)
{
    if (piece.got < 0) {
        fail(piece.got == -2 ? m_pass->refusal : m_file->errorString());
        return false;
    }
    if (!m_pass->loader.add(piece.utf8, m_pass->sizeHint)) {
        fail(QStringLiteral("Out of memory"));
        return false;
    }
    m_done += piece.got;
    if (piece.got > 0) {
        m_pass->reader.recycle(std::move(piece.utf8));
        return true;
    }
    return finishPass();
}

bool StreamedLoad::finishPass()
{
    void *document = m_pass->loader.finish();
    m_pass.reset();
    if (!document) {
        fail(QStringLiteral("Out of memory"));
        return false;
    }
    if (m_converter->mixedBreaks() && !m_secondPass) {
        // A file mixing kinds of break is read again, writing each as CR LF.
        m_engine.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
        m_secondPass = true;
        *m_converter = BytesToUtf8(LineBreak::CRLF);
        m_done = 0;
        if (!m_file->seek(0)) {
            fail(m_file->errorString());
            return false;
        }
        m_pass = std::make_unique<Pass>(*m_creator, *m_file, m_withStyles, *m_converter);
        return true;
    }
    m_result = {document, m_converter->detectedStyle(), m_converter->characters(), m_converter->breakCharacters()};
    m_state = State::Done;
    return true;
}

BuiltDocument StreamedLoad::take()
{
    return std::exchange(m_result, BuiltDocument{});
}

bool loadDocument(const QsciScintillaBase &engine, const QString &path, bool withStyles,
                  BuiltDocument &result, QString *reason)
{
    StreamedLoad load(engine, path, withStyles);
    if (load.step(-1) != StreamedLoad::State::Done) {
        if (reason)
            *reason = load.reason();
        return false;
    }
    result = load.take();
    return true;
}

bool buildDocument(const QsciScintillaBase &engine, QByteArrayView bytes, LineBreak style,
                   bool withStyles, BuiltDocument &result)
{
    DocumentLoader loader(engine, withStyles);
    BytesToUtf8 converter(style);
    QByteArray utf8;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        utf8.resize(0);
        converter.convert(bytes.sliced(at, qMin<qsizetype>(kChunk, bytes.size() - at)), utf8);
        if (!loader.add(utf8, bytes.size() * 2))
            return false;
    }
    utf8.resize(0);
    converter.finish(utf8);
    if (!loader.add(utf8, bytes.size() * 2))
        return false;
    void *document = loader.finish();
    if (!document)
        return false;
    result = {document, style, converter.characters(), converter.breakCharacters()};
    return true;
}

bool writeDocument(QIODevice &device, const char *utf8, qint64 length, LineBreak style)
{
    Utf8ToBytes converter(style);
    QByteArray bytes;
    for (qint64 at = 0; at < length; at += kChunk) {
        bytes.resize(0);
        converter.convert(QByteArrayView(utf8 + at, qMin(kChunk, length - at)), bytes);
        if (device.write(bytes) != bytes.size())
            return false;
    }
    bytes.resize(0);
    converter.finish(bytes);
    return device.write(bytes) == bytes.size();
}

bool copyDocument(const QsciScintillaBase &engine, const char *utf8, qint64 length, bool withStyles,
                  BuiltDocument &result)
{
    DocumentLoader loader(engine, withStyles);
    for (qint64 at = 0; at < length; at += kChunk) {
        if (!loader.add(QByteArray::fromRawData(utf8 + at, qMin(kChunk, length - at)), length))
            return false;
    }
    result.document = loader.finish();
    return result.document != nullptr;
}

bool convertDocument(const QsciScintillaBase &engine, const char *utf8, qint64 length, LineBreak readStyle,
                     LineBreak style, const std::function<void(QByteArrayView, QByteArray &)> &convert,
                     const std::function<void(QByteArray &)> &finish, bool withStyles, BuiltDocument &result,
                     const std::function<bool(qint64 done)> &proceed)
{
    DocumentLoader loader(engine, withStyles);
    Utf8ToBytes toBytes(readStyle);
    BytesToUtf8 toUtf8(style);
    QByteArray bytes;
    QByteArray converted;
    QByteArray out;
    for (qint64 at = 0;; at += kChunk) {
        if (proceed && !proceed(qMin(at, length)))
            return false;
        const bool last = at >= length;
        bytes.resize(0);
        if (last)
            toBytes.finish(bytes);
        else
            toBytes.convert(QByteArrayView(utf8 + at, qMin(kChunk, length - at)), bytes);
        converted.resize(0);
        convert(bytes, converted);
        if (last)
            finish(converted);
        out.resize(0);
        toUtf8.convert(converted, out);
        if (last)
            toUtf8.finish(out);
        if (!loader.add(out, length + length / 8))
            return false;
        if (last)
            break;
    }
    void *document = loader.finish();
    if (!document)
        return false;
    result = {document, style, toUtf8.characters(), toUtf8.breakCharacters()};
    return true;
}

void readDocument(const char *utf8, qint64 length, LineBreak style, const std::function<void(QByteArrayView)> &take)
{
    Utf8ToBytes converter(style);
    QByteArray bytes;
    for (qint64 at = 0; at < length; at += kChunk) {
        bytes.resize(0);
        converter.convert(QByteArrayView(utf8 + at, qMin(kChunk, length - at)), bytes);
        take(bytes);
    }
    bytes.resize(0);
    converter.finish(bytes);
    take(bytes);
}
