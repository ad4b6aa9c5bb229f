#include "core/byte_convert.h"
#include "core/cp1251.h"
#include "core/journal_format.h"
#include "editor/editor.h"
#include "editor/updates_suspended.h"

#include <algorithm>
#include <array>

namespace {

// Case partners by code point for the characters the engine holds in one or two UTF-8
// bytes, which include every Windows-1251 letter; a partner takes as many bytes.
struct CaseTables {
    std::array<char16_t, 0x800> upper;
    std::array<char16_t, 0x800> lower;
};

int utf8Length(char16_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

const CaseTables &caseTables()
{
    static const CaseTables tables = [] {
        CaseTables t;
        for (char16_t c = 0; c < 0x800; ++c)
            t.upper[c] = t.lower[c] = c;
        for (int b = 0; b < 256; ++b) {
            const char16_t c = cp1251::toUnicode(std::uint8_t(b));
            const char16_t up = cp1251::toUnicode(cp1251::toUpper(std::uint8_t(b)));
            const char16_t low = cp1251::toUnicode(cp1251::toLower(std::uint8_t(b)));
            if (c >= 0x800)
                continue;
            if (utf8Length(up) == utf8Length(c))
                t.upper[c] = up;
            if (utf8Length(low) == utf8Length(c))
                t.lower[c] = low;
        }
        return t;
    }();
    return tables;
}

// Puts c, of `length` UTF-8 bytes, at out.
void putUtf8(char *out, char16_t c, int length)
{
    if (length == 1) {
        out[0] = char(c);
    } else {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
    }
}

} // namespace

TextEditor::Outcome TextEditor::changeCase(bool upper)
{
    const qint64 from = call(SCI_GETSELECTIONSTART);
    const qint64 to = call(SCI_GETSELECTIONEND);
    if (from == to || isReadOnly())
        return Outcome::Done;
    if (call(SCI_GETSELECTIONS) > 1 || m_changes.grouping()) {
        // Several ranges (a rectangle), or inside a group of edits: as an edit of the selection.
        const QByteArray selected = selectedTextBytes();
        replaceSelection(upper ? cp1251::toUpper(selected) : cp1251::toLower(selected));
        return Outcome::Done;
    }
    return changeCase(from, to, upper);
}

TextEditor::Outcome TextEditor::changeCase(qint64 from, qint64 to, bool upper)
{
    if (from >= to || isReadOnly())
        return Outcome::Done;
    settleNow();
    const qint64 anchor = call(SCI_GETANCHOR);
    const qint64 caret = call(SCI_GETCURRENTPOS);
    auto record = std::make_shared<CaseChangeRecord>();
    record->from = from;
    record->to = to;
    record->upper = upper;
    record->changed.assign(size_t((to - from + 63) / 64), 0);
    const auto progress = startProgress(QStringLiteral("Смена регистра..."), to - from);
    qint64 done = 0;
    {
        UpdatesSuspended suspended(*this);
        done = rewriteCase(*record, false, *progress, &record->changed);
        if (done < to) {
            // Stopped: the characters changed so far are put back.
            record->to = done;
            const auto back = startProgress(QStringLiteral("Отмена смены регистра..."), done - from, false);
            rewriteCase(*record, true, *back);
        }
    }
    if (done < to) {
        selectRange(anchor, caret);
        return Outcome::Cancelled;
    }
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(to));
    call(SCI_SCROLLCARET);
    // Journalled as the command, not as the text it changed.
    m_nextOperation = journal::CaseChange{from, to, upper};
    EditStep step;
    step.caseChange = std::move(record);
    m_history.push(std::move(step), false);
    m_nextOperation = {};
    notifyEdited();
    return Outcome::Done;
}

// Rewrites the range a block of about a megabyte at a time, each block's changed part
// in one engine edit of the same length, so that no copy of the text is made. Forwards
// every letter takes the record's case and, with changed, is marked there; backwards
// only the marked ones take the other case back. Nothing is recorded.
qint64 TextEditor::rewriteCase(const CaseChangeRecord &record, bool backwards, OperationProgress &progress,
                               std::vector<quint64> *changed)
{
    constexpr qint64 kBlockBytes = 1 << 20;
    const CaseTables &tables = caseTables();
    const std::array<char16_t, 0x800> &map = record.upper != backwards ? tables.upper : tables.lower;
    ++m_replaying;
    QByteArray block;
    qint64 at = record.from;
    while (at < record.to && progress.advance(at - record.from)) {
        qint64 end = std::min(record.to, at + kBlockBytes);
        while (end < record.to && (std::uint8_t(call(SCI_GETCHARAT, static_cast<unsigned long>(end))) & 0xC0) == 0x80)
            ++end;
        const qint64 size = end - at;
        block = QByteArray(reinterpret_cast<const char *>(call(SCI_GETRANGEPOINTER, static_cast<unsigned long>(at), long(size))),
                           size);
        char *text = block.data();
        qint64 first = -1, last = -1;
        for (qint64 i = 0; i < size;) {
            const auto b = std::uint8_t(text[i]);
            int length = 1;
            char16_t c = b;
            if (b >= 0xC0 && b < 0xE0 && i + 1 < size && (std::uint8_t(text[i + 1]) & 0xC0) == 0x80) {
                length = 2;
                c = char16_t((b & 0x1F) << 6 | (std::uint8_t(text[i + 1]) & 0x3F));
            } else if (b >= 0x80) {
                // Not a character with a case partner: only its length matters.
                i += b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 1;
                continue;
            }
            const qint64 offset = at - record.from + i;
            const char16_t mapped = map[c];
            if (mapped != c && (!backwards || record.changedAt(offset))) {
                putUtf8(text + i, mapped, length);
                if (first < 0)
                    first = i;
                last = i + length;
                if (changed)
                    (*changed)[size_t(offset >> 6)] |= quint64(1) << (offset & 63);
            }
            i += length;
        }
        if (first >= 0) {
            call(SCI_SETTARGETRANGE, static_cast<unsigned long>(at + first), long(at + last));
            SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(last - first), block.constData() + first);
        }
        at = end;
    }
    settleNow();
    --m_replaying;
    return std::min(at, record.to);
}

void TextEditor::applyCaseChange(const CaseChangeRecord &record, bool backwards)
{
    {
        UpdatesSuspended suspended(*this);
        const auto progress = startProgress(backwards ? QStringLiteral("Отмена смены регистра...")
                                                      : QStringLiteral("Повтор смены регистра..."),
                                            record.to - record.from, false);
        rewriteCase(record, backwards, *progress);
    }
    call(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(record.to));
    call(SCI_SCROLLCARET);
}
