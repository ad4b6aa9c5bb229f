#include "schemes/syntax_page.h"

#include "platform/editor.h"
#include "platform/program_dir.h"
#include "platform/prompts.h"
#include "schemes/scheme_registry.h"
#include "schemes/lexer_adapter.h"
#include "schemes/scheme.h"
#include "schemes/scheme_files.h"
#include "ui/color_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Item k is scheme index k.
constexpr const char *kPickerItems[] = {
    "(none)",    "Pascal Code", "C++ Code",     "HTML Document", "CSS Style",       "Configuration Files",
    "JavaScript", "VBScript",   "XML Document", "PHP Script",    "Perl/CGI Script",
};
constexpr int kAttributeRowHeight = 16;

QCheckBox *makeCheckBox(const QString &caption, const QRect &bounds, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setGeometry(bounds);
    box->setEnabled(false);
    return box;
}

ColorBox *makeColorBox(const QRect &bounds, QWidget *parent)
{
    auto *box = new ColorBox(ColorBoxEntry::Custom | ColorBoxEntry::None, parent);
    box->setGeometry(bounds);
    box->setColor(clNone);
    box->setEnabled(false);
    return box;
}

} // namespace

SyntaxPage::SyntaxPage(SchemeRegistry &schemes, std::function<Prompts *()> prompts, QWidget *parent)
    : OptionsPage(QStringLiteral("Настроки синтаксиса"), Picture::Syntax, parent)
    , m_schemes(schemes)
    , m_prompts(std::move(prompts))
{
    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(0, 56, 129, 21);
    for (const char *item : kPickerItems)
        ComboBox1->addItem(QString::fromLatin1(item));
    ComboBox1->setMaxVisibleItems(12);
    // A drop-down list under the box, which is what the row count applies to.
    ComboBox1->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    ComboBox1->setPlaceholderText(QString::fromLatin1(kPickerItems[0]));
    ComboBox1->setCurrentIndex(-1);
    Label4 = makeLabel(QStringLiteral("Схема:"), {0, 40}, this, ComboBox1);

    LBAttr = new QListWidget(this);
    LBAttr->setGeometry(0, 120, 129, 129);
    LBAttr->setUniformItemSizes(true);
    Label2 = makeLabel(QStringLiteral("Элемент:"), {0, 104}, this, LBAttr);

    ColorBox1 = makeColorBox({0, 272, 129, 22}, this);
    Label1 = makeLabel(QStringLiteral("Цвет Текста:"), {0, 256}, this, ColorBox1);
    ColorBox2 = makeColorBox({0, 312, 129, 22}, this);
    Label3 = makeLabel(QStringLiteral("Цвет фона:"), {0, 296}, this, ColorBox2);
    const auto chooser = [this](const QColor &initial) {
        Prompts *prompts = m_prompts ? m_prompts() : nullptr;
        return prompts ? prompts->colorDialog(window(), initial) : QColor();
    };
    ColorBox1->setColorChooser(chooser);
    ColorBox2->setColorChooser(chooser);

    GroupBox1 = new QGroupBox(QStringLiteral("Атрибуты"), this);
    GroupBox1->setGeometry(136, 40, 233, 73);
    CheckBox1 = makeCheckBox(QStringLiteral("Жирный"), {8, 16, 97, 17}, GroupBox1);
    CheckBox2 = makeCheckBox(QStringLiteral("Курсив"), {8, 32, 97, 17}, GroupBox1);
    CheckBox3 = makeCheckBox(QStringLiteral("Подчеркнутый"), {8, 48, 97, 17}, GroupBox1);
    CheckBox4 = makeCheckBox(QStringLiteral("Зачеркнутый"), {120, 16, 97, 17}, GroupBox1);

    SETest = new TextEditor(this);
    SETest->setGeometry(136, 120, 233, 214);
    SETest->setAccessibleName(QStringLiteral("Образец"));
    SETest->setOptions(EditorOption::AutoIndent | EditorOption::DragDropEditing | EditorOption::GroupUndo
                       | EditorOption::SmartTabs | EditorOption::TabsToSpaces
                       | EditorOption::TrimTrailingSpaces);
    GutterSettings noGutter;
    noGutter.visible = false;
    SETest->setGutter(noGutter);
    SETest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SETest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SETest->setFrameShape(QFrame::StyledPanel);
    SETest->setTextBytes(builtInSampleText());

    connect(ComboBox1, &QComboBox::activated, this, &SyntaxPage::ComboBox1Change);
    connect(LBAttr, &QListWidget::currentRowChanged, this, &SyntaxPage::LBAttrClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &SyntaxPage::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &SyntaxPage::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &SyntaxPage::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &SyntaxPage::CheckBox4Click);
    connect(ColorBox1, &ColorBox::colorChanged, this, &SyntaxPage::ColorBox1Change);
    connect(ColorBox2, &ColorBox::colorChanged, this, &SyntaxPage::ColorBox2Change);
    connect(SETest, &TextEditor::changed, this, &SyntaxPage::SETestChange);
    connect(okButton(), &QPushButton::clicked, this, &SyntaxPage::Button3Click);
}

