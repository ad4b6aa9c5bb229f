#include "editor/editor.h"

#include "editor/editor_gutter.h"
#include "editor/editor_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

int engineEolMode(LineBreak style)
{
    switch (style) {
    case LineBreak::LF:
        return QsciScintillaBase::SC_EOL_LF;
    case LineBreak::CR:
        return QsciScintillaBase::SC_EOL_CR;
    case LineBreak::CRLF:
        break;
    }
    return QsciScintillaBase::SC_EOL_CRLF;
}

// Saving replaces the file a symbolic link points to (through every link of a chain),
// never the link itself.
QString saveTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? path : target;
}

QString openError(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file with other names (hard links) is written in place so that every name sees the
// new text; first the space is checked, since a full disk would leave it cut short.
bool writeInPlace(const QString &target, const struct stat &st, const char *text, qint64 length,
                  LineBreak style, QString *reason)
{
    struct statvfs fs;
    const QByteArray name = QFile::encodeName(target);
    if (::statvfs(name.constData(), &fs) == 0 &&
        qint64(fs.f_bavail) * qint64(fs.f_frsize) + qint64(st.st_blocks) * 512 < length + length / 8) {
        *reason = systemReason(ENOSPC);
        return false;
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = file.errorString();
        return false;
    }
    if (!writeDocument(file, text, length, style) || !file.flush() || ::fsync(file.handle()) != 0) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool TextEditor::loadFromFile(const QString &path, QString *error)
{
    if (isLoading())
        cancelLoading();
    BuiltDocument built;
    QString reason;
    if (!loadDocument(*this, path, lexer() != nullptr, built, &reason)) {
        if (error)
            *error = openError(path, reason);
        clearAfterFailedLoad();
        return false;
    }
    attachDocument(built.document, built.style, built.characters, built.breakCharacters);
    resetHistory(false);
    emit statusChanged();
    return true;
}

void TextEditor::clearAfterFailedLoad()
{
    m_lineBreak = LineBreak::CRLF;
    setTextBytes({});
    resetHistory(false);
}

void TextEditor::startLoading(const QString &path)
{
    if (isLoading())
        cancelLoading();
    clearAfterFailedLoad();
    m_loadPath = path;
    m_load = std::make_unique<StreamedLoad>(*this, path, lexer() != nullptr);
    setReadOnly(true);
    if (!m_loadTimer) {
        // Interval 0: a step whenever the event loop has nothing else to do.
        m_loadTimer = new QTimer(this);
        m_loadTimer->setInterval(0);
        connect(m_loadTimer, &QTimer::timeout, this, &TextEditor::loadStep);
    }
    m_loadClock.start();
    m_loadTimer->setInterval(0);
    m_loadTimer->start();
}

qint64 TextEditor::loadElapsedMs() const
{
    return m_progressClock ? m_progressClock() : m_loadClock.elapsed();
}

qint64 TextEditor::loadedBytes() const
{
    return m_load ? m_load->done() : 0;
}

qint64 TextEditor::loadTotal() const
{
    return m_load ? m_load->total() : 0;
}

void TextEditor::loadStep()
{
    std::erase_if(m_stoppedLoads, [](const std::unique_ptr<StreamedLoad> &load) { return !load->busy(); });
    if (!m_load) {
        idleLoadTimer();
        return;
    }
    // About one frame's worth of pieces (4 MB each) before the event loop runs again.
    constexpr qint64 kStepMs = 25;
    switch (m_load->step(kStepMs)) {
    case StreamedLoad::State::Running:
        emit loadProgress(m_load->done(), m_load->total());
        return;
    case StreamedLoad::State::Failed:
        endLoading(false, openError(m_loadPath, m_load->reason()));
        return;
    case StreamedLoad::State::Done:
        break;
    }
    const BuiltDocument built = m_load->take();
    m_load.reset();
    idleLoadTimer();
    setReadOnly(false);
    attachDocument(built.document, built.style, built.characters, built.breakCharacters);
    // A scheme chosen while the file was read needs the style memory it was read without.
    ensureStyleMemory(lexer() != nullptr);
    resetHistory(false);
    emit statusChanged();
    emit loadFinished(true, QString());
}

// Without a load the timer only looks now and then for stopped ones that have ended.
void TextEditor::idleLoadTimer()
{
    if (m_stoppedLoads.empty())
        m_loadTimer->stop();
    else
        m_loadTimer->setInterval(50);
}

void TextEditor::cancelLoading()
{
    if (isLoading())
        endLoading(false, QString());
}

void TextEditor::endLoading(bool ok, const QString &error)
{
    // "Отмена" answers at once: a reading thread still busy in the engine ends later.
    m_load->stop();
    if (m_load->busy())
        m_stoppedLoads.push_back(std::move(m_load));
    m_load.reset();
    idleLoadTimer();
    setReadOnly(false);
    clearAfterFailedLoad();
    emit statusChanged();
    emit loadFinished(ok, error);
}

bool TextEditor::saveToFile(const QString &path, QString *error) const
{
    settle();
    const QString target = saveTarget(path);
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
    struct stat st;
    const bool existed = ::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode);
    QString reason;
    bool written = false;
    if (existed && ::access(QFile::encodeName(target).constData(), W_OK) != 0) {
        // The folder may allow a new file in its place, but the file itself is not ours
        // to replace.
        reason = systemReason(errno);
    } else if (existed && st.st_nlink > 1) {
        written = writeInPlace(target, st, text, documentLength(), m_lineBreak, &reason);
    } else {
        QSaveFile file(target);
        written = file.open(QIODevice::WriteOnly);
        if (written && existed) {
            // The new file takes the old one's permissions, owner and group (the owner
            // only where the system allows it).
            ::fchmod(file.handle(), st.st_mode & 07777);
            if (::fchown(file.handle(), st.st_uid, st.st_gid) != 0 &&
                ::fchown(file.handle(), uid_t(-1), st.st_gid) != 0) {
                // Neither may be given: the new file keeps the saver's owner and group.
            }
        }
        written = written && writeDocument(file, text, documentLength(), m_lineBreak) && file.commit();
        if (!written) {
            // A failed write through the buffer loses the system's words; errno keeps them.
            const int error = errno;
            const bool systemError = error == ENOSPC || error == EDQUOT || error == EIO || error == EROFS ||
                error == EACCES || error == EPERM;
            reason = systemError ? systemReason(error) : file.errorString();
        }
    }
    if (!written) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
        return false;
    }
    // Saving is not an edit: only the save point moves.
    auto *self = const_cast<TextEditor *>(this);
    self->m_history.markSaved();
    self->notifyModifiedChange();
    return true;
}

