#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class PrintSetupDialog;
class Workspace;

// "Печать" and "Настройки печати" for the current document. One printer object lasts
// for the run, so the page set-up, the long-line choice and the printer chosen stay
// until the program ends. The printer starts with margins of kDefaultMargin mm.
class DocumentPrinter : public QObject {
    Q_OBJECT
public:
    explicit DocumentPrinter(Workspace &workspace);
    ~DocumentPrinter() override;

    // "Настройки печати": paper, orientation, margins and whether long lines wrap; also
    // the preview's page set-up button.
    void pageSetup();
    // "Печать": the preview, whose print button leads to the print dialog (printer or
    // PDF file, page range, copies).
    void print();

    // Prints the current document on printer, within the printer's page range: what the
    // preview and the print dialog do. False with no document or when cancelled.
    bool printCurrent(QPrinter &printer);
    // Whether only the selection is printed (the preview's switch); without a selection
    // the whole text is.
    void setSelectionOnly(bool on) { m_selectionOnly = on; }
    // Lines longer than the page's width wrap onto the next printed lines (the default,
    // whether or not the editor wraps), or are cut at the right margin.
    bool wrapsLongLines() const { return m_wrapLines; }
    void setWrapsLongLines(bool on) { m_wrapLines = on; }

    QPrinter &printer();
    // The preview shows at most this many pages from the first one asked for, so that a
    // huge document shows its first pages at once.
    static constexpr int kPreviewPages = 50;
    static constexpr double kDefaultMargin = 10;

signals:
    // The preview is about to be shown (tests and screenshots reach it here).
    void previewOpened(QPrintPreviewDialog *dialog);
    // "Настройки печати" is about to be shown, filled with the values in use.
    void setupOpened(PrintSetupDialog *dialog);

private:
    bool render(QPrinter &printer, bool preview);
    bool stop(QPrinter &printer, QPainter &painter, bool preview);
    bool runSetup(QWidget *parent);
    void nameOutput(QPrinter &printer, const QString &name) const;

    Workspace &m_workspace;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewDialog *m_preview = nullptr;
    QPointer<PrintSetupDialog> m_setup;
    bool m_selectionOnly = false;
    bool m_wrapLines = true;
};
