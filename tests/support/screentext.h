#ifndef SCREENTEXT_H
#define SCREENTEXT_H

#include <QLabel>
#include <QString>
#include <QTextDocument>

// The characters a label or a tool tip puts on screen for its text: the
// text itself in plain format, the rendered rich text otherwise (automatic
// format takes a text that looks like markup for rich text).
inline QString screenText(const QString &text, Qt::TextFormat format = Qt::AutoText)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

inline QString screenText(const QLabel *label)
{
    return screenText(label->text(), label->textFormat());
}

#endif
