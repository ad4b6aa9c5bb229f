/*
 * Lets the user pick a source encoding while seeing what the text would become. The dialog does no
 * conversion itself: setSource() hands it two callbacks, and refresh() calls both for the chosen
 * encoding, at once and again on each change of the combo box. The caller reads encoding()
 * afterwards and does the conversion. Callbacks may refer to the caller's text, so an empty Source
 * is how they are released after use.
 */
#include "tools/recode_dialog.h"

#include "core/cp1251.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

RecodeDialog::RecodeDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Перекодировать из"));
    setObjectName(QStringLiteral("RecodeDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *prompt = new QLabel(QStringLiteral("Текст в кодировке:"), this);
    encodingBox = new QComboBox(this);
    encodingBox->setObjectName(QStringLiteral("RecodeEncoding"));
    // Row k stands for the encoding of value k, which lets setSource() use an encoding directly as
    // a row index.
    for (int k = 0; k < cyrillic::kEncodingCount; ++k)
        encodingBox->addItem(cyrillic::encodingName(cyrillic::Encoding(k)), k);
    prompt->setBuddy(encodingBox);
    encodingBox->setAccessibleName(prompt->text());
    auto *previewLabel = new QLabel(QStringLiteral("Так будет выглядеть текст:"), this);
    preview = new QPlainTextEdit(this);
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    preview->setAccessibleName(previewLabel->text());
    preview->setMinimumSize(560, 260);
    unmappableLabel = new QLabel(this);
    unmappableLabel->setObjectName(QStringLiteral("RecodeUnmappable"));
    auto *buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(prompt);
    layout->addWidget(encodingBox);
    layout->addWidget(previewLabel);
    layout->addWidget(preview, 1);
    layout->addWidget(unmappableLabel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the list is filled, since adding the first item selects it and would signal
    // a change.
    connect(encodingBox, &QComboBox::currentIndexChanged, this, &RecodeDialog::refresh);
}

void RecodeDialog::setSource(Source source, cyrillic::Encoding encoding)
{
    m_source = std::move(source);
    // Without the blocker a changed row would run refresh() through the signal and again below,
    // and an unchanged row would not signal at all; this way it runs once in both cases.
    const QSignalBlocker quiet(encodingBox);
    encodingBox->setCurrentIndex(int(encoding));
    refresh();
}

cyrillic::Encoding RecodeDialog::encoding() const
{
    return cyrillic::Encoding(encodingBox->currentData().toInt());
}

void RecodeDialog::refresh()
{
    // An empty source leaves the last preview and count in place. A source with a preview must set
    // unmappable too, as it is called below without a test.
    if (!m_source.preview)
        return;
    const cyrillic::Encoding chosen = encoding();
    QStringList lines = cp1251::decode(m_source.preview(chosen)).split(u'\n');
    // Cut before the loop, so a preview of 100 lines has only its first 40 cleaned and shown.
    if (lines.size() > kRecodePreviewLines)
        lines.resize(kRecodePreviewLines);
    for (QString &line : lines) {
        // Splitting at LF leaves the CR of a CR LF pair at the line's end: "a\r\nb" gives "a\r"
        // and "b".
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    preview->setPlainText(lines.join(u'\n'));
    // This count covers the whole text, not just the lines shown, so it can be above zero while
    // the preview has no "?".
    const qint64 count = m_source.unmappable(chosen);
    unmappableLabel->setText(count == 0
                                 ? QStringLiteral("Все символы есть в Windows-1251.")
                                 : QStringLiteral("Символов без формы в Windows-1251 (станут «?»): %1").arg(count));
}
