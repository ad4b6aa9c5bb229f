#include "core/lexers/lexer_util.h"

#include <array>

// Perl: sigil variables, functions and keywords, pragmas after use and no, word and
// symbol operators, file tests, comments, POD blocks, strings, quote-like operators
// with any delimiters, regular expressions, heredocs, formats and the __END__ data
// section.
namespace {

using namespace lex;
using namespace std::string_view_literals;

enum Kind { Comment, Identifier, IllegalChar, Number, Operator, Pragma, ReservedWord, Space, String, Symbol, Variable };

constexpr std::array<const char *, 11> kindNames{
    "Comment", "Identifier", "Illegal Char", "Number", "Operator", "Pragma",
    "Reserved Word", "Space", "String", "Symbol", "Variable"};

constexpr std::array keywords{
    "AUTOLOAD"sv, "BEGIN"sv, "CHECK"sv, "DESTROY"sv, "END"sv, "INIT"sv, "UNITCHECK"sv,
    "__FILE__"sv, "__LINE__"sv, "__PACKAGE__"sv, "__SUB__"sv, "abs"sv, "accept"sv, "alarm"sv,
    "atan2"sv, "bind"sv, "binmode"sv, "bless"sv, "break"sv, "caller"sv, "chdir"sv, "chmod"sv,
    "chomp"sv, "chop"sv, "chown"sv, "chr"sv, "chroot"sv, "close"sv, "closedir"sv, "connect"sv,
    "continue"sv, "cos"sv, "crypt"sv, "dbmclose"sv, "dbmopen"sv, "default"sv, "defined"sv,
    "delete"sv, "die"sv, "do"sv, "dump"sv, "each"sv, "else"sv, "elsif"sv, "endgrent"sv,
    "endhostent"sv, "endnetent"sv, "endprotoent"sv, "endpwent"sv, "endservent"sv, "eof"sv,
    "eval"sv, "exec"sv, "exists"sv, "exit"sv, "exp"sv, "fcntl"sv, "fileno"sv, "flock"sv, "for"sv,
    "foreach"sv, "fork"sv, "format"sv, "formline"sv, "getc"sv, "getgrent"sv, "getgrgid"sv,
    "getgrnam"sv, "gethostbyaddr"sv, "gethostbyname"sv, "gethostent"sv, "getlogin"sv,
    "getnetbyaddr"sv, "getnetbyname"sv, "getnetent"sv, "getpeername"sv, "getpgrp"sv, "getppid"sv,
    "getpriority"sv, "getprotobyname"sv, "getprotobynumber"sv, "getprotoent"sv, "getpwent"sv,
    "getpwnam"sv, "getpwuid"sv, "getservbyname"sv, "getservbyport"sv, "getservent"sv,
    "getsockname"sv, "getsockopt"sv, "given"sv, "glob"sv, "gmtime"sv, "goto"sv, "grep"sv, "hex"sv,
    "if"sv, "index"sv, "int"sv, "ioctl"sv, "join"sv, "keys"sv, "kill"sv, "last"sv, "lc"sv,
    "lcfirst"sv, "length"sv, "link"sv, "listen"sv, "local"sv, "localtime"sv, "lock"sv, "log"sv,
    "lstat"sv, "map"sv, "mkdir"sv, "msgctl"sv, "msgget"sv, "msgrcv"sv, "msgsnd"sv, "my"sv,
    "next"sv, "no"sv, "oct"sv, "open"sv, "opendir"sv, "ord"sv, "our"sv, "pack"sv, "package"sv,
    "pipe"sv, "pop"sv, "pos"sv, "print"sv, "printf"sv, "prototype"sv, "push"sv, "quotemeta"sv,
    "rand"sv, "read"sv, "readdir"sv, "readline"sv, "readlink"sv, "readpipe"sv, "recv"sv, "redo"sv,
    "ref"sv, "rename"sv, "require"sv, "reset"sv, "return"sv, "reverse"sv, "rewinddir"sv,
    "rindex"sv, "rmdir"sv, "say"sv, "scalar"sv, "seek"sv, "seekdir"sv, "select"sv, "semctl"sv,
    "semget"sv, "semop"sv, "send"sv, "setgrent"sv, "sethostent"sv, "setnetent"sv, "setpgrp"sv,
    "setpriority"sv, "setprotoent"sv, "setpwent"sv, "setservent"sv, "setsockopt"sv, "shift"sv,
    "shmctl"sv, "shmget"sv, "shmread"sv, "shmwrite"sv, "shutdown"sv, "sin"sv, "sleep"sv,
    "socket"sv, "socketpair"sv, "sort"sv, "splice"sv, "split"sv, "sprintf"sv, "sqrt"sv, "srand"sv,
    "stat"sv, "state"sv, "study"sv, "sub"sv, "substr"sv, "symlink"sv, "syscall"sv, "sysopen"sv,
    "sysread"sv, "sysseek"sv, "system"sv, "syswrite"sv, "tell"sv, "telldir"sv, "tie"sv, "tied"sv,
    "time"sv, "times"sv, "truncate"sv, "uc"sv, "ucfirst"sv, "umask"sv, "undef"sv, "unless"sv,
    "unlink"sv, "unpack"sv, "unshift"sv, "untie"sv, "until"sv, "use"sv, "utime"sv, "values"sv,
    "vec"sv, "wait"sv, "waitpid"sv, "wantarray"sv, "warn"sv, "when"sv, "while"sv, "write"sv};
static_assert(isSortedTable(keywords));

// Modules that change how Perl itself behaves.
constexpr std::array pragmas{
    "autodie"sv, "base"sv, "bigint"sv, "bignum"sv, "bigrat"sv, "blib"sv, "bytes"sv, "charnames"sv,
    "constant"sv, "diagnostics"sv, "encoding"sv, "experimental"sv, "feature"sv, "fields"sv,
    "filetest"sv, "if"sv, "integer"sv, "less"sv, "lib"sv, "locale"sv, "mro"sv, "open"sv, "ops"sv,
    "overload"sv, "overloading"sv, "parent"sv, "re"sv, "sigtrap"sv, "sort"sv, "strict"sv, "subs"sv,
    "threads"sv, "utf8"sv, "vars"sv, "version"sv, "vmsish"sv, "warnings"sv};
static_assert(isSortedTable(pragmas));

constexpr std::array wordOperators{
    "and"sv, "cmp"sv, "eq"sv, "ge"sv, "gt"sv, "le"sv, "lt"sv, "ne"sv, "not"sv, "or"sv, "x"sv,
    "xor"sv};
static_assert(isSortedTable(wordOperators));

// Keywords that are terms by themselves: a slash after them divides.
constexpr std::array termKeywords{
    "__FILE__"sv, "__LINE__"sv, "__PACKAGE__"sv, "__SUB__"sv, "fork"sv, "getlogin"sv, "getppid"sv, "time"sv,
    "times"sv, "wait"sv, "wantarray"sv};
static_assert(isSortedTable(termKeywords));

// Quote-like operators and how many delimited parts each takes.
struct QuoteOperator {
    std::string_view name;
    bool twoParts;
};
constexpr std::array<QuoteOperator, 8> quoteOperators{{
    {"m", false}, {"q", false}, {"qq", false}, {"qr", false}, {"qw", false}, {"qx", false}, {"s", true}, {"tr", true}}};

// State: the open construct in the low bits and whether the last token was a value
// (then / divides and % and & are operators). An open quote keeps its opening
// delimiter (0 while the second part's opening bracket is still to come on a later
// line), bracket depth and whether a second part follows. A heredoc keeps a hash of its
// end label and whether the label is a plain word (then only a line that is one word
// can end it), and the same, with a shorter hash, for one more heredoc started on the
// same line.
enum Mode : LexState { Code, Pod, DataSection, Quote, Heredoc, IndentedHeredoc, Format };
constexpr LexState ModeMask = 7;
constexpr LexState AfterValueFlag = 8;
constexpr int DelimiterShift = 8;
constexpr int DepthShift = 16;
constexpr LexState DepthMask = 15;
constexpr LexState SecondPartFlag = 1u << 20;
constexpr int LabelShift = 3;
constexpr LexState LabelMask = 0x3FFF;
constexpr LexState WordLabelFlag = 1u << 17;
constexpr LexState ShortLabelFlag = 1u << 18;
constexpr LexState NextHeredocFlag = 1u << 19;
constexpr LexState NextIndentedFlag = 1u << 20;
constexpr LexState NextWordLabelFlag = 1u << 21;
constexpr int NextLabelShift = 22;
constexpr LexState ShortLabelMask = 0x3FF;

struct QuoteState {
    uchar open = 0;
    int depth = 0;
    bool second = false;
};

// A heredoc whose body follows: the hash of its end label, the bits of it that are
// kept, whether the label may be indented (<<~) and whether it is a plain word.
struct PendingHeredoc {
    LexState label = 0;
    LexState mask = 0;
    bool indented = false;
    bool word = false;
};

struct Line {
    explicit Line(Cursor cursor) : c(cursor) {}
    Cursor c;
    LexState mode = Code;
    bool afterValue = false;
    // The last token was a bare word, a scalar or a closing brace, which may give a
    // function or a file handle: print $fh <<EOF and paraprint <<EOF start heredocs.
    bool afterHandle = false;
    QuoteState quote;
    // The heredoc being read, and the one that follows it.
    PendingHeredoc heredoc;
    PendingHeredoc nextHeredoc;
    // Heredocs started on this line, read from the next line on.
    std::array<PendingHeredoc, 2> started;
    int startedCount = 0;
    bool pragmaNext = false;
    bool formatNext = false;
};

constexpr bool isIllegal(uchar c) { return c >= 0x7F || (c < 0x20 && !isSpace(c)); }
constexpr bool isOperatorByte(uchar c) { return std::string_view("+-*/%=<>!~\\?:.&|^").find(char(c)) != std::string_view::npos && c != 0; }

constexpr uchar closerOf(uchar open)
{
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return open;
    }
}

