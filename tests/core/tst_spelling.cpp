// The words spelling looks at, the verdicts of the Russian and English dictionaries and
// the order of the corrections offered.
#include "core/spelling.h"

#include <QtTest>

// The verdict and correction tests share one checker made by initTestCase, which QtTest runs
// before the others. The last two tests build their own, because they need a different set of
// dictionaries or change the checker's state.
class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wordsChecked_data();
    void wordsChecked();
    void verdict_data();
    void verdict();
    void intendedWordFirst_data();
    void intendedWordFirst();
    void acceptedWord();
    void missingDictionaries();

private:
    // Empty until initTestCase has found both dictionaries. Tests using it only ask questions of
    // it, so their order does not matter.
    std::unique_ptr<SpellChecker> m_checker;
};

void TestSpelling::initTestCase()
{
    const QStringList folders = systemDictionaryFolders();
    const DictionaryFiles russian = findDictionary(QStringLiteral("ru_RU"), folders);
    const DictionaryFiles english = findDictionary(QStringLiteral("en_US"), folders);
    // A skip in initTestCase makes QtTest skip the remaining tests too, so none of them meets an
    // empty m_checker. That includes the tests that need no dictionary.
    if (!russian.found() || !english.found())
        QSKIP("the Hunspell dictionaries are not installed (Debian hunspell-ru and hunspell-en-us)");
    m_checker = std::make_unique<SpellChecker>(russian, english);
    // Finding the files is not enough; both dictionaries must also be in use by the checker, or
    // later verdicts would mean little.
    QVERIFY(m_checker->hasRussian());
    QVERIFY(m_checker->hasEnglish());
}

// The code column chooses between the prose and the code rules, and words lists what must remain,
// in text order. No dictionary is involved: a listed word is one to be checked, right or wrong.
void TestSpelling::wordsChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("code");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("prose") << QStringLiteral("Привет, мир! Как дела?") << false
                           << QStringList{"Привет", "мир", "Как", "дела"};
    // Single letters are left out, and 2-й goes as a whole instead of leaving a piece behind.
    QTest::newRow("one letter and numbers") << QStringLiteral("Я и 2 кота, 3.14 и 2-й дом в 10:30") << false
                                            << QStringList{"кота", "дом"};
    // A digit anywhere rules out the whole word, so no fragment such as mp or Windows is checked.
    QTest::newRow("digits inside") << QStringLiteral("mp3 файл x86 и Windows95") << false << QStringList{"файл"};
    // A hyphen belongs to a word only between letters: the one at the end of по-русски- is cut
    // off, and the double dash yields nothing.
    QTest::newRow("hyphenated") << QStringLiteral("кто-то сказал что-нибудь -- по-русски-") << false
                                << QStringList{"кто-то", "сказал", "что-нибудь", "по-русски"};
    // The same goes for the apostrophe, kept inside don't but dropped where it serves as a
    // quotation mark.
    QTest::newRow("apostrophe") << QStringLiteral("don't 'quote'") << false << QStringList{"don't", "quote"};
    // An address is skipped whole, its Cyrillic parts included, while the ordinary words around it
    // are still found.
    QTest::newRow("addresses") << QStringLiteral("См. http://пример.рф/путь, www.example.org и почта user@example.com!")
                               << false << QStringList{"См", "почта"};
    // The Windows path contains a space, yet neither Мои nor документы may be reported: skipping
    // has to go on past the space to the end of the path.
    QTest::newRow("paths and file names")
        << QStringLiteral("файл /usr/share/doc, C:\\Мои документы\\письмо.txt и readme.md") << false
        << QStringList{"файл"};
    QTest::newRow("quotes and brackets") << QStringLiteral("«Ёлка» (зелёная) [синяя]") << false
                                         << QStringList{"Ёлка", "зелёная", "синяя"};
    // The second letter is a Latin p. The word must stay in one piece so that the checker can
    // reject it, as a row of verdict_data expects.
    QTest::newRow("mixed scripts kept") << QStringLiteral("пpивет") << false << QStringList{"пpивет"};
    // Prose drops the name with an underscore but keeps getValue; the next row has the same two
    // names dropped under the code rules, along with words in capitals.
    QTest::newRow("identifiers in prose") << QStringLiteral("getValue and snake_case") << false
                                          << QStringList{"getValue", "and"};
    QTest::newRow("identifiers in code") << QStringLiteral("вызов getValue, MAX_SIZE, snake_case, QString и TODO")
                                         << true << QStringList{"вызов"};
    QTest::newRow("roman numerals") << QStringLiteral("глава XIV и часть II") << false
                                    << QStringList{"глава", "часть"};
}

