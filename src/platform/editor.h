#pragma once

#include "platform/tcolor.h"

#include <Qsci/qsciscintilla.h>
#include <QFlags>
#include <QStringList>

// Options of an editor; documents and the sample editor use different sets.
enum class EditorOption {
    AutoIndent = 0x01,
    DragDropEditing = 0x02,
    DropFiles = 0x04,          // dropped files raise filesDropped() instead of inserting text
    ScrollPastEol = 0x08,      // caret may stand past the end of a line
    GroupUndo = 0x10,          // typed runs undo as one step
    SmartTabs = 0x20,
    TabsToSpaces = 0x40,
    TrimTrailingSpaces = 0x80,
};
Q_DECLARE_FLAGS(EditorOptions, EditorOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(EditorOptions)

struct GutterSettings {
    bool visible = true;
    bool showLineNumbers = true;
    int digitCount = 3;
    int leftOffset = 1;
    int rightOffset = 3;
    bool gradient = false;
    TColor gradientStartColor = clBtnFace;
    TColor gradientEndColor = clWhite;
};

// The text-editing control of every document: Windows-1251 bytes at every boundary,
// its own undo stack and save point, and the operations the commands need.
class TextEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit TextEditor(QWidget *parent = nullptr);
    ~TextEditor() override;

    // Reads the whole file; on failure the text is left empty and error holds
    // "Cannot open file \"<path>\". <reason>".
    bool loadFromFile(const QString &path, QString *error = nullptr);
    // Writes the text atomically; on failure error holds "Cannot create file \"<path>\". <reason>".
    bool saveToFile(const QString &path, QString *error = nullptr) const;

    EditorOptions options() const;
    void setOptions(EditorOptions options);

    void setEditorColor(TColor color);
    void setActiveLineColor(TColor color);
    void setRightEdgeColumn(int column);
    void setMaxUndo(int depth);
    void setSelectedColors(TColor foreground, TColor background);
    void setGutter(const GutterSettings &gutter);

    bool isModified() const;
    void setModified(bool modified);

signals:
    // Text changed by an edit recorded for undo.
    void changed();
    // Caret, selection, text, modified state or scrolling changed.
    void statusChanged();
    void filesDropped(int x, int y, const QStringList &paths);

private:
    EditorOptions m_options;
};
