#include "schemes/lexer_adapter.h"

#include "core/wide_position.h"

#include "core/cp1251.h"
#include "editor/editor.h"
#include "schemes/scheme.h"
#include "schemes/scheme_registry.h"
#include "ui/resolve_color.h"

#include <algorithm>

namespace {

// Attributes that can show strike-out: one indicator each, up to the last one free
// for containers.
constexpr int kMaxSchemeAttributes = 16;

// Lines lexed beyond the last visible one, so that scrolling a little finds them ready.
constexpr int kLookaheadLines = 200;
// About how many bytes of text are styled with one call to the engine.
constexpr int kBatchBytes = 1 << 20;

// The Windows-1251 bytes of a UTF-8 line and where each byte's character starts in it.
void toLineBytes(const char *utf8, int length, QByteArray &bytes, std::vector<int> &offsets)
{
    bytes.clear();
    offsets.clear();
    int i = 0;
    while (i < length) {
        const auto lead = std::uint8_t(utf8[i]);
        int size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        size = std::min(size, length - i);
        char32_t ch = size == 1 ? lead : lead & (0x7F >> size);
        for (int k = 1; k < size; ++k)
            ch = (ch << 6) | (std::uint8_t(utf8[i + k]) & 0x3F);
        const int byte = size == 1 && lead >= 0x80 ? -1 : cp1251::fromUnicode(ch);
        bytes.append(byte < 0 ? '?' : char(byte));
        offsets.push_back(i);
        i += size;
    }
    offsets.push_back(length);
}

// Kinds that hold prose, which spelling checks: comments and strings, and in HTML and
// XML also the text between the tags.
bool holdsProse(const LexerDefinition &lexer, int kind)
{
    const std::string_view name = lexer.kindNames[size_t(kind)];
    if (name == "Comment" || name == "String")
        return true;
    return name == "Text" && (&lexer == &htmlLexer() || &lexer == &xmlLexer());
}

} // namespace

SchemeLexer::SchemeLexer(Scheme *scheme, TextEditor *editor)
    : QsciLexerCustom(editor)
    , m_scheme(scheme)
    , m_editor(editor)
    , m_ownPaper(ownPaper())
{
    if (const LexerDefinition *lexer = scheme->lexer()) {
        for (const char *name : lexer->kindNames)
            m_kindStyles.push_back(scheme->attributeIndex(QString::fromLatin1(name)) + 1);
    }
    for (int i = 0; i < scheme->attributeCount(); ++i) {
        if (i < kMaxSchemeAttributes && (scheme->attribute(i)->Style & fsStrikeOut))
            m_strikeMask |= 1 << i;
    }
    connect(scheme, &Scheme::attributeChanged, this, &SchemeLexer::onAttributeChanged);
}

std::vector<bool> SchemeLexer::proseStyles() const
{
    // Never empty, which would stand for plain text, prose throughout.
    std::vector<bool> styles(1, false);
    const LexerDefinition *lexer = m_scheme ? m_scheme->lexer() : nullptr;
    for (size_t kind = 0; lexer && kind < m_kindStyles.size(); ++kind) {
        // Style 0 is shared by every kind without an attribute and is never prose.
        const int style = m_kindStyles[kind];
        if (style > 0 && holdsProse(*lexer, int(kind))) {
            styles.resize(std::max(styles.size(), size_t(style) + 1));
            styles[size_t(style)] = true;
        }
    }
    return styles;
}

long SchemeLexer::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return m_editor->SendScintilla(message, wParam, lParam);
}

const char *SchemeLexer::language() const { return "Scheme"; }

int SchemeLexer::attributeStyleCount() const { return m_scheme ? m_scheme->attributeCount() : 0; }

QString SchemeLexer::description(int style) const
{
    if (style == 0)
        return QStringLiteral("Default");
    if (style <= attributeStyleCount())
        return m_scheme->attribute(style - 1)->Name;
    return {};
}

QColor SchemeLexer::color(int style) const
{
    const SchemeAttribute *a = m_scheme && style > 0 ? m_scheme->attribute(style - 1) : nullptr;
    const QColor own = a ? resolveColor(a->Foreground) : QColor();
    return own.isValid() ? own : defaultColor(style);
}

QColor SchemeLexer::paper(int style) const
{
    const SchemeAttribute *a = m_scheme && style > 0 ? m_scheme->attribute(style - 1) : nullptr;
    const QColor own = a ? resolveColor(a->Background) : QColor();
    return own.isValid() ? own : defaultPaper(style);
}

