/*
 * Colours CSS one line at a time. The incoming state is unpacked into a Line, lexToken runs until
 * the cursor reaches the end of the line, and the Line is packed again as the state for the next
 * one, so lines must be lexed in order. What a word counts as depends on the context:
 * lexPunctuation moves it at braces, colons and semicolons, and lexWord reads it. A depth count
 * tells the brace that ends a block of rules from the one that ends a block of declarations.
 */
#include "core/lexers/lexer_util.h"

#include <array>

// CSS: selectors, at-rules, declaration blocks with known and unknown properties,
// values with colours, numbers with units and strings; comments span lines.
namespace {

using namespace lex;
using namespace std::string_view_literals;

// The values index kindNames, so both lists must change together and keep the same order: Number
// is 2, and the third name is "Number".
enum Kind { ColorValue, Comment, Number, Property, ReservedWord, Space, String, Symbol, Text, UndefinedProperty, Value };

// The size is written out, so one name too few would still compile and leave a null pointer in the
// last slot.
constexpr std::array<const char *, 11> kindNames{
    "Color Value", "Comment", "Number", "Property", "Reserved Word", "Space",
    "String", "Symbol", "Text", "Undefined Property", "Value"};

// A new name must go in at its sorted place and in lower case, or the static_assert below stops
// the build.
constexpr std::array properties{
    "align-content"sv, "align-items"sv, "align-self"sv, "all"sv, "animation"sv,
    "animation-delay"sv, "animation-direction"sv, "animation-duration"sv, "animation-fill-mode"sv,
    "animation-iteration-count"sv, "animation-name"sv, "animation-play-state"sv,
    "animation-timing-function"sv, "appearance"sv, "aspect-ratio"sv, "backface-visibility"sv,
    "background"sv, "background-attachment"sv, "background-blend-mode"sv, "background-clip"sv,
    "background-color"sv, "background-image"sv, "background-origin"sv, "background-position"sv,
    "background-repeat"sv, "background-size"sv, "block-size"sv, "border"sv, "border-bottom"sv,
    "border-bottom-color"sv, "border-bottom-left-radius"sv, "border-bottom-right-radius"sv,
    "border-bottom-style"sv, "border-bottom-width"sv, "border-collapse"sv, "border-color"sv,
    "border-image"sv, "border-left"sv, "border-left-color"sv, "border-left-style"sv,
    "border-left-width"sv, "border-radius"sv, "border-right"sv, "border-right-color"sv,
    "border-right-style"sv, "border-right-width"sv, "border-spacing"sv, "border-style"sv,
    "border-top"sv, "border-top-color"sv, "border-top-left-radius"sv, "border-top-right-radius"sv,
    "border-top-style"sv, "border-top-width"sv, "border-width"sv, "bottom"sv, "box-shadow"sv,
    "box-sizing"sv, "break-after"sv, "break-before"sv, "break-inside"sv, "caption-side"sv,
    "caret-color"sv, "clear"sv, "clip"sv, "clip-path"sv, "color"sv, "column-count"sv,
    "column-gap"sv, "column-rule"sv, "column-span"sv, "column-width"sv, "columns"sv, "content"sv,
    "counter-increment"sv, "counter-reset"sv, "cursor"sv, "direction"sv, "display"sv,
    "empty-cells"sv, "filter"sv, "flex"sv, "flex-basis"sv, "flex-direction"sv, "flex-flow"sv,
    "flex-grow"sv, "flex-shrink"sv, "flex-wrap"sv, "float"sv, "font"sv, "font-family"sv,
    "font-feature-settings"sv, "font-size"sv, "font-size-adjust"sv, "font-stretch"sv,
    "font-style"sv, "font-variant"sv, "font-weight"sv, "gap"sv, "grid"sv, "grid-area"sv,
    "grid-auto-columns"sv, "grid-auto-flow"sv, "grid-auto-rows"sv, "grid-column"sv,
    "grid-column-end"sv, "grid-column-start"sv, "grid-row"sv, "grid-row-end"sv, "grid-row-start"sv,
    "grid-template"sv, "grid-template-areas"sv, "grid-template-columns"sv, "grid-template-rows"sv,
    "height"sv, "hyphens"sv, "inline-size"sv, "inset"sv, "isolation"sv, "justify-content"sv,
    "justify-items"sv, "justify-self"sv, "left"sv, "letter-spacing"sv, "line-height"sv,
    "list-style"sv, "list-style-image"sv, "list-style-position"sv, "list-style-type"sv, "margin"sv,
    "margin-bottom"sv, "margin-left"sv, "margin-right"sv, "margin-top"sv, "mask"sv, "max-height"sv,
    "max-width"sv, "min-height"sv, "min-width"sv, "mix-blend-mode"sv, "object-fit"sv,
    "object-position"sv, "opacity"sv, "order"sv, "orphans"sv, "outline"sv, "outline-color"sv,
    "outline-offset"sv, "outline-style"sv, "outline-width"sv, "overflow"sv, "overflow-wrap"sv,
    "overflow-x"sv, "overflow-y"sv, "padding"sv, "padding-bottom"sv, "padding-left"sv,
    "padding-right"sv, "padding-top"sv, "page-break-after"sv, "page-break-before"sv,
    "page-break-inside"sv, "perspective"sv, "perspective-origin"sv, "place-content"sv,
    "place-items"sv, "pointer-events"sv, "position"sv, "quotes"sv, "resize"sv, "right"sv,
    "row-gap"sv, "scroll-behavior"sv, "src"sv, "tab-size"sv, "table-layout"sv, "text-align"sv,
    "text-align-last"sv, "text-decoration"sv, "text-decoration-color"sv, "text-decoration-line"sv,
    "text-decoration-style"sv, "text-indent"sv, "text-overflow"sv, "text-shadow"sv,
    "text-transform"sv, "top"sv, "transform"sv, "transform-origin"sv, "transform-style"sv,
    "transition"sv, "transition-delay"sv, "transition-duration"sv, "transition-property"sv,
    "transition-timing-function"sv, "unicode-bidi"sv, "unicode-range"sv, "user-select"sv,
    "vertical-align"sv, "visibility"sv, "white-space"sv, "widows"sv, "width"sv, "will-change"sv,
    "word-break"sv, "word-spacing"sv, "word-wrap"sv, "writing-mode"sv, "z-index"sv, "zoom"sv};
static_assert(isSortedTable(properties) && isLowerTable(properties));

// At-rules whose block holds rules rather than declarations.
constexpr std::array nestingAtRules{"container"sv, "document"sv, "layer"sv, "media"sv, "supports"sv};
static_assert(isSortedTable(nestingAtRules));

// State: where in a rule the line ends, an open comment, an at-rule prelude whose
// block will hold rules, and how many such blocks are open.
enum Context : LexState { InSelector, InProperty, InValue };
// Two bits hold the three contexts, the two flags take the next two bits and the depth starts at
// bit 4. A line ending in a value inside one nesting block gives 2 | 1 << 4 = 18, or 22 with a
// comment open as well.
constexpr LexState ContextMask = 3;
constexpr LexState CommentFlag = 4;
constexpr LexState NestingPreludeFlag = 8;
constexpr int DepthShift = 4;
// Serves both as the cap of the count and as the mask that reads it back, so it must stay one less
// than a power of two. Blocks nested deeper than seven are not counted.
constexpr LexState MaxDepth = 7;

struct Line {
    Cursor c;
    LexState context;
    // Kept apart from context, so a comment opened in the middle of a value ends with the line
    // still in that value.
    bool comment;
    bool nestingPrelude;
    LexState depth;
};

// The hyphen is a word byte, so font-size is one word and a word may also begin with hyphens, as
// --gap does.
bool isCssWord(uchar c) { return isWord(c) || c == '-'; }

int cssWordEnd(const Cursor &c, int from)
{
    while (from < c.size() && isCssWord(c.at(from)))
        ++from;
    return from;
}

void lexComment(Line &l, int from)
{
    const int close = l.c.find("*/", from);
    l.c.mark(close < 0 ? l.c.size() : close + 2, Comment);
    l.comment = close < 0;
}

void lexString(Cursor &c)
{
    const uchar quote = c.cur();
    int i = c.pos() + 1;
    // A backslash takes the following byte with it, so an escaped quote does not end the string.
    // An open string leaves no trace in the state, and the next line starts outside it.
    while (i < c.size() && c.at(i) != quote)
        i += c.at(i) == '\\' ? 2 : 1;
    c.mark(i + 1, String);
}

// A number at the cursor (digits, fraction, optional sign) with its unit; -1 when none.
int numberEnd(const Cursor &c)
{
    // The sign is skipped before the digit test, so a lone - or + yields -1. For -1.5em the index
    // passes the sign, the 1, the .5 and then the letters em.
    int i = c.pos() + (c.cur() == '-' || c.cur() == '+' ? 1 : 0);
    if (!isDigit(c.at(i)) && !(c.at(i) == '.' && isDigit(c.at(i + 1))))
        return -1;
    i = c.digitsEnd(i);
    // The point belongs to the number only with a digit behind it: 12. ends after the 2.
    if (c.at(i) == '.' && isDigit(c.at(i + 1)))
        i = c.digitsEnd(i + 1);
    if (c.at(i) == '%')
        return i + 1;
    while (isAsciiLetter(c.at(i)))
        ++i;
    return i;
}

// #rgb, #rgba, #rrggbb, #rrggbbaa.
int colorEnd(const Cursor &c)
{
    const int end = c.digitsEnd(c.pos() + 1, true);
    // Counts the hex digits without the #: #1a2b3c gives 6 and passes, #12345 gives 5 and fails.
    // #abcxyz fails too, because a word byte follows its three hex digits; the # is then marked as
    // a symbol.
    const int n = end - c.pos() - 1;
    return (n == 3 || n == 4 || n == 6 || n == 8) && !isCssWord(c.at(end)) ? end : -1;
}

void lexAtRule(Line &l)
{
    Cursor &c = l.c;
    // The name is looked up without the @, while the token covers both. @media sets
    // nestingPrelude; @font-face clears it, so its block is read as declarations.
    const int end = cssWordEnd(c, c.pos() + 1);
    l.nestingPrelude = inTableNoCase(nestingAtRules, c.text(c.pos() + 1, end));
    c.mark(end, ReservedWord);
}

// Braces and semicolons move between selectors, properties and values.
void lexPunctuation(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    c.mark(c.pos() + 1, Symbol);
    // In "@media print { a { color: red } }" the first brace raises depth to 1 and stays in
    // InSelector, the second moves to InProperty, the first closing brace returns to InSelector
    // and the last one lowers depth to 0.
    if (ch == '{' && l.context == InSelector) {
        if (l.nestingPrelude)
            l.depth = std::min(l.depth + 1, MaxDepth);
        else
            l.context = InProperty;
        l.nestingPrelude = false;
    } else if (ch == '}') {
        // The test for zero keeps a surplus closing brace from wrapping the unsigned count.
        if (l.context == InSelector && l.depth > 0)
            --l.depth;
        l.context = InSelector;
    } else if (ch == ';') {
        // An at-rule may end without a block, as in "@layer base, theme;". Its flag must not
        // survive to the next brace, which would then be taken for a nesting block.
        l.nestingPrelude = false;
        l.context = l.context == InValue ? InProperty : l.context;
    } else if (ch == ':' && l.context == InProperty) {
        // A colon in a selector changes nothing, so a:hover remains a selector.
        l.context = InValue;
    }
}

// url(...) with an unquoted address: the address is a string.
void lexFunction(Line &l, int wordEnd)
{
    Cursor &c = l.c;
    // Worked out before the mark below, which moves the cursor to the end of the word.
    const bool url = wordEnd - c.pos() == 3 && c.startsWithNoCase("url");
    c.mark(wordEnd, Value);
    if (!url || c.cur() != '(')
        return;
    c.mark(c.pos() + 1, Symbol);
    const int start = c.spacesEnd(c.pos());
    // A quoted address is left for the next pass of lexToken, which marks it as a string.
    if (c.at(start) == '"' || c.at(start) == '\'')
        return;
    // The address is taken in one piece because a semicolon inside it, as in
    // url(data:image/png;base64,AA), would otherwise end the value. Spaces before it fall into the
    // same token, and the closing parenthesis is left to lexPunctuation.
    const int close = c.find(")", start);
    c.mark(close < 0 ? c.size() : close, String);
}

// Names starting with -- are accepted without a lookup, since authors choose them freely. A
// prefixed name such as -webkit-box-shadow is not in the table and becomes UndefinedProperty.
void lexWord(Line &l)
{
    Cursor &c = l.c;
    const int end = cssWordEnd(c, c.pos());
    if (l.context == InValue)
        lexFunction(l, end);
    else if (l.context == InSelector)
        c.mark(end, Text);
    else if (c.startsWith("--") || inTableNoCase(properties, c.text(c.pos(), end)))
        c.mark(end, Property);
    else
        c.mark(end, UndefinedProperty);
}

void lexToken(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    // Numbers are tested before words further down, because the hyphen is a word byte and -5px
    // would otherwise be read as a word. Both ends lie past the cursor when found, so above zero
    // means a match and -1 means none.
    const int number = l.context != InProperty ? numberEnd(c) : -1;
    const int color = ch == '#' && l.context == InValue ? colorEnd(c) : -1;
    if (isSpace(ch))
        c.mark(c.spacesEnd(c.pos()), Space);
    else if (c.startsWith("/*"))
        lexComment(l, c.pos() + 2);
    else if (ch == '"' || ch == '\'')
        lexString(c);
    else if (ch == '@')
        lexAtRule(l);
    else if (ch == '!' && c.startsWithNoCase("!important"))
        c.mark(c.pos() + 10, ReservedWord);
    else if (color > 0)
        c.mark(color, ColorValue);
    else if (number > 0)
        c.mark(number, Number);
    else if (isCssWord(ch))
        lexWord(l);
    else
        lexPunctuation(l);
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l{Cursor(line, tokens), state & ContextMask, (state & CommentFlag) != 0, (state & NestingPreludeFlag) != 0, (state >> DepthShift) & MaxDepth};
    // Bytes that no other branch of lexToken accepts go to lexPunctuation one at a time, which
    // keeps the loop moving. An empty line skips the loop and passes on what was open before it.
    while (!l.c.atEnd()) {
        if (l.comment)
            lexComment(l, l.c.pos());
        else
            lexToken(l);
    }
    return l.context | (l.comment ? CommentFlag : 0) | (l.nestingPrelude ? NestingPreludeFlag : 0) | (l.depth << DepthShift);
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &cssLexer() { return definition; }
