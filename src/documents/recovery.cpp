/*
 * find reads the journals in a folder into entries, and replay rebuilds a text by applying such
 * records to an editor in order. The editor must already hold the base text, since the records
 * give positions and changes relative to what came before; baseUnchanged tells whether the file on
 * disk can still serve as that base. The first record that does not fit ends the replay, as those
 * after it were made on a text that was not reached. Journal text is Windows-1251 while the editor
 * holds UTF-8, so lengths are converted on the way.
 */
#include "documents/recovery.h"

#include "core/cp1251.h"
#include "core/to_windows1251.h"
#include "documents/document.h"
#include "documents/journal_writer.h"
#include "editor/editor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace recovery {

QString folder(const QString &programDir)
{
    // Nothing is put between the two, so programDir must end with a separator: "/opt/app/" gives
    // "/opt/app/Recovery".
    return programDir + QStringLiteral("Recovery");
}

QString Entry::name() const
{
    return contents.base.untitled ? kUntitled : QFileInfo(contents.base.path).fileName();
}

QString Entry::folder() const
{
    return contents.base.untitled ? QString() : QDir::toNativeSeparators(QFileInfo(contents.base.path).path());
}

QList<Entry> find(const QString &dir)
{
    QList<Entry> entries;
    // QDir::Time puts the newest first, and Reversed turns that into oldest first.
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("*.journal")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        QFile file(info.absoluteFilePath());
        // Made but never written to: nothing to offer.
        if (info.size() == 0) {
            discard(info.absoluteFilePath());
            continue;
        }
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Entry entry;
        entry.file = info.absoluteFilePath();
        entry.contents = journal::read(file.readAll());
        entry.lastChange = info.lastModified();
        // Only the last Caret record is asked. If it cannot be decoded or has no time, the file's
        // own time stands.
        for (auto it = entry.contents.records.rbegin(); it != entry.contents.records.rend(); ++it) {
            if (it->type != journal::RecordType::Caret)
                continue;
            if (const auto caret = journal::decodeCaret(it->payload); caret && caret->timeMs > 0)
                entry.lastChange = QDateTime::fromMSecsSinceEpoch(caret->timeMs);
            break;
        }
        // The last Order record wins, as the tabs may have moved since earlier ones. Without a
        // readable one the entry keeps its default order.
        for (auto it = entry.contents.records.rbegin(); it != entry.contents.records.rend(); ++it) {
            if (it->type != journal::RecordType::Order)
                continue;
            if (const auto order = journal::decodeOrder(it->payload))
                entry.order = *order;
            break;
        }
        entries.append(entry);
    }
    // In the order their documents had among the tabs; file times, which two journals
    // may share, decide only for journals that say nothing of it.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        // Tab first, then sequence: (1, 50), (0, 90), (1, 20) become (0, 90), (1, 20), (1, 50).
        // Equal pairs keep the order by file time, which is why the sort must be stable.
        return std::pair(a.order.tab, a.order.sequence) < std::pair(b.order.tab, b.order.sequence);
    });
    return entries;
}

void discard(const QString &file)
{
    QFile::remove(file);
    // find lists only *.journal files, so a copy left behind would not be met again.
    QFile::remove(JournalWriter::copyPath(file));
}

