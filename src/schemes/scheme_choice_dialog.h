#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class Workspace;

// The scheme choice dialog "Выбор схемы": "Default Text" and the ten schemes in list
// order, so that an item's index is a scheme index. Only OK applies the choice, to the
// document of the selected tab; Enter, Esc and double clicks do nothing.
class SchemeChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit SchemeChoiceDialog(Workspace &workspace);

    // The command "Синтаксис" (F12, tool bar): shows the dialog centred over the main
    // window, or does nothing when no tab is open.
    void execute();

    // Each showing: the tree takes the focus and selects the current document's scheme.
    void selectCurrentScheme();
    // OK: the current document shows the selected scheme and records its index.
    void applyChoice();

    QTreeWidget *schemeTree = nullptr;
    QCheckBox *byExtensionBox = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildTree();

    Workspace &m_workspace;
};
