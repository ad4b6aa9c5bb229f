#pragma once

#include "editor/editor.h"

// The settings a new editor and a tab caption follow.
struct DocumentLook {
    StoredColor activeLineColor = 0;
    StoredColor editorColor = 0;
    StoredColor selectionForeground = 0;
    StoredColor selectionBackground = 0;
    int rightEdge = 0;
    int maxUndo = 0;
    GutterSettings gutter;
    bool showExtension = false;
};