bool baseUnchanged(const journal::Base &base)
{
    const QFileInfo info(base.path);
    // The cheap comparisons come first; the whole file is read for its hash only when size and
    // time agree.
    if (!info.isFile() || info.size() != base.size ||
        info.lastModified().toMSecsSinceEpoch() != base.modifiedMs)
        return false;
    // Killed before the hash was done: size and time are all there is to compare.
    if (base.hash.isEmpty())
        return true;
    QFile file(base.path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // addData is false when the reading fails, so a base that could not be read whole does not
    // pass as unchanged.
    return hash.addData(&file) && hash.result() == base.hash;
}

namespace {

using Engine = QsciScintillaBase;

qint64 length(TextEditor &editor)
{
    return editor.SendScintilla(Engine::SCI_GETLENGTH);
}

bool atCharacterStart(TextEditor &editor, qint64 pos)
{
    // In UTF-8 every byte after a character's first has the form 10xxxxxx. "Д" is D0 94: D0 masks
    // to C0 and is a start, 94 masks to 80 and is not. The end of the text counts as a start;
    // callers check that pos is within the text first.
    return pos == length(editor) || (std::uint8_t(editor.SendScintilla(Engine::SCI_GETCHARAT, static_cast<unsigned long>(pos))) & 0xC0) != 0x80;
}

QByteArray engineRange(TextEditor &editor, qint64 from, qint64 to)
{
    if (to <= from)
        return {};
    // The pointer leads into the engine's own buffer and holds only until the next call that may
    // change it, hence the copy.
    const auto *text = reinterpret_cast<const char *>(
        editor.SendScintilla(Engine::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), long(to - from)));
    return QByteArray(text, to - from);
}

// One undo step's changes, checked against the text before each is made and, where the
// journal recorded how the text looked after it, after: a step made on another text (a
// conversion missing before it) is taken back and ends the replay.
bool applyStep(TextEditor &editor, const journal::Step &step)
{
    const std::vector<journal::Op> &ops = step.ops;
    // Every op is checked before the first is made, so a step refused here leaves the text
    // untouched.
    for (const journal::Op &op : ops) {
        const QByteArray utf8 = cp1251::toUtf8(op.text);
        // Positions count the editor's UTF-8 bytes: deleting "Да", 2 bytes in the journal, spans 4
        // here. An insertion covers nothing, so its end is its position.
        const qint64 end = op.pos + (op.insert ? 0 : utf8.size());
        if (op.pos > length(editor) || end > length(editor) || !atCharacterStart(editor, op.pos) ||
            !atCharacterStart(editor, end))
            return false;
        if (!op.insert && engineRange(editor, op.pos, end) != utf8)
            return false;
    }
    // The group makes the ops one undo step. Later Undo records then go back as far as they did
    // for the user, and the undo below takes back the whole step.
    editor.beginEditGroup();
    for (const journal::Op &op : ops) {
        const QByteArray utf8 = cp1251::toUtf8(op.text);
        if (op.insert) {
            // Replacing an empty target is an insertion. The length is passed explicitly, so a
            // zero byte in the text does not cut it short.
            editor.SendScintilla(Engine::SCI_SETTARGETRANGE, static_cast<unsigned long>(op.pos), long(op.pos));
            editor.SendScintilla(Engine::SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()), utf8.constData());
        } else {
            editor.SendScintilla(Engine::SCI_DELETERANGE, static_cast<unsigned long>(op.pos), long(utf8.size()));
        }
    }
    editor.endEditGroup();
    if (!step.check || ops.empty())
        return true;
    const journal::Op &last = ops.back();
    // Where the last op left off. Inserting "Да" at 10 gives 14, and a context of 6 bytes is then
    // compared with bytes 8 to 14; after a deletion the end is the position itself.
    const qint64 end = last.pos + (last.insert ? cp1251::toUtf8(last.text).size() : 0);
    const journal::StepCheck &check = *step.check;
    if (length(editor) == check.length && end <= check.length && end >= check.context.size() &&
        engineRange(editor, end - check.context.size(), end) == check.context)
        return true;
    editor.undo();
    return false;
}

bool applyConversion(TextEditor &editor, const journal::Conversion &c)
{
    // These numbers come from a file, so their range is checked before they are cast to enums.
    if (c.encoding >= cyrillic::kEncodingCount || c.readStyle > std::uint8_t(LineBreak::CR))
        return false;
    // Both callbacks must work on the same converter, and the shared pointer keeps it alive as
    // long as either exists.
    auto converter = std::make_shared<cyrillic::ToWindows1251>(cyrillic::Encoding(c.encoding), c.repairBreaks);
    TextEditor::ByteConversion conversion;
    conversion.convert = [converter](QByteArrayView bytes, QByteArray &out) { converter->convert(bytes, out); };
    conversion.finish = [converter](QByteArray &out) { converter->finish(out); };
    return editor.convertText(LineBreak(c.readStyle), conversion) == TextEditor::Outcome::Done;
}

