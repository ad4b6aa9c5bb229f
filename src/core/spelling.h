#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

class Hunspell;

// A word of a text that spelling looks at: its start and length in UTF-16 units.
struct SpellingWord {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const SpellingWord &, const SpellingWord &) = default;
};

// What kind of text a stretch is: prose (a plain document, or a comment or string of
// code) or prose inside code, where identifiers written in CamelCase or snake_case are
// left alone as well.
enum class SpellingText { Prose, Code };

// The words of text that spelling checks, in order. A word is a run of letters, with
// hyphens and apostrophes between letters; numbers, words with digits or "_", words of
// one letter, addresses (http://, www., e-mail) and file paths (a "/" or "\", a dot
// between letters) are skipped whole.
std::vector<SpellingWord> spellingWords(QStringView text, SpellingText kind);

// Where a dictionary's two files are; empty paths when it was not found.
struct DictionaryFiles {
    QString aff;
    QString dic;
    bool found() const { return !aff.isEmpty(); }
};

// Finds name.aff and name.dic in the first folder of folders that holds both.
DictionaryFiles findDictionary(const QString &name, const QStringList &folders);
// The folders the system's Hunspell dictionaries are in: those of $DICPATH, else the
// Debian ones.
QStringList systemDictionaryFolders();

// Checks words against Russian (words in Cyrillic letters) and English (Latin letters)
// Hunspell dictionaries and proposes corrections. A word written with "е" where the
// dictionary has "ё" is correct; a word that mixes Cyrillic and Latin letters is not.
// Words of a language whose dictionary is missing count as correct.
class SpellChecker {
public:
    SpellChecker(const DictionaryFiles &russian, const DictionaryFiles &english);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    bool hasRussian() const { return m_russian != nullptr; }
    bool hasEnglish() const { return m_english != nullptr; }

    bool isCorrect(QStringView word);
    // Up to limit corrections, the likeliest first, in the word's own letter case.
    QStringList suggestions(QStringView word, int limit = 7);
    // Takes word as correct from now on (a personal dictionary's word, or one skipped).
    void accept(const QString &word);

private:
    enum class Script { None, Cyrillic, Latin, Mixed };
    static Script scriptOf(QStringView word);
    bool lookUp(Hunspell *dictionary, const QString &word) const;
    bool russianCorrect(const QString &word) const;
    QStringList russianCandidates(const QString &lower);

    std::unique_ptr<Hunspell> m_russian;
    std::unique_ptr<Hunspell> m_english;
    QSet<QString> m_accepted;
    QHash<QString, bool> m_known;
};
