#pragma once

#include <QString>

// The texts of the status bar's panels for the current document.
QString positionStatusText(qint64 line, qint64 lineCount, qint64 column, qint64 selectionLength);
QString sizeStatusText(qint64 bytes);