bool applyRecord(TextEditor &editor, const journal::Record &record, ReplayResult &result)
{
    using journal::RecordType;
    switch (record.type) {
    case RecordType::Step: {
        const auto step = journal::decodeStep(record.payload);
        return step && applyStep(editor, *step);
    }
    case RecordType::Undo:
        // With nothing to undo the editor's history differs from the recorded one, so the replay
        // must stop.
        if (!editor.canUndo())
            return false;
        editor.undo();
        return true;
    case RecordType::Redo:
        if (!editor.canRedo())
            return false;
        editor.redo();
        return true;
    case RecordType::ReplaceAll: {
        const auto replace = journal::decodeReplaceAll(record.payload);
        if (!replace || replace->caret < 0 || replace->caret > length(editor))
            return false;
        editor.SendScintilla(Engine::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(replace->caret));
        // Less than nothing: stopped by the user, the text left as it was.
        return editor.searchReplace(replace->find, replace->replacement, SearchFlags::fromInt(int(replace->flags))) >= 0;
    }
    case RecordType::CaseChange: {
        const auto change = journal::decodeCaseChange(record.payload);
        // An empty or reversed range is refused, as is one that would cut a character in two.
        if (!change || change->from < 0 || change->from >= change->to || change->to > length(editor) ||
            !atCharacterStart(editor, change->from) || !atCharacterStart(editor, change->to))
            return false;
        return editor.changeCase(change->from, change->to, change->upper) == TextEditor::Outcome::Done;
    }
    case RecordType::Conversion: {
        const auto conversion = journal::decodeConversion(record.payload);
        // converted is set even when the conversion then fails: it tells that the replay came to
        // one, not that it worked.
        result.converted = true;
        return conversion && applyConversion(editor, *conversion);
    }
    case RecordType::Mapping: {
        const auto table = journal::decodeMapping(record.payload);
        result.converted = true;
        return table && editor.mapTextBytes(*table) == TextEditor::Outcome::Done;
    }
    case RecordType::Snapshot: {
        const auto snapshot = journal::decodeSnapshot(record.payload);
        if (snapshot)
            editor.setTextBytes(snapshot->text);
        return bool(snapshot);
    }
    case RecordType::Caret: {
        const auto caret = journal::decodeCaret(record.payload);
        // Only noted here; replay places the caret once the records are done.
        if (caret)
            result.caret = caret->pos;
        return bool(caret);
    }
    // These say nothing about the text, but count as applied so that the replay goes on.
    case RecordType::BaseHash:
    case RecordType::Order:
        return true;
    case RecordType::Base:
        break;
    }
    return false;
}

} // namespace

qint64 changedCharacters(const journal::Record &record)
{
    // Inserted and deleted text both count, so a step that inserts 5 characters and deletes 3
    // gives 8. Windows-1251 has one byte per character, which lets the size of a step's text serve
    // as the count. Records of other kinds than steps and snapshots give 0.
    qint64 count = 0;
    if (record.type == journal::RecordType::Step) {
        if (const auto step = journal::decodeStep(record.payload)) {
            for (const journal::Op &op : step->ops)
                count += op.text.size();
        }
    } else if (record.type == journal::RecordType::Snapshot) {
        if (const auto snapshot = journal::decodeSnapshot(record.payload))
            count = snapshot->text.size();
    }
    return count;
}

ReplayResult replay(TextEditor &editor, const std::vector<journal::Record> &records)
{
    ReplayResult result;
    for (const journal::Record &record : records) {
        if (!applyRecord(editor, record, result))
            break;
        ++result.applied;
    }
    // The record that failed is counted with those after it: of 10 records stopping at the eighth,
    // 7 are applied and 3 failed, and the loss is summed over those 3.
    result.failed = int(records.size()) - result.applied;
    for (size_t i = size_t(result.applied); i < records.size(); ++i)
        result.lostCharacters += changedCharacters(records[i]);
    // A replay cut short may leave a text that the noted position does not fit, so it is checked
    // again before use.
    if (result.caret >= 0 && result.caret <= length(editor) && atCharacterStart(editor, result.caret))
        editor.SendScintilla(Engine::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(result.caret));
    return result;
}

} // namespace recovery
