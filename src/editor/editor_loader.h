#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class BytesToUtf8;
class QByteArray;
class QFile;
class QIODevice;
struct LoadPiece;
class QsciScintillaBase;
enum class LineBreak;

// An engine document built apart from any view, ready for SCI_SETDOCPOINTER. The
// builder holds one reference, which the receiver releases after attaching it.
struct BuiltDocument {
    void *document = nullptr;
    LineBreak style;
    qint64 characters = 0;
    qint64 breakCharacters = 0;
};

// Reads a Windows-1251 file into a new document in steps, each taking the pieces the
// reading thread has converted so far for about as long as it is given, so that the
// caller can run its event loop between them. Breaks are kept as the file has them when
// it uses one kind; a file that mixes them is read a second time with all of them as
// CR LF (the progress starts again then). Destroying it stops the reading at once.
class StreamedLoad {
public:
    enum class State { Running, Done, Failed };

    StreamedLoad(const QsciScintillaBase &engine, const QString &path, bool withStyles);
    ~StreamedLoad();
    StreamedLoad(const StreamedLoad &) = delete;
    StreamedLoad &operator=(const StreamedLoad &) = delete;

    // Takes pieces for about budgetMs (waiting a little for the next one at most), or,
    // with a negative budget, until the end.
    State step(qint64 budgetMs);
    State state() const { return m_state; }
    // Bytes of the file taken in this pass, of its size.
    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    // Once Failed: the system's words.
    QString reason() const { return m_reason; }
    // Once Done: the document, handed over with its reference.
    BuiltDocument take();
    // Tells the reading thread to end without waiting for it (it may be in the engine for
    // seconds, clearing the buffer of a large text); busy until it has ended, after which
    // destroying the load does not wait.
    void stop();
    bool busy() const;

private:
    struct Pass;
    bool take(LoadPiece &piece);
    bool finishPass();
    void fail(const QString &reason);

    const QsciScintillaBase &m_engine;
    std::unique_ptr<QsciScintillaBase> m_creator;
    bool m_withStyles;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<BytesToUtf8> m_converter;
    std::unique_ptr<Pass> m_pass;
    State m_state = State::Running;
    bool m_secondPass = false;
    qint64 m_done = 0;
    qint64 m_total = 0;
    QString m_reason;
    BuiltDocument m_result;
};

// Reads a Windows-1251 file in pieces straight into a new document: breaks as the file
// has them when it uses one kind, all CR LF when it mixes them. On failure reason holds
// the system's words and nothing is built.
bool loadDocument(const QsciScintillaBase &engine, const QString &path, bool withStyles,
                  BuiltDocument &result, QString *reason);

// A new document of bytes with every break in the given style.
bool buildDocument(const QsciScintillaBase &engine, QByteArrayView bytes, LineBreak style,
                   bool withStyles, BuiltDocument &result);

// A new document holding a copy of the engine's UTF-8 text.
bool copyDocument(const QsciScintillaBase &engine, const char *utf8, qint64 length, bool withStyles,
                  BuiltDocument &result);

// The builder below calls proceed with the bytes of the text done so far before each
// piece; when it answers false it stops and builds nothing.

// A new document holding the engine's UTF-8 text read as Windows-1251 bytes (every
// break as readStyle), passed through convert in pieces and then finish, with every
// break of the result in style.
bool convertDocument(const QsciScintillaBase &engine, const char *utf8, qint64 length, LineBreak readStyle,
                     LineBreak style, const std::function<void(QByteArrayView, QByteArray &)> &convert,
                     const std::function<void(QByteArray &)> &finish, bool withStyles, BuiltDocument &result,
                     const std::function<bool(qint64 done)> &proceed = {});

// Hands the engine's UTF-8 text to take as Windows-1251 bytes in pieces, every break in style.
void readDocument(const char *utf8, qint64 length, LineBreak style, const std::function<void(QByteArrayView)> &take);

// Writes the engine's UTF-8 text as Windows-1251 with every break in the given style.
bool writeDocument(QIODevice &device, const char *utf8, qint64 length, LineBreak style);
