#pragma once

#include <QColor>
#include <QMessageBox>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QWidget;

// Every question, notice and error box of the program goes through this interface,
// so that tests can answer them and check what was asked.
class Prompts {
public:
    virtual ~Prompts() = default;

    virtual QMessageBox::StandardButton message(QWidget *owner, const QString &caption, const QString &text,
                                                QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) = 0;

    // The application's standard error box: the text, an OK button and a stop icon.
    void error(QWidget *owner, const QString &text);

    // The Open dialog: one existing file; empty when cancelled. filter is in the
    // "Description|patterns|Description|patterns" form.
    virtual QString openFileName(QWidget *owner, const QString &filter, const QString &initialName) = 0;

    // The Save As dialog. canClose runs when the user confirms a name, while the dialog
    // is still shown (it owns any question canClose asks); returning false keeps the
    // dialog open for another name. Returns the confirmed name, or empty when the user
    // cancelled. filterIndex, when given, receives the chosen filter's place in filter
    // (0 for the first). An initial name with a folder opens the dialog in that folder;
    // one ending in "/" names the folder alone.
    using SaveCanClose = std::function<bool(QWidget *dialog, const QString &path)>;
    virtual QString saveFileName(QWidget *owner, const QString &filter, const QString &initialName,
                                 const SaveCanClose &canClose, int *filterIndex = nullptr,
                                 const QString &title = QStringLiteral("Сохранить как")) = 0;

    // The colour dialog, opened on initial; an invalid colour when cancelled.
    virtual QColor colorDialog(QWidget *owner, const QColor &initial) = 0;

    // A folder dialog opened in start; empty when cancelled.
    virtual QString folderName(QWidget *owner, const QString &title, const QString &start) = 0;

    // A question answered by one of buttons (their captions, the first the default);
    // returns the index of the one chosen, -1 when the box was closed without one.
    virtual int choice(QWidget *owner, const QString &caption, const QString &text, QMessageBox::Icon icon,
                       const QStringList &buttons) = 0;
};

// Qt name filters from a "Description|patterns|..." filter ("*.a;*.b" patterns); "*.*"
// matches every file, with or without a dot.
QStringList qtNameFilters(const QString &filter);

// File dialogs open at least this large at 96 dpi, so that no column of the file list is
// clipped.
inline constexpr QSize kFileDialogLeastSize(760, 480);

// Shows real Qt dialogs. The file dialogs keep the size the user gave them for as long as
// this object lives.
class DialogPrompts : public Prompts {
public:
    QMessageBox::StandardButton message(QWidget *owner, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons) override;
    QString openFileName(QWidget *owner, const QString &filter, const QString &initialName) override;
    QString saveFileName(QWidget *owner, const QString &filter, const QString &initialName,
                         const SaveCanClose &canClose, int *filterIndex = nullptr,
                         const QString &title = QStringLiteral("Сохранить как")) override;
    QColor colorDialog(QWidget *owner, const QColor &initial) override;
    QString folderName(QWidget *owner, const QString &title, const QString &start) override;
    int choice(QWidget *owner, const QString &caption, const QString &text, QMessageBox::Icon icon,
               const QStringList &buttons) override;

private:
    int runFileDialog(QFileDialog &dialog);

    QSize m_fileDialogSize;
};

inline const QString kAppTitle = QStringLiteral("Tavrilex");
