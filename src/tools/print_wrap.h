#pragma once

#include <QRect>
#include <QtGlobal>
#include <vector>

class QPainter;
class QsciScintillaBase;

// Word wrap of unstyled text whose characters all print at one width, worked out
// without the engine laying the line out. The engine fills a printed line character by
// character; when the next character would not fit, the line breaks before the last word
// on it that follows a space, or before that character when there is no such word. With
// one width for every character "would not fit" is "the line holds `capacity`
// characters already", so counting characters gives the engine's breaks.
//
// calibrate() finds the capacity, and the characters that share it, from the engine
// itself on a scratch view that prints like the real one. A line holding any other
// character (a tab, a control character, a glyph taken from another font) is left to
// the engine.
class UniformWrap {
public:
    // Measures on `scratch`, whose styles and margins print like the text's; its
    // document is replaced. `one` and `two` are rectangles that hold one and two printed
    // lines. False when no capacity can be trusted: then lines() always answers -1.
    bool calibrate(QsciScintillaBase &scratch, QPainter *painter, const QRect &one, const QRect &two);

    // Printed lines of one line of UTF-8 text (without its line break), or -1 when it
    // holds a character of another width or is not well-formed.
    int lines(const char *utf8, qint64 length) const;

    int capacity() const { return m_capacity; }
    void reset() { m_capacity = 0; }

private:
    int m_capacity = 0;
    std::vector<bool> m_uniform;  // by code point, below U+10000
};
