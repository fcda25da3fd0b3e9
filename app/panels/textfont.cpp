/*
 * Fills the text and font fields and reads a font back from them. Text, family and weight go in
 * with signals blocked, so showing a selection is not reported as an edit.
 */
#include "app/panels/textfont.h"

#include <QSignalBlocker>

namespace {

constexpr int kPanelPointSize = 18;

} // namespace

TextFont::TextFont(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi(this);
}

void TextFont::showText(const QString &text)
{
    const QSignalBlocker quiet(textEdit);
    const int cursor = textEdit->cursorPosition();
    textEdit->setText(text);
    // setText leaves the cursor at the end, which would break typing in the middle.
    textEdit->setCursorPosition(cursor);
}

void TextFont::showFont(const QFont &font)
{
    QFont shown(font);
    shown.setPointSize(kPanelPointSize);
    {
        const QSignalBlocker quietFonts(fontComboBox);
        const QSignalBlocker quietBold(checkBoxBold);
        fontComboBox->setCurrentFont(shown);
        // Any weight above Normal ticks the box: DemiBold (600) comes back from chosenFont as Bold
        // (700).
        checkBoxBold->setChecked(shown.weight() > QFont::Normal);
    }
    textEdit->setFont(shown);
}

QFont TextFont::chosenFont() const
{
    QFont font = fontComboBox->currentFont();
    font.setPointSize(kPanelPointSize);
    font.setWeight(checkBoxBold->isChecked() ? QFont::Bold : QFont::Normal);
    return font;
}