// The body of a delimited part from index i: the index after its closing delimiter,
// or -1 when the line ends first (depth then holds the open brackets).
int scanPart(const Cursor &c, int i, uchar open, int &depth)
{
    const uchar close = closerOf(open);
    for (; i < c.size(); ++i) {
        const uchar ch = c.at(i);
        if (ch == '\\') {
            ++i;
        } else if (open != close && ch == open) {
            ++depth;
        } else if (ch == close) {
            if (depth == 0)
                return i + 1;
            --depth;
        }
    }
    return -1;
}

// The opening delimiter of the second part of s{}{} or tr[][] from index i, which may
// follow spaces and come on a later line. Returns false when the line ends first.
bool findSecondOpener(Line &l, int &i)
{
    Cursor &c = l.c;
    i = c.spacesEnd(i);
    if (i >= c.size())
        return false;
    const uchar d = c.at(i);
    // Not a delimiter: give up on the second part rather than colour code as a string.
    l.quote.open = isWord(d) || d == '#' ? 0 : d;
    l.quote.depth = 0;
    if (l.quote.open)
        ++i;
    return true;
}

// Continues the quote in l.quote from index i through its parts and modifiers.
void lexQuoteFrom(Line &l, int i)
{
    Cursor &c = l.c;
    QuoteState &q = l.quote;
    for (;;) {
        if (q.open == 0) {
            if (!findSecondOpener(l, i)) {
                c.markRest(String);
                l.mode = Quote;
                return;
            }
            q.second = false;
            if (q.open == 0)
                break;
        }
        const int end = scanPart(c, i, q.open, q.depth);
        if (end < 0) {
            c.markRest(String);
            l.mode = Quote;
            return;
        }
        i = end;
        if (q.second) {
            // s/a/b/ shares its middle delimiter; s{a}{b} opens its second part anew.
            if (closerOf(q.open) != q.open)
                q.open = 0;
            else
                q.second = false;
            continue;
        }
        while (isAsciiLetter(c.at(i)))
            ++i;
        break;
    }
    c.mark(i, String);
    l.mode = Code;
    l.afterValue = true;
}

