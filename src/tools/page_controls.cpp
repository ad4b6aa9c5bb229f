#include "tools/page_controls.h"

#include <QFocusEvent>
#include <QTimer>

namespace {

// A line edit reached by Tab selects its text as the focus arrives, so Qt announces the
// selection and caret before the focus, and a screen reader then takes the field for
// focused already and says nothing. This one selects once the focus is announced.
class FieldEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        const Qt::FocusReason reason = event->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason) {
            QLineEdit::focusInEvent(event);
            return;
        }
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        if (text().isEmpty())
            return;  // nothing to select, and no event to follow the focus
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !hasSelectedText())
                selectAll();
        });
    }
};

} // namespace

QLabel *addPageLabel(QWidget *page, const QString &caption, const QRect &bounds)
{
    auto *label = new QLabel(caption, page);
    label->setGeometry(bounds);
    label->setAccessibleName(caption);
    return label;
}

QLineEdit *addPageEdit(QWidget *page, const QString &name, const QRect &bounds)
{
    auto *edit = new FieldEdit(page);
    edit->setGeometry(bounds);
    edit->setFrame(false);
    edit->setAccessibleName(name);
    return edit;
}
