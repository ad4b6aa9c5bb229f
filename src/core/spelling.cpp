#include "core/spelling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <hunspell/hunspell.hxx>

namespace {

bool isCyrillic(QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; }
bool isLatin(QChar c) { return c.unicode() < 0x0250 && c.isLetter(); }

// A character a word is made of; hyphens and apostrophes join two of them.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isJoiner(QChar c) { return c == u'-' || c == u'\'' || c == u'\u2019'; }

// A stretch between blanks that is an address or a file path rather than words.
bool isAddressOrPath(QStringView chunk)
{
    if (chunk.contains(u"://") || chunk.contains(u'/') || chunk.contains(u'\\'))
        return true;
    qsizetype from = 0;
    while (from < chunk.size() && !chunk[from].isLetterOrNumber())
        ++from;
    if (chunk.mid(from).startsWith(u"www.", Qt::CaseInsensitive))
        return true;
    for (qsizetype i = 1; i + 1 < chunk.size(); ++i) {
        // An e-mail address, or a dot between letters: a domain or a file name.
        if ((chunk[i] == u'@' || chunk[i] == u'.') && chunk[i - 1].isLetterOrNumber() && chunk[i + 1].isLetterOrNumber())
            return true;
    }
    return false;
}

bool isRomanNumeral(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) { return QStringView(u"IVXLCDM").contains(c); });
}

bool worthChecking(QStringView word, SpellingText kind)
{
    int letters = 0;
    for (QChar c : word) {
        if (c.isDigit() || c == u'_')
            return false;
        if (c.isLetter())
            ++letters;
    }
    if (letters < 2 || (word.size() > 1 && isRomanNumeral(word)))
        return false;
    // In code a capital after the first letter marks an identifier (CamelCase) or a
    // constant.
    if (kind == SpellingText::Code)
        return std::none_of(word.begin() + 1, word.end(), [](QChar c) { return c.isUpper(); });
    return true;
}

} // namespace

std::vector<SpellingWord> spellingWords(QStringView text, SpellingText kind)
{
    std::vector<SpellingWord> words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        qsizetype end = i;
        while (end < n && !text[end].isSpace())
            ++end;
        const QStringView chunk = text.mid(i, end - i);
        if (!isAddressOrPath(chunk)) {
            qsizetype p = 0;
            while (p < chunk.size()) {
                if (!isWordCharacter(chunk[p])) {
                    ++p;
                    continue;
                }
                qsizetype q = p + 1;
                while (q < chunk.size() &&
                       (isWordCharacter(chunk[q]) ||
                        (isJoiner(chunk[q]) && q + 1 < chunk.size() && isWordCharacter(chunk[q + 1]))))
                    ++q;
                if (worthChecking(chunk.mid(p, q - p), kind))
                    words.push_back({i + p, q - p});
                p = q;
            }
        }
        i = end;
    }
    return words;
}

DictionaryFiles findDictionary(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString base = QDir(folder).filePath(name);
        if (QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic")))
            return {base + QStringLiteral(".aff"), base + QStringLiteral(".dic")};
    }
    return {};
}