void startQuote(Line &l, int delimiterAt, bool twoParts)
{
    l.quote = {l.c.at(delimiterAt), 0, twoParts};
    lexQuoteFrom(l, delimiterAt + 1);
}

// The delimiter of a quote-like operator ending at index end, or -1 when the word is
// not one here (a hash key, a fat-comma name, a method, a sub named s).
int quoteDelimiter(const Cursor &c, int end)
{
    const int i = c.at(end) == '#' ? end : c.spacesEnd(end);
    const uchar d = c.at(i);
    if (d == 0 || isWord(d) || isSpace(d) || d == ';' || d == ')' || d == '}' || d == ']' || d == '>')
        return -1;
    if (d == '=' && (c.at(i + 1) == '>' || c.at(i + 1) == '=' || c.at(i + 1) == '~' || isSpace(c.at(i + 1))))
        return -1;
    return d == '#' && i > end ? -1 : i;
}

const QuoteOperator *quoteOperator(std::string_view word)
{
    for (const QuoteOperator &op : quoteOperators) {
        if (op.name == word || (word == "y" && op.name == "tr"))
            return &op;
    }
    return nullptr;
}

// <<"END", <<'END LABEL', << "END", <<END and <<~END: the body starts on the next line.
// A label quoted right after << always starts one. Otherwise a term must be expected
// here, or a name or block that may give a file handle must come before (print $fh
// <<EOF, print {$fh} << "EOF", paraprint <<EOF): after other values << shifts.
bool lexHeredocStart(Line &l)
{
    Cursor &c = l.c;
    const bool indented = c.peek(2) == '~';
    const int at = c.pos() + 2 + (indented ? 1 : 0);
    const int quoteAt = c.spacesEnd(at);
    const uchar quote = c.at(quoteAt);
    const bool quoted = quote == '"' || quote == '\'' || quote == '`';
    const bool handleBefore = l.afterHandle && isSpace(c.at(c.pos() - 1));
    if (l.afterValue && !(quoted && quoteAt == at) && !handleBefore)
        return false;
    int labelStart = at;
    int labelEnd = at;
    if (quoted) {
        labelStart = quoteAt + 1;
        labelEnd = labelStart;
        while (labelEnd < c.size() && c.at(labelEnd) != quote)
            ++labelEnd;
        if (labelEnd >= c.size())
            return false;
    } else if (isAsciiWordStart(c.at(at))) {
        labelEnd = c.asciiWordEnd(at);
    } else {
        return false;
    }
    c.mark(labelEnd + (quoted ? 1 : 0), String);
    if (l.startedCount < int(l.started.size()))
        l.started[size_t(l.startedCount++)] = {labelHash(c.text(labelStart, labelEnd)), LabelMask, indented,
                                                labelEnd > labelStart && isAsciiWordStart(c.at(labelStart)) && c.asciiWordEnd(labelStart) == labelEnd};
    l.afterValue = true;
    return true;
}

