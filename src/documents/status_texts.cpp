/*
 * Formats caller-supplied numbers into Russian captions, keeping no state.
 */
#include "documents/status_texts.h"

QString positionStatusText(int line, int lineCount, int column, int selectionLength)
{
    // %2d pads single digits with a space, so 7 takes two characters; 120 stays whole.
    return QString::asprintf(" Строк %2d : %1d  Позиция %2d  Выделено %2d", line, lineCount, column, selectionLength);
}

QString sizeStatusText(qint64 bytes)
{
    return QStringLiteral(" %1 байт").arg(bytes);
}
