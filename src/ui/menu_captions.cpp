/*
 * Keeps an item's plain caption in a dynamic property, apart from the display text that carries
 * the "&" mark. For items set through setDesignedCaption, keys can therefore be assigned again
 * from the same caption without marks piling up.
 */
#include "ui/menu_captions.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace {
const char *const kCaptionProperty = "designedCaption";
}

QString designedCaption(const QAction *action)
{
    const QVariant caption = action->property(kCaptionProperty);
    return caption.isValid() ? caption.toString() : action->text();
}

void setDesignedCaption(QAction *action, const QString &caption)
{
    action->setProperty(kCaptionProperty, caption);
    // Doubled, an "&" is shown as itself and not taken for a mark.
    action->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
}

void assignAccessKeys(const QList<QAction *> &actions)
{
    QSet<QChar> taken;
    // Returns an index into the plain caption, or -1. Letters are compared in lower case, so "F"
    // and "f" count as one key.
    auto pick = [&taken](const QString &caption, bool wordStartsOnly) -> qsizetype {
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
            if (c.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !taken.contains(c.toLower()))
                return i;
        }
        return -1;
    };
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString caption = designedCaption(action);
        QString text = QString(caption).replace(u'&', QStringLiteral("&&"));
        qsizetype at = pick(caption, true);
        if (at < 0)
            at = pick(caption, false);
        if (at >= 0) {
            taken.insert(caption[at].toLower());
            // Doubled "&" before the chosen letter shift its place in the display text.
            const qsizetype shift = caption.left(at).count(u'&');
            // With "A&B" and "a" taken, at is 2 and shift 1, so "A&&B" becomes "A&&&B".
            text.insert(at + shift, u'&');
        }
        action->setText(text);
        // The submenu's call starts with an empty taken set, so its keys may repeat this menu's.
        if (QMenu *sub = action->menu())
            assignAccessKeys(sub->actions());
    }
}
