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

// What went past the limit is cut back where it was typed or pasted. The
// text goes back as plain text: read as markup, a text that looks like tags
// would lose characters.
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
    // A cursor nearer the start than the excess (text set from outside)
    // still loses exactly the excess, so the next change finds it in limit.
    const int from = qMax(0, position - excess);
    text.remove(from, excess);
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
