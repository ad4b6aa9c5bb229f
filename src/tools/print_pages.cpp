#include "tools/print_pages.h"

#include "editor/editor.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <Qsci/qscilexer.h>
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

// Lines between two running totals of printed lines, and between two looks at the clock.
constexpr long kTotalsStep = 4096;
constexpr long kLinesPerReport = 4096;
// Time between two progress reports: each lets events in, and with them the editor's own
// wrapping of the text in the background, which would otherwise take most of the time.
constexpr qint64 kReportIntervalMs = 100;
// Long lines whose count by characters is checked against the engine, among the first
// lines of a text.
constexpr int kComparedLines = 64;
constexpr long kSampledLines = 100000;
// The most printed lines one line of the text is measured to take: a taller rectangle
// would pass the engine's coordinates.
constexpr int kMaxPrintedLines = 1 << 20;

// The font a style of the view shows, as the engine makes it.
QFont styleFont(const QsciScintillaBase *view, unsigned long style)
{
    char face[256] = {};
    view->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, static_cast<void *>(face));
    QFont font(QString::fromUtf8(face));
    font.setPointSizeF(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style) / 100.0);
    font.setWeight(QFont::Weight(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)));
    font.setItalic(view->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style));
    return font;
}

} // namespace

PrintPages::PrintPages(TextEditor *editor, const PrintLook &look)
    : m_editor(editor)
    , m_look(look)
    , m_view(std::make_unique<QsciScintillaBase>())
{
    m_styled = editor->lexer() != nullptr;
    m_plain = !m_styled;
    const long selStart = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (look.selectionOnly && selEnd > selStart) {
        copySelection(editor);
    } else {
        m_view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, editor->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER));
        m_end = send(Sci::SCI_GETLENGTH);
    }
    copyLook(editor, *m_view);
}

PrintPages::~PrintPages() = default;

long PrintPages::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return m_view->SendScintilla(message, wParam, lParam);
}

// The styles of the editor's view (fonts, colours) and the print settings of a hidden view.
void PrintPages::copyLook(const TextEditor *editor, QsciScintillaBase &view) const
{
    const auto get = [editor](unsigned int message, unsigned long style) {
        return editor->SendScintilla(message, style);
    };
    const auto send = [&view](unsigned int message, unsigned long wParam = 0, long lParam = 0) {
        return view.SendScintilla(message, wParam, lParam);
    };
    // The engine sets up every style the view has for each page it formats, so the view
    // gets only the predefined styles and those the scheme uses.
    const QsciLexer *lexer = editor->lexer();
    for (unsigned long style = 0; style <= Sci::STYLE_MAX; ++style) {
        if (style > Sci::STYLE_LASTPREDEFINED && !(lexer && !lexer->description(int(style)).isEmpty()))
            continue;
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
            view.SendScintilla(Sci::SCI_STYLESETFONT, style, face);
    }
    send(Sci::SCI_SETTABWIDTH, editor->SendScintilla(Sci::SCI_GETTABWIDTH));
    send(Sci::SCI_SETPRINTCOLOURMODE, Sci::SC_PRINT_COLOURONWHITEDEFAULTBG);
    const long wrap = editor->SendScintilla(Sci::SCI_GETWRAPMODE);
    send(Sci::SCI_SETPRINTWRAPMODE, m_look.wordWrap ? (wrap ? wrap : long(Sci::SC_WRAP_WORD)) : long(Sci::SC_WRAP_NONE));
    // The engine prints line numbers when its first number margin has a width.
    for (unsigned long margin = 0; margin < 5; ++margin)
        send(Sci::SCI_SETMARGINWIDTHN, margin, 0);
    send(Sci::SCI_SETMARGINTYPEN, 0, Sci::SC_MARGIN_NUMBER);
    // The numbers in the text's own face, in grey: the editor paints its gutter itself
    // and leaves the engine's number style as it was.
    char face[256] = {};
    view.SendScintilla(Sci::SCI_STYLEGETFONT, Sci::STYLE_DEFAULT, static_cast<void *>(face));
    view.SendScintilla(Sci::SCI_STYLESETFONT, Sci::STYLE_LINENUMBER, face);
    send(Sci::SCI_STYLESETSIZEFRACTIONAL, Sci::STYLE_LINENUMBER, send(Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::STYLE_DEFAULT));
    send(Sci::SCI_STYLESETWEIGHT, Sci::STYLE_LINENUMBER, 400);
    send(Sci::SCI_STYLESETITALIC, Sci::STYLE_LINENUMBER, 0);
    send(Sci::SCI_STYLESETFORE, Sci::STYLE_LINENUMBER, 0x808080);
    send(Sci::SCI_STYLESETBACK, Sci::STYLE_LINENUMBER, 0xffffff);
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
    // A selection that ends after a line break does not print the empty line after it.
    while (m_end > 0 && (text[m_end - 1] == '\n' || text[m_end - 1] == '\r'))
        --m_end;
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
    m_counted = false;
    m_totals.clear();
    m_printedLines = 0;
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
    const long firstLine = send(Sci::SCI_LINEFROMPOSITION, m_start);
    long lastLine = send(Sci::SCI_LINEFROMPOSITION, m_end);
    // A range that ends at the start of a line does not print that line.
    if (lastLine > firstLine && send(Sci::SCI_POSITIONFROMLINE, lastLine) == m_end)
        --lastLine;
    if (!m_look.wordWrap) {
        m_linesPerPage = int(send(Sci::SCI_LINEFROMPOSITION, firstEnd) - firstLine);
        const long lines = lastLine - firstLine + 1;
        return int((lines + m_linesPerPage - 1) / m_linesPerPage);
    }
    if (m_counted)
        return int((m_printedLines + m_linesPerPage - 1) / m_linesPerPage);
    measureWrap();
    m_totals.clear();
    qint64 total = 0;
    QElapsedTimer clock;
    clock.start();
    for (long line = firstLine; line <= lastLine; ++line) {
        const long k = line - firstLine;
        if (k % kTotalsStep == 0)
            m_totals.push_back(total);
        if (k % kLinesPerReport == 0 && k > 0 && progress && clock.elapsed() >= kReportIntervalMs) {
            if (!progress(send(Sci::SCI_POSITIONFROMLINE, line) - m_start, m_end - m_start))
                return 0;
            clock.restart();
        }
        total += printedLines(line);
    }
    m_printedLines = total;
    m_counted = true;
    return int((total + m_linesPerPage - 1) / m_linesPerPage);
}

