/*
 * Moves whole documents between disk and the engine. Loading builds a document apart from the one
 * on show and attaches it only on success; saving writes the engine's text out in the m_lineBreak
 * style. The engine ties code page, undo, tab and line-break settings to a document, so each swap
 * is followed by applyDocumentSettings. Setting a lexer may also swap in a copy of the text that
 * has style memory.
 */
#include "platform/editor.h"

#include "platform/editor_gutter.h"
#include "platform/editor_loader.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

int engineEolMode(LineBreak style)
{
    switch (style) {
    case LineBreak::LF:
        return QsciScintillaBase::SC_EOL_LF;
    case LineBreak::CR:
        return QsciScintillaBase::SC_EOL_CR;
    case LineBreak::CRLF:
        // Leaves the switch for the shared return, so CR LF is also the fallback for a value
        // outside the enumeration.
        break;
    }
    return QsciScintillaBase::SC_EOL_CRLF;
}

// Saving replaces the file a symbolic link points to, never the link itself.
QString saveTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.symLinkTarget();
    // An empty target falls back to the path as given.
    return target.isEmpty() ? path : target;
}

} // namespace

bool TextEditor::loadFromFile(const QString &path, QString *error)
{
    BuiltDocument built;
    QString reason;
    if (!loadDocument(*this, path, lexer() != nullptr, built, &reason)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
        // A failed load also gives up the previous document: its break style, text and history are
        // all reset.
        m_lineBreak = LineBreak::CRLF;
        setTextBytes({});
        resetHistory(false);
        return false;
    }
    attachDocument(built.document, built.style, built.characters, built.breakCharacters);
    resetHistory(false);
    // Emitted last, so listeners that query the editor see the new text and the reset history.
    emit statusChanged();
    return true;
}

bool TextEditor::saveToFile(const QString &path, QString *error) const
{
    settle();
    QSaveFile file(saveTarget(path));
    // This pointer is valid only while the document stays unchanged, so it is fetched just before
    // writing.
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    const bool written = file.open(QIODevice::WriteOnly)
        && writeDocument(file, text, documentLength(), m_lineBreak) && file.commit();
    if (!written) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    // Saving is not an edit: only the save point moves.
    auto *self = const_cast<TextEditor *>(this);
    // The save point moves before the notification, and only after commit() succeeded; a failed
    // save leaves the modified state alone.
    self->m_history.markSaved();
    self->notifyModifiedChange();
    return true;
}

bool TextEditor::documentHasStyles() const
{
    // The option bit means "no styles", hence the negation.
    return !(call(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE);
}

// Shows a document built elsewhere in place of the current one. The old document goes
// with its undo history; the new one starts with the caret at its top.
void TextEditor::attachDocument(void *document, LineBreak style, qint64 chars, qint64 eolChars)
{
    settleNow();
    ++m_replaying;
    // The view takes its own reference here, and the next call drops the builder's, leaving the
    // view as holder. Releasing first could free the document before it is shown.
    call(SCI_SETDOCPOINTER, 0, reinterpret_cast<long>(document));
    call(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<long>(document));
    --m_replaying;
    m_lineBreak = style;
    m_charCount = chars;
    m_eolCharCount = eolChars;
    // Needs m_lineBreak already updated, because the engine's line-break mode is derived from it.
    applyDocumentSettings();
    // The engine keeps the lexer with the document, so the new one needs it set again. The
    // base-class call bypasses this class's setLexer and its style memory check.
    if (QsciLexer *current = lexer())
        QsciScintilla::setLexer(current);
    call(SCI_SETEMPTYSELECTION, 0);
    call(SCI_SETFIRSTVISIBLELINE, 0);
    call(SCI_SETXOFFSET, 0);
    m_gutter->update();
    layoutGutter();
}

// Settings the engine keeps per document rather than per view.
void TextEditor::applyDocumentSettings()
{
    call(SCI_SETCODEPAGE, SC_CP_UTF8);
    // Turns off the engine's own undo, which a new document has on by default; steps are kept in
    // m_history instead.
    call(SCI_SETUNDOCOLLECTION, 0);
    call(SCI_SETEOLMODE, engineEolMode(m_lineBreak));
    call(SCI_SETTABWIDTH, 8);
    call(SCI_SETUSETABS, !m_options.testFlag(EditorOption::TabsToSpaces));
}

void TextEditor::ensureStyleMemory(bool styled)
{
    // Works one way only: removing a lexer does not give up style memory already present.
    if (!styled || documentHasStyles())
        return;
    // Copy the text into a document with style memory, keeping caret and history.
    const qint64 anchor = call(SCI_GETANCHOR);
    // Saved before the swap, which resets the selection. The copy holds the same text, so these
    // byte positions still fit it.
    const qint64 caret = call(SCI_GETCURRENTPOS);
    const qint64 firstLine = call(SCI_GETFIRSTVISIBLELINE);
    BuiltDocument built;
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    // If the copy fails, the current document stays in place without style memory.
    if (copyDocument(*this, text, documentLength(), true, built)) {
        ++m_replaying;
        call(SCI_SETDOCPOINTER, 0, reinterpret_cast<long>(built.document));
        call(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<long>(built.document));
        --m_replaying;
        applyDocumentSettings();
        call(SCI_SETSEL, static_cast<unsigned long>(anchor), long(caret));
        call(SCI_SETFIRSTVISIBLELINE, firstLine);
    }
}

void TextEditor::setLexer(QsciLexer *newLexer)
{
    // Must precede the base call, so that the lexer has somewhere to store its styles.
    ensureStyleMemory(newLexer != nullptr);
    QsciScintilla::setLexer(newLexer);
    if (!newLexer)
        setColor(m_textColor);
    // Applied last, since setting or removing a lexer changes the style fonts.
    setEditorFont(m_font);
}
