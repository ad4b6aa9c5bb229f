/*
 * Draws the strip beside the editor's text and works out how wide it should be. Each paint fills
 * the background first and puts the numbers over it, asking the engine afresh for scroll position,
 * line count and row height. No text state is cached here, so a scroll or an edit shows only after
 * a repaint.
 */
#include "editor/editor_gutter.h"
#include "ui/resolve_color.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kWidthWithoutNumbers = 30;

// Counts by dividing by ten, so 1234 gives 4; zero still takes one digit.
int digitsOf(int number)
{
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

EditorGutter::EditorGutter(TextEditor *editor)
    : QWidget(editor)
    , m_editor(editor)
    , m_numberFont(QStringLiteral("Courier New"), 8)
{
    setAutoFillBackground(false);
    // Qt does not clear the widget before painting, so paintBackground must cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EditorGutter::setSettings(const GutterSettings &settings)
{
    m_settings = settings;
    // Only repaints: the widget's width stays as it is until preferredWidth is asked again and
    // applied.
    update();
}

// Room for the wider of DigitCount digits and the largest line number, between the
// two offsets.
int EditorGutter::preferredWidth() const
{
    if (!m_settings.showLineNumbers)
        return kWidthWithoutNumbers;
    const int lines = int(m_editor->call(QsciScintillaBase::SCI_GETLINECOUNT));
    const int digits = qMax(m_settings.digitCount, digitsOf(lines));
    const int charWidth = QFontMetrics(m_editor->editorFont()).horizontalAdvance(QLatin1Char('0'));
    // With offsets 4 and 6, five digits and 7-pixel characters this is 4 + 6 + 35 + 2 = 47.
    return m_settings.leftOffset + m_settings.rightOffset + digits * charWidth + 2;
}

void EditorGutter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBackground(painter);
    if (m_settings.showLineNumbers)
        paintNumbers(painter);
}

void EditorGutter::paintBackground(QPainter &painter)
{
    const QColor start = resolveColor(m_settings.gradientStartColor);
    const QColor end = resolveColor(m_settings.gradientEndColor);
    // One invalid colour is enough to fall back to the flat fill.
    if (m_settings.gradient && start.isValid() && end.isValid()) {
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, end);
        painter.fillRect(rect(), gradient);
    } else {
        painter.fillRect(rect(), resolveColor(clBtnFace));
    }
}

// One number per text line, on the first screen row of a wrapped line.
void EditorGutter::paintNumbers(QPainter &painter)
{
    const auto call = [this](unsigned int message, long wParam = 0) {
        return m_editor->call(message, static_cast<unsigned long>(wParam));
    };
    painter.setFont(m_numberFont);
    painter.setPen(resolveColor(clWindowText));
    // At least 1, or the loop below would never advance.
    const int rowHeight = qMax(1, int(call(QsciScintillaBase::SCI_TEXTHEIGHT, 0)));
    const long firstRow = call(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long lines = call(QsciScintillaBase::SCI_GETLINECOUNT);
    const int textWidth = width() - m_settings.leftOffset - m_settings.rightOffset;
    for (int y = 0; y < height(); y += rowHeight) {
        const long row = firstRow + y / rowHeight;
        const long line = call(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, row);
        if (line >= lines || call(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line) != row)
            continue;
        painter.drawText(QRect(m_settings.leftOffset, y, textWidth, rowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
    }
}
