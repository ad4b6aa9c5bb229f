#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QPushButton;
class TextEditor;

// The status bar's three panels: caret position and line count, the text's size, and
// whether the document has unsaved changes; while the selected document's file is read
// (after the first half second), its progress and "Отмена".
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

    // The load's progress in percent; a negative value hides it.
    void showLoad(int percent);
    QProgressBar *loadBar() const { return m_loadBar; }
    QPushButton *cancelLoadButton() const { return m_cancelLoad; }

signals:
    void cancelLoadClicked();

private:
    QLabel *m_panels[kPanelCount] = {};
    QProgressBar *m_loadBar = nullptr;
    QPushButton *m_cancelLoad = nullptr;
};
