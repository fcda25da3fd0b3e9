/*
 * Shows generated code in a text browser and colours it with two regular expressions, line by
 * line, as Qt asks for each changed block. Matching knows no context, so a reserved word inside a
 * string or comment is coloured too.
 */
#include "app/panels/codepreview.h"

#include <QScrollBar>

CodeHighlighter::CodeHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document),
      keywords(QStringLiteral("\\b(break|case|catch|class|const|continue|default|delete|do|else|export|"
                              "extends|false|finally|for|function|if|import|in|instanceof|let|new|null|"
                              "return|super|switch|this|throw|true|try|typeof|var|void|while|with|yield)\\b")),
      numbers(QStringLiteral("\\b(0[xX][0-9a-fA-F]+|[0-9]+\\.?[0-9]*([eE][-+]?[0-9]+)?)\\b"))
{
}

// Word boundaries on both sides keep x2 and 12px plain, while 0x1F and 1.5e-3 are coloured whole.
void CodeHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat keyword;
    keyword.setForeground(QColor(170, 13, 145));
    keyword.setFontWeight(QFont::Bold);
    QTextCharFormat number;
    number.setForeground(QColor(28, 0, 207));
    for (const auto &[pattern, format] : {std::pair(&keywords, keyword), std::pair(&numbers, number)}) {
        auto matches = pattern->globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), format);
        }
    }
}

CodePreview::CodePreview(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi(this);
    // The document becomes the highlighter's parent and deletes it.
    new CodeHighlighter(textBrowser->document());
}

void CodePreview::showCode(const QString &text, bool iOS)
{
    // Replacing the text resets the scroll bar, so its value is read first; a shorter text clamps
    // it to the new end.
    QScrollBar *bar = textBrowser->verticalScrollBar();
    const int position = bar->value();
    textBrowser->setPlainText(text);
    bar->setValue(position);
    (iOS ? radioButtonIOS : radioButtonOSX)->setChecked(true);
}
