#include "ui/common/ctextedit.h"

#include <QLabel>
#include <QTextCursor>

#include "common/dpiadapter.h"

CTextEdit::CTextEdit(QWidget *parent)
    : QTextEdit(parent)
    , counter(new QLabel(this))
{
    counter->setFixedSize(100, 26);
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counter->setStyleSheet(QStringLiteral("font-family: 微软雅黑; font-size: %1px;color: #999999;")
                               .arg(12 * DPIAdapter::instance()->scale()));
    counter->hide();
    counter->setText(QStringLiteral("0/%1").arg(maxLength));
    connect(this, &QTextEdit::textChanged, this, &CTextEdit::onTextChanged);
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::setMaxLength(int length)
{
    maxLength = length;
    counter->setText(QStringLiteral("0/%1").arg(maxLength));
}

namespace {
// Inside a surrogate pair: the unit at position is the pair's second half.
bool splitsPair(const QString &text, int position)
{
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
        && text.at(position).isLowSurrogate();
}
}

// What went past the limit is cut back where it was typed or pasted, whole
// characters only, so that no half of a surrogate pair stays behind. A text
// set from outside (the cursor then stands nearer the start than the excess)
// keeps its head. The text goes back as plain text: read as markup, a text
// that looks like tags would lose characters.
void CTextEdit::onTextChanged()
{
    QString text = toPlainText();
    const int length = text.size();
    if (length <= maxLength) {
        counter->setText(QStringLiteral("%1/%2").arg(length).arg(maxLength));
        return;
    }
    const int excess = length - maxLength;
    const int position = textCursor().position();
    int from = position >= excess ? position - excess : maxLength;
    int to = from + excess;
    if (splitsPair(text, from))
        --from;
    if (splitsPair(text, to))
        ++to;
    text.remove(from, to - from);
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(from);
    setTextCursor(cursor);
}

void CTextEdit::resizeEvent(QResizeEvent *event)
{
    if (showCount) {
        counter->move(width() - counter->width() - 10, height() - counter->height() - 2);
        counter->show();
    }
    QTextEdit::resizeEvent(event);
}