void TestSpelling::wordsChecked()
{
    QFETCH(QString, text);
    QFETCH(bool, code);
    QFETCH(QStringList, words);
    QStringList found;
    // Results are positions, not strings. Cutting the words out of the text checks start and
    // length together, so a span that is off by one fails.
    for (const SpellingWord &word : spellingWords(text, code ? SpellingText::Code : SpellingText::Prose))
        found << text.mid(word.start, word.length);
    QCOMPARE(found, words);
}

void TestSpelling::verdict_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("correct");

    QTest::newRow("right") << QStringLiteral("письмо") << true;
    QTest::newRow("right, capitalised") << QStringLiteral("Письмо") << true;
    QTest::newRow("right, capitals") << QStringLiteral("ПИСЬМО") << true;
    QTest::newRow("inflected") << QStringLiteral("написанными") << true;
    // The same misspelling is used again in the corrections test and in missingDictionaries, where
    // it is accepted for want of a dictionary.
    QTest::newRow("misspelt") << QStringLiteral("превет") << false;
    QTest::newRow("misspelt, capitalised") << QStringLiteral("Сабака") << false;
    QTest::newRow("ё written") << QStringLiteral("ёлка") << true;
    // Writing е in place of ё is not an error, in small letters or capitals, at the start or
    // inside the word.
    QTest::newRow("е for ё") << QStringLiteral("елка") << true;
    QTest::newRow("е for ё inside") << QStringLiteral("зеленый") << true;
    QTest::newRow("е for ё, capitals") << QStringLiteral("ЕЛКА") << true;
    QTest::newRow("hyphenated") << QStringLiteral("что-нибудь") << true;
    // One wrong part makes the whole compound wrong, even though что is right by itself.
    QTest::newRow("hyphenated, misspelt part") << QStringLiteral("что-нибуть") << false;
    QTest::newRow("mixed Latin and Cyrillic") << QStringLiteral("пpивет") << false;
    QTest::newRow("English") << QStringLiteral("letter") << true;
    QTest::newRow("English, misspelt") << QStringLiteral("lettre") << false;
    QTest::newRow("English contraction") << QStringLiteral("don't") << true;
}

void TestSpelling::verdict()
{
    QFETCH(QString, word);
    QFETCH(bool, correct);
    // The caller does not name a language; the same call has to judge Russian and English words.
    QCOMPARE(m_checker->isCorrect(word), correct);
}

void TestSpelling::intendedWordFirst_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("intended");

    // Unstressed vowels.
    QTest::newRow("превет") << QStringLiteral("превет") << QStringLiteral("привет");
    QTest::newRow("сабака") << QStringLiteral("сабака") << QStringLiteral("собака");
    QTest::newRow("карова") << QStringLiteral("карова") << QStringLiteral("корова");
    QTest::newRow("извените") << QStringLiteral("извените") << QStringLiteral("извините");
    // Two vowels are wrong at once, the second and the fourth letters, so changing a single letter
    // is not enough to reach молоко.
    QTest::newRow("малако") << QStringLiteral("малако") << QStringLiteral("молоко");
    QTest::newRow("каляска") << QStringLiteral("каляска") << QStringLiteral("коляска");
    QTest::newRow("деревяный") << QStringLiteral("деревяный") << QStringLiteral("деревянный");
    // Voiced and voiceless consonants.
    QTest::newRow("сдесь") << QStringLiteral("сдесь") << QStringLiteral("здесь");
    QTest::newRow("зделать") << QStringLiteral("зделать") << QStringLiteral("сделать");
    // The tested word and its correction are both written with е. The comparison is exact, so the
    // spelling with ё in first place would fail this row.
    QTest::newRow("лёхкий") << QStringLiteral("лехкий") << QStringLiteral("легкий");
    // Silent consonants.
    QTest::newRow("сонце") << QStringLiteral("сонце") << QStringLiteral("солнце");
    QTest::newRow("чесный") << QStringLiteral("чесный") << QStringLiteral("честный");
    QTest::newRow("позно") << QStringLiteral("позно") << QStringLiteral("поздно");
    // Doubled and dropped letters.
    QTest::newRow("руский") << QStringLiteral("руский") << QStringLiteral("русский");
    QTest::newRow("расказ") << QStringLiteral("расказ") << QStringLiteral("рассказ");
    QTest::newRow("галлерея") << QStringLiteral("галлерея") << QStringLiteral("галерея");
    // The signs.
    QTest::newRow("обьявление") << QStringLiteral("обьявление") << QStringLiteral("объявление");
    QTest::newRow("мыш") << QStringLiteral("мыш") << QStringLiteral("мышь");
    QTest::newRow("пальто") << QStringLiteral("пальтто") << QStringLiteral("пальто");
    // A space missing, and ч for ш.
    QTest::newRow("вобщем") << QStringLiteral("вобщем") << QStringLiteral("в общем");
    // The right answer is two words, which is why the final check in intendedWordFirst lets
    // candidates with a space through.
    QTest::newRow("тоесть") << QStringLiteral("тоесть") << QStringLiteral("то есть");
    QTest::newRow("скушно") << QStringLiteral("скушно") << QStringLiteral("скучно");
    QTest::newRow("сечас") << QStringLiteral("сечас") << QStringLiteral("сейчас");
    // ё.
    QTest::newRow("жолтый") << QStringLiteral("жолтый") << QStringLiteral("жёлтый");
    // The word's own letter case.
    QTest::newRow("capitalised") << QStringLiteral("Превет") << QStringLiteral("Привет");
    // The correction must come back in capitals throughout, again with two vowels replaced.
    QTest::newRow("capitals") << QStringLiteral("МАЛАКО") << QStringLiteral("МОЛОКО");
    // Half in the Latin layout.
    QTest::newRow("Latin р") << QStringLiteral("пpивет") << QStringLiteral("привет");
    // An English word goes through the same call; here the last two letters have changed places.
    QTest::newRow("English") << QStringLiteral("lettre") << QStringLiteral("letter");
}

