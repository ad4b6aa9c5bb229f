#include "tools/print_document.h"

#include "documents/document.h"
#include "documents/workspace.h"
#include "editor/editor.h"
#include "tools/print_pages.h"
#include "tools/print_setup_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QToolBar>
#include <algorithm>

namespace {

const QString kPreviewTitle = QStringLiteral("Предварительный просмотр");

// Progress shows up only for jobs that last; steps of the bar.
constexpr int kProgressDelayMs = 400;
constexpr int kProgressSteps = 1000;

// The paper "Настройки печати" offers: the printer's own sizes, or for a PDF file the
// common ones.
QList<QPageSize> papersOf(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QList<QPageSize> sizes = QPrinterInfo(printer).supportedPageSizes();
        if (!sizes.isEmpty())
            return sizes;
    }
    QList<QPageSize> sizes;
    for (const QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                           QPageSize::Letter, QPageSize::Legal, QPageSize::Executive})
        sizes.append(QPageSize(id));
    return sizes;
}

// The preview's print button is the last action on its tool bar; its page set-up button
// is the other action of the print button's group.
QAction *previewPrintAction(QToolBar *bar)
{
    const QList<QAction *> actions = bar->actions();
    return actions.isEmpty() ? nullptr : actions.last();
}

QAction *previewSetupAction(QAction *print)
{
    QActionGroup *group = print ? print->actionGroup() : nullptr;
    if (!group || group->actions().size() != 2)
        return nullptr;
    return group->actions().first() == print ? group->actions().last() : group->actions().first();
}

// The name the header and the job carry: the file's name without its folder.
QString printedName(const Document &doc)
{
    return doc.fileName.isEmpty() ? kUntitled : QFileInfo(doc.fileName).fileName();
}

} // namespace

DocumentPrinter::DocumentPrinter(Workspace &workspace)
    : m_workspace(workspace)
{
}

DocumentPrinter::~DocumentPrinter() = default;

QPrinter &DocumentPrinter::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageMargins(QMarginsF(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin),
                                  QPageLayout::Millimeter);
    }
    return *m_printer;
}

void DocumentPrinter::pageSetup()
{
    if (m_workspace.currentDocument())
        runSetup(m_workspace.window());
}

// Shows "Настройки печати" over parent; OK applies its values to the printer, the
// margins brought within what the paper and the printer allow.
bool DocumentPrinter::runSetup(QWidget *parent)
{
    QPrinter &target = printer();
    if (!m_setup)
        m_setup = new PrintSetupDialog(m_workspace.window());
    if (m_setup->parentWidget() != parent)
        m_setup->setParent(parent, m_setup->windowFlags());
    m_setup->load(papersOf(target), target.pageLayout(), m_wrapLines);
    emit setupOpened(m_setup);
    const bool accepted = m_setup->exec() == QDialog::Accepted;
    if (accepted && m_setup) {
        target.setPageSize(m_setup->paper());
        target.setPageOrientation(m_setup->orientation());
        QPageLayout layout = target.pageLayout();
        layout.setUnits(QPageLayout::Millimeter);
        const QMarginsF margins =
            marginsWithin(m_setup->marginsMillimetres(), layout.minimumMargins(), layout.fullRect().size());
        target.setPageMargins(margins, QPageLayout::Millimeter);
        m_wrapLines = m_setup->wrapLines();
    }
    if (m_setup && m_setup->parentWidget() != m_workspace.window())
        m_setup->setParent(m_workspace.window(), m_setup->windowFlags());
    return accepted;
}

// The document's name with ".pdf" as the file a PDF goes to: Qt's print dialog proposes
// it from the job's name, and a file chosen for an earlier job is renamed in its folder.
void DocumentPrinter::nameOutput(QPrinter &target, const QString &name) const
{
    target.setDocName(name);
    if (!target.outputFileName().isEmpty()) {
        const QString base = QFileInfo(name).completeBaseName();
        target.setOutputFileName(QFileInfo(target.outputFileName()).dir().filePath((base.isEmpty() ? name : base) +
                                                                                   QStringLiteral(".pdf")));
    }
}

