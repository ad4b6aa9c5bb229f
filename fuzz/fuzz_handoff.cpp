// The hand-off message parser over arbitrary bytes: a message it accepts is exactly the
// encoding of the list it returns, and the list cuts and rebuilds unchanged.
#include "core/handoff.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray buffer(reinterpret_cast<const char *>(data), qsizetype(size));
    bool malformed = false;
    const std::optional<QString> list = decodeHandOffMessage(buffer, &malformed);
    if (list) {
        FUZZ_CHECK(!malformed);
        FUZZ_CHECK(encodeHandOffMessage(*list) == buffer);
        FUZZ_CHECK(!list->contains(QChar(0)));
        const QStringList parts = cutHandOffList(*list);
        for (const QString &part : parts)
            FUZZ_CHECK(!part.contains(u';'));
        FUZZ_CHECK(cutHandOffList(buildHandOffList(parts)) == parts);
    }
    // Every prefix of a message still coming is either waited for or refused, never both.
    if (!list && !malformed) {
        bool cutMalformed = false;
        FUZZ_CHECK(!decodeHandOffMessage(buffer.left(buffer.size() / 2), &cutMalformed));
        FUZZ_CHECK(!cutMalformed);
    }
    return 0;
}
