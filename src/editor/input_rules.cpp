/*
 * Decides from a key event, or from the bytes of a line, what a keystroke should do, and leaves
 * applying it to the caller; the functions keep no state and can be called in any order.
 */
#include "editor/input_rules.h"

#include "core/cp1251.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace inputRules {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

} // namespace

HistoryKey historyKey(const QKeyEvent &event)
{
    // Other modifier bits, such as the keypad's, are masked off so that the exact comparisons
    // below still match.
    const auto mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool backspace = event.key() == Qt::Key_Backspace;
    if (event.matches(QKeySequence::Undo) || (backspace && mods == Qt::AltModifier))
        return HistoryKey::Undo;
    if (event.matches(QKeySequence::Redo) || (event.key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        || (backspace && mods == (Qt::AltModifier | Qt::ShiftModifier)))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

qsizetype smartTabBlanks(QByteArrayView lineAbove, qint64 column)
{
    qsizetype i = qsizetype(qMax<qint64>(column, 0));
    while (i < lineAbove.size() && !isBlankChar(lineAbove[i]))
        ++i;
    while (i < lineAbove.size() && isBlankChar(lineAbove[i]))
        ++i;
    // With "ab  cd" above and column 0, i stops at 4 and the result is 4; with "ab  " it runs off
    // the end, giving 0.
    if (i >= lineAbove.size() || i <= column)
        return 0;
    return i - qsizetype(column);
}

QByteArrayView indentation(QByteArrayView line)
{
    qsizetype indent = 0;
    while (indent < line.size() && isBlankChar(line[indent]))
        ++indent;
    // The view points into the caller's bytes, so it must not outlive them.
    return line.first(indent);
}

qsizetype lengthWithoutTrailingBlanks(QByteArrayView line)
{
    qsizetype keep = line.size();
    while (keep > 0 && isBlankChar(line[keep - 1]))
        --keep;
    return keep;
}

bool isBlank(QByteArrayView line)
{
    for (const char c : line) {
        // Break characters count too, so a line passed with its ending can still be blank.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    }
    return true;
}

QString representable(const QString &text)
{
    const QByteArray bytes = cp1251::encode(text);
    return bytes.contains('?') ? cp1251::decode(bytes) : text;
}

} // namespace inputRules