// A heredoc body line: it ends the heredoc when it is the label alone (after leading
// white space for <<~).
void lexHeredocLine(Line &l)
{
    Cursor &c = l.c;
    const int start = l.mode == IndentedHeredoc ? c.spacesEnd(0) : 0;
    const bool word = isAsciiWordStart(c.at(start)) && c.asciiWordEnd(start) == c.size();
    const bool closes = word == l.heredoc.word && (labelHash(c.text(start, c.size())) & l.heredoc.mask) == (l.heredoc.label & l.heredoc.mask);
    c.markRest(String);
    if (!closes)
        return;
    l.heredoc = l.nextHeredoc;
    l.nextHeredoc = {};
    l.mode = l.heredoc.mask ? (l.heredoc.indented ? IndentedHeredoc : Heredoc) : Code;
}

// A word character of a variable name: letters, digits, :: and the old ' separator.
bool continuesName(const Cursor &c, int i)
{
    const uchar ch = c.at(i);
    return isAsciiWord(ch) || ((ch == ':' && c.at(i + 1) == ':') || (ch == '\'' && isAsciiWordStart(c.at(i + 1))));
}

int nameEnd(const Cursor &c, int i)
{
    while (continuesName(c, i))
        i += c.at(i) == ':' ? 2 : 1;
    return i;
}

