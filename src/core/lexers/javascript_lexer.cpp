#include "core/lexers/lexer_util.h"

#include <array>

// JavaScript: reserved words, predefined names, DOM event handler names, numbers,
// strings, template strings across lines, regular expressions where an expression
// may start, and both comment forms.
namespace {

using namespace lex;
using namespace std::string_view_literals;

enum Kind { Comment, Event, Identifier, NonReservedKeyword, Number, ReservedWord, Space, String, Symbol };

constexpr std::array<const char *, 9> kindNames{
    "Comment", "Event", "Identifier", "Non-reserved Keyword", "Number", "Reserved Word", "Space", "String", "Symbol"};

constexpr std::array reservedWords{
    "await"sv, "break"sv, "case"sv, "catch"sv, "class"sv, "const"sv, "continue"sv, "debugger"sv,
    "default"sv, "delete"sv, "do"sv, "else"sv, "enum"sv, "export"sv, "extends"sv, "false"sv,
    "finally"sv, "for"sv, "function"sv, "if"sv, "implements"sv, "import"sv, "in"sv, "instanceof"sv,
    "interface"sv, "let"sv, "new"sv, "null"sv, "package"sv, "private"sv, "protected"sv, "public"sv,
    "return"sv, "static"sv, "super"sv, "switch"sv, "this"sv, "throw"sv, "true"sv, "try"sv,
    "typeof"sv, "var"sv, "void"sv, "while"sv, "with"sv, "yield"sv};
static_assert(isSortedTable(reservedWords));

// Names the language and the browser predefine, but that a script may redefine.
constexpr std::array nonReservedWords{
    "Array"sv, "Boolean"sv, "Date"sv, "Error"sv, "Function"sv, "Infinity"sv, "JSON"sv, "Map"sv,
    "Math"sv, "NaN"sv, "Number"sv, "Object"sv, "Promise"sv, "Proxy"sv, "Reflect"sv, "RegExp"sv,
    "Set"sv, "String"sv, "Symbol"sv, "WeakMap"sv, "WeakSet"sv, "alert"sv, "arguments"sv, "async"sv,
    "clearInterval"sv, "clearTimeout"sv, "confirm"sv, "console"sv, "decodeURI"sv,
    "decodeURIComponent"sv, "document"sv, "encodeURI"sv, "encodeURIComponent"sv, "escape"sv,
    "eval"sv, "from"sv, "get"sv, "globalThis"sv, "isFinite"sv, "isNaN"sv, "location"sv,
    "navigator"sv, "of"sv, "parseFloat"sv, "parseInt"sv, "prompt"sv, "prototype"sv, "set"sv,
    "setInterval"sv, "setTimeout"sv, "undefined"sv, "unescape"sv, "window"sv};
static_assert(isSortedTable(nonReservedWords));

// Event handler properties, matched without regard to case (onClick in old pages).
constexpr std::array events{
    "onabort"sv, "onafterprint"sv, "onbeforeprint"sv, "onbeforeunload"sv, "onblur"sv,
    "oncanplay"sv, "onchange"sv, "onclick"sv, "oncontextmenu"sv, "oncopy"sv, "oncut"sv,
    "ondblclick"sv, "ondrag"sv, "ondragend"sv, "ondragenter"sv, "ondragleave"sv, "ondragover"sv,
    "ondragstart"sv, "ondrop"sv, "onerror"sv, "onfocus"sv, "onhashchange"sv, "oninput"sv,
    "oninvalid"sv, "onkeydown"sv, "onkeypress"sv, "onkeyup"sv, "onload"sv, "onmessage"sv,
    "onmousedown"sv, "onmouseenter"sv, "onmouseleave"sv, "onmousemove"sv, "onmouseout"sv,
    "onmouseover"sv, "onmouseup"sv, "onmousewheel"sv, "onoffline"sv, "ononline"sv, "onpaste"sv,
    "onpopstate"sv, "onreset"sv, "onresize"sv, "onscroll"sv, "onsearch"sv, "onselect"sv,
    "onstorage"sv, "onsubmit"sv, "ontouchend"sv, "ontouchmove"sv, "ontouchstart"sv, "onunload"sv,
    "onwheel"sv};
static_assert(isSortedTable(events) && isLowerTable(events));

// Reserved words after which a slash divides rather than opens a regular expression.
constexpr std::array valueWords{"false"sv, "null"sv, "super"sv, "this"sv, "true"sv};
static_assert(isSortedTable(valueWords));

// State: what is open at the end of the line, and whether the last token was a value
// (then a slash divides; otherwise it opens a regular expression).
enum Mode : LexState { Code, BlockComment, Template, SingleString, DoubleString };
constexpr LexState ModeMask = 7;
constexpr LexState AfterValueFlag = 8;

struct Line {
    Cursor c;
    LexState mode;
    bool afterValue;
    // Once a slash found no closing slash, none later on the line will.
    bool regexFailed = false;
};

bool isIdentStart(uchar c) { return isWordStart(c) || c == '$'; }
bool isIdentByte(uchar c) { return isWord(c) || c == '$'; }

// A literal from index from up to its closing quote. Strings end at the line's end
// unless a backslash continues them; templates always go on.
void lexQuoted(Line &l, int from, uchar quote)
{
    Cursor &c = l.c;
    int i = from;
    while (i < c.size() && c.at(i) != quote)
        i += c.at(i) == '\\' ? 2 : 1;
    c.mark(i + 1, String);
    l.afterValue = true;
    if (i < c.size())
        l.mode = Code;
    else if (quote == '`')
        l.mode = Template;
    else
        l.mode = i > c.size() ? (quote == '"' ? DoubleString : SingleString) : Code;
}

void lexBlockComment(Line &l, int from)
{
    const int close = l.c.find("*/", from);
    l.c.mark(close < 0 ? l.c.size() : close + 2, Comment);
    l.mode = close < 0 ? BlockComment : Code;
}

// /pattern/flags when the line holds the closing slash; -1 otherwise.
int regexEnd(const Cursor &c)
{
    bool inClass = false;
    for (int i = c.pos() + 1; i < c.size(); ++i) {
        const uchar ch = c.at(i);
        if (ch == '\\')
            ++i;
        else if (ch == '[')
            inClass = true;
        else if (ch == ']')
            inClass = false;
        else if (ch == '/' && !inClass)
            return c.asciiWordEnd(i + 1);
    }
    return -1;
}

void lexNumber(Cursor &c)
{
    int i = c.pos();
    if (c.cur() == '0' && isAsciiLetter(c.peek()) && asciiLower(c.peek()) != 'e' && asciiLower(c.peek()) != 'n') {
        i = c.digitsEnd(i + 2, asciiLower(c.peek()) == 'x', '_');
    } else {
        i = c.digitsEnd(i, false, '_');
        if (c.at(i) == '.')
            i = c.digitsEnd(i + 1, false, '_');
        const int sign = c.at(i + 1) == '+' || c.at(i + 1) == '-' ? 1 : 0;
        if (asciiLower(c.at(i)) == 'e' && isDigit(c.at(i + 1 + sign)))
            i = c.digitsEnd(i + 1 + sign);
    }
    c.mark(c.at(i) == 'n' ? i + 1 : i, Number);
}

void lexWord(Line &l)
{
    Cursor &c = l.c;
    int end = c.pos() + 1;
    while (end < c.size() && isIdentByte(c.at(end)))
        ++end;
    const std::string_view word = c.text(c.pos(), end);
    const bool reserved = inTable(reservedWords, word);
    l.afterValue = !reserved || inTable(valueWords, word);
    if (reserved)
        c.mark(end, ReservedWord);
    else if (inTable(nonReservedWords, word))
        c.mark(end, NonReservedKeyword);
    else if (word.size() > 2 && inTableNoCase(events, word))
        c.mark(end, Event);
    else
        c.mark(end, Identifier);
}

void lexSymbol(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    const int regex = ch == '/' && !l.afterValue && !l.regexFailed ? regexEnd(c) : -1;
    l.regexFailed = l.regexFailed || (ch == '/' && !l.afterValue && regex < 0);
    if (regex > 0) {
        c.mark(regex, String);
        l.afterValue = true;
        return;
    }
    c.mark(c.pos() + 1, Symbol);
    l.afterValue = ch == ')' || ch == ']';
}

void lexCode(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    if (isSpace(ch)) {
        c.mark(c.spacesEnd(c.pos()), Space);
    } else if (c.startsWith("//")) {
        c.markRest(Comment);
    } else if (c.startsWith("/*")) {
        lexBlockComment(l, c.pos() + 2);
    } else if (ch == '"' || ch == '\'' || ch == '`') {
        lexQuoted(l, c.pos() + 1, ch);
    } else if (isDigit(ch) || (ch == '.' && isDigit(c.peek()))) {
        lexNumber(c);
        l.afterValue = true;
    } else if (isIdentStart(ch)) {
        lexWord(l);
    } else {
        lexSymbol(l);
    }
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l{Cursor(line, tokens), state & ModeMask, (state & AfterValueFlag) != 0};
    Cursor &c = l.c;
    while (!c.atEnd()) {
        switch (l.mode) {
        case BlockComment:
            lexBlockComment(l, c.pos());
            break;
        case Template:
            lexQuoted(l, c.pos(), '`');
            break;
        case SingleString:
            lexQuoted(l, c.pos(), '\'');
            break;
        case DoubleString:
            lexQuoted(l, c.pos(), '"');
            break;
        default:
            lexCode(l);
        }
    }
    // A backslash-continued string cannot run past an empty line.
    if (line.empty() && (l.mode == SingleString || l.mode == DoubleString))
        l.mode = Code;
    return l.mode | (l.afterValue ? AfterValueFlag : 0);
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &javaScriptLexer() { return definition; }
