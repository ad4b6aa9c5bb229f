#include "editor/editor.h"

#include "core/cp1251.h"
#include "editor/input_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

// What reaches the text from the keyboard, the clipboard and drops.

namespace {

bool isReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// The editor claims only keys that type text before the window's shortcuts see them;
// its own bindings of other keys give way to any menu shortcut of the same key.
bool TextEditor::event(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QsciScintilla::event(event);
    auto *key = static_cast<QKeyEvent *>(event);
    const auto mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = key->text();
    if (!isReadOnly() && mods == Qt::NoModifier && !text.isEmpty() && text[0].isPrint())
        key->accept();
    return true;
}

void TextEditor::keyPressEvent(QKeyEvent *event)
{
    if (handleUndoKeys(event))
        return;
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::SelectStartOfDocument || event == QKeySequence::SelectEndOfDocument) {
        const qint64 anchor = call(SCI_GETANCHOR);
        selectRange(anchor, event == QKeySequence::SelectStartOfDocument ? 0 : documentLength());
        call(SCI_SCROLLCARET);
        return;
    }
    const QString text = event->text();
    m_changes.setTyping((!text.isEmpty() && text[0].isPrint()) || event->key() == Qt::Key_Backspace
                        || event->key() == Qt::Key_Delete);
    beginEditGroup();
    if (!handleTabKey(event)) {
        const QString typed = inputRules::representable(text);
        if (typed != text) {
            QKeyEvent replaced(event->type(), event->key(), event->modifiers(), typed,
                               event->isAutoRepeat(), event->count());
            QsciScintilla::keyPressEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
        } else {
            QsciScintilla::keyPressEvent(event);
        }
        if (isReturn(event) && !isReadOnly())
            afterReturn();
        clampCaretColumn();
    }
    endEditGroup();
    m_changes.setTyping(false);
}

bool TextEditor::handleUndoKeys(QKeyEvent *event)
{
    switch (inputRules::historyKey(*event)) {
    case inputRules::HistoryKey::Undo:
        undo();
        break;
    case inputRules::HistoryKey::Redo:
        redo();
        break;
    case inputRules::HistoryKey::None:
        return false;
    }
    event->accept();
    return true;
}

// Smart tabs: Tab moves to the start of the next word of the nearest non-empty line
// above, filling with blanks; without such a word it is an ordinary Tab.
bool TextEditor::handleTabKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Tab || event->modifiers() != Qt::NoModifier
        || !m_options.testFlag(EditorOption::SmartTabs) || !call(SCI_GETSELECTIONEMPTY) || isReadOnly())
        return false;
    const qint64 line = caretLine() - 1;
    const qint64 column = caretColumn() - 1;
    for (qint64 above = line - 1; above >= 0; --above) {
        const QByteArray text = lineBytes(above);
        if (inputRules::isBlank(text))
            continue;
        const qsizetype blanks = inputRules::smartTabBlanks(text, column);
        if (blanks == 0)
            return false;
        insertAtCaret(QByteArray(blanks, ' '));
        event->accept();
        return true;
    }
    return false;
}

// After a line break: the new line takes the indentation of the one above, and that
// line loses its trailing blanks.
void TextEditor::afterReturn()
{
    const qint64 line = caretLine() - 1;
    if (line == 0)
        return;
    const QByteArray above = lineBytes(line - 1);
    if (m_options.testFlag(EditorOption::AutoIndent)) {
        const QByteArrayView indent = inputRules::indentation(above);
        if (!indent.isEmpty() && call(SCI_GETSELECTIONEMPTY))
            insertAtCaret(indent.toByteArray());
    }
    if (m_options.testFlag(EditorOption::TrimTrailingSpaces)) {
        const qsizetype keep = inputRules::lengthWithoutTrailingBlanks(above);
        const qint64 end = lineEnd(line - 1);
        const qint64 from = positionFromLineChar(line - 1, keep);
        if (from < end)
            call(SCI_DELETERANGE, static_cast<unsigned long>(from), long(end - from));
    }
}

void TextEditor::inputMethodEvent(QInputMethodEvent *event)
{
    beginEditGroup();
    const QString commit = inputRules::representable(event->commitString());
    if (commit != event->commitString()) {
        QInputMethodEvent replaced(event->preeditString(), event->attributes());
        replaced.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QsciScintilla::inputMethodEvent(&replaced);
    } else {
        QsciScintilla::inputMethodEvent(event);
    }
    endEditGroup();
}

namespace {

// The engine's UTF-8 bytes of a copied or selected text, decoded when a paste or another
// program asks for the characters and handed on as they are when asked for UTF-8 bytes.
class EditorMimeData : public QMimeData {
public:
    EditorMimeData(const QByteArray &utf8, bool rectangular) : m_utf8(utf8), m_rectangular(rectangular) {}

