/*
 * Splits XML into tokens line by line, carrying any open construct to the next line in the
 * returned state. lexLine separates that state into a mode and flags, then calls the helper for
 * the mode until the line is used up. From text, lexMarkup sets the mode for what a < opens;
 * comments, CDATA, instructions and DOCTYPE go back to text at their closers, while a tag passes
 * through lexInTag and lexValue until its > is found. Lines must be lexed in order, as the flags
 * decide how a later value is read.
 */
#include "core/lexers/lexer_util.h"

#include <array>

// XML: elements, attributes (namespace declarations apart), values, entity references,
// comments, CDATA sections, DOCTYPE declarations with an internal subset, processing
// instructions; every construct may span lines.
namespace {

using namespace lex;

enum Kind {
    AttributeName, AttributeValue, CdataSection, Comment, DoctypeSection, ElementName, EntityReference,
    NamespaceAttributeName, NamespaceAttributeValue, ProcessingInstruction, Symbol, Text, Whitespace
};

constexpr std::array<const char *, 13> kindNames{
    "Attribute Name", "Attribute Value", "CDATA Section", "Comment", "DOCTYPE Section", "Element Name",
    "Entity Reference", "Namespace Attribute Name", "Namespace Attribute Value", "Processing Instruction",
    "Symbol", "Text", "Whitespace"};

// State: the open construct in the low bits; flags for a namespace attribute whose
// value follows, a single-quoted value, and a DOCTYPE inside its [internal subset].
enum Mode : LexState { InText, InComment, InCdata, InDoctype, InPi, InTagName, InTag, AfterEquals, InValue };
// The flags lie above the mode bits, so lexLine can join the two with |. A line that ends inside
// xmlns='... returns 8 + 16 + 32 = 56, which the next call splits into mode 8 and flags 48.
constexpr LexState ModeMask = 15;
constexpr LexState NamespaceFlag = 16;
constexpr LexState SingleQuoteFlag = 32;
constexpr LexState SubsetFlag = 64;

struct Line {
    Cursor c;
    LexState mode;
    LexState flags;
};

// Bytes from 0x80 up pass, which keeps UTF-8 names whole.
constexpr bool isNameByte(uchar c) { return c != 0 && !isSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'' && c != '?'; }

// &name; or &#123; / &#x1F; : the end of the reference, or -1 when none starts here.
int entityEnd(const Cursor &c, int at)
{
    int i = at + 1;
    if (c.at(i) == '#') {
        const bool hex = c.at(i + 1) == 'x';
        i = c.digitsEnd(i + (hex ? 2 : 1), hex);
    } else {
        while (i < c.size() && (isAsciiWord(c.at(i)) || c.at(i) == '-' || c.at(i) == '.' || c.at(i) == ':' || c.at(i) >= 0x80))
            ++i;
    }
    // For &#x1F; at 0, i is 5 and the result 6. &; fails the length test and &#; the # test;
    // callers then leave the & as part of the text or value.
    return i > at + 1 && c.at(i) == ';' && c.at(i - 1) != '#' ? i + 1 : -1;
}

// A construct that runs to a fixed closer, searched from index from.
void closeAt(Line &l, std::string_view closer, int from, int kind)
{
    const int close = l.c.find(closer, from);
    l.c.mark(close < 0 ? l.c.size() : close + int(closer.size()), kind);
    if (close >= 0)
        l.mode = InText;
}

// <!DOCTYPE ...>, with an internal subset in brackets that may hold > of its own.
void lexDoctype(Line &l, int from)
{
    Cursor &c = l.c;
    int i = from;
    // In <!DOCTYPE a [<!ENTITY b "c">]> the first > is passed over because the subset flag is set.
    // The flag is part of the state, so this also works when the brackets are on different lines.
    for (; i < c.size(); ++i) {
        const uchar ch = c.at(i);
        if (ch == '[')
            l.flags |= SubsetFlag;
        else if (ch == ']')
            l.flags &= ~SubsetFlag;
        else if (ch == '>' && !(l.flags & SubsetFlag))
            break;
    }
    c.mark(i + 1, DoctypeSection);
    if (i < c.size())
        l.mode = InText;
}

// A quoted value up to its closing quote, with entity references inside it.
void lexValue(Line &l, int from)
{
    Cursor &c = l.c;
    const uchar quote = l.flags & SingleQuoteFlag ? '\'' : '"';
    const int kind = l.flags & NamespaceFlag ? NamespaceAttributeValue : AttributeValue;
    for (int i = from; i < c.size(); ++i) {
        if (c.at(i) == quote) {
            c.mark(i + 1, kind);
            l.mode = InTag;
            l.flags &= ~(NamespaceFlag | SingleQuoteFlag);
            return;
        }
        if (const int end = c.at(i) == '&' ? entityEnd(c, i) : -1; end > 0) {
            c.mark(i, kind);
            c.mark(end, EntityReference);
            // The loop adds one, so the scan resumes right after the reference.
            i = end - 1;
        }
    }
    // Mode and flags stay set, so the next line looks for the same quote and uses the same kind.
    c.markRest(kind);
}

void lexMarkup(Line &l)
{
    Cursor &c = l.c;
    // Comments and CDATA sections also begin with <!, so they must be tested before the DOCTYPE
    // branch.
    if (c.startsWith("<!--")) {
        l.mode = InComment;
        closeAt(l, "-->", c.pos() + 4, Comment);
    } else if (c.startsWith("<![CDATA[")) {
        l.mode = InCdata;
        closeAt(l, "]]>", c.pos() + 9, CdataSection);
    } else if (c.startsWith("<!")) {
        l.mode = InDoctype;
        lexDoctype(l, c.pos() + 2);
    } else if (c.startsWith("<?")) {
        l.mode = InPi;
        closeAt(l, "?>", c.pos() + 2, ProcessingInstruction);
    } else {
        c.mark(c.pos() + (c.peek() == '/' ? 2 : 1), Symbol);
        l.mode = InTagName;
    }
}

void lexText(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    if (isSpace(ch)) {
        c.mark(c.spacesEnd(c.pos()), Whitespace);
    } else if (ch == '<') {
        lexMarkup(l);
    } else if (const int end = ch == '&' ? entityEnd(c, c.pos()) : -1; end > 0) {
        c.mark(end, EntityReference);
    } else {
        // Starting past the cursor guarantees progress when an & starts no reference: AT&T becomes
        // the Text tokens AT and &T.
        int i = c.pos() + 1;
        while (i < c.size() && !isSpace(c.at(i)) && c.at(i) != '<' && c.at(i) != '&')
            ++i;
        c.mark(i, Text);
    }
}

bool isNamespaceName(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

void lexInTag(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    int nameEnd = c.pos();
    while (nameEnd < c.size() && isNameByte(c.at(nameEnd)))
        ++nameEnd;
    if (isSpace(ch)) {
        c.mark(c.spacesEnd(c.pos()), Whitespace);
    } else if (ch == '>' || c.startsWith("/>")) {
        c.mark(c.pos() + (ch == '>' ? 1 : 2), Symbol);
        l.mode = InText;
        l.flags = 0;
    } else if (ch == '"' || ch == '\'') {
        // The namespace flag set by the name outlasts spaces, = and line ends, so lexValue can
        // still choose the kind by it.
        l.flags = (l.flags & NamespaceFlag) | (ch == '\'' ? SingleQuoteFlag : 0);
        l.mode = InValue;
        lexValue(l, c.pos() + 1);
    } else if (ch == '=') {
        c.mark(c.pos() + 1, Symbol);
        l.mode = AfterEquals;
    } else if (nameEnd > c.pos() && l.mode == InTagName) {
        // The first name after < or </ is the element; leaving InTagName makes later names
        // attributes.
        c.mark(nameEnd, ElementName);
        l.mode = InTag;
    } else if (nameEnd > c.pos()) {
        const bool ns = isNamespaceName(c.text(c.pos(), nameEnd));
        c.mark(nameEnd, ns ? NamespaceAttributeName : AttributeName);
        // Assigned, not added, so an xmlns without a value does not affect the next attribute.
        l.flags = ns ? NamespaceFlag : 0;
        l.mode = InTag;
    } else {
        c.mark(c.pos() + 1, Symbol);
        l.mode = InTag;
    }
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l{Cursor(line, tokens), state & ModeMask, state & ~ModeMask};
    Cursor &c = l.c;
    // An empty line skips the loop and hands its state on unchanged.
    while (!c.atEnd()) {
        switch (l.mode) {
        case InComment:
            closeAt(l, "-->", c.pos(), Comment);
            break;
        case InCdata:
            closeAt(l, "]]>", c.pos(), CdataSection);
            break;
        case InPi:
            closeAt(l, "?>", c.pos(), ProcessingInstruction);
            break;
        case InDoctype:
            lexDoctype(l, c.pos());
            break;
        case InValue:
            lexValue(l, c.pos());
            break;
        case InTagName:
        case InTag:
        case AfterEquals:
            lexInTag(l);
            break;
        default:
            lexText(l);
        }
    }
    return l.mode | l.flags;
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &xmlLexer() { return definition; }
