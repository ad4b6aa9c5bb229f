#pragma once

#include "core/spelling.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QThread;
class SpellingMarks;
class TextEditor;

// Spelling as you type in every document: the switch and the file that keeps its state,
// the personal dictionary, the checker (its dictionaries are read beside the user
// interface, on first use), the marks of each editor and the corrections at the top of
// the text's context menu.
class DocumentSpelling : public QObject {
    Q_OBJECT
public:
    // The files it keeps in folder (that of the settings).
    static inline const QString kStateFileName = QStringLiteral("Spelling.ini");
    static inline const QString kWordsFileName = QStringLiteral("Dictionary.txt");

    DocumentSpelling(const QString &folder, const DictionaryFiles &russian, const DictionaryFiles &english,
                     QObject *parent = nullptr);
    ~DocumentSpelling() override;

    // Whether there is a Russian dictionary to check with.
    bool isAvailable() const { return m_russian.found(); }
    // What is missing, as the switch's tool tip says it; empty when nothing is.
    QString missingText() const;
    // The state the file keeps (off when there is none).
    bool storedOn() const;

    bool isOn() const { return m_on; }
    // Turns the checking on or off and keeps the state in its file.
    void setOn(bool on);
    // Whether the dictionaries are read (they are read after the first setOn(true)).
    bool isReady() const { return m_checker != nullptr; }

    // Follows the editor's edits and scrolling from now on.
    void attach(TextEditor *editor);
    // Checks the lines in view of the editor at once.
    void checkNow(TextEditor *editor);
    // Puts the corrections of the misspelt word at point (in the editor's viewport; the
    // caret's word without one), "Добавить в словарь", "Пропустить" and a separator at
    // the top of menu, in place of those put there before; returns whether there was
    // such a word.
    bool prepareMenu(QMenu *menu, TextEditor *editor, std::optional<QPoint> point);

    // Takes the word as correct in every run to come, writing it to the personal
    // dictionary; when that file cannot be written, the word is correct until the end of
    // the run and dictionaryNotWritten says why.
    void addToDictionary(const QString &word);
    // Takes the word as correct until the program ends.
    void skip(const QString &word);

signals:
    // The dictionaries have been read and the documents are being checked.
    void ready();
    void dictionaryNotWritten(const QString &path, const QString &reason);

private:
    void startLoading();
    void loaded(std::unique_ptr<SpellChecker> checker);
    void recheck();
    QStringList personalWords() const;

    QString m_folder;
    DictionaryFiles m_russian;
    DictionaryFiles m_english;
    bool m_on = false;
    std::unique_ptr<SpellChecker> m_checker;
    QThread *m_loader = nullptr;
    QList<QPointer<SpellingMarks>> m_marks;
    QList<QAction *> m_menuActions;
};
