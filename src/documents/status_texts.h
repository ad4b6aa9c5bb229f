#pragma once

#include <QString>

// The texts of the status bar's panels for the current document.
QString positionStatusText(int line, int lineCount, int column, int selectionLength);
QString sizeStatusText(qint64 bytes);
