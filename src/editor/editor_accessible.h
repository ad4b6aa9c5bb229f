#pragma once

#include <QAccessibleWidget>

#include <utility>

class TextEditor;

// What a screen reader sees of an editor: its text, caret and selection in UTF-16
// offsets. Offsets and engine positions are converted through the engine's per-line
// character index, so no request counts characters from the start of a large text;
// character, word and line requests look at the line holding the offset only, and
// no request answers more than a bounded length, whatever the document's size.
class EditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit EditorAccessible(TextEditor *editor);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // The most a text request answers, from its start.
    static constexpr int kMaxTextLength = 1 << 16;
    // Lines longer than this are line items in pieces of this length.
    static constexpr int kMaxLineLength = 1 << 16;
    // How far from the offset a character or word item is looked for.
    static constexpr int kWordWindow = 1 << 12;

    // Offsets of engine positions and back, for the editor's change events too.
    static int offsetOf(const TextEditor &editor, qint64 position);
    static qint64 positionOf(const TextEditor &editor, int offset);
    static int unitCount(const TextEditor &editor);

private:
    TextEditor *editor() const;
    // Start and end offsets of the character, word or line holding offset.
    std::pair<int, int> itemAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QString itemText(std::pair<int, int> item, int *startOffset, int *endOffset) const;
};
