#pragma once

#include "core/lexer.h"
#include "schemes/scheme.h"

#include <Qsci/qscilexercustom.h>
#include <QPointer>
#include <vector>

class TextEditor;

// Shows a shared scheme in one editor. Attribute i is style i + 1 (style 0 is the
// editor's own look, for line breaks and for kinds without an attribute); colours
// clNone stand for the editor's own text colour and background. Strike-out, which the
// engine's styles lack, is drawn with one indicator per attribute. Lines are lexed
// only when the engine asks for them, never beyond a little past the visible lines,
// and the lexer's state at the end of each line is kept as the engine's line state.
class SchemeLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    SchemeLexer(Scheme *scheme, TextEditor *editor);

    Scheme *scheme() const { return m_scheme; }

    const char *language() const override;
    QString description(int style) const override;
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;
    bool eolFill(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int notifiedStart, int notifiedEnd) override;

    // Which styles hold prose, for the editor's spelling.
    std::vector<bool> proseStyles() const;
    // Re-applies every style, for when the editor's own colours or font changed.
    void refreshStyles();
    // The editor's own background: that of its default style, which the editor keeps.
    QColor ownPaper() const;

    static constexpr int kFirstStrikeIndicator = 16;

private:
    void onAttributeChanged(int index);
    void applyStrikeIndicator(int index);
    int attributeStyleCount() const;
    qint64 styleLimit(qint64 start) const;
    qint64 lineStart(qint64 line) const;
    // Styles lines first..last from the state before them; returns the state after.
    LexState styleLines(qint64 first, qint64 last, LexState state);
    // Styles one line of UTF-8 text into styles; returns the state for the next line.
    LexState lexLine(const char *utf8, int length, LexState state, char *styles);
    // Lays strike-out marks over the batch of m_styles that starts at from.
    void fillStrikeIndicators(qint64 from);
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    QPointer<Scheme> m_scheme;
    TextEditor *m_editor;
    QColor m_ownPaper;              // the editor's background, for attributes without one
    std::vector<int> m_kindStyles;  // style of each lexer kind
    std::vector<LexToken> m_tokens;
    std::vector<char> m_styles;     // styles of the batch being styled
    QByteArray m_lineBytes;         // a converted line and where its bytes start
    std::vector<int> m_offsets;
    int m_strikeMask = 0;           // bit i: attribute i is struck out
};

// Shows scheme in the editor (nullptr: none). The editor gets its own adapter; the
// scheme object stays shared. Attaching the scheme already shown changes nothing.
void attachScheme(TextEditor *editor, Scheme *scheme);
// The scheme the editor shows, or nullptr.
Scheme *attachedScheme(const TextEditor *editor);
// After the editor's own colour or font changed: styles without colours of their own follow.
void refreshSchemeStyles(TextEditor *editor);
