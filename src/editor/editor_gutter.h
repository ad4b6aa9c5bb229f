#pragma once

#include "editor/editor.h"

#include <QWidget>

// The strip left of the text: a plain or gradient background and the line numbers,
// painted by us since the engine's margins know no gradient.
class EditorGutter : public QWidget {
    Q_OBJECT
public:
    explicit EditorGutter(TextEditor *editor);

    void setSettings(const GutterSettings &settings);
    const GutterSettings &settings() const { return m_settings; }
    bool isVisibleSetting() const { return m_settings.visible; }
    int preferredWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBackground(QPainter &painter);
    void paintNumbers(QPainter &painter);

    TextEditor *m_editor;
    GutterSettings m_settings;
    QFont m_numberFont;
};
