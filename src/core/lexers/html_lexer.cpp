/*
 * Colours HTML one line at a time as a small state machine: lexLine picks a routine by the current
 * mode, and that routine marks tokens and sets the mode for the next pass. lexText leaves plain
 * text for a comment or a tag, and lexInTag and lexValue then work through the attributes until a
 * closing bracket brings text back. The raw value runs beside the mode: lexTagOpen sets it at a
 * script or style start tag, and once that tag is closed it sends the contents to lexRawText. Both
 * values are packed into the state for the next line.
 */
#include "core/lexers/lexer_util.h"

#include <array>

// HTML: text with &entities;, comments, tags with attributes and values, all of which
// may span lines. Script and style contents are left as text up to their end tag.
namespace {

using namespace lex;
using namespace std::string_view_literals;

// The values are positions in kindNames, so a kind added here needs its name at the same position
// there.
enum Kind { Comment, EscapeAmpersand, Identifier, ReservedWord, Space, Symbol, Text, UnknownWord, Value };

constexpr std::array<const char *, 9> kindNames{
    "Comment", "Escape Ampersand", "Identifier", "Reserved Word", "Space", "Symbol", "Text", "Unknown Word", "Value"};

// Element names of HTML 4 and HTML 5, and the document type declaration.
constexpr std::array tagNames{
    "!doctype"sv, "a"sv, "abbr"sv, "acronym"sv, "address"sv, "applet"sv, "area"sv, "article"sv,
    "aside"sv, "audio"sv, "b"sv, "base"sv, "basefont"sv, "bdi"sv, "bdo"sv, "big"sv,
    "blockquote"sv, "body"sv, "br"sv, "button"sv, "canvas"sv, "caption"sv, "center"sv,
    "cite"sv, "code"sv, "col"sv, "colgroup"sv, "data"sv, "datalist"sv, "dd"sv, "del"sv,
    "details"sv, "dfn"sv, "dialog"sv, "dir"sv, "div"sv, "dl"sv, "dt"sv, "em"sv, "embed"sv,
    "fieldset"sv, "figcaption"sv, "figure"sv, "font"sv, "footer"sv, "form"sv, "frame"sv,
    "frameset"sv, "h1"sv, "h2"sv, "h3"sv, "h4"sv, "h5"sv, "h6"sv, "head"sv, "header"sv,
    "hgroup"sv, "hr"sv, "html"sv, "i"sv, "iframe"sv, "img"sv, "input"sv, "ins"sv,
    "isindex"sv, "kbd"sv, "label"sv, "legend"sv, "li"sv, "link"sv, "main"sv, "map"sv,
    "mark"sv, "menu"sv, "meta"sv, "meter"sv, "nav"sv, "noframes"sv, "noscript"sv,
    "object"sv, "ol"sv, "optgroup"sv, "option"sv, "output"sv, "p"sv, "param"sv,
    "picture"sv, "pre"sv, "progress"sv, "q"sv, "rp"sv, "rt"sv, "ruby"sv, "s"sv, "samp"sv,
    "script"sv, "search"sv, "section"sv, "select"sv, "slot"sv, "small"sv, "source"sv,
    "span"sv, "strike"sv, "strong"sv, "style"sv, "sub"sv, "summary"sv, "sup"sv, "table"sv,
    "tbody"sv, "td"sv, "template"sv, "textarea"sv, "tfoot"sv, "th"sv, "thead"sv, "time"sv,
    "title"sv, "tr"sv, "track"sv, "tt"sv, "u"sv, "ul"sv, "var"sv, "video"sv, "wbr"sv};
// The exclamation mark sorts before the letters, which is why !doctype stands first.
static_assert(isSortedTable(tagNames) && isLowerTable(tagNames));

// State: the open construct, plus which raw-text element (script or style) is being
// opened (while in its tag) or is open (in text).
enum Mode : LexState { InText, InComment, InTag, AfterEquals, InDoubleValue, InSingleValue };
constexpr LexState ModeMask = 7;
enum Raw : LexState { NoRaw = 0, RawScript = 8, RawStyle = 16 };
// Covers both Raw values, in the bits just above ModeMask. A line that ends after "<script src="
// returns AfterEquals | RawScript = 3 | 8 = 11, and the masks split it again into 3 and 8.
constexpr LexState RawMask = 24;

struct Line {
    Cursor c;
    LexState mode;
    LexState raw;
};

// Stops at the bytes that have a role of their own inside a tag. Hyphens, colons and exclamation
// marks pass, so data-id and !doctype are whole names.
constexpr bool isNameByte(uchar c) { return !isSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'' && c != 0; }

// &amp; &#1234; &#x4F; as one escape; a lone & is text.
void lexAmpersand(Cursor &c)
{
    int i = c.pos() + 1;
    if (c.at(i) == '#') {
        const bool hex = c.at(i + 1) == 'x' || c.at(i + 1) == 'X';
        i = c.digitsEnd(i + (hex ? 2 : 1), hex);
    } else {
        i = c.asciiWordEnd(i);
    }
    // For "&#1234;" at index 0 the digits end at 6, where the semicolon stands, and the token is 7
    // bytes long. "&;" fails the first test, and "&#;" fails the last because the byte before its
    // semicolon is the #.
    if (i > c.pos() + 1 && c.at(i) == ';' && isAsciiWord(c.at(i - 1)))
        c.mark(i + 1, EscapeAmpersand);
    else
        c.mark(c.pos() + 1, Text);
}

// A new comment is searched from behind its four opening bytes, so their dashes cannot count as
// part of the closer; a continued one is searched from the cursor.
void lexComment(Line &l, int from)
{
    const int close = l.c.find("-->", from);
    l.c.mark(close < 0 ? l.c.size() : close + 3, Comment);
    l.mode = close < 0 ? InComment : InText;
}

// < or </ and the element name; a < that opens nothing is text.
void lexTagOpen(Line &l)
{
    Cursor &c = l.c;
    const bool closing = c.peek() == '/';
    const int nameStart = c.pos() + (closing ? 2 : 1);
    const uchar first = c.at(nameStart);
    // A letter must follow < or </, or an exclamation mark after a plain <. In "a < b" the bracket
    // alone becomes text and the mode stays as it was.
    if (!isAsciiLetter(first) && !(first == '!' && !closing)) {
        c.mark(c.pos() + 1, Text);
        return;
    }
    c.mark(nameStart, Symbol);
    int end = nameStart + 1;
    while (end < c.size() && isNameByte(c.at(end)))
        ++end;
    const std::string_view name = c.text(nameStart, end);
    c.mark(end, inTableNoCase(tagNames, name) ? ReservedWord : UnknownWord);
    l.mode = InTag;
    // Cleared for each tag, so that only a script or style start tag leaves it set; the lengths
    // tested below keep longer names that begin the same way from matching.
    l.raw = NoRaw;
    if (!closing && name.size() == 6 && c.startsWithNoCase("script", nameStart))
        l.raw = RawScript;
    else if (!closing && name.size() == 5 && c.startsWithNoCase("style", nameStart))
        l.raw = RawStyle;
}

// A quoted value whose closing quote is searched from index from.
void lexValue(Line &l, uchar quote, int from)
{
    Cursor &c = l.c;
    const int close = c.find(quote == '"' ? "\"" : "'", from);
    c.mark(close < 0 ? c.size() : close + 1, Value);
    // The mode remembers which quote is open, so the other kind may appear inside the value even
    // on later lines.
    l.mode = close < 0 ? (quote == '"' ? InDoubleValue : InSingleValue) : InTag;
}

void lexInTag(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    if (isSpace(ch)) {
        c.mark(c.spacesEnd(c.pos()), Space);
    } else if (ch == '>') {
        c.mark(c.pos() + 1, Symbol);
        l.mode = InText;
    } else if (ch == '"' || ch == '\'') {
        // Tested ahead of the AfterEquals branch, which would otherwise read the quote as the
        // start of an unquoted value and stop at the first space.
        lexValue(l, ch, c.pos() + 1);
    } else if (ch == '=' && l.mode == InTag) {
        c.mark(c.pos() + 1, Symbol);
        // Spaces leave this mode in place, so the value may follow after blanks or on the next
        // line.
        l.mode = AfterEquals;
    } else if (l.mode == AfterEquals) {
        // An unquoted value runs up to a space or >, so the slashes in href=/a/b stay part of it.
        // A second equals sign directly after the first also lands here.
        int end = c.pos() + 1;
        while (end < c.size() && !isSpace(c.at(end)) && c.at(end) != '>')
            ++end;
        c.mark(end, Value);
        l.mode = InTag;
    } else if (isNameByte(ch)) {
        int end = c.pos() + 1;
        while (end < c.size() && isNameByte(c.at(end)))
            ++end;
        c.mark(end, Identifier);
    } else {
        c.mark(c.pos() + 1, Symbol);
    }
}

// Script or style contents: text up to the element's end tag.
void lexRawText(Line &l)
{
    Cursor &c = l.c;
    // Nothing but the end tag is looked for, so <!-- or a < comparison in a script remains text,
    // and spaces are marked as Text too.
    const std::string_view endTag = l.raw == RawScript ? "</script" : "</style";
    int i = c.pos();
    while (i < c.size() && !c.startsWithNoCase(endTag, i))
        ++i;
    c.mark(i, Text);
    // The end tag itself is not consumed. With raw cleared, the next pass goes through lexText and
    // lexTagOpen, which colour it like other tags; left set, the loop would stay at this position.
    if (i < c.size())
        l.raw = NoRaw;
}

void lexText(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    if (isSpace(ch)) {
        c.mark(c.spacesEnd(c.pos()), Space);
    } else if (ch == '&') {
        lexAmpersand(c);
    } else if (c.startsWith("<!--")) {
        // Must be tested before the plain <, because lexTagOpen accepts an exclamation mark and
        // would read !-- as an element name.
        lexComment(l, c.pos() + 4);
    } else if (ch == '<') {
        lexTagOpen(l);
    } else {
        int end = c.pos() + 1;
        while (end < c.size() && !isSpace(c.at(end)) && c.at(end) != '<' && c.at(end) != '&')
            ++end;
        c.mark(end, Text);
    }
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l{Cursor(line, tokens), state & ModeMask, state & RawMask};
    Cursor &c = l.c;
    // The mode is read afresh on each pass, so one line can hold text, tags and comments in turn.
    // An empty line returns the open construct unchanged.
    while (!c.atEnd()) {
        switch (l.mode) {
        case InComment:
            lexComment(l, c.pos());
            break;
        case InDoubleValue:
            lexValue(l, '"', c.pos());
            break;
        case InSingleValue:
            lexValue(l, '\'', c.pos());
            break;
        case InTag:
        case AfterEquals:
            lexInTag(l);
            break;
        default:
            if (l.raw)
                lexRawText(l);
            else
                lexText(l);
        }
    }
    return l.mode | l.raw;
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &htmlLexer() { return definition; }
