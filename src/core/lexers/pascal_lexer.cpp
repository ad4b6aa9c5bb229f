/*
 * Splits Pascal source into tokens one line at a time, carrying an open comment or directive and
 * an open asm block from line to line. lexLine unpacks both from the state, picks a branch by the
 * bytes at the cursor until the line is used up, and packs them again. The order of branches
 * matters: comments are tried before words and symbols, and the asm branch comes before ordinary
 * strings and numbers. The two parts are independent, so a comment inside an asm block does not
 * end the block.
 */
#include "core/lexers/lexer_util.h"

#include <array>

// Pascal and Object Pascal: case-insensitive words, three comment forms, compiler
// directives, asm blocks, quoted strings and #13 / #$0D characters.
namespace {

using namespace lex;
using namespace std::string_view_literals;

// Lists the kinds in the same order as kindNames; a new kind has to go into both at the same
// place.
enum Kind { Assembler, Character, Comment, Float, Hexadecimal, Identifier, Number, Preprocessor, ReservedWord, Space, String, Symbol };

constexpr std::array<const char *, 12> kindNames{
    "Assembler", "Character", "Comment", "Float", "Hexadecimal", "Identifier",
    "Number", "Preprocessor", "Reserved Word", "Space", "String", "Symbol"};

constexpr std::array keywords{
    "absolute"sv, "abstract"sv, "and"sv, "array"sv, "as"sv, "asm"sv, "begin"sv, "case"sv,
    "cdecl"sv, "class"sv, "const"sv, "constructor"sv, "destructor"sv, "dispinterface"sv,
    "div"sv, "do"sv, "downto"sv, "dynamic"sv, "else"sv, "end"sv, "except"sv, "exports"sv,
    "external"sv, "file"sv, "finalization"sv, "finally"sv, "for"sv, "forward"sv, "function"sv,
    "goto"sv, "if"sv, "implementation"sv, "in"sv, "inherited"sv, "initialization"sv,
    "inline"sv, "interface"sv, "is"sv, "label"sv, "library"sv, "mod"sv, "nil"sv, "not"sv,
    "object"sv, "of"sv, "on"sv, "or"sv, "out"sv, "overload"sv, "override"sv, "packed"sv,
    "private"sv, "procedure"sv, "program"sv, "property"sv, "protected"sv, "public"sv,
    "published"sv, "raise"sv, "record"sv, "repeat"sv, "resourcestring"sv, "set"sv, "shl"sv,
    "shr"sv, "stdcall"sv, "string"sv, "then"sv, "threadvar"sv, "to"sv, "try"sv, "type"sv,
    "unit"sv, "until"sv, "uses"sv, "var"sv, "virtual"sv, "while"sv, "with"sv, "xor"sv};
static_assert(isSortedTable(keywords) && isLowerTable(keywords));

// State: the open comment or directive in the low bits, and whether an asm block is open.
enum Mode : LexState { Code, BraceComment, ParenComment, BraceDirective, ParenDirective };
// The modes run from 0 to 4 and fit in three bits, which leaves 8 as the first free bit for the
// asm flag. Code has to stay 0, because the result of openerAt is tested as a condition.
constexpr LexState ModeMask = 7;
constexpr LexState AsmFlag = 8;

constexpr bool isBrace(LexState mode) { return mode == BraceComment || mode == BraceDirective; }

// Finishes a comment or directive whose closer is searched from index from; returns
// false when it runs past the line.
bool closeBlock(Cursor &c, LexState mode, int from)
{
    const bool brace = isBrace(mode);
    const int kind = mode == BraceDirective || mode == ParenDirective ? Preprocessor : Comment;
    const int close = brace ? c.find("}", from) : c.find("*)", from);
    if (close < 0) {
        c.markRest(kind);
        return false;
    }
    // The token runs from the cursor, not from index from, so an opener on this line is coloured
    // together with the body and closer.
    c.mark(close + (brace ? 1 : 2), kind);
    return true;
}

// Opens a comment or directive at the cursor if one starts there; 0 when none does.
LexState openerAt(const Cursor &c)
{
    if (c.cur() == '{')
        return c.peek() == '$' ? BraceDirective : BraceComment;
    if (c.cur() == '(' && c.peek() == '*')
        return c.peek(2) == '$' ? ParenDirective : ParenComment;
    return Code;
}

void lexString(Cursor &c)
{
    // A doubled quote is part of the string and is skipped as a pair. In 'it''s' the quotes at 3
    // and 4 are passed over and the one at 6 ends the token at 7. Without a closing quote the loop
    // stops at the line's end and mark clamps the extra one; no state is kept.
    int i = c.pos() + 1;
    while (i < c.size()) {
        if (c.at(i) == '\'' && c.at(i + 1) != '\'')
            break;
        i += c.at(i) == '\'' ? 2 : 1;
    }
    c.mark(i + 1, String);
}

void lexNumber(Cursor &c)
{
    int i = c.digitsEnd(c.pos());
    int kind = Number;
    // The dot needs a digit after it, so in 1..10 the number ends at 1 and the range dots are left
    // as symbols.
    if (c.at(i) == '.' && isDigit(c.at(i + 1))) {
        i = c.digitsEnd(i + 1);
        kind = Float;
    }
    const uchar e = asciiLower(c.at(i));
    const int sign = c.at(i + 1) == '+' || c.at(i + 1) == '-' ? 1 : 0;
    // An exponent needs a digit after its optional sign: 2.5E-3 is one Float, while in 1e the
    // letter is left to be read as a word.
    if (e == 'e' && isDigit(c.at(i + 1 + sign))) {
        i = c.digitsEnd(i + 1 + sign);
        kind = Float;
    }
    c.mark(i, kind);
}

// #13, #$0D and a lone # (a symbol).
void lexCharacter(Cursor &c)
{
    int i = c.pos() + 1;
    if (c.at(i) == '$' && isHexDigit(c.at(i + 1)))
        c.mark(c.digitsEnd(i + 1, true), Character);
    else if (isDigit(c.at(i)))
        c.mark(c.digitsEnd(i), Character);
    else
        c.mark(i, Symbol);
}

// A word; returns the new asm flag.
LexState lexWord(Cursor &c, LexState asmFlag)
{
    const int end = c.wordEnd(c.pos());
    const std::string_view word = c.text(c.pos(), end);
    if (asmFlag) {
        // The length test makes this match the whole word, so append does not close the block.
        const bool isEnd = word.size() == 3 && c.startsWithNoCase("end", end - 3);
        c.mark(end, isEnd ? ReservedWord : Assembler);
        return isEnd ? 0 : asmFlag;
    }
    const bool reserved = inTableNoCase(keywords, word);
    c.mark(end, reserved ? ReservedWord : Identifier);
    // The cursor has already moved past the word, so its start is given as end - 3. Outside an asm
    // block the flag was 0, and only the word asm sets it.
    return reserved && word.size() == 3 && c.startsWithNoCase("asm", end - 3) ? AsmFlag : 0;
}

// Inside an asm block everything but spaces, comments and the closing end is assembler.
void lexAssembler(Cursor &c)
{
    // The first byte is taken whatever it is, so the main loop advances even on a lone bracket or
    // slash. The run then stops before any byte that could open a comment, letting lexLine decide.
    int i = c.pos() + 1;
    while (i < c.size() && !isSpace(c.at(i)) && !isWordStart(c.at(i)) && c.at(i) != '{' && c.at(i) != '(' && c.at(i) != '/')
        ++i;
    c.mark(i, Assembler);
}

void lexOther(Cursor &c)
{
    const uchar ch = c.cur();
    if (ch == '\'')
        lexString(c);
    else if (ch == '#')
        lexCharacter(c);
    else if (ch == '$' && isHexDigit(c.peek()))
        c.mark(c.digitsEnd(c.pos() + 1, true), Hexadecimal);
    else if (isDigit(ch))
        lexNumber(c);
    else
        c.mark(c.pos() + 1, Symbol);
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Cursor c(line, tokens);
    LexState mode = state & ModeMask;
    LexState asmFlag = state & AsmFlag;
    while (!c.atEnd()) {
        // Only a block left open by the previous line gets here, so its closer is searched from
        // the cursor without skipping an opener. An empty line skips the loop and passes the state
        // on unchanged.
        if (mode != Code) {
            if (!closeBlock(c, mode, c.pos()))
                break;
            mode = Code;
        } else if (isSpace(c.cur())) {
            c.mark(c.spacesEnd(c.pos()), Space);
        } else if (c.startsWith("//")) {
            c.markRest(Comment);
        } else if (const LexState opener = openerAt(c)) {
            // The search starts after the opener, so in (*) the star is not taken again as part of
            // the closer.
            if (!closeBlock(c, opener, c.pos() + (isBrace(opener) ? 1 : 2))) {
                mode = opener;
                break;
            }
        } else if (isWordStart(c.cur())) {
            asmFlag = lexWord(c, asmFlag);
        } else if (asmFlag) {
            lexAssembler(c);
        } else {
            lexOther(c);
        }
    }
    // The bits do not overlap: a brace comment open inside an asm block gives 1 | 8 = 9.
    return mode | asmFlag;
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &pascalLexer() { return definition; }