QFont SchemeLexer::font(int style) const
{
    QFont f = defaultFont(style);
    if (const SchemeAttribute *a = m_scheme && style > 0 ? m_scheme->attribute(style - 1) : nullptr) {
        f.setBold(a->Style & fsBold);
        f.setItalic(a->Style & fsItalic);
        f.setUnderline(a->Style & fsUnderline);
        f.setStrikeOut(a->Style & fsStrikeOut);
    }
    return f;
}

bool SchemeLexer::eolFill(int) const { return false; }
QColor SchemeLexer::defaultColor(int) const { return m_editor->textColor(); }
QColor SchemeLexer::defaultPaper(int) const { return m_ownPaper; }

QColor SchemeLexer::ownPaper() const
{
    const long bgr = send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT);
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
QFont SchemeLexer::defaultFont(int) const { return m_editor->editorFont(); }

void SchemeLexer::refreshStyles()
{
    m_ownPaper = ownPaper();
    for (int style = 0; style <= attributeStyleCount(); ++style) {
        emit colorChanged(color(style), style);
        emit paperChanged(paper(style), style);
        emit fontChanged(font(style), style);
    }
    for (int i = 0; i < std::min(attributeStyleCount(), kMaxSchemeAttributes); ++i)
        applyStrikeIndicator(i);
}

void SchemeLexer::applyStrikeIndicator(int index)
{
    const unsigned long indicator = kFirstStrikeIndicator + index;
    const bool struck = m_strikeMask & (1 << index);
    send(QsciScintillaBase::SCI_INDICSETSTYLE, indicator,
         struck ? QsciScintillaBase::INDIC_STRIKE : QsciScintillaBase::INDIC_HIDDEN);
    const QColor c = color(index + 1);
    send(QsciScintillaBase::SCI_INDICSETFORE, indicator, long(c.red() | c.green() << 8 | c.blue() << 16));
}

void SchemeLexer::onAttributeChanged(int index)
{
    if (!m_scheme || !editor())
        return;
    const int style = index + 1;
    emit colorChanged(color(style), style);
    emit paperChanged(paper(style), style);
    emit fontChanged(font(style), style);
    if (index >= kMaxSchemeAttributes)
        return;
    const int bit = 1 << index;
    const bool wasStruck = m_strikeMask & bit;
    const bool struck = m_scheme->attribute(index)->Style & fsStrikeOut;
    m_strikeMask = struck ? m_strikeMask | bit : m_strikeMask & ~bit;
    applyStrikeIndicator(index);
    // Strike-out marks are laid while lexing: newly struck tokens need a fresh pass,
    // which the engine asks for as lines come into view.
    if (struck && !wasStruck) {
        send(QsciScintillaBase::SCI_STARTSTYLING, 0);
        m_editor->viewport()->update();
    }
}

// How far a request to style from start may go: a little past the visible lines, so
// that the engine's request to style a whole long text is not honoured up front.
qint64 SchemeLexer::styleLimit(qint64 start) const
{
    const long lines = send(QsciScintillaBase::SCI_GETLINECOUNT);
    const long firstVisible = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = send(QsciScintillaBase::SCI_LINESONSCREEN);
    long last = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen) + kLookaheadLines;
    last = std::max(last, send(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    if (last + 1 >= lines)
        return send(QsciScintillaBase::SCI_GETLENGTH);
    return send(QsciScintillaBase::SCI_POSITIONFROMLINE, last + 1);
}

// The engine hands the range over as int; past 2 GB it is widened again: styling starts
// where the styled text ends, and ends at the line after a position near the view.
void SchemeLexer::styleText(int notifiedStart, int notifiedEnd)
{
    if (!editor())
        return;
    const qint64 length = send(QsciScintillaBase::SCI_GETLENGTH);
    const qint64 start = widenPosition(notifiedStart, send(QsciScintillaBase::SCI_GETENDSTYLED));
    const qint64 limit = styleLimit(start);
    const qint64 end = std::min({widenPosition(notifiedEnd, limit), limit, length});
    const qint64 firstLine = send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    qint64 lastLine = send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    if (lastLine > firstLine && lineStart(lastLine) == end)
        --lastLine;
    LexState state = firstLine > 0 ? LexState(send(QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(firstLine - 1))) : 0;
    // A batch of lines at a time keeps the style buffer small on long stretches.
    for (qint64 line = firstLine; line <= lastLine;) {
        const qint64 from = lineStart(line);
        qint64 last = line;
        while (last < lastLine && lineStart(last + 1) - from < kBatchBytes)
            ++last;
        state = styleLines(line, last, state);
        line = last + 1;
    }
}

qint64 SchemeLexer::lineStart(qint64 line) const
{
    return send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

LexState SchemeLexer::styleLines(qint64 first, qint64 last, LexState state)
{
    const qint64 from = lineStart(first);
    const qint64 to = lineStart(last + 1);
    const auto *text = reinterpret_cast<const char *>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    m_styles.assign(std::size_t(to - from), 0);
    for (qint64 line = first; line <= last; ++line) {
        const qint64 begin = lineStart(line) - from;
        const qint64 contentEnd = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)) - from;
        state = lexLine(text + begin, int(contentEnd - begin), state, m_styles.data() + begin);
        send(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line), long(int(state)));
    }
    // The engine's message, as the adapter's own start takes an int position.
    send(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(from));
    send(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(m_styles.size()),
         reinterpret_cast<long>(m_styles.data()));
    if (m_strikeMask)
        fillStrikeIndicators(from);
    return state;
}

