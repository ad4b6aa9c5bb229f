#pragma once

#include <QStatusBar>

class QLabel;
class TextEditor;

// The status bar's three panels: caret position and line count, the text's size, and
// whether the document has unsaved changes.
class DocumentStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit DocumentStatusBar(QWidget *parent = nullptr);

    static constexpr int kPanelCount = 3;
    QLabel *panel(int index) const { return m_panels[index]; }

    void showDocument(const TextEditor *editor);
    void showSizeAndModified(const TextEditor *editor);
    void showPosition(const TextEditor *editor);
    void clearPanels();

private:
    QLabel *m_panels[kPanelCount] = {};
};
