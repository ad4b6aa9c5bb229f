#include "tools/print_pages.h"

#include "platform/editor.h"

#include <QFontMetrics>
#include <QPainter>
#include <Qsci/qsciscintillabase.h>
#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The header and footer face; the substitutions made at start resolve it.
QFont frameFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    return font;
}

// Pages found between two progress reports while counting.
constexpr int kPagesPerReport = 64;

} // namespace

PrintPages::PrintPages(TextEditor *editor, const PrintLook &look)
    : m_editor(editor)
    , m_look(look)
    , m_view(std::make_unique<QsciScintillaBase>())
{
    m_styled = editor->lexer() != nullptr;
    const long selStart = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (look.selectionOnly && selEnd > selStart) {
        copySelection(editor);
    } else {
        m_view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, editor->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER));
        m_end = send(Sci::SCI_GETLENGTH);
    }
    copyLook(editor);
}

PrintPages::~PrintPages() = default;

long PrintPages::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return m_view->SendScintilla(message, wParam, lParam);
}

// The styles of the editor's view (fonts, colours) and the print settings of the hidden view.
void PrintPages::copyLook(const TextEditor *editor)
{
    const auto get = [editor](unsigned int message, unsigned long style) {
        return editor->SendScintilla(message, style);
    };
    for (unsigned long style = 0; style <= Sci::STYLE_MAX; ++style) {
        send(Sci::SCI_STYLESETFORE, style, get(Sci::SCI_STYLEGETFORE, style));
        send(Sci::SCI_STYLESETBACK, style, get(Sci::SCI_STYLEGETBACK, style));
        send(Sci::SCI_STYLESETWEIGHT, style, get(Sci::SCI_STYLEGETWEIGHT, style));
        send(Sci::SCI_STYLESETITALIC, style, get(Sci::SCI_STYLEGETITALIC, style));
        send(Sci::SCI_STYLESETUNDERLINE, style, get(Sci::SCI_STYLEGETUNDERLINE, style));
        send(Sci::SCI_STYLESETSIZEFRACTIONAL, style, get(Sci::SCI_STYLEGETSIZEFRACTIONAL, style));
        send(Sci::SCI_STYLESETEOLFILLED, style, get(Sci::SCI_STYLEGETEOLFILLED, style));
        send(Sci::SCI_STYLESETCHARACTERSET, style, get(Sci::SCI_STYLEGETCHARACTERSET, style));
        char face[256] = {};
        if (editor->SendScintilla(Sci::SCI_STYLEGETFONT, style, static_cast<void *>(face)) > 0)
            m_view->SendScintilla(Sci::SCI_STYLESETFONT, style, face);
    }
    send(Sci::SCI_SETTABWIDTH, editor->SendScintilla(Sci::SCI_GETTABWIDTH));
    send(Sci::SCI_SETPRINTCOLOURMODE, Sci::SC_PRINT_COLOURONWHITEDEFAULTBG);
    const long wrap = editor->SendScintilla(Sci::SCI_GETWRAPMODE);
    send(Sci::SCI_SETPRINTWRAPMODE, m_look.wordWrap ? (wrap ? wrap : long(Sci::SC_WRAP_WORD)) : long(Sci::SC_WRAP_NONE));
    // The engine prints line numbers when its first number margin has a width.
    for (unsigned long margin = 0; margin < 5; ++margin)
        send(Sci::SCI_SETMARGINWIDTHN, margin, 0);
    send(Sci::SCI_SETMARGINTYPEN, 0, Sci::SC_MARGIN_NUMBER);
    send(Sci::SCI_SETMARGINWIDTHN, 0, m_look.lineNumbers ? 1 : 0);
}

// The selected text with its styles, in a document of the hidden view's own.
void PrintPages::copySelection(TextEditor *editor)
{
    const long from = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long to = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (m_styled) {
        m_view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, editor->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER));
        ensureStyled(to);
    }
    QByteArray styled(2 * (to - from) + 2, '\0');
    editor->SendScintilla(Sci::SCI_GETSTYLEDTEXT, long(from), long(to), styled.data());
    QByteArray text(to - from, '\0'), styles(to - from, '\0');
    for (qsizetype i = 0; i < to - from; ++i) {
        text[i] = styled[2 * i];
        styles[i] = styled[2 * i + 1];
    }
    m_view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0, 0L);
    send(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    m_view->SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(text.size()), text.constData());
    send(Sci::SCI_STARTSTYLING, 0, 0xff);
    m_view->SendScintilla(Sci::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
    m_end = text.size();
    // The copy carries its styles; nothing is left to colour.
    m_styled = false;
}

