#pragma once

#include "core/cyrillic_tables.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Перекодировать из...": the encoding the text is really in, a preview of its first
// lines as they will read after the conversion, and how many characters have no
// Windows-1251 form.
class RecodeDialog : public QDialog {
    Q_OBJECT
public:
    // preview: the first lines as Windows-1251 bytes once converted from the encoding;
    // unmappable: the count over the whole text.
    struct Source {
        std::function<QByteArray(cyrillic::Encoding)> preview;
        std::function<qint64(cyrillic::Encoding)> unmappable;
    };
    explicit RecodeDialog(QWidget *parent = nullptr);

    // Shows the text for a new run, starting from encoding.
    void setSource(Source source, cyrillic::Encoding encoding);
    cyrillic::Encoding encoding() const;

    QComboBox *encodingBox = nullptr;
    QPlainTextEdit *preview = nullptr;
    QLabel *unmappableLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

private:
    void refresh();

    Source m_source;
};

// How many lines the preview shows.
inline constexpr int kRecodePreviewLines = 40;
