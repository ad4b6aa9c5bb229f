#pragma once

#include "core/stored_color.h"

#include <QObject>
#include <QString>
#include <vector>

struct LexerDefinition;

// Font styles of an attribute; as a number this is the style code 0..15.
enum FontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
inline constexpr int kAllFontStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;

// One kind of token of a scheme with its colours and font styles.
struct SchemeAttribute {
    QString Name;
    StoredColor Foreground = clNone;
    StoredColor Background = clNone;
    int Style = 0;
};

// A syntax scheme: its component name, filter, attributes sorted by name without regard
// to case, and its lexer. One object per scheme serves every editor showing it: each
// change of a value notifies them all; setting a value it already has does nothing.
class Scheme : public QObject {
    Q_OBJECT
public:
    Scheme(const QString &componentName, const QString &filter, std::vector<SchemeAttribute> attributes,
            const LexerDefinition *lexer, QObject *parent = nullptr);

    const QString &componentName() const { return m_componentName; }
    const QString &filter() const { return m_filter; }
    const LexerDefinition *lexer() const { return m_lexer; }

    int attributeCount() const { return int(m_attributes.size()); }
    // Attribute i in attribute order, or nullptr outside 0..count-1.
    const SchemeAttribute *attribute(int i) const;
    int attributeIndex(const QString &name) const;

    // Setters ignore an index outside the list; a style keeps only bits 1, 2, 4 and 8.
    void setForeground(int i, StoredColor color);
    void setBackground(int i, StoredColor color);
    void setStyle(int i, int styleCode);

signals:
    void attributeChanged(int index);

private:
    QString m_componentName;
    QString m_filter;
    std::vector<SchemeAttribute> m_attributes;
    const LexerDefinition *m_lexer;
};