// $name, $pkg::name, ${name}, $#array, $$ref, $1, $_ and punctuation variables.
int scalarEnd(const Cursor &c)
{
    int i = c.pos() + 1;
    if (c.at(i) == '#' && (isAsciiWordStart(c.at(i + 1)) || c.at(i + 1) == '{' || c.at(i + 1) == '$'))
        ++i;
    while (c.at(i) == '$' && (c.at(i + 1) == '$' || isAsciiWordStart(c.at(i + 1))))
        ++i;
    if (c.at(i) == '{' && isAsciiWordStart(c.at(i + 1)) && c.at(c.asciiWordEnd(i + 1)) == '}')
        return c.asciiWordEnd(i + 1) + 1;
    if (c.at(i) == '^' && c.at(i + 1) >= 'A' && c.at(i + 1) <= 'Z')
        return i + 2;
    if (isDigit(c.at(i)))
        return c.digitsEnd(i);
    if (isAsciiWordStart(c.at(i)) || (c.at(i) == ':' && c.at(i + 1) == ':'))
        return nameEnd(c, i);
    if (c.at(i) != 0 && std::string_view("&`'+!@/\\,;.<>$:?-~=|\"0*").find(char(c.at(i))) != std::string_view::npos)
        return i + 1;
    return i;
}

// @array, %hash, &sub, *glob: the sigil and name, or only the sigil before { or $.
int containerEnd(const Cursor &c)
{
    const int i = c.pos() + 1;
    if (isAsciiWordStart(c.at(i)) || (c.at(i) == ':' && c.at(i + 1) == ':'))
        return nameEnd(c, i);
    if (c.at(i) == '{' || c.at(i) == '$')
        return i;
    if (c.cur() != '&' && (c.at(i) == '-' || c.at(i) == '+') && !isDigit(c.at(i + 1)))
        return i + 1;
    // Globs of punctuation variables: *" and *; name $" and $;.
    if (c.cur() == '*' && c.at(i) != 0 && std::string_view("\"';,/\\!@&`").find(char(c.at(i))) != std::string_view::npos)
        return i + 1;
    return -1;
}

void lexNumber(Cursor &c)
{
    int i = c.pos();
    const uchar base = asciiLower(c.peek());
    if (c.cur() == '0' && (base == 'x' || base == 'b')) {
        i = c.digitsEnd(i + 2, base == 'x', '_');
    } else {
        i = c.digitsEnd(i, false, '_');
        if (c.at(i) == '.' && c.at(i + 1) != '.')
            i = c.digitsEnd(i + 1, false, '_');
        const int sign = c.at(i + 1) == '+' || c.at(i + 1) == '-' ? 1 : 0;
        if (asciiLower(c.at(i)) == 'e' && isDigit(c.at(i + 1 + sign)))
            i = c.digitsEnd(i + 1 + sign);
    }
    c.mark(i, Number);
}

bool fatCommaAfter(const Cursor &c, int end)
{
    const int i = c.spacesEnd(end);
    return c.at(i) == '=' && c.at(i + 1) == '>';
}

// "format NAME =" alone on its line: the picture lines that follow, up to a line
// holding only a dot, are no code.
bool startsFormat(const Cursor &c, int end)
{
    if (c.spacesEnd(0) != c.pos())
        return false;
    int i = c.spacesEnd(end);
    if (isAsciiWordStart(c.at(i)))
        i = c.spacesEnd(nameEnd(c, i));
    if (c.at(i) != '=')
        return false;
    i = c.spacesEnd(i + 1);
    return i >= c.size() || c.at(i) == '#';
}

void lexWord(Line &l)
{
    Cursor &c = l.c;
    int end = c.asciiWordEnd(c.pos());
    while (c.at(end) == ':' && c.at(end + 1) == ':' && isAsciiWordStart(c.at(end + 2)))
        end = c.asciiWordEnd(end + 2);
    const std::string_view word = c.text(c.pos(), end);
    const bool pragmaNext = l.pragmaNext;
    l.pragmaNext = false;
    l.afterHandle = false;
    if (fatCommaAfter(c, end) || (c.at(c.pos() - 1) == '>' && c.at(c.pos() - 2) == '-')) {
        c.mark(end, Identifier);
        l.afterValue = true;
    } else if (const QuoteOperator *op = quoteOperator(word); op && quoteDelimiter(c, end) >= 0) {
        startQuote(l, quoteDelimiter(c, end), op->twoParts);
    } else if (c.pos() == 0 && (word == "__END__" || word == "__DATA__")) {
        c.mark(end, ReservedWord);
        c.markRest(Comment);
        l.mode = DataSection;
    } else if (pragmaNext && inTable(pragmas, word)) {
        c.mark(end, Pragma);
    } else if (inTable(wordOperators, word) && (word != "x" || l.afterValue)) {
        c.mark(end, Operator);
        l.afterValue = false;
    } else if (inTable(keywords, word)) {
        l.formatNext = word == "format" && startsFormat(c, end);
        c.mark(end, ReservedWord);
        l.pragmaNext = word == "use" || word == "no";
        l.afterValue = inTable(termKeywords, word);
    } else {
        c.mark(end, Identifier);
        l.afterValue = true;
        l.afterHandle = true;
    }
}

