/*
 * Shows the program's message, file and colour dialogs, each run modally and answered by a plain
 * value. The two file dialogs share one setup, which turns the program's filter string into Qt's
 * form through qtNameFilters(). A cancelled file dialog gives an empty string.
 */
#include "platform/prompts.h"

#include <QColorDialog>
#include <QFileDialog>

namespace {

// A file dialog of our own (not the desktop's), so that it speaks Russian with Qt's
// translations and shows the filter descriptions exactly as designed.
void setUpFileDialog(QFileDialog &dialog, const QString &filter, const QString &initialName)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtNameFilters(filter));
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
}

} // namespace

void Prompts::error(QWidget *owner, const QString &text)
{
    // Goes through the virtual message(), so an implementation that answers for the user gets
    // errors too.
    message(owner, kAppTitle, text, QMessageBox::Critical, QMessageBox::Ok);
}

QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts come in pairs, a description and its patterns: "Text|*.txt;*.log|All|*.*" gives "Text
    // (*.txt *.log)" and "All (*)". A last part without a partner is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';');
        // "*.*" means every file, also one whose name has no dot.
        for (QString &pattern : patterns) {
            if (pattern == u"*.*")
                pattern = u'*';
        }
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

QMessageBox::StandardButton DialogPrompts::message(QWidget *owner, const QString &caption, const QString &text,
                                                   QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    return QMessageBox::StandardButton(box.exec());
}

QString DialogPrompts::openFileName(QWidget *owner, const QString &filter, const QString &initialName)
{
    QFileDialog dialog(owner, QStringLiteral("Открыть"));
    setUpFileDialog(dialog, filter, initialName);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogPrompts::saveFileName(QWidget *owner, const QString &filter, const QString &initialName,
                                    const std::function<bool(const QString &)> &canClose)
{
    QFileDialog dialog(owner, QStringLiteral("Сохранить как"));
    setUpFileDialog(dialog, filter, initialName);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own question about overwriting is turned off, which leaves the decision to canClose.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A name that canClose refuses brings the same dialog up again; the loop ends with an accepted
    // name or when the user cancels.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString name = dialog.selectedFiles().constFirst();
        if (canClose(name))
            return name;
    }
    return {};
}

QColor DialogPrompts::colorDialog(QWidget *owner, const QColor &initial)
{
    QColorDialog dialog(initial, owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling gives an invalid colour, which the caller can tell from a chosen one by
    // isValid().
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
}
