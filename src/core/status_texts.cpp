#include "core/status_texts.h"

// The values are 64-bit: a text past 2 GB has selections, columns and lines past the
// range of int.
QString positionStatusText(qint64 line, qint64 lineCount, qint64 column, qint64 selectionLength)
{
    return QString::asprintf(" Строк %2lld : %1lld  Позиция %2lld  Выделено %2lld", qlonglong(line),
                             qlonglong(lineCount), qlonglong(column), qlonglong(selectionLength));
}

QString sizeStatusText(qint64 bytes)
{
    return QStringLiteral(" %1 байт").arg(bytes);
}
