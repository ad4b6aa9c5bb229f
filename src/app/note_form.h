#pragma once

#include "documents/doc_slot.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QStackedWidget;
class TDocTabBar;
class TextEditor;
class Prompts;

// The main window: the document table behind the tab strip, the hand-off channel and
// the handlers that open, create and close documents.
class TNoteForm : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the file paths of the command line, in order.
    explicit TNoteForm(const QStringList &arguments, QWidget *parent = nullptr);
    ~TNoteForm() override;

    // Questions and messages go through prompts; tests install a scripted one.
    Prompts &prompts() const { return *m_prompts; }
    void setPrompts(std::unique_ptr<Prompts> prompts);

    // Creates an untitled document in the next free slot and selects its tab; false
    // (after telling the user) when all slots are in use.
    bool N7Click();
    // Loads path into the newest document; false when the file could not be read.
    bool LoadFiles(const QString &path);
    // The hand-off channel's change handler: opens every entry of buf's list.
    void bufChange();
    // Puts a hand-off list into buf, which opens its entries.
    void receiveHandOff(const QString &list);

    void TabChange(int newTab);
    void TabTabClose(int tabIndex);
    void SynEdit1Change();
    void SynEdit1StatusChange();

    // Outer window bounds as the settings store them: frame position, and the client
    // size plus a fixed allowance for frame, caption and menu bar. A minimized window
    // gives its restored bounds.
    QRect outerBounds() const;
    void setOuterBounds(const QRect &bounds);

    // The slot of the selected tab, or nullptr with no tab open.
    TDocSlot *currentDoc();
    int docCount() const;

    TDocTable Docs;
    TDocTabBar *Tab = nullptr;
    QStackedWidget *Panel2 = nullptr;
    QLineEdit *buf = nullptr;
    QLabel *StatusPanels[3] = {};

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void buildLayout();
    void setUpEditor(TextEditor *editor);
    void clearStatusPanels();
    void refreshSizeAndModified(TextEditor *editor);
    void refreshPosition(TextEditor *editor);

    QStringList m_arguments;
    std::unique_ptr<Prompts> m_prompts;
    bool m_shown = false;
    bool m_clearingBuf = false;
};

extern TNoteForm *NoteForm;
