#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class QByteArray;
class QIODevice;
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
