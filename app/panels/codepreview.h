#pragma once

#include "ui_code.h"

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QWidget>

// Colours reserved words and numbers of ECMAScript-style code.
class CodeHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit CodeHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;

private:
    QRegularExpression keywords;
    QRegularExpression numbers;
};

// The code panel: drawing code for the document, for pasting into another
// program. Built with the panels but never shown in this program.
class CodePreview : public QWidget, public Ui_Code {
    Q_OBJECT

public:
    explicit CodePreview(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Replaces the text, keeping the scroll position.
    void showCode(const QString &text, bool iOS);
    // 0 when "iOS" is chosen, else 1.
    int platform() const { return radioButtonIOS->isChecked() ? 0 : 1; }
};
