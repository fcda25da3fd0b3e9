#pragma once

#include "ui_textfont.h"

#include <QWidget>

// The text-and-font panel: the selected text shape's text, font family
// and weight. A passive form; the tool panel fills it and forwards edits.
class TextFont : public QWidget, public Ui_TextFont {
    Q_OBJECT

public:
    explicit TextFont(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Replaces the text without reporting it, keeping the cursor where it was.
    void showText(const QString &text);
    // Shows the family and weight at the panel's 18-point size, quietly.
    void showFont(const QFont &font);
    // The font the panel's fields describe.
    QFont chosenFont() const;
};