// The printed line's height and lines per page, measured on a scratch view that prints
// like this one; the widest character, from which follows the longest line that surely
// fits the page's width; and, for unstyled text, how many characters a printed line holds.
void PrintPages::measureWrap()
{
    QsciScintillaBase scratch;
    copyLook(m_editor, scratch);
    scratch.SendScintilla(Sci::SCI_SETPRINTWRAPMODE, Sci::SC_WRAP_NONE);
    scratch.SendScintilla(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    // More lines than any page holds.
    const QByteArray lines = QByteArray("a\n").repeated(m_text.height() / 4 + 3);
    scratch.SendScintilla(Sci::SCI_SETTEXT, 0UL, lines.constData());
    const auto linesOn = [&](int height) {
        QRect rect = m_text;
        rect.setHeight(height);
        const qint64 end = scratch.SendScintilla(Sci::SCI_FORMATRANGE, false, m_painter, rect, 0L, long(lines.size()));
        return int(scratch.SendScintilla(Sci::SCI_LINEFROMPOSITION, long(end)));
    };
    // The least rectangle heights that hold one and two lines.
    const auto least = [&](int count) {
        int low = 1, high = m_text.height();
        while (low < high) {
            const int mid = (low + high) / 2;
            if (linesOn(mid) >= count)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    const int one = least(1);
    const int two = least(2);
    m_lineHeight = std::max(1, two - one);
    m_heightExtra = one - m_lineHeight;
    m_linesPerPage = std::max(1, linesOn(m_text.height()));

    qreal widest = 0;
    QList<QFont> seen;
    for (unsigned long style = 0; style <= Sci::STYLE_MAX; ++style) {
        if (send(Sci::SCI_STYLEGETSIZEFRACTIONAL, style) <= 0 || send(Sci::SCI_STYLEGETWEIGHT, style) <= 0)
            continue;
        const QFont font = styleFont(m_view.get(), style);
        if (seen.contains(font))
            continue;
        seen.append(font);
        const QFontMetricsF metrics(font, m_painter->device());
        widest = std::max(widest, metrics.maxWidth());
        for (const QChar c : QStringLiteral("WMmЖШЩЮ@%—…"))
            widest = std::max(widest, metrics.horizontalAdvance(c));
    }
    qreal width = m_text.width() - 2 * widest;
    if (m_look.lineNumbers) {
        const QFontMetricsF numbers(styleFont(m_view.get(), Sci::STYLE_LINENUMBER), m_painter->device());
        width -= numbers.horizontalAdvance(QStringLiteral("99999 ")) + widest;
    }
    m_tabWidth = std::max(1, int(send(Sci::SCI_GETTABWIDTH)));
    m_shortLine = widest > 0 ? std::max(0, int(width / widest)) : 0;

    m_uniformWrap.reset();
    if (m_plain && send(Sci::SCI_GETPRINTWRAPMODE) == Sci::SC_WRAP_WORD) {
        scratch.SendScintilla(Sci::SCI_SETPRINTWRAPMODE, Sci::SC_WRAP_WORD);
        if (m_uniformWrap.calibrate(scratch, m_painter, linesRect(1), linesRect(2)) && !uniformWrapAgrees())
            m_uniformWrap.reset();
    }
}

// The first long lines of the text wrap the same counted by characters as laid out.
bool PrintPages::uniformWrapAgrees()
{
    const long firstLine = send(Sci::SCI_LINEFROMPOSITION, m_start);
    const long lastLine = send(Sci::SCI_LINEFROMPOSITION, m_end);
    int compared = 0;
    for (long line = firstLine; line <= lastLine && line - firstLine < kSampledLines && compared < kComparedLines; ++line) {
        const qint64 from = send(Sci::SCI_POSITIONFROMLINE, line);
        const qint64 end = send(Sci::SCI_GETLINEENDPOSITION, line);
        if (end - from < m_uniformWrap.capacity() / 2)
            continue;
        const int counted = m_uniformWrap.lines(
            reinterpret_cast<const char *>(m_view->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, long(end - from))),
            end - from);
        if (counted < 0)
            continue;
        if (counted != laidOutLines(line, from, end))
            return false;
        ++compared;
    }
    return true;
}

QRect PrintPages::linesRect(int lines) const
{
    QRect rect = m_text;
    rect.setHeight(lines * m_lineHeight + m_heightExtra);
    return rect;
}

// Lays out the line's text from..to on a rectangle that holds `lines` printed lines;
// returns where the first one not printed starts.
qint64 PrintPages::formatLines(qint64 from, qint64 to, int lines)
{
    return m_view->SendScintilla(Sci::SCI_FORMATRANGE, false, m_painter, linesRect(lines), from, to);
}

// How many printed lines a line of the text takes.
int PrintPages::printedLines(long line)
{
    const qint64 from = send(Sci::SCI_POSITIONFROMLINE, line);
    const qint64 end = send(Sci::SCI_GETLINEENDPOSITION, line);
    if (end - from <= m_shortLine / m_tabWidth)
        return 1;
    const auto *text = reinterpret_cast<const unsigned char *>(
        m_view->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, long(end - from)));
    qint64 units = 0;
    for (qint64 i = 0; i < end - from && units <= m_shortLine; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            units += text[i] == '\t' ? m_tabWidth : 1;
    }
    if (units <= m_shortLine)
        return 1;
    const int counted = m_uniformWrap.lines(reinterpret_cast<const char *>(text), end - from);
    return counted > 0 ? counted : laidOutLines(line, from, end);
}

// How many printed lines the engine makes of a line of the text, from..end. The engine
// tells where printing stops correctly only when it starts at the start of a line, so
// every measure starts there, on a rectangle as tall as the lines it is to hold.
int PrintPages::laidOutLines(long line, qint64 from, qint64 end)
{
    const qint64 next = line + 1 < send(Sci::SCI_GETLINECOUNT) ? qint64(send(Sci::SCI_POSITIONFROMLINE, line + 1))
                                                             : qint64(send(Sci::SCI_GETLENGTH));
    ensureStyled(next);
    const auto fits = [&](int lines) {
        const qint64 after = formatLines(from, end, lines);
        return after >= next || after >= m_end;
    };
    // Most long lines take two or three printed lines.
    int low = 1, high = 2;
    while (!fits(high)) {
        if (high > kMaxPrintedLines / 2)
            return high;
        low = high + 1;
        high = high < 3 ? 3 : 2 * high;
    }
    // The least number of printed lines that holds the line.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Where the line's printed line number `sublines` (from 0) starts.
qint64 PrintPages::sublineStart(long line, int sublines)
{
    const qint64 from = send(Sci::SCI_POSITIONFROMLINE, line);
    return sublines > 0 ? formatLines(from, send(Sci::SCI_GETLINEENDPOSITION, line), sublines) : from;
}

qint64 PrintPages::pageStart(int n)
{
    if (n <= 1)
        return m_start;
    if (m_linesPerPage == 0 && !m_counted)
        countPages();
    if (!m_look.wordWrap) {
        const long firstLine = send(Sci::SCI_LINEFROMPOSITION, m_start);
        return send(Sci::SCI_POSITIONFROMLINE, firstLine + long(n - 1) * std::max(m_linesPerPage, 1));
    }
    // From the running total before the page's first printed line, line by line.
    const qint64 wanted = qint64(n - 1) * m_linesPerPage;
    if (wanted >= m_printedLines)
        return m_end;
    const auto after = std::upper_bound(m_totals.begin(), m_totals.end(), wanted);
    const long block = long(after - m_totals.begin()) - 1;
    long line = send(Sci::SCI_LINEFROMPOSITION, m_start) + block * kTotalsStep;
    qint64 total = m_totals[block];
    for (;;) {
        const int lines = printedLines(line);
        if (total + lines > wanted)
            return sublineStart(line, int(wanted - total));
        total += lines;
        ++line;
    }
}

void PrintPages::drawPage(int n, int total)
{
    const qint64 from = pageStart(n);
    drawFrame(n, total);
    if (from < m_end || n == 1) {
        // The engine draws a line that does not wrap on past the rectangle it is given;
        // a cut line ends at the right margin.
        m_painter->save();
        m_painter->setClipRect(m_text);
        formatPage(from, true);
        m_painter->restore();
    }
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
