#pragma once

#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <QPageSize>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

// Margins in millimetres as a page of `paper` (millimetres, in its orientation) takes
// them: each at least the printer's least, and the two of a direction shrunk alike so
// that at least kLeastText mm of paper stays between them.
QMarginsF marginsWithin(const QMarginsF &wanted, const QMarginsF &least, const QSizeF &paper);
constexpr double kLeastText = 40;

// "Настройки печати": paper, orientation, margins in millimetres, and whether lines
// longer than the page's width wrap onto the next printed lines or are cut at the right
// margin. It only shows and collects the values; DocumentPrinter applies them.
class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintSetupDialog(QWidget *parent);

    // Fills the fields: the paper offered (the layout's own is added when missing), the
    // layout in use and the long-line choice.
    void load(const QList<QPageSize> &papers, const QPageLayout &layout, bool wrapLines);

    QPageSize paper() const;
    QPageLayout::Orientation orientation() const;
    QMarginsF marginsMillimetres() const;
    bool wrapLines() const;

    // The widest margin the fields take.
    static constexpr double kMaxMargin = 50;

    QComboBox *paperField = nullptr;
    QRadioButton *portraitButton = nullptr;
    QRadioButton *landscapeButton = nullptr;
    QDoubleSpinBox *leftField = nullptr;
    QDoubleSpinBox *rightField = nullptr;
    QDoubleSpinBox *topField = nullptr;
    QDoubleSpinBox *bottomField = nullptr;
    QRadioButton *wrapButton = nullptr;
    QRadioButton *cutButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

private:
    QList<QPageSize> m_papers;
};
