#pragma once

#include "core/line_break.h"
#include "core/stored_color.h"
#include "editor/change_recorder.h"
#include "editor/edit_journal.h"
#include "editor/editor_undo.h"
#include "editor/operation_progress.h"

#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QFlags>
#include <QFont>
#include <QStringList>
#include <array>
#include <utility>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EditorGutter;
class MappedCharacters;
class QTimer;
class StreamedLoad;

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

struct TextRuns;
struct BuiltDocument;

enum class SearchFlag {
    MatchCase = 0x01,
    WholeWord = 0x02,
    Backwards = 0x04,
    ReplaceOne = 0x08,
    ReplaceAll = 0x10,
};
Q_DECLARE_FLAGS(SearchFlags, SearchFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(SearchFlags)

struct GutterSettings {
    bool visible = true;
    bool showLineNumbers = true;
    int digitCount = 3;
    int leftOffset = 1;
    int rightOffset = 3;
    bool gradient = false;
    StoredColor gradientStartColor = clBtnFace;
    StoredColor gradientEndColor = clWhite;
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
    // Reads the file again in place of the text as one undo step, which leaves the text
    // unmodified (it is the file's) while undo brings back the text before; the caret
    // stays on its line and the view where it was. On failure nothing changes and error
    // holds "Cannot open file \"<path>\". <reason>".
    bool reloadFromFile(const QString &path, QString *error = nullptr);

    // Reads the file in steps run from the event loop, a few megabytes at a time, so that
    // the window stays responsive: the text is empty and read-only until loadFinished.
    // loadProgress follows it. The result is that of loadFromFile, and so is the text
    // after a failure or cancelLoading (empty, unmodified, nothing to undo).
    void startLoading(const QString &path);
    bool isLoading() const { return m_load != nullptr; }
    // Stops the load at once; loadFinished follows, not ok and without an error.
    void cancelLoading();
    // Bytes of the file read so far and its size, while loading.
    qint64 loadedBytes() const;
    qint64 loadTotal() const;
    // Milliseconds since the load began (by the progress clock when one is set).
    qint64 loadElapsedMs() const;

    EditorOptions options() const;
    void setOptions(EditorOptions options);

    void setEditorColor(StoredColor color);
    void setActiveLineColor(StoredColor color);
    void setRightEdgeColumn(int column);
    void setMaxUndo(int depth);
    void setSelectedColors(StoredColor foreground, StoredColor background);
    void setGutter(const GutterSettings &gutter);
    const GutterSettings &gutter() const;

    // Modified flag with save point: cleared by a save and whenever undo or redo
    // returns to the saved text.
    bool isModified() const;
    void setModified(bool modified) override;
    bool canUndo() const;
    bool canRedo() const;
    void undo() override;
    void redo() override;
    // Edits between these two calls undo as one step.
    void beginEditGroup();
    void endEditGroup();

    LineBreak lineBreak() const;
    bool wordWrap() const;
    void setWordWrap(bool on);
    // The font of the text, whatever scheme is shown; Courier New 10 pt at first.
    QFont editorFont() const;
    void setEditorFont(const QFont &font);
    // The colour of text that no scheme attribute colours itself.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // A scheme needs per-character style memory, which plain documents are loaded without.
    void setLexer(QsciLexer *lexer = nullptr) override;
    // Which styles hold prose (comments, strings, text between tags), for spelling; empty
    // when the whole text is prose, as in a document without a scheme.
    void setProseStyles(std::vector<bool> styles);
    const std::vector<bool> &proseStyles() const { return m_proseStyles; }
    void paste() override;
    void cut() override;
    // Caret at the start, the whole text selected. The X11 selection is handed the text
    // only when another program asks for it, instead of a copy of the whole document
    // (so too for Shift+Ctrl+Home and Shift+Ctrl+End).
    void selectAll(bool select = true) override;

    // Text as Windows-1251 bytes; line breaks inside are CR LF.
    QByteArray textBytes() const;
    QByteArray selectedTextBytes() const;
    // Bytes of one line (0-based), without its line break.
    QByteArray lineBytes(qint64 line) const;
    // Engine position of character index column (0-based) in line (0-based).
    qint64 positionFromLineChar(qint64 line, qint64 column) const;

    // Replaces the whole text (breaks CR LF, CR, LF); empties undo and redo, caret to
    // 1,1, no change event, modified flag unchanged.
    void setTextBytes(const QByteArray &bytes);
    // How an operation on the whole text ended.
    enum class Outcome { Done, Cancelled, Failed };
    // Every byte of the text through the table, with the effects of setTextBytes; a long
    // one shows its progress and may be cancelled, leaving the text as it was.
    Outcome mapTextBytes(const std::array<std::uint8_t, 256> &table);
    // Pieces of Windows-1251 bytes, each converted in turn; finish adds what the
    // conversion held back at the end.
    struct ByteConversion {
        std::function<void(QByteArrayView bytes, QByteArray &out)> convert;
        std::function<void(QByteArray &out)> finish;
        // How the recovery journal records it (unknown: the whole new text is recorded).
        WholeTextOperation operation;
    };
    // Replaces the whole text by its bytes (every break read as readStyle) through the
    // conversion, built as a new document whose breaks all take the document's style, in
    // pieces so that a large text never exists whole as bytes. One undo step, marked
    // modified, caret at the start. A long one shows its progress and may be cancelled;
    // Failed when the new text could not be built.
    Outcome convertText(LineBreak readStyle, const ByteConversion &conversion);
    // Hands the whole text to take as Windows-1251 bytes in pieces, every break as style.
    void readTextBytes(LineBreak style, const std::function<void(QByteArrayView)> &take) const;
    // The first bytes of the text, at most about limit of them, every break as style.
    QByteArray leadingBytes(qint64 limit, LineBreak style) const;
    // Replaces the selection, or inserts at the caret: one undo step, caret after the
    // text, nothing selected, raises the change event.
    void replaceSelection(const QByteArray &bytes);
    // The selected letters to upper or lower case: one undo step, caret after the
    // selection, nothing selected. A long one shows its progress and may be cancelled,
    // leaving text and selection as they were. Nothing selected: nothing changes.
    Outcome changeCase(bool upper);
    // The same for the engine positions from..to, which start characters.
    Outcome changeCase(qint64 from, qint64 to, bool upper);

    // Caret in the program's terms: line and column counted from 1, in characters, a tab
    // counting one; the column may lie past the end of the line.
    qint64 caretLine() const;
    qint64 caretColumn() const;
    void setCaretLineColumn(qint64 line, qint64 column);
    // Selects length characters from column of line (both from 0) and scrolls them into view.
    void selectInLine(qint64 line, qint64 column, qint64 length);
    qint64 lineCountForStatus() const;
    // Selection length in characters, a line break counting 2.
    qint64 selectionLength() const;
    // Characters before position, counted with the engine's index of UTF-16 units per
    // line (every Windows-1251 character is one unit), which is built on first use and
    // then kept up to date by the engine: no walk over the text.
    qint64 characterOffset(qint64 position) const;
    // Size of the text with CR LF breaks and no break after the last line; kept up to
    // date incrementally.
    qint64 byteSize() const;

    // The recovery journal of this editor's changes, owned by the editor; null for none.
    void setJournal(std::unique_ptr<EditJournal> journal);

    // Search and replace from the caret; returns the number of matches acted on, or -1
    // when the user cancelled a long one (nothing is changed then).
    qint64 searchReplace(const QByteArray &find, const QByteArray &replacement, SearchFlags flags);

    // The clock by which long operations decide to show their progress; tests set one.
    void setProgressClock(OperationProgress::Clock clock) { m_progressClock = std::move(clock); }
    // A progress for an operation over total bytes of this editor's text.
    std::unique_ptr<OperationProgress> startProgress(const QString &label, qint64 total, bool cancellable = true) const;

signals:
    // Text changed by an edit recorded for undo.
    void changed();
    // The whole text was converted from another code page or encoding.
    void textConverted();
    void proseStylesChanged();
    // Caret, selection, text, modified state or scrolling changed.
    void statusChanged();
    void filesDropped(int x, int y, const QStringList &paths);
    void loadProgress(qint64 done, qint64 total);
    // ok: the text is the file's; otherwise error holds what loadFromFile would give,
    // empty when the load was cancelled.
    void loadFinished(bool ok, const QString &error);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Text from the clipboard or a drop, with characters outside Windows-1251 as "?".
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
    // Text for the clipboard, the X11 selection or a drag, turned into characters only
    // when asked for: selecting a whole large document costs no conversion.
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;

private:
    friend class EditorGutter;

    long call(unsigned int message, unsigned long wParam = 0, long lParam = 0) const
    {
        return SendScintilla(message, wParam, lParam);
    }
    QByteArray breakBytes() const;
    qint64 documentLength() const;
    QByteArray rangeUtf8(qint64 from, qint64 to) const;
    TextRuns textRuns() const;
    qint64 lineOfPosition(qint64 position) const;
    qint64 charactersBetween(qint64 from, qint64 to) const;
    qint64 lineStart(qint64 line) const;
    qint64 lineEnd(qint64 line) const;
    qint64 caretVirtualSpace() const;
    int maxCaretColumn() const;
    void clampCaretColumn();

    void loadStep();
    void idleLoadTimer();
    void endLoading(bool ok, const QString &error);
    void clearAfterFailedLoad();

    // Document swapping: loading and whole-text replacement build a new document.
    void attachDocument(void *document, LineBreak style, qint64 chars, qint64 eolChars);
    void applyDocumentSettings();
    bool documentHasStyles() const;
    // Copies the text into a document with style memory when styled and it has none.
    void ensureStyleMemory(bool styled);
    // Takes over one reference to an engine document, released with the last holder.
    std::shared_ptr<void> holdDocument(void *document);
    void pushSwap(const BuiltDocument &built, EditStep step);
    // Shows one side of a document swap, keeping the history.
    void showSwapped(const DocumentSwap &swap, bool before);
    // Replace-all in place, one undo step that keeps what was replaced (editor_search.cpp).
    bool replaceInPlace(const TextRuns &text, std::vector<qint64> starts, qint64 matchLength,
                        const QByteArray &replacement, OperationProgress &progress);
    qint64 rewriteMatches(const ReplaceAllRecord &record, bool backwards, OperationProgress &progress,
                          qint64 doneBefore, qint64 *rewritten = nullptr);
    void applyReplaceAll(const ReplaceAllRecord &record, bool backwards);
    // Changes of case in place (editor_case.cpp): forwards every letter of the range,
    // backwards the ones the record marks; returns where it stopped.
    qint64 rewriteCase(const CaseChangeRecord &record, bool backwards, OperationProgress &progress,
                       std::vector<quint64> *changed = nullptr);
    void applyCaseChange(const CaseChangeRecord &record, bool backwards);
    qint64 rewriteMapped(MappedCharacters &mapped, bool restoring, OperationProgress &progress, qint64 limit);

    // Change recording (editor_changes.cpp).
    void onModified(int notifiedPosition, int type, int notifiedLength);
    qint64 changePosition(int notified) const;
    // Caret, selection or scrolling changed (updated holds the engine's SC_UPDATE_ bits).
    void onUpdateUi(int updated);
    void settle() const;
    void settleNow();
    void recordOp(EditOp op);
    void finishStep();
    void applyStep(const EditStep &step, bool reverse);
    void countText(const char *text, qint64 length, int sign);
    void resetHistory(bool keepModified);
    void notifyEdited();
    // Tells a screen reader where the caret and selection are.
    void notifyAccessibleCaret();
    void notifyModifiedChange();

    // Keyboard rules of the options (editor_input.cpp).
    bool handleUndoKeys(QKeyEvent *event);
    // A stream selection from anchor to caret, without the engine's copy of it.
    void selectRange(qint64 anchor, qint64 caret);
    bool handleTabKey(QKeyEvent *event);
    void afterReturn();
    bool acceptsDrop(const QMimeData *mime) const;
    void insertAtCaret(const QByteArray &utf8);

    void applyScrollWidth();
    void layoutGutter();

    EditorOptions m_options;
    LineBreak m_lineBreak = LineBreak::CRLF;
    UndoHistory m_history;
    ChangeRecorder m_changes;
    int m_replaying = 0;
    bool m_lastModified = false;
    bool m_settleQueued = false;
    qint64 m_charCount = 0;
    qint64 m_eolCharCount = 0;
    int m_rightEdge = 0;
    bool m_clampingCaret = false;
    // The selection last announced to screen readers, in engine positions.
    std::pair<qint64, qint64> m_announcedSelection{0, 0};
    QFont m_font;
    QColor m_textColor;
    OperationProgress::Clock m_progressClock;
    EditorGutter *m_gutter = nullptr;
    // The operation of the next document swap, for the journal.
    WholeTextOperation m_nextOperation;
    bool m_mapping = false;
    std::unique_ptr<EditJournal> m_journal;
    std::vector<bool> m_proseStyles;
    std::unique_ptr<StreamedLoad> m_load;
    // Stopped loads whose reading thread has not ended yet, destroyed once it has.
    std::vector<std::unique_ptr<StreamedLoad>> m_stoppedLoads;
    QString m_loadPath;
    QTimer *m_loadTimer = nullptr;
    QElapsedTimer m_loadClock;
};