QStringList systemDictionaryFolders()
{
    const QString fromEnvironment = qEnvironmentVariable("DICPATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.split(u':', Qt::SkipEmptyParts);
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts")};
}

namespace {

std::unique_ptr<Hunspell> loadDictionary(const DictionaryFiles &files)
{
    if (!files.found())
        return nullptr;
    auto dictionary = std::make_unique<Hunspell>(QFile::encodeName(files.aff).constData(),
                                                 QFile::encodeName(files.dic).constData());
    // Words are handed over as UTF-8; a dictionary in another encoding would match nothing.
    if (QByteArray::fromStdString(dictionary->get_dict_encoding()).toUpper() != "UTF-8")
        return nullptr;
    return dictionary;
}

const QString kVowels = QStringLiteral("аеёиоуыэюя");
bool isVowel(QChar c) { return kVowels.contains(c); }
bool isConsonant(QChar c) { return isCyrillic(c) && !isVowel(c) && c != u'ь' && c != u'ъ'; }

const QString kAlphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");

// Letters written for one another in the errors Russian writers make most: unstressed
// vowels, ё written as е, the signs, and the voiced and voiceless consonants.
struct LetterSwap {
    QChar a;
    QChar b;
    double cost;
    bool consonants;
};
const LetterSwap kSwaps[] = {
    {u'о', u'а', 1, false}, {u'е', u'и', 1, false}, {u'е', u'я', 1, false}, {u'и', u'я', 1, false},
    {u'ы', u'и', 1, false}, {u'у', u'ю', 1, false}, {u'а', u'я', 1, false}, {u'о', u'ё', 1, false},
    {u'е', u'э', 1, false}, {u'е', u'ё', 0.5, false}, {u'ь', u'ъ', 1, false}, {u'ч', u'ш', 1, false},
    {u'б', u'п', 1, true},  {u'в', u'ф', 1, true},  {u'г', u'к', 1, true},  {u'д', u'т', 1, true},
    {u'ж', u'ш', 1, true},  {u'з', u'с', 1, true},
};

// The patterned replacements of the letter at i, with their cost. A consonant pair
// costs less where the sound is lost: at the end of the word and before a consonant.
template <typename Take>
void forEachSwap(const QString &word, qsizetype i, Take take)
{
    const QChar c = word[i];
    for (const LetterSwap &swap : kSwaps) {
        if (c != swap.a && c != swap.b)
            continue;
        double cost = swap.cost;
        if (swap.consonants) {
            const bool weak = i + 1 == word.size() || !isVowel(word[i + 1]);
            cost = weak ? 1 : 1.5;
        }
        take(c == swap.a ? swap.b : swap.a, cost);
    }
}

// Upper or capitalised like pattern.
QString caseLike(const QString &word, const QString &pattern)
{
    if (pattern.size() > 1 && pattern == pattern.toUpper())
        return word.toUpper();
    if (!pattern.isEmpty() && pattern[0].isUpper())
        return word.left(1).toUpper() + word.mid(1);
    return word;
}

// Latin letters that look like Cyrillic ones, for a word typed half in the wrong layout.
QString asCyrillic(QStringView word)
{
    static const QString latin = QStringLiteral("aceopxyABCEHKMOPTXk");
    static const QString cyrillic = QStringLiteral("асеорхуАВСЕНКМОРТХк");
    QString out = word.toString();
    for (QChar &c : out) {
        const qsizetype at = latin.indexOf(c);
        if (at >= 0)
            c = cyrillic[at];
    }
    return out;
}

} // namespace

SpellChecker::SpellChecker(const DictionaryFiles &russian, const DictionaryFiles &english)
    : m_russian(loadDictionary(russian))
    , m_english(loadDictionary(english))
{
}

SpellChecker::~SpellChecker() = default;

SpellChecker::Script SpellChecker::scriptOf(QStringView word)
{
    bool cyrillic = false;
    bool latin = false;
    for (QChar c : word) {
        cyrillic = cyrillic || isCyrillic(c);
        latin = latin || isLatin(c);
    }
    if (cyrillic && latin)
        return Script::Mixed;
    return cyrillic ? Script::Cyrillic : latin ? Script::Latin : Script::None;
}

bool SpellChecker::lookUp(Hunspell *dictionary, const QString &word) const
{
    return dictionary->spell(word.toUtf8().toStdString());
}

bool SpellChecker::russianCorrect(const QString &word) const
{
    if (lookUp(m_russian.get(), word))
        return true;
    // Written with е where the dictionary has ё: one ё in any of the places, or all.
    QString all = word;
    int places = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'е' && word[i] != u'Е')
            continue;
        ++places;
        QString one = word;
        one[i] = word[i] == u'е' ? u'ё' : u'Ё';
        all[i] = one[i];
        if (lookUp(m_russian.get(), one))
            return true;
    }
    return places > 1 && lookUp(m_russian.get(), all);
}

bool SpellChecker::isCorrect(QStringView word)
{
    const QString key = word.toString();
    if (const auto known = m_known.constFind(key); known != m_known.cend())
        return *known;
    bool correct = true;
    if (m_accepted.contains(key) || m_accepted.contains(key.toLower())) {
        correct = true;
    } else {
        switch (scriptOf(word)) {
        case Script::Mixed: correct = false; break;
        case Script::Cyrillic: correct = !m_russian || russianCorrect(key); break;
        case Script::Latin: correct = !m_english || lookUp(m_english.get(), key); break;
        case Script::None: break;
        }
    }
    // The cache is for the words of a screen or so at a time; a long run is not let grow it
    // without end.
    if (m_known.size() > 200000)
        m_known.clear();
    m_known.insert(key, correct);
    return correct;
}

void SpellChecker::accept(const QString &word)
{
    m_accepted.insert(word);
    // Its other forms (capitalised, in capitals) may have been judged already.
    m_known.clear();
    if (Hunspell *dictionary = scriptOf(word) == Script::Latin ? m_english.get() : m_russian.get())
        dictionary->add(word.toUtf8().toStdString());
}