void TestSpelling::intendedWordFirst()
{
    QFETCH(QString, word);
    QFETCH(QString, intended);
    // A row is only meaningful if the word is judged wrong to begin with.
    QVERIFY(!m_checker->isCorrect(word));
    const QStringList offered = m_checker->suggestions(word);
    // Calling first() on an empty list is not allowed, so this check has to come before the
    // comparison.
    QVERIFY2(!offered.isEmpty(), qPrintable(word));
    QCOMPARE(offered.first(), intended);
    // The list is short by design of the test: seven entries at most, with the intended one at the
    // top.
    QVERIFY(offered.size() <= 7);
    // Each single-word candidate must itself pass the checker, so no correction would be flagged
    // again once chosen. Candidates containing a space are exempt from this.
    for (const QString &candidate : offered)
        QVERIFY2(candidate.contains(u' ') || m_checker->isCorrect(candidate), qPrintable(candidate));
}

void TestSpelling::acceptedWord()
{
    // A separate checker keeps the accepted word away from m_checker. The empty braces leave out
    // the English dictionary, so only Russian is available here.
    SpellChecker checker(findDictionary(QStringLiteral("ru_RU"), systemDictionaryFolders()), {});
    QVERIFY(!checker.isCorrect(QStringLiteral("Тавриlex")));
    // Both forms must be wrong beforehand, otherwise the checks after accept would prove nothing.
    QVERIFY(!checker.isCorrect(QStringLiteral("квазислово")));
    QVERIFY(!checker.isCorrect(QStringLiteral("Квазислово")));
    checker.accept(QStringLiteral("квазислово"));
    QVERIFY(checker.isCorrect(QStringLiteral("квазислово")));
    // Its forms with a capital come with it, as for the dictionary's own words.
    QVERIFY(checker.isCorrect(QStringLiteral("Квазислово")));
    // Acceptance covers the given word, not similar ones: a single different vowel is still an
    // error.
    QVERIFY(!checker.isCorrect(QStringLiteral("квазислава")));
}

void TestSpelling::missingDictionaries()
{
    // With no dictionary there is nothing to judge by, so a misspelt word passes and no
    // corrections are offered. A missing dictionary must not cause words to be flagged.
    SpellChecker checker({}, {});
    QVERIFY(!checker.hasRussian());
    QVERIFY(!checker.hasEnglish());
    QVERIFY(checker.isCorrect(QStringLiteral("превет")));
    QVERIFY(checker.suggestions(QStringLiteral("превет")).isEmpty());
    // No such folder: nothing found.
    QVERIFY(!findDictionary(QStringLiteral("ru_RU"), {QDir::tempPath() + QStringLiteral("/no-such-folder")}).found());
}

// Runs with a core application object and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