QString SyntaxPage::samplePath()
{
    return programDir() + QStringLiteral("Highlighters/Test.txt");
}

void SyntaxPage::setStyleControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{CheckBox1, CheckBox2, CheckBox3, CheckBox4,
                                                             ColorBox1, ColorBox2})
        control->setEnabled(enabled);
}

void SyntaxPage::ComboBox1Change(int index)
{
    LBAttr->blockSignals(true);
    LBAttr->clear();
    LBAttr->blockSignals(false);
    SchemesTouched = true;
    Scheme *scheme = index >= 1 ? m_schemes.scheme(index) : nullptr;
    if (!scheme) {
        attachScheme(SETest, nullptr);
        for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
            box->setChecked(false);
        ColorBox1->setColor(clNone);
        ColorBox2->setColor(clNone);
        setStyleControlsEnabled(false);
        return;
    }
    setStyleControlsEnabled(true);
    EditedScheme = scheme;
    attachScheme(SETest, scheme);
    LBAttr->blockSignals(true);
    for (int i = 0; i < scheme->attributeCount(); ++i) {
        auto *row = new QListWidgetItem(scheme->attribute(i)->Name, LBAttr);
        row->setSizeHint(QSize(0, kAttributeRowHeight));
    }
    LBAttr->setCurrentRow(0);
    LBAttr->blockSignals(false);
    LBAttrClick();
}

int SyntaxPage::selectedAttribute() const
{
    const int row = LBAttr->currentRow();
    return EditedScheme && row >= 0 && row < EditedScheme->attributeCount() ? row : -1;
}

void SyntaxPage::LBAttrClick()
{
    const int a = selectedAttribute();
    if (a >= 0)
        showAttribute(a);
}

void SyntaxPage::showAttribute(int index)
{
    const SchemeAttribute &a = *EditedScheme->attribute(index);
    ColorBox1->setColor(a.Foreground);
    ColorBox2->setColor(a.Background);
    CheckBox1->setChecked(a.Style & fsBold);
    CheckBox2->setChecked(a.Style & fsItalic);
    CheckBox3->setChecked(a.Style & fsUnderline);
    CheckBox4->setChecked(a.Style & fsStrikeOut);
}

void SyntaxPage::styleClick(QCheckBox *box, int style)
{
    const int a = selectedAttribute();
    if (a < 0)
        return;
    const int current = EditedScheme->attribute(a)->Style;
    EditedScheme->setStyle(a, box->isChecked() ? current | style : current & ~style);
    // Any edit of an attribute is saved by OK, whether or not the picker was used
    // since the dialog was opened.
    SchemesTouched = true;
}

void SyntaxPage::CheckBox1Click() { styleClick(CheckBox1, fsBold); }
void SyntaxPage::CheckBox2Click() { styleClick(CheckBox2, fsItalic); }
void SyntaxPage::CheckBox3Click() { styleClick(CheckBox3, fsUnderline); }
void SyntaxPage::CheckBox4Click() { styleClick(CheckBox4, fsStrikeOut); }

void SyntaxPage::ColorBox1Change()
{
    const int a = selectedAttribute();
    if (a < 0)
        return;
    EditedScheme->setForeground(a, ColorBox1->color());
    SchemesTouched = true;
}

void SyntaxPage::ColorBox2Change()
{
    const int a = selectedAttribute();
    if (a < 0)
        return;
    EditedScheme->setBackground(a, ColorBox2->color());
    SchemesTouched = true;
}

void SyntaxPage::SETestChange()
{
    SampleEdited = true;
}

void SyntaxPage::Button3Click()
{
    if (saveSchemesIfTouched())
        emit closeRequested();
}

void SyntaxPage::loadSample()
{
    const QString path = samplePath();
    if (!QFileInfo(path).isFile())
        return;
    QString error;
    if (SETest->loadFromFile(path, &error))
        return;
    // An unreadable file leaves the built-in sample in place.
    SETest->setTextBytes(builtInSampleText());
    if (Prompts *prompts = m_prompts ? m_prompts() : nullptr)
        prompts->error(window(), error);
}

bool SyntaxPage::saveSchemesIfTouched()
{
    if (!SchemesTouched)
        return true;
    QString error;
    if (m_schemes.SaveSyntax(&error))
        return true;
    if (Prompts *prompts = m_prompts ? m_prompts() : nullptr)
        prompts->error(window(), error);
    return false;
}

void SyntaxPage::FormClose()
{
    if (SchemesTouched) {
        m_schemes.LoadSyntax();
        // The boxes show what the attribute now holds again.
        LBAttrClick();
    }
    if (SampleEdited) {
        QString error;
        if (SETest->saveToFile(samplePath(), &error)) {
            SampleEdited = false;
        } else if (Prompts *prompts = m_prompts ? m_prompts() : nullptr) {
            // The flag stays set: the next closing tries again, so the edit is not lost.
            prompts->error(window(), error);
        }
    }
    SchemesTouched = false;
}
