/*
 * Shows a document's state in three labels, read from the editor on request, since nothing here
 * listens to it. showDocument refreshes all three; its two halves can be called alone when only
 * the caret or only the text's state changed. During a load a progress bar and a button stand in
 * for the first label, and a click on the button is just passed on as a signal.
 */
#include "documents/status_bar.h"

#include "core/status_texts.h"
#include "editor/editor.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
const QString kDefaultText = QStringLiteral(" Default");
const QString kModifiedText = QStringLiteral(" Изменен");
// Minimum widths in panel order: position, size, modified state.
constexpr int kPanelWidths[DocumentStatusBar::kPanelCount] = {230, 70, 100};
} // namespace

DocumentStatusBar::DocumentStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    for (int i = 0; i < kPanelCount; ++i) {
        m_panels[i] = new QLabel(this);
        // The designed width, wider when a text needs it (7-digit lines and sizes).
        m_panels[i]->setMinimumWidth(kPanelWidths[i]);
        // A screen reader reads the panel's text as its name.
        m_panels[i]->setAccessibleDescription(QStringLiteral("Панель состояния %1").arg(i + 1));
        addWidget(m_panels[i]);
    }
    m_loadBar = new QProgressBar(this);
    m_loadBar->setRange(0, 100);
    m_loadBar->setFormat(QStringLiteral("Загрузка файла: %p %"));
    m_loadBar->setMinimumWidth(160);
    m_loadBar->setAccessibleName(QStringLiteral("Загрузка файла"));
    m_cancelLoad = new QPushButton(QStringLiteral("Отмена"), this);
    connect(m_cancelLoad, &QPushButton::clicked, this, &DocumentStatusBar::cancelLoadClicked);
    // In the place of the caret's position, which a text still being read does not have.
    insertWidget(1, m_loadBar);
    // Index 2 puts the button right after the bar, ahead of the size and modified panels.
    insertWidget(2, m_cancelLoad);
    showLoad(-1);
}

void DocumentStatusBar::showLoad(int percent)
{
    const bool shown = percent >= 0;
    // Hiding keeps the old value, as a negative one lies outside the bar's range of 0 to 100.
    if (shown)
        m_loadBar->setValue(percent);
    m_panels[0]->setVisible(!shown);
    m_loadBar->setVisible(shown);
    m_cancelLoad->setVisible(shown);
}

void DocumentStatusBar::showDocument(const TextEditor *editor)
{
    showSizeAndModified(editor);
    showPosition(editor);
}

void DocumentStatusBar::showSizeAndModified(const TextEditor *editor)
{
    m_panels[1]->setText(sizeStatusText(editor->byteSize()));
    m_panels[2]->setText(editor->isModified() ? kModifiedText : kDefaultText);
}

void DocumentStatusBar::showPosition(const TextEditor *editor)
{
    m_panels[0]->setText(positionStatusText(editor->caretLine(), editor->lineCountForStatus(),
                                            editor->caretColumn(), editor->selectionLength()));
}

// Empties the labels only; a load on display stays until showLoad gets a negative value.
void DocumentStatusBar::clearPanels()
{
    for (QLabel *panel : m_panels)
        panel->clear();
}
