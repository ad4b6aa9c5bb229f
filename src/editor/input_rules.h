#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class QKeyEvent;

// What typing does beyond putting a key's text in: the keys of the undo history, smart
// tabs, the indentation and trailing blanks at a line break, and text the code page
// cannot hold. Rules on the lines' bytes, apart from the engine that applies them.
namespace inputRules {

enum class HistoryKey { None, Undo, Redo };
// Undo: the platform's undo key or Alt+Backspace; redo: the platform's redo key,
// Ctrl+Shift+Z or Alt+Shift+Backspace.
HistoryKey historyKey(const QKeyEvent &event);

// Tab at column (from 0) of a line whose nearest non-blank line above is lineAbove: the
// blanks that take the caret to the start of that line's next word; 0 when it has no
// word there (the key is an ordinary Tab).
qsizetype smartTabBlanks(QByteArrayView lineAbove, qint64 column);

// The leading blanks of line, which the line after it takes when auto-indent is on.
QByteArrayView indentation(QByteArrayView line);
// The length of line without its trailing blanks.
qsizetype lengthWithoutTrailingBlanks(QByteArrayView line);
// Only blanks, or empty.
bool isBlank(QByteArrayView line);

// Text as the code page can hold it: characters without a form become "?".
QString representable(const QString &text);

} // namespace inputRules
