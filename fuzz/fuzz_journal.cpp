// The recovery journal reader over arbitrary bytes: the part it accepts frames back into
// the same bytes, every record it decodes encodes back unchanged, and what it refuses is
// exactly the rest of the input.
#include "core/journal_format.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkRecord(const journal::Record &record)
{
    using journal::RecordType;
    const QByteArray &p = record.payload;
    switch (record.type) {
    case RecordType::Step:
        if (const auto step = journal::decodeStep(p))
            FUZZ_CHECK(journal::encodeStep(*step) == p);
        break;
    case RecordType::ReplaceAll:
        if (const auto a = journal::decodeReplaceAll(p))
            FUZZ_CHECK(journal::encodeReplaceAll(*a) == p);
        break;
    case RecordType::Mapping:
        if (const auto m = journal::decodeMapping(p))
            FUZZ_CHECK(journal::encodeMapping(*m) == p);
        break;
    case RecordType::Snapshot:
        if (const auto s = journal::decodeSnapshot(p))
            FUZZ_CHECK(journal::encodeSnapshot(*s) == p);
        break;
    case RecordType::Order:
        if (const auto o = journal::decodeOrder(p))
            FUZZ_CHECK(journal::encodeOrder(*o) == p);
        break;
    case RecordType::Caret:
        if (const auto c = journal::decodeCaret(p))
            FUZZ_CHECK(journal::encodeCaret(*c) == p);
        break;
    case RecordType::Conversion:
        if (const auto c = journal::decodeConversion(p))
            FUZZ_CHECK(journal::encodeConversion(*c) == p);
        break;
    case RecordType::CaseChange:
        if (const auto c = journal::decodeCaseChange(p))
            FUZZ_CHECK(journal::encodeCaseChange(*c) == p);
        break;
    case RecordType::BaseHash: {
        journal::Base base;
        if (journal::decodeBaseHash(p, base))
            FUZZ_CHECK(journal::encodeBaseHash(base.hash, base.hasCopy) == p);
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Inputs without the file mark would stop at once; give most of them one.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size > 0 && data[0] & 1)
        bytes.prepend(journal::fileMark());
    const journal::Contents contents = journal::read(bytes);
    FUZZ_CHECK(contents.goodLength >= 0 && contents.goodLength <= bytes.size());
    FUZZ_CHECK(contents.goodLength + contents.damagedBytes == bytes.size());
    if (!contents.valid) {
        FUZZ_CHECK(contents.records.empty());
        return 0;
    }
    // The base as its own record holds it; a later base hash record only updates the
    // contents' copy.
    const qsizetype basePayloadStart = journal::kFileMarkSize + 5;
    const QByteArray basePayload = bytes.mid(basePayloadStart, contents.baseEnd - basePayloadStart - 4);
    const auto base = journal::decodeBase(basePayload);
    FUZZ_CHECK(base.has_value());
    QByteArray framed = journal::fileMark() + journal::frame(journal::RecordType::Base, journal::encodeBase(*base));
    FUZZ_CHECK(framed.size() == contents.baseEnd);
    for (const journal::Record &record : contents.records) {
        framed += journal::frame(record.type, record.payload);
        FUZZ_CHECK(framed.size() == record.end);
        checkRecord(record);
    }
    FUZZ_CHECK(framed == bytes.left(contents.goodLength));
    return 0;
}