// -e $file, -s($file), -d _: a file test operator at index at, not the s, y or m
// operators. Returns its end, or -1.
int fileTestEnd(const Cursor &c, int at)
{
    constexpr std::string_view letters = "ABCMORSTWXbcdefgklopqrstuwxz";
    const int i = at + 1;
    if (c.at(at - 1) == '-' || isAsciiWord(c.at(at - 1)) || letters.find(char(c.at(i))) == std::string_view::npos)
        return -1;
    const uchar next = c.at(i + 1);
    if (!(next == 0 || isSpace(next) || next == '$' || next == '(' || next == '"' || next == '\'') || fatCommaAfter(c, i + 1))
        return -1;
    return i + 1;
}

// Whether a term starts at index i inside a run of operator bytes, where a term is
// expected: a pattern (=~/re/, !/re/), a heredoc (=<<EOF), a file test (!-e) or a
// sigil (\%h, \&f).
bool termStartsAt(const Cursor &c, int i)
{
    const uchar ch = c.at(i);
    const uchar next = c.at(i + 1);
    if ((ch == '/' && c.at(i - 1) != '/') || (ch == '<' && next == '<'))
        return true;
    if (ch == '-')
        return fileTestEnd(c, i) > 0;
    const bool sigil = ch == '%' || ch == '&' || ch == '*';
    return sigil && c.at(i - 1) != ch && (isAsciiWordStart(next) || next == '{' || next == '$' || next == ':');
}

// The end of a run of operator bytes from the current position.
int operatorEnd(const Cursor &c)
{
    int end = c.pos() + 1;
    while (isOperatorByte(c.at(end)) && !termStartsAt(c, end))
        ++end;
    return end;
}

// Sigils, operators, regular expressions and punctuation.
void lexSymbol(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    const bool heredoc = c.startsWith("<<") && lexHeredocStart(l);
    l.afterHandle = false;
    if (heredoc)
        return;
    const int container = (ch == '@' || ((ch == '%' || ch == '&' || ch == '*') && !l.afterValue)) ? containerEnd(c) : -1;
    const int fileTest = ch == '-' ? fileTestEnd(c, c.pos()) : -1;
    if (ch == '$') {
        c.mark(scalarEnd(c), Variable);
        l.afterValue = true;
        l.afterHandle = isAsciiWordStart(c.at(c.pos() - 1));
    } else if (container > 0) {
        c.mark(container, Variable);
        l.afterValue = true;
    } else if (fileTest > 0) {
        c.mark(fileTest, Operator);
        l.afterValue = false;
    } else if (ch == '/' && !l.afterValue) {
        // Where a term is expected a slash opens a pattern, which may go on over lines.
        startQuote(l, c.pos(), false);
    } else if (isOperatorByte(ch)) {
        c.mark(operatorEnd(c), Operator);
        l.afterValue = false;
    } else if (isIllegal(ch)) {
        int end = c.pos() + 1;
        while (end < c.size() && isIllegal(c.at(end)))
            ++end;
        c.mark(end, IllegalChar);
    } else {
        c.mark(c.pos() + 1, Symbol);
        l.afterValue = ch == ')' || ch == ']' || ch == '}';
        l.afterHandle = ch == '}';
    }
}