LexState SchemeLexer::lexLine(const char *utf8, int length, LexState state, char *styles)
{
    const LexerDefinition *lexer = m_scheme ? m_scheme->lexer() : nullptr;
    if (!lexer || !lexer->lexLine)
        return state;
    // ASCII lines are the same bytes in both encodings; others are converted.
    const bool ascii = std::all_of(utf8, utf8 + length, [](char c) { return std::uint8_t(c) < 0x80; });
    if (!ascii)
        toLineBytes(utf8, length, m_lineBytes, m_offsets);
    const std::string_view bytes = ascii ? std::string_view(utf8, length)
                                         : std::string_view(m_lineBytes.constData(), m_lineBytes.size());
    const auto offset = [&](int i) { return ascii ? i : m_offsets[i]; };
    m_tokens.clear();
    const LexState next = lexer->lexLine(bytes, state, m_tokens);
    const int count = int(bytes.size());
    for (const LexToken &t : m_tokens) {
        if (t.start < 0 || t.length <= 0 || t.start >= count)
            continue;
        const int stop = std::min(count, t.start + t.length);
        const int style = t.kind >= 0 && t.kind < int(m_kindStyles.size()) ? m_kindStyles[t.kind] : 0;
        std::fill(styles + offset(t.start), styles + offset(stop), char(style));
    }
    return next;
}

void SchemeLexer::fillStrikeIndicators(qint64 from)
{
    const std::vector<char> &styles = m_styles;
    const int size = int(styles.size());
    for (int i = 0; i < std::min(attributeStyleCount(), kMaxSchemeAttributes); ++i) {
        if (!(m_strikeMask & (1 << i)))
            continue;
        send(QsciScintillaBase::SCI_SETINDICATORCURRENT, kFirstStrikeIndicator + i);
        send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from), size);
        const char style = char(i + 1);
        for (int p = 0; p < size;) {
            if (styles[p] != style) {
                ++p;
                continue;
            }
            const int runStart = p;
            while (p < size && styles[p] == style)
                ++p;
            send(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from + runStart), p - runStart);
        }
    }
}

// Removes the strike-out marks a scheme left in the editor's text.
static void clearStrikeIndicators(TextEditor *editor)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (int i = 0; i < kMaxSchemeAttributes; ++i) {
        const unsigned long indicator = SchemeLexer::kFirstStrikeIndicator + i;
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_HIDDEN);
        editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
}

void attachScheme(TextEditor *editor, Scheme *scheme)
{
    auto *old = qobject_cast<SchemeLexer *>(editor->lexer());
    if (old && old->scheme() == scheme)
        return;
    if (!old && !scheme)
        return;
    if (old)
        clearStrikeIndicators(editor);
    auto *adapter = scheme ? new SchemeLexer(scheme, editor) : nullptr;
    const QColor ownPaper = old ? old->defaultPaper(0) : QColor();
    editor->setLexer(adapter);
    editor->setProseStyles(adapter ? adapter->proseStyles() : std::vector<bool>());
    if (adapter) {
        adapter->refreshStyles();
    } else {
        // Plain text: every character back to style 0, on the editor's own background.
        editor->SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
        editor->setPaper(ownPaper);
    }
    delete old;
}

Scheme *attachedScheme(const TextEditor *editor)
{
    const auto *adapter = qobject_cast<const SchemeLexer *>(editor->lexer());
    return adapter ? adapter->scheme() : nullptr;
}

void refreshSchemeStyles(TextEditor *editor)
{
    if (auto *adapter = qobject_cast<SchemeLexer *>(editor->lexer()))
        adapter->refreshStyles();
}