QStringList SpellChecker::russianCandidates(const QString &lower)
{
    struct Candidate {
        double cost;
        int hunspellRank;
        int order;
    };
    QHash<QString, bool> checked;
    QHash<QString, Candidate> found;
    int order = 0;
    const auto consider = [&](const QString &word, double cost, int hunspellRank = 1 << 20) {
        if (word.isEmpty() || word == lower)
            return;
        auto at = checked.constFind(word);
        if (at == checked.cend())
            at = checked.insert(word, russianCorrect(word));
        if (!*at)
            return;
        auto it = found.find(word);
        if (it == found.end()) {
            found.insert(word, {cost, hunspellRank, order++});
        } else {
            it->cost = std::min(it->cost, cost);
            it->hunspellRank = std::min(it->hunspellRank, hunspellRank);
        }
    };

    const qsizetype n = lower.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = lower[i];
        // Patterned replacements, alone and two together.
        forEachSwap(lower, i, [&](QChar to, double cost) {
            QString once = lower;
            once[i] = to;
            consider(once, cost);
            for (qsizetype j = i + 1; j < n; ++j) {
                forEachSwap(once, j, [&](QChar to2, double cost2) {
                    QString twice = once;
                    twice[j] = to2;
                    // The same letter written for the same one again is one habit (малако).
                    const bool again = lower[j] == c && to2 == to;
                    consider(twice, cost + (again ? 0.25 : cost2));
                });
            }
        });
        // Any other letter in its place.
        for (QChar to : kAlphabet) {
            if (to != c) {
                QString other = lower;
                other[i] = to;
                consider(other, 2);
            }
        }
        // A letter too many: one of a doubled pair or a sign costs less.
        const bool doubled = (i > 0 && lower[i - 1] == c) || (i + 1 < n && lower[i + 1] == c);
        consider(QString(lower).remove(i, 1), doubled || c == u'ь' || c == u'ъ' ? 1 : 1.5);
        // Two letters the wrong way round.
        if (i + 1 < n && lower[i + 1] != c) {
            QString swapped = lower;
            std::swap(swapped[i], swapped[i + 1]);
            consider(swapped, 1.5);
        }
    }
    // A letter missing: a sign after a consonant, a doubled consonant or one of the
    // consonants not heard before another (солнце, честный, поздно, чувство) costs less.
    for (qsizetype i = 0; i <= n; ++i) {
        const QChar before = i > 0 ? lower[i - 1] : QChar();
        const QChar after = i < n ? lower[i] : QChar();
        for (QChar letter : kAlphabet) {
            double cost = 1.5;
            if ((letter == u'ь' || letter == u'ъ') && isConsonant(before))
                cost = 1;
            else if (letter == u'й' && isVowel(before))
                cost = 1;
            else if (isConsonant(letter) && (letter == before || letter == after))
                cost = 1;
            else if (QStringView(u"тдлв").contains(letter) && isConsonant(after))
                cost = 1;
            consider(QString(lower).insert(i, letter), cost);
        }
    }
    // A space missing after a preposition or particle (вобщем, тоесть).
    static const QStringList shortWords = QStringLiteral("в с к о не ни то").split(u' ');
    for (const QString &first : shortWords) {
        if (lower.size() > first.size() + 1 && lower.startsWith(first) && russianCorrect(lower.mid(first.size())))
            found.insert(first + u' ' + lower.mid(first.size()), {1.2, 1 << 20, order++});
    }
    // Hunspell's own, after every patterned one.
    const std::vector<std::string> own = m_russian->suggest(lower.toUtf8().toStdString());
    for (int rank = 0; rank < int(own.size()); ++rank) {
        const QString word = QString::fromStdString(own[size_t(rank)]);
        if (word.contains(u' ') || word.contains(u'-')) {
            // Two words, or a hyphenated one, which russianCorrect may not take whole.
            if (!found.contains(word))
                found.insert(word, {2.5 + rank * 0.01, rank, order++});
            continue;
        }
        consider(word, 2.5 + rank * 0.01, rank);
    }

    QStringList words = found.keys();
    std::sort(words.begin(), words.end(), [&](const QString &a, const QString &b) {
        const Candidate &x = found[a];
        const Candidate &y = found[b];
        if (x.cost != y.cost)
            return x.cost < y.cost;
        if (x.hunspellRank != y.hunspellRank)
            return x.hunspellRank < y.hunspellRank;
        return x.order < y.order;
    });
    return words;
}

QStringList SpellChecker::suggestions(QStringView word, int limit)
{
    const QString text = word.toString();
    QStringList out;
    switch (scriptOf(word)) {
    case Script::Mixed: {
        const QString cyrillic = asCyrillic(word);
        if (scriptOf(cyrillic) == Script::Cyrillic && isCorrect(cyrillic))
            out << cyrillic;
        else if (scriptOf(cyrillic) == Script::Cyrillic && m_russian)
            out = suggestions(cyrillic, limit);
        break;
    }
    case Script::Cyrillic:
        if (m_russian) {
            for (const QString &candidate : russianCandidates(text.toLower()))
                out << caseLike(candidate, text);
        }
        break;
    case Script::Latin:
        if (m_english) {
            for (const std::string &candidate : m_english->suggest(text.toUtf8().toStdString()))
                out << QString::fromStdString(candidate);
        }
        break;
    case Script::None: break;
    }
    out.removeDuplicates();
    if (out.size() > limit)
        out.resize(limit);
    return out;
}
