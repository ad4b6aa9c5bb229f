#include "core/lexers/lexer_util.h"

#include <array>

// C and C++: block and line comments, preprocessor lines, char and string literals
// (raw strings too), numbers by base, asm blocks and characters the language forbids.
namespace {

using namespace lex;
using namespace std::string_view_literals;

enum Kind { Assembler, Character, Comment, Float, Hexadecimal, Identifier, IllegalChar, Number, Octal, Preprocessor, ReservedWord, Space, String, Symbol };

constexpr std::array<const char *, 14> kindNames{
    "Assembler", "Character", "Comment", "Float", "Hexadecimal", "Identifier", "Illegal Char",
    "Number", "Octal", "Preprocessor", "Reserved Word", "Space", "String", "Symbol"};

constexpr std::array keywords{
    "_Alignas"sv, "_Alignof"sv, "_Atomic"sv, "_Bool"sv, "_Complex"sv, "_Generic"sv,
    "_Imaginary"sv, "_Noreturn"sv, "_Static_assert"sv, "_Thread_local"sv, "__asm"sv,
    "__cdecl"sv, "__declspec"sv, "__fastcall"sv, "__inline"sv, "__int16"sv, "__int32"sv,
    "__int64"sv, "__int8"sv, "__stdcall"sv, "_asm"sv, "alignas"sv, "alignof"sv, "and"sv,
    "and_eq"sv, "asm"sv, "auto"sv, "bitand"sv, "bitor"sv, "bool"sv, "break"sv, "case"sv,
    "catch"sv, "char"sv, "char16_t"sv, "char32_t"sv, "char8_t"sv, "class"sv, "co_await"sv,
    "co_return"sv, "co_yield"sv, "compl"sv, "concept"sv, "const"sv, "const_cast"sv,
    "consteval"sv, "constexpr"sv, "constinit"sv, "continue"sv, "decltype"sv, "default"sv,
    "delete"sv, "do"sv, "double"sv, "dynamic_cast"sv, "else"sv, "enum"sv, "explicit"sv,
    "export"sv, "extern"sv, "false"sv, "float"sv, "for"sv, "friend"sv, "goto"sv, "if"sv,
    "inline"sv, "int"sv, "long"sv, "mutable"sv, "namespace"sv, "new"sv, "noexcept"sv,
    "not"sv, "not_eq"sv, "nullptr"sv, "operator"sv, "or"sv, "or_eq"sv, "private"sv,
    "protected"sv, "public"sv, "register"sv, "reinterpret_cast"sv, "requires"sv,
    "restrict"sv, "return"sv, "short"sv, "signed"sv, "sizeof"sv, "static"sv,
    "static_assert"sv, "static_cast"sv, "struct"sv, "switch"sv, "template"sv, "this"sv,
    "thread_local"sv, "throw"sv, "true"sv, "try"sv, "typedef"sv, "typeid"sv, "typename"sv,
    "union"sv, "unsigned"sv, "using"sv, "virtual"sv, "void"sv, "volatile"sv, "wchar_t"sv,
    "while"sv, "xor"sv, "xor_eq"sv};
static_assert(isSortedTable(keywords));

// Prefixes that may stand before a quote: encoding and raw-string prefixes.
constexpr std::array stringPrefixes{"L"sv, "LR"sv, "R"sv, "U"sv, "UR"sv, "u"sv, "u8"sv, "u8R"sv, "uR"sv};
static_assert(isSortedTable(stringPrefixes));

// State: what is open at the end of the line in the low bits, an asm block flag, and
// for a raw string the hash of its delimiter above them.
enum Mode : LexState { Code, BlockComment, LineComment, Directive, StringLine, RawString };
constexpr LexState ModeMask = 7;
constexpr LexState AsmFlag = 8;
constexpr int HashShift = 8;

constexpr bool isIdentStart(uchar c) { return isAsciiWordStart(c); }
constexpr bool isIllegal(uchar c) { return c >= 0x7F || c == '@' || c == '`' || c == '$' || (c < 0x20 && !isSpace(c)); }

struct Line {
    Cursor c;
    LexState mode = Code;
    LexState asmFlag = 0;
    LexState rawHash = 0;
};

// A block comment whose closer is searched from index from; true when it closes.
bool closeComment(Cursor &c, int from)
{
    const int close = c.find("*/", from);
    c.mark(close < 0 ? c.size() : close + 2, Comment);
    return close >= 0;
}

// The body of a string or character literal from index from up to its closing quote,
// or to the end of the line; true when a backslash carries it to the next line.
bool quoted(Cursor &c, int from, uchar quote, int kind)
{
    int i = from;
    while (i < c.size() && c.at(i) != quote)
        i += c.at(i) == '\\' ? 2 : 1;
    if (i < c.size()) {
        c.mark(i + 1, kind);
        return false;
    }
    c.markRest(kind);
    return i > c.size();
}

// R"delim( ... )delim": true when it closes on this line.
bool closeRaw(Line &l, int from, std::string_view delimiter)
{
    Cursor &c = l.c;
    for (int i = from; i < c.size(); ++i) {
        if (c.at(i) == ')' && c.startsWith(delimiter, i + 1) && c.at(i + 1 + int(delimiter.size())) == '"') {
            c.mark(i + 2 + int(delimiter.size()), String);
            return true;
        }
    }
    c.markRest(String);
    return false;
}

// Resumes a raw string from an earlier line: its delimiter is known only by hash.
bool resumeRaw(Line &l)
{
    Cursor &c = l.c;
    for (int i = c.find(")", c.pos()); i >= 0; i = c.find(")", i + 1)) {
        int quote = i + 1;
        while (quote < c.size() && quote - i <= 17 && c.at(quote) != '"')
            ++quote;
        if (c.at(quote) == '"' && labelHash(c.text(i + 1, quote)) == l.rawHash) {
            c.mark(quote + 1, String);
            return true;
        }
    }
    c.markRest(String);
    return false;
}

void lexRawString(Line &l, int quote)
{
    Cursor &c = l.c;
    const int open = c.find("(", quote + 1);
    if (open < 0 || open - quote - 1 > 16) {
        c.markRest(String);
        return;
    }
    const std::string_view delimiter = c.text(quote + 1, open);
    if (!closeRaw(l, open + 1, delimiter)) {
        l.mode = RawString;
        l.rawHash = labelHash(delimiter);
    }
}

void lexNumber(Cursor &c)
{
    int i = c.pos();
    int kind = Number;
    if (c.cur() == '0' && (c.peek() == 'x' || c.peek() == 'X')) {
        i = c.digitsEnd(i + 2, true, '\'');
        if (c.at(i) == '.')
            i = c.digitsEnd(i + 1, true, '\'');
        kind = Hexadecimal;
    } else if (c.cur() == '0' && (c.peek() == 'b' || c.peek() == 'B')) {
        i = c.digitsEnd(i + 2, false, '\'');
    } else {
        i = c.digitsEnd(i, false, '\'');
        if (c.at(i) == '.') {
            i = c.digitsEnd(i + 1, false, '\'');
            kind = Float;
        }
        if (kind == Number && c.cur() == '0' && i - c.pos() > 1)
            kind = Octal;
    }
    const uchar e = asciiLower(c.at(i));
    const bool exponent = kind == Hexadecimal ? e == 'p' : e == 'e';
    const int sign = c.at(i + 1) == '+' || c.at(i + 1) == '-' ? 1 : 0;
    if (exponent && isDigit(c.at(i + 1 + sign))) {
        i = c.digitsEnd(i + 1 + sign);
        kind = kind == Hexadecimal ? Hexadecimal : Float;
    }
    c.mark(c.asciiWordEnd(i), kind);
}

// After asm, __asm or _asm: a brace opens an asm block; the single-line form of
// __asm and _asm takes the rest of the line.
void afterAsm(Line &l, std::string_view word)
{
    Cursor &c = l.c;
    const int next = c.spacesEnd(c.pos());
    if (c.at(next) == '{') {
        c.mark(next, Space);
        c.mark(next + 1, Symbol);
        l.asmFlag = AsmFlag;
    } else if (word != "asm" && c.at(next) != '(' && next < c.size()) {
        c.mark(next, Space);
        c.markRest(Assembler);
    }
}

void lexWord(Line &l)
{
    Cursor &c = l.c;
    const int end = c.asciiWordEnd(c.pos());
    const std::string_view word = c.text(c.pos(), end);
    const uchar next = c.at(end);
    if ((next == '"' || next == '\'') && inTable(stringPrefixes, word)) {
        if (word.back() == 'R' && next == '"')
            lexRawString(l, end);
        else if (quoted(c, end + 1, next, next == '"' ? String : Character) && next == '"')
            l.mode = StringLine;
        return;
    }
    const bool reserved = inTable(keywords, word);
    c.mark(end, reserved ? ReservedWord : Identifier);
    if (reserved && word.ends_with("asm"))
        afterAsm(l, word);
}

// A preprocessor line from the cursor: comments and quoted names stand apart; a
// trailing backslash carries it to the next line.
void lexDirective(Line &l)
{
    Cursor &c = l.c;
    l.mode = Code;
    while (!c.atEnd()) {
        int i = c.pos();
        while (i < c.size() && !c.startsWith("//", i) && !c.startsWith("/*", i)) {
            if (c.at(i) == '"') {
                const int close = c.find("\"", i + 1);
                i = close < 0 ? c.size() : close;
            }
            ++i;
        }
        c.mark(i, Preprocessor);
        if (c.startsWith("//")) {
            c.markRest(Comment);
            l.mode = c.at(c.size() - 1) == '\\' ? LineComment : Code;
            return;
        }
        if (!c.atEnd() && !closeComment(c, c.pos() + 2)) {
            l.mode = BlockComment;
            return;
        }
    }
    if (c.size() > 0 && c.at(c.size() - 1) == '\\')
        l.mode = Directive;
}

void lexCodeChar(Line &l, bool lineStart)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    if (ch == '#' && lineStart && !l.asmFlag) {
        lexDirective(l);
    } else if (ch == '"') {
        if (quoted(c, c.pos() + 1, '"', String))
            l.mode = StringLine;
    } else if (ch == '\'') {
        quoted(c, c.pos() + 1, '\'', Character);
    } else if (isDigit(ch) || (ch == '.' && isDigit(c.peek()))) {
        lexNumber(c);
    } else if (isIllegal(ch)) {
        int end = c.pos() + 1;
        while (end < c.size() && isIllegal(c.at(end)))
            ++end;
        c.mark(end, IllegalChar);
    } else {
        c.mark(c.pos() + 1, Symbol);
    }
}