void lexCode(Line &l)
{
    Cursor &c = l.c;
    const uchar ch = c.cur();
    if (isSpace(ch)) {
        c.mark(c.spacesEnd(c.pos()), Space);
    } else if (ch == '#') {
        c.markRest(Comment);
    } else if (ch == '"' || ch == '\'' || ch == '`') {
        l.afterHandle = false;
        startQuote(l, c.pos(), false);
    } else if (isDigit(ch)) {
        l.afterHandle = false;
        lexNumber(c);
        l.afterValue = true;
    } else if (isAsciiWordStart(ch)) {
        lexWord(l);
    } else {
        lexSymbol(l);
    }
}

// POD from a line starting with =word up to and including the =cut line.
void lexPodLine(Line &l)
{
    Cursor &c = l.c;
    const bool cut = c.startsWith("=cut") && !isAsciiWord(c.at(4));
    c.markRest(Comment);
    l.mode = cut ? Code : Pod;
}

// A format picture or argument line; a line holding only a dot ends the format.
void lexFormatLine(Line &l)
{
    Cursor &c = l.c;
    const bool ends = c.size() == 1 && c.cur() == '.';
    c.markRest(ends ? Symbol : String);
    l.mode = ends ? Code : Format;
}

Line makeLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l(Cursor(line, tokens));
    l.mode = state & ModeMask;
    if (l.mode == Heredoc || l.mode == IndentedHeredoc) {
        l.heredoc = {(state >> LabelShift) & LabelMask, (state & ShortLabelFlag) ? ShortLabelMask : LabelMask, l.mode == IndentedHeredoc,
                     (state & WordLabelFlag) != 0};
        if (state & NextHeredocFlag)
            l.nextHeredoc = {state >> NextLabelShift, ShortLabelMask, (state & NextIndentedFlag) != 0, (state & NextWordLabelFlag) != 0};
        return l;
    }
    l.afterValue = (state & AfterValueFlag) != 0;
    if (l.mode == Quote)
        l.quote = {uchar(state >> DelimiterShift), int((state >> DepthShift) & DepthMask), (state & SecondPartFlag) != 0};
    return l;
}

// The heredoc being read and the one after it; the second keeps a shorter hash, and
// keeps it when it becomes the first.
LexState heredocState(PendingHeredoc first, PendingHeredoc next)
{
    LexState state = (first.indented ? IndentedHeredoc : Heredoc) | ((first.label & LabelMask) << LabelShift);
    if (first.mask == ShortLabelMask)
        state |= ShortLabelFlag;
    if (first.word)
        state |= WordLabelFlag;
    if (next.mask)
        state |= NextHeredocFlag | (next.indented ? NextIndentedFlag : 0) | (next.word ? NextWordLabelFlag : 0) |
                 ((next.label & ShortLabelMask) << NextLabelShift);
    return state;
}

LexState stateOf(const Line &l)
{
    const LexState base = l.afterValue ? AfterValueFlag : 0;
    if (l.mode == Code && l.startedCount > 0)
        return heredocState(l.started[0], l.startedCount > 1 ? l.started[1] : PendingHeredoc{});
    if (l.mode == Code && l.formatNext)
        return Format;
    if (l.mode == Quote)
        return Quote | base | (LexState(l.quote.open) << DelimiterShift) | (LexState(std::min(l.quote.depth, 15)) << DepthShift) | (l.quote.second ? SecondPartFlag : 0);
    if (l.mode == Heredoc || l.mode == IndentedHeredoc)
        return heredocState(l.heredoc, l.nextHeredoc);
    return l.mode | base;
}

LexState lexLine(std::string_view line, LexState state, std::vector<LexToken> &tokens)
{
    Line l = makeLine(line, state, tokens);
    Cursor &c = l.c;
    if (l.mode == Code && c.cur() == '=' && isAsciiLetter(c.peek()))
        l.mode = Pod;
    switch (l.mode) {
    case Pod:
        lexPodLine(l);
        break;
    case DataSection:
        c.markRest(Comment);
        break;
    case Heredoc:
    case IndentedHeredoc:
        lexHeredocLine(l);
        break;
    case Format:
        lexFormatLine(l);
        break;
    case Quote:
        lexQuoteFrom(l, 0);
        break;
    default:
        break;
    }
    while (!c.atEnd() && l.mode == Code)
        lexCode(l);
    return stateOf(l);
}

constexpr LexerDefinition definition{kindNames, lexLine};

} // namespace

const LexerDefinition &perlLexer() { return definition; }
