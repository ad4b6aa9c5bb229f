#pragma once

#include <QTableWidget>

// The character table: 9 columns by 28 rows of 16 × 16 cells holding the Windows-1251
// codes 4 to 255 in order; the three top rows are drawn on grey.
class CharTable : public QTableWidget {
    Q_OBJECT
public:
    explicit CharTable(QWidget *parent = nullptr);

    static constexpr int kColumns = 9;
    static constexpr int kRows = 28;
    static constexpr int kFirstCode = 4;
    static constexpr int kGreyRows = 3;
    static int cellCode(int row, int column) { return kFirstCode + kColumns * row + column; }

    // Fills every cell with the character of its code.
    void fill();
    // The Windows-1251 byte of the focused cell, empty when the cell holds nothing.
    QByteArray currentCharacter() const;
};