// Inside an asm block: assembler up to the closing brace.
void lexAsm(Line &l)
{
    Cursor &c = l.c;
    int i = c.pos();
    while (i < c.size() && c.at(i) != '}' && !isSpace(c.at(i)) && !c.startsWith("//", i) && !c.startsWith("/*", i))
        ++i;
    if (i > c.pos()) {
        c.mark(i, Assembler);
    } else if (c.cur() == '}') {
        c.mark(i + 1, Symbol);
        l.asmFlag = 0;
    }
}

// Continues whatever the previous line left open; false when it still is at the end.
bool resume(Line &l)
{
    Cursor &c = l.c;
    const LexState mode = l.mode;
    l.mode = Code;
    switch (mode) {
    case BlockComment:
        if (closeComment(c, 0))
            return true;
        l.mode = BlockComment;
        return false;
    case LineComment:
        c.markRest(Comment);
        l.mode = c.size() > 0 && c.at(c.size() - 1) == '\\' ? LineComment : Code;
        return false;
    case Directive:
        lexDirective(l);
        return !c.atEnd();
    case StringLine:
        if (quoted(c, 0, '"', String))
            l.mode = StringLine;
        return !c.atEnd();
    case RawString:
        if (resumeRaw(l))
            return true;
        l.mode = RawString;
        return false;
    default:
        return true;
    }
}

LexState stateOf(const Line &l)
{
    return l.mode | l.asmFlag | (l.mode == RawString ? l.rawHash << HashShift : 0);
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l{Cursor(line, tokens), state & ModeMask, state & AsmFlag, state >> HashShift};
    Cursor &c = l.c;
    if (l.mode != Code && !resume(l))
        return stateOf(l);
    bool lineStart = c.pos() == 0;
    while (!c.atEnd() && l.mode == Code) {
        if (isSpace(c.cur())) {
            c.mark(c.spacesEnd(c.pos()), Space);
            continue;
        }
        if (c.startsWith("//")) {
            c.markRest(Comment);
            l.mode = c.at(c.size() - 1) == '\\' ? LineComment : Code;
        } else if (c.startsWith("/*")) {
            if (!closeComment(c, c.pos() + 2))
                l.mode = BlockComment;
        } else if (l.asmFlag) {
            lexAsm(l);
        } else if (isIdentStart(c.cur())) {
            lexWord(l);
        } else {
            lexCodeChar(l, lineStart);
        }
        lineStart = false;
    }
    return stateOf(l);
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &cppLexer() { return definition; }
