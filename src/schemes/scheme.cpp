/*
 * Keeps a scheme's attributes in a fixed sorted order and announces each real change of a value by
 * index.
 */
#include "schemes/scheme.h"

#include <algorithm>

Scheme::Scheme(const QString &componentName, const QString &filter, std::vector<SchemeAttribute> attributes,
                 const LexerDefinition *lexer, QObject *parent)
    : QObject(parent)
    , m_componentName(componentName)
    , m_filter(filter)
    , m_attributes(std::move(attributes))
    , m_lexer(lexer)
{
    // Nothing reorders the list later, so an index stays valid for the object's life; names
    // differing only in case keep their given order.
    std::stable_sort(m_attributes.begin(), m_attributes.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
}

const SchemeAttribute *Scheme::attribute(int i) const
{
    return i >= 0 && i < attributeCount() ? &m_attributes[i] : nullptr;
}

// Matches letter case exactly, unlike the sort; SchemeLexer adds 1, so -1 becomes its default
// style 0.
int Scheme::attributeIndex(const QString &name) const
{
    for (int i = 0; i < attributeCount(); ++i) {
        if (m_attributes[i].Name == name)
            return i;
    }
    return -1;
}

void Scheme::setForeground(int i, StoredColor color)
{
    if (!attribute(i) || m_attributes[i].Foreground == color)
        return;
    m_attributes[i].Foreground = color;
    emit attributeChanged(i);
}

void Scheme::setBackground(int i, StoredColor color)
{
    if (!attribute(i) || m_attributes[i].Background == color)
        return;
    m_attributes[i].Background = color;
    emit attributeChanged(i);
}

void Scheme::setStyle(int i, int styleCode)
{
    // Masked before comparing: code 17 becomes 1, so an attribute already at 1 emits no signal.
    const int style = styleCode & kAllFontStyles;
    if (!attribute(i) || m_attributes[i].Style == style)
        return;
    m_attributes[i].Style = style;
    emit attributeChanged(i);
}
