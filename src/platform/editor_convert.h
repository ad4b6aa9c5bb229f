#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <cstdint>

enum class LineBreak;

// The bytes of a line-break style.
QByteArray lineBreakBytes(LineBreak style);

// Windows-1251 bytes to the engine's UTF-8, fed in pieces. Either keeps line breaks as
// they are while counting their kinds, or writes every break (CR LF, CR, LF) in one style.
class BytesToUtf8 {
public:
    BytesToUtf8() = default;
    explicit BytesToUtf8(LineBreak normaliseTo);

    void convert(QByteArrayView bytes, QByteArray &out);
    void finish(QByteArray &out);

    // The style a text holds: CR with CR but no LF, LF with LF but no CR, else CR LF.
    LineBreak detectedStyle() const;
    // True when the text holds breaks of more than one kind.
    bool mixedBreaks() const;
    qint64 characters() const { return m_characters; }
    qint64 breakCharacters() const { return m_breakCharacters; }

private:
    char *emitBreak(char *dst);
    char *takeBreak(std::uint8_t b, char *dst);

    bool m_normalise = false;
    QByteArray m_break;
    bool m_pendingCr = false;
    qint64 m_cr = 0;
    qint64 m_lf = 0;
    qint64 m_pairs = 0;
    qint64 m_characters = 0;
    qint64 m_breakCharacters = 0;
};

// The engine's UTF-8 back to Windows-1251, fed in pieces that may split a character or
// a CR LF pair; every line break is written in one style.
class Utf8ToBytes {
public:
    explicit Utf8ToBytes(LineBreak style);

    void convert(QByteArrayView utf8, QByteArray &out);
    void finish(QByteArray &out);

private:
    QByteArray m_break;
    QByteArray m_carry;
    bool m_pendingCr = false;
};