void DocumentPrinter::print()
{
    Document *doc = m_workspace.currentDocument();
    if (!doc)
        return;
    QPrinter &target = printer();
    // The page range of an earlier job does not carry over to this one.
    target.setPrintRange(QPrinter::AllPages);
    target.setFromTo(0, 0);
    nameOutput(target, printedName(*doc));
    QPrintPreviewDialog dialog(&target, m_workspace.window());
    dialog.setWindowTitle(kPreviewTitle);
    m_preview = &dialog;
    auto *preview = dialog.findChild<QPrintPreviewWidget *>();
    // The switch for printing just the selection sits on the preview's tool bar.
    m_selectionOnly = false;
    if (auto *bar = dialog.findChild<QToolBar *>()) {
        QAction *printAction = previewPrintAction(bar);
        // Ctrl+P again goes on to the print dialog, for those who print from the keyboard.
        if (printAction)
            printAction->setShortcut(QKeySequence::Print);
        // The page set-up button opens "Настройки печати", with the long-line choice.
        if (QAction *setup = previewSetupAction(printAction)) {
            setup->setText(QStringLiteral("Настройки печати"));
            disconnect(setup, &QAction::triggered, nullptr, nullptr);
            connect(setup, &QAction::triggered, &dialog, [this, &dialog, preview] {
                if (runSetup(&dialog) && preview)
                    preview->updatePreview();
            });
        }
        bar->addSeparator();
        QAction *selection = bar->addAction(QStringLiteral("Только выделенный фрагмент"));
        selection->setCheckable(true);
        selection->setEnabled(doc->editor->hasSelectedText());
        connect(selection, &QAction::toggled, &dialog, [this, preview](bool on) {
            m_selectionOnly = on;
            if (preview)
                preview->updatePreview();
        });
    }
    // The preview paints through a picture engine; the print button paints on the printer.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) {
        render(*printer, printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture);
    });
    emit previewOpened(&dialog);
    dialog.exec();
    m_preview = nullptr;
}

bool DocumentPrinter::printCurrent(QPrinter &printer)
{
    return render(printer, false);
}

// A cancelled job: the printer drops what it has; a preview closes.
bool DocumentPrinter::stop(QPrinter &printer, QPainter &painter, bool preview)
{
    if (preview) {
        painter.end();
        if (m_preview)
            QMetaObject::invokeMethod(m_preview, &QDialog::reject, Qt::QueuedConnection);
    } else {
        printer.abort();
    }
    return false;
}

bool DocumentPrinter::render(QPrinter &printer, bool preview)
{
    Document *doc = m_workspace.currentDocument();
    if (!doc)
        return false;
    QPointer<TextEditor> editor = doc->editor;
    PrintLook look;
    look.title = printedName(*doc);
    look.lineNumbers = editor->gutter().visible && editor->gutter().showLineNumbers;
    look.wordWrap = m_wrapLines;
    look.selectionOnly = m_selectionOnly && editor->hasSelectedText();
    PrintPages pages(editor, look);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    pages.begin(&painter, QRect(QPoint(0, 0), paint.size()));

    QProgressDialog progress(QStringLiteral("Подготовка страниц..."), QStringLiteral("Отмена"), 0, kProgressSteps,
                             m_workspace.window());
    progress.setWindowTitle(QStringLiteral("Печать"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setAutoReset(false);
    const auto step = [&progress, &editor](qint64 done, qint64 total) {
        progress.setValue(int(total > 0 ? done * kProgressSteps / total : 0));
        return !progress.wasCanceled() && editor;
    };
    const int total = pages.countPages(step);
    if (total == 0 || !editor)
        return stop(printer, painter, preview);

    int from = 1, to = total;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::min(printer.fromPage(), total);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : total, from, total);
    }
    if (preview) {
        to = std::min(to, from + kPreviewPages - 1);
        if (m_preview) {
            m_preview->setWindowTitle(from == 1 && to == total
                                          ? kPreviewTitle
                                          : QStringLiteral("%1: страницы %2–%3 из %4").arg(kPreviewTitle).arg(from).arg(to).arg(total));
        }
    }
    // Copies the printer cannot make itself are printed one after the other.
    const int copies = printer.supportsMultipleCopies() || preview ? 1 : std::max(printer.copyCount(), 1);
    const bool collate = printer.collateCopies();
    const qint64 sheets = qint64(to - from + 1) * copies;
    progress.setLabelText(QStringLiteral("Печать страниц..."));
    qint64 done = 0;
    // The preview's few pages go without progress, which would let other events in
    // while the preview is being built.
    const auto printPage = [&](int n) {
        if (done > 0)
            printer.newPage();
        pages.drawPage(n, total);
        ++done;
        return preview || step(done, sheets);
    };
    for (int copy = 0; copy < (collate ? copies : 1); ++copy) {
        for (int n = from; n <= to; ++n) {
            for (int again = 0; again < (collate ? 1 : copies); ++again) {
                if (!printPage(n))
                    return stop(printer, painter, preview);
            }
        }
    }
    return painter.end();
}
