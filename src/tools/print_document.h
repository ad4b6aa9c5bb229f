#pragma once

#include <QObject>
#include <memory>

class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class Workspace;

// "Печать" and "Настройки печати" for the current document. One printer object lasts
// for the run, so the page set-up and the printer chosen stay until the program ends.
class DocumentPrinter : public QObject {
    Q_OBJECT
public:
    explicit DocumentPrinter(Workspace &workspace);
    ~DocumentPrinter() override;

    // "Настройки печати": paper, orientation and margins.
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

    QPrinter &printer();
    // The preview shows at most this many pages from the first one asked for, so that a
    // huge document shows its first pages at once.
    static constexpr int kPreviewPages = 50;

signals:
    // The preview is about to be shown (tests and screenshots reach it here).
    void previewOpened(QPrintPreviewDialog *dialog);

private:
    bool render(QPrinter &printer, bool preview);
    bool stop(QPrinter &printer, QPainter &painter, bool preview);

    Workspace &m_workspace;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewDialog *m_preview = nullptr;
    bool m_selectionOnly = false;
};
