#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class SpellChecker;
class TextEditor;

// A word an editor shows as misspelt: its engine range and its text.
struct Misspelling {
    qint64 from = 0;
    qint64 to = 0;
    QString word;
};

// Underlines the misspelt words of one editor with a red wavy line, an indicator of the
// engine's own, so the text and its styles stay as they are. Only the lines in view and
// a screen above and below are checked, once typing or scrolling has paused for 200 ms,
// a few milliseconds at a time; in a document with a scheme only the styles that hold
// prose are looked at.
class SpellingMarks : public QObject {
    Q_OBJECT
public:
    static constexpr int kIndicator = 8;

    explicit SpellingMarks(TextEditor *editor);

    // The checker to mark with, shared by the editors; null takes every mark away.
    void setChecker(SpellChecker *checker);
    // Checks the lines around the view after the pause.
    void schedule();
    // Checks the lines around the view at once, in one go.
    void checkNow();
    // Whether a check is waiting or under way.
    bool isChecking() const { return m_pause.isActive() || m_nextLine <= m_lastLine; }

    // The marked word at or just before position.
    std::optional<Misspelling> misspellingAt(qint64 position) const;
    // Puts correction in place of the word as one undo step.
    void correct(const Misspelling &word, const QString &correction);

protected:
    // Showing and resizing bring other lines into view.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startPass();
    void runSlice();
    void checkLine(qint64 line);
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    TextEditor *m_editor;
    SpellChecker *m_checker = nullptr;
    QTimer m_pause;
    QTimer m_slices;
    qint64 m_nextLine = 0;
    qint64 m_lastLine = -1;
};
