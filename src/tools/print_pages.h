#pragma once

#include "tools/print_wrap.h"

#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QsciScintillaBase;
class TextEditor;

// What a printed document looks like besides its text.
struct PrintLook {
    QString title;             // the header: the file name, or the untitled marker
    bool lineNumbers = false;  // as the editor's gutter shows them
    bool wordWrap = true;      // lines longer than the page wrap, or are cut at its edge
    bool selectionOnly = false;
};

// The text of an editor laid out on printed pages by the engine's own page formatter,
// with a header (the title) and a footer ("Страница N из M"). It works on a hidden view
// that shares the editor's document, so the editor's own view, margins and wrapping
// stay as they are; a selection is printed from a copy of its text and styles.
//
// Every page holds the same number of printed lines. Without word wrap a printed line
// is a line of the text, so page n starts at a line found by arithmetic and the page
// count follows from the line count. With word wrap countPages() goes once through the
// lines and counts the printed lines of each: a line whose characters cannot fill the
// page's width even at the widest character of the fonts in use is one printed line
// without being laid out; a longer line of unstyled text is counted by its characters
// (UniformWrap) where its font gives them all one width; only the rest are laid out by
// the engine. Running totals kept every few thousand lines then find where any page
// starts.
class PrintPages {
public:
    PrintPages(TextEditor *editor, const PrintLook &look);
    ~PrintPages();
    PrintPages(const PrintPages &) = delete;
    PrintPages &operator=(const PrintPages &) = delete;

    // The painter (begun on the printer) the pages are measured and drawn with, and the
    // printable rectangle in its coordinates.
    void begin(QPainter *painter, const QRect &page);

    // progress(done, total) is called every few pages while pages are found and may
    // return false to stop; then countPages() returns 0.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    int countPages(const Progress &progress = {});
    // Draws page n (1-based) of total.
    void drawPage(int n, int total);

    // Characters of the printed range, for progress figures.

private:
    void measureWrap();
    int printedLines(long line);
    int laidOutLines(long line, qint64 from, qint64 end);
    bool uniformWrapAgrees();
    QRect linesRect(int lines) const;
    qint64 sublineStart(long line, int sublines);
    qint64 formatLines(qint64 from, qint64 to, int lines);
    void copyLook(const TextEditor *editor, QsciScintillaBase &view) const;
    void copySelection(TextEditor *editor);
    qint64 pageStart(int n);
    qint64 formatPage(qint64 from, bool draw);
    void ensureStyled(qint64 to);
    void drawFrame(int n, int total);
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    TextEditor *m_editor;
    PrintLook m_look;
    std::unique_ptr<QsciScintillaBase> m_view;
    bool m_styled = false;           // the text has a scheme whose styles must be present
    bool m_plain = false;            // the text has one style throughout
    QPainter *m_painter = nullptr;
    QRect m_page, m_text;
    qint64 m_start = 0, m_end = 0;   // the printed range
    int m_linesPerPage = 0;          // without word wrap: lines of a full page
    bool m_counted = false;
    // With word wrap: a line of at most m_shortLine characters (a tab counting as m_tabWidth)
    // is one printed line; m_totals[k] is the number of printed lines before line
    // k * kTotalsStep.
    int m_shortLine = 0;
    int m_tabWidth = 8;
    int m_lineHeight = 0;            // in rectangle heights: j printed lines fit j * m_lineHeight + m_heightExtra
    int m_heightExtra = 0;
    std::vector<qint64> m_totals;
    // Counts the printed lines of a long line by its characters, where it can.
    UniformWrap m_uniformWrap;
    qint64 m_printedLines = 0;
};