    QStringList formats() const override
    {
        QStringList list{QStringLiteral("text/plain")};
        if (m_rectangular)
            list.append(QString::fromLatin1(kRectangular));
        return list;
    }

    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType == QLatin1String(kRectangular))
            return m_rectangular ? QVariant(QByteArray()) : QVariant();
        if (mimeType != QLatin1String("text/plain"))
            return {};
        if (type.id() == QMetaType::QByteArray)
            return m_utf8;
        return QString::fromUtf8(m_utf8);
    }

private:
    // The engine's own mark of a rectangular (column) selection.
    static constexpr const char *kRectangular = "text/x-qscintilla-rectangular";
    QByteArray m_utf8;
    bool m_rectangular;
};

// The X11 selection of an editor: its selected text, read when another program asks.
// A selection of more than kLimit bytes is not offered: every request would copy it
// whole, and a clipboard manager asks at once, which for gigabytes exhausts memory.
class SelectionMimeData : public QMimeData {
public:
    explicit SelectionMimeData(const QsciScintilla *editor) : m_editor(editor) {}

    QStringList formats() const override
    {
        return range().second > range().first ? QStringList{QStringLiteral("text/plain")} : QStringList{};
    }
    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        const auto [from, to] = range();
        if (mimeType != QLatin1String("text/plain") || to <= from)
            return {};
        QByteArray utf8;
        if (m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS) > 1 ||
            m_editor->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE)) {
            // A column or several ranges: their text, line by line, as the engine joins it.
            utf8 = m_editor->selectedText().toUtf8();
        } else {
            utf8 = QByteArray(reinterpret_cast<const char *>(m_editor->SendScintilla(
                                  QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from)),
                              to - from);
        }
        if (type.id() == QMetaType::QByteArray)
            return utf8;
        return QString::fromUtf8(utf8);
    }

private:
    static constexpr long kLimit = 64L << 20;

    // The engine positions of the selection, or an empty range when there is nothing to offer.
    std::pair<long, long> range() const
    {
        if (!m_editor)
            return {0, 0};
        const long from = m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long to = m_editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        return to - from > kLimit ? std::pair<long, long>{0, 0} : std::pair<long, long>{from, to};
    }

    QPointer<const QsciScintilla> m_editor;
};

} // namespace

void TextEditor::selectAll(bool select)
{
    if (!select) {
        QsciScintilla::selectAll(false);
        return;
    }
    // The caret goes to the start as with the engine's own select all.
    selectRange(documentLength(), 0);
}

void TextEditor::selectRange(qint64 anchor, qint64 caret)
{
    // Setting the selection this way keeps the engine from copying it for the X11
    // selection, which would cost a copy of the whole text for a large selection.
    call(SCI_CLEARSELECTIONS);
    call(SCI_SETSELECTION, static_cast<unsigned long>(caret), long(anchor));
    QClipboard *clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && anchor != caret)
        clipboard->setMimeData(new SelectionMimeData(this), QClipboard::Selection);
    // What the engine's own claim would have told: there is a selection (or none).
    emit QSCN_SELCHANGED(anchor != caret);
    onUpdateUi(SC_UPDATE_SELECTION);
}

QMimeData *TextEditor::toMimeData(const QByteArray &text, bool rectangular) const
{
    return new EditorMimeData(text, rectangular);
}

QByteArray TextEditor::fromMimeData(const QMimeData *source, bool &rectangular) const
{
    const QByteArray utf8 = QsciScintilla::fromMimeData(source, rectangular);
    return cp1251::isRepresentable(utf8) ? utf8 : cp1251::toUtf8(cp1251::fromUtf8(utf8));
}

void TextEditor::paste()
{
    beginEditGroup();
    QsciScintilla::paste();
    endEditGroup();
}

void TextEditor::cut()
{
    beginEditGroup();
    QsciScintilla::cut();
    endEditGroup();
}

bool TextEditor::acceptsDrop(const QMimeData *mime) const
{
    if (mime->hasUrls())
        return m_options.testFlag(EditorOption::DropFiles);
    return m_options.testFlag(EditorOption::DragDropEditing) && !isReadOnly();
}

void TextEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrop(event->mimeData()))
        QsciScintilla::dragEnterEvent(event);
    else
        event->ignore();
}

void TextEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(event->mimeData()))
        QsciScintilla::dragMoveEvent(event);
    else
        event->ignore();
}

void TextEditor::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!acceptsDrop(mime)) {
        event->ignore();
        return;
    }
    if (mime->hasUrls()) {
        QStringList paths;
        for (const QUrl &url : mime->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        event->acceptProposedAction();
        const QPoint at = viewport()->mapTo(this, event->position().toPoint());
        if (!paths.isEmpty())
            emit filesDropped(at.x(), at.y(), paths);
        return;
    }
    beginEditGroup();
    QsciScintilla::dropEvent(event);
    endEditGroup();
}
