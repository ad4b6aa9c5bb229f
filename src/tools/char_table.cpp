/*
 * Shows the upper part of Windows-1251 as a grid of characters and gives back the focused one as a
 * byte. The constructor fixes the cell sizes and installs a delegate that does all the cell
 * painting; fill then creates the items. Until fill has run there are no items, and
 * currentCharacter returns an empty array.
 */
#include "tools/char_table.h"

#include "core/cp1251.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kCellSize = 16;
// A section holds its cell and the grid line after it.
constexpr int kSectionSize = kCellSize + 1;
constexpr int kTextIndent = 4;
const QColor kGreyCell(163, 163, 166);

// Draws a cell as the table designs it: grey in the top rows, the highlight for the
// selected cell elsewhere, the character 4 pixels from the left edge.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the cell without calling the base class, so the style adds no focus frame, padding or
    // highlight of its own.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &colors = option.palette;
        QColor background = selected ? colors.color(QPalette::Highlight) : colors.color(QPalette::Base);
        // Grey wins over the highlight: a selected cell in these rows shows its selection only by
        // the text colour.
        if (index.row() < CharTable::kGreyRows)
            background = kGreyCell;
        painter->fillRect(option.rect, background);
        painter->setFont(option.font);
        painter->setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data().toString());
    }
};

} // namespace

CharTable::CharTable(QWidget *parent)
    : QTableWidget(kRows, kColumns, parent)
{
    setAccessibleName(QStringLiteral("Таблица символов"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        // A header's default minimum comes from the font and may exceed 17 pixels, so it is set as
        // well.
        header->setMinimumSectionSize(kSectionSize);
        header->setDefaultSectionSize(kSectionSize);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(13);
    setFont(courier);
    // The view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new CellDelegate(this));
}

void CharTable::fill()
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // The last cell, row 27 and column 8, gives 4 + 9 * 27 + 8 = 255, so the code always
            // fits one byte.
            const char byte = char(cellCode(row, column));
            const QString text = cp1251::decode(QByteArrayView(&byte, 1));
            auto *cell = new QTableWidgetItem(text);
            cell->setData(Qt::AccessibleTextRole, text);
            // The table owns the item and deletes the one it replaces, so fill may run again.
            setItem(row, column, cell);
        }
    }
}

QByteArray CharTable::currentCharacter() const
{
    const QTableWidgetItem *cell = currentItem();
    return cell ? cp1251::encode(cell->text()) : QByteArray();
}