void PrintPages::begin(QPainter *painter, const QRect &page)
{
    m_painter = painter;
    m_page = page;
    const QFontMetrics metrics(frameFont(), painter->device());
    const int band = metrics.height() * 2;
    m_text = page.adjusted(0, band, 0, -band);
    m_linesPerPage = 0;
    m_starts.assign(1, m_start);
    m_counted = false;
}

// Styles come from the editor's scheme, which colours a little at a time.
void PrintPages::ensureStyled(qint64 to)
{
    if (!m_styled)
        return;
    to = std::min<qint64>(to, send(Sci::SCI_GETLENGTH));
    qint64 styled = send(Sci::SCI_GETENDSTYLED);
    while (styled < to) {
        m_editor->SendScintilla(Sci::SCI_COLOURISE, styled, to);
        const qint64 now = send(Sci::SCI_GETENDSTYLED);
        if (now <= styled)
            break;
        styled = now;
    }
}

qint64 PrintPages::formatPage(qint64 from, bool draw)
{
    const auto format = [this, from](bool drawing) {
        return qint64(m_view->SendScintilla(Sci::SCI_FORMATRANGE, drawing, m_painter, m_text, from, m_end));
    };
    if (m_styled) {
        // Through the line after the page, so that the page is measured with its styles.
        const qint64 end = format(false);
        ensureStyled(send(Sci::SCI_POSITIONFROMLINE, send(Sci::SCI_LINEFROMPOSITION, end) + 2));
    }
    return format(draw);
}

int PrintPages::countPages(const Progress &progress)
{
    const qint64 firstEnd = formatPage(m_start, false);
    if (firstEnd >= m_end || firstEnd <= m_start)
        return 1;
    if (!m_look.wordWrap) {
        const long firstLine = send(Sci::SCI_LINEFROMPOSITION, m_start);
        m_linesPerPage = int(send(Sci::SCI_LINEFROMPOSITION, firstEnd) - firstLine);
        long lastLine = send(Sci::SCI_LINEFROMPOSITION, m_end);
        // A range that ends at the start of a line does not print that line.
        if (lastLine > firstLine && send(Sci::SCI_POSITIONFROMLINE, lastLine) == m_end)
            --lastLine;
        const long lines = lastLine - firstLine + 1;
        return int((lines + m_linesPerPage - 1) / m_linesPerPage);
    }
    if (!m_counted) {
        m_starts.assign({m_start, firstEnd});
        for (;;) {
            const qint64 from = m_starts.back();
            const qint64 next = formatPage(from, false);
            if (next >= m_end || next <= from)
                break;
            m_starts.push_back(next);
            if (progress && m_starts.size() % kPagesPerReport == 0 && !progress(next - m_start, m_end - m_start))
                return 0;
        }
        m_counted = true;
    }
    return int(m_starts.size());
}

qint64 PrintPages::pageStart(int n)
{
    if (n <= 1)
        return m_start;
    if (!m_look.wordWrap) {
        if (m_linesPerPage == 0)
            countPages();
        const long firstLine = send(Sci::SCI_LINEFROMPOSITION, m_start);
        return send(Sci::SCI_POSITIONFROMLINE, firstLine + long(n - 1) * std::max(m_linesPerPage, 1));
    }
    while (int(m_starts.size()) < n && m_starts.back() < m_end)
        m_starts.push_back(formatPage(m_starts.back(), false));
    return m_starts[std::min<std::size_t>(n, m_starts.size()) - 1];
}

void PrintPages::drawPage(int n, int total)
{
    const qint64 from = pageStart(n);
    drawFrame(n, total);
    if (from < m_end || n == 1)
        formatPage(from, true);
}

void PrintPages::drawFrame(int n, int total)
{
    m_painter->save();
    const QFont font = frameFont();
    m_painter->setFont(font);
    m_painter->setPen(Qt::black);
    const QFontMetrics metrics(font, m_painter->device());
    const QRect header(m_page.left(), m_page.top(), m_page.width(), metrics.height());
    m_painter->drawText(header, Qt::AlignLeft | Qt::AlignVCenter,
                        metrics.elidedText(m_look.title, Qt::ElideMiddle, header.width()));
    const int rule = header.bottom() + metrics.height() / 2;
    m_painter->drawLine(m_page.left(), rule, m_page.right(), rule);
    const QRect footer(m_page.left(), m_page.bottom() - metrics.height(), m_page.width(), metrics.height());
    m_painter->drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                        QStringLiteral("Страница %1 из %2").arg(n).arg(total));
    m_painter->restore();
}
