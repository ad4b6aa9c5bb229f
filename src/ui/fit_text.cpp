/*
 * Grows placed controls to their size hints in one pass over all descendants of a root widget.
 */
#include "ui/fit_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

void widenToFitText(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(w);
        // A wrapping label is left alone, since its text can take more lines.
        const bool fits = label ? !label->wordWrap() && !label->text().isEmpty()
                                : qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
        if (fits && w->sizeHint().width() > w->width())
            w->resize(w->sizeHint().width(), w->height());
    }
}