bool TextEditor::reloadFromFile(const QString &path, QString *error)
{
    BuiltDocument built;
    QString reason;
    if (isLoading() || !loadDocument(*this, path, lexer() != nullptr, built, &reason)) {
        if (error)
            *error = openError(path, isLoading() ? QStringLiteral("The file is still being read") : reason);
        return false;
    }
    settleNow();
    const qint64 caretLine = call(SCI_LINEFROMPOSITION, call(SCI_GETCURRENTPOS));
    const qint64 firstVisible = call(SCI_GETFIRSTVISIBLELINE);
    const qint64 xOffset = call(SCI_GETXOFFSET);
    EditStep step;
    step.fromFile = true;
    pushSwap(built, std::move(step));
    m_lineBreak = built.style;
    applyDocumentSettings();
    const qint64 line = qMin(caretLine, qint64(call(SCI_GETLINECOUNT)) - 1);
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(call(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
    call(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstVisible));
    call(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
    // The text is the file's again.
    m_history.markSaved();
    notifyEdited();
    return true;
}

bool TextEditor::documentHasStyles() const
{
    return !(call(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE);
}

// Shows a document built elsewhere in place of the current one. The old document goes
// with its undo history; the new one starts with the caret at its top.
void TextEditor::attachDocument(void *document, LineBreak style, qint64 chars, qint64 eolChars)
{
    settleNow();
    ++m_replaying;
    call(SCI_SETDOCPOINTER, 0, reinterpret_cast<long>(document));
    call(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<long>(document));
    --m_replaying;
    m_lineBreak = style;
    m_charCount = chars;
    m_eolCharCount = eolChars;
    applyDocumentSettings();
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
    call(SCI_SETUNDOCOLLECTION, 0);
    call(SCI_SETEOLMODE, engineEolMode(m_lineBreak));
    call(SCI_SETTABWIDTH, 8);
    call(SCI_SETUSETABS, !m_options.testFlag(EditorOption::TabsToSpaces));
    // Read-only belongs to the engine's document: a document put in while a file is read
    // (a scheme chosen meanwhile copies the empty text into one with styles) stays so.
    if (isLoading())
        call(SCI_SETREADONLY, 1);
}

void TextEditor::ensureStyleMemory(bool styled)
{
    if (!styled || documentHasStyles())
        return;
    // Copy the text into a document with style memory, keeping caret and history.
    const qint64 anchor = call(SCI_GETANCHOR);
    const qint64 caret = call(SCI_GETCURRENTPOS);
    const qint64 firstLine = call(SCI_GETFIRSTVISIBLELINE);
    BuiltDocument built;
    const auto *text = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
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
    ensureStyleMemory(newLexer != nullptr);
    QsciScintilla::setLexer(newLexer);
    if (!newLexer)
        setColor(m_textColor);
    setEditorFont(m_font);
}

void TextEditor::setProseStyles(std::vector<bool> styles)
{
    if (styles == m_proseStyles)
        return;
    m_proseStyles = std::move(styles);
    emit proseStylesChanged();
}
