/*
 * Runs spell checking for the attached editors with one shared SpellChecker. setOn stores the
 * switch and, the first time, starts a thread that builds the checker; loaded takes it over in
 * this object's thread, adds the personal words and hands it to the marks of each editor. Marks
 * get a null checker while checking is off or the dictionaries are still being read. prepareMenu
 * offers corrections for one word, and its last two entries lead to addToDictionary and skip.
 */
#include "tools/document_spelling.h"

#include "core/cp1251.h"
#include "core/ini_profile.h"
#include "editor/editor.h"
#include "editor/spelling_marks.h"

#include <QAction>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QThread>

namespace {

const QString kSection = QStringLiteral("Spelling");
const QString kEnabledKey = QStringLiteral("Enabled");
constexpr int kMostCorrections = 7;

} // namespace

DocumentSpelling::DocumentSpelling(const QString &folder, const DictionaryFiles &russian,
                                   const DictionaryFiles &english, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_russian(russian)
    , m_english(english)
{
}

// Destroying a QThread that still runs aborts the program, and m_loader is a child of this object,
// so the reading must end first.
DocumentSpelling::~DocumentSpelling()
{
    if (m_loader)
        m_loader->wait();
}

QString DocumentSpelling::missingText() const
{
    if (!m_russian.found() && !m_english.found())
        return QStringLiteral("Нет словарей: установите пакеты hunspell-ru и hunspell-en-us.");
    if (!m_russian.found())
        return QStringLiteral("Нет русского словаря: установите пакет hunspell-ru.");
    if (!m_english.found())
        return QStringLiteral("Нет английского словаря, слова латиницей не проверяются: установите пакет hunspell-en-us.");
    return {};
}

bool DocumentSpelling::storedOn() const
{
    return IniProfile(m_folder + kStateFileName).readInteger(kSection, kEnabledKey, 0) != 0;
}

// The file and m_on are compared separately because they can differ: at start the file may hold 1
// while m_on is false, and setOn(true) then loads without writing. Without a Russian dictionary a
// request to turn on counts as off.
void DocumentSpelling::setOn(bool on)
{
    on = on && isAvailable();
    if (on != storedOn()) {
        IniProfile state(m_folder + kStateFileName);
        state.writeInteger(kSection, kEnabledKey, on ? 1 : 0);
        state.save();
    }
    if (on == m_on)
        return;
    m_on = on;
    // With a checker already built, or when turning off, the marks only need to be told.
    if (on && !m_checker)
        startLoading();
    else
        recheck();
}

void DocumentSpelling::startLoading()
{
    // Switching off and on again during the reading must not start a second thread; loaded looks
    // at m_on when the first one ends.
    if (m_loader)
        return;
    // The holder is shared by the thread's function, which fills it, and the finished handler,
    // which empties it. They never use it at the same time, so it needs no lock. The thread works
    // on copies of the file descriptions and does not touch this object.
    auto checker = std::make_shared<std::unique_ptr<SpellChecker>>();
    const DictionaryFiles russian = m_russian;
    const DictionaryFiles english = m_english;
    m_loader = QThread::create([checker, russian, english] {
        *checker = std::make_unique<SpellChecker>(russian, english);
    });
    m_loader->setParent(this);
    // With this as context the handler runs in this object's thread, and is dropped if the object
    // is gone.
    connect(m_loader, &QThread::finished, this, [this, checker] {
        m_loader->deleteLater();
        m_loader = nullptr;
        loaded(std::move(*checker));
    });
    m_loader->start(QThread::LowPriority);
}

void DocumentSpelling::loaded(std::unique_ptr<SpellChecker> checker)
{
    m_checker = std::move(checker);
    // The personal words go in before recheck, or they would first be marked as misspelt.
    for (const QString &word : personalWords())
        m_checker->accept(word);
    recheck();
    emit ready();
}

QStringList DocumentSpelling::personalWords() const
{
    QFile file(m_folder + kWordsFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Trimming also removes the '\r' of CRLF lines. The newline that ends the file leaves an
        // empty last piece, which is passed over.
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

void DocumentSpelling::recheck()
{
    // The pointers clear themselves when the marks are destroyed with their editor; those entries
    // must go before the loop dereferences them.
    m_marks.removeAll(nullptr);
    for (SpellingMarks *marks : std::as_const(m_marks))
        marks->setChecker(m_on ? m_checker.get() : nullptr);
}

// Call it once per editor: each call adds another SpellingMarks. An editor attached during loading
// gets a null checker now and the real one from recheck.
void DocumentSpelling::attach(TextEditor *editor)
{
    auto *marks = new SpellingMarks(editor);
    m_marks << marks;
    marks->setChecker(m_on ? m_checker.get() : nullptr);
    connect(editor, &TextEditor::changed, marks, &SpellingMarks::schedule);
    connect(editor, &TextEditor::statusChanged, marks, &SpellingMarks::schedule);
    connect(editor, &TextEditor::proseStylesChanged, marks, &SpellingMarks::schedule);
    connect(editor, &TextEditor::textConverted, marks, &SpellingMarks::schedule);
}

void DocumentSpelling::checkNow(TextEditor *editor)
{
    if (auto *marks = editor->findChild<SpellingMarks *>(QString(), Qt::FindDirectChildrenOnly))
        marks->checkNow();
}

// Entries of the previous call are removed before anything can return, so a menu opened on a
// correct word shows no old corrections. The menu owns the actions while m_menuActions keeps plain
// pointers, so it must live until the next call.
bool DocumentSpelling::prepareMenu(QMenu *menu, TextEditor *editor, std::optional<QPoint> point)
{
    for (QAction *action : std::as_const(m_menuActions)) {
        menu->removeAction(action);
        action->deleteLater();
    }
    m_menuActions.clear();
    auto *marks = editor->findChild<SpellingMarks *>(QString(), Qt::FindDirectChildrenOnly);
    if (!m_on || !m_checker || !marks)
        return false;
    // Scintilla answers -1 for a point that is not close to a character, which counts as no word.
    const qint64 position =
        point ? editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(point->x()), long(point->y()))
              : editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const std::optional<Misspelling> word = position >= 0 ? marks->misspellingAt(position) : std::nullopt;
    if (!word)
        return false;

    // Inserting each entry before the same action keeps them in the order they are added. In an
    // empty menu this is null, and insertAction appends.
    QAction *before = menu->actions().value(0);
    const auto add = [&](QAction *action) {
        menu->insertAction(before, action);
        m_menuActions << action;
    };
    // The filter below runs after the limit, so fewer than seven may remain, or none.
    QStringList corrections = m_checker->suggestions(word->word, kMostCorrections);
    // Only what the document can hold.
    corrections.removeIf([](const QString &c) { return !cp1251::isRepresentable(c.toUtf8()); });
    for (const QString &correction : std::as_const(corrections)) {
        auto *action = new QAction(correction, menu);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        // The handlers run after this method has returned, so they hold copies of the word.
        const Misspelling misspelt = *word;
        connect(action, &QAction::triggered, marks, [marks, misspelt, correction] { marks->correct(misspelt, correction); });
        add(action);
    }
    if (corrections.isEmpty()) {
        auto *none = new QAction(QStringLiteral("Нет вариантов"), menu);
        none->setEnabled(false);
        add(none);
    }
    auto *keep = new QAction(QStringLiteral("Добавить в словарь"), menu);
    connect(keep, &QAction::triggered, this, [this, w = word->word] { addToDictionary(w); });
    add(keep);
    auto *skipAction = new QAction(QStringLiteral("Пропустить"), menu);
    connect(skipAction, &QAction::triggered, this, [this, w = word->word] { skip(w); });
    add(skipAction);
    auto *line = new QAction(menu);
    line->setSeparator(true);
    add(line);
    return true;
}

void DocumentSpelling::addToDictionary(const QString &word)
{
    // Accepted before the file is opened, so a failed write does not keep the word marked.
    skip(word);
    QFile file(m_folder + kWordsFileName);
    const QByteArray line = word.toUtf8() + '\n';
    // The flush matters: write may only fill the buffer, and a full disk would show only here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() || !file.flush())
        emit dictionaryNotWritten(file.fileName(), file.errorString());
}

void DocumentSpelling::skip(const QString &word)
{
    if (!m_checker)
        return;
    m_checker->accept(word);
    // The word may occur in any document, so the marks of all editors are refreshed.
    m_marks.removeAll(nullptr);
    for (SpellingMarks *marks : std::as_const(m_marks))
        marks->checkNow();
}
