#pragma once

#include "core/cyrillic_tables.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <array>
#include <cstdint>

namespace cyrillic {

// Bytes in one encoding to Windows-1251, fed in pieces that may split a character.
// Characters without a Windows-1251 form, and malformed sequences, become "?" and are
// counted. A byte-order mark at the start is dropped.
class ToWindows1251 {
public:
    // repairUtf16Breaks: the bytes come from a UTF-16 text that was loaded as
    // Windows-1251 with mixed breaks, read back with every break as one LF byte; each
    // LF NUL LF NUL (LE) or NUL LF NUL LF (BE) was a CR LF pair and is read as one.
    explicit ToWindows1251(Encoding from, bool repairUtf16Breaks = false);

    void convert(QByteArrayView bytes, QByteArray &out);
    void finish(QByteArray &out);
    qint64 unmappable() const { return m_unmappable; }

private:
    void decodeUnicode(QByteArrayView bytes, QByteArray &out);
    void encode(const QString &text, QByteArray &out);
    void repairBreaks(QByteArrayView bytes, bool last, QByteArray &out);

    Encoding m_from;
    bool m_repair;
    QStringDecoder m_decoder;
    std::array<std::int16_t, 256> m_table{};  // single-byte: the Windows-1251 byte, or -1
    QByteArray m_carry;                       // bytes held back by the break repair
    QByteArray m_pending;                     // UTF-8: an unfinished sequence at a piece's end
    char16_t m_highSurrogate = 0;             // a pair's first half at a piece's end
    qint64 m_fed = 0;
    bool m_started = false;
    qint64 m_unmappable = 0;
};

// The whole of bytes at once.
QByteArray toWindows1251(QByteArrayView bytes, Encoding from, qint64 *unmappable = nullptr);

} // namespace cyrillic
