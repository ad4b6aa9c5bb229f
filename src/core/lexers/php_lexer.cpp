/*
 * Turns one line of PHP at a time into tokens and returns the state that the next line needs.
 * lexLine unpacks that state into a Line, whose cursor, mode and label the helpers share and
 * change. A heredoc or nowdoc line is first checked for its closing label; the loop then picks a
 * helper by mode until the line is used up. Helpers advance by marking tokens and switch the mode
 * as constructs open and close, so lines must be lexed in order.
 */
#include "core/lexers/lexer_util.h"

#include <array>

// PHP: page text outside <?php ... ?>, <? ... ?> and <?= ... ?> blocks; inside them
// case-insensitive keywords, $variables (also inside double-quoted strings and
// heredocs), strings, heredoc and nowdoc bodies, three comment forms and numbers.
namespace {

using namespace lex;
using namespace std::string_view_literals;

enum Kind { Comment, Identifier, Number, ReservedWord, Space, String, Symbol, Variable };

constexpr std::array<const char *, 8> kindNames{"Comment", "Identifier", "Number", "Reserved Word", "Space", "String", "Symbol", "Variable"};

constexpr std::array keywords{
    "__class__"sv, "__dir__"sv, "__file__"sv, "__function__"sv, "__line__"sv, "__method__"sv,
    "__namespace__"sv, "__trait__"sv, "abstract"sv, "and"sv, "array"sv, "as"sv, "break"sv,
    "callable"sv, "case"sv, "catch"sv, "class"sv, "clone"sv, "const"sv, "continue"sv, "declare"sv,
    "default"sv, "die"sv, "do"sv, "echo"sv, "else"sv, "elseif"sv, "empty"sv, "enddeclare"sv,
    "endfor"sv, "endforeach"sv, "endif"sv, "endswitch"sv, "endwhile"sv, "enum"sv, "eval"sv,
    "exit"sv, "extends"sv, "false"sv, "final"sv, "finally"sv, "fn"sv, "for"sv, "foreach"sv,
    "function"sv, "global"sv, "goto"sv, "if"sv, "implements"sv, "include"sv, "include_once"sv,
    "instanceof"sv, "insteadof"sv, "interface"sv, "isset"sv, "list"sv, "match"sv, "namespace"sv,
    "new"sv, "null"sv, "or"sv, "parent"sv, "print"sv, "private"sv, "protected"sv, "public"sv,
    "readonly"sv, "require"sv, "require_once"sv, "return"sv, "self"sv, "static"sv, "switch"sv,
    "throw"sv, "trait"sv, "true"sv, "try"sv, "unset"sv, "use"sv, "var"sv, "while"sv, "xor"sv,
    "yield"sv};
// A new keyword must go in at its sorted place and in lower case, or the build stops here.
static_assert(isSortedTable(keywords) && isLowerTable(keywords));

// State: the open construct in the low bits; for heredoc and nowdoc bodies, the hash
// of the closing label above them.
enum Mode : LexState { Page, Code, BlockComment, SingleString, DoubleString, Backtick, Heredoc, Nowdoc };
// The mode takes bits 0 to 3 and the label hash starts at bit 8, so a Heredoc (6) with the hash
// 0x12 is stored as 0x1206. The hash has to survive the shift up and back, because lexHeredocLine
// compares it in full.
constexpr LexState ModeMask = 15;
constexpr int HashShift = 8;

struct Line {
    Cursor c;
    LexState mode;
    LexState label;
    // Set by an opener such as <<<EOT while the rest of its line is still code; lexLine moves it
    // into the state at the end of the line. Zero means that no body is waiting.
    LexState pendingLabel = 0;
    LexState pendingMode = Code;
};

// Page text up to the next opening tag, spaces apart.
void lexPage(Line &l)
{
    Cursor &c = l.c;
    int i = c.pos();
    while (i < c.size() && !(c.startsWith("<?", i) && !c.startsWithNoCase("<?xml", i)))
        ++i;
    while (c.pos() < i) {
        const int spaces = c.spacesEnd(c.pos());
        int text = spaces;
        while (text < i && !isSpace(c.at(text)))
            ++text;
        c.mark(spaces, Space);
        c.mark(text, Identifier);
    }
    if (c.atEnd())
        return;
    const int open = c.startsWithNoCase("<?php") ? 5 : c.startsWith("<?=") ? 3 : 2;
    c.mark(c.pos() + open, Symbol);
    l.mode = Code;
}

// A $name at index i: its end, or -1.
int variableEnd(const Cursor &c, int i)
{
    if (c.at(i) != '$' || !isWordStart(c.at(i + 1)))
        return -1;
    return c.wordEnd(i + 1);
}

// A string from the cursor whose body is searched from index from up to the quote
// (or through the line when quote is 0), with $variables split out where the string
// interpolates. True when it closed.
bool lexStringBody(Cursor &c, int from, uchar quote, bool interpolate)
{
    int i = from;
    while (i < c.size() && (quote == 0 || c.at(i) != quote)) {
        const int variable = interpolate ? variableEnd(c, i) : -1;
        if (variable > 0) {
            // "a $b" gives a String up to the $, the Variable $b and a String for the last quote.
            c.mark(i, String);
            c.mark(variable, Variable);
            i = variable;
        } else {
            // A backslash takes the next character with it, so \" does not close the string and \$
            // starts no variable: in "a\"b" the scan steps from 2 to 4 and closes at 5. At the end
            // of a line it moves i past the end, which leaves the string open.
            i += c.at(i) == '\\' && quote != 0 ? 2 : 1;
        }
    }
    c.mark(i + 1, String);
    return quote != 0 && i < c.size();
}

// On the opening line from is one past the quote, which would otherwise be taken for the closer;
// on a continued line it is the cursor.
void lexQuoted(Line &l, LexState mode, uchar quote, int from)
{
    l.mode = lexStringBody(l.c, from, quote, mode != SingleString) ? Code : mode;
}

// <<<LABEL, <<<"LABEL" or <<<'LABEL': the body starts on the next line.
bool lexHeredocStart(Line &l)
{
    Cursor &c = l.c;
    int i = c.spacesEnd(c.pos() + 3);
    const uchar quote = c.at(i) == '\'' || c.at(i) == '"' ? c.at(i) : 0;
    const int labelStart = i + (quote ? 1 : 0);
    // Nothing is marked before a false return, so lexCode can go on and treat the < as a symbol.
    if (!isWordStart(c.at(labelStart)))
        return false;
    const int labelEnd = c.wordEnd(labelStart);
    if (quote && c.at(labelEnd) != quote)
        return false;
    c.mark(labelEnd + (quote ? 1 : 0), String);
    l.pendingLabel = labelHash(c.text(labelStart, labelEnd));
    l.pendingMode = quote == '\'' ? Nowdoc : Heredoc;
    return true;
}

// A heredoc or nowdoc line: the closing label (indentation allowed) ends it.
void lexHeredocLine(Line &l)
{
    Cursor &c = l.c;
    const int start = c.spacesEnd(0);
    const int end = c.wordEnd(start);
    // The whole first word is compared, so with the label EOT a line EOT; ends the body and leaves
    // the ; to be lexed as code.
    if (end > start && labelHash(c.text(start, end)) == l.label) {
        c.mark(start, Space);
        c.mark(end, String);
        l.mode = Code;
        l.label = 0;
        return;
    }
    lexStringBody(c, c.pos(), 0, l.mode == Heredoc);
}

void lexComment(Line &l, int from)
{
    Cursor &c = l.c;
    // The ?> is left unmarked so that lexCode meets it next and switches to Page.
    const int close = c.find("?>", from);
    c.mark(close < 0 ? c.size() : close, Comment);
}

void lexBlockComment(Line &l, int from)
{
    const int close = l.c.find("*/", from);
    l.c.mark(close < 0 ? l.c.size() : close + 2, Comment);
    l.mode = close < 0 ? BlockComment : Code;
}

void lexNumber(Cursor &c)
{
    int i = c.pos();
    const uchar base = asciiLower(c.peek());
    if (c.cur() == '0' && (base == 'x' || base == 'b' || base == 'o')) {
        i = c.digitsEnd(i + 2, base == 'x', '_');
    } else {
        // 1_000.5e-3 is read as digits up to 5, a fraction up to 7 and an exponent up to 10. An e
        // with no digit after it or its sign is left for the next token.
        i = c.digitsEnd(i, false, '_');
        if (c.at(i) == '.')
            i = c.digitsEnd(i + 1, false, '_');
        const int sign = c.at(i + 1) == '+' || c.at(i + 1) == '-' ? 1 : 0;
        if (asciiLower(c.at(i)) == 'e' && isDigit(c.at(i + 1 + sign)))
            i = c.digitsEnd(i + 1 + sign);
    }
    c.mark(i, Number);
}

void lexWord(Cursor &c)
{
    const int end = c.wordEnd(c.pos());
    c.mark(end, inTableNoCase(keywords, c.text(c.pos(), end)) ? ReservedWord : Identifier);
}

// Marks one token per call, since that token may change the mode. Longer openers come before the
// last branch, which would split them into single symbols; a $ that starts no name ends up there.
void lexCode(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    if (c.startsWith("<<<") && lexHeredocStart(l))
        return;
    if (isSpace(ch)) {
        c.mark(c.spacesEnd(c.pos()), Space);
    } else if (c.startsWith("?>")) {
        c.mark(c.pos() + 2, Symbol);
        l.mode = Page;
    } else if (c.startsWith("//") || (ch == '#' && c.peek() != '[')) {
        lexComment(l, c.pos() + 1);
    } else if (c.startsWith("/*")) {
        lexBlockComment(l, c.pos() + 2);
    } else if (ch == '\'' || ch == '"' || ch == '`') {
        lexQuoted(l, ch == '\'' ? SingleString : ch == '"' ? DoubleString : Backtick, ch, c.pos() + 1);
    } else if (const int variable = variableEnd(c, c.pos()); variable > 0) {
        c.mark(variable, Variable);
    } else if (isDigit(ch) || (ch == '.' && isDigit(c.peek()))) {
        lexNumber(c);
    } else if (isWordStart(ch)) {
        lexWord(c);
    } else {
        c.mark(c.pos() + 1, Symbol);
    }
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l{Cursor(line, tokens), state & ModeMask, state >> HashShift};
    Cursor &c = l.c;
    if (l.mode == Heredoc || l.mode == Nowdoc)
        lexHeredocLine(l);
    while (!c.atEnd()) {
        switch (l.mode) {
        case Page:
            lexPage(l);
            break;
        case BlockComment:
            lexBlockComment(l, c.pos());
            break;
        case SingleString:
            lexQuoted(l, SingleString, '\'', c.pos());
            break;
        case DoubleString:
            lexQuoted(l, DoubleString, '"', c.pos());
            break;
        case Backtick:
            lexQuoted(l, Backtick, '`', c.pos());
            break;
        default:
            lexCode(l);
        }
    }
    // A waiting body takes over if the line ends in plain code; an open string, block comment or
    // page text is carried on instead.
    if (l.pendingLabel && l.mode == Code)
        return l.pendingMode | (l.pendingLabel << HashShift);
    return l.mode | (l.mode == Heredoc || l.mode == Nowdoc ? l.label << HashShift : 0);
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &phpLexer() { return definition; }
