/*
 * Splits VBScript into tokens one line at a time, with nothing carried over: lexLine ignores the
 * incoming state and returns 0. It chooses a helper from the current character, and sometimes the
 * next one, and each choice marks at least one character, so the loop ends. Where & starts no
 * number, or # or [ has no usable closer, the opener becomes a symbol and the text after it is
 * lexed afresh.
 */
#include "core/lexers/lexer_util.h"

#include <array>

// VBScript: case-insensitive words, ' and Rem comments, strings with doubled quotes,
// decimal, &H and &O numbers and #date# literals. Nothing spans lines.
namespace {

using namespace lex;
using namespace std::string_view_literals;

enum Kind { Comment, Identifier, Number, ReservedWord, Space, String, Symbol };

constexpr std::array<const char *, 7> kindNames{"Comment", "Identifier", "Number", "Reserved Word", "Space", "String", "Symbol"};

constexpr std::array keywords{
    "and"sv, "as"sv, "boolean"sv, "byref"sv, "byte"sv, "byval"sv, "call"sv, "case"sv,
    "class"sv, "const"sv, "currency"sv, "date"sv, "default"sv, "dim"sv, "do"sv, "double"sv,
    "each"sv, "else"sv, "elseif"sv, "empty"sv, "end"sv, "eqv"sv, "erase"sv, "error"sv,
    "execute"sv, "exit"sv, "explicit"sv, "false"sv, "for"sv, "function"sv, "get"sv,
    "goto"sv, "if"sv, "imp"sv, "in"sv, "integer"sv, "is"sv, "let"sv, "long"sv, "loop"sv,
    "me"sv, "mod"sv, "new"sv, "next"sv, "not"sv, "nothing"sv, "null"sv, "on"sv, "option"sv,
    "or"sv, "preserve"sv, "private"sv, "property"sv, "public"sv, "randomize"sv, "redim"sv,
    "resume"sv, "select"sv, "set"sv, "single"sv, "step"sv, "stop"sv, "string"sv, "sub"sv,
    "then"sv, "to"sv, "true"sv, "until"sv, "variant"sv, "wend"sv, "while"sv, "with"sv,
    "xor"sv};
static_assert(isSortedTable(keywords) && isLowerTable(keywords));

void lexString(Cursor &c)
{
    int i = c.pos() + 1;
    while (i < c.size()) {
        if (c.at(i) == '"' && c.at(i + 1) != '"')
            break;
        // A doubled quote stays inside the string: "a""b" steps from 2 to 4 and closes at 5. An
        // unclosed string takes the rest of the line.
        i += c.at(i) == '"' ? 2 : 1;
    }
    c.mark(i + 1, String);
}

void lexNumber(Cursor &c)
{
    int i = c.digitsEnd(c.pos());
    if (c.at(i) == '.')
        i = c.digitsEnd(i + 1);
    const int sign = c.at(i + 1) == '+' || c.at(i + 1) == '-' ? 1 : 0;
    if (asciiLower(c.at(i)) == 'e' && isDigit(c.at(i + 1 + sign)))
        i = c.digitsEnd(i + 1 + sign);
    // One type character belongs to the number, so the & in 12& does not reach lexAmpersand.
    if (c.at(i) == '#' || c.at(i) == '!' || c.at(i) == '@' || c.at(i) == '&')
        ++i;
    c.mark(i, Number);
}

// &H1F and &O17 with an optional trailing &; a lone & is the join operator.
void lexAmpersand(Cursor &c)
{
    const uchar base = asciiLower(c.peek());
    const bool hex = base == 'h';
    const int end = c.digitsEnd(c.pos() + 2, hex);
    // &H1F& is one number ending at 5. In &Host no hex digit follows the H, so the & becomes a
    // symbol and Host is lexed as a word.
    if ((hex || base == 'o') && end > c.pos() + 2)
        c.mark(c.at(end) == '&' ? end + 1 : end, Number);
    else
        c.mark(c.pos() + 1, Symbol);
}

// A closed pair such as #1/31/2024# or [odd name] as one token of kind; a lone opener
// is a symbol. Names and dates are short, so the closer is looked for nearby only.
void lexEnclosed(Cursor &c, uchar closer, int kind)
{
    int close = c.pos() + 1;
    // Without the limit, a line full of unclosed openers would be searched to its end for each of
    // them.
    while (close < c.size() && close - c.pos() < 256 && c.at(close) != closer)
        ++close;
    // An empty pair such as [] fails the second test and becomes two symbols.
    if (c.at(close) == closer && close > c.pos() + 1)
        c.mark(close + 1, kind);
    else
        c.mark(c.pos() + 1, Symbol);
}

void lexWord(Cursor &c)
{
    const int end = c.wordEnd(c.pos());
    const std::string_view word = c.text(c.pos(), end);
    // Rem must be a whole word with a space, a colon or the end of the line after it, so Remark
    // stays an identifier.
    if (word.size() == 3 && c.startsWithNoCase("rem") && (end == c.size() || isSpace(c.at(end)) || c.at(end) == ':'))
        c.markRest(Comment);
    else
        c.mark(end, inTableNoCase(keywords, word) ? ReservedWord : Identifier);
}

LexState lexLine(std::string_view line, LexState, std::vector<LexToken> &tokens)
{
    Cursor c(line, tokens);
    while (!c.atEnd()) {
        // A leading _ is kept out of lexWord and marked as a symbol, since VBScript uses it to
        // continue a line.
        const uchar ch = c.cur();
        if (isSpace(ch))
            c.mark(c.spacesEnd(c.pos()), Space);
        else if (ch == '\'')
            c.markRest(Comment);
        else if (ch == '"')
            lexString(c);
        else if (isDigit(ch) || (ch == '.' && isDigit(c.peek())))
            lexNumber(c);
        else if (ch == '&')
            lexAmpersand(c);
        else if (ch == '#' && isDigit(c.peek()))
            lexEnclosed(c, '#', Number);
        else if (ch == '[')
            lexEnclosed(c, ']', Identifier);
        else if (ch != '_' && isWordStart(ch))
            lexWord(c);
        else
            c.mark(c.pos() + 1, Symbol);
    }
    return 0;
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &vbScriptLexer() { return definition; }
