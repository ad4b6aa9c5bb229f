#include "platform/editor.h"

#include <QFile>

TextEditor::TextEditor(QWidget *parent)
    : QsciScintilla(parent)
{
    setUtf8(true);
    setFont(QFont(QStringLiteral("Courier New"), 10));
    connect(this, &QsciScintilla::textChanged, this, &TextEditor::changed);
    connect(this, &QsciScintilla::cursorPositionChanged, this, &TextEditor::statusChanged);
    connect(this, &QsciScintilla::modificationChanged, this, &TextEditor::statusChanged);
}

TextEditor::~TextEditor() = default;

bool TextEditor::loadFromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString());
        clear();
        return false;
    }
    const QByteArray bytes = file.readAll();
    QSignalBlocker block(this);
    setText(QString::fromLatin1(bytes));
    QsciScintilla::setModified(false);
    return true;
}

bool TextEditor::saveToFile(const QString &path, QString *error) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    file.write(text().toLatin1());
    return true;
}

EditorOptions TextEditor::options() const { return m_options; }
void TextEditor::setOptions(EditorOptions options) { m_options = options; }
void TextEditor::setEditorColor(TColor color) { setPaper(resolveColor(color)); }
void TextEditor::setActiveLineColor(TColor) {}
void TextEditor::setRightEdgeColumn(int) {}
void TextEditor::setMaxUndo(int) {}
void TextEditor::setSelectedColors(TColor, TColor) {}
void TextEditor::setGutter(const GutterSettings &) {}
bool TextEditor::isModified() const { return QsciScintilla::isModified(); }
void TextEditor::setModified(bool modified) { QsciScintilla::setModified(modified); }
