/*
 * Encodes journal records to bytes and reads them back, checking first the frame and then the
 * fields. An encode function builds a payload with Writer, and frame adds length, type and
 * checksum. read walks the frames in order and itself decodes just the base and base hash
 * payloads; the others are handed out as bytes for their decode functions. Reader remembers a
 * failure, so a decoder can read its fields in a row and check once through finished. Payloads
 * carry no field names, so each encode and decode pair must keep the same field order.
 */
#include "core/journal_format.h"

#include <QtEndian>

namespace journal {

namespace {

// CRC-32 (the polynomial of zip and PNG), continued from seed.
quint32 checksum(QByteArrayView bytes, quint32 seed = 0)
{
    // Built at the first call. Entry i is the effect of the eight bits of byte i, lowest bit
    // first, so the loop below needs one lookup per byte.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The inversion here undoes the one at the return, so a result can be passed back as seed:
    // checksum(b, checksum(a)) equals the checksum of a followed by b.
    quint32 crc = ~seed;
    for (const char b : bytes)
        crc = table[(crc ^ std::uint8_t(b)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Collects a payload field by field. Only bytes() stores a length, so text appended straight to
// out has to come last, where its end is the payload's end.
class Writer {
public:
    void u8(std::uint8_t v) { out.append(char(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    void i64(qint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        out.append(b, 8);
    }
    void bytes(QByteArrayView v)
    {
        u32(quint32(v.size()));
        out.append(v);
    }
    QByteArray out;
};

// Reads fields from a payload; any read past the end makes the whole decode fail.
class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_data.size(); }
    std::uint8_t u8()
    {
        if (!need(1))
            return 0;
        return std::uint8_t(m_data[m_pos++]);
    }
    // A yes/no byte: the writer only writes 0 or 1, anything else is damage.
    bool flag()
    {
        const std::uint8_t v = u8();
        if (v > 1)
            m_ok = false;
        return v == 1;
    }
    // A UTF-8 text as the writer stores it; malformed UTF-8 is damage.
    QString utf8()
    {
        // After a failed read v is empty and counts as valid UTF-8, but the failure stays
        // recorded.
        const QByteArray v = bytes();
        if (!QByteArrayView(v).isValidUtf8())
            m_ok = false;
        return QString::fromUtf8(v);
    }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        const auto v = qFromLittleEndian<quint32>(m_data.data() + m_pos);
        m_pos += 4;
        return v;
    }
    qint64 i64()
    {
        if (!need(8))
            return 0;
        const auto v = qFromLittleEndian<qint64>(m_data.data() + m_pos);
        m_pos += 8;
        return v;
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        // The length is checked against what is left before any memory is taken for it. It is
        // widened to 64 bits so that a large value cannot turn negative.
        if (!need(qint64(n)))
            return {};
        QByteArray v(m_data.data() + m_pos, qsizetype(n));
        m_pos += n;
        return v;
    }

private:
    bool need(qint64 n)
    {
        // Once false, m_ok stays false and the position stops moving, so later reads return zero
        // or empty values. Comparing with the remaining size avoids a sum that could overflow.
        if (!m_ok || n < 0 || m_data.size() - m_pos < n)
            m_ok = false;
        return m_ok;
    }
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// Leftover bytes fail a decode just as missing ones do. A decoder that gains a field therefore
// refuses older payloads unless it tests atEnd first, as decodeStep does for its check.
template <typename T>
std::optional<T> finished(const Reader &r, T value)
{
    if (!r.ok() || !r.atEnd())
        return std::nullopt;
    return value;
}

} // namespace

QByteArray fileMark() { return QByteArray(kFileMark, kFileMarkSize); }

QByteArray frame(RecordType type, QByteArrayView payload)
{
    Writer w;
    w.u32(quint32(payload.size()));
    w.u8(std::uint8_t(type));
    w.out.append(payload);
    const char t = char(type);
    // The type's checksum seeds the payload's, which gives the same number as the single pass over
    // both in read.
    w.u32(checksum(payload, checksum(QByteArrayView(&t, 1))));
    return w.out;
}

QByteArray encodeBase(const Base &base)
{
    Writer w;
    w.u8(base.untitled);
    w.bytes(base.path.toUtf8());
    w.i64(base.size);
    w.i64(base.modifiedMs);
    w.bytes(base.hash);
    w.u8(base.hasCopy);
    w.u8(base.scheme);
    return w.out;
}

std::optional<Base> decodeBase(QByteArrayView payload)
{
    Reader r(payload);
    Base b;
    b.untitled = r.flag();
    b.path = r.utf8();
    b.size = r.i64();
    b.modifiedMs = r.i64();
    b.hash = r.bytes();
    b.hasCopy = r.flag();
    b.scheme = r.u8();
    return finished(r, b);
}

QByteArray encodeStep(const Step &step)
{
    Writer w;
    w.u32(quint32(step.ops.size()));
    for (const Op &op : step.ops) {
        w.u8(op.insert);
        w.i64(op.pos);
        w.bytes(op.text);
    }
    // No marker tells whether a check follows; decodeStep knows it from the bytes left after the
    // last op.
    if (step.check) {
        w.i64(step.check->length);
        w.bytes(step.check->context);
    }
    return w.out;
}

std::optional<Step> decodeStep(QByteArrayView payload)
{
    Reader r(payload);
    const quint32 count = r.u32();
    Step step;
    // Each op takes at least 13 bytes, so a count beyond that is damage, not a reason to
    // reserve memory.
    if (qint64(count) * 13 > payload.size())
        return std::nullopt;
    // The 13 bytes are an op's flag (1), position (8) and text length (4) with an empty text. A
    // 30-byte payload claiming 3 ops is refused, since 39 is more than 30.
    step.ops.reserve(count);
    for (quint32 i = 0; i < count && r.ok(); ++i) {
        Op op;
        op.insert = r.flag();
        op.pos = r.i64();
        op.text = r.bytes();
        if (op.pos < 0)
            return std::nullopt;
        step.ops.push_back(std::move(op));
    }
    // Whatever follows the ops must be one complete check; finished refuses anything after it.
    if (r.ok() && !r.atEnd()) {
        StepCheck check;
        check.length = r.i64();
        check.context = r.bytes();
        if (check.length < 0 || check.context.size() > StepCheck::kContextSize)
            return std::nullopt;
        step.check = std::move(check);
    }
    return finished(r, std::move(step));
}

QByteArray encodeReplaceAll(const ReplaceAll &replace)
{
    Writer w;
    w.i64(replace.caret);
    w.u32(replace.flags);
    w.bytes(replace.find);
    w.bytes(replace.replacement);
    return w.out;
}

std::optional<ReplaceAll> decodeReplaceAll(QByteArrayView payload)
{
    Reader r(payload);
    ReplaceAll a;
    a.caret = r.i64();
    a.flags = r.u32();
    a.find = r.bytes();
    a.replacement = r.bytes();
    return finished(r, a);
}

QByteArray encodeConversion(const Conversion &conversion)
{
    Writer w;
    w.u8(conversion.encoding);
    w.u8(conversion.repairBreaks);
    w.u8(conversion.readStyle);
    return w.out;
}

std::optional<Conversion> decodeConversion(QByteArrayView payload)
{
    Reader r(payload);
    Conversion c;
    c.encoding = r.u8();
    c.repairBreaks = r.flag();
    c.readStyle = r.u8();
    return finished(r, c);
}

QByteArray encodeMapping(const std::array<std::uint8_t, 256> &table)
{
    // The table goes in without a length, so decodeMapping accepts exactly 256 bytes.
    return QByteArray(reinterpret_cast<const char *>(table.data()), 256);
}

std::optional<std::array<std::uint8_t, 256>> decodeMapping(QByteArrayView payload)
{
    if (payload.size() != 256)
        return std::nullopt;
    std::array<std::uint8_t, 256> table{};
    std::copy(payload.begin(), payload.end(), table.begin());
    return table;
}

QByteArray encodeSnapshot(const Snapshot &snapshot)
{
    Writer w;
    w.u8(snapshot.lineBreak);
    // The text takes the rest of the payload, so no field can follow it. A payload of one byte is
    // a snapshot of an empty text.
    w.out.append(snapshot.text);
    return w.out;
}

std::optional<Snapshot> decodeSnapshot(QByteArrayView payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    return Snapshot{std::uint8_t(payload[0]), payload.sliced(1).toByteArray()};
}

QByteArray encodeCaret(const Caret &caret)
{
    Writer w;
    w.i64(caret.pos);
    w.i64(caret.timeMs);
    return w.out;
}

std::optional<Caret> decodeCaret(QByteArrayView payload)
{
    Reader r(payload);
    Caret c;
    c.pos = r.i64();
    c.timeMs = r.i64();
    return finished(r, c);
}

QByteArray encodeOrder(const Order &order)
{
    Writer w;
    w.u32(quint32(order.tab));
    w.i64(qint64(order.sequence));
    return w.out;
}

std::optional<Order> decodeOrder(QByteArrayView payload)
{
    Reader r(payload);
    Order o;
    o.tab = qint32(r.u32());
    o.sequence = quint64(r.i64());
    // The place is stored unsigned, so a value with the top bit set comes out negative here and is
    // refused.
    if (o.tab < 0)
        return std::nullopt;
    return finished(r, o);
}

QByteArray encodeCaseChange(const CaseChange &change)
{
    Writer w;
    w.i64(change.from);
    w.i64(change.to);
    w.u8(change.upper);
    return w.out;
}

std::optional<CaseChange> decodeCaseChange(QByteArrayView payload)
{
    Reader r(payload);
    CaseChange c;
    c.from = r.i64();
    c.to = r.i64();
    c.upper = r.flag();
    return finished(r, c);
}

QByteArray encodeBaseHash(const QByteArray &hash, bool hasCopy)
{
    Writer w;
    w.bytes(hash);
    w.u8(hasCopy);
    return w.out;
}

// Assigns to base only after the whole payload has passed, so a failure leaves it unchanged.
bool decodeBaseHash(QByteArrayView payload, Base &base)
{
    Reader r(payload);
    const QByteArray hash = r.bytes();
    const bool hasCopy = r.flag();
    if (!r.ok() || !r.atEnd())
        return false;
    base.hash = hash;
    base.hasCopy = hasCopy;
    return true;
}

Contents read(QByteArrayView data)
{
    Contents contents;
    // Without the mark all bytes count as damaged, and goodLength stays 0.
    if (data.size() < kFileMarkSize || data.first(kFileMarkSize) != QByteArrayView(kFileMark, kFileMarkSize)) {
        contents.damagedBytes = data.size();
        return contents;
    }
    qsizetype pos = kFileMarkSize;
    contents.goodLength = pos;
    bool first = true;
    // The smallest frame takes 9 bytes: length (4), type (1) and checksum (4) around an empty
    // payload. A shorter rest is counted as damaged.
    while (data.size() - pos >= 9) {
        const auto length = qFromLittleEndian<quint32>(data.data() + pos);
        if (length > kMaxPayload || qint64(data.size() - pos) < qint64(length) + 9)
            break;
        // Covers type and payload, the bytes the checksum is made from. With pos 8 and length 3,
        // typed is bytes 12 to 15, the checksum starts at 16 and the record ends at 20.
        const QByteArrayView typed = data.sliced(pos + 4, qsizetype(length) + 1);
        const auto sum = qFromLittleEndian<quint32>(data.data() + pos + 5 + length);
        if (checksum(typed) != sum)
            break;
        Record record{RecordType(std::uint8_t(typed[0])), typed.sliced(1).toByteArray(), pos + qsizetype(length) + 9};
        if (first) {
            // The first record has to be a readable base; otherwise reading stops with valid still
            // false and goodLength just after the mark.
            const std::optional<Base> base =
                record.type == RecordType::Base ? decodeBase(record.payload) : std::nullopt;
            if (!base)
                break;
            contents.base = *base;
            contents.valid = true;
            contents.baseEnd = record.end;
            first = false;
        } else {
            // The hash goes into contents.base, a later one replacing an earlier one, and the
            // record is still listed with the others.
            if (record.type == RecordType::BaseHash && !decodeBaseHash(record.payload, contents.base))
                break;
            contents.records.push_back(std::move(record));
        }
        pos += qsizetype(length) + 9;
        // Moves only once a record is accepted, so each break above leaves it at the end of the
        // last good one, and goodLength plus damagedBytes is the size of data.
        contents.goodLength = pos;
    }
    contents.damagedBytes = data.size() - contents.goodLength;
    return contents;
}

} // namespace journal
